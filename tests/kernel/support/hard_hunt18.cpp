/*
 * Draws a random fan of triangles round one node of a curved surface, with spoke 0 on or near a
 * direction in which the surface does not bend. drawnSurface picks the shape, the node and the
 * truth functions; hardHunt18Net then lays out straight spokes in the plane of parameters,
 * shortens or turns spoke 0, measures the curvature along it, and carries spokes and rims onto the
 * surface. The surface's fundamental forms, taken by differences, link angles in that plane to
 * angles and curvatures on the surface. Everything draws from one random stream, so changing the
 * order of the draws changes the networks a given state produces.
 */
#include "support/hard_hunt18.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <sstream>
#include <vector>

namespace tolvane::test_support {

namespace {

constexpr double kPi = std::numbers::pi;
// The degree a spoke carried onto the surface is interpolated at: over the fan's reach the error
// of the surface's sines and cosines is below 1e-12 of the size.
constexpr int kSpokeDegree = 11;

// A surface over its own parameters: the point, where the fan's node is drawn and how far its
// spokes reach there, the way of the line through the node in the plane of parameters (for
// the torus none: its asymptotic way is found from its forms); and the truth the hunt measures
// judge patches by.
struct Drawn {
  std::function<Eigen::Vector3d(const Eigen::Vector2d&)> point;
  Eigen::Vector2d centre;
  // The longest a spoke may be, in units of the parameters and not of length on the surface.
  double reach = 0.5;
  // True where the surface's straight line through the node is the one of constant first
  // parameter. hardHunt18Net relies on this when it takes π/2 as the line's way, so each ruled
  // `point` must be linear in q.y.
  bool ruled = true;
  std::function<double(const Eigen::Vector3d&)> off;
  std::function<Eigen::Vector3d(const Eigen::Vector3d&)> outward;
};

// A surface f = 0 judged by f over its gradient (to first order).
void implicitTruth(Drawn& d, const std::function<double(const Eigen::Vector3d&)>& f,
                   const std::function<Eigen::Vector3d(const Eigen::Vector3d&)>& gradient) {
  // Both functions are kept by value, as the network holds them after this call. The gradient must
  // not vanish where they are used; its sign decides which side counts as outward.
  d.off = [f, gradient](const Eigen::Vector3d& p) { return std::abs(f(p)) / gradient(p).norm(); };
  d.outward = [gradient](const Eigen::Vector3d& p) { return gradient(p).normalized().eval(); };
}

Drawn drawnSurface(HardInputRandom& random, Hunt18Surface surface, std::ostringstream& name) {
  Drawn d;
  switch (surface) {
    case Hunt18Surface::HyperbolicParaboloid: {
      const double a = random.uniform(0.5, 2.0);
      name << "hyperbolic paraboloid z = " << a << " x y";
      d.point = [a](const Eigen::Vector2d& q) { return Eigen::Vector3d(q.x(), q.y(), a * q.x() * q.y()); };
      // The draws go into named values first: the order in which constructor arguments are
      // evaluated is unspecified, so drawing inside the call could swap x and y between builds.
      // The other cases do the same.
      const double x = random.uniform(-0.4, 0.4);
      const double y = random.uniform(-0.4, 0.4);
      d.centre = Eigen::Vector2d(x, y);
      implicitTruth(
          d, [a](const Eigen::Vector3d& p) { return a * p.x() * p.y() - p.z(); },
          [a](const Eigen::Vector3d& p) { return Eigen::Vector3d(a * p.y(), a * p.x(), -1.0); });
      break;
    }
    case Hunt18Surface::Hyperboloid: {
      const double c = random.uniform(0.5, 2.0);
      name << "hyperboloid x² + y² − z² / " << c * c << " = 1";
      d.point = [c](const Eigen::Vector2d& q) {
        return Eigen::Vector3d(std::cos(q.x()) - q.y() * std::sin(q.x()), std::sin(q.x()) + q.y() * std::cos(q.x()),
                               c * q.y());
      };
      const double around = random.uniform(-kPi, kPi);
      const double along = random.uniform(-0.5, 0.5);
      d.centre = Eigen::Vector2d(around, along);
      implicitTruth(
          d, [c](const Eigen::Vector3d& p) { return p.x() * p.x() + p.y() * p.y() - p.z() * p.z() / (c * c) - 1; },
          [c](const Eigen::Vector3d& p) { return Eigen::Vector3d(2 * p.x(), 2 * p.y(), -2 * p.z() / (c * c)); });
      break;
    }
    case Hunt18Surface::Helicoid: {
      const double c = random.uniform(0.3, 1.0);
      name << "helicoid of pitch " << c;
      d.point = [c](const Eigen::Vector2d& q) {
        return Eigen::Vector3d(q.y() * std::cos(q.x()), q.y() * std::sin(q.x()), c * q.x());
      };
      const double turn = random.uniform(-kPi, kPi);
      const double out = random.uniform(-0.5, 0.5);
      d.centre = Eigen::Vector2d(turn, out);
      implicitTruth(
          d, [c](const Eigen::Vector3d& p) { return -p.x() * std::sin(p.z() / c) + p.y() * std::cos(p.z() / c); },
          [c](const Eigen::Vector3d& p) {
            const double s = std::sin(p.z() / c), co = std::cos(p.z() / c);
            return Eigen::Vector3d(-s, co, (-p.x() * co - p.y() * s) / c);
          });
      break;
    }
    case Hunt18Surface::Cone: {
      const double k = random.uniform(0.3, 2.0);
      name << "cone z = " << k << " ρ";
      d.point = [k](const Eigen::Vector2d& q) {
        return Eigen::Vector3d(q.y() * std::cos(q.x()), q.y() * std::sin(q.x()), k * q.y());
      };
      const double around = random.uniform(-kPi, kPi);
      const double from_apex = random.uniform(1.0, 2.0);
      d.centre = Eigen::Vector2d(around, from_apex);
      // With the node at radius 1 or more and spokes of at most 0.4, the fan stays at radius 0.6
      // or more, away from the apex, where the gradient divides by zero.
      d.reach = 0.4;
      implicitTruth(
          d, [k](const Eigen::Vector3d& p) { return (k * std::hypot(p.x(), p.y()) - p.z()) / std::hypot(1.0, k); },
          [k](const Eigen::Vector3d& p) {
            const double rho = std::hypot(p.x(), p.y());
            return (Eigen::Vector3d(k * p.x() / rho, k * p.y() / rho, -1) / std::hypot(1.0, k)).eval();
          });
      break;
    }
    case Hunt18Surface::Cylinder: {
      name << "cylinder of radius 1";
      d.point = [](const Eigen::Vector2d& q) { return Eigen::Vector3d(std::cos(q.x()), std::sin(q.x()), q.y()); };
      const double around = random.uniform(-kPi, kPi);
      // The cylinder is the same at every height, so only the angle is drawn.
      d.centre = Eigen::Vector2d(around, 0.0);
      implicitTruth(
          d, [](const Eigen::Vector3d& p) { return std::hypot(p.x(), p.y()) - 1; },
          [](const Eigen::Vector3d& p) { return Eigen::Vector3d(p.x(), p.y(), 0.0).normalized().eval(); });
      break;
    }
    case Hunt18Surface::Torus: {
      const double r = random.uniform(0.3, 0.6);
      name << "torus of radii 1 and " << r << " on its inner side";
      d.point = [r](const Eigen::Vector2d& q) {
        return Eigen::Vector3d((1 + r * std::cos(q.y())) * std::cos(q.x()), (1 + r * std::cos(q.y())) * std::sin(q.x()),
                               r * std::sin(q.y()));
      };
      const double around = random.uniform(-kPi, kPi);
      // The tube is saddle-like where its angle is within π/2 of π. The node is at most 0.6 off
      // and a spoke adds at most 0.5, so the fan keeps to 1.1 and stays on that side, as
      // asymptoticWay needs at the node.
      const double inner = kPi + random.uniform(-0.6, 0.6);
      d.centre = Eigen::Vector2d(around, inner);
      d.ruled = false;
      implicitTruth(
          d, [r](const Eigen::Vector3d& p) { return std::hypot(std::hypot(p.x(), p.y()) - 1, p.z()) - r; },
          [](const Eigen::Vector3d& p) {
            const double rho = std::hypot(p.x(), p.y());
            return Eigen::Vector3d((rho - 1) * p.x() / rho, (rho - 1) * p.y() / rho, p.z()).normalized().eval();
          });
      break;
    }
  }
  return d;
}

// The surface's first and second forms at q in its parameters (the second towards the normal of
// the parameters' order).
struct Forms {
  Eigen::Matrix2d first;
  Eigen::Matrix2d second;
  Eigen::Vector3d su, sv;
};

Forms formsAt(const Drawn& d, const Eigen::Vector2d& q) {
  // A compromise for second differences: their truncation error is of the order of h², 1e-8, and
  // rounding in coordinates near 1 gives about 1e-16 / h², also 1e-8. A smaller step would make
  // the rounding worse.
  constexpr double h = 1e-4;
  const auto at = [&](double du, double dv) { return d.point(q + Eigen::Vector2d(du, dv)); };
  Forms f;
  f.su = (at(h, 0) - at(-h, 0)) / (2 * h);
  f.sv = (at(0, h) - at(0, -h)) / (2 * h);
  const Eigen::Vector3d suu = (at(h, 0) - 2 * at(0, 0) + at(-h, 0)) / (h * h);
  const Eigen::Vector3d svv = (at(0, h) - 2 * at(0, 0) + at(0, -h)) / (h * h);
  const Eigen::Vector3d suv = (at(h, h) - at(h, -h) - at(-h, h) + at(-h, -h)) / (4 * h * h);
  const Eigen::Vector3d n = f.su.cross(f.sv).normalized();
  f.first << f.su.dot(f.su), f.su.dot(f.sv), f.su.dot(f.sv), f.sv.dot(f.sv);
  f.second << suu.dot(n), suv.dot(n), suv.dot(n), svv.dot(n);
  return f;
}

// The share of the form's size (the root sum of squares of the principal curvatures) that the
// normal curvature along the parameters' way `way` is, at q.
double alongShare(const Drawn& d, const Eigen::Vector2d& q, const Eigen::Vector2d& way) {
  const Forms f = formsAt(d, q);
  const Eigen::Matrix2d shape = f.first.inverse() * f.second;
  // The trace of the squared shape operator is the sum of the squared principal curvatures. It
  // must not be zero, which would take a point where the surface is flat in every direction.
  const double size = std::sqrt((shape * shape).trace());
  // The length of `way` cancels in the quotient and the sign is dropped, so neither it nor the
  // normal's side matters. On the unit cylinder, 0.3 rad off the ruling gives sin² 0.3, about
  // 0.09.
  return std::abs(way.dot(f.second * way) / way.dot(f.first * way)) / size;
}

// The way, in the plane of parameters, of an asymptotic line through the node of a saddle.
double asymptoticWay(const Drawn& d) {
  const Forms f = formsAt(d, d.centre);
  const double l = f.second(0, 0), m = f.second(0, 1), nn = f.second(1, 1);
  // l cos² + 2m cos sin + n sin² = (l + n) / 2 + ρ cos(2θ − φ).
  const double rho = std::hypot((l - nn) / 2, m), phi = std::atan2(m, (l - nn) / 2);
  // One of the two roots of that expression. On a saddle |l + n| / 2 is below ρ, so a root exists;
  // the clamp only catches rounding. With l = 1, n = −1, m = 0: ρ = 1, φ = 0, and the way is π/4.
  return (phi + std::acos(std::clamp(-(l + nn) / 2 / rho, -1.0, 1.0))) / 2;
}

// A straight segment in the plane of parameters, with its angle and length measured there; t runs
// from 0 at the node to 1 at the far end.
struct Spoke {
  double angle = 0.0;
  double length = 1.0;
  Eigen::Vector2d way() const { return Eigen::Vector2d(std::cos(angle), std::sin(angle)); }
  Eigen::Vector2d at(const Eigen::Vector2d& centre, double t) const { return centre + t * length * way(); }
};

}  // namespace

Hunt18Net hardHunt18Net(HardInputRandom& random, Hunt18Surface surface, Hunt18Spoke kind, double most_sizes) {
  Hunt18Net net;
  HuntNetwork& network = net.network;
  std::ostringstream name;
  const Drawn drawn = drawnSurface(random, surface, name);
  const double line_way = drawn.ruled ? kPi / 2 : asymptoticWay(drawn);
  const int lines = random.integer(3, 4);
  std::vector<Spoke> spokes;
  for (int k = 0; k < lines; ++k) {
    const double spread = random.uniform(-0.15, 0.15);
    // The first line gets no spread, so spoke 0 starts exactly along the surface's line. The
    // others shift by up to 0.15 of the even gap, which leaves neighbouring lines at least 0.7 of
    // it apart.
    const double angle = line_way + kPi * (k + (k == 0 ? 0.0 : spread)) / lines;
    for (const double way : {0.0, kPi}) {
      const double length = drawn.reach * random.uniform(0.6, 1.0);
      spokes.push_back({angle + way, length});
    }
  }
  // Line k owns entries 2k and 2k + 1. The draw starts at 1 and takes the second entry, so spoke 0
  // and the one opposite it stay, and spoke 0 keeps its index. With 3 lines a draw of 2 removes
  // entry 5.
  if (random.chance(0.4)) spokes.erase(spokes.begin() + 2 * random.integer(1, lines - 1) + 1);
  const bool short_spoke = kind == Hunt18Spoke::ShortRuling || kind == Hunt18Spoke::ShortOff;
  if (short_spoke) {
    const double shortened = random.logUniform(0.02, 0.1);
    spokes[0].length *= shortened;
    name << ", spoke 0 shortened to " << shortened;
  }
  const bool off_line = kind == Hunt18Spoke::OffRuling || kind == Hunt18Spoke::ShortOff;
  const double wanted = off_line ? random.logUniform(0.05, 0.3) : 0.0;
  const double way = random.chance(0.5) ? 1.0 : -1.0;
  const Eigen::Vector2d centre = drawn.centre;
  // The turn in the plane of parameters that sets spoke 0 `wanted` off the line on the surface,
  // found by bisection (the angle on the surface grows with it there).
  const Forms at_node = formsAt(drawn, centre);
  const auto onSurface = [&](double angle) {
    return (std::cos(angle) * at_node.su + std::sin(angle) * at_node.sv).eval();
  };
  const auto apart = [&](double turn_by) {
    const Eigen::Vector3d a = onSurface(line_way + way * turn_by), b = onSurface(line_way);
    // atan2 of the cross and dot products stays accurate at small angles, where acos of a cosine
    // near 1 would lose digits.
    return std::atan2(a.cross(b).norm(), a.dot(b));
  };
  // The turn in the plane differs from the angle on the surface where the parameters are
  // stretched: at a helicoid's axis with c = 0.5, an angle of 0.1 takes a turn of about 0.198.
  // When `wanted` is 0, no midpoint falls below it, so low_turn stays 0 and spoke 0 is left on the
  // line.
  double low_turn = 0.0, high_turn = 1.0;
  for (int i = 0; i < 60; ++i) {
    const double mid = (low_turn + high_turn) / 2;
    (apart(mid) < wanted ? low_turn : high_turn) = mid;
  }
  spokes[0].angle += way * low_turn;
  net.off_line = apart(low_turn);
  // Measured after the shortening and the turn, so the shares describe the spoke as it is built.
  // The same way serves at both ends, because a straight segment keeps its direction in the plane.
  net.share_start = alongShare(drawn, centre, spokes[0].way());
  net.share_end = alongShare(drawn, spokes[0].at(centre, 1.0), spokes[0].way());
  net.spoke_start = drawn.point(centre);
  net.spoke_end = drawn.point(spokes[0].at(centre, 1.0));
  const int count = static_cast<int>(spokes.size());
  name << ", fan of " << count << " spokes along " << lines << " lines, spoke 0 " << net.off_line
       << " rad off the line, its curvature along " << net.share_start << " and " << net.share_end
       << " of the form's size";

  const auto carried = [&](const std::function<Eigen::Vector2d(double)>& plane, int start, int end) {
    // The curve outlives this function, so it holds its own copies of the surface's point function
    // and of the path in the plane. The weight 1 makes it an ordinary, non-rational curve.
    const auto point = drawn.point;
    return HuntCurve{[=](double t) {
                       const Eigen::Vector3d p = point(plane(t));
                       return Eigen::Vector4d(p.x(), p.y(), p.z(), 1.0);
                     },
                     kSpokeDegree, start, end, {}};
  };
  // Spokes in order round the node, each followed by the rim to the next.
  std::vector<int> order(spokes.size());
  for (int i = 0; i < count; ++i) order[static_cast<std::size_t>(i)] = i;
  // Angles are taken from the line's way and wrapped to ±π, so spoke 0 sorts near the middle. The
  // spoke opposite it may round to either π or −π; both ends of the list meet round the node, so
  // the cyclic order is the same.
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return std::remainder(spokes[static_cast<std::size_t>(a)].angle - line_way, 2 * kPi) <
           std::remainder(spokes[static_cast<std::size_t>(b)].angle - line_way, 2 * kPi);
  });
  for (int i = 0; i < count; ++i) {
    const Spoke spoke = spokes[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];
    // Node 1 is the fan's centre and node i + 2 the far end of the i-th spoke in sorted order, so
    // spoke 0 is generally not the first curve. With 5 spokes the last pair runs 1 to 6, then 6
    // back to 2.
    network.curves.push_back(carried([=](double t) { return spoke.at(centre, t); }, 1, i + 2));
    const int j = (i + 1) % count;
    const Eigen::Vector2d a = spoke.at(centre, 1.0);
    const Eigen::Vector2d b = spokes[static_cast<std::size_t>(order[static_cast<std::size_t>(j)])].at(centre, 1.0);
    // The rim is straight in the plane too, so it lies on the surface like the spokes and shares
    // their end points.
    network.curves.push_back(carried([=](double t) { return Eigen::Vector2d(a + t * (b - a)); }, i + 2, j + 2));
  }
  network.faces = count;
  network.off_surface = drawn.off;
  network.outward = drawn.outward;
  // Overrun past the rims is not measured for these fans; each point counts as inside.
  network.outside = [](const Eigen::Vector3d&) { return 0.0; };
  // The placement is drawn last, after all the measurements in `net` were taken in the surface's
  // own coordinates.
  placeHuntNetwork(network, huntPlacement(random, most_sizes), name);
  return net;
}

}  // namespace tolvane::test_support
