#include "support/placed_sheets.h"

#include "support/placed_curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tolvane::test_support {

using Vec2 = Eigen::Vector2d;

void expectCoversThePlanOnce(const Sheet& sheet, int plate, const std::vector<Vec2>& outline, double facing, double spill,
                             double areaShare)
{
    const auto outside = outsideOf(outline);
    SheetMeasure m = measureOnSheet(sheet, {plate}, outside);
    if (m.leastFacing < 0.0)
        m = measureOnSheet(flipped(sheet), {plate}, outside);
    const double area = std::abs(shoelace(outline));
    EXPECT_EQ(m.turned, 0) << "cells turned against the sheet";
    EXPECT_GT(m.leastFacing, std::cos(facing * std::numbers::pi / 180)) << "a cell's normal strays from the sheet's";
    EXPECT_LE(m.outside, spill) << "the plate spills outside the frame";
    EXPECT_NEAR(std::abs(m.area), area, areaShare * area) << "the frame is not covered once";
}

}  // namespace tolvane::test_support
