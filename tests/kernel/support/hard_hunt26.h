// Faces with reflex corners whose sides lie on a sphere or a spheroid: L, T, U, staircase, cross
// and four- and five-pointed star polygons and notched caps, drawn about the pole in the gnomonic map (where great
// circles are straight), their sides arcs of great circles or of small circles bulging out or in.
// Placed where the caller says.
#pragma once

#include "support/hard_hunt_networks.h"

#include <Eigen/Core>

#include <vector>

namespace tolvane::test_support {

enum class ReflexOutline { L, T, U, Staircase, Cross, FourStar, Star, NotchedCap };

// The outline's corners, counter-clockwise within [−1, 1]².
std::vector<Eigen::Vector2d> reflexOutline(ReflexOutline outline);

// One face of the spheroid x² + y² + (z / c)² = 1 about (0, 0, c): the outline's corners taken
// `extent` times out in the unit sphere's gnomonic map about the pole; each side the sphere's
// circle through its corners and the point `bulge` times its length outward of its chord's middle
// (inward where negative; its great circle where 0), every other side's bulge `alternate` times
// as much; its z then stretched by c.
HuntNetwork reflexSphereFace(ReflexOutline outline, double c, double extent, double bulge, double alternate,
                             const HuntPlacement& placed);

}  // namespace tolvane::test_support
