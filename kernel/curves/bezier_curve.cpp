/*
 * Represents a Bezier curve by its control points, with the degree fixed as their count less one.
 * Evaluation passes a view of the points and constant knot tables to the spline routines. Degree
 * elevation, subdivision and trimming instead convert to a homogeneous curve, run the spline
 * routine and convert back, while extension goes through a B-spline. The methods that change
 * control points in place finish with shapeChanged, and a new one that does so needs the same
 * call.
 */
#include "curves/bezier_curve.h"

#include "curves/bspline_curve.h"
#include "curves/normal_offset.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <stdexcept>

namespace orn::geometry {

using foundation::Point3D;
using foundation::ToleranceContext;
using foundation::Transform3D;
namespace spline = foundation::spline;

namespace {

using BernsteinKnots = std::array<double, 2 * (spline::kMaxDegree + 1)>;

// n + 1 zeros and n + 1 ones: the knot vector on which the B-spline basis is the Bernstein basis.
BernsteinKnots bernsteinKnots(int degree)
{
    BernsteinKnots knots{};
    // For degree 2 this leaves three zeros, then three ones. Entries past 2 * (degree + 1) stay
    // zero and are no part of the knot vector, so callers copy only that many.
    std::fill(knots.begin() + degree + 1, knots.begin() + 2 * (degree + 1), 1.0);
    return knots;
}

// kMaxDegree + 1 zeros then as many ones: every degree's Bernstein knots are the middle 2(p + 1).
constexpr BernsteinKnots kAllBernsteinKnots = [] {
    BernsteinKnots knots{};
    std::fill(knots.begin() + spline::kMaxDegree + 1, knots.end(), 1.0);
    return knots;
}();

// The reciprocals of the Bernstein knots' differences, 1 / (1 - 0) each: the one span's table of
// the largest degree, whose start is every lower degree's table.
constexpr auto kUnitReciprocals = [] {
    std::array<double, spline::kMaxDegree * (spline::kMaxDegree + 1) / 2> ones{};
    ones.fill(1.0);
    return ones;
}();

// Evaluation reads the knots and reciprocals from the constant tables: nothing is filled or divided
// per call, and the values are those of the general basis on the curve's own knots to the last bit.
spline::CurveView bernsteinView(const std::vector<Point3D>& points, int degree)
{
    const auto order = static_cast<std::size_t>(degree + 1);
    // Starting one order before the middle of the table gives as many zeros as ones. Degree 3 has
    // order 4, so it reads four zeros, four ones and the first 4 * 3 / 2 = 6 reciprocals.
    return {degree, spline::Knots(kAllBernsteinKnots.data() + kAllBernsteinKnots.size() / 2 - order, 2 * order), points,
            {}, std::span<const double>(kUnitReciprocals.data(), order * degree / 2)};
}

} // namespace

// The size is converted to int before 1 is taken off, so an empty list gives degree -1 and a
// single point degree 0. Both fail isValid and throw.
BezierCurve::BezierCurve(const std::vector<Point3D>& controlPoints_)
    : controlPoints(controlPoints_), degree(static_cast<int>(controlPoints_.size()) - 1)
{
    if (!isValid()) {
        throw std::invalid_argument("Invalid Bezier curve parameters");
    }
}

BezierCurve BezierCurve::createLinear(const Point3D& p0, const Point3D& p1) { return BezierCurve({p0, p1}); }

BezierCurve BezierCurve::createQuadratic(const Point3D& p0, const Point3D& p1, const Point3D& p2)
{
    return BezierCurve({p0, p1, p2});
}

BezierCurve BezierCurve::createCubic(const Point3D& p0, const Point3D& p1, const Point3D& p2, const Point3D& p3)
{
    return BezierCurve({p0, p1, p2, p3});
}

spline::HCurve BezierCurve::toHomogeneous() const
{
    const BernsteinKnots knots = bernsteinKnots(degree);
    spline::HCurve h;
    h.degree = degree;
    h.knots.assign(knots.begin(), knots.begin() + 2 * (degree + 1));
    h.points = spline::toHomogeneous(controlPoints, {});
    return h;
}

BezierCurve BezierCurve::fromHomogeneous(const spline::HCurve& curve)
{
    std::vector<Point3D> points;
    std::vector<double> unitWeights;
    spline::fromHomogeneous(curve.points, points, unitWeights);
    // The weights are left behind, as the curves converted here began without weights of their
    // own. The knots are dropped too and the degree follows from the point count, so the input
    // must be a single span.
    return BezierCurve(points);
}

BezierCurve BezierCurve::elevateDegree(int times) const
{
    // Zero or a negative count gives an unchanged copy, not an error.
    if (times <= 0) {
        return *this;
    }
    // The limit is tested before any work is done. Raising degree 3 by 2 gives degree 5 and six
    // control points.
    if (degree + times > spline::kMaxDegree) {
        throw std::invalid_argument("Invalid Bezier curve parameters");
    }
    return fromHomogeneous(spline::elevateDegree(toHomogeneous(), times));
}

BSplineCurve BezierCurve::toBSpline() const
{
    const BernsteinKnots knots = bernsteinKnots(degree);
    // The control points carry over unchanged, since on these knots the B-spline basis equals the
    // Bernstein basis; the parameter still runs from 0 to 1.
    return BSplineCurve(controlPoints, std::vector<double>(knots.begin(), knots.begin() + 2 * (degree + 1)), degree);
}

std::pair<BezierCurve, BezierCurve> BezierCurve::subdivide(double t) const
{
    // The ends are excluded because one piece would have no length, and the negated form also
    // catches NaN.
    if (!(t > 0.0 && t < 1.0)) {
        throw std::invalid_argument("Subdivision parameter must lie strictly between 0 and 1");
    }
    spline::HCurve left;
    spline::HCurve right;
    spline::splitCurve(toHomogeneous(), t, left, right);
    // Each piece gets its own range from 0 to 1. After subdividing at 0.25, the middle of the left
    // piece is the old parameter 0.125 and the middle of the right one is 0.625.
    return {fromHomogeneous(left), fromHomogeneous(right)};
}

std::string BezierCurve::getTypeIdentifier() const { return "BezierCurve"; }

std::unique_ptr<Curve> BezierCurve::clone() const { return std::make_unique<BezierCurve>(*this); }

bool BezierCurve::isValid() const { return controlPoints.size() >= 2 && degree >= 1 && degree <= spline::kMaxDegree; }

ParameterInterval BezierCurve::getParameterInterval() const { return {0.0, 1.0}; }

bool BezierCurve::isClosed(const ToleranceContext& tol) const
{
    return controlPoints.size() >= 2 && controlPoints.front().isEqual(controlPoints.back(), tol);
}

bool BezierCurve::isPeriodic() const { return false; }

Point3D BezierCurve::evaluate(double t) const
{
    // A parameter outside the range gives the nearer end point, so the polynomial is not continued
    // past its ends.
    return Point3D(spline::curvePoint(bernsteinView(controlPoints, degree), std::clamp(t, 0.0, 1.0)));
}

CurveEvaluation BezierCurve::evaluateDerivatives(double t, int order) const
{
    CurveEvaluation result;
    // A negative order returns before valid is set to true and before any point is computed.
    if (order < 0) {
        return result;
    }
    // Requests above kMaxDerivative are cut to it, which keeps the writes inside the fixed array;
    // the result still counts as valid.
    const int nd = std::min(order, spline::kMaxDerivative);
    std::array<Eigen::Vector3d, spline::kMaxDerivative + 1> values;
    spline::curveDerivatives(bernsteinView(controlPoints, degree), std::clamp(t, 0.0, 1.0), nd, values.data());
    result.point = Point3D(values[0]);
    for (int k = 1; k <= nd; ++k) {
        // values starts with the point itself, so the k-th derivative is stored at k - 1.
        result.derivatives[k - 1] = foundation::Vector3D(values[k]);
    }
    result.valid = true;
    return result;
}

double BezierCurve::getClosestParameter(const Point3D& point) const { return closestParameterBySampling(point, 101); }

std::unique_ptr<Curve> BezierCurve::transform(const Transform3D& transform) const
{
    std::vector<Point3D> points;
    points.reserve(controlPoints.size());
    for (const Point3D& p : controlPoints) {
        // Moving the control points is enough, since the Bernstein weights add up to 1 and an
        // affine map therefore carries over to the curve.
        points.push_back(transform.transform(p));
    }
    return std::make_unique<BezierCurve>(points);
}

std::unique_ptr<Curve> BezierCurve::trim(double t0, double t1) const
{
    // Swapped parameters name the same piece, which runs the way of the parent curve in both
    // cases.
    if (t1 < t0) {
        std::swap(t0, t1);
    }
    t0 = std::clamp(t0, 0.0, 1.0);
    t1 = std::clamp(t1, 0.0, 1.0);
    // Tested after clamping, so a request wholly outside the range, such as 1.2 to 1.5, collapses
    // to 1 and 1 and yields null.
    if (!(t1 - t0 > spline::kKnotEpsilon)) {
        return nullptr;
    }
    return std::make_unique<BezierCurve>(fromHomogeneous(spline::extractCurve(toHomogeneous(), t0, t1)));
}

std::pair<std::unique_ptr<Curve>, std::unique_ptr<Curve>> BezierCurve::split(double t) const
{
    // Bad parameters are answered with two null pointers here, before subdivide would throw on
    // them.
    if (!(t > 0.0 && t < 1.0)) {
        return {nullptr, nullptr};
    }
    auto [first, second] = subdivide(t);
    return {std::make_unique<BezierCurve>(std::move(first)), std::make_unique<BezierCurve>(std::move(second))};
}

std::unique_ptr<Curve> BezierCurve::reverse() const
{
    // The Bernstein basis is symmetric, so the points in reverse order give at t what this curve
    // gives at 1 - t.
    return std::make_unique<BezierCurve>(std::vector<Point3D>(controlPoints.rbegin(), controlPoints.rend()));
}

std::unique_ptr<Curve> BezierCurve::extend(double distance, bool atStart, int continuity) const
{
    // Null is the answer for a distance that is zero, negative or NaN.
    if (!(distance > 0.0) || controlPoints.size() < 2) {
        return nullptr;
    }
    return toBSpline().extend(distance, atStart, continuity);
}

std::unique_ptr<Curve> BezierCurve::offset(double distance, double tolerance) const
{
    // Only an exact zero takes this way out; a negative distance goes on to the approximation.
    if (distance == 0.0) {
        return clone();
    }
    // The degree asked for follows the curve's own but stops at 3.
    return approximateNormalOffset(*this, distance, std::min(degree, 3), tolerance);
}

std::vector<Point3D> BezierCurve::adaptiveTessellate(double tolerance) const
{
    return tessellateUniform(uniformTessellationCount(50.0, tolerance, degree + 1));
}

int BezierCurve::getControlPointCount() const { return static_cast<int>(controlPoints.size()); }

Point3D BezierCurve::getControlPoint(int index) const
{
    // An index out of range yields the origin, which may also be a real control point, so callers
    // should compare against getControlPointCount first.
    if (index < 0 || index >= getControlPointCount()) {
        return Point3D::origin();
    }
    return controlPoints[static_cast<std::size_t>(index)];
}

void BezierCurve::setControlPoint(int index, const Point3D& point)
{
    // An index out of range changes nothing, and shapeChanged is then not called.
    if (index >= 0 && index < getControlPointCount()) {
        controlPoints[static_cast<std::size_t>(index)] = point;
        shapeChanged();
    }
}

// Returns a copy, so editing the list does not move the curve.
std::vector<Point3D> BezierCurve::getControlPoints() const { return controlPoints; }

int BezierCurve::getDegree() const { return degree; }

void BezierCurve::applyTransformToGeometry(const Transform3D& transform)
{
    for (Point3D& p : controlPoints) {
        p = transform.transform(p);
    }
    // Called once after the loop, when the last point has moved, so that nothing it sets off meets
    // a half-transformed curve.
    shapeChanged();
}

} // namespace orn::geometry
