/*
 * Intersects pairs of surfaces and checks the curves against closed-form lines and circles,
 * together with the figures reported about the computation. The statistics and the debug report
 * take no handle and speak of the computation just made, so they are read straight after it and
 * before another one replaces them. Curve quality is asked by curve handle and the time estimate
 * by surface pair, and both must agree with those statistics. Pairs that do not meet give zero
 * curves, while bad arguments give negative codes.
 */
#include "interface/bad_input_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

using tolvane_test::BadInputCase;
using tolvane_test::lastError;

// Each test starts with the same two patches, which cross in the segment x = 0.5, z = 0 with y
// from 0 to 1.
class SurfaceIntersectionCurvesTest : public tolvane_test::RegistryTest {
protected:
    // z = 0 over [0, 1]²; the vertical plane x = 0.5 over y in [0, 1], z in [-0.5, 0.5].
    void SetUp() override
    {
        RegistryTest::SetUp();
        floor = create_surface_plane(0, 0, 0, 1, 0, 0, 0, 1, 0);
        // The patch starts half a unit below the floor, so the crossing runs through the middle of
        // both patches and not along an edge.
        wall = create_surface_plane(0.5, 0, -0.5, 0, 1, 0, 0, 0, 1);
    }

    int floor = 0;
    int wall = 0;
};

TEST_F(SurfaceIntersectionCurvesTest, CrossingPlanesGiveTheirCommonLineWithMeasuredFigures)
{
    int handles[4] = {};
    ASSERT_EQ(compute_surface_intersection_curves(floor, wall, 1e-4, 2, handles, 4), 1);
    // A straight fit has its control points on the line, so their box lies on it too.
    double box[6] = {};
    ASSERT_EQ(get_curve_bounding_box(handles[0], box, box + 3), 0);
    EXPECT_NEAR(box[0], 0.5, 1e-6);
    EXPECT_NEAR(box[3], 0.5, 1e-6);
    EXPECT_NEAR(box[2], 0.0, 1e-6);
    EXPECT_NEAR(box[5], 0.0, 1e-6);
    // The y range must be the full 0 to 1, which shows that the curve is not cut short at the
    // patch edges.
    EXPECT_NEAR(box[1], 0.0, 1e-6);
    EXPECT_NEAR(box[4], 1.0, 1e-6);

    int points = 0;
    // A negative start makes the check for a time of at least zero fail if nothing is written.
    double time = -1.0;
    double gap = -1.0;
    double fitting = -1.0;
    ASSERT_EQ(get_intersection_computation_stats(&points, &time, &gap, &fitting), 0);
    EXPECT_GT(points, 1);
    EXPECT_GE(time, 0.0);
    EXPECT_LE(gap, 1e-9);
    EXPECT_LE(fitting, 1e-4);

    int within = -1;
    int closed = -1;
    double error = -1.0;
    ASSERT_EQ(assess_intersection_curve_quality(handles[0], &within, &closed, &error), 0);
    EXPECT_EQ(within, 1);
    EXPECT_EQ(closed, 0);
    // The error kept for the curve is the fitting figure of the computation that made it.
    EXPECT_DOUBLE_EQ(error, fitting);

    double estimate = 0.0;
    // The pair is named in the opposite order to the computation and still finds its measured
    // time.
    EXPECT_EQ(validate_surface_intersection_pair(wall, floor, &estimate), 0);
    EXPECT_DOUBLE_EQ(estimate, time);

    char report[512] = {};
    // The returned length leaves out the terminating zero, so a buffer needs one byte more.
    const int length = get_intersection_debug_info(report, sizeof report);
    EXPECT_EQ(static_cast<int>(std::string(report).size()), length);
    EXPECT_NE(std::string(report).find(std::to_string(points) + " traced points"), std::string::npos);
    char small[8] = "keep";
    // A buffer that is too small is left untouched, with no partial text, and the full length is
    // still returned so that a caller can size a second try.
    EXPECT_EQ(get_intersection_debug_info(small, sizeof small), length);
    EXPECT_STREQ(small, "keep");
}

TEST_F(SurfaceIntersectionCurvesTest, SurfacesApartGiveNoCurve)
{
    const int above = create_surface_plane(0, 0, 1, 1, 0, 0, 0, 1, 0);
    // Counted beforehand to show that an empty result stores no curve either.
    const int curves = get_curve_count();
    int handles[2] = {};
    EXPECT_EQ(compute_surface_intersection_curves(floor, above, 1e-4, 2, handles, 2), 0);
    EXPECT_EQ(get_curve_count(), curves);
    // Starts at 0 so that the -1 expected below must have been written by the call, which itself
    // succeeds for this uncomputed pair.
    double estimate = 0.0;
    EXPECT_EQ(validate_surface_intersection_pair(floor, wall, &estimate), 0);
    EXPECT_EQ(estimate, -1.0); // never computed: no time is guessed
}

// A sphere of radius 2 cut by the plane z = 1 in the circle of radius √3: each higher level traces
// more points, and every level keeps the fit within the tolerance of the branch.
TEST_F(SurfaceIntersectionCurvesTest, HigherQualityLevelsTraceMoreFinelyWithinTheTolerance)
{
    const int sphere = create_surface_sphere(0, 0, 0, 2.0);
    // The patch spans -3 to 3 both ways, so the whole circle of radius √(4 - 1) ≈ 1.73 fits inside
    // it and comes back as one curve.
    const int plane = create_surface_plane(-3, -3, 1, 6, 0, 0, 0, 6, 0);
    const double tolerance = 1e-3;
    int previousPoints = 0;
    // The levels must rise, since each point count is compared with that of the level before.
    for (const int level : {1, 2, 3}) {
        SCOPED_TRACE(level);
        int handles[4] = {};
        ASSERT_EQ(compute_surface_intersection_curves(sphere, plane, tolerance, level, handles, 4), 1);
        int points = 0;
        double fitting = -1.0;
        ASSERT_EQ(get_intersection_computation_stats(&points, nullptr, nullptr, &fitting), 0);
        EXPECT_GT(points, previousPoints);
        EXPECT_LE(fitting, tolerance);
        previousPoints = points;
        double start[3] = {};
        double end[3] = {};
        double length = 0.0;
        ASSERT_EQ(get_curve_trim_info_c(handles[0], nullptr, 0, start, end, &length), 0);
        EXPECT_NEAR(std::hypot(start[0], start[1]), std::sqrt(3.0), tolerance);
        EXPECT_NEAR(start[2], 1.0, tolerance);
        // The full circumference is about 10.883 and may be off by 0.01, so a curve that covers
        // only part of the circle fails.
        EXPECT_NEAR(length, 2.0 * std::numbers::pi * std::sqrt(3.0), 10.0 * tolerance);
    }
}

TEST_F(SurfaceIntersectionCurvesTest, BadInputIsRefusedAndStoresNothing)
{
    int handles[2] = {};
    // The NaN case is separate from the zero one because NaN compares false with everything, so a
    // plain test for a tolerance of zero or less would let it through.
    tolvane_test::expectAllRejected({
        {"unknown surface", [&] { return compute_surface_intersection_curves(floor, 99, 1e-4, 2, handles, 2); }, -1},
        {"null handles", [&] { return compute_surface_intersection_curves(floor, wall, 1e-4, 2, nullptr, 2); }, -1},
        {"no capacity", [&] { return compute_surface_intersection_curves(floor, wall, 1e-4, 2, handles, 0); }, -1},
        {"zero tolerance", [&] { return compute_surface_intersection_curves(floor, wall, 0.0, 2, handles, 2); }, -1},
        {"NaN tolerance", [&] { return compute_surface_intersection_curves(floor, wall, NAN, 2, handles, 2); }, -1},
        {"same surface twice", [&] { return validate_surface_intersection_pair(floor, floor, nullptr); }, -1},
        {"unknown pair member", [&] { return validate_surface_intersection_pair(0, wall, nullptr); }, -2},
        {"quality of a stray curve", [&] { return assess_intersection_curve_quality(20000, nullptr, nullptr, nullptr); }, -3},
        {"configuration", [] { return configure_intersection_computation(1, 2, 3, 4); }, -6},
    });
}

} // namespace
