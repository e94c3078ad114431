/*
 * Draws faces whose sides are split at extra nodes, has surfaces made from them and judges these
 * against the sheet or against the same face left whole. ringOrLoneFace gives corners and sides in
 * plane parameters, and a SplitSheet from heightSheet says how they are carried onto a surface.
 * The checks that look for tears draw the surface again, so they must be given the very network,
 * seed and drawing it was made with.
 */
#include "multipatch/split_in_line.h"

#include "multipatch/patch_tears.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace tolvane_test {

tolvane::test_support::SplitFaces ringOrLoneFace(tolvane::test_support::HardInputRandom& random, bool ring, int count,
                                                 const std::function<std::vector<double>(std::size_t)>& splits,
                                                 double bend, bool alternate)
{
    tolvane::test_support::SplitFaces f;
    const int n = count;
    const double step = 2 * std::numbers::pi / n;
    if (ring) {
        f.name = std::to_string(n) + " quads round a hole";
        // Inner corners stray by at most 0.15 of a step and outer ones by 0.1 more from their
        // inner partner, so neighbours stay at least 0.7 and 0.5 of a step apart and keep their
        // order. Corner k is inner, n + k its outer partner.
        for (int k = 0; k < n; ++k)
            f.corners.emplace_back(k * step + random.uniform(-0.15, 0.15) * step, 0.5);
        for (int k = 0; k < n; ++k)
            f.corners.emplace_back(f.corners[static_cast<std::size_t>(k)].x() + random.uniform(-0.1, 0.1) * step, 1.0);
        for (int k = 0; k < n; ++k) {
            const int next = (k + 1) % n;
            // The last curve ends at corner 0, whose angle is near 0 and not 2π. With 4 quads it
            // starts near 4.71, and the wrap lets it run on to about 6.28 instead of back round
            // the ring.
            const Eigen::Vector2d wrap(next == 0 ? 2 * std::numbers::pi : 0.0, 0.0);
            f.sides.push_back({k, next, splits(0), -bend, wrap});
            f.sides.push_back({n + k, n + next, splits(1), bend, wrap});
            f.sides.push_back({k, n + k, {}, 0.0});
        }
        f.faces = n;
    } else {
        f.name = std::to_string(n) + "-sided face";
        for (int k = 0; k < n; ++k) {
            const double angle = 0.3 + k * step + random.uniform(-0.12, 0.12) * step;
            const double radius = random.uniform(0.85, 1.1);
            f.corners.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
        }
        // With `alternate` and 5 corners, sides 0, 2 and 4 stay in line and 1 and 3 are bent.
        for (int k = 0; k < n; ++k)
            f.sides.push_back({k, (k + 1) % n, splits(static_cast<std::size_t>(k)), alternate && k % 2 == 0 ? 0.0 : bend});
    }
    return f;
}

SplitSheet heightSheet(tolvane::test_support::QuarticSheet form, double size)
{
    // Both lambdas hold copies, so the sheet outlives the arguments; the surface is built anew at
    // each call.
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
    // A refused network passes here unjudged, so whether it had to be made is for the caller to
    // check.
    if (m.made.code == 0) {
        EXPECT_LE(madeTear(network, seed, drawing).jump, kWholeMap) << "a patch tears";
    }
}

void expectSplitFacesOnTheSheet(const tolvane::test_support::HuntNetwork& network, std::uint64_t seed,
                                const tolvane::test_support::HuntDrawing& drawing)
{
    const HuntMade m = makeSplitFaces(network, seed, 8, drawing);
    expectOnTheSurface(network, m, 1e-3, 2e-2);
    expectWholeWhereMade(network, m, seed, drawing);
}

void expectMadeWhereWholeIs(const HuntMade& split, const HuntMade& whole)
{
    // This holds one way only: a split face made where the whole one was refused passes too.
    if (whole.made.code == 0) {
        EXPECT_EQ(split.made.code, 0) << "made with its sides whole, refused split: " << split.made.reason;
    }
}

void expectMadeAsWhole(const tolvane::test_support::HuntNetwork& network, const HuntMade& split, const HuntMade& whole,
                       std::uint64_t seed, const tolvane::test_support::HuntDrawing& drawing)
{
    // The assertions leave the function on failure, since the comparisons below mean something
    // only with both surfaces made. A whole face 0.02 rad off its normal allows the split one
    // 0.025.
    ASSERT_EQ(whole.made.code, 0) << whole.made.reason;
    ASSERT_EQ(split.made.code, 0) << "made with its sides whole, refused split: " << split.made.reason;
    EXPECT_EQ(split.measure.folded + split.measure.folded_small, 0) << "cells turned over";
    EXPECT_LE(split.measure.normal_angle, whole.measure.normal_angle + 5e-3) << "splitting the sides turns the patch";
    EXPECT_LE(split.measure.off, whole.measure.off + 1e-3 * split.measure.size) << "splitting the sides moves the patch";
    EXPECT_LE(madeTear(network, seed, drawing).jump, kWholeMap) << "a patch tears";
}

} // namespace tolvane_test
