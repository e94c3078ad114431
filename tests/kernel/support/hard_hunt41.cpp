/*
 * Supplies two closed-form surfaces, each a point map with a matching implicit form and gradient,
 * and two builders that carry a polygon's sides onto any such surface. Both builders join corner
 * to corner in order, closing from the last back to the first, then set the face count and truth
 * and place the network last. Corners are numbered from 1 in the curves, though indexed from 0
 * here.
 */
#include "support/hard_hunt41.h"

#include <cmath>
#include <numbers>
#include <sstream>

namespace tolvane::test_support {

// The implicit form is negative inside and positive outside, so its gradient points outwards; it
// is not of unit length. At latitude ±π/2 every longitude gives the same pole, so a side running
// along that latitude shrinks to a point.
CarriedSurface ellipsoid(double a, double b, double c) {
  std::ostringstream name;
  name << "ellipsoid (x / " << a << ")² + (y / " << b << ")² + (z / " << c << ")² = 1";
  return {name.str(),
          [a, b, c](const Eigen::Vector2d& q) {
            return Eigen::Vector3d(a * std::cos(q.y()) * std::cos(q.x()), b * std::cos(q.y()) * std::sin(q.x()),
                                   c * std::sin(q.y()));
          },
          [a, b, c](const Eigen::Vector3d& p) {
            return p.x() * p.x() / (a * a) + p.y() * p.y() / (b * b) + p.z() * p.z() / (c * c) - 1;
          },
          [a, b, c](const Eigen::Vector3d& p) {
            return Eigen::Vector3d(2 * p.x() / (a * a), 2 * p.y() / (b * b), 2 * p.z() / (c * c));
          }};
}

CarriedSurface stereographicSphere() {
  return {"unit sphere projected from its south pole",
          [](const Eigen::Vector2d& q) {
            // The origin goes to the north pole (0, 0, 1), and |q| = 2 gives r2 = 4 and a height
            // of −3/5, below the equator. No finite q reaches the south pole itself.
            const double r2 = q.squaredNorm();
            return Eigen::Vector3d(Eigen::Vector3d(2 * q.x(), 2 * q.y(), 1 - r2) / (1 + r2));
          },
          [](const Eigen::Vector3d& p) { return p.squaredNorm() - 1; },
          [](const Eigen::Vector3d& p) { return Eigen::Vector3d(2 * p); }};
}

HuntNetwork carriedBowedFace(const CarriedSurface& surface, const std::vector<Eigen::Vector2d>& corners, double bow,
                             const HuntPlacement& placed) {
  HuntNetwork network;
  std::ostringstream name;
  name << corners.size() << "-sided face bowed by " << bow << " on " << surface.name << " over";
  const int count = static_cast<int>(corners.size());
  for (int i = 0; i < count; ++i) {
    const Eigen::Vector2d a = corners[static_cast<std::size_t>(i)];
    // `out` has the chord's length times `bow`. For a side from (0, 0) to (1, 0) bowed by 0.1 it
    // is (0, −0.1), so the side's middle passes through (0.5, −0.1), below a face lying above it.
    const Eigen::Vector2d b = corners[static_cast<std::size_t>((i + 1) % count)];
    // Counter-clockwise round the face, the chord's right hand points out of it.
    const Eigen::Vector2d out = bow * Eigen::Vector2d((b - a).y(), -(b - a).x());
    name << " (" << a.transpose() << ")";
    // The sine vanishes at both ends, so neighbouring sides still meet at their corners however
    // far they bow.
    network.curves.push_back(carriedCurve(
        surface, [=](double t) { return Eigen::Vector2d(a + t * (b - a) + std::sin(std::numbers::pi * t) * out); }, 0.0,
        11, i + 1, (i + 1) % count + 1));
  }
  network.faces = 1;
  setCarriedTruth(network, surface);
  placeHuntNetwork(network, placed, name);
  return network;
}

// `from` and `to` are to be corners that are not neighbours, so that the chord leaves a face on
// either side. A hexagon cut from 0 to 3 has seven curves and two four-sided faces.
HuntNetwork carriedCutPolygon(const CarriedSurface& surface, const std::vector<Eigen::Vector2d>& corners, int from,
                              int to, const HuntPlacement& placed) {
  HuntNetwork network;
  std::ostringstream name;
  name << corners.size() << "-gon cut from corner " << from << " to " << to << " on " << surface.name << " over";
  const int count = static_cast<int>(corners.size());
  const auto side = [&](int i, int j) {
    const Eigen::Vector2d a = corners[static_cast<std::size_t>(i)], b = corners[static_cast<std::size_t>(j)];
    network.curves.push_back(
        carriedCurve(surface, [=](double t) { return Eigen::Vector2d(a + t * (b - a)); }, 0.0, 11, i + 1, j + 1));
  };
  for (int i = 0; i < count; ++i) {
    name << " (" << corners[static_cast<std::size_t>(i)].transpose() << ")";
    side(i, (i + 1) % count);
  }
  // The chord is drawn once, after the rim, and serves both faces.
  side(from, to);
  network.faces = 2;
  setCarriedTruth(network, surface);
  placeHuntNetwork(network, placed, name);
  return network;
}

}  // namespace tolvane::test_support
