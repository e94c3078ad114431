#include "support/hard_hunt14.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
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
// spokes reach there; and the truth the hunt measures judge patches by.
struct Drawn {
  std::function<Eigen::Vector3d(const Eigen::Vector2d&)> point;
  Eigen::Vector2d centre;
  double reach = 0.5;
  std::function<double(const Eigen::Vector3d&)> off;
  std::function<Eigen::Vector3d(const Eigen::Vector3d&)> outward;
};

Drawn drawnSurface(HardInputRandom& random, Hunt14Surface surface, std::ostringstream& name) {
  Drawn d;
  switch (surface) {
    case Hunt14Surface::Torus: {
      const double r = random.uniform(0.3, 0.6);
      name << "torus of radii 1 and " << r;
      d.point = [r](const Eigen::Vector2d& q) {
        return Eigen::Vector3d((1 + r * std::cos(q.y())) * std::cos(q.x()), (1 + r * std::cos(q.y())) * std::sin(q.x()),
                               r * std::sin(q.y()));
      };
      const double around = random.uniform(-kPi, kPi);
      d.centre = Eigen::Vector2d(random.uniform(-0.3, 0.3), around);
      d.off = [r](const Eigen::Vector3d& p) { return std::abs(std::hypot(std::hypot(p.x(), p.y()) - 1, p.z()) - r); };
      d.outward = [](const Eigen::Vector3d& p) {
        const double rho = std::hypot(p.x(), p.y());
        return Eigen::Vector3d((rho - 1) * p.x() / rho, (rho - 1) * p.y() / rho, p.z()).normalized().eval();
      };
      break;
    }
    case Hunt14Surface::Cone: {
      const double k = random.uniform(0.3, 2.0);
      name << "cone z = " << k << " ρ";
      d.point = [k](const Eigen::Vector2d& q) {
        return Eigen::Vector3d(q.y() * std::cos(q.x()), q.y() * std::sin(q.x()), k * q.y());
      };
      const double from_apex = random.uniform(1.0, 2.0);
      d.centre = Eigen::Vector2d(random.uniform(-kPi, kPi), from_apex);
      d.reach = 0.4;
      d.off = [k](const Eigen::Vector3d& p) { return std::abs(k * std::hypot(p.x(), p.y()) - p.z()) / std::hypot(1.0, k); };
      d.outward = [k](const Eigen::Vector3d& p) {
        const double rho = std::hypot(p.x(), p.y());
        return Eigen::Vector3d(k * p.x() / rho, k * p.y() / rho, -1).normalized().eval();
      };
      break;
    }
    case Hunt14Surface::Helicoid: {
      const double c = random.uniform(0.3, 1.0);
      name << "helicoid of pitch " << c;
      d.point = [c](const Eigen::Vector2d& q) {
        return Eigen::Vector3d(q.y() * std::cos(q.x()), q.y() * std::sin(q.x()), c * q.x());
      };
      const double turn = random.uniform(-kPi, kPi);
      d.centre = Eigen::Vector2d(turn, random.uniform(-0.5, 0.5));
      // Its implicit form x sin(z / c) = y cos(z / c), to first order.
      const auto gradient = [c](const Eigen::Vector3d& p) {
        const double s = std::sin(p.z() / c), co = std::cos(p.z() / c);
        return Eigen::Vector3d(-s, co, (-p.x() * co - p.y() * s) / c);
      };
      d.off = [c, gradient](const Eigen::Vector3d& p) {
        return std::abs(-p.x() * std::sin(p.z() / c) + p.y() * std::cos(p.z() / c)) / gradient(p).norm();
      };
      d.outward = [gradient](const Eigen::Vector3d& p) { return gradient(p).normalized().eval(); };
      break;
    }
    case Hunt14Surface::Ellipsoid: {
      const double a = random.uniform(1.3, 1.8), b = 1.0;
      const double c = random.uniform(0.4, 0.8);
      name << "ellipsoid of half-axes " << a << ", 1, " << c << " about an umbilic";
      d.point = [a, b, c](const Eigen::Vector2d& q) {
        return Eigen::Vector3d(a * std::cos(q.y()) * std::cos(q.x()), b * std::cos(q.y()) * std::sin(q.x()),
                               c * std::sin(q.y()));
      };
      // The umbilic in the plane y = 0: cos v = √((a² − b²) / (a² − c²)).
      const double umbilic = std::acos(std::sqrt((a * a - b * b) / (a * a - c * c)));
      const double u = random.uniform(-0.05, 0.05);
      d.centre = Eigen::Vector2d(u, umbilic + random.uniform(-0.05, 0.05));
      d.reach = 0.4;
      const Eigen::Vector3d inverse(1 / (a * a), 1 / (b * b), 1 / (c * c));
      d.off = [inverse](const Eigen::Vector3d& p) {
        const Eigen::Vector3d g = 2 * inverse.cwiseProduct(p);
        return std::abs(p.cwiseProduct(p).dot(inverse) - 1) / g.norm();
      };
      d.outward = [inverse](const Eigen::Vector3d& p) { return inverse.cwiseProduct(p).normalized().eval(); };
      break;
    }
  }
  return d;
}

// The surface's second form at the node in its parameters, over its first: a direction of the
// plane of parameters along which it vanishes (an asymptotic line) where the node is a saddle,
// else one of its principal directions.
double asymptoticOrPrincipal(const Drawn& d, std::ostringstream& name) {
  constexpr double h = 1e-4;
  const auto at = [&](double du, double dv) { return d.point(d.centre + Eigen::Vector2d(du, dv)); };
  const Eigen::Vector3d su = (at(h, 0) - at(-h, 0)) / (2 * h), sv = (at(0, h) - at(0, -h)) / (2 * h);
  const Eigen::Vector3d suu = (at(h, 0) - 2 * at(0, 0) + at(-h, 0)) / (h * h);
  const Eigen::Vector3d svv = (at(0, h) - 2 * at(0, 0) + at(0, -h)) / (h * h);
  const Eigen::Vector3d suv = (at(h, h) - at(h, -h) - at(-h, h) + at(-h, -h)) / (4 * h * h);
  const Eigen::Vector3d n = su.cross(sv).normalized();
  const double l = suu.dot(n), m = suv.dot(n), nn = svv.dot(n);
  if (l * nn - m * m < 0) {
    // l cos² + 2m cos sin + n sin² = (l + n) / 2 + ρ cos(2θ − φ).
    const double rho = std::hypot((l - nn) / 2, m), phi = std::atan2(m, (l - nn) / 2);
    name << ", along an asymptotic line";
    return (phi + std::acos(std::clamp(-(l + nn) / 2 / rho, -1.0, 1.0))) / 2;
  }
  const double e = su.dot(su), f = su.dot(sv), g = sv.dot(sv);
  // The principal directions make the form and the first form's cross term vanish together:
  // (l f − m e) cos² + (l g − n e) cos sin + (m g − n f) sin² = 0.
  const double p = l * f - m * e, q = l * g - nn * e, r = m * g - nn * f;
  name << ", along a principal line";
  const double rho = std::hypot((p - r) / 2, q / 2), phi = std::atan2(q / 2, (p - r) / 2);
  if (rho < 1e-12) return 0.0;  // an umbilic: every line is principal
  return (phi + std::acos(std::clamp(-(p + r) / 2 / rho, -1.0, 1.0))) / 2;
}

struct Spoke {
  double angle = 0.0;
  double length = 1.0;
  double bow = 0.0;
  Eigen::Vector2d at(const Eigen::Vector2d& centre, double t) const {
    const Eigen::Vector2d d(std::cos(angle), std::sin(angle));
    return centre + t * length * d + bow * length * t * t * Eigen::Vector2d(-d.y(), d.x());
  }
};

}  // namespace

Hunt14Net hardHunt14Net(HardInputRandom& random, Hunt14Surface surface, Hunt14Fan fan, double most_sizes) {
  const bool jumps = fan == Hunt14Fan::JumpBeside || fan == Hunt14Fan::JumpFurther;
  Hunt14Net net;
  HuntNetwork& network = net.network;
  std::ostringstream name;
  const Drawn drawn = drawnSurface(random, surface, name);
  const int lines = random.integer(3, 4);
  const bool along = random.chance(0.5);
  const double random_turn = random.uniform(0.0, 2 * kPi);
  const double turn = along ? asymptoticOrPrincipal(drawn, name) : random_turn;
  std::vector<Spoke> spokes;
  for (int k = 0; k < lines; ++k) {
    const double spread = random.uniform(-0.15, 0.15);
    const double angle = turn + kPi * (k + (k == 0 ? 0.0 : spread)) / lines;
    for (const double way : {0.0, kPi}) {
      const double length = drawn.reach * random.uniform(0.5, 1.0);
      const double bow = random.uniform(-0.2, 0.2);
      spokes.push_back({angle + way, length, bow});
    }
  }
  // For an odd valence one spoke of another line goes; one of the rest may be very short.
  if (random.chance(0.4)) spokes.erase(spokes.begin() + 2 * random.integer(1, lines - 1) + 1);
  if (fan == Hunt14Fan::ShortSpoke) {
    const int which = random.integer(2, static_cast<int>(spokes.size()) - 1);
    const double shortened = random.logUniform(0.02, 0.1);
    spokes[static_cast<std::size_t>(which)].length *= shortened;
    // A straight rim from so near the node to a neighbour's end would cross that spoke were it
    // bowed by more than the short spoke's share of its length: every spoke runs straight in the
    // plane of parameters (on the surface it still curves).
    for (Spoke& spoke : spokes) spoke.bow = 0.0;
    name << ", spoke " << which << " shortened to " << shortened;
  }
  const double off = fan == Hunt14Fan::JumpBeside    ? random.uniform(0.05, 0.095)
                     : fan == Hunt14Fan::JumpFurther ? random.uniform(0.11, 0.2)
                                                     : random.logUniform(0.01, 0.15);
  const double way = random.chance(0.5) ? 1.0 : -1.0;
  const Eigen::Vector2d centre = drawn.centre;
  const auto speed = [&](const Spoke& spoke) {
    constexpr double h = 1e-6;
    return ((drawn.point(spoke.at(centre, h)) - drawn.point(spoke.at(centre, -h))) / (2 * h)).eval();
  };
  // The turn in the plane of parameters that sets the aslant spoke `off` apart on the surface,
  // found by bisection (the angle on the surface grows with it there).
  const Spoke line = spokes[0];
  const auto apart = [&](double turn_by) {
    Spoke turned = line;
    turned.angle += way * turn_by;
    const Eigen::Vector3d aslant_way = speed(turned), partner_way = -speed(spokes[1]);
    return std::atan2(aslant_way.cross(partner_way).norm(), aslant_way.dot(partner_way));
  };
  double low_turn = 0.0, high_turn = 1.0;
  for (int i = 0; i < 60; ++i) {
    const double mid = (low_turn + high_turn) / 2;
    (apart(mid) < off ? low_turn : high_turn) = mid;
  }
  spokes[0].angle += way * low_turn;
  net.apart = apart(low_turn);
  if (jumps) net.jump = random.uniform(0.005, 0.05);

  Eigen::Vector3d low = Eigen::Vector3d::Constant(1e300), high = -low;
  for (const Spoke& spoke : spokes)
    for (int k = 0; k <= 32; ++k) {
      const Eigen::Vector3d p = drawn.point(spoke.at(centre, k / 32.0));
      low = low.cwiseMin(p);
      high = high.cwiseMax(p);
    }
  const double size = (high - low).norm();
  const Eigen::Vector3d node = drawn.point(centre);
  const Eigen::Vector3d normal = drawn.outward(node);
  // δ t² (1 − t)² along the node's normal keeps the spoke's ends and tangents and bends it across
  // the surface at the node by 2δ / |r'(0)|² more.
  const Eigen::Vector3d bump = net.jump / size * speed(spokes[0]).squaredNorm() / 2 * normal;
  const int count = static_cast<int>(spokes.size());
  net.valence = count;
  name << ", fan of " << count << " spokes along " << lines << " lines, one " << net.apart << " rad aslant";
  if (jumps) name << " bending across the surface " << net.jump << " over the size more";

  const auto carried = [&](const std::function<Eigen::Vector2d(double)>& plane, const Eigen::Vector3d& lift, int start,
                           int end) {
    const auto point = drawn.point;
    return HuntCurve{[=](double t) {
                       const Eigen::Vector3d p = point(plane(t)) + t * t * (1 - t) * (1 - t) * lift;
                       return Eigen::Vector4d(p.x(), p.y(), p.z(), 1.0);
                     },
                     kSpokeDegree, start, end, {}};
  };
  // Spokes in order round the node, each followed by the rim to the next.
  std::vector<int> order(spokes.size());
  for (int i = 0; i < count; ++i) order[static_cast<std::size_t>(i)] = i;
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return std::remainder(spokes[static_cast<std::size_t>(a)].angle, 2 * kPi) <
           std::remainder(spokes[static_cast<std::size_t>(b)].angle, 2 * kPi);
  });
  for (int i = 0; i < count; ++i) {
    const Spoke spoke = spokes[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];
    const bool aslant = order[static_cast<std::size_t>(i)] == 0;
    network.curves.push_back(carried([=](double t) { return spoke.at(centre, t); },
                                     aslant ? bump : Eigen::Vector3d::Zero().eval(), 1, i + 2));
    const int j = (i + 1) % count;
    const Eigen::Vector2d a = spoke.at(centre, 1.0);
    const Eigen::Vector2d b = spokes[static_cast<std::size_t>(order[static_cast<std::size_t>(j)])].at(centre, 1.0);
    network.curves.push_back(carried([=](double t) { return Eigen::Vector2d(a + t * (b - a)); },
                                     Eigen::Vector3d::Zero(), i + 2, j + 2));
  }
  network.faces = count;
  network.off_surface = drawn.off;
  network.outward = drawn.outward;
  network.outside = [](const Eigen::Vector3d&) { return 0.0; };
  placeHuntNetwork(network, huntPlacement(random, most_sizes), name);
  return net;
}

}  // namespace tolvane::test_support
