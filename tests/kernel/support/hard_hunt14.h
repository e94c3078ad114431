// Fans of curves round one node of high valence (5 to 8 ends along 3 or 4 lines) on closed-form
// surfaces the other fans are not drawn on: a torus (its outer, bowl-like side or its inner,
// saddle-like one), a cone, a helicoid (a saddle everywhere, its rulings asymptotic lines) and an
// ellipsoid about one of its umbilics. Each is drawn from its own parameters (angles, heights),
// every spoke a bowed curve of that plane carried onto the surface and interpolated at degree 11,
// so that it lies on the surface to rounding. One spoke is turned off the line of the one it would
// run on from, by an angle on the surface of 0.01 to 0.15 rad (a G2 surface, the one drawn on,
// passes), or of 0.05 to 0.095 or 0.11 to 0.2 rad while bending across the surface by 0.005 to 0.05
// over the network's size more than the surface does (lifted by δ t² (1 − t)² along the node's
// normal); the fan's first line lies along an asymptotic or principal direction half the time,
// and one other spoke may be very short (2 % to 10 % of the others). Placed as the hunt networks
// are and drawn with drawHuntNetwork.
#pragma once

#include "support/hard_hunt_networks.h"

namespace tolvane::test_support {

enum class Hunt14Surface { Torus, Cone, Helicoid, Ellipsoid };

enum class Hunt14Fan {
  Beside,          // the aslant spoke 0.01 to 0.15 rad off, on the surface: G2
  ShortSpoke,      // the same with another spoke 2 % to 10 % as long as the rest: G2
  JumpBeside,      // the aslant spoke 0.05 to 0.095 rad off, jumping by 0.005 to 0.05
  JumpFurther,     // the same 0.11 to 0.2 rad off
};

struct Hunt14Net {
  HuntNetwork network;
  double jump = 0.0;   // the normal curvature the aslant spoke gains, times the network's size
  double apart = 0.0;  // the angle on the surface between the aslant spoke and its partner's line
  int valence = 0;
};

Hunt14Net hardHunt14Net(HardInputRandom& random, Hunt14Surface surface, Hunt14Fan fan, double most_sizes);

}  // namespace tolvane::test_support
