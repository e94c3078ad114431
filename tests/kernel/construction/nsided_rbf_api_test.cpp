/*
 * Drives the n-sided patch calls through integer handles and return codes, on loops whose shape is
 * known in closed form. The fixture supplies a planar triangle, optionally with a reversed or
 * gapped side, and tests build on it, validate it, sort it or preview it. Failures are checked
 * three ways: the code returned, the last-error text and an unchanged surface count. Later tests
 * use a second entry that returns the surface handle itself, and measure its patches independently
 * by projecting boundary points onto them and comparing normals with a neighbouring surface.
 */
#include "surfaces/curve_on_surface.h"
#include "interface/bad_input_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using tolvane_test::BadInputCase;

// Copies the last error into a std::string. Reading does not consume the text, so a test may
// compare it and then stream it again, but the next failing call can replace it, so it has to be
// read before that call.
std::string nsidedError()
{
    char buffer[512] = {};
    get_last_nsided_error(buffer, sizeof buffer);
    return buffer;
}

// Builds on the registry fixture, adding triangle loops of known geometry and a creation call with
// fixed settings, so that a test spells out just the curves, directions and outputs it is about.
class NSidedRbfApi : public tolvane_test::RegistryTest {
protected:
    void TearDown() override
    {
        // The visualization mode outlives a single call, so it is put back to 0 here, where it
        // also runs after a failed ASSERT has left the test early. Without this, a test that
        // turned it on would leave it on for the next one.
        set_rbf_constraint_visualization_mode(0);
        RegistryTest::TearDown();
    }
    // A triangle in the plane z = 1 + 0.5 x, with curve 2 running against the loop when asked.
    std::vector<double> triangle(bool lastReversed = false, double gap = 0.0)
    {
        // Corner heights follow from the plane: z(0) = 1, z(4) = 3 and z(2) = 2, giving corners
        // (0, 0, 1), (4, 0, 3) and (2, 3, 2). Since every side lies in one plane, a correct patch
        // can be checked by z = 1 + 0.5 x at whatever parameter it is evaluated.
        const auto z = [](double x) { return 1.0 + 0.5 * x; };
        // Handles are held as doubles because the patch calls take arrays of double; the entries
        // that take int arrays need them cast back. The gap moves just the end of the second line,
        // so it opens at junction 1, between curves 1 and 2.
        std::vector<double> h = {static_cast<double>(create_curve_line(0, 0, z(0), 4, 0, z(4))),
                                 static_cast<double>(create_curve_line(4, 0, z(4), 2, 3 + gap, z(2)))};
        // Both variants join the same two corners. The reversed one starts at (0, 0, 1) and ends
        // at the apex, where curve 1 also ends, so the loop closes only if this curve is read
        // backwards.
        h.push_back(lastReversed ? create_curve_line(0, 0, z(0), 2, 3, z(2)) : create_curve_line(2, 3, z(2), 0, 0, z(0)));
        return h;
    }
    // Passes fixed settings, among them a blend of 0.5, a fitting tolerance of 0.001 and, last
    // before the handle, the 0.01 that the boundary gap is compared with. The curve count comes
    // from the vector, so a two-element vector is enough to test a loop with too few sides. The
    // metrics and error outputs may be left null.
    int create(const std::vector<double>& curves, const int* directions, const int* continuity, int* handle,
               NSidedQualityMetrics* metrics = nullptr, char* error = nullptr, int errorSize = 0)
    {
        return create_nsided_patch_rbf(curves.data(), static_cast<int>(curves.size()), directions, continuity, nullptr,
                                       8, 8, 0.5, 50, 1e-6, 0, 0.001, 0.5, 0.1, 0.01, handle, metrics, error,
                                       errorSize);
    }
};

TEST_F(NSidedRbfApi, APatchIsStoredMeasuredAndCaptured)
{
    // The mode has to be on before the patch is built, because the constraints read back below are
    // those of that build.
    set_rbf_constraint_visualization_mode(1);
    const auto curves = triangle(true);
    // A 1 takes the curve as drawn and a 0 backwards; the third is 0 because triangle(true) draws
    // that side against the loop.
    const int directions[] = {1, 1, 0};
    const int g0[] = {0, 0, 0};
    int handle = -1;
    NSidedQualityMetrics metrics{};
    ASSERT_EQ(create(curves, directions, g0, &handle, &metrics), 0) << nsidedError();
    EXPECT_GE(handle, 40000);
    EXPECT_EQ(get_surfaces_count(), 1);
    // The sides are coplanar, so a patch can meet them to rounding; a bound this far below the
    // 0.001 asked for would catch a fit that is merely within tolerance.
    EXPECT_LT(metrics.max_deviation, 1e-9);
    EXPECT_EQ(metrics.meets_tolerances, 1);
    // The stored surface is the plane of the triangle.
    for (double s : {0.2, 0.5, 0.9}) {
        const HostPoint3D p = evaluate_surface_at_parameter(handle, s, 1.0 - s);
        EXPECT_NEAR(p.z, 1.0 + 0.5 * p.x, 1e-9);
    }
    // Points and normals take three doubles for each constraint, so the capacity of 100 passed
    // below needs arrays of 300, while types takes one entry each.
    double points[300], normals[300];
    int types[100], count = 0;
    ASSERT_EQ(get_captured_rbf_constraints(points, normals, types, 100, &count), 0);
    // 20 positions on each of the three curves: 0.001 is 2.5e-4 of the loop's size.
    EXPECT_EQ(count, 60);
    EXPECT_EQ(types[0], 0);

    NSidedQualityMetrics measured{};
    char report[256] = {};
    ASSERT_EQ(analyze_nsided_surface_quality_rbf(handle, &measured, report, sizeof report), 0);
    // The analysis starts from the handle alone, yet must give exactly the deviation reported at
    // creation. The condition number does not carry over: it comes back as -1 here.
    EXPECT_DOUBLE_EQ(measured.max_deviation, metrics.max_deviation);
    EXPECT_DOUBLE_EQ(measured.condition_number, -1.0);
    EXPECT_NE(std::string(report).find("Quality Rating: Excellent"), std::string::npos);

    // Once the surface is gone its handle names no patch.
    delete_surface(handle);
    EXPECT_EQ(analyze_nsided_surface_quality_rbf(handle, &measured, nullptr, 0), -5);
}

TEST_F(NSidedRbfApi, FailuresCarryTheFamilysText)
{
    const auto curves = triangle();
    int handle = -1;
    char error[64] = {};
    // Two sides are too few. The same text must reach both the caller's own buffer and the
    // last-error call, so that callers passing no buffer lose nothing.
    EXPECT_EQ(create({curves[0], curves[1]}, nullptr, nullptr, &handle, nullptr, error, sizeof error), -5);
    EXPECT_STREQ(error, "Invalid input parameters");
    EXPECT_EQ(nsidedError(), "Invalid input parameters");
    // The handle 29999 names no curve. The message gives its zero-based place in the array, which
    // is how a caller finds the bad entry.
    EXPECT_EQ(create({curves[0], 29999, curves[2]}, nullptr, nullptr, &handle), -1);
    EXPECT_EQ(nsidedError(), "Invalid curve handle at index 1");
    EXPECT_EQ(create(triangle(false, 0.5), nullptr, nullptr, &handle), -2);
    // rfind with position 0 can match only at the start, so this is a prefix test and leaves the
    // rest of the message free. The 0.5 is the apex gap passed to triangle.
    EXPECT_EQ(nsidedError().rfind("Boundary validation failed: Boundary gap (0.5) exceeds tolerance (0.01)", 0),
              0u);
    char shortBuffer[5];
    // The return value is the length of the whole text, not of what was copied, so a caller can
    // size a second buffer from it. Five bytes take four characters and the terminator, hence
    // "Boun". This relies on the gap failure above still being the last error.
    EXPECT_EQ(get_last_nsided_error(shortBuffer, sizeof shortBuffer), static_cast<int>(nsidedError().size()));
    EXPECT_STREQ(shortBuffer, "Boun");
    EXPECT_EQ(get_surfaces_count(), 0);
}

TEST_F(NSidedRbfApi, BadInputIsRefusedAndNothingStored)
{
    const auto curves = triangle();
    int handle = -1;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The preview row states a capacity of 0 for the vertices and 40 for the faces, while the same
    // settings produce 400 vertices and 361 quads in the sorting test, so the call has to refuse
    // before it writes.
    double vertices[30];
    int faces[40], vertexCount = 0, faceCount = 0, u = 0, v = 0;
    NSidedValidationResult result{};
    double sorted[3];
    int success = 0;
    // The lambdas capture the locals above by reference and run only in the loop below, so those
    // locals must stay alive until it ends. The two families number their failures differently:
    // the double-array calls give -5 for bad arguments and -1 for an unknown curve, while the
    // int-array entry gives -1 for bad arguments, -2 for too few curves, -3 for an unknown curve
    // and -8 for an open loop.
    const std::vector<BadInputCase> table = {
        {"null curves", [&] { return create_nsided_patch_rbf(nullptr, 3, nullptr, nullptr, nullptr, 8, 8, 0.5, 50, 1e-6, 0, 0.001, 0.5, 0.1, 0.01, &handle, nullptr, nullptr, 0); }, -5, false},
        {"null handle out", [&] { return create(curves, nullptr, nullptr, nullptr); }, -5, false},
        {"NaN tolerance", [&] { return create_nsided_patch_rbf(curves.data(), 3, nullptr, nullptr, nullptr, 8, 8, 0.5, 50, 1e-6, 0, nan, 0.5, 0.1, 0.01, &handle, nullptr, nullptr, 0); }, -5, false},
        {"NaN handle", [&] { const double h[] = {curves[0], nan, curves[2]}; return create_nsided_patch_rbf(h, 3, nullptr, nullptr, nullptr, 8, 8, 0.5, 50, 1e-6, 0, 0.001, 0.5, 0.1, 0.01, &handle, nullptr, nullptr, 0); }, -1, false},
        {"blend out of range", [&] { return create_nsided_patch_rbf(curves.data(), 3, nullptr, nullptr, nullptr, 8, 8, 2.0, 50, 1e-6, 0, 0.001, 0.5, 0.1, 0.01, &handle, nullptr, nullptr, 0); }, -5, false},
        {"validation without result", [&] { return validate_nsided_boundary_rbf(curves.data(), 3, nullptr, 0.01, nullptr, nullptr, nullptr, nullptr, 0); }, -5, false},
        {"validation unknown curve", [&] { const double h[] = {curves[0], curves[1], 29999}; return validate_nsided_boundary_rbf(h, 3, nullptr, 0.01, &result, nullptr, nullptr, nullptr, 0); }, -1, false},
        {"sort two curves", [&] { return auto_sort_boundary_curves_rbf(curves.data(), 2, sorted, nullptr, &success); }, -5, false},
        {"sort unknown curve", [&] { const double h[] = {curves[0], 29999, curves[2]}; return auto_sort_boundary_curves_rbf(h, 3, sorted, nullptr, &success); }, -1, false},
        {"spans null out", [&] { return calculate_optimal_spans_rbf(curves.data(), 3, 0.001, nullptr, &v); }, -5, false},
        {"spans zero tolerance", [&] { return calculate_optimal_spans_rbf(curves.data(), 3, 0.0, &u, &v); }, -5, false},
        {"quality null metrics", [&] { return analyze_nsided_surface_quality_rbf(40000, nullptr, nullptr, 0); }, -5, false},
        {"quality unknown handle", [&] { NSidedQualityMetrics m; return analyze_nsided_surface_quality_rbf(12345, &m, nullptr, 0); }, -5, false},
        {"preview small capacity", [&] { return generate_nsided_preview_rbf(curves.data(), 3, nullptr, 8, 8, 0.5, 1, vertices, faces, &vertexCount, &faceCount, 0, 40); }, -5, false},
        {"gaps null", [&] { return analyze_boundary_gaps_rbf(curves.data(), 3, nullptr, nullptr); }, -5, false},
        {"endpoint unknown", [&] { double x, y, z; return get_curve_endpoint_rbf(29999, 1, &x, &y, &z); }, -1, false},
        {"cos two curves", [&] { int h[] = {static_cast<int>(curves[0]), static_cast<int>(curves[1])}; return create_rbf_nsided_patch_with_cos(h, 2, nullptr, 0, 0.01, 1, 0.5); }, -2},
        {"cos null array", [&] { return create_rbf_nsided_patch_with_cos(nullptr, 3, nullptr, 0, 0.01, 1, 0.5); }, -1},
        {"cos negative count", [&] { return create_rbf_nsided_patch_with_cos(nullptr, -1, nullptr, 4, 0.01, 1, 0.5); }, -1},
        {"cos unknown curve", [&] { int h[] = {static_cast<int>(curves[0]), static_cast<int>(curves[1])}; int c[] = {29999}; return create_rbf_nsided_patch_with_cos(h, 2, c, 1, 0.01, 1, 0.5); }, -3},
        {"cos NaN tolerance", [&] { int h[] = {static_cast<int>(curves[0]), static_cast<int>(curves[1]), static_cast<int>(curves[2])}; return create_rbf_nsided_patch_with_cos(h, 3, nullptr, 0, nan, 1, 0.5); }, -1},
        {"cos open loop", [&] { auto open = triangle(false, 0.5); int h[] = {static_cast<int>(open[0]), static_cast<int>(open[1]), static_cast<int>(open[2])}; return create_rbf_nsided_patch_with_cos(h, 3, nullptr, 0, 0.01, 1, 0.5); }, -8},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        // Counted afresh for each row, so a call that stores a surface fails its own row and not
        // the ones after it. Curves are not counted, which leaves the open-loop row free to draw
        // its own.
        const int surfaces = get_surfaces_count();
                EXPECT_EQ(row.call(), row.expected);
        EXPECT_EQ(get_surfaces_count(), surfaces);
    }
}

TEST_F(NSidedRbfApi, ValidationReportsGapsAndReleasesItsArray)
{
    // The gap of 0.02 lies between the two tolerances used in this test, so the same loop fails at
    // 0.01 and passes at 0.05.
    const auto curves = triangle(false, 0.02);
    NSidedValidationResult result{};
    double gaps[3], midpoints[9];
    char issues[256] = {};
    // A return of -2 still fills the outputs: the result, the gap and midpoint arrays and the
    // issue text are all read after the failure.
    EXPECT_EQ(validate_nsided_boundary_rbf(curves.data(), 3, nullptr, 0.01, &result, gaps, midpoints, issues,
                                           sizeof issues),
              -2);
    EXPECT_EQ(result.is_valid, 0);
    EXPECT_NEAR(result.max_gap, 0.02, 1e-12);
    EXPECT_NEAR(gaps[1], 0.02, 1e-12);
    // Midpoints are packed as x, y, z for each junction, so index 4 is the y of junction 1. The
    // ends there stand at y = 3.02 and y = 3, whose middle is 3.01.
    EXPECT_NEAR(midpoints[4], 3.01, 1e-12);
    EXPECT_STREQ(issues, "Boundary is not closed (max gap: 0.02); Technical error: Boundary gap (0.02) "
                         "exceeds tolerance (0.01)");
    EXPECT_EQ(result.invalid_curve_indices, nullptr);
    // With no invalid curve there is no array to release, so the release call must accept a null
    // pointer, and accept being called again on the same result.
    free_nsided_validation_results(&result);
    free_nsided_validation_results(&result);

    // The result struct is used again after its release, and the gap, midpoint and issue outputs
    // are null, which the call takes as not wanted.
    EXPECT_EQ(validate_nsided_boundary_rbf(curves.data(), 3, nullptr, 0.05, &result, nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(result.is_valid, 1);
    double junctionGaps[3];
    ASSERT_EQ(analyze_boundary_gaps_rbf(curves.data(), 3, junctionGaps, nullptr), 0);
    EXPECT_NEAR(junctionGaps[0], 0.0, 1e-15);
    EXPECT_NEAR(junctionGaps[1], 0.02, 1e-12);
}

TEST_F(NSidedRbfApi, InvalidCurvesAreListedInAnArrayTheCallerReleases)
{
    auto curves = triangle();
    // A curve on a surface without its parts: registered, but not a valid curve.
    curves[1] = orn_internal::storeCurve(std::make_shared<orn::geometry::CurveOnSurface>(nullptr, -1, nullptr));
    NSidedValidationResult result{};
    char issues[128] = {};
    EXPECT_EQ(validate_nsided_boundary_rbf(curves.data(), 3, nullptr, 0.01, &result, nullptr, nullptr, issues,
                                           sizeof issues),
              -2);
    // The curve is registered, so this is a -2 with a list, unlike the -1 for a handle that names
    // nothing. Indices are zero-based: the one entry is 1, the slot replaced above.
    ASSERT_EQ(result.invalid_curve_count, 1);
    ASSERT_NE(result.invalid_curve_indices, nullptr);
    EXPECT_EQ(result.invalid_curve_indices[0], 1);
    EXPECT_NE(std::string(issues).find("Problematic curves at indices: 1"), std::string::npos);
    // The array is allocated by the validation call and must go back through this function. It
    // also clears the pointer and the count, which is what makes the second release below
    // harmless.
    free_nsided_validation_results(&result);
    EXPECT_EQ(result.invalid_curve_indices, nullptr);
    EXPECT_EQ(result.invalid_curve_count, 0);
    free_nsided_validation_results(&result);
}

TEST_F(NSidedRbfApi, SortingSpansPreviewAndEnds)
{
    const auto curves = triangle(true);
    double sorted[3];
    int directions[3], success = 0;
    // The first pick, curves[2], runs from (0, 0) to the apex (2, 3). Curve 1 ends at that apex,
    // so it is taken backwards to (4, 0); curve 0 ends there and is taken backwards to (0, 0),
    // closing the chain with directions 1, 0, 0.
    const double shuffled[] = {curves[2], curves[0], curves[1]};
    ASSERT_EQ(auto_sort_boundary_curves_rbf(shuffled, 3, sorted, directions, &success), 0);
    EXPECT_EQ(success, 1);
    // From the apex end of the first pick the chain runs back down the other two sides.
    EXPECT_EQ(std::vector<double>(sorted, sorted + 3), (std::vector<double>{curves[2], curves[1], curves[0]}));
    EXPECT_EQ(std::vector<int>(directions, directions + 3), (std::vector<int>{1, 0, 0}));

    int u = 0, v = 0;
    ASSERT_EQ(calculate_optimal_spans_rbf(curves.data(), 3, 0.0001, &u, &v), 0);
    EXPECT_EQ(u, 10);

    // Sized for a 20 by 20 grid of vertices with three doubles each and its 19 by 19 quads with
    // four indices each. The capacities passed to the call count array elements, 1200 and 1444,
    // while the counts it returns are of whole vertices and quads.
    std::vector<double> vertices(3 * 400);
    std::vector<int> faces(4 * 361);
    int vertexCount = 0, faceCount = 0;
    const int g0[] = {0, 0, 0};
    const double loop[] = {curves[0], curves[1], curves[2]};
    // The preview takes every curve along the loop: the reversed third curve leaves a gap it ignores.
    ASSERT_EQ(generate_nsided_preview_rbf(loop, 3, g0, 8, 8, 0.5, 1, vertices.data(), faces.data(), &vertexCount,
                                          &faceCount, static_cast<int>(vertices.size()),
                                          static_cast<int>(faces.size())),
              0);
    EXPECT_EQ(vertexCount, 400);
    EXPECT_EQ(faceCount, 361);
    // Vertex 57 stands for the grid's interior: its z must follow from its own x by the plane of
    // the sides.
    EXPECT_NEAR(vertices[3 * 57 + 2], 1.0 + 0.5 * vertices[3 * 57], 1e-9);
    // Index 4 begins the second quad, whose first corner is vertex 1, one step along from the
    // first quad.
    EXPECT_EQ(faces[4], 1);

    double x, y, z;
    // The flag reads 1 for the start and 0 for the end: curve 1 runs from (4, 0) to (2, 3), so 0
    // must give y = 3 and 1 must give x = 4. Swapping the two would reverse loops assembled from
    // these points.
    ASSERT_EQ(get_curve_endpoint_rbf(static_cast<int>(curves[1]), 0, &x, &y, &z), 0);
    EXPECT_DOUBLE_EQ(y, 3.0);
    ASSERT_EQ(get_curve_endpoint_rbf(static_cast<int>(curves[1]), 1, &x, &y, &z), 0);
    EXPECT_DOUBLE_EQ(x, 4.0);
}

TEST_F(NSidedRbfApi, TheDialogsEntryCombinesPlainCurvesAndCurvesOnSurfaces)
{
    const auto curves = triangle();
    int handles[] = {static_cast<int>(curves[0]), static_cast<int>(curves[1]), static_cast<int>(curves[2])};
    // The loop is made of plain curves alone, so the second array is null with a count of 0. This
    // entry returns the surface handle directly and a negative code on failure, so success is
    // tested as greater than 0.
    const int surface = create_rbf_nsided_patch_with_cos(handles, 3, nullptr, 0, 0.01, 1, 0.5);
    ASSERT_GT(surface, 0) << nsidedError();
    const HostPoint3D p = evaluate_surface_at_parameter(surface, 0.4, 0.7);
    EXPECT_NEAR(p.z, 1.0 + 0.5 * p.x, 1e-9);
}

TEST_F(NSidedRbfApi, TheDialogsEntryKeepsOnlyPatchesWithinItsTolerance)
{
    // A skew quadrilateral of lines: its patch meets the sides only approximately.
    int sides[] = {create_curve_line(0, 0, 0, 1, 0, 1), create_curve_line(1, 0, 1, 1, 1, 0),
                   create_curve_line(1, 1, 0, 0, 1, 1), create_curve_line(0, 1, 1, 0, 0, 0)};
    const int loose = create_rbf_nsided_patch_with_cos(sides, 4, nullptr, 0, 0.05, 1, 0.5);
    ASSERT_GT(loose, 0) << nsidedError();
    NSidedQualityMetrics metrics{};
    char report[256];
    ASSERT_EQ(analyze_nsided_surface_quality_rbf(loose, &metrics, report, sizeof report), 0) << report;
    // The deviation must be above zero here because a tenth of it becomes the tolerance of the
    // refused call below.
    ASSERT_GT(metrics.max_deviation, 0.0);
    EXPECT_LE(metrics.max_deviation, 0.05);
    // Independently: the sides' points lie within the tolerance of the stored surface.
    for (int k = 0; k <= 20; ++k) {
        // Samples the first side, which runs from (0, 0, 0) to (1, 0, 1), so its point at t is (t,
        // 0, t). Projecting it onto the patch checks the reported deviation without using the
        // patch's own metrics.
        const double t = k / 20.0;
        double x = 0, y = 0, z = 0, u = 0, v = 0;
        ASSERT_EQ(project_point_to_surface_unified(t, 0, t, loose, "closest_point", 0, 0, 0, 1e-10, &x, &y, &z, &u, &v), 1);
        EXPECT_LE(std::hypot(x - t, y, z - t), 0.05) << t;
    }
    // Asked for a tenth of what it reaches: refused with the figure, nothing kept.
    const int surfaces = get_surfaces_count();
    // An open loop gives -8 too, so the code alone does not show why the patch was refused; the
    // text checked next does.
    EXPECT_EQ(create_rbf_nsided_patch_with_cos(sides, 4, nullptr, 0, 0.1 * metrics.max_deviation, 1, 0.5), -8);
    EXPECT_NE(nsidedError().find("more than the tolerance"), std::string::npos) << nsidedError();
    EXPECT_EQ(get_surfaces_count(), surfaces);
}

// A bicubic neighbour (5 × 4 control points, u knots not evenly spaced), its v = 0 edge as a curve
// on it, and two lines over an apex closing a three-sided hole beside it.
struct NeighbourHole {
    int neighbour = 0;
    int edge = 0;
    int lines[2] = {};
};

// Checks with EXPECT because the function returns a value, and gtest's ASSERT macros need a void
// function. A failed step is therefore recorded and the construction carries on.
NeighbourHole neighbourHole()
{
    NeighbourHole hole;
    std::vector<double> net; // u index fastest
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 5; ++i)
            net.insert(net.end(), {i * 1.0, j * 1.2, 0.3 * std::sin(i + 0.7 * j) + 0.1 * i * j});
    }
    // Each knot vector has control points + degree + 1 entries: 5 + 3 + 1 = 9 in u and 4 + 3 + 1 =
    // 8 in v. The single inner u knot at 0.3 makes the spacing uneven along the shared edge.
    const double uKnots[] = {0, 0, 0, 0, 0.3, 1, 1, 1, 1}, vKnots[] = {0, 0, 0, 0, 1, 1, 1, 1};
    hole.neighbour = create_surface_bspline(net.data(), 5, 4, uKnots, 9, vKnots, 8, 3, 3);
    EXPECT_GT(hole.neighbour, 0);
    hole.edge = create_cos_iso_curve_v(hole.neighbour, 0.0);
    EXPECT_GT(hole.edge, 0);
    double a[3] = {}, b[3] = {};
    // With flag 1 giving the start and 0 the end, the loop runs along the edge to b, down to the
    // apex and back to a. The apex has y = -3 while the neighbour's control points have y from 0
    // to 3.6, so the hole lies on the free side of the edge.
    EXPECT_EQ(get_curve_endpoint_rbf(hole.edge, 1, &a[0], &a[1], &a[2]), 0);
    EXPECT_EQ(get_curve_endpoint_rbf(hole.edge, 0, &b[0], &b[1], &b[2]), 0);
    hole.lines[0] = create_curve_line(b[0], b[1], b[2], 2.0, -3.0, 0.5);
    hole.lines[1] = create_curve_line(2.0, -3.0, 0.5, a[0], a[1], a[2]);
    return hole;
}

// How the patch meets the neighbour along the shared edge, at `points` - 1 points between the
// ends: the largest distance of the edge from the patch and the largest angle (radians) between
// the normals.
struct EdgeFit {
    double gap = 0.0;
    double angle = 0.0;
};

EdgeFit edgeFit(const NeighbourHole& hole, int patch, int points)
{
    // Crosses the two first-derivative vectors, d[0..2] by d[3..5], and scales to unit length. The
    // surface must be regular at (u, v): parallel derivatives would leave a length of zero to
    // divide by.
    const auto unitNormal = [](int surface, double u, double v) {
        double d[6] = {};
        EXPECT_EQ(get_surface_first_derivatives(surface, u, v, &d[0], &d[1], &d[2], &d[3], &d[4], &d[5]), 0);
        const double n[3] = {d[1] * d[5] - d[2] * d[4], d[2] * d[3] - d[0] * d[5], d[0] * d[4] - d[1] * d[3]};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        return std::vector<double>{n[0] / length, n[1] / length, n[2] / length};
    };
    EdgeFit fit;
    // Starts at 1 and stops short of points, leaving out the two corners where the lines also
    // bound the patch. With 40 points, u runs from 0.025 to 0.975 in 39 steps.
    for (int k = 1; k < points; ++k) {
        const HostPoint3D p = evaluate_surface_at_parameter(hole.neighbour, double(k) / points, 0.0);
        double x = 0, y = 0, z = 0, u = 0, v = 0;
        // The projection gives both the nearest point, for the gap, and the patch's own parameters
        // there, which the normal below needs: the patch is not parametrized like the neighbour.
        EXPECT_EQ(project_point_to_surface_unified(p.x, p.y, p.z, patch, "closest_point", 0, 0, 0, 1e-10, &x, &y, &z, &u, &v), 1);
        fit.gap = std::max(fit.gap, std::hypot(x - p.x, y - p.y, z - p.z));
        const auto ours = unitNormal(patch, u, v), theirs = unitNormal(hole.neighbour, double(k) / points, 0.0);
        // The absolute value ignores which way each normal points, since that depends on the
        // direction of the surfaces' parameters and not on tangency.
        const double cosine = std::abs(ours[0] * theirs[0] + ours[1] * theirs[1] + ours[2] * theirs[2]);
        // Rounding can lift the cosine of two unit vectors just above 1, where acos gives NaN,
        // hence the cap.
        fit.angle = std::max(fit.angle, std::acos(std::min(1.0, cosine)));
    }
    return fit;
}

TEST_F(NSidedRbfApi, TheDialogsEntryMeetsANeighbourTangentially)
{
    NeighbourHole hole = neighbourHole();
    const int patch = create_rbf_nsided_patch_with_cos(hole.lines, 2, &hole.edge, 1, 0.01, 1, 0.5);
    ASSERT_GT(patch, 0) << nsidedError();
    const EdgeFit fit = edgeFit(hole, patch, 40);
    EXPECT_LT(fit.gap, 0.01);
    EXPECT_LT(fit.angle, 5e-3);
}

// Measured along the shared edge at 159 points, so between the stations the patch is held at.
TEST_F(NSidedRbfApi, TheDialogsCurveOnSurfaceSettingsChangeHowThePatchMeetsTheNeighbour)
{
    NeighbourHole hole = neighbourHole();
    // Returns no value when the entry refuses, so that the caller's ASSERT can print the reason. A
    // patch that is built must also keep its gap under the tolerance asked for, whatever the other
    // settings. Each success leaves a surface in the registry, which the count at the end of the
    // test relies on.
    const auto build = [&](double tolerance, int samples, int derivatives, int matching) -> std::optional<EdgeFit> {
        const int patch = create_rbf_nsided_patch_with_cos_settings(hole.lines, 2, &hole.edge, 1, tolerance, 1, 0.5,
                                                                    samples, derivatives, matching);
        if (patch <= 0)
            return std::nullopt;
        const EdgeFit fit = edgeFit(hole, patch, 160);
        EXPECT_LT(fit.gap, tolerance) << samples << " " << derivatives << " " << matching;
        return fit;
    };
    // More samples hold the patch to the neighbour's tangent plane at more stations.
    const auto few = build(0.01, 5, 1, 1), some = build(0.01, 10, 1, 1), many = build(0.01, 20, 1, 1);
    ASSERT_TRUE(few && some && many) << nsidedError();
    // Each doubling of the samples, 5 to 10 to 20, must more than halve the worst angle, so the
    // setting has to have a real effect and not merely be accepted.
    EXPECT_GT(few->angle, 2.0 * some->angle);
    EXPECT_GT(some->angle, 2.0 * many->angle);
    EXPECT_LT(many->angle, 5e-3);
    // The other form, and 0 here, hold the curve on a surface as the other curves: 15 samples, as
    // 0.01 is 2.5e-3 of the hole's size.
    const auto automatic = build(0.01, 0, 1, 1), fifteen = build(0.01, 15, 1, 1);
    ASSERT_TRUE(automatic && fifteen);
    // Exact equality is meant: 0 must lead to the same construction as 15, not just to a similar
    // patch.
    EXPECT_DOUBLE_EQ(automatic->angle, fifteen->angle);

    // Without the surface's derivatives the edge is met in position only: not tangentially.
    const auto positional = build(0.01, 10, 0, 1);
    ASSERT_TRUE(positional) << nsidedError();
    EXPECT_GT(positional->angle, 0.1);

    // Without the matching the patch is its fitted field, which the smoothing holds only near the
    // neighbour's tangent plane and the edge, at its samples and farther off between them: more
    // than the tolerance asked here, so it is refused with the figure, and kept at a looser
    // tolerance, less tangent than matched.
    const int surfaces = get_surfaces_count();
    EXPECT_EQ(create_rbf_nsided_patch_with_cos_settings(hole.lines, 2, &hole.edge, 1, 0.01, 1, 0.5, 10, 1, 0), -8);
    EXPECT_TRUE(nsidedError().find("departs from its boundary curves by up to") != std::string::npos ||
                nsidedError().find("misses its boundary constraints by") != std::string::npos)
        << nsidedError();
    EXPECT_EQ(get_surfaces_count(), surfaces);
    // Both are built at 0.05 with 10 samples, so they differ in the matching alone; the matched
    // patch at 0.01 would not be a like-for-like comparison.
    const auto unmatched = build(0.05, 10, 1, 0), matched = build(0.05, 10, 1, 1);
    ASSERT_TRUE(unmatched && matched) << nsidedError();
    EXPECT_GT(unmatched->angle, 10.0 * matched->angle);
    EXPECT_GT(unmatched->gap, 2.0 * matched->gap);

    // Tries counts on either side of the accepted ones: 2 is too few and 201 too many, while -1 is
    // refused even though 0 is accepted as the automatic choice.
    for (const int samples : {2, 201, -1}) {
        EXPECT_EQ(create_rbf_nsided_patch_with_cos_settings(hole.lines, 2, &hole.edge, 1, 0.01, 1, 0.5, samples, 1, 1), -1)
            << samples;
    }
    // The two surfaces added since the count was taken are the unmatched and matched patches at
    // 0.05; the refused calls before and after them must have added none.
    EXPECT_EQ(get_surfaces_count(), surfaces + 2);
}

} // namespace
