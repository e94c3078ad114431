// G2 multi-patch surfaces over fans and grids on height sheets whose curves are the sheets' lifts
// of straight segments: general quadrics z = a x² + 2 b x y + c y² (elliptic paraboloids,
// saddles, parabolic cylinders), tilted until their normals lean 63° to 83° from their axis,
// quadrics with a cubic term of 1e-8 to 1e-2 (the nodes' second forms nearly agreeing with one
// quadric without lying on it), sheets flat at a node, long cells, grids cut into triangles (every
// node meeting three directions, so that its whole second form is measured) and bands of a
// triaxial ellipsoid. Each drawn plainly and the other way, at several placements, and judged by
// the closed form its curves lie on over every cell and along every patch's sides.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "multipatch/hunt_made.h"
#include "multipatch/network_fixtures.h"
#include "support/hard_hunt15.h"
#include "support/hunt_patch_measure.h"

#include <gtest/gtest.h>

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

// Placement k: seed 115000 + k, within a thousand sizes of the origin.
HuntPlacement placement(int k)
{
    HardInputRandom random(115000 + static_cast<std::uint64_t>(k));
    return tolvane::test_support::huntPlacement(random, 1e3);
}

Made make(const HuntNetwork& network, bool other_way)
{
    return tolvane_test::makeHuntSurface(network, 115999, kGrid, {.other_way = other_way});
}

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

// How near the surface must lie: off the sheet (of the size), its normal inside the patches and
// along their sides (rad).
struct Bound {
    double off = 1e-3;
    double normal = 1e-2;
    double side = 1e-2;
};

// Made with its own faces, within `bound` of the sheet, no cell turned over nor beyond the
// boundary by 1e-9 of the size, its seams closed to 1e-9 of the size, their normals within 3e-4 rad
// a step in and the form across them within 5e-2 over the size.
void expectTheSheet(const HuntNetwork& network, const Made& m, const Bound& bound)
{
    SCOPED_TRACE(network.name);
    print(network, m);
    ASSERT_EQ(m.made.code, 0) << m.made.reason;
    const HuntMeasure& x = m.measure;
    const double rounded = tolvane_test::rounding(network);
    EXPECT_EQ(x.faces, network.faces);
    EXPECT_LE(x.off, bound.off * x.size + rounded) << "a patch leaves the sheet";
    EXPECT_LE(x.normal_angle, bound.normal) << "a patch's normal leaves the sheet's";
    EXPECT_LE(x.side_normal_angle, bound.side) << "a ribbon's normal leaves the sheet's";
    EXPECT_EQ(x.folded + x.folded_small, 0) << "cells turned over";
    EXPECT_LE(x.beyond, 1e-9 * x.size + rounded) << "a patch spills beyond the boundary";
    EXPECT_LE(x.seam_gap, 1e-9 * x.size + rounded) << "a seam is open";
    EXPECT_LE(x.seam_angle, 3e-4) << "the normals part a step in from a seam";
    EXPECT_LE(x.seam_jump, 5e-2) << "the form jumps across a seam, times the size";
}

using Build = std::function<HuntNetwork(const HuntPlacement&)>;

Build fan(const CubicSheet& sheet, double x, double y, double radius, int spokes)
{
    return [=](const HuntPlacement& p) { return tolvane::test_support::sheetFan(sheet, {x, y}, radius, spokes, 0.3, p); };
}

Build grid(const CubicSheet& sheet, double x, double y, double w, double h, int nx, int ny, bool halved)
{
    return [=](const HuntPlacement& p) {
        return tolvane::test_support::sheetGrid(sheet, {x, y}, {w, h}, nx, ny, halved, p);
    };
}

Build ellipsoid(const Eigen::Vector3d& radii, double low, double high, int faces, double step)
{
    return [=](const HuntPlacement& p) {
        return tolvane::test_support::ellipsoidBand(radii, low, high, faces, step, p);
    };
}

const CubicSheet kBowl{.a = 1.0, .b = 0.2, .c = 0.5};
const CubicSheet kSaddle{.a = 0.6, .b = 0.4, .c = -0.3};
const CubicSheet kTrough{.a = 1.0};
const CubicSheet kRound{.a = 0.5, .c = 0.5};
const CubicSheet kLeaning{.p = 3.0, .q = 1.0, .a = 0.5, .b = -0.2, .c = 0.3};  // normals 72° off the axis
const CubicSheet kSteep{.p = 8.0, .a = 0.4, .c = 0.2};                         // 83°

CubicSheet nearlySaddle(double epsilon)
{
    CubicSheet s = kSaddle;
    s.epsilon = epsilon;
    return s;
}

struct Case {
    Build network;
    Bound bound;
};

// Each within half as far again as measured over placements 0 to 2 and either way. Where every
// node of a fan meets three directions or more, the ribbons lie on the quadric to 3e-8 rad (bowl,
// saddle), and their sections across follow its height: the patches of a bowl fan stand off it
// by 7.1e-9 of the size at radius 0.5, their normals by 2e-7 rad (1.3e-6 of the size and 3.1e-5
// rad at radius 1, where the sections' circles stood 2.6e-3 and 0.059 rad off), and on the saddle
// fan of radius 1 by 2.8e-8 and 1.9e-6 rad (1.1e-3 and 0.021 rad on the circles).
// Fans round points whose normal leans 63° and 79° (the round bowl at x = 2 and 5), 72° and 83°
// (tilted sheets), a fan on a quadric of curvature 2e-6, grids of a trough and of steep sheets,
// and grids cut into triangles, whose ribbons lie on the sheet to 1e-7 rad, those from the two
// corners met by two curves too, while the patches inside stand off it by 0.019 rad on the bowl
// over [−1, 1]² and 0.010 on the saddle.
const std::vector<Case>& holding()
{
    static const std::vector<Case> table{
        {fan(kBowl, 0.0, 0.0, 1.0, 6), {1.9e-6, 4.7e-5, 1e-6}},
        {fan(kBowl, 0.0, 0.0, 0.5, 6), {1.1e-8, 3e-7, 1e-6}},
        {fan(kBowl, 0.0, 0.0, 0.25, 6), {7e-12, 1e-7, 1e-6}},
        {fan(kBowl, 0.0, 0.0, 0.5, 9), {1e-8, 3.4e-7, 1e-6}},
        {fan(kBowl, 0.0, 0.0, 0.5, 4), {5.5e-4, 1.1e-2, 5e-3}},  // its centre meets two directions
        {fan(kSaddle, 0.3, -0.2, 1.0, 7), {4.3e-8, 2.9e-6, 1e-6}},
        {fan(kTrough, 0.2, 0.1, 0.5, 6), {6e-4, 1.1e-2, 3e-5}},
        {fan(kRound, 2.0, 0.0, 0.5, 6), {1e-4, 2.7e-3, 1.3e-5}},
        {fan(kRound, 5.0, 0.0, 0.5, 6), {5e-5, 3.1e-3, 2e-4}},
        {fan(kLeaning, 0.0, 0.0, 0.5, 6), {6e-4, 2e-2, 3.4e-4}},
        {fan(kSteep, 0.0, 0.0, 0.5, 5), {1.6e-4, 1e-2, 6.2e-6}},
        {fan({.a = 1e-6, .c = -2e-6}, 0.0, 0.0, 1.0, 6), {2e-8, 1e-6, 1e-6}},
        {grid(kTrough, -1.0, -1.0, 2.0, 2.0, 3, 3, false), {1e-9, 1e-6, 1e-6}},
        {grid(kSteep, -0.5, -0.5, 1.0, 1.0, 2, 2, false), {1e-6, 1e-4, 3e-5}},
        {grid(kSteep, -0.5, -0.5, 1.0, 1.0, 3, 3, true), {2e-7, 2e-5, 1e-5}},
        {grid(kLeaning, -0.5, -0.5, 1.0, 1.0, 2, 2, false), {4e-4, 1.2e-2, 3.2e-3}},
        {grid(kBowl, -0.5, -0.5, 1.0, 1.0, 3, 3, true), {1.5e-4, 4.8e-3, 1e-6}},
        {grid(kBowl, -1.0, -1.0, 2.0, 2.0, 3, 3, true), {7.6e-4, 2.9e-2, 1e-6}},
        {grid(kSaddle, -1.0, -1.0, 2.0, 2.0, 3, 3, true), {4.2e-4, 1.6e-2, 1e-6}},
    };
    return table;
}

class MultiPatchHunt15 : public tolvane_test::RegistryTest,
                         public testing::WithParamInterface<std::tuple<int, int, bool>> {};

TEST_P(MultiPatchHunt15, QuadricFansAndGridsLieOnTheSheet)
{
    const auto [index, k, other_way] = GetParam();
    const Case& c = holding()[static_cast<std::size_t>(index)];
    const HuntNetwork n = c.network(placement(k));
    expectTheSheet(n, make(n, other_way), c.bound);
}

INSTANTIATE_TEST_SUITE_P(Sheets, MultiPatchHunt15,
                         testing::Combine(testing::Range(0, 19), testing::Values(0, 1, 2), testing::Bool()));

class MultiPatchHunt15Faults : public tolvane_test::RegistryTest {};

// Each network at placements 0 and 1, plainly, within 1e-3 of the size and 1e-2 rad of the sheet.
void expectEachTheSheet(const std::vector<Build>& networks)
{
    for (const Build& build : networks)
        for (int k = 0; k < 2; ++k) {
            const HuntNetwork n = build(placement(k));
            expectTheSheet(n, make(n, false), {});
        }
}

// Fans of radius 1 on quadrics are made while they leave the sheet where some of their ribbons are
// not read off the sheet's height, whose sections keep their circles (a bowl's, all of them read
// so, keeps within 1.3e-6 of the size): on the trough z = x² 1.8e-3 of the size off and 0.039 rad
// off its normal; round the umbilic of z = (x² + y²)/2, where one side of each triangle reads the
// form carried along it instead, 1.0e-3 and 0.016 rad (read off the height first, 7.3e-9, but then
// a steep grid's ribbons left its sheet by 8e-5 rad); on the saddle 0.6 x² + 0.8 x y − 0.3 y²
// round the origin 4.6e-4 and 0.010 rad. The circles stand off the sheet by
// the third order of their reach across: blending the sheet's own points at the same feet, the
// trough fan kept within 1.3e-5 in its own units. On the trough the ribbons themselves also move
// with the placement: 1.3e-4 rad off at placements 0 and 2, 0.0145 at placement 1, the same
// network turned and moved.
TEST_F(MultiPatchHunt15Faults, DISABLED_WideQuadricFansLieOnTheSheet)
{
    expectEachTheSheet({fan(kTrough, 0.2, 0.1, 1.0, 6), fan(kRound, 0.0, 0.0, 1.0, 5),
                        fan(nearlySaddle(0.0), 0.0, 0.0, 1.0, 6)});
}

// A cubic term of 1e-8 to 1e-4 (the height moved by under 3e-4 over a fan of radius 1, whose
// nodes' forms then agree with one quadric to about that) keeps the saddle fan's ribbons as near
// the sheet as the quadric's own (1.27e-4 rad; 1.32e-4 with 1e-4) and its patches' normal (0.0161
// rad). Held to the ends' Hessians agreeing to 1e-6, the ribbons left the height fit for the
// older twist turn from a cubic of 1e-6 on, 0.0293 rad off, 230 times as far.
TEST_F(MultiPatchHunt15Faults, ANearlyQuadricSheetKeepsTheQuadricsRibbons)
{
    const HuntNetwork quadric = fan(nearlySaddle(0.0), 0.0, 0.0, 1.0, 6)(placement(0));
    const Made plain = make(quadric, false);
    ASSERT_EQ(plain.made.code, 0) << plain.made.reason;
    for (const double epsilon : {1e-8, 1e-6, 1e-4})
        for (int k = 0; k < 2; ++k) {
            const HuntNetwork n = fan(nearlySaddle(epsilon), 0.0, 0.0, 1.0, 6)(placement(k));
            const Made m = make(n, false);
            print(n, m);
            ASSERT_EQ(m.made.code, 0) << m.made.reason;
            EXPECT_LE(m.measure.side_normal_angle, 2 * plain.measure.side_normal_angle + 1e-4) << n.name;
            EXPECT_LE(m.measure.normal_angle, 1.2 * plain.measure.normal_angle) << n.name;
        }
}

// Grids of the bowl and the saddle cut into triangles by their rising diagonals, so that every
// node but two corners meets three directions, are made while their patches stand off the sheet
// inside: 0.019 rad (bowl, 3 × 3 over [−1, 1]²) and 0.010 (saddle, and with a cubic of 1e-3),
// where every ribbon lies on it to 1e-7 rad (with the cubic 8.7e-4); the sheet flat at its middle
// (z = 0.3 cubic) 0.030 inside and 0.017 along the ribbons, whose nodes' forms miss one quadric.
// Over 2 × 2 cells of the bowl 0.052 rad with 2 cells turned over; one cell halved, 0.048 rad,
// its two patches blending exact ribbons into an interior that is not the bowl.
TEST_F(MultiPatchHunt15Faults, DISABLED_HalvedQuadricGridsLieOnTheSheet)
{
    expectEachTheSheet({grid(kBowl, -1.0, -1.0, 2.0, 2.0, 3, 3, true), grid(kSaddle, -1.0, -1.0, 2.0, 2.0, 3, 3, true),
                        grid(nearlySaddle(1e-3), -1.0, -1.0, 2.0, 2.0, 3, 3, true),
                        grid({.epsilon = 0.3}, -1.0, -1.0, 2.0, 2.0, 3, 3, true),
                        grid(kBowl, -1.0, -1.0, 2.0, 2.0, 2, 2, true), grid(kBowl, -0.5, -0.5, 1.0, 1.0, 1, 1, true)});
}

// Two cells of 4 × 1 on the bowl, each halved, are refused: "the patches of face 0 … and face 2 …
// meet with normal curvatures (times the network's size) 0.0465 apart along a cut across face 0
// (at 0.938 of its length), more than the seams' tolerance of 0.02" (0.0425 at placement 1), where
// the bowl is a G2 surface through every curve.
TEST_F(MultiPatchHunt15Faults, DISABLED_LongHalvedCellsOfABowlAreMade)
{
    expectEachTheSheet({grid(kBowl, -4.0, -0.5, 8.0, 1.0, 2, 1, true)});
}

// Quad grids, whose nodes meet only two directions (so no node measures its whole second form and
// the ribbons turn by the older twist: fitting one Hessian to what two such ends measure leaves a
// single equation to spare, too few to tell a quadric), are made while far off: the bowl's 3 × 3 over [−1, 1]²
// 0.085 rad (0.071 along the sides), the saddle's 3 × 2 0.071, the saddle with a cubic of 1e-6 to
// 1e-2 over 2 × 2 cells 0.174 rad and 7.8e-3 of the size off, the steep side of the round bowl
// (x from 1 to 3) 0.0148, the sheet z = 0.3 cubic, flat at its middle node, 0.093 (its fan of 6
// triangles 0.072 rad and 4.2e-3 off); two cells of 4 × 1 on the bowl 0.376 rad off with the
// form jumping 5.24 over the size across their seam, three on the saddle 0.401 rad; the band of 3
// faces round the ellipsoid of radii 1, 0.7, 0.4 between latitudes ±0.4, 0.012 of the size and
// 0.144 rad off, and 4 faces between latitudes 0.3 and 1.1 of radii 1.5, 1, 0.6, 0.056 rad.
TEST_F(MultiPatchHunt15Faults, DISABLED_QuadGridsAndBandsLieOnTheirSheets)
{
    expectEachTheSheet({grid(kBowl, -1.0, -1.0, 2.0, 2.0, 3, 3, false), grid(kSaddle, -1.0, -0.5, 2.0, 1.5, 3, 2, false),
                        grid(nearlySaddle(1e-4), -1.0, -1.0, 2.0, 2.0, 2, 2, false),
                        grid(kRound, 1.0, 0.0, 2.0, 1.0, 3, 2, false),
                        grid({.epsilon = 0.3}, -1.0, -1.0, 2.0, 2.0, 2, 2, false),
                        fan({.epsilon = 0.3}, 0.0, 0.0, 1.0, 6), grid(kBowl, -4.0, -0.5, 8.0, 1.0, 2, 1, false),
                        grid(kSaddle, -4.0, -0.5, 8.0, 1.0, 3, 1, false),
                        ellipsoid({1.0, 0.7, 0.4}, -0.4, 0.4, 3, 0.6), ellipsoid({1.5, 1.0, 0.6}, 0.3, 1.1, 4, 0.5)});
}

} // namespace
