/*
 * Builds networks of curves for faces laid out in a surface's parameters. A bent side is solved as
 * a chain of straight pieces, a polygon takes that chain in as its first side, and the resulting
 * nodes can be listed as faces to be carried onto the surface. Nothing is kept between calls: each
 * network is built from its arguments, its curves first, then its face count and truth, and its
 * placement last.
 */
#include "support/hard_hunt38.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <sstream>
#include <utility>

namespace tolvane::test_support {

// Bends are to come in order of `at`, strictly between 0 and 1, with headings spread over less
// than π. One bend of 0.2 at 0.5 gives a first heading of −0.1 and a second of 0.1, so the node
// lies 0.5 tan 0.1 ≈ 0.05 of the chord to its right, which is out of the face.
std::vector<Eigen::Vector2d> bentSideNodes(const Eigen::Vector2d& a, const Eigen::Vector2d& b,
                                           const std::vector<SideBend>& bends) {
  // Each piece keeps its share of the chord and heads off it by the first piece's heading plus
  // the turns before it; the first heading is the one that brings the side back onto b, which
  // the pieces' summed rise grows with.
  std::vector<double> starts{0.0}, before{0.0};
  for (const SideBend& bend : bends) {
    starts.push_back(bend.at);
    before.push_back(before.back() + bend.turn);
  }
  starts.push_back(1.0);
  const auto rise = [&](double heading, std::size_t pieces) {
    double sum = 0.0;
    for (std::size_t j = 0; j < pieces; ++j)
      sum += (starts[j + 1] - starts[j]) * std::tan(heading + before[j]);
    return sum;
  };
  const auto [low, high] = std::minmax_element(before.begin(), before.end());
  // These bounds keep each piece's heading inside (−π/2, π/2), where the tangent is continuous and
  // rising, so the summed rise has a single zero for the bisection to close on. `before` starts
  // with 0, so the first piece is bounded too.
  double lo = -std::numbers::pi / 2 - *low + 1e-9, hi = std::numbers::pi / 2 - *high - 1e-9;
  for (int k = 0; k < 200; ++k) {
    const double mid = (lo + hi) / 2;
    (rise(mid, before.size()) < 0.0 ? lo : hi) = mid;
  }
  const double heading = (lo + hi) / 2;
  // `left` is as long as the chord, so a rise, reckoned for a chord of length 1, scales with the
  // side.
  const Eigen::Vector2d along = b - a, left(-along.y(), along.x());
  std::vector<Eigen::Vector2d> nodes;
  for (std::size_t j = 1; j + 1 < starts.size(); ++j)
    nodes.emplace_back(a + starts[j] * along + rise(heading, j) * left);
  return nodes;
}

std::vector<Eigen::Vector2d> bentPolygon(int sides, const std::vector<SideBend>& bends) {
  const auto corner = [&](int k) {
    const double angle = -std::numbers::pi / 2 + (k + 0.5) * 2 * std::numbers::pi / sides;
    return Eigen::Vector2d(std::cos(angle), std::sin(angle));
  };
  std::vector<Eigen::Vector2d> corners{corner(0)};
  // The nodes go in between corners 0 and 1, so a single bend moves corner 1 to index 2 and every
  // later corner up by one.
  for (const Eigen::Vector2d& node : bentSideNodes(corner(0), corner(1), bends))
    corners.push_back(node);
  for (int k = 1; k < sides; ++k)
    corners.push_back(corner(k));
  return corners;
}

HuntNetwork carriedFaces(const CarriedSurface& surface, const std::vector<Eigen::Vector2d>& nodes,
                         const std::vector<std::vector<int>>& faces, const HuntPlacement& placed,
                         const std::vector<SideBow>& bows, double period) {
  HuntNetwork network;
  std::ostringstream name;
  name << faces.size() << " faces on " << surface.name << " over";
  for (const Eigen::Vector2d& q : nodes)
    name << " (" << q.transpose() << ")";
  for (const SideBow& s : bows)
    name << ", " << s.from << "–" << s.to << " bowed " << s.bow;
  std::set<std::pair<int, int>> drawn;
  for (const std::vector<int>& face : faces)
    for (std::size_t k = 0; k < face.size(); ++k) {
      // The pair is stored smaller index first, so a side met again the other way round by its
      // neighbour is skipped; the curve keeps the direction of the face listed first.
      const int i = face[k], j = face[(k + 1) % face.size()];
      if (!drawn.insert(std::minmax(i, j)).second)
        continue;
      const Eigen::Vector2d a = nodes[static_cast<std::size_t>(i)];
      Eigen::Vector2d b = nodes[static_cast<std::size_t>(j)];
      // Only this copy of b moves, by whole periods, to the nearest place to a: with period 6.28,
      // a at 6.0 and b at 0.2 become 6.0 and 6.48.
      if (period != 0.0)
        b.x() += period * std::round((a.x() - b.x()) / period);
      double bow = 0.0;
      // A bow given against the drawn direction changes sign, since left and right swap with it;
      // the side then bows the same way whichever face draws it.
      for (const SideBow& s : bows)
        bow += s.from == i && s.to == j ? s.bow : s.from == j && s.to == i ? -s.bow : 0.0;
      const Eigen::Vector2d left(a.y() - b.y(), b.x() - a.x());
      network.curves.push_back(carriedCurve(
          surface, [=](double t) { return Eigen::Vector2d(a + t * (b - a) + bow * std::sin(std::numbers::pi * t) * left); },
          0.0, 11, i + 1, j + 1));
    }
  network.faces = static_cast<int>(faces.size());
  setCarriedTruth(network, surface);
  placeHuntNetwork(network, placed, name);
  return network;
}

}  // namespace tolvane::test_support
