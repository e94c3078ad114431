/*
 * Draws random networks of curves on surfaces known in closed form, with functions that measure a
 * point's distance from the surface and give its normal. Both generators lay nodes on a lattice of
 * rows, list the curves between them with two flags for the faces beside each, and let
 * keepCurvesOfFaces sort out which stay and which bound the network. Placing comes last, so nodes,
 * truth functions and boundary curves are all set up in the shape's own coordinates. Draws come
 * from the caller's one generator, so adding or reordering one changes whatever is drawn after it.
 * The last two functions make variants of a finished network.
 */
#include "support/hard_hunt5.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <numeric>
#include <sstream>
#include <utility>

namespace tolvane::test_support {

namespace {

constexpr double kPi = std::numbers::pi;

Eigen::Vector3d round(double angle, double radius, double height) {
  return {radius * std::cos(angle), radius * std::sin(angle), height};
}

// A curve's homogeneous points with y scaled by `b`: an arc of a circle round the z axis becomes
// an arc of the ellipse x² + y²/b² = 1 exactly.
HuntCurve stretched(HuntCurve curve, double b) {
  // The old evaluator is copied out first, so that the new one calls it and not itself. Only y is
  // scaled and the weight is left alone, so the point y / w scales by exactly `b`; with b = 1 the
  // curve is unchanged.
  const auto at = curve.homogeneous;
  curve.homogeneous = [at, b](double t) {
    const Eigen::Vector4d p = at(t);
    return Eigen::Vector4d(p.x(), b * p.y(), p.z(), p.w());
  };
  return curve;
}

// Keeps the curves of at least one face, and names the network's boundary those of exactly one.
void keepCurvesOfFaces(Hunt5Network& drawn, const std::vector<std::pair<HuntCurve, std::array<bool, 2>>>& curves) {
  for (const auto& [curve, faces] : curves) {
    // A curve with no face on either side lies inside the part left out, as between two
    // neighbouring missing faces. Which flag stands for which side doesn't matter here, only how
    // many are set.
    if (!faces[0] && !faces[1]) continue;
    drawn.network.curves.push_back(curve);
    if (faces[0] != faces[1]) drawn.boundary.push_back(curve);
  }
}

}  // namespace

// Fills a lattice of `around` columns and `rows` rows, closed round the z axis. The shape sets the
// rims, the meridians between them and the truth functions; the loops after the switch are the
// same for every shape.
Hunt5Network hunt5Band(HardInputRandom& random, Hunt5BandShape shape, Hunt5Leaving leaving) {
  Hunt5Network drawn;
  HuntNetwork& network = drawn.network;
  std::ostringstream name;
  // A hole takes five faces side by side, so six round is the fewest that leaves a face in its
  // row.
  const int around = random.integer(leaving == Hunt5Leaving::Hole ? 6 : 3, 12);
  // A C cuts its only row through, a hole needs a row above and below it, and a notch needs a
  // second row so that the other rim stays whole.
  const int rows = leaving == Hunt5Leaving::CShape ? 1
                   : leaving == Hunt5Leaving::Hole ? 3
                   : random.integer(leaving == Hunt5Leaving::Notch ? 2 : 1, 3);
  std::vector<double> angles;
  // Each angle moves by at most a fifth of a step, so neighbours stay in order, 0.6 to 1.4 steps
  // apart. With three round, the widest gap is 1.4 × 120° = 168°, still under half a turn.
  for (int i = 0; i < around; ++i) angles.push_back(2 * kPi * (i + random.uniform(-0.2, 0.2)) / around);
  // The meridian's radius and height at each rim, and the curve between two rims at a longitude.
  std::vector<Eigen::Vector2d> rims;
  // Straight by default, which suits the cone and the cylinder; the sphere and torus put arcs in
  // its place. Only the torus uses the longitude, to find its arc's centre.
  std::function<HuntCurve(double, const Eigen::Vector3d&, const Eigen::Vector3d&, int, int)> meridian =
      [](double, const Eigen::Vector3d& a, const Eigen::Vector3d& b, int start, int end) {
        return huntLine(a, b, start, end);
      };
  double b = 1.0;
  switch (shape) {
    case Hunt5BandShape::Cone: {
      const double r = random.uniform(0.2, 3.0), h = random.uniform(0.5, 2.0);
      // Radius and height both run linearly in j, so the rims lie on one cone. With r = 2, h = 1
      // and two rows they are (1, 0), (1.5, 0.5) and (2, 1).
      for (int j = 0; j <= rows; ++j) rims.emplace_back(1 + (r - 1) * j / rows, h * j / rows);
      const double slope = (r - 1) / h;
      network.off_surface = [=](const Eigen::Vector3d& p) {
        // The gap in radius at the point's height, divided by √(1 + slope²), is the distance
        // square to the cone: at slope 1 a gap of 0.1 counts as 0.0707.
        return std::abs(std::hypot(p.x(), p.y()) - (1 + slope * p.z())) / std::sqrt(1 + slope * slope);
      };
      network.outward = [=](const Eigen::Vector3d& p) {
        const Eigen::Vector2d across = p.head<2>().normalized();
        // The normal tips down where the radius grows with height, hence the minus before the
        // slope.
        return Eigen::Vector3d(across.x(), across.y(), -slope).normalized().eval();
      };
      name << "cone from radius 1 to " << r << ", " << h << " high";
      break;
    }
    case Hunt5BandShape::SphereZone: {
      // The zone always spans the equator and stops short of the poles, as 1.3 is less than π/2,
      // so no rim shrinks to a point.
      const double from = random.uniform(-1.3, -0.1), to = random.uniform(0.1, 1.3);
      for (int j = 0; j <= rows; ++j) {
        const double latitude = from + (to - from) * j / rows;
        rims.emplace_back(std::cos(latitude), std::sin(latitude));
      }
      meridian = [](double, const Eigen::Vector3d& a, const Eigen::Vector3d& e, int start, int end) {
        return huntArc(Eigen::Vector3d::Zero(), a, e, start, end);
      };
      network.off_surface = [](const Eigen::Vector3d& p) { return std::abs(p.norm() - 1); };
      network.outward = [](const Eigen::Vector3d& p) { return p.normalized().eval(); };
      name << "sphere's zone from latitude " << from << " to " << to;
      break;
    }
    case Hunt5BandShape::TorusSection: {
      // Round the tube's outer side, where the torus curves like a sphere, or its inner side, a
      // saddle.
      const double ring = random.uniform(1.8, 3.0), middle = random.chance(0.5) ? 0.0 : kPi;
      const double from = middle - random.uniform(0.2, 1.3), to = middle + random.uniform(0.2, 1.3);
      for (int j = 0; j <= rows; ++j) {
        const double tube = from + (to - from) * j / rows;
        rims.emplace_back(ring + std::cos(tube), std::sin(tube));
      }
      meridian = [ring](double angle, const Eigen::Vector3d& a, const Eigen::Vector3d& e, int start, int end) {
        return huntArc(round(angle, ring, 0.0), a, e, start, end);
      };
      const auto tubeOffset = [ring](const Eigen::Vector3d& p) {
        // The vector from the nearest point of the ring's circle to p: its length is 1 on the
        // torus and its direction is the outward normal, so both truth functions use it.
        return Eigen::Vector3d(p - ring * Eigen::Vector3d(p.x(), p.y(), 0).normalized());
      };
      network.off_surface = [=](const Eigen::Vector3d& p) { return std::abs(tubeOffset(p).norm() - 1); };
      network.outward = [=](const Eigen::Vector3d& p) { return tubeOffset(p).normalized().eval(); };
      name << "torus of ring " << ring << " round its tube from " << from << " to " << to;
      break;
    }
    case Hunt5BandShape::EllipticCylinder: {
      b = random.uniform(0.3, 0.8);
      double height = 0.0;
      for (int j = 0; j <= rows; ++j) {
        // Rims are laid on the unit circle like the other shapes' and become ellipses only when
        // `stretched` scales each curve's y by b. The truth functions below describe the surface
        // after that stretch.
        rims.emplace_back(1.0, height);
        height += random.uniform(0.3, 1.2);
      }
      const auto gradient = [b](const Eigen::Vector3d& p) { return Eigen::Vector3d(p.x(), p.y() / (b * b), 0); };
      network.off_surface = [=](const Eigen::Vector3d& p) {
        // The implicit value over the length of its full gradient, hence the 2, gives the distance
        // to first order. At (1.01, 0, 0) it is 0.0201 / 2.02 ≈ 0.00995 for a true 0.01.
        return std::abs(p.x() * p.x() + p.y() * p.y() / (b * b) - 1) / (2 * gradient(p).norm());
      };
      network.outward = [=](const Eigen::Vector3d& p) { return gradient(p).normalized().eval(); };
      name << "elliptic cylinder of radii 1 and " << b;
      break;
    }
  }
  // The faces left out: one, or five side by side for a hole of 12 sides (more than a face has).
  int left_i = -1, left_j = -1;
  const int left_count = leaving == Hunt5Leaving::Hole ? 5 : 1;
  if (leaving != Hunt5Leaving::None) {
    left_i = random.integer(0, around - 1);
    // Row 1 is the middle of a hole's three rows. Otherwise an end row is picked, and with a
    // single row both choices are row 0.
    left_j = leaving == Hunt5Leaving::Hole ? 1 : random.chance(0.5) ? 0 : rows - 1;
  }
  const auto face = [&](int i, int j) {
    // Counts columns from the first one left out, wrapping round the band, so callers may pass i −
    // 1 = −1. With 8 round and 5 left out from column 6, column 1 gives (1 − 6) % 8 + 8 = 3, which
    // is under 5 and so missing.
    const int from_left = ((i - left_i) % around + around) % around;
    return j >= 0 && j < rows && !(left_i >= 0 && j == left_j && from_left < left_count);
  };
  // Labels start at 1, and column `around` wraps onto column 0, so the last face of a row shares
  // the first one's nodes.
  const auto node = [&](int i, int j) { return 1 + j * around + i % around; };
  const auto at = [&](int i, int j) {
    const Eigen::Vector2d& rim = rims[static_cast<std::size_t>(j)];
    return round(angles[static_cast<std::size_t>(i % around)], rim.x(), rim.y());
  };
  std::vector<std::pair<HuntCurve, std::array<bool, 2>>> curves;
  for (int j = 0; j <= rows; ++j)
    for (int i = 0; i < around; ++i) {
      // The arc's centre sits on the axis at the rim's own height, so the rim stays in a level
      // plane.
      const double z = rims[static_cast<std::size_t>(j)].y();
      // The flags ask for the face below and the face above. On the first and last rims one of
      // those rows doesn't exist, so `face` says no and the curve becomes a boundary curve.
      curves.push_back({stretched(huntArc({0, 0, z}, at(i, j), at(i + 1, j), node(i, j), node(i + 1, j)), b),
                        {face(i, j - 1), face(i, j)}});
      if (j < rows)
        curves.push_back({stretched(meridian(angles[static_cast<std::size_t>(i)], at(i, j), at(i, j + 1), node(i, j),
                                             node(i, j + 1)),
                                    b),
                          {face(i - 1, j), face(i, j)}});
    }
  keepCurvesOfFaces(drawn, curves);
  network.faces = around * rows - (left_i >= 0 ? left_count : 0);
  // A missing face in a single row joins the two rims into one loop; in an end row of several it
  // only dents a rim, leaving two; in the middle row it adds a third loop.
  drawn.loops = left_i < 0 ? 2 : rows == 1 ? 1 : left_j == 0 || left_j == rows - 1 ? 2 : 3;
  name << ", " << around << " faces round in " << rows << " rows";
  if (left_i >= 0)
    name << ", " << left_count << " faces from " << left_i << " of row " << left_j << " left out (" << drawn.loops
         << " loops)";
  placeHuntNetwork(network, huntPlacement(random, 1e3), name);
  return drawn;
}

// Both branches leave no face out, so the flags follow from the row and column alone. Each branch
// splits its lattice at an index where the two surfaces touch, and its truth functions must split
// at the same place.
Hunt5Network hunt5Tangent(HardInputRandom& random, Hunt5TangentShape shape) {
  Hunt5Network drawn;
  HuntNetwork& network = drawn.network;
  std::ostringstream name;
  std::vector<std::pair<HuntCurve, std::array<bool, 2>>> curves;
  if (shape == Hunt5TangentShape::Capsule) {
    // Rims at latitudes up the sphere from its equator, and down the cylinder from it.
    const int around = random.integer(3, 8), up = random.integer(1, 2), down = random.integer(1, 2);
    const double top = random.uniform(0.4, 1.3), depth = random.uniform(0.4, 2.0);
    std::vector<Eigen::Vector2d> rims;
    // The rims run from the bottom up. This loop stops before the equator and the next one starts
    // on it, so it is listed once, at index `down`. With down 2, depth 1, up 1 and top 0.8 they
    // are (1, −1), (1, −0.5), (1, 0) and (0.697, 0.717).
    for (int j = down; j > 0; --j) rims.emplace_back(1.0, -depth * j / down);
    for (int j = 0; j <= up; ++j) rims.emplace_back(std::cos(top * j / up), std::sin(top * j / up));
    const int rows = up + down;
    const auto node = [&](int i, int j) { return 1 + j * around + i % around; };
    const auto at = [&](int i, int j) {
      const Eigen::Vector2d& rim = rims[static_cast<std::size_t>(j)];
      return round(2 * kPi * i / around, rim.x(), rim.y());
    };
    for (int j = 0; j <= rows; ++j)
      for (int i = 0; i < around; ++i) {
        const double z = rims[static_cast<std::size_t>(j)].y();
        curves.push_back({huntArc({0, 0, z}, at(i, j), at(i + 1, j), node(i, j), node(i + 1, j)), {j > 0, j < rows}});
        if (j < rows)
          curves.push_back({j < down ? huntLine(at(i, j), at(i, j + 1), node(i, j), node(i, j + 1))
                                     : huntArc(Eigen::Vector3d::Zero(), at(i, j), at(i, j + 1), node(i, j), node(i, j + 1)),
                            {true, true}});
      }
    network.faces = around * rows;
    drawn.loops = 2;
    // The cylinder's lines run on into the sphere's meridians at its equator.
    drawn.must_refuse = true;
    network.off_surface = [](const Eigen::Vector3d& p) {
      return p.z() >= 0 ? std::abs(p.norm() - 1) : std::abs(std::hypot(p.x(), p.y()) - 1);
    };
    network.outward = [](const Eigen::Vector3d& p) {
      // At z = 0 the sphere's normal is level as well, so the two halves agree along the equator.
      return (p.z() >= 0 ? p : Eigen::Vector3d(p.x(), p.y(), 0)).normalized().eval();
    };
    name << "capsule of " << around << " faces round, " << up << " rows of sphere up to latitude " << top << " on "
         << down << " of cylinder " << depth << " deep";
  } else {
    // The cylinder x² + (z − 1)² = 1 lies on the plane z = 0 along the y axis; its faces rise from
    // it by arcs to the angle `rise`, the plane's lie beside it, x < 0 (and x > 0 on both sides).
    const bool both = shape == Hunt5TangentShape::CylinderOnPlaneBothSides;
    const int rows = random.integer(1, 3), arcs = random.integer(1, 3), flats = random.integer(1, 2);
    // The rise stays below π, so the cylinder's faces keep to x ≥ 0 even past its widest point,
    // and the truth functions can tell it from the near plane by the sign of x.
    const double length = random.uniform(0.5, 2.0), rise = random.uniform(1.0, 2.5), width = random.uniform(0.5, 1.5);
    std::vector<Eigen::Vector2d> across;  // (x, z), the plane's side first
    for (int k = flats; k > 0; --k) across.emplace_back(-width * k / flats, 0.0);
    for (int k = 0; k <= arcs; ++k) across.emplace_back(std::sin(rise * k / arcs), 1 - std::cos(rise * k / arcs));
    // With two flats, three arcs and both sides, columns 0 and 1 are the near plane, 2 the
    // touching line, 3 to 5 the cylinder, and 6 and 7 the far plane. `previous(6)` is then 2, not
    // 5.
    const int touching = flats, cylinder_end = flats + arcs;
    if (both)
      for (int k = 1; k <= flats; ++k) across.emplace_back(width * k / flats, 0.0);
    const int columns = static_cast<int>(across.size());
    // Column k of the plane's far side joins the touching line, not the cylinder's last column.
    const auto previous = [&](int k) { return both && k == cylinder_end + 1 ? touching : k - 1; };
    const auto node = [&](int k, int j) { return 1 + j * columns + k; };
    const auto at = [&](int k, int j) {
      const Eigen::Vector2d& c = across[static_cast<std::size_t>(k)];
      return Eigen::Vector3d(c.x(), length * j / rows, c.y());
    };
    for (int j = 0; j <= rows; ++j)
      for (int k = 1; k < columns; ++k) {
        // Column k stands for the strip between `previous(k)` and k, so k starts at 1, and each
        // column after the first adds one strip. The face count below rests on this.
        const int from = previous(k);
        const bool on_cylinder = k > touching && k <= cylinder_end;
        const double y = length * j / rows;
        curves.push_back({on_cylinder ? huntArc({0, y, 1}, at(from, j), at(k, j), node(from, j), node(k, j))
                                      : huntLine(at(from, j), at(k, j), node(from, j), node(k, j)),
                          {j > 0, j < rows}});
      }
    for (int j = 0; j < rows; ++j)
      for (int k = 0; k < columns; ++k) {
        // Faces beside a line along y: those of the columns it bounds.
        const bool first = k == 0, last = k == cylinder_end || (both && k == columns - 1);
        // The touching line is never the first or last column, since there is at least one flat
        // and one arc. Its three faces are stored as two set flags, which keeps it out of the
        // boundary.
        const int beside = k == touching && both ? 3 : first || last ? 1 : 2;
        curves.push_back({huntLine(at(k, j), at(k, j + 1), node(k, j), node(k, j + 1)), {true, beside > 1}});
      }
    network.faces = (columns - 1) * rows;
    drawn.loops = 1;
    // The plane's lines run on into the cylinder's arcs along the line they touch along.
    drawn.must_refuse = true;
    network.off_surface = [both](const Eigen::Vector3d& p) {
      const double cylinder = std::abs(std::hypot(p.x(), p.z() - 1) - 1), plane = std::abs(p.z());
      return p.x() <= 0 ? plane : both ? std::min(plane, cylinder) : cylinder;
    };
    network.outward = [both](const Eigen::Vector3d& p) {
      const double cylinder = std::abs(std::hypot(p.x(), p.z() - 1) - 1), plane = std::abs(p.z());
      // On the touching line the cylinder's outward normal points straight down, so the plane
      // takes −z to agree with it. On the far side the nearer surface decides, as both have x > 0
      // there.
      if (p.x() <= 0 || (both && plane < cylinder)) return Eigen::Vector3d(0, 0, -1);
      return Eigen::Vector3d(p.x(), 0, p.z() - 1).normalized().eval();
    };
    name << "cylinder lying on a plane, " << arcs << " arcs up to " << rise << " beside " << flats << " flat faces"
         << (both ? " on both sides" : "") << " across, " << rows << " rows along " << length;
  }
  keepCurvesOfFaces(drawn, curves);
  placeHuntNetwork(network, huntPlacement(random, 1e3), name);
  return drawn;
}

HuntNetwork someCurvesReversed(const HuntNetwork& network, HardInputRandom& random) {
  HuntNetwork drawn = network;
  int nodes = 0;
  // Labels run from 1, so the largest one in use gives the size of the permutation.
  for (const HuntCurve& curve : network.curves) nodes = std::max({nodes, curve.start, curve.end});
  std::vector<int> labels(static_cast<std::size_t>(nodes));
  std::iota(labels.begin(), labels.end(), 1);
  std::shuffle(labels.begin(), labels.end(), random.engine());
  std::shuffle(drawn.curves.begin(), drawn.curves.end(), random.engine());
  for (HuntCurve& curve : drawn.curves) {
    // Reversing comes before relabelling; both ends then go through the same permutation, so
    // curves that met at a node still do. The order of the curves is shuffled as well.
    if (random.chance(0.5)) curve = reversed(curve);
    curve.start = nodeLabel(labels, curve.start);
    curve.end = nodeLabel(labels, curve.end);
  }
  drawn.name += ", some curves reversed";
  return drawn;
}

HuntNetwork mirrored(const HuntNetwork& network) {
  HuntNetwork drawn = network;
  // Negating one axis of the frame alone turns its handedness over, while the curves' list and
  // node labels stay as they were.
  drawn.e1 = -network.e1;
  drawn.name += ", mirrored";
  return drawn;
}

}  // namespace tolvane::test_support
