#include "interface/bad_input_support.h"
#include "analysis/stitch_fold_check.h"
#include "interface/surface_api_support.h"
#include "surfaces/parametric_surface.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <cstring>
#include <vector>

namespace {

// Bicubic Bézier patches (4 × 4 control points, u along x, v along y) over x ∈ [0, 1] and
// y ∈ [y0, y0 + 1] with a wavy height, so nothing about the seam is matched by construction.
class Stitching : public tolvane_test::RegistryTest {
protected:
    // Rows across at their Greville abscissae of the clamped uniform knots, so that y runs evenly
    // with v whatever the count and degree.
    static double greville(int j, int count, int degree)
    {
        const auto knot = [&](int k) { return std::clamp(static_cast<double>(k - degree) / (count - degree), 0.0, 1.0); };
        double sum = 0.0;
        for (int k = j + 1; k <= j + degree; ++k)
            sum += knot(k);
        return sum / degree;
    }
    static int patch(double y0, double wave, int nu = 4, int nv = 4, int vDegree = 3, double across = 1.0)
    {
        std::vector<double> points;
        for (int i = 0; i < nu; ++i)
            for (int j = 0; j < nv; ++j) {
                const double x = i / (nu - 1.0);
                const double g = greville(j, nv, vDegree);
                const double y = y0 + across * g;
                points.insert(points.end(), {x, y, wave * std::sin(2.0 * x + 3.0 * y) + 0.3 * g * i});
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

// Closing a gap of 0.1 between two unrelated patches at each order leaves exactly that order,
// measured along the whole seam.
TEST_F(Stitching, ClosesAGapAtTheRequestedContinuity)
{
    for (int continuity = 0; continuity <= 2; ++continuity) {
        SCOPED_TRACE(continuity);
        const int a = patch(0.0, 0.2);
        const int b = patch(1.1, -0.4);
        EXPECT_GT(quality(a, b).gap, 0.05);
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
            // Its v running back towards the first, so that its largest v faces it when it is the seam;
            // a gap of only 0.02, since the G1 step keeps the leg the G0 step stretched and a short
            // span across doubles it again at G2, which pushes wider gaps into a fold.
            const int b = c.boundary2 == 1 ? patch(2.02, -0.4, 4, c.nv, c.vDegree, -1.0) : patch(1.02, -0.4, 4, c.nv, c.vDegree);
            ASSERT_GT(quality(a, b, c.boundary2).angle, 1e-2);
            ASSERT_EQ(stitch_surfaces_c(a, 1, b, c.boundary2, 0, continuity, 0.001, 0.01), 0) << [] {
                char text[256];
                get_stitching_error_message(text, sizeof text);
                return std::string(text);
            }();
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

// Closing a gap of 0.3 at G2 pushes the second patch's second inner row past its far row, so
// the patch would fold over near its far edge: refused, naming the turn, with both nets kept.
TEST_F(Stitching, RefusesAStitchThatWouldFoldTheMovedSurface)
{
    const int a = patch(0.0, 0.2);
    const int b = patch(1.3, -0.4);
    const HostPoint3D before = evaluate_surface_at_parameter(b, 0.4, 0.9);
    EXPECT_EQ(stitch_surfaces_c(a, 1, b, 0, 0, 2, 0.001, 0.01), TOLVANE_STITCH_FOLDS);
    char text[256];
    get_stitching_error_message(text, sizeof text);
    EXPECT_NE(std::string(text).find("would fold: its normal turns by"), std::string::npos) << text;
    const HostPoint3D after = evaluate_surface_at_parameter(b, 0.4, 0.9);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(after.z, before.z);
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

// The designer's pair: A over x in [-1, 0], B continuing it over x in [0, 1] with a crease of 20
// degrees about the seam x = 0, both 4 x 4 bicubic. With `reversed` B's v runs from y = 1 to
// y = 0, so B(0, 0) = (0, 1) faces A(1, 1), not A(1, 0).
class CreasedNeighbours : public tolvane_test::RegistryTest {
protected:
    static int sheet(double x0, double slope, bool reversed)
    {
        std::vector<double> points;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                const double x = x0 + i / 3.0;
                const double y = reversed ? 1.0 - j / 3.0 : j / 3.0;
                points.insert(points.end(), {x, y, slope * x + 0.3 * y * (1.0 - y)});
            }
        return create_surface_bspline_clamped(points.data(), 4, 4, 3, 3);
    }
    static int a() { return sheet(-1.0, 0.0, false); }
    static int b(bool reversed) { return sheet(0.0, std::tan(20.0 * std::numbers::pi / 180.0), reversed); }
    static Eigen::Vector3d point(int s, double u, double v)
    {
        const HostPoint3D p = evaluate_surface_at_parameter(s, u, v);
        return {p.x, p.y, p.z};
    }
    static Eigen::Vector3d normal(int s, double u, double v)
    {
        const HostPoint3D n = get_surface_normal_at_parameter(s, u, v);
        return Eigen::Vector3d(n.x, n.y, n.z).normalized();
    }
    static std::string error()
    {
        char text[512];
        get_stitching_error_message(text, sizeof text);
        return text;
    }
};

// Stitched either way round, B becomes the same surface: the reversed one is the other read with
// v mirrored. Its middle stays inside its own span and its normals keep to one side of the middle
// normal, and the seam itself is closed, at G1 and G2 with one tangent plane along it, as the
// stitching quality measure also finds.
TEST_F(CreasedNeighbours, AStitchToANeighbourRunningTheOtherWayMovesItAsTheSameWayRound)
{
    for (int continuity = 0; continuity <= 2; ++continuity) {
        SCOPED_TRACE(testing::Message() << "G" << continuity);
        const int a1 = a(), same = b(false);
        const int a2 = a(), reversed = b(true);
        ASSERT_EQ(stitch_surfaces_c(a1, 3, same, 2, 0, continuity, 1e-6, 1e-3), 0) << error();
        ASSERT_EQ(stitch_surfaces_c(a2, 3, reversed, 2, 0, continuity, 1e-6, 1e-3), 0) << error();
        double apart = 0.0, gap = 0.0, angle = 0.0, lowest = 1.0;
        const Eigen::Vector3d middle = normal(reversed, 0.5, 0.5);
        for (int i = 0; i <= 40; ++i)
            for (int j = 0; j <= 40; ++j) {
                const double u = i / 40.0, v = j / 40.0;
                apart = std::max(apart, (point(reversed, u, v) - point(same, u, 1.0 - v)).norm());
                lowest = std::min(lowest, normal(reversed, u, v).dot(middle));
            }
        for (int k = 0; k <= 200; ++k) {
            const double t = k / 200.0;
            gap = std::max(gap, (point(a2, 1.0, t) - point(reversed, 0.0, 1.0 - t)).norm());
            // Between the normal lines: reading v backwards turns B's normals round.
            angle = std::max(angle, std::acos(std::min(1.0, std::abs(normal(a2, 1.0, t).dot(normal(reversed, 0.0, 1.0 - t))))));
        }
        EXPECT_LT(apart, 1e-12);
        EXPECT_GT(lowest, 0.5) << "the moved surface folds";
        EXPECT_NEAR(point(reversed, 0.5, 0.5).x(), 0.5, 0.25);
        EXPECT_LT(gap, 1e-12);
        if (continuity >= 1)
            EXPECT_LT(angle, 1e-7);
        // The stitch's own measure pairs the facing points alike.
        double measuredGap = -1, measuredAngle = -1, curvature = -1;
        int meets = -1;
        ASSERT_EQ(verify_stitching_quality_c(a2, 3, reversed, 2, 1e-6, 1e-3, &measuredGap, &measuredAngle, &curvature, &meets), 0);
        EXPECT_LT(measuredGap, 1e-12);
        EXPECT_EQ(meets, continuity >= 1 ? 1 : 0);
    }
}

// The G0 move a stitch made when it paired the rows index by index: B's boundary row given A's
// seam row point for point though B runs the other way, which twists B through itself next to
// the seam. The fold check finds the fold; the same move with each point paired with the one it
// faces leaves B unfolded.
TEST_F(CreasedNeighbours, TheFoldCheckFindsTheFoldOfRowsPairedIndexByIndex)
{
    using orn::geometry::SplineSurface;
    for (const bool facing : {false, true}) {
        SCOPED_TRACE(facing ? "facing" : "index by index");
        const auto& sheetA = dynamic_cast<const SplineSurface&>(*orn_internal::findSurface(a()));
        auto& sheetB = dynamic_cast<SplineSurface&>(*orn_internal::findSurface(b(true)));
        const std::unique_ptr<orn::geometry::Surface> before = sheetB.clone();
        for (int k = 0; k < 4; ++k)
            sheetB.setControlPoint(0, k, sheetA.getControlPoint(3, facing ? 3 - k : k));
        const auto fold = orn::surface_stitching::findFold(dynamic_cast<const SplineSurface&>(*before), sheetB, 2);
        ASSERT_EQ(fold.has_value(), !facing);
        if (fold) {
            EXPECT_GT(fold->turn, 0.5 * std::numbers::pi);
        }
    }
}

// A check moves nothing and answers for the continuity asked, measured along the whole seam: the
// creased seam is closed but breaks G1, whichever way B runs.
TEST_F(CreasedNeighbours, ACheckAnswersForTheContinuityAskedAlongTheWholeSeam)
{
    for (const bool runsBack : {false, true}) {
        const int first = a(), second = b(runsBack);
        double crease = 0.0;
        for (int k = 0; k <= 200; ++k) {
            const double t = k / 200.0;
            const double cosine = std::abs(normal(first, 1.0, t).dot(normal(second, 0.0, runsBack ? 1.0 - t : t)));
            crease = std::max(crease, std::acos(std::min(1.0, cosine)));
        }
        ASSERT_GT(crease, 0.3);
        const HostPoint3D before = evaluate_surface_at_parameter(second, 0.4, 0.7);
        for (int continuity = 0; continuity <= 2; ++continuity) {
            SCOPED_TRACE(testing::Message() << (runsBack ? "reversed" : "same way") << " G" << continuity);
            const int code = stitch_surfaces_c(first, 3, second, 2, 3, continuity, 1e-6, 1e-3);
            if (continuity == 0) {
                EXPECT_EQ(code, 0) << error();
                continue;
            }
            EXPECT_EQ(code, TOLVANE_STITCH_NOT_SMOOTH);
            EXPECT_NE(error().find("normals across the seam differ by 0.3"), std::string::npos) << error();
        }
        EXPECT_EQ(evaluate_surface_at_parameter(second, 0.4, 0.7).z, before.z);
    }
}

} // namespace
