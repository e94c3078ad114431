// Surfaces and faces whose sides may fit a quadric nearly without lying on one: a catenoid's neck
// (a surface of revolution of curvatures ±1/c there, no quadric), and faces laid round an ellipse
// of a surface's parameters with one side notched in (a reflex corner), or cut by a chord into
// two faces sharing it, inside a ring of quads. Placed where the caller says.
#pragma once

#include "support/hard_hunt20.h"

#include <Eigen/Core>

#include <vector>

namespace tolvane::test_support {

// Over (u, v): (c cosh(v / c) cos u, c cosh(v / c) sin u, v), its neck the circle v = 0.
CarriedSurface catenoid(double c);

// The regular polygon of `sides` corners (see bentPolygon) laid about `centre` of the parameters
// with radii rx and ry, its first side bent in by `notch` rad at its middle (a reflex corner there)
// where `notch` is above 0.
std::vector<Eigen::Vector2d> notchedOutline(int sides, const Eigen::Vector2d& centre, double rx, double ry,
                                            double notch);

// The convex polygon of `sides` corners round the ellipse of radii rx and ry about `centre` of the
// parameters, cut by the chord from corner 0 to corner `to` into two faces sharing it, inside a
// ring of quads out to nodes `rim` times as far from the centre: every side carried straight.
HuntNetwork cutRing(const CarriedSurface& surface, const Eigen::Vector2d& centre, int sides, double rx, double ry,
                    int to, double rim, const HuntPlacement& placed);

}  // namespace tolvane::test_support
