/*
 * Evaluates a sphere in closed form from its center, radius and axis frame, with u as longitude
 * and v as latitude from −π/2 to π/2. Reversals and similarity transforms change only those three
 * values and stay spheres. Trimming, swapping the parameters and other transforms go through
 * exactPiece, so they return NURBS surfaces.
 */
#include "surfaces/sphere_surface.h"

#include "surfaces/nurbs_surface.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace orn::geometry {

namespace {
constexpr double kPi = std::numbers::pi;
}

SphereSurface::SphereSurface(const Point3D& c, double r, const Vector3D& axis)
    : center(c), radius(r), frame(analytic::sphereFrame(axis))
{
    if (radius <= 0.0) {
        throw std::invalid_argument("Sphere radius must be positive");
    }
}

// Takes the frame as it stands and does not check the radius. Rebuilding from an axis alone would
// lose where u starts and which way it turns.
SphereSurface::SphereSurface(Raw, const Point3D& c, double r, const analytic::Frame& f) : center(c), radius(r), frame(f)
{
}

SphereSurface SphereSurface::fromFrame(const Point3D& center, double radius, const analytic::Frame& axes)
{
    return SphereSurface(Raw{}, center, radius, axes);
}

std::unique_ptr<Surface> SphereSurface::clone() const { return std::make_unique<SphereSurface>(*this); }

ParameterDomain SphereSurface::getParameterDomain() const { return {0.0, 2.0 * kPi, -kPi / 2.0, kPi / 2.0}; }

Point3D SphereSurface::evaluate(double u, double v) const
{
    return center + (frame.radial(u) * std::cos(v) + frame.z * std::sin(v)) * radius;
}

SurfaceEvaluation SphereSurface::evaluateDerivatives(double u, double v, int order) const
{
    const double cv = std::cos(v);
    const double sv = std::sin(v);
    const Vector3D e = frame.radial(u);
    const Vector3D t = frame.tangential(u);
    const Vector3D out = e * cv + frame.z * sv;

    SurfaceEvaluation r;
    r.point = center + out * radius;
    // Its length is radius · cos v, which vanishes at the poles, so the normal below comes from
    // the outward direction and not from du × dv.
    r.du = t * (radius * cv);
    r.dv = (frame.z * cv - e * sv) * radius;
    if (order >= 2) {
        r.duu = e * (-radius * cv);
        r.dvv = out * -radius;
        r.duv = t * (-radius * sv);
    }
    // The handedness factor keeps the normal on the side of du × dv when the frame is mirrored, as
    // after reverseU.
    r.normal = out * frame.handedness();
    r.valid = true;
    return r;
}

BoundingBox SphereSurface::getBoundingBox() const
{
    const Vector3D extent(radius, radius, radius);
    return BoundingBox(center - extent, center + extent);
}

std::pair<double, double> SphereSurface::getClosestParameter(const Point3D& point) const
{
    const Vector3D d(center, point);
    // From the center every surface point is equally near and no direction is defined, so a fixed
    // parameter is returned.
    if (d.magnitude() < 1e-15) {
        return {0.0, 0.0};
    }
    const double axial = d.dot(frame.z);
    // Never negative, which keeps the latitude within [−π/2, π/2]; equal axial and planar parts
    // give π/4.
    const double planar = (d - frame.z * axial).magnitude();
    return {frame.angleOf(d), std::atan2(axial, planar)};
}

std::unique_ptr<Surface> SphereSurface::transform(const Transform3D& t) const
{
    if (!analytic::similarityScale(t)) {
        // Its image is no longer of this kind, but the image of its exact rational form is exact.
        return toExactNurbs()->transform(t);
    }
    auto copy = std::make_unique<SphereSurface>(*this);
    copy->applyTransformToGeometry(t);
    return copy;
}

std::unique_ptr<Surface> SphereSurface::trim(double uStart, double vStart, double uEnd, double vEnd) const
{
    const auto kept = analytic::trimmedDomain(getParameterDomain(), uStart, vStart, uEnd, vEnd);
    return kept ? exactPiece(*kept) : nullptr;
}

std::unique_ptr<Surface> SphereSurface::reverseU() const
{
    // Negating y runs the longitude backwards from the same start, so u now gives the old point at
    // 2π − u. Negating z in reverseV likewise turns v into −v.
    return std::unique_ptr<Surface>(new SphereSurface(Raw{}, center, radius, {frame.x, -frame.y, frame.z}));
}

std::unique_ptr<Surface> SphereSurface::reverseV() const
{
    return std::unique_ptr<Surface>(new SphereSurface(Raw{}, center, radius, {frame.x, frame.y, -frame.z}));
}

std::unique_ptr<Surface> SphereSurface::swapUV() const { return toExactNurbs()->swapUV(); }

void SphereSurface::applyTransformToGeometry(const Transform3D& t)
{
    // Comes before any member is changed, so a rejected transform leaves the sphere as it was.
    const double scale = analytic::requireSimilarity(t, "SphereSurface");
    center = t.transform(center);
    radius *= scale;
    frame = frame.transformed(t);
}

std::unique_ptr<NurbsSurface> SphereSurface::toExactNurbs() const { return exactPiece(getParameterDomain()); }

std::unique_ptr<NurbsSurface> SphereSurface::exactPiece(const ParameterDomain& d) const
{
    // The meridian is an arc of latitudes about the origin of the (radial, axial) plane, scaled to
    // the radius; revolveProfile then turns it through the longitudes and places it at the center.
    const analytic::RationalProfile meridian =
        analytic::scaledProfile(analytic::unitCircleArc(d.vMin, d.vMax), Eigen::Vector2d::Zero(), radius);
    return analytic::revolveProfile(center, frame, analytic::unitCircleArc(d.uMin, d.uMax), meridian);
}

} // namespace orn::geometry
