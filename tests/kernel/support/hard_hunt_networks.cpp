/*
 * Builds curve networks on closed-form surfaces and draws them through the flat interface. A shape
 * builder lists curves between numbered nodes in the shape's own coordinates and sets the measures
 * that judge a result: distance off the surface, outward normal, distance outside and area.
 * hardHuntNetwork runs one builder and then places the shape by a random scale, turn and shift.
 * drawHuntNetwork fits each curve in homogeneous form over its chosen knots, places the control
 * points, creates the curve and records its end points and node labels, which DrawnNetwork::create
 * hands on together. Random draws happen in a fixed order, so moving one changes the networks that
 * follow.
 */
#include "support/hard_hunt_networks.h"

#include "interface/tolvane.h"

#include <Eigen/Dense>
#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

namespace tolvane::test_support {

namespace {

constexpr double kPi = std::numbers::pi;

Eigen::Vector3d vector(const std::array<double, 3>& v) { return {v[0], v[1], v[2]}; }

// The coordinates are stored already multiplied by the weight, so sums of these vectors stay
// polynomial; HuntCurve::at divides by the last entry to get the point back.
Eigen::Vector4d homogeneous(const Eigen::Vector3d& p, double w) { return {w * p.x(), w * p.y(), w * p.z(), w}; }

// B-spline basis functions of `degree` over `knots` at t (the span's, Cox-de Boor).
Eigen::VectorXd basis(const std::vector<double>& knots, int degree, double t) {
  // A knot row of m entries carries m - degree - 1 functions: {0, 0, 0, 1, 1, 1} at degree 2 gives
  // 3.
  const int n = static_cast<int>(knots.size()) - degree - 1;
  // One entry per knot interval, the functions of degree 0, more than the n wanted at the end
  // because each higher degree uses up one neighbour.
  Eigen::VectorXd values = Eigen::VectorXd::Zero(static_cast<int>(knots.size()) - 1);
  // The search stops at n - 1, so t at the last knot still falls in the last span and, with
  // clamped ends, gives (0, ..., 0, 1) rather than zeros.
  int span = degree;
  while (span < n - 1 && t >= knots[static_cast<std::size_t>(span + 1)]) ++span;
  values(span) = 1.0;
  // Each pass raises the degree by one in place. Going up in i is required: values(i + 1) must
  // still hold the lower degree when values(i) is overwritten.
  for (int p = 1; p <= degree; ++p)
    for (int i = 0; i + p < static_cast<int>(values.size()); ++i) {
      const auto k = [&](int j) { return knots[static_cast<std::size_t>(j)]; };
      double v = 0.0;
      // An interval of no length, at a repeated knot, adds nothing; the test also keeps out 0 / 0.
      if (k(i + p) > k(i)) v += (t - k(i)) / (k(i + p) - k(i)) * values(i);
      if (k(i + p + 1) > k(i + 1)) v += (k(i + p + 1) - t) / (k(i + p + 1) - k(i + 1)) * values(i + 1);
      values(i) = v;
    }
  return values.head(n);
}

// The spline over `knots` that is the curve itself (it lies in the spline space), found by
// interpolating it at the Greville abscissae; `knots` run over [front, back] for t in [0, 1].
Eigen::MatrixXd splineCoefficients(const std::function<Eigen::Vector4d(double)>& curve, const std::vector<double>& knots,
                                   int degree) {
  const int n = static_cast<int>(knots.size()) - degree - 1;
  const double front = knots.front();
  const double length = knots.back() - front;
  Eigen::MatrixXd system(n, n);
  Eigen::MatrixXd values(n, 4);
  // One row per unknown control point, taken at the average of the `degree` knots after knot i.
  // For {0, 0, 0, 1, 1, 1} at degree 2 these are 0, 0.5 and 1.
  for (int i = 0; i < n; ++i) {
    double greville = 0.0;
    for (int j = 1; j <= degree; ++j) greville += knots[static_cast<std::size_t>(i + j)];
    greville /= degree;
    system.row(i) = basis(knots, degree, greville).transpose();
    // The knots may run over any domain, but the curve takes [0, 1], hence the shift and division.
    values.row(i) = curve((greville - front) / length).transpose();
  }
  // The four columns, the weighted x, y, z and the weight, share one factorization. The result has
  // one homogeneous control point a row.
  return system.fullPivLu().solve(values);
}

// The spline over `knots` (in s) that is the curve drawn at the speed t = s / q(s), q(s) = s + c (1 − s),
// of its parameter t in [0, 1]. Found as the evenly drawn spline over the knots taken back to t,
// each homogeneous control point then times q at the knots it spans (the product its blossom takes
// on under the map), so that the drawn curve is the even one point for point. Interpolated as
// q(s)^d curve(s / q(s)) at the knots' even steps in s, which crowd towards one end in t, a sheet's
// curve of degree 11, only near a polynomial, left a quad's side 1:1000 of the rest 3.8e-5 of its
// length off its curve, bending off the sheet at its end by 176 where the sheet bends by 0.94
// (scaling the unknowns and rows to their sizes left it as far off).
Eigen::MatrixXd unevenSpline(const std::function<Eigen::Vector4d(double)>& curve, const std::vector<double>& knots,
                             int degree, double c) {
  const double front = knots.front();
  const double length = knots.back() - front;
  // q runs from c at the front knot to 1 at the back one and stays positive for c > 0, so the
  // division below is sound and both ends keep their places.
  const auto q = [&](double knot) {
    const double s = (knot - front) / length;
    return s + c * (1 - s);
  };
  std::vector<double> even;
  // With c = 3, a knot at s = 0.5 has q = 2 and goes to t = 0.25, while 0 and 1 stay where they
  // are.
  for (const double knot : knots) even.push_back(front + length * ((knot - front) / length) / q(knot));
  Eigen::MatrixXd coefficients = splineCoefficients(curve, even, degree);
  // The factors use the knots in s, not the ones in `even`. For a line from a to b with c = 3, the
  // control points become 3a and b; at s = 0.5 they sum to 1.5a + 0.5b with weight 2, which is the
  // line's point at t = 0.25.
  for (Eigen::Index i = 0; i < coefficients.rows(); ++i)
    for (int j = 1; j <= degree; ++j) coefficients.row(i) *= q(knots[static_cast<std::size_t>(i + j)]);
  return coefficients;
}

// The map of homogeneous coordinates from the shape's own onto the model's.
Eigen::Matrix4d placement(const HuntNetwork& network) {
  // The shift sits in the fourth column and so is multiplied by a point's weight, as homogeneous
  // coordinates need; the bottom row leaves the weight itself unchanged.
  Eigen::Matrix4d map = Eigen::Matrix4d::Zero();
  map.block<3, 1>(0, 0) = network.scale * network.e1;
  map.block<3, 1>(0, 1) = network.scale * network.e2;
  map.block<3, 1>(0, 2) = network.scale * network.axis;
  map.block<3, 1>(0, 3) = network.origin;
  map(3, 3) = 1.0;
  return map;
}

// Gauss-Legendre nodes and weights of 8 points on [0, 1].
constexpr std::array<double, 8> kGaussNodes = {0.019855071751231856, 0.10166676129318664, 0.2372337950418355,
                                               0.40828267875217505,  0.591717321247825,   0.7627662049581645,
                                               0.8983332387068134,   0.9801449282487681};
// These weights add up to 1, not 2, as the nodes are on [0, 1]; integral therefore multiplies by
// the piece's length alone.
constexpr std::array<double, 8> kGaussWeights = {0.05061426814518813, 0.11119051722668724, 0.15685332293894363,
                                                 0.18134189168918100, 0.18134189168918100, 0.15685332293894363,
                                                 0.11119051722668724, 0.05061426814518813};

// Splits the range into equal pieces and applies the 8-point rule to each, which is exact where f
// is a polynomial of degree 15 or less on a piece.
double integral(const std::function<double(double)>& f, double from, double to, int pieces) {
  double sum = 0.0;
  const double h = (to - from) / pieces;
  for (int i = 0; i < pieces; ++i)
    for (std::size_t k = 0; k < kGaussNodes.size(); ++k) sum += h * kGaussWeights[k] * f(from + h * (i + kGaussNodes[k]));
  return sum;
}

// Chebyshev's T_k(x) and its derivative.
std::pair<double, double> chebyshev(int k, double x) {
  double t0 = 1.0, t1 = x, u0 = 1.0, u1 = 2 * x;  // T and U of the second kind
  // Needed for the value: without it k = 0 would skip the loop and return x in place of 1.
  if (k == 0) return {1.0, 0.0};
  // Both rows follow the same recurrence and differ only in their start. After k - 1 steps t1 is
  // T_k and u0 is U_(k-1).
  for (int i = 1; i < k; ++i) {
    const double t2 = 2 * x * t1 - t0;
    t0 = t1;
    t1 = t2;
    const double u2 = 2 * x * u1 - u0;
    u0 = u1;
    u1 = u2;
  }
  // The derivative of T_k is k U_(k-1). For k = 2 the loop runs once and gives 2x² - 1 and 2 · 2x
  // = 4x.
  return {t1, k * u0};
}

// Angles round a circle, `count` of them, each off its even place by up to a quarter step.
std::vector<double> jitteredAngles(HardInputRandom& random, int count) {
  // Neighbours end up between half a step and one and a half steps apart, so their order round the
  // circle holds; for 5 angles that is 36 to 108 degrees. The first angle may be slightly
  // negative.
  std::vector<double> angles;
  for (int i = 0; i < count; ++i) angles.push_back(2 * kPi * (i + random.uniform(-0.25, 0.25)) / count);
  return angles;
}

Eigen::Vector3d round(double angle, double radius, double height) {
  return {radius * std::cos(angle), radius * std::sin(angle), height};
}

// A part of the unit sphere round the pole (0, 0, 1), with triangles in the first row, where the
// meridians meet, and four-sided faces in a second row.
void poleCap(HardInputRandom& random, HuntNetwork& network, std::ostringstream& name) {
  const int around = random.integer(5, 8);
  const int rows = random.integer(1, 2);
  const double rim = random.uniform(0.4, 1.2);
  const std::vector<double> longitudes = jitteredAngles(random, around);
  name << "cap of " << around << " meridians to polar angle " << rim << " in " << rows << " rows";
  // The whole of row 0 is the pole, node 1. The modulus closes each later row: with 5 meridians,
  // row 1 holds nodes 2 to 6, and i = 5 is node 2 again.
  const auto node = [&](int i, int j) { return j == 0 ? 1 : 2 + (j - 1) * around + i % around; };
  const auto at = [&](int i, int j) {
    const double polar = rim * j / rows;
    return Eigen::Vector3d(std::sin(polar) * std::cos(longitudes[static_cast<std::size_t>(i % around)]),
                           std::sin(polar) * std::sin(longitudes[static_cast<std::size_t>(i % around)]), std::cos(polar));
  };
  for (int j = 1; j <= rows; ++j)
    for (int i = 0; i < around; ++i) {
      // Meridians are great-circle arcs and take the sphere's centre. The parallels below are
      // smaller circles and take the point of the axis at their own height.
      network.curves.push_back(huntArc(Eigen::Vector3d::Zero(), at(i, j - 1), at(i, j), node(i, j - 1), node(i, j)));
      network.curves.push_back(huntArc(Eigen::Vector3d(0, 0, std::cos(rim * j / rows)), at(i, j), at(i + 1, j),
                                       node(i, j), node(i + 1, j)));
    }
  network.faces = around * rows;
  network.off_surface = [](const Eigen::Vector3d& p) { return std::abs(p.norm() - 1.0); };
  network.outward = [](const Eigen::Vector3d& p) { return Eigen::Vector3d(p.normalized()); };
  network.outside = [rim](const Eigen::Vector3d& p) {
    // On the unit sphere the angle past the rim is also the distance along the surface. atan2
    // keeps its accuracy near the pole, where an arc cosine of z would lose it.
    return std::max(0.0, std::atan2(std::hypot(p.x(), p.y()), p.z()) - rim);
  };
  network.area = 2 * kPi * (1 - std::cos(rim));
}

// Spokes from node 1 at the centre of the unit disc, closed by arcs that share this centre, so the
// rim is the exact circle and the area is π.
void flatFan(HardInputRandom& random, HuntNetwork& network, std::ostringstream& name) {
  const int around = random.integer(5, 11);
  const std::vector<double> angles = jitteredAngles(random, around);
  name << "flat fan of " << around << " triangles";
  const auto rimAt = [&](int i) { return round(angles[static_cast<std::size_t>(i % around)], 1.0, 0.0); };
  for (int i = 0; i < around; ++i) {
    network.curves.push_back(huntLine(Eigen::Vector3d::Zero(), rimAt(i), 1, 2 + i));
    network.curves.push_back(huntArc(Eigen::Vector3d::Zero(), rimAt(i), rimAt(i + 1), 2 + i, 2 + (i + 1) % around));
  }
  network.faces = around;
  network.off_surface = [](const Eigen::Vector3d& p) { return std::abs(p.z()); };
  network.outward = [](const Eigen::Vector3d&) { return Eigen::Vector3d::UnitZ(); };
  network.outside = [](const Eigen::Vector3d& p) { return std::max(0.0, std::hypot(p.x(), p.y()) - 1.0); };
  network.area = kPi;
}

// Rulings of alternate rows half a face round from each other (bricks), or all in line with every
// rim split at the middle of each face (a node where it runs straight on), or all in line.
enum class BandLayout { Bricks, SplitRims, Aligned };

// Lays rims and rulings over 2 · around half steps, so that all three layouts share one node
// numbering. Numbers that a layout leaves unused on a rim simply appear in no curve.
void cylinderBand(HardInputRandom& random, HuntNetwork& network, std::ostringstream& name, BandLayout layout) {
  const int around = random.integer(3, 8);
  const int rows = random.integer(2, 3);
  std::vector<double> heights = {0.0};
  for (int j = 0; j < rows; ++j) heights.push_back(heights.back() + random.uniform(0.3, 1.5));
  name << (layout == BandLayout::Bricks ? "brick" : layout == BandLayout::SplitRims ? "split-rim" : "plain")
       << " band of " << around << " round in " << rows << " rows, " << heights.back() << " high";
  // Half steps round: row j's rulings stand at the even ones for even j, at the odd ones else.
  const auto node = [&](int q, int k) { return 1 + k * 2 * around + q % (2 * around); };
  const auto at = [&](int q, int k) { return round(kPi * q / around, 1.0, heights[static_cast<std::size_t>(k)]); };
  const auto firstOf = [&](int j) { return layout == BandLayout::Bricks ? j % 2 : 0; };
  // Rows below the first and above the last have no rulings, so an outer rim takes nodes only from
  // the one row beside it.
  const auto rowHas = [&](int j, int q) { return j >= 0 && j < rows && q % 2 == firstOf(j); };
  // A rim needs a node wherever a ruling meets it from either side. With 3 bricks round, the
  // bottom rim has nodes at q = 0, 2, 4 and arcs of 120 degrees, while an inner rim has all six
  // and arcs of 60.
  for (int k = 0; k <= rows; ++k) {
    std::vector<int> on;
    for (int q = 0; q < 2 * around; ++q)
      if (rowHas(k - 1, q) || rowHas(k, q) || layout == BandLayout::SplitRims) on.push_back(q);
    for (std::size_t i = 0; i < on.size(); ++i) {
      const int from = on[i];
      // The last arc runs past the full turn to the first node. If the nodes are 1, 3, 5 of 6, it
      // goes from 5 to 7, and node() takes 7 back to 1.
      const int to = i + 1 < on.size() ? on[i + 1] : on[0] + 2 * around;
      network.curves.push_back(huntArc(Eigen::Vector3d(0, 0, heights[static_cast<std::size_t>(k)]), at(from, k),
                                       at(to, k), node(from, k), node(to, k)));
    }
  }
  for (int j = 0; j < rows; ++j)
    for (int q = firstOf(j); q < 2 * around; q += 2)
      network.curves.push_back(huntLine(at(q, j), at(q, j + 1), node(q, j), node(q, j + 1)));
  // Extra nodes split sides but add no faces, so the count is the same in the three layouts.
  network.faces = around * rows;
  const double top = heights.back();
  network.off_surface = [](const Eigen::Vector3d& p) { return std::abs(std::hypot(p.x(), p.y()) - 1.0); };
  network.outward = [](const Eigen::Vector3d& p) { return Eigen::Vector3d(Eigen::Vector3d(p.x(), p.y(), 0).normalized()); };
  // The band closes on itself round the axis, so a point can leave it only past the bottom or the
  // top.
  network.outside = [top](const Eigen::Vector3d& p) { return std::max({0.0, -p.z(), p.z() - top}); };
  network.area = 2 * kPi * top;
}

void wavySheet(HardInputRandom& random, HuntNetwork& network, std::ostringstream& name) {
  const int k = random.integer(2, 5);
  // At least 2k cells each way, and never fewer than 4; as k is at most 5, the lower limit never
  // passes the upper limit of 10.
  const int cells = random.integer(std::max(4, 2 * k), 10);
  // T_k has its steepest slope, k², at x = ±1, so dividing by k² keeps the slope along x or y at 2
  // or less. For k = 4 the amplitude is 0.0375 to 0.125, and 0.125 · 16 = 2.
  const double amplitude = random.uniform(0.3, 1.0) * 2.0 / (k * k);
  name << "wavy sheet " << amplitude << " T" << k << "(x) T" << k << "(y) in " << cells << " x " << cells << " cells";
  std::vector<double> lines;
  for (int i = 0; i <= cells; ++i)
    lines.push_back(i == 0 || i == cells ? -1.0 + 2.0 * i / cells : -1.0 + 2.0 * (i + random.uniform(-0.2, 0.2)) / cells);
  const auto height = [k, amplitude](double x, double y) { return amplitude * chebyshev(k, x).first * chebyshev(k, y).first; };
  const auto node = [&](int i, int j) { return 1 + j * (cells + 1) + i; };
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i < cells; ++i) {
      const double fixed = lines[static_cast<std::size_t>(j)];
      const double from = lines[static_cast<std::size_t>(i)];
      const double to = lines[static_cast<std::size_t>(i + 1)];
      // With one coordinate fixed, the height is a polynomial of degree k in the other, so a curve
      // of degree k and weight 1 follows the sheet exactly. The closures copy what they use
      // because they outlive this function.
      const auto along = [=](double t) {
        const double x = from + t * (to - from);
        return Eigen::Vector4d(x, fixed, height(x, fixed), 1.0);
      };
      const auto across = [=](double t) {
        const double y = from + t * (to - from);
        return Eigen::Vector4d(fixed, y, height(fixed, y), 1.0);
      };
      network.curves.push_back({along, k, node(i, j), node(i + 1, j), {}});
      // Here i counts along y and j picks the line in x, so the node indices are swapped compared
      // with the curve above.
      network.curves.push_back({across, k, node(j, i), node(j, i + 1), {}});
    }
  network.faces = cells * cells;
  const auto gradient = [k, amplitude](double x, double y) {
    const auto [tx, dx] = chebyshev(k, x);
    const auto [ty, dy] = chebyshev(k, y);
    return Eigen::Vector2d(amplitude * dx * ty, amplitude * tx * dy);
  };
  network.off_surface = [=](const Eigen::Vector3d& p) {
    // The height gap divided by the slope factor is the distance to first order: exact at zero and
    // close for points near the sheet. On a slope of 1, a gap of 0.01 counts as about 0.0071.
    return std::abs(p.z() - height(p.x(), p.y())) / std::sqrt(1 + gradient(p.x(), p.y()).squaredNorm());
  };
  network.outward = [=](const Eigen::Vector3d& p) {
    const Eigen::Vector2d g = gradient(p.x(), p.y());
    return Eigen::Vector3d(Eigen::Vector3d(-g.x(), -g.y(), 1.0).normalized());
  };
  network.outside = [](const Eigen::Vector3d& p) { return std::max({0.0, std::abs(p.x()) - 1, std::abs(p.y()) - 1}); };
  // The area has no simple closed form and is summed numerically, with pieces in proportion to k
  // so that each wave gets the same number of them.
  network.area = integral(
      [&](double y) {
        return integral([&](double x) { return std::sqrt(1 + gradient(x, y).squaredNorm()); }, -1, 1, 8 * k);
      },
      -1, 1, 8 * k);
}

// A surface of revolution whose radius is a cubic in s, with s from 0 at the bottom to 1 at the
// height `top`.
void vaseBand(HardInputRandom& random, HuntNetwork& network, std::ostringstream& name) {
  const int around = random.integer(3, 8);
  const int rows = random.integer(1, 3);
  const double top = random.uniform(1.0, 3.0);
  const double middle = random.uniform(0.3, 0.7);
  const double sign = random.chance(0.5) ? 1 : -1;
  const double cubic = sign * random.uniform(2.0, 4.0);
  const double linear = random.uniform(-0.5, 0.5);
  // r(s) = 1 + cubic (s − middle)³ + linear (s − middle), bent in below its middle and out above
  // (or the other way), kept off the axis.
  double least = 1e300;
  for (int i = 0; i <= 100; ++i) {
    const double d = i / 100.0 - middle;
    least = std::min(least, cubic * d * d * d + linear * d);
  }
  // Scales down the cubic and linear terms together, so that the least sampled radius is 0.4. A
  // least value of -1.2 gives a factor of 0.5 and a radius of 1 - 0.6.
  const double shrink = least < -0.6 ? -0.6 / least : 1.0;
  const auto radius = [=](double s) {
    const double d = s - middle;
    return 1 + shrink * (cubic * d * d * d + linear * d);
  };
  const auto slope = [=](double s) {
    const double d = s - middle;
    return shrink * (3 * cubic * d * d + linear);
  };
  name << "vase band of " << around << " round in " << rows << " rows, " << top << " high, profile 1 + "
       << shrink * cubic << " (s - " << middle << ")^3 + " << shrink * linear << " (s - " << middle << ")";
  const std::vector<double> longitudes = jitteredAngles(random, around);
  const auto node = [&](int i, int j) { return 1 + j * around + i % around; };
  const auto sAt = [&](int j) { return double(j) / rows; };
  for (int j = 0; j <= rows; ++j)
    for (int i = 0; i < around; ++i) {
      const double h = sAt(j);
      network.curves.push_back(huntArc(Eigen::Vector3d(0, 0, top * h),
                                       round(longitudes[static_cast<std::size_t>(i)], radius(h), top * h),
                                       round(longitudes[static_cast<std::size_t>((i + 1) % around)], radius(h), top * h),
                                       node(i, j), node(i + 1, j)));
      // Rims number one more than rows, so the last one gets its arc but no meridian above it.
      if (j == rows) continue;
      const double phi = longitudes[static_cast<std::size_t>(i)];
      const double from = sAt(j);
      const double to = sAt(j + 1);
      // The longitude is fixed, so x and y are the cubic radius times constants and z is linear:
      // degree 3 with weight 1 is exact.
      const auto meridian = [=](double t) {
        const double s = from + t * (to - from);
        return Eigen::Vector4d(radius(s) * std::cos(phi), radius(s) * std::sin(phi), top * s, 1.0);
      };
      network.curves.push_back({meridian, 3, node(i, j), node(i, j + 1), {}});
    }
  network.faces = around * rows;
  // The profile's nearest point to a section point (ρ, z), from the nearest of a dense row.
  const auto nearest = [=](double rho, double z) {
    double best = 0.0;
    double best_distance = 1e300;
    // The scan goes a tenth beyond both ends of the profile, and the result is not limited to [0,
    // 1]. A point just past a rim is thus measured against the continued profile, and outside
    // reports the overrun separately.
    for (int i = -20; i <= 220; ++i) {
      const double s = i / 200.0;
      const double distance = std::hypot(radius(s) - rho, top * s - z);
      if (distance < best_distance) {
        best_distance = distance;
        best = s;
      }
    }
    // Newton steps on the derivative of half the squared distance. The scan supplies a start near
    // the least distance, since the equation may also hold at points that are not nearest.
    for (int step = 0; step < 30; ++step) {
      const double d = 3 * shrink * cubic * (best - middle);
      const double curvature = 2 * d;  // r''(s)
      const double f = (radius(best) - rho) * slope(best) + (top * best - z) * top;
      const double df = slope(best) * slope(best) + (radius(best) - rho) * curvature + top * top;
      best -= f / df;
    }
    return best;
  };
  network.off_surface = [=](const Eigen::Vector3d& p) {
    const double rho = std::hypot(p.x(), p.y());
    const double s = nearest(rho, p.z());
    return std::hypot(radius(s) - rho, top * s - p.z());
  };
  network.outward = [=](const Eigen::Vector3d& p) {
    const double s = nearest(std::hypot(p.x(), p.y()), p.z());
    // The profile's tangent in (ρ, z) is (slope, top); turned a quarter it becomes (top, -slope),
    // which points away from the axis because top is positive.
    const Eigen::Vector2d across = Eigen::Vector2d(top, -slope(s)).normalized();
    const Eigen::Vector3d out = Eigen::Vector3d(p.x(), p.y(), 0).normalized();
    return Eigen::Vector3d(across.x() * out + across.y() * Eigen::Vector3d::UnitZ());
  };
  network.outside = [top](const Eigen::Vector3d& p) { return std::max({0.0, -p.z(), p.z() - top}); };
  // The ring at s has circumference 2π r(s) and width hypot(r'(s), top) ds.
  network.area = 2 * kPi * integral([&](double s) { return radius(s) * std::hypot(slope(s), top); }, 0, 1, 16);
}

}  // namespace

Eigen::Vector3d HuntCurve::at(double t) const {
  const Eigen::Vector4d h = homogeneous(t);
  return h.head<3>() / h.w();
}

// Exact circular arc as a quadratic with weights 1, w, 1. Both ends must be equally far from
// `centre`, and the arc is the shorter way round, of less than half a turn.
HuntCurve huntArc(const Eigen::Vector3d& centre, const Eigen::Vector3d& a, const Eigen::Vector3d& b, int start, int end) {
  const Eigen::Vector3d ra = a - centre;
  const Eigen::Vector3d rb = b - centre;
  // The arc tangent of cross over dot stays accurate for very short arcs, where an arc cosine
  // would lose digits.
  const double angle = std::atan2(ra.cross(rb).norm(), ra.dot(rb));
  // The middle control point is where the end tangents meet; it runs off to infinity as the angle
  // nears half a turn. For a quarter from (1, 0) to (0, 1) about 0 it is (1, 1) with w = 0.7071,
  // and t = 0.5 gives (0.7071, 0.7071).
  const Eigen::Vector3d corner = centre + (ra + rb) / (1 + std::cos(angle));
  const double w = std::cos(angle / 2);
  const Eigen::Vector4d h0 = homogeneous(a, 1.0), h1 = homogeneous(corner, w), h2 = homogeneous(b, 1.0);
  return {[=](double t) { return Eigen::Vector4d((1 - t) * (1 - t) * h0 + 2 * t * (1 - t) * h1 + t * t * h2); }, 2,
          start, end, {}};
}

HuntCurve huntLine(const Eigen::Vector3d& a, const Eigen::Vector3d& b, int start, int end) {
  const Eigen::Vector4d h0 = homogeneous(a, 1.0), h1 = homogeneous(b, 1.0);
  return {[=](double t) { return Eigen::Vector4d((1 - t) * h0 + t * h1); }, 1, start, end, {}};
}

HuntCurve reversed(HuntCurve curve) {
  // The old function is copied first, as the new one calls it and then takes its place in the same
  // field.
  const auto forward = curve.homogeneous;
  curve.homogeneous = [forward](double t) { return forward(1 - t); };
  std::swap(curve.start, curve.end);
  // Taking 1 - t turns the order round, so the list is reversed to ascend again: {0.2, 0.7}
  // becomes {0.8, 0.3} and then {0.3, 0.8}.
  for (double& t : curve.breaks) t = 1 - t;
  std::reverse(curve.breaks.begin(), curve.breaks.end());
  return curve;
}

Eigen::Vector3d HuntNetwork::local(const Eigen::Vector3d& point) const {
  const Eigen::Vector3d q = (point - origin) / scale;
  // Dot products undo the turn only because e1, e2 and axis are orthogonal unit vectors, which the
  // columns of a rotation are.
  return {q.dot(e1), q.dot(e2), q.dot(axis)};
}

Eigen::Vector3d HuntNetwork::world(const Eigen::Vector3d& p) const {
  return origin + scale * (p.x() * e1 + p.y() * e2 + p.z() * axis);
}

int DrawnNetwork::create(int* surface) const {
  // The arrays run in step: for each curve one id, one point count of 2, six coordinates and two
  // node labels, as drawHuntNetwork appends them.
  return create_g2_multi_patch_surface(curve_ids.data(), static_cast<int>(curve_ids.size()), points.data(),
                                       point_counts.data(), endpoints.data(), surface);
}

HuntNetwork hardHuntNetwork(HardInputRandom& random, HuntShape shape) {
  HuntNetwork network;
  network.shape = shape;
  std::ostringstream name;
  switch (shape) {
    case HuntShape::PoleCap: poleCap(random, network, name); break;
    case HuntShape::FlatFan: flatFan(random, network, name); break;
    case HuntShape::BrickBand: cylinderBand(random, network, name, BandLayout::Bricks); break;
    case HuntShape::SplitRimBand: cylinderBand(random, network, name, BandLayout::SplitRims); break;
    case HuntShape::PlainBand: cylinderBand(random, network, name, BandLayout::Aligned); break;
    case HuntShape::WavySheet: wavySheet(random, network, name); break;
    case HuntShape::VaseBand: vaseBand(random, network, name); break;
  }
  // Placed after the shape is built, so the curves and the measures stay in the shape's own
  // coordinates and only scale, axes and origin change.
  placeHuntNetwork(network, huntPlacement(random, 1e6), name);
  return network;
}

void placeHuntNetwork(HuntNetwork& network, const HuntPlacement& placed, std::ostringstream& name) {
  network.scale = placed.scale;
  network.e1 = placed.turn.col(0);
  network.e2 = placed.turn.col(1);
  network.axis = placed.turn.col(2);
  network.origin = placed.origin;
  name << ", scale " << network.scale;
  if (network.origin.norm() > 0) name << " at " << network.origin.transpose();
  network.name = name.str();
}

HuntPlacement huntPlacement(HardInputRandom& random, double most_sizes) {
  HuntPlacement placed;
  placed.scale = random.logUniform(1e-4, 1e5);
  // One draw a statement, so that every compiler draws them in one order.
  placed.turn =
      Eigen::Quaterniond::FromTwoVectors(Eigen::Vector3d::UnitZ(), vector(random.unitVector())).toRotationMatrix();
  if (random.chance(0.4)) {
    // The shift is counted in sizes of the shape and also held to 1e8 in world units. At scale 1e5
    // the limit is 1e3 sizes, even if most_sizes is 1e6; at scale 1e-4 most_sizes decides, and the
    // shift is at most 100.
    const double sizes = random.logUniform(1.0, std::max(1.0, std::min(most_sizes, 1e8 / placed.scale)));
    placed.origin = placed.scale * sizes * vector(random.unitVector());
  }
  return placed;
}

// Nodes count from 1 and the vector from 0. A number out of range throws instead of reading past
// the labels.
int nodeLabel(const std::vector<int>& labels, int node) {
  if (node < 1 || node > static_cast<int>(labels.size()))
    throw std::out_of_range("node " + std::to_string(node) + " is outside the network's nodes 1.." +
                            std::to_string(labels.size()));
  return labels[static_cast<std::size_t>(node - 1)];
}

DrawnNetwork drawHuntNetwork(const HuntNetwork& network, HardInputRandom& random, const HuntDrawing& drawing) {
  DrawnNetwork drawn;
  int nodes = 0;
  for (const HuntCurve& curve : network.curves) nodes = std::max({nodes, curve.start, curve.end});
  // Sized by the largest node number used, so unused numbers in between have labels too; the
  // labels start as the numbers themselves.
  std::vector<int> labels(static_cast<std::size_t>(nodes));
  std::iota(labels.begin(), labels.end(), 1);
  std::vector<std::size_t> order(network.curves.size());
  std::iota(order.begin(), order.end(), 0);
  // Shuffling renames the nodes and reorders the curves but leaves the network's connections
  // alone, since both ends of a curve go through the same labels.
  if (drawing.other_way) {
    std::shuffle(labels.begin(), labels.end(), random.engine());
    std::shuffle(order.begin(), order.end(), random.engine());
  }
  if (drawing.listed_backwards) std::reverse(order.begin(), order.end());
  for (const std::size_t index : order) {
    HuntCurve curve = network.curves[index];
    // One flip serves both settings; asking for both does not turn the curve back. It works on a
    // copy, so the network can be drawn again.
    if (drawing.other_way || drawing.reversed) {
      const auto forward = curve.homogeneous;
      curve.homogeneous = [forward](double t) { return forward(1 - t); };
      std::swap(curve.start, curve.end);
      for (double& t : curve.breaks) t = 1 - t;
      std::reverse(curve.breaks.begin(), curve.breaks.end());
    }
    int degree = curve.degree;
    std::vector<double> knots;
    // t = s / q(s), q(s) = s + c (1 − s), runs 1 / c as fast as s at one end and c times at the
    // other.
    double c = 1.0;
    if (drawing.uneven_speed) {
      // One draw a statement, so that every compiler draws them in one order.
      const int towards = random.chance(0.5) ? 1 : -1;
      c = std::pow(random.logUniform(3.0, 10.0), towards);
      // The inverse of t = s / q(s), so that knots at the breaks land where the redrawn curve has
      // them. With c = 3, t = 0.25 gives 0.75 / 1.5 = 0.5. It must follow the flip, which changes
      // the breaks.
      for (double& t : curve.breaks) t = c * t / (1 - t + c * t);
    }
    if (drawing.uneven_spans) {
      // The degree is never below the curve's own, or the spline space could not hold the curve.
      degree = random.integer(std::max(3, degree), std::max(7, degree));
      const int spans = random.integer(1, 12);
      std::vector<double> inner;
      double at = 0.0;
      for (int i = 0; i < spans; ++i) inner.push_back(at += random.logUniform(1.0, 30.0));
      const std::array<double, 2> domain = random.domain();
      const double length = domain[1] - domain[0];
      knots.assign(static_cast<std::size_t>(degree + 1), domain[0]);
      // Stops before the last running sum, which equals `at` and would fall on the domain's end.
      // About one knot in five is doubled.
      for (int i = 0; i + 1 < spans; ++i) {
        const double knot = domain[0] + length * inner[static_cast<std::size_t>(i)] / at;
        knots.insert(knots.end(), random.chance(0.2) ? 2 : 1, knot);
      }
      // A knot repeated `degree` times leaves the spline merely continuous there, so a corner in
      // the curve can be reproduced. These knots are appended out of order, hence the sort below.
      for (const double t : curve.breaks) knots.insert(knots.end(), static_cast<std::size_t>(degree), domain[0] + length * t);
      knots.insert(knots.end(), static_cast<std::size_t>(degree + 1), domain[1]);
      std::sort(knots.begin(), knots.end());
    } else {
      knots.assign(static_cast<std::size_t>(degree + 1), 0.0);
      for (const double t : curve.breaks)
        knots.insert(knots.end(), static_cast<std::size_t>(degree), curve.span * t);
      knots.insert(knots.end(), static_cast<std::size_t>(degree + 1), curve.span);
    }
    // Found in the shape's own coordinates and then placed, so that a far place rounds the
    // control points only as it rounds the curve's points.
    // Drawn in a higher degree than its own (uneven spans), a curve keeps the weights q(s)^d of its
    // own degree d, interpolated: the weights of the higher degree, up to c^7 on a line, had a flat
    // grid of cells 1 and 1e-4 wide refused as folding.
    const auto at_speed = [&, c](double s) {
      // At c = 1, q is 1 and this is the curve as it stands. Otherwise the factor clears the
      // denominators of s / q, leaving a polynomial of the curve's degree, and it cancels when the
      // point is divided by its weight.
      const double q = s + c * (1 - s);
      return Eigen::Vector4d(std::pow(q, curve.degree) * curve.homogeneous(s / q));
    };
    // unevenSpline multiplies by one q per degree of the spline, so it is used only when that is
    // the curve's own degree. Control points are rows, hence the transposed placement on the
    // right.
    const Eigen::MatrixXd coefficients =
        (drawing.uneven_speed && degree == curve.degree ? unevenSpline(curve.homogeneous, knots, degree, c)
                                                        : splineCoefficients(at_speed, knots, degree)) *
        placement(network).transpose();
    std::vector<double> points;
    std::vector<double> weights;
    bool rational = false;
    for (int i = 0; i < coefficients.rows(); ++i) {
      const double w = coefficients(i, 3);
      rational = rational || std::abs(w - 1.0) > 1e-12;
      weights.push_back(w);
      // Placement leaves the weights alone, so dividing by w here gives the control point in world
      // coordinates; the weights are passed separately.
      for (int k = 0; k < 3; ++k) points.push_back(coefficients(i, k) / w);
    }
    const int count = static_cast<int>(weights.size());
    // The Bezier call carries neither weights nor knots, so it serves only a single span over [0,
    // 1] with unit weights.
    const int id = rational || drawing.uneven_spans || !curve.breaks.empty() || curve.span != 1.0
                       ? create_curve_nurbs(points.data(), count, weights.data(), knots.data(),
                                            static_cast<int>(knots.size()), degree)
                       : create_curve_bezier(points.data(), count);
    // The ends come from the curve itself, not from the fitted spline, so the solve's rounding
    // does not enter them. A change of speed leaves both ends in place.
    const Eigen::Vector3d a = network.world(curve.at(0.0)), b = network.world(curve.at(1.0));
    drawn.curve_ids.push_back(id);
    drawn.points.insert(drawn.points.end(), {a.x(), a.y(), a.z(), b.x(), b.y(), b.z()});
    drawn.point_counts.push_back(2);
    drawn.endpoints.push_back(nodeLabel(labels, curve.start));
    drawn.endpoints.push_back(nodeLabel(labels, curve.end));
  }
  return drawn;
}

}  // namespace tolvane::test_support
