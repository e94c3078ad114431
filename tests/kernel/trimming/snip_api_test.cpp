#include "interface/bad_input_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <tuple>
#include <vector>

namespace {

using tolvane_test::lastError;

class SnipApiTest : public tolvane_test::RegistryTest {
protected:
    static double area(int handle)
    {
        double a = -1.0;
        EXPECT_EQ(get_trimmed_surface_info(handle, &a, nullptr, nullptr, nullptr, nullptr), 0) << lastError();
        return a;
    }

    // The display mesh's vertices, three coordinates each.
    static std::vector<double> meshVertices(int handle)
    {
        int vertexCount = 0;
        int indexCount = 0;
        double probe = 0.0;
        int probeIndex = 0;
        EXPECT_EQ(tessellate_trimmed_surface_visible_region(handle, 30, 30, &probe, &probeIndex, 0, 0, &vertexCount,
                                                            &indexCount),
                  -6);
        std::vector<double> vertices(3 * static_cast<std::size_t>(vertexCount));
        std::vector<int> indices(static_cast<std::size_t>(indexCount));
        EXPECT_EQ(tessellate_trimmed_surface_visible_region(handle, 30, 30, vertices.data(), indices.data(),
                                                            vertexCount, indexCount, &vertexCount, &indexCount),
                  0)
            << lastError();
        vertices.resize(3 * static_cast<std::size_t>(vertexCount));
        return vertices;
    }

    static bool visible(int handle, double u, double v)
    {
        int answer = -1;
        EXPECT_EQ(is_point_visible_in_trimmed_surface(handle, u, v, &answer), 0);
        return answer == 1;
    }
};

// The halves of a plane cut by planes: their areas add up to the whole, each point away from the
// cut lies in exactly one of them, and points on the cut lie on both.
TEST_F(SnipApiTest, PlaneHalvesCoverTheSurfaceAndMeetAtTheCut)
{
    const int plane = create_surface_plane(0, 0, 0, 2, 0, 0, 0, 1, 0);
    const struct {
        double point[3];
        double normal[3];
        double frontArea;
    } cuts[] = {{{0.7, 0, 0}, {1, 0, 0}, 1.3}, {{1, 0, 0}, {-1, -1, 0}, 0.5}, {{0, 0.25, 5}, {0, 3, 0.1}, 2.0 * (1.0 - 1.25 / 3.0)}};
    for (const auto& c : cuts) {
        int front = 0;
        int back = 0;
        ASSERT_EQ(snip_surface_with_plane(plane, c.point[0], c.point[1], c.point[2], c.normal[0], c.normal[1],
                                          c.normal[2], 0, 0, &front, &back),
                  1)
            << lastError();
        EXPECT_NEAR(area(front), c.frontArea, 1e-9);
        EXPECT_NEAR(area(front) + area(back), 2.0, 1e-9);
        for (double u = 0.05; u < 2.0; u += 0.1) {
            for (double v = 0.05; v < 1.0; v += 0.1) {
                const double side = (u - c.point[0]) * c.normal[0] + (v - c.point[1]) * c.normal[1] +
                                    (0.0 - c.point[2]) * c.normal[2];
                if (std::abs(side) < 1e-3)
                    continue;
                EXPECT_EQ(visible(front, u, v), side > 0) << u << ", " << v;
                EXPECT_EQ(visible(back, u, v), side < 0) << u << ", " << v;
            }
        }
    }
    int front = 0;
    int back = 0;
    ASSERT_EQ(snip_surface_with_plane(plane, 0.7, 0, 0, 1, 0, 0, 0, 0, &front, &back), 1);
    for (double v : {0.0, 0.33, 1.0}) {
        EXPECT_TRUE(visible(front, 0.7, v));
        EXPECT_TRUE(visible(back, 0.7, v));
    }
}

TEST_F(SnipApiTest, CylinderCutAcrossItsAxisGivesTwoBands)
{
    const int cylinder = create_surface_cylinder(0, 0, 0, 1.0, 0, 0, 1, 2.0);
    int top = 0;
    int bottom = 0;
    ASSERT_EQ(snip_surface_with_plane(cylinder, 0, 0, 0.5, 0, 0, 1, 0, 0, &top, &bottom), 1) << lastError();
    EXPECT_NEAR(area(top), 2.0 * std::numbers::pi * 1.5, 1e-9);
    EXPECT_NEAR(area(bottom), 2.0 * std::numbers::pi * 0.5, 1e-9);
    const auto vertices = meshVertices(bottom);
    ASSERT_FALSE(vertices.empty());
    for (std::size_t k = 0; k < vertices.size(); k += 3) {
        EXPECT_LE(vertices[k + 2], 0.5 + 1e-9);
        EXPECT_NEAR(std::hypot(vertices[k], vertices[k + 1]), 1.0, 1e-9);
    }
}

// A plane across a cylinder at a slant cuts it along an ellipse, a wave in the parameter plane:
// each half lies on its own side of the plane to the cut's tolerance (1e-6 of the surface's size),
// and the halves have the closed-form
// areas (the plane z = 1 - 0.3 x leaves 2 pi of the unit cylinder below it).
TEST_F(SnipApiTest, SlantedPlaneHalvesOfACylinderLieOnTheirSides)
{
    const int cylinder = create_surface_cylinder(0, 0, 0, 1.0, 0, 0, 1, 2.0);
    const double normal[3] = {0.3, 0.0, 1.0};
    const double length = std::hypot(normal[0], normal[2]);
    int front = 0;
    int back = 0;
    ASSERT_EQ(snip_surface_with_plane(cylinder, 0, 0, 1, normal[0], normal[1], normal[2], 0, 0, &front, &back), 1)
        << lastError();
    EXPECT_NEAR(area(front), 2.0 * std::numbers::pi, 1e-6);
    EXPECT_NEAR(area(back), 2.0 * std::numbers::pi, 1e-6);
    for (const int half : {front, back}) {
        const auto vertices = meshVertices(half);
        ASSERT_FALSE(vertices.empty());
        double wrongSide = 0.0;
        for (std::size_t k = 0; k < vertices.size(); k += 3) {
            const double signedDistance =
                (normal[0] * vertices[k] + normal[2] * (vertices[k + 2] - 1.0)) / length * (half == front ? 1 : -1);
            wrongSide = std::max(wrongSide, -signedDistance);
        }
        EXPECT_LT(wrongSide, 1e-6 * std::sqrt(8.0)) << (half == front ? "front" : "back");
    }
}

TEST_F(SnipApiTest, BadInputIsRefusedAndStoresNothing)
{
    const int plane = create_surface_plane(0, 0, 0, 1, 0, 0, 0, 1, 0);
    int a = 7;
    int b = 7;
    tolvane_test::expectAllRejected({
        {"null output", [&] { return snip_surface_with_plane(plane, 0.5, 0, 0, 1, 0, 0, 0, 0, nullptr, &b); }, 0},
        {"unknown surface", [&] { return snip_surface_with_plane(41234, 0.5, 0, 0, 1, 0, 0, 0, 0, &a, &b); }, 0},
        {"zero normal", [&] { return snip_surface_with_plane(plane, 0.5, 0, 0, 0, 0, 0, 0, 0, &a, &b); }, 0},
        {"NaN point", [&] { return snip_surface_with_plane(plane, std::nan(""), 0, 0, 1, 0, 0, 0, 0, &a, &b); }, 0},
        {"plane beside the surface", [&] { return snip_surface_with_plane(plane, 5, 0, 0, 1, 0, 0, 0, 0, &a, &b); }, 0},
        {"loft halves of one iso line", [&] { return snip_surface_with_plane(plane, 0.5, 0, 0, 1, 0, 0, 1, 1, &a, &b); }, 0},
        {"loft halves of a corner cut",
         [&] { return snip_surface_with_plane(plane, 0.3, 0, 0, 1, 1, 0, 1, 10, &a, &b); }, 0},
        {"unknown method", [&] { return snip_surface_with_plane(plane, 0.5, 0, 0, 1, 0, 0, 2, 0, &a, &b); }, 0},
    });
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -1);
}

// A straight wire above a plane, dropped onto it: the halves are the two sides of the line in the
// parameter plane, their areas add up to the whole, and the wire's points lie on both.
TEST_F(SnipApiTest, WireAcrossAPlaneGivesTheTwoSidesOfItsLine)
{
    const int plane = create_surface_plane(0, 0, 0, 2, 0, 0, 0, 1, 0);
    const int wire = create_curve_line(0.5, 0.0, 1.0, 0.9, 1.0, 1.0);
    int left = 0;
    int right = 0;
    ASSERT_EQ(snip_surface_with_wire_3d(plane, wire, 3, 0, 0, -1, 20, &left, &right), 1) << lastError();
    EXPECT_NEAR(area(left), 0.7, 1e-9);
    EXPECT_NEAR(area(right), 1.3, 1e-9);
    for (double u = 0.05; u < 2.0; u += 0.1) {
        for (double v = 0.05; v < 1.0; v += 0.1) {
            const double side = 0.4 * v - 1.0 * (u - 0.5); // (wire direction) × (point − start)
            if (std::abs(side) < 1e-3)
                continue;
            EXPECT_EQ(visible(left, u, v), side > 0) << u << ", " << v;
            EXPECT_EQ(visible(right, u, v), side < 0) << u << ", " << v;
        }
    }
    for (double t : {0.0, 0.25, 0.6, 1.0}) {
        EXPECT_TRUE(visible(left, 0.5 + 0.4 * t, t)) << t;
        EXPECT_TRUE(visible(right, 0.5 + 0.4 * t, t)) << t;
    }
}

// A wire that overhangs the plane at both ends, projected by closest points, runs along the edge
// where it hangs over: the halves are those of the line across the plane, measured and meshed, to
// the 1e-3 to which the projected wire is fitted.
TEST_F(SnipApiTest, OverhangingWireGivesTheHalvesOfItsCrossing)
{
    const int plane = create_surface_plane(0, 0, 0, 2, 0, 0, 0, 1, 0);
    const int wire = create_curve_line(0.46, -0.1, 1.0, 0.94, 1.1, 1.0);
    int left = 0;
    int right = 0;
    ASSERT_EQ(snip_surface_with_wire_3d(plane, wire, 0, 0, 0, 0, 20, &left, &right), 1) << lastError();
    EXPECT_NEAR(area(left), 0.7, 1e-3);
    EXPECT_NEAR(area(right), 1.3, 1e-3);
    EXPECT_NEAR(area(left) + area(right), 2.0, 1e-9);
    for (const int half : {left, right}) {
        int errors = -1;
        EXPECT_EQ(validate_trimmed_surface(half, nullptr, 0, &errors), 0);
        const auto vertices = meshVertices(half);
        ASSERT_FALSE(vertices.empty());
        for (std::size_t k = 0; k < vertices.size(); k += 3) {
            const double side = 0.4 * vertices[k + 1] - (vertices[k] - 0.5);
            // Where the overhang is pressed onto the edge, the fitted wire leaves it within a few
            // thousandths of the true crossing.
            EXPECT_TRUE(half == left ? side > -5e-3 : side < 5e-3) << vertices[k] << ", " << vertices[k + 1];
        }
    }
}

// Wires that end near the boundary are carried onto it; a closed wire cuts out a region that the
// other half keeps as a hole.
TEST_F(SnipApiTest, WireEndingNearTheBoundaryOrClosedStillDividesThePlane)
{
    const int plane = create_surface_plane(0, 0, 0, 2, 0, 0, 0, 1, 0);
    const int nearSides = create_curve_line(0.5, 0.03, 1.0, 0.9, 0.97, 1.0);
    const int circle = create_curve_circle(1.0, 0.5, 1.0, 0.3, 0, 0, 1);
    const struct {
        int wire;
        double leftArea;
        double tolerance;
    } cases[] = {{nearSides, 0.5 * 0.03 + 0.7 * 0.94 + 0.9 * 0.03, 1e-9}, {circle, std::numbers::pi * 0.09, 1e-3}};
    for (const auto& c : cases) {
        int left = 0;
        int right = 0;
        ASSERT_EQ(snip_surface_with_wire_3d(plane, c.wire, 0, 0, 0, 0, 20, &left, &right), 1) << lastError();
        EXPECT_NEAR(area(left), c.leftArea, c.tolerance);
        EXPECT_NEAR(area(left) + area(right), 2.0, 1e-9);
    }
}

// A circle round a cylinder, projected onto it, crosses the seam: read from there it runs round
// the cylinder and divides it into the bands above and below.
TEST_F(SnipApiTest, CircleRoundACylinderCutsItIntoTwoBands)
{
    const int cylinder = create_surface_cylinder(0, 0, 0, 1.0, 0, 0, 1, 2.0);
    const int wire = create_curve_circle(0, 0, 0.5, 1.5, 0, 0, 1);
    int first = 0;
    int second = 0;
    ASSERT_EQ(snip_surface_with_wire_3d(cylinder, wire, 0, 0, 0, 0, 20, &first, &second), 1) << lastError();
    const double bands[2] = {area(first), area(second)};
    EXPECT_NEAR(std::min(bands[0], bands[1]), 2.0 * std::numbers::pi * 0.5, 1e-2);
    EXPECT_NEAR(bands[0] + bands[1], 4.0 * std::numbers::pi, 1e-9);
    const int bottom = bands[0] < bands[1] ? first : second;
    const auto vertices = meshVertices(bottom);
    ASSERT_FALSE(vertices.empty());
    for (std::size_t k = 0; k < vertices.size(); k += 3)
        EXPECT_LE(vertices[k + 2], 0.5 + 1e-3);
}

TEST_F(SnipApiTest, WireSnipRefusesBadInputAndStoresNothing)
{
    const int plane = create_surface_plane(0, 0, 0, 1, 0, 0, 0, 1, 0);
    const int wire = create_curve_line(0.5, 0.0, 1.0, 0.5, 1.0, 1.0);
    const int inside = create_curve_line(0.3, 0.3, 1.0, 0.6, 0.6, 1.0);
    const int beside = create_curve_line(5.0, 5.0, 1.0, 6.0, 6.0, 1.0);
    int a = 7;
    int b = 7;
    const auto snip = [&](int surface, int curve, int method) {
        return snip_surface_with_wire_3d(surface, curve, method, 0, 0, -1, 20, &a, &b);
    };
    tolvane_test::expectAllRejected({
        {"null output", [&] { return snip_surface_with_wire_3d(plane, wire, 0, 0, 0, 0, 20, &a, nullptr); }, 0},
        {"unknown surface", [&] { return snip(41234, wire, 0); }, 0},
        {"unknown wire", [&] { return snip(plane, 41234, 0); }, 0},
        {"unknown method", [&] { return snip(plane, wire, 4); }, 0},
        {"zero custom direction", [&] { return snip_surface_with_wire_3d(plane, wire, 3, 0, 0, 0, 20, &a, &b); }, 0},
        {"wire inside the surface", [&] { return snip(plane, inside, 3); }, 0},
        {"wire beside the surface", [&] { return snip(plane, beside, 3); }, 0},
    });
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -1);
}

// Loft halves of a plane cut across it: each is the flat rectangle on its side, and both end on the cut.
TEST_F(SnipApiTest, LoftHalvesAreTheSidesOfThePlaneAndEndOnTheCut)
{
    const int plane = create_surface_plane(0, 0, 0, 2, 0, 0, 0, 1, 0);
    int front = 0;
    int back = 0;
    ASSERT_EQ(snip_surface_with_plane(plane, 0.7, 0, 0, 1, 0, 0, 1, 10, &front, &back), 1) << lastError();
    EXPECT_NEAR(get_surface_area(front, 1e-8), 1.3, 1e-6);
    EXPECT_NEAR(get_surface_area(back, 1e-8), 0.7, 1e-6);
    const auto xRange = [](int loft) {
        double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        EXPECT_EQ(get_surface_parameter_domain(loft, &u0, &u1, &v0, &v1), 0) << lastError();
        double low = 1e9;
        double high = -1e9;
        for (int i = 0; i <= 20; ++i) {
            for (int j = 0; j <= 20; ++j) {
                const HostPoint3D p = evaluate_surface_at_parameter(loft, u0 + (u1 - u0) * i / 20, v0 + (v1 - v0) * j / 20);
                EXPECT_NEAR(p.z, 0.0, 1e-9);
                low = std::min(low, p.x);
                high = std::max(high, p.x);
            }
        }
        return std::pair(low, high);
    };
    EXPECT_NEAR(xRange(front).first, 0.7, 1e-9);
    EXPECT_NEAR(xRange(front).second, 2.0, 1e-9);
    EXPECT_NEAR(xRange(back).first, 0.0, 1e-9);
    EXPECT_NEAR(xRange(back).second, 0.7, 1e-9);
}

// Loft halves of a cylinder, whose angle runs round a seam. Cut along the axis, each half is the
// part of the round on its side (the one in front runs across the seam): every point of both lies
// on the cylinder, on its own side, and both end on the cut. Cut across the axis, the sections
// would go round the ring, which a loft cannot order: refused with that reason, nothing stored.
TEST_F(SnipApiTest, LoftHalvesOfACylinderFollowItAcrossItsSeam)
{
    const int cylinder = create_surface_cylinder(0, 0, 0, 1.0, 0, 0, 1, 2.0);
    int front = 0;
    int back = 0;
    ASSERT_EQ(snip_surface_with_plane(cylinder, 0.3, 0, 0, 1, 0, 0, 1, 12, &front, &back), 1) << lastError();
    // The cut edge exactly; the far end to the sampling of the check.
    for (const auto& [loft, low, high, lowTolerance, highTolerance] :
         {std::tuple(front, 0.3, 1.0, 1e-9, 1e-3), std::tuple(back, -1.0, 0.3, 1e-3, 1e-9)}) {
        double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        ASSERT_EQ(get_surface_parameter_domain(loft, &u0, &u1, &v0, &v1), 0) << lastError();
        double smallest = 1e9;
        double largest = -1e9;
        for (int i = 0; i <= 24; ++i) {
            for (int j = 0; j <= 24; ++j) {
                const HostPoint3D p = evaluate_surface_at_parameter(loft, u0 + (u1 - u0) * i / 24, v0 + (v1 - v0) * j / 24);
                EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-5) << p.x << ", " << p.y << ", " << p.z;
                EXPECT_GE(p.z, -1e-9);
                EXPECT_LE(p.z, 2.0 + 1e-9);
                smallest = std::min(smallest, p.x);
                largest = std::max(largest, p.x);
            }
        }
        EXPECT_NEAR(smallest, low, lowTolerance);
        EXPECT_NEAR(largest, high, highTolerance);
    }

    const int curves = get_curve_count();
    const int surfaces = get_surfaces_count();
    EXPECT_EQ(snip_surface_with_plane(cylinder, 0, 0, 0.5, 0, 0, 1, 1, 12, &front, &back), 0);
    EXPECT_NE(lastError().find("run round the surface's closed direction"), std::string::npos) << lastError();
    EXPECT_EQ(front, -1);
    EXPECT_EQ(back, -1);
    EXPECT_EQ(get_curve_count(), curves);
    EXPECT_EQ(get_surfaces_count(), surfaces);
}

} // namespace
