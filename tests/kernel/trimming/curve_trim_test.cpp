#include "interface/bad_input_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using tolvane_test::BadInputCase;
using tolvane_test::lastError;

struct Crossing {
    double x;
    double y;
};

class CurveTrimTest : public tolvane_test::RegistryTest {
protected:
    // Starts on +x and runs anticlockwise over t in [0, 1].
    static int unitCircle(double cx = 0.0) { return create_curve_circle_enhanced(cx, 0, 0, 1.0, 0, 0, 1, 1, 0, 0); }

    // x = 3t with y given by four Bernstein coefficients: a clamped cubic B-spline.
    static int cubic(const std::array<double, 4>& y)
    {
        const double points[] = {0, y[0], 0, 1, y[1], 0, 2, y[2], 0, 3, y[3], 0};
        return create_curve_bspline_clamped(points, 4, 3);
    }

    static int box(double x0, double y0, double x1, double y1, std::vector<int>& sides)
    {
        sides = {create_curve_line(x0, y0, 0, x1, y0, 0), create_curve_line(x1, y0, 0, x1, y1, 0),
                 create_curve_line(x1, y1, 0, x0, y1, 0), create_curve_line(x0, y1, 0, x0, y0, 0)};
        return static_cast<int>(sides.size());
    }

    static void expectCrossings(int first, int second, const std::vector<Crossing>& truth)
    {
        std::vector<double> results(5 * 8, 0.0);
        ASSERT_EQ(get_curve_intersections_c(first, second, results.data(), 8, 0), static_cast<int>(truth.size()));
        for (std::size_t i = 0; i < truth.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(results[5 * i], truth[i].x, 1e-9);
            EXPECT_NEAR(results[5 * i + 1], truth[i].y, 1e-9);
            EXPECT_NEAR(results[5 * i + 2], 0.0, 1e-9);
        }
    }

    struct Info {
        std::string kind;
        std::array<double, 3> start{};
        std::array<double, 3> end{};
        double length = 0.0;
    };

    static Info info(int curve)
    {
        Info result;
        char kind[32] = {};
        EXPECT_EQ(get_curve_trim_info_c(curve, kind, sizeof kind, result.start.data(), result.end.data(),
                                        &result.length),
                  0);
        result.kind = kind;
        return result;
    }
};

TEST_F(CurveTrimTest, FindsEveryCrossingOfKnownPairsAndNoOther)
{
    const double h = std::sqrt(0.75);
    // Line y = 0.5 across the unit circle, ordered along the line.
    expectCrossings(create_curve_line(-2, 0.5, 0, 2, 0.5, 0), unitCircle(), {{-h, 0.5}, {h, 0.5}});
    // Unit circles one apart meet at (0.5, ±√3/2); ordered along the first circle's angle.
    expectCrossings(unitCircle(), unitCircle(1.0), {{0.5, h}, {0.5, -h}});
    // The difference of the two cubics is (t - 1/4)(t - 3/4)(t - 2) in Bernstein form, so they
    // cross at t = 1/4 and 3/4 only: x = 0.75 and 2.25, y = ±0.28125.
    const std::array<double, 4> first{0, 1, -1, 0};
    std::array<double, 4> second{};
    const std::array<double, 4> bernstein{-0.375, -0.375 + 2.1875 / 3.0, -0.375 + 2.0 * 2.1875 / 3.0 - 1.0, -0.1875};
    for (int i = 0; i < 4; ++i)
        second[i] = first[i] - bernstein[i];
    expectCrossings(cubic(first), cubic(second), {{0.75, 0.28125}, {2.25, -0.28125}});
}

TEST_F(CurveTrimTest, ReportsParametersOfEachCurvesOwnInterval)
{
    const int line = create_curve_line(-2, 0, 0, 2, 0, 0);
    const int circle = unitCircle();
    double results[10] = {};
    ASSERT_EQ(get_curve_intersections_c(circle, line, results, 2, 0), 2);
    // Along the circle (1, 0) comes first at t = 0, then (-1, 0) at 0.5; the line's own
    // parameters of those points are 0.75 and 0.25.
    EXPECT_NEAR(results[3], 0.0, 1e-9);
    EXPECT_NEAR(results[4], 0.75, 1e-9);
    EXPECT_NEAR(results[8], 0.5, 1e-9);
    EXPECT_NEAR(results[9], 0.25, 1e-9);
}

TEST_F(CurveTrimTest, ProjectedModeExtendsStraightLines)
{
    const int segment = create_curve_line(0, 0, 0, 1, 0, 0);
    const int post = create_curve_line(2, -1, 0, 2, 1, 0);
    double results[5] = {};
    EXPECT_EQ(get_curve_intersections_c(segment, post, results, 1, 0), 0);
    EXPECT_EQ(get_curve_intersections_c(segment, post, results, 1, 7), 0); // unknown modes run as real
    ASSERT_EQ(get_curve_intersections_c(segment, post, results, 1, 1), 1);
    EXPECT_NEAR(results[0], 2.0, 1e-12);
    EXPECT_NEAR(results[3], 2.0, 1e-12);
    EXPECT_NEAR(results[4], 0.5, 1e-12);
    // Parallel lines have no single crossing.
    EXPECT_EQ(get_curve_intersections_c(segment, create_curve_line(0, 1, 0, 1, 1, 0), results, 1, 1), 0);
}

// The extended modes stretch a line to meet any kind of curve: a short segment whose extension
// crosses a cubic at its middle (x = 1.5 on y = 0, the segment's parameter 2.5).
TEST_F(CurveTrimTest, ExtendedLineMeetsASplineBeyondItsEnd)
{
    const int segment = create_curve_line(-1, 0, 0, 0, 0, 0);
    const int spline = cubic({-1, -1, 1, 1});
    double results[10] = {};
    EXPECT_EQ(get_curve_intersections_c(segment, spline, results, 2, 0), 0);
    for (const int mode : {1, 2}) {
        ASSERT_EQ(get_curve_intersections_c(segment, spline, results, 2, mode), 1) << mode;
        EXPECT_NEAR(results[0], 1.5, 1e-9);
        EXPECT_NEAR(results[1], 0.0, 1e-9);
        EXPECT_NEAR(results[3], 2.5, 1e-9);
        EXPECT_NEAR(results[4], 0.5, 1e-9);
        ASSERT_EQ(get_curve_intersections_c(spline, segment, results, 2, mode), 1) << mode;
        EXPECT_NEAR(results[3], 0.5, 1e-9);
        EXPECT_NEAR(results[4], 2.5, 1e-9);
    }
}

// A spline of 100 waves (control ordinates 1, 0, -1, 0, ... over 401 points, a quarter apart) crosses
// its axis 200 times, once by each control point on the axis; every crossing is found.
TEST_F(CurveTrimTest, FindsEveryCrossingOfAHundredWaveSpline)
{
    std::vector<double> points;
    for (int i = 0; i <= 400; ++i)
        points.insert(points.end(), {0.25 * i, std::round(std::sin(0.5 * std::numbers::pi * (i + 1))), 0.0});
    const int waves = create_curve_bspline_clamped(points.data(), 401, 3);
    const int axis = create_curve_line(-1, 0, 0, 101, 0, 0);
    std::vector<double> results(5 * 256, 0.0);
    ASSERT_EQ(get_curve_intersections_c(waves, axis, results.data(), 256, 0), 200);
    for (int k = 0; k < 200; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(results[5 * k + 1], 0.0, 1e-9);
        // Away from the clamped ends the crossings sit at the control points on the axis.
        if (k > 1 && k < 198) {
            EXPECT_NEAR(results[5 * k], 0.25 + 0.5 * k, 1e-9);
        }
    }
}

TEST_F(CurveTrimTest, ReturnsTheFullCountWhenTheArrayIsTooSmall)
{
    std::array<double, 10> results;
    results.fill(-7.0);
    EXPECT_EQ(get_curve_intersections_c(unitCircle(), unitCircle(1.0), results.data(), 1, 0), 2);
    EXPECT_NE(results[4], -7.0);
    EXPECT_EQ(results[5], -7.0); // nothing beyond the capacity

    int count = 0;
    std::array<double, 14> detailed{};
    ASSERT_EQ(compute_curve_intersections(unitCircle(), unitCircle(1.0), 0, 1e-6, 1e-8, 100, 1, 10, detailed.data(), &count, 2),
              0);
    EXPECT_EQ(count, 2);
    EXPECT_LT(detailed[5], 1e-9); // measured gap
    EXPECT_EQ(detailed[6], 0.0);  // mode
}

TEST_F(CurveTrimTest, KeepsTheLinePieceInsideACircle)
{
    const int line = create_curve_line(-2, 0, 0, 2, 0, 0);
    const int circle = unitCircle();
    const int curves = get_curve_count();
    const int kept = trim_curve_with_boundaries_c(line, &circle, 1, 0, 1e-6);
    ASSERT_GT(kept, 0);
    EXPECT_EQ(get_curve_count(), curves + 1);
    const Info piece = info(kept);
    EXPECT_EQ(piece.kind, "line");
    EXPECT_NEAR(piece.start[0], -1.0, 1e-9);
    EXPECT_NEAR(piece.end[0], 1.0, 1e-9);
    EXPECT_NEAR(piece.length, 2.0, 1e-9);
    // Outside, two separate pieces remain: one curve cannot hold them, and nothing is stored.
    EXPECT_EQ(trim_curve_with_boundaries_c(line, &circle, 1, 1, 1e-6), -4);
    EXPECT_NE(lastError().find("separate pieces"), std::string::npos);
    EXPECT_EQ(get_curve_count(), curves + 1);
}

TEST_F(CurveTrimTest, ACurveInsideIsCopiedOrRemovedWhole)
{
    std::vector<int> sides;
    box(-1, -1, 1, 1, sides);
    const int line = create_curve_line(-0.5, 0.2, 0, 0.5, 0.3, 0);
    const int curves = get_curve_count();
    const int copy = trim_curve_with_boundaries_c(line, sides.data(), 4, 0, 1e-6);
    ASSERT_GT(copy, 0);
    EXPECT_NEAR(info(copy).length, info(line).length, 1e-12);
    EXPECT_EQ(trim_curve_with_boundaries_c(line, sides.data(), 4, 1, 1e-6), 0);
    EXPECT_EQ(get_curve_count(), curves + 1);
}

TEST_F(CurveTrimTest, TrimmedCircleAndSplineKeepTheirShape)
{
    std::vector<int> sides;
    box(-3, -3, 0, 3, sides);
    const Info arc = info(trim_curve_with_boundaries_c(unitCircle(), sides.data(), 4, 0, 1e-6));
    EXPECT_EQ(arc.kind, "circle");
    EXPECT_NEAR(arc.length, std::numbers::pi, 1e-9);
    EXPECT_NEAR(arc.start[1], 1.0, 1e-9);
    EXPECT_NEAR(arc.end[1], -1.0, 1e-9);

    // The right half runs over the circle's joint at (1, 0): one arc from (0, -1) to (0, 1).
    box(0, -3, 3, 3, sides);
    const Info overJoint = info(trim_curve_with_boundaries_c(unitCircle(), sides.data(), 4, 0, 1e-6));
    EXPECT_EQ(overJoint.kind, "circle");
    EXPECT_NEAR(overJoint.length, std::numbers::pi, 1e-9);
    EXPECT_NEAR(overJoint.start[1], -1.0, 1e-9);
    EXPECT_NEAR(overJoint.end[1], 1.0, 1e-9);

    box(0.75, -3, 2.25, 3, sides);
    const int spline = cubic({0, 1, -1, 0});
    const Info piece = info(trim_curve_with_boundaries_c(spline, sides.data(), 4, 0, 1e-6));
    EXPECT_EQ(piece.kind, "bspline");
    EXPECT_NEAR(piece.start[0], 0.75, 1e-9);
    EXPECT_NEAR(piece.start[1], 0.28125, 1e-9);
    EXPECT_NEAR(piece.end[0], 2.25, 1e-9);
    EXPECT_NEAR(piece.end[1], -0.28125, 1e-9);
    EXPECT_LT(piece.length, info(spline).length); // a piece of the curve, not its chord
    EXPECT_GT(piece.length, 1.5 + 1e-3);
}

TEST_F(CurveTrimTest, ValidationNamesTheProblem)
{
    const int line = create_curve_line(-2, 0, 0, 2, 0, 0);
    const int circle = unitCircle();
    char message[64] = "untouched";
    EXPECT_EQ(validate_trim_operation_c(line, &circle, 1, message, sizeof message), 1);
    EXPECT_STREQ(message, "untouched");
    const int withItself[] = {circle, line};
    EXPECT_EQ(validate_trim_operation_c(line, withItself, 2, message, sizeof message), 0);
    EXPECT_STREQ(message, "Cannot trim curve with itself");
    const int unknown[] = {circle, 99};
    EXPECT_EQ(validate_trim_operation_c(line, unknown, 2, message, sizeof message), 0);
    EXPECT_STREQ(message, "Invalid boundary handle: 99");
    EXPECT_EQ(validate_trim_operation_c(line, nullptr, 0, message, sizeof message), 0);
    EXPECT_STREQ(message, "No boundary curves provided");
    char tiny[1] = {'x'};
    EXPECT_EQ(validate_trim_operation_c(99, &circle, 1, tiny, 1), 0);
    EXPECT_EQ(tiny[0], '\0');

    char kind[4] = {};
    EXPECT_EQ(get_curve_trim_info_c(circle, kind, sizeof kind, nullptr, nullptr, nullptr), 0);
    EXPECT_STREQ(kind, "cir");
}

TEST_F(CurveTrimTest, BadInputIsRefusedAndStoresNothing)
{
    const int line = create_curve_line(-2, 0, 0, 2, 0, 0);
    const int circle = unitCircle();
    const int surface = create_surface_plane(0, 0, 0, 1, 0, 0, 0, 1, 0);
    double results[5] = {};
    int count = 0;
    char kind[16] = {};
    double length = 0.0;
    tolvane_test::expectAllRejected({
        {"null results", [&] { return get_curve_intersections_c(line, circle, nullptr, 1, 0); }, -1},
        {"no capacity", [&] { return get_curve_intersections_c(line, circle, results, 0, 0); }, -1},
        {"unknown curve", [&] { return get_curve_intersections_c(line, 99, results, 1, 0); }, -4},
        {"surface handle as curve", [&] { return get_curve_intersections_c(line, surface, results, 1, 0); }, -4},
        {"unknown first curve", [&] { return compute_curve_intersections(99, circle, 0, 1e-6, 1e-8, 100, 1, 10, nullptr, nullptr, 0); }, -3},
        {"null count", [&] { return compute_curve_intersections(line, circle, 0, 1e-6, 1e-8, 100, 1, 10, results, nullptr, 1); }, -1},
        {"bad mode", [&] { return compute_curve_intersections(line, circle, 3, 1e-6, 1e-8, 100, 1, 10, results, &count, 1); }, -1},
        {"NaN tolerance", [&] { return compute_curve_intersections(line, circle, 0, NAN, 1e-8, 100, 1, 10, results, &count, 1); }, -1},
        {"null boundaries", [&] { return trim_curve_with_boundaries_c(line, nullptr, 1, 0, 1e-6); }, -1},
        {"no boundaries", [&] { return trim_curve_with_boundaries_c(line, &circle, 0, 0, 1e-6); }, -1},
        {"zero tolerance", [&] { return trim_curve_with_boundaries_c(line, &circle, 1, 0, 0.0); }, -1},
        {"unknown trimmed curve", [&] { return trim_curve_with_boundaries_c(99, &circle, 1, 0, 1e-6); }, -4},
        {"unknown boundary", [&] { const int b = 99; return trim_curve_with_boundaries_c(line, &b, 1, 0, 1e-6); }, -4},
        {"info of unknown curve", [&] { return get_curve_trim_info_c(99, kind, sizeof kind, nullptr, nullptr, &length); }, -3},
    });
}

} // namespace
