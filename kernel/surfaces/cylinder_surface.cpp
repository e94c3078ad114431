/*
 * Describes a finite cylinder by a base point, a radius, a height and a frame whose z is the axis,
 * and computes points, derivatives, box and nearest parameters from these in closed form.
 * Reversals and similarities stay cylinders, with only the frame and sizes changed. Trimming,
 * swapping u and v and other transforms go through exactPiece, which builds an exact NURBS
 * surface.
 */
#include "surfaces/cylinder_surface.h"

#include "surfaces/nurbs_surface.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace orn::geometry {

CylinderSurface::CylinderSurface(const Point3D& base, const Vector3D& axis, double r, double h)
    : baseCenter(base), radius(r), height(h), frame(analytic::cylinderFrame(axis))
{
    if (radius <= 0.0 || height <= 0.0) {
        throw std::invalid_argument("Cylinder radius and height must be positive");
    }
}

// The tag selects this constructor, which takes the frame as given and checks nothing; fromFrame
// and the reversals use it to keep the exact axes.
CylinderSurface::CylinderSurface(Raw, const Point3D& base, double r, double h, const analytic::Frame& f)
    : baseCenter(base), radius(r), height(h), frame(f)
{
}

CylinderSurface CylinderSurface::fromFrame(const Point3D& baseCenter, double radius, double height,
                                           const analytic::Frame& axes)
{
    return CylinderSurface(Raw{}, baseCenter, radius, height, axes);
}

std::unique_ptr<Surface> CylinderSurface::clone() const { return std::make_unique<CylinderSurface>(*this); }

ParameterDomain CylinderSurface::getParameterDomain() const { return {0.0, 2.0 * std::numbers::pi, 0.0, height}; }

Point3D CylinderSurface::evaluate(double u, double v) const
{
    // v is not clamped, so a value beyond the height continues along the axis.
    return baseCenter + frame.radial(u) * radius + frame.z * v;
}

SurfaceEvaluation CylinderSurface::evaluateDerivatives(double u, double v, int order) const
{
    const Vector3D e = frame.radial(u);
    SurfaceEvaluation r;
    r.point = baseCenter + e * radius + frame.z * v;
    r.du = frame.tangential(u) * radius;
    r.dv = frame.z;
    // The surface is linear in v, so duu is the only second derivative that needs setting.
    if (order >= 2) {
        r.duu = e * -radius;
    }
    // In a right-handed frame du × dv points outwards; a mirrored one turns it inwards, and the
    // sign follows.
    r.normal = e * frame.handedness();
    r.valid = true;
    return r;
}

BoundingBox CylinderSurface::getBoundingBox() const
{
    BoundingBox box;
    const Point3D top = baseCenter + frame.z * height;
    for (int k = 0; k < 3; ++k) {
        // A circle of radius r about axis a reaches r·sqrt(1 − a_k²) along coordinate k.
        Vector3D extent;
        // With radius 2 and axis (0.6, 0, 0.8) the extents are 1.6, 2 and 1.2. The max stops
        // rounding from putting a negative number under the root.
        extent[k] = radius * std::sqrt(std::max(0.0, 1.0 - frame.z[k] * frame.z[k]));
        for (const Point3D& c : {baseCenter, top}) {
            box.addPoint(c + extent);
            box.addPoint(c - extent);
        }
    }
    return box;
}

std::pair<double, double> CylinderSurface::getClosestParameter(const Point3D& point) const
{
    const Vector3D d(baseCenter, point);
    // Heights beyond an end land on its rim: 7 above the base of a cylinder of height 5 gives v =
    // 5.
    return {frame.angleOf(d), std::clamp(d.dot(frame.z), 0.0, height)};
}

std::unique_ptr<Surface> CylinderSurface::transform(const Transform3D& t) const
{
    if (!analytic::similarityScale(t)) {
        // Its image is no longer of this kind, but the image of its exact rational form is exact.
        return toExactNurbs()->transform(t);
    }
    auto copy = std::make_unique<CylinderSurface>(*this);
    copy->applyTransformToGeometry(t);
    return copy;
}

std::unique_ptr<Surface> CylinderSurface::trim(double uStart, double vStart, double uEnd, double vEnd) const
{
    const auto kept = analytic::trimmedDomain(getParameterDomain(), uStart, vStart, uEnd, vEnd);
    return kept ? exactPiece(*kept) : nullptr;
}

std::unique_ptr<Surface> CylinderSurface::reverseU() const
{
    // Negating y makes u give the former point at 2π − u, and flips the frame's handedness and so
    // the normal.
    return std::unique_ptr<Surface>(
        new CylinderSurface(Raw{}, baseCenter, radius, height, {frame.x, -frame.y, frame.z}));
}

std::unique_ptr<Surface> CylinderSurface::reverseV() const
{
    // The base moves to the top and the axis turns round: at height 5, v = 1 is the former v = 4.
    return std::unique_ptr<Surface>(new CylinderSurface(Raw{}, baseCenter + frame.z * height, radius, height,
                                                        {frame.x, frame.y, -frame.z}));
}

std::unique_ptr<Surface> CylinderSurface::swapUV() const { return toExactNurbs()->swapUV(); }

std::pair<std::array<double, 2>, std::array<int, 2>> CylinderSurface::getRecommendedNurbsParameters() const
{
    return {{1e-4, 1e-6}, {2, 3}};
}

void CylinderSurface::applyTransformToGeometry(const Transform3D& t)
{
    // Comes first because it throws for other transforms, before a member has changed. The height
    // scales too, so a point at v moves to v·scale.
    const double scale = analytic::requireSimilarity(t, "CylinderSurface");
    baseCenter = t.transform(baseCenter);
    radius *= scale;
    height *= scale;
    frame = frame.transformed(t);
}

std::unique_ptr<NurbsSurface> CylinderSurface::toExactNurbs() const { return exactPiece(getParameterDomain()); }

std::unique_ptr<NurbsSurface> CylinderSurface::exactPiece(const ParameterDomain& d) const
{
    // The profile is a line at constant distance from the axis, given as (distance, height) points
    // and swept along the arc from uMin to uMax.
    const analytic::RationalProfile meridian = analytic::straightProfile(
        d.vMin, d.vMax, Eigen::Vector2d(radius, d.vMin), Eigen::Vector2d(radius, d.vMax));
    return analytic::revolveProfile(baseCenter, frame, analytic::unitCircleArc(d.uMin, d.uMax), meridian);
}

} // namespace orn::geometry
