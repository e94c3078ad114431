#include "curves/nurbs_curve.h"

#include "curves/bspline_curve.h"
#include "curves/normal_offset.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace orn::geometry {

using foundation::Point3D;
using foundation::Transform3D;
using foundation::Vector3D;
namespace spline = foundation::spline;

namespace {

int firstKnotIndex(double t, const std::vector<double>& U)
{
    for (std::size_t i = 0; i < U.size(); ++i) {
        if (std::abs(U[i] - t) < spline::kKnotEpsilon) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The same curve on a knot vector whose domain start is a knot of multiplicity p + 1, so that
// its first control point is its start point.
spline::HCurve clampedAtStart(const spline::HCurve& curve)
{
    const int p = curve.degree;
    const double a = curve.knots[p];
    const spline::HCurve full = spline::insertKnot(curve, a, p);
    const int first = firstKnotIndex(a, full.knots);
    const int multiplicity = spline::knotMultiplicity(a, full.knots);
    spline::HCurve result;
    result.degree = p;
    result.knots.assign(p + 1, a);
    result.knots.insert(result.knots.end(), full.knots.begin() + first + multiplicity, full.knots.end());
    result.points.assign(full.points.begin() + (first + multiplicity - p - 1), full.points.end());
    return result;
}

spline::HCurve clampedAtEnd(const spline::HCurve& curve, bool atStart)
{
    return atStart ? clampedAtStart(curve) : spline::reverseCurve(clampedAtStart(spline::reverseCurve(curve)));
}

// Polynomial Bézier segment in homogeneous form with every weight equal to `weight` (the weight
// of the control point it shares with the curve), over [u0, u1].
spline::HCurve homogeneousSegment(const std::vector<Point3D>& points, double weight, double u0, double u1)
{
    spline::HCurve segment;
    segment.degree = static_cast<int>(points.size()) - 1;
    segment.knots.assign(points.size(), u0);
    segment.knots.insert(segment.knots.end(), points.size(), u1);
    for (const Point3D& p : points) {
        segment.points.emplace_back(p.x() * weight, p.y() * weight, p.z() * weight, weight);
    }
    return segment;
}

// Cubic leaving P along D that follows the osculating circle of radius R (straight when R is
// infinite). An extension longer than half that circle bends along a wider circle so that the
// segment stays a simple arc.
std::vector<Point3D> naturalSegmentPoints(const Point3D& P, const Vector3D& D, const Vector3D& N, double curvature,
                                          double distance)
{
    if (curvature <= 1e-4 || N.magnitude() == 0.0) {
        const Vector3D step = D * (distance / 3.0);
        return {P, P + step, P + step * 2.0, P + D * distance};
    }
    const double R = std::max(1.0 / curvature, distance / std::numbers::pi);
    const double phi = distance / R;
    const Point3D end = P + D * (R * std::sin(phi)) + N * (R * (1.0 - std::cos(phi)));
    const Vector3D endTangent = D * std::cos(phi) + N * std::sin(phi);
    const double handle = 4.0 / 3.0 * std::tan(phi / 4.0) * R;
    return {P, P + D * handle, end - endTangent * handle, end};
}

} // namespace

NurbsCurve::NurbsCurve(const std::vector<Point3D>& controlPoints_, const std::vector<double>& weights_,
                       const std::vector<double>& knots_, int degree_)
    : controlPoints(controlPoints_), weights(weights_), knots(knots_), degree(degree_)
{
    if (!isValid()) {
        throw std::invalid_argument("Invalid NURBS curve parameters");
    }
}

NurbsCurve NurbsCurve::fromBSpline(const BSplineCurve& curve)
{
    return NurbsCurve(curve.getControlPoints(), std::vector<double>(curve.getControlPointCount(), 1.0),
                      curve.getKnotVector(), curve.getDegree());
}

NurbsCurve NurbsCurve::createConicArc(const Point3D& start, const Point3D& end, const Point3D& control, double weight)
{
    return NurbsCurve({start, control, end}, {1.0, weight, 1.0}, {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}, 2);
}

bool NurbsCurve::isRational() const
{
    return std::any_of(weights.begin(), weights.end(), [](double w) { return std::abs(w - 1.0) >= 1e-10; });
}

std::vector<double> NurbsCurve::getWeights() const { return weights; }

std::string NurbsCurve::getTypeIdentifier() const { return "NurbsCurve"; }

std::unique_ptr<Curve> NurbsCurve::clone() const { return std::make_unique<NurbsCurve>(*this); }

bool NurbsCurve::isValid() const
{
    return !controlPoints.empty() && weights.size() == controlPoints.size() && isValidKnotVector() &&
           std::all_of(weights.begin(), weights.end(), [](double w) { return w > 0.0 && std::isfinite(w); });
}

std::unique_ptr<Curve> NurbsCurve::extend(double distance, bool atStart, int continuity) const
{
    if (!(distance > 0.0) || !hasEvaluableShape()) {
        return nullptr;
    }
    const ParameterInterval interval = getParameterInterval();
    const double endParameter = atStart ? interval.start : interval.end;
    const CurveEvaluation e = evaluateDerivatives(endParameter, 2);
    const double speed = e.derivatives[0].magnitude();
    const double polygonLength = getControlPolygonLength();
    if (!e.valid || speed < 1e-4 || !(polygonLength > 0.0)) {
        return nullptr;
    }
    const Vector3D tangent = e.derivatives[0] / speed;
    const Vector3D outward = atStart ? -tangent : tangent;

    std::vector<Point3D> segmentPoints;
    if (continuity == 0) {
        segmentPoints = {e.point, e.point + outward * distance};
    } else {
        const double curvature = e.derivatives[0].cross(e.derivatives[1]).magnitude() / (speed * speed * speed);
        const Vector3D normal = (e.derivatives[1] - tangent * e.derivatives[1].dot(tangent)).normalized();
        segmentPoints = naturalSegmentPoints(e.point, outward, normal, curvature, distance);
    }
    const int segmentDegree = static_cast<int>(segmentPoints.size()) - 1;
    const int q = std::max(degree, segmentDegree);
    if (q > spline::kMaxDegree) {
        return nullptr;
    }

    spline::HCurve body = clampedAtEnd(toHomogeneous(), atStart);
    body = spline::elevateDegree(body, q - degree);
    const spline::HPoint& joint = atStart ? body.points.front() : body.points.back();
    // Parameter length of the segment in proportion to the curve's own parameter speed.
    const double L = interval.length() * distance / polygonLength;
    if (atStart) {
        std::reverse(segmentPoints.begin(), segmentPoints.end());
    }
    spline::HCurve segment = homogeneousSegment(segmentPoints, joint.w(), atStart ? endParameter - L : endParameter,
                                                atStart ? endParameter : endParameter + L);
    segment = spline::elevateDegree(segment, q - segmentDegree);

    // Join with the shared control point once and the junction knot of multiplicity q.
    const spline::HCurve& first = atStart ? segment : body;
    const spline::HCurve& second = atStart ? body : segment;
    spline::HCurve joined;
    joined.degree = q;
    joined.knots.assign(first.knots.begin(), first.knots.end() - 1);
    joined.knots.insert(joined.knots.end(), second.knots.begin() + q + 1, second.knots.end());
    joined.points = first.points;
    joined.points.insert(joined.points.end(), second.points.begin() + 1, second.points.end());
    auto result = fromHomogeneous(joined);

    if (continuity != 0) {
        if (auto smoother = result->removeKnot(endParameter, 1e-6)) {
            return smoother;
        }
    }
    return result;
}

std::unique_ptr<Curve> NurbsCurve::offset(double distance, double tolerance) const
{
    if (std::abs(distance) < 1e-4) {
        return clone();
    }
    const auto fitted = approximateNormalOffset(*this, distance, degree, tolerance);
    return fitted ? std::make_unique<NurbsCurve>(fromBSpline(*fitted)) : nullptr;
}

int NurbsCurve::getControlPointCount() const { return static_cast<int>(controlPoints.size()); }

Point3D NurbsCurve::getControlPoint(int index) const
{
    if (index < 0 || index >= getControlPointCount()) {
        return Point3D::origin();
    }
    return controlPoints[static_cast<std::size_t>(index)];
}

void NurbsCurve::setControlPoint(int index, const Point3D& point)
{
    if (index >= 0 && index < getControlPointCount()) {
        controlPoints[static_cast<std::size_t>(index)] = point;
    }
}

std::vector<Point3D> NurbsCurve::getControlPoints() const { return controlPoints; }

int NurbsCurve::getDegree() const { return degree; }

std::vector<double> NurbsCurve::getKnotVector() const { return knots; }

std::unique_ptr<SplineCurve> NurbsCurve::elevateDegree(int times) const
{
    if (times < 0) {
        throw std::invalid_argument("Degree elevation times must be non-negative");
    }
    if (times == 0) {
        return std::make_unique<NurbsCurve>(*this);
    }
    if (!hasEvaluableShape() || degree + times > spline::kMaxDegree) {
        return nullptr;
    }
    return fromHomogeneous(elevatedHomogeneous(times));
}

spline::CurveView NurbsCurve::splineView() const { return {degree, knots, controlPoints, weights}; }

void NurbsCurve::applyTransformToGeometry(const Transform3D& transform)
{
    for (Point3D& p : controlPoints) {
        p = transform.transform(p);
    }
}

std::unique_ptr<SplineCurve> NurbsCurve::fromHomogeneous(const spline::HCurve& curve) const
{
    std::vector<Point3D> points;
    std::vector<double> w;
    spline::fromHomogeneous(curve.points, points, w);
    return std::make_unique<NurbsCurve>(points, w, curve.knots, curve.degree);
}

} // namespace orn::geometry
