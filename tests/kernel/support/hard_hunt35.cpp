/*
 * Builds faces on a spheroid from flat outlines. The outline functions give corners in the plane,
 * and outlinedSphereFaces scales them, lifts them to the unit sphere and joins them by circular
 * arcs, one per side however many faces use it. It samples the arcs back into the plane as rims,
 * and only then stretches the arcs along z. The rims live on in the network's `outside` function,
 * which undoes the stretch before it measures.
 */
#include "support/hard_hunt35.h"

#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <sstream>
#include <utility>

namespace tolvane::test_support {

namespace {

// Points per side of the rim's gnomonic image, enough that its chords keep within 1e-6 of the arcs.
constexpr int kRimSamples = 256;

Eigen::Vector3d onSphere(const Eigen::Vector2d& q) { return Eigen::Vector3d(q.x(), q.y(), 1.0).normalized(); }

Eigen::Vector2d gnomonic(const Eigen::Vector3d& p) { return Eigen::Vector2d(p.x() / p.z(), p.y() / p.z()); }

double segmentDistance(const Eigen::Vector2d& q, const Eigen::Vector2d& a, const Eigen::Vector2d& b) {
  const Eigen::Vector2d ab = b - a;
  // Clamping t keeps the foot of the perpendicular on the segment. The ends must differ, or this
  // divides zero by zero.
  const double t = std::clamp((q - a).dot(ab) / ab.squaredNorm(), 0.0, 1.0);
  return (q - a - t * ab).norm();
}

// How far q lies outside the closed polygon `rim` (0 inside), by crossings and the nearest chord.
double outsidePolygon(const std::vector<Eigen::Vector2d>& rim, const Eigen::Vector2d& q) {
  bool inside = false;
  double nearest = 1e300;
  for (std::size_t k = 0; k < rim.size(); ++k) {
    const Eigen::Vector2d& a = rim[k];
    const Eigen::Vector2d& b = rim[(k + 1) % rim.size()];
    // An end level with q counts as not above it, so a ray through a corner is counted
    // consistently, and a horizontal edge fails the first test before its zero height can divide.
    if ((a.y() > q.y()) != (b.y() > q.y()) && q.x() < a.x() + (q.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y()))
      inside = !inside;
    nearest = std::min(nearest, segmentDistance(q, a, b));
  }
  return inside ? 0.0 : nearest;
}

}  // namespace

std::vector<Eigen::Vector2d> combOutline(int teeth, double depth) {
  // Teeth and gaps together fill the width 2: three teeth and two gaps are each 0.4 wide. The loop
  // walks the top from right to left to stay counter-clockwise, and gives 4 × `teeth` corners in
  // all.
  const double width = 2.0 / (2 * teeth - 1);
  std::vector<Eigen::Vector2d> corners{{-1, -1}, {1, -1}};
  for (int k = 0; k < teeth; ++k) {
    const double right = 1 - 2 * k * width, left = right - width;
    corners.emplace_back(right, 1);
    corners.emplace_back(left, 1);
    if (k + 1 < teeth) {
      corners.emplace_back(left, 1 - depth);
      corners.emplace_back(left - width, 1 - depth);
    }
  }
  return corners;
}

std::vector<Eigen::Vector2d> tabbedCapOutline(double reach) {
  std::vector<Eigen::Vector2d> corners{{-0.25, -0.95}, {-0.25, -0.95 - reach}, {0.25, -0.95 - reach}, {0.25, -0.95}};
  for (int k = 1; k <= 5; ++k) {
    // The tab's two roots serve as the heptagon's other corners, so k stops at 5; the sixth step
    // would land close to the first root again.
    const double angle = -std::numbers::pi / 2 + 0.27 + k * (2 * std::numbers::pi - 0.54) / 6;
    corners.emplace_back(std::cos(angle), std::sin(angle));
  }
  return corners;
}

std::vector<Eigen::Vector2d> steppedLOutline(double step) {
  // For a step between 0 and 1 the corners (step, 0) and (0, step) are reflex and (step, step)
  // between them is convex.
  return {{-1, -1}, {1, -1}, {1, 0}, {step, 0}, {step, step}, {0, step}, {0, 1}, {-1, 1}};
}

std::vector<Eigen::Vector2d> thinLOutline(double width) {
  return {{-1, -1}, {1, -1}, {1, -1 + width}, {-1 + width, -1 + width}, {-1 + width, 1}, {-1, 1}};
}

HuntNetwork outlinedSphereFace(const std::string& outline, const std::vector<Eigen::Vector2d>& corners,
                               const std::vector<double>& bulges, double c, double extent, const HuntPlacement& placed) {
  std::vector<int> loop(corners.size());
  for (std::size_t k = 0; k < loop.size(); ++k) loop[k] = static_cast<int>(k);
  return outlinedSphereFaces(outline, corners, {loop}, bulges, c, extent, placed);
}

std::vector<Eigen::Vector2d> interlockedLCorners() {
  return {{-1.5, -1.5}, {0.5, -1.5}, {0.5, -0.5}, {-0.5, -0.5}, {-0.5, 0.5}, {-1.5, 0.5}, {1.5, -1.5}, {1.5, 1.5},
          {-1.5, 1.5}};
}

// The second loop walks 5, 4, 3, 2, 1 against the first, so those four sides are shared and the
// two faces need 10 curves, not 14.
std::vector<std::vector<int>> interlockedLFaces() { return {{0, 1, 2, 3, 4, 5}, {1, 6, 7, 8, 5, 4, 3, 2}}; }

HuntNetwork outlinedSphereFaces(const std::string& outline, const std::vector<Eigen::Vector2d>& corners,
                                const std::vector<std::vector<int>>& faces, const std::vector<double>& bulges, double c,
                                double extent, const HuntPlacement& placed) {
  HuntNetwork network;
  std::ostringstream name;
  name << outline << " " << (faces.size() == 1 ? "face " : "faces ") << extent
       << " out in the gnomonic map, sides bulging";
  for (const double b : bulges) name << " " << b;
  name << " in turn, on the spheroid x² + y² + (z / " << c << ")² = 1";
  // Each side drawn once, as the ends of its curve; each face's rim as its sides' gnomonic images.
  std::map<std::pair<int, int>, std::size_t> drawn;
  std::vector<std::vector<Eigen::Vector2d>> rims;
  for (const std::vector<int>& loop : faces) {
    std::vector<Eigen::Vector2d>& rim = rims.emplace_back();
    const std::size_t n = loop.size();
    for (std::size_t k = 0; k < n; ++k) {
      const int from = loop[k], to = loop[(k + 1) % n];
      // Neighbours that both run counter-clockwise pass a common side in opposite ways, so the
      // lookup uses the reversed pair.
      const auto shared = drawn.find({to, from});
      if (shared == drawn.end()) {
        const Eigen::Vector2d qa = extent * corners[static_cast<std::size_t>(from)];
        const Eigen::Vector2d qb = extent * corners[static_cast<std::size_t>(to)];
        const Eigen::Vector2d chord = qb - qa;
        // The index counts curves drawn so far, so a shared side uses up no bulge. `bulges` must
        // not be empty.
        const double bulge = bulges[network.curves.size() % bulges.size()];
        // Outward of a counter-clockwise loop is the chord turned clockwise.
        const Eigen::Vector2d middle = (qa + qb) / 2 + bulge * Eigen::Vector2d(chord.y(), -chord.x());
        const Eigen::Vector3d a = onSphere(qa), b = onSphere(qb), m = onSphere(middle);
        // The three points fix the circle's plane, and the foot of the origin on it is the
        // circle's centre. With a bulge of 0 that is the sphere's centre and the side is a great
        // circle.
        const Eigen::Vector3d normal = (b - a).cross(m - a).normalized();
        drawn[{from, to}] = network.curves.size();
        network.curves.push_back(huntArc(normal.dot(a) * normal, a, b, 1 + from, 1 + to));
      }
      const bool reversed = shared != drawn.end();
      const HuntCurve& arc = network.curves[reversed ? shared->second : drawn.at({from, to})];
      // The end t = 1 is left out because the next side starts there; a repeated point would give
      // a segment of no length.
      for (int i = 0; i < kRimSamples; ++i) {
        const double t = double(i) / kRimSamples;
        rim.push_back(gnomonic(arc.at(reversed ? 1 - t : t)));
      }
    }
  }
  // This must follow the sampling above, since the rims belong to the unit sphere. Scaling the
  // homogeneous z alone leaves the weight as it was, and `round` keeps a copy of the old function
  // for the new one to call.
  for (HuntCurve& arc : network.curves) {
    const auto round = arc.homogeneous;
    arc.homogeneous = [round, c](double t) {
      Eigen::Vector4d h = round(t);
      h.z() *= c;
      return h;
    };
  }
  network.faces = static_cast<int>(faces.size());
  setCarriedTruth(network, spheroid(c));
  // The gnomonic map stretches lengths by 1 + |q|² at most, so the distance in it, so shrunk,
  // is never more than the distance along the sphere.
  network.outside = [rims, c](const Eigen::Vector3d& p) {
    const Eigen::Vector3d unstretched(p.x(), p.y(), p.z() / c);
    // The gnomonic map covers the upper half only: a point below would land on the image of its
    // opposite point and could seem to be inside.
    if (unstretched.z() <= 0) return 1.0;
    const Eigen::Vector2d q = gnomonic(unstretched);
    double outside = 1e300;
    // The nearest rim decides, so a point inside one of the faces gives 0.
    for (const auto& rim : rims) outside = std::min(outside, outsidePolygon(rim, q));
    return outside / (1 + q.squaredNorm());
  };
  placeHuntNetwork(network, placed, name);
  return network;
}

}  // namespace tolvane::test_support
