// Curve networks of kinds the other hunts do not draw, every curve exact on a closed-form surface
// (a rational quadratic arc, a line, or the lift of a straight segment onto a saddle, a
// quadratic), and every node where a face has a corner fixing the surface's tangent plane: a
// coarse grid on a torus whose faces of up to a radian reach across its inner equator, where it
// is a saddle, plain or laid as bricks (every inner rim node a T); fans of 3 to 8 triangles
// (mostly 5 and 6) round a node off the saddle point of z = c (x² − y²), and the same fans with
// every rim split by a node of valence 2; sphere caps cut by meridians from the pole, their rim
// of two arcs of nearly half a turn (middle weights 1e-3 to 3e-2) and one up to a thousand times
// shorter; caps with a notch or a tab in their rim whose three sides are 1e-2 to 1e-3 of the
// rim; lenses of two faces that share both their meridians, the pole a node of valence 2; caps
// bounded by two arcs (a face of two sides); and bands on an elliptic cone (a developable
// surface not of revolution), open or closed round it in 3 to 6 faces. Arcs of more than half a
// turn are drawn as two rational quadratic halves joined at a double knot. Placed as the hunt
// networks are (within a thousand sizes of the origin), and drawn with drawHuntNetwork.
#pragma once

#include "support/hard_hunt_networks.h"

namespace tolvane::test_support {

enum class Hunt10Shape {
  InnerTorusGrid,
  InnerTorusBricks,  // the grid's rows laid as bricks: a T where each inner rim meets a ruling
  SaddleFan,
  SplitRimSaddleFan,  // the SaddleFan of the same draw, at the same place, its rims split
  NearHalfArcCap,
  NotchedCap,
  SphereLens,
  RingedSphereLens,  // the SphereLens of the same draw with a band of two faces beyond its rim
  TwoSidedCap,
  EllipticConeBand,         // open, of aspect 1.25 to 2
  SlenderEllipticConeBand,  // open, of aspect 1.25 to 3.3
  ClosedEllipticConeBand,   // of aspect 1.25 to 3.3
};

HuntNetwork hardHunt10Network(HardInputRandom& random, Hunt10Shape shape);

}  // namespace tolvane::test_support
