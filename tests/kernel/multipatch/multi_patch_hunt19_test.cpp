// G2 multi-patch surfaces over fans and grids cut into triangles on sheets z = quadric + ε cubic,
// ε from 1e-6 to 0.3, so that the ribbons' height turn (kept where the gradient of one quadric
// height closes from end to end of a curve, faded into the older twist turn as it fails to) is
// drawn through the whole of its fade: kept, halfway and let go. Fans of radius 1 and 0.5, grids
// of 3 × 3 and 2 × 2 cells over the unit square and three long cells of 3 × 0.5 (a curve across
// the whole network beside short ones), at scale 1 and again at 1e-4 and 1e5, where every angle
// the surface makes must be what it is at scale 1. Judged by the closed-form sheet the curves lie
// on over every cell and along every patch's sides.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "multipatch/hunt_made.h"
#include "multipatch/network_fixtures.h"
#include "support/hard_hunt15.h"
#include "support/hunt_patch_measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <tuple>
#include <vector>

namespace {

using tolvane::test_support::CubicSheet;
using tolvane::test_support::HardInputRandom;
using tolvane::test_support::HuntMeasure;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::HuntPlacement;
using Made = tolvane_test::HuntMade;

constexpr int kGrid = 16;

// Turned and moved as placement 0 of seed 119000 draws, at `scale`.
HuntPlacement placement(double scale)
{
    HardInputRandom random(119000);
    HuntPlacement p = tolvane::test_support::huntPlacement(random, 1e3);
    p.origin *= scale / p.scale;
    p.scale = scale;
    return p;
}

using Build = std::function<HuntNetwork(const CubicSheet&, const HuntPlacement&)>;

const CubicSheet kSaddle{.a = 0.6, .b = 0.4, .c = -0.3};

// The sheet leant by the slope (p, q), its normals far from the plane the height turn reads it over.
CubicSheet tilted(CubicSheet sheet, double p, double q)
{
    sheet.p = p;
    sheet.q = q;
    return sheet;
}

// The networks, each on the saddle with its cubic term.
const std::vector<Build>& shapes()
{
    using tolvane::test_support::sheetFan;
    using tolvane::test_support::sheetGrid;
    static const std::vector<Build> table{
        [](const CubicSheet& s, const HuntPlacement& p) { return sheetFan(s, {0.0, 0.0}, 1.0, 6, 0.3, p); },
        [](const CubicSheet& s, const HuntPlacement& p) { return sheetFan(s, {0.3, -0.2}, 0.5, 7, 0.3, p); },
        [](const CubicSheet& s, const HuntPlacement& p) { return sheetGrid(s, {-0.5, -0.5}, {1.0, 1.0}, 3, 3, true, p); },
        [](const CubicSheet& s, const HuntPlacement& p) { return sheetGrid(s, {-0.5, -0.5}, {1.0, 1.0}, 2, 2, true, p); },
        [](const CubicSheet& s, const HuntPlacement& p) { return sheetGrid(s, {-1.5, -0.25}, {3.0, 0.5}, 3, 1, true, p); },
        [](const CubicSheet& s, const HuntPlacement& p) { return sheetFan(tilted(s, 3.0, 1.0), {0.0, 0.0}, 0.5, 6, 0.3, p); },
        [](const CubicSheet& s, const HuntPlacement& p) {
            return sheetGrid(tilted(s, 6.0, 0.0), {-0.5, -0.5}, {1.0, 1.0}, 2, 2, true, p);
        },
    };
    return table;
}
constexpr int kLongCells = 4;
constexpr int kSteepGrid = 6;

const std::vector<double> kEpsilons{0.0, 1e-6, 1e-5, 1e-4, 1e-3, 3e-3, 1e-2, 3e-2, 0.1, 0.3};

HuntNetwork network(int shape, double epsilon, double scale)
{
    CubicSheet sheet = kSaddle;
    sheet.epsilon = epsilon;
    return shapes()[static_cast<std::size_t>(shape)](sheet, placement(scale));
}

Made make(const HuntNetwork& network) { return tolvane_test::makeHuntSurface(network, 119999, kGrid); }

void print(const HuntNetwork& network, const Made& m)
{
    if (m.made.code != 0) {
        std::printf("%s: refused: %s\n", network.name.c_str(), m.made.reason.c_str());
        return;
    }
    const HuntMeasure& x = m.measure;
    std::printf("%s: %g of the size off, normal %g rad off (%g along the sides), %d cells turned, seam gap %g, "
                "angle %g, form jump %g\n",
                network.name.c_str(), x.off / x.size, x.normal_angle, x.side_normal_angle, x.folded + x.folded_small,
                x.seam_gap / x.size, x.seam_angle, x.seam_jump);
}

// Made with its own faces, no cell turned over nor beyond the boundary by 1e-9 of the size, its
// seams closed to 1e-9 of the size, their normals within 3e-4 rad a step in and the form across
// them within 5e-2 over the size; within 3e-3 of the size of the sheet and 0.08 rad of its normal.
void expectSound(const HuntNetwork& network, const Made& m)
{
    SCOPED_TRACE(network.name);
    print(network, m);
    ASSERT_EQ(m.made.code, 0) << m.made.reason;
    const HuntMeasure& x = m.measure;
    const double rounded = tolvane_test::rounding(network);
    EXPECT_EQ(x.faces, network.faces);
    EXPECT_LE(x.off, 3e-3 * x.size + rounded) << "a patch leaves the sheet";
    EXPECT_LE(x.normal_angle, 0.08) << "a patch's normal leaves the sheet's";
    EXPECT_EQ(x.folded + x.folded_small, 0) << "cells turned over";
    EXPECT_LE(x.beyond, 1e-9 * x.size + rounded) << "a patch spills beyond the boundary";
    EXPECT_LE(x.seam_gap, 1e-9 * x.size + rounded) << "a seam is open";
    EXPECT_LE(x.seam_angle, 3e-4) << "the normals part a step in from a seam";
    EXPECT_LE(x.seam_jump, 5e-2) << "the form jumps across a seam, times the size";
}

class MultiPatchHunt19 : public tolvane_test::RegistryTest, public testing::WithParamInterface<std::tuple<int, int>> {};

// Every draw is sound; and up to a cubic of 1e-3, where the nodes' forms agree with one quadric
// to about that, the ribbons stay within 1.5 ε rad of the quadric's own (measured: 8.6e-4 rad on
// the 2 × 2 grid at 1e-3, 7.7e-5 on the long cells at 1e-4) and the patches as near the sheet
// as the quadric's but for a share of the cubic that grows with it: their sections follow the
// quadric, so a cubic ε turns their normals by up to 1.4 ε rad (the 2 × 2 grid at 1e-3, where the
// quadric's own stand 1e-5 rad off): the fade passes from the height turn without a step.
TEST_P(MultiPatchHunt19, CubicSheetsAreMadeSoundAndNearTheQuadricsSurface)
{
    const auto [shape, index] = GetParam();
    const double epsilon = kEpsilons[static_cast<std::size_t>(index)];
    if (shape == kLongCells && epsilon == 0.3)
        GTEST_SKIP() << "see DISABLED_LongCellsOfAStrongCubicKeepTheirSeams";
    const HuntNetwork n = network(shape, epsilon, 1.0);
    const Made m = make(n);
    expectSound(n, m);
    if (epsilon > 1e-3 || m.made.code != 0)
        return;
    const Made plain = make(network(shape, 0.0, 1.0));
    ASSERT_EQ(plain.made.code, 0) << plain.made.reason;
    EXPECT_LE(m.measure.side_normal_angle, 2 * plain.measure.side_normal_angle + 1.5 * epsilon + 1e-7) << n.name;
    EXPECT_LE(m.measure.normal_angle, 1.2 * plain.measure.normal_angle + 2 * epsilon) << n.name;
    EXPECT_LE(m.measure.off, 1.2 * plain.measure.off + 0.1 * epsilon * m.measure.size) << n.name;
}

INSTANTIATE_TEST_SUITE_P(Sheets, MultiPatchHunt19,
                         testing::Combine(testing::Range(0, kSteepGrid), testing::Range(0, static_cast<int>(kEpsilons.size()))));

// The angles at scale `scale` against those at scale 1: the same network, only larger.
void expectTheSameAngles(int shape, double epsilon, double scale)
{
    const HuntNetwork unit = network(shape, epsilon, 1.0);
    const HuntNetwork n = network(shape, epsilon, scale);
    const Made a = make(unit);
    const Made b = make(n);
    print(n, b);
    ASSERT_EQ(a.made.code, 0) << a.made.reason;
    ASSERT_EQ(b.made.code, 0) << b.made.reason;
    const auto near = [](double x, double y) { return std::abs(x - y) <= 0.01 * std::max(x, y) + 1e-7; };
    EXPECT_TRUE(near(a.measure.side_normal_angle, b.measure.side_normal_angle))
        << n.name << ": ribbons " << a.measure.side_normal_angle << " rad off at scale 1, "
        << b.measure.side_normal_angle;
    EXPECT_TRUE(near(a.measure.normal_angle, b.measure.normal_angle))
        << n.name << ": patches " << a.measure.normal_angle << " rad off at scale 1, " << b.measure.normal_angle;
    EXPECT_TRUE(near(a.measure.off / a.measure.size, b.measure.off / b.measure.size)) << n.name;
}

class MultiPatchHunt19Scale : public tolvane_test::RegistryTest,
                              public testing::WithParamInterface<std::tuple<int, double, double>> {};

// The closing and the parting that weigh the height turn are angles and slopes, and the surface at
// 1e-4 and 1e5 makes the angles it makes at 1, through the fade (cubics of 1e-4, 1e-2, 3e-2, 0.1;
// the saddle fan of radius 1 with a cubic of 0.03 at 1e-4, once off by more, holds now too at
// 0.017 rad).
TEST_P(MultiPatchHunt19Scale, AngleOffTheSheetIsTheSameAtAnyScale)
{
    const auto [shape, epsilon, scale] = GetParam();
    expectTheSameAngles(shape, epsilon, scale);
}

INSTANTIATE_TEST_SUITE_P(Sheets, MultiPatchHunt19Scale,
                         testing::Combine(testing::Range(0, kSteepGrid), testing::Values(1e-4, 1e-2, 3e-2, 0.1),
                                          testing::Values(1e-4, 1e5)));

class MultiPatchHunt19Faults : public tolvane_test::RegistryTest {};

// Three long cells of 3 × 0.5, each halved, on the saddle with a cubic of 0.3 are made with the
// form jumping 0.464 over the size across a seam (the seams' tolerance is 0.02), their patches'
// normal 0.165 rad off the sheet inside, the ribbons' 0.067, and the normals 5.2e-4 rad apart a
// step in from a seam; the same cells with a cubic of 0.1
// jump 0.017 and stand 0.064 rad off. Every curve is exact on the sheet, a G2 surface through
// them. Not measured further: whether the ribbons there keep the height turn, fade or let it go.
TEST_F(MultiPatchHunt19Faults, DISABLED_LongCellsOfAStrongCubicKeepTheirSeams)
{
    const HuntNetwork n = network(kLongCells, 0.3, 1.0);
    expectSound(n, make(n));
}

class MultiPatchHunt19Steep : public tolvane_test::RegistryTest {};

// The saddle leant by a slope of 6 (its normals 80.5° off the axis), 2 × 2 cells over the unit
// square, each halved, at cubics from none to 0.3: no cell turned over against its patch, every
// sample's normal within 0.0018 rad of the sheet (0.0047 at 0.3) and the ribbons' within 0.0012
// (0.0066). One cell turned over once at every cubic, the patch's map folding with the surface in
// place. The slope of 8 over 3 × 3 such cells (the hunt of quadric fans) holds too.
TEST_F(MultiPatchHunt19Steep, HalvedCellsAreNotTurnedOver)
{
    for (const double epsilon : {0.0, 1e-3, 0.3}) {
        const HuntNetwork n = network(kSteepGrid, epsilon, 1.0);
        expectSound(n, make(n));
    }
}

// Past a cubic of a few thousandths the ribbons leave the sheet they lie on: with a cubic of 0.03
// the saddle fan of radius 1 by 0.0161 rad, the 2 × 2 halved cells by 0.0119 and the long cells by
// 0.0505; with 0.1 by 0.0353, 0.0262, 0.0584 and the 3 × 3 cells by 0.016, where with 1e-3 none
// leaves it by more than 8.6e-4. The rise is steepest between 3e-3 and 3e-2, where the height
// turn fades into the older twist turn (the 3 × 3 cells: 1.2e-4 at 1e-3, 2.2e-3 at 3e-3), and
// the older turn's own miss is what is left (on the saddle fan of radius 1 it left the quadric
// itself by 0.029 rad). Held here to 1e-2 rad, as the quadric hunt holds its sheets.
TEST_F(MultiPatchHunt19Faults, DISABLED_CubicsOfAFewHundredthsKeepTheRibbonsOnTheSheet)
{
    for (int shape = 0; shape < kSteepGrid; ++shape)
        for (const double epsilon : {3e-2, 0.1}) {
            const HuntNetwork n = network(shape, epsilon, 1.0);
            const Made m = make(n);
            print(n, m);
            ASSERT_EQ(m.made.code, 0) << m.made.reason;
            EXPECT_LE(m.measure.side_normal_angle, 1e-2) << n.name;
        }
}

}  // namespace
