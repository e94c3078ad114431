/*
 * Builds a network once, measures the surface while it exists, and holds the figures to their
 * bounds afterwards. The surface is deleted before anything is printed or judged, so a result
 * carries measurements and a handle that is already spent. The comparison of two results works
 * from those stored figures alone and builds nothing.
 */
#include "multipatch/many_sided_made.h"

#include "interface/tolvane.h"
#include "support/hard_input_random.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace tolvane_test {

ManySidedMade expectManySidedOnTheSurfaceOrRefused(const tolvane::test_support::HuntNetwork& network,
                                                   const tolvane::test_support::CarriedSurface& truth,
                                                   std::uint64_t seed, int sides, int grid, bool other_way,
                                                   const ManySidedBounds& bounds)
{
    SCOPED_TRACE(network.name);
    tolvane::test_support::HardInputRandom random(seed);
    ManySidedMade r;
    r.made.made = made(tolvane::test_support::drawHuntNetwork(network, random, {.other_way = other_way}));
    if (r.made.made.code == 0) {
        r.made.measure = tolvane::test_support::measureHuntSurface(
            network, r.made.made.surface, grid, true, tolvane::test_support::SeamDifferences::Extrapolated);
        r.inside = tolvane::test_support::manySidedMiss(network, truth, r.made.made.surface, sides, grid);
        EXPECT_EQ(delete_g2_multi_patch_surface(r.made.made.surface), 0);
    }
    printHuntSurface(network, r.made, true);
    // A refused network was never measured: its figures keep their initial values, so callers must
    // look at the code before reading them.
    if (r.made.made.code != 0) {
        EXPECT_TRUE(tolvane::test_support::namesAFigure(r.made.made.reason)) << r.made.made.reason;
        return r;
    }
    std::printf("  many-sided patches %d: normal %.3g rad, curvature %.3g over the size\n", r.inside.patches,
                r.inside.normal, r.inside.curvature * r.made.measure.size);
    const double eased = 1e3 * rounding(network);
    expectOnTheSurface(network, r.made, bounds.off, bounds.normal + eased);
    EXPECT_LE(r.inside.normal, bounds.normal + eased) << "a many-sided patch's normal leaves the surface's";
    // Curvature goes as one over length, so multiplying by the size makes the bound hold at any
    // scale: at size 100, a miss of 0.015 counts as 1.5.
    EXPECT_LE(r.inside.curvature * r.made.measure.size, bounds.curvature + eased)
        << "a many-sided patch bends otherwise than the surface";
    return r;
}

void expectTheSameFigures(const ManySidedMade& one, const ManySidedMade& other)
{
    // ASSERT returns from here on a refusal, before unmeasured figures could be compared and agree
    // by default.
    ASSERT_EQ(one.made.made.code, 0) << one.made.made.reason;
    ASSERT_EQ(other.made.made.code, 0) << other.made.made.reason;
    // Angles don't change with scale, so they compare directly between two sizes.
    EXPECT_NEAR(one.made.measure.normal_angle, other.made.measure.normal_angle, 1e-4);
    EXPECT_NEAR(one.inside.normal, other.inside.normal, 1e-4);
}

} // namespace tolvane_test
