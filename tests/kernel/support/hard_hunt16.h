// Fans of 4 to 9 triangles round one node whose spokes leave it unevenly, on closed-form surfaces:
// height sheets z = h(x, y) of a bowl, a saddle, a trough and a cubic (tilted up to 60°), the
// outer, inner and top sides of a torus, and a helicoid. The spokes are straight lines of the
// surface's parameters carried onto it (exact on the sheets, interpolated at degree 11 on the
// torus and helicoid), their angles set on the surface at the node: three within 0.3 rad and the
// rest wide; pairs along the node's asymptotic directions (its principal ones where it has none
// or they lie within 0.3 rad), each turned by up to 0.05 rad; pairs nearly along one line each.
// One spoke may bend across the surface by 0.002 to 0.06 over the network's size more than the
// surface does (lifted by δ t² (1 − t)² along the node's normal), its nearest neighbour 0.05 to
// 0.6 rad from it, with two of the other spokes nearly along one line half the time. Spokes run
// 0.4 to 1 of the fan's reach, and every triangle's corner at the node is under 3.05 rad. Placed
// as the hunt networks are.
#pragma once

#include "support/hard_hunt_networks.h"

#include <vector>

namespace tolvane::test_support {

enum class Hunt16Surface { Bowl, Saddle, Trough, Cubic, Torus, Helicoid };

enum class Hunt16Spread {
  Clustered,   // three spokes within 0.3 rad, the rest wide
  Asymptotic,  // pairs along the asymptotic (or principal) directions, turned by up to 0.05 rad
  NearLines,   // pairs each within 0.03 rad of one line
  Jump,        // one spoke bending across the surface more, beside a neighbour
};

struct Hunt16Net {
  HuntNetwork network;
  // The spokes' angles on the surface at the node (from one tangent of it, about its normal), in
  // the order round the node in which the spokes are listed.
  std::vector<double> angles;
  int jumping = -1;     // the spoke that bends more, or none
  double jump = 0.0;    // how much more, times the network's size
  double apart = 0.0;   // the angle from it to its nearest neighbour
  double size = 0.0;    // the diagonal of the box of the curves' points, in units of the scale
};

Hunt16Net hardHunt16Net(HardInputRandom& random, Hunt16Surface surface, Hunt16Spread spread, double most_sizes);

}  // namespace tolvane::test_support
