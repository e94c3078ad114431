/*
 * Each creator forwards its arguments unchanged to a surface constructor and hands the caller sole
 * ownership of the result. The validators are separate and hold no state: no creator runs them, so
 * a caller that wants a net, knots or weights checked calls them first. They answer with a bool
 * and rest on two local helpers, one for the shape of a net and one for a single knot vector.
 */
#include "surfaces/surface_factory.h"

#include <algorithm>
#include <cmath>

namespace orn::geometry {

namespace {

template <class T>
bool isRectangular(const std::vector<std::vector<T>>& net)
{
    // The emptiness tests must come first, since front() on an empty net is undefined.
    return !net.empty() && !net.front().empty() && std::all_of(net.begin(), net.end(), [&](const std::vector<T>& row) {
        return row.size() == net.front().size();
    });
}

bool isValidKnotVector(const std::vector<double>& knots, int count, int degree)
{
    // Signs are tested before the size: a count of -1 with degree 3 would otherwise accept 3
    // knots. For 4 control points of degree 3 the vector must hold 8.
    if (count < 0 || degree < 0 || knots.size() != static_cast<std::size_t>(count + degree + 1)) {
        return false;
    }
    // Finite values only: a NaN would slip through an order comparison.
    return std::all_of(knots.begin(), knots.end(), [](double k) { return std::isfinite(k); }) &&
           std::is_sorted(knots.begin(), knots.end());
}

} // namespace

std::unique_ptr<BezierSurface> SurfaceFactory::createBezier(const std::vector<std::vector<Point3D>>& net)
{
    return std::make_unique<BezierSurface>(net);
}

std::unique_ptr<PlaneSurface> SurfaceFactory::createPlane(const Point3D& origin, const Vector3D& uAxis,
                                                          const Vector3D& vAxis, double uExtent, double vExtent)
{
    return std::make_unique<PlaneSurface>(origin, uAxis, vAxis, uExtent, vExtent);
}

std::unique_ptr<SphereSurface> SurfaceFactory::createSphere(const Point3D& center, double radius, const Vector3D& axis)
{
    return std::make_unique<SphereSurface>(center, radius, axis);
}

std::unique_ptr<CylinderSurface> SurfaceFactory::createCylinder(const Point3D& baseCenter, const Vector3D& axis,
                                                                double radius, double height)
{
    return std::make_unique<CylinderSurface>(baseCenter, axis, radius, height);
}

std::unique_ptr<ConeSurface> SurfaceFactory::createCone(const Point3D& apex, const Vector3D& axis, double radius,
                                                        double height)
{
    return std::make_unique<ConeSurface>(apex, axis, radius, height);
}

std::unique_ptr<TorusSurface> SurfaceFactory::createTorus(const Point3D& center, const Vector3D& axis,
                                                          double majorRadius, double minorRadius)
{
    return std::make_unique<TorusSurface>(center, axis, majorRadius, minorRadius);
}

bool SurfaceFactory::validateControlPoints(const std::vector<std::vector<Point3D>>& net, int minU, int minV)
{
    // Rectangularity is tested first, which makes front() valid here and rejects an empty net even
    // when both minimums are zero. Coordinates are not looked at.
    return isRectangular(net) && static_cast<int>(net.size()) >= minU && static_cast<int>(net.front().size()) >= minV;
}

bool SurfaceFactory::validateKnotVectors(const std::vector<double>& uKnots, const std::vector<double>& vKnots,
                                         int uCount, int vCount, int uDegree, int vDegree)
{
    return isValidKnotVector(uKnots, uCount, uDegree) && isValidKnotVector(vKnots, vCount, vDegree);
}

bool SurfaceFactory::validateWeights(const std::vector<std::vector<double>>& weights)
{
    // The comparison with zero also rejects NaN, and isfinite rejects infinity. Whether the
    // dimensions match those of a control net is left to the caller.
    return isRectangular(weights) && std::all_of(weights.begin(), weights.end(), [](const std::vector<double>& row) {
               return std::all_of(row.begin(), row.end(), [](double w) { return w > 0.0 && std::isfinite(w); });
           });
}

} // namespace orn::geometry
