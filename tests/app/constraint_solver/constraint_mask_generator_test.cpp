/*
 * Checks how adjustable-row masks follow from a surface kind and grid size, and how custom masks
 * are built and validated. A parameterised table feeds kind and u count into generate_mask and
 * compares rows, boundary flag and weight; the other tests call the dimension lookup,
 * create_custom_mask and validate_mask directly. Making and validating are separate steps, so a
 * mask made for one grid can be checked against another.
 */
#include "constraint_system/core/constraint_mask_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace constraint_system;

// The table fills the fields by position, so their order matters. `rows` is compared element by
// element, which makes its order and any repeats part of the expectation.
struct MaskCase {
    SurfaceType kind;
    int count;
    std::vector<int> rows;
    bool boundary_fixed;
    double weight;
};

class MaskByKindAndSize : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskByKindAndSize, FollowsTheRuleOfTheKind)
{
    const MaskCase& c = GetParam();
    ConstraintMaskGenerator generator;
    const GridSize grid{c.count, 4};
    const ConstraintMask mask = generator.generate_mask(c.kind, grid);
    EXPECT_EQ(mask.adjustable_rows, c.rows);
    EXPECT_EQ(mask.boundary_fixed, c.boundary_fixed);
    EXPECT_DOUBLE_EQ(mask.adjustment_weight, c.weight);
    // Every mask lists indices inside the net; a mask that keeps its boundary lists no boundary index.
    EXPECT_TRUE(generator.validate_mask(mask, grid) || (mask.adjustable_rows.empty() && mask.adjustable_cols.empty()));
    if (c.boundary_fixed) {
        for (const int row : mask.adjustable_rows) {
            EXPECT_GT(row, 0);
            EXPECT_LT(row, c.count - 1);
        }
    }
}

// The GORDON rows fit 1, 2, n-3, n-2: 10 gives 1, 2, 7, 8, and 5 gives 2 twice, a repeat that is
// kept, while 4 is a small case of its own with row 1. UNKNOWN starts at the centre n/2 and then
// takes its neighbours, so 10 gives 5, 4, 6. COONS with 2 rows has no interior and lists nothing.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MaskByKindAndSize,
    ::testing::Values(MaskCase{SurfaceType::COONS, 4, {1, 2}, true, 0.8},
                      MaskCase{SurfaceType::COONS, 10, {1, 2, 3, 4, 5, 6, 7, 8}, true, 0.8},
                      MaskCase{SurfaceType::COONS, 2, {}, true, 0.8},
                      MaskCase{SurfaceType::GORDON, 5, {1, 2, 2, 3}, true, 0.3},
                      MaskCase{SurfaceType::GORDON, 10, {1, 2, 7, 8}, true, 0.3},
                      MaskCase{SurfaceType::GORDON, 4, {1}, true, 0.3},
                      MaskCase{SurfaceType::NSIDED, 3, {1}, true, 0.6},
                      MaskCase{SurfaceType::NSIDED, 5, {2}, true, 0.6},
                      MaskCase{SurfaceType::NSIDED, 7, {2, 3, 4}, true, 0.6},
                      MaskCase{SurfaceType::BSPLINE, 1, {0}, false, 0.9},
                      MaskCase{SurfaceType::BSPLINE, 4, {0, 1, 2, 3}, false, 0.9},
                      MaskCase{SurfaceType::UNKNOWN, 5, {2, 1, 3}, true, 0.5},
                      MaskCase{SurfaceType::UNKNOWN, 10, {5, 4, 6}, true, 0.5}));

TEST(ConstraintMaskGenerator, DescriptionMapsGiveTheirCounts)
{
    EXPECT_EQ(ConstraintMaskGenerator::_get_surface_dimensions(Json{{"u_count", 5}, {"v_count", 3}}).u_count, 5);
    const GridSize tool = ConstraintMaskGenerator::_get_surface_dimensions(
        Json{{"control_points_u", 6}, {"control_points_v", 7}});
    EXPECT_EQ(tool.u_count, 6);
    EXPECT_EQ(tool.v_count, 7);
    // A missing count falls back to 10 while the given one is still used.
    EXPECT_EQ(ConstraintMaskGenerator::_get_surface_dimensions(Json{{"u_count", 5}}).v_count, 10);
    // A count that is no whole number is refused: the lookup answers its neutral grid.
    EXPECT_EQ(ConstraintMaskGenerator::_get_surface_dimensions(Json{{"u_count", 2.5}}).u_count, 10);
}

TEST(ConstraintMaskGenerator, ValidationChecksIndicesEmptinessAndWeight)
{
    ConstraintMaskGenerator generator;
    const GridSize grid{5, 5};
    const ConstraintMask coons = generator.generate_mask(SurfaceType::COONS, GridSize{10, 10});
    // The mask made for 10 rows lists 1 to 8, and 5 to 8 lie outside a grid of 5.
    EXPECT_FALSE(generator.validate_mask(coons, grid));
    EXPECT_TRUE(generator.validate_mask(generator.create_custom_mask(true, std::vector{4}, std::nullopt), grid));
    EXPECT_FALSE(generator.validate_mask(generator.create_custom_mask(true, std::vector{5}, std::nullopt), grid));
    EXPECT_FALSE(generator.validate_mask(generator.create_custom_mask(true, std::vector{-1}, std::nullopt), grid));
    EXPECT_FALSE(generator.validate_mask(generator.create_custom_mask(), grid));
    ConstraintMask heavy = generator.create_custom_mask(true, std::vector{1}, std::vector{1}, 1.0);
    EXPECT_TRUE(generator.validate_mask(heavy, grid));
    // Set on the field directly, because create_custom_mask would limit 1.5 to 1.0 and the check
    // would never see it.
    heavy.adjustment_weight = 1.5;
    EXPECT_FALSE(generator.validate_mask(heavy, grid));
}

TEST(ConstraintMaskGenerator, CustomMasksLimitTheWeightAndCopyTheLists)
{
    ConstraintMaskGenerator generator;
    std::vector<int> rows{1, 2};
    const ConstraintMask mask = generator.create_custom_mask(false, rows, std::nullopt, 1.5);
    // Growing the source list after the call shows that the mask holds its own copy.
    rows.push_back(3);
    EXPECT_EQ(mask.adjustable_rows, (std::vector<int>{1, 2}));
    EXPECT_FALSE(mask.boundary_fixed);
    EXPECT_DOUBLE_EQ(mask.adjustment_weight, 1.0);
    EXPECT_DOUBLE_EQ(generator.create_custom_mask(true, std::nullopt, std::nullopt, -0.2).adjustment_weight, 0.0);
    EXPECT_DOUBLE_EQ(generator.create_custom_mask(true, std::nullopt, std::nullopt, std::nan("")).adjustment_weight, 1.0);
}

} // namespace
