#include "interface/bad_input_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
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
    std::vector<double> vertices(3 * 5000);
    std::vector<int> indices(30000);
    int vertexCount = 0;
    int indexCount = 0;
    ASSERT_EQ(tessellate_trimmed_surface_visible_region(bottom, 30, 30, vertices.data(), indices.data(), 5000, 30000,
                                                        &vertexCount, &indexCount),
              0)
        << lastError();
    for (int k = 0; k < vertexCount; ++k) {
        EXPECT_LE(vertices[3 * k + 2], 0.5 + 1e-9);
        EXPECT_NEAR(std::hypot(vertices[3 * k], vertices[3 * k + 1]), 1.0, 1e-9);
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
        {"loft halves", [&] { return snip_surface_with_plane(plane, 0.5, 0, 0, 1, 0, 0, 1, 10, &a, &b); }, 0},
        {"unknown method", [&] { return snip_surface_with_plane(plane, 0.5, 0, 0, 1, 0, 0, 2, 0, &a, &b); }, 0},
    });
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -1);
}

} // namespace
