/*
 * Builds test networks of one face with inward corners on a sphere or spheroid. A flat outline is
 * scaled, each side gets a third point beside its middle, and the three points are carried to the
 * unit sphere, where they fix one circular arc. Stretching z by c then takes the arcs onto the
 * spheroid. Truth and placement are set last, once the loop of sides is complete.
 */
#include "support/hard_hunt26.h"

#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"

#include <Eigen/Geometry>

#include <cmath>
#include <numbers>
#include <sstream>

namespace tolvane::test_support {

namespace {

// Indexed by the enumerator's integer value, so the order here must follow ReflexOutline's.
constexpr const char* kOutlineNames[] = {"L", "T", "U", "staircase", "cross", "four-pointed star", "star", "notched cap"};

// The unit sphere's point the gnomonic map about the pole takes to q.
Eigen::Vector3d fromGnomonic(const Eigen::Vector2d& q) { return Eigen::Vector3d(q.x(), q.y(), 1.0).normalized(); }

// A star of `points` points a unit out, its reflex corners half as far.
std::vector<Eigen::Vector2d> star(int points) {
  std::vector<Eigen::Vector2d> corners;
  for (int k = 0; k < 2 * points; ++k) {
    // The angle grows with k, so the corners run counter-clockwise: star(5) has tips at 90° and
    // 162° with a reflex corner at 126° between them.
    const double angle = std::numbers::pi / 2 + k * std::numbers::pi / points;
    const double radius = k % 2 == 0 ? 1.0 : 0.5;
    corners.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
  }
  return corners;
}

}  // namespace

std::vector<Eigen::Vector2d> reflexOutline(ReflexOutline outline) {
  switch (outline) {
  case ReflexOutline::L:
    return {{-1, -1}, {1, -1}, {1, 0}, {0, 0}, {0, 1}, {-1, 1}};
  case ReflexOutline::T:
    return {{-0.35, -1}, {0.35, -1}, {0.35, 0.3}, {1, 0.3}, {1, 1}, {-1, 1}, {-1, 0.3}, {-0.35, 0.3}};
  case ReflexOutline::U:
    return {{-1, -1}, {1, -1}, {1, 1}, {0.4, 1}, {0.4, -0.3}, {-0.4, -0.3}, {-0.4, 1}, {-1, 1}};
  case ReflexOutline::Staircase:
    return {{-1, -1}, {1, -1}, {1, -0.5}, {0.5, -0.5}, {0.5, 0}, {0, 0}, {0, 0.5}, {-0.5, 0.5}, {-0.5, 1}, {-1, 1}};
  case ReflexOutline::Cross:
    return {{-0.35, -1}, {0.35, -1}, {0.35, -0.35}, {1, -0.35}, {1, 0.35}, {0.35, 0.35},
            {0.35, 1},   {-0.35, 1}, {-0.35, 0.35}, {-1, 0.35}, {-1, -0.35}, {-0.35, -0.35}};
  case ReflexOutline::FourStar:
    return star(4);
  case ReflexOutline::Star:
    return star(5);
  case ReflexOutline::NotchedCap: {
    // A heptagon round the unit circle, a notch 0.4 deep cut into the side facing −y.
    std::vector<Eigen::Vector2d> corners{{-0.25, -0.95}, {-0.25, -0.55}, {0.25, -0.55}, {0.25, -0.95}};
    for (int k = 1; k <= 5; ++k) {
      const double angle = -std::numbers::pi / 2 + 0.27 + k * (2 * std::numbers::pi - 0.54) / 6;
      corners.emplace_back(std::cos(angle), std::sin(angle));
    }
    return corners;
  }
  }
  return {};
}

HuntNetwork reflexSphereFace(ReflexOutline outline, double c, double extent, double bulge, double alternate,
                             const HuntPlacement& placed) {
  HuntNetwork network;
  std::ostringstream name;
  name << kOutlineNames[static_cast<int>(outline)] << " face " << extent << " out in the gnomonic map, sides bulging "
       << bulge << " (every other " << alternate * bulge << "), on the spheroid x² + y² + (z / " << c << ")² = 1";
  const std::vector<Eigen::Vector2d> corners = reflexOutline(outline);
  const int n = static_cast<int>(corners.size());
  for (int k = 0; k < n; ++k) {
    const Eigen::Vector2d qa = extent * corners[k], qb = extent * corners[(k + 1) % n];
    // Turned a quarter, the chord keeps its length, so a bulge is a fraction of the side: from (0,
    // 0) to (2, 0), a bulge of 0.1 moves the middle to (1, −0.2).
    const Eigen::Vector2d chord = qb - qa;
    const double side_bulge = k % 2 == 0 ? bulge : alternate * bulge;
    // Outward of a counter-clockwise outline is the chord turned clockwise.
    const Eigen::Vector2d middle = (qa + qb) / 2 + side_bulge * Eigen::Vector2d(chord.y(), -chord.x());
    const Eigen::Vector3d a = fromGnomonic(qa), b = fromGnomonic(qb), m = fromGnomonic(middle);
    // The circle's centre is the foot of the perpendicular from the sphere's centre to the plane
    // of the three points. With no bulge normal · a is 0, and the circle is a great one.
    const Eigen::Vector3d normal = (b - a).cross(m - a).normalized();
    HuntCurve arc = huntArc(normal.dot(a) * normal, a, b, 1 + k, 1 + (k + 1) % n);
    // The new function must call a copy of the round arc; through arc.homogeneous it would call
    // itself.
    const auto round = arc.homogeneous;
    arc.homogeneous = [round, c](double t) {
      Eigen::Vector4d h = round(t);
      h.z() *= c;
      return h;
    };
    network.curves.push_back(arc);
  }
  network.faces = 1;
  setCarriedTruth(network, spheroid(c));
  placeHuntNetwork(network, placed, name);
  return network;
}

}  // namespace tolvane::test_support
