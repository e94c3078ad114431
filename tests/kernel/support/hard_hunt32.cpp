/*
 * Cuts each side of the faces' (s, t) outline into straight pieces, numbers the nodes between them
 * and carries each piece through `map` onto the surface; the truth is set next, and the network is
 * placed last.
 */
#include "support/hard_hunt32.h"

#include <sstream>

namespace tolvane::test_support {

HuntNetwork carriedSplitFaces(const CarriedSurface& surface, const SplitFaces& faces, const HuntPlacement& placed) {
  HuntNetwork network;
  std::ostringstream name;
  name << faces.name << " on " << surface.name;
  const auto map = faces.map;
  int next_node = static_cast<int>(faces.corners.size()) + 1;
  for (const SplitSide& side : faces.sides) {
    const Eigen::Vector2d a = faces.corners[static_cast<std::size_t>(side.from)];
    const Eigen::Vector2d b = faces.corners[static_cast<std::size_t>(side.to)] + side.wrap;
    const Eigen::Vector2d right(b.y() - a.y(), a.x() - b.x());
    std::vector<double> at{0.0};
    at.insert(at.end(), side.splits.begin(), side.splits.end());
    at.push_back(1.0);
    // The factor f (1 − f) is zero at both ends, so the corners stay put; a bend of 0.1 moves a
    // node at 0.5 by 0.025 of the side.
    const auto along = [&](double f) { return Eigen::Vector2d(a + f * (b - a) + side.bend * f * (1 - f) * right); };
    int from = side.from + 1;
    for (std::size_t k = 0; k + 1 < at.size(); ++k) {
      const Eigen::Vector2d p = along(at[k]), q = along(at[k + 1]);
      // The last piece ends at the corner's own node even where `wrap` shifted its place, which
      // closes a ring; inner nodes take fresh numbers after the corners'.
      const int to = k + 2 == at.size() ? side.to + 1 : next_node++;
      network.curves.push_back(
          carriedCurve(surface, [=](double r) { return map(Eigen::Vector2d(p + r * (q - p))); }, 0.0, 11, from, to));
      from = to;
    }
  }
  network.faces = faces.faces;
  setCarriedTruth(network, surface);
  placeHuntNetwork(network, placed, name);
  return network;
}

}  // namespace tolvane::test_support
