/*
 * Judges a plate against the sheet it is meant to lie on. plateStray only measures and leaves the
 * verdict to its caller, while expectCoversThePlanOnce sets its own expectations on facing, spill
 * and area.
 */
#include "support/placed_sheets.h"

#include "support/placed_curves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tolvane::test_support {

using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

PlateStray plateStray(const orn::geometry::Surface& plate, const std::vector<int>& sides, const Sheet& sheet)
{
    const auto [u0, u1] = plate.get_u_range();
    const auto [v0, v1] = plate.get_v_range();
    PlateStray stray{0.0, 0.0};
    for (int i = 0; i <= 40; ++i)
        for (int j = 0; j <= 40; ++j) {
            const double x = i / 40.0, y = j / 40.0;
            const Vec3 p = plate.evaluate(u0 + (u1 - u0) * x, v0 + (v1 - v0) * y).asVector();
            stray.off_sheet = std::max(stray.off_sheet, sheet.distance(p));
            // Both points are taken at the same (x, y), so side 0 has to lie along the plate's v0
            // edge and run with u.
            stray.from_coons = std::max(stray.from_coons, (p - coonsOf(sides, x, y)).norm());
        }
    return stray;
}

void expectCoversThePlanOnce(const Sheet& sheet, int plate, const std::vector<Vec2>& outline, double facing, double spill,
                             double areaShare)
{
    const auto outside = outsideOf(outline);
    SheetMeasure m = measureOnSheet(sheet, {plate}, outside);
    // A plate wound the other way is measured again on the flipped sheet, and the expectations
    // read that second measure.
    if (m.leastFacing < 0.0)
        m = measureOnSheet(flipped(sheet), {plate}, outside);
    // The outline may run either way round, so the sign is dropped.
    const double area = std::abs(shoelace(outline));
    EXPECT_EQ(m.turned, 0) << "cells turned against the sheet";
    EXPECT_GT(m.leastFacing, std::cos(facing * std::numbers::pi / 180)) << "a cell's normal strays from the sheet's";
    EXPECT_LE(m.outside, spill) << "the plate spills outside the frame";
    EXPECT_NEAR(std::abs(m.area), area, areaShare * area) << "the frame is not covered once";
}

}  // namespace tolvane::test_support
