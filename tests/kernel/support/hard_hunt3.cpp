/*
 * Draws random curve networks and flat loops that are hard to surface, along with closed-form
 * answers to check a made surface against. For a network, one builder per shape lays out curves,
 * numbered nodes, the face count, distance functions and the area near the origin, and the result
 * is then passed on with one random placement. A loop places its own corners, hands its sides to
 * the library as lines, and keeps the placement so that world points can be brought back. Both
 * draw from the generator passed in, so the order of the draws decides what comes out.
 */
#include "support/hard_hunt3.h"

#include "interface/tolvane.h"
#include "support/mapped_hunt_curve.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <sstream>

namespace tolvane::test_support {

namespace {

constexpr double kPi = std::numbers::pi;

// How far value lies outside [low, high], and 0 within: beyond(1.2, 0, 1) is 0.2.
double beyond(double value, double low, double high) { return std::max({0.0, low - value, value - high}); }

// ∫∫ f over [0, 1]², by 8-point Gauss-Legendre rules over pieces × pieces cells.
double areaIntegral(const std::function<double(double, double)>& f, int pieces) {
  // Nodes and weights are for [0, 1] and the weights sum to 1, so dividing by the number of cells
  // gives the mean over the square, which is the integral. The rule is exact up to degree 15 in
  // each variable; the square roots integrated here are not polynomials, hence the cells.
  constexpr std::array<double, 8> kNodes = {0.019855071751231856, 0.10166676129318664, 0.2372337950418355,
                                            0.40828267875217505,  0.591717321247825,   0.7627662049581645,
                                            0.8983332387068134,   0.9801449282487681};
  constexpr std::array<double, 8> kWeights = {0.05061426814518813, 0.11119051722668724, 0.15685332293894363,
                                              0.18134189168918100, 0.18134189168918100, 0.15685332293894363,
                                              0.11119051722668724, 0.05061426814518813};
  double sum = 0.0;
  for (int i = 0; i < pieces; ++i)
    for (int j = 0; j < pieces; ++j)
      for (std::size_t a = 0; a < 8; ++a)
        for (std::size_t b = 0; b < 8; ++b)
          sum += kWeights[a] * kWeights[b] * f((i + kNodes[a]) / pieces, (j + kNodes[b]) / pieces);
  return sum / (pieces * pieces);
}

// Rational quadratic arcs through the points in turn (each less than half a turn about `centre`),
// as one curve with a double knot at each inner point.
HuntCurve joinedArcs(const Eigen::Vector3d& centre, const std::vector<Eigen::Vector3d>& through, int start, int end) {
  // Needs at least two points: with fewer there is no arc, and arcs.size() − 1 below would wrap.
  std::vector<HuntCurve> arcs;
  for (std::size_t i = 0; i + 1 < through.size(); ++i) arcs.push_back(huntArc(centre, through[i], through[i + 1], 0, 0));
  const double pieces = static_cast<double>(arcs.size());
  HuntCurve joined{[arcs, pieces](double t) {
                     // Each arc takes an equal share of [0, 1]: with three, t = 0.5 falls halfway
                     // along the second. At t = 1 the product equals the number of arcs, and min
                     // holds it to the last one, at its end.
                     const std::size_t k = std::min(arcs.size() - 1, static_cast<std::size_t>(t * pieces));
                     return arcs[k].homogeneous(t * pieces - static_cast<double>(k));
                   },
                   2, start, end, {}};
  for (std::size_t k = 1; k < arcs.size(); ++k) joined.breaks.push_back(static_cast<double>(k) / pieces);
  return joined;
}

// Leaves the faces, outside and area to the caller. The eval makes a plain vector of Eigen's
// unit-vector expression for the lambda to return.
void flatSurface(HuntNetwork& network) {
  network.off_surface = [](const Eigen::Vector3d& p) { return std::abs(p.z()); };
  network.outward = [](const Eigen::Vector3d&) { return Eigen::Vector3d::UnitZ().eval(); };
}

// Lines from the apex (0, 0, h) of a cone over the unit circle to k = 3 to 7 points round its
// base, and the base arcs between them.
void coneApex(HardInputRandom& random, HuntNetwork& network, std::ostringstream& name) {
  const double half_angle = random.uniform(0.35, 1.2);
  const int k = random.integer(3, 7);
  const double h = 1 / std::tan(half_angle);
  name << "cone of half angle " << half_angle << " with " << k << " lines from its apex";
  std::vector<Eigen::Vector3d> base;
  for (int i = 0; i < k; ++i) {
    // Points stray at most 0.2 of a step, so neighbours are 0.6 to 1.4 steps apart: even with
    // three points an arc spans at most 168°, less than half a turn.
    const double angle = 2 * kPi * (i + random.uniform(-0.2, 0.2)) / k;
    base.emplace_back(std::cos(angle), std::sin(angle), 0.0);
  }
  for (int i = 0; i < k; ++i) {
    // Node 1 is the apex and base point i is node i + 2; each pass adds a line and an arc, and so
    // closes one face.
    network.curves.push_back(huntLine(Eigen::Vector3d(0, 0, h), base[static_cast<std::size_t>(i)], 1, i + 2));
    network.curves.push_back(huntArc(Eigen::Vector3d::Zero(), base[static_cast<std::size_t>(i)],
                                     base[static_cast<std::size_t>((i + 1) % k)], i + 2, (i + 1) % k + 2));
  }
  network.faces = k;
  const double c = std::cos(half_angle), s = std::sin(half_angle);
  // The level gap from the cone's side times cos(half_angle) is the distance square to it: at 45°,
  // where h is 1, the point (1, 0, 1) is 0.707 off.
  network.off_surface = [=](const Eigen::Vector3d& p) { return std::abs((std::hypot(p.x(), p.y()) - (h - p.z()) * s / c) * c); };
  // Needs a point off the axis, since it divides by the distance from it; c and s are the level
  // and upward parts of the unit normal.
  network.outward = [=](const Eigen::Vector3d& p) {
    return Eigen::Vector3d(c * p.x() / std::hypot(p.x(), p.y()), c * p.y() / std::hypot(p.x(), p.y()), s);
  };
  network.outside = [](const Eigen::Vector3d& p) { return std::max(0.0, -p.z()); };
  network.area = kPi * std::hypot(1.0, h);
}

// A flat grid of 2 or 3 rows and columns, each 1 or 1e-4 wide (both sizes among them).
void mixedSizes(HardInputRandom& random, HuntNetwork& network, std::ostringstream& name) {
  const auto widths = [&](int count) {
    std::vector<double> at{0.0};
    const int small = random.integer(0, count - 1);
    for (int i = 0; i < count; ++i) at.push_back(at.back() + (i == small || random.chance(0.3) ? 1e-4 : 1.0));
    // If every cell came out small, the last becomes 1 wide, so both sizes are present: 0, 1e-4,
    // 2e-4 turns into 0, 1e-4, 1.0001. This relies on count being at least 2.
    if (at.back() < 1) at.back() = at[at.size() - 2] + 1.0;
    return at;
  };
  const std::vector<double> xs = widths(random.integer(2, 3)), ys = widths(random.integer(2, 3));
  const int across = static_cast<int>(xs.size()) - 1, along = static_cast<int>(ys.size()) - 1;
  name << "flat " << across << " x " << along << " grid of cells 1 and 1e-4 wide, x to " << xs.back() << ", y to "
       << ys.back();
  // Nodes are numbered along x first, then up y: two cells across give 1, 2, 3 on the bottom row
  // and 4, 5, 6 on the next.
  const auto node = [&](int i, int j) { return 1 + j * (across + 1) + i; };
  const auto at = [&](int i, int j) {
    return Eigen::Vector3d(xs[static_cast<std::size_t>(i)], ys[static_cast<std::size_t>(j)], 0.0);
  };
  for (int j = 0; j <= along; ++j)
    for (int i = 0; i <= across; ++i) {
      if (i < across) network.curves.push_back(huntLine(at(i, j), at(i + 1, j), node(i, j), node(i + 1, j)));
      if (j < along) network.curves.push_back(huntLine(at(i, j), at(i, j + 1), node(i, j), node(i, j + 1)));
    }
  network.faces = across * along;
  flatSurface(network);
  const double width = xs.back(), height = ys.back();
  network.outside = [=](const Eigen::Vector3d& p) { return std::max(beyond(p.x(), 0, width), beyond(p.y(), 0, height)); };
  network.area = width * height;
}

// A flat face between the line from (0, 0) to (1, 0), the line up to (1, h) and an arc back to
// (0, 0) tangent to the first line there (a corner of 0°), and half the time its mirror image
// across the first line beside it.
void cuspFace(HardInputRandom& random, HuntNetwork& network, std::ostringstream& name) {
  const double h = random.uniform(0.2, 0.9);
  const bool mirrored = random.chance(0.5);
  // The circle about (0, r) touches the first line at (0, 0) and passes through (1, h) when 1 + (h
  // − r)² = r²; for h = 0.5, r is 1.25. As h < 1, the arc spans less than a quarter turn.
  const double r = (1 + h * h) / (2 * h);
  name << "flat face with a 0 degree corner, height " << h << (mirrored ? ", and its mirror image" : "");
  network.curves.push_back(huntLine({0, 0, 0}, {1, 0, 0}, 1, 2));
  for (const double side : mirrored ? std::vector<double>{1.0, -1.0} : std::vector<double>{1.0}) {
    // The first line is added once and serves both faces; only their third node differs.
    const int top = side > 0 ? 3 : 4;
    network.curves.push_back(huntLine({1, 0, 0}, {1, side * h, 0}, 2, top));
    network.curves.push_back(huntArc({0, side * r, 0}, {1, side * h, 0}, {0, 0, 0}, top, 1));
  }
  network.faces = mirrored ? 2 : 1;
  flatSurface(network);
  network.outside = [=](const Eigen::Vector3d& p) {
    // The face lies below the arc and outside its circle, so depth inside the circle counts as
    // distance off the face. Taking |y| lets the same test serve the mirror image.
    const double y = mirrored ? std::abs(p.y()) : p.y();
    return std::max({0.0, -p.x(), p.x() - 1, -y, r - std::hypot(p.x(), y - r)});
  };
  // The area under the arc's chord side: the rectangle's less the circle's segment over [0, 1].
  const double under = r - (0.5 * std::sqrt(r * r - 1) + 0.5 * r * r * std::asin(1 / r));
  // For h = 0.5 the area under the arc is 1.25 − (0.375 + 0.724) ≈ 0.151.
  network.area = (mirrored ? 2 : 1) * under;
}

// The rulings x = i / g and y = j / g of z = h x y over [0, 1]²: a grid of lines.
void skewGrid(HardInputRandom& random, HuntNetwork& network, std::ostringstream& name, int g) {
  const double h = random.eitherSign(random.uniform(0.3, 2.0));
  name << g << " x " << g << " rulings of z = " << h << " x y";
  const auto node = [&](int i, int j) { return 1 + j * (g + 1) + i; };
  // With x or y held, h x y is linear in the other, so the curves are straight though the surface
  // is bent. With g = 1 there are four lines round one face, with g = 2 twelve lines and four
  // faces.
  const auto at = [&](int i, int j) {
    const double x = double(i) / g, y = double(j) / g;
    return Eigen::Vector3d(x, y, h * x * y);
  };
  for (int j = 0; j <= g; ++j)
    for (int i = 0; i <= g; ++i) {
      if (i < g) network.curves.push_back(huntLine(at(i, j), at(i + 1, j), node(i, j), node(i + 1, j)));
      if (j < g) network.curves.push_back(huntLine(at(i, j), at(i, j + 1), node(i, j), node(i, j + 1)));
    }
  network.faces = g * g;
  // The height error over the length of the gradient is the distance from the surface to first
  // order, so it is close only for points near the surface.
  network.off_surface = [h](const Eigen::Vector3d& p) {
    return std::abs(p.z() - h * p.x() * p.y()) / std::sqrt(1 + h * h * (p.x() * p.x() + p.y() * p.y()));
  };
  network.outward = [h](const Eigen::Vector3d& p) { return Eigen::Vector3d(-h * p.y(), -h * p.x(), 1).normalized().eval(); };
  network.outside = [](const Eigen::Vector3d& p) { return std::max(beyond(p.x(), 0, 1), beyond(p.y(), 0, 1)); };
  // The root is the surface's area per unit area of the x, y plane.
  network.area = areaIntegral([h](double x, double y) { return std::sqrt(1 + h * h * (x * x + y * y)); }, 4);
}

// The six ends of the axes of an ellipsoid of radii 1, b and c and the twelve quarters of its
// principal ellipses between them.
void ellipsoid(HardInputRandom& random, HuntNetwork& network, std::ostringstream& name) {
  // Drawn in a statement of its own: C++ does not fix the order in which ordinary call arguments
  // are evaluated, so two draws inside the constructor call below could change places.
  const double radius_z = random.uniform(0.25, 0.6);
  const Eigen::Vector3d radii(1.0, random.uniform(0.5, 0.9), radius_z);
  name << "octants of the ellipsoid of radii " << radii.transpose();
  const Eigen::Matrix3d map = radii.asDiagonal();
  const auto end = [](int axis, int sign) { return Eigen::Vector3d(sign * Eigen::Vector3d::Unit(axis)); };
  const auto node = [](int axis, int sign) { return 1 + 2 * axis + (sign > 0 ? 0 : 1); };
  // Three pairs of axes by four choices of sign give the twelve quarters. They are drawn on the
  // unit sphere and then mapped, as the linear map takes its great circles to the principal
  // ellipses.
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b)
      for (const int sa : {1, -1})
        for (const int sb : {1, -1})
          network.curves.push_back(
              mappedHuntCurve(huntArc(Eigen::Vector3d::Zero(), end(a, sa), end(b, sb), node(a, sa), node(b, sb)), map));
  network.faces = 8;
  const Eigen::Vector3d inverse_squares = radii.cwiseProduct(radii).cwiseInverse();
  network.off_surface = [=](const Eigen::Vector3d& p) {
    // Zero on the ellipsoid; divided by the length of its gradient it is a distance to first
    // order. The gradient vanishes at the centre, so p must not be there.
    const double f = p.cwiseProduct(p).dot(inverse_squares) - 1;
    return std::abs(f) / (2 * p.cwiseProduct(inverse_squares)).norm();
  };
  network.outward = [=](const Eigen::Vector3d& p) { return p.cwiseProduct(inverse_squares).normalized().eval(); };
  network.outside = [](const Eigen::Vector3d&) { return 0.0; };
  // The angles θ = π s and φ = 2π t bring in a factor 2π², written as 4π² here and a half inside.
  // With all radii 1 the integrand is sin θ / 2, whose mean is 1 / π, and the result is the
  // sphere's 4π.
  network.area = 4 * kPi * kPi * areaIntegral(
                                     [&](double s, double t) {
                                       const double theta = kPi * s, phi = 2 * kPi * t;
                                       const Eigen::Vector3d du(std::cos(theta) * std::cos(phi), std::cos(theta) * std::sin(phi),
                                                                -std::sin(theta));
                                       const Eigen::Vector3d dv(-std::sin(theta) * std::sin(phi), std::sin(theta) * std::cos(phi), 0);
                                       return (map * du).cross(map * dv).norm() / 2;
                                     },
                                     12);
}

// The unit square and, on its side from (0, 0) to (1, 0), a face inside it: half the disc on that
// side (its arcs leave the ends along the square's sides) or a rectangle h high (its sides run
// along the square's).
void foldBack(HardInputRandom& random, HuntNetwork& network, std::ostringstream& name) {
  const bool disc = random.chance(0.5);
  // Drawn whichever face is chosen, so both choices take the same number of draws before the
  // placement.
  const double h = random.uniform(0.2, 0.8);
  name << "unit square with " << (disc ? "a half disc" : "a rectangle " + std::to_string(h) + " high")
       << " folded back onto it";
  const Eigen::Vector3d p1(0, 0, 0), p2(1, 0, 0), p3(1, 1, 0), p4(0, 1, 0);
  // The side from p1 to p2 serves both faces: the second loop goes back from node 2 to node 1
  // through node 5, or 5 and 6, on the same side of that line as the square.
  network.curves = {huntLine(p1, p2, 1, 2), huntLine(p2, p3, 2, 3), huntLine(p3, p4, 3, 4), huntLine(p4, p1, 4, 1)};
  if (disc) {
    network.curves.push_back(huntArc({0.5, 0, 0}, p2, {0.5, 0.5, 0}, 2, 5));
    network.curves.push_back(huntArc({0.5, 0, 0}, {0.5, 0.5, 0}, p1, 5, 1));
  } else {
    network.curves.push_back(huntLine(p2, {1, h, 0}, 2, 5));
    network.curves.push_back(huntLine({1, h, 0}, {0, h, 0}, 5, 6));
    network.curves.push_back(huntLine({0, h, 0}, p1, 6, 1));
  }
  network.faces = 2;
  flatSurface(network);
  network.outside = [](const Eigen::Vector3d& p) { return std::max(beyond(p.x(), 0, 1), beyond(p.y(), 0, 1)); };
  network.area = 1.0;
}

// The unit disc in three arcs about a hole of radius ρ whose circle is one closed curve (three
// arcs of a third of a turn, meeting tangentially at double knots) from one node back to it.
void ringWithClosedCurve(HardInputRandom& random, HuntNetwork& network, std::ostringstream& name) {
  const double rho = random.uniform(0.2, 0.5);
  const double turn = random.uniform(0, 2 * kPi);
  name << "flat ring about a hole of radius " << rho << " whose circle is one closed curve";
  const auto round = [](double radius, double angle) { return Eigen::Vector3d(radius * std::cos(angle), radius * std::sin(angle), 0); };
  for (int i = 0; i < 3; ++i)
    network.curves.push_back(huntArc(Eigen::Vector3d::Zero(), round(1, 2 * kPi * i / 3), round(1, 2 * kPi * (i + 1) / 3),
                                     i + 1, (i + 1) % 3 + 1));
  // Starts and ends at node 4, and no curve joins that to the outer nodes 1 to 3, so the one face
  // is bounded by two separate loops. The last point is a whole turn on from the first and equals
  // it up to rounding.
  network.curves.push_back(joinedArcs(Eigen::Vector3d::Zero(),
                                      {round(rho, turn), round(rho, turn + 2 * kPi / 3), round(rho, turn + 4 * kPi / 3),
                                       round(rho, turn + 2 * kPi)},
                                      4, 4));
  network.faces = 1;
  flatSurface(network);
  network.outside = [rho](const Eigen::Vector3d& p) {
    const double r = std::hypot(p.x(), p.y());
    return std::max({0.0, r - 1, rho - r});
  };
  network.area = kPi * (1 - rho * rho);
}

// The octants of the unit sphere, the quarter of the equator from (1, 0, 0) to (0, 1, 0) drawn
// as two great-circle arcs meeting at a corner of δ above or below it, in one curve.
void kinkedSide(HardInputRandom& random, HuntNetwork& network, std::ostringstream& name) {
  const double delta = random.eitherSign(random.uniform(0.08, 0.3));
  const double along = random.uniform(0.3, 0.7) * kPi / 2;
  name << "octants of the unit sphere, one side with a corner " << delta << " off the equator, " << along << " along it";
  const auto end = [](int axis, int sign) { return Eigen::Vector3d(sign * Eigen::Vector3d::Unit(axis)); };
  const auto node = [](int axis, int sign) { return 1 + 2 * axis + (sign > 0 ? 0 : 1); };
  // A unit vector, so both arcs about the origin are great circles and the bent side stays on the
  // sphere, which leaves the total area at 4π.
  const Eigen::Vector3d corner(std::cos(delta) * std::cos(along), std::cos(delta) * std::sin(along), std::sin(delta));
  for (int a = 0; a < 3; ++a)
    for (int b = a + 1; b < 3; ++b)
      for (const int sa : {1, -1})
        for (const int sb : {1, -1})
          network.curves.push_back(a == 0 && b == 1 && sa > 0 && sb > 0
                                       ? joinedArcs(Eigen::Vector3d::Zero(), {end(0, 1), corner, end(1, 1)}, node(0, 1), node(1, 1))
                                       : huntArc(Eigen::Vector3d::Zero(), end(a, sa), end(b, sb), node(a, sa), node(b, sb)));
  network.faces = 8;
  network.off_surface = [](const Eigen::Vector3d& p) { return std::abs(p.norm() - 1); };
  network.outward = [](const Eigen::Vector3d& p) { return p.normalized().eval(); };
  network.outside = [](const Eigen::Vector3d&) { return 0.0; };
  network.area = 4 * kPi;
}

// Nodes at angle i·a and height j·h round the unit cylinder (i + j even, |j| ≤ rows) for a band
// 4 to 8 diamonds round, joined by the helices to (i ± 1, j + 1): diamonds between the top and
// bottom rows of triangles.
void helixBand(HardInputRandom& random, HuntNetwork& network, std::ostringstream& name) {
  // An even number of columns keeps the parity of i + j unchanged on wrapping round, so column
  // `around` falls on the same nodes as column 0.
  const int around = 2 * random.integer(2, 4), rows = random.integer(1, 2);
  const double a = 2 * kPi / around, h = random.uniform(0.3, 1.0) * a;
  name << "band of helices " << around << " round and " << 2 * rows << " rows high, rising " << h / a << " per turn";
  const auto node = [&](int i, int j) { return 1 + (j + rows) * around + ((i % around) + around) % around; };
  // Holds a and h by value, because each helix keeps a copy of this function after the builder
  // returns. It takes doubles so that the helix can ask for points between nodes.
  const auto at = [a, h](double i, double j) { return Eigen::Vector3d(std::cos(i * a), std::sin(i * a), j * h); };
  const auto helix = [&](int i0, int j0, int di) {
    return HuntCurve{[=](double t) { return Eigen::Vector4d((Eigen::Vector4d() << at(i0 + di * t, j0 + t), 1.0).finished()); },
                     9, node(i0, j0), node(i0 + di, j0 + 1), {}};
  };
  for (int j = -rows; j < rows; ++j)
    for (int i = 0; i < around; ++i)
      if ((i + j) % 2 == 0) {
        network.curves.push_back(helix(i, j, 1));
        network.curves.push_back(helix(i, j, -1));
      }
  // Rims of arcs close the triangles at the top and bottom.
  for (const int j : {-rows, rows})
    for (int i = 0; i < around; ++i)
      if ((i + j) % 2 == 0) network.curves.push_back(huntArc({0, 0, j * h}, at(i, j), at(i + 2, j), node(i, j), node(i + 2, j)));
  // There are 2 · rows − 1 layers of around / 2 diamonds, and `around` triangles: with around = 6
  // and rows = 1, 3 + 6 = 9.
  network.faces = around * rows + around / 2;
  network.off_surface = [](const Eigen::Vector3d& p) { return std::abs(std::hypot(p.x(), p.y()) - 1); };
  network.outward = [](const Eigen::Vector3d& p) { return Eigen::Vector3d(p.x(), p.y(), 0).normalized().eval(); };
  network.outside = [=](const Eigen::Vector3d& p) { return std::max(0.0, std::abs(p.z()) - rows * h); };
  network.area = 2 * kPi * 2 * rows * h;
}

// A convex polygon of 9 to 12 corners on an ellipse, in lines.
void manySidedFace(HardInputRandom& random, HuntNetwork& network, std::ostringstream& name) {
  const int n = random.integer(9, 12);
  const double first = random.uniform(0, 2 * kPi), aspect = random.uniform(0.4, 1.0);
  name << "flat convex face of " << n << " sides";
  std::vector<Eigen::Vector3d> corners;
  for (int i = 0; i < n; ++i) {
    // Corners stray at most 0.3 of a step, so neighbours stay at least 0.4 of a step apart and in
    // counter-clockwise order, which the side test and the sign of the area below rely on.
    const double angle = first + 2 * kPi * (i + random.uniform(-0.3, 0.3)) / n;
    corners.emplace_back(std::cos(angle), aspect * std::sin(angle), 0);
  }
  for (int i = 0; i < n; ++i)
    network.curves.push_back(huntLine(corners[static_cast<std::size_t>(i)], corners[static_cast<std::size_t>((i + 1) % n)],
                                      i + 1, (i + 1) % n + 1));
  network.faces = 1;
  flatSurface(network);
  network.outside = [corners](const Eigen::Vector3d& p) {
    double most = 0.0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const Eigen::Vector3d side = (corners[(i + 1) % corners.size()] - corners[i]).normalized();
      const Eigen::Vector3d q = p - corners[i];
      // Positive to the right of a side, which is outside. Beyond a corner this measures to a
      // side's line and can be less than the distance to the polygon.
      most = std::max(most, side.y() * q.x() - side.x() * q.y());
    }
    return most;
  };
  double twice = 0.0;
  for (int i = 0; i < n; ++i) {
    const Eigen::Vector3d& p = corners[static_cast<std::size_t>(i)];
    const Eigen::Vector3d& q = corners[static_cast<std::size_t>((i + 1) % n)];
    twice += p.x() * q.y() - p.y() * q.x();
  }
  network.area = twice / 2;
}

}  // namespace

Hunt3Net hardHunt3Net(HardInputRandom& random, Hunt3Shape shape) {
  Hunt3Net net;
  HuntNetwork& network = net.network;
  std::ostringstream name;
  switch (shape) {
    case Hunt3Shape::ConeApex: coneApex(random, network, name); net.must_refuse = true; break;
    case Hunt3Shape::MixedSizes: mixedSizes(random, network, name); break;
    case Hunt3Shape::CuspFace: cuspFace(random, network, name); net.may_refuse = true; break;
    case Hunt3Shape::SkewQuad: skewGrid(random, network, name, 1); break;
    case Hunt3Shape::SkewGrid: skewGrid(random, network, name, random.integer(2, 3)); break;
    case Hunt3Shape::Ellipsoid: ellipsoid(random, network, name); break;
    case Hunt3Shape::FoldBack: foldBack(random, network, name); net.must_refuse = true; break;
    case Hunt3Shape::RingWithClosedCurve: ringWithClosedCurve(random, network, name); net.may_refuse = true; break;
    case Hunt3Shape::KinkedSide: kinkedSide(random, network, name); net.must_refuse = true; break;
    case Hunt3Shape::HelixBand: helixBand(random, network, name); break;
    case Hunt3Shape::ManySidedFace:
      manySidedFace(random, network, name);
      // Read once the curves exist, one for each side: of the 9 to 12 sides possible, only 12
      // makes refusal a must.
      net.must_refuse = network.curves.size() > 11;
      break;
  }
  // Comes after the shape's own draws and needs the network complete, with its name text gathered.
  placeHuntNetwork(network, huntPlacement(random, 1e3), name);
  return net;
}

// Undoes origin + scale · turn · p, the transpose being the inverse of a rotation; scale must not
// be 0.
Eigen::Vector3d Hunt3Loop::local(const Eigen::Vector3d& world) const { return turn.transpose() * (world - origin) / scale; }

// Reads only x and y in the loop's own units, so a world point must go through local first. The
// outline must be convex and counter-clockwise.
double Hunt3Loop::outside(const Eigen::Vector3d& p) const {
  double most = 0.0;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const Eigen::Vector2d a = outline[i], b = outline[(i + 1) % outline.size()];
    const Eigen::Vector2d side = (b - a).normalized();
    const Eigen::Vector2d q = p.head<2>() - a;
    most = std::max(most, side.y() * q.x() - side.x() * q.y());  // right of a counter-clockwise side
  }
  return most;
}

// The shoelace sum, positive because the outline stays counter-clockwise however the loop is
// drawn. It is in the loop's own units; the placed area is scale² times as much.
double Hunt3Loop::area() const {
  double twice = 0.0;
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const Eigen::Vector2d a = outline[i], b = outline[(i + 1) % outline.size()];
    twice += a.x() * b.y() - a.y() * b.x();
  }
  return twice / 2;
}

double Hunt3Loop::size() const {
  double most = 0.0;
  for (const auto& a : outline)
    for (const auto& b : outline) most = std::max(most, (a - b).norm());
  return most;
}

Hunt3Loop hardHunt3Loop(HardInputRandom& random, Hunt3LoopShape shape) {
  Hunt3Loop loop;
  const bool many = shape == Hunt3LoopShape::ManySided;
  const int n = many ? random.integer(9, 12) : random.integer(4, 6);
  // Corners on an ellipse keep the polygon convex.
  const double first = random.uniform(0, 2 * kPi), aspect = random.uniform(0.4, 1.0);
  for (int i = 0; i < n; ++i) {
    const double angle = first + 2 * kPi * (i + random.uniform(-0.3, 0.3)) / n;
    loop.outline.emplace_back(std::cos(angle), aspect * std::sin(angle));
  }
  loop.clockwise = random.chance(0.5);
  // Needs the finished outline, as the gap is 3 to 8 millionths of its size: a size of 2 and a
  // draw of 5 give 1e-5.
  if (shape == Hunt3LoopShape::Gap) loop.gap = random.uniform(3, 8) * 1e-6 * loop.size();
  const HuntPlacement placed = huntPlacement(random, 1e3);
  loop.scale = placed.scale;
  loop.turn = placed.turn;
  loop.origin = placed.origin;
  std::ostringstream name;
  name << "convex " << n << "-gon" << (loop.clockwise ? " drawn clockwise" : "");
  // The loop in the order drawn; the last side stops `gap` short of the first corner, across it.
  std::vector<Eigen::Vector2d> corners = loop.outline;
  // Only the copy is turned round; outside and area need the outline counter-clockwise.
  if (loop.clockwise) std::reverse(corners.begin(), corners.end());
  const Eigen::Vector2d last_start = corners.back();
  const Eigen::Vector2d towards = corners.front() - last_start;
  const Eigen::Vector2d across(-towards.y() / towards.norm(), towards.x() / towards.norm());
  for (int i = 0; i < n; ++i) {
    Eigen::Vector2d a = corners[static_cast<std::size_t>(i)];
    Eigen::Vector2d b = corners[static_cast<std::size_t>((i + 1) % n)];
    if (i == n - 1) b += loop.gap * across;
    // The first side is never turned back. Entries of `reversed` follow the order drawn, as the
    // curve ids do, which is not the outline's order when the loop is clockwise.
    const bool back = shape == Hunt3LoopShape::MixedWays && i > 0 && random.chance(0.5);
    if (back) std::swap(a, b);
    loop.reversed.push_back(back);
    const Eigen::Vector3d wa = loop.origin + loop.scale * loop.turn * Eigen::Vector3d(a.x(), a.y(), 0);
    const Eigen::Vector3d wb = loop.origin + loop.scale * loop.turn * Eigen::Vector3d(b.x(), b.y(), 0);
    loop.curve_ids.push_back(create_curve_line(wa.x(), wa.y(), wa.z(), wb.x(), wb.y(), wb.z()));
  }
  // Dividing by the size again gives back the number drawn, between 3 and 8.
  if (loop.gap > 0) name << ", a gap of " << loop.gap / (1e-6 * loop.size()) << " tolerances";
  if (shape == Hunt3LoopShape::MixedWays) {
    name << ", sides running back:";
    for (int i = 0; i < n; ++i)
      if (loop.reversed[static_cast<std::size_t>(i)]) name << " " << i;
  }
  name << ", scale " << loop.scale;
  if (loop.origin.norm() > 0) name << " at " << loop.origin.transpose();
  loop.name = name.str();
  return loop;
}

}  // namespace tolvane::test_support
