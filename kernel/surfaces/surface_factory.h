#pragma once

// Creators of the Bézier and analytic surfaces and validators of control nets, knot vectors and
// weights that code may run before it builds a B-spline or NURBS surface.

#include "surfaces/bezier_surface.h"
#include "surfaces/cone_surface.h"
#include "surfaces/cylinder_surface.h"
#include "surfaces/plane_surface.h"
#include "surfaces/sphere_surface.h"
#include "surfaces/torus_surface.h"

#include <memory>
#include <vector>

namespace orn::geometry {

class SurfaceFactory {
public:
    SurfaceFactory() = delete;

    // The creators pass their arguments to the constructors and let their exceptions through.
    static std::unique_ptr<BezierSurface> createBezier(const std::vector<std::vector<Point3D>>& net);
    static std::unique_ptr<PlaneSurface> createPlane(const Point3D& origin, const Vector3D& uAxis,
                                                     const Vector3D& vAxis, double uExtent, double vExtent);
    static std::unique_ptr<SphereSurface> createSphere(const Point3D& center, double radius, const Vector3D& axis);
    static std::unique_ptr<CylinderSurface> createCylinder(const Point3D& baseCenter, const Vector3D& axis,
                                                           double radius, double height);
    static std::unique_ptr<ConeSurface> createCone(const Point3D& apex, const Vector3D& axis, double radius,
                                                   double height);
    static std::unique_ptr<TorusSurface> createTorus(const Point3D& center, const Vector3D& axis,
                                                     double majorRadius, double minorRadius);

    // At least minU rows, a first row of at least minV points, every row as long as the first.
    static bool validateControlPoints(const std::vector<std::vector<Point3D>>& net, int minU, int minV);
    // Exactly count + degree + 1 knots in each direction, each vector non-decreasing.
    static bool validateKnotVectors(const std::vector<double>& uKnots, const std::vector<double>& vKnots, int uCount,
                                    int vCount, int uDegree, int vDegree);
    // A non-empty rectangular net of positive weights.
    static bool validateWeights(const std::vector<std::vector<double>>& weights);
};

} // namespace orn::geometry
