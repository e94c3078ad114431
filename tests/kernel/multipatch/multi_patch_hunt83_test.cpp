// Grids whose node normals turn by 20 to 160 degrees along a curve, so that the comparisons
// orienting them are doubtful and the faces traced decide: bands up a hyperboloid's rulings of one
// and two rows, grids across a helicoid's axis, bands round a cone near its apex, grids and bands on
// a torus's inner side, steep saddles and sine sheets, nets on ellipsoids of long axes, a catenoid's
// neck, two grids apart on a saddle, and lone quads and one-row strips whose faces give little to
// decide by; at 1, 1e-4 (and far out) and 1e5, turned, drawn either way. Judged by the faces made
// against the faces drawn, the closed form's area over them, the closed form over every cell and
// across every seam (whose normals part where two patches face opposite ways). Wide Möbius bands,
// one-sided, are refused.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt28.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt41.h"
#include "support/hard_hunt42.h"
#include "support/hard_hunt49.h"
#include "support/hard_hunt53.h"
#include "support/hard_hunt_networks.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numbers>
#include <ostream>
#include <string>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HuntNetwork;
using tolvane_test::centredGrid;
using tolvane_test::GridCase;
using tolvane_test::gridBand;
using tolvane_test::GridPlace;

constexpr double kPi = std::numbers::pi;
constexpr std::uint64_t kSeed = 830000;

class MultiPatchHunt83 : public tolvane_test::RegistryTest, public testing::WithParamInterface<GridCase> {};

TEST_P(MultiPatchHunt83, IsMadeWithTheDrawnFacesOnTheClosedForm)
{
    const GridCase& c = GetParam();
    tolvane_test::expectGridsMadeWithTheirOwnFaces(
        c, tolvane_test::gridPlacement(c.place, kSeed, {0.35, -0.8, 0.48}), kSeed + 1);
}

auto hyperboloid() { return [] { return tolvane::test_support::hyperboloid(); }; }
auto helicoid(double c) { return [c] { return tolvane::test_support::helicoid(c); }; }
auto cone(double k) { return [k] { return tolvane::test_support::cone(k); }; }
auto torus(double big, double small) { return [=] { return tolvane::test_support::torus(big, small); }; }
auto wavy(double amplitude, double kx, double ky)
{
    return [=] { return tolvane::test_support::wavySheet(amplitude, kx, ky); };
}
auto ellipsoid(double a, double b, double c) { return [=] { return tolvane::test_support::ellipsoid(a, b, c); }; }
auto sphere() { return [] { return tolvane::test_support::spheroid(1.0); }; }
auto catenoid(double c) { return [c] { return tolvane::test_support::catenoid(c); }; }
auto saddle(double b) { return [b] { return tolvane::test_support::quarticSheet({.b = b}); }; }
auto sineSaddle(double amplitude)
{
    return [amplitude] { return tolvane::test_support::quarticSheet({.b = 1.0, .cubic = amplitude}); };
}

// Along a ruling of the hyperboloid x² + y² − z² = 1 from t = −h to h the normal turns by
// 2 atan(√2 h): 129° at h 1.5, 118° at 1.2, 74° along each half of two rows to h 2.5. Across the
// helicoid (r cos θ, r sin θ, c θ) from r = −R to R it turns by 2 atan(R / c): 127° for R / c = 2,
// 90° for 1. Round the torus's inner side and a catenoid's neck it turns with the tube, and along
// a saddle's rulings by up to 2 atan(k x) for z = k x y. Grids apart on either side of a sphere,
// or on a torus's inner and outer sides, face opposite ways in space. The grid on z = 4 x y at 1e5
// once stood 1.12 rad off inside a face.
INSTANTIATE_TEST_SUITE_P(
    Holds, MultiPatchHunt83,
    testing::Values(
        GridCase{"helicoid_across_axis_two_to_one", helicoid(0.5), {centredGrid({0.0, 0.0}, {0.6, 1.0}, 4, 2)}},
        GridCase{"helicoid_strip_of_one_row_huge_other_way", helicoid(0.8),
                 {centredGrid({0.0, 0.0}, {0.5, 1.6}, 5, 1)}, GridPlace::Huge, true},
        GridCase{"torus_inner_side_grid", torus(2.0, 1.0), {centredGrid({0.0, kPi}, {0.5, 0.6}, 4, 3)}},
        GridCase{"torus_inner_band_eight_round_huge", torus(2.0, 1.0), {gridBand(8, kPi - 0.9, 1.8, 2)},
                 GridPlace::Huge},
        GridCase{"fat_torus_inner_grid_other_way", torus(1.5, 1.0), {centredGrid({0.4, kPi}, {0.4, 0.7}, 3, 3)},
                 GridPlace::Tiny, true},
        GridCase{"two_saddle_grids_apart", saddle(1.5),
                 {centredGrid({-2.0, 0.5}, {0.5, 0.5}, 2, 2), centredGrid({2.0, -0.5}, {0.5, 0.5}, 2, 2)}},
        GridCase{"cubic_saddle_grids_apart_other_way", sineSaddle(0.8),
                 {centredGrid({-1.5, 0.0}, {0.4, 0.4}, 2, 2), centredGrid({1.5, 1.0}, {0.4, 0.4}, 2, 1)},
                 GridPlace::Tiny, true},
        GridCase{"long_ellipsoid_net", ellipsoid(4.0, 1.0, 0.5), {centredGrid({0.0, 0.0}, {0.6, 0.4}, 3, 3)}},
        GridCase{"long_ellipsoid_tip_net_huge", ellipsoid(5.0, 1.0, 1.0), {centredGrid({0.0, 0.0}, {0.3, 0.5}, 3, 3)},
                 GridPlace::Huge, true},
        GridCase{"catenoid_neck_band", catenoid(0.5), {gridBand(6, -0.6, 1.2, 2)}, GridPlace::Unit, true},
        GridCase{"sphere_grids_on_either_side_tiny_far", sphere(),
                 {centredGrid({0.0, 0.2}, {0.4, 0.4}, 2, 2), centredGrid({kPi, -0.3}, {0.4, 0.4}, 2, 2)},
                 GridPlace::TinyFar, true},
        GridCase{"torus_inner_and_outer_grids_apart_huge", torus(2.0, 0.8),
                 {centredGrid({0.0, kPi}, {0.4, 0.5}, 2, 2), centredGrid({kPi, 0.0}, {0.4, 0.5}, 2, 2)},
                 GridPlace::Huge},
        GridCase{"steep_saddle_huge", saddle(2.0), {centredGrid({0.0, 0.0}, {0.5, 0.5}, 3, 3)}, GridPlace::Huge},
        // 6.9e-7 of the size and 3.2e-4 rad off (once 6.6e-4 and 0.314 rad).
        GridCase{"cone_steep_band_near_apex_eight_round_tiny_far", cone(3.0), {gridBand(8, 0.01, 0.8, 2)},
                 GridPlace::TinyFar}),
    tolvane_test::caseName<GridCase>);

// Not yet, and the same figures from main, so not of the doubtful comparisons' cosine: traced as
// drawn, facing one way, but off the closed form inside the faces (figures over 10 × 10 cells).
// Two rows up the hyperboloid to |t| 2.5, 8 round: 5.67e-3 of the size and 0.233 rad off (along
// the sides 4.7e-8 rad). z = 0.6 sin 3x cos 3y, 3 × 3 quads of 0.5: 2.12e-2 and
// 0.348 rad, and 0.309 rad along the sides, where the ribbons themselves leave the sheet;
// z = 0.8 sin 4x cos 2y, 4 × 3 of 0.35 × 0.5 at 1e-4 far out the other way: 9.6e-3 and 0.348
// rad (sides 0.355).
INSTANTIATE_TEST_SUITE_P(
    DISABLED_OffTheForm, MultiPatchHunt83,
    testing::Values(
        GridCase{"hyperboloid_band_two_rows_to_2_5_eight_round", hyperboloid(), {gridBand(8, -2.5, 5.0, 2)}},
        GridCase{"steep_sine_sheet", wavy(0.6, 3.0, 3.0), {centredGrid({0.1, 0.0}, {0.5, 0.5}, 3, 3)}},
        GridCase{"steep_sine_sheet_far_tiny_other_way", wavy(0.8, 4.0, 2.0),
                 {centredGrid({0.0, 0.2}, {0.35, 0.5}, 4, 3)}, GridPlace::TinyFar, true}),
    tolvane_test::caseName<GridCase>);

class MultiPatchHunt83Wrapping : public tolvane_test::RegistryTest, public testing::WithParamInterface<GridCase> {};

// Faces wrapping round more than a right angle about their mean normal: made on the closed form as
// the grids above, or refused naming a figure of a drawn face, never for faces the tracing read
// from other loops or for want of two sides.
TEST_P(MultiPatchHunt83Wrapping, IsMadeOnTheClosedFormOrRefusedNamingAFigure)
{
    const GridCase& c = GetParam();
    const CarriedSurface surface = c.surface();
    const tolvane::test_support::GridFaces drawn = tolvane::test_support::gridFaces(c.grids);
    const HuntNetwork n = tolvane::test_support::carriedFaces(
        surface, drawn.nodes, drawn.faces, tolvane_test::gridPlacement(c.place, kSeed, {0.35, -0.8, 0.48}), {},
        drawn.period);
    SCOPED_TRACE(n.name.substr(0, 300));
    const tolvane_test::HuntMade m = tolvane_test::makeHuntSurface(
        n, kSeed + 1, 10, {.other_way = c.other_way}, tolvane::test_support::SeamDifferences::Extrapolated);
    tolvane_test::printHuntSurface(n, m, true);
    if (m.made.code == 0) {
        tolvane_test::expectOnTheSurface(n, m, 3e-3, 0.08 + 1e3 * tolvane_test::rounding(n));
        return;
    }
    const std::string& reason = m.made.reason;
    EXPECT_EQ(reason.find("cannot all be traced"), std::string::npos) << reason;
    EXPECT_EQ(reason.find("no two sides"), std::string::npos) << reason;
    EXPECT_EQ(reason.find(" sides; a patch takes"), std::string::npos) << reason;
    EXPECT_TRUE(tolvane::test_support::namesAFigure(reason)) << reason;
}

// Each refused, as from main: wrapping round more than a right angle, a side turning within the
// surface by 0.574, 0.32, 0.487 and 1.34 rad where laid straight it may not; the cone's band near
// its apex, its patch leaving its boundary by 0.0125 and folding.
INSTANTIATE_TEST_SUITE_P(
    Refusals, MultiPatchHunt83Wrapping,
    testing::Values(
        GridCase{"hyperboloid_band_to_1_5_seven_round_huge_other_way", hyperboloid(), {gridBand(7, -1.5, 3.0)},
                 GridPlace::Huge, true},
        GridCase{"hyperboloid_strip_of_one_row_to_1_5_tiny_far", hyperboloid(),
                 {centredGrid({0.3, 0.0}, {0.5, 3.0}, 4, 1)}, GridPlace::TinyFar},
        GridCase{"hyperboloid_lone_quad_to_1_2_other_way", hyperboloid(), {centredGrid({0.0, 0.0}, {0.8, 2.4}, 1, 1)},
                 GridPlace::Unit, true},
        GridCase{"helicoid_lone_quad_across_axis_tiny", helicoid(0.5), {centredGrid({0.2, 0.0}, {1.5, 2.0}, 1, 1)},
                 GridPlace::Tiny},
        GridCase{"cone_band_near_apex_six_round", cone(1.0), {gridBand(6, 0.02, 1.0)}}),
    tolvane_test::caseName<GridCase>);

struct MobiusCase {
    const char* name;
    int columns;
    double half;
    GridPlace place;
    bool other_way;
};

void PrintTo(const MobiusCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt83Mobius : public tolvane_test::RegistryTest, public testing::WithParamInterface<MobiusCase> {};

// Wide enough that across it the band's normal turns far along its rungs: still one-sided.
TEST_P(MultiPatchHunt83Mobius, IsRefusedAsOneSided)
{
    const MobiusCase& c = GetParam();
    const HuntNetwork n =
        tolvane::test_support::mobiusBand(c.columns, c.half, tolvane_test::gridPlacement(c.place, kSeed, {0.2, 0.9, -0.4}));
    SCOPED_TRACE(n.name);
    const tolvane_test::HuntMade m = tolvane_test::makeHuntSurface(n, kSeed + 2, 8, {.other_way = c.other_way});
    tolvane_test::printHuntSurface(n, m, true);
    ASSERT_NE(m.made.code, 0) << "made " << m.measure.faces << " faces of the " << n.faces << " drawn";
    EXPECT_NE(m.made.reason.find("no two sides"), std::string::npos) << m.made.reason;
}

// The four and five round as wide refused, before the twist was sought whatever the doubtful
// nodes did, as faces that cannot all be traced, turnDoubtfulBranches having spread it over two
// curves; the three round for a face of ten curves wrapping round more than a right angle.
INSTANTIATE_TEST_SUITE_P(
    Wide, MultiPatchHunt83Mobius,
    testing::Values(MobiusCase{"seven_round_half_0_9_huge_other_way", 7, 0.9, GridPlace::Huge, true},
                    MobiusCase{"four_round_half_0_7_tiny_far", 4, 0.7, GridPlace::TinyFar, false},
                    MobiusCase{"six_round_half_0_9_tiny_far_other_way", 6, 0.9, GridPlace::TinyFar, true},
                    MobiusCase{"eight_round_half_0_8_huge", 8, 0.8, GridPlace::Huge, false},
                    MobiusCase{"five_round_half_0_8", 5, 0.8, GridPlace::Unit, false},
                    MobiusCase{"five_round_half_0_8_huge_other_way", 5, 0.8, GridPlace::Huge, true},
                    MobiusCase{"five_round_half_0_9_other_way", 5, 0.9, GridPlace::Unit, true},
                    MobiusCase{"four_round_half_0_9", 4, 0.9, GridPlace::Unit, false},
                    MobiusCase{"three_round_half_0_7", 3, 0.7, GridPlace::Unit, false}),
    tolvane_test::caseName<MobiusCase>);

} // namespace
