/*
 * Draws pairs of planar curves that meet many times or at a shallow angle, and surfaces with
 * points on, near and far from them, and stores both through the flat interface. Curves are
 * described in a local plane z = 0 and carried into the model by their RigidPlacement when stored;
 * CirclePair gives its crossings in that plane, and local() takes a model point back to it.
 * Surface cases skip this step: their handle and points share model coordinates from the start.
 * Draws follow one another on the member generator, so their order decides each case.
 */
#include "support/hard_crossings.h"

#include "interface/tolvane.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tolvane::test_support {

namespace {

// graph() averages three knots for each control point and store() passes this degree on, so a
// change here must also change that average.
constexpr int kDegree = 3;

Point cross(const Point& a, const Point& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

std::vector<double> flat(const std::vector<Point>& points) {
  std::vector<double> values;
  for (const Point& p : points) values.insert(values.end(), p.begin(), p.end());
  return values;
}

}  // namespace

Point RigidPlacement::place(const Point& p) const {
  Point placed = origin;
  for (int k = 0; k < 3; ++k) placed[k] += p[0] * xAxis[k] + p[1] * yAxis[k] + p[2] * zAxis[k];
  return placed;
}

// Undoes place() by dot products alone, which holds because the axes are orthonormal, as
// HardCrossings::placement() makes them.
Point RigidPlacement::local(const Point& placed) const {
  const Point d = {placed[0] - origin[0], placed[1] - origin[1], placed[2] - origin[2]};
  return {dot(d, xAxis), dot(d, yAxis), dot(d, zAxis)};
}

// Exact, not an estimate: graph() puts the control points at the knot averages, which makes x
// linear in the parameter. On the domain [2, 6] with length 8, x = 2 gives 2 + 4 · 2 / 8 = 3.
double GraphSpline::parameterAt(double x) const {
  const double start = knots[kDegree];
  const double end = knots[knots.size() - kDegree - 1];
  return start + (end - start) * x / length;
}

int GraphSpline::store(const RigidPlacement& placement) const {
  std::vector<Point> placed;
  for (const Point& p : points) placed.push_back(placement.place(p));
  const std::vector<double> values = flat(placed);
  return create_curve_bspline(values.data(), static_cast<int>(points.size()), knots.data(),
                              static_cast<int>(knots.size()), kDegree);
}

int CirclePair::storeFirst() const {
  const Point c = placement.place({firstCentre[0], firstCentre[1], 0.0});
  if (!rational) {
    const Point& n = placement.zAxis;
    const Point& s = placement.xAxis;
    return create_curve_circle_enhanced(c[0], c[1], c[2], firstRadius, n[0], n[1], n[2], s[0], s[1], s[2]);
  }
  // The exact nine-point quadratic circle over the square around it.
  static constexpr std::array<std::array<double, 2>, 9> kSquare = {
      {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}}};
  std::vector<Point> points;
  std::vector<double> weights;
  for (std::size_t k = 0; k < kSquare.size(); ++k) {
    points.push_back(placement.place({firstCentre[0] + firstRadius * kSquare[k][0],
                                      firstCentre[1] + firstRadius * kSquare[k][1], 0.0}));
    // Odd points are the square's corners, off the circle, and take the weight cos 45°; even ones
    // lie on it. Halfway along the first quarter both coordinates are (1 + √2) / (2 + √2) ≈ 0.7071
    // of the radius, as on a true circle.
    weights.push_back(k % 2 == 1 ? std::sqrt(0.5) : 1.0);
  }
  // Each inner knot is doubled so that every quarter is its own quadratic arc; 9 points of degree
  // 2 need 12 knots.
  const std::vector<double> knots = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
  const std::vector<double> values = flat(points);
  return create_curve_nurbs(values.data(), 9, weights.data(), knots.data(), static_cast<int>(knots.size()), 2);
}

int CirclePair::storeSecond() const {
  CirclePair swapped = *this;
  std::swap(swapped.firstCentre, swapped.secondCentre);
  std::swap(swapped.firstRadius, swapped.secondRadius);
  return swapped.storeFirst();
}

// a is the way from the first centre to the common chord and h half the chord. Radii 3 and 4 at
// distance 5 give a = 18 / 10 = 1.8 and h = √(9 - 3.24) = 2.4. The clamp at zero keeps circles
// that barely touch from giving NaN; they return one point twice. The centres must differ, since d
// divides.
std::vector<std::array<double, 2>> CirclePair::crossings() const {
  const double dx = secondCentre[0] - firstCentre[0];
  const double dy = secondCentre[1] - firstCentre[1];
  const double d = std::hypot(dx, dy);
  const double a = (d * d + firstRadius * firstRadius - secondRadius * secondRadius) / (2.0 * d);
  const double h = std::sqrt(std::max(0.0, firstRadius * firstRadius - a * a));
  const double mx = firstCentre[0] + a * dx / d;
  const double my = firstCentre[1] + a * dy / d;
  return {{mx - h * dy / d, my + h * dx / d}, {mx + h * dy / d, my - h * dx / d}};
}

RigidPlacement HardCrossings::placement() {
  RigidPlacement p;
  p.zAxis = random_.unitVector();
  const Point helper = std::abs(p.zAxis[0]) < 0.9 ? Point{1, 0, 0} : Point{0, 1, 0};
  Point x = cross(helper, p.zAxis);
  const double length = std::sqrt(dot(x, x));
  for (double& c : x) c /= length;
  p.xAxis = x;
  p.yAxis = cross(p.zAxis, x);
  p.origin = random_.farShift();
  return p;
}

// The heights are given to the control points, so the spline follows `height` without passing
// through it exactly. count must be at least 4, or there is no span to scale the knots by.
GraphSpline HardCrossings::graph(int count, const std::array<double, 2>& domain, double length,
                                 const std::function<double(double)>& height) {
  GraphSpline g;
  g.length = length;
  // Clamped knots whose spans differ by up to a factor of three.
  std::vector<double> interior{0.0};
  for (int k = 0; k < count - kDegree; ++k) interior.push_back(interior.back() + random_.uniform(1.0, 3.0));
  g.knots.assign(kDegree, domain[0]);
  for (double s : interior) g.knots.push_back(domain[0] + (domain[1] - domain[0]) * s / interior.back());
  // Scaling can miss the domain's end by a rounding; setting it makes the last four knots equal,
  // as a clamped end needs.
  g.knots.back() = domain[1];
  g.knots.insert(g.knots.end(), kDegree, domain[1]);
  for (int i = 0; i < count; ++i) {
    const double greville = (g.knots[i + 1] + g.knots[i + 2] + g.knots[i + 3]) / 3.0;
    const double x = length * (greville - domain[0]) / (domain[1] - domain[0]);
    g.points.push_back({x, height(x), 0.0});
  }
  return g;
}

GraphPair HardCrossings::graphPair() {
  GraphPair pair;
  const double length = random_.uniform(1.0, 10.0);
  const double phase = random_.uniform(0.0, 2.0 * std::numbers::pi);
  if (random_.chance(0.6)) {
    // Two waves that nearly touch by each peak of cos(ωx) and cross there twice, δ apart.
    pair.kind = "near-tangent";
    const int peaks = random_.integer(1, 5);
    const double omega = 2.0 * std::numbers::pi * peaks / length;
    const double delta = random_.logUniform(1e-2, 1e-1);
    const double amplitude = random_.uniform(0.05, 0.3) * length / peaks;
    // The second formula differs from the first by amplitude · (cos(ωx) - c), which is zero half a
    // δ either side of a peak and at most amplitude · (1 - c). With ω = 2π and δ = 0.1, c is about
    // 0.951, so the waves part by under a twentieth of the amplitude between such crossings.
    const double c = std::cos(0.5 * omega * delta);
    const double waves = random_.uniform(0.5, 3.0) * peaks;
    const auto base = [=](double x) { return 0.2 * length * std::sin(2.0 * std::numbers::pi * waves * x / length + phase); };
    // Drawn before the call because the argument list draws too, and arguments may be evaluated in
    // any order.
    const auto firstDomain = random_.domain();
    pair.first = graph(std::max(12, static_cast<int>(12 * waves)) + random_.integer(0, 20), firstDomain, length, base);
    const auto secondDomain = random_.domain();
    pair.second = graph(std::max(12, static_cast<int>(12 * waves)) + random_.integer(0, 20), secondDomain, length,
                        [=](double x) { return base(x) - amplitude * (std::cos(omega * x) - c); });
  } else {
    pair.kind = "many crossings";
    const double waves = random_.uniform(5.0, 30.0);
    const double amplitude = random_.uniform(0.05, 0.5) * length / waves;
    const auto firstDomain = random_.domain();
    pair.first = graph(static_cast<int>(8 * waves) + random_.integer(0, 20), firstDomain, length, [=](double x) {
      return amplitude * std::sin(2.0 * std::numbers::pi * waves * x / length + phase);
    });
    const auto secondDomain = random_.domain();
    // The sine's angle runs from 0 to 3, short of π, so these heights stay between 0.1 and 0.4 of
    // the first wave's amplitude. The first formula therefore passes them twice a wave, about 10
    // times for 5 waves.
    pair.second = graph(random_.integer(6, 25), secondDomain, length, [=](double x) {
      return 0.3 * amplitude * std::sin(3.0 * x / length) + 0.1 * amplitude;
    });
  }
  pair.placement = placement();
  return pair;
}

CirclePair HardCrossings::closeCircles() {
  CirclePair pair;
  pair.rational = random_.chance(0.5);
  // The chord through both crossings is the line x = a; the second centre lies beyond it (the
  // circles touch from outside) or on the same side (from inside). The arcs between the crossings
  // part by well over any tolerance, so that the two crossings are two meetings.
  double a = 0.0;
  double b = 0.0;
  double side = 1.0;
  // Starting from zero forces a first draw. A radius of 0.5 with half chord 0.05 bulges 0.0025
  // past the chord, but a radius of 5 with 0.005 just 2.5e-6, so flat pairs are drawn again. Equal
  // radii on the same side part by zero and are rejected too, which keeps the centres apart for
  // crossings().
  for (double parting = 0.0; parting < 1e-4;) {
    pair.firstRadius = random_.logUniform(0.5, 5.0);
    pair.secondRadius = random_.logUniform(0.5, 5.0);
    const double halfChord = 0.5 * random_.logUniform(1e-2, 1e-1);
    a = std::sqrt(pair.firstRadius * pair.firstRadius - halfChord * halfChord);
    b = std::sqrt(pair.secondRadius * pair.secondRadius - halfChord * halfChord);
    side = random_.chance(0.5) ? 1.0 : -1.0;
    const double firstSag = pair.firstRadius - a;
    const double secondSag = pair.secondRadius - b;
    parting = side > 0.0 ? firstSag + secondSag : std::abs(firstSag - secondSag);
  }
  const double angle = random_.uniform(0.0, 2.0 * std::numbers::pi);
  // When the circles touch from inside this may be negative; the second centre then lies opposite
  // the angle, and crossings() still holds as it works from the centres.
  const double distance = a + side * b;
  pair.firstCentre = {0.0, 0.0};
  pair.secondCentre = {distance * std::cos(angle), distance * std::sin(angle)};
  pair.placement = placement();
  return pair;
}

std::vector<Point> HardSurfacePoints::pointsAround(int count, double low, double high) {
  const auto nearAnEdge = [this] {
    const double edge = random_.chance(0.5) ? 0.0 : 1.0;
    return edge + random_.uniform(-0.15, 0.15);
  };
  std::vector<Point> points;
  for (int k = 0; k < count; ++k) {
    double x = random_.uniform(-0.3, 1.3);
    double y = random_.uniform(-0.3, 1.3);
    if (k % 3 == 0) {
      // Near an edge or a corner, on either side of it.
      x = nearAnEdge();
      if (random_.chance(0.5)) y = nearAnEdge();
      if (random_.chance(0.5)) std::swap(x, y);
    }
    points.push_back({x, y, random_.uniform(low, high)});
  }
  return points;
}

SurfaceCase HardSurfacePoints::wavyBicubic(int pointCount) {
  constexpr int kNet = 8;
  const double amplitude = random_.uniform(0.05, 0.4);
  std::vector<double> net;
  for (int i = 0; i < kNet; ++i)
    for (int j = 0; j < kNet; ++j) {
      const double sign = (i + j) % 2 == 0 ? 1.0 : -1.0;
      // Neighbours pull opposite ways like a chessboard. The net stays within amplitude + 0.02,
      // and the points are drawn up to twice the amplitude, so some can stand clear of the
      // surface.
      net.insert(net.end(), {i / (kNet - 1.0), j / (kNet - 1.0), sign * amplitude + random_.uniform(-0.02, 0.02)});
    }
  return {"wavy bicubic", create_surface_bspline_clamped(net.data(), kNet, kNet, 3, 3),
          pointsAround(pointCount, -2.0 * amplitude, 2.0 * amplitude)};
}

SurfaceCase HardSurfacePoints::rationalBicubic(int pointCount, double spread) {
  constexpr int kNet = 6;
  std::vector<double> net;
  std::vector<double> weights;
  const double bend = random_.uniform(0.2, 1.0);
  for (int i = 0; i < kNet; ++i)
    for (int j = 0; j < kNet; ++j) {
      const double x = i / (kNet - 1.0);
      const double y = j / (kNet - 1.0);
      net.insert(net.end(), {x, y, bend * (x - 0.5) * (y - 0.5) + random_.uniform(-0.1, 0.1)});
      // A spread of 4 draws weights from 0.25 to 4, evenly in ratio. They must stay positive so
      // that the surface keeps within the hull of its net.
      weights.push_back(random_.logUniform(1.0 / spread, spread));
    }
  const std::vector<double> knots = {0, 0, 0, 0, 1.0 / 3.0, 2.0 / 3.0, 1, 1, 1, 1};
  const int handle = create_surface_nurbs(net.data(), kNet, kNet, weights.data(), knots.data(), 10, knots.data(), 10,
                                          3, 3);
  return {"rational bicubic", handle, pointsAround(pointCount, -0.6, 0.6)};
}

SurfaceCase HardSurfacePoints::periodic(int pointCount) {
  SurfaceCase c;
  const bool torus = random_.chance(0.5);
  c.kind = torus ? "torus" : "cylinder";
  const double radius = random_.uniform(0.5, 2.0);
  const double height = random_.uniform(0.5, 3.0);
  c.handle = torus ? create_surface_torus(0, 0, 0, 0, 0, 1, radius, 0.3 * radius)
                   : create_surface_cylinder(0, 0, 0, radius, 0, 0, 1, height);
  for (int k = 0; k < pointCount; ++k) {
    // Around the axis, often next to the seam at angle 0, from inside to well outside.
    const double angle =
        k % 3 == 0 ? random_.uniform(-0.05, 0.05) : random_.uniform(0.0, 2.0 * std::numbers::pi);
    // The torus's tube spans 0.7 to 1.3 radii from the axis, so this range reaches its hole, its
    // inside and the space around it.
    const double r = radius * random_.uniform(0.3, 1.8);
    const double z = torus ? random_.uniform(-0.6, 0.6) * radius : random_.uniform(-0.3, 1.3) * height;
    c.points.push_back({r * std::cos(angle), r * std::sin(angle), z});
  }
  return c;
}

SurfaceCase HardSurfacePoints::hardBicubic(HardShape shape, int pointCount) {
  // Heights at most 1e-7 (a nearly flat sheet), up to ±0.6 between neighbours (radii of curvature
  // far below the size), gentle heights with the edge v = 0 drawn into the point (0.5, 0, 0), or
  // ripples a tenth of the gap between the sheets of a fold, whose finer net the index cuts into
  // patches small enough for their distance to be shown convex.
  constexpr double kFoldGap = 0.02;
  const bool folded = shape == HardShape::Folded;
  const int kNet = folded ? 20 : 8;
  const double amplitude = shape == HardShape::NearlyFlat    ? 1e-7
                           : shape == HardShape::SharplyBent ? 0.6
                           : folded                          ? 0.1 * kFoldGap
                                                             : 0.2;
  std::vector<double> heights(kNet * kNet);
  // Half the rows are drawn and the rest mirrored, which makes the net symmetric about x = 0.5;
  // kNet must be even for the two halves to fill it. With 8 rows, row 0 is copied to 7 and row 3
  // to 4.
  for (int i = 0; i < kNet / 2; ++i)
    for (int j = 0; j < kNet; ++j) {
      const double sign = (i + j) % 2 == 0 ? 1.0 : -1.0;
      const double h = shape == HardShape::NearlyFlat ? random_.uniform(-amplitude, amplitude)
                                                      : sign * amplitude * random_.uniform(0.5, 1.0);
      heights[i * kNet + j] = h;
      heights[(kNet - 1 - i) * kNet + j] = h;
    }
  std::vector<double> net;
  for (int i = 0; i < kNet; ++i)
    for (int j = 0; j < kNet; ++j) {
      const double x = i / (kNet - 1.0);
      const double y = j / (kNet - 1.0);
      const bool collapsed = shape == HardShape::CollapsedEdge && j == 0;
      if (folded) {
        // Out along y on the lower sheet, turning at y = 1, and back on the upper one over rows
        // half a row apart from those below, so that the samples of the sheets do not lie one
        // above the other.
        const bool out = j < kNet / 2;
        // With 20 columns, j = 9 and j = 10 both give 1, the turn of the fold; j = 19 gives 0.5 /
        // 9.5 ≈ 0.053, so the upper sheet stops short of y = 0.
        const double along = out ? j / (kNet / 2 - 1.0) : (kNet - 0.5 - j) / (kNet / 2 - 0.5);
        net.insert(net.end(), {x, along, (out ? 0.0 : kFoldGap) + heights[i * kNet + j]});
      } else {
        net.insert(net.end(), {collapsed ? 0.5 : x, y, collapsed ? 0.0 : heights[i * kNet + j]});
      }
    }
  // Indexed by the shape's value, so the names must stay in the order of HardShape.
  static const char* const kinds[] = {"nearly flat bicubic", "sharply bent bicubic", "bicubic with a collapsed edge",
                                      "bicubic folded into two sheets"};
  SurfaceCase c{kinds[static_cast<int>(shape)], create_surface_bspline_clamped(net.data(), kNet, kNet, 3, 3), {}};
  // Without this floor the nearly flat sheet's points would lie within 2e-7 of it, and none would
  // test a real distance in height.
  const double reach = std::max(amplitude, 0.05);
  c.points = folded ? pointsAround(pointCount / 2, -kFoldGap, 2.0 * kFoldGap)
                    : pointsAround(pointCount / 2, -2.0 * reach, 2.0 * reach);
  // The second half takes turns between points on the surface, points a thousand units away, and
  // points on the net's plane of symmetry. It evaluates through c.handle, so the surface must be
  // created first.
  for (int k = static_cast<int>(c.points.size()); k < pointCount; ++k) {
    if (k % 3 == 0) {
      const double v = random_.uniform(0.0, 1.0);
      const double u = random_.uniform(0.0, 1.0);
      const HostPoint3D p = evaluate_surface_at_parameter(c.handle, u, v);
      c.points.push_back({p.x, p.y, p.z});
    } else if (k % 3 == 1) {
      const double angle = random_.uniform(0.0, 2.0 * std::numbers::pi);
      const double z = random_.uniform(-1.0, 1.0);
      // A height drawn evenly with this matching radius spreads the directions evenly over the
      // sphere, without crowding at its poles.
      const double r = std::sqrt(1.0 - z * z);
      c.points.push_back({0.5 + 1e3 * r * std::cos(angle), 0.5 + 1e3 * r * std::sin(angle), 1e3 * z});
    } else {
      // Off the sheet at x = 0.5, the mirrored halves can offer two equally near places, so a
      // nearest point need not be unique.
      c.points.push_back({0.5, random_.uniform(-0.2, 1.2), random_.uniform(-2.0 * reach, 2.0 * reach)});
    }
  }
  return c;
}

}  // namespace tolvane::test_support
