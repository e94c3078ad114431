#pragma once

// Cones over a plane section other than a circle, their rulings the lines through the apex.

#include "support/hard_hunt20.h"

#include <functional>

namespace tolvane_test {

// v (1, u, g(u)) over (u, v): the cone z = x g(y / x) with its apex at the origin, its section in
// x = 1 the curve z = g(y), each ruling the line through the origin at u. Its distance to first
// order, from the slope of x g(y / x).
tolvane::test_support::CarriedSurface coneOverSection(const char* name, std::function<double(double)> g,
                                                      std::function<double(double)> slope);

// The section z = c y² + d y³, its curvature across the rulings falling through zero where
// y = −c / (3 d).
tolvane::test_support::CarriedSurface cubicSectionCone(double c, double d);

} // namespace tolvane_test
