/*
 * Represents a flat patch as a corner, two axes and two extents, with each point given by origin +
 * uAxis·u + vAxis·v. The public constructor makes the axes unit length and perpendicular, but a
 * transform may stretch or skew them, so later code must not assume either. Trimming, reversing
 * and swapping build a new patch through the Raw constructor, which keeps such axes as they are.
 * The bounding box and both spline forms are made from the same four corners.
 */
#include "surfaces/plane_surface.h"

#include "surfaces/analytic_support.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/nurbs_surface.h"

#include <cmath>

namespace orn::geometry {

PlaneSurface::PlaneSurface(const Point3D& originPoint, const Vector3D& uDirection, const Vector3D& vDirection,
                           double uSize, double vSize)
    : origin(originPoint), uAxis(uDirection.normalized()), vAxis(vDirection.normalized()), uExtent(uSize),
      vExtent(vSize)
{
    if (std::abs(uAxis.dot(vAxis)) > 1e-10) {
        // Removes the part of v that lies along u. With u = (1, 0, 0) and v = (0.6, 0.8, 0) the
        // dot product is 0.6, what remains is (0, 0.8, 0), and v becomes (0, 1, 0).
        vAxis = (vAxis - uAxis * uAxis.dot(vAxis)).normalized();
    }
}

// Takes the axes unchanged; normalising them again would lose a scale that a transform has put
// into them.
PlaneSurface::PlaneSurface(Raw, const Point3D& originPoint, const Vector3D& u, const Vector3D& v, double uSize,
                           double vSize)
    : origin(originPoint), uAxis(u), vAxis(v), uExtent(uSize), vExtent(vSize)
{
}

PlaneSurface PlaneSurface::createXYPlane(double size)
{
    return PlaneSurface(Point3D::origin(), Vector3D::unitX(), Vector3D::unitY(), size, size);
}

PlaneSurface PlaneSurface::createXZPlane(double size)
{
    return PlaneSurface(Point3D::origin(), Vector3D::unitX(), Vector3D::unitZ(), size, size);
}

PlaneSurface PlaneSurface::createYZPlane(double size)
{
    return PlaneSurface(Point3D::origin(), Vector3D::unitY(), Vector3D::unitZ(), size, size);
}

PlaneSurface PlaneSurface::createFromThreePoints(const Point3D& p1, const Point3D& p2, const Point3D& p3)
{
    const Vector3D e1(p1, p2);
    const Vector3D e2(p1, p3);
    // p1 becomes the origin and p2 the far end of the u side, since the u extent is the distance
    // between them.
    return PlaneSurface(p1, e1, e2, e1.magnitude(), e2.magnitude());
}

std::unique_ptr<Surface> PlaneSurface::clone() const { return std::make_unique<PlaneSurface>(*this); }

bool PlaneSurface::isValid() const
{
    // The axes are tested as well as the extents because a transform can flatten one to zero.
    const ToleranceContext tol;
    return !uAxis.isZero(tol) && !vAxis.isZero(tol) && uExtent > 0.0 && vExtent > 0.0;
}

Point3D PlaneSurface::evaluate(double u, double v) const { return origin + uAxis * u + vAxis * v; }

// The patch is linear, so du and dv are the same everywhere; the requested order has no effect.
SurfaceEvaluation PlaneSurface::evaluateDerivatives(double u, double v, int /*order*/) const
{
    SurfaceEvaluation e;
    e.point = evaluate(u, v);
    e.du = uAxis;
    e.dv = vAxis;
    e.normal = getNormal();
    e.valid = true;
    return e;
}

BoundingBox PlaneSurface::getBoundingBox() const
{
    BoundingBox box;
    // Four corners are enough, because a parallelogram lies within the box of its corners.
    for (const auto& row : cornerNet()) {
        for (const Point3D& corner : row) {
            box.addPoint(corner);
        }
    }
    return box;
}

std::pair<double, double> PlaneSurface::getClosestParameter(const Point3D& point) const
{
    const Vector3D d(origin, point);
    const double uu = uAxis.dot(uAxis);
    const double vv = vAxis.dot(vAxis);
    // Dividing by the squared length allows for stretched axes: with an axis of length 2, a point
    // 6 along it gives 12 / 4 = 3. A zero axis yields 0, and the result is not clamped to the
    // extents.
    return {uu > 0.0 ? d.dot(uAxis) / uu : 0.0, vv > 0.0 ? d.dot(vAxis) / vv : 0.0};
}

std::unique_ptr<Surface> PlaneSurface::transform(const Transform3D& t) const
{
    auto copy = std::make_unique<PlaneSurface>(*this);
    copy->applyTransformToGeometry(t);
    return copy;
}

std::unique_ptr<Surface> PlaneSurface::trim(double uStart, double vStart, double uEnd, double vEnd) const
{
    const auto kept = analytic::trimmedDomain(getParameterDomain(), uStart, vStart, uEnd, vEnd);
    if (!kept) {
        return nullptr;
    }
    // The kept part starts again at parameter 0: trimming u to 2..5 moves the origin to the old u
    // = 2 and leaves an extent of 3.
    return std::unique_ptr<Surface>(new PlaneSurface(Raw{}, evaluate(kept->uMin, kept->vMin), uAxis, vAxis,
                                                     kept->uLength(), kept->vLength()));
}

std::unique_ptr<Surface> PlaneSurface::reverseU() const
{
    // Starts from the opposite edge and runs back: with extent 10, the new u = 3 is the old u = 7.
    // Negating one axis also flips the normal.
    return std::unique_ptr<Surface>(
        new PlaneSurface(Raw{}, evaluate(uExtent, 0.0), -uAxis, vAxis, uExtent, vExtent));
}

std::unique_ptr<Surface> PlaneSurface::reverseV() const
{
    return std::unique_ptr<Surface>(
        new PlaneSurface(Raw{}, evaluate(0.0, vExtent), uAxis, -vAxis, uExtent, vExtent));
}

std::unique_ptr<Surface> PlaneSurface::swapUV() const
{
    // Each extent moves with its axis. The normal flips, as the cross product changes sign with
    // the order.
    return std::unique_ptr<Surface>(new PlaneSurface(Raw{}, origin, vAxis, uAxis, vExtent, uExtent));
}

std::shared_ptr<BSplineSurface> PlaneSurface::toNurbs(const std::array<double, 2>& tolerances,
                                                      const std::array<int, 2>& degrees) const
{
    if (!isValid()) {
        return Surface::toNurbs(tolerances, degrees); // reports the invalid surface
    }
    // Degree 1 is exact here, so tolerances and degrees go unused. The knots span the extents,
    // which keeps the parameters equal to the plane's.
    return std::make_shared<BSplineSurface>(cornerNet(), std::vector<double>{0.0, 0.0, uExtent, uExtent},
                                            std::vector<double>{0.0, 0.0, vExtent, vExtent}, 1, 1);
}

std::pair<std::array<double, 2>, std::array<int, 2>> PlaneSurface::getRecommendedNurbsParameters() const
{
    return {{1e-10, 1e-10}, {1, 1}};
}

void PlaneSurface::applyTransformToGeometry(const Transform3D& t)
{
    origin = t.transform(origin);
    // The axes are not normalised again and the extents stay, so a scale is carried by axis length
    // and the parameter range is unchanged.
    uAxis = t.transform(uAxis);
    vAxis = t.transform(vAxis);
}

std::unique_ptr<NurbsSurface> PlaneSurface::toExactNurbs() const
{
    // With all weights 1 the rational form equals the plain spline over the same corners and
    // knots.
    return std::make_unique<NurbsSurface>(cornerNet(), std::vector<std::vector<double>>(2, {1.0, 1.0}),
                                          std::vector<double>{0.0, 0.0, uExtent, uExtent},
                                          std::vector<double>{0.0, 0.0, vExtent, vExtent}, 1, 1);
}

Vector3D PlaneSurface::getNormal() const { return uAxis.cross(vAxis).normalized(); }

std::vector<std::vector<Point3D>> PlaneSurface::cornerNet() const
{
    // The outer index follows u and the inner one v; both spline conversions pair the rows with
    // the u knots, so this order must hold.
    return {{evaluate(0.0, 0.0), evaluate(0.0, vExtent)}, {evaluate(uExtent, 0.0), evaluate(uExtent, vExtent)}};
}

} // namespace orn::geometry
