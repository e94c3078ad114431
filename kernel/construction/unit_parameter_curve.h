#pragma once

// A curve read at a surface parameter s in [0, 1]: s runs over the curve's own parameter interval,
// t = start + s · length, and the derivatives are those with respect to s.

#include "curves/curve.h"

#include <Eigen/Core>

#include <array>
#include <vector>

namespace orn::geometry {

// values[0] is the point, values[d] the d-th derivative with respect to s (d ≤ order ≤ 2; higher
// entries zero). Throws std::runtime_error when the curve gives no derivatives there.
std::array<Eigen::Vector3d, 3> curveAtUnitParameter(const Curve& curve, double s, int order);

// Fractions of the curve's parameter interval, increasing from 0 to 1, at which a polyline follows
// its geometry: `steps` even steps, every knot of a spline curve and the middle of each knot span,
// and more between any two whose chord is longer than twice an even step's share of the length.
// A turn the curve makes over a short stretch of its parameter (a short span of a spline, the
// pull of a heavy weight) lies among them, where even steps of the parameter pass it by.
std::vector<double> followingFractions(const Curve& curve, int steps);

// Both lists of fractions together, increasing, each value once (values within rounding of each
// other count as one).
std::vector<double> unitedFractions(std::vector<double> first, const std::vector<double>& second);

} // namespace orn::geometry
