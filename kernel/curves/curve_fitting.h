#pragma once

// Approximation of point lists and of parametric shapes by polynomial B-spline curves, each
// checked against its tolerance before it is returned.

#include "curves/bspline_curve.h"

#include <Eigen/Core>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orn::geometry::CurveUtils {

// Control rows of degree-p curves over `knots` fitted in the least-squares sense to the data rows at
// `parameters`: data row k holds every curve's point at parameters[k] (three columns a curve), and
// so does each row of the result. With fixedEnds the first and last control rows are the first
// and last data rows, through which clamped curves then pass. Empty, with the reason in why, when
// a pivot of the normal equations vanishes against the largest (a control point no data sees) or
// the solution is not finite.
std::optional<Eigen::MatrixXd> leastSquaresControlRows(const std::vector<double>& parameters,
                                                       const Eigen::MatrixXd& data, const std::vector<double>& knots,
                                                       int p, bool fixedEnds, std::string* why = nullptr);
// The same for one curve through points.
std::optional<std::vector<foundation::Point3D>> leastSquaresControlPoints(const std::vector<double>& parameters,
                                                                          const std::vector<foundation::Point3D>& points,
                                                                          const std::vector<double>& knots, int p,
                                                                          bool fixedEnds, std::string* why = nullptr);

// A clamped B-spline of the given degree whose distance from every point (at its chord-length
// parameter) is at most tolerance, with the ends interpolated: least squares over a growing knot
// vector, ending in interpolation through all points when nothing coarser is close enough (a
// least-squares curve also keeps, halfway between neighbouring points, near the cubic through the
// points about them). A
// tolerance <= 0 interpolates. maxControlPoints > 0 bounds the control points (empty pointer when
// the tolerance cannot be met within it). Consecutive coincident points count once. Throws
// std::invalid_argument "Insufficient points for interpolation" for fewer than degree + 1 points.
std::unique_ptr<BSplineCurve> fitBSplineToPoints(const std::vector<foundation::Point3D>& points, int degree,
                                                 double tolerance, int maxControlPoints);

// A clamped B-spline S over [a, b] in the same parameter as target with |S(t) - target(t)| <=
// tolerance at dense check parameters of every span. Knots start at `breakpoints` (sorted, inside
// (a, b), repeated for lower continuity) and are added where the check fails. Empty pointer when
// more than maxControlPoints would be needed, for example across a gap in target.
std::unique_ptr<BSplineCurve> approximateParametricShape(const std::function<foundation::Point3D(double)>& target,
                                                         double a, double b, int degree, double tolerance,
                                                         const std::vector<double>& breakpoints,
                                                         int maxControlPoints = 4000);

// Writes the point of every shape at a parameter into the list (as many entries as shapes).
using ShapePoints = std::function<void(double, std::vector<foundation::Point3D>&)>;

// `count` shapes approximated as above over one shared knot vector (refined wherever any shape
// misses the tolerance), each shape's points taken once per parameter for all of them: the way
// to fit shapes that share costly work. Empty when more than maxControlPoints would be needed.
std::vector<std::unique_ptr<BSplineCurve>> approximateParametricShapes(const ShapePoints& targets, int count,
                                                                      double a, double b, int degree,
                                                                      double tolerance,
                                                                      const std::vector<double>& breakpoints,
                                                                      int maxControlPoints = 4000);

// Interior knots of a spline curve with multiplicities raised by `extraMultiplicity` and capped
// at `degree`: the breakpoints at which a shape derived from the curve loses smoothness.
std::vector<double> splineBreakpoints(const Curve& curve, int extraMultiplicity, int degree);

// The largest distance from `samples` points of `from` (equal parameter steps) to `to`, each
// measured to the closest point of `to`.
double maximumDeviation(const Curve& from, const Curve& to, int samples);

} // namespace orn::geometry::CurveUtils
