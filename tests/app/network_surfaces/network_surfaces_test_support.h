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

    static Eigen::Vector3d curve_at(int curve, double s)
    {
        const Range range = curve_range(curve);
        return curve_point(curve, range.start + s * (range.end - range.start));
    }
};
