#include "surfaces/cone_surface.h"

#include "surfaces/nurbs_surface.h"

#include <algorithm>
#include <cmath>

namespace orn::geometry {

ConeSurface::ConeSurface(const Point3D& a, const Vector3D& axis, double r, double h)
    : apex(a), radius(r), height(h), halfAngle(std::atan2(r, h)), frame(analytic::coneFrame(axis))
{
}

ConeSurface::ConeSurface(Raw, const Point3D& a, double r, double h, const analytic::Frame& f)
    : apex(a), radius(r), height(h), halfAngle(std::atan2(r, h)), frame(f)
{
}

ConeSurface ConeSurface::fromFrame(const Point3D& apex, double radius, double height, const analytic::Frame& axes)
{
    return ConeSurface(Raw{}, apex, radius, height, axes);
}

std::unique_ptr<Surface> ConeSurface::clone() const { return std::make_unique<ConeSurface>(*this); }

bool ConeSurface::isValid() const { return radius > 1e-4 && height > 1e-4 && frame.z.magnitude() > 1e-4; }

Vector3D ConeSurface::generator(double u) const { return frame.radial(u) * radius + frame.z * height; }

Point3D ConeSurface::evaluate(double u, double v) const { return apex + generator(u) * v; }

SurfaceEvaluation ConeSurface::evaluateDerivatives(double u, double v, int order) const
{
    SurfaceEvaluation r;
    r.point = evaluate(u, v);
    r.valid = true;
    if (order < 1) {
        return r;
    }
    const Vector3D t = frame.tangential(u) * radius;
    r.du = t * v;
    r.dv = generator(u);
    r.normal = r.du.cross(r.dv).normalized();
    if (order >= 2) {
        r.duu = frame.radial(u) * (-radius * v);
        r.duv = t;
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
    return {u, gg > 0.0 ? std::clamp(d.dot(g) / gg, 0.0, 1.0) : 0.0};
}

std::unique_ptr<Surface> ConeSurface::transform(const Transform3D& t) const
{
    if (!analytic::similarityScale(t)) {
        return nullptr;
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
    return std::unique_ptr<Surface>(new ConeSurface(Raw{}, apex, radius, height, {frame.x, -frame.y, frame.z}));
}

std::unique_ptr<Surface> ConeSurface::reverseV() const { return toExactNurbs()->reverseV(); }

std::unique_ptr<Surface> ConeSurface::swapUV() const { return toExactNurbs()->swapUV(); }

std::pair<std::array<double, 2>, std::array<int, 2>> ConeSurface::getRecommendedNurbsParameters() const
{
    return {{1e-5, 1e-7}, {3, 4}};
}

void ConeSurface::applyTransformToGeometry(const Transform3D& t)
{
    const double scale = analytic::requireSimilarity(t, "ConeSurface");
    apex = t.transform(apex);
    radius *= scale;
    height *= scale;
    frame = frame.transformed(t);
}

std::unique_ptr<NurbsSurface> ConeSurface::toExactNurbs() const { return exactPiece(getParameterDomain()); }

std::unique_ptr<NurbsSurface> ConeSurface::exactPiece(const ParameterDomain& d) const
{
    const analytic::RationalProfile meridian =
        analytic::straightProfile(d.vMin, d.vMax, Eigen::Vector2d(d.vMin * radius, d.vMin * height),
                                  Eigen::Vector2d(d.vMax * radius, d.vMax * height));
    return analytic::revolveProfile(apex, frame, analytic::unitCircleArc(d.uMin, d.uMax), meridian);
}

} // namespace orn::geometry
