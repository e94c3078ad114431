// Fans of curves round one node on a closed-form surface, drawn to judge whether a network has a
// G2 surface through it: a quadratic sheet z = a x² + 2b xy + c y² (saddles, bowls and troughs),
// the unit sphere or the unit cylinder, each drawn from a plane of parameters (the sheet's x and
// y, the sphere's stereographic plane, the cylinder's half-angle tangent and height) so that a
// polynomial curve of that plane lifts to a polynomial one in homogeneous coordinates, exact on
// the surface. The fan's spokes leave the node along 2 to 4 lines, one or both ways along each
// (where both, one runs on into the other through the node), each bowed in the plane of
// parameters by its own amount, so that spokes running on through the node turn within the
// surface (their geodesic curvature) differently while bending across it (their normal
// curvature) alike: a surface through them has one second form at the node. The rims join the
// spokes' ends; a fan may be left open across one sector, its node then on the boundary (a T
// where a line runs on through it and one spoke leaves it).
//
// Some fans have no G2 surface: one spoke is lifted off the surface by δ s² (1 − s)² along the node's
// normal (s its parameter), which bends it across the surface by a known figure more than the
// spoke it runs on from, 0.05 to 0.1 over the network's size (or 0.005 to 0.04, either side of
// the seams' tolerance); or the same, with that spoke turned 1e-3 rad off the line of the one it
// ran on from, among spokes along at least three other lines which over-determine the form (or
// turned 1e-4 to 0.1 rad, jumping by 0 to 0.05, on a saddle along an asymptotic line). At a
// T whose lone spoke bends so, the three ends along three lines still fit one second form, and a
// G2 surface passes. Each is placed as the hunt networks are and drawn with
// drawHuntNetwork.
#pragma once

#include "support/hard_hunt_networks.h"

namespace tolvane::test_support {

enum class Hunt11Surface { Sheet, Sphere, Cylinder };

enum class Hunt11Shape {
  RunningOn,      // closed fan, every line run on through the node
  OpenRunningOn,  // the same, left open across one sector
  Aslant,         // one spoke 1e-3 rad off the line of the one it would run on from
  Jump,           // one spoke bending across the surface more than the one it runs on from
  JumpAtT,        // the same at a T: a line run on through the node and one spoke, open beyond the line
  AslantJump,     // the aslant spoke jumps, among spokes along three other lines
  LoneJumpAtT,    // at a T, the spoke leaving alone bending more than the surface: still G2
  SmallJump,      // as Jump, by 0.005 to 0.04 over the size, either side of the seams' 0.02
  SmallAslantJump,  // as AslantJump, by as little
  AslantPair,     // the aslant spoke 1e-4 to 0.1 rad off, jumping by 0 to 0.05; on the sheet a saddle, the
                  // two leaving along one of its asymptotic lines, where the form parts them the most
};

struct Hunt11Net {
  HuntNetwork network;
  bool g2 = true;      // whether a G2 surface passes through every curve
  double jump = 0.0;   // the normal curvature the jumping spoke gains, times the network's size
  int valence = 0;     // the curve ends at the fan's node
  double apart = 0.0;  // the angle on the surface between the aslant spoke and its partner's line
  double spread = 0.0; // the surface's principal curvatures' difference at the node, times the size
};

Hunt11Net hardHunt11Net(HardInputRandom& random, Hunt11Shape shape, Hunt11Surface surface, double most_sizes);

}  // namespace tolvane::test_support
