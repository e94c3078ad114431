/*
 * Builds lone-loop test networks: one closed boundary round a single face, with the truth a patch
 * over it can be judged by. Each builder takes the same path: it writes a name, works out corners
 * on a surface of about unit size, adds the curves between nodes numbered from 1, and sets the
 * face count, the area and functions for distance and normal. All of this is in the shape's own
 * coordinates, so placeHuntNetwork comes last, with the caller's placement. The two flat shapes
 * share flatLoop; the others fill in the network themselves.
 */
#include "support/hard_hunt17.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <vector>

namespace tolvane::test_support {

namespace {

constexpr double kPi = std::numbers::pi;

// With low ≤ high at most one difference is positive, so the result is the overshoot past the
// nearer limit and 0 between them: for limits −1 and 1, 1.25 gives 0.25.
double beyond(double value, double low, double high) { return std::max({0.0, low - value, value - high}); }

// A lone loop of lines through `corners` (in z = 0, counter-clockwise), on the plane: how far a
// point lies outside it, its area.
void flatLoop(const std::vector<Eigen::Vector2d>& corners, HuntNetwork& network) {
  const int n = static_cast<int>(corners.size());
  for (int i = 0; i < n; ++i) {
    const Eigen::Vector2d a = corners[static_cast<std::size_t>(i)], b = corners[static_cast<std::size_t>((i + 1) % n)];
    network.curves.push_back(huntLine(Eigen::Vector3d(a.x(), a.y(), 0), Eigen::Vector3d(b.x(), b.y(), 0), 1 + i,
                                      1 + (i + 1) % n));
    // Shoelace sum: counter-clockwise corners make the total positive, clockwise ones would make
    // it negative. It adds to what the network already holds, so the area must start at zero.
    network.area += 0.5 * (a.x() * b.y() - a.y() * b.x());
  }
  network.faces = 1;
  network.off_surface = [](const Eigen::Vector3d& p) { return std::abs(p.z()); };
  network.outward = [](const Eigen::Vector3d&) { return Eigen::Vector3d::UnitZ(); };
  // The corners are copied into the function, because it outlives the caller's vector.
  network.outside = [corners](const Eigen::Vector3d& p) {
    const Eigen::Vector2d q = p.head<2>();
    bool inside = false;
    double nearest = 1e300;
    const std::size_t m = corners.size();
    for (std::size_t i = 0; i < m; ++i) {
      const Eigen::Vector2d a = corners[i], b = corners[(i + 1) % m];
      // Even-odd test: an edge counts if its ends lie on different sides of the horizontal through
      // q and it crosses to the right of q. The half-open comparison counts a corner at q's height
      // once where the outline passes through it, and skips level edges, so b.y − a.y is never
      // zero in the division.
      if ((a.y() > q.y()) != (b.y() > q.y()) && q.x() < a.x() + (q.y() - a.y()) / (b.y() - a.y()) * (b.x() - a.x()))
        inside = !inside;
      // Clamping keeps the foot of the perpendicular on the edge, so past its ends the distance is
      // to a corner. Neighbouring corners must differ, or the squared length is zero.
      const double t = std::clamp((q - a).dot(b - a) / (b - a).squaredNorm(), 0.0, 1.0);
      nearest = std::min(nearest, (a + t * (b - a) - q).norm());
    }
    return inside ? 0.0 : nearest;
  };
}

}  // namespace

HuntNetwork flatStar(int tips, double inner, const HuntPlacement& placed) {
  HuntNetwork network;
  std::ostringstream name;
  name << "the outline of a flat star of " << tips << " tips, inner corners at " << inner;
  std::vector<Eigen::Vector2d> corners;
  for (int i = 0; i < 2 * tips; ++i) {
    // Even corners are tips and odd ones inner corners, at equal steps: 5 tips give 10 corners 36°
    // apart, the first a tip on the x axis.
    const double r = i % 2 == 0 ? 1.0 : inner, angle = kPi * i / tips;
    corners.emplace_back(r * std::cos(angle), r * std::sin(angle));
  }
  flatLoop(corners, network);
  placeHuntNetwork(network, placed, name);
  return network;
}

HuntNetwork flatComb(int teeth, double depth, const HuntPlacement& placed) {
  HuntNetwork network;
  std::ostringstream name;
  name << "the outline of a flat comb of " << teeth << " teeth " << depth << " deep";
  // Teeth and gaps make 2 teeth − 1 equal strips of the unit width: 3 teeth give strips of 0.2,
  // with teeth over 0 to 0.2, 0.4 to 0.6 and 0.8 to 1.
  const double width = 1.0 / (2 * teeth - 1);
  std::vector<Eigen::Vector2d> corners{{0, 0}, {1, 0}};
  // The bottom edge runs left to right, so the teeth are taken from right to left to keep the loop
  // counter-clockwise, as flatLoop needs.
  for (int k = teeth - 1; k >= 0; --k) {
    const double right = (2 * k + 1) * width, left = 2 * k * width;
    corners.emplace_back(right, 0.2 + depth);
    corners.emplace_back(left, 0.2 + depth);
    // The leftmost tooth has no gap beyond it; its left side runs down to (0, 0) as the loop
    // closes. That makes 4 corners a tooth, 12 for 3 teeth.
    if (k > 0) {
      corners.emplace_back(left, 0.2);
      corners.emplace_back(left - width, 0.2);
    }
  }
  flatLoop(corners, network);
  placeHuntNetwork(network, placed, name);
  return network;
}

HuntNetwork sphereCap(int corners, double polar, const HuntPlacement& placed) {
  HuntNetwork network;
  std::ostringstream name;
  name << "a lone loop of " << corners << " great-circle arcs " << polar << " rad from the pole";
  std::vector<Eigen::Vector3d> at;
  for (int i = 0; i < corners; ++i) {
    const double longitude = 2 * kPi * i / corners;
    at.emplace_back(std::sin(polar) * std::cos(longitude), std::sin(polar) * std::sin(longitude), std::cos(polar));
  }
  // The cap to the loop's left (round the north pole) has 2π less the corners' turns.
  double turned = 0.0;
  for (int i = 0; i < corners; ++i) {
    const Eigen::Vector3d a = at[static_cast<std::size_t>((i + corners - 1) % corners)];
    const Eigen::Vector3d b = at[static_cast<std::size_t>(i)], c = at[static_cast<std::size_t>((i + 1) % corners)];
    // Tangents at b of the arc arriving from a and of the one leaving for c. Neither needs unit
    // length, as both arguments of atan2 below scale alike.
    const Eigen::Vector3d in = a.dot(b) * b - a, out = c - b.dot(c) * b;
    turned += std::atan2(in.cross(out).dot(b), in.dot(out));
    network.curves.push_back(huntArc(Eigen::Vector3d::Zero(), b, c, 1 + i, 1 + (i + 1) % corners));
  }
  network.faces = 1;
  // Gauss–Bonnet on the unit sphere, where great-circle sides add no turning of their own. Three
  // right-angled corners turn by 3π/2 and leave π/2, an eighth of the sphere; corners on the
  // equator turn by 0 and leave 2π; further south the turns are negative and the area passes 2π.
  network.area = 2 * kPi - turned;
  network.off_surface = [](const Eigen::Vector3d& p) { return std::abs(p.norm() - 1.0); };
  network.outward = [](const Eigen::Vector3d& p) { return Eigen::Vector3d(p.normalized()); };
  placeHuntNetwork(network, placed, name);
  return network;
}

HuntNetwork saddleRectangle(double a, double b, const HuntPlacement& placed) {
  HuntNetwork network;
  std::ostringstream name;
  name << "a lone rectangle of rulings of z = x y, " << a << " by " << b;
  const std::vector<Eigen::Vector2d> corners{{-a, -b}, {a, -b}, {a, b}, {-a, b}};
  for (int i = 0; i < 4; ++i) {
    const Eigen::Vector2d p = corners[static_cast<std::size_t>(i)], q = corners[static_cast<std::size_t>((i + 1) % 4)];
    // Each side holds x or y fixed, so x y is linear along it and the straight line between the
    // corners lies on the surface.
    network.curves.push_back(huntLine(Eigen::Vector3d(p.x(), p.y(), p.x() * p.y()),
                                      Eigen::Vector3d(q.x(), q.y(), q.x() * q.y()), 1 + i, 1 + (i + 1) % 4));
  }
  network.faces = 1;
  network.off_surface = [](const Eigen::Vector3d& p) {
    return std::abs(p.z() - p.x() * p.y()) / std::sqrt(1 + p.x() * p.x() + p.y() * p.y());
  };
  network.outward = [](const Eigen::Vector3d& p) { return Eigen::Vector3d(-p.y(), -p.x(), 1).normalized().eval(); };
  // The overshoot is taken in x and y and the larger counts: 0.3 past one side and 0.4 past the
  // other gives 0.4.
  network.outside = [=](const Eigen::Vector3d& p) { return std::max(beyond(p.x(), -a, a), beyond(p.y(), -b, b)); };
  constexpr int kSteps = 200;
  for (int i = 0; i < kSteps; ++i)
    for (int j = 0; j < kSteps; ++j) {
      // Midpoint rule over 200 by 200 cells, summing the area element √(1 + x² + y²) of z = x y.
      const double x = -a + 2 * a * (i + 0.5) / kSteps, y = -b + 2 * b * (j + 0.5) / kSteps;
      network.area += 4 * a * b / (kSteps * kSteps) * std::sqrt(1 + x * x + y * y);
    }
  placeHuntNetwork(network, placed, name);
  return network;
}

HuntNetwork tiltedCylinderFace(double turn, double slope, const HuntPlacement& placed) {
  HuntNetwork network;
  std::ostringstream name;
  name << "a face round the cylinder over " << turn << " half turns, its lower rim tilted by " << slope;
  // Half the face's angle: turn 1 gives u from −π/2 to π/2. The turn must stay under 2, since the
  // atan2 in `outside` yields u only within ±π.
  const double half = kPi / 2 * turn;
  const auto low = [=](double u) { return Eigen::Vector3d(std::cos(u), std::sin(u), slope * std::cos(u)); };
  const auto high = [=](double u) { return Eigen::Vector3d(std::cos(u), std::sin(u), 1.0); };
  // Nodes 1, 2, 3 along the lower rim, 4, 5, 6 along the upper.
  for (const int k : {0, 1}) {
    const double u0 = -half + k * half, u1 = u0 + half;
    const HuntCurve arc = huntArc(Eigen::Vector3d::Zero(), Eigen::Vector3d(std::cos(u0), std::sin(u0), 0),
                                  Eigen::Vector3d(std::cos(u1), std::sin(u1), 0), 1 + k, 2 + k);
    // The unit circle's arc with its height replaced. Homogeneous x is the weight times cos u, so
    // z set to slope times it divides out to slope cos u, exactly and still at degree 2.
    network.curves.push_back({[arc, slope](double t) {
                                Eigen::Vector4d h = arc.homogeneous(t);
                                h.z() = slope * h.x();
                                return h;
                              },
                              2, 1 + k, 2 + k, {}});
    network.curves.push_back(huntArc(Eigen::Vector3d(0, 0, 1), high(u0), high(u1), 4 + k, 5 + k));
  }
  network.curves.push_back(huntLine(low(-half), high(-half), 1, 4));
  network.curves.push_back(huntLine(low(half), high(half), 3, 6));
  network.faces = 1;
  network.off_surface = [](const Eigen::Vector3d& p) { return std::abs(std::hypot(p.x(), p.y()) - 1.0); };
  network.outward = [](const Eigen::Vector3d& p) { return Eigen::Vector3d(p.x(), p.y(), 0).normalized().eval(); };
  // At radius 1 an angle in radians is a length round the cylinder, so the overshoots in u and z
  // can be compared directly.
  network.outside = [=](const Eigen::Vector3d& p) {
    const double u = std::atan2(p.y(), p.x());
    return std::max(beyond(p.z(), slope * std::cos(u), 1.0), beyond(u, -half, half));
  };
  // Integral of the height 1 − slope cos u over the face's angle; turn 1 and slope 0.5 give π − 1.
  // It holds while the lower rim stays below z = 1.
  network.area = 2 * half - 2 * slope * std::sin(half);
  placeHuntNetwork(network, placed, name);
  return network;
}

}  // namespace tolvane::test_support
