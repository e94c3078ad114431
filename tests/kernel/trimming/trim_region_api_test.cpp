/*
 * Exercises the handle-based functions that combine trimmed surfaces by union, intersection and
 * difference, find boundary crossings and locate the loops around a point. The tests build regions
 * from circles, lines, polygons and splines on one plane, run an operation, and compare the stored
 * area with a closed form or an area identity. Many also sample points and compare their
 * visibility with the Boolean rule applied to the exact shapes. Results are themselves handles, so
 * some tests feed them back in as operands. The remaining tests pin error codes, room checks and
 * empty results.
 */
#include "interface/bad_input_support.h"
#include "trimming/mesh_triangles.h"

#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

using tolvane_test::lastError;

// Lens of two discs of radius r whose centres lie d apart.
double lens(double r, double d) { return 2 * r * r * std::acos(d / (2 * r)) - 0.5 * d * std::sqrt(4 * r * r - d * d); }

// Supplies a plane whose parameters equal its x and y, and two trimmed surfaces on it. Created
// trimmed surfaces have handles from 40000 up, so a single lower bound on the handle catches a
// failed creation as well as a handle of another kind.
class TrimRegionApiTest : public tolvane_test::RegistryTest {
protected:
    // z = 0 over [0, 2] x [0, 1]; two holed surfaces whose holes of radius 0.3 lie 0.4 apart.
    void SetUp() override
    {
        RegistryTest::SetUp();
        plane = create_surface_plane(0, 0, 0, 2, 0, 0, 0, 1, 0);
        // The holes span u from 0.5 to 1.1 and from 0.9 to 1.5. They overlap in a lens, since 0.4
        // is less than the two radii together, and both stay clear of the domain's edge.
        first = create_trimmed_surface_with_circular_hole(plane, 0.8, 0.5, r, nullptr);
        second = create_trimmed_surface_with_circular_hole(plane, 1.2, 0.5, r, nullptr);
        ASSERT_GE(first, 40000) << lastError();
        ASSERT_GE(second, 40000) << lastError();
    }

    // Returns -1 when the query fails, a value that no region's area can match, so the caller's
    // comparison fails too. EXPECT is used because ASSERT needs a function that returns void.
    // Outputs that are not wanted are passed as null.
    static double area(int handle)
    {
        double a = -1.0;
        EXPECT_EQ(get_trimmed_surface_info(handle, &a, nullptr, nullptr, nullptr, nullptr), 0) << lastError();
        return a;
    }

    const double r = 0.3;
    int plane = 0;
    int first = 0;
    int second = 0;
};

TEST_F(TrimRegionApiTest, BooleanOfTwoHoledSurfacesStoresTheClosedFormRegions)
{
    const double pi = std::numbers::pi;
    // The operands are the plane less a hole, so the rules act on the holes in reverse. With
    // lens(0.3, 0.4) = 0.0619, the union hides only the lens and keeps 1.9381; the intersection
    // hides both holes and keeps 1.4965; the difference is the second hole less the lens, 0.2208.
    const struct {
        const char* operation;
        double area;
        // The point (0.6, 0.5) lies 0.2 from the first hole's centre and 0.6 from the second's, so
        // only the second surface shows it: visible in the union, hidden in the intersection. The
        // point (1.4, 0.5) is the mirror case, shown by the first surface only.
        double u, v; // a point whose visibility tells the operations apart
        int visible;
    } cases[] = {
        {"union", 2.0 - lens(r, 0.4), 0.6, 0.5, 1},
        {"intersection", 2.0 - (2 * pi * r * r - lens(r, 0.4)), 0.6, 0.5, 0},
        {"difference", pi * r * r - lens(r, 0.4), 1.4, 0.5, 1},
    };
    for (const auto& c : cases) {
        int handles[4] = {};
        // Starts at an impossible count, so a call that returns 0 without writing it is noticed.
        int count = -1;
        ASSERT_EQ(boolean_trimmed_surfaces(first, second, c.operation, handles, 4, &count), 0) << lastError();
        ASSERT_EQ(count, 1) << c.operation;
        EXPECT_NEAR(area(handles[0]), c.area, 1e-6) << c.operation;
        int visible = -1;
        ASSERT_EQ(is_point_visible_in_trimmed_surface(handles[0], c.u, c.v, &visible), 0);
        EXPECT_EQ(visible, c.visible) << c.operation;
        // The result must refer to the same base handle as its operands, which is what lets it
        // serve as an operand again.
        int base = 0;
        ASSERT_EQ(get_trimmed_surface_base_surface(handles[0], &base), 0);
        EXPECT_EQ(base, plane);
    }
}

// Regions whose boundaries coincide or touch: two discs cut by the same circle, and a square that
// the disc touches on two sides.
TEST_F(TrimRegionApiTest, BooleanOfIdenticalAndTangentDiscsStoresTheClosedFormRegions)
{
    const double pi = std::numbers::pi;
    int circle = create_curve_circle(0.8, 0.5, 0, r, 0, 0, 1);
    // Both discs are built from one curve handle, so their boundaries coincide along their whole
    // length and not just at some points.
    const int disc = create_wire_trimmed_surface(plane, 1, &circle, 0, nullptr, nullptr, nullptr);
    const int same = create_wire_trimmed_surface(plane, 1, &circle, 0, nullptr, nullptr, nullptr);
    // The square covers 1.0 x 0.8 = 0.8. The disc spans u from 0.5 to 1.1 and v from 0.2 to 0.8,
    // so it lies inside and touches the left side at (0.5, 0.5) and the bottom at (0.8, 0.2). The
    // difference is therefore 0.8 - 0.2827 = 0.5173, and the union adds nothing to the square.
    const double corners[4][2] = {{0.5, 0.2}, {1.5, 0.2}, {1.5, 1.0}, {0.5, 1.0}};
    int sides[4] = {};
    // The remainder joins the last side to the first corner, closing the loop counter-clockwise.
    for (int k = 0; k < 4; ++k)
        sides[k] = create_curve_line(corners[k][0], corners[k][1], 0, corners[(k + 1) % 4][0], corners[(k + 1) % 4][1], 0);
    const int square = create_wire_trimmed_surface(plane, 4, sides, 0, nullptr, nullptr, nullptr);
    ASSERT_GE(disc, 40000) << lastError();
    ASSERT_GE(same, 40000) << lastError();
    ASSERT_GE(square, 40000) << lastError();
    const struct {
        int first, second;
        const char* operation;
        double area;
    } cases[] = {
        {disc, same, "union", pi * r * r},
        {disc, same, "intersection", pi * r * r},
        {square, disc, "difference", 0.8 - pi * r * r},
        {square, disc, "union", 0.8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        int handles[4] = {};
        int count = -1;
        ASSERT_EQ(boolean_trimmed_surfaces(c.first, c.second, c.operation, handles, 4, &count), 0) << lastError();
        ASSERT_EQ(count, 1);
        EXPECT_NEAR(area(handles[0]), c.area, 1e-6);
    }
}

// Centre and radius in the plane's parameters, which here are also its x and y; mesh vertices can
// thus be compared with a circle directly.
struct Circle {
    double u, v, radius;
};

// The visible region's mesh over a 30 x 30 grid of the [0, 2] x [0, 1] plane covers the crescent
// inside `outer` and outside `inner` once: its triangles lie in it, as far as the loops' polygons
// (5 % of the grid spacing from their circles) allow, and their areas add up to its own.
void expectMeshTilesCrescent(int handle, const Circle& outer, const Circle& inner)
{
    constexpr int n = 30;
    constexpr int kRoom = 200000;
    // With n = 30 this is 0.05 / 29 = 0.0017, measured on the spacing in v, the shorter direction
    // of the domain and so the finer one.
    const double sag = 0.05 / (n - 1);
    // Room is passed to the call as a number of vertices and a number of indices, while a vertex
    // takes three doubles; hence 3 * kRoom here and plain kRoom in the call.
    std::vector<double> vertices(3 * kRoom);
    std::vector<int> indices(3 * kRoom);
    int vertexCount = 0;
    int indexCount = 0;
    ASSERT_EQ(tessellate_trimmed_surface_visible_region(handle, n, n, vertices.data(), indices.data(), kRoom, 3 * kRoom,
                                                        &vertexCount, &indexCount),
              0)
        << lastError();
    double meshArea = 0.0;
    for (const auto& t : tolvane_test::meshTriangles(vertices, indices, indexCount)) {
        // The two bounds differ because both loops are polygons inscribed in their circles. Inside
        // the outer circle that keeps triangles strictly within it, but around the hole it lets
        // them reach past the circle by up to the sag.
        EXPECT_LT(std::hypot(t.x - outer.u, t.y - outer.v), outer.radius);
        EXPECT_GT(std::hypot(t.x - inner.u, t.y - inner.v), inner.radius - sag);
        meshArea += t.area;
    }
    const double pi = std::numbers::pi;
    // Each polygon can differ from its circle by a strip no wider than the sag, so the allowance
    // is the sag times both circumferences. For radii 0.3 and 0.2 that is 0.0054 against an area
    // of 0.1571. Triangles laid twice push the sum up and gaps pull it down.
    EXPECT_NEAR(meshArea, pi * (outer.radius * outer.radius - inner.radius * inner.radius),
                sag * 2 * pi * (outer.radius + inner.radius));
}

// A disc and a smaller one tangent to it from inside, touching at one point whichever way round,
// the gap between their circles from tens of tolerances to a third of the radius: the difference is
// the crescent between them, a hole touching its outer loop at the tangent point.
TEST_F(TrimRegionApiTest, BooleanOfADiscAndOneTangentInsideItStoresTheCrescent)
{
    const double pi = std::numbers::pi;
    for (const std::uint64_t seed : {5u, 105u, 4105u}) {
        // A fixed seed makes a failure repeatable. The cases depend on the order of the draws, so
        // adding or moving a draw changes every later shape and sample for that seed.
        tolvane::test_support::HardInputRandom random(seed);
        for (int k = 0; k < 4; ++k) {
            const double radius = random.uniform(0.2, 0.35);
            // The first round takes a gap close to the tolerance; the others spread it
            // logarithmically, so that small gaps turn up as readily as large ones.
            const double gap = k == 0 ? random.uniform(3e-5, 1e-4) : random.logUniform(1e-3, 0.3 * radius);
            const double angle = random.uniform(0.0, 2 * pi);
            // With a radius of at most 0.35 the disc stays within u from 0.05 to 1.95 and v from
            // 0.15 to 0.85, so the domain's edge never cuts it.
            const double cu = random.uniform(0.4, 1.6);
            const double cv = 0.5;
            const double inner = radius - gap;
            // Moving the centre by exactly the gap, the difference of the radii, makes the circles
            // touch from inside. With radius 0.3 and gap 0.05 the inner circle of radius 0.25
            // reaches 0.05 + 0.25 = 0.3 in the direction of the angle, and falls short of the
            // outer circle everywhere else.
            const double iu = cu + gap * std::cos(angle);
            const double iv = cv + gap * std::sin(angle);
            int outerCircle = create_curve_circle(cu, cv, 0, radius, 0, 0, 1);
            int innerCircle = create_curve_circle(iu, iv, 0, inner, 0, 0, 1);
            const int disc = create_wire_trimmed_surface(plane, 1, &outerCircle, 0, nullptr, nullptr, nullptr);
            const int tangent = create_wire_trimmed_surface(plane, 1, &innerCircle, 0, nullptr, nullptr, nullptr);
            ASSERT_GE(disc, 40000) << lastError();
            ASSERT_GE(tangent, 40000) << lastError();
            SCOPED_TRACE("seed " + std::to_string(seed) + ", gap " + std::to_string(gap));
            // The parameter r hides the fixture's hole radius inside this lambda.
            const auto inDisc = [&](double u, double v, double r, double au, double av) {
                return std::hypot(u - au, v - av) < r;
            };
            // The tangent disc lies wholly inside the other, so the union is the large disc, the
            // intersection the small one, and only the difference has two loops.
            const struct {
                const char* operation;
                double area;
                std::function<bool(bool, bool)> rule;
            } cases[] = {
                {"union", pi * radius * radius, [](bool a, bool b) { return a || b; }},
                {"intersection", pi * inner * inner, [](bool a, bool b) { return a && b; }},
                {"difference", pi * (radius * radius - inner * inner), [](bool a, bool b) { return a && !b; }},
            };
            for (const auto& c : cases) {
                SCOPED_TRACE(c.operation);
                int handles[4] = {};
                int count = -1;
                ASSERT_EQ(boolean_trimmed_surfaces(disc, tangent, c.operation, handles, 4, &count), 0) << lastError();
                ASSERT_EQ(count, 1);
                // The circles' own area figures are followed to about 1e-7 of the domain.
                double stored = -1.0;
                ASSERT_EQ(get_trimmed_surface_info(handles[0], &stored, nullptr, nullptr, nullptr, nullptr), 0) << lastError();
                EXPECT_NEAR(stored, c.area, 1e-6);
                // The conversion to std::string compares the text; comparing two const char
                // pointers would compare addresses.
                if (std::string(c.operation) == "difference") {
                    expectMeshTilesCrescent(handles[0], {cu, cv, radius}, {iu, iv, inner});
                }
                for (int s = 0; s < 200; ++s) {
                    const double u = cu + random.uniform(-radius, radius);
                    const double v = cv + random.uniform(-radius, radius);
                    // Points this close to a circle are skipped, because there the curve's
                    // tolerance and not the Boolean rule decides the side.
                    if (std::abs(std::hypot(u - cu, v - cv) - radius) < 1e-5 ||
                        std::abs(std::hypot(u - iu, v - iv) - inner) < 1e-5)
                        continue;
                    int visible = -1;
                    ASSERT_EQ(is_point_visible_in_trimmed_surface(handles[0], u, v, &visible), 0);
                    EXPECT_EQ(visible == 1, c.rule(inDisc(u, v, radius, cu, cv), inDisc(u, v, inner, iu, iv)))
                        << u << ", " << v;
                }
            }
        }
    }
}

// The crescent a Boolean stores, its hole touching its outer loop, taken as an operand with a
// square across the touching point or cutting the crescent clear of it: each operation succeeds,
// the areas obey inclusion–exclusion and the sampled points clear of the boundaries are visible
// by the rule. The crescent's curves are pieces of splines whose knots no longer run over [0, 1],
// and cutting the crescent beside its touching point leaves a piece that narrows to that point
// between two of its own curves.
TEST_F(TrimRegionApiTest, ABooleanTakesTheCrescentItStoredAsAnOperand)
{
    const double pi = std::numbers::pi;
    for (const std::uint64_t seed : {8u, 108u}) {
        tolvane::test_support::HardInputRandom random(seed);
        const double radius = random.uniform(0.25, 0.35);
        const double inner = radius * random.uniform(0.3, 0.8);
        const double angle = random.uniform(0.0, 2 * pi);
        const Circle outer{1.0, 0.5, radius};
        // The centre offset of radius - inner puts the hole's touching point at the outer circle's
        // own point for the same angle, which is computed below as (tu, tv).
        const Circle hole{1.0 + (radius - inner) * std::cos(angle), 0.5 + (radius - inner) * std::sin(angle), inner};
        int outerCircle = create_curve_circle(outer.u, outer.v, 0, outer.radius, 0, 0, 1);
        int innerCircle = create_curve_circle(hole.u, hole.v, 0, hole.radius, 0, 0, 1);
        const int disc = create_wire_trimmed_surface(plane, 1, &outerCircle, 0, nullptr, nullptr, nullptr);
        const int tangent = create_wire_trimmed_surface(plane, 1, &innerCircle, 0, nullptr, nullptr, nullptr);
        int crescent = 0;
        int count = -1;
        // There is room for one handle only, so a difference that fell into pieces would be
        // refused here.
        ASSERT_EQ(boolean_trimmed_surfaces(disc, tangent, "difference", &crescent, 1, &count), 0) << lastError();
        const double crescentArea = pi * (radius * radius - inner * inner);
        const auto inCrescent = [&](double u, double v) {
            return std::hypot(u - outer.u, v - outer.v) < outer.radius && std::hypot(u - hole.u, v - hole.v) > hole.radius;
        };
        const double tu = outer.u + radius * std::cos(angle);
        const double tv = outer.v + radius * std::sin(angle);
        // The first square is 0.1 wide and centred on the touching point. The second spans v from
        // 0.1 to 0.9, beyond the disc's largest reach of 0.15 to 0.85, so it takes a full strip
        // out of the crescent.
        const struct {
            const char* name;
            double u0, v0, u1, v1;
        } squares[] = {{"across the touching point", tu - 0.05, tv - 0.05, tu + 0.05, tv + 0.05},
                       {"cutting the crescent clear of it", outer.u - 0.5 * radius, 0.1, outer.u + 0.5 * radius, 0.9}};
        for (const auto& sq : squares) {
            SCOPED_TRACE(std::string("seed ") + std::to_string(seed) + ", " + sq.name);
            // Corners run counter-clockwise as u, v pairs; the first one is not repeated, and the
            // loop's count is 4.
            const double uv[] = {sq.u0, sq.v0, sq.u1, sq.v0, sq.u1, sq.v1, sq.u0, sq.v1};
            const int four = 4;
            const int square = create_polygon_trimmed_surface(plane, 1, &four, uv, nullptr);
            ASSERT_GE(square, 40000) << lastError();
            const auto inSquare = [&](double u, double v) { return u > sq.u0 && u < sq.u1 && v > sq.v0 && v < sq.v1; };
            // Distances to the square are taken to the full lines through its sides. This drops a
            // few points that are clear of the square itself, but never keeps one that is too
            // close to it.
            const auto clear = [&](double u, double v) {
                return std::abs(std::hypot(u - outer.u, v - outer.v) - outer.radius) > 1e-5 &&
                       std::abs(std::hypot(u - hole.u, v - hole.v) - hole.radius) > 1e-5 &&
                       std::min({std::abs(u - sq.u0), std::abs(u - sq.u1), std::abs(v - sq.v0), std::abs(v - sq.v1)}) > 1e-5;
            };
            const struct {
                const char* operation;
                std::function<bool(bool, bool)> rule;
            } cases[] = {{"union", [](bool a, bool b) { return a || b; }},
                         {"intersection", [](bool a, bool b) { return a && b; }},
                         {"difference", [](bool a, bool b) { return a && !b; }}};
            // Indexed like the cases: 0 is the union, 1 the intersection and 2 the difference. The
            // area checks after the loop rely on that order.
            double areas[3] = {};
            for (int c = 0; c < 3; ++c) {
                SCOPED_TRACE(cases[c].operation);
                int handles[4] = {};
                ASSERT_EQ(boolean_trimmed_surfaces(crescent, square, cases[c].operation, handles, 4, &count), 0) << lastError();
                // A cut may leave several surfaces, so their areas are summed; an empty result
                // leaves the area at 0.
                for (int k = 0; k < count; ++k)
                    areas[c] += area(handles[k]);
                for (int s = 0; s < 400; ++s) {
                    const double u = random.uniform(0.6, 1.4);
                    const double v = random.uniform(0.1, 0.9);
                    if (!clear(u, v))
                        continue;
                    // The pieces together form the result, so a point counts as visible when at
                    // least one of them shows it.
                    bool visible = false;
                    for (int k = 0; k < count; ++k) {
                        int in = 0;
                        ASSERT_EQ(is_point_visible_in_trimmed_surface(handles[k], u, v, &in), 0);
                        visible = visible || in == 1;
                    }
                    EXPECT_EQ(visible, cases[c].rule(inCrescent(u, v), inSquare(u, v))) << u << ", " << v;
                }
            }
            const double squareArea = (sq.u1 - sq.u0) * (sq.v1 - sq.v0);
            // The overlap of a crescent and a square has no simple formula, so the results are
            // checked against each other. What the union counts once the intersection supplies a
            // second time, and the difference and intersection together rebuild the crescent.
            EXPECT_NEAR(areas[0] + areas[1], crescentArea + squareArea, 1e-6);
            EXPECT_NEAR(areas[2] + areas[1], crescentArea, 1e-6);
        }
    }
}

TEST_F(TrimRegionApiTest, BoundaryCrossingsAndContainingLoopsAreTheKnownOnes)
{
    // Room is counted in points, two doubles each: 20 doubles hold 10 crossings.
    double points[20] = {};
    int count = -1;
    ASSERT_EQ(get_trimmed_surface_boundary_crossings(first, second, points, 10, &count), 0) << lastError();
    // The holes cross at (1, 0.5 +- sqrt(r^2 - 0.2^2)); the two domain rectangles touch at their corners.
    int holeCrossings = 0;
    for (int i = 0; i < count; ++i) {
        // The corners have u = 0 or 2, so u = 1 singles out the holes' crossings. Their height is
        // sqrt(0.09 - 0.04) = 0.2236 above or below 0.5.
        if (std::abs(points[2 * i] - 1.0) < 1e-9) {
            EXPECT_NEAR(std::abs(points[2 * i + 1] - 0.5), std::sqrt(r * r - 0.04), 1e-9);
            ++holeCrossings;
        } else {
            EXPECT_TRUE((points[2 * i] == 0.0 || points[2 * i] == 2.0) && (points[2 * i + 1] == 0.0 || points[2 * i + 1] == 1.0))
                << points[2 * i] << ", " << points[2 * i + 1];
        }
    }
    EXPECT_EQ(holeCrossings, 2);
    // Two crossings of the holes and one touch at each of the four shared corners.
    EXPECT_EQ(count, 6);

    // Loop 0 is the outer boundary and loop 1 the hole around (0.8, 0.5). The point (1.1, 0.5)
    // lies on the hole's circle and counts as contained. The point at u = 3 is outside the domain
    // and gives an empty list, not an error.
    const struct {
        double u, v;
        std::vector<int> loops;
    } cases[] = {{0.8, 0.5, {0, 1}}, {0.1, 0.1, {0}}, {1.1, 0.5, {0, 1}}, {3.0, 0.5, {}}};
    for (const auto& c : cases) {
        int loops[4] = {-1, -1, -1, -1};
        int found = -1;
        ASSERT_EQ(find_trim_loops_containing_point(first, c.u, c.v, loops, 4, &found), 0) << lastError();
        EXPECT_EQ(std::vector<int>(loops, loops + found), c.loops) << c.u << ", " << c.v;
    }
}

TEST_F(TrimRegionApiTest, BadInputIsRefusedAndStoresNothing)
{
    // A rectangular trim is a trimmed surface as well, yet the Boolean takes it for an unsuitable
    // handle and answers -2.
    const int window = create_rectangular_trimmed_surface(plane, 0.5, 1.5, 0.2, 0.8, 1, 1, nullptr);
    // Has the same geometry as the fixture's plane but its own handle: base surfaces are matched
    // by handle and not by shape, which is what the -5 rows expect.
    const int otherPlane = create_surface_plane(0, 0, 0, 2, 0, 0, 0, 1, 0);
    const int elsewhere = create_trimmed_surface_with_circular_hole(otherPlane, 1.0, 0.5, 0.2, nullptr);
    ASSERT_GE(window, 40000);
    ASSERT_GE(elsewhere, 40000);
    int handles[2] = {};
    int count = 0;
    double points[4] = {};
    const double nan = std::nan("");
    // Each row holds a label, a call and the code it must return: -1 for bad arguments, -2 for a
    // handle that is unknown or of the wrong kind, -5 for different bases and -6 for too little
    // room.
    tolvane_test::expectAllRejected({
        {"null handles", [&] { return boolean_trimmed_surfaces(first, second, "union", nullptr, 2, &count); }, -1},
        {"null count", [&] { return boolean_trimmed_surfaces(first, second, "union", handles, 2, nullptr); }, -1},
        {"no room", [&] { return boolean_trimmed_surfaces(first, second, "union", handles, 0, &count); }, -1},
        {"misspelt operation", [&] { return boolean_trimmed_surfaces(first, second, "unoin", handles, 2, &count); }, -1},
        {"null operation", [&] { return boolean_trimmed_surfaces(first, second, nullptr, handles, 2, &count); }, -1},
        {"unknown handle", [&] { return boolean_trimmed_surfaces(first, 999, "union", handles, 2, &count); }, -2},
        {"plain surface", [&] { return boolean_trimmed_surfaces(plane, second, "union", handles, 2, &count); }, -2},
        {"rectangular trim", [&] { return boolean_trimmed_surfaces(window, second, "union", handles, 2, &count); }, -2},
        {"other base", [&] { return boolean_trimmed_surfaces(first, elsewhere, "union", handles, 2, &count); }, -5},
        {"crossings into null",
         [&] { return get_trimmed_surface_boundary_crossings(first, second, nullptr, 2, &count); }, -1},
        {"crossings of unknown", [&] { return get_trimmed_surface_boundary_crossings(first, 999, points, 2, &count); }, -2},
        {"crossings on other bases",
         [&] { return get_trimmed_surface_boundary_crossings(first, elsewhere, points, 2, &count); }, -5},
        {"too many crossings", [&] { return get_trimmed_surface_boundary_crossings(first, second, points, 2, &count); }, -6},
        {"loops into null", [&] { return find_trim_loops_containing_point(first, 0.8, 0.5, nullptr, 2, &count); }, -1},
        {"loops at NaN", [&] { return find_trim_loops_containing_point(first, nan, 0.5, handles, 2, &count); }, -1},
        {"loops of a plain surface", [&] { return find_trim_loops_containing_point(plane, 0.8, 0.5, handles, 2, &count); }, -2},
        {"too many loops", [&] { return find_trim_loops_containing_point(first, 0.8, 0.5, handles, 1, &count); }, -6},
    });
    // Left by the last row, where the point lies in both loops but there is room for one. Keep
    // that row last, since later calls could overwrite the count.
    EXPECT_EQ(count, 2) << "the room needed";
}

TEST_F(TrimRegionApiTest, ResultThatDoesNotFitStoresNothingAndNamesTheCount)
{
    // The discs end at u = 0.7 and begin at u = 1.3, so their union cannot be a single region.
    int left = create_curve_circle(0.5, 0.5, 0, 0.2, 0, 0, 1);
    int right = create_curve_circle(1.5, 0.5, 0, 0.2, 0, 0, 1);
    const int leftDisc = create_wire_trimmed_surface(plane, 1, &left, 0, nullptr, nullptr, nullptr);
    const int rightDisc = create_wire_trimmed_surface(plane, 1, &right, 0, nullptr, nullptr, nullptr);
    ASSERT_GE(leftDisc, 40000) << lastError();
    ASSERT_GE(rightDisc, 40000) << lastError();
    // The value -7 is a marker; finding it unchanged after the refusal shows that no handle was
    // written.
    int handles[2] = {-7, -7};
    int count = 0;
    tolvane_test::expectAllRejected({
        {"two surfaces, room for one",
         [&] { return boolean_trimmed_surfaces(leftDisc, rightDisc, "union", handles, 1, &count); }, -6},
    });
    EXPECT_EQ(count, 2);
    EXPECT_EQ(handles[0], -7);
    // The count reported by the refused call is enough room for the same call to succeed.
    ASSERT_EQ(boolean_trimmed_surfaces(leftDisc, rightDisc, "union", handles, 2, &count), 0) << lastError();
    EXPECT_EQ(count, 2);
    // An empty region is a success with a count of 0, so callers must check the count before they
    // use a handle.
    ASSERT_EQ(boolean_trimmed_surfaces(leftDisc, rightDisc, "intersection", handles, 2, &count), 0) << lastError();
    EXPECT_EQ(count, 0) << "discs apart have no common region";
}

// The two halves of a plane snip share their cut edge: their union is the whole domain again
// (the shared edge leaves no seam), their intersection is empty, and each less the other is itself.
TEST_F(TrimRegionApiTest, SnipHalvesUniteIntoTheWholeAndShareNoRegion)
{
    int front = 0;
    int back = 0;
    // Success is 1 for this call, unlike the 0 returned by the Boolean functions.
    ASSERT_EQ(snip_surface_with_plane(plane, 0.7, 0, 0, 1, 1, 0, 0, 0, &front, &back), 1) << lastError();
    int handles[2] = {};
    int count = -1;
    ASSERT_EQ(boolean_trimmed_surfaces(front, back, "union", handles, 2, &count), 0) << lastError();
    ASSERT_EQ(count, 1);
    EXPECT_NEAR(area(handles[0]), 2.0, 1e-9);
    int visible = -1;
    // The probe has v = 0, on the edge of the domain, and points on the boundary count as visible.
    ASSERT_EQ(is_point_visible_in_trimmed_surface(handles[0], 0.7, 0.0, &visible), 0);
    EXPECT_EQ(visible, 1);
    ASSERT_EQ(boolean_trimmed_surfaces(front, back, "intersection", handles, 2, &count), 0) << lastError();
    EXPECT_EQ(count, 0);
    // The halves have only an edge in common, which carries no area, so taking one away leaves the
    // other's area as it was.
    ASSERT_EQ(boolean_trimmed_surfaces(front, back, "difference", handles, 2, &count), 0) << lastError();
    ASSERT_EQ(count, 1);
    EXPECT_NEAR(area(handles[0]), area(front), 1e-9);
}

// A disc bounded by the exact rational quadratic circle of four quarter turns whose knots run over
// [a, b] rather than [0, 1], as the pieces of earlier cuts and curves read from files do; given as
// one curve or as two halves that meet at the knot split.
int splineDisc(int base, const Circle& c, double a, double b, double split)
{
    // The middle weight of a quarter arc is cos 45 degrees; any other value would bend the
    // quadratic away from the circle.
    const double s = std::sqrt(0.5);
    const double x = c.u, y = c.v, r = c.radius;
    // Even entries lie on the circle, odd ones are the corners of the square around it, and the
    // last repeats the first to close the curve.
    const double p[9][2] = {{x + r, y}, {x + r, y + r}, {x, y + r}, {x - r, y + r}, {x - r, y},
                            {x - r, y - r}, {x, y - r}, {x + r, y - r}, {x + r, y}};
    const double w[9] = {1, s, 1, s, 1, s, 1, s, 1};
    const auto at = [&](double f) { return a + f * (b - a); };
    if (split <= 0.0) {
        const int curves = 1, degree = 2, knotCount = 12, pointCount = 9;
        // Nine points of degree 2 need 12 knots. The triple end knots pin the ends, and the double
        // inner ones let quarter arcs meet at a point of the circle. For [2, 5] the inner knots
        // are 2.75, 3.5 and 4.25.
        const double knots[12] = {a, a, a, at(0.25), at(0.25), at(0.5), at(0.5), at(0.75), at(0.75), b, b, b};
        return create_spline_trimmed_surface(base, 1, &curves, &degree, &knotCount, knots, &pointCount, &p[0][0], w,
                                             nullptr);
    }
    // Halves: the first quarter turns over [a, m], the second over [m, b].
    const double m = at(split);
    const double first[8] = {a, a, a, 0.5 * (a + m), 0.5 * (a + m), m, m, m};
    const double second[8] = {m, m, m, 0.5 * (m + b), 0.5 * (m + b), b, b, b};
    // Knots, points and weights of both curves lie end to end in single arrays; the counts tell
    // where the first curve stops.
    double knots[16];
    std::copy(first, first + 8, knots);
    std::copy(second, second + 8, knots + 8);
    double points[20];
    std::copy(&p[0][0], &p[0][0] + 10, points);
    // Starts again at p[4], the leftmost point, so that it ends the first half and begins the
    // second. Nine points thus become ten, and the weights repeat their 1 in the same place.
    std::copy(&p[4][0], &p[4][0] + 10, points + 10);
    const double weights[10] = {1, s, 1, s, 1, 1, s, 1, s, 1};
    const int curves = 2, degrees[2] = {2, 2}, knotCounts[2] = {8, 8}, pointCounts[2] = {5, 5};
    return create_spline_trimmed_surface(base, 1, &curves, degrees, knotCounts, knots, pointCounts, points, weights,
                                         nullptr);
}

// Discs whose trim curves run over odd knot ranges, combined, and the results combined again with
// a third such disc, so that the second Boolean cuts pieces the first one cut: every result
// holds exactly the sampled points the rule gives, and the first results have the closed-form
// areas.
TEST_F(TrimRegionApiTest, BooleansOfDiscsWithOddKnotRangesHoldTheRulesPointsWhenChained)
{
    const double pi = std::numbers::pi;
    const Circle a{0.8, 0.5, 0.3}, b{1.2, 0.5, 0.3}, c{1.0, 0.72, 0.25};
    // A is one curve over [2, 5], B two equal halves over [0, 0.613], and C two unequal halves
    // over [-2, 0.5], so the operands of a Boolean never share a knot range.
    const int discA = splineDisc(plane, a, 2.0, 5.0, 0.0);
    const int discB = splineDisc(plane, b, 0.0, 0.613, 0.5);
    const int discC = splineDisc(plane, c, -2.0, 0.5, 0.37);
    ASSERT_GE(discA, 40000) << lastError();
    ASSERT_GE(discB, 40000) << lastError();
    ASSERT_GE(discC, 40000) << lastError();
    const auto in = [](const Circle& d, double u, double v) { return std::hypot(u - d.u, v - d.v) < d.radius; };
    const auto clear = [](const Circle& d, double u, double v) {
        return std::abs(std::hypot(u - d.u, v - d.v) - d.radius) > 1e-5;
    };
    const struct {
        const char* operation;
        std::function<bool(bool, bool)> rule;
        double area; // of A with B
    } cases[] = {{"union", [](bool x, bool y) { return x || y; }, 2 * pi * 0.09 - lens(0.3, 0.4)},
                 {"intersection", [](bool x, bool y) { return x && y; }, lens(0.3, 0.4)},
                 {"difference", [](bool x, bool y) { return x && !y; }, pi * 0.09 - lens(0.3, 0.4)}};
    tolvane::test_support::HardInputRandom random(4409);
    // Whether the point lies in the union of the results.
    const auto visibleIn = [](const int* handles, int count, double u, double v) {
        bool visible = false;
        for (int k = 0; k < count; ++k) {
            int inside = 0;
            EXPECT_EQ(is_point_visible_in_trimmed_surface(handles[k], u, v, &inside), 0);
            visible = visible || inside == 1;
        }
        return visible;
    };
    // The loop variables first and second hide the fixture's handles of the same names. Nine pairs
    // of operations are run in all.
    for (const auto& first : cases) {
        SCOPED_TRACE(std::string("A ") + first.operation + " B");
        int firstResults[4] = {};
        int firstCount = -1;
        ASSERT_EQ(boolean_trimmed_surfaces(discA, discB, first.operation, firstResults, 4, &firstCount), 0)
            << lastError();
        // A and B overlap, and neither contains the other, so each first operation leaves one
        // piece, which becomes the operand below.
        ASSERT_EQ(firstCount, 1);
        EXPECT_NEAR(area(firstResults[0]), first.area, 1e-6);
        for (const auto& second : cases) {
            SCOPED_TRACE(std::string("then ") + second.operation + " C");
            int results[4] = {};
            int count = -1;
            ASSERT_EQ(boolean_trimmed_surfaces(firstResults[0], discC, second.operation, results, 4, &count), 0)
                << lastError();
            for (int s = 0; s < 300; ++s) {
                // The window covers all three discs, which together span u from 0.5 to 1.5 and v
                // from 0.2 to 0.97, with a margin where nothing is visible.
                const double u = random.uniform(0.4, 1.6), v = random.uniform(0.1, 1.0);
                if (!clear(a, u, v) || !clear(b, u, v) || !clear(c, u, v))
                    continue;
                // The rules are nested in the order of the operations. The point (0.6, 0.5) is in
                // A only, so A less B holds it; taking C away keeps it, while intersecting with C
                // drops it.
                const bool truth = second.rule(first.rule(in(a, u, v), in(b, u, v)), in(c, u, v));
                EXPECT_EQ(visibleIn(results, count, u, v), truth) << u << ", " << v;
            }
        }
    }
}

} // namespace
