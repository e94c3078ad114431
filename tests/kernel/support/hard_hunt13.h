// One face wrapped round a surface of revolution that is not a cylinder (a cone, a sphere's zone,
// a torus, outside or inside of its tube) or round an elliptic cylinder, over a chosen share of a
// turn: its rims circles (ellipses) and its ends the surface's own profile curves (lines, arcs),
// each rim and each end split by nodes at chosen, uneven places, where the curves run straight
// on. Past half a turn the face's corner normals turn more than a right angle from its mean, and
// the split ends and rims leave nodes whose curves all run along one line. Every curve is exact
// on the surface; placed where the caller says.
#pragma once

#include "support/hard_hunt_networks.h"

#include <vector>

namespace tolvane::test_support {

enum class WrapSurface { Cone, SphereZone, TorusOuter, TorusInner, EllipticCylinder };

struct WrapFace {
  WrapSurface surface = WrapSurface::Cone;
  double turn = 1.5;              // of half turns round the axis (below 2)
  std::vector<double> low_rim;    // where the lower rim is split, in (0, 1) of its turn, ascending
  std::vector<double> high_rim;   // the same for the upper rim
  std::vector<double> ends;       // where both ends are split, in (0, 1) of their length, ascending
  double shape = 1.0;             // the cone's slope, the ellipse's b / a, unused otherwise
};

HuntNetwork wrapFace(const WrapFace& face, const HuntPlacement& placed);

}  // namespace tolvane::test_support
