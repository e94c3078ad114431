// The constrained Coons patch held G1 and G2 to neighbours that fold back over the hole's side at
// its corners (turned up by 120°, 170° and 179° past a double knot there), and to neighbours
// creased one double and a tolerance (1e-3 of the side) past the corners or inside them; drawn as
// they come, backwards, swapped or with their edge at v = 1, at unit size and at 1e-4 and 1e5 a
// thousand sizes out. The truth is the sheet's closed form and the same hole with plain bands past
// both corners (support/sheet_hole_neighbours.h); a fold inside a corner is judged by the plain
// drawing's verdict.

#include "interface/registry_fixture.h"
#include "support/placed_curves.h"
#include "support/sheet_hole_neighbours.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

namespace {

namespace support = tolvane::test_support;
using namespace support::sheet_holes;

constexpr auto kUnit = support::kUnitScene, kSmallFar = support::kSmallFarScene, kLargeFar = support::kLargeFarScene;

// One double past 1, and the tolerance.
constexpr double kOneDouble = std::numeric_limits<double>::epsilon(), kTolerance = 1e-3;

const std::array<Vec2, 4> kSquare{Vec2(0, -0.5), Vec2(1, -0.5), Vec2(0, 0.5), Vec2(1, 0.5)};
const std::array<Vec2, 4> kKite{Vec2(0, 0), Vec2(std::cos(2.5 * kPi / 180), -std::sin(2.5 * kPi / 180)),
                                Vec2(std::cos(2.5 * kPi / 180), std::sin(2.5 * kPi / 180)), Vec2(1.3, 0)};
// Its corner (1, 0) at 179°.
const std::array<Vec2, 4> kStraightCorner{Vec2(0, -0.5),
                                          Vec2(0.5 + 0.5 * std::tan(0.5 * kPi / 180), -0.5 * std::tan(0.5 * kPi / 180)),
                                          Vec2(0, 0.5), Vec2(1, 0.5)};

class FillHunt71 : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<Case> {};
using FoldedBackPastTheCorner = FillHunt71;
using CreasedBesideTheCorner = FillHunt71;
using CreasedJustInsideTheCorner = FillHunt71;
using ClosedBesideTheCorner = FillHunt71;
using ClosedJustInsideTheCorner = FillHunt71;

TEST_P(FoldedBackPastTheCorner, SameAsThePlainBandAndHeld) { expectHeldAsThePlainBand(GetParam()); }
TEST_P(CreasedBesideTheCorner, SameAsThePlainBandAndHeld) { expectHeldAsThePlainBand(GetParam()); }
TEST_P(CreasedJustInsideTheCorner, SameVerdictDrawnAnyWay) { expectSameVerdictAsDrawnPlainly(GetParam()); }
TEST_P(ClosedBesideTheCorner, SameAsThePlainBandAndHeld) { expectHeldAsThePlainBand(GetParam()); }
TEST_P(ClosedJustInsideTheCorner, SameVerdictDrawnAnyWay) { expectSameVerdictAsDrawnPlainly(GetParam()); }

constexpr Neighbour kBack120{Along::foldedBack, 120}, kBack170{Along::foldedBack, 170}, kBack179{Along::foldedBack, 179};

INSTANTIATE_TEST_SUITE_P(
    FillHunt71, FoldedBackPastTheCorner,
    ::testing::Values(
        Case{"square_back_120deg_mixed_unit_g2", kSquare, 0.8, kUnit, 2, kBack120, kMixed},
        Case{"square_back_170deg_mixed_unit_g1", kSquare, 0.8, kUnit, 1, kBack170, kMixed},
        Case{"square_back_179deg_mixed_unit_g2", kSquare, 0.8, kUnit, 2, kBack179, kMixed},
        Case{"square_back_179deg_other_way_1e5_far_g2", kSquare, 0.8, kLargeFar, 2, kBack179, kMixedOtherWay},
        Case{"square_back_179deg_backwards_1e4_small_far_g1", kSquare, 0.8, kSmallFar, 1, kBack179, kBackwards},
        Case{"plane_square_back_179deg_swapped_unit_g2", kSquare, 0.0, kUnit, 2, kBack179, kSwapped},
        Case{"plane_kite_5deg_back_170deg_mixed_unit_g2", kKite, 0.0, kUnit, 2, kBack170, kMixed},
        Case{"plane_kite_5deg_back_179deg_backwards_1e5_far_g2", kKite, 0.0, kLargeFar, 2, kBack179, kBackwards},
        Case{"plane_kite_5deg_back_179deg_mixed_unit_g1", kKite, 0.0, kUnit, 1, kBack179, kMixed},
        Case{"plane_179deg_back_179deg_other_way_unit_g2", kStraightCorner, 0.0, kUnit, 2, kBack179, kMixedOtherWay}),
    ::testing::PrintToStringParamName());

INSTANTIATE_TEST_SUITE_P(
    FillHunt71, CreasedBesideTheCorner,
    ::testing::Values(
        Case{"square_one_double_past_mixed_unit_g2", kSquare, 0.8, kUnit, 2, {Along::creasedOff, kOneDouble}, kMixed},
        Case{"square_one_double_past_backwards_1e5_far_g2", kSquare, 0.8, kLargeFar, 2,
             {Along::creasedOff, kOneDouble}, kBackwards},
        Case{"square_tolerance_past_mixed_unit_g2", kSquare, 0.8, kUnit, 2, {Along::creasedOff, kTolerance}, kMixed},
        Case{"square_tolerance_past_other_way_1e4_small_far_g1", kSquare, 0.8, kSmallFar, 1,
             {Along::creasedOff, kTolerance}, kMixedOtherWay},
        Case{"plane_kite_5deg_tolerance_past_mixed_unit_g2", kKite, 0.0, kUnit, 2, {Along::creasedOff, kTolerance},
             kMixed}),
    ::testing::PrintToStringParamName());

INSTANTIATE_TEST_SUITE_P(
    FillHunt71, CreasedJustInsideTheCorner,
    ::testing::Values(
        Case{"square_one_double_inside_mixed_unit_g2", kSquare, 0.8, kUnit, 2, {Along::creasedOff, -kOneDouble},
             kMixed},
        Case{"square_one_double_inside_other_way_1e5_far_g2", kSquare, 0.8, kLargeFar, 2,
             {Along::creasedOff, -kOneDouble}, kMixedOtherWay},
        Case{"square_tolerance_inside_mixed_unit_g2", kSquare, 0.8, kUnit, 2, {Along::creasedOff, -kTolerance},
             kMixed},
        Case{"square_tolerance_inside_backwards_1e4_small_far_g1", kSquare, 0.8, kSmallFar, 1,
             {Along::creasedOff, -kTolerance}, kBackwards},
        Case{"plane_kite_5deg_tolerance_inside_mixed_unit_g2", kKite, 0.0, kUnit, 2, {Along::creasedOff, -kTolerance},
             kMixed}),
    ::testing::PrintToStringParamName());

// Closed round through a ridge half the side high, its creases (the seam at the first) one double
// or a tolerance past both corners, or inside them.
constexpr Neighbour kWedgeOneDoublePast{Along::closed, 0.5, kOneDouble},
    kWedgeTolerancePast{Along::closed, 0.5, kTolerance}, kWedgeOneDoubleInside{Along::closed, 0.5, -kOneDouble},
    kWedgeToleranceInside{Along::closed, 0.5, -kTolerance};

INSTANTIATE_TEST_SUITE_P(
    FillHunt71, ClosedBesideTheCorner,
    ::testing::Values(
        Case{"square_wedge_one_double_past_mixed_unit_g2", kSquare, 0.8, kUnit, 2, kWedgeOneDoublePast, kMixed},
        Case{"square_wedge_one_double_past_backwards_1e5_far_g2", kSquare, 0.8, kLargeFar, 2, kWedgeOneDoublePast,
             kBackwards},
        Case{"square_wedge_tolerance_past_mixed_unit_g2", kSquare, 0.8, kUnit, 2, kWedgeTolerancePast, kMixed},
        Case{"plane_kite_5deg_wedge_tolerance_past_other_way_1e4_small_far_g1", kKite, 0.0, kSmallFar, 1,
             kWedgeTolerancePast, kMixedOtherWay}),
    ::testing::PrintToStringParamName());

INSTANTIATE_TEST_SUITE_P(
    FillHunt71, ClosedJustInsideTheCorner,
    ::testing::Values(
        Case{"square_wedge_one_double_inside_mixed_unit_g2", kSquare, 0.8, kUnit, 2, kWedgeOneDoubleInside, kMixed},
        Case{"square_wedge_one_double_inside_other_way_1e5_far_g2", kSquare, 0.8, kLargeFar, 2, kWedgeOneDoubleInside,
             kMixedOtherWay},
        Case{"square_wedge_tolerance_inside_mixed_unit_g2", kSquare, 0.8, kUnit, 2, kWedgeToleranceInside, kMixed},
        Case{"plane_kite_5deg_wedge_tolerance_inside_backwards_unit_g1", kKite, 0.0, kUnit, 1, kWedgeToleranceInside,
             kBackwards}),
    ::testing::PrintToStringParamName());

}  // namespace
