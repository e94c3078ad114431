// The constrained Coons patch held G1 and G2 to neighbours that do not end where the hole's side
// does, and to two neighbours that are one smooth sheet through a straight corner. First, square
// holes of a sphere, a cylinder, a torus and the monkey saddle z = x³ - 3xy², each side the sheet's
// exact iso-curve and each neighbour the sheet's exact piece outward of it, side 0's neighbour
// running on past the hole's last corner or stopping short of it by 1e-3 to 10 tolerances along
// the side, drawn as it comes or with its parameters reversed or swapped so that its normal faces
// away from the side the patch is on. The truth is the closed form: a brute-force gap from the side
// to the neighbour, and over every cell the distance from the sheet and along every side the turn
// from the sheet's own normal (up to its orientation). A gap within the tolerance is made and held;
// past it refused naming the gap. Second, holes in the parabolic cylinder z = κ y² / 2 with their
// corner (1, 0) at 180°, the two neighbours meeting there the same band of the sheet, drawn any
// way. At unit size and at 1e-4 and 1e5 a thousand sizes out.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/exact_sheet_patches.h"
#include "support/fill_measures.h"
#include "support/held_coons_patch.h"
#include "support/placed_curves.h"
#include "support/sheet_hole_neighbours.h"
#include "surfaces/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace support = tolvane::test_support;
using support::Placement;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;
constexpr auto kUnit = support::kUnitScene, kSmallFar = support::kSmallFarScene, kLargeFar = support::kLargeFarScene;

constexpr double kShare = support::sheet_holes::kShare, kNormalBound = support::sheet_holes::kNormalBound;

// The sheets the holes are cut from, each hole its box of half width `half` about `centre`.
const support::ExactSheet kSphere = support::revolved("sphere", 0.0, 1.0, Vec2(0.3, 0.4), 0.3);
const support::ExactSheet kCylinder = support::revolved("cylinder", 1.0, 0.0, Vec2(0.2, 0.1), 0.3);
const support::ExactSheet kTorus = support::revolved("torus", 1.0, 0.4, Vec2(0.4, 0.5), 0.3);
const support::ExactSheet kSaddle = support::monkeySaddle(Vec2(0.35, 0.3));

// A band's way of being drawn: as it comes, its parameter along the side reversed, the one across
// reversed (its normal then faces away), or both swapped.
enum class Band { plain, alongBackwards, acrossBackwards, swapped };

struct EndCase {
    std::string name;
    const support::ExactSheet* sheet;
    support::PlacedScene scene;
    int continuity;
    double reach;  // tolerances past the hole's last corner the neighbour of side 0 runs; short below 0
    Band band;     // how every neighbour is drawn
};

std::ostream& operator<<(std::ostream& out, const EndCase& c) { return out << c.name; }

struct EndDrawing {
    Placement place;
    std::array<int, 4> sides{}, neighbours{};
};

EndDrawing endDrawingOf(const EndCase& c) {
    EndDrawing d;
    d.place = support::scenePlacement(c.scene, 72000, Vec3(0.7, -0.3, 0.6));
    const support::ExactSheet& sheet = *c.sheet;
    const double half = sheet.half;
    const Vec2 low = sheet.centre - Vec2::Constant(half), high = sheet.centre + Vec2::Constant(half);
    const int box =
        orn_internal::storeSurface(sheet.piece(d.place, Vec2(low.x(), high.x()), Vec2(low.y(), high.y()), true));
    for (std::size_t k = 0; k < 4; ++k)
        d.sides[k] = k < 2 ? create_iso_curve_v(box, double(k)) : create_iso_curve_u(box, double(k - 2));
    // Side 0's speed at its last corner, world units per unit of a.
    const double step = 1e-6;
    const double speed = (support::local3(d.place, support::curveAt(d.sides[0], 1.0)) -
                          support::local3(d.place, support::curveAt(d.sides[0], 1.0 - step)))
                             .norm() /
                         (step * 2.0 * half);
    const double depth = (2.0 / 3.0) * half;
    for (std::size_t k = 0; k < 4; ++k) {
        Vec2 a(low.x(), high.x()), b(low.y(), high.y());
        if (k < 2)
            b = k == 0 ? Vec2(low.y() - depth, low.y()) : Vec2(high.y(), high.y() + depth);
        else
            a = k == 2 ? Vec2(low.x() - depth, low.x()) : Vec2(high.x(), high.x() + depth);
        if (k == 0)
            a.y() += c.reach * kShare / speed;
        if (c.band == Band::alongBackwards)
            std::swap(k < 2 ? a.x() : b.x(), k < 2 ? a.y() : b.y());
        if (c.band == Band::acrossBackwards)
            std::swap(k < 2 ? b.x() : a.x(), k < 2 ? b.y() : a.y());
        d.neighbours[k] = orn_internal::storeSurface(sheet.piece(d.place, a, b, c.band != Band::swapped));
    }
    return d;
}

// The farthest of 401 points along a side from its neighbour: the nearest point of a 40 × 40 grid
// of it narrowed by Gauss-Newton steps, and of its rim, whichever is nearer.
double farthestFromNeighbour(int side, int neighbour) {
    const auto& surface = *support::patchSurfaces({neighbour}).front();
    double farthest = 0.0;
    for (int i = 0; i <= 400; ++i) {
        const Vec3 q = support::curveAt(side, i / 400.0);
        farthest = std::max(farthest, std::min(support::nearestOn(surface, q, 40).distance,
                                               support::nearestOnRim(surface, q, 400).distance));
    }
    return farthest;
}

struct EndJudged {
    double rimGap = 0.0, turn = 0.0, off = 0.0;
    std::string told() const {
        std::ostringstream out;
        out << "rim " << rimGap << ", turn " << turn << ", off the sheet " << off;
        return out.str();
    }
};

// Against the closed form, in the hole's units and radians: the rim against the sides at 65
// points each, the normal along them against the sheet's (either way up) at the 63 between the
// corners, and the middles of 32 × 32 cells off the sheet.
EndJudged judgeOnSheet(const EndCase& c, const EndDrawing& d, const orn::geometry::Surface& patch) {
    EndJudged m;
    const support::ExactSheet& sheet = *c.sheet;
    const double scale = d.place.scale;
    for (std::size_t k = 0; k < 4; ++k)
        for (int i = 0; i <= 64; ++i) {
            const double t = i / 64.0, u = k < 2 ? t : double(k - 2), v = k < 2 ? double(k) : t;
            const auto e = patch.evaluateDerivatives(u, v, 1);
            m.rimGap = std::max(m.rimGap, (e.point.asVector() - support::curveAt(d.sides[k], t)).norm() / scale);
            if (i == 0 || i == 64)
                continue;
            const Vec3 n = d.place.turn.transpose() * e.du.asVector().cross(e.dv.asVector()).normalized();
            const Vec3 truth = sheet.normal(support::local3(d.place, e.point.asVector()));
            m.turn = std::max(m.turn, std::acos(std::min(1.0, std::abs(n.dot(truth)))));
        }
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j)
            m.off = std::max(
                m.off, sheet.off(support::local3(d.place, patch.evaluate((i + 0.5) / 32, (j + 0.5) / 32).asVector())));
    return m;
}

double figureAfter(const std::string& error, const std::string& words) {
    const auto at = error.find(words);
    return at == std::string::npos ? -1.0 : std::stod(error.substr(at + words.size()));
}

class FillHunt72 : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<EndCase> {};
using NeighbourEndingOffTheCorner = FillHunt72;

// Within the tolerance made: through its sides within 1e-3 of the size, its normal along them
// within 1e-2 rad of the sheet's, every cell within 1e-3 of the size of the sheet. Past it refused
// naming the gap the brute force finds, to 2%.
TEST_P(NeighbourEndingOffTheCorner, HeldOrTheGapNamed) {
    const EndCase& c = GetParam();
    const EndDrawing d = endDrawingOf(c);
    const double tolerance = kShare * d.place.scale;
    const double gap = farthestFromNeighbour(d.sides[0], d.neighbours[0]);
    ASSERT_GT(std::abs(gap / tolerance - 1.0), 0.2) << "a gap of " << gap / tolerance << " tolerances is no test";
    const support::HeldCoons made =
        support::heldCoonsPatch(d.sides, d.neighbours, {true, true, true, true}, 1.0, tolerance, c.continuity);
    if (gap > tolerance) {
        ASSERT_LE(made.patch, 0) << "made held to a neighbour " << gap / tolerance << " tolerances off its side";
        EXPECT_NEAR(figureAfter(made.error, "a neighbour that stands "), gap, 2e-2 * gap) << made.error;
        return;
    }
    ASSERT_GT(made.patch, 0) << "refused with the neighbour " << gap / tolerance
                             << " tolerances off its side: " << made.error;
    const EndJudged m = judgeOnSheet(c, d, *support::patchSurfaces({made.patch}).front());
    SCOPED_TRACE(m.told());
    EXPECT_LE(m.rimGap, kShare) << "it leaves its sides";
    EXPECT_LE(m.turn, kNormalBound) << "it turns from the sheet's tangent plane";
    EXPECT_LE(m.off, kShare) << "it leaves the sheet";
}

// Made within the tolerance, through the sides within 3.4e-13 of the size, the normal along them
// within 3e-8 rad of the sheet's (either way up, so also held to the neighbours drawn facing away),
// within 6.6e-5 of the size of the sheet (the sphere's G2 patch, as drawn to the corner).
INSTANTIATE_TEST_SUITE_P(
    RunningOnOrStoppingShort, NeighbourEndingOffTheCorner,
    ::testing::Values(
        EndCase{"sphere_past_1_unit_g1", &kSphere, kUnit, 1, 1.0, Band::plain},
        EndCase{"sphere_past_10_across_backwards_1e5_far_g2", &kSphere, kLargeFar, 2, 10.0,
                Band::acrossBackwards},
        EndCase{"sphere_short_half_swapped_unit_g2", &kSphere, kUnit, 2, -0.5, Band::swapped},
        EndCase{"cylinder_past_10_swapped_1e4_small_far_g2", &kCylinder, kSmallFar, 2, 10.0, Band::swapped},
        EndCase{"cylinder_short_half_across_backwards_1e5_far_g1", &kCylinder, kLargeFar, 1, -0.5,
                Band::acrossBackwards},
        EndCase{"torus_past_1_along_backwards_unit_g2", &kTorus, kUnit, 2, 1.0, Band::alongBackwards},
        EndCase{"torus_short_half_plain_1e4_small_far_g2", &kTorus, kSmallFar, 2, -0.5, Band::plain},
        EndCase{"saddle_past_10_plain_1e5_far_g1", &kSaddle, kLargeFar, 1, 10.0, Band::plain},
        EndCase{"saddle_past_half_across_backwards_unit_g2", &kSaddle, kUnit, 2, 0.5, Band::acrossBackwards},
        EndCase{"saddle_short_half_along_backwards_unit_g1", &kSaddle, kUnit, 1, -0.5, Band::alongBackwards},
        EndCase{"saddle_short_5em2_swapped_1e4_small_far_g1", &kSaddle, kSmallFar, 1, -0.05, Band::swapped}),
    ::testing::PrintToStringParamName());

// Refused, each naming the gap of 2, 5 and 10 tolerances the brute force finds, to 2%.
INSTANTIATE_TEST_SUITE_P(
    StoppingShortPastTheTolerance, NeighbourEndingOffTheCorner,
    ::testing::Values(
        EndCase{"sphere_short_2_along_backwards_1e4_small_far_g1", &kSphere, kSmallFar, 1, -2.0,
                Band::alongBackwards},
        EndCase{"cylinder_short_10_plain_unit_g2", &kCylinder, kUnit, 2, -10.0, Band::plain},
        EndCase{"torus_short_5_swapped_1e5_far_g1", &kTorus, kLargeFar, 1, -5.0, Band::swapped},
        EndCase{"saddle_short_2_across_backwards_unit_g2", &kSaddle, kUnit, 2, -2.0, Band::acrossBackwards}),
    ::testing::PrintToStringParamName());

// The monkey saddle held G2 with side 0's neighbour stopping short of the corner (1, 0) by 1e-3 to
// 0.5 tolerances (1e-6 to 5e-4 of the size): made within 1.5e-7 of the size of the sheet (1.1e-10
// at unit size), through its sides within 3.4e-13, its normal along them within 3e-8 rad. Read
// off the neighbour's rim while the side ran on, the ribbons turned within a hair of the corner and
// their differences made that turn the corner's twist: 2.73e-3 and 1.47e-3 of the size off the
// sheet, or refused as folding at 0.05 and 0.2 short.
INSTANTIATE_TEST_SUITE_P(
    SaddleAtG2StoppingJustShort, NeighbourEndingOffTheCorner,
    ::testing::Values(
        EndCase{"saddle_short_1em3_plain_unit_g2", &kSaddle, kUnit, 2, -1e-3, Band::plain},
        EndCase{"saddle_short_5em2_plain_unit_g2", &kSaddle, kUnit, 2, -0.05, Band::plain},
        EndCase{"saddle_short_2em1_swapped_unit_g2", &kSaddle, kUnit, 2, -0.2, Band::swapped},
        EndCase{"saddle_short_half_along_backwards_unit_g2", &kSaddle, kUnit, 2, -0.5, Band::alongBackwards},
        EndCase{"saddle_short_half_across_backwards_1e5_far_g2", &kSaddle, kLargeFar, 2, -0.5,
                Band::acrossBackwards},
        EndCase{"saddle_short_5em2_plain_1e4_small_far_g2", &kSaddle, kSmallFar, 2, -0.05, Band::plain}),
    ::testing::PrintToStringParamName());

using ShortOfTheCorner = FillHunt72;

// Of the size: how far the patch moves as the differences along its sides are read about other
// points (their second derivatives to about 1e-7 of the ribbons').
constexpr double kDifferencesReach = 5e-7;

// Stopping short of the corner by a share of the tolerance moves the patch from the one held to
// the neighbour drawn to the corner by no more than the neighbour's end moved and the differences'
// reach, and keeps it on the sheet within 1e-3 of the size.
TEST_P(ShortOfTheCorner, AsDrawnToTheCorner) {
    const EndCase& c = GetParam();
    EndCase toCorner = c;
    toCorner.reach = 0.0;
    const EndDrawing d = endDrawingOf(c), drawnTo = endDrawingOf(toCorner);
    const double tolerance = kShare * d.place.scale;
    const support::HeldCoons made =
        support::heldCoonsPatch(d.sides, d.neighbours, {true, true, true, true}, 1.0, tolerance, c.continuity);
    const support::HeldCoons reference = support::heldCoonsPatch(drawnTo.sides, drawnTo.neighbours,
                                                                 {true, true, true, true}, 1.0, tolerance, c.continuity);
    ASSERT_GT(reference.patch, 0) << reference.error;
    ASSERT_GT(made.patch, 0) << "refused " << -c.reach << " tolerances short: " << made.error;
    const auto& patch = *support::patchSurfaces({made.patch}).front();
    const double apart = support::farthestApart(patch, *support::patchSurfaces({reference.patch}).front(), 32);
    EXPECT_LE(apart, -c.reach * tolerance + kDifferencesReach * d.place.scale)
        << "the patch moves farther than the neighbour's end";
    const EndJudged m = judgeOnSheet(c, d, patch);
    SCOPED_TRACE(m.told());
    EXPECT_LE(m.off, kShare) << "it leaves the sheet";
}

// Twelve, each of the four sheets twice at G2 and once at G1, drawn from a fixed seed: any scene
// and way of drawing the bands, side 0's neighbour stopping short by 1e-4 to 0.8 tolerances,
// evenly in its logarithm.
std::vector<EndCase> generatedShortfalls() {
    const std::array<const support::ExactSheet*, 4> sheets{&kSphere, &kCylinder, &kTorus, &kSaddle};
    const std::array<const char*, 4> sheetNames{"sphere", "cylinder", "torus", "saddle"};
    const std::array<support::PlacedScene, 3> scenes{kUnit, kSmallFar, kLargeFar};
    const std::array<Band, 4> bands{Band::plain, Band::alongBackwards, Band::acrossBackwards, Band::swapped};
    std::mt19937 random(7201);
    std::uniform_int_distribution<int> scene(0, 2), band(0, 3);
    std::uniform_real_distribution<double> exponent(-4.0, std::log10(0.8));
    std::vector<EndCase> cases;
    for (int k = 0; k < 12; ++k) {
        const int which = k % 4, order = k < 8 ? 2 : 1;
        const double shortBy = std::pow(10.0, exponent(random));
        cases.push_back(EndCase{"drawn_" + std::to_string(k) + "_" + sheetNames[which] + "_g" + std::to_string(order),
                                sheets[which], scenes[scene(random)], order, -shortBy, bands[band(random)]});
    }
    return cases;
}

// Within 1.8e-7 of the size of the patch drawn to the corner (below every shortfall drawn) and
// 6.6e-5 of the sheet. Read off the neighbour's rim past its end, the saddle at G2 lay 2.7e-3 of
// the size off the sheet.
INSTANTIATE_TEST_SUITE_P(GeneratedShortfalls, ShortOfTheCorner, ::testing::ValuesIn(generatedShortfalls()),
                         ::testing::PrintToStringParamName());

namespace holes = support::sheet_holes;
using holes::Case;

class StraightCornerHunt : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<Case> {};
using TangentNeighboursAtTheCorner = StraightCornerHunt;

TEST_P(TangentNeighboursAtTheCorner, SameAsThePlainBandAndHeld) { holes::expectHeldAsThePlainBand(GetParam()); }

// The corner (1, 0) at 180°, half way along the line from (0, -0.5) to (1, 0.5).
const std::array<Vec2, 4> kFlatCorner{Vec2(0, -0.5), Vec2(0.5, 0), Vec2(0, 0.5), Vec2(1, 0.5)};

// Made, drawn any way, the patch of the bands drawn plainly and held within sheet_holes' bounds
// (1e-3 of the size through the sides, 1e-2 rad along them, at G2 the curvature across within 1e-2),
// on the plane's sheet throughout: the straight corner's vanishing du x dv read as no fold.
INSTANTIATE_TEST_SUITE_P(
    OneBandThroughTheCorner, TangentNeighboursAtTheCorner,
    ::testing::Values(
        Case{"plane_180deg_margin_mixed_unit_g2", kFlatCorner, 0.0, kUnit, 2, {}, holes::kMixed},
        Case{"plane_180deg_margin_backwards_1e5_far_g1", kFlatCorner, 0.0, kLargeFar, 1, {}, holes::kBackwards},
        Case{"plane_180deg_edge_other_way_1e4_small_far_g2", kFlatCorner, 0.0, kSmallFar, 2,
             {holes::Along::edge}, holes::kMixedOtherWay},
        Case{"bent_180deg_margin_mixed_unit_g2", kFlatCorner, 0.8, kUnit, 2, {}, holes::kMixed, false},
        Case{"bent_180deg_edge_swapped_1e5_far_g1", kFlatCorner, 0.8, kLargeFar, 1, {holes::Along::edge},
             holes::kSwapped, false}),
    ::testing::PrintToStringParamName());

}  // namespace

