/*
 * Evaluates, interpolates and cuts planar spline curves by handing them to the three-dimensional
 * spline core at z = 0 and dropping z from the results. Each curve holds its control points twice,
 * flat for callers and lifted for the core, and both copies are set together in the constructor.
 * Evaluation reads the lifted copy through splineView; trim, split and reverse go through
 * toHomogeneous and fromHomogeneous, which constructs and so validates a new curve. Points are
 * evaluated at knot-domain parameters, whereas cutting and closest-point results use the
 * normalised range [0, 1].
 */
#include "curves/bspline_curve_2d.h"

#include "curves/spline_interpolation.h"
#include "foundation/closest_parameter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace orn::geometry {

using foundation::Point2D;
using foundation::Point3D;
namespace spline = foundation::spline;

namespace {

// Absolute bound, applied by isPeriodic both to knot differences and to distances between control
// points.
constexpr double kPeriodicTolerance = 1e-10;

Point3D lift(const Point2D& p) { return Point3D(p.x(), p.y(), 0.0); }
Point2D flatten(const Point3D& p) { return Point2D(p.x(), p.y()); }

std::vector<Point3D> lifted(const std::vector<Point2D>& points)
{
    std::vector<Point3D> result;
    result.reserve(points.size());
    std::transform(points.begin(), points.end(), std::back_inserter(result), lift);
    return result;
}

[[noreturn]] void invalidData() { throw std::invalid_argument("Invalid B-spline data"); }

} // namespace

BSplineCurve2D::BSplineCurve2D(const std::vector<Point2D>& points, const std::vector<double>& knotVector, int p,
                               const std::vector<double>& pointWeights)
    : controlPoints(points), weights(pointWeights), knots(knotVector), degree(p), liftedPoints(lifted(points))
{
    if (!validateBSplineData()) {
        invalidData();
    }
}

// Covers what indexing and evaluation rely on, such as 4 points of degree 3 having 8 knots;
// repeated knots are allowed. It does not ask for more points than the degree, which isValid adds.
bool BSplineCurve2D::validateBSplineData() const
{
    const std::size_t n = controlPoints.size();
    if (n == 0 || degree < 1 || degree > spline::kMaxDegree || knots.size() != n + static_cast<std::size_t>(degree) + 1) {
        return false;
    }
    if (!std::is_sorted(knots.begin(), knots.end())) {
        return false;
    }
    if (!weights.empty() && weights.size() != n) {
        return false;
    }
    // An empty weight list passes, since all_of holds on an empty range; a NaN weight fails
    // because the comparison is false.
    return std::all_of(weights.begin(), weights.end(), [](double w) { return w > 0.0; });
}

std::unique_ptr<BSplineCurve2D> BSplineCurve2D::createInterpolating(const std::vector<Point2D>& points, int degree,
                                                                    const std::string& parameterisation)
{
    if (points.empty()) {
        throw std::invalid_argument("createInterpolating: Empty point list");
    }
    if (points.size() < 2) {
        throw std::invalid_argument("createInterpolating: Need at least 2 points");
    }
    const int n = static_cast<int>(points.size());
    // The degree is lowered silently to fit the data: 3 points with degree 5 give p = 2. At least
    // two points are certain here, so the upper bound is never below 1.
    const int p = std::clamp(degree, 1, std::min(n - 1, spline::kMaxDegree));
    const std::vector<Point3D> spacePoints = lifted(points);
    std::vector<double> parameters(points.size());
    if (parameterisation == "uniform") {
        // Spacing ignores the distances between points: 5 points get 0, 0.25, 0.5, 0.75 and 1. The
        // division is sound because n is at least 2.
        for (int k = 0; k < n; ++k) {
            parameters[static_cast<std::size_t>(k)] = static_cast<double>(k) / (n - 1);
        }
    } else {
        parameters = spline::interpolationParameters(spacePoints, parameterisation == "centripetal"
                                                                      ? spline::Parameterization::Centripetal
                                                                      : spline::Parameterization::ChordLength);
    }
    const std::vector<double> knots = spline::averagedKnots(parameters, p);
    // The solve and the final curve must share the same knots and degree, otherwise the result
    // would miss the given points.
    const std::vector<Point3D> control = spline::interpolationControlPoints(spacePoints, parameters, knots, p);
    std::vector<Point2D> planar;
    planar.reserve(control.size());
    std::transform(control.begin(), control.end(), std::back_inserter(planar), flatten);
    return std::make_unique<BSplineCurve2D>(planar, knots, p);
}

std::string BSplineCurve2D::getTypeIdentifier() const
{
    // The name follows the presence of weights, not their values, so a curve given weights that
    // are all 1 still reports the rational type.
    return weights.empty() ? "BSplineCurve2D" : "RationalBSplineCurve2D";
}

std::unique_ptr<ParametricCurve2D> BSplineCurve2D::clone() const { return std::make_unique<BSplineCurve2D>(*this); }

bool BSplineCurve2D::isValid() const
{
    return validateBSplineData() && static_cast<int>(controlPoints.size()) >= degree + 1;
}

ParameterInterval2D BSplineCurve2D::getParameterInterval() const
{
    if (knots.empty()) {
        return {0.0, 1.0};
    }
    // With 5 points of degree 3 and knots 0, 0, 0, 0, 0.5, 1, 1, 1, 1 this picks knots[3] = 0 and
    // knots[5] = 1.
    return {knots[static_cast<std::size_t>(degree)], knots[knots.size() - static_cast<std::size_t>(degree) - 1]};
}

bool BSplineCurve2D::isClosed(const foundation::ToleranceContext& tol) const
{
    // Compares the end control points, which coincide with the curve's ends when the knots are
    // clamped. A single point does not count as closed.
    return controlPoints.size() >= 2 && controlPoints.front().isEqual(controlPoints.back(), tol);
}

bool BSplineCurve2D::isPeriodic() const
{
    const int m = static_cast<int>(knots.size());
    const int n = static_cast<int>(controlPoints.size());
    // Fewer knots would mean no more points than the degree, and n - degree + i below could then
    // fall under zero.
    if (m < 2 * degree + 2) {
        return false;
    }
    // For degree 3, 7 points and knots 0 to 10 the period is 7 - 3 = 4: knots 4 and 5 must
    // reappear as 8 and 9, and points 0, 1, 2 as points 4, 5, 6. Clamped knots generally fail
    // here, because their repeated end values do not continue the inner spacing.
    const double period = knots[static_cast<std::size_t>(n)] - knots[static_cast<std::size_t>(degree)];
    for (int i = 0; i < degree; ++i) {
        const double shifted = knots[static_cast<std::size_t>(degree + i)] + period;
        if (std::abs(shifted - knots[static_cast<std::size_t>(n + i)]) > kPeriodicTolerance) {
            return false;
        }
        // The first p control points must come back at the end for the curve to close smoothly.
        const Point2D& first = controlPoints[static_cast<std::size_t>(i)];
        const Point2D& wrapped = controlPoints[static_cast<std::size_t>(n - degree + i)];
        if (first.distanceTo(wrapped) > kPeriodicTolerance) {
            return false;
        }
    }
    return true;
}

spline::CurveView BSplineCurve2D::splineView() const { return {degree, knots, liftedPoints, weights, {}}; }

std::vector<UVVector> BSplineCurve2D::derivatives(double t, int order) const
{
    // The cap matches the three slots of values. The result has top + 1 entries with the point
    // itself first, so evaluateDerivative can read [1] and evaluateSecondDerivative [2].
    const int top = std::clamp(order, 0, 2);
    const double clamped = getParameterInterval().clamp(t);
    Eigen::Vector3d values[3];
    spline::curveDerivatives(splineView(), clamped, top, values);
    std::vector<UVVector> result;
    for (int k = 0; k <= top; ++k) {
        result.push_back(values[k].head<2>());
    }
    return result;
}

Point2D BSplineCurve2D::evaluate(double t) const
{
    return Point2D(spline::curvePoint(splineView(), getParameterInterval().clamp(t)).head<2>());
}

UVVector BSplineCurve2D::evaluateDerivative(double t) const { return derivatives(t, 1)[1]; }

UVVector BSplineCurve2D::evaluateSecondDerivative(double t) const { return derivatives(t, 2)[2]; }

std::vector<UVVector> BSplineCurve2D::evaluateAll(double t, int order) const { return derivatives(t, order); }

double BSplineCurve2D::getClosestParameter(const Point2D& point) const
{
    const ParameterInterval2D interval = getParameterInterval();
    // A domain without length has no normalised parameter, and the division at the end would be by
    // zero.
    if (interval.length() <= 0.0) {
        return 0.0;
    }
    // The sample count grows with the control points so that narrow bends are not stepped over: 5
    // points use 50 samples, 10 points use 80.
    const int samples = std::max(50, 8 * static_cast<int>(controlPoints.size()));
    const double t = foundation::closestParameterOnInterval(
        interval.start, interval.end, samples, isPeriodic() || isClosed(foundation::ToleranceContext()),
        [&](double s) { return evaluate(s).distanceTo(point); },
        [&](double s) -> std::optional<foundation::ClosestPointResidual> {
            // With d = C - P, the nearest point satisfies d · C' = 0. The second value is the
            // derivative of that residual, C' · C' + d · C'', which the Newton step needs.
            const std::vector<UVVector> e = derivatives(s, 2);
            const UVVector d = e[0] - point.asVector();
            return foundation::ClosestPointResidual{d.dot(e[1]), e[1].dot(e[1]) + d.dot(e[2])};
        });
    // Converts from the knot domain to the normalised one: on [2, 6], t = 3 becomes 0.25, ready to
    // be passed to trim or split.
    return (t - interval.start) / interval.length();
}

spline::HCurve BSplineCurve2D::toHomogeneous() const
{
    spline::HCurve curve;
    curve.degree = degree;
    curve.knots = knots;
    curve.points = spline::toHomogeneous(liftedPoints, weights);
    return curve;
}

std::unique_ptr<BSplineCurve2D> BSplineCurve2D::fromHomogeneous(const spline::HCurve& curve) const
{
    std::vector<Point3D> points;
    std::vector<double> newWeights;
    spline::fromHomogeneous(curve.points, points, newWeights);
    std::vector<Point2D> planar;
    planar.reserve(points.size());
    std::transform(points.begin(), points.end(), std::back_inserter(planar), flatten);
    if (weights.empty()) {
        newWeights.clear(); // a polynomial curve stays polynomial
    }
    return std::make_unique<BSplineCurve2D>(planar, curve.knots, curve.degree, newWeights);
}

std::unique_ptr<ParametricCurve2D> BSplineCurve2D::trim(double s0, double s1) const
{
    s0 = std::clamp(s0, 0.0, 1.0);
    s1 = std::clamp(s1, 0.0, 1.0);
    // Written as a negation so that NaN is rejected along with empty and reversed ranges. Clamping
    // comes first, so a range wholly outside [0, 1] also collapses and throws.
    if (!(s0 < s1)) {
        invalidData();
    }
    if (s0 == 0.0 && s1 == 1.0) {
        return clone();
    }
    const ParameterInterval2D interval = getParameterInterval();
    // On a domain [2, 6], trim(0.25, 0.5) extracts the piece from 3 to 4.
    const double a = interval.start + s0 * interval.length();
    const double b = interval.start + s1 * interval.length();
    return fromHomogeneous(spline::extractCurve(toHomogeneous(), a, b));
}

std::pair<std::unique_ptr<ParametricCurve2D>, std::unique_ptr<ParametricCurve2D>> BSplineCurve2D::split(double s) const
{
    // At s = 0 or 1, or beyond, one of the two ranges is empty, so trim throws and no pair is
    // returned.
    return {trim(0.0, s), trim(s, 1.0)};
}

std::unique_ptr<ParametricCurve2D> BSplineCurve2D::reverse() const
{
    return fromHomogeneous(spline::reverseCurve(toHomogeneous()));
}

std::vector<Point2D> BSplineCurve2D::adaptiveTessellate(double tolerance) const
{
    // The second argument stays at 20 up to degree 5 and then rises by 4 for each further degree.
    return chordRefinedTessellation(tolerance, std::max(20, 4 * degree));
}

std::unique_ptr<BSplineCurve2D> ParametricCurve2DFactory::createBSplineCurve(const std::vector<Point2D>& controlPoints,
                                                                             const std::vector<double>& knots,
                                                                             int degree,
                                                                             const std::vector<double>& weights)
{
    return std::make_unique<BSplineCurve2D>(controlPoints, knots, degree, weights);
}

} // namespace orn::geometry
