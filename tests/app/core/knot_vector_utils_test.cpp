/*
 * Compares computed clamped knot vectors with hand-written ones, then checks that the surface
 * description is built from the same calculation. A wrong number of coordinates must give no
 * surface and one printed line.
 */
#include "support/knot_vector_utils.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using knot_vector_utils::calculate_clamped_knot_vector;

TEST(KnotVectorUtils, ClampedUniformVectorsMatchHandComputedOnes)
{
    struct Case {
        int count;
        int degree;
        std::vector<double> knots;
    };
    // A vector normally has count + degree + 1 knots, with degree + 1 equal ones at each end. Six
    // points of degree 2 give nine knots, three of them inside at quarter steps. With too few
    // points the two end blocks remain: 3 points of degree 3 still give eight knots.
    const Case cases[] = {
        {4, 3, {0, 0, 0, 0, 1, 1, 1, 1}},
        {5, 3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}},
        {6, 2, {0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1}},
        {4, 1, {0, 0, 1.0 / 3.0, 2.0 / 3.0, 1, 1}},
        {3, 3, {0, 0, 0, 0, 1, 1, 1, 1}},
        {3, 0, {0, 1.0 / 3.0, 2.0 / 3.0, 1}},
        {0, 2, {0, 0, 0, 1, 1, 1}},
    };
    for (const auto& [count, degree, knots] : cases) {
        EXPECT_EQ(calculate_clamped_knot_vector(count, degree), knots) << count << " points, degree " << degree;
    }
}

TEST(KnotVectorUtils, SurfaceDescriptionCarriesBothKnotVectors)
{
    testing::internal::CaptureStdout();
    // 48 values are 4 × 4 points with three coordinates each.
    const auto surface = knot_vector_utils::create_surface_with_proper_knots(std::vector<double>(48, 0.0), 4, 4);
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(surface.has_value());
    EXPECT_EQ((*surface)["u_knots"], Json(calculate_clamped_knot_vector(4, 3)));
    EXPECT_EQ((*surface)["v_knot_count"], 8);
    EXPECT_EQ((--surface->end()).key(), "v_knot_count");
    EXPECT_NE(printed.find("   Calculated U knots (8): [0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0]"), std::string::npos);

    testing::internal::CaptureStdout();
    EXPECT_FALSE(knot_vector_utils::create_surface_with_proper_knots(std::vector<double>(47, 0.0), 4, 4));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "❌ Control point count mismatch: expected 48, got 47\n");
}

} // namespace
