#pragma once

#include "surface_curves/surface_curves_test_support.h"

// The window, kernel and fixture surfaces of the surface-curve tests, with the readings the
// network and patch tests share: points of a surface and of a curve at fractions of their own
// parameter intervals.
class NetworkSurfacesTest : public SurfaceCurvesTest {
protected:
    static Eigen::Vector3d surface_point(int surface, double s, double t)
    {
        double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        EXPECT_EQ(kernel_api().get_surface_parameter_domain(surface, &u0, &u1, &v0, &v1), 0);
        const HostPoint3D p = kernel_api().evaluate_surface_at_parameter(surface, u0 + s * (u1 - u0), v0 + t * (v1 - v0));
        return {p.x, p.y, p.z};
    }

    // z = f(x, y), cubic in each of x and y, over [5, 7] x [0, 2] (beside the fixture surfaces).
    static double bicubic_height(double x, double y)
    {
        const double a = x - 5.0;
        return 0.05 * a * a * a + 0.1 * a * a * y - 0.08 * y * y * y + 0.1 * a * y;
    }

    // The bicubic's exact curve over the segment a-b of the plane, a cubic, as the Bezier curve
    // through its values at t = 0, 1/3, 2/3 and 1.
    static int cubic_on_bicubic(const Eigen::Vector2d& a, const Eigen::Vector2d& b)
    {
        const auto point = [&](double t) {
            const Eigen::Vector2d p = a + t * (b - a);
            return Eigen::Vector3d(p.x(), p.y(), bicubic_height(p.x(), p.y()));
        };
        const Eigen::Vector3d p0 = point(0.0), p1 = point(1.0 / 3.0), p2 = point(2.0 / 3.0), p3 = point(1.0);
        const Eigen::Vector3d b1 = (-5.0 * p0 + 18.0 * p1 - 9.0 * p2 + 2.0 * p3) / 6.0;
        const Eigen::Vector3d b2 = (2.0 * p0 - 9.0 * p1 + 18.0 * p2 - 5.0 * p3) / 6.0;
        const double points[] = {p0.x(), p0.y(), p0.z(), b1.x(), b1.y(), b1.z(),
                                 b2.x(), b2.y(), b2.z(), p3.x(), p3.y(), p3.z()};
        return kernel_api().create_curve_bspline_clamped(points, 4, 3);
    }

    static Eigen::Vector3d curve_at(int curve, double s)
    {
        const Range range = curve_range(curve);
        return curve_point(curve, range.start + s * (range.end - range.start));
    }
};
