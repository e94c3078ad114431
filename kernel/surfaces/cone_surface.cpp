/*
 * Every point is the apex plus a fraction of a generator, the vector from the apex to the base
 * circle at angle u. alongGenerator turns v into that fraction, so a cone reversed in v differs
 * from a plain one in a single flag. Evaluation, closest point and conversion to NURBS share these
 * two helpers and so agree on the parameters. Operations that leave the cone form, such as
 * trimming, swapping u and v or a non-similar transform, go through the exact rational form.
 */
#include "surfaces/cone_surface.h"

#include "foundation/model_size.h"
#include "surfaces/nurbs_surface.h"

#include <algorithm>
#include <cmath>

namespace orn::geometry {

// atan2 keeps the half angle defined at zero height, where it gives π/2 for a positive radius,
// with no division.
ConeSurface::ConeSurface(const Point3D& a, const Vector3D& axis, double r, double h)
    : apex(a), radius(r), height(h), halfAngle(std::atan2(r, h)), frame(analytic::coneFrame(axis))
{
}

ConeSurface::ConeSurface(Raw, const Point3D& a, double r, double h, const analytic::Frame& f, bool baseFirst)
    : apex(a), radius(r), height(h), halfAngle(std::atan2(r, h)), frame(f), fromBase(baseFirst)
{
}

ConeSurface ConeSurface::fromFrame(const Point3D& apex, double radius, double height, const analytic::Frame& axes)
{
    // The direction flag keeps its default, so the result runs from the apex; reverseV gives the
    // other direction.
    return ConeSurface(Raw{}, apex, radius, height, axes);
}

std::unique_ptr<Surface> ConeSurface::clone() const { return std::make_unique<ConeSurface>(*this); }

// A radius or height is there when it stands above the rounding of the cone's own coordinates:
// a cone of any size is valid wherever it is placed, one thinner than its coordinates can resolve
// is not.
bool ConeSurface::isValid() const
{
    const double rounding = foundation::coordinateRounding(getBoundingBox());
    // A NaN radius or height fails these comparisons too. The last test tells an axis of unit
    // length, on which the bounding box formula relies, from one collapsed towards zero.
    return radius > rounding && height > rounding && frame.z.magnitude() > 0.5;
}

Vector3D ConeSurface::generator(double u) const { return frame.radial(u) * radius + frame.z * height; }

// This map is its own inverse, so getClosestParameter also uses it to turn a fraction back into v.
double ConeSurface::alongGenerator(double v) const { return fromBase ? 1.0 - v : v; }

Point3D ConeSurface::evaluate(double u, double v) const { return apex + generator(u) * alongGenerator(v); }

SurfaceEvaluation ConeSurface::evaluateDerivatives(double u, double v, int order) const
{
    SurfaceEvaluation r;
    r.point = evaluate(u, v);
    r.valid = true;
    if (order < 1) {
        return r;
    }
    const Vector3D t = frame.tangential(u) * radius;
    const double w = alongGenerator(v);
    const double dw = fromBase ? -1.0 : 1.0;
    r.du = t * w;
    r.dv = generator(u) * dw;
    r.normal = unitNormal(r.du, r.dv);
    // The point is linear in v, so there is no dvv to set, while duv stays nonzero even at the
    // apex.
    if (order >= 2) {
        r.duu = frame.radial(u) * (-radius * w);
        r.duv = t * dw;
    }
    return r;
}

BoundingBox ConeSurface::getBoundingBox() const
{
    BoundingBox box;
    box.addPoint(apex);
    const Point3D base = apex + frame.z * height;
    for (int k = 0; k < 3; ++k) {
        Vector3D extent;
        // A circle with unit normal z reaches r·sqrt(1 - z_k²) along axis k: radius 2 about the
        // third axis gives 2, 2 and 0. The max keeps rounding of z_k² above 1 from producing NaN.
        extent[k] = radius * std::sqrt(std::max(0.0, 1.0 - frame.z[k] * frame.z[k]));
        box.addPoint(base + extent);
        box.addPoint(base - extent);
    }
    return box;
}

std::pair<double, double> ConeSurface::getClosestParameter(const Point3D& point) const
{
    // The nearest point lies on the generator in the half-plane of the point and the axis.
    const Vector3D d(apex, point);
    const double u = frame.angleOf(d);
    const Vector3D g = generator(u);
    const double gg = g.dot(g);
    // Projection on the generator, clamped to its two ends. With radius 3, height 4 and d = 3
    // along the radial direction, w = 9/25 = 0.36, returned as v = 0.36, or 0.64 when v runs from
    // the base.
    return {u, alongGenerator(gg > 0.0 ? std::clamp(d.dot(g) / gg, 0.0, 1.0) : 0.0)};
}

std::unique_ptr<Surface> ConeSurface::transform(const Transform3D& t) const
{
    if (!analytic::similarityScale(t)) {
        // Its image is no longer of this kind, but the image of its exact rational form is exact.
        return toExactNurbs()->transform(t);
    }
    auto copy = std::make_unique<ConeSurface>(*this);
    copy->applyTransformToGeometry(t);
    return copy;
}

std::unique_ptr<Surface> ConeSurface::trim(double uStart, double vStart, double uEnd, double vEnd) const
{
    const auto kept = analytic::trimmedDomain(getParameterDomain(), uStart, vStart, uEnd, vEnd);
    return kept ? exactPiece(*kept) : nullptr;
}

std::unique_ptr<Surface> ConeSurface::reverseU() const
{
    // Negating y moves the point at angle u to 2π - u, so π/2 and 3π/2 trade places while the axis
    // stays.
    return std::unique_ptr<Surface>(
        new ConeSurface(Raw{}, apex, radius, height, {frame.x, -frame.y, frame.z}, fromBase));
}

std::unique_ptr<Surface> ConeSurface::reverseV() const
{
    return std::unique_ptr<Surface>(new ConeSurface(Raw{}, apex, radius, height, frame, !fromBase));
}

std::unique_ptr<Surface> ConeSurface::swapUV() const { return toExactNurbs()->swapUV(); }

std::pair<std::array<double, 2>, std::array<int, 2>> ConeSurface::getRecommendedNurbsParameters() const
{
    return {{1e-5, 1e-7}, {3, 4}};
}

void ConeSurface::applyTransformToGeometry(const Transform3D& t)
{
    // Taken before any member changes, so a refused transform leaves the cone as it was. halfAngle
    // needs no update because radius and height scale alike.
    const double scale = analytic::requireSimilarity(t, "ConeSurface");
    apex = t.transform(apex);
    radius *= scale;
    height *= scale;
    frame = frame.transformed(t);
}

std::unique_ptr<NurbsSurface> ConeSurface::toExactNurbs() const { return exactPiece(getParameterDomain()); }

std::unique_ptr<NurbsSurface> ConeSurface::exactPiece(const ParameterDomain& d) const
{
    const double w0 = alongGenerator(d.vMin);
    const double w1 = alongGenerator(d.vMax);
    // The profile holds (distance from axis, distance along axis), measured from the apex. Radius
    // 2, height 4 and v from 0.25 to 1 on a cone run from its base give (1.5, 3) to (0, 0).
    const analytic::RationalProfile meridian = analytic::straightProfile(
        d.vMin, d.vMax, Eigen::Vector2d(w0 * radius, w0 * height), Eigen::Vector2d(w1 * radius, w1 * height));
    return analytic::revolveProfile(apex, frame, analytic::unitCircleArc(d.uMin, d.uMax), meridian);
}

} // namespace orn::geometry
