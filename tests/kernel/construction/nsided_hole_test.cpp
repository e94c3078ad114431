#include "interface/bad_input_support.h"
#include "surfaces/surface.h"
#include "curves/curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using orn::geometry::Curve;
using orn::geometry::Surface;

class NSidedHole : public tolvane_test::RegistryTest {
protected:
    // A quadratic side from a to b, bulging up by `lift` in the middle.
    static int side(const Eigen::Vector3d& a, const Eigen::Vector3d& b, double lift)
    {
        const Eigen::Vector3d m = 0.5 * (a + b) + Eigen::Vector3d(0, 0, 2 * lift);
        const double points[] = {a.x(), a.y(), a.z(), m.x(), m.y(), m.z(), b.x(), b.y(), b.z()};
        return create_curve_bspline_clamped(points, 3, 2);
    }
    // A regular polygon of n sides in loop order.
    static std::vector<int> polygon(int n, double lift)
    {
        std::vector<int> curves;
        for (int k = 0; k < n; ++k) {
            const double a = 2 * std::numbers::pi * k / n;
            const double b = 2 * std::numbers::pi * (k + 1) / n;
            curves.push_back(side({std::cos(a), std::sin(a), 0}, {std::cos(b), std::sin(b), 0}, lift));
        }
        return curves;
    }
    static std::vector<int> square(double lift)
    {
        return {side({0, 0, 0}, {1, 0, 0}, lift), side({1, 0, 0}, {1, 1, 0}, lift), side({1, 1, 0}, {0, 1, 0}, lift),
                side({0, 1, 0}, {0, 0, 0}, lift)};
    }
    static double distanceToCurve(int handle, const orn::foundation::Point3D& p)
    {
        const auto* c = orn_internal::getCurveAs<Curve>(handle);
        return c->evaluate(c->getClosestParameter(p)).distanceTo(p);
    }
    // The largest distance of the patch's edge (0 v = 0, 1 u = max, 2 v = 1, 3 u = 0) from the curve.
    static double edgeDistance(int patch, int edge, int curve)
    {
        const auto* s = orn_internal::getSurfaceAs<Surface>(patch);
        const auto d = s->getParameterDomain();
        double worst = 0.0;
        for (int k = 0; k <= 20; ++k) {
            const double t = k / 20.0;
            const double u = edge == 1 ? d.uMax : edge == 3 ? d.uMin : d.uMin + t * d.uLength();
            const double v = edge == 0 ? d.vMin : edge == 2 ? d.vMax : d.vMin + t * d.vLength();
            worst = std::max(worst, distanceToCurve(curve, s->evaluate(u, v)));
        }
        return worst;
    }
};

TEST_F(NSidedHole, AnalysesTheLoopAndItsCentre)
{
    const auto loop = square(0.0);
    int strategy = 0;
    double quality = 0;
    for (const auto& [n, expected, figure] : {std::tuple{3, 1, 0.9}, {4, 2, 0.95}, {6, 1, 0.8}, {7, 3, 0.7}}) {
        std::vector<int> handles(n, loop[0]);
        ASSERT_EQ(analyze_nsided_hole_geometry(handles.data(), n, &strategy, &quality), 0);
        EXPECT_EQ(strategy, expected);
        EXPECT_EQ(quality, figure);
    }
    std::vector<int> handles = loop;
    double centre[3] = {};
    ASSERT_EQ(calculate_nsided_centroid(handles.data(), 4, centre), 0);
    EXPECT_NEAR(centre[0], 0.5, 1e-15);
    EXPECT_NEAR(centre[1], 0.5, 1e-15);
    double initial[3] = {0, 0, 1};
    double optimised[3] = {};
    ASSERT_EQ(optimize_center_point_energy(handles.data(), 4, initial, 5, optimised), 0);
    EXPECT_NEAR(optimised[0], 0.15, 1e-15);
    EXPECT_NEAR(optimised[2], 0.7, 1e-15);

    int valid = -1;
    double gap = -1;
    ASSERT_EQ(validate_nsided_boundary_loop(handles.data(), 4, 1e-9, &valid, &gap), 0);
    EXPECT_EQ(valid, 1);
    EXPECT_LT(gap, 1e-15);
    handles[2] = side({1, 1.01, 0}, {0, 1, 0}, 0.0);
    ASSERT_EQ(validate_nsided_boundary_loop(handles.data(), 4, 0.001, &valid, &gap), 0);
    EXPECT_EQ(valid, 0);
    EXPECT_NEAR(gap, 0.01, 1e-12);
    ASSERT_EQ(validate_nsided_boundary_loop(handles.data(), 4, 0.02, &valid, &gap), 0);
    EXPECT_EQ(valid, 1);
}

TEST_F(NSidedHole, EveryPatchIsStoredAndFollowsTheHolesCurves)
{
    auto pentagon = polygon(5, 0.1);
    double centre[3] = {0, 0, 0.3};
    int patches[6] = {};
    int count = 0;
    ASSERT_EQ(create_nsided_triangular_patches(pentagon.data(), 5, centre, 2, patches, &count), 0);
    ASSERT_EQ(count, 5);
    for (int k = 0; k < 5; ++k) {
        ASSERT_NE(orn_internal::getSurfaceAs<Surface>(patches[k]), nullptr);
        EXPECT_LT(edgeDistance(patches[k], 0, pentagon[k]), 1e-9);
        const auto top = evaluate_surface_at_parameter(patches[k], 0.5, 1.0);
        EXPECT_NEAR(top.z, 0.3, 1e-12); // the fan closes at the centre
    }

    // 5 curves: one quad between curves 0 and 2, fans from curves 2, 3 and 4.
    const int before = get_surfaces_count();
    ASSERT_EQ(create_nsided_quad_dominant_patches(pentagon.data(), 5, centre, 2, patches, &count), 0);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(get_surfaces_count(), before + 4);
    EXPECT_LT(edgeDistance(patches[0], 0, pentagon[0]), 1e-9);
    EXPECT_LT(edgeDistance(patches[0], 2, pentagon[2]), 1e-9);
    EXPECT_LT(edgeDistance(patches[3], 0, pentagon[4]), 1e-9);

    // 4 curves: the loop's Coons patch, whose four edges are the four curves.
    auto loop = square(0.2);
    ASSERT_EQ(create_nsided_quad_dominant_patches(loop.data(), 4, centre, 2, patches, &count), 0);
    ASSERT_EQ(count, 1);
    EXPECT_LT(edgeDistance(patches[0], 0, loop[0]), 1e-9);
    EXPECT_LT(edgeDistance(patches[0], 1, loop[1]), 1e-9);
    EXPECT_LT(edgeDistance(patches[0], 2, loop[2]), 1e-9);
    EXPECT_LT(edgeDistance(patches[0], 3, loop[3]), 1e-9);

    // 6 curves: three quads between opposite curves.
    auto hexagon = polygon(6, 0.0);
    ASSERT_EQ(create_nsided_quad_dominant_patches(hexagon.data(), 6, centre, 2, patches, &count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_LT(edgeDistance(patches[2], 2, hexagon[5]), 1e-9);
}

TEST_F(NSidedHole, ContinuityIsMeasuredBetweenNeighbours)
{
    const int a = create_surface_plane(0, 0, 0, 1, 0, 0, 0, 1, 0);
    const int b = create_surface_plane(1, 0, 0, 1, 0, 0, 0, 1, 0);
    const int far = create_surface_plane(5, 5, 5, 1, 0, 0, 0, 0, 1);
    int neighbours[] = {a, b};
    int apart[] = {a, far};
    int achieved = -1;
    ASSERT_EQ(enforce_g2_continuity(neighbours, 2, 1e-6, &achieved), 0);
    EXPECT_EQ(achieved, 1);
    ASSERT_EQ(enforce_g2_continuity(apart, 2, 1e-6, &achieved), 0);
    EXPECT_EQ(achieved, 0);
}

TEST_F(NSidedHole, RejectsBadInputAndLeavesNothingBehind)
{
    auto loop = square(0.0);
    std::vector<int> open = loop;
    open[2] = side({1, 1.5, 0}, {0, 1.5, 0}, 0.0);
    std::vector<int> unknown = {loop[0], loop[1], 29999};
    double centre[3] = {0.5, 0.5, 0};
    double nanCentre[3] = {std::nan(""), 0, 0};
    int patches[8] = {};
    int count = -7;
    int strategy = 0;
    double quality = 0;
    int valid = 0;
    double gap = 0;
    int surfaces[] = {create_surface_plane(0, 0, 0, 1, 0, 0, 0, 1, 0), 49999};
    tolvane_test::expectAllRejected({
        {"two curves", [&] { return analyze_nsided_hole_geometry(loop.data(), 2, &strategy, &quality); }, -1},
        {"null strategy", [&] { return analyze_nsided_hole_geometry(loop.data(), 4, nullptr, &quality); }, -1},
        {"null centroid", [&] { return calculate_nsided_centroid(loop.data(), 4, nullptr); }, -1},
        {"unknown curve", [&] { return calculate_nsided_centroid(unknown.data(), 3, centre); }, -3},
        {"tolerance 0", [&] { return validate_nsided_boundary_loop(loop.data(), 4, 0.0, &valid, &gap); }, -1},
        {"zero iterations",
         [&] { return optimize_center_point_energy(loop.data(), 4, centre, 0, centre); }, -1},
        {"NaN centre", [&] { return create_nsided_triangular_patches(loop.data(), 4, nanCentre, 0, patches, &count); },
         -1},
        {"unknown fan curve",
         [&] { return create_nsided_triangular_patches(unknown.data(), 3, centre, 0, patches, &count); }, -3},
        {"open loop", [&] { return create_nsided_quad_dominant_patches(open.data(), 4, centre, 0, patches, &count); },
         -4},
        {"null count", [&] { return create_nsided_quad_dominant_patches(loop.data(), 4, centre, 0, patches, nullptr); },
         -1},
        {"one patch", [&] { return enforce_g2_continuity(surfaces, 1, 1e-6, &valid); }, -1},
        {"unknown patch", [&] { return enforce_g2_continuity(surfaces, 2, 1e-6, &valid); }, -1},
    });
    EXPECT_EQ(count, -7);
}

} // namespace
