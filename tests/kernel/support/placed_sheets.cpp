#include "support/placed_sheets.h"

#include "support/placed_curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tolvane::test_support {

using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

Sheet placedSheet(const Sheet& unit, const Placement& place)
{
    const auto local = [place](const Vec3& w) { return local3(place, w); };
    return {[unit, place](const Vec2& p) { return world3(place, unit.at(p)); },
            [unit, local](const Vec3& w) { return unit.parameters(local(w)); },
            [unit, local, place](const Vec3& w) { return place.scale * unit.distance(local(w)); },
            [unit, local, place](const Vec3& w) {
                const Vec3 q = local(w);
                return Vec3((world3(place, q + unit.normal(q)) - world3(place, q)).normalized());
            },
            unit.bend / place.scale};
}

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
