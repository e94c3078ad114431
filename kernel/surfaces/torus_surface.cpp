/*
 * Evaluates a torus in closed form from its centre, two radii and an orthogonal frame. Points,
 * derivatives, bounds and nearest parameters all read the frame, while the separately stored axis
 * serves isValid and getAxis. Results that need not be a whole torus with these parameters
 * (trimmed pieces, exchanged parameters, images under a transform that is not a similarity) go
 * through exactPiece, which builds a rational surface by revolving the tube's circle.
 */
#include "surfaces/torus_surface.h"

#include "surfaces/nurbs_surface.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orn::geometry {

TorusSurface::TorusSurface(const Point3D& c, const Vector3D& a, double major, double minor)
    : center(c), axis(a), majorRadius(major), minorRadius(minor), frame(analytic::torusFrame(a))
{
}

// Takes the frame as it is, mirrored ones included; the public constructor would derive a fresh
// one from the axis and lose a reversed u.
TorusSurface::TorusSurface(Raw, const Point3D& c, const Vector3D& a, double major, double minor,
                           const analytic::Frame& f)
    : center(c), axis(a), majorRadius(major), minorRadius(minor), frame(f)
{
}

TorusSurface TorusSurface::fromFrame(const Point3D& center, const Vector3D& axis, double majorRadius,
                                     double minorRadius, const analytic::Frame& axes)
{
    return TorusSurface(Raw{}, center, axis, majorRadius, minorRadius, axes);
}

std::unique_ptr<Surface> TorusSurface::clone() const { return std::make_unique<TorusSurface>(*this); }

bool TorusSurface::isValid() const { return majorRadius > 0.0 && minorRadius > 0.0 && axis.magnitude() > 0.0; }

ParameterDomain TorusSurface::getParameterDomain() const
{
    return {0.0, 2.0 * std::numbers::pi, 0.0, 2.0 * std::numbers::pi};
}

Point3D TorusSurface::evaluate(double u, double v) const
{
    return center + frame.radial(u) * (majorRadius + minorRadius * std::cos(v)) +
           frame.z * (minorRadius * std::sin(v));
}

SurfaceEvaluation TorusSurface::evaluateDerivatives(double u, double v, int order) const
{
    const double cv = std::cos(v);
    const double sv = std::sin(v);
    // Negative where the tube reaches past the axis: R = 1, ρ = 2, v = π gives −1. That turns du
    // round, so the normal below takes the sign of ring. Where ring is 0, du vanishes but the
    // normal, taken from tube, keeps its unit length.
    const double ring = majorRadius + minorRadius * cv; // distance from the axis
    const Vector3D e = frame.radial(u);
    const Vector3D t = frame.tangential(u);
    const Vector3D tube = e * cv + frame.z * sv; // unit normal of the tube

    SurfaceEvaluation r;
    r.point = center + e * ring + frame.z * (minorRadius * sv);
    r.valid = true;
    if (order >= 1) {
        r.du = t * ring;
        r.dv = (frame.z * cv - e * sv) * minorRadius;
    }
    if (order >= 2) {
        r.duu = e * -ring;
        r.dvv = tube * -minorRadius;
        r.duv = t * (-minorRadius * sv);
    }
    // du × dv = ring·ρ·tube on a right-handed frame.
    r.normal = tube * (frame.handedness() * (ring < 0.0 ? -1.0 : 1.0));
    return r;
}

BoundingBox TorusSurface::getBoundingBox() const
{
    Vector3D extent;
    for (int k = 0; k < 3; ++k) {
        // The tube's centre circle reaches R·sqrt(1 − z_k²) along coordinate k, and the tube adds
        // ρ in every direction. With R = 3, ρ = 1 and z = (0, 0, 1) the extents are 4, 4 and 1.
        // The max keeps a rounded z_k² just above 1 out of the square root.
        extent[k] = majorRadius * std::sqrt(std::max(0.0, 1.0 - frame.z[k] * frame.z[k])) + minorRadius;
    }
    return BoundingBox(center - extent, center + extent);
}

std::pair<double, double> TorusSurface::getClosestParameter(const Point3D& point) const
{
    const Vector3D d(center, point);
    const double u = frame.angleOf(d);
    // In the point's meridian plane the search is an angle about the tube's centre: with R = 3, a
    // point 2 from the axis at height 0 gives −1, hence v = π, the inner equator.
    const double fromTubeCentre = d.dot(frame.radial(u)) - majorRadius;
    const double a = std::atan2(d.dot(frame.z), fromTubeCentre);
    const double v = a < 0.0 ? a + 2.0 * std::numbers::pi : a;
    // A tiny negative angle plus 2π can round to 2π itself, which is folded back to 0.
    return {u, v >= 2.0 * std::numbers::pi ? 0.0 : v};
}

std::unique_ptr<Surface> TorusSurface::transform(const Transform3D& t) const
{
    if (!analytic::similarityScale(t)) {
        // Its image is no longer of this kind, but the image of its exact rational form is exact.
        return toExactNurbs()->transform(t);
    }
    auto copy = std::make_unique<TorusSurface>(*this);
    copy->applyTransformToGeometry(t);
    return copy;
}

std::unique_ptr<Surface> TorusSurface::trim(double uStart, double vStart, double uEnd, double vEnd) const
{
    const auto kept = analytic::trimmedDomain(getParameterDomain(), uStart, vStart, uEnd, vEnd);
    return kept ? exactPiece(*kept) : nullptr;
}

std::unique_ptr<Surface> TorusSurface::reverseU() const
{
    // With y negated, the new u = π/2 lands on −y, the old point at 3π/2. The frame changes
    // handedness, and the normal follows through handedness().
    return std::unique_ptr<Surface>(
        new TorusSurface(Raw{}, center, axis, majorRadius, minorRadius, {frame.x, -frame.y, frame.z}));
}

std::unique_ptr<Surface> TorusSurface::reverseV() const
{
    // The axis is negated together with frame.z so that the two keep pointing the same way.
    return std::unique_ptr<Surface>(
        new TorusSurface(Raw{}, center, -axis, majorRadius, minorRadius, {frame.x, frame.y, -frame.z}));
}

std::unique_ptr<Surface> TorusSurface::swapUV() const { return toExactNurbs()->swapUV(); }

void TorusSurface::applyTransformToGeometry(const Transform3D& t)
{
    // Comes before any member changes, so a refused transform leaves the torus as it was.
    const double scale = analytic::requireSimilarity(t, "TorusSurface");
    center = t.transform(center);
    majorRadius *= scale;
    minorRadius *= scale;
    frame = frame.transformed(t);
    axis = frame.z;
}

std::unique_ptr<NurbsSurface> TorusSurface::toExactNurbs() const { return exactPiece(getParameterDomain()); }

std::unique_ptr<NurbsSurface> TorusSurface::exactPiece(const ParameterDomain& d) const
{
    // The v range becomes an arc of radius ρ centred R out from the axis; the u range then sets
    // how far it is revolved.
    const analytic::RationalProfile tube = analytic::scaledProfile(
        analytic::unitCircleArc(d.vMin, d.vMax), Eigen::Vector2d(majorRadius, 0.0), minorRadius);
    return analytic::revolveProfile(center, frame, analytic::unitCircleArc(d.uMin, d.uMax), tube);
}

} // namespace orn::geometry
