#include "multipatch/split_in_line.h"

#include "multipatch/patch_tears.h"

#include <gtest/gtest.h>

namespace tolvane_test {

SplitSheet heightSheet(tolvane::test_support::QuarticSheet form, double size)
{
    return {[form] { return tolvane::test_support::quarticSheet(form); },
            [size](const Eigen::Vector2d& q) { return Eigen::Vector2d(size * q); }};
}

HuntMade makeSplitFaces(const tolvane::test_support::HuntNetwork& network, std::uint64_t seed, int grid,
                        const tolvane::test_support::HuntDrawing& drawing)
{
    const HuntMade m =
        makeHuntSurface(network, seed, grid, drawing, tolvane::test_support::SeamDifferences::Extrapolated);
    printHuntSurface(network, m, true);
    return m;
}

void expectWholeWhereMade(const tolvane::test_support::HuntNetwork& network, const HuntMade& m, std::uint64_t seed,
                          const tolvane::test_support::HuntDrawing& drawing)
{
    if (m.made.code == 0) {
        EXPECT_LE(madeTear(network, seed, drawing).jump, kWholeMap) << "a patch tears";
    }
}

void expectMadeWhereWholeIs(const HuntMade& split, const HuntMade& whole)
{
    if (whole.made.code == 0) {
        EXPECT_EQ(split.made.code, 0) << "made with its sides whole, refused split: " << split.made.reason;
    }
}

void expectMadeAsWhole(const tolvane::test_support::HuntNetwork& network, const HuntMade& split, const HuntMade& whole,
                       std::uint64_t seed, const tolvane::test_support::HuntDrawing& drawing)
{
    ASSERT_EQ(whole.made.code, 0) << whole.made.reason;
    ASSERT_EQ(split.made.code, 0) << "made with its sides whole, refused split: " << split.made.reason;
    EXPECT_EQ(split.measure.folded + split.measure.folded_small, 0) << "cells turned over";
    EXPECT_LE(split.measure.normal_angle, whole.measure.normal_angle + 5e-3) << "splitting the sides turns the patch";
    EXPECT_LE(split.measure.off, whole.measure.off + 1e-3 * split.measure.size) << "splitting the sides moves the patch";
    EXPECT_LE(madeTear(network, seed, drawing).jump, kWholeMap) << "a patch tears";
}

} // namespace tolvane_test
