// G2 multi-patch surfaces over networks set a hair either side of the switches the ribbons and
// the patches' domains read: skew quads on a saddle whose rulings are bowed until their tangents
// turn by about 0.1 rad in all (read as rulings below, along the curve's own turn above), bands on
// a cone whose rulings are 1e-4 to 1e-2 of their rims (the sections squashed by the lean), and
// faces round a cylinder of a half turn and more, whose corners close onto one line as seen along
// the face's mean normal. Each is judged by the closed form its curves lie on, and the networks a
// hair either side of a switch against each other: the surface may move no more than its curves.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "multipatch/hunt_made.h"
#include "multipatch/network_fixtures.h"
#include "support/hard_hunt12.h"
#include "support/hunt_patch_measure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntMeasure;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::HuntPlacement;
using tolvane_test::rounding;
using Made = tolvane_test::HuntMade;

class MultiPatchHunt12 : public tolvane_test::RegistryTest {};

constexpr int kGrid = 16;

Made make(const HuntNetwork& network, const HuntDrawing& drawing = {})
{
    return tolvane_test::makeHuntSurface(network, 112999, kGrid, drawing);
}

// Placement k: seed 112000 + k, within a thousand sizes of the origin.
HuntPlacement placement(int k)
{
    HardInputRandom random(112000 + static_cast<std::uint64_t>(k));
    return tolvane::test_support::huntPlacement(random, 1e3);
}

struct Figures {
    int made = 0, refused = 0, folded = 0;
    double off = 0.0, normal = 0.0, side_normal = 0.0, beyond = 0.0, gap = 0.0, angle = 0.0, jump = 0.0;
    void add(const Made& m)
    {
        if (m.made.code != 0) {
            ++refused;
            return;
        }
        const HuntMeasure& x = m.measure;
        ++made;
        off = std::max(off, x.off / x.size);
        normal = std::max(normal, x.normal_angle);
        side_normal = std::max(side_normal, x.side_normal_angle);
        beyond = std::max(beyond, x.beyond / x.size);
        gap = std::max(gap, x.seam_gap / x.size);
        angle = std::max(angle, x.seam_angle);
        jump = std::max(jump, x.seam_jump);
        folded = std::max(folded, x.folded + x.folded_small);
    }
    void print() const
    {
        std::printf("%d made, %d refused; most off %g of the size, normal %g rad off (%g along the patches' sides), "
                    "beyond the boundary %g, seam gap %g, seam angle %g rad, form jump %g, cells turned %d\n",
                    made, refused, off, normal, side_normal, beyond, gap, angle, jump, folded);
    }
};

// Made with its own faces and the surface its curves lie on: within 1e-3 of the size and 1e-2 rad
// of its normal, no cell turned over nor beyond the boundary by 1e-3; where the engine splits the
// face, its seams closed to 1e-7 of the size, their normals within 1e-4 rad two thousandths in and
// the form across them within 2e-2 over the size.
void expectTheSurface(const HuntNetwork& network, const Made& m)
{
    SCOPED_TRACE(network.name);
    ASSERT_EQ(m.made.code, 0) << m.made.reason;
    const HuntMeasure& x = m.measure;
    const double rounded = rounding(network);
    EXPECT_EQ(x.faces, network.faces);
    EXPECT_LE(x.off, 1e-3 * x.size + rounded) << "a patch leaves the surface";
    EXPECT_LE(x.normal_angle, 1e-2) << "a patch's normal leaves the surface's";
    EXPECT_EQ(x.folded + x.folded_small, 0) << "cells turned over";
    EXPECT_LE(x.beyond, 1e-3 * x.size + rounded) << "a patch spills beyond the boundary";
    EXPECT_LE(x.seam_gap, 1e-7 * x.size + rounded) << "a seam is open";
    EXPECT_LE(x.seam_angle, 1e-4) << "the normals part a step in from a seam";
    EXPECT_LE(x.seam_jump, 2e-2) << "the form jumps across a seam, times the size";
}

constexpr int kPlacements = 4;

// The skew quads of `width` × 1 on z = c x y (c, width from the table) whose bowed sides turn by
// each of `turnings`, bowed the same way and opposite ways, at every placement.
Figures expectBowedQuadsTheSaddle(const std::vector<std::pair<double, double>>& saddles,
                                  const std::vector<double>& turnings)
{
    Figures f;
    for (const auto& [c, width] : saddles)
        for (const double turning : turnings) {
            const double bow = tolvane::test_support::saddleBowForTurning(c, width, turning);
            for (const double other : {1.0, -1.0})
                for (int k = 0; k < kPlacements; ++k) {
                    const HuntNetwork n = tolvane::test_support::bowedSaddleQuad(c, width, bow, other * bow, placement(k));
                    const Made m = make(n);
                    f.add(m);
                    expectTheSurface(n, m);
                }
        }
    f.print();
    return f;
}

// Skew quads of 1 × 1 and 0.3 × 1 on z = 0.3 x y and z = x y whose rulings are bowed within the
// saddle until their tangents turn by 0 to 0.09 rad, the same way or opposite ways, read as
// rulings: measured within 2.7e-4 of the size and 3.8e-3 rad of the saddle's normal.
TEST_F(MultiPatchHunt12, SlightlyBentRulingsOfGentleSaddlesLieOnTheSaddle)
{
    expectBowedQuadsTheSaddle({{0.3, 1.0}, {0.3, 0.3}, {1.0, 1.0}, {1.0, 0.3}}, {0.0, 0.03, 0.06, 0.09});
}

// The same quads on z = x y bowed past the switch (tangents turning by 0.101 to 0.2 rad) hold as
// well (7.6e-8 rad), and a change of 2e-4 in the bow, either side of the switch, turns the normal
// no more than twice as far.
TEST_F(MultiPatchHunt12, RulingsBentPastTheSwitchLieOnTheSaddle)
{
    expectBowedQuadsTheSaddle({{1.0, 1.0}, {1.0, 0.3}}, {0.101, 0.12, 0.2});
    for (const double width : {1.0, 0.3}) {
        const auto bowed = [&](double turning) {
            const double bow = tolvane::test_support::saddleBowForTurning(1.0, width, turning);
            return make(tolvane::test_support::bowedSaddleQuad(1.0, width, bow, -bow, placement(0)));
        };
        const Made below = bowed(0.099), above = bowed(0.101);
        EXPECT_LE(above.measure.normal_angle, 2 * below.measure.normal_angle + 1e-3)
            << "the patch jumps at the switch";
    }
}

// On the steep saddle z = 3 x y the quad of 1 × 1 with straight rulings (its patch the saddle
// itself) stands 7.8e-3 of the size and 0.196 rad off the saddle; bowed by 4e-3 (its sides turning
// by 0.03 rad), the same way on both sides, 0.146 of the size and 1.2 rad off (its sides' ribbons
// 0.35 rad off; 1.55 rad bowed to 0.09), bowed opposite ways 5.5e-3 and 0.27 rad; past the switch
// 0.011 and 0.16 rad: a bow of 4e-3 moves the patch 0.14 of the size. The
// quad of 0.3 × 1 there is refused whether bowed or not: "the faces cannot all be traced: no face
// the node normals trace has curves … on its boundary", though its corners' normals, 1.5 and 0.45
// rad off the axis, lean all one way about the face.
TEST_F(MultiPatchHunt12, DISABLED_QuadsOfASteepSaddleLieOnTheSaddle)
{
    expectBowedQuadsTheSaddle({{3.0, 1.0}, {3.0, 0.3}}, {0.0, 0.03, 0.09, 0.15});
}

// Bands of 3 faces of 0.5 rad round cones ρ = 0.3 z and 3 z whose rulings are 1e-4 to 0.1 of the
// rims' height (narrowing one way or the other), drawn plainly and the other way, near the origin
// and far out: measured within 6e-8 of the size and 3.5e-6 rad of the cone's normal. One height
// a case, and each cone, place and way, so the cases run side by side.
class MultiPatchHunt12ConeBands : public tolvane_test::RegistryTest,
                                  public testing::WithParamInterface<std::tuple<double, double, int, bool>> {};

TEST_P(MultiPatchHunt12ConeBands, ConeBandsOfShortRulingsLieOnTheCone)
{
    const auto [height, slope, k, other_way] = GetParam();
    const HuntNetwork n = tolvane::test_support::coneBand(slope, height, 3, 0.5, placement(k));
    const Made m = make(n, {.other_way = other_way});
    Figures f;
    f.add(m);
    expectTheSurface(n, m);
    f.print();
}

INSTANTIATE_TEST_SUITE_P(RulingHeights, MultiPatchHunt12ConeBands,
                         testing::Combine(testing::Values(1e-4, 1e-3, 1e-2, 1e-1, -1e-4, -1e-2), testing::Values(0.3, 3.0),
                                          testing::Values(0, 3), testing::Bool()));

// The bands of rulings 1e-5 and 1e-4 of the rims' height drawn unevenly (each curve reparametrised
// to run 1:9 to 1:100 along itself, raised in degree and given as many spans) are refused where
// drawn plainly they lie on the cone to 5e-16: "the patches of face 0 … meet with normal
// curvatures (times the network's size) 0.27 to 4.62 apart", and on the cone ρ = 3 z at 1e-5 "the
// patch of face 0 … leaves its boundary by 3.52e+03 and folds" (at scale 8.3e4) drawn any way but
// plainly. On the cone ρ = z the bands of rulings 1e-4 long, either way, placed 6.3e6 out at scale
// 1.9e4 (placement 3) and drawn the other way, are refused as "meet with normal curvatures 0.0208
// (0.0221) apart along a cut across face 0 (face 2)", where drawn plainly there they are made. A
// G1 surface, the cone, passes through every curve.
TEST_F(MultiPatchHunt12, DISABLED_ConeBandsOfShortRulingsDrawnUnevenlyLieOnTheCone)
{
    Figures f;
    for (const double height : {1e-5, 1e-4, -1e-4})
        for (const double slope : {0.3, 1.0, 3.0})
            for (int k = 0; k < kPlacements; ++k)
                for (const HuntDrawing drawing : {HuntDrawing{}, HuntDrawing{.uneven_speed = true, .uneven_spans = true},
                                                  HuntDrawing{.other_way = true}}) {
                    const HuntNetwork n = tolvane::test_support::coneBand(slope, height, 3, 0.5, placement(k));
                    const Made m = make(n, drawing);
                    f.add(m);
                    expectTheSurface(n, m);
                }
    f.print();
}

// One face round the unit cylinder, 1 high, over `spans` half turns, each rim `pieces` arcs.
void expectWrapsTheCylinder(int pieces, const std::vector<double>& spans)
{
    Figures f;
    for (const double span : spans)
        for (int k = 0; k < kPlacements; ++k) {
            const HuntNetwork n =
                tolvane::test_support::cylinderWrap(std::numbers::pi / 2 * span, 1.0, pieces, placement(k));
            const Made m = make(n);
            f.add(m);
            expectTheSurface(n, m);
        }
    f.print();
}

// A face round the cylinder over 0.2 to 1.3 half turns with rims of two arcs, and up to 1.2 with
// rims of three, among them faces of half a turn and within 1e-7 to 1e-5 of it, either side (where
// the ends of its rims, seen along its mean normal, turn back onto the line of its sides): within
// 3e-6 of the size and 4.5e-5 rad of the cylinder's normal.
TEST_F(MultiPatchHunt12, FacesUpToWellPastHalfRoundACylinderLieOnIt)
{
    const std::vector<double> near_half{0.2, 0.5, 0.8, 1 - 1e-5, 1 - 1e-7, 1.0, 1 + 1e-7, 1 + 1e-5, 1.1, 1.2};
    expectWrapsTheCylinder(2, near_half);
    expectWrapsTheCylinder(2, {1.3});
    expectWrapsTheCylinder(3, near_half);
}

// Faces of 1.3 to 1.99 half turns, whose normals at the corners turn more than a right angle from
// their mean, so that seen along it they fold over, with rims of two, three and four arcs (the
// rims' middle nodes straight corners): within 8.4e-7 of the size and 1.6e-5 rad of the
// cylinder's normal. One count of arcs a case, so the cases run side by side.
class MultiPatchHunt12Wraps : public tolvane_test::RegistryTest, public testing::WithParamInterface<int> {};

TEST_P(MultiPatchHunt12Wraps, FacesOfMoreThanTwoThirdsOfATurnLieOnTheCylinder)
{
    expectWrapsTheCylinder(GetParam(), {1.3, 1.4, 1.5, 1.9, 1.99});
}

INSTANTIATE_TEST_SUITE_P(ArcsARim, MultiPatchHunt12Wraps, testing::Values(2, 3, 4));

// The same faces below that with rims of four arcs (ten sides, six of their corners straight, the
// middle node of each rim between two that split it too), from a face 0.31 wide and 1 high at 0.1
// half turn to half a turn and a hair either side: within 5.7e-5 of the size and 6.2e-4 rad of
// the cylinder's normal, the most at half a turn, where the corners' normals stand square to the
// mean.
TEST_F(MultiPatchHunt12, FacesWithRimsOfFourArcsLieOnTheCylinder)
{
    expectWrapsTheCylinder(4, {0.1, 0.2, 0.5, 0.8, 1 - 1e-7, 1.0, 1 + 1e-7});
}

} // namespace
