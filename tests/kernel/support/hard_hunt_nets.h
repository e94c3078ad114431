// Curve networks of kinds the other generators do not draw, every curve exact on a closed-form
// surface (a rational quadratic arc or a line): dense grids of 30 × 30 to 60 × 60 faces on a
// sphere or a torus (its outer and inner sides); open bands (half a cylinder round, a quarter of a
// torus both ways, a band round a cylinder slit along a ruling); a band round a box with rounded
// corners (flat sides meeting quarter cylinders tangentially: a G1 surface with no G2 one); and
// networks of two parts that touch without a node: a sphere cap resting on a flat grid, two half
// bands on cylinders touching along a ruling, two flat strips a few tolerances apart, a square a
// few tolerances from another's node, and a flat face one of whose sides is a few tolerances
// long. Placed, scaled and shifted as the hunt networks are (the near-touching ones at size 1
// about the origin, so that their gaps stay as drawn), and drawn with drawHuntNetwork.
#pragma once

#include "support/hard_hunt_networks.h"

#include <functional>

namespace tolvane::test_support {

enum class NetShape {
  SphereGrid,
  TorusGrid,
  HalfCylinder,
  SlitBand,
  QuarterTorus,
  RoundedBoxBand,
  CapOnPlane,
  TangentCylinders,
  StripsApart,
  SquareNearCorner,
  TinySide
};

struct HuntNet {
  HuntNetwork network;
  // Which part of the network a point of its own coordinates lies on (each part may face either
  // way); 0 for a network of one part.
  std::function<int(const Eigen::Vector3d&)> part = [](const Eigen::Vector3d&) { return 0; };
};

// `cells` sets the grids' cells each way (30 to 60 for the dense grids, ignored elsewhere).
HuntNet hardHuntNet(HardInputRandom& random, NetShape shape, int cells = 30);

}  // namespace tolvane::test_support
