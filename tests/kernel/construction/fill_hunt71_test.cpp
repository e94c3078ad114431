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

class FillHunt71 : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<Case> {};
using HeldBesideTheCorner = FillHunt71;
using SameVerdictInsideTheCorner = FillHunt71;

TEST_P(HeldBesideTheCorner, SameAsThePlainBandAndHeld) { expectHeldAsThePlainBand(GetParam()); }
TEST_P(SameVerdictInsideTheCorner, SameVerdictDrawnAnyWay) { expectSameVerdictAsDrawnPlainly(GetParam()); }

constexpr Neighbour kBack120{Along::foldedBack, 120}, kBack170{Along::foldedBack, 170},
    kBack179{Along::foldedBack, 179};

// Made, drawn any way, the plain band's patch within 2.8e-10 of the size at unit size and 1e-4 far
// out (1.9e-7 at 1e5 far), on its sides within 3.4e-13, its normal along them within 3e-8 rad of
// the sheet's, at G2 the curvature across within 6.1e-12, on the sheet within 1.9e-7 of the size.
// Before the nearest point was read on the side's own span at the creasing knot, each was refused
// as held to a neighbour standing off it (0.0499 of the size turned back 120°, 0.0115 at 170°,
// 1.28e-3 to 1.45e-3 at 179°, 145 of 1e5 far out, 1.45e-7 of 1e-4): untrue, each side lies on its
// neighbour. The creases past and inside the corners were made alike then.
INSTANTIATE_TEST_SUITE_P(
    FoldedBackPastTheCorner, HeldBesideTheCorner,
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
    CreasedBesideTheCorner, HeldBesideTheCorner,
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

// The same verdict as drawn plainly: made, to the figures above, but for the kite with its folds
// a tolerance inside, refused alike as folding over itself (31 of 9,801 normals, towards its
// corner of 16.5°), the class fill_hunt68 draws at 1e-6 inside.
INSTANTIATE_TEST_SUITE_P(
    CreasedJustInsideTheCorner, SameVerdictInsideTheCorner,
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
// or a tolerance past both corners, or inside them. Made beside them, to the figures above; before
// the change refused as turning 0.748 rad from a side's neighbour or standing 1.03e-3 to 0.0442 of
// the size off it, untrue.
constexpr Neighbour kWedgeOneDoublePast{Along::closed, 0.5, kOneDouble},
    kWedgeTolerancePast{Along::closed, 0.5, kTolerance}, kWedgeOneDoubleInside{Along::closed, 0.5, -kOneDouble},
    kWedgeToleranceInside{Along::closed, 0.5, -kTolerance};

INSTANTIATE_TEST_SUITE_P(
    ClosedBesideTheCorner, HeldBesideTheCorner,
    ::testing::Values(
        Case{"square_wedge_one_double_past_mixed_unit_g2", kSquare, 0.8, kUnit, 2, kWedgeOneDoublePast, kMixed},
        Case{"square_wedge_one_double_past_backwards_1e5_far_g2", kSquare, 0.8, kLargeFar, 2, kWedgeOneDoublePast,
             kBackwards},
        Case{"square_wedge_tolerance_past_mixed_unit_g2", kSquare, 0.8, kUnit, 2, kWedgeTolerancePast, kMixed},
        Case{"plane_kite_5deg_wedge_tolerance_past_other_way_1e4_small_far_g1", kKite, 0.0, kSmallFar, 1,
             kWedgeTolerancePast, kMixedOtherWay}),
    ::testing::PrintToStringParamName());

// The same verdict as drawn plainly. A tolerance inside, the square is refused alike as held to a
// neighbour standing 1.08e-3 off its side u = 0, true of it: the side's last 1e-3 of y runs on past
// the crease, 1e-3 × √(1 + (0.8 × 0.5)²) = 1.077e-3 of the size along the sheet, and the ridge's
// span turns back from the crease over the side. The kite is refused alike as folding over itself
// (3,443 of 9,801 normals), held at its corner of 5° to the ridge's span on both sides. Before the
// change the square one double inside was refused as turning 0.748 rad from side 0's neighbour
// drawn plainly and from side 1's drawn mixed, and the kite as folding 3,447 normals drawn plainly
// and 326 drawn backwards.
INSTANTIATE_TEST_SUITE_P(
    ClosedJustInsideTheCorner, SameVerdictInsideTheCorner,
    ::testing::Values(
        Case{"square_wedge_one_double_inside_mixed_unit_g2", kSquare, 0.8, kUnit, 2, kWedgeOneDoubleInside, kMixed},
        Case{"square_wedge_one_double_inside_other_way_1e5_far_g2", kSquare, 0.8, kLargeFar, 2, kWedgeOneDoubleInside,
             kMixedOtherWay},
        Case{"square_wedge_tolerance_inside_mixed_unit_g2", kSquare, 0.8, kUnit, 2, kWedgeToleranceInside, kMixed},
        Case{"plane_kite_5deg_wedge_tolerance_inside_backwards_unit_g1", kKite, 0.0, kUnit, 1, kWedgeToleranceInside,
             kBackwards}),
    ::testing::PrintToStringParamName());

const std::vector<Drawn> kNarrowed{Drawn::narrowed};

// The neighbours' parameters along the side narrowed to 1e-6 (the nearest-point search's steps
// then fall short, closest_point_hunt_test's DISABLED_NarrowParameters): made all the same, the
// plain band's patch within 1.6e-10 of the size (1.8e-7 at 1e5 far), on its sides within 3.1e-13,
// its normal within 2.6e-8 rad, the curvature across within 1.8e-12, on the sheet within 1.2e-10
// (7.9e-8 far). Before the change refused, untrue: held to a neighbour standing 1.45e-3 of the size
// off (turned back 179°), 0.0442 and 4.42e3 of 1e5 (closed), or turning 0.0117 rad from the
// neighbour creased 60° past the corners, which drawn unnarrowed was made then.

INSTANTIATE_TEST_SUITE_P(
    NarrowedParameters, HeldBesideTheCorner,
    ::testing::Values(
        Case{"square_back_179deg_narrowed_unit_g2", kSquare, 0.8, kUnit, 2, kBack179, kNarrowed},
        Case{"square_creased_narrowed_unit_g2", kSquare, 0.8, kUnit, 2, {Along::creased}, kNarrowed},
        Case{"square_wedge_narrowed_unit_g2", kSquare, 0.8, kUnit, 2, {Along::closed, 0.5}, kNarrowed},
        Case{"square_wedge_narrowed_1e5_far_g2", kSquare, 0.8, kLargeFar, 2, {Along::closed, 0.5}, kNarrowed},
        Case{"plane_kite_5deg_back_179deg_narrowed_unit_g1", kKite, 0.0, kUnit, 1, kBack179, kNarrowed}),
    ::testing::PrintToStringParamName());

}  // namespace
