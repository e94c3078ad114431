/*
 * Intersects pairs of surfaces whose common curves are known in closed form, or whose number of
 * branches is known, and measures the traced points against that geometry. The tests build
 * surfaces directly, take their settings from one shared helper, and pass them to the static
 * functions of SurfaceIntersectionGenerator. Traced points are held to much tighter bounds than
 * the curves fitted through them. The later tests cover the empty result for separate surfaces or
 * unusable settings, and the refinement of a single point. No state is shared between tests, so
 * they can run in any order.
 */
#include "blend/surface_intersection.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/cylinder_surface.h"
#include "surfaces/plane_surface.h"
#include "surfaces/sphere_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using orn::geometry::BSplineSurface;
using orn::geometry::CylinderSurface;
using orn::geometry::PlaneSurface;
using orn::geometry::SphereSurface;
using orn::geometry::Surface;
using orn::geometry::blend::IntersectionCurve;
using orn::geometry::blend::IntersectionPoint;
using orn::geometry::blend::SurfaceIntersectionConfig;
using orn::geometry::blend::SurfaceIntersectionGenerator;

// The default tolerance equals the 1e-4 that the tests hand to expectOnBothSurfaces, so change the
// two together. Fields not set here keep their own defaults. The row "max grid below grid" further
// down relies on the grid of 20 being above its maximum of 10.
SurfaceIntersectionConfig config(double tolerance = 1e-4)
{
    SurfaceIntersectionConfig c;
    c.tolerance = tolerance;
    c.grid_resolution = 20;
    c.max_grid_resolution = 50;
    return c;
}

// A horizontal plane of extent 10 centred over the origin at height z.
PlaneSurface horizontalPlane(double z)
{
    return PlaneSurface(Point3D(-5, -5, z), Vector3D(1, 0, 0), Vector3D(0, 1, 0), 10.0, 10.0);
}

// Every point of every curve on both surfaces, at its own parameters, and the fitted curve within
// the tolerance of its points.
void expectOnBothSurfaces(const std::vector<IntersectionCurve>& curves, const Surface& s1, const Surface& s2,
                          double tolerance)
{
    // An empty list passes without a single check, so callers must test the number of curves
    // themselves.
    for (const auto& curve : curves) {
        // A failed ASSERT leaves only this helper, not the calling test; it keeps the null curve
        // from being dereferenced below.
        ASSERT_TRUE(curve.curve);
        for (const auto& p : curve.points) {
            // The bound stays at 1e-7 whatever the tolerance, because the tolerance is applied
            // here only to the fitted curve.
            EXPECT_LT(s1.evaluate(p.u1, p.v1).distanceTo(p.point), 1e-7);
            EXPECT_LT(s2.evaluate(p.u2, p.v2).distanceTo(p.point), 1e-7);
        }
        // The curve is compared at the two ends of its interval, with the first and last traced
        // points; points must therefore not be empty.
        const auto interval = curve.curve->getParameterInterval();
        const auto first = curve.curve->evaluate(interval.start);
        const auto last = curve.curve->evaluate(interval.end);
        EXPECT_LT(first.distanceTo(curve.points.front().point), tolerance);
        EXPECT_LT(last.distanceTo(curve.points.back().point), tolerance);
    }
}

TEST(SurfaceIntersection, PlaneAndSphereMeetInTheKnownCircle)
{
    const SphereSurface sphere(Point3D(0, 0, 0), 2.0);
    const PlaneSurface plane = horizontalPlane(1.0);
    const auto curves = SurfaceIntersectionGenerator::computeIntersectionCurves(plane, sphere, config());
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_TRUE(curves[0].is_closed);
    // A closed curve repeats its first point as its last, so the polyline has no gap to bridge.
    EXPECT_LT(curves[0].points.front().point.distanceTo(curves[0].points.back().point), 1e-9);
    for (const auto& p : curves[0].points) {
        EXPECT_NEAR(p.point.z(), 1.0, 1e-7);
        // At height 1 the sphere of radius 2 has a circle of radius √(4 − 1) = √3.
        EXPECT_NEAR(std::hypot(p.point.x(), p.point.y()), std::sqrt(3.0), 1e-7);
    }
    expectOnBothSurfaces(curves, plane, sphere, 1e-4);
}

TEST(SurfaceIntersection, CirclesOnBothSidesOfTheSphereSeamAreFound)
{
    const SphereSurface sphere(Point3D(0, 0, 0), 2.0);
    // The two planes are mirror images in x = 0, so one circle lies on the seam's side of the
    // sphere and the other opposite, wherever the seam runs in x. The sphere is also the first
    // argument here, where the test above passes it second.
    for (const double x : {1.5, -1.5}) {
        SCOPED_TRACE(x);
        const PlaneSurface plane(Point3D(x, -5, -5), Vector3D(0, 1, 0), Vector3D(0, 0, 1), 10.0, 10.0);
        const auto curves = SurfaceIntersectionGenerator::computeIntersectionCurves(sphere, plane, config());
        ASSERT_EQ(curves.size(), 1u);
        EXPECT_TRUE(curves[0].is_closed);
        for (const auto& p : curves[0].points) {
            EXPECT_NEAR(p.point.x(), x, 1e-7);
            // For x = ±1.5 the radius is √(4 − 2.25) ≈ 1.323.
            EXPECT_NEAR(std::hypot(p.point.y(), p.point.z()), std::sqrt(4.0 - x * x), 1e-7);
        }
    }
}

TEST(SurfaceIntersection, TiltedPlaneCutsACylinderInTheKnownEllipse)
{
    const double angle = 0.5;
    const CylinderSurface cylinder(Point3D(0, 0, -5), Vector3D(0, 0, 1), 1.0, 10.0);
    // A unit normal leaning 0.5 rad from the cylinder's axis. On the wall z = −x·tan 0.5, so the
    // cut reaches only |z| ≈ 0.546, far from the ends at ±5, and the ellipse stays whole.
    const Vector3D normal(std::sin(angle), 0, std::cos(angle));
    const auto curves =
        SurfaceIntersectionGenerator::intersectWithPlane(cylinder, Point3D(0, 0, 0), normal, config());
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_TRUE(curves[0].is_closed);
    // The ellipse is centred on the origin, so the largest and smallest distances from it approach
    // the semi-axes, 1 / cos 0.5 ≈ 1.139 and 1.
    double largest = 0.0;
    double smallest = 1e9;
    for (const auto& p : curves[0].points) {
        EXPECT_NEAR(std::hypot(p.point.x(), p.point.y()), 1.0, 1e-7);
        // The plane passes through the origin, so this product is the signed distance from it.
        EXPECT_NEAR(normal.dot(Vector3D(p.point.asVector())), 0.0, 1e-7);
        largest = std::max(largest, p.point.asVector().norm());
        smallest = std::min(smallest, p.point.asVector().norm());
    }
    EXPECT_NEAR(largest, 1.0 / std::cos(angle), 1e-3); // semi-major axis (sampled)
    EXPECT_NEAR(smallest, 1.0, 1e-3);                   // semi-minor axis
}

TEST(SurfaceIntersection, PerpendicularCylindersOfEqualRadiusMeetInTwoEllipses)
{
    const CylinderSurface vertical(Point3D(0, 0, -3), Vector3D(0, 0, 1), 1.0, 6.0);
    const CylinderSurface horizontal(Point3D(-3, 0, 0), Vector3D(1, 0, 0), 1.0, 6.0);
    const auto curves = SurfaceIntersectionGenerator::computeIntersectionCurves(vertical, horizontal, config());
    // The number of curves is left open, since the ellipses may be split at the touching points;
    // the lengths below show whether anything is lost.
    ASSERT_FALSE(curves.empty());
    expectOnBothSurfaces(curves, vertical, horizontal, 1e-4);
    // The ellipses lie in the planes x = z and x = −z; the branches end at the two points where
    // the surfaces touch, so together they run (almost) round both ellipses.
    double length[2] = {0.0, 0.0};
    for (const auto& curve : curves) {
        // The middle point decides the ellipse, because near the ends of a branch x and z both
        // approach 0 and the sign of their product says little. A middle of (0.7, 0.71, 0.7) gives
        // 0.49 and index 0, the plane x = z.
        const int plane = curve.points[curve.points.size() / 2].point.x() *
                                      curve.points[curve.points.size() / 2].point.z() > 0.0
                              ? 0
                              : 1;
        for (std::size_t k = 0; k < curve.points.size(); ++k) {
            const Point3D& p = curve.points[k].point;
            EXPECT_NEAR(std::abs(p.x()), std::abs(p.z()), 1e-6);
            if (k > 0)
                length[plane] += p.distanceTo(curve.points[k - 1].point);
        }
    }
    // Perimeter of the ellipse with semi-axes √2 and 1.
    const double perimeter = 7.640395578;
    // Chords are shorter than their arcs and the branches may stop just short of the touching
    // points, hence the margin of 0.1. A missing half of an ellipse would cost about 3.8.
    EXPECT_NEAR(length[0], perimeter, 0.1);
    EXPECT_NEAR(length[1], perimeter, 0.1);
}

// A bicubic patch over [0, 10] × [0, 10] whose height changes sign three times along u.
BSplineSurface threeFoldWave()
{
    // The rise of 0.1 per row along v adds at most 0.3, less than the smallest height of size 1,
    // so each row keeps its three sign changes, also relative to the planes at 0.1 and 0.2 used
    // below.
    const double heights[] = {-1.0, -1.0, 1.5, 1.5, -1.5, -1.5, 1.0, 1.0};
    std::vector<std::vector<Point3D>> net(8, std::vector<Point3D>(4));
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 4; ++j)
            net[i][j] = Point3D(10.0 * i / 7.0, 10.0 * j / 3.0, heights[i] + 0.1 * j);
    }
    // A clamped cubic needs the number of control points plus 4 knots: 12 for the 8 along u, 8 for
    // the 4 along v. Both parameters run from 0 to 1.
    const std::vector<double> uKnots = {0, 0, 0, 0, 0.2, 0.4, 0.6, 0.8, 1, 1, 1, 1};
    const std::vector<double> vKnots = {0, 0, 0, 0, 1, 1, 1, 1};
    return BSplineSurface(net, uKnots, vKnots, 3, 3);
}

TEST(SurfaceIntersection, EveryBranchOfASeveralBranchIntersectionIsKept)
{
    const BSplineSurface wave = threeFoldWave();
    // The plane spans −1 to 11 both ways and so overhangs the patch; branches end at the patch's
    // edges, not at the plane's.
    const PlaneSurface plane(Point3D(-1, -1, 0.1), Vector3D(1, 0, 0), Vector3D(0, 1, 0), 12.0, 12.0);
    const auto curves = SurfaceIntersectionGenerator::computeIntersectionCurves(wave, plane, config());
    // The count must be checked separately, as expectOnBothSurfaces sees only the branches that
    // were found.
    EXPECT_EQ(curves.size(), 3u);
    expectOnBothSurfaces(curves, wave, plane, 1e-4);
}

TEST(SurfaceIntersection, BicubicPatchCrossingAPlaneMatchesThePlaneSection)
{
    const BSplineSurface wave = threeFoldWave();
    const Point3D origin(0, 0, 0.2);
    const Vector3D normal(0, 0, 1);
    const auto curves = SurfaceIntersectionGenerator::intersectWithPlane(wave, origin, normal, config(1e-5));
    ASSERT_EQ(curves.size(), 3u);
    const auto section = SurfaceIntersectionGenerator::findPlaneIntersectionPointsFast(wave, origin, normal, 10);
    // Without points the loop below would pass and prove nothing.
    ASSERT_FALSE(section.empty());
    for (const auto& p : section) {
        EXPECT_NEAR(p.point.z(), 0.2, 1e-8);
        // The nearest traced point is sought over all three branches in the patch's (u, v), where
        // 0.05 is a twentieth of the range.
        double nearest = 1e9;
        for (const auto& curve : curves) {
            const auto [u, v] = std::pair{p.u1, p.v1};
            for (const auto& q : curve.points)
                nearest = std::min(nearest, std::hypot(q.u1 - u, q.v1 - v));
        }
        EXPECT_LT(nearest, 0.05); // on a traced branch, between two of its points
    }
}

TEST(SurfaceIntersection, DisjointSurfacesAndBadSettingsGiveNoCurve)
{
    const SphereSurface sphere(Point3D(0, 0, 0), 1.0);
    EXPECT_TRUE(SurfaceIntersectionGenerator::computeIntersectionCurves(horizontalPlane(3.0), sphere, config()).empty());
    struct Row {
        const char* name;
        void (*change)(SurfaceIntersectionConfig&);
    };
    // Each row spoils a valid configuration in one respect. The row for grid 501 also raises the
    // maximum to 600, so that it does not fall under "max grid below grid". NaN has its own row
    // because comparisons such as NaN <= 0 are false.
    const Row rows[] = {
        {"tolerance 0", [](SurfaceIntersectionConfig& c) { c.tolerance = 0.0; }},
        {"tolerance NaN", [](SurfaceIntersectionConfig& c) { c.tolerance = std::nan(""); }},
        {"grid 4", [](SurfaceIntersectionConfig& c) { c.grid_resolution = 4; }},
        {"grid 501", [](SurfaceIntersectionConfig& c) { c.grid_resolution = 501; c.max_grid_resolution = 600; }},
        {"max grid below grid", [](SurfaceIntersectionConfig& c) { c.max_grid_resolution = 10; }},
        {"9 iterations", [](SurfaceIntersectionConfig& c) { c.max_iterations = 9; }},
        {"step 0", [](SurfaceIntersectionConfig& c) { c.step_size = 0.0; }},
        {"step 1", [](SurfaceIntersectionConfig& c) { c.step_size = 1.0; }},
        {"0 steps", [](SurfaceIntersectionConfig& c) { c.max_steps = 0; }},
        {"10001 steps", [](SurfaceIntersectionConfig& c) { c.max_steps = 10001; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SurfaceIntersectionConfig c = config();
        row.change(c);
        // The plane at 0.5 does cut the unit sphere, in a circle of radius √0.75 ≈ 0.866, so an
        // empty result comes from the settings and not from the geometry.
        EXPECT_TRUE(SurfaceIntersectionGenerator::computeIntersectionCurves(horizontalPlane(0.5), sphere, c).empty());
    }
    // The automatic values resolve into a valid configuration.
    EXPECT_TRUE(SurfaceIntersectionGenerator::resolveConfiguration(SurfaceIntersectionConfig{}).has_value());
}

TEST(SurfaceIntersection, RefinementIsValidOnlyWhenItReachesBothSurfaces)
{
    const SphereSurface sphere(Point3D(0, 0, 0), 2.0);
    const PlaneSurface plane = horizontalPlane(1.0);
    const IntersectionPoint near(Point3D(), 6.5, 5.0, 0.1, 0.5, 1.0);
    const IntersectionPoint refined = SurfaceIntersectionGenerator::refineIntersectionPoint(plane, sphere, near);
    ASSERT_TRUE(refined.valid);
    EXPECT_LT(refined.distance, SurfaceIntersectionGenerator::kPointTolerance);
    const IntersectionPoint far(Point3D(), 5.0, 5.0, 0.0, 0.0, 1.0);
    // The plane at height 3 stays 1 above the top of the sphere of radius 2, so no start can be
    // refined onto both.
    EXPECT_FALSE(SurfaceIntersectionGenerator::refineIntersectionPoint(horizontalPlane(3.0), sphere, far).valid);
}

} // namespace
