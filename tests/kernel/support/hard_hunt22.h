// Curve networks carried onto closed-form surfaces for the rims a node's fan closes with and the
// least miss of a node's forms: fans round one node whose rims run along any path of the
// surface's parameters (a parallel of a spheroid from its pole, an ellipse at one height of an
// elliptic paraboloid, an ellipse of a cylinder), and the least, over every second form at a node,
// of the most it misses the ends by, found by brute force over the vertices of its linear
// programme. Placed where the caller says.
#pragma once

#include "support/hard_hunt20.h"

#include <Eigen/Core>

#include <functional>
#include <string>
#include <vector>

namespace tolvane::test_support {

// Triangles round one node: spoke i runs straight in the parameters from `starts[i]` (the node,
// however the parameters name it there) to `ends[i]`, and rim i from `ends[i]` to the next end
// along `rim(i, t)` (t over [0, 1]); `what` names the rims.
HuntNetwork carriedRimFan(const CarriedSurface& surface, const std::vector<Eigen::Vector2d>& starts,
                          const std::vector<Eigen::Vector2d>& ends,
                          const std::function<Eigen::Vector2d(int, double)>& rim, const std::string& what,
                          const HuntPlacement& placed);

// The least, over every second form at a node, of the most it misses ends at `angles` (on the
// surface, about its normal) bending `jumps` more than the surface does: min t over (form, t) with
// |rowₖ · form − jumpₖ| ≤ t, the best of the vertices where four of its 2n bounds hold as
// equalities and every other holds.
double leastFormMiss(const std::vector<double>& angles, const std::vector<double>& jumps);

// The diagonal of the box of the network's curves' points, in its own units.
double curvesDiagonal(const HuntNetwork& network);

}  // namespace tolvane::test_support
