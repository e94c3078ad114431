// Curve networks on closed-form surfaces whose faces' sides are split at several nodes: polygons
// of a plane (s, t), carried by a map into a surface's parameters and onto the surface, each side
// straight in (s, t) and split into curves at uneven places along it (nodes where two curves meet
// in one line), or bent a little at its split nodes. Placed where the caller says.
#pragma once

#include "support/hard_hunt20.h"

#include <Eigen/Core>

#include <functional>
#include <string>
#include <vector>

namespace tolvane::test_support {

// A side from corner `from` to corner `to`, split into curves at the fractions `splits` of its way
// (ascending, inside (0, 1)). Each split node at fraction f stands `bend` f (1 − f) of the side's
// length off its chord in (s, t), to the right of its way (out of a face listed anticlockwise), so
// that a side split once turns by about `bend` rad there. Its end stands `wrap` from corner `to`
// in (s, t), where the map comes round onto itself (a ring's last side).
struct SplitSide {
  int from = 0;
  int to = 0;
  std::vector<double> splits;
  double bend = 0.0;
  Eigen::Vector2d wrap = Eigen::Vector2d::Zero();
};

// Faces between `corners` of (s, t) and `sides` joining them, `faces` of them, carried into the
// surface's parameters by `map`.
struct SplitFaces {
  std::string name;
  std::function<Eigen::Vector2d(const Eigen::Vector2d&)> map;
  std::vector<Eigen::Vector2d> corners;
  std::vector<SplitSide> sides;
  int faces = 1;
};
HuntNetwork carriedSplitFaces(const CarriedSurface& surface, const SplitFaces& faces, const HuntPlacement& placed);

}  // namespace tolvane::test_support
