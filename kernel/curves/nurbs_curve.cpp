#include "curves/nurbs_curve.h"

#include "curves/bspline_curve.h"
#include "curves/normal_offset.h"
#include "foundation/model_size.h"
#include "foundation/rational_weights.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace orn::geometry {

using foundation::Point3D;
using foundation::Transform3D;
using foundation::Vector3D;
namespace spline = foundation::spline;

namespace {

std::string figure(double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// Points of one piece of the circle through P with unit tangent D and unit normal N towards its
// centre, radius R, over the angles [a0, a1]: the rational quadratic (weights 1, cos(θ/2), 1) or
// the polynomial cubic whose handles are 4/3·tan(θ/4)·R long.
std::vector<spline::HPoint> arcPiece(const Point3D& P, const Vector3D& D, const Vector3D& N, double R, double a0,
                                     double a1, bool rational, double weight)
{
    // Measured from P, so that a nearly straight arc (huge R) loses nothing to cancellation.
    const auto at = [&](double a) {
        const double half = std::sin(a / 2.0);
        return P + D * (R * std::sin(a)) + N * (2.0 * R * half * half);
    };
    const auto tangent = [&](double a) { return D * std::cos(a) + N * std::sin(a); };
    const auto homogeneous = [&](const Point3D& q, double w) {
        return spline::HPoint(q.x() * w, q.y() * w, q.z() * w, w);
    };
    const double theta = a1 - a0;
    if (rational) {
        const Point3D middle = at(a0) + tangent(a0) * (R * std::tan(theta / 2.0));
        return {homogeneous(at(a0), weight), homogeneous(middle, weight * std::cos(theta / 2.0)),
                homogeneous(at(a1), weight)};
    }
    const double handle = 4.0 / 3.0 * std::tan(theta / 4.0) * R;
    return {homogeneous(at(a0), weight), homogeneous(at(a0) + tangent(a0) * handle, weight),
            homogeneous(at(a1) - tangent(a1) * handle, weight), homogeneous(at(a1), weight)};
}

// The continuation of length `distance` leaving P along the unit D, over the parameters [0, L],
// every weight scaled by `weight` (that of the curve's end control point): straight when the
// curvature is negligible, else the osculating circle (bending towards the unit N) as far as the
// distance goes, exact in rational quarter-turn pieces when `rational`, otherwise in polynomial
// pieces of an eighth of a turn at most. Refused when the circle would need unreasonably many pieces.
spline::HCurve continuation(const Point3D& P, const Vector3D& D, const Vector3D& N, double curvature,
                                           double distance, double L, double weight, bool rational)
{
    constexpr int kMaxPieces = 4096;
    spline::HCurve c;
    if (!(curvature * distance > 1e-12) || N.magnitude() == 0.0) {
        c.degree = 1;
        c.knots = {0.0, 0.0, L, L};
        const Point3D end = P + D * distance;
        c.points = {spline::HPoint(P.x() * weight, P.y() * weight, P.z() * weight, weight),
                    spline::HPoint(end.x() * weight, end.y() * weight, end.z() * weight, weight)};
        return c;
    }
    const double R = 1.0 / curvature;
    const double sweep = distance / R;
    const double pieceAngle = rational ? std::numbers::pi / 2.0 : std::numbers::pi / 4.0;
    const double count = std::ceil(sweep / pieceAngle - 1e-12);
    if (!(count <= kMaxPieces)) {
        throw std::domain_error("the end's osculating circle (radius " + figure(R) + ") turns " +
                                figure(sweep / (2.0 * std::numbers::pi)) + " times over the distance, " +
                                "more than " + std::to_string(kMaxPieces) + " arc pieces");
    }
    const int pieces = std::max(1, static_cast<int>(count));
    c.degree = rational ? 2 : 3;
    c.knots.assign(c.degree + 1, 0.0);
    for (int k = 0; k < pieces; ++k) {
        const auto piece = arcPiece(P, D, N, R, sweep * k / pieces, sweep * (k + 1) / pieces, rational, weight);
        c.points.insert(c.points.end(), piece.begin() + (k == 0 ? 0 : 1), piece.end());
        c.knots.insert(c.knots.end(), k + 1 == pieces ? c.degree + 1 : c.degree, L * (k + 1) / pieces);
    }
    return c;
}

// The unit direction the curve leaves its end in, outward. At a clamped end it is that of the last
// control-point difference, which the coordinates hold exactly however short it is; the derivative
// there carries rounding of the coordinates themselves, which over a short end turns it at random.
Vector3D outwardDirection(const std::vector<Point3D>& points, const std::vector<double>& knots, int degree,
                          bool atStart, const Vector3D& derivative)
{
    const auto clamped = [&](auto first, auto last) { return std::all_of(first, last, [&](double k) { return k == *first; }); };
    const bool endClamped = atStart ? clamped(knots.begin(), knots.begin() + degree + 1)
                                    : clamped(knots.rbegin(), knots.rbegin() + degree + 1);
    if (endClamped && points.size() >= 2) {
        const Vector3D difference =
            atStart ? points[0] - points[1] : points[points.size() - 1] - points[points.size() - 2];
        if (difference.magnitude() > 0.0) {
            return difference / difference.magnitude();
        }
    }
    return (atStart ? -derivative : derivative) / derivative.magnitude();
}

} // namespace

NurbsCurve::NurbsCurve(const std::vector<Point3D>& controlPoints_, const std::vector<double>& weights_,
                       const std::vector<double>& knots_, int degree_)
    : controlPoints(controlPoints_), weights(weights_), knots(knots_), degree(degree_),
      reciprocals(reciprocalsFor(controlPoints_, knots_, degree_))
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
           std::all_of(weights.begin(), weights.end(), foundation::usableWeight);
}

// The natural extension follows the osculating circle at the end for the whole distance: an
// exact arc on a rational curve, a close polynomial one on a polynomial curve (which stays
// polynomial). Either way it joins tangent- and curvature-continuously.
std::unique_ptr<Curve> NurbsCurve::extend(double distance, bool atStart, int continuity) const
{
    if (!(distance > 0.0) || !hasEvaluableShape()) {
        return nullptr;
    }
    const ParameterInterval interval = getParameterInterval();
    const double endParameter = atStart ? interval.start : interval.end;
    const CurveEvaluation e = evaluateDerivatives(endParameter, 2);
    if (!e.valid) {
        return nullptr;
    }
    const double speed = e.derivatives[0].magnitude();
    // An end that moves by less over the whole range than rounding of the curve's coordinates
    // leaves has no direction to carry on in; any speed above that, at any size, has one.
    const foundation::BoundingBox box = getBoundingBox();
    if (!(speed * interval.length() > foundation::coordinateRounding(box))) {
        throw std::domain_error("the end moves by " + figure(speed * interval.length()) +
                                " over the range, within the rounding " +
                                figure(foundation::coordinateRounding(box)) + " of the curve's coordinates");
    }
    const Vector3D outward = outwardDirection(controlPoints, knots, degree, atStart, e.derivatives[0]);
    double curvature = 0.0;
    Vector3D normal(0.0, 0.0, 0.0);
    if (continuity != 0) {
        curvature = e.derivatives[0].cross(e.derivatives[1]).magnitude() / (speed * speed * speed);
        normal = getNormal(endParameter);
    }

    spline::HCurve body = spline::clampedCurve(toHomogeneous());
    const spline::HPoint& joint = atStart ? body.points.front() : body.points.back();
    // The parameter length that keeps the curve's own parameter speed across the junction.
    const double L = distance / speed;
    spline::HCurve segment =
        continuation(e.point, outward, normal, curvature, distance, L, joint.w(), isRational());
    const int q = std::max(degree, segment.degree);
    if (q > spline::kMaxDegree) {
        return nullptr;
    }
    body = spline::elevateDegree(body, q - degree);
    segment = spline::elevateDegree(segment, q - segment.degree);
    if (atStart) {
        segment = spline::reverseCurve(segment);
    }
    for (double& knot : segment.knots) {
        knot += atStart ? endParameter - L : endParameter;
    }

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
        // The junction knot goes where the joined curve stays within a millionth of its size.
        if (auto smoother = result->removeKnot(endParameter, 1e-6 * foundation::largestExtent(box))) {
            return smoother;
        }
    }
    return result;
}

std::unique_ptr<Curve> NurbsCurve::offset(double distance, double tolerance) const
{
    if (distance == 0.0) {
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
        shapeChanged();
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

spline::CurveView NurbsCurve::splineView() const { return {degree, knots, controlPoints, weights, reciprocals}; }

void NurbsCurve::applyTransformToGeometry(const Transform3D& transform)
{
    for (Point3D& p : controlPoints) {
        p = transform.transform(p);
    }
    shapeChanged();
}

std::unique_ptr<SplineCurve> NurbsCurve::fromHomogeneous(const spline::HCurve& curve) const
{
    std::vector<Point3D> points;
    std::vector<double> w;
    spline::fromHomogeneous(curve.points, points, w);
    return std::make_unique<NurbsCurve>(points, w, curve.knots, curve.degree);
}

} // namespace orn::geometry
