/*
 * Exercises the C-style calls that create, query, mesh and validate trimmed surfaces, all through
 * integer handles and output pointers. The tests share a flat 2 by 1 plane, trim it by window,
 * circle, wire, polygon or spline, then compare areas, visibility and loop geometry with closed
 * forms. Calls that fill arrays are often used twice: a first call with too little room answers -6
 * and the counts, and a second call with buffers of that size succeeds. Refusals are checked by
 * exact code, since a code's meaning differs from one function to the next. Helpers build line
 * loops, spline loops and polygon areas for the later tests.
 */
#include "interface/bad_input_support.h"
#include "trimming/mesh_triangles.h"

#include "curves/bspline_curve_2d.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using tolvane_test::BadInputCase;
using tolvane_test::lastError;

// Gives each test its own plane handle. A test may delete that handle, and two do, because SetUp
// runs again for the next one.
class TrimmedSurfaceApiTest : public tolvane_test::RegistryTest {
protected:
    // z = 0 over [0, 2] × [0, 1], parameters in model units.
    void SetUp() override
    {
        RegistryTest::SetUp();
        // The nine numbers are three triples: the origin, then the side vectors (2, 0, 0) and (0,
        // 1, 0). The side lengths become the parameter ranges, so a point (u, v) of the domain
        // lies at (u, v, 0) in space, and expected areas and distances can be worked out directly
        // in u and v.
        plane = create_surface_plane(0, 0, 0, 2, 0, 0, 0, 1, 0);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a plane
        // that was not created.
        ASSERT_GT(plane, 0);
    }

    // Handle of the base surface; 0 until SetUp has run, which is why success is tested as greater
    // than 0.
    int plane = 0;
};

TEST_F(TrimmedSurfaceApiTest, RectangularTrimAnswersItsWindowAndItsBase)
{
    const int trimmed = create_rectangular_trimmed_surface(plane, 0.5, 1.5, 0.2, 0.8, 1, 1, nullptr);
    // Refusals come back as negative codes, and the surfaces made here are expected at handles
    // from 40000 up, so one comparison checks both success and the handle range. The last error is
    // printed only if it fails.
    ASSERT_GE(trimmed, 40000) << lastError();
    double domain[4] = {};
    ASSERT_EQ(get_trimmed_surface_parameter_domain(trimmed, &domain[0], &domain[1], &domain[2], &domain[3]), 0);
    // Compared exactly: the bounds should come back as they were given, without rounding from any
    // arithmetic on the way.
    EXPECT_EQ(domain[0], 0.5);
    EXPECT_EQ(domain[1], 1.5);
    EXPECT_EQ(domain[2], 0.2);
    EXPECT_EQ(domain[3], 0.8);

    // Expected codes are 1 inside, 2 on the boundary and 0 outside. With the window [0.5, 1.5] x
    // [0.2, 0.8], (0.5, 0.5) sits on the left side and (1.0, 0.8) on the top one, while (0.2, 0.5)
    // and (1.0, 0.9) are on the plane but cut away.
    const struct {
        double u, v;
        int code;
    } points[] = {{1.0, 0.5, 1}, {0.5, 0.5, 2}, {1.0, 0.8, 2}, {0.2, 0.5, 0}, {1.0, 0.9, 0}};
    for (const auto& p : points) {
        // Both outputs start at -1, which is no valid answer, so a call that returns 0 without
        // writing its result is caught.
        int code = -1;
        int visible = -1;
        ASSERT_EQ(classify_point_in_trimmed_surface(trimmed, p.u, p.v, 1e-6, &code), 0);
        ASSERT_EQ(is_point_visible_in_trimmed_surface(trimmed, p.u, p.v, &visible), 0);
        EXPECT_EQ(code, p.code) << p.u << ", " << p.v;
        // A boundary point counts as visible: codes 1 and 2 both map to 1, and only code 0 maps to
        // 0.
        EXPECT_EQ(visible, p.code != 0 ? 1 : 0);
    }
    double area = 0.0;
    int loops = -1;
    int valid = -1;
    // Figures that are not wanted may be passed as null; here the outer and inner loop counts are
    // left out.
    ASSERT_EQ(get_trimmed_surface_info(trimmed, &area, &loops, nullptr, nullptr, &valid), 0);
    EXPECT_NEAR(area, 1.0 * 0.6, 1e-12);
    EXPECT_EQ(valid, 1);
    // The validator agrees with the info's validity: the window's loop is a proper loop.
    char report[64] = "untouched";
    int errors = -1;
    EXPECT_EQ(validate_trimmed_surface(trimmed, report, sizeof report, &errors), 0);
    EXPECT_EQ(errors, 0);
    // The buffer held "untouched" before the call, so an empty string proves that the validator
    // wrote an empty report and did not merely skip it.
    EXPECT_STREQ(report, "");
    int base = 0;
    ASSERT_EQ(get_trimmed_surface_base_surface(trimmed, &base), 0);
    EXPECT_EQ(base, plane);

    // Only the u window: v keeps the base range.
    const int strip = create_rectangular_trimmed_surface(plane, 0.5, 1.0, 9.0, -9.0, 1, 0, nullptr);
    // The v bounds 9.0 and -9.0 run backwards and lie off the plane, which would be refused if
    // they counted. Success shows that a zero in the second flag leaves them out of the check as
    // well as out of the result.
    ASSERT_GE(strip, 40000) << lastError();
    ASSERT_EQ(get_trimmed_surface_parameter_domain(strip, nullptr, nullptr, &domain[2], &domain[3]), 0);
    EXPECT_EQ(domain[2], 0.0);
    EXPECT_EQ(domain[3], 1.0);
}

// A base whose handle was deleted lives on in its trimmed surface, which gives it a handle again:
// the very surface, evaluating as the base did, and deleting that handle leaves the trimmed
// surface whole.
TEST_F(TrimmedSurfaceApiTest, BaseOfATrimmedSurfaceIsHeldAgainAfterItsHandleWasDeleted)
{
    const int trimmed = create_rectangular_trimmed_surface(plane, 0.5, 1.5, 0.2, 0.8, 1, 1, nullptr);
    ASSERT_GE(trimmed, 40000) << lastError();
    // Deletes only the handle; the trimmed surface made from it must go on working.
    delete_surface(plane);
    int base = 0;
    // -5 says that the base exists but has no handle at the moment. An unknown trimmed surface
    // gives -2 and a plain surface -8, so a caller can tell when holding the base would help.
    EXPECT_EQ(get_trimmed_surface_base_surface(trimmed, &base), -5);
    const int held = hold_trimmed_surface_base(trimmed);
    ASSERT_GE(held, 40000) << lastError();
    // Once held, the query that just failed must answer with the new handle, so holding registers
    // the base itself and not a copy beside it.
    ASSERT_EQ(get_trimmed_surface_base_surface(trimmed, &base), 0);
    EXPECT_EQ(base, held);
    double domain[4] = {};
    ASSERT_EQ(get_surface_parameter_domain(held, &domain[0], &domain[1], &domain[2], &domain[3]), 0);
    EXPECT_EQ(domain[1], 2.0);
    EXPECT_EQ(domain[3], 1.0);
    // The far corner of the domain, where u = 2 and v = 1, must land at x = 2 and y = 1 just as on
    // the deleted plane.
    const HostPoint3D corner = evaluate_surface_at_parameter(held, 2.0, 1.0);
    EXPECT_DOUBLE_EQ(corner.x, 2.0);
    EXPECT_DOUBLE_EQ(corner.y, 1.0);
    delete_surface(held);
    // Measured after the second deletion, so the area can come only from what the trimmed surface
    // itself keeps: 1.0 x 0.6.
    double area = 0.0;
    ASSERT_EQ(get_trimmed_surface_info(trimmed, &area, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_NEAR(area, 0.6, 1e-12);
}

TEST_F(TrimmedSurfaceApiTest, CircularHoleLeavesTheDomainLessTheDiscAndItsMeshAvoidsTheHole)
{
    const double r = 0.3;
    // The disc spans u from 0.9 to 1.5 and v from 0.2 to 0.8, so it lies wholly within the plane
    // and the closed-form area, domain less disc, applies.
    const int holed = create_trimmed_surface_with_circular_hole(plane, 1.2, 0.5, r, nullptr);
    ASSERT_GE(holed, 40000) << lastError();
    double area = 0.0;
    int loops = 0;
    int outer = 0;
    int inner = 0;
    int valid = 0;
    ASSERT_EQ(get_trimmed_surface_info(holed, &area, &loops, &outer, &inner, &valid), 0);
    // About 2 - 0.28274 = 1.71726. The circle is followed to 1e-7 of the domain's diagonal, about
    // 2.2e-7; over its circumference of 1.885 that is an error of some 4.2e-7, inside the 1e-6
    // allowed.
    EXPECT_NEAR(area, 2.0 - std::numbers::pi * r * r, 1e-6);
    // Only a circle was given, yet there are two loops: the border of the domain counts as the
    // outer one.
    EXPECT_EQ(loops, 2);
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(valid, 1);
    double again = 0.0;
    ASSERT_EQ(get_trimmed_surface_info(holed, &again, nullptr, nullptr, nullptr, nullptr), 0);
    // Asking twice must give the same bits, hence no tolerance.
    EXPECT_EQ(again, area);
    char report[64] = "untouched";
    int errors = -1;
    EXPECT_EQ(validate_trimmed_surface(holed, report, sizeof report, &errors), 0);
    EXPECT_EQ(errors, 0);
    EXPECT_STREQ(report, "");

    // Grid points per direction, not cells: 30 points make 29 cells, which is where the 29 in the
    // area tolerance below comes from.
    const int n = 30;
    std::vector<double> vertices(3 * n * n, -7.0);
    // A full grid has 29 x 29 = 841 cells of two triangles, or 5046 indices, so 6 * n * n = 5400
    // has room to spare.
    std::vector<int> indices(6 * n * n, -7);
    int vertexCount = 0;
    int indexCount = 0;
    // The capacities are in different units: vertices are counted as points, n * n, though the
    // buffer holds three doubles for each, while indices are counted one by one.
    ASSERT_EQ(tessellate_trimmed_surface_visible_region(holed, n, n, vertices.data(), indices.data(), n * n, 6 * n * n,
                                                        &vertexCount, &indexCount),
              0)
        << lastError();
    ASSERT_GT(indexCount, 0);
    EXPECT_EQ(indexCount % 3, 0);
    // The range check comes first and is fatal, because the triangles built next use these indices
    // to look up vertices; a stray one would read outside the array.
    for (int k = 0; k < indexCount; ++k) {
        ASSERT_GE(indices[k], 0);
        ASSERT_LT(indices[k], vertexCount);
    }
    // Sums the triangles to compare with the closed form. The tolerance is the polygon's allowed
    // distance from the circle, 0.05 / 29, times the circumference: about 0.00325.
    double meshArea = 0.0;
    for (const auto& t : tolvane_test::meshTriangles(vertices, indices, indexCount)) {
        EXPECT_GT(std::hypot(t.x - 1.2, t.y - 0.5), r);
        meshArea += t.area;
    }
    // The hole's polygon follows the circle to 5 % of the grid spacing (1/29 in v).
    EXPECT_NEAR(meshArea, 2.0 - std::numbers::pi * r * r, 0.05 / 29.0 * 2.0 * std::numbers::pi * r);

    // The registry's general tessellation of the same surface is the same mesh, with normals.
    std::vector<double> normals(vertices.size());
    std::vector<int> generalIndices(indices.size());
    std::vector<double> generalVertices(vertices.size());
    // Unlike the trimmed call, this one returns the index count itself on success and takes the
    // grid resolution last, after the two capacities.
    ASSERT_EQ(get_surface_tessellation_data(holed, generalVertices.data(), normals.data(), generalIndices.data(),
                                            n * n, 6 * n * n, n, n),
              indexCount);
    // Only the part that was filled is compared; the rest of both buffers is unused room.
    EXPECT_EQ(std::vector<int>(generalIndices.begin(), generalIndices.begin() + indexCount),
              std::vector<int>(indices.begin(), indices.begin() + indexCount));
    // The third number is z of the first vertex's normal. On a flat plane it is 1 or -1 depending
    // on the side the normal points to, and either is accepted.
    EXPECT_NEAR(std::abs(normals[2]), 1.0, 1e-12);
}

TEST_F(TrimmedSurfaceApiTest, MeshThatDoesNotFitWritesNothingAndNamesTheRoomNeeded)
{
    const int holed = create_trimmed_surface_with_circular_hole(plane, 1.0, 0.5, 0.2, nullptr);
    ASSERT_GE(holed, 40000);
    // Room for 10 vertices and 30 indices, far below what a 20 by 20 grid needs. The filler -7
    // makes any partial write show up in the comparisons at the end.
    std::vector<double> vertices(30, -7.0);
    std::vector<int> indices(30, -7);
    int vertexCount = 0;
    int indexCount = 0;
    // The counts are an answer to size buffers by: the last error names them, the console stays silent.
    testing::internal::CaptureStderr();
    EXPECT_EQ(tessellate_trimmed_surface_visible_region(holed, 20, 20, vertices.data(), indices.data(), 10, 30,
                                                        &vertexCount, &indexCount),
              -6);
    // Capturing starts before the call and ends with this read, so the comparison covers whatever
    // the call printed to stderr.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_GT(vertexCount, 10);
    EXPECT_GT(indexCount, 30);
    // The text is rebuilt from the returned counts, so message and outputs cannot drift apart
    // unnoticed.
    EXPECT_EQ(lastError(), "Insufficient buffer size: the mesh needs " + std::to_string(vertexCount) +
                               " vertices and " + std::to_string(indexCount) + " indices");
    EXPECT_EQ(vertices, std::vector<double>(30, -7.0));
    EXPECT_EQ(indices, std::vector<int>(30, -7));
    // Sized to the reported counts with nothing spare: the second call must succeed on an exact
    // fit.
    std::vector<double> roomyVertices(3 * vertexCount);
    std::vector<int> roomyIndices(indexCount);
    // The counts are passed by value as capacities and by address as outputs. The capacities are
    // copied when the call is made, so overwriting the variables does not change the limits.
    EXPECT_EQ(tessellate_trimmed_surface_visible_region(holed, 20, 20, roomyVertices.data(), roomyIndices.data(),
                                                        vertexCount, indexCount, &vertexCount, &indexCount),
              0);
}

// Every resolution asked is the one meshed: the vertices are the grid points clear of the hole
// (a share of the grid that the hole's area fixes) plus the points along the circle.
TEST_F(TrimmedSurfaceApiTest, FinerMeshRequestsGiveFinerMeshes)
{
    const int holed = create_trimmed_surface_with_circular_hole(plane, 1.0, 0.5, 0.2, nullptr);
    ASSERT_GE(holed, 40000);
    // The hole takes 0.1257 of an area of 2, which leaves a share of about 0.937 of the grid
    // points.
    const double visibleShare = (2.0 - std::numbers::pi * 0.04) / 2.0;
    int previous = 0;
    // Kept in rising order, because each vertex count is compared with the one before it.
    for (const int resolution : {50, 200, 400, 800}) {
        SCOPED_TRACE(resolution);
        int vertexCount = 0;
        int indexCount = 0;
        // One-element buffers stand in where only the counts are wanted. They must not be null,
        // since a null buffer is refused with -1 before any size is reported; the zero capacities
        // keep them from being written.
        double probe = 0.0;
        int probeIndex = 0;
        ASSERT_EQ(tessellate_trimmed_surface_visible_region(holed, resolution, resolution, &probe, &probeIndex, 0, 0,
                                                            &vertexCount, &indexCount),
                  -6);
        std::vector<double> vertices(3 * static_cast<std::size_t>(vertexCount));
        std::vector<int> indices(static_cast<std::size_t>(indexCount));
        ASSERT_EQ(tessellate_trimmed_surface_visible_region(holed, resolution, resolution, vertices.data(),
                                                            indices.data(), vertexCount, indexCount, &vertexCount,
                                                            &indexCount),
                  0)
            << lastError();
        const double grid = static_cast<double>(resolution) * resolution;
        // At resolution 50 the grid has 2500 points, so the count must lie between about 2226 and
        // 2900. The upper bound grants 8 extra points per unit of resolution for those along the
        // circle.
        EXPECT_GT(vertexCount, 0.95 * visibleShare * grid);
        EXPECT_LT(vertexCount, grid + 8.0 * resolution);
        // Strictly more than the previous round: a mesher that quietly capped the resolution would
        // repeat a count and fail here.
        EXPECT_GT(vertexCount, previous);
        previous = vertexCount;
    }
}

TEST_F(TrimmedSurfaceApiTest, BadInputIsRefusedAndStoresNothing)
{
    const int holed = create_trimmed_surface_with_circular_hole(plane, 1.0, 0.5, 0.2, nullptr);
    ASSERT_GE(holed, 40000);
    // Matches options that other tests use with success except for the first value, so the refusal
    // can be laid to the zero tolerance.
    torvex::TrimmedSurfaceOptions zeroTolerance{0.0, 0.001, 1, 1, 1, 0};
    double vertices[30] = {};
    int indices[30] = {};
    int count = 0;
    int out = 0;
    const double nan = std::nan("");
    // A bow-tie: its second and fourth sides cross.
    const double tie[4][2] = {{0.2, 0.2}, {1.8, 0.8}, {1.8, 0.2}, {0.2, 0.8}};
    std::vector<int> bowTie;
    for (int k = 0; k < 4; ++k)
        bowTie.push_back(create_curve_line(tie[k][0], tie[k][1], 0, tie[(k + 1) % 4][0], tie[(k + 1) % 4][1], 0));
    // A circle of radius 1 about (10, 10) in the plane z = 0: a proper closed curve, but nowhere
    // near the surface.
    int farCircle = create_curve_circle(10, 10, 0, 1, 0, 0, 1);
    // Each row holds a name, a call and the code expected from it. Where a function has several
    // codes the rows tell them apart: an empty u window gives -2, an empty v window -3 and a
    // window past the domain -12. The hole at u = 0.1 with radius 0.2 would reach u = -0.1, hence
    // -3, while a radius that is not positive gives -2.
    tolvane_test::expectAllRejected({
        {"outer loop off the surface",
         [&] { return create_wire_trimmed_surface(plane, 1, &farCircle, 0, nullptr, nullptr, nullptr); }, -4},
        {"self-crossing outer loop",
         [&] { return create_wire_trimmed_surface(plane, 4, bowTie.data(), 0, nullptr, nullptr, nullptr); }, -4},
        {"unknown base", [] { return create_rectangular_trimmed_surface(12345, 0, 1, 0, 1, 1, 1, nullptr); }, -1},
        {"empty u window", [&] { return create_rectangular_trimmed_surface(plane, 1, 1, 0, 1, 1, 1, nullptr); }, -2},
        {"empty v window", [&] { return create_rectangular_trimmed_surface(plane, 0, 1, 1, 0, 1, 1, nullptr); }, -3},
        {"NaN window", [&] { return create_rectangular_trimmed_surface(plane, nan, 1, 0, 1, 1, 1, nullptr); }, -2},
        {"window beyond the domain",
         [&] { return create_rectangular_trimmed_surface(plane, 0, 3, 0, 1, 1, 1, nullptr); }, -12},
        {"zero tolerance",
         [&] { return create_rectangular_trimmed_surface(plane, 0, 1, 0, 1, 1, 1, &zeroTolerance); }, -4},
        {"zero radius", [&] { return create_trimmed_surface_with_circular_hole(plane, 1, 0.5, 0.0, nullptr); }, -2},
        {"negative radius", [&] { return create_trimmed_surface_with_circular_hole(plane, 1, 0.5, -1, nullptr); }, -2},
        {"NaN centre", [&] { return create_trimmed_surface_with_circular_hole(plane, nan, 0.5, 0.1, nullptr); }, -2},
        {"hole past the edge",
         [&] { return create_trimmed_surface_with_circular_hole(plane, 0.1, 0.5, 0.2, nullptr); }, -3},
        {"hole on unknown base",
         [] { return create_trimmed_surface_with_circular_hole(12345, 1, 0.5, 0.1, nullptr); }, -1},
        {"classify into null", [&] { return classify_point_in_trimmed_surface(holed, 0.5, 0.5, 0, nullptr); }, -1},
        {"classify a plain surface",
         [&] { return classify_point_in_trimmed_surface(plane, 0.5, 0.5, 0, &out); }, -2},
        {"classify NaN", [&] { return classify_point_in_trimmed_surface(holed, nan, 0.5, 0, &out); }, -1},
        {"visibility into null", [&] { return is_point_visible_in_trimmed_surface(holed, 0.5, 0.5, nullptr); }, -1},
        {"visibility of unknown", [&] { return is_point_visible_in_trimmed_surface(999, 0.5, 0.5, &out); }, -2},
        {"info of a plain surface",
         [&] { return get_trimmed_surface_info(plane, nullptr, nullptr, nullptr, nullptr, nullptr); }, -1},
        {"domain of unknown",
         [] { return get_trimmed_surface_parameter_domain(42, nullptr, nullptr, nullptr, nullptr); }, -1},
        {"mesh into null",
         [&] { return tessellate_trimmed_surface_visible_region(holed, 5, 5, nullptr, indices, 10, 30, &count, &count); },
         -1},
        {"mesh of a plain surface",
         [&] { return tessellate_trimmed_surface_visible_region(plane, 5, 5, vertices, indices, 10, 30, &count, &count); },
         -2},
        {"mesh grid beyond the largest",
         [&] { return tessellate_trimmed_surface_visible_region(holed, 3000, 3000, vertices, indices, 10, 30, &count, &count); },
         -3},
        {"mesh resolution 1",
         [&] { return tessellate_trimmed_surface_visible_region(holed, 1, 5, vertices, indices, 10, 30, &count, &count); },
         -3},
        {"validate a plain surface", [&] { return validate_trimmed_surface(plane, nullptr, 0, nullptr); }, -1},
        {"base into null", [&] { return get_trimmed_surface_base_surface(holed, nullptr); }, -1},
        {"base of unknown", [&] { return get_trimmed_surface_base_surface(7, &out); }, -2},
        {"base of a plain surface", [&] { return get_trimmed_surface_base_surface(plane, &out); }, -8},
        {"held base of unknown", [] { return hold_trimmed_surface_base(7); }, -2},
        {"held base of a plain surface", [&] { return hold_trimmed_surface_base(plane); }, -8},
    });
}

// Lines of the plane z = 0 through the points in turn, the last back to the first.
std::vector<int> polygonLines(const std::vector<std::array<double, 2>>& points, bool closeIt = true)
{
    std::vector<int> lines;
    // An open chain has one side fewer than it has points: five points give four lines. The
    // subtraction is unsigned and would wrap on an empty list, so an open chain needs at least one
    // point.
    const std::size_t sides = closeIt ? points.size() : points.size() - 1;
    for (std::size_t k = 0; k < sides; ++k) {
        const auto& a = points[k];
        // The modulo joins the last point to the first on the closing side; in an open chain it
        // never comes into play.
        const auto& b = points[(k + 1) % points.size()];
        lines.push_back(create_curve_line(a[0], a[1], 0, b[0], b[1], 0));
    }
    return lines;
}

// The window [0.5, 1.5] x [0.2, 0.8] drawn with its last side stopping 0.015 short; a loop that
// pinches to 0.004 where its first and third sides pass. Curve ends meet within ten tolerances
// (0.01 here); healing bridges a gap up to twice that; validation refuses the pinch.
TEST_F(TrimmedSurfaceApiTest, HealingBridgesGapsAndValidationRefusesLoopsThatTouchThemselves)
{
    // Five points left open: the last line ends at (0.5, 0.215), 0.015 above the start at (0.5,
    // 0.2). That is more than the 0.01 at which ends meet and less than the 0.02 that healing
    // bridges, so the heal flag decides the outcome.
    std::vector<int> gapped = polygonLines({{{0.5, 0.2}}, {{1.5, 0.2}}, {{1.5, 0.8}}, {{0.5, 0.8}}, {{0.5, 0.215}}}, false);
    // The corner (1.0, 0.204) stands 0.004 above the first side. The polygon is still simple: its
    // cross products -0.32, 0.1672, 0.696 and 0.02 add up to 0.5632, and half of that is the
    // 0.2816 expected when validation is off.
    std::vector<int> pinched = polygonLines({{{0.2, 0.2}}, {{1.8, 0.2}}, {{1.0, 0.204}}, {{1.0, 0.9}}});
    struct Case {
        const char* name;
        // Points at one of the two vectors above, which must outlive the table.
        std::vector<int>* loop;
        int heal, validate;
        double area; // of the region kept, or 0 for a refusal
        // Text that the last error must contain; left empty in rows that succeed, where it is not
        // read.
        const char* refusal;
    };
    const Case cases[] = {
        {"gap healed", &gapped, 1, 1, 0.6, ""},
        {"gap not healed", &gapped, 0, 1, 0.0, "a gap of 0.015 is wider than the 0.01"},
        {"pinch validated", &pinched, 1, 1, 0.0, "Topology validation: "},
        {"pinch not validated", &pinched, 1, 0, 0.2816, ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The row's switches go into the third and fifth places, heal and validate; the other
        // values stay the same, so rows differ only in what they test.
        const torvex::TrimmedSurfaceOptions options{0.001, 0.001, row.heal, 1, row.validate, 0};
        const int trimmed = create_wire_trimmed_surface(plane, static_cast<int>(row.loop->size()), row.loop->data(), 0,
                                                        nullptr, nullptr, &options);
        // An exact comparison with 0.0 works here because the value is a literal from the table,
        // not a computed area.
        if (row.area == 0.0) {
            EXPECT_EQ(trimmed, -4);
            EXPECT_NE(lastError().find(row.refusal), std::string::npos) << lastError();
            continue;
        }
        ASSERT_GE(trimmed, 40000) << lastError();
        double area = 0.0;
        ASSERT_EQ(get_trimmed_surface_info(trimmed, &area, nullptr, nullptr, nullptr, nullptr), 0);
        // The bridge runs straight up the missing bit of the left side, so the healed window has
        // its full 0.6 and the tight tolerance holds.
        EXPECT_NEAR(area, row.area, 1e-9);
        int visible = 0;
        // (0.9, 0.4) lies inside both shapes: within the window, and in the pinched loop between
        // the bottom side and the slanted side, which passes v = 0.8125 at u = 0.9.
        ASSERT_EQ(is_point_visible_in_trimmed_surface(trimmed, 0.9, 0.4, &visible), 0);
        EXPECT_EQ(visible, 1);
    }
    // The bridge is a curve of the loop: a point on it lies on the loop.
    const torvex::TrimmedSurfaceOptions healing{0.001, 0.001, 1, 1, 1, 0};
    const int healed = create_wire_trimmed_surface(plane, static_cast<int>(gapped.size()), gapped.data(), 0, nullptr,
                                                   nullptr, &healing);
    ASSERT_GE(healed, 40000);
    int where = -1;
    // v = 0.207 falls between 0.2 and 0.215, where none of the given lines runs, so the answer 2
    // can come only from the added curve.
    ASSERT_EQ(classify_point_in_trimmed_surface(healed, 0.5, 0.207, 0, &where), 0);
    EXPECT_EQ(where, 2);
}

// Signed area of a closed polygon stored as u, v, u, v and so on: positive when it runs
// counter-clockwise, negative when clockwise, and 0 for an empty list. The first point is not
// repeated at the end. For the plane's border (0, 0), (2, 0), (2, 1), (0, 1) the cross products
// are 0, 2, 2 and 0, and half their sum is 2.
double polygonArea(const std::vector<double>& uv)
{
    double sum = 0.0;
    const std::size_t n = uv.size() / 2;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t next = (k + 1) % n;
        sum += uv[2 * k] * uv[2 * next + 1] - uv[2 * next] * uv[2 * k + 1];
    }
    return 0.5 * sum;
}

// A loop's curves read back in their own forms: the circle of a hole as a rational quadratic that
// keeps to the circle everywhere, and its image on the base fitted in space within the tolerance
// asked for; a polygon loop has no curves; what is refused says why.
TEST_F(TrimmedSurfaceApiTest, LoopCurvesReadAsExactSplinesAndFitInSpace)
{
    const double radius = 0.2;
    const int holed = create_trimmed_surface_with_circular_hole(plane, 1.0, 0.5, radius, nullptr);
    ASSERT_GE(holed, 40000) << lastError();
    const int window = create_rectangular_trimmed_surface(plane, 0.5, 1.5, 0.2, 0.8, 1, 1, nullptr);
    ASSERT_GE(window, 40000) << lastError();
    int count = -1;
    // A rectangular window is kept as a polygon, so its loop exists but has no curves: success
    // with a count of 0, not an error.
    ASSERT_EQ(get_trimmed_surface_loop_curve_count(window, 0, &count), 0) << lastError();
    EXPECT_EQ(count, 0);
    // Loop 0 is the outer one and the hole follows as loop 1; its circle is a single curve.
    ASSERT_EQ(get_trimmed_surface_loop_curve_count(holed, 1, &count), 0) << lastError();
    ASSERT_EQ(count, 1);

    int degree = 0;
    int points = 0;
    int knotCount = 0;
    int backwards = -1;
    // Room for 4 points and 4 knots, too little for the circle on purpose, so that the first call
    // reports the sizes through points and knotCount.
    std::vector<double> knots(4);
    std::vector<double> uv(2 * 4);
    std::vector<double> weights(4);
    ASSERT_EQ(get_trimmed_surface_loop_curve(holed, 1, 0, 4, 4, &degree, knots.data(), uv.data(), weights.data(),
                                             &points, &knotCount, &backwards),
              -6);
    // Each buffer has its own unit: knots by the knot count, weights by the point count, and uv
    // two doubles per point.
    knots.resize(static_cast<std::size_t>(knotCount));
    uv.resize(2 * static_cast<std::size_t>(points));
    weights.resize(static_cast<std::size_t>(points));
    ASSERT_EQ(get_trimmed_surface_loop_curve(holed, 1, 0, points, knotCount, &degree, knots.data(), uv.data(),
                                             weights.data(), &points, &knotCount, &backwards),
              0)
        << lastError();
    EXPECT_EQ(degree, 2);
    // Four quarter arcs of degree 2 that share their end points need 2 x 4 + 1 = 9 control points.
    EXPECT_EQ(points, 9);
    EXPECT_EQ(backwards, 0);
    std::vector<orn::foundation::Point2D> corners;
    for (int k = 0; k < points; ++k)
        corners.emplace_back(uv[2 * static_cast<std::size_t>(k)], uv[2 * static_cast<std::size_t>(k) + 1]);
    // Rebuilds the curve from the returned numbers alone, so degree, knots, points and weights
    // must be consistent with each other to give a circle.
    const orn::geometry::BSplineCurve2D circle(corners, knots, degree, weights);
    double stray = 0.0;
    for (int k = 0; k <= 1000; ++k) {
        const auto p = circle.evaluate(knots.front() + (knots.back() - knots.front()) * k / 1000.0);
        stray = std::max(stray, std::abs(std::hypot(p.x() - 1.0, p.y() - 0.5) - radius));
    }
    // Only rounding is allowed for: a rational quadratic represents a circle exactly, whereas an
    // approximating spline would miss by far more.
    EXPECT_LT(stray, 1e-14);
    EXPECT_LT(circle.evaluate(knots.front()).distanceTo(circle.evaluate(knots.back())), 1e-15);

    // The plane's parameters are its coordinates: the fitted curve keeps to the circle in space.
    double deviation = -1.0;
    // Returns the handle of a new space curve, which this test deletes when done, and reports the
    // deviation it reached separately.
    const int fitted = fit_trimmed_surface_loop_curve_in_space(holed, 1, 0, 1e-7, &deviation);
    ASSERT_GT(fitted, 0) << lastError();
    EXPECT_GE(deviation, 0.0);
    EXPECT_LE(deviation, 1e-7);
    double t0 = 0.0;
    double t1 = 0.0;
    // This call signals success with 1, unlike the ones around it that return 0.
    ASSERT_EQ(get_curve_parameter_range(fitted, &t0, &t1), 1);
    double away = 0.0;
    for (int k = 0; k <= 1000; ++k) {
        double x = 0.0;
        double y = 0.0;
        double z = 0.0;
        ASSERT_EQ(evaluate_curve_position(fitted, t0 + (t1 - t0) * k / 1000.0, &x, &y, &z), 0);
        // Takes the larger of the distance from the circle within the plane and the height above
        // it, so a curve that leaves z = 0 fails as well.
        away = std::max({away, std::abs(std::hypot(x - 1.0, y - 0.5) - radius), std::abs(z)});
    }
    EXPECT_LE(away, 1e-7);
    delete_curve(fitted);

    // Curves given either way round chain end to start as the loop walks them.
    int sides[4] = {create_curve_line(0.1, 0.1, 0, 0.9, 0.1, 0), create_curve_line(0.9, 0.9, 0, 0.9, 0.1, 0),
                    create_curve_line(0.9, 0.9, 0, 0.1, 0.9, 0), create_curve_line(0.1, 0.9, 0, 0.1, 0.1, 0)};
    // The second line is drawn from (0.9, 0.9) down to (0.9, 0.1), against the order of the other
    // three, so the walk has to run it in reverse.
    const int square = create_wire_trimmed_surface(plane, 4, sides, 0, nullptr, nullptr, nullptr);
    ASSERT_GE(square, 40000) << lastError();
    ASSERT_EQ(get_trimmed_surface_loop_curve_count(square, 0, &count), 0);
    ASSERT_EQ(count, 4);
    std::vector<std::array<double, 4>> ends; // where the walk enters and leaves each curve
    for (int k = 0; k < count; ++k) {
        std::vector<double> side(2 * 64);
        std::vector<double> sideKnots(96);
        std::vector<double> sideWeights(64);
        ASSERT_EQ(get_trimmed_surface_loop_curve(square, 0, k, 64, 96, &degree, sideKnots.data(), side.data(),
                                                 sideWeights.data(), &points, &knotCount, &backwards),
                  0)
            << lastError();
        // Position of the last control point's u. The first and last control points are taken as
        // the curve's two ends.
        const std::size_t last = 2 * static_cast<std::size_t>(points - 1);
        std::array<double, 4> walk{side[0], side[1], side[last], side[last + 1]};
        // The curve reads in its own direction, so when the loop runs it the other way its ends
        // change places to give entry first and exit second.
        if (backwards == 1)
            walk = {walk[2], walk[3], walk[0], walk[1]};
        ends.push_back(walk);
    }
    for (std::size_t k = 0; k < ends.size(); ++k) {
        // The wrap compares the last curve's exit with the first one's entry, so the closing joint
        // is checked too.
        const auto& next = ends[(k + 1) % ends.size()];
        EXPECT_LT(std::hypot(ends[k][2] - next[0], ends[k][3] - next[1]), 1e-6) << k;
    }

    // Loops and curves are numbered from 0, so loop 2 and curve 1 are the first that do not exist
    // on the holed surface. Fitting curve 0 of the window gives the same -3, because a polygon
    // loop has no curves at all.
    tolvane_test::expectAllRejected({
        {"count into null", [&] { return get_trimmed_surface_loop_curve_count(holed, 1, nullptr); }, -1},
        {"curves of a plain surface", [&] { return get_trimmed_surface_loop_curve_count(plane, 0, &count); }, -2},
        {"curves of no such loop", [&] { return get_trimmed_surface_loop_curve_count(holed, 2, &count); }, -3},
        {"curve into null",
         [&] {
             return get_trimmed_surface_loop_curve(holed, 1, 0, points, knotCount, &degree, nullptr, uv.data(),
                                                   weights.data(), &points, &knotCount, &backwards);
         },
         -1},
        {"no such curve",
         [&] {
             return get_trimmed_surface_loop_curve(holed, 1, 1, points, knotCount, &degree, knots.data(), uv.data(),
                                                   weights.data(), &points, &knotCount, &backwards);
         },
         -3},
        {"fit to no tolerance", [&] { return fit_trimmed_surface_loop_curve_in_space(holed, 1, 0, 0.0, &deviation); }, -1},
        {"fit of a polygon loop", [&] { return fit_trimmed_surface_loop_curve_in_space(window, 0, 0, 1e-7, &deviation); }, -3},
    });
}

// The loops of a holed surface read back as polygons within the chord asked for, and polygons
// handed back make a trimmed surface of the same area; what is refused says why.
TEST_F(TrimmedSurfaceApiTest, LoopsReadAsPolygonsAndPolygonsTrimAgain)
{
    const double radius = 0.2;
    const int holed = create_trimmed_surface_with_circular_hole(plane, 1.0, 0.5, radius, nullptr);
    ASSERT_GE(holed, 40000) << lastError();
    std::vector<double> loops[2];
    int outer[2] = {-1, -1};
    for (int k = 0; k < 2; ++k) {
        int count = 0;
        // Room for one point, too little for any loop, so the first call fails with -6 and tells
        // the real count.
        std::vector<double> uv(2);
        ASSERT_EQ(get_trimmed_surface_loop(holed, k, 1e-8, uv.data(), 1, &count, &outer[k]), -6);
        uv.resize(2 * static_cast<std::size_t>(count));
        ASSERT_EQ(get_trimmed_surface_loop(holed, k, 1e-8, uv.data(), count, &count, &outer[k]), 0) << lastError();
        loops[k] = uv;
    }
    EXPECT_EQ(outer[0], 1);
    EXPECT_EQ(outer[1], 0);
    // The outer loop must have a positive area, so this checks its counter-clockwise direction
    // along with its size.
    EXPECT_NEAR(polygonArea(loops[0]), 2.0, 1e-12);
    // The hole runs as its circle does; every corner lies on the circle, and a chord's middle no
    // further than the chord asked for inside it.
    EXPECT_NEAR(std::abs(polygonArea(loops[1])), std::numbers::pi * radius * radius,
                2.0 * std::numbers::pi * radius * 1e-8);
    for (std::size_t k = 0; k < loops[1].size(); k += 2)
        EXPECT_NEAR(std::hypot(loops[1][k] - 1.0, loops[1][k + 1] - 0.5), radius, 1e-12);

    std::vector<double> uv = loops[0];
    uv.insert(uv.end(), loops[1].rbegin(), loops[1].rend()); // a hole given either way round
    // Reversing the flat array also turned each pair round: u1, v1, u2, v2 became v2, u2, v1, u1.
    // Swapping within the pairs gives u2, v2, u1, v1, the hole in the opposite direction with its
    // coordinates in the right order.
    for (std::size_t k = loops[0].size(); k < uv.size(); k += 2)
        std::swap(uv[k], uv[k + 1]);
    // Loop sizes are counted in points, hence half the number of doubles.
    const int sizes[] = {static_cast<int>(loops[0].size() / 2), static_cast<int>(loops[1].size() / 2)};
    const int again = create_polygon_trimmed_surface(plane, 2, sizes, uv.data(), nullptr);
    ASSERT_GE(again, 40000) << lastError();
    // The polygons, followed to 1e-8, hold the closed form's area closer than the circle's own
    // area figure (followed to 1e-7 of the domain's diagonal) does.
    double area = 0.0;
    ASSERT_EQ(get_trimmed_surface_info(again, &area, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_NEAR(area, 2.0 - std::numbers::pi * radius * radius, 2e-8);
    int visible = -1;
    // The centre of the hole stays hidden, so the second loop is still taken as a hole although
    // its direction was reversed.
    ASSERT_EQ(is_point_visible_in_trimmed_surface(again, 1.0, 0.5, &visible), 0);
    EXPECT_EQ(visible, 0);

    int count = 0;
    int isOuter = 0;
    double room[8] = {};
    const double square[] = {0.1, 0.1, 0.9, 0.1, 0.9, 0.9, 0.1, 0.9};
    const double bowTie[] = {0.1, 0.1, 0.9, 0.9, 0.9, 0.1, 0.1, 0.9};
    const double beyond[] = {0.1, 0.1, 3.0, 0.1, 0.9, 0.9};
    // Two loops in one array: the square in the first four points, then a triangle from (0.5, 0.5)
    // to u = 1.5 that cuts through the square's side at u = 0.9. Each is proper by itself, so only
    // their crossing can be refused.
    const double crossing[] = {0.1, 0.1, 0.9, 0.1, 0.9, 0.9, 0.1, 0.9, 0.5, 0.5, 1.5, 0.5, 1.5, 0.8};
    const int four = 4;
    const int three = 3;
    const int two = 2;
    const int squareAndTriangle[] = {4, 3};
    const double nan = std::nan("");
    const double notFinite[] = {0.1, 0.1, nan, 0.1, 0.9, 0.9};
    // Points outside the domain, points that are not finite and loops of fewer than three points
    // give -2; loops that are well formed but cross themselves or each other give -4.
    tolvane_test::expectAllRejected({
        {"loop into null", [&] { return get_trimmed_surface_loop(holed, 0, 1e-8, nullptr, 4, &count, &isOuter); }, -1},
        {"zero chord", [&] { return get_trimmed_surface_loop(holed, 0, 0.0, room, 4, &count, &isOuter); }, -1},
        {"loop of a plain surface", [&] { return get_trimmed_surface_loop(plane, 0, 1e-8, room, 4, &count, &isOuter); }, -2},
        {"no such loop", [&] { return get_trimmed_surface_loop(holed, 2, 1e-8, room, 4, &count, &isOuter); }, -3},
        {"polygons on unknown base", [&] { return create_polygon_trimmed_surface(12345, 1, &four, square, nullptr); }, -1},
        {"no loops", [&] { return create_polygon_trimmed_surface(plane, 0, &four, square, nullptr); }, -2},
        {"two-point loop", [&] { return create_polygon_trimmed_surface(plane, 1, &two, square, nullptr); }, -2},
        {"point beyond the domain", [&] { return create_polygon_trimmed_surface(plane, 1, &three, beyond, nullptr); }, -2},
        {"point not finite", [&] { return create_polygon_trimmed_surface(plane, 1, &three, notFinite, nullptr); }, -2},
        {"self-crossing loop", [&] { return create_polygon_trimmed_surface(plane, 1, &four, bowTie, nullptr); }, -4},
        {"crossing loops",
         [&] { return create_polygon_trimmed_surface(plane, 2, squareAndTriangle, crossing, nullptr); }, -4},
    });
}

// Unlike the test that holds the base again, nothing is restored here: point queries must work
// while the base has no handle.
TEST_F(TrimmedSurfaceApiTest, TrimmedSurfaceKeepsItsBaseAfterTheBaseHandleGoes)
{
    const int holed = create_trimmed_surface_with_circular_hole(plane, 1.0, 0.5, 0.2, nullptr);
    ASSERT_GE(holed, 40000);
    delete_surface(plane);
    int visible = -1;
    ASSERT_EQ(is_point_visible_in_trimmed_surface(holed, 0.1, 0.1, &visible), 0);
    EXPECT_EQ(visible, 1);
    int base = 0;
    EXPECT_EQ(get_trimmed_surface_base_surface(holed, &base), -5);
}

// The loop of points (u, v) read at chord 1e-6.
std::vector<double> loopPolygon(int trimmed, int loop)
{
    // Asks for the count with room for one point, then reads the whole loop. A failure in either
    // step gives an empty list, so callers must check for that before comparing.
    int count = 0;
    int outer = 0;
    std::vector<double> uv(2);
    if (get_trimmed_surface_loop(trimmed, loop, 1e-6, uv.data(), 1, &count, &outer) != -6)
        return {};
    uv.resize(2 * static_cast<std::size_t>(count));
    if (get_trimmed_surface_loop(trimmed, loop, 1e-6, uv.data(), count, &count, &outer) != 0)
        return {};
    return uv;
}

// A surface already trimmed is trimmed again as the surface it lies on: a loop whose side runs
// across the hole of the first trim lands where the same loop lands on the untrimmed base.
TEST_F(TrimmedSurfaceApiTest, ALoopAcrossAnEarlierHoleLandsAsOnTheBase)
{
    // A 4 by 4 net of control points, three coordinates each, filled in order with i outermost. x
    // and y are evenly spaced over 2 by 1, and the sine term lifts z to make the surface wavy.
    double net[4 * 4 * 3];
    int at = 0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            net[at++] = 2.0 * i / 3.0;
            net[at++] = j / 3.0;
            net[at++] = 0.3 * std::sin(2.0 * i + j) * (i % 3 == 0 ? 0.5 : 1.0);
        }
    const int wavy = create_surface_bspline_clamped(net, 4, 4, 3, 3);
    ASSERT_GT(wavy, 0) << lastError();
    // Radius 0.2 about (0.5, 0.5) in parameters removes u from 0.3 to 0.7 along v = 0.5, the
    // middle of the first side drawn below.
    const int holed = create_trimmed_surface_with_circular_hole(wavy, 0.5, 0.5, 0.2, nullptr);
    ASSERT_GE(holed, 40000) << lastError();

    // Chords between surface points, the first side straight through the hole's middle.
    const double corners[4][2] = {{0.2, 0.5}, {0.8, 0.5}, {0.8, 0.9}, {0.2, 0.9}};
    std::vector<int> sides;
    for (int k = 0; k < 4; ++k) {
        // Only the ends of each line are sure to lie on the wavy surface; between them the chord
        // may leave it, so the kernel has to find the side's image on the surface. That is the
        // step an earlier hole could disturb.
        const HostPoint3D a = evaluate_surface_at_parameter(wavy, corners[k][0], corners[k][1]);
        const HostPoint3D b = evaluate_surface_at_parameter(wavy, corners[(k + 1) % 4][0], corners[(k + 1) % 4][1]);
        sides.push_back(create_curve_line(a.x, a.y, a.z, b.x, b.y, b.z));
    }
    // The second value is tightened to 1e-6 and validation, the fifth, is switched off. Both
    // surfaces share the options, so only the base differs.
    const torvex::TrimmedSurfaceOptions options{0.001, 1e-6, 1, 1, 0, 0};
    const int onBase = create_wire_trimmed_surface(wavy, 4, sides.data(), 0, nullptr, nullptr, &options);
    ASSERT_GE(onBase, 40000) << lastError();
    const int again = create_wire_trimmed_surface(holed, 4, sides.data(), 0, nullptr, nullptr, &options);
    ASSERT_GE(again, 40000) << lastError();
    const std::vector<double> expected = loopPolygon(onBase, 0);
    const std::vector<double> found = loopPolygon(again, 0);
    // The helper answers failure with an empty list, and two empty lists would compare equal; this
    // stops the test from passing that way.
    ASSERT_FALSE(expected.empty());
    // The polygons must match in length before they are compared index by index; the loop below
    // would otherwise read past the shorter one.
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t k = 0; k < found.size(); ++k)
        EXPECT_NEAR(found[k], expected[k], 1e-12) << k;
}

namespace ts = tolvane::test_support;

// Loops given as exact B-splines of the parameter plane, one curve after the other, as
// create_spline_trimmed_surface takes them.
struct SplineLoops {
    // Three levels of packing: curveCounts has one entry per loop; degrees, knotCounts and
    // pointCounts have one per curve; the arrays of doubles below run through all curves end to
    // end, with uv holding two values per point. A reader finds a curve's data only by adding up
    // the counts before it.
    std::vector<int> curveCounts, degrees, knotCounts, pointCounts;
    std::vector<double> knots, uv, weights;

    // Must come before the first curve of a loop, since add counts into the last entry; with no
    // loop begun there is no such entry to count into.
    void beginLoop() { curveCounts.push_back(0); }
    // Appends one curve to the current loop. The counts are taken from the vectors themselves, but
    // nothing here checks that they fit together: the caller must supply as many weights as
    // points, and points + degree + 1 knots.
    void add(int degree, const std::vector<double>& k, const std::vector<std::array<double, 2>>& points,
             const std::vector<double>& w)
    {
        ++curveCounts.back();
        degrees.push_back(degree);
        knotCounts.push_back(static_cast<int>(k.size()));
        pointCounts.push_back(static_cast<int>(points.size()));
        knots.insert(knots.end(), k.begin(), k.end());
        for (const auto& p : points)
            uv.insert(uv.end(), p.begin(), p.end());
        weights.insert(weights.end(), w.begin(), w.end());
    }
    // A straight side as a spline of degree 1: two points, equal weights and 2 + 1 + 1 = 4 knots.
    void segment(std::array<double, 2> a, std::array<double, 2> b) { add(1, {0, 0, 1, 1}, {a, b}, {1, 1}); }
    // The rectangle, counter-clockwise, one segment a side.
    void rectangle(double u0, double u1, double v0, double v1)
    {
        beginLoop();
        segment({u0, v0}, {u1, v0});
        segment({u1, v0}, {u1, v1});
        segment({u1, v1}, {u0, v1});
        segment({u0, v1}, {u0, v0});
    }
    // The circle as a rational quadratic of four quarter turns, counter-clockwise unless
    // `clockwise`, as one curve or as two halves.
    void circle(double cu, double cv, double r, bool clockwise, bool halves)
    {
        // The weight of a quarter arc's middle control point, the cosine of 45 degrees. Any other
        // value would bend the arc off the circle.
        const double s = std::sqrt(0.5);
        std::vector<std::array<double, 2>> p{{cu + r, cv},     {cu + r, cv + r}, {cu, cv + r},
                                             {cu - r, cv + r}, {cu - r, cv},     {cu - r, cv - r},
                                             {cu, cv - r},     {cu + r, cv - r}, {cu + r, cv}};
        std::vector<double> w{1, s, 1, s, 1, s, 1, s, 1};
        // Points and weights are turned round together to stay paired. The knots need no change,
        // because they are spaced alike from either end.
        if (clockwise) {
            std::reverse(p.begin(), p.end());
            std::reverse(w.begin(), w.end());
        }
        beginLoop();
        if (!halves) {
            add(2, {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1}, p, w);
            return;
        }
        // The first half takes points 0 to 4 with 5 + 2 + 1 = 8 knots. The second starts again at
        // point 4, so the halves meet exactly, and its knots carry on from 0.5.
        add(2, {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.5}, {p.begin(), p.begin() + 5}, {w.begin(), w.begin() + 5});
        add(2, {0.5, 0.5, 0.5, 0.75, 0.75, 1, 1, 1}, {p.begin() + 4, p.end()}, {w.begin() + 4, w.end()});
    }
    // Passes the packed arrays with default options and returns the new handle or a negative code,
    // which lets the tests of bad input use it for the refusals too.
    int create(int base) const
    {
        return create_spline_trimmed_surface(base, static_cast<int>(curveCounts.size()), curveCounts.data(),
                                             degrees.data(), knotCounts.data(), knots.data(), pointCounts.data(),
                                             uv.data(), weights.data(), nullptr);
    }
};

// A rectangle less up to two discs, drawn tiny or large, close to the sides and to each other:
// the area is the closed form's and points are visible exactly where they lie in the rectangle
// and outside every disc.
TEST_F(TrimmedSurfaceApiTest, SplineLoopsBoundTheRectangleLessTheDiscsHoweverTheyAreGiven)
{
    // A fixed seed, so a failing case number points to the same shape on each run.
    ts::HardInputRandom random(8113);
    for (int c = 0; c < 60; ++c) {
        SCOPED_TRACE(c);
        const double u0 = random.uniform(0.0, 0.3), u1 = random.uniform(1.7, 2.0);
        const double v0 = random.uniform(0.0, 0.2), v1 = random.uniform(0.8, 1.0);
        SplineLoops loops;
        loops.rectangle(u0, u1, v0, v1);
        struct Disc {
            double u, v, r;
        };
        std::vector<Disc> discs;
        // The expected area starts as the full rectangle and loses each disc as it is drawn.
        double area = (u1 - u0) * (v1 - v0);
        const int holes = random.integer(1, 2);
        for (int h = 0; h < holes; ++h) {
            // The discs keep to their own half of the rectangle, a small share of their radius
            // from its side.
            const double left = h == 0 ? u0 : 0.5 * (u0 + u1), right = holes == 1 || h == 1 ? u1 : 0.5 * (u0 + u1);
            // Drawn on a logarithmic scale, so that tiny radii near 1e-4 come up as readily as
            // large ones.
            const double r = random.logUniform(1e-4, 0.45 * std::min(right - left, v1 - v0));
            const double clear = r * random.logUniform(1e-3, 1.0);
            const Disc d{random.uniform(left + r + clear, right - r - clear), random.uniform(v0 + r + clear, v1 - r - clear), r};
            // Neither choice enters the expected area or visibility, which is how the test shows
            // that direction and splitting make no difference.
            const bool halves = random.chance(0.5);
            const bool clockwise = random.chance(0.5);
            loops.circle(d.u, d.v, d.r, clockwise, halves);
            discs.push_back(d);
            area -= std::numbers::pi * r * r;
        }
        const int trimmed = loops.create(plane);
        ASSERT_GE(trimmed, 40000) << lastError();
        double measured = 0.0;
        int count = 0;
        ASSERT_EQ(get_trimmed_surface_info(trimmed, &measured, &count, nullptr, nullptr, nullptr), 0);
        // A circle in two halves still counts as one loop, so the count depends on the number of
        // discs alone.
        EXPECT_EQ(count, holes + 1);
        // The kernel follows the loops to 1e-7 of the domain's diagonal.
        EXPECT_NEAR(measured, area, 1e-7 * std::sqrt(5.0) * 20.0);
        for (int k = 0; k < 200; ++k) {
            // Drawn over the whole plane and not just the rectangle, so points outside the outer
            // loop are tried as well.
            const double u = random.uniform(0.0, 2.0), v = random.uniform(0.0, 1.0);
            double margin = std::min({std::abs(u - u0), std::abs(u - u1), std::abs(v - v0), std::abs(v - v1)});
            bool inside = u > u0 && u < u1 && v > v0 && v < v1;
            for (const Disc& d : discs) {
                // Signed distance from the circle: negative within the disc, positive outside.
                const double off = std::hypot(u - d.u, v - d.v) - d.r;
                margin = std::min(margin, std::abs(off));
                inside = inside && off > 0.0;
            }
            // Points this close to a boundary are left out, because the kernel's loops may be off
            // by about 2.2e-7 and could rightly put such a point on either side.
            if (margin < 1e-6)
                continue;
            int visible = -1;
            ASSERT_EQ(is_point_visible_in_trimmed_surface(trimmed, u, v, &visible), 0);
            EXPECT_EQ(visible, inside ? 1 : 0) << u << ", " << v;
        }
        // Releases each round's surface, so the 60 rounds do not pile up in the registry.
        delete_surface(trimmed);
    }
}

TEST_F(TrimmedSurfaceApiTest, BadSplineLoopsAreRefusedAndStoreNothing)
{
    const auto holed = [](double cu, double cv, double r) {
        SplineLoops loops;
        loops.rectangle(0.1, 1.9, 0.1, 0.9);
        loops.circle(cu, cv, r, false, false);
        return loops;
    };
    const SplineLoops good = holed(1.0, 0.5, 0.2);
    // Copies the good loops and alters the copy, so each case below differs from a working input
    // in a single number.
    const auto changed = [&](auto change) {
        SplineLoops loops = good;
        change(loops);
        return loops;
    };
    const SplineLoops noCurves = changed([](SplineLoops& l) { l.curveCounts[1] = 0; });
    // Each side has the knots 0, 0, 1, 1, so index 5 is the second knot of the second side, which
    // becomes 0, -3, 1, 1 and falls.
    const SplineLoops badKnots = changed([](SplineLoops& l) { l.knots[5] = -3.0; });
    const SplineLoops notFinite = changed([](SplineLoops& l) { l.uv[3] = std::nan(""); });
    // With radius 0.7 about v = 0.5 the circle reaches from v = -0.2 to 1.2, past the plane on
    // both sides.
    const SplineLoops beyond = holed(1.0, 0.5, 0.7);
    // Three sides of a square; the end at (0.1, 0.9) is 0.8 away from the start, far too wide a
    // gap to bridge.
    SplineLoops open;
    open.beginLoop();
    open.segment({0.1, 0.1}, {0.9, 0.1});
    open.segment({0.9, 0.1}, {0.9, 0.9});
    open.segment({0.9, 0.9}, {0.1, 0.9});
    // Closes properly, but its first and third sides cross at (0.5, 0.5), so the crossing is the
    // only thing to refuse.
    SplineLoops bowTie;
    bowTie.beginLoop();
    bowTie.segment({0.1, 0.1}, {0.9, 0.9});
    bowTie.segment({0.9, 0.9}, {0.9, 0.1});
    bowTie.segment({0.9, 0.1}, {0.1, 0.9});
    bowTie.segment({0.1, 0.9}, {0.1, 0.1});
    // The circle spans u from 1.55 to 1.95: across the outer loop's side at 1.9 but still within
    // the domain, which ends at 2. That is why this gives -4, where the hole beyond the domain
    // gives -2.
    const SplineLoops crossing = holed(1.75, 0.5, 0.2);
    const int one = 1;
    tolvane_test::expectAllRejected({
        {"unknown base", [&] { return good.create(12345); }, -1},
        {"no loops",
         [&] {
             return create_spline_trimmed_surface(plane, 0, good.curveCounts.data(), good.degrees.data(),
                                                  good.knotCounts.data(), good.knots.data(), good.pointCounts.data(),
                                                  good.uv.data(), good.weights.data(), nullptr);
         },
         -2},
        {"null knots",
         [&] {
             return create_spline_trimmed_surface(plane, 1, &one, good.degrees.data(), good.knotCounts.data(), nullptr,
                                                  good.pointCounts.data(), good.uv.data(), nullptr, nullptr);
         },
         -2},
        {"loop without curves", [&] { return noCurves.create(plane); }, -2},
        {"knots that fall", [&] { return badKnots.create(plane); }, -2},
        {"point not finite", [&] { return notFinite.create(plane); }, -2},
        {"hole beyond the domain", [&] { return beyond.create(plane); }, -2},
        {"loop that does not close", [&] { return open.create(plane); }, -4},
        {"self-crossing loop", [&] { return bowTie.create(plane); }, -4},
        {"hole across the outer loop", [&] { return crossing.create(plane); }, -4},
    });
    // The unchanged loops must still be accepted after all the refusals, which shows that the
    // alterations caused them and that they left the plane usable.
    EXPECT_GE(good.create(plane), 40000) << lastError();
}

} // namespace
