// Curvatures at the poles of an exact rational sphere, where one partial of the net vanishes: they
// must be those of the sphere (1/R for both principal curvatures), at every size and placement.

#include "surfaces/nurbs_surface.h"
#include "surfaces/sphere_nurbs_creator.h"
#include "surfaces/surface_curvature.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace orn::geometry::testing {
namespace {

using sphere::SphereNURBSCreator;
using sphere::SphereNURBSResult;

struct SphereCase {
    double radius;
    Point3D centre;
};

NurbsSurface sphereOf(const SphereCase& c)
{
    const SphereNURBSResult r = SphereNURBSCreator::createSphereNURBS(c.radius, c.centre);
    EXPECT_TRUE(r.valid);
    return NurbsSurface(r.controlPoints, r.weights, r.uKnots, r.vKnots, r.uDegree, r.vDegree);
}

std::string where(const SphereCase& c)
{
    return "radius " + std::to_string(c.radius) + " centre x " + std::to_string(c.centre.x());
}

const SphereCase kSpheres[] = {
    {1.0, Point3D(0, 0, 0)},         {0.8, Point3D(0.3, 0.2, 0.1)}, {1e-6, Point3D(0, 0, 0)},
    {1e-6, Point3D(6e-4, -7e-4, 4e-4)}, {1e5, Point3D(0, 0, 0)},     {1e4, Point3D(6e6, -7e6, 4e6)},
};

TEST(PoleCurvature, RationalSphereReadsOneOverItsRadiusAtBothPoles)
{
    for (const SphereCase& c : kSpheres) {
        const NurbsSurface s = sphereOf(c);
        const ParameterDomain d = s.getParameterDomain();
        // The limit is read a thousandth of the range in from the pole, where the partial that
        // vanishes at it is a thousandth of its size: the coordinates' rounding, that of the
        // centre's distance in radii, comes out about a thousand times larger.
        const double tolerance = 1e-9 * std::max(1.0, c.centre.asVector().norm() / c.radius);
        for (const double v : {d.vMin, d.vMax})
            for (const double u : {d.uMin, 0.3 * d.uMax, 0.77 * d.uMax}) {
                const auto [k1, k2] = s.getPrincipalCurvatures(u, v);
                // Both of one sign (that of the normal's side), each 1/R in size.
                EXPECT_NEAR(std::abs(k1) * c.radius, 1.0, tolerance) << where(c) << " at (" << u << ", " << v << ")";
                EXPECT_NEAR(std::abs(k2) * c.radius, 1.0, tolerance) << where(c) << " at (" << u << ", " << v << ")";
                EXPECT_GT(k1 * k2, 0.0) << where(c);
                EXPECT_NEAR(s.getGaussianCurvature(u, v) * c.radius * c.radius, 1.0, tolerance) << where(c);
                EXPECT_NEAR(std::abs(s.getMeanCurvature(u, v)) * c.radius, 1.0, tolerance) << where(c);
            }
    }
}

// Away from the poles the curvatures are the fundamental forms' own, to the bit.
TEST(PoleCurvature, RegularPointsKeepTheFundamentalForms)
{
    const NurbsSurface s = sphereOf({0.8, Point3D(0.3, 0.2, 0.1)});
    const ParameterDomain d = s.getParameterDomain();
    for (const double f : {0.1, 0.45, 0.9}) {
        const double u = d.uMin + f * (d.uMax - d.uMin), v = d.vMin + (1.0 - f) * (d.vMax - d.vMin);
        const SurfaceCurvature direct = computeCurvature(s.evaluateDerivatives(u, v, 2));
        ASSERT_TRUE(direct.valid);
        const auto [k1, k2] = s.getPrincipalCurvatures(u, v);
        EXPECT_EQ(k1, direct.k1);
        EXPECT_EQ(k2, direct.k2);
        EXPECT_NEAR(std::abs(k1) * 0.8, 1.0, 1e-12);
    }
}

} // namespace
} // namespace orn::geometry::testing
