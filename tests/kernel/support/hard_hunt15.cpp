/*
 * Builds test networks of curves on surfaces known in closed form: fans and grids on a polynomial
 * height sheet, and a band of an ellipsoid. Each builder adds curves with the numbers of their end
 * nodes, counted from 1, and sets the face count, the area and three truths: distance off the
 * surface, outward normal, and how far a point lies past the outline. placeHuntNetwork is called
 * last, once all of these are filled in. The functions stored in a network hold copies of what
 * they use, so they outlive the builder's locals.
 */
#include "support/hard_hunt15.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

namespace tolvane::test_support {

namespace {

double beyond(double value, double low, double high) { return std::max({0.0, low - value, value - high}); }

// An upper bound that holds for a segment in any direction, not the least degree of a given one: z
// = x y (b = 0.5) is straight along the x axis, yet its lift still counts as degree 2.
int sheetDegree(const CubicSheet& sheet) {
  if (sheet.epsilon != 0.0) return 3;
  return sheet.a != 0.0 || sheet.b != 0.0 || sheet.c != 0.0 ? 2 : 1;
}

// The sheet's lift of the segment from a to b of the plane.
HuntCurve liftedSegment(const CubicSheet& sheet, const Eigen::Vector2d& a, const Eigen::Vector2d& b, int start,
                        int end) {
  // x and y are linear in t, so the height is a polynomial in t of the sheet's degree, and the
  // weight stays 1.
  return {[=](double t) {
            const Eigen::Vector2d xy = a + t * (b - a);
            return Eigen::Vector4d(xy.x(), xy.y(), sheet.height(xy.x(), xy.y()), 1.0);
          },
          sheetDegree(sheet), start, end, {}};
}

// Sets the sheet's distance (to first order) and normal.
void setSheet(HuntNetwork& network, const CubicSheet& sheet) {
  // The gap along z, shortened by the tilt: 0.1 above a sheet of slope (1, 0) is 0.1 / √2 ≈ 0.071
  // away. The sheet is read at the point's own x and y, not at its foot, hence exact only for a
  // plane.
  network.off_surface = [sheet](const Eigen::Vector3d& p) {
    const Eigen::Vector2d s = sheet.slope(p.x(), p.y());
    return std::abs(p.z() - sheet.height(p.x(), p.y())) / std::sqrt(1 + s.squaredNorm());
  };
  network.outward = [sheet](const Eigen::Vector3d& p) {
    const Eigen::Vector2d s = sheet.slope(p.x(), p.y());
    return Eigen::Vector3d(-s.x(), -s.y(), 1).normalized().eval();
  };
}

void nameSheet(std::ostringstream& name, const CubicSheet& s) {
  name << " on z = " << s.p << " x + " << s.q << " y + " << s.a << " x² + 2·" << s.b << " x y + " << s.c << " y² + "
       << s.epsilon << " cubic";
}

}  // namespace

double CubicSheet::height(double x, double y) const {
  return p * x + q * y + a * x * x + 2 * b * x * y + c * y * y +
         epsilon * (x * x * x + 0.7 * x * x * y - 0.4 * x * y * y + 0.9 * y * y * y);
}

// The gradient of height, term by term. The two must be changed together, since the distances and
// normals set by setSheet rest on this one.
Eigen::Vector2d CubicSheet::slope(double x, double y) const {
  return {p + 2 * a * x + 2 * b * y + epsilon * (3 * x * x + 1.4 * x * y - 0.4 * y * y),
          q + 2 * b * x + 2 * c * y + epsilon * (0.7 * x * x - 0.8 * x * y + 2.7 * y * y)};
}

// The centre is node 1 and rim corner i is node i + 2. Each turn of the loop adds a spoke and then
// the chord to the next corner, the last chord closing on node 2. With 5 spokes that is 10 curves
// and 5 faces.
HuntNetwork sheetFan(const CubicSheet& sheet, const Eigen::Vector2d& centre, double radius, int spokes, double start,
                     const HuntPlacement& placed) {
  HuntNetwork network;
  std::ostringstream name;
  name << spokes << " triangles round (" << centre.transpose() << ") of radius " << radius;
  nameSheet(name, sheet);
  std::vector<Eigen::Vector2d> rim;
  for (int i = 0; i < spokes; ++i) {
    const double u = start + 2 * std::numbers::pi * i / spokes;
    rim.push_back(centre + radius * Eigen::Vector2d(std::cos(u), std::sin(u)));
  }
  for (int i = 0; i < spokes; ++i) {
    network.curves.push_back(liftedSegment(sheet, centre, rim[i], 1, i + 2));
    network.curves.push_back(liftedSegment(sheet, rim[i], rim[(i + 1) % spokes], i + 2, (i + 1) % spokes + 2));
  }
  network.faces = spokes;
  setSheet(network, sheet);
  // Beyond the polygon of chords, in the plane: the farthest any chord's line is crossed.
  network.outside = [=](const Eigen::Vector3d& p) {
    // The corners run counterclockwise, so turning a chord's direction clockwise points out of the
    // polygon. Starting from 0 makes every inside point give 0. Past a corner the result is the
    // larger of the distances to the chords' lines, which is less than the distance to the corner
    // itself.
    double most = 0.0;
    for (int i = 0; i < spokes; ++i) {
      const Eigen::Vector2d a = rim[i], b = rim[(i + 1) % spokes], along = (b - a).normalized();
      const Eigen::Vector2d out(along.y(), -along.x());
      most = std::max(most, (Eigen::Vector2d(p.x(), p.y()) - a).dot(out));
    }
    return most;
  };
  // The polygon's area in the plane, not that of the lifted surface: n triangles of r² sin(2π / n)
  // / 2 each.
  network.area = spokes * radius * radius * std::sin(2 * std::numbers::pi / spokes) / 2;
  placeHuntNetwork(network, placed, name);
  return network;
}

// Needs nx and ny of at least 1, which divide the extent, and a positive extent, as the outline
// takes `corner` for its lower end. A side shared by two cells is added once: 2 × 2 cells have 12
// sides, and 4 more curves when halved.
HuntNetwork sheetGrid(const CubicSheet& sheet, const Eigen::Vector2d& corner, const Eigen::Vector2d& extent, int nx,
                      int ny, bool diagonals, const HuntPlacement& placed) {
  HuntNetwork network;
  std::ostringstream name;
  name << nx << " × " << ny << (diagonals ? " cells halved" : " cells") << " from (" << corner.transpose() << ") over (" << extent.transpose() << ")";
  nameSheet(name, sheet);
  const auto at = [&](int i, int j) {
    return Eigen::Vector2d(corner.x() + extent.x() * i / nx, corner.y() + extent.y() * j / ny);
  };
  // Row by row, nx + 1 nodes to a row: with nx = 3, node(2, 1) is 1·4 + 2 + 1 = 7.
  const auto node = [&](int i, int j) { return j * (nx + 1) + i + 1; };
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i < nx; ++i) network.curves.push_back(liftedSegment(sheet, at(i, j), at(i + 1, j), node(i, j), node(i + 1, j)));
  for (int i = 0; i <= nx; ++i)
    for (int j = 0; j < ny; ++j) network.curves.push_back(liftedSegment(sheet, at(i, j), at(i, j + 1), node(i, j), node(i, j + 1)));
  if (diagonals)
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; ++j)
        network.curves.push_back(liftedSegment(sheet, at(i, j), at(i + 1, j + 1), node(i, j), node(i + 1, j + 1)));
  network.faces = (diagonals ? 2 : 1) * nx * ny;
  setSheet(network, sheet);
  const Eigen::Vector2d far = corner + extent;
  network.outside = [=](const Eigen::Vector3d& p) {
    // The larger of the two overshoots, not their hypotenuse: 0.3 past one side and 0.4 past the
    // other gives 0.4.
    return std::max(beyond(p.x(), corner.x(), far.x()), beyond(p.y(), corner.y(), far.y()));
  };
  network.area = extent.x() * extent.y();
  placeHuntNetwork(network, placed, name);
  return network;
}

// The arcs are drawn on the unit sphere and then stretched by the radii. The band is open, with
// faces + 1 meridians, so faces · step has to stay below 2π.
HuntNetwork ellipsoidBand(const Eigen::Vector3d& radii, double low, double high, int faces, double step,
                          const HuntPlacement& placed) {
  HuntNetwork network;
  std::ostringstream name;
  name << faces << " faces of " << step << " rad round the ellipsoid of radii " << radii.transpose()
       << " between latitudes " << low << " and " << high;
  // Centres the band on longitude 0, so that it ends at −first: 4 faces of 0.5 rad run from −1 to
  // 1. This keeps it clear of the jump of atan2 at ±π, which the outline test relies on.
  const double first = -faces * step / 2;
  const auto sphere = [&](int i, int j) {
    const double u = first + i * step, v = j == 0 ? low : high;
    return Eigen::Vector3d(std::cos(v) * std::cos(u), std::cos(v) * std::sin(u), std::sin(v));
  };
  const auto node = [&](int i, int j) { return j * (faces + 1) + i + 1; };
  const auto stretched = [radii](HuntCurve curve) {
    // The old function is copied out first; the new one calls that copy, not itself.
    const auto round = curve.homogeneous;
    curve.homogeneous = [round, radii](double t) {
      Eigen::Vector4d h = round(t);
      // Scaling the first three homogeneous coordinates and leaving the weight alone scales the
      // point itself, so the curve keeps its degree and stays exact.
      h.head<3>() = h.head<3>().cwiseProduct(radii);
      return h;
    };
    return curve;
  };
  for (int j = 0; j <= 1; ++j)
    for (int i = 0; i < faces; ++i)
      network.curves.push_back(stretched(huntArc(Eigen::Vector3d(0, 0, sphere(i, j).z()), sphere(i, j),
                                                 sphere(i + 1, j), node(i, j), node(i + 1, j))));
  for (int i = 0; i <= faces; ++i)
    network.curves.push_back(
        stretched(huntArc(Eigen::Vector3d::Zero(), sphere(i, 0), sphere(i, 1), node(i, 0), node(i, 1))));
  network.faces = faces;
  const Eigen::Vector3d inverse = radii.cwiseInverse();
  network.off_surface = [inverse](const Eigen::Vector3d& p) {
    const Eigen::Vector3d q = p.cwiseProduct(inverse);
    // The implicit form |q|² − 1 over the length of its gradient, right to first order: with all
    // radii 2, a point 2.1 from the centre gives 0.1025 / 1.05 ≈ 0.098 for a true 0.1.
    return std::abs(q.squaredNorm() - 1) / (2 * q.cwiseProduct(inverse).norm());
  };
  network.outward = [inverse](const Eigen::Vector3d& p) {
    return p.cwiseProduct(inverse).cwiseProduct(inverse).normalized().eval();
  };
  network.outside = [=](const Eigen::Vector3d& p) {
    // Taken back to the unit sphere, where latitude and longitude are those the band was drawn
    // from. The result is in radians, not a length; the clamp keeps rounding just past 1 from
    // making asin return NaN.
    const Eigen::Vector3d q = p.cwiseProduct(inverse).normalized();
    return std::max(beyond(std::asin(std::clamp(q.z(), -1.0, 1.0)), low, high),
                    beyond(std::atan2(q.y(), q.x()), first, -first));
  };
  network.area = 0.0;
  placeHuntNetwork(network, placed, name);
  return network;
}

}  // namespace tolvane::test_support
