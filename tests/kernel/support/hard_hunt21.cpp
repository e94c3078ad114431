/*
 * Adds further closed-form surfaces and the networks drawn on them, along two routes. The
 * patchwork carries paths through a surface's parameters, as interpolated curves. The caps, lunes
 * and triangles are instead circular arcs laid out on the unit sphere, where needed stretched
 * along z into a spheroid, and use the surface only as their truth. Either way the curves come
 * first, then the face count, the truth and the placement. Nodes are numbered by formula, and
 * curves that meet must compute the same number and the same point.
 */
#include "support/hard_hunt21.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

namespace tolvane::test_support {

namespace {

// A unit sphere's arc from a to b about `centre`, its z then stretched by c.
HuntCurve stretchedArc(const Eigen::Vector3d& centre, const Eigen::Vector3d& a, const Eigen::Vector3d& b, double c,
                       int start, int end) {
  // Centre and end points are those on the unit sphere, before stretching; passing stretched
  // points would no longer describe a circle.
  HuntCurve arc = huntArc(centre, a, b, start, end);
  // The original closure is copied out before the member is replaced, so the new one wraps it
  // rather than calling itself.
  const auto round = arc.homogeneous;
  arc.homogeneous = [round, c](double t) {
    Eigen::Vector4d h = round(t);
    // Scaling z while leaving the weight alone scales the projected z by exactly c, so the arc
    // stays rational with no interpolation.
    h.z() *= c;
    return h;
  };
  return arc;
}

// The angle is measured from the +z pole, so π/2 is the equator; the spheroid's second parameter
// is a latitude, π/2 minus this.
Eigen::Vector3d polar(double longitude, double polar_angle) {
  return {std::sin(polar_angle) * std::cos(longitude), std::sin(polar_angle) * std::sin(longitude), std::cos(polar_angle)};
}

}  // namespace

// At the poles cos(latitude) is 0 and the derivative by longitude vanishes, so the parameters give
// no normal there; the gradient still does, as it is zero only at the centre.
CarriedSurface spheroid(double c) {
  std::ostringstream name;
  name << "spheroid x² + y² + (z / " << c << ")² = 1";
  return {name.str(),
          [c](const Eigen::Vector2d& q) {
            return Eigen::Vector3d(std::cos(q.y()) * std::cos(q.x()), std::cos(q.y()) * std::sin(q.x()), c * std::sin(q.y()));
          },
          [c](const Eigen::Vector3d& p) { return p.x() * p.x() + p.y() * p.y() + p.z() * p.z() / (c * c) - 1; },
          [c](const Eigen::Vector3d& p) { return Eigen::Vector3d(2 * p.x(), 2 * p.y(), 2 * p.z() / (c * c)); }};
}

// The implicit form is the true signed distance, taken in the half plane through the axis: with
// radii 3 and 1 the point (4.5, 0, 0) gives |4.5 − 3| − 1 = 0.5.
CarriedSurface torus(double big, double small) {
  std::ostringstream name;
  name << "torus of radii " << big << " and " << small;
  return {name.str(),
          [big, small](const Eigen::Vector2d& q) {
            const double rho = big + small * std::cos(q.y());
            return Eigen::Vector3d(rho * std::cos(q.x()), rho * std::sin(q.x()), small * std::sin(q.y()));
          },
          [big, small](const Eigen::Vector3d& p) { return std::hypot(std::hypot(p.x(), p.y()) - big, p.z()) - small; },
          [big](const Eigen::Vector3d& p) {
            // The normal points away from the nearest point of the tube's centre circle. It has no
            // value on the z axis, where ρ is 0, or on that circle itself.
            const double rho = std::hypot(p.x(), p.y());
            return Eigen::Vector3d((rho - big) * p.x() / rho, (rho - big) * p.y() / rho, p.z()).normalized().eval();
          }};
}

// The mixed terms cancel in x² + y² = 1 + t², so each θ gives a straight line on the surface, and
// t = 0 is the waist circle.
CarriedSurface hyperboloid() {
  return {"hyperboloid x² + y² − z² = 1",
          [](const Eigen::Vector2d& q) {
            return Eigen::Vector3d(std::cos(q.x()) - q.y() * std::sin(q.x()), std::sin(q.x()) + q.y() * std::cos(q.x()), q.y());
          },
          [](const Eigen::Vector3d& p) { return p.x() * p.x() + p.y() * p.y() - p.z() * p.z() - 1; },
          [](const Eigen::Vector3d& p) { return Eigen::Vector3d(2 * p.x(), 2 * p.y(), -2 * p.z()); }};
}

// Needs c other than 0. The first two components of the gradient are a unit vector, so its length
// is at least 1 everywhere; on the surface the third is −r / c.
CarriedSurface helicoid(double c) {
  std::ostringstream name;
  name << "helicoid (r cos θ, r sin θ, " << c << " θ)";
  // Its points are where y cos(z / c) = x sin(z / c), on the sheet the parameters draw.
  return {name.str(),
          [c](const Eigen::Vector2d& q) { return Eigen::Vector3d(q.y() * std::cos(q.x()), q.y() * std::sin(q.x()), c * q.x()); },
          [c](const Eigen::Vector3d& p) { return p.y() * std::cos(p.z() / c) - p.x() * std::sin(p.z() / c); },
          [c](const Eigen::Vector3d& p) {
            const double a = p.z() / c;
            return Eigen::Vector3d(-std::sin(a), std::cos(a), (-p.y() * std::sin(a) - p.x() * std::cos(a)) / c);
          }};
}

HuntNetwork carriedPatchwork(const CarriedSurface& surface, const Patchwork& patchwork, const HuntPlacement& placed) {
  HuntNetwork network;
  std::ostringstream name;
  name << patchwork.nx << " × " << patchwork.ny << " cells on " << surface.name << ", rows split at";
  for (const double split : patchwork.splits) name << " " << split;
  if (patchwork.bow != 0.0) name << ", columns bowing " << patchwork.bow;
  const auto map = patchwork.map;
  const int nx = patchwork.nx, ny = patchwork.ny;
  // Grid corners count along the rows from 1, and the nodes that split rows follow after the last
  // corner: for 2 × 2 cells the corners are 1 to 9 and the first split node is 10.
  const auto grid = [nx](int i, int j) { return 1 + j * (nx + 1) + i; };
  int next_node = grid(nx, ny) + 1;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i < nx; ++i) {
      // The row's edge, through the nodes that split it.
      const double t = static_cast<double>(j) / ny;
      // An empty `split_rows` selects every row, so leaving rows whole is done with empty
      // `splits`.
      const bool split = patchwork.split_rows.empty() ||
                         std::find(patchwork.split_rows.begin(), patchwork.split_rows.end(), j) != patchwork.split_rows.end();
      std::vector<double> at{0.0};
      if (split) at.insert(at.end(), patchwork.splits.begin(), patchwork.splits.end());
      at.push_back(1.0);
      int from = grid(i, j);
      for (std::size_t k = 0; k + 1 < at.size(); ++k) {
        // Fractions are of one cell's edge: with nx = 2, a split at 0.3 in cell 1 falls at s = 1.3
        // / 2 = 0.65.
        const double s0 = (i + at[k]) / nx, s1 = (i + at[k + 1]) / nx;
        // Only an inner piece's end takes a fresh number; the last piece ends at the grid corner,
        // which the columns and the next cell's edge share.
        const int to = k + 2 == at.size() ? grid(i + 1, j) : next_node++;
        network.curves.push_back(carriedCurve(
            surface, [=](double r) { return map(s0 + r * (s1 - s0), t); }, 0.0, patchwork.row_degree, from, to));
        from = to;
      }
    }
  for (int i = 0; i <= nx; ++i)
    for (int j = 0; j < ny; ++j) {
      const double s = static_cast<double>(i) / nx, t0 = static_cast<double>(j) / ny, t1 = (j + 1.0) / ny;
      const Eigen::Vector2d chord = map(s, t1) - map(s, t0);
      // A quarter turn of the chord, with its length kept, so `bow` is a share of that length. A
      // chord (0, 0.5) with bow 0.1 shifts the middle by (−0.05, 0). The sine is 0 at the ends, so
      // the columns still meet the grid corners.
      const Eigen::Vector2d across(-chord.y(), chord.x());
      const double bow = patchwork.bow;
      network.curves.push_back(carriedCurve(
          surface,
          [=](double r) { return Eigen::Vector2d(map(s, t0 + r * (t1 - t0)) + bow * std::sin(std::numbers::pi * r) * across); },
          0.0, patchwork.column_degree, grid(i, j), grid(i, j + 1)));
    }
  // Splitting rows adds nodes and curves but no faces; the cells beside a split just have more
  // than four curves round them.
  network.faces = nx * ny;
  setCarriedTruth(network, surface);
  placeHuntNetwork(network, placed, name);
  return network;
}

HuntNetwork spheroidCap(double c, int sides, double edge, double bulge, double outer, const HuntPlacement& placed) {
  HuntNetwork network;
  std::ostringstream name;
  name << "cap of " << sides << " arcs round the parallel at " << edge << " bulging " << bulge
       << " of the spheroid x² + y² + (z / " << c << ")² = 1";
  if (outer > 0.0) name << ", in a ring out to " << outer;
  // The uneven part is at most a quarter step either way, so neighbouring corners stay at least
  // half a step apart and in order. It uses k modulo `sides` while the even part does not, so
  // longitude(sides) is longitude(0) + 2π and the last side's middle falls between its ends.
  const auto longitude = [sides](int k) {
    return 0.3 + 2 * std::numbers::pi * k / sides + 0.25 * (2 * std::numbers::pi / sides) * std::sin(2.0 * (k % sides));
  };
  // Each side the sphere's circle through its corners and its middle `bulge` further from the pole,
  // stretched.
  for (int k = 0; k < sides; ++k) {
    const Eigen::Vector3d a = polar(longitude(k), edge), b = polar(longitude(k + 1), edge);
    const Eigen::Vector3d m = polar((longitude(k) + longitude(k + 1)) / 2, edge + bulge);
    // The circle through the three points has its centre at the foot of the perpendicular from the
    // sphere's centre to their plane. The normal enters twice, so its sign does not matter. With
    // `bulge` 0 this is (0, 0, cos `edge`), the centre of the parallel.
    const Eigen::Vector3d normal = (b - a).cross(m - a).normalized();
    network.curves.push_back(stretchedArc(normal.dot(a) * normal, a, b, c, 1 + k, 1 + (k + 1) % sides));
  }
  network.faces = 1;
  if (outer > 0.0) {
    // Outer corners are nodes `sides` + 1 onwards, at the same longitudes as the inner ones, so
    // each strut is a meridian arc about the sphere's centre.
    const Eigen::Vector3d centre(0.0, 0.0, std::cos(outer));
    for (int k = 0; k < sides; ++k) {
      network.curves.push_back(
          stretchedArc(centre, polar(longitude(k), outer), polar(longitude(k + 1), outer), c, sides + 1 + k, sides + 1 + (k + 1) % sides));
      network.curves.push_back(
          stretchedArc(Eigen::Vector3d::Zero(), polar(longitude(k), edge), polar(longitude(k), outer), c, 1 + k, sides + 1 + k));
    }
    network.faces += sides;
  }
  // The same c as in the stretched arcs, since the arcs are not drawn from this surface's map.
  setCarriedTruth(network, spheroid(c));
  placeHuntNetwork(network, placed, name);
  return network;
}

HuntNetwork sphereLunes(int lunes, double width, const HuntPlacement& placed) {
  HuntNetwork network;
  std::ostringstream name;
  name << lunes << " lunes of the unit sphere " << width << " rad wide";
  const Eigen::Vector3d north = Eigen::Vector3d::UnitZ();
  // One more meridian than lunes: 3 lunes take 4 meridians, 8 arcs and equator nodes 3 to 6, with
  // the poles as nodes 1 and 2. The last meridian is not joined to the first, so `lunes` · `width`
  // should stay below 2π.
  for (int k = 0; k <= lunes; ++k) {
    const Eigen::Vector3d equator = polar(k * width, std::numbers::pi / 2);
    // Stopping at the equator also fixes the arc's plane, which two opposite poles and the centre
    // alone would leave open.
    network.curves.push_back(huntArc(Eigen::Vector3d::Zero(), north, equator, 1, 3 + k));
    network.curves.push_back(huntArc(Eigen::Vector3d::Zero(), equator, -north, 3 + k, 2));
  }
  network.faces = lunes;
  setCarriedTruth(network, spheroid(1.0));
  placeHuntNetwork(network, placed, name);
  return network;
}

HuntNetwork sphereTriangle(double length, double height, const HuntPlacement& placed) {
  HuntNetwork network;
  std::ostringstream name;
  name << "spherical triangle " << length << " long and " << height << " high";
  // On the unit sphere an angle about the centre equals arc length, so `length` and `height` serve
  // directly as longitude and latitude.
  const Eigen::Vector3d corners[] = {polar(0.0, std::numbers::pi / 2), polar(length, std::numbers::pi / 2),
                                     polar(length / 2, std::numbers::pi / 2 - height)};
  for (int k = 0; k < 3; ++k)
    network.curves.push_back(huntArc(Eigen::Vector3d::Zero(), corners[k], corners[(k + 1) % 3], 1 + k, 1 + (k + 1) % 3));
  network.faces = 1;
  setCarriedTruth(network, spheroid(1.0));
  placeHuntNetwork(network, placed, name);
  return network;
}

}  // namespace tolvane::test_support
