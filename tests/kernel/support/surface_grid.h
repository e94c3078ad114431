// The points of surfaces made through the flat interface over a grid of fractions of their
// parameter domains, for tests that judge a fill cell by cell against an outline of their own,
// and parameters inside every cell of a net.
#pragma once

#include <Eigen/Core>

#include <functional>
#include <vector>

namespace tolvane::test_support {

// Fractions 0, 1 / steps, …, 1.
std::vector<double> evenFractions(int steps);

// Parameters at five points across every knot span of a net, its ends included: a fault that
// lives inside one cell shows there.
std::vector<double> cellParameters(const std::vector<double>& knots);

// Calls `cell` with the corners of every cell between neighbouring fractions of each surface, in
// the order (u_i, v_j), (u_i+1, v_j), (u_i+1, v_j+1), (u_i, v_j+1). A handle that names no
// surface fails the calling test and is passed over.
void forEveryCell(const std::vector<int>& surfaces, const std::vector<double>& us, const std::vector<double>& vs,
                  const std::function<void(const Eigen::Vector3d&, const Eigen::Vector3d&, const Eigen::Vector3d&,
                                           const Eigen::Vector3d&)>& cell);

} // namespace tolvane::test_support
