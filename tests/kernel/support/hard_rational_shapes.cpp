/*
 * Draws a sphere, torus, cylinder or revolved arc at a random place and attitude, stores it in the
 * kernel as a rational surface and keeps the closed form beside the handle. The same centre, axis,
 * radius, ring and height feed both the control net and the distance function, so the two must
 * change together. Each case of the switch also grows a box about its control points, whose
 * diagonal is read once the switch is done. The order of the draws is part of the result: moving
 * one changes every shape a seed gives.
 */
#include "support/hard_rational_shapes.h"

#include "interface/tolvane.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>
#include <vector>

namespace tolvane::test_support {

namespace {

Eigen::Vector3d vector(const std::array<double, 3>& a) { return {a[0], a[1], a[2]}; }

// The nine-point circle of degree 2: the corners of the unit square between the points on the
// circle, weighted by cos 45°.
struct CirclePole {
  double x;
  double y;
  double weight;
};

// Each quarter is a rational quadratic: two points on the circle and the corner where their
// tangents meet. Halfway through the first, x is (0.25 + 0.3536) / (0.5 + 0.3536) = 0.7071, on the
// circle. The last pole repeats the first to close it.
std::array<CirclePole, 9> circlePoles()
{
  const double s = std::sqrt(0.5);
  return {{{1, 0, 1}, {1, 1, s}, {0, 1, 1}, {-1, 1, s}, {-1, 0, 1}, {-1, -1, s}, {0, -1, 1}, {1, -1, s}, {1, 0, 1}}};
}

// Nine poles of degree 2 need 9 + 2 + 1 = 12 knots. The doubled inner knots end each quarter arc
// on a pole of the circle.
const std::vector<double> kCircleKnots = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};

// A rational net stored through the flat interface: point (i, j) at 3 * (i * nv + j).
int storeNet(const std::vector<Eigen::Vector3d>& points, const std::vector<double>& weights, int nu, int nv,
             const std::vector<double>& uKnots, const std::vector<double>& vKnots, int uDegree, int vDegree)
{
  // Points go in unweighted, with the weights in their own array in the same order, so callers
  // must run v fastest.
  std::vector<double> flat;
  for (const Eigen::Vector3d& p : points)
    flat.insert(flat.end(), {p.x(), p.y(), p.z()});
  return create_surface_nurbs(flat.data(), nu, nv, weights.data(), uKnots.data(), static_cast<int>(uKnots.size()),
                              vKnots.data(), static_cast<int>(vKnots.size()), uDegree, vDegree);
}

// The box about points, and about circles round an axis.
struct Box {
  // Starts inside out, so the first point added sets both corners; the diagonal means something
  // only after that.
  Eigen::Vector3d low = Eigen::Vector3d::Constant(std::numeric_limits<double>::infinity());
  Eigen::Vector3d high = -Eigen::Vector3d::Constant(std::numeric_limits<double>::infinity());

  void add(const Eigen::Vector3d& p)
  {
    low = low.cwiseMin(p);
    high = high.cwiseMax(p);
  }
  // A circle of radius r about `axis` reaches r·sqrt(1 − a_k²) along coordinate k.
  void addCircle(const Eigen::Vector3d& centre, const Eigen::Vector3d& axis, double r)
  {
    // About the z axis this gives (r, r, 0). The clamp at zero keeps the square root from NaN when
    // rounding leaves an axis component slightly above 1.
    const Eigen::Vector3d reach = r * (Eigen::Vector3d::Ones() - axis.cwiseAbs2()).cwiseMax(0.0).cwiseSqrt();
    add(centre + reach);
    add(centre - reach);
  }
  double diagonal() const { return (high - low).norm(); }
};

}  // namespace

std::string nameOf(RationalShapeKind kind)
{
  switch (kind) {
  case RationalShapeKind::Sphere: return "Sphere";
  case RationalShapeKind::Torus: return "Torus";
  case RationalShapeKind::Cylinder: return "Cylinder";
  case RationalShapeKind::Revolution: return "Revolution";
  }
  return "";
}

void PrintTo(RationalShapeKind kind, std::ostream* out) { *out << nameOf(kind); }

double RationalShape::outside(const Eigen::Vector3d& point) const
{
  const Eigen::Vector3d d = point - centre;
  if (kind == RationalShapeKind::Sphere)
    return d.norm() - radius;
  // The projection needs a unit axis. For the cylinder the distance along it is then ignored, so
  // the surface measured has no ends.
  const double along = d.dot(axis);
  const double across = (d - along * axis).norm();
  if (kind == RationalShapeKind::Cylinder)
    return across - radius;
  // Distance to the tube's centre circle, less the tube radius: with ring 3, height 0 and radius
  // 1, a point 5 from the axis and 0 along it gives 2 - 1 = 1.
  return std::hypot(across - ring, along - height) - radius;
}

RationalShape hardRationalShape(HardInputRandom& random, RationalShapeKind kind)
{
  RationalShape shape;
  shape.kind = kind;
  const double reach = random.logUniform(1e3, 1e6);
  shape.centre = reach * vector(random.unitVector());
  shape.axis = vector(random.unitVector());
  shape.radius = random.logUniform(0.2, 20.0);
  // e1, e2 and the axis form a right-handed orthonormal frame, so angles from e1 to e2 turn
  // counter-clockwise about the axis. The draws up to here are the same for each kind.
  const Eigen::Vector3d e1 = shape.axis.cross(vector(random.unitVector())).normalized();
  const Eigen::Vector3d e2 = shape.axis.cross(e1);
  const Eigen::Vector3d& c = shape.centre;
  const double r = shape.radius;
  const auto poles = circlePoles();
  Box net;
  std::ostringstream text;
  switch (kind) {
  case RationalShapeKind::Sphere:
    // Replaces the drawn axis, since this net is made from radius and centre alone; the drawn
    // frame goes unused.
    shape.axis = Eigen::Vector3d::UnitZ();
    shape.handle = create_sphere_nurbs_surface_default(r, c.x(), c.y(), c.z());
    // Its net lies on the cube about the sphere.
    net.add(c + Eigen::Vector3d::Constant(r));
    // Two opposite corners fix the whole cube, so the diagonal is 2r·sqrt(3).
    net.add(c - Eigen::Vector3d::Constant(r));
    text << "rational sphere of radius " << r;
    break;
  case RationalShapeKind::Torus: {
    // The ring along u, the tube along v.
    shape.ring = r * random.uniform(1.5, 4.0);
    std::vector<Eigen::Vector3d> points;
    std::vector<double> weights;
    for (const CirclePole& around : poles) {
      for (const CirclePole& tube : poles) {
        const double rho = shape.ring + r * tube.x;
        points.push_back(c + rho * (around.x * e1 + around.y * e2) + r * tube.y * shape.axis);
        // The product of the two circles' weights makes both directions exact circles: 1 where
        // both poles lie on their circle, 0.7071 where one is a corner, 0.5 where both are.
        weights.push_back(around.weight * tube.weight);
      }
    }
    for (const Eigen::Vector3d& p : points)
      net.add(p);
    shape.handle = storeNet(points, weights, 9, 9, kCircleKnots, kCircleKnots, 2, 2);
    text << "rational torus of ring " << shape.ring << " and tube " << r;
    break;
  }
  case RationalShapeKind::Cylinder: {
    // The circle along u, the axis along v.
    const double length = r * random.uniform(0.5, 4.0);
    std::vector<Eigen::Vector3d> points;
    std::vector<double> weights;
    for (const CirclePole& around : poles) {
      // The centre lies on one end circle, not halfway along. The inner loop gives the two v poles
      // that the 9 by 2 net expects.
      for (const double along : {0.0, length}) {
        points.push_back(c + r * (around.x * e1 + around.y * e2) + along * shape.axis);
        weights.push_back(around.weight);
      }
    }
    for (const Eigen::Vector3d& p : points)
      net.add(p);
    shape.handle = storeNet(points, weights, 9, 2, kCircleKnots, {0, 0, 1, 1}, 2, 1);
    text << "rational cylinder of radius " << r << " and length " << length;
    break;
  }
  case RationalShapeKind::Revolution: {
    // One rational arc of the tube's circle, of half-angle 0.3 to 1.2 about a direction drawn in
    // the profile's plane, turned once round the axis.
    shape.ring = r * random.uniform(1.5, 4.0);
    shape.height = r * random.uniform(-1.0, 1.0);
    const double middle = random.uniform(-std::numbers::pi, std::numbers::pi);
    const double half = random.uniform(0.3, 1.2);
    const auto inPlane = [&](double across, double along) { return c + across * e1 + along * shape.axis; };
    const auto onTube = [&](double angle, double distance) {
      return inPlane(shape.ring + distance * std::cos(angle), shape.height + distance * std::sin(angle));
    };
    // The end tangents meet at r / cos(half), and the weight cos(half) bends the arc back to
    // radius r. At half-angle 1.2 that point is 2.76 r out and can pass the axis, while the arc
    // stays at least 0.5 r from it.
    const Eigen::Vector3d arc[3] = {onTube(middle - half, r), onTube(middle, r / std::cos(half)),
                                    onTube(middle + half, r)};
    // The box of the profile's control points, turned once round the axis by its corners.
    Box profileBox;
    for (const Eigen::Vector3d& p : arc)
      profileBox.add(p);
    double widest = 0.0;
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    // The bits of the corner number pick low or high for x, y and z: corner 5 is high, low, high.
    // Distance from the axis and height along it are both greatest at some corner, so eight
    // corners bound the box.
    for (int corner = 0; corner < 8; ++corner) {
      const Eigen::Vector3d p(corner & 1 ? profileBox.high.x() : profileBox.low.x(),
                              corner & 2 ? profileBox.high.y() : profileBox.low.y(),
                              corner & 4 ? profileBox.high.z() : profileBox.low.z());
      const double along = (p - c).dot(shape.axis);
      widest = std::max(widest, (p - c - along * shape.axis).norm());
      low = std::min(low, along);
      high = std::max(high, along);
    }
    // Two circles of the widest radius, at the lowest and highest corner, bound the whole turned
    // box.
    net.addCircle(c + low * shape.axis, shape.axis, widest);
    net.addCircle(c + high * shape.axis, shape.axis, widest);
    const double points[9] = {arc[0].x(), arc[0].y(), arc[0].z(), arc[1].x(), arc[1].y(),
                              arc[1].z(), arc[2].x(), arc[2].y(), arc[2].z()};
    const double weights[3] = {1.0, std::cos(half), 1.0};
    const double knots[6] = {0, 0, 0, 1, 1, 1};
    const int profile = create_curve_nurbs(points, 3, weights, knots, 6, 2);
    // A profile result that is not positive becomes the shape's handle and nothing is revolved, so
    // the caller sees the curve's failure.
    shape.handle = profile > 0 ? create_surface_revolve_full(profile, c.x(), c.y(), c.z(), shape.axis.x(),
                                                             shape.axis.y(), shape.axis.z())
                               : profile;
    text << "revolution of a rational arc (half-angle " << half << ") of tube " << r << " on ring " << shape.ring
         << " at height " << shape.height;
    break;
  }
  }
  shape.netSize = net.diagonal();
  text << ", " << reach << " from the origin at (" << c.transpose() << "), axis (" << shape.axis.transpose() << ")";
  shape.description = text.str();
  return shape;
}

}  // namespace tolvane::test_support
