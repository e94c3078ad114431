#include "support/hard_regions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>

namespace tolvane::test_support {

namespace {

double shoelace(const Polygon2& p) {
  double twice = 0.0;
  for (std::size_t k = 0; k < p.size(); ++k) {
    const auto& a = p[k];
    const auto& b = p[(k + 1) % p.size()];
    twice += a[0] * b[1] - b[0] * a[1];
  }
  return 0.5 * twice;
}

// Crossing number of a ray towards +x.
bool insidePolygon(const Polygon2& p, const std::array<double, 2>& q) {
  bool inside = false;
  for (std::size_t k = 0, j = p.size() - 1; k < p.size(); j = k++) {
    if ((p[k][1] > q[1]) != (p[j][1] > q[1]) &&
        q[0] < (p[j][0] - p[k][0]) * (q[1] - p[k][1]) / (p[j][1] - p[k][1]) + p[k][0]) {
      inside = !inside;
    }
  }
  return inside;
}

double distanceToEdges(const Polygon2& p, const std::array<double, 2>& q) {
  double nearest = std::numeric_limits<double>::max();
  for (std::size_t k = 0; k < p.size(); ++k) {
    const auto& a = p[k];
    const auto& b = p[(k + 1) % p.size()];
    const double dx = b[0] - a[0];
    const double dy = b[1] - a[1];
    const double t = std::clamp(((q[0] - a[0]) * dx + (q[1] - a[1]) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    nearest = std::min(nearest, std::hypot(q[0] - a[0] - t * dx, q[1] - a[1] - t * dy));
  }
  return nearest;
}

double length(const Polygon2& p) {
  double sum = 0.0;
  for (std::size_t k = 0; k < p.size(); ++k) {
    sum += std::hypot(p[(k + 1) % p.size()][0] - p[k][0], p[(k + 1) % p.size()][1] - p[k][1]);
  }
  return sum;
}

// A star-shaped polygon about the centre: vertices at jittered, increasing angles, radii from
// half the reach to the reach. Every edge then stays at least 0.4 reach from the centre.
Polygon2 star(HardInputRandom& random, double cx, double cy, double reach, int count) {
  Polygon2 polygon;
  const double step = 2.0 * std::numbers::pi / count;
  const double turn = random.uniform(0.0, step);
  for (int k = 0; k < count; ++k) {
    const double angle = turn + step * (k + random.uniform(-0.25, 0.25));
    const double r = reach * random.uniform(0.5, 1.0);
    polygon.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
  }
  return polygon;
}

PolygonRegion starRegion(HardInputRandom& random, double cx, double cy, double reach) {
  PolygonRegion region;
  region.outer = star(random, cx, cy, reach, random.integer(5, 12));
  if (random.chance(0.5)) {
    region.hole = star(random, cx, cy, 0.3 * reach, random.integer(3, 8));
  }
  return region;
}

// A star about a centre drawn with x in [xLeast, xMost] and y in [0.4, 0.6], its reach in
// [reachLeast, reachMost]. One draw a statement: the order of a call's arguments is the
// compiler's, and both compilers must draw the same regions.
PolygonRegion centredStar(HardInputRandom& random, double xLeast, double xMost, double reachLeast, double reachMost) {
  const double reach = random.uniform(reachLeast, reachMost);
  const double cy = random.uniform(0.4, 0.6);
  const double cx = random.uniform(xLeast, xMost);
  return starRegion(random, cx, cy, reach);
}

void move(PolygonRegion& region, double dx, double dy) {
  for (Polygon2* polygon : {&region.outer, &region.hole}) {
    for (auto& p : *polygon) {
      p = {p[0] + dx, p[1] + dy};
    }
  }
}

// A small star inside `first` whose one vertex farthest out along an edge's outward normal lies
// on that edge, away from its ends; every other vertex lies inside the first, clear of its edges
// and hole by more than ten tolerances. The first's edges keep 0.4 reach from its centre and its
// hole 0.3 reach, so a star of a few hundredths of the reach near the edge fits; a smaller one is
// drawn until it does. Returns the touching point.
std::array<double, 2> touchInside(HardInputRandom& random, const PolygonRegion& first, double reach,
                                  double tolerance, PolygonRegion& second) {
  const Polygon2& outer = first.outer;
  double size = reach * random.uniform(0.02, 0.04);
  for (;;) {
    const std::size_t k = static_cast<std::size_t>(random.integer(0, static_cast<int>(outer.size()) - 1));
    const auto& a = outer[k];
    const auto& b = outer[(k + 1) % outer.size()];
    const double t = random.uniform(0.3, 0.7);
    const std::array<double, 2> at{a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])};
    const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
    const std::array<double, 2> out{(b[1] - a[1]) / length, -(b[0] - a[0]) / length};  // counter-clockwise
    second = starRegion(random, 0.0, 0.0, std::min(size, 0.1 * length));
    const auto reachOut = [&](const std::array<double, 2>& p) { return p[0] * out[0] + p[1] * out[1]; };
    const auto farthest = *std::max_element(second.outer.begin(), second.outer.end(),
                                            [&](const auto& p, const auto& q) { return reachOut(p) < reachOut(q); });
    move(second, at[0] - farthest[0], at[1] - farthest[1]);
    const bool fits = std::all_of(second.outer.begin(), second.outer.end(), [&](const auto& p) {
      return std::hypot(p[0] - at[0], p[1] - at[1]) <= tolerance ||
             (first.contains(p) && first.distanceToBoundary(p) > 10.0 * tolerance);
    });
    if (fits) {
      return at;
    }
    size *= 0.5;
  }
}

}  // namespace

double PolygonRegion::area() const { return shoelace(outer) - (hole.empty() ? 0.0 : shoelace(hole)); }

bool PolygonRegion::contains(const std::array<double, 2>& p) const {
  return insidePolygon(outer, p) && (hole.empty() || !insidePolygon(hole, p));
}

double PolygonRegion::distanceToBoundary(const std::array<double, 2>& p) const {
  return std::min(distanceToEdges(outer, p), hole.empty() ? std::numeric_limits<double>::max() : distanceToEdges(hole, p));
}

double PolygonRegion::perimeter() const { return length(outer) + (hole.empty() ? 0.0 : length(hole)); }

RegionPair hardRegionPair(HardInputRandom& random, RegionContact contact, double tolerance) {
  RegionPair pair;
  std::ostringstream name;
  name.precision(3);
  if (contact == RegionContact::MovedByTolerances) {
    pair.first = centredStar(random, 0.4, 0.6, 0.15, 0.3);
    pair.second = pair.first;
    const double distance = random.logUniform(3.0, 200.0) * tolerance;
    const double direction = random.uniform(0.0, 2.0 * std::numbers::pi);
    move(pair.second, distance * std::cos(direction), distance * std::sin(direction));
    name << pair.first.outer.size() << "-gon" << (pair.first.hole.empty() ? "" : " with a hole") << " moved by "
         << distance / tolerance << " tolerances at " << direction << " rad";
  } else if (contact == RegionContact::TouchingInside) {
    const double reach = random.uniform(0.15, 0.3);
    const double cy = random.uniform(0.4, 0.6);
    const double cx = random.uniform(0.4, 0.6);
    pair.first = starRegion(random, cx, cy, reach);
    const std::array<double, 2> at = touchInside(random, pair.first, reach, tolerance, pair.second);
    name << pair.first.outer.size() << "-gon" << (pair.first.hole.empty() ? "" : " with a hole") << " holding a "
         << pair.second.outer.size() << "-gon" << (pair.second.hole.empty() ? "" : " with a hole")
         << " that touches its edge at (" << at[0] << ", " << at[1] << ")";
  } else {
    pair.first = centredStar(random, 0.25, 0.35, 0.1, 0.2);
    pair.second = centredStar(random, 0.65, 0.75, 0.1, 0.2);
    // The first's rightmost vertex onto the second's leftmost: the first lies at x <= X, the
    // second at x >= X, and only those two vertices reach X.
    const auto right = *std::max_element(pair.first.outer.begin(), pair.first.outer.end(),
                                         [](const auto& a, const auto& b) { return a[0] < b[0]; });
    const auto left = *std::min_element(pair.second.outer.begin(), pair.second.outer.end(),
                                        [](const auto& a, const auto& b) { return a[0] < b[0]; });
    move(pair.second, right[0] - left[0], right[1] - left[1]);
    name << pair.first.outer.size() << "-gon" << (pair.first.hole.empty() ? "" : " with a hole") << " touching a "
         << pair.second.outer.size() << "-gon" << (pair.second.hole.empty() ? "" : " with a hole") << " at ("
         << right[0] << ", " << right[1] << ")";
  }
  pair.name = name.str();
  return pair;
}

}  // namespace tolvane::test_support
