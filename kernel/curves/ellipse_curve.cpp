/*
 * Represents an elliptical arc as a centre, two perpendicular unit axes with their half-lengths,
 * and an angle range that doubles as the curve's parameter range. Evaluation, bounds, transforms
 * and the NURBS form go through arc(), which packs these fields into an EllipticalArc for the
 * shared arc functions. Trimming, splitting, reversing and extending build new curves on the same
 * ellipse with other angles, whereas the offset is approximated by a fitted cubic. The constructor
 * fixes the axis frame that the other methods rely on.
 */
#include "curves/ellipse_curve.h"

#include "curves/bspline_curve.h"
#include "curves/curve_fitting.h"
#include "curves/line_curve.h"
#include "curves/normal_offset.h"
#include "curves/nurbs_curve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orn::geometry {

using foundation::BoundingBox;
using foundation::Point3D;
using foundation::ToleranceContext;
using foundation::Transform3D;
using foundation::Vector3D;
namespace spline = foundation::spline;

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Takes the longer half-axis by comparison, since the one named major may be the shorter: 5 and 3
// give 0.8 in either order. Two zero lengths give 0 instead of a division by zero.
double eccentricityOf(double a, double b)
{
    const double longer = std::max(a, b);
    const double shorter = std::min(a, b);
    return longer > 0.0 ? std::sqrt(1.0 - (shorter / longer) * (shorter / longer)) : 0.0;
}

} // namespace

EllipseCurve::EllipseCurve(const Point3D& center_, double a, double b, const Vector3D& majorAxis_, double startAngle_,
                           double endAngle_, const Vector3D& normal_)
    : center(center_), semiMajorAxis(a), semiMinorAxis(b), startAngle(startAngle_), endAngle(endAngle_),
      eccentricity(eccentricityOf(a, b))
{
    normal = normal_.normalized();
    if (normal.magnitude() == 0.0) {
        normal = Vector3D::unitZ();
    }
    // The part of the given axis along the normal is removed, so the hint need not lie in the
    // plane: with the normal along Z, (1, 0, 1) becomes (1, 0, 0).
    majorAxis = (majorAxis_ - normal * majorAxis_.dot(normal)).normalized();
    // A hint that is zero or parallel to the normal leaves nothing, so some perpendicular is
    // chosen. X serves unless the normal lies within about 26 degrees of it, where the cross
    // product would grow small and Y is used.
    if (majorAxis.magnitude() == 0.0) {
        majorAxis = std::abs(normal.x()) < 0.9 ? normal.cross(Vector3D::unitX()).normalized()
                                               : normal.cross(Vector3D::unitY()).normalized();
    }
    // Of unit length already, as both factors are unit and perpendicular. This order makes angles
    // grow from the major towards the minor axis, counter-clockwise about the normal.
    minorAxis = normal.cross(majorAxis);
}

std::unique_ptr<EllipseCurve> EllipseCurve::fromArc(const EllipticalArc& arc)
{
    // An affine image of an ellipse is an ellipse, but the images of its axes need not be
    // perpendicular, which the constructor requires. The angles must come from the same principal
    // form as the axes, and u cross v as normal makes the minor axis point along v.
    const EllipticalArc principal = principalForm(arc);
    return std::make_unique<EllipseCurve>(arc.center, principal.u.magnitude(), principal.v.magnitude(), principal.u,
                                          principal.startAngle, principal.endAngle, principal.u.cross(principal.v));
}

std::string EllipseCurve::getTypeIdentifier() const { return "EllipseCurve"; }

std::unique_ptr<Curve> EllipseCurve::clone() const { return std::make_unique<EllipseCurve>(*this); }

// The positive tests also fail for NaN. Only the half-axes are judged, not the angles.
bool EllipseCurve::isValid() const
{
    return semiMajorAxis > 0.0 && semiMinorAxis > 0.0 && std::isfinite(semiMajorAxis) && std::isfinite(semiMinorAxis);
}

ParameterInterval EllipseCurve::getParameterInterval() const { return {startAngle, endAngle}; }

bool EllipseCurve::isClosed(const ToleranceContext& tol) const
{
    return std::abs(std::abs(endAngle - startAngle) - kTwoPi) < tol.angularTolerance();
}

bool EllipseCurve::isPeriodic() const { return isClosed(ToleranceContext()); }

Vector3D EllipseCurve::unitMajor() const { return majorAxis.normalized(); }

Vector3D EllipseCurve::unitMinor() const { return minorAxis.normalized(); }

EllipticalArc EllipseCurve::arc() const
{
    return {center, unitMajor() * semiMajorAxis, unitMinor() * semiMinorAxis, startAngle, endAngle};
}

Point3D EllipseCurve::evaluate(double t) const { return arc().pointAt(t); }

CurveEvaluation EllipseCurve::evaluateDerivatives(double t, int order) const
{
    CurveEvaluation result;
    if (order < 0) {
        return result;
    }
    const Vector3D u = unitMajor() * semiMajorAxis;
    const Vector3D v = unitMinor() * semiMinorAxis;
    const double c = std::cos(t);
    const double s = std::sin(t);
    // The first three derivatives of center + u cos t + v sin t; at t = 0 they are v, -u and -v. A
    // higher order still fills only these three.
    const std::array<Vector3D, 3> derivatives{u * -s + v * c, u * -c + v * -s, u * s + v * -c};
    result.point = center + u * c + v * s;
    for (int k = 0; k < std::min(order, 3); ++k) {
        result.derivatives[k] = derivatives[k];
    }
    result.valid = true;
    return result;
}

BoundingBox EllipseCurve::getBoundingBox() const { return arcBoundingBox(arc()); }

double EllipseCurve::getClosestParameter(const Point3D& point) const
{
    return closestParameterBySampling(point, 64);
}

std::unique_ptr<Curve> EllipseCurve::transform(const Transform3D& transform) const
{
    return fromArc(transformedArc(arc(), transform));
}

// The bounds may come in either order and are cut to the arc's range without wrapping by full
// turns: on [0, π], trim(-1, 1) gives [0, 1], while trim(4, 5) leaves nothing and returns null.
// The piece keeps its original angles.
std::unique_ptr<Curve> EllipseCurve::trim(double t0, double t1) const
{
    if (t1 < t0) {
        std::swap(t0, t1);
    }
    t0 = std::max(t0, startAngle);
    t1 = std::min(t1, endAngle);
    if (!(t1 - t0 > 1e-12)) {
        return nullptr;
    }
    return std::make_unique<EllipseCurve>(center, semiMajorAxis, semiMinorAxis, majorAxis, t0, t1, normal);
}

std::pair<std::unique_ptr<Curve>, std::unique_ptr<Curve>> EllipseCurve::split(double t) const
{
    if (!(t > startAngle && t < endAngle)) {
        return {nullptr, nullptr};
    }
    return {std::make_unique<EllipseCurve>(center, semiMajorAxis, semiMinorAxis, majorAxis, startAngle, t, normal),
            std::make_unique<EllipseCurve>(center, semiMajorAxis, semiMinorAxis, majorAxis, t, endAngle, normal)};
}

// Flipping the normal flips the minor axis the constructor derives. An arc over [0, π/2] becomes
// one over [-π/2, 0], which starts at the old end point.
std::unique_ptr<Curve> EllipseCurve::reverse() const
{
    // c + M cos θ + N sin θ at θ = −s is the point at s of the ellipse with N flipped.
    return std::make_unique<EllipseCurve>(center, semiMajorAxis, semiMinorAxis, majorAxis, -endAngle, -startAngle,
                                          -normal);
}

// Newton's method for the angle step, returned without sign, that covers the given length from an
// angle in the given direction (+1 or -1). On a circle of radius 2 a length of 1 gives a first
// guess of 0.5, which is already exact.
double EllipseCurve::angleForArcLength(double from, double direction, double length) const
{
    const auto speed = [this](double t) { return evaluateDerivatives(t, 1).derivatives[0].magnitude(); };
    double step = length / std::max(speed(from), 1e-300);
    for (int iteration = 0; iteration < 50; ++iteration) {
        const double to = from + direction * step;
        // Stepping backwards puts to below from, so the bounds are ordered to keep the measured
        // length positive.
        const double error = getArcLength(std::min(from, to), std::max(from, to)) - length;
        const double correction = error / std::max(speed(to), 1e-300);
        step = std::max(step - correction, 0.0);
        if (std::abs(correction) <= 1e-14 * std::max(1.0, step)) {
            break;
        }
    }
    return step;
}

std::unique_ptr<Curve> EllipseCurve::extend(double distance, bool atStart, int continuity) const
{
    if (!(distance > 0.0) || !isValid()) {
        return nullptr;
    }
    const double endParameter = atStart ? startAngle : endAngle;
    // Continuity 0 returns just the straight piece along the end tangent, running in the curve's
    // own direction. Any other value returns the whole arc, lengthened along the same ellipse.
    if (continuity == 0) {
        const CurveEvaluation e = evaluateDerivatives(endParameter, 1);
        const Vector3D tangent = e.derivatives[0].normalized();
        return atStart ? std::make_unique<LineCurve>(e.point - tangent * distance, e.point)
                       : std::make_unique<LineCurve>(e.point, e.point + tangent * distance);
    }
    const double remaining = kTwoPi - (endAngle - startAngle);
    if (!(remaining > 1e-12)) {
        return nullptr; // nothing left to continue into
    }
    // Capped at what is left of the full turn, so a long distance closes the ellipse rather than
    // overlapping it.
    const double step = std::min(angleForArcLength(endParameter, atStart ? -1.0 : 1.0, distance), remaining);
    return std::make_unique<EllipseCurve>(center, semiMajorAxis, semiMinorAxis, majorAxis,
                                          atStart ? startAngle - step : startAngle,
                                          atStart ? endAngle : endAngle + step, normal);
}

std::unique_ptr<Curve> EllipseCurve::offset(double distance, double tolerance) const
{
    if (distance == 0.0) {
        return clone();
    }
    // Refused where the radius of curvature on the side the offset moves to is at most |d|, for
    // either sense of travel (the same rule as every other kind, normal_offset.h).
    if (!isValid() || offsetFoldOf(*this, distance)) {
        return nullptr;
    }
    const double tol = tolerance > 0.0 ? tolerance : 1e-6;
    const Vector3D planeNormal = unitMajor().cross(unitMinor());
    const auto offsetPoint = [&](double t) {
        const CurveEvaluation e = evaluateDerivatives(t, 1);
        // Tangent cross plane normal points away from the centre, so a positive distance enlarges
        // the ellipse: with half-axes 5 and 3 and distance 1, the point (5, 0) at angle 0 moves to
        // (6, 0).
        return e.point + e.derivatives[0].cross(planeNormal).normalized() * distance;
    };
    // The same approximation as every free-form kind: a cubic in the angle, knots added wherever
    // the dense check in a span misses the true offset point at that angle.
    return CurveUtils::approximateParametricShape(offsetPoint, startAngle, endAngle, 3, tol, {});
}

std::unique_ptr<NurbsCurve> EllipseCurve::toNurbs() const { return rationalArc(arc()); }

void EllipseCurve::applyTransformToGeometry(const Transform3D& transform)
{
    // The image is complete before any field is written, because arc() reads the fields
    // overwritten below.
    const EllipticalArc image = principalForm(transformedArc(arc(), transform));
    center = image.center;
    semiMajorAxis = image.u.magnitude();
    semiMinorAxis = image.v.magnitude();
    majorAxis = image.u.normalized();
    minorAxis = image.v.normalized();
    // Rebuilt from the new axes so that the frame stays right-handed, also after a mirroring.
    normal = majorAxis.cross(minorAxis);
    startAngle = image.startAngle;
    endAngle = image.endAngle;
    eccentricity = eccentricityOf(semiMajorAxis, semiMinorAxis);
}

} // namespace orn::geometry
