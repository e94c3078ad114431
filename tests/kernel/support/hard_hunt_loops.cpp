#include "support/hard_hunt_loops.h"

#include "interface/tolvane.h"
#include "support/hard_hunt_networks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>

namespace tolvane::test_support {

namespace {

constexpr double kPi = std::numbers::pi;

Eigen::Vector3d onPlane(const Eigen::Vector2d& p) { return {p.x(), p.y(), 0.0}; }

// Angles round a circle, `count` of them in increasing order, each off its even place by up to
// a quarter step.
std::vector<double> jitteredAngles(HardInputRandom& random, int count) {
  std::vector<double> angles;
  for (int i = 0; i < count; ++i) angles.push_back(2 * kPi * (i + random.uniform(-0.25, 0.25)) / count);
  return angles;
}

// The sides of a planar polygon, straight, counter-clockwise.
std::vector<HuntCurve> polygonSides(const std::vector<Eigen::Vector2d>& corners) {
  std::vector<HuntCurve> sides;
  for (std::size_t i = 0; i < corners.size(); ++i)
    sides.push_back(huntLine(onPlane(corners[i]), onPlane(corners[(i + 1) % corners.size()]), 0, 0));
  return sides;
}

// A convex polygon of 4 to 7 corners on an ellipse, one of its sides (between two corners of its
// own, inserted 2e-3 of a turn apart) a thousandth of the ellipse's width.
std::vector<HuntCurve> shortSide(HardInputRandom& random, HuntLoop& loop, std::ostringstream& name) {
  const int count = random.integer(3, 6);
  const double minor = random.uniform(0.5, 1.0);
  std::vector<double> angles = jitteredAngles(random, count);
  const double at = angles[0] + random.uniform(0.2, 0.8) * (angles[1] - angles[0]);
  angles.insert(angles.begin() + 1, at + 2e-3);
  angles.insert(angles.begin() + 1, at);
  for (const double a : angles) loop.outline.emplace_back(std::cos(a), minor * std::sin(a));
  name << "polygon of " << angles.size() << " corners on an ellipse 2 x " << 2 * minor << ", one side "
       << (loop.outline[2] - loop.outline[1]).norm() / 2 << " of the width";
  return polygonSides(loop.outline);
}

// A convex polygon of 3 to 6 corners on the unit circle, one of whose sides is broken at its
// middle, pushed out (a convex corner of 180 − 0.01 degrees) or in (a reflex one of 180 + 0.01).
std::vector<HuntCurve> nearlyStraightCorner(HardInputRandom& random, HuntLoop& loop, std::ostringstream& name) {
  const int count = random.integer(3, 6);
  const std::vector<double> angles = jitteredAngles(random, count);
  for (const double a : angles) loop.outline.emplace_back(std::cos(a), std::sin(a));
  const bool out = random.chance(0.5);
  const Eigen::Vector2d a = loop.outline[0], b = loop.outline[1];
  const Eigen::Vector2d outward = Eigen::Vector2d(b.y() - a.y(), a.x() - b.x()).normalized();
  // A corner that turns by τ lifts the middle of a side of length L by L tan(τ / 2) / 2.
  const double turn = 0.01 * kPi / 180;
  const double lift = (b - a).norm() * std::tan(turn / 2) / 2;
  loop.outline.insert(loop.outline.begin() + 1, (a + b) / 2 + (out ? lift : -lift) * outward);
  name << "polygon of " << count << " corners on the unit circle, a side broken at 180 " << (out ? "-" : "+")
       << " 0.01 degrees";
  return polygonSides(loop.outline);
}

// A polygon of 3 to 6 great-circle arcs round the pole of the unit sphere, its corners at polar
// angle 0.3 to 1.8 (past the equator some of the time).
std::vector<HuntCurve> onSphere(HardInputRandom& random, HuntLoop& loop, std::ostringstream& name) {
  const int count = random.integer(3, 6);
  const double polar = random.uniform(0.3, 1.8);
  const std::vector<double> angles = jitteredAngles(random, count);
  std::vector<Eigen::Vector3d> corners;
  for (const double a : angles)
    corners.emplace_back(std::sin(polar) * std::cos(a), std::sin(polar) * std::sin(a), std::cos(polar));
  std::vector<HuntCurve> sides;
  for (std::size_t i = 0; i < corners.size(); ++i)
    sides.push_back(huntArc(Eigen::Vector3d::Zero(), corners[i], corners[(i + 1) % corners.size()], 0, 0));
  name << "great-circle polygon of " << count << " corners at polar angle " << polar;
  loop.off_surface = [](const Eigen::Vector3d& p) { return std::abs(p.norm() - 1.0); };
  return sides;
}

// A quad on the unit cylinder, 0.5 to 4.5 rad round (beyond half a turn, seen from no side of
// its own plane as a loop that turns one way) and 0.3 to 2 high, its lower arc broken at a node of
// its own some of the time (a pentagon with a straight corner) and both arcs broken in the middle
// where they pass half a turn.
std::vector<HuntCurve> onCylinder(HardInputRandom& random, HuntLoop& loop, std::ostringstream& name) {
  const double round = random.uniform(0.5, 4.5);
  const double height = random.uniform(0.3, 2.0);
  const bool broken = random.chance(0.5) || round > 2.5;
  const double middle = random.uniform(0.3, 0.7) * round;
  const auto at = [](double angle, double z) { return Eigen::Vector3d(std::cos(angle), std::sin(angle), z); };
  const auto arc = [&](std::vector<HuntCurve>& sides, double from, double to, double z, bool split) {
    const Eigen::Vector3d centre(0, 0, z);
    const double by = from < to ? middle : round - middle;
    if (split) {
      sides.push_back(huntArc(centre, at(from, z), at(std::min(from, to) + by, z), 0, 0));
      sides.push_back(huntArc(centre, at(std::min(from, to) + by, z), at(to, z), 0, 0));
    } else {
      sides.push_back(huntArc(centre, at(from, z), at(to, z), 0, 0));
    }
  };
  std::vector<HuntCurve> sides;
  arc(sides, 0, round, 0, broken);
  sides.push_back(huntLine(at(round, 0), at(round, height), 0, 0));
  arc(sides, round, 0, height, round > 2.5);
  sides.push_back(huntLine(at(0, height), at(0, 0), 0, 0));
  name << sides.size() << "-sided loop on the unit cylinder " << round << " rad round, " << height << " high";
  loop.off_surface = [](const Eigen::Vector3d& p) { return std::abs(std::hypot(p.x(), p.y()) - 1.0); };
  loop.spans = Eigen::Vector3d(std::cos(round / 2), std::sin(round / 2), 0);
  return sides;
}

// The curve through the flat interface, placed in the model: a line as a line, an arc as a
// rational quadratic Bézier curve (its homogeneous control points at t = 0, 1/2 and 1 recovered
// from the polynomial's values there), either way round.
int drawnCurve(const HuntLoop& loop, const HuntCurve& curve, bool reversed) {
  const auto end = [&](double t) { return loop.world(curve.at(reversed ? 1 - t : t)); };
  if (curve.degree == 1) {
    const Eigen::Vector3d a = end(0), b = end(1);
    return create_curve_line(a.x(), a.y(), a.z(), b.x(), b.y(), b.z());
  }
  const auto h = [&](double t) { return curve.homogeneous(reversed ? 1 - t : t); };
  const Eigen::Vector4d h0 = h(0), h2 = h(1), h1 = 2 * h(0.5) - (h0 + h2) / 2;
  std::vector<double> points;
  std::vector<double> weights;
  for (const Eigen::Vector4d& c : {h0, h1, h2}) {
    const Eigen::Vector3d p = loop.world(c.head<3>() / c.w());
    points.insert(points.end(), {p.x(), p.y(), p.z()});
    weights.push_back(c.w());
  }
  const std::vector<double> knots = {0, 0, 0, 1, 1, 1};
  return create_curve_nurbs(points.data(), 3, weights.data(), knots.data(), 6, 2);
}

// Twice the signed area of the triangle (o, a, b).
double cross(const Eigen::Vector2d& a, const Eigen::Vector2d& b) { return a.x() * b.y() - a.y() * b.x(); }

}  // namespace

Eigen::Vector3d HuntLoop::local(const Eigen::Vector3d& point) const {
  const Eigen::Vector3d q = (point - origin) / scale;
  return {q.dot(e1), q.dot(e2), q.dot(normal)};
}

Eigen::Vector3d HuntLoop::world(const Eigen::Vector3d& p) const {
  return origin + scale * (p.x() * e1 + p.y() * e2 + p.z() * normal);
}

double HuntLoop::outside(const Eigen::Vector3d& local) const {
  const Eigen::Vector2d p = local.head<2>();
  bool inside = false;
  double nearest = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const Eigen::Vector2d a = outline[i], b = outline[(i + 1) % outline.size()];
    if ((a.y() > p.y()) != (b.y() > p.y()) && p.x() < a.x() + (p.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y()))
      inside = !inside;
    const double t = std::clamp((p - a).dot(b - a) / (b - a).squaredNorm(), 0.0, 1.0);
    nearest = std::min(nearest, (a + t * (b - a) - p).norm());
  }
  return inside ? 0.0 : nearest;
}

double HuntLoop::area() const {
  double twice = 0.0;
  for (std::size_t i = 0; i < outline.size(); ++i) twice += cross(outline[i], outline[(i + 1) % outline.size()]);
  return twice / 2;
}

HuntLoop hardHuntLoop(HardInputRandom& random, HuntLoopShape shape, bool clockwise) {
  HuntLoop loop;
  loop.shape = shape;
  loop.clockwise = clockwise;
  loop.off_surface = [](const Eigen::Vector3d& p) { return std::abs(p.z()); };
  std::ostringstream name;
  std::vector<HuntCurve> sides;
  switch (shape) {
    case HuntLoopShape::ShortSide: sides = shortSide(random, loop, name); break;
    case HuntLoopShape::NearlyStraightCorner: sides = nearlyStraightCorner(random, loop, name); break;
    case HuntLoopShape::OnSphere: sides = onSphere(random, loop, name); break;
    case HuntLoopShape::OnCylinder: sides = onCylinder(random, loop, name); break;
  }
  const HuntPlacement placed = huntPlacement(random, 1e3);
  loop.scale = placed.scale;
  loop.e1 = placed.turn.col(0);
  loop.e2 = placed.turn.col(1);
  loop.normal = placed.turn.col(2);
  loop.origin = placed.origin;
  if (clockwise) std::reverse(sides.begin(), sides.end());
  for (const HuntCurve& side : sides) loop.curve_ids.push_back(drawnCurve(loop, side, clockwise));
  name << (clockwise ? ", clockwise" : "") << ", scale " << loop.scale;
  if (loop.origin.norm() > 0) name << " at " << loop.origin.transpose();
  loop.name = name.str();
  return loop;
}

}  // namespace tolvane::test_support
