#include "interface/bad_input_support.h"
#include "interface/surface_api_support.h"
#include "surfaces/parametric_surface.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

// Bicubic Bézier patches (4 × 4 control points, u along x, v along y) over x ∈ [0, 1] and
// y ∈ [y0, y0 + 1] with a wavy height, so nothing about the seam is matched by construction.
class Stitching : public tolvane_test::RegistryTest {
protected:
    static int patch(double y0, double wave, int nu = 4, int nv = 4, int vDegree = 3)
    {
        std::vector<double> points;
        for (int i = 0; i < nu; ++i)
            for (int j = 0; j < nv; ++j) {
                const double x = i / (nu - 1.0);
                const double y = y0 + j / (nv - 1.0);
                points.insert(points.end(), {x, y, wave * std::sin(2.0 * x + 3.0 * y) + 0.1 * i * j});
            }
        return create_surface_bspline_clamped(points.data(), nu, nv, 3, vDegree);
    }
    static orn::geometry::ParametricSurface& net(int handle)
    {
        return dynamic_cast<orn::geometry::ParametricSurface&>(*orn_internal::findSurface(handle));
    }
    struct Quality {
        double gap = -1, angle = -1, curvature = -1;
        int meets = -1;
    };
    static Quality quality(int a, int b, int boundary2 = 0)
    {
        Quality q;
        EXPECT_EQ(verify_stitching_quality_c(a, 1, b, boundary2, 1e-6, 1e-6, &q.gap, &q.angle, &q.curvature, &q.meets), 0);
        return q;
    }
};

// Closing a gap of 0.3 between two unrelated patches at each order leaves exactly that order,
// measured along the whole seam.
TEST_F(Stitching, ClosesAGapAtTheRequestedContinuity)
{
    for (int continuity = 0; continuity <= 2; ++continuity) {
        SCOPED_TRACE(continuity);
        const int a = patch(0.0, 0.2);
        const int b = patch(1.3, -0.4);
        EXPECT_GT(quality(a, b).gap, 0.2);
        ASSERT_EQ(stitch_surfaces_c(a, 1, b, 0, 0, continuity, 0.001, 0.01), 0);
        const Quality q = quality(a, b);
        EXPECT_LT(q.gap, 1e-12);
        if (continuity >= 1)
            EXPECT_LT(q.angle, 1e-9);
        else
            EXPECT_GT(q.angle, 1e-3);
        if (continuity == 2)
            EXPECT_LT(q.curvature, 1e-8);
        else
            EXPECT_GT(q.curvature, 1e-3);
        EXPECT_EQ(q.meets, continuity >= 1 ? 1 : 0);
    }
}

// The second surface's seam at its own largest v (like boundaries), or with other knot spans and
// degree across the seam: each order is reached as with matching rows, or refused.
TEST_F(Stitching, ClosesLikeBoundariesAndUnequalSpansAtTheRequestedContinuity)
{
    struct Case {
        const char* name;
        int boundary2;
        int nv, vDegree;
    };
    for (const Case c : {Case{"like boundaries", 1, 4, 3}, Case{"five rows across", 0, 5, 3},
                         Case{"quadratic across, like", 1, 6, 2}}) {
        for (int continuity = 1; continuity <= 2; ++continuity) {
            SCOPED_TRACE(testing::Message() << c.name << " G" << continuity);
            const int a = patch(0.0, 0.2);
            // Placed beyond the first so that its largest v faces it when it is the seam.
            const int b = c.boundary2 == 1 ? patch(-2.3, -0.4, 4, c.nv, c.vDegree) : patch(1.3, -0.4, 4, c.nv, c.vDegree);
            ASSERT_GT(quality(a, b, c.boundary2).angle, 1e-2);
            ASSERT_EQ(stitch_surfaces_c(a, 1, b, c.boundary2, 0, continuity, 0.001, 0.01), 0);
            const Quality q = quality(a, b, c.boundary2);
            EXPECT_LT(q.gap, 1e-12);
            EXPECT_LT(q.angle, 1e-9);
            if (continuity == 2) {
                EXPECT_LT(q.curvature, 1e-8);
            }
        }
    }
    // Linear across the seam: no second inner row to set curvature with.
    const int a = patch(0.0, 0.2);
    const int flat = patch(1.3, -0.4, 4, 4, 1);
    EXPECT_EQ(stitch_surfaces_c(a, 1, flat, 0, 0, 2, 0.001, 0.01), -10);
}

TEST_F(Stitching, ModesChooseWhichRowMoves)
{
    struct Case {
        int mode;
        double firstWeight; // of the first surface's original row in the final seam
        bool firstMoves;
        bool secondMoves;
    };
    for (const Case c : {Case{0, 1.0, false, true}, Case{1, 0.0, true, false}, Case{2, 0.5, true, true}}) {
        SCOPED_TRACE(c.mode);
        const int a = patch(0.0, 0.2);
        const int b = patch(1.3, -0.4);
        const auto before1 = net(a).getControlPoints();
        const auto before2 = net(b).getControlPoints();
        ASSERT_EQ(stitch_surfaces_correct_g0(a, 1, b, 0, c.mode, 0.0), 0);
        for (int i = 0; i < 4; ++i) {
            const Eigen::Vector3d expected =
                c.firstWeight * before1[i][3].asVector() + (1 - c.firstWeight) * before2[i][0].asVector();
            EXPECT_LT((net(a).getControlPoint(i, 3).asVector() - expected).norm(), 1e-12);
            EXPECT_LT((net(b).getControlPoint(i, 0).asVector() - expected).norm(), 1e-12);
            EXPECT_EQ(net(a).getControlPoint(i, 3).asVector() != before1[i][3].asVector(), c.firstMoves);
            EXPECT_EQ(net(b).getControlPoint(i, 0).asVector() != before2[i][0].asVector(), c.secondMoves);
            EXPECT_EQ(net(a).getControlPoint(i, 2).asVector(), before1[i][2].asVector());
        }
    }
}

TEST_F(Stitching, DescribesBoundariesFromTheSurface)
{
    const int a = patch(0.0, 0.2, 6);
    int degree = 0, count = 0, adjust = -1;
    double low = -1, high = -1;
    ASSERT_EQ(analyze_surface_boundary_c(a, 0, &degree, &count, &low, &high), 0);
    EXPECT_EQ(degree, 3);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(analyze_surface_boundary_c(a, 2, nullptr, &count, nullptr, nullptr), 0);
    EXPECT_EQ(count, 4);
    ASSERT_EQ(check_boundary_compatibility_c(a, 0, patch(1.0, 0.1), 1, &adjust), 0);
    EXPECT_EQ(adjust, 0);
    EXPECT_EQ(make_boundaries_compatible_c(a, 0, a, 2), 0);
}

TEST_F(Stitching, BridgesTwoBoundariesWithANewSurface)
{
    const int a = patch(0.0, 0.2);
    const int b = patch(1.5, -0.4);
    const int before = get_surfaces_count();
    int bridge = -1;
    ASSERT_EQ(create_bridge_surface_c(a, 1, b, 0, 2, 0.25, 1, 0.1, &bridge), 0);
    EXPECT_GT(bridge, 0);
    EXPECT_EQ(get_surfaces_count(), before + 1);
    EXPECT_EQ(create_bridge_surface(a, 1, b, 0, 2, 0.25, 1, 0.1, nullptr), 0);
}

TEST_F(Stitching, RefusesWhatItCannotStitch)
{
    const int a = patch(0.0, 0.2);
    const int b = patch(1.3, -0.4);
    const int wide = patch(1.3, -0.4, 5);
    const int sphere = create_surface_sphere(0, 0, 0, 1);
    double d = 0;
    int flag = 0;
    const auto code = [](auto f) { return [f] { return static_cast<long long>(f()); }; };
    tolvane_test::expectAllRejected({
        {"invalid handle", code([&] { return stitch_surfaces_c(a, 1, 999, 0, 0, 0, 0.1, 0.1); }), -1, false},
        {"continuity 3", code([&] { return stitch_surfaces_c(a, 1, b, 0, 0, 3, 0.1, 0.1); }), -3, false},
        {"not stored", code([&] { return stitch_surfaces_correct_g0(a, 1, 999, 0, 0, 0.1); }), -2, false},
        {"not a spline", code([&] { return stitch_surfaces_correct_g0(a, 1, sphere, 0, 0, 0.1); }), -8, false},
        {"crossed boundaries", code([&] { return stitch_surfaces_correct_g0(a, 1, b, 2, 0, 0.1); }), -9, false},
        {"boundary 4", code([&] { return stitch_surfaces_correct_g0(a, 4, b, 0, 0, 0.1); }), -9, false},
        {"rows differ", code([&] { return stitch_surfaces_correct_g1(a, 1, wide, 0, 0, 0.1); }), -10, false},
        {"describe unknown", code([&] { return analyze_surface_boundary_c(999, 0, nullptr, nullptr, nullptr, nullptr); }), -2, false},
        {"describe sphere", code([&] { return analyze_surface_boundary_c(sphere, 0, nullptr, nullptr, nullptr, nullptr); }), -2, false},
        {"compatibility", code([&] { return check_boundary_compatibility_c(a, 0, 999, 0, nullptr); }), -2, false},
        {"bridge boundary", code([&] { return create_bridge_surface_c(a, 7, b, 0, 2, 0.25, 1, 0.1, nullptr); }), -4, false},
        {"bridge scale", code([&] { return create_bridge_surface_c(a, 1, b, 0, 2, -1.0, 1, 0.1, nullptr); }), -4, false},
        {"bridge unknown", code([&] { return create_bridge_surface_c(a, 1, 999, 0, 2, 0.25, 1, 0.1, nullptr); }), -4, false},
        {"quality unknown", code([&] { return verify_stitching_quality_c(a, 1, 999, 0, 0.1, 0.1, &d, &d, &d, &flag); }), -4, false},
    });
    char text[64];
    analyze_surface_boundary_c(999, 0, nullptr, nullptr, nullptr, nullptr);
    get_stitching_error_message(text, sizeof text);
    EXPECT_STREQ(text, "Invalid boundary analysis result");
    char one = 'x';
    get_stitching_error_message(&one, 1);
    EXPECT_EQ(one, '\0');
    EXPECT_EQ(force_surface_update_after_stitching(999), -1);
    EXPECT_EQ(force_surface_update_after_stitching(a), 0);
}

} // namespace
