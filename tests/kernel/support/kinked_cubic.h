// The cubic from (-1, 0) over (1 + d, 1) and (-1 - d, 1) to (1, 0): at t = 1/2 + s its x is
// -3 d s / 2 + (8 + 6 d) s³ and its y 3 (1/4 - s²), so for d > 0 it crosses itself at s = ±s1,
// s1² = 3 d / (16 + 12 d), on the axis x = 0, in a kink 3 s1² high (from there to its tip at
// s = 0); for d < 0 it runs on without crossing, its speed least at its middle.
#pragma once

#include <Eigen/Core>

#include <vector>

namespace tolvane::test_support {

// The control points of the cubic's first `kept` of its parameter, by de Casteljau.
std::vector<Eigen::Vector2d> kinkedCubicControl(double d, double kept);
// s1, where the cubic crosses itself (d > 0).
double kinkedCubicCrossing(double d);

}  // namespace tolvane::test_support
