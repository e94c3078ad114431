#include "support/hard_hunt11.h"

#include <Eigen/Geometry>
#include <Eigen/LU>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <vector>

namespace tolvane::test_support {

namespace {

constexpr double kPi = std::numbers::pi;
// How far the aslant spoke turns off the line of the one it would run on from, in the plane of
// parameters (radians).
constexpr double kAslant = 1e-3;

// A surface drawn from its plane of parameters: the homogeneous lift of a point of that plane, the
// degree the lift raises a curve's by, where its parameters are drawn and how long the spokes
// are there; and the truth the hunt measures judge patches by.
struct Drawn {
  std::function<Eigen::Vector4d(const Eigen::Vector2d&)> lift;
  int raise = 2;
  double centre = 0.5;
  double reach = 1.0;
  std::function<double(const Eigen::Vector3d&)> off;
  std::function<Eigen::Vector3d(const Eigen::Vector3d&)> outward;
  // The difference of the principal curvatures at a point of the plane of parameters, and (on a
  // saddle sheet) the angle there of one of its asymptotic lines.
  std::function<double(const Eigen::Vector2d&)> spread;
  double asymptote = 0.0;
};

Drawn drawnSurface(HardInputRandom& random, Hunt11Surface surface, bool saddle, std::ostringstream& name) {
  Drawn d;
  switch (surface) {
    case Hunt11Surface::Sheet: {
      const double a = saddle ? random.uniform(0.5, 1.5) : random.uniform(-1.5, 1.5);
      const double b = random.uniform(-1.0, 1.0);
      const double c = saddle ? -random.uniform(0.5, 1.5) : random.uniform(-1.5, 1.5);
      name << "sheet z = " << a << " x² + 2 (" << b << ") xy + " << c << " y²";
      d.lift = [=](const Eigen::Vector2d& q) {
        return Eigen::Vector4d(q.x(), q.y(), a * q.x() * q.x() + 2 * b * q.x() * q.y() + c * q.y() * q.y(), 1.0);
      };
      d.off = [=](const Eigen::Vector3d& p) {
        const double fx = 2 * a * p.x() + 2 * b * p.y(), fy = 2 * b * p.x() + 2 * c * p.y();
        return std::abs(p.z() - a * p.x() * p.x() - 2 * b * p.x() * p.y() - c * p.y() * p.y()) /
               std::sqrt(1 + fx * fx + fy * fy);
      };
      d.outward = [=](const Eigen::Vector3d& p) {
        return Eigen::Vector3d(-2 * a * p.x() - 2 * b * p.y(), -2 * b * p.x() - 2 * c * p.y(), 1).normalized().eval();
      };
      // The shape operator of the graph, its first form's inverse times its second.
      d.spread = [=](const Eigen::Vector2d& q) {
        const double fx = 2 * a * q.x() + 2 * b * q.y(), fy = 2 * b * q.x() + 2 * c * q.y();
        Eigen::Matrix2d first, second;
        first << 1 + fx * fx, fx * fy, fx * fy, 1 + fy * fy;
        second << 2 * a, 2 * b, 2 * b, 2 * c;
        const Eigen::Matrix2d shape = first.inverse() * second / std::sqrt(1 + fx * fx + fy * fy);
        return std::sqrt(std::max(0.0, shape.trace() * shape.trace() - 4 * shape.determinant()));
      };
      // Where a x² + 2b xy + c y² vanishes along (1, t): the graph's second form does there.
      if (saddle) d.asymptote = std::atan((-b + std::sqrt(b * b - a * c)) / c);
      break;
    }
    case Hunt11Surface::Sphere:
      name << "unit sphere";
      d.lift = [](const Eigen::Vector2d& q) {
        const double r2 = q.squaredNorm();
        return Eigen::Vector4d(2 * q.x(), 2 * q.y(), r2 - 1, r2 + 1);
      };
      d.centre = 0.3;
      d.reach = 0.6;
      d.off = [](const Eigen::Vector3d& p) { return std::abs(p.norm() - 1.0); };
      d.outward = [](const Eigen::Vector3d& p) { return p.normalized().eval(); };
      d.spread = [](const Eigen::Vector2d&) { return 0.0; };
      break;
    case Hunt11Surface::Cylinder:
      name << "unit cylinder";
      d.lift = [](const Eigen::Vector2d& q) {
        const double w = 1 + q.x() * q.x();
        return Eigen::Vector4d(1 - q.x() * q.x(), 2 * q.x(), q.y() * w, w);
      };
      d.raise = 3;
      d.centre = 0.3;
      d.reach = 0.6;
      d.off = [](const Eigen::Vector3d& p) { return std::abs(std::hypot(p.x(), p.y()) - 1.0); };
      d.outward = [](const Eigen::Vector3d& p) { return Eigen::Vector3d(p.x(), p.y(), 0).normalized().eval(); };
      d.spread = [](const Eigen::Vector2d&) { return 1.0; };
      break;
  }
  return d;
}

Eigen::Vector3d cartesian(const Eigen::Vector4d& h) { return h.head<3>() / h.w(); }

// A spoke of the plane of parameters: leaving the centre along `direction`, bowed by `bow` of its
// length across it.
struct Spoke {
  double angle = 0.0;
  double length = 1.0;
  double bow = 0.0;
  bool jumps = false;
  Eigen::Vector2d at(const Eigen::Vector2d& centre, double t) const {
    const Eigen::Vector2d d(std::cos(angle), std::sin(angle));
    return centre + t * length * d + bow * length * t * t * Eigen::Vector2d(-d.y(), d.x());
  }
};

// The curve t ↦ lift(plane(t)) + bump(t), its plane curve of degree `degree`, the bump (added to
// the Cartesian point) of degree `bump_degree`.
HuntCurve lifted(const Drawn& surface, const std::function<Eigen::Vector2d(double)>& plane, int degree,
                 const std::function<Eigen::Vector3d(double)>& bump, int bump_degree, int start, int end) {
  return {[=](double t) {
            Eigen::Vector4d h = surface.lift(plane(t));
            h.head<3>() += h.w() * bump(t);
            return h;
          },
          surface.raise * degree + bump_degree, start, end, {}};
}

}  // namespace

Hunt11Net hardHunt11Net(HardInputRandom& random, Hunt11Shape shape, Hunt11Surface surface, double most_sizes) {
  Hunt11Net net;
  HuntNetwork& network = net.network;
  std::ostringstream name;
  const bool pair = shape == Hunt11Shape::AslantPair;
  const Drawn drawn = drawnSurface(random, surface, pair && surface == Hunt11Surface::Sheet, name);
  const double centre_y = random.uniform(-drawn.centre, drawn.centre);
  const Eigen::Vector2d centre(random.uniform(-drawn.centre, drawn.centre), centre_y);
  const bool small = shape == Hunt11Shape::SmallJump || shape == Hunt11Shape::SmallAslantJump;
  const bool aslant = shape == Hunt11Shape::Aslant || shape == Hunt11Shape::AslantJump ||
                      shape == Hunt11Shape::SmallAslantJump || pair;
  const bool at_t = shape == Hunt11Shape::JumpAtT || shape == Hunt11Shape::LoneJumpAtT;
  const int lines = at_t ? 2 : random.integer(aslant ? 4 : 2, 4);
  const double turn = random.uniform(0.0, 2 * kPi);
  std::vector<Spoke> spokes;
  for (int k = 0; k < lines; ++k) {
    const double angle = turn + kPi * (k + random.uniform(-0.15, 0.15)) / lines;
    for (const double way : {0.0, kPi})
      spokes.push_back({angle + way, drawn.reach * random.uniform(0.5, 1.0), random.uniform(-0.2, 0.2)});
  }
  // At a T one way of the second line; elsewhere, sometimes one spoke of a fan of three lines or
  // more, for a node of odd valence.
  if (at_t)
    spokes.pop_back();
  else if (!aslant && lines >= 3 && random.chance(0.4))
    spokes.erase(spokes.begin() + 2 * random.integer(1, lines - 1) + 1);
  // On the saddle the whole fan turns to bring its first line onto the asymptotic line.
  if (pair && surface == Hunt11Surface::Sheet) {
    const double onto = drawn.asymptote - spokes[0].angle;
    for (Spoke& spoke : spokes) spoke.angle += onto;
  }
  const double off = pair ? random.logUniform(1e-4, 0.1) : kAslant;
  if (aslant) spokes[0].angle += random.chance(0.5) ? off : -off;
  // A spoke's derivative on the surface at the node; the aslant spoke's angle to its partner's,
  // running on the other way.
  const auto speed = [&](const Spoke& spoke) {
    constexpr double h = 1e-6;
    return ((cartesian(drawn.lift(spoke.at(centre, h))) - cartesian(drawn.lift(spoke.at(centre, -h)))) / (2 * h)).eval();
  };
  if (aslant) {
    const Eigen::Vector3d aslant_way = speed(spokes[0]), partner_way = -speed(spokes[1]);
    net.apart = std::atan2(aslant_way.cross(partner_way).norm(), aslant_way.dot(partner_way));
  }
  const bool jumps = shape != Hunt11Shape::RunningOn && shape != Hunt11Shape::OpenRunningOn && shape != Hunt11Shape::Aslant;
  if (shape == Hunt11Shape::LoneJumpAtT)
    spokes[2].jumps = true;
  else if (jumps)
    spokes[random.chance(0.5) || aslant ? 0 : 1].jumps = true;
  std::sort(spokes.begin(), spokes.end(), [](const Spoke& a, const Spoke& b) {
    return std::remainder(a.angle, 2 * kPi) < std::remainder(b.angle, 2 * kPi);
  });
  const int count = static_cast<int>(spokes.size());
  net.valence = count;
  // The sector left open: beyond the line at a T (between its two spokes, away from the third),
  // any one for an open fan.
  int open = -1;
  if (at_t) {
    for (int i = 0; i < count; ++i) {
      const double gap = std::remainder(spokes[static_cast<std::size_t>((i + 1) % count)].angle -
                                            spokes[static_cast<std::size_t>(i)].angle,
                                        2 * kPi);
      if (gap < 0.0 || gap > kPi - 0.3) open = i;
    }
  } else if (shape == Hunt11Shape::OpenRunningOn) {
    open = random.integer(0, count - 1);
  }
  name << ", fan of " << count << " spokes along " << lines << " lines round (" << centre.transpose() << ")"
       << (open >= 0 ? ", open across one sector" : "");
  if (pair)
    name << ", one spoke " << off << " rad aslant";
  else if (aslant)
    name << ", one spoke 1e-3 rad aslant";

  // The network's size in the surface's units, before any spoke jumps: the box of its points.
  Eigen::Vector3d low = Eigen::Vector3d::Constant(1e300), high = -low;
  const auto widen = [&](const Eigen::Vector2d& q) {
    const Eigen::Vector3d p = cartesian(drawn.lift(q));
    low = low.cwiseMin(p);
    high = high.cwiseMax(p);
  };
  for (const Spoke& spoke : spokes)
    for (int k = 0; k <= 32; ++k) widen(spoke.at(centre, k / 32.0));
  const double size = (high - low).norm();
  net.spread = drawn.spread(centre) * size;
  const Eigen::Vector3d node = cartesian(drawn.lift(centre));
  const Eigen::Vector3d normal = drawn.outward(node);

  // A jumping spoke gains δ t² (1 − t)² along the node's normal, which keeps its ends and their
  // tangents and bends it across the surface at the node by 2δ / |r'(0)|² more.
  std::vector<double> lift(spokes.size(), 0.0);
  for (std::size_t i = 0; i < spokes.size(); ++i) {
    if (!spokes[i].jumps) continue;
    if (pair) {
      // A third of the pairs do not jump: the surface they are drawn on is G2 through them.
      const bool none = random.chance(1.0 / 3);
      if (!none) net.jump = random.uniform(0.0, 0.05);
    } else {
      net.jump = small ? random.uniform(0.005, 0.04) : random.uniform(0.05, 0.1);
    }
    net.g2 = shape == Hunt11Shape::LoneJumpAtT || net.jump == 0.0;
    lift[i] = net.jump / size * speed(spokes[i]).squaredNorm() / 2;
    name << ", spoke " << i << " bending across the surface " << net.jump << " over the size more";
  }
  if (aslant && net.g2) name << " (a G2 surface: the sheet)";

  const auto none = [](double) { return Eigen::Vector3d::Zero().eval(); };
  for (int i = 0; i < count; ++i) {
    const Spoke spoke = spokes[static_cast<std::size_t>(i)];
    const Eigen::Vector3d bump = lift[static_cast<std::size_t>(i)] * normal;
    const auto plane = [=](double t) { return spoke.at(centre, t); };
    network.curves.push_back(
        spoke.jumps ? lifted(drawn, plane, 2, [=](double t) { return Eigen::Vector3d(t * t * (1 - t) * (1 - t) * bump); }, 4,
                             1, i + 2)
                    : lifted(drawn, plane, 2, none, 0, 1, i + 2));
    if (i == open) continue;
    const int j = (i + 1) % count;
    const Eigen::Vector2d a = spoke.at(centre, 1.0), b = spokes[static_cast<std::size_t>(j)].at(centre, 1.0);
    network.curves.push_back(lifted(
        drawn, [=](double t) { return Eigen::Vector2d(a + t * (b - a)); }, 1, none, 0, i + 2, j + 2));
  }
  network.faces = open >= 0 ? count - 1 : count;
  network.off_surface = drawn.off;
  network.outward = drawn.outward;
  // The fans' boundaries are not measured: the patches' spill is judged by the other hunts.
  network.outside = [](const Eigen::Vector3d&) { return 0.0; };
  placeHuntNetwork(network, huntPlacement(random, most_sizes), name);
  return net;
}

}  // namespace tolvane::test_support
