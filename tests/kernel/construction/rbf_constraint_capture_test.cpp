/*
 * Exercises, through the integer-handle interface, the check that boundary curves close into a
 * loop, the inspection of curves on surfaces, and two ways of getting RBF constraint points out
 * for display. One way keeps a build handed over while the capture mode is on and reads it back
 * later; the other samples a list of curves directly. The capture is state that lasts between
 * calls, so the fixture switches it off after each test. Points and normals come back as packed x,
 * y, z triples in the caller's arrays, with one type per point and a count bounded by the given
 * capacity.
 */
#include "curves/curve.h"
#include "interface/bad_input_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class RbfBoundary : public tolvane_test::RegistryTest {
protected:
    void TearDown() override
    {
        // The mode outlasts the call that sets it, so a test that left it on would pass its state
        // to the next one.
        set_rbf_constraint_visualization_mode(0);
        RegistryTest::TearDown();
    }
    static std::vector<int> square(double gap)
    {
        // Only the joint between the third and fourth lines opens: the third ends at (0, 1 + gap)
        // and the fourth starts at (0, 1).
        return {create_curve_line(0, 0, 0, 1, 0, 0), create_curve_line(1, 0, 0, 1, 1, 0),
                create_curve_line(1, 1, 0, 0, 1 + gap, 0), create_curve_line(0, 1, 0, 0, 0, 0)};
    }
};

TEST_F(RbfBoundary, LoopCheckReadsTheCurvesEnds)
{
    auto closed = square(0.0);
    auto open = square(0.01);
    // With gap 0 the ends are equal exactly, so even a tolerance of 0 accepts the loop. The gap of
    // 0.01 then fails at 0.001 and passes at 0.02.
    EXPECT_EQ(validate_cos_boundary_loop(closed.data(), 4, 0.0), 1);
    EXPECT_EQ(validate_cos_boundary_loop(open.data(), 4, 0.001), 0);
    EXPECT_EQ(validate_cos_boundary_loop(open.data(), 4, 0.02), 1);
}

TEST_F(RbfBoundary, CurvesOnSurfacesAreInspected)
{
    const int plane = create_surface_plane(0, 0, 0, 2, 0, 0, 0, 2, 0);
    const int onPlane = create_cos_iso_curve_u(plane, 0.5);
    ASSERT_GT(onPlane, 0);
    const int line = create_curve_line(0, 0, 0, 1, 0, 0);
    EXPECT_EQ(inspect_cos_curve(onPlane), 0);
    // A known handle of the wrong kind gives -2, which keeps it apart from the -1 of an unknown
    // handle.
    EXPECT_EQ(inspect_cos_curve(line), -2);
    EXPECT_EQ(inspect_cos_curve(29999), -1);
    EXPECT_EQ(print_all_cos_curves(), 1);
}

TEST_F(RbfBoundary, CaptureKeepsTheLatestBuildWhileOn)
{
    torvex::CapturedConstraints build;
    for (int i = 0; i < 4; ++i) {
        build.positions.emplace_back(i, 0, 0);
        build.normalPoints.emplace_back(i, 1, 0);
        build.normals.emplace_back(0, 0, i % 2 ? 1.0 : -1.0);
    }
    double points[30] = {};
    double normals[30] = {};
    int types[10] = {};
    int count = -1;
    EXPECT_EQ(capture_rbf_constraints_for_visualization(&build), 0); // capture off: nothing kept
    ASSERT_EQ(get_captured_rbf_constraints(points, normals, types, 10, &count), 0);
    EXPECT_EQ(count, 0);

    set_rbf_constraint_visualization_mode(1);
    EXPECT_EQ(capture_rbf_constraints_for_visualization(&build), 0);
    ASSERT_EQ(get_captured_rbf_constraints(points, normals, types, 10, &count), 0);
    // Four and not eight: the normal points are read back, and the four plain positions of the
    // build are not counted.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(types[3], 1);
    EXPECT_EQ(points[10], 1.0); // y of the fourth normal point
    // Index 5 is the z of the second normal (3 * 1 + 2), which the build sets to +1 for odd i.
    EXPECT_EQ(normals[5], 1.0);
    // Too small a capacity cuts the result short and still succeeds.
    ASSERT_EQ(get_captured_rbf_constraints(points, normals, types, 2, &count), 0);
    EXPECT_EQ(count, 2);

    set_rbf_constraint_visualization_mode(1); // switching empties the capture
    ASSERT_EQ(get_captured_rbf_constraints(points, normals, types, 10, &count), 0);
    EXPECT_EQ(count, 0);
}

TEST_F(RbfBoundary, PreviewSamplesTheRealCurves)
{
    auto loop = square(0.0);
    std::vector<double> points(300), normals(300);
    // Starting at -1 keeps an entry that was never written from passing for type 1.
    std::vector<int> types(100, -1);
    int count = 0;
    ASSERT_EQ(extract_rbf_constraints_for_visualization(loop.data(), 4, 1e-6, 1, points.data(), normals.data(),
                                                        types.data(), 100, &count),
              0);
    ASSERT_EQ(count, 40);
    for (int k = 0; k < count; ++k) {
        // The 40 points come in loop order, ten to a curve, so point 23 belongs to loop[2].
        const auto* curve = orn_internal::getCurveAs<orn::geometry::Curve>(loop[k / 10]);
        const orn::foundation::Point3D p(points[3 * k], points[3 * k + 1], points[3 * k + 2]);
        EXPECT_LT(curve->evaluate(curve->getClosestParameter(p)).distanceTo(p), 1e-12);
        EXPECT_NEAR(std::abs(normals[3 * k + 2]), 1.0, 1e-12);
        EXPECT_EQ(types[k], 1);
    }
    ASSERT_EQ(extract_rbf_constraints_for_visualization(loop.data(), 4, 1e-6, 0, points.data(), normals.data(),
                                                        types.data(), 12, &count),
              0);
    EXPECT_EQ(count, 12);
    // Room for 3 points is less than one for each of the four curves: the call succeeds with no
    // points, where 12 was filled completely.
    ASSERT_EQ(extract_rbf_constraints_for_visualization(loop.data(), 4, 1e-6, 0, points.data(), normals.data(),
                                                        types.data(), 3, &count),
              0);
    EXPECT_EQ(count, 0);
}

TEST_F(RbfBoundary, RejectsBadInput)
{
    auto loop = square(0.0);
    // Three entries, so that the unknown handle is the reason for the rejection and not the number
    // of curves.
    std::vector<int> unknown = {loop[0], loop[1], 29999};
    double values[30] = {};
    int types[10] = {};
    int count = 0;
    tolvane_test::expectAllRejected({
        {"negative tolerance", [&] { return validate_cos_boundary_loop(loop.data(), 4, -0.1); }, -1},
        {"two curves", [&] { return validate_cos_boundary_loop(loop.data(), 2, 0.1); }, -1},
        {"unknown loop curve", [&] { return validate_cos_boundary_loop(unknown.data(), 3, 0.1); }, -1},
        {"null capture", [] { return capture_rbf_constraints_for_visualization(nullptr); }, -1},
        {"capacity 0", [&] { return get_captured_rbf_constraints(values, values, types, 0, &count); }, -1},
        {"null count", [&] { return get_captured_rbf_constraints(values, values, types, 10, nullptr); }, -1},
        {"unknown preview curve",
         [&] {
             return extract_rbf_constraints_for_visualization(unknown.data(), 3, 0.0, 0, values, values, types, 10,
                                                              &count);
         },
         -1},
        {"preview capacity 0",
         [&] {
             return extract_rbf_constraints_for_visualization(loop.data(), 4, 0.0, 0, values, values, types, 0,
                                                              &count);
         },
         -1},
    });
}

} // namespace
