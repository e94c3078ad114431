/*
 * Builds a band of a sphere or torus as a network of circular arcs, with the closed-form measures
 * to judge a surface filled into it. A band is a stretch of tube angle turned about an axis; with
 * ring 0 the tube's circle is centred on the axis and the band is a sphere zone. The generator
 * draws the shape, then the frame, then the node labels, and creates the curves last, since their
 * points depend on all of these. The measures read the same frame, ring, scale and angles that
 * placed the points.
 */
#include "support/hard_revolution_bands.h"

#include "interface/tolvane.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <sstream>
#include <utility>

namespace tolvane::test_support {

namespace {

constexpr double kPi = std::numbers::pi;

Eigen::Vector3d vector(const std::array<double, 3>& v) { return {v[0], v[1], v[2]}; }

// A point's distance from the axis and its height along it.
struct Section {
  double rho;
  double height;
};

// Holds only while e1, e2 and the axis are orthonormal; the turn about the axis drops out.
Section sectionOf(const RevolutionBand& band, const Eigen::Vector3d& point) {
  const Eigen::Vector3d q = point - band.origin;
  return {std::hypot(q.dot(band.e1), q.dot(band.e2)), q.dot(band.axis)};
}

}  // namespace

int RevolutionBand::create(int* surface) const {
  return create_g2_multi_patch_surface(curve_ids.data(), static_cast<int>(curve_ids.size()), points.data(),
                                       point_counts.data(), endpoints.data(), surface);
}

// Measured from the full sphere or torus, so a point beyond the band's ends can still give 0.
double RevolutionBand::offSurface(const Eigen::Vector3d& point) const {
  const Section s = sectionOf(*this, point);
  return std::abs(std::hypot(s.rho - ring, s.height) - scale);
}

double RevolutionBand::outsideBand(const Eigen::Vector3d& point) const {
  const Section s = sectionOf(*this, point);
  // The angle about the tube's centre, in the same sense as from and to. The drawn limits stay
  // within ±2.6, short of the jump at ±π.
  const double angle = std::atan2(s.height, s.rho - ring);
  // The excess angle becomes an arc length: at scale 10, an angle of 0.7 against an upper limit of
  // 0.5 gives 2.
  return scale * std::max({0.0, from - angle, angle - to});
}

Eigen::Vector3d RevolutionBand::outward(const Eigen::Vector3d& point) const {
  const Eigen::Vector3d q = point - origin;
  const Eigen::Vector3d across = q - q.dot(axis) * axis;
  // The nearest point of the tube's centre circle; the normal runs from there to the point. With
  // ring 0 it is the origin.
  const Eigen::Vector3d centre = ring * across.normalized();
  return (q - centre).normalized();
}

double RevolutionBand::area() const {
  // The integral of 2π(ring + scale·cos a)·scale over the tube angle. With ring 0 and limits ±π/2
  // it gives 4π·scale², the whole sphere.
  return 2 * kPi * scale * (ring * (to - from) + scale * (std::sin(to) - std::sin(from)));
}

TurnedFrame turnedAndShifted(HardInputRandom& random, double scale) {
  // One draw a statement, so that every compiler draws them in one order.
  const Eigen::Matrix3d turn =
      Eigen::Quaterniond::FromTwoVectors(Eigen::Vector3d::UnitZ(), vector(random.unitVector())).toRotationMatrix();
  TurnedFrame frame{Eigen::Vector3d::Zero(), turn.col(0), turn.col(1), turn.col(2)};
  if (random.chance(0.4)) {
    // Caps the shift at 1e6 sizes and about 1e8 in length: scale 1e5 allows 1e3 sizes. The outer
    // max keeps the range from turning over at large scales.
    const double sizes = random.logUniform(1.0, std::max(1.0, std::min(1e6, 1e8 / scale)));
    frame.origin = scale * sizes * vector(random.unitVector());
  }
  return frame;
}

RevolutionBand hardRevolutionBand(HardInputRandom& random, RevolutionBandShape shape) {
  RevolutionBand band;
  band.shape = shape;
  std::ostringstream name;
  band.around = random.integer(3, 12);
  const int rows = random.integer(1, 3);
  band.scale = random.logUniform(1e-4, 1e5);
  if (shape == RevolutionBandShape::SphereZone) {
    // Latitudes stop at ±1.3, short of the poles at ±1.571, so no row shrinks to a point.
    band.from = random.uniform(-1.3, 0.5);
    band.to = std::min(1.3, band.from + random.uniform(0.3, 1.6));
    name << "sphere zone from latitude " << band.from << " to " << band.to;
  } else {
    // With a ring of at least 2 scales, the band stays at least one scale from the axis.
    band.ring = band.scale * random.uniform(2.0, 5.0);
    band.from = random.uniform(-2.6, 1.0);
    band.to = std::min(2.6, band.from + random.uniform(0.5, 2.5));
    name << "torus band of ring " << band.ring / band.scale << " tubes from " << band.from << " to " << band.to;
  }
  name << ", " << band.around << " round in " << rows << " rows, scale " << band.scale;
  const TurnedFrame frame = turnedAndShifted(random, band.scale);
  band.origin = frame.origin;
  band.e1 = frame.e1;
  band.e2 = frame.e2;
  band.axis = frame.axis;
  if (band.origin.norm() > 0.0) {
    name << " at " << band.origin.transpose();
  }
  band.name = name.str();

  std::vector<int> labels(static_cast<std::size_t>((rows + 1) * band.around));
  std::iota(labels.begin(), labels.end(), 1);
  // Shuffled labels carry no hint of a node's place in the grid.
  std::shuffle(labels.begin(), labels.end(), random.engine());
  // The column wraps, so the last arc of a row ends on the label its first began with. The
  // positions do not wrap and may differ there by rounding.
  const auto node = [&](int i, int j) { return labels[static_cast<std::size_t>(j * band.around + i % band.around)]; };
  const auto angleAt = [&](int j) { return band.from + (band.to - band.from) * j / rows; };
  const auto at = [&](int i, int j) {
    const double longitude = 2 * kPi * i / band.around;
    const Eigen::Vector3d out = std::cos(longitude) * band.e1 + std::sin(longitude) * band.e2;
    const double a = angleAt(j);
    return Eigen::Vector3d(band.origin + (band.ring + band.scale * std::cos(a)) * out +
                           band.scale * std::sin(a) * band.axis);
  };
  const auto add = [&](const Eigen::Vector3d& centre, int from_i, int from_j, int to_i, int to_j) {
    Eigen::Vector3d a = at(from_i, from_j);
    Eigen::Vector3d b = at(to_i, to_j);
    int start = node(from_i, from_j);
    int end = node(to_i, to_j);
    // Points and labels swap together, so a reversed curve still names its own ends.
    if (random.chance(0.5)) {
      std::swap(a, b);
      std::swap(start, end);
    }
    band.curve_ids.push_back(
        create_curve_arc_from_points(centre.x(), centre.y(), centre.z(), a.x(), a.y(), a.z(), b.x(), b.y(), b.z(),
                                     band.axis.x(), band.axis.y(), band.axis.z()));
    // One entry per curve in each array, in step: an id, six coordinates, a count of 2 and two
    // labels.
    band.points.insert(band.points.end(), {a.x(), a.y(), a.z(), b.x(), b.y(), b.z()});
    band.point_counts.push_back(2);
    band.endpoints.insert(band.endpoints.end(), {start, end});
  };
  // Rows + 1 closed rings, their arcs centred on the axis at each row's height.
  for (int j = 0; j <= rows; ++j)
    for (int i = 0; i < band.around; ++i)
      add(band.origin + band.scale * std::sin(angleAt(j)) * band.axis, i, j, i + 1, j);
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < band.around; ++i) {
      const double longitude = 2 * kPi * i / band.around;
      // Meridian arcs are centred on the tube's centre circle. With 4 round and 2 rows there are
      // 12 ring arcs and 8 meridians about 8 faces.
      add(band.origin + band.ring * (std::cos(longitude) * band.e1 + std::sin(longitude) * band.e2), i, j, i, j + 1);
    }
  band.faces = rows * band.around;
  return band;
}

}  // namespace tolvane::test_support
