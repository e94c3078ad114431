/*
 * Checks how two surface patches meet along an edge against answers known in closed form: gap
 * distance, angle between normals and curvature jump. The Continuity fixture builds flat, sloped,
 * parabolic and cubic patches with chosen heights, and its tests hand them with a pair of boundary
 * edges to a ContinuityAnalyzer and read the result structs. ContinuityApi reuses those patches
 * through the flat functions, which take surface handles, write through pointers and share stored
 * tolerances. Sample k of one edge is compared with sample k of the other, so the direction of
 * each edge matters.
 */
#include "analysis/continuity_analyzer.h"
#include "interface/bad_input_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using orn::analysis::BoundaryEdge;
using orn::analysis::ContinuityAnalyzer;
using tolvane_test::lastError;

constexpr double kPi = 3.141592653589793;

// Cubic-by-linear patches over x ∈ [x0, x0 + 1], y ∈ [0, 1] (u along x, v along y) with height
// z = heights[k] at the k-th Bézier control column, so the profile in x is known in closed form.
class Continuity : public tolvane_test::RegistryTest {
protected:
    // Evenly spaced control columns make x run linearly with u, and the two rows make y equal v,
    // so only the heights shape the profile. Four points at degree 3 and two at degree 1 leave a
    // single span in each direction.
    static int patch(double x0, const std::array<double, 4>& heights)
    {
        std::vector<double> points;
        // The v index runs fastest, matching the 4 by 2 counts passed below; swapping the loops
        // would scramble the net.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 2; ++j)
                points.insert(points.end(), {x0 + i / 3.0, static_cast<double>(j), heights[i]});
        return create_surface_bspline_clamped(points.data(), 4, 2, 3, 1);
    }
    // The flat patch on [0, 1] and a second patch on [1, 2] whose profile in t = x - 1 is:
    static int flat() { return patch(0.0, {0, 0, 0, 0}); }
    // Evenly rising Bézier ordinates reproduce a straight line exactly, so this patch is planar
    // and tilted by atan(s).
    static int slope(double s) { return patch(1.0, {0, s / 3, 2 * s / 3, s}); }     // z = s t
    // In cubic Bernstein form t² has the ordinates 0, 0, 1/3, 1. With c = 0.4 the heights are 0,
    // 0, 0.133, 0.4, and the curvature at t = 0 is 2c = 0.8.
    static int parabola(double c) { return patch(1.0, {0, 0, c / 3, c}); }        // z = c t²
    // The second derivative is 6ct, zero at t = 0, so this patch joins the flat one without any
    // curvature jump.
    static int cubic(double c) { return patch(1.0, {0, 0, 0, c}); }               // z = c t³
    ContinuityAnalyzer analyzer;
    // The fields are edge code, start, end and sample count; 21 samples over [0, 1] stand 0.05
    // apart, which puts index 10 at 0.5 and index 20 at 1.
    BoundaryEdge right{1, 0.0, 1.0, 21}; // u maximum of the first patch
    BoundaryEdge left{0, 0.0, 1.0, 21};  // u minimum of the second
};

TEST_F(Continuity, ParallelBoundariesAtDistanceDHaveThatGapEverywhere)
{
    // Both patches cover the same x and y and differ only by a lift of 0.25. Comparing the same
    // edge of each gives one constant gap, so maximum, average and RMS must coincide and all 21
    // samples count as violations.
    const int a = patch(0.0, {0, 0, 0, 0});
    const int b = patch(0.0, {0.25, 0.25, 0.25, 0.25});
    const auto result = analyzer.analyze_g0_continuity(storedSurface(a), storedSurface(b), right, right);
    ASSERT_EQ(result.gap_distances.size(), 21U);
    EXPECT_NEAR(result.max_gap, 0.25, 1e-12);
    EXPECT_NEAR(result.average_gap, 0.25, 1e-12);
    EXPECT_NEAR(result.rms_gap, 0.25, 1e-12);
    EXPECT_FALSE(result.is_continuous);
    EXPECT_NE(result.report.find("Violations: 21\n"), std::string::npos);
    EXPECT_NEAR(result.sample_points[20].x(), 1.0, 1e-12);
    EXPECT_NEAR(result.parameters[10], 0.5, 1e-12);
}

// Each join is reported at exactly its order, with the closed-form angle and curvature jump.
TEST_F(Continuity, JoinsAreReportedAtTheirOrder)
{
    struct Case {
        const char* name;
        std::function<int()> second;
        // The flat normal is vertical, so the expected angle is the tilt of the second patch at
        // the seam: atan(0.5), about 0.464 rad, for the crease.
        double angle;
        double curvatureJump;
    };
    const std::vector<Case> cases{
        {"crease", [] { return slope(0.5); }, std::atan(0.5), 0.0},
        {"tangent with a curvature jump", [] { return parabola(0.4); }, 0.0, 0.8}, // z'' = 2c
        {"curvature continuous", [] { return cubic(0.7); }, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int a = flat();
        const int b = c.second();
        const auto g0 = analyzer.analyze_g0_continuity(storedSurface(a), storedSurface(b), right, left);
        const auto g1 = analyzer.analyze_g1_continuity(storedSurface(a), storedSurface(b), right, left);
        const auto g2 = analyzer.analyze_g2_continuity(storedSurface(a), storedSurface(b), right, left);
        EXPECT_NEAR(g0.max_gap, 0.0, 1e-12);
        EXPECT_TRUE(g0.is_continuous);
        EXPECT_EQ(g0.report.find("Violations"), std::string::npos);
        EXPECT_NEAR(g1.max_angle, c.angle, 1e-9);
        // The exact comparison with zero works because the expected values are the literals of the
        // table, not measured ones.
        EXPECT_EQ(g1.is_continuous, c.angle == 0.0);
        EXPECT_NEAR(g2.max_curvature_difference, c.curvatureJump, 1e-9);
        EXPECT_EQ(g2.is_continuous, c.curvatureJump == 0.0);
        // The first failing measure decides the order. G2 alone cannot: the crease joins two
        // planar patches, so its curvature jump is zero and G2 reports continuous although the
        // tangents break.
        const int order = !g0.is_continuous ? -1 : !g1.is_continuous ? 0 : !g2.is_continuous ? 1 : 2;
        EXPECT_EQ(order, c.angle != 0.0 ? 0 : c.curvatureJump != 0.0 ? 1 : 2);
    }
}

TEST_F(Continuity, OppositelyOrientedPatchesStillMeetTangentially)
{
    // The second patch's v runs from y = 1 to 0, so its normal points down.
    std::vector<double> points;
    // These are the heights of parabola(0.4), with y falling as j grows.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 2; ++j)
            points.insert(points.end(), {1.0 + i / 3.0, 1.0 - j, i == 3 ? 0.4 : (i == 2 ? 0.4 / 3 : 0.0)});
    const int a = flat();
    const int b = create_surface_bspline_clamped(points.data(), 4, 2, 3, 1);
    // Running the parameter from 1 to 0 cancels the flipped v: sample k sits at v = 1 - k/20,
    // hence y = k/20, the point facing sample k of the first edge.
    const BoundaryEdge reversed{0, 1.0, 0.0, 21};
    EXPECT_NEAR(analyzer.analyze_g0_continuity(storedSurface(a), storedSurface(b), right, reversed).max_gap, 0.0, 1e-12);
    EXPECT_NEAR(analyzer.analyze_g1_continuity(storedSurface(a), storedSurface(b), right, reversed).max_angle, 0.0, 1e-9);
    // The flat side has zero curvature, so the jump is 0.8 whichever sign the turned normal gives
    // the second side.
    EXPECT_NEAR(analyzer.analyze_g2_continuity(storedSurface(a), storedSurface(b), right, reversed).max_curvature_difference, 0.8, 1e-9);
}

TEST_F(Continuity, TheG1ReportStatesDegrees)
{
    // A slope of 1 tilts the normal by atan(1), which is 45 degrees.
    const auto result = analyzer.analyze_g1_continuity(storedSurface(flat()), storedSurface(slope(1.0)), right, left);
    EXPECT_NE(result.report.find("Maximum Angle Deviation: 0.785398 rad (45.000000 deg)"), std::string::npos)
        << result.report;
}

TEST_F(Continuity, UnmeasurableRequestsLeaveDefaultsAndSayWhy)
{
    const int a = flat();
    const BoundaryEdge fewer{0, 0.0, 1.0, 20};
    EXPECT_EQ(analyzer.analyze_g0_continuity(storedSurface(a), storedSurface(a), right, fewer).report, "Error: Boundary sample counts don't match");
    EXPECT_EQ(analyzer.analyze_g1_continuity(storedSurface(a), storedSurface(999), right, left).report, "Error: Missing surface");
    // Edge codes run from 0 to 3, so 4 is the first invalid one. The result keeps empty arrays and
    // a false flag, so a failed measurement cannot pass for a smooth join.
    const auto bad = analyzer.analyze_g2_continuity(storedSurface(a), storedSurface(a), right, BoundaryEdge{4, 0.0, 1.0, 21});
    EXPECT_EQ(bad.report, "Error: Invalid boundary type");
    EXPECT_TRUE(bad.curvatures1.empty());
    EXPECT_FALSE(bad.is_continuous);
}

TEST_F(Continuity, AdjacencyIsMeasuredInEitherDirection)
{
    const int a = flat();
    const int b = cubic(0.3);
    EXPECT_TRUE(analyzer.validate_edge_adjacency(storedSurface(a), storedSurface(b), right, left));
    EXPECT_TRUE(analyzer.validate_edge_adjacency(storedSurface(a), storedSurface(b), right, BoundaryEdge{0, 1.0, 0.0, 21}));
    // The left edges lie at x = 0 and x = 1, a full unit apart.
    EXPECT_FALSE(analyzer.validate_edge_adjacency(storedSurface(a), storedSurface(b), left, left));
    EXPECT_FALSE(analyzer.validate_edge_adjacency(storedSurface(a), storedSurface(999), right, left));
}

TEST_F(Continuity, TolerancesHaveAFloorAndParametersAreEvenlySpaced)
{
    analyzer.set_g0_tolerance(0.0);
    analyzer.set_g1_tolerance(-1.0);
    EXPECT_EQ(analyzer.get_g0_tolerance(), 1e-6);
    EXPECT_EQ(analyzer.get_g1_tolerance(), 1e-6);
    // Both ends are included, so three samples over [0.2, 0.6] step by 0.2; a single sample stands
    // at the start, and none gives an empty list.
    EXPECT_EQ(ContinuityAnalyzer::parameterize_boundary_edge({0, 0.2, 0.6, 3}), (std::vector<double>{0.2, 0.4, 0.6}));
    EXPECT_EQ(ContinuityAnalyzer::parameterize_boundary_edge({0, 0.2, 0.6, 1}), (std::vector<double>{0.2}));
    EXPECT_TRUE(ContinuityAnalyzer::parameterize_boundary_edge({0, 0.2, 0.6, 0}).empty());
}

// ---- Flat interface ----------------------------------------------------------------------------

class ContinuityApi : public Continuity {
protected:
    void SetUp() override
    {
        Continuity::SetUp();
        // The flat functions keep their tolerances between calls, and an analysis call replaces
        // the one it uses, so each test starts from known values. The angle tolerance is in
        // radians, about one degree.
        set_continuity_tolerances(0.001, 0.017453, 0.1);
    }
};

TEST_F(ContinuityApi, WritesPerSampleValuesAndTheFlag)
{
    const int a = flat();
    const int b = parabola(0.4);
    double max = -1, average = -1;
    std::vector<double> values(11, -1), parameters(11, -1);
    int continuous = -1;
    // A tolerance of 0.79 lies just below the jump of 0.8, so the flag must come back 0. The
    // return value is the number of samples written, which both arrays must have room for.
    ASSERT_EQ(analyze_g2_continuity(a, b, 1, 0, 0, 1, 0, 1, 11, 0.79, &max, &average, values.data(),
                                    parameters.data(), &continuous),
              11);
    EXPECT_NEAR(max, 0.8, 1e-9);
    EXPECT_NEAR(average, 0.8, 1e-9);
    EXPECT_NEAR(values[5], 0.8, 1e-9);
    EXPECT_NEAR(parameters[10], 1.0, 1e-12);
    EXPECT_EQ(continuous, 0);
    // A zero tolerance is raised to the floor of 1e-6 and stored, as read back below; null arrays
    // merely skip the per-sample output.
    ASSERT_EQ(analyze_g1_continuity(a, b, 1, 0, 0, 1, 0, 1, 11, 0.0, &max, &average, nullptr, nullptr, &continuous),
              11);
    EXPECT_EQ(continuous, 1);
    double g0 = 0, g1 = 0, g2 = 0;
    get_continuity_tolerances(&g0, &g1, &g2);
    EXPECT_EQ(g1, 1e-6);
    EXPECT_EQ(g2, 0.79);
}

TEST_F(ContinuityApi, ZeroSamplesWriteNoArray)
{
    const int a = flat();
    double max = 0, average = 0, value = -7;
    int continuous = 0;
    // With no samples a lone double can stand in for both arrays, and -7 shows whether anything
    // was written to it.
    EXPECT_EQ(analyze_g0_continuity(a, a, 1, 1, 0, 1, 0, 1, 0, 0.1, &max, &average, &value, &value, &continuous), 0);
    EXPECT_EQ(value, -7);
}

TEST_F(ContinuityApi, RefusesBadInputAndKeepsTheTolerance)
{
    const int a = flat();
    double max = 0, average = 0;
    int continuous = 0;
    const double nan = std::nan("");
    const auto g0 = [&](int s2, int e2, double end2, int n, double tol, double* maxOut) {
        // The inner lambda outlives the call that makes it, so it copies the arguments; the two
        // outputs are captured by reference because the call needs writable addresses.
        return [=, &average, &continuous] {
            return static_cast<long long>(
                analyze_g0_continuity(a, s2, 1, e2, 0, 1, 0, end2, n, tol, maxOut, &average, nullptr, nullptr,
                                      &continuous));
        };
    };
    tolvane_test::expectAllRejected({
        {"unknown surface", g0(999, 0, 1, 5, 0.5, &max), -1},
        {"boundary out of range", g0(a, 4, 1, 5, 0.5, &max), -1},
        {"negative boundary", g0(a, -1, 1, 5, 0.5, &max), -1},
        {"negative count", g0(a, 0, 1, -3, 0.5, &max), -1},
        {"NaN parameter", g0(a, 0, nan, 5, 0.5, &max), -1},
        {"NaN tolerance", g0(a, 0, 1, 5, nan, &max), -1},
        {"missing maximum", g0(a, 0, 1, 5, 0.5, nullptr), -1},
        // Fractions of the boundary's range: far outside it a sample has no place on the surface.
        {"fraction 1e300", g0(a, 0, 1e300, 5, 0.5, &max), -1},
        {"fraction -1e300", g0(a, 0, -1e300, 5, 0.5, &max), -1},
        {"fraction -1e20", g0(a, 0, -1e20, 5, 0.5, &max), -1},
        {"fraction just past the end", g0(a, 0, 1.0 + 1e-12, 5, 0.5, &max), -1},
        {"fraction just before the start", g0(a, 0, -1e-12, 5, 0.5, &max), -1},
        {"G1 start fraction 2",
         [&] {
             // The G0 rows vary the end on the second boundary; this row and the next put the bad
             // fraction at the start of the first and of the second.
             return static_cast<long long>(analyze_g1_continuity(a, a, 1, 0, 2.0, 1, 0, 1, 5, 0.5, &max, &average,
                                                                 nullptr, nullptr, &continuous));
         },
         -1},
        {"G2 start fraction -1e300",
         [&] {
             return static_cast<long long>(analyze_g2_continuity(a, a, 1, 0, 0, 1, -1e300, 1, 5, 0.5, &max, &average,
                                                                 nullptr, nullptr, &continuous));
         },
         -1},
    });
    EXPECT_NE(lastError().find("must lie in [0, 1]"), std::string::npos) << lastError();
    double t0 = 0, t1 = 0, t2 = 0;
    get_continuity_tolerances(&t0, &t1, &t2);
    // The refused calls carried 0.5 or NaN, yet the value from SetUp remains: a refused call must
    // not store its tolerance.
    EXPECT_EQ(t0, 0.001);
    // Each tolerance is judged separately: the NaN leaves the first as it was while the other two
    // are taken.
    set_continuity_tolerances(nan, 0.2, 0.3);
    get_continuity_tolerances(&t0, &t1, &t2);
    EXPECT_EQ(t0, 0.001);
    EXPECT_EQ(t1, 0.2);
    EXPECT_EQ(t2, 0.3);
}

} // namespace
