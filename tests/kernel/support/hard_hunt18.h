// Fans of curves round one node on closed-form surfaces with straight lines through every point
// (a hyperbolic paraboloid, a hyperboloid of one sheet, a helicoid, a cone, a cylinder) and on a
// torus's saddle-like inner side, whose spoke 0 runs along one of those lines (a ruling; the
// torus's asymptotic direction at the node) or off it on the surface by 0.05 to 0.3 rad, so that
// the surface's normal curvature along it is a small share of its second form (0.03 to 0.45 of the
// form's size) that differs between its two ends. That spoke reaches as far as the rest or is
// very short (2 % to 10 % of their length), every spoke is a straight line of the surface's
// parameters carried onto it (a ruling, where it runs along one) and interpolated at degree 11, so
// that it lies on the surface to rounding. Placed as the hunt networks are (sizes 1e-4 to 1e5,
// far out) and drawn with drawHuntNetwork.
#pragma once

#include "support/hard_hunt_networks.h"

#include <Eigen/Core>

namespace tolvane::test_support {

enum class Hunt18Surface { HyperbolicParaboloid, Hyperboloid, Helicoid, Cone, Cylinder, Torus };

enum class Hunt18Spoke {
  Ruling,       // spoke 0 along the line through the node: a ruling, or the torus's asymptotic way
  OffRuling,    // spoke 0 turned 0.05 to 0.3 rad off it on the surface
  ShortRuling,  // the same as Ruling, spoke 0 2 % to 10 % as long as the rest
  ShortOff,     // the same as OffRuling, short
};

struct Hunt18Net {
  HuntNetwork network;
  double off_line = 0.0;  // the angle on the surface between spoke 0 and the line through the node
  // The share of the second form's size that the surface's normal curvature along spoke 0 is, at
  // the node and at its far end.
  double share_start = 0.0;
  double share_end = 0.0;
  // Spoke 0's ends in the network's own coordinates.
  Eigen::Vector3d spoke_start = Eigen::Vector3d::Zero();
  Eigen::Vector3d spoke_end = Eigen::Vector3d::Zero();
};

Hunt18Net hardHunt18Net(HardInputRandom& random, Hunt18Surface surface, Hunt18Spoke spoke, double most_sizes);

}  // namespace tolvane::test_support
