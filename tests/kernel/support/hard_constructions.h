// Hard inputs of the construction family, each with the closed form that judges it: stacks of
// coaxial circles for lofts, whose every section may run the other way or start anywhere round
// its loop, in counts up to a thousand, far from the origin, on any axis; and circular paths for
// pipes, whose radius runs from well inside the path's radius to past it, so that the pipe is a
// torus or must be refused.
#pragma once

#include "curves/curve.h"
#include "support/hard_input_random.h"

#include <Eigen/Core>

#include <memory>
#include <string>
#include <vector>

namespace tolvane::test_support {

struct CircleStack {
  std::string description;
  Eigen::Vector3d origin = Eigen::Vector3d::Zero();
  Eigen::Vector3d axis = Eigen::Vector3d::UnitZ();
  double radius = 1.0;
  std::vector<double> heights;  // increasing, along the axis from the origin
  std::vector<double> starts;   // each circle's start angle round the axis
  std::vector<bool> reversed;   // each circle's way round
  std::vector<std::unique_ptr<orn::geometry::Curve>> sections() const;
  // How far a point lies from the cylinder the stack spans, and the allowance for that distance:
  // rounding of coordinates this far out and of the stack's own size.
  double offCylinder(const Eigen::Vector3d& point) const;
  double allowance() const;
  // Where the stack's k-th circle lies: the height of a point along the axis.
  double height(const Eigen::Vector3d& point) const;
};

// `count` circles, some running the other way and some with turned starts (each row may be off
// by itself in a stack otherwise alike), shifted from none to 1e6 along a random axis.
CircleStack hardCircleStack(HardInputRandom& random, int count);

struct PipeRing {
  std::string description;
  Eigen::Vector3d centre = Eigen::Vector3d::Zero();
  Eigen::Vector3d normal = Eigen::Vector3d::UnitZ();
  double pathRadius = 1.0;
  double pipeRadius = 0.1;
  bool keepNormal = false;
  // The path circle's handle, made through the flat interface.
  int makePath() const;
  bool folds() const { return pipeRadius >= pathRadius; }
  double offTorus(const Eigen::Vector3d& point) const;
  double allowance() const;
  double area() const;  // of the torus
};

// Pipes round circles with the pipe radius at a random share of the path's radius: well inside,
// near it (within 1e-3), at it and past it; shifted from none to 1.4e6.
PipeRing hardPipeRing(HardInputRandom& random);

// A cap of a sphere framed by its rim, a circle cut into arcs listed in any order, some running
// the other way, starting anywhere round the rim, turned any way: the rim's widest points fall
// between any fixed samples of its arcs. The cap's top, when given, is a point to meet too.
struct RoundFrame {
  std::string description;
  Eigen::Vector3d centre = Eigen::Vector3d::Zero();  // of the rim
  Eigen::Vector3d normal = Eigen::Vector3d::UnitZ();
  double radius = 1.0;
  double start = 0.0;            // angle of the first cut
  std::vector<int> order;        // the arcs as listed: their places round the rim
  std::vector<bool> reversed;    // each listed arc's way round
  double rise = 0.0;             // of the cap's top above the rim; 0 for a frame alone
  std::vector<std::shared_ptr<orn::geometry::Curve>> arcs() const;
  Eigen::Vector3d top() const { return centre + rise * normal; }
  double tolerance() const { return 1e-5 * radius; }
};

// Rims of radius 1e-4 to 1e4 in one to six arcs, shifted from none to 1e5, with caps from none to
// a hemisphere less a twentieth.
RoundFrame hardRoundFrame(HardInputRandom& random);

// A frame drawn on the sheet z = a x² + b xy + c y² of its own axes (carried into the model by a
// rotation and a shift): a rectangle of the (x, y) plane, turned and centred off the sheet's axis
// so that one side climbs far more steeply than the other, its sides the rectangle's edges lifted
// onto the sheet (quadratics, met exactly by quadratic Bézier curves). The sheet is a height
// field over its own plane, so every such frame spans one.
struct QuadraticSheetFrame {
  std::string description;
  double a = 0.0, b = 0.0, c = 0.0;                  // the sheet
  Eigen::Vector3d origin = Eigen::Vector3d::Zero();  // the sheet's axis point
  Eigen::Vector3d x = Eigen::Vector3d::UnitX(), y = Eigen::Vector3d::UnitY(), z = Eigen::Vector3d::UnitZ();
  std::vector<Eigen::Vector2d> corners;  // of the rectangle in (x, y), counter-clockwise
  double size = 1.0;                     // the rectangle's longer side
  double height(double u, double v) const { return a * u * u + b * u * v + c * v * v; }
  Eigen::Vector3d at(double u, double v) const { return origin + u * x + v * y + height(u, v) * z; }
  // The rectangle's edge from corner k to the next, on the sheet.
  std::shared_ptr<orn::geometry::Curve> side(int k) const;
  // How far a model point lies off the sheet along its z, over its own place.
  double offSheet(const Eigen::Vector3d& point) const;
  // Whether a model point's place in (x, y) lies inside the rectangle, by `margin` of its size.
  bool inside(const Eigen::Vector3d& point, double margin) const;
  double tolerance() const { return 1e-5 * size; }
};

// Rectangles of aspect 1 to 3 and size 1e-2 to 1e2, their centre one to three sizes off the
// sheet's axis, on sheets scaled so that the steepest corner climbs at a slope of 1 to 10, turned
// any way and shifted from none to 1e4.
QuadraticSheetFrame hardQuadraticSheetFrame(HardInputRandom& random);

}  // namespace tolvane::test_support
