/*
 * Builds curve networks on surfaces known in closed form and attaches the measures they are judged
 * by. A surface is a bundle of closures: a map from two parameters into space, and an implicit
 * function with its gradient. The network builders lay out paths in the parameter plane, wrap each
 * in a curve that evaluates the surface when asked, and number the nodes from 1; they then set the
 * truth and place the network last. The closures hold copies of what they use, so a network
 * outlives the surface it came from. The remaining functions probe a surface through its map
 * alone.
 */
#include "support/hard_hunt20.h"

#include <Eigen/Geometry>

#include <cmath>
#include <numbers>
#include <sstream>

namespace tolvane::test_support {

namespace {

// The surface's first and second forms at q (the second towards the normal su × sv), by central
// differences of its point.
struct Forms {
  // Both matrices act on ways w in the parameters, not on vectors in space: wᵀ · second · w over
  // wᵀ · first · w is the normal curvature along w, whatever the length of w.
  Eigen::Matrix2d first;
  Eigen::Matrix2d second;
  Eigen::Vector3d su, sv, normal;
};

Forms formsAt(const CarriedSurface& s, const Eigen::Vector2d& q) {
  // Truncation costs about h² and rounding in the second difference about 1e-16 / h², both near
  // 1e-8 for coordinates around 1. A much smaller step would drown `bend` in rounding.
  constexpr double h = 1e-4;
  // The point's first and second derivatives along the way w of the parameters.
  const auto rate = [&](const Eigen::Vector2d& w) { return Eigen::Vector3d((s.point(q + h * w) - s.point(q - h * w)) / (2 * h)); };
  // The result is built as a Vector3d because `point` returns temporaries: an unevaluated Eigen
  // expression would still refer to them after the lambda returned.
  const auto bend = [&](const Eigen::Vector2d& w) {
    return Eigen::Vector3d((s.point(q + h * w) - 2 * s.point(q) + s.point(q - h * w)) / (h * h));
  };
  const Eigen::Vector2d u(1, 0), v(0, 1);
  Forms f;
  f.su = rate(u);
  f.sv = rate(v);
  // Needs su and sv to be independent. At a cone's tip (v = 0) su vanishes, so there is no normal
  // and the first form has no inverse.
  f.normal = f.su.cross(f.sv).normalized();
  const double l = bend(u).dot(f.normal), n = bend(v).dot(f.normal);
  // Along u + v the second derivative is l + 2m + n and along u − v it is l − 2m + n, so their
  // difference is 4m; hence the division by 4.
  const double m = (bend(u + v) - bend(u - v)).dot(f.normal) / 4;
  f.first << f.su.dot(f.su), f.su.dot(f.sv), f.su.dot(f.sv), f.sv.dot(f.sv);
  f.second << l, m, m, n;
  return f;
}

}  // namespace

double areaElement(const CarriedSurface& surface, const Eigen::Vector2d& q) {
  // Only first derivatives are taken here, so the step can be finer than the one in `formsAt`. As
  // a check, the cone with k = 1 at v = 2 gives v √(1 + k²) ≈ 2.83.
  const double h = 1e-6;
  const Eigen::Vector2d du(h, 0), dv(0, h);
  const Eigen::Vector3d su = (surface.point(q + du) - surface.point(q - du)) / (2 * h);
  const Eigen::Vector3d sv = (surface.point(q + dv) - surface.point(q - dv)) / (2 * h);
  return su.cross(sv).norm();
}

// The curve carried onto the surface from the parameters' path `plane`, moved `lift` t² (1 − t)²
// along the surface's normal.
HuntCurve carriedCurve(const CarriedSurface& s, const std::function<Eigen::Vector2d(double)>& plane, double lift, int degree,
                  int start, int end) {
  // The returned curve keeps its own copy of the map, so it may be evaluated after `s` is gone.
  const auto point = s.point;
  return {[=](double t) {
            const Eigen::Vector2d q = plane(t);
            Eigen::Vector3d p = point(q);
            // An unlifted curve never asks for a normal, so it may pass through parameters where
            // su × sv vanishes, such as a cone's tip.
            if (lift != 0.0) {
              constexpr double h = 1e-5;
              const Eigen::Vector3d su = point(q + Eigen::Vector2d(h, 0)) - point(q - Eigen::Vector2d(h, 0));
              const Eigen::Vector3d sv = point(q + Eigen::Vector2d(0, h)) - point(q - Eigen::Vector2d(0, h));
              // The factor and its first derivative vanish at t = 0 and t = 1, so end points and
              // end tangents stay put, while the second derivative there becomes 2 · lift along
              // the normal. The largest shift is lift / 16, at t = 1/2. The differences are not
              // divided by 2h because only their direction counts.
              p += lift * t * t * (1 - t) * (1 - t) * su.cross(sv).normalized();
            }
            // The fourth coordinate is the weight; at 1 throughout, the first three are the point
            // itself.
            return Eigen::Vector4d(p.x(), p.y(), p.z(), 1.0);
          },
          degree, start, end, {}};
}

// The builders call this before `placeHuntNetwork`, while the curves and the closed form still
// share the surface's own coordinates.
void setCarriedTruth(HuntNetwork& network, const CarriedSurface& s) {
  const auto f = s.implicit;
  const auto g = s.gradient;
  // Right to first order only: on the unit sphere f = x² + y² + z² − 1, the point (1.01, 0, 0)
  // gives 0.0201 / 2.02 ≈ 0.00995 for a true distance of 0.01. The gradient must not vanish at p.
  network.off_surface = [f, g](const Eigen::Vector3d& p) { return std::abs(f(p)) / g(p).norm(); };
  network.outward = [g](const Eigen::Vector3d& p) { return g(p).normalized().eval(); };
  network.outside = [](const Eigen::Vector3d&) { return 0.0; };
}


// The parameters are x and y themselves, so a path in them is the curve's shadow on the plane z =
// 0.
CarriedSurface quarticSheet(const QuarticSheet& s) {
  std::ostringstream name;
  name << "z = " << s.p << " x + " << s.q << " y + " << s.a << " x² + 2·" << s.b << " x y + " << s.c << " y² + "
       << s.cubic << " cubic + " << s.quartic << " quartic";
  const auto height = [s](double x, double y) {
    return s.p * x + s.q * y + s.a * x * x + 2 * s.b * x * y + s.c * y * y +
           s.cubic * (x * x * x + 0.7 * x * x * y - 0.4 * x * y * y + 0.9 * y * y * y) +
           s.quartic * (x * x * x * x - 0.6 * x * x * y * y + 0.8 * y * y * y * y);
  };
  // The partial derivatives of `height`, worked out by hand: a change to a term or factor there
  // has to be repeated here, or the distances and normals stop matching the points.
  const auto slope = [s](double x, double y) {
    return Eigen::Vector2d(
        s.p + 2 * s.a * x + 2 * s.b * y + s.cubic * (3 * x * x + 1.4 * x * y - 0.4 * y * y) +
            s.quartic * (4 * x * x * x - 1.2 * x * y * y),
        s.q + 2 * s.b * x + 2 * s.c * y + s.cubic * (0.7 * x * x - 0.8 * x * y + 2.7 * y * y) +
            s.quartic * (-1.2 * x * x * y + 3.2 * y * y * y));
  };
  return {name.str(), [height](const Eigen::Vector2d& q) { return Eigen::Vector3d(q.x(), q.y(), height(q.x(), q.y())); },
          [height](const Eigen::Vector3d& p) { return p.z() - height(p.x(), p.y()); },
          [slope](const Eigen::Vector3d& p) {
            // With z-component 1 the gradient is at least 1 long, so dividing by its length holds
            // on any slope. It points the same way as su × sv, towards +z.
            const Eigen::Vector2d g = slope(p.x(), p.y());
            return Eigen::Vector3d(-g.x(), -g.y(), 1.0);
          }};
}

// Since x y / (x² + y²) = sin 2θ / 2, the height depends on θ alone. The implicit form is
// multiplied through by x² + y² to avoid a division, at the price that its gradient vanishes on
// the whole z axis: networks have to stay off r = 0.
CarriedSurface plueckerConoid(double c) {
  std::ostringstream name;
  name << "Plücker's conoid z = 2·" << c << " x y / (x² + y²)";
  return {name.str(),
          [c](const Eigen::Vector2d& q) {
            return Eigen::Vector3d(q.y() * std::cos(q.x()), q.y() * std::sin(q.x()), c * std::sin(2 * q.x()));
          },
          [c](const Eigen::Vector3d& p) { return p.z() * (p.x() * p.x() + p.y() * p.y()) - 2 * c * p.x() * p.y(); },
          [c](const Eigen::Vector3d& p) {
            // For r > 0 this points against su × sv, so a positive lift moves a curve opposite to
            // the network's outward normal.
            return Eigen::Vector3d(2 * p.x() * p.z() - 2 * c * p.y(), 2 * p.y() * p.z() - 2 * c * p.x(),
                                   p.x() * p.x() + p.y() * p.y());
          }};
}

// The parameters must stay between θ = −π/2 and π/2, where tan θ is finite. The gradient is never
// shorter than |c|, so unlike Plücker's conoid this one can be judged on the axis too, as long as
// c is not 0.
CarriedSurface rightConoid(double c) {
  std::ostringstream name;
  name << "right conoid z = " << c << " y / x";
  return {name.str(),
          [c](const Eigen::Vector2d& q) {
            return Eigen::Vector3d(q.y() * std::cos(q.x()), q.y() * std::sin(q.x()), c * std::tan(q.x()));
          },
          [c](const Eigen::Vector3d& p) { return p.z() * p.x() - c * p.y(); },
          [c](const Eigen::Vector3d& p) { return Eigen::Vector3d(p.z(), -c, p.x()); }};
}

// Here f is the true signed distance and the gradient has length 1: a point at radius 1.1 gives
// 0.1 with no first-order error.
CarriedSurface unitCylinder() {
  return {"cylinder of radius 1",
          [](const Eigen::Vector2d& q) { return Eigen::Vector3d(std::cos(q.x()), std::sin(q.x()), q.y()); },
          [](const Eigen::Vector3d& p) { return std::hypot(p.x(), p.y()) - 1; },
          [](const Eigen::Vector3d& p) { return Eigen::Vector3d(p.x(), p.y(), 0.0).normalized().eval(); }};
}

// Dividing by √(1 + k²) turns the height gap into the distance from the slanting line: with k =
// 0.75 the point (1, 0, 0) is 0.75 / 1.25 = 0.6 away.
CarriedSurface cone(double k) {
  std::ostringstream name;
  name << "cone z = " << k << " ρ";
  return {name.str(),
          [k](const Eigen::Vector2d& q) {
            return Eigen::Vector3d(q.y() * std::cos(q.x()), q.y() * std::sin(q.x()), k * q.y());
          },
          [k](const Eigen::Vector3d& p) { return (k * std::hypot(p.x(), p.y()) - p.z()) / std::hypot(1.0, k); },
          [k](const Eigen::Vector3d& p) {
            // The gradient divides by ρ, so it has no value on the axis, the tip included.
            const double rho = std::hypot(p.x(), p.y());
            return (Eigen::Vector3d(k * p.x() / rho, k * p.y() / rho, -1) / std::hypot(1.0, k)).eval();
          }};
}

// The comparison has no tolerance. A quartic sheet with all coefficients 0 passes, while a = 1e-12
// alone already fails with a height of 9e-14 at the first point.
bool carriedIsPlane(const CarriedSurface& surface) {
  for (const Eigen::Vector2d& q : {Eigen::Vector2d(0.3, -0.2), Eigen::Vector2d(-0.5, 0.4), Eigen::Vector2d(0.1, 0.6)})
    if (std::abs(surface.point(q).z()) > 0.0)
      return false;
  return true;
}

double alongShare(const CarriedSurface& surface, const Eigen::Vector2d& q, const Eigen::Vector2d& way) {
  const Forms f = formsAt(surface, q);
  // The shape operator: its eigenvalues are the principal curvatures k1 and k2, so the trace of
  // its square is k1² + k2² without solving for them.
  const Eigen::Matrix2d shape = f.first.inverse() * f.second;
  const double size = std::sqrt((shape * shape).trace());
  // The length of `way` cancels. On the cylinder this gives 1 round it, 0 along its rulings and
  // 0.5 for the way (1, 1); on a sphere it is 1/√2 in every way. At a flat point the size is 0 and
  // the ratio means nothing.
  return std::abs(way.dot(f.second * way) / way.dot(f.first * way)) / size;
}

std::vector<double> tangentAngles(const CarriedSurface& surface, const Eigen::Vector2d& q,
                                  const std::vector<double>& angles) {
  const Forms f = formsAt(surface, q);
  // e1 and e2 are an orthonormal frame of the tangent plane with su at angle 0, turning towards
  // sv.
  const Eigen::Vector3d e1 = f.su.normalized(), e2 = f.normal.cross(e1);
  std::vector<double> out;
  for (const double a : angles) {
    const Eigen::Vector3d t = std::cos(a) * f.su + std::sin(a) * f.sv;
    // Parameter angles are distorted by the lengths of su and sv and the angle between them. On
    // the cone with k = 0 at v = 2, su is 2 long and sv 1, so π/4 becomes atan(1/2) ≈ 0.464.
    // Results lie between −π and π, so a list going round the node jumps by 2π once.
    out.push_back(std::atan2(t.dot(e2), t.dot(e1)));
  }
  return out;
}

// The centre is node 1 and the end of spoke i is node i + 2. Curves go in as spoke, rim, spoke,
// rim. The last rim returns to the first spoke's end, so the spokes have to go all the way round.
HuntNetwork carriedFan(const CarriedSurface& surface, const Eigen::Vector2d& centre, const std::vector<FanSpoke>& spokes,
                       double size, const HuntPlacement& placed) {
  HuntNetwork network;
  std::ostringstream name;
  name << spokes.size() << " triangles round (" << centre.transpose() << ") on " << surface.name << ", spokes";
  const auto end = [&](const FanSpoke& s) {
    return Eigen::Vector2d(centre + s.length * Eigen::Vector2d(std::cos(s.angle), std::sin(s.angle)));
  };
  const int count = static_cast<int>(spokes.size());
  for (int i = 0; i < count; ++i) {
    const FanSpoke s = spokes[static_cast<std::size_t>(i)];
    name << " " << s.angle;
    if (s.bend != 0.0) name << " bending " << s.bend;
    if (s.sway != 0.0) name << " swaying " << s.sway << " at degree " << s.degree;
    const Eigen::Vector2d way(std::cos(s.angle), std::sin(s.angle)), across(-way.y(), way.x());
    const auto path = [=](double t) {
      // The sine also vanishes at both ends, so the sway starts as t³ and leaves the second
      // derivatives there unchanged too. It swings to either side, about 0.055 · sway of the
      // spoke's length at t = 3/8 and 5/8.
      const double sway = s.sway * t * t * (1 - t) * (1 - t) * std::sin(4 * std::numbers::pi * t);
      return Eigen::Vector2d(centre + s.length * (t * way + sway * across));
    };
    // δ t² (1 − t)² bends the spoke across the surface at its ends by 2δ / |r'|² more.
    const double speed_start = (surface.point(path(1e-6)) - surface.point(path(-1e-6))).norm() / 2e-6;
    // Solves 2δ / |r'|² = bend / size for δ. With bend 0.5, size 2 and speed 3, δ = 0.25 · 9 / 2 =
    // 1.125. The speed is the one at the centre, and measuring it evaluates the map slightly
    // before t = 0.
    const double lift = s.bend / size * speed_start * speed_start / 2;
    network.curves.push_back(carriedCurve(surface, path, lift, s.degree, 1, i + 2));
    // The remainder closes the ring: with 4 spokes the last rim runs from node 5 back to node 2.
    const Eigen::Vector2d a = end(s), b = end(spokes[static_cast<std::size_t>((i + 1) % count)]);
    network.curves.push_back(
        carriedCurve(surface, [=](double t) { return Eigen::Vector2d(a + t * (b - a)); }, 0.0, 11, i + 2, (i + 1) % count + 2));
  }
  network.faces = count;
  setCarriedTruth(network, surface);
  placeHuntNetwork(network, placed, name);
  return network;
}

HuntNetwork carriedWheel(const CarriedSurface& surface, const Eigen::Vector2d& centre, int sides, double inner,
                         double outer, const HuntPlacement& placed) {
  HuntNetwork network;
  std::ostringstream name;
  name << sides << "-sided face in a ring of triangles round (" << centre.transpose() << ") from " << inner << " to "
       << outer << " on " << surface.name;
  // Corners stand evenly in the parameter plane, turned by 0.2 rad from its first axis; a half
  // step gives an outer corner between two inner ones.
  const auto corner = [&](double radius, double step) {
    const double u = 0.2 + 2 * std::numbers::pi * step / sides;
    return Eigen::Vector2d(centre + radius * Eigen::Vector2d(std::cos(u), std::sin(u)));
  };
  const auto side = [&](const Eigen::Vector2d& a, const Eigen::Vector2d& b, int start, int end) {
    network.curves.push_back(
        carriedCurve(surface, [=](double t) { return Eigen::Vector2d(a + t * (b - a)); }, 0.0, 11, start, end));
  };
  // Inner corners are nodes 1 to `sides`, outer ones `sides` + 1 to 2 · `sides`. Each pass adds an
  // inner side, an outer side and the two struts from outer corner i to inner corners i and i + 1.
  // Taking corners at `next` rather than i + 1 gives the closing curves exactly the coordinates
  // the first ones started from.
  for (int i = 0; i < sides; ++i) {
    const int next = (i + 1) % sides;
    side(corner(inner, i), corner(inner, next), i + 1, next + 1);
    side(corner(outer, i + 0.5), corner(outer, next + 0.5), sides + i + 1, sides + next + 1);
    side(corner(inner, i), corner(outer, i + 0.5), i + 1, sides + i + 1);
    side(corner(inner, next), corner(outer, i + 0.5), next + 1, sides + i + 1);
  }
  // With 5 sides there are 10 nodes, 20 curves and 11 faces: 5 triangles on the inner sides, 5 on
  // the outer ones, and the middle face.
  network.faces = 2 * sides + 1;
  setCarriedTruth(network, surface);
  placeHuntNetwork(network, placed, name);
  return network;
}

HuntNetwork carriedFace(const CarriedSurface& surface, const std::vector<Eigen::Vector2d>& corners,
                        const HuntPlacement& placed) {
  HuntNetwork network;
  std::ostringstream name;
  name << corners.size() << "-sided face on " << surface.name << " over";
  const int count = static_cast<int>(corners.size());
  // Corner i is node i + 1 and the last side returns to node 1: three corners give 1 to 2, 2 to 3
  // and 3 to 1.
  for (int i = 0; i < count; ++i) {
    const Eigen::Vector2d a = corners[static_cast<std::size_t>(i)];
    const Eigen::Vector2d b = corners[static_cast<std::size_t>((i + 1) % count)];
    name << " (" << a.transpose() << ")";
    network.curves.push_back(
        carriedCurve(surface, [=](double t) { return Eigen::Vector2d(a + t * (b - a)); }, 0.0, 11, i + 1, (i + 1) % count + 1));
  }
  network.faces = 1;
  setCarriedTruth(network, surface);
  placeHuntNetwork(network, placed, name);
  return network;
}

}  // namespace tolvane::test_support
