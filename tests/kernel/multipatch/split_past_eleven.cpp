/*
 * Draws a random face of 12 to 18 corners, counting the nodes that split its sides, carries it
 * onto one of several sheets and checks what is made of it. The seed fixes the shape, the splits,
 * the scale and the placement, so adding or moving a random draw changes the cases that follow
 * from it. The sides stay straight in the face's plane, and only the map to the sheet curves them.
 */
#include "multipatch/split_past_eleven.h"

#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt32.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace tolvane_test {
namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HardInputRandom;
using tolvane::test_support::SplitFaces;

// Quadrics are told by exclusion, so a sheet added to the enumeration counts as one unless it is
// named here.
bool isQuadric(SplitSheet sheet) { return sheet != SplitSheet::Torus && sheet != SplitSheet::Cubic; }

CarriedSurface surfaceOf(SplitSheet sheet)
{
    tolvane::test_support::QuarticSheet quartic;
    switch (sheet) {
    case SplitSheet::Sphere:
        return tolvane::test_support::spheroid(1.0);
    case SplitSheet::Cylinder:
        return tolvane::test_support::unitCylinder();
    case SplitSheet::Saddle:
        quartic.a = 0.6;
        quartic.c = -0.6;
        return tolvane::test_support::quarticSheet(quartic);
    case SplitSheet::Torus:
        return tolvane::test_support::torus(2.0, 0.7);
    case SplitSheet::Cubic:
        quartic.a = 0.4;
        quartic.c = 0.2;
        quartic.cubic = 0.3;
        return tolvane::test_support::quarticSheet(quartic);
    }
    return {};
}

// From the face's plane about its centre into the sheet's parameters.
Eigen::Vector2d carried(SplitSheet sheet, const Eigen::Vector2d& p)
{
    // Corners lie within 1.1 of the centre, so on the torus the first parameter stays within ±0.22
    // and the second between 0.76 and 1.64; on the other sheets both stay within ±0.55.
    if (sheet == SplitSheet::Torus)
        return {0.2 * p.x(), 1.2 + 0.4 * p.y()};
    return 0.5 * p;
}

// `nodes` places along a side, ascending, no two nearer than 1e-2 of it, nor so near its ends.
std::vector<double> splitsOf(HardInputRandom& random, int nodes)
{
    std::vector<double> splits;
    // A place too near an earlier one is drawn again. At most 8 are asked for, which together
    // block about 0.16 of the range, so the loop soon ends.
    while (static_cast<int>(splits.size()) < nodes) {
        const double f = random.uniform(0.02, 0.98);
        if (std::none_of(splits.begin(), splits.end(), [f](double g) { return std::abs(f - g) < 1e-2; }))
            splits.push_back(f);
    }
    std::sort(splits.begin(), splits.end());
    return splits;
}

// How many split nodes each side takes so that `corners` sides reach `total` corners: 2 to 8 on
// every side split, the later sides whole once the count is reached.
std::vector<int> nodesPerSide(HardInputRandom& random, int corners, int total)
{
    std::vector<int> nodes;
    int left = total - corners;
    for (int k = 0; k < corners; ++k) {
        const int sides_after = corners - 1 - k;
        int n = 0;
        if (left > 0) {
            const int most = std::min(8, left);
            // The lower bound leaves no more than the later sides can hold at 8 each: with 13
            // nodes left and one side after this, at least 5 are taken here.
            n = random.integer(std::max(2, left - 8 * sides_after), most);
            // A single node left over could not be placed, as a split side takes at least 2. With
            // 9 left, a draw of 8 becomes 7 and leaves 2; with 7 left, a draw of 6 becomes 7 and
            // leaves none.
            if (left - n == 1)
                n = n < most ? n + 1 : n - 1;
        }
        left -= n;
        nodes.push_back(n);
    }
    return nodes;
}

} // namespace

void PrintTo(const SplitDraw& draw, std::ostream* out) { *out << draw.name; }

void expectSplitPastElevenJudged(const SplitDraw& draw)
{
    HardInputRandom random(draw.seed);
    const int corners = random.integer(3, 5);
    const int total = random.integer(12, 18);
    SplitFaces f;
    const SplitSheet sheet = draw.sheet;
    f.map = [sheet](const Eigen::Vector2d& p) { return carried(sheet, p); };
    f.name = std::to_string(corners) + "-sided face of " + std::to_string(total) + " corners";
    const double step = 2 * std::numbers::pi / corners;
    for (int k = 0; k < corners; ++k) {
        const double angle = 0.3 + k * step + random.uniform(-0.12, 0.12) * step;
        const double radius = random.uniform(0.85, 1.1);
        f.corners.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
    }
    const std::vector<int> nodes = nodesPerSide(random, corners, total);
    for (int k = 0; k < corners; ++k)
        f.sides.push_back({k, (k + 1) % corners, splitsOf(random, nodes[static_cast<std::size_t>(k)]), 0.0});
    const double scale = random.logUniform(1e-4, 1e5);
    const bool far = random.chance(0.5);
    const bool other_way = random.chance(0.5);
    const tolvane::test_support::HuntNetwork network = tolvane::test_support::carriedSplitFaces(
        surfaceOf(draw.sheet), f, turnedHuntPlacement(draw.seed, Eigen::Vector3d(0.6, 0.3, -0.7), scale, far));
    SCOPED_TRACE(network.name);
    const HuntMade m = makeLaidFace(network, draw.seed + 999, other_way);
    // On a quadric a refusal may not be for the number of sides. Other reasons pass here and go to
    // the check below, which the torus and the cubic sheet reach directly.
    if (isQuadric(draw.sheet)) {
        EXPECT_EQ(m.made.reason.find("sides; a patch takes"), std::string::npos) << m.made.reason;
    }
    expectOnTheSheetOrRefused(draw.name, network, m);
}

} // namespace tolvane_test
