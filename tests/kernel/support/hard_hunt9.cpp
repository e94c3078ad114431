#include "support/hard_hunt9.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <sstream>

namespace tolvane::test_support {

namespace {

constexpr double kPi = std::numbers::pi;

// A sheet over its (u, v) domain, with its truths in its own coordinates.
struct Sheet {
  std::function<Eigen::Vector3d(double, double)> at;
  std::function<double(const Eigen::Vector3d&)> off;
  std::function<Eigen::Vector3d(const Eigen::Vector3d&)> outward;
  bool flat = false;
};

Sheet plane() {
  return {[](double u, double v) { return Eigen::Vector3d(u, v, 0); },
          [](const Eigen::Vector3d& p) { return std::abs(p.z()); },
          [](const Eigen::Vector3d&) { return Eigen::Vector3d::UnitZ().eval(); }, true};
}

// The elliptic cylinder x² / a² + y² / b² = 1, u the angle round it (distance to first order).
Sheet ellipticCylinder(double a, double b) {
  return {[=](double u, double v) { return Eigen::Vector3d(a * std::cos(u), b * std::sin(u), v); },
          [=](const Eigen::Vector3d& p) {
            const Eigen::Vector2d g(2 * p.x() / (a * a), 2 * p.y() / (b * b));
            return std::abs(p.x() * p.x() / (a * a) + p.y() * p.y() / (b * b) - 1) / g.norm();
          },
          [=](const Eigen::Vector3d& p) { return Eigen::Vector3d(p.x() / (a * a), p.y() / (b * b), 0).normalized().eval(); }};
}

// The cone of half angle α about z from its apex at the origin, v the distance from it.
Sheet cone(double alpha) {
  const double c = std::cos(alpha), s = std::sin(alpha);
  return {[=](double u, double v) { return Eigen::Vector3d(v * s * std::cos(u), v * s * std::sin(u), v * c); },
          [=](const Eigen::Vector3d& p) { return std::abs(std::hypot(p.x(), p.y()) * c - p.z() * s); },
          [=](const Eigen::Vector3d& p) {
            const double phi = std::atan2(p.y(), p.x());
            return Eigen::Vector3d(c * std::cos(phi), c * std::sin(phi), -s);
          }};
}

Sheet sphere() {
  return {[](double u, double v) {
            return Eigen::Vector3d(std::cos(v) * std::cos(u), std::cos(v) * std::sin(u), std::sin(v));
          },
          [](const Eigen::Vector3d& p) { return std::abs(p.norm() - 1); },
          [](const Eigen::Vector3d& p) { return p.normalized().eval(); }};
}

// The torus of radii R about z and 1 about its core circle, v the angle round the tube.
Sheet torus(double big) {
  return {[=](double u, double v) {
            const double rho = big + std::cos(v);
            return Eigen::Vector3d(rho * std::cos(u), rho * std::sin(u), std::sin(v));
          },
          [=](const Eigen::Vector3d& p) { return std::abs(std::hypot(std::hypot(p.x(), p.y()) - big, p.z()) - 1); },
          [=](const Eigen::Vector3d& p) {
            const double rho = std::hypot(p.x(), p.y());
            return Eigen::Vector3d((rho - big) * p.x() / rho, (rho - big) * p.y() / rho, p.z()).normalized().eval();
          }};
}

// A height sheet z = f(x, y) (distance to first order).
Sheet heights(const std::function<double(double, double)>& f, const std::function<Eigen::Vector2d(double, double)>& grad) {
  return {[=](double u, double v) { return Eigen::Vector3d(u, v, f(u, v)); },
          [=](const Eigen::Vector3d& p) {
            return std::abs(p.z() - f(p.x(), p.y())) / std::sqrt(1 + grad(p.x(), p.y()).squaredNorm());
          },
          [=](const Eigen::Vector3d& p) {
            const Eigen::Vector2d g = grad(p.x(), p.y());
            return Eigen::Vector3d(-g.x(), -g.y(), 1).normalized().eval();
          }};
}

// The plane z = 0 for x ≤ 0 turning into the cylinder of radius 1 about the line x = 0, z = 1 for
// x > 0: G1 along x = 0, its curvature across jumping from 0 to 1 there.
Sheet planeIntoCylinder() {
  const auto at = [](double u, double v) {
    return u <= 0 ? Eigen::Vector3d(u, v, 0) : Eigen::Vector3d(std::sin(u), v, 1 - std::cos(u));
  };
  return {at,
          [](const Eigen::Vector3d& p) {
            return p.x() <= 0 ? std::hypot(p.z(), 0.0) : std::abs(std::hypot(p.x(), p.z() - 1) - 1);
          },
          [](const Eigen::Vector3d& p) {
            return p.x() <= 0 ? Eigen::Vector3d::UnitZ().eval() : Eigen::Vector3d(-p.x(), 0, 1 - p.z()).normalized().eval();
          }};
}

// The curve S(w(t)) for a path w in the domain: a line where the sheet is flat and the path
// straight, else the interpolating polynomial of degree 9.
HuntCurve sheetCurve(const Sheet& sheet, const std::function<Eigen::Vector2d(double)>& path, int start, int end,
                     bool straight) {
  if (sheet.flat && straight) {
    const Eigen::Vector2d a = path(0), b = path(1);
    return huntLine(sheet.at(a.x(), a.y()), sheet.at(b.x(), b.y()), start, end);
  }
  return {[=](double t) {
            const Eigen::Vector2d w = path(t);
            const Eigen::Vector3d p = sheet.at(w.x(), w.y());
            return Eigen::Vector4d(p.x(), p.y(), p.z(), 1.0);
          },
          9, start, end, {}};
}

struct Hole {
  Eigen::Vector2d centre;
  double a = 0.0;  // semi-axes along u and v
  double b = 0.0;
};

// A row of three cells [u0 + i w, u0 + (i + 1) w] × [v0, v0 + h]; the cells in `holed` hold their
// hole, whose nodes at 225°, 315°, 45° and 135° (each turned by up to `jitter`) face the cell's
// corners. `bowed` lifts the first curve from a hole to its corner off the sheet along `lift`
// (its end tangents leaving the tangent plane by `bow`).
struct Layout {
  double u0 = 0.0, w = 1.0, v0 = 0.0, h = 1.0;
  std::array<std::optional<Hole>, 3> holes;
  double jitter = 0.0;
  double bow = 0.0;
};

void build(HardInputRandom& random, HuntNetwork& network, const Sheet& sheet, const Layout& layout) {
  const auto corner = [&](int i, int j) { return 1 + j * 4 + i; };  // i 0..3 along u, j 0..1
  const auto at = [&](int i, int j) { return Eigen::Vector2d(layout.u0 + i * layout.w, layout.v0 + j * layout.h); };
  const auto segment = [](const Eigen::Vector2d& a, const Eigen::Vector2d& b) {
    return [a, b](double t) { return Eigen::Vector2d(a + t * (b - a)); };
  };
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j)
      network.curves.push_back(sheetCurve(sheet, segment(at(i, j), at(i + 1, j)), corner(i, j), corner(i + 1, j), true));
  for (int i = 0; i <= 3; ++i)
    network.curves.push_back(sheetCurve(sheet, segment(at(i, 0), at(i, 1)), corner(i, 0), corner(i, 1), true));
  int next = 9;
  network.faces = 3;
  bool bowed = layout.bow > 0;
  for (int i = 0; i < 3; ++i) {
    if (!layout.holes[static_cast<std::size_t>(i)])
      continue;
    const Hole hole = *layout.holes[static_cast<std::size_t>(i)];
    network.faces += 3;
    const std::array<int, 4> corners{corner(i, 0), corner(i + 1, 0), corner(i + 1, 1), corner(i, 1)};
    const std::array<Eigen::Vector2d, 4> places{at(i, 0), at(i + 1, 0), at(i + 1, 1), at(i, 1)};
    std::array<double, 5> angles{};
    for (std::size_t k = 0; k < 4; ++k) angles[k] = kPi * (1.25 + 0.5 * static_cast<double>(k)) + random.uniform(-1, 1) * layout.jitter;
    angles[4] = angles[0] + 2 * kPi;
    const auto round = [hole](double angle) {
      return Eigen::Vector2d(hole.centre + Eigen::Vector2d(hole.a * std::cos(angle), hole.b * std::sin(angle)));
    };
    const int first = next;
    next += 4;
    for (std::size_t k = 0; k < 4; ++k) {
      const int from = first + static_cast<int>(k), to = first + static_cast<int>((k + 1) % 4);
      const double a0 = angles[k], a1 = angles[k + 1];
      if (sheet.flat && hole.a == hole.b) {
        // A round hole in a plane: its exact arcs, each less than half a turn.
        const Eigen::Vector2d p = round(a0), q = round(a1);
        network.curves.push_back(huntArc(sheet.at(hole.centre.x(), hole.centre.y()), sheet.at(p.x(), p.y()),
                                         sheet.at(q.x(), q.y()), from, to));
      } else {
        network.curves.push_back(sheetCurve(sheet, [=](double t) { return round(a0 + t * (a1 - a0)); }, from, to, false));
      }
      HuntCurve cut = sheetCurve(sheet, segment(round(a0), places[k]), from, corners[k], true);
      if (bowed) {
        // Lifted along the sheet's normal at the curve's middle by sin(πt): its end tangents turn
        // out of the tangent plane by atan(π lift / length).
        bowed = false;
        const Eigen::Vector3d a = sheet.at(round(a0).x(), round(a0).y());
        const Eigen::Vector3d b = sheet.at(places[k].x(), places[k].y());
        const Eigen::Vector3d middle = cut.at(0.5);
        const double lift = std::tan(layout.bow) * (b - a).norm() / kPi;
        const Eigen::Vector3d up = sheet.outward(middle);
        const auto flat = cut.homogeneous;
        cut = {[=](double t) {
                 Eigen::Vector4d p = flat(t);
                 p.head<3>() += lift * std::sin(kPi * t) * up * p.w();
                 return p;
               },
               9, cut.start, cut.end, {}};
      }
      network.curves.push_back(cut);
    }
  }
  network.off_surface = sheet.off;
  network.outward = sheet.outward;
  network.outside = [](const Eigen::Vector3d&) { return 0.0; };
  network.area = 0.0;
}

Hole holeIn(HardInputRandom& random, const Layout& layout, int cell, double aspect, double size) {
  Hole hole;
  const double along = random.uniform(-0.08, 0.08);
  const double up = random.uniform(-0.08, 0.08);
  hole.centre = Eigen::Vector2d(layout.u0 + (cell + 0.5 + along) * layout.w, layout.v0 + (0.5 + up) * layout.h);
  const double least = std::min(layout.w, layout.h);
  // aspect > 1 stretches the hole along u.
  hole.a = size * least * 0.5 * std::sqrt(aspect);
  hole.b = size * least * 0.5 / std::sqrt(aspect);
  hole.a = std::min(hole.a, 0.42 * layout.w);
  hole.b = std::min(hole.b, 0.42 * layout.h);
  return hole;
}

}  // namespace

Hunt9Net hardHunt9Net(HardInputRandom& random, Hunt9Shape shape, double most_sizes) {
  Hunt9Net net;
  HuntNetwork& network = net.network;
  std::ostringstream name;
  Layout layout;
  layout.jitter = random.uniform(0.0, 0.25);
  Sheet sheet;
  double aspect = 1.0;
  const double size = random.uniform(0.3, 0.6);
  std::array<int, 2> holed{1, -1};
  switch (shape) {
    case Hunt9Shape::HoledPlane:
      sheet = plane();
      layout = {-1.5, 1.0, -0.5, random.uniform(0.6, 1.5), {}, layout.jitter, 0.0};
      aspect = random.chance(0.5) ? 1.0 : random.uniform(0.3, 3.0);
      name << "plane";
      break;
    case Hunt9Shape::EllipticHoleCylinder:
    case Hunt9Shape::HoleNearRim:
    case Hunt9Shape::BowedCut:
      sheet = ellipticCylinder(1, 1);
      layout = {-0.9 - kPi / 2, 0.6, 0.0, random.uniform(0.5, 1.2), {}, layout.jitter, 0.0};
      aspect = shape == Hunt9Shape::EllipticHoleCylinder ? std::exp(random.uniform(-1.2, 1.2)) : 1.0;
      name << "cylinder";
      break;
    case Hunt9Shape::FlatEllipticCylinder:
      sheet = ellipticCylinder(5, 1);
      layout = {random.uniform(-1.2, 1.2) - 0.9, 0.6, 0.0, random.uniform(0.8, 2.0), {}, layout.jitter, 0.0};
      name << "elliptic cylinder of aspect 5";
      break;
    case Hunt9Shape::ConeNearApex: {
      const double alpha = random.uniform(0.3, 1.1);
      sheet = cone(alpha);
      const double near = random.uniform(0.05, 0.2);
      layout = {-0.6 / std::sin(alpha), 0.4 / std::sin(alpha), near, near * random.uniform(1.0, 2.0), {}, layout.jitter, 0.0};
      name << "cone of half angle " << alpha << " from " << near << " of the apex";
      break;
    }
    case Hunt9Shape::SphereZone:
      sheet = sphere();
      layout = {-0.9, 0.6, random.uniform(-0.8, 0.3), random.uniform(0.4, 0.6), {}, layout.jitter, 0.0};
      name << "sphere";
      break;
    case Hunt9Shape::OuterTorus:
    case Hunt9Shape::InnerTorus: {
      const double big = random.uniform(1.5, 3.0);
      sheet = torus(big);
      const double around = shape == Hunt9Shape::OuterTorus ? 0.0 : kPi;
      const double h = random.uniform(0.5, 0.9);
      layout = {-0.9 / big * 1.5, 0.6 / big * 1.5, around - h / 2, h, {}, layout.jitter, 0.0};
      name << (shape == Hunt9Shape::OuterTorus ? "outside" : "inside") << " of a torus of radii " << big << " and 1";
      break;
    }
    case Hunt9Shape::Saddle: {
      const double c = random.uniform(0.2, 0.8);
      sheet = heights([c](double x, double y) { return c * (x * x - y * y); },
                      [c](double x, double y) { return Eigen::Vector2d(2 * c * x, -2 * c * y); });
      layout = {-1.5, 1.0, -0.5 + random.uniform(-0.3, 0.3), random.uniform(0.7, 1.2), {}, layout.jitter, 0.0};
      name << "saddle z = " << c << " (x^2 - y^2)";
      break;
    }
    case Hunt9Shape::WavySheet: {
      const double k = random.uniform(1.5, 3.0), amplitude = random.uniform(0.05, 0.15);
      sheet = heights([=](double x, double y) { return amplitude * std::sin(k * x) * std::sin(k * y); },
                      [=](double x, double y) {
                        return Eigen::Vector2d(amplitude * k * std::cos(k * x) * std::sin(k * y),
                                               amplitude * k * std::sin(k * x) * std::cos(k * y));
                      });
      layout = {-1.5, 1.0, -0.5 + random.uniform(-0.5, 0.5), 1.0, {}, layout.jitter, 0.0};
      name << "wavy sheet " << amplitude << " sin(" << k << " x) sin(" << k << " y)";
      break;
    }
    case Hunt9Shape::TwoHoles:
      sheet = ellipticCylinder(1, 1);
      layout = {-0.9 - kPi / 2, 0.6, 0.0, random.uniform(0.5, 1.2), {}, layout.jitter, 0.0};
      holed = {0, 1};
      name << "cylinder with two holed cells";
      break;
    case Hunt9Shape::PlaneIntoCylinder:
      sheet = planeIntoCylinder();
      layout = {-1.6, 0.8, -0.5, random.uniform(0.6, 1.2), {}, layout.jitter, 0.0};
      holed = {-1, -1};
      net.no_g2_surface = true;
      name << "plane turning into a unit cylinder along a line of the network";
      break;
  }
  for (const int cell : holed)
    if (cell >= 0) {
      Hole hole = holeIn(random, layout, cell, aspect, size);
      if (shape == Hunt9Shape::HoleNearRim) {
        // Its lowest point 0.02 to 0.1 of the cell's height above the rim.
        hole.centre.y() = layout.v0 + hole.b + random.uniform(0.02, 0.1) * layout.h;
      }
      layout.holes[static_cast<std::size_t>(cell)] = hole;
      name << ", hole " << hole.a << " x " << hole.b << " at " << hole.centre.transpose();
    }
  if (shape == Hunt9Shape::BowedCut) {
    net.no_g1_surface = true;
    net.bow = random.logUniform(1e-3, 3e-2);
    layout.bow = net.bow;
    name << ", a cut bowed out by " << net.bow << " rad";
  }
  name << ", cells " << layout.w << " x " << layout.h << ", jitter " << layout.jitter;
  network.shape = HuntShape::WavySheet;
  build(random, network, sheet, layout);
  placeHuntNetwork(network, huntPlacement(random, most_sizes), name);
  return net;
}

}  // namespace tolvane::test_support
