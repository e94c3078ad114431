/*
 * Builds three networks, a bowed quad on a saddle, a band on a cone and one face round a cylinder,
 * each with the truth to judge a patch by: distance off the surface, outward normal, distance
 * outside the face, and area. Curves and truth are written from the same parameters in the
 * surface's own frame, and the caller's placement is applied last, once all are set. A bow for a
 * wanted turning is bisected on the very side curve the quad is drawn with.
 */
#include "support/hard_hunt12.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

namespace tolvane::test_support {

namespace {

constexpr double kPi = std::numbers::pi;

// How far a value lies beyond [low, high].
double beyond(double value, double low, double high) { return std::max({0.0, low - value, value - high}); }

// The saddle's lift of the side x = x0 + 4 bow t (1 − t), y = t − 1/2, a cubic.
HuntCurve bowedSide(double c, double x0, double bow, int start, int end) {
  return {[=](double t) {
            // At t = 1/2 the side stands off x0 by exactly bow; x is quadratic and y linear in t,
            // hence the cubic c x y.
            const double x = x0 + 4 * bow * t * (1 - t), y = t - 0.5;
            return Eigen::Vector4d(x, y, c * x * y, 1.0);
          },
          3, start, end, {}};
}

Eigen::Vector3d saddlePoint(double c, double x, double y) { return {x, y, c * x * y}; }

}  // namespace

double huntCurveTurning(const HuntCurve& curve) {
  constexpr int kSteps = 4096;
  double turning = 0.0;
  Eigen::Vector3d previous = (curve.at(1.0 / kSteps) - curve.at(0.0)).normalized();
  for (int k = 1; k < kSteps; ++k) {
    const Eigen::Vector3d next = (curve.at((k + 1.0) / kSteps) - curve.at(static_cast<double>(k) / kSteps)).normalized();
    // The angles are unsigned, so bends to opposite sides add up instead of cancelling; atan2
    // keeps its accuracy at the tiny angles between neighbouring chords, where acos would lose it.
    turning += std::atan2(previous.cross(next).norm(), previous.dot(next));
    previous = next;
  }
  return turning;
}

// Halves [0, 1] 40 times, relying on the turning to grow with the bow; a turning beyond the reach
// of a bow of 1 comes back as about 1. The side measured is the left one bowed towards the middle;
// the right one with the bow negated is its image under a half turn about the y axis.
double saddleBowForTurning(double c, double width, double turning) {
  double low = 0.0, high = 1.0;
  while (high - low > 1e-12) {
    const double middle = (low + high) / 2;
    (huntCurveTurning(bowedSide(c, -width / 2, middle, 1, 4)) < turning ? low : high) = middle;
  }
  return (low + high) / 2;
}

HuntNetwork bowedSaddleQuad(double c, double width, double bow_left, double bow_right, const HuntPlacement& placed) {
  HuntNetwork network;
  std::ostringstream name;
  name << "skew quad " << width << " × 1 on z = " << c << " x y, sides bowed by " << bow_left << " and "
       << bow_right;
  const double w = width / 2;
  network.curves = {huntLine(saddlePoint(c, -w, -0.5), saddlePoint(c, w, -0.5), 1, 2),
                    bowedSide(c, w, bow_right, 2, 3),
                    huntLine(saddlePoint(c, w, 0.5), saddlePoint(c, -w, 0.5), 3, 4),
                    bowedSide(c, -w, bow_left, 1, 4)};
  network.faces = 1;
  network.off_surface = [c](const Eigen::Vector3d& p) {
    return std::abs(p.z() - c * p.x() * p.y()) / Eigen::Vector3d(-c * p.y(), -c * p.x(), 1).norm();
  };
  network.outward = [c](const Eigen::Vector3d& p) {
    return Eigen::Vector3d(-c * p.y(), -c * p.x(), 1).normalized().eval();
  };
  network.outside = [=](const Eigen::Vector3d& p) {
    // The clamp holds the bow at 0 past the ends. With w = 0.5 and bow_left = 0.1 the left limit
    // is −0.4 at y = 0 and −0.5 at y = ±1/2.
    const double t = std::clamp(p.y() + 0.5, 0.0, 1.0), bowing = 4 * t * (1 - t);
    return std::max(beyond(p.y(), -0.5, 0.5), beyond(p.x(), -w + bow_left * bowing, w + bow_right * bowing));
  };
  network.area = width;
  placeHuntNetwork(network, placed, name);
  return network;
}

HuntNetwork coneBand(double slope, double height, int faces, double step, const HuntPlacement& placed) {
  HuntNetwork network;
  std::ostringstream name;
  name << faces << " faces of " << step << " rad round the cone ρ = " << slope << " z, rulings " << height
       << " long in z";
  const double start = -faces * step / 2;
  const auto at = [&](int i, int j) {
    const double z = 1 + j * height, u = start + i * step;
    return Eigen::Vector3d(slope * z * std::cos(u), slope * z * std::sin(u), z);
  };
  // With 3 faces the rim at z = 1 has nodes 1 to 4 and the other 5 to 8.
  const auto node = [&](int i, int j) { return j * (faces + 1) + i + 1; };
  for (int j = 0; j <= 1; ++j)
    for (int i = 0; i < faces; ++i)
      network.curves.push_back(
          huntArc(Eigen::Vector3d(0, 0, 1 + j * height), at(i, j), at(i + 1, j), node(i, j), node(i + 1, j)));
  for (int i = 0; i <= faces; ++i) network.curves.push_back(huntLine(at(i, 0), at(i, 1), node(i, 0), node(i, 1)));
  network.faces = faces;
  const double across = std::sqrt(1 + slope * slope);
  network.off_surface = [=](const Eigen::Vector3d& p) {
    return std::abs(std::hypot(p.x(), p.y()) - slope * p.z()) / across;
  };
  network.outward = [=](const Eigen::Vector3d& p) {
    const double rho = std::hypot(p.x(), p.y());
    return Eigen::Vector3d(p.x() / rho, p.y() / rho, -slope).normalized().eval();
  };
  const double low = std::min(1.0, 1 + height), high = std::max(1.0, 1 + height);
  network.outside = [=](const Eigen::Vector3d& p) {
    // The angle is scaled by the radius so that both excesses are lengths. atan2 jumps at ±π, so
    // the band has to stay within a full turn.
    return std::max(beyond(p.z(), low, high),
                    std::hypot(p.x(), p.y()) * beyond(std::atan2(p.y(), p.x()), start, -start));
  };
  network.area = faces * step * slope * std::abs(height) * across;
  placeHuntNetwork(network, placed, name);
  return network;
}

HuntNetwork cylinderWrap(double half_turn, double height, int pieces, const HuntPlacement& placed) {
  HuntNetwork network;
  std::ostringstream name;
  name << "one face round the cylinder over " << 2 * half_turn / kPi << " half turns, " << height << " high, rims of "
       << pieces << " arcs";
  const auto at = [&](int i, int j) {
    const double u = -half_turn + 2 * half_turn * i / pieces;
    return Eigen::Vector3d(std::cos(u), std::sin(u), j * height);
  };
  const auto node = [&](int i, int j) { return j * (pieces + 1) + i + 1; };
  for (int j = 0; j <= 1; ++j)
    for (int i = 0; i < pieces; ++i)
      network.curves.push_back(
          huntArc(Eigen::Vector3d(0, 0, j * height), at(i, j), at(i + 1, j), node(i, j), node(i + 1, j)));
  // Only the two ends get a line: the nodes between them split the rims without a ruling, which
  // keeps this one face.
  for (const int i : {0, pieces}) network.curves.push_back(huntLine(at(i, 0), at(i, 1), node(i, 0), node(i, 1)));
  network.faces = 1;
  network.off_surface = [](const Eigen::Vector3d& p) { return std::abs(std::hypot(p.x(), p.y()) - 1); };
  network.outward = [](const Eigen::Vector3d& p) { return Eigen::Vector3d(p.x(), p.y(), 0).normalized().eval(); };
  network.outside = [=](const Eigen::Vector3d& p) {
    return std::max(beyond(p.z(), 0, height), beyond(std::atan2(p.y(), p.x()), -half_turn, half_turn));
  };
  network.area = 2 * half_turn * height;
  placeHuntNetwork(network, placed, name);
  return network;
}

}  // namespace tolvane::test_support
