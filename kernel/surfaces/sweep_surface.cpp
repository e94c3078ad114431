/*
 * Evaluates a surface as one owned profile curve carried through space by a matrix that depends on
 * v. Subclasses supply that matrix and its derivatives through getSweepMotion, and both evaluate
 * and evaluateDerivatives draw on it, so points and derivatives come from the same motion. The
 * constructor refuses a missing or invalid profile. Moving a surface goes through
 * applyTransformToGeometry, which signals a refusal by std::invalid_argument; transform turns that
 * into an empty pointer.
 */
#include "surfaces/sweep_surface.h"

#include "surfaces/surface_projection.h"

#include <algorithm>
#include <stdexcept>

namespace orn::geometry {

namespace {

// The fourth coordinate decides whether a translation counts: moved by (5, 0, 0), the point (1, 0,
// 0) becomes (6, 0, 0), while the direction (1, 0, 0) stays as it is.
Eigen::Vector4d asPoint(const Point3D& p) { return {p.x(), p.y(), p.z(), 1.0}; }
Eigen::Vector4d asDirection(const Vector3D& d) { return {d.x(), d.y(), d.z(), 0.0}; }
Vector3D head(const Eigen::Vector4d& v) { return Vector3D(v.x(), v.y(), v.z()); }

} // namespace

SweepSurface::SweepSurface(std::unique_ptr<Curve> profileCurve, SweepType type, SweepOrientationMethod orientation)
    : profile(std::move(profileCurve)), sweepType(type), orientationMethod(orientation)
{
    // Checks the member, since the constructor's argument has already been moved from.
    validateProfileCurve();
}

void SweepSurface::validateProfileCurve() const
{
    if (!profile) {
        throw std::invalid_argument("Profile curve cannot be null");
    }
    if (!profile->isValid()) {
        throw std::invalid_argument("Profile curve is not valid");
    }
}

bool SweepSurface::isValidProfileCurve() const { return profile && profile->isValid(); }

void SweepSurface::validateSweepParameters() const
{
    // Worth asking again after construction, because replaceProfile takes over a curve without
    // checking it.
    if (!isValidProfileCurve()) {
        throw std::invalid_argument("Invalid profile curve for sweep surface");
    }
}

ParameterDomain SweepSurface::getParameterDomain() const
{
    if (!profile) {
        return {0.0, 1.0, 0.0, 1.0};
    }
    const ParameterInterval interval = profile->getParameterInterval();
    return {interval.start, interval.end, 0.0, 1.0};
}

bool SweepSurface::isClosed() const { return profile && profile->isClosed(ToleranceContext()); }

bool SweepSurface::isPeriodicU() const { return profile && profile->isPeriodic(); }

Transform3D SweepSurface::getSweepTransform(double t) const { return Transform3D(getSweepMotion(t, 0).transform); }

Point3D SweepSurface::evaluate(double u, double v) const
{
    return getSweepTransform(v).transform(profile->evaluate(u));
}

CurveEvaluation SweepSurface::evaluateProfileCurve(double u) const
{
    if (!isValidProfileCurve()) {
        return {};
    }
    const ParameterInterval interval = profile->getParameterInterval();
    // Only u is clamped; v goes to getSweepMotion as given.
    return profile->evaluateDerivatives(std::max(interval.start, std::min(interval.end, u)), 2);
}

SurfaceEvaluation SweepSurface::evaluateDerivatives(double u, double v, int order) const
{
    const CurveEvaluation c = evaluateProfileCurve(u);
    if (!c.valid) {
        return {};
    }
    // The normal is filled for every order, so the first derivatives are always computed.
    const SweepMotion m = getSweepMotion(v, std::clamp(order, 1, 2));
    const Eigen::Vector4d p = asPoint(c.point);
    const Vector3D du = head(m.transform * asDirection(c.derivatives[0]));
    // Takes the profile point, not a direction: the rate of a translation sits in the last column
    // of M', and a fourth coordinate of 0 would drop it.
    const Vector3D dv = head(m.first * p);

    SurfaceEvaluation e;
    e.point = Point3D(head(m.transform * p).asVector());
    e.normal = unitNormal(du, dv);
    if (order >= 1) {
        e.du = du;
        e.dv = dv;
    }
    if (order >= 2) {
        e.duu = head(m.transform * asDirection(c.derivatives[1]));
        e.duv = head(m.first * asDirection(c.derivatives[0]));
        e.dvv = head(m.second * p);
    }
    e.valid = true;
    return e;
}

std::pair<double, double> SweepSurface::getClosestParameter(const Point3D& point) const
{
    return closestParameterOnSurface(*this, point);
}

std::unique_ptr<Surface> SweepSurface::transform(const Transform3D& t) const
{
    std::unique_ptr<Surface> copy = clone();
    try {
        // Only the clone is changed, so a refusal halfway leaves this surface as it was and the
        // clone is discarded. Other exceptions pass through.
        copy->applyTransformToGeometry(t);
    } catch (const std::invalid_argument&) {
        return nullptr; // a transform this kind of sweep cannot follow
    }
    return copy;
}

std::pair<std::array<double, 2>, std::array<int, 2>> SweepSurface::getRecommendedNurbsParameters() const
{
    return {{1e-4, 1e-6}, {3, 3}};
}

void SweepSurface::applyTransformToGeometry(const Transform3D& t) { transformProfileCurve(t); }

void SweepSurface::transformProfileCurve(const Transform3D& t)
{
    if (profile) {
        std::unique_ptr<Curve> moved = profile->transform(t);
        if (!moved) {
            throw std::invalid_argument("The profile curve cannot follow this transform");
        }
        // Replaced only once the moved curve exists, so the old profile survives a refusal.
        profile = std::move(moved);
    }
}

} // namespace orn::geometry
