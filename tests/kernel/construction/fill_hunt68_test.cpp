// The constrained Coons patch held G1 and G2 to neighbours whose own parameters do something at
// the hole's corners: a neighbour ending exactly at the corner (the foot on the rim of its
// domain), a double knot of a quadratic exactly there with no bend (C0 in its parameters, the
// sheet smooth), a crease there (the neighbour folding away by 60° past the corner), or 1e-12 to
// 1e-6 of the side past it or inside it, a neighbour closed round on itself through a ridge with
// its seam at the corner and creases at both, and a neighbour whose parameter runs at 3e-3 to 900
// side lengths per unit along the side; each drawn as it comes, backwards, with its parameters
// swapped or with its edge on the side its v = 1 one. The sheet is the parabolic cylinder
// z = κ y² / 2 (κ 0, the plane, or 0.8 of one over the hole), the hole a square, a trapezoid with
// one side 1e-3 or 2e-3 of the hole, a kite with a corner of 5° and a quadrilateral with a corner
// of 179°, its sides the sheet's images of straight runs in (x, y), exact quadratic Béziers; every
// neighbour the sheet's exact biquadratic image of a parallelogram outward of its side, past the
// corners only where it folds away or closes. At unit size and at 1e-4 and 1e5 a thousand sizes
// out. The truth is the sheet's closed form (along a side the neighbour's own) and the same hole
// with every neighbour the plain band reaching past both corners: a made patch is that hole's
// patch to 1e-7 of the size (far out, to the rounding bound below), on its sides within 1e-3 of
// the size, its normal within 1e-2 rad of the sheet's at 63 points along each side between its
// corners and, asked G2, its curvature across within 1e-2 of the larger of 1 / size and the
// sheet's. Where the fold lies inside the corner, drawn any way the verdict of the plain drawing:
// the same patch, or the same refusal in the same words. A side as short as the tolerance is
// refused as running along the side it meets, which a brute-force distance confirms.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/held_coons_patch.h"
#include "support/sheet_hole_neighbours.h"
#include "support/placed_curves.h"
#include "surfaces/nurbs_surface.h"
#include "surfaces/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace support = tolvane::test_support;
using namespace support::sheet_holes;

constexpr auto kUnit = support::kUnitScene, kSmallFar = support::kSmallFarScene, kLargeFar = support::kLargeFarScene;

class FillHunt68 : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<Case> {};
using CornerReadOnTheSidesSpan = FillHunt68;
using ShortSideRefused = FillHunt68;
using FoldInsideTheCorner = FillHunt68;

TEST_P(CornerReadOnTheSidesSpan, SameAsThePlainBandAndHeld) { expectHeldAsThePlainBand(GetParam()); }

// A fold just inside the corners: the corner is on the fold's span, the rest of the side on the
// sheet's. Whichever way the neighbours are drawn, the same verdict as drawn plainly: the same
// patch (to the bound above), held along the side off the sliver, or the same refusal in the same
// words (its figures as printed, to three digits).
TEST_P(FoldInsideTheCorner, SameVerdictDrawnAnyWay) { expectSameVerdictAsDrawnPlainly(GetParam()); }

// The square with its side u = 0 1e-3 and 2e-3 long.
const std::array<Vec2, 4> kShortSide{Vec2(0, -5e-4), Vec2(1, -0.5), Vec2(0, 5e-4), Vec2(1, 0.5)};
const std::array<Vec2, 4> kShortSide2{Vec2(0, -1e-3), Vec2(1, -0.5), Vec2(0, 1e-3), Vec2(1, 0.5)};

constexpr Neighbour kEdge{Along::edge}, kKnotted{Along::knotted}, kCreased{Along::creased}, kUneven{Along::uneven};
// Closed through a ridge half the side high (a wedge of 45° at either corner) and 0.1 of it.
constexpr Neighbour kWedge{Along::closed, 0.5}, kClosed{Along::closed, 0.1};

// Made, the plain band's patch drawn any way (within 6.5e-10 of the size at unit size, 3.1e-7 far
// out), on its sides within 3.4e-13 of the size, its normal along them within 3e-8 rad of the
// sheet's, at G2 the curvature across within 8.6e-12, on the sheet within 2.6e-7 of the size. Before the foot
// at a corner was moved onto the side's own span, the plane's holes with creased neighbours (the
// side of 2e-3, the kite, the corner of 179°) were refused as folding over themselves (3,477,
// 6,331, 6,006 at 1e5 far and 2,948 of 9,801 normals).
INSTANTIATE_TEST_SUITE_P(
    FillHunt68, CornerReadOnTheSidesSpan,
    ::testing::Values(
        Case{"square_edge_mixed_unit_g2", kSquare, 0.8, kUnit, 2, kEdge, kMixed},
        Case{"square_edge_backwards_1e5_far_g2", kSquare, 0.8, kLargeFar, 2, kEdge, kBackwards},
        Case{"square_knotted_mixed_unit_g2", kSquare, 0.8, kUnit, 2, kKnotted, kMixed},
        Case{"square_knotted_swapped_1e4_small_far_g2", kSquare, 0.8, kSmallFar, 2, kKnotted, kSwapped},
        Case{"square_creased_mixed_unit_g1", kSquare, 0.8, kUnit, 1, kCreased, kMixed},
        Case{"square_creased_mixed_unit_g2", kSquare, 0.8, kUnit, 2, kCreased, kMixed},
        Case{"square_creased_backwards_1e5_far_g2", kSquare, 0.8, kLargeFar, 2, kCreased, kBackwards},
        Case{"square_creased_other_way_1e4_small_far_g2", kSquare, 0.8, kSmallFar, 2, kCreased, kMixedOtherWay},
        Case{"square_creased_1em12_off_mixed_unit_g2", kSquare, 0.8, kUnit, 2, {Along::creasedOff, 1e-12}, kMixed},
        Case{"square_creased_1em9_off_backwards_unit_g2", kSquare, 0.8, kUnit, 2, {Along::creasedOff, 1e-9},
             kBackwards},
        Case{"square_creased_1em6_off_mixed_1e5_far_g2", kSquare, 0.8, kLargeFar, 2, {Along::creasedOff, 1e-6},
             kMixed},
        Case{"square_uneven_mixed_unit_g2", kSquare, 0.8, kUnit, 2, kUneven, kMixed},
        Case{"square_uneven_backwards_1e5_far_g2", kSquare, 0.8, kLargeFar, 2, kUneven, kBackwards},
        Case{"plane_square_creased_mixed_unit_g2", kSquare, 0.0, kUnit, 2, kCreased, kMixed},
        Case{"plane_side_2em3_creased_mixed_unit_g2", kShortSide2, 0.0, kUnit, 2, kCreased, kMixed},
        Case{"plane_kite_5deg_creased_mixed_unit_g2", kKite, 0.0, kUnit, 2, kCreased, kMixed},
        Case{"plane_kite_5deg_creased_backwards_1e5_far_g2", kKite, 0.0, kLargeFar, 2, kCreased, kBackwards},
        Case{"plane_179deg_creased_mixed_unit_g2", kStraightCorner, 0.0, kUnit, 2, kCreased, kMixed}),
    ::testing::PrintToStringParamName());

// Made, the plain band's patch drawn any way (within 1e-10 of the size at unit size, 2.4e-7 far
// out), on its sides within 3.4e-13 of the size, its normal along them within 3e-8 rad of the
// sheet's, at G2 the curvature across within 5.9e-12, on the sheet within 2.1e-7 of the size: a
// neighbour closed round on itself through a ridge, its seam at the side's first corner, the side
// lying on its first span. Through a ridge half the side high (a wedge of 45° at either corner)
// these were refused as turning 0.748 to 1.39 rad from a side's neighbour or, at 1e-4 far, as
// standing 4.4e-2 of the size off it; through a ridge 0.1 of the side high as standing off it by
// 4.76e-3 to 1.23e-2 of the size. The nearest point of the neighbour was found on the ridge's span
// over the side (5.7e-2 of the size away under the wedge): the search reached the side's span at
// its far rim, the knot where the neighbour creases, read the next span's slope there and was held
// at the rim's corner. The corners' feet then took a seed on that knot, and at the seam the nearest
// point's other parameter, on the ridge's span.
INSTANTIATE_TEST_SUITE_P(
    FillHunt68ClosedNeighbour, CornerReadOnTheSidesSpan,
    ::testing::Values(
        Case{"square_wedge_mixed_unit_g1", kSquare, 0.8, kUnit, 1, kWedge, kMixed},
        Case{"square_wedge_mixed_unit_g2", kSquare, 0.8, kUnit, 2, kWedge, kMixed},
        Case{"square_wedge_backwards_unit_g2", kSquare, 0.8, kUnit, 2, kWedge, kBackwards},
        Case{"plane_square_wedge_swapped_unit_g1", kSquare, 0.0, kUnit, 1, kWedge, kSwapped},
        Case{"square_wedge_plain_1e5_far_g2", kSquare, 0.8, kLargeFar, 2, kWedge, kPlain},
        Case{"square_wedge_backwards_1e5_far_g2", kSquare, 0.8, kLargeFar, 2, kWedge, kBackwards},
        Case{"plane_square_wedge_plain_1e5_far_g1", kSquare, 0.0, kLargeFar, 1, kWedge, kPlain},
        Case{"plane_kite_5deg_wedge_backwards_1e5_far_g2", kKite, 0.0, kLargeFar, 2, kWedge, kBackwards},
        Case{"square_wedge_plain_1e4_small_far_g1", kSquare, 0.8, kSmallFar, 1, kWedge, kPlain},
        Case{"plane_square_wedge_other_way_1e4_small_far_g2", kSquare, 0.0, kSmallFar, 2, kWedge, kMixedOtherWay},
        Case{"plane_179deg_wedge_other_way_1e4_small_far_g1", kStraightCorner, 0.0, kSmallFar, 1, kWedge,
             kMixedOtherWay},
        Case{"square_closed_mixed_unit_g2", kSquare, 0.8, kUnit, 2, kClosed, kMixed},
        Case{"square_closed_backwards_unit_g2", kSquare, 0.8, kUnit, 2, kClosed, kBackwards},
        Case{"plane_square_closed_swapped_unit_g1", kSquare, 0.0, kUnit, 1, kClosed, kSwapped},
        Case{"plane_kite_5deg_closed_mixed_unit_g2", kKite, 0.0, kUnit, 2, kClosed, kMixed},
        Case{"plane_179deg_closed_other_way_unit_g1", kStraightCorner, 0.0, kUnit, 1, kClosed, kMixedOtherWay},
        Case{"square_closed_plain_1e5_far_g2", kSquare, 0.8, kLargeFar, 2, kClosed, kPlain},
        Case{"plane_kite_5deg_closed_backwards_1e5_far_g2", kKite, 0.0, kLargeFar, 2, kClosed, kBackwards},
        Case{"square_closed_plain_1e4_small_far_g1", kSquare, 0.8, kSmallFar, 1, kClosed, kPlain},
        Case{"plane_179deg_closed_other_way_1e4_small_far_g1", kStraightCorner, 0.0, kSmallFar, 1, kClosed,
             kMixedOtherWay}),
    ::testing::PrintToStringParamName());

// Made as above round the kite's corner of 5° and beside the corner of 179°, at unit size, where
// they were refused as folding over themselves (7,234 and 1,960 of 9,801 normals): a side's foot
// near its end was refined from the seed on the neighbour's crease there and settled on the
// ridge's span 2.2e-3 of the size away, and drawn backwards the corner's foot took the seam's other
// parameter.
INSTANTIATE_TEST_SUITE_P(
    FillHunt68WedgeAtNarrowOrStraightCorner, CornerReadOnTheSidesSpan,
    ::testing::Values(
        Case{"plane_kite_5deg_wedge_mixed_unit_g2", kKite, 0.0, kUnit, 2, kWedge, kMixed},
        Case{"plane_179deg_wedge_other_way_unit_g1", kStraightCorner, 0.0, kUnit, 1, kWedge, kMixedOtherWay}),
    ::testing::PrintToStringParamName());

// Made alike drawn any way, held along the sides off the sliver, with the fold 1e-12 to 1e-6 of the
// side inside each corner; the kite with its folds 1e-6 inside is refused alike as folding over
// itself (5,364 of 9,801 normals): at its corner of 5° both sides' neighbours stand 60° off the
// sheet, as the corner's foot reads them on the fold's span.
INSTANTIATE_TEST_SUITE_P(
    FillHunt68, FoldInsideTheCorner,
    ::testing::Values(
        Case{"square_1em12_inside_mixed_unit_g2", kSquare, 0.8, kUnit, 2, {Along::creasedOff, -1e-12}, kMixed},
        Case{"square_1em9_inside_backwards_unit_g2", kSquare, 0.8, kUnit, 2, {Along::creasedOff, -1e-9}, kBackwards},
        Case{"square_1em7_inside_mixed_unit_g2", kSquare, 0.8, kUnit, 2, {Along::creasedOff, -1e-7}, kMixed},
        Case{"square_1em6_inside_mixed_unit_g1", kSquare, 0.8, kUnit, 1, {Along::creasedOff, -1e-6}, kMixed},
        Case{"square_1em6_inside_other_way_1e5_far_g2", kSquare, 0.8, kLargeFar, 2, {Along::creasedOff, -1e-6},
             kMixedOtherWay},
        Case{"plane_square_1em9_inside_mixed_1e4_small_far_g2", kSquare, 0.0, kSmallFar, 2,
             {Along::creasedOff, -1e-9}, kMixed},
        Case{"plane_kite_1em6_inside_mixed_unit_g2", kKite, 0.0, kUnit, 2, {Along::creasedOff, -1e-6}, kMixed}),
    ::testing::PrintToStringParamName());

// A side 1e-3 of the hole, as long as the tolerance: refused as running along the side it meets,
// drawn any way, true of it: every point of it lies within the tolerance of that side.
TEST_P(ShortSideRefused, AsRunningAlongItsNeighbour) {
    const Case& c = GetParam();
    for (const auto& drawn : {kPlain, c.drawn}) {
        const Drawing d = drawingOf(c, c.neighbour, drawn);
        const support::HeldCoons made = coonsOf(c, d);
        ASSERT_LE(made.patch, 0) << "made over a side no longer than the tolerance";
        EXPECT_NE(made.error.find("sides 2 and 0 run along one another"), std::string::npos) << made.error;
        double farthest = 0.0;
        for (int i = 0; i <= 64; ++i) {
            const Vec3 q = support::curveAt(d.sides[2], i / 64.0);
            double nearest = std::numeric_limits<double>::infinity();
            for (int j = 0; j <= 20000; ++j)
                nearest = std::min(nearest, (support::curveAt(d.sides[0], j / 20000.0) - q).norm());
            farthest = std::max(farthest, nearest);
        }
        EXPECT_LE(farthest, kShare * d.place.scale) << "the short side stands off the side it meets";
    }
}

INSTANTIATE_TEST_SUITE_P(
    FillHunt68, ShortSideRefused,
    ::testing::Values(Case{"plane_side_1em3_creased_mixed_unit_g2", kShortSide, 0.0, kUnit, 2, kCreased, kMixed}),
    ::testing::PrintToStringParamName());

}  // namespace
