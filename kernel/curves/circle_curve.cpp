/*
 * Represents circles and arcs by a centre, a radius, an in-plane frame and two angles, with t in
 * [0, 1] running linearly from the start angle to the end angle. The sign of the sweep carries the
 * direction of travel, so an end angle below the start angle is legitimate and must not be sorted.
 * Constructors and in-place transforms set the axes through setFrame; trimming, splitting,
 * reversing and offsetting keep that frame and change only angles or radius. Points, bounds and
 * the NURBS form are derived from the shared description that arc returns.
 */
#include "curves/circle_curve.h"

#include "curves/ellipse_curve.h"
#include "curves/line_curve.h"
#include "curves/nurbs_curve.h"
#include "curves/offset_direction.h"
#include "foundation/model_size.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace orn::geometry {

using foundation::BoundingBox;
using foundation::Point3D;
using foundation::ToleranceContext;
using foundation::Transform3D;
using foundation::Vector3D;

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// An in-plane axis for a normal when none is given (or the given one is unusable).
Vector3D fallbackAxis(const Vector3D& normal)
{
    // A cross product with a nearly parallel axis is too short to normalise well, hence the switch
    // to Y near X. For a Z normal the result is Z × X = Y, so angle 0 then lies on the +Y side of
    // the centre.
    return std::abs(normal.dot(Vector3D::unitX())) < 0.9 ? normal.cross(Vector3D::unitX()).normalized()
                                                         : normal.cross(Vector3D::unitY()).normalized();
}

} // namespace

CircleCurve::CircleCurve(const Point3D& center_, double radius_, const Vector3D& normal_, const Vector3D& startAxis_,
                         double startAngle_, double endAngle_)
    : center(center_), radius(radius_), startAngle(startAngle_), endAngle(endAngle_)
{
    setFrame(normal_, startAxis_);
}

CircleCurve::CircleCurve(const Point3D& center_, double radius_, const Vector3D& normal_, double startAngle_,
                         double endAngle_)
    : center(center_), radius(radius_), startAngle(startAngle_), endAngle(endAngle_)
{
    // The normal is made unit length first because fallbackAxis compares its dot product with 0.9.
    setFrame(normal_, fallbackAxis(normal_.normalized()));
}

void CircleCurve::setFrame(const Vector3D& normal_, const Vector3D& startAxis_)
{
    normal = normal_.normalized();
    const Vector3D axis = startAxis_.normalized();
    // Within about 0.8 degrees of the normal, the axis has almost no in-plane part left to
    // normalise, so a substitute is used.
    if (std::abs(axis.dot(normal)) > 0.9999) {
        startAxis = fallbackAxis(normal);
    } else {
        // Removes the part along the normal: with normal Z, an axis along (1, 0, 1) becomes X.
        startAxis = (axis - normal * axis.dot(normal)).normalized();
    }
    xAxis = startAxis;
    // This order makes the frame right-handed, so growing angles turn counter-clockwise about the
    // normal.
    yAxis = normal.cross(xAxis);
}

// Accepts a full turn in either direction, such as 0 to -2π. Both isClosed and isPeriodic rest on
// this angle test, not on the distance between the ends.
bool CircleCurve::isFullCircle() const { return std::abs(std::abs(endAngle - startAngle) - kTwoPi) < 1e-6; }

std::string CircleCurve::getTypeIdentifier() const { return "CircleCurve"; }

std::unique_ptr<Curve> CircleCurve::clone() const { return std::make_unique<CircleCurve>(*this); }

// A circle is one where its radius stands out of the rounding of its own coordinates: an arc of
// a panel 1e-5 across is as sound as one of a panel 1e5 across.
bool CircleCurve::isValid() const
{
    return std::isfinite(radius) && radius > foundation::coordinateRounding(getBoundingBox()) &&
           normal.magnitude() > 1e-4;
}

ParameterInterval CircleCurve::getParameterInterval() const { return {0.0, 1.0}; }

bool CircleCurve::isClosed(const ToleranceContext& /*tol*/) const { return isFullCircle(); }

bool CircleCurve::isPeriodic() const { return isFullCircle(); }

// Clamping makes parameters outside [0, 1] yield the nearer end. From π/2 to 0, t = 0.5 gives π/4.
double CircleCurve::angleAt(double t) const { return startAngle + std::clamp(t, 0.0, 1.0) * (endAngle - startAngle); }

EllipticalArc CircleCurve::arc() const { return {center, xAxis * radius, yAxis * radius, startAngle, endAngle}; }

Point3D CircleCurve::evaluate(double t) const { return arc().pointAt(angleAt(t)); }

CurveEvaluation CircleCurve::evaluateDerivatives(double t, int order) const
{
    CurveEvaluation result;
    // A negative order leaves before the point is computed or valid is set.
    if (order < 0) {
        return result;
    }
    const double theta = angleAt(t);
    const double sweep = endAngle - startAngle;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    // d/dθ cycles (cos, sin) -> (−sin, cos) -> (−cos, −sin) -> (sin, −cos); each t-derivative adds Δ.
    const std::array<std::array<double, 2>, 3> cycle{{{-s, c}, {-c, -s}, {s, -c}}};
    result.point = center + (xAxis * c + yAxis * s) * radius;
    double scale = radius;
    for (int k = 0; k < std::min(order, 3); ++k) {
        // By the chain rule, derivative k has length radius · |sweep|^k: radius 2 and sweep π give
        // 2π, then 2π². A negative sweep flips the odd derivatives.
        scale *= sweep;
        result.derivatives[k] = (xAxis * cycle[k][0] + yAxis * cycle[k][1]) * scale;
    }
    result.valid = true;
    return result;
}

BoundingBox CircleCurve::getBoundingBox() const { return arcBoundingBox(arc()); }

double CircleCurve::getClosestParameter(const Point3D& point) const
{
    const Vector3D offset(center, point);
    const double sweep = endAngle - startAngle;
    if (sweep == 0.0) {
        return 0.0;
    }
    // The dot products drop any offset along the normal, so this is the angle of the point
    // projected into the circle's plane.
    const double theta = std::atan2(offset.dot(yAxis), offset.dot(xAxis));
    // Angle from the start in the direction of travel, in [0, 2π).
    double along = std::fmod((theta - startAngle) * (sweep > 0.0 ? 1.0 : -1.0), kTwoPi);
    // fmod keeps the sign of its dividend, so a point behind the start would otherwise get a
    // negative parameter.
    if (along < 0.0) {
        along += kTwoPi;
    }
    const double t = along / std::abs(sweep);
    // On an arc from 0 to π/2, a point at 3π/4 gives t = 1.5 and lies beyond the arc, so the
    // nearer end is chosen below, the start on a tie.
    if (t <= 1.0) {
        return t;
    }
    return point.distanceTo(evaluate(0.0)) <= point.distanceTo(evaluate(1.0)) ? 0.0 : 1.0;
}

std::unique_ptr<Curve> CircleCurve::transform(const Transform3D& transform) const
{
    const Vector3D x = transform.transform(xAxis);
    const Vector3D y = transform.transform(yAxis);
    const double scale = x.magnitude();
    // Only the images of the two in-plane axes matter. Scaling by (2, 2, 5) keeps a circle in the
    // XY plane circular, while (2, 1, 1) gives lengths 2 and 1 and leads to an ellipse.
    const bool similar = std::abs(scale - y.magnitude()) <= 1e-10 * scale && std::abs(x.dot(y)) <= 1e-10 * scale * scale;
    if (similar && scale > 0.0) {
        // Unit vectors in, as in applyTransformToGeometry.
        const Vector3D n = x.cross(y);
        // Taking the normal from x × y keeps the angles valid under a reflection: the normal turns
        // over and each t still maps to the image of its old point.
        return std::make_unique<CircleCurve>(transform.transform(center), radius * scale, n / n.magnitude(), x / scale,
                                             startAngle, endAngle);
    }
    return EllipseCurve::fromArc(transformedArc(arc(), transform));
}

std::unique_ptr<Curve> CircleCurve::trim(double t0, double t1) const
{
    // Swapped arguments select the same piece, which still runs in this curve's direction.
    if (t1 < t0) {
        std::swap(t0, t1);
    }
    t0 = std::clamp(t0, 0.0, 1.0);
    t1 = std::clamp(t1, 0.0, 1.0);
    if (!(t1 - t0 > 1e-12)) {
        return nullptr;
    }
    return std::make_unique<CircleCurve>(center, radius, normal, startAxis, angleAt(t0), angleAt(t1));
}

std::pair<std::unique_ptr<Curve>, std::unique_ptr<Curve>> CircleCurve::split(double t) const
{
    if (!(t > 0.0 && t < 1.0)) {
        return {nullptr, nullptr};
    }
    // Both pieces use this one angle, so they meet without a gap.
    const double theta = angleAt(t);
    return {std::make_unique<CircleCurve>(center, radius, normal, startAxis, startAngle, theta),
            std::make_unique<CircleCurve>(center, radius, normal, startAxis, theta, endAngle)};
}

std::unique_ptr<Curve> CircleCurve::reverse() const
{
    // Swapping the angles alone reverses travel; the normal and frame stay, and the new curve at t
    // is the old one at 1 - t.
    return std::make_unique<CircleCurve>(center, radius, normal, startAxis, endAngle, startAngle);
}

std::unique_ptr<Curve> CircleCurve::extend(double distance, bool atStart, int continuity) const
{
    if (!(distance > 0.0) || !(radius > 0.0)) {
        return nullptr;
    }
    const double direction = endAngle >= startAngle ? 1.0 : -1.0;
    // Continuity 0 returns just the straight tangent piece, not the arc joined to it. It runs in
    // the direction of travel, so a piece at the start ends on the arc, and it is available for a
    // full circle too.
    if (continuity == 0) {
        const double t = atStart ? 0.0 : 1.0;
        const double theta = angleAt(t);
        const Vector3D tangent = (xAxis * -std::sin(theta) + yAxis * std::cos(theta)) * direction;
        const Point3D end = evaluate(t);
        return atStart ? std::make_unique<LineCurve>(end - tangent * distance, end)
                       : std::make_unique<LineCurve>(end, end + tangent * distance);
    }
    if (isFullCircle()) {
        return nullptr; // nothing left to continue into
    }
    // Distance is measured along the arc: on radius 2, a distance of 1 adds 0.5 radians.
    const double delta = direction * distance / radius;
    const double newStart = atStart ? startAngle - delta : startAngle;
    const double newEnd = atStart ? endAngle : endAngle + delta;
    // Growth stops at one full turn. An arc from 0 to 3π/2 extended at its end by π would reach
    // 5π/2 and is cut to 0 to 2π.
    if (std::abs(newEnd - newStart) >= kTwoPi) {
        // The extended end wraps round to the end that stayed.
        return atStart ? std::make_unique<CircleCurve>(center, radius, normal, startAxis, endAngle - direction * kTwoPi,
                                                       endAngle)
                       : std::make_unique<CircleCurve>(center, radius, normal, startAxis, startAngle,
                                                       startAngle + direction * kTwoPi);
    }
    return std::make_unique<CircleCurve>(center, radius, normal, startAxis, newStart, newEnd);
}

std::unique_ptr<Curve> CircleCurve::offset(double distance, double /*tolerance*/) const
{
    if (distance == 0.0) {
        return clone();
    }
    // A positive distance enlarges the circle whatever its normal or direction. Radius 2 with -0.5
    // gives 1.5, while -2 leaves no radius and yields an empty pointer.
    if (!(radius + distance > foundation::coordinateRounding(getBoundingBox()))) {
        return nullptr;
    }
    return std::make_unique<CircleCurve>(center, radius + distance, normal, startAxis, startAngle, endAngle);
}

std::unique_ptr<NurbsCurve> CircleCurve::toNurbs() const { return rationalArc(arc()); }

void CircleCurve::applyTransformToGeometry(const Transform3D& transform)
{
    // Tested before any member changes, so the circle is intact after the throw. Unlike transform,
    // this cannot hand back an ellipse.
    if (!similarityScale(transform)) {
        throw std::invalid_argument("CircleCurve cannot follow a transform that is not a similarity");
    }
    const Vector3D x = transform.transform(xAxis);
    const Vector3D y = transform.transform(yAxis);
    center = transform.transform(center);
    const Vector3D n = x.cross(y);
    // The cross product has the squared scale as its length: scaling by 3 gives 9, and the root
    // restores 3. The frame is replaced last, since x and y had to come from the old axes.
    radius *= std::sqrt(n.magnitude());
    setFrame(n, x);
}

} // namespace orn::geometry
