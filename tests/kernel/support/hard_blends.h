// Hard inputs of the blend family, each with the truth that judges it. Hairpins: two parallel
// planes whose chosen boundaries face the same way, one above the other, so that the chord
// between them runs nearly across both; their edges level or one short of the other, either
// boundary of either surface, turned and shifted far from the origin. Round solids through a
// plane: a sphere (analytic or rational), a cylinder or a cone whose axis stands across the
// plane, where every ball of a constant fillet sits on a ring about the axis, so the fillet is a
// piece of a torus. Variable-radius corners: two perpendicular planes meeting 1e3 to 1e6 from the
// origin, and an open wall (a quarter or a third of a cylinder) standing on a plane, with laws
// whose ends lie below or above their mean; each ball of the law has its station along the edge.
// Kinked distance laws: linear laws of three to five values over a plane or a cylinder, along
// either parameter, whose offsets keep to their law's distance at every station.
#pragma once

#include "support/hard_curves.h"
#include "support/hard_input_random.h"

#include <Eigen/Core>

#include <functional>
#include <string>
#include <vector>

namespace tolvane::test_support {

struct HairpinPair {
  std::string description;
  int first = 0;  // plane handles
  int second = 0;
  int firstBoundary = 3;
  int secondBoundary = 3;
  // The pair's frame: both planes lie across `normal`, the first through `origin`, the second
  // `gap` above it; their boundaries are the lines at `edges` along `outward`.
  Eigen::Vector3d origin = Eigen::Vector3d::Zero();
  Eigen::Vector3d outward = Eigen::Vector3d::UnitX();
  Eigen::Vector3d normal = Eigen::Vector3d::UnitZ();
  double firstEdge = 1.0;
  double secondEdge = 1.0;
  double gap = 1.0;
  double width = 1.0;
  // How far a point lies behind the nearer edge (back over a plane) and outside the slab
  // between the planes; 0 where the blend belongs.
  double behindEdges(const Eigen::Vector3d& point) const;
  double outsideSlab(const Eigen::Vector3d& point) const;
  double allowance() const;
};

// Stores both planes; the second's edge lies level with the first's or up to 0.3 of the gap (and
// of the first's length) short of it or beyond it.
HairpinPair hardHairpin(HardInputRandom& random);

enum class RoundSolid { Sphere, RationalSphere, Cylinder, Cone };

struct SolidOnPlane {
  std::string description;
  RoundSolid kind = RoundSolid::Sphere;
  int solid = 0;  // handles
  int plane = 0;
  double ball = 0.1;  // the fillet's radius
  // The plane through `origin` across `axis`, the solid's axis along `axis` through `origin`.
  Eigen::Vector3d origin = Eigen::Vector3d::Zero();
  Eigen::Vector3d axis = Eigen::Vector3d::UnitZ();
  double radius = 1.0;  // the sphere's or cylinder's, or the cone's where it meets the plane
  double centre = 0.0;  // the sphere's centre along the axis
  double slope = 0.0;   // the cone's change of radius per unit along the axis
  // A ring of ball centres: its height along the axis and its radius about it.
  struct Ring {
    double height;
    double radius;
  };
  // The rings of the four fillets (above or below the plane, outside or inside the solid).
  std::vector<Ring> rings() const;
  // The radius of the circle in which the solid crosses the plane.
  double crossingRadius() const;
  // Distance of a point from the torus the balls of `ring` sweep.
  double offTorus(const Eigen::Vector3d& point, const Ring& ring) const;
  double allowance() const;
};

// A solid of each kind crossing the plane, its size, fillet radius and placement drawn: within
// 1e3 of the origin, or `reach` from it where that is given.
SolidOnPlane hardSolidOnPlane(HardInputRandom& random, RoundSolid kind, double reach = 0.0);

// A radius law: values at fractions of the blend's length, joined linearly.
struct RadiusLaw {
  std::vector<double> fractions;
  std::vector<double> radii;
  double at(double fraction) const;
};

enum class CornerKind { Planes, WallOnPlane };

struct VariableCorner {
  std::string description;
  CornerKind kind = CornerKind::Planes;
  int floor = 0;  // handles: the floor, and the wall standing on it
  int wall = 0;
  RadiusLaw law;
  // The frame of the corner: the floor through `corner` across `up`, the wall across `out` (a
  // plane) or about the axis through `corner` along `up` (a wall of radius `wallRadius` from
  // angle 0, along `out`, to `wallAngle`, turning towards `edge`). The balls sit on the floor's
  // side along `up` and on the wall's side its normal points to.
  Eigen::Vector3d corner = Eigen::Vector3d::Zero();
  Eigen::Vector3d up = Eigen::Vector3d::UnitZ();
  Eigen::Vector3d out = Eigen::Vector3d::UnitX();
  Eigen::Vector3d edge = Eigen::Vector3d::UnitY();
  double length = 4.0;  // of the planes' edge
  double wallRadius = 1.0;
  double wallAngle = 1.5707963267948966;
  // How far a point lies from the ball of its station, relative to that ball's radius: the
  // station is where the point lies along the edge, read from the corner's start when
  // `floorFirst` (the law runs along n_floor × n_wall) or from its end.
  double departure(const Eigen::Vector3d& point, bool floorFirst) const;
  double allowance() const { return 2e-3; }  // the blends keep within 1e-3 of their balls
};

VariableCorner hardVariableCorner(HardInputRandom& random, CornerKind kind);

// Laws for the balls inside a corner's open wall that grow past the wall's radius: beyond it
// everywhere, and at one end only (the middle ones fit).
std::vector<RadiusLaw> lawsPastTheWall(HardInputRandom& random, const VariableCorner& corner);

// Tangent pairs: surfaces that touch along a line or a circle, where the closest approach tells
// no side from the other. A cylinder lying on a plane (its balls run along two lines beside the
// line of contact, 2√(R r) out at height r), a cylinder standing through a torus's hole, touching
// its inner equator (its balls on two circles of radius R − a + r about the axis, at heights
// ±2√(a r), a the torus's minor radius), a sphere resting on a plane (its balls on a circle of
// radius 2√(R r) at height r), a torus lying flat on a plane (circles of radius R ± 2√(a r) at
// height r), and two cylinders with parallel axes touching along a line, the one inside the
// other (the balls up to the gap's width R₂ − R₁ across, where the two lines of centres close up)
// or beside it. Sizes and placement drawn, shifted off the origin now and then.
enum class TangentKind {
  CylinderOnPlane,
  CylinderThroughTorus,
  SphereOnPlane,
  TorusOnPlane,
  CylinderInCylinder,
  CylinderBesideCylinder
};
struct TangentPair {
  std::string description;
  TangentKind kind = TangentKind::CylinderOnPlane;
  int first = 0;  // handles: the cylinder, sphere or torus, and the plane, torus or second cylinder
  int second = 0;
  double ball = 0.1;
  Eigen::Vector3d origin = Eigen::Vector3d::Zero();  // on the line or circle of contact's axis
  Eigen::Vector3d axis = Eigen::Vector3d::UnitX();   // the cylinders' axis
  Eigen::Vector3d up = Eigen::Vector3d::UnitZ();     // the plane's normal, towards the solid; from
                                                     // the line of contact to the first cylinder
  double radius = 1.0;  // the (first) cylinder's, the sphere's, or the torus's major radius on a plane
  double minor = 0.5;   // the torus's
  double other = 2.0;   // the second cylinder's
  // |distance to the nearer line or circle of ball centres − the ball's radius|.
  double offBalls(const Eigen::Vector3d& point) const;
};

TangentPair hardTangentPair(HardInputRandom& random, TangentKind kind);

// Tubes of varying radius: spines of a line, an arc (up to a whole circle), a helix (a spline of
// even spans, on whose knots the law's fractions may fall) and a smooth wandering spline, shifted off the origin now and then, under linear laws of two to five values
// that rise and fall by up to half, every ball well inside the spine's radius of curvature. A
// point of the tube lies at the law's radius from the spine point nearest it.
struct VaryingTube {
  std::string description;
  CurveCase spine;
  RadiusLaw law;
  // |distance to the nearest spine point − the law's radius there| relative to that radius.
  double departure(const Eigen::Vector3d& point) const;
};

VaryingTube hardVaryingTube(HardInputRandom& random, int index);

struct KinkedOffset {
  std::string description;
  int base = 0;  // handle of a plane or a cylinder
  int direction = 0;  // the parameter the law runs along: 0 u, 1 v
  double side = 1.0;  // the distance scale's sign
  RadiusLaw law;
  std::function<double(const Eigen::Vector3d&)> distanceFromBase;
  double tolerance = 0.0;  // of the offset's fit, grown by the rounding this far out
};

KinkedOffset hardKinkedOffset(HardInputRandom& random);

}  // namespace tolvane::test_support
