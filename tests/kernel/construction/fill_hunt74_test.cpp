// The constrained Coons patch held G1 and G2 to neighbours that stop short of the hole's corners,
// on sheets that bend fast there: the inner side of a torus, a sphere beside its pole, the monkey
// saddle z = x³ - 3xy² far out where it curves hard. Each side is the sheet's exact iso-curve and
// each neighbour the sheet's exact patch outward of it (its rim at the end a curved rational arc on
// the sheets of revolution), side 0's neighbour stopping short at either end or both, side 2's
// short of the corner it shares with side 0, side 0's reaching across the side into the hole, by
// 1 to 100 tolerances or 1e-3 to 5e-2 of the side. The truth is the closed form: the gap from the
// sides' ends to their neighbours by brute force, and over every cell the distance from the sheet,
// along every side the turn from the sheet's normal and at G2 the curvature across against the
// sheet's own. Within the tolerance made and held; past it refused naming a gap it has. At unit
// size and at 1e-4 and 1e5 a thousand sizes out.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/exact_sheet_patches.h"
#include "support/fill_measures.h"
#include "support/held_coons_patch.h"
#include "support/placed_curves.h"
#include "support/refusal_figure.h"
#include "support/sheet_hole_neighbours.h"
#include "surfaces/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace support = tolvane::test_support;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;
constexpr auto kUnit = support::kUnitScene, kSmallFar = support::kSmallFarScene, kLargeFar = support::kLargeFarScene;
constexpr double kShare = support::sheet_holes::kShare, kNormalBound = support::sheet_holes::kNormalBound,
                 kBendShare = support::sheet_holes::kBendShare;
constexpr double kPi = 3.14159265358979323846;

// The torus' inner side, 0.3 from its axis (curving -3.3 about it, 1.4 across); the sphere with its
// pole 0.12 past side 1; the monkey saddle out where, at the hole's corner (1, 0), it climbs at
// slope 4 and bends by 7 along x.
const support::ExactSheet kInnerTorus = support::revolved("inner torus", 1.0, 0.7, Vec2(0.4, kPi), 0.3);
const support::ExactSheet kPolarSphere = support::revolved("polar sphere", 0.0, 1.0, Vec2(0.3, 1.15), 0.3);
const support::ExactSheet kSteepSaddle = support::monkeySaddle(Vec2(0.9, 0.6));

// How far a neighbour stops short of a corner: in tolerances and in shares of the side, added.
struct Short {
    double tolerances = 0.0, sideShare = 0.0;
    bool any() const { return tolerances > 0.0 || sideShare > 0.0; }
};

struct ShortCase {
    std::string name;
    const support::ExactSheet* sheet;
    support::PlacedScene scene;
    int continuity;
    Short side0Start, side0End;  // side 0's neighbour short of corner (0, 0) and of (1, 0)
    Short side2Start;            // side 2's neighbour short of corner (0, 0)
    double across = 0.0;         // of the half width, how far side 0's neighbour reaches into the hole
    bool swapped = false;        // every neighbour drawn with its parameters swapped
};

std::ostream& operator<<(std::ostream& out, const ShortCase& c) { return out << c.name; }

struct Drawing {
    support::Placement place;
    std::array<int, 4> sides{}, neighbours{};
    int box = 0;
};

// Local units per unit of a side's own parameter near its end `end`.
double speedAt(const support::Placement& place, int side, double end) {
    const double step = 1e-6, inward = end == 0.0 ? step : -step;
    return (support::local3(place, support::curveAt(side, end)) -
            support::local3(place, support::curveAt(side, end + inward)))
               .norm() /
           step;
}

Drawing drawingOf(const ShortCase& c) {
    Drawing d;
    d.place = support::scenePlacement(c.scene, 74000, Vec3(0.2, 0.8, -0.5));
    const support::ExactSheet& sheet = *c.sheet;
    const double half = sheet.half;
    const Vec2 low = sheet.centre - Vec2::Constant(half), high = sheet.centre + Vec2::Constant(half);
    d.box = orn_internal::storeSurface(sheet.piece(d.place, Vec2(low.x(), high.x()), Vec2(low.y(), high.y()), true));
    for (std::size_t k = 0; k < 4; ++k)
        d.sides[k] = k < 2 ? create_iso_curve_v(d.box, double(k)) : create_iso_curve_u(d.box, double(k - 2));
    // The shortfall in the sheet's parameter along the side, 2·half of it per unit of the side's.
    const auto shift = [&](const Short& s, int side, double end) {
        return 2.0 * half * (s.tolerances * kShare / speedAt(d.place, d.sides[side], end) + s.sideShare);
    };
    const double depth = 0.4 * half;
    for (std::size_t k = 0; k < 4; ++k) {
        Vec2 a(low.x(), high.x()), b(low.y(), high.y());
        if (k < 2)
            b = k == 0 ? Vec2(low.y() - depth, low.y() + c.across * half) : Vec2(high.y(), high.y() + depth);
        else
            a = k == 2 ? Vec2(low.x() - depth, low.x()) : Vec2(high.x(), high.x() + depth);
        if (k == 0) {
            a.x() += shift(c.side0Start, 0, 0.0);
            a.y() -= shift(c.side0End, 0, 1.0);
        }
        if (k == 2)
            b.x() += shift(c.side2Start, 2, 0.0);
        d.neighbours[k] = orn_internal::storeSurface(sheet.piece(d.place, a, b, !c.swapped));
    }
    return d;
}

// The farther of a side's two ends from its neighbour, nearer of its rim at 4,000 points and a
// 60 × 60 grid narrowed by Gauss-Newton steps: beside the side the neighbour is the sheet itself,
// so only past its end can a gap open, and it is widest at the corner.
double gapAtTheEnds(int side, int neighbour) {
    const auto& surface = *support::patchSurfaces({neighbour}).front();
    double gap = 0.0;
    for (const double end : {0.0, 1.0}) {
        const Vec3 q = support::curveAt(side, end);
        gap = std::max(gap, std::min(support::nearestOn(surface, q, 60).distance,
                                     support::nearestOnRim(surface, q, 4000).distance));
    }
    return gap;
}

// The normal curvature of a surface at (u, v) in the direction `t`, from its second fundamental form.
double normalCurvature(const orn::geometry::Surface& s, double u, double v, const Vec3& t) {
    const auto e = s.evaluateDerivatives(u, v, 2);
    const Vec3 su = e.du.asVector(), sv = e.dv.asVector(), n = su.cross(sv).normalized();
    Eigen::Matrix<double, 3, 2> basis;
    basis << su, sv;
    const Vec2 x = basis.colPivHouseholderQr().solve(t);
    const double second = x.x() * x.x() * n.dot(e.duu.asVector()) + 2.0 * x.x() * x.y() * n.dot(e.duv.asVector()) +
                          x.y() * x.y() * n.dot(e.dvv.asVector());
    return second / t.squaredNorm();
}

struct Judged {
    double rimGap = 0.0, turn = 0.0, bend = 0.0, off = 0.0;
    std::string told() const {
        std::ostringstream out;
        out << "rim " << rimGap << ", turn " << turn << ", curvature across off by " << bend << ", off the sheet "
            << off;
        return out.str();
    }
};

// In the hole's units and radians: the rim against the sides at 97 points each; at the 95 between
// the corners the normal against the sheet's (either way up) and the curvature across against the
// sheet's in the same direction, relative to the larger of it and one over the size; the middles
// of 40 × 40 cells off the sheet.
// Side k's point at share t of it in the patch's parameters: sides 0 and 1 along u at v = 0 and 1,
// sides 2 and 3 along v at u = 0 and 1.
Vec2 onSide(std::size_t k, double t) { return k < 2 ? Vec2(t, double(k)) : Vec2(double(k - 2), t); }

Judged judgeOnSheet(const ShortCase& c, const Drawing& d, const orn::geometry::Surface& patch) {
    Judged m;
    const support::ExactSheet& sheet = *c.sheet;
    const auto& box = *support::patchSurfaces({d.box}).front();
    const double scale = d.place.scale;
    const int points = 96;
    for (std::size_t k = 0; k < 4; ++k) {
        for (int i = 0; i <= points; ++i) {
            const Vec2 at = onSide(k, double(i) / points);
            const Vec3 rim = patch.evaluate(at.x(), at.y()).asVector();
            m.rimGap = std::max(m.rimGap, (rim - support::curveAt(d.sides[k], double(i) / points)).norm() / scale);
        }
        for (int i = 1; i < points; ++i) {
            const Vec2 at = onSide(k, double(i) / points);
            const auto e = patch.evaluateDerivatives(at.x(), at.y(), 2);
            const Vec3 normal = e.du.asVector().cross(e.dv.asVector()).normalized();
            const Vec3 truth = sheet.normal(support::local3(d.place, e.point.asVector()));
            const double facing = std::abs((d.place.turn.transpose() * normal).dot(truth));
            m.turn = std::max(m.turn, std::acos(std::min(1.0, facing)));
            // The sheet's normal curvature in the patch's direction across the side, signed by
            // the patch's normal.
            const Vec3 across = k < 2 ? e.dv.asVector() : e.du.asVector();
            const Vec3 second = k < 2 ? e.dvv.asVector() : e.duu.asVector();
            const auto b = box.evaluateDerivatives(at.x(), at.y(), 1);
            const double sameWay = normal.dot(b.du.asVector().cross(b.dv.asVector())) < 0.0 ? -1.0 : 1.0;
            const double asked = sameWay * normalCurvature(box, at.x(), at.y(), across);
            const double missed = std::abs(normal.dot(second) / across.squaredNorm() - asked) * scale;
            m.bend = std::max(m.bend, missed / std::max(1.0, std::abs(asked) * scale));
        }
    }
    const int cells = 40;
    for (int n = 0; n < cells * cells; ++n) {
        const Vec3 middle = patch.evaluate((n % cells + 0.5) / cells, (n / cells + 0.5) / cells).asVector();
        m.off = std::max(m.off, sheet.off(support::local3(d.place, middle)));
    }
    return m;
}

void expectOnTheSheet(const Judged& m, int continuity) {
    SCOPED_TRACE(m.told());
    EXPECT_LE(m.off, kShare) << "a cell strays from the sheet";
    EXPECT_LE(m.rimGap, kShare) << "its rim strays from the sides";
    EXPECT_LE(m.turn, kNormalBound) << "its normal along the sides turns from the sheet's";
    if (continuity == 2) {
        EXPECT_LE(m.bend, kBendShare) << "it bends across its sides otherwise than the sheet";
    }
}

class NeighbourShortOnABend : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<ShortCase> {};

// Every neighbour within the tolerance of its side: made, keeping to the sheet within 1e-3 of the
// size through its sides and over every cell, turning from its normal along the sides by no more
// than 1e-2 rad, and at G2 bending across them as the sheet does within 1e-2. Any neighbour past
// the tolerance: refused, naming to 2% the gap the brute force finds for one such neighbour.
TEST_P(NeighbourShortOnABend, HeldOrAGapNamed) {
    const ShortCase& c = GetParam();
    const Drawing d = drawingOf(c);
    std::array<double, 4> gaps{};
    const double tolerance = kShare * d.place.scale;
    for (std::size_t k = 0; k < 4; ++k)
        gaps[k] = gapAtTheEnds(d.sides[k], d.neighbours[k]);
    const double widest = *std::max_element(gaps.begin(), gaps.end());
    for (const double gap : gaps)
        ASSERT_GT(std::abs(gap / tolerance - 1.0), 0.2) << "a gap of " << gap / tolerance << " tolerances is no test";
    const support::HeldCoons made =
        support::heldCoonsPatch(d.sides, d.neighbours, {true, true, true, true}, 1.0, tolerance, c.continuity);
    if (widest > tolerance) {
        ASSERT_LE(made.patch, 0) << "made held to a neighbour " << widest / tolerance << " tolerances off its side";
        const double named = support::figureAfter(made.error, "a neighbour that stands ");
        EXPECT_TRUE(std::any_of(gaps.begin(), gaps.end(), [&](double gap) {
            return gap > tolerance && std::abs(named - gap) <= 2e-2 * gap;
        })) << "named " << named / tolerance << " tolerances where the widest gap is " << widest / tolerance
            << ": " << made.error;
        return;
    }
    ASSERT_GT(made.patch, 0) << "every neighbour within " << widest / tolerance
                             << " tolerances of its side, yet refused: " << made.error;
    expectOnTheSheet(judgeOnSheet(c, d, *support::patchSurfaces({made.patch}).front()), c.continuity);
}

const Short kToCorner{};
Short byTolerances(double n) { return Short{n, 0.0}; }
Short bySide(double share) { return Short{0.0, share}; }

// Made within the tolerance, neighbours stopping short by 1e-4 to 0.7 of it (and the torus' by 1e-3
// of its side, where it runs 0.3 from the axis) at one or both ends of a side, at the corner two
// sides share, or reaching across the side into the hole, and the steep saddle's neighbours drawn
// to the corners. Before the neighbour was carried on past its end, the steep saddle short of
// (0, 0) by 0.5 and 0.6 tolerances lay 5.3e-3 to 1.47e-2 of the size off the sheet.
INSTANTIATE_TEST_SUITE_P(
    ShortWithinTheTolerance, NeighbourShortOnABend,
    ::testing::Values(
        ShortCase{"torus_inner_end_0_5_unit_g2", &kInnerTorus, kUnit, 2, kToCorner, byTolerances(0.5), kToCorner},
        ShortCase{"torus_inner_both_ends_0_6_1e5_far_g2", &kInnerTorus, kLargeFar, 2, byTolerances(0.6),
                  byTolerances(0.6), kToCorner},
        ShortCase{"torus_inner_shared_corner_0_5_1e4_small_far_g1", &kInnerTorus, kSmallFar, 1, byTolerances(0.5),
                  kToCorner, byTolerances(0.5)},
        ShortCase{"torus_inner_across_0_5_both_0_5_unit_g2", &kInnerTorus, kUnit, 2, byTolerances(0.5),
                  byTolerances(0.5), kToCorner, 0.5},
        ShortCase{"torus_inner_side_1em3_1e5_far_g2", &kInnerTorus, kLargeFar, 2, kToCorner, bySide(1e-3),
                  kToCorner},
        ShortCase{"sphere_polar_end_0_7_swapped_unit_g2", &kPolarSphere, kUnit, 2, kToCorner, byTolerances(0.7),
                  kToCorner, 0.0, true},
        ShortCase{"sphere_polar_shared_corner_0_4_1e5_far_g2", &kPolarSphere, kLargeFar, 2, byTolerances(0.4),
                  kToCorner, byTolerances(0.4)},
        ShortCase{"sphere_polar_across_0_5_end_0_5_unit_g2", &kPolarSphere, kUnit, 2, kToCorner, byTolerances(0.5),
                  kToCorner, 0.3},
        ShortCase{"saddle_steep_to_the_corners_unit_g2", &kSteepSaddle, kUnit, 2, kToCorner, kToCorner, kToCorner},
        ShortCase{"saddle_steep_to_the_corners_1e5_far_g1", &kSteepSaddle, kLargeFar, 1, kToCorner, kToCorner,
                  kToCorner},
        ShortCase{"saddle_steep_across_0_3_unit_g2", &kSteepSaddle, kUnit, 2, kToCorner, kToCorner, kToCorner, 0.3},
        ShortCase{"saddle_steep_start_0_5_unit_g2", &kSteepSaddle, kUnit, 2, byTolerances(0.5), kToCorner,
                  kToCorner},
        ShortCase{"saddle_steep_start_0_5_1e5_far_g1", &kSteepSaddle, kLargeFar, 1, byTolerances(0.5), kToCorner,
                  kToCorner},
        ShortCase{"saddle_steep_shared_corner_0_6_swapped_unit_g2", &kSteepSaddle, kUnit, 2, byTolerances(0.6),
                  kToCorner, byTolerances(0.6), 0.0, true},
        ShortCase{"saddle_steep_end_1em4_unit_g1", &kSteepSaddle, kUnit, 1, kToCorner, byTolerances(1e-4),
                  kToCorner}),
    ::testing::PrintToStringParamName());

// Refused past the tolerance, short by 1.5 to 100 tolerances and by 3e-3 to 5e-2 of the side, each
// naming the gap of a neighbour that stands off (1.5 to 101 tolerances) to 2%.
INSTANTIATE_TEST_SUITE_P(
    ShortPastTheTolerance, NeighbourShortOnABend,
    ::testing::Values(
        ShortCase{"torus_inner_end_1_5_unit_g2", &kInnerTorus, kUnit, 2, kToCorner, byTolerances(1.5), kToCorner},
        ShortCase{"torus_inner_both_ends_3_and_30_1e5_far_g1", &kInnerTorus, kLargeFar, 1, byTolerances(3.0),
                  byTolerances(30.0), kToCorner},
        ShortCase{"torus_inner_side_5em2_1e4_small_far_g2", &kInnerTorus, kSmallFar, 2, kToCorner,
                  bySide(5e-2), kToCorner},
        ShortCase{"sphere_polar_end_100_unit_g2", &kPolarSphere, kUnit, 2, kToCorner, byTolerances(100.0),
                  kToCorner},
        ShortCase{"sphere_polar_shared_corner_2_and_0_5_1e5_far_g2", &kPolarSphere, kLargeFar, 2, byTolerances(2.0),
                  kToCorner, byTolerances(0.5)},
        ShortCase{"sphere_polar_side_1em2_across_swapped_unit_g1", &kPolarSphere, kUnit, 1, kToCorner,
                  bySide(1e-2), kToCorner, 0.3, true},
        ShortCase{"saddle_steep_end_10_unit_g2", &kSteepSaddle, kUnit, 2, kToCorner, byTolerances(10.0), kToCorner},
        ShortCase{"saddle_steep_shared_corner_0_5_and_5_1e4_small_far_g2", &kSteepSaddle, kSmallFar, 2,
                  byTolerances(0.5), kToCorner, byTolerances(5.0)},
        ShortCase{"saddle_steep_side_3em3_1e5_far_g2", &kSteepSaddle, kLargeFar, 2, bySide(3e-3), kToCorner,
                  kToCorner}),
    ::testing::PrintToStringParamName());

// The steep saddle's side 0 neighbour stopping short of the corner (1, 0) within the tolerance, or
// short of (0, 0) while it reaches across the side into the hole. The end's nearest point on the
// neighbour slid along its rim off the side, and the corner read there turned its normal by about
// the shortfall, which the differences along the side divided by their step squared: made through
// the sides within 3.1e-13 and reported sound, yet off the sheet by 1.26e-3 of the size at G2 1e-4
// tolerances short, 0.124 at 0.01 short and 0.021 at G1 0.5 short, 0.027 reaching across; now
// within 1.6e-9 of the size at G2 and 3.1e-9 at G1.
INSTANTIATE_TEST_SUITE_P(
    SteepSaddleShortOfItsFarCorner, NeighbourShortOnABend,
    ::testing::Values(
        ShortCase{"saddle_steep_end_1em4_unit_g2", &kSteepSaddle, kUnit, 2, kToCorner, byTolerances(1e-4),
                  kToCorner},
        ShortCase{"saddle_steep_end_1em2_unit_g2", &kSteepSaddle, kUnit, 2, kToCorner, byTolerances(0.01),
                  kToCorner},
        ShortCase{"saddle_steep_end_0_5_unit_g1", &kSteepSaddle, kUnit, 1, kToCorner, byTolerances(0.5), kToCorner},
        ShortCase{"saddle_steep_end_0_5_1e5_far_g1", &kSteepSaddle, kLargeFar, 1, kToCorner, byTolerances(0.5),
                  kToCorner},
        ShortCase{"saddle_steep_across_0_5_start_0_5_1e5_far_g1", &kSteepSaddle, kLargeFar, 1, byTolerances(0.5),
                  kToCorner, kToCorner, 0.3}),
    ::testing::PrintToStringParamName());

// The same corner at G2 short by 0.3 and 0.5 tolerances was refused as folding, 2,322 and 2,489 of
// 9,801 normals facing against the rest over u 0.57 to 0.99, by the same misread corner; now made
// within 1.6e-7 of the size.
INSTANTIATE_TEST_SUITE_P(
    SteepSaddleShortOnceRefusedAsFolding, NeighbourShortOnABend,
    ::testing::Values(
        ShortCase{"saddle_steep_end_0_5_unit_g2", &kSteepSaddle, kUnit, 2, kToCorner, byTolerances(0.5), kToCorner},
        ShortCase{"saddle_steep_both_ends_0_3_1e4_small_far_g2", &kSteepSaddle, kSmallFar, 2, byTolerances(0.3),
                  byTolerances(0.3), kToCorner}),
    ::testing::PrintToStringParamName());

// Shortfalls from 1e-4 to 0.6 tolerances at either end of side 0, on its own or reaching across
// into the hole, at G1 and G2 and at every scene: how far the end's foot slides along the rim
// grows with the shortfall (before, 6 of these 10 left the sheet by 1.26e-3 to 0.021 of the size
// or were refused); all now keep within 3.1e-7 of it.
std::vector<ShortCase> saddleShortfallSweep()
{
    std::vector<ShortCase> cases;
    const std::array<double, 5> shortfalls{1e-4, 1e-3, 3e-2, 0.2, 0.6};
    const std::array<std::string, 5> named{"1em4", "1em3", "3em2", "0_2", "0_6"};
    const std::array<support::PlacedScene, 3> scenes{kUnit, kSmallFar, kLargeFar};
    for (std::size_t i = 0; i < shortfalls.size(); ++i) {
        const Short by = byTolerances(shortfalls[i]);
        const bool atStart = i % 2 == 1;
        const double across = i >= 3 ? 0.3 : 0.0;
        for (const int continuity : {1, 2}) {
            ShortCase c{"saddle_steep_sweep_" + std::string(atStart ? "start_" : "end_") + named[i] +
                            (across > 0.0 ? "_across" : "") + "_g" + std::to_string(continuity),
                        &kSteepSaddle,
                        scenes[(i + continuity) % scenes.size()],
                        continuity,
                        atStart ? by : kToCorner,
                        atStart ? kToCorner : by,
                        kToCorner,
                        across};
            cases.push_back(c);
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(SteepSaddleShortfallSweep, NeighbourShortOnABend,
                         ::testing::ValuesIn(saddleShortfallSweep()), ::testing::PrintToStringParamName());

}  // namespace
