/*
 * Builds a fan of four to nine curved triangles round one node of a randomly drawn surface, with
 * the spokes' angles chosen to be awkward: clustered, along special directions, nearly in line, or
 * with one spoke that bends differently from the surface. The surface comes first; its tangent
 * frame and key directions are measured at the node by differences, and angles are redrawn until
 * the corners between them are acceptable. Those angles are then turned into steps of the
 * parameters, carried onto the surface as curves, and placed. Every step draws from the same
 * random source, so adding, removing or reordering a draw changes all that follows.
 */
#include "support/hard_hunt16.h"

#include "support/hard_hunt15.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace tolvane::test_support {

namespace {

constexpr double kPi = std::numbers::pi;
// The degree a spoke carried onto the torus or the helicoid is interpolated at: over the fan's
// reach the error of their sines and cosines is below 1e-12 of the size.
constexpr int kCarriedDegree = 11;
// The widest corner a triangle has at the node, and the closest two spokes come.
constexpr double kWidestCorner = 3.05;
constexpr double kClosestSpokes = 0.02;

// A surface over its parameters, where the fan's node lies on it, how far its spokes reach, the
// degree its lift of a straight line of parameters has (0: none, interpolated), and its truth.
struct Drawn {
  std::function<Eigen::Vector3d(const Eigen::Vector2d&)> point;
  // Parameters of the node, not a point of space.
  Eigen::Vector2d centre = Eigen::Vector2d::Zero();
  // The longest a spoke may be, measured on the surface to first order, since NodeFrame::way gives
  // steps of unit speed.
  double reach = 0.5;
  int degree = 0;
  std::function<double(const Eigen::Vector3d&)> off;
  std::function<Eigen::Vector3d(const Eigen::Vector3d&)> outward;
};

// Draws a height sheet with a of at least 0.4, so it is never flat. Before any cubic term the
// signs of a and c settle its shape: a c − b² is at least 0.12 − 0.04 = 0.08 for a bowl and at
// most −0.12 for a saddle, while a trough keeps b = c = 0.
Drawn sheet(HardInputRandom& random, Hunt16Surface surface, std::ostringstream& name) {
  CubicSheet s;
  if (random.chance(0.5)) {
    s.p = random.uniform(-1.7, 1.7);
    s.q = random.uniform(-0.5, 0.5);
  }
  // The coin is tossed for a cubic sheet alone, as the short circuit skips it for the others.
  const bool saddle = surface == Hunt16Surface::Saddle || (surface == Hunt16Surface::Cubic && random.chance(0.5));
  s.a = random.uniform(0.4, 1.2);
  if (surface != Hunt16Surface::Trough) {
    s.b = random.uniform(-0.2, 0.2);
    const double c = random.uniform(0.3, 1.0);
    s.c = saddle ? -c : c;
  }
  if (surface == Hunt16Surface::Cubic) s.epsilon = random.uniform(0.1, 0.5);
  name << "z = " << s.p << " x + " << s.q << " y + " << s.a << " x² + 2·" << s.b << " x y + " << s.c << " y² + "
       << s.epsilon << " cubic";
  Drawn d;
  d.point = [s](const Eigen::Vector2d& q) { return Eigen::Vector3d(q.x(), q.y(), s.height(q.x(), q.y())); };
  const double x = random.uniform(-0.3, 0.3);
  const double y = random.uniform(-0.3, 0.3);
  d.centre = {x, y};
  d.degree = s.epsilon != 0.0 ? 3 : 2;
  d.off = [s](const Eigen::Vector3d& p) {
    const Eigen::Vector2d slope = s.slope(p.x(), p.y());
    return std::abs(p.z() - s.height(p.x(), p.y())) / std::sqrt(1 + slope.squaredNorm());
  };
  d.outward = [s](const Eigen::Vector3d& p) {
    const Eigen::Vector2d slope = s.slope(p.x(), p.y());
    return Eigen::Vector3d(-slope.x(), -slope.y(), 1).normalized().eval();
  };
  return d;
}

// The first parameter goes round the axis, the second round the tube. Near the top the Gaussian
// curvature changes sign, so a node within 0.2 rad of it may be bowl-like, saddle-like or almost
// flat one way.
Drawn torus(HardInputRandom& random, std::ostringstream& name) {
  const double r = random.uniform(0.3, 0.6);
  const int side = random.integer(0, 2);
  const double v = random.uniform(-0.2, 0.2) + (side == 0 ? 0.0 : side == 1 ? kPi : kPi / 2);
  const double u = random.uniform(-kPi, kPi);
  name << "torus of radii 1 and " << r << (side == 0 ? ", outer side" : side == 1 ? ", inner side" : ", top");
  Drawn d;
  d.point = [r](const Eigen::Vector2d& q) {
    const double rho = 1 + r * std::cos(q.y());
    return Eigen::Vector3d(rho * std::cos(q.x()), rho * std::sin(q.x()), r * std::sin(q.y()));
  };
  d.centre = {u, v};
  // On the thinnest tube, of radius 0.3, a spoke this long already turns the second parameter by 1
  // rad.
  d.reach = 0.3;
  // Exact, not to first order: the distance to the tube's centre circle of radius 1, less the
  // tube's radius.
  d.off = [r](const Eigen::Vector3d& p) { return std::abs(std::hypot(std::hypot(p.x(), p.y()) - 1, p.z()) - r); };
  d.outward = [](const Eigen::Vector3d& p) {
    const double rho = std::hypot(p.x(), p.y());
    // Points away from the nearest point of that centre circle. It is undefined on the axis, where
    // rho is 0, but the tube stays at least 0.4 from it.
    return Eigen::Vector3d(p.x() - p.x() / rho, p.y() - p.y() / rho, p.z()).normalized().eval();
  };
  return d;
}

Drawn helicoid(HardInputRandom& random, std::ostringstream& name) {
  const double c = random.uniform(0.3, 1.0);
  const double u = random.uniform(-kPi, kPi);
  const double v = random.uniform(-0.5, 0.5);
  name << "helicoid of pitch " << c;
  Drawn d;
  d.point = [c](const Eigen::Vector2d& q) {
    return Eigen::Vector3d(q.y() * std::cos(q.x()), q.y() * std::sin(q.x()), c * q.x());
  };
  d.centre = {u, v};
  d.reach = 0.4;
  // Its implicit form y cos(z / c) − x sin(z / c) = 0, to first order.
  const auto gradient = [c](const Eigen::Vector3d& p) {
    const double s = std::sin(p.z() / c), co = std::cos(p.z() / c);
    // The first two components alone have length 1, so the norm is never below 1 and the divisions
    // by it cannot fail.
    return Eigen::Vector3d(-s, co, -(p.x() * co + p.y() * s) / c);
  };
  d.off = [c, gradient](const Eigen::Vector3d& p) {
    return std::abs(p.y() * std::cos(p.z() / c) - p.x() * std::sin(p.z() / c)) / gradient(p).norm();
  };
  d.outward = [gradient](const Eigen::Vector3d& p) { return gradient(p).normalized().eval(); };
  return d;
}

Drawn drawnSurface(HardInputRandom& random, Hunt16Surface surface, std::ostringstream& name) {
  switch (surface) {
    case Hunt16Surface::Torus:
      return torus(random, name);
    case Hunt16Surface::Helicoid:
      return helicoid(random, name);
    // Every surface that is not a torus or a helicoid is a height sheet; `sheet` tells them apart
    // itself.
    default:
      return sheet(random, surface, name);
  }
}

// The surface at its node on an orthonormal frame of its tangent plane: the way of parameters
// along each angle of it, and the node's normal curvature along an angle.
struct NodeFrame {
  Eigen::Matrix<double, 3, 2> jacobian;
  Eigen::Vector3d normal, first, second;

  Eigen::Vector3d tangent(double angle) const { return std::cos(angle) * first + std::sin(angle) * second; }
  // Least squares for the parameter step whose image is the unit tangent at this angle. Its length
  // varies with the surface: along a tube of radius 0.5 it is 2 rad. It needs a Jacobian with
  // independent columns.
  Eigen::Vector2d way(double angle) const {
    return (jacobian.transpose() * jacobian).ldlt().solve(jacobian.transpose() * tangent(angle));
  }
};

// Central differences give the tangents. Angle 0 lies along the first parameter, and angles grow
// counterclockwise seen from the normal's tip. For each surface here the order of the cross
// product makes this normal agree with `outward`.
NodeFrame nodeFrame(const Drawn& d) {
  constexpr double h = 1e-6;
  const auto at = [&](double du, double dv) { return d.point(d.centre + Eigen::Vector2d(du, dv)); };
  NodeFrame f;
  f.jacobian.col(0) = (at(h, 0) - at(-h, 0)) / (2 * h);
  f.jacobian.col(1) = (at(0, h) - at(0, -h)) / (2 * h);
  f.normal = f.jacobian.col(0).cross(f.jacobian.col(1)).normalized();
  f.first = f.jacobian.col(0).normalized();
  f.second = f.normal.cross(f.first);
  return f;
}

// The node's two asymptotic directions where it is a saddle (or flat one way), else its two
// principal ones: angles on the frame.
std::array<double, 2> keyDirections(const Drawn& d, const NodeFrame& f, std::ostringstream& name) {
  // Larger than the step in nodeFrame because a second difference divides rounding by h²: about
  // 1e-8 here, against 1e-4 with a step of 1e-6.
  constexpr double h = 1e-4;
  // The normal curvature at an angle: the path has unit speed at the node, and the dot product
  // drops the part of its acceleration that lies in the tangent plane.
  const auto bending = [&](double angle) {
    const Eigen::Vector2d w = f.way(angle);
    return (d.point(d.centre + h * w) - 2 * d.point(d.centre) + d.point(d.centre - h * w)).dot(f.normal) / (h * h);
  };
  const double l = bending(0.0), n = bending(kPi / 2);
  // At 45° the curvature is (l + n) / 2 + m, which yields the mixed term without a separate
  // difference.
  const double m = bending(kPi / 4) - (l + n) / 2;
  // κ(θ) = (l + n) / 2 + ρ cos(2θ − φ).
  const double rho = std::hypot((l - n) / 2, m), phi = std::atan2(m, (l - n) / 2);
  // Asymptotic lines closer than kAsymptoticApart (a trough's one, a saddle nearly flat one way)
  // would put four spokes beside one line: the principal lines are drawn instead.
  constexpr double kAsymptoticApart = 0.3;
  // A negative determinant means ρ exceeds |l + n| / 2, so κ has zeros. For z = x² − y² at the
  // origin, l = 2, n = −2 and m = 0 give ρ = 2, φ = 0 and a turn of π / 2, hence the directions ±π
  // / 4.
  if (l * n - m * m < 0.0 && rho > 0.0) {
    const double turn = std::acos(std::clamp(-(l + n) / 2 / rho, -1.0, 1.0));
    // The two lines are `turn` apart, or π − turn measured the other way, and the smaller counts.
    if (std::min(turn, kPi - turn) > kAsymptoticApart) {
      name << ", pairs along its asymptotic lines";
      return {(phi + turn) / 2, (phi - turn) / 2};
    }
  }
  name << ", pairs along its principal lines";
  // κ is greatest at φ / 2 and least a right angle from it.
  return {phi / 2, phi / 2 + kPi / 2};
}

double wrapped(double angle) { return angle - 2 * kPi * std::floor(angle / (2 * kPi)); }

// Sorted round the node, every corner under kWidestCorner and no two spokes within
// kClosestSpokes of each other.
bool spreadWell(std::vector<double>& angles) {
  for (double& a : angles) a = wrapped(a);
  std::sort(angles.begin(), angles.end());
  for (std::size_t i = 0; i < angles.size(); ++i) {
    // The last corner runs over the full turn to the first spoke. Without the added 2π its gap
    // would be negative and every spread refused.
    const double next = i + 1 < angles.size() ? angles[i + 1] : angles.front() + 2 * kPi;
    if (next - angles[i] >= kWidestCorner || next - angles[i] <= kClosestSpokes) return false;
  }
  return true;
}

// One draw of spoke angles. Negative can mark "no jumping spoke" because a real one is kept at 0
// or more.
struct Spread {
  std::vector<double> angles;
  double jumping = -1.0;  // the jumping spoke's angle, or negative
  double apart = 0.0;
};

Spread drawSpread(HardInputRandom& random, Hunt16Spread kind, const std::array<double, 2>& key, int valence) {
  Spread s;
  std::vector<double>& a = s.angles;
  switch (kind) {
    case Hunt16Spread::Clustered: {
      const double base = random.chance(0.5) ? key[0] : random.uniform(0.0, 2 * kPi);
      a.push_back(base);
      const double second = base + random.uniform(0.04, 0.15);
      a.push_back(second);
      const double third = second + random.uniform(0.04, 0.15);
      a.push_back(third);
      const int rest = valence - 3;
      // Shares what is left of the turn evenly. With valence 4 and a cluster 0.2 wide the gap is
      // (6.283 − 0.2) / 2 ≈ 3.04, so a shift beyond about 0.003 makes a corner too wide: most such
      // draws are refused and drawn again.
      const double gap = (base + 2 * kPi - third) / (rest + 1);
      for (int i = 1; i <= rest; ++i) {
        // At most a fifth of a gap either way, so neighbours stay at least 0.6 of a gap apart and
        // keep their order.
        const double shift = random.uniform(-0.2, 0.2);
        a.push_back(third + gap * (i + shift));
      }
      break;
    }
    case Hunt16Spread::Asymptotic:
      // Both ways along each key line, which takes four spokes, the least valence. The lines are
      // at least 0.3 rad apart, so with turns up to 0.05 these four leave corners between 0.2 and
      // 2.94 rad, and only the spokes added at random can cause a refusal.
      for (const double line : key)
        for (const double way : {0.0, kPi}) {
          const double turn = random.uniform(-0.05, 0.05);
          a.push_back(line + way + turn);
        }
      while (static_cast<int>(a.size()) < valence) a.push_back(random.uniform(0.0, 2 * kPi));
      break;
    case Hunt16Spread::NearLines: {
      // Lines spread over a half turn, each giving two nearly opposite spokes that miss being
      // straight by up to 0.03 rad. An odd valence leaves one spoke over, drawn freely.
      const int lines = valence / 2;
      const double base = random.uniform(0.0, kPi);
      for (int k = 0; k < lines; ++k) {
        const double shift = random.uniform(-0.3, 0.3);
        const double line = base + kPi * (k + shift) / lines;
        a.push_back(line);
        const double off = random.uniform(-0.03, 0.03);
        a.push_back(line + kPi + off);
      }
      if (valence % 2 == 1) a.push_back(random.uniform(0.0, 2 * kPi));
      break;
    }
    case Hunt16Spread::Jump: {
      s.jumping = random.uniform(0.0, 2 * kPi);
      a.push_back(s.jumping);
      s.apart = random.uniform(0.05, 0.6);
      const double way = random.chance(0.5) ? 1.0 : -1.0;
      a.push_back(s.jumping + way * s.apart);
      // The jumping spoke and its neighbour take two places, so a valence of 5 or more has room
      // for a nearly straight pair and at least one free spoke.
      if (valence >= 5 && random.chance(0.5)) {
        const double line = random.uniform(0.0, 2 * kPi);
        a.push_back(line);
        const double off = random.uniform(-0.03, 0.03);
        a.push_back(line + kPi + off);
      }
      while (static_cast<int>(a.size()) < valence) a.push_back(random.uniform(0.0, 2 * kPi));
      break;
    }
  }
  return s;
}

// No spoke but the neighbour drawn for it lies within `apart` of the jumping one.
bool nearestIsTheNeighbour(const Spread& s) {
  int within = 0;
  for (const double a : s.angles) {
    // The remainder measures the short way round, across 0 as well: angles 6.2 and 0.1 are 0.18
    // apart, not 6.1.
    const double d = std::abs(std::remainder(a - s.jumping, 2 * kPi));
    // Zero is the jumping spoke itself, and the small margin keeps its neighbour counted when
    // wrapping has rounded its angle.
    if (d > 0.0 && d <= s.apart + 1e-12) ++within;
  }
  return within == 1;
}

}  // namespace

Hunt16Net hardHunt16Net(HardInputRandom& random, Hunt16Surface surface, Hunt16Spread spread, double most_sizes) {
  Hunt16Net net;
  HuntNetwork& network = net.network;
  std::ostringstream name;
  const Drawn drawn = drawnSurface(random, surface, name);
  const NodeFrame frame = nodeFrame(drawn);
  const std::array<double, 2> key = keyDirections(drawn, frame, name);
  const int valence = random.integer(4, 9);
  Spread s;
  for (int attempt = 0;; ++attempt) {
    // Ends the search with an error instead of looping for ever if the limits on corners can't be
    // met.
    if (attempt == 1000) throw std::runtime_error("no spread of spokes drawn for " + name.str());
    s = drawSpread(random, spread, key, valence);
    // Wrapped just as spreadWell wraps the list, so that the jumping spoke can later be found
    // there by exact equality. Sorting loses its place.
    s.jumping = s.jumping >= 0.0 ? wrapped(s.jumping) : s.jumping;
    // spreadWell has to run first, since the second test compares against angles it has already
    // wrapped.
    if (spreadWell(s.angles) && (s.jumping < 0.0 || nearestIsTheNeighbour(s))) break;
  }
  net.angles = s.angles;
  const int count = static_cast<int>(s.angles.size());
  std::vector<Eigen::Vector2d> ends;
  std::vector<double> lengths;
  for (int i = 0; i < count; ++i) {
    const double length = drawn.reach * random.uniform(0.4, 1.0);
    lengths.push_back(length);
    ends.push_back(drawn.centre + length * frame.way(s.angles[static_cast<std::size_t>(i)]));
    if (s.angles[static_cast<std::size_t>(i)] == s.jumping) net.jumping = i;
  }
  const auto lifted = [&](const Eigen::Vector2d& a, const Eigen::Vector2d& b, const Eigen::Vector3d& lift, int start,
                          int end) {
    const auto point = drawn.point;
    // The bump t² (1 − t)² has degree 4, so a lifted curve on a sheet of degree 2 or 3 is raised
    // to 4. The degree for interpolated surfaces is above that already.
    const int degree = drawn.degree == 0 ? kCarriedDegree : lift.isZero() ? drawn.degree : std::max(drawn.degree, 4);
    return HuntCurve{[=](double t) {
                       // The bump and its first derivative vanish at t = 0 and t = 1, so a lifted
                       // spoke still meets the rim curves at its end.
                       const Eigen::Vector3d p = point(a + t * (b - a)) + t * t * (1 - t) * (1 - t) * lift;
                       return Eigen::Vector4d(p.x(), p.y(), p.z(), 1.0);
                     },
                     degree, start, end, {}};
  };
  // The box is sampled at 33 points of each curve before any lift, because the lift is scaled by
  // the size found here.
  Eigen::Vector3d low = Eigen::Vector3d::Constant(1e300), high = -low;
  for (int i = 0; i < count; ++i)
    for (const auto& [a, b] : {std::pair{drawn.centre, ends[static_cast<std::size_t>(i)]},
                               std::pair{ends[static_cast<std::size_t>(i)], ends[static_cast<std::size_t>((i + 1) % count)]}})
      for (int k = 0; k <= 32; ++k) {
        const Eigen::Vector3d p = drawn.point(a + k / 32.0 * (b - a));
        low = low.cwiseMin(p);
        high = high.cwiseMax(p);
      }
  net.size = (high - low).norm();
  if (net.jumping >= 0) {
    net.jump = random.uniform(0.002, 0.06);
    net.apart = s.apart;
  }
  name << ", " << count << " spokes at";
  for (const double a : s.angles) name << " " << a;
  if (net.jumping >= 0)
    name << ", spoke " << net.jumping << " bending " << net.jump << " over the size more, " << net.apart
         << " rad from its neighbour";
  for (int i = 0; i < count; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    // δ t² (1 − t)² along the node's normal keeps the spoke's ends and tangents and bends it
    // across the surface at the node by 2δ / |r'(0)|² more, r'(0) of length `length`.
    const Eigen::Vector3d lift =
        i == net.jumping ? Eigen::Vector3d(net.jump / net.size * lengths[k] * lengths[k] / 2 * frame.normal)
                         : Eigen::Vector3d::Zero();
    network.curves.push_back(lifted(drawn.centre, ends[k], lift, 1, i + 2));
    // Rim curves are never lifted, so they lie on the surface even beside the jumping spoke. The
    // last one closes the ring at node 2.
    network.curves.push_back(lifted(ends[k], ends[static_cast<std::size_t>((i + 1) % count)], Eigen::Vector3d::Zero(),
                                    i + 2, (i + 1) % count + 2));
  }
  network.faces = count;
  network.off_surface = drawn.off;
  network.outward = drawn.outward;
  // No outline is measured for these fans: every point counts as inside.
  network.outside = [](const Eigen::Vector3d&) { return 0.0; };
  placeHuntNetwork(network, huntPlacement(random, most_sizes), name);
  return net;
}

}  // namespace tolvane::test_support
