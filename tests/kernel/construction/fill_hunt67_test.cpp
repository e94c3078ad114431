// The constrained Coons patch held G1 and G2 to neighbours drawn the other way, standing a few
// tolerances off, leaning, or curving the other way. A square hole of a sphere, a cylinder, a torus
// and the monkey saddle, its sides the iso-curves of the sheet's exact patch over the hole's box,
// each held to the exact patch of the band outward of it, that band drawn as a designer's model may
// hold it: its first parameter run backwards, its second (so that the edge on the side is its v = 1
// or u = 1 edge rather than its 0 edge), both, its parameters swapped, swapped and both backwards,
// its normal facing into the solid, and a mix round one hole; at unit size and at 1e-4 and 1e5 a
// thousand sizes out. The neighbour a few tolerances off is the band moved along the sheet's
// normal at its side's middle by 0.5 to 50 tolerances; the leaning one the cylinder's band turned
// about its straight side by 1e-4 to 3e-2 rad; the S the cylinder's band inward of that side
// turned a half turn about it, tangent to the hole along the side but curving the other way, so
// that at the side's corners two neighbours share the tangent plane and the curvature across jumps.
// The truth is read off each neighbour itself at its point nearest the patch's rim, at 63 points
// along each side between its corners: the normal within 1e-2 rad, and asked G2 the normal
// curvature across within 1e-2 of the larger of 1 and the neighbour's own (the sheets are about
// unit size in their own units); a neighbour standing off its side past the tolerance refused
// naming the gap, which the test measures by brute force along the side; held at weight 0.5 the
// patch leaning towards its neighbour (at the side's middle missing it by at most 0.75 of what the
// unheld patch misses it by); beside the cylinder's straight side, leaning by generated angles or
// the S, held at weights 1/4 to 1, missing it away from the corners by the closed form's share;
// and whichever way round a neighbour is drawn, the very same patch.
// Beside it the RBF patch (G1, curves on the bands) over the square and over an L of six sides
// with a reflex corner, the bands drawn the same ways, one leaning: through the loop, the bands'
// tangent planes along it, one verdict whichever way drawn.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "interface/construction/tolvane_nsided.h"
#include "support/exact_sheet_patches.h"
#include "support/fill_measures.h"
#include "support/hard_input_random.h"
#include "support/held_coons_patch.h"
#include "support/placed_curves.h"
#include "surfaces/surface.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace support = tolvane::test_support;
using support::Placement;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;
constexpr double kPi = std::numbers::pi;
constexpr auto kUnit = support::kUnitScene, kSmallFar = support::kSmallFarScene, kLargeFar = support::kLargeFarScene;

constexpr double kShare = 1e-3;        // the position tolerance, of the size
constexpr double kNormalBound = 1e-2;  // the turn of a held side's normal from its neighbour's, rad
constexpr double kBendShare = 1e-2;    // the curvature missed across a side, of the larger bend

// How a neighbour's band is drawn. Every way but both backwards turns its normal round.
enum class Drawn { plain, aBackwards, bBackwards, bothBackwards, swapped, swappedBothBackwards };

// What is done to side 0's neighbour (side 2's on the cylinder for a lean and the S).
enum class Twist { none, off, lean, s };

enum class Shape { sphere, cylinder, torus, saddle };

struct Case {
    std::string name;
    Shape shape;
    support::PlacedScene scene;
    std::vector<Drawn> drawn;  // side by side, repeated
    int continuity = 1;
    Twist twist = Twist::none;
    double amount = 0.0;  // tolerances off, or radians of lean
};

std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }

const support::ExactSheet& sheetOf(Shape shape) {
    static const auto sphere = support::revolved("sphere", 0.0, 1.0, Vec2(0.3, 0.4), 0.3);
    static const auto cylinder = support::revolved("cylinder", 1.0, 0.0, Vec2(0.2, 0.1), 0.3);
    static const auto torus = support::revolved("torus", 1.0, 0.4, Vec2(0.4, 0.5), 0.3);
    static const auto saddle = support::monkeySaddle(Vec2(0.35, 0.3));
    switch (shape) {
    case Shape::sphere: return sphere;
    case Shape::cylinder: return cylinder;
    case Shape::torus: return torus;
    default: return saddle;
    }
}

double half(const support::ExactSheet& sheet) { return sheet.half > 0.0 ? sheet.half : 0.3; }

// The placement turned by `turn` about the line through q0 along e (both in its own space).
Placement turnedAbout(const Placement& place, const Vec3& q0, const Vec3& e, double turn) {
    const Eigen::Matrix3d r = Eigen::AngleAxisd(turn, e.normalized()).toRotationMatrix();
    Placement turned = place;
    turned.turn = place.turn * r;
    turned.origin = place.origin + place.scale * (place.turn * (q0 - r * q0));
    return turned;
}

struct Drawing {
    Placement place;
    std::array<int, 4> sides{}, neighbours{};
};

// The hole's sides and the bands beside them, each drawn as the case says.
Drawing drawingOf(const Case& c, bool asDrawn) {
    Drawing d;
    d.place = support::scenePlacement(c.scene, 67000 + std::uint64_t(c.shape), Vec3(-0.5, 0.8, 0.4));
    const support::ExactSheet& sheet = sheetOf(c.shape);
    const Vec2 low = sheet.centre - Vec2::Constant(half(sheet)), high = sheet.centre + Vec2::Constant(half(sheet));
    const int box = orn_internal::storeSurface(sheet.piece(d.place, Vec2(low.x(), high.x()), Vec2(low.y(), high.y()), true));
    const double depth = (2.0 / 3.0) * half(sheet);
    for (std::size_t k = 0; k < 4; ++k) {
        d.sides[k] = k < 2 ? create_iso_curve_v(box, double(k)) : create_iso_curve_u(box, double(k - 2));
        Vec2 a(low.x(), high.x()), b(low.y(), high.y());
        if (k < 2)
            b = k == 0 ? Vec2(low.y() - depth, low.y()) : Vec2(high.y(), high.y() + depth);
        else
            a = k == 2 ? Vec2(low.x() - depth, low.x()) : Vec2(high.x(), high.x() + depth);
        Placement place = d.place;
        const bool twisted = c.twist != Twist::none && k == (c.twist == Twist::off ? 0u : 2u);
        if (twisted && c.twist == Twist::off) {
            const Vec3 middle = support::local3(d.place, support::curveAt(d.sides[k], 0.5));
            place.origin += c.amount * kShare * d.place.scale * (d.place.turn * sheet.normal(middle));
        }
        if (twisted && c.twist != Twist::off) {
            // The cylinder's side u = 0 is the line at angle low.x() along z.
            const Vec3 q0(std::cos(low.x()), std::sin(low.x()), 0.0);
            if (c.twist == Twist::s)
                a = Vec2(low.x(), low.x() + depth);
            place = turnedAbout(d.place, q0, Vec3::UnitZ(), c.twist == Twist::s ? kPi : c.amount);
        }
        const Drawn drawn = asDrawn ? c.drawn[k % c.drawn.size()] : Drawn::plain;
        if (drawn == Drawn::aBackwards || drawn == Drawn::bothBackwards || drawn == Drawn::swappedBothBackwards)
            std::swap(a.x(), a.y());
        if (drawn == Drawn::bBackwards || drawn == Drawn::bothBackwards || drawn == Drawn::swappedBothBackwards)
            std::swap(b.x(), b.y());
        const bool aAlongU = drawn != Drawn::swapped && drawn != Drawn::swappedBothBackwards;
        d.neighbours[k] = orn_internal::storeSurface(sheet.piece(place, a, b, aAlongU));
    }
    return d;
}

support::HeldCoons coonsOf(const Case& c, const Drawing& d, double weight = 1.0) {
    return support::heldCoonsPatch(d.sides, d.neighbours, {true, true, true, true}, weight, kShare * d.place.scale,
                                   c.continuity);
}

// The farthest of 401 points along a side from its neighbour, by the nearest point of a 40 × 40
// grid of it narrowed by Gauss-Newton steps.
double farthestFromNeighbour(int side, int neighbour) {
    const auto& surface = *support::patchSurfaces({neighbour}).front();
    double farthest = 0.0;
    for (int i = 0; i <= 400; ++i)
        farthest = std::max(farthest, support::nearestOn(surface, support::curveAt(side, i / 400.0), 40).distance);
    return farthest;
}

struct Judged {
    double rimGap = 0.0, turn = 0.0, bendMiss = 0.0, off = 0.0;
};

std::string told(const Judged& m) {
    std::ostringstream out;
    out << "rim " << m.rimGap << ", turn " << m.turn << ", bend miss " << m.bendMiss << ", off the sheet " << m.off;
    return out.str();
}

// How far the patch at share t of side k misses the neighbour there, read off the neighbour at its
// point nearest the patch's: the turn of the normal and, asked G2, the normal curvature across of
// the larger of 1 and the neighbour's own (in the sheet's units).
struct Miss {
    double turn = 0.0, bend = 0.0;
};

Miss missAt(const orn::geometry::Surface& patch, const orn::geometry::Surface& neighbour, std::size_t k, double t,
            int continuity, double scale) {
    const double u = k < 2 ? t : double(k - 2), v = k < 2 ? double(k) : t;
    const auto e = patch.evaluateDerivatives(u, v, 2);
    const Vec3 n = e.du.asVector().cross(e.dv.asVector()).normalized();
    const auto near = support::nearestOn(neighbour, e.point.asVector(), 16);
    const auto f = neighbour.evaluateDerivatives(near.u, near.v, 2);
    const Vec3 su = f.du.asVector(), sv = f.dv.asVector(), theirs = su.cross(sv).normalized();
    Miss miss{std::acos(std::min(1.0, std::abs(n.dot(theirs)))), 0.0};
    if (continuity < 2)
        return miss;
    const Vec3 cross = k < 2 ? e.dv.asVector() : e.du.asVector();
    const double own = (k < 2 ? e.dvv : e.duu).asVector().dot(n) / cross.squaredNorm();
    // The neighbour's normal curvature along the cross derivative laid in its tangent plane.
    const Vec3 along = cross - cross.dot(theirs) * theirs;
    Eigen::Matrix<double, 3, 2> frame;
    frame << su, sv;
    const Vec2 ab = frame.colPivHouseholderQr().solve(along);
    const double second = ab.x() * ab.x() * f.duu.asVector().dot(theirs) +
                          2 * ab.x() * ab.y() * f.duv.asVector().dot(theirs) +
                          ab.y() * ab.y() * f.dvv.asVector().dot(theirs);
    const double wanted = second / along.squaredNorm() * (theirs.dot(n) > 0 ? 1.0 : -1.0);
    miss.bend = std::abs(own - wanted) * scale / std::max(1.0, std::abs(wanted) * scale);
    return miss;
}

// The patch against its sides (at 65 points each), its neighbours (at the 63 between the corners)
// and the sheet (at the middles of 32 × 32 cells), in its units and radians.
Judged judge(const Case& c, const Drawing& d, const orn::geometry::Surface& patch) {
    Judged m;
    const double scale = d.place.scale;
    constexpr int kAlong = 64;
    for (std::size_t k = 0; k < 4; ++k) {
        const auto& neighbour = *support::patchSurfaces({d.neighbours[k]}).front();
        for (int i = 0; i <= kAlong; ++i) {
            const double t = double(i) / kAlong;
            const Vec3 p = patch.evaluate(k < 2 ? t : double(k - 2), k < 2 ? double(k) : t).asVector();
            m.rimGap = std::max(m.rimGap, (p - support::curveAt(d.sides[k], t)).norm() / scale);
            if (i == 0 || i == kAlong)
                continue;
            const Miss miss = missAt(patch, neighbour, k, t, c.continuity, scale);
            m.turn = std::max(m.turn, miss.turn);
            m.bendMiss = std::max(m.bendMiss, miss.bend);
        }
    }
    const support::ExactSheet& sheet = sheetOf(c.shape);
    constexpr int kCells = 32;
    for (int i = 0; i < kCells; ++i)
        for (int j = 0; j < kCells; ++j) {
            const Vec3 p = patch.evaluate((i + 0.5) / kCells, (j + 0.5) / kCells).asVector();
            m.off = std::max(m.off, sheet.off(support::local3(d.place, p)));
        }
    return m;
}

// The figure a refusal gives after `words`, or -1 where it does not say them.
double figureAfter(const std::string& error, const std::string& words) {
    const auto at = error.find(words);
    return at == std::string::npos ? -1.0 : std::stod(error.substr(at + words.size()));
}

Judged expectHeld(const Case& c, const Drawing& d, const support::HeldCoons& made) {
    const Judged m = judge(c, d, *support::patchSurfaces({made.patch}).front());
    SCOPED_TRACE(told(m));
    EXPECT_LE(m.rimGap, kShare) << "it leaves its sides";
    EXPECT_LE(m.turn, kNormalBound) << "it turns from a neighbour's tangent plane";
    EXPECT_LE(m.bendMiss, kBendShare) << "it misses a neighbour's curvature across";
    return m;
}

class FillHunt67 : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<Case> {};

using HeldWhicheverWayDrawn = FillHunt67;

// Made, held to every neighbour, and the very patch made of the same bands drawn plainly; near the
// sheet within the tolerance (a quarter turn of a 0.6 wide hole is no wide hole).
TEST_P(HeldWhicheverWayDrawn, SamePatchHeld) {
    const Case& c = GetParam();
    const Drawing plain = drawingOf(c, false), drawn = drawingOf(c, true);
    const support::HeldCoons fromPlain = coonsOf(c, plain), fromDrawn = coonsOf(c, drawn);
    ASSERT_GT(fromPlain.patch, 0) << "refused held to plain bands: " << fromPlain.error;
    ASSERT_GT(fromDrawn.patch, 0) << "refused held to the bands drawn so: " << fromDrawn.error;
    const Judged m = expectHeld(c, drawn, fromDrawn);
    const auto surfaces = support::patchSurfaces({fromPlain.patch, fromDrawn.patch});
    EXPECT_LE(support::farthestApart(*surfaces[0], *surfaces[1], 24) / drawn.place.scale, 1e-6)
        << "the patch depends on the way its neighbours are drawn";
    EXPECT_LE(m.off, kShare) << "it leaves the sheet";
}

const std::vector<Drawn> kPlain{Drawn::plain};
const std::vector<Drawn> kMix{Drawn::bBackwards, Drawn::swappedBothBackwards, Drawn::aBackwards, Drawn::bothBackwards};
const std::vector<Drawn> kMixAgain{Drawn::swapped, Drawn::bothBackwards, Drawn::bBackwards, Drawn::plain};

// All made and held: the normals within 2.6e-8 rad of the neighbours', the curvature across within
// 7e-11 of it, 1e-13 to 6.6e-5 of the size off the sheet (the sphere's most), the patch of the bands
// drawn so within 1.4e-7 of the size of the plain drawing's (1e-10 at unit size; the 1e-4 and 1e5
// scenes a thousand sizes out round the neighbours' feet).

INSTANTIATE_TEST_SUITE_P(
    FillHunt67, HeldWhicheverWayDrawn,
    ::testing::Values(
        Case{"sphere_b_backwards_unit", Shape::sphere, kUnit, {Drawn::bBackwards}},
        Case{"sphere_both_backwards_1e5_far_g2", Shape::sphere, kLargeFar, {Drawn::bothBackwards}, 2},
        Case{"sphere_mix_1e4_small_far_g2", Shape::sphere, kSmallFar, kMix, 2},
        Case{"cylinder_swapped_both_backwards_unit_g2", Shape::cylinder, kUnit, {Drawn::swappedBothBackwards}, 2},
        Case{"cylinder_mix_again_1e5_far", Shape::cylinder, kLargeFar, kMixAgain},
        Case{"torus_a_backwards_unit_g2", Shape::torus, kUnit, {Drawn::aBackwards}, 2},
        Case{"torus_mix_1e4_small_far", Shape::torus, kSmallFar, kMix},
        Case{"torus_mix_again_1e5_far", Shape::torus, kLargeFar, kMixAgain},
        Case{"saddle_b_backwards_1e5_far_g2", Shape::saddle, kLargeFar, {Drawn::bBackwards}, 2},
        Case{"saddle_mix_unit_g2", Shape::saddle, kUnit, kMix, 2},
        Case{"saddle_swapped_both_backwards_1e4_small_far", Shape::saddle, kSmallFar, {Drawn::swappedBothBackwards}}),
    ::testing::PrintToStringParamName());

using NeighbourOffItsSide = FillHunt67;

// Side 0's neighbour moved off along the sheet's normal: within the tolerance made and held to it,
// past it refused naming the gap the test measures (to 2% of it), drawn either way alike.
TEST_P(NeighbourOffItsSide, GapNamedPastTheTolerance) {
    const Case& c = GetParam();
    for (const bool asDrawn : {false, true}) {
        SCOPED_TRACE(asDrawn ? "drawn so" : "drawn plainly");
        const Drawing d = drawingOf(c, asDrawn);
        const double tolerance = kShare * d.place.scale;
        const double gap = farthestFromNeighbour(d.sides[0], d.neighbours[0]);
        ASSERT_GT(std::abs(gap / tolerance - 1.0), 0.2) << "the gap " << gap / tolerance << " tolerances is no test";
        const support::HeldCoons made = coonsOf(c, d);
        if (gap <= tolerance) {
            ASSERT_GT(made.patch, 0) << "refused with its neighbours within the tolerance: " << made.error;
            expectHeld(c, d, made);
            continue;
        }
        ASSERT_LE(made.patch, 0) << "made held to a neighbour " << gap / tolerance << " tolerances off its side";
        const double named = figureAfter(made.error, "a neighbour that stands ");
        EXPECT_NEAR(named, gap, 2e-2 * gap) << made.error;
    }
}

// Half a tolerance off, made and held (the normal 1.4e-4 rad from the moved sphere's, 2.6e-4 from
// the saddle's, its curvature across within 1e-3); 2, 10 and 50 tolerances off, refused naming a
// gap of 2, 10 and 50 tolerances, the brute force's to 2%, drawn plainly or so.
INSTANTIATE_TEST_SUITE_P(
    FillHunt67, NeighbourOffItsSide,
    ::testing::Values(
        Case{"sphere_half_a_tolerance_mix_unit_g2", Shape::sphere, kUnit, kMix, 2, Twist::off, 0.5},
        Case{"sphere_2_tolerances_mix_1e5_far", Shape::sphere, kLargeFar, kMix, 1, Twist::off, 2.0},
        Case{"cylinder_10_tolerances_b_backwards_1e4_small_far", Shape::cylinder, kSmallFar, {Drawn::bBackwards}, 1,
             Twist::off, 10.0},
        Case{"cylinder_half_a_tolerance_swapped_1e5_far", Shape::cylinder, kLargeFar, {Drawn::swapped}, 1,
             Twist::off, 0.5},
        Case{"torus_50_tolerances_mix_again_unit_g2", Shape::torus, kUnit, kMixAgain, 2, Twist::off, 50.0},
        Case{"torus_half_a_tolerance_both_backwards_1e4_small_far", Shape::torus, kSmallFar, {Drawn::bothBackwards},
             1, Twist::off, 0.5},
        Case{"saddle_2_tolerances_swapped_both_backwards_unit", Shape::saddle, kUnit, {Drawn::swappedBothBackwards},
             1, Twist::off, 2.0},
        Case{"saddle_half_a_tolerance_mix_1e5_far_g2", Shape::saddle, kLargeFar, kMix, 2, Twist::off, 0.5}),
    ::testing::PrintToStringParamName());

using LeaningOrCurvingAway = FillHunt67;

// The cylinder's straight side 2 held to a band turned about it, its edge still on the side: a
// lean up to 1e-3 rad held; a larger one held or refused naming the turn past 1e-2 rad. The S band
// (tangent along the side, curving the other way) held G1; asked G2 held or refused naming the
// curvature missed past its 1e-2 (the corners' own curves bend against the S, so the request there
// holds only approximately). Drawn either way alike.
TEST_P(LeaningOrCurvingAway, HeldOrTheMissNamed) {
    const Case& c = GetParam();
    std::vector<int> verdicts;
    for (const bool asDrawn : {false, true}) {
        SCOPED_TRACE(asDrawn ? "drawn so" : "drawn plainly");
        const Drawing d = drawingOf(c, asDrawn);
        const support::HeldCoons made = coonsOf(c, d);
        verdicts.push_back(made.patch > 0);
        const bool mayMiss = c.twist == Twist::s ? c.continuity == 2 : c.amount > 1e-3;
        if (made.patch > 0) {
            expectHeld(c, d, made);
            continue;
        }
        ASSERT_TRUE(mayMiss) << "refused: " << made.error;
        const double turn = figureAfter(made.error, " turns "), bend = figureAfter(made.error, "asked by ");
        EXPECT_TRUE(turn > kNormalBound || bend > 0.0) << made.error;
    }
    EXPECT_EQ(verdicts[0], verdicts[1]) << "the verdict depends on the way the neighbours are drawn";
}

// Leaning 1e-4 to 5e-3 rad, made, the lean met along the side a quarter of it and more from the
// corners and missed towards them by up to 0.998 of it at the 63 points read (the corners, held to
// the cylinder on the other sides, cannot lean); leaning 3e-2 refused naming the corner's turn of
// 0.03 rad. The S made at G1 (its tangent plane the sheet's, turn 2.6e-8); asked G2 met in the
// side's middle half and refused naming the corner's miss across of 2 (at unit size; 2e4 at 1e-4),
// the jump from the cylinder's -1 to the S's 1, which the corners' own curves hold to -1.
INSTANTIATE_TEST_SUITE_P(
    FillHunt67, LeaningOrCurvingAway,
    ::testing::Values(
        Case{"lean_1e_4_mix_unit_g2", Shape::cylinder, kUnit, kMix, 2, Twist::lean, 1e-4},
        Case{"lean_1e_3_swapped_1e5_far", Shape::cylinder, kLargeFar, {Drawn::swapped}, 1, Twist::lean, 1e-3},
        Case{"lean_1e_3_mix_again_1e4_small_far_g2", Shape::cylinder, kSmallFar, kMixAgain, 2, Twist::lean, 1e-3},
        Case{"lean_5e_3_both_backwards_unit", Shape::cylinder, kUnit, {Drawn::bothBackwards}, 1, Twist::lean, 5e-3},
        Case{"lean_3e_2_mix_1e5_far_g2", Shape::cylinder, kLargeFar, kMix, 2, Twist::lean, 3e-2},
        Case{"s_mix_unit", Shape::cylinder, kUnit, kMix, 1, Twist::s},
        Case{"s_b_backwards_1e5_far", Shape::cylinder, kLargeFar, {Drawn::bBackwards}, 1, Twist::s},
        Case{"s_mix_again_unit_g2", Shape::cylinder, kUnit, kMixAgain, 2, Twist::s},
        Case{"s_plain_1e4_small_far_g2", Shape::cylinder, kSmallFar, kPlain, 2, Twist::s}),
    ::testing::PrintToStringParamName());

using LighterRequestLeansOver = FillHunt67;

// Held at weight 0.5 a side leans towards its neighbour: at the side's middle it misses the
// neighbour by at most 0.75 of what the patch held at weight 0 misses it by (the turn, asked G2
// the curvature across), drawn plainly or so.
TEST_P(LighterRequestLeansOver, TowardsTheNeighbour) {
    const Case& c = GetParam();
    const std::size_t k = c.twist == Twist::lean || c.twist == Twist::s ? 2 : 0;
    for (const bool asDrawn : {false, true}) {
        SCOPED_TRACE(asDrawn ? "drawn so" : "drawn plainly");
        const Drawing d = drawingOf(c, asDrawn);
        const support::HeldCoons free = coonsOf(c, d, 0.0), half = coonsOf(c, d, 0.5);
        ASSERT_GT(free.patch, 0) << free.error;
        ASSERT_GT(half.patch, 0) << half.error;
        const auto surfaces = support::patchSurfaces({free.patch, half.patch, d.neighbours[k]});
        const Miss before = missAt(*surfaces[0], *surfaces[2], k, 0.5, c.continuity, d.place.scale);
        const Miss after = missAt(*surfaces[1], *surfaces[2], k, 0.5, c.continuity, d.place.scale);
        const double wasOff = c.continuity == 2 ? before.bend : before.turn;
        const double isOff = c.continuity == 2 ? after.bend : after.turn;
        ASSERT_GT(wasOff, 1e-5) << "the free patch meets the neighbour already";
        EXPECT_LE(isOff, 0.75 * wasOff) << "held at 0.5 it does not lean from " << wasOff;
    }
}

// At the middle of the side the miss halves: 1.29e-2 to 6.4e-3 rad on the sphere, the curvature
// across 5.1e-2 to 2.5e-2 on the torus and 4.9e-2 to 2.4e-2 on the sphere at G2; beside the
// cylinder's straight side, where the correction asked is the same all along it, the leaning bands'
// 3e-2 and 1e-3 rad to 1.5e-2 and 5e-4, and the S's curvature across 2 to 1.
INSTANTIATE_TEST_SUITE_P(
    FillHunt67, LighterRequestLeansOver,
    ::testing::Values(
        Case{"sphere_mix_unit", Shape::sphere, kUnit, kMix},
        Case{"torus_mix_again_1e5_far_g2", Shape::torus, kLargeFar, kMixAgain, 2},
        Case{"sphere_b_backwards_1e4_small_far_g2", Shape::sphere, kSmallFar, {Drawn::bBackwards}, 2},
        Case{"lean_3e_2_mix_unit", Shape::cylinder, kUnit, kMix, 1, Twist::lean, 3e-2},
        Case{"lean_1e_3_swapped_1e5_far", Shape::cylinder, kLargeFar, {Drawn::swapped}, 1, Twist::lean, 1e-3},
        Case{"s_mix_again_unit_g2", Shape::cylinder, kUnit, kMixAgain, 2, Twist::s}),
    ::testing::PrintToStringParamName());

using WeightedAlongAStraightSide = FillHunt67;

// Beside the cylinder's straight side the correction asked is the same all along it, and away
// from the corners (a quarter of the side and more from them) the patch meets its closed form: a
// band leaning θ about the side, held at weight w, is missed by atan((1 − w) tan θ), since the
// cross derivative keeps 1 − w of its component along the band's normal; the S, asked G2, by
// (1 − w) of the jump of 2 in the curvature across (its tangent plane is the sheet's). Made at
// weights short of 1; at 1 made and held, or refused naming a turn past 1e-2 rad or a curvature
// missed (what the corners, held to the sheet on either side, cannot follow).
TEST_P(WeightedAlongAStraightSide, MissesAsTheWeightSays) {
    const Case& c = GetParam();
    const Drawing d = drawingOf(c, true);
    constexpr std::size_t k = 2;
    const auto& neighbour = *support::patchSurfaces({d.neighbours[k]}).front();
    for (const double weight : {0.25, 0.5, 0.75, 1.0}) {
        SCOPED_TRACE("weight " + std::to_string(weight));
        const support::HeldCoons made = coonsOf(c, d, weight);
        if (made.patch <= 0) {
            ASSERT_EQ(weight, 1.0) << "refused held short of 1: " << made.error;
            const double turn = figureAfter(made.error, " turns "), bend = figureAfter(made.error, "asked by ");
            EXPECT_TRUE(turn > kNormalBound || bend > 0.0) << made.error;
            continue;
        }
        if (weight == 1.0)
            expectHeld(c, d, made);
        const auto& patch = *support::patchSurfaces({made.patch}).front();
        for (int i = 0; i <= 8; ++i) {
            const double t = 0.25 + i / 16.0;
            const Miss miss = missAt(patch, neighbour, k, t, c.continuity, d.place.scale);
            // The turn is read through an arc cosine, so to no better than 1.5e-8 where it vanishes.
            if (c.twist == Twist::lean)
                EXPECT_NEAR(miss.turn, std::atan((1.0 - weight) * std::tan(std::abs(c.amount))),
                            1e-6 * std::abs(c.amount) + 1e-7)
                    << "at " << t;
            else
                EXPECT_NEAR(miss.bend, 2.0 * (1.0 - weight), 1e-6) << "at " << t;
        }
    }
}

// Leans drawn over 1e-4 to 3e-2 rad either way round, the S at G2, at each size and drawn each way.
std::vector<Case> straightSideCases() {
    support::HardInputRandom random(6767);
    const std::array scenes{kUnit, kSmallFar, kLargeFar};
    const std::array<std::vector<Drawn>, 4> drawings{kMix, kMixAgain, {Drawn::swapped}, {Drawn::bothBackwards}};
    std::vector<Case> cases;
    for (int i = 0; i < 9; ++i) {
        const double lean = random.eitherSign(random.logUniform(1e-4, 3e-2));
        cases.push_back(Case{"lean_" + std::to_string(i), Shape::cylinder, scenes[i % 3], drawings[i % 4],
                             1 + i % 2, Twist::lean, lean});
    }
    for (int i = 0; i < 3; ++i)
        cases.push_back(Case{"s_g2_" + std::to_string(i), Shape::cylinder, scenes[i], drawings[i + 1], 2, Twist::s});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(FillHunt67, WeightedAlongAStraightSide, ::testing::ValuesIn(straightSideCases()),
                         ::testing::PrintToStringParamName());

// The RBF patch over a hole whose sides run along the sheet's parameters (a square, or an L of six
// sides with a reflex corner), each side the edge of the band outward of it as a curve on that
// band, run along the loop. The band beside the cylinder's side a = low may lean about it.
std::vector<Vec2> holeCorners(const support::ExactSheet& sheet, bool ell) {
    const double h = half(sheet);
    const std::vector<Vec2> shape = ell ? std::vector<Vec2>{{-h, -h}, {h, -h}, {h, 0}, {0, 0}, {0, h}, {-h, h}}
                                        : std::vector<Vec2>{{-h, -h}, {h, -h}, {h, h}, {-h, h}};
    std::vector<Vec2> corners;
    for (const Vec2& q : shape)
        corners.push_back(sheet.centre + q);
    return corners;
}

struct RbfHole {
    Placement place;
    std::vector<int> edges, neighbours;
};

RbfHole rbfHoleOf(const Case& c, bool ell, bool asDrawn) {
    RbfHole hole;
    hole.place = support::scenePlacement(c.scene, 67100 + std::uint64_t(c.shape), Vec3(0.7, 0.2, -0.9));
    const support::ExactSheet& sheet = sheetOf(c.shape);
    const std::vector<Vec2> corners = holeCorners(sheet, ell);
    const Vec2 low = sheet.centre - Vec2::Constant(half(sheet)), width = Vec2::Constant(2 * half(sheet));
    const auto piece = sheet.piece(hole.place, Vec2(low.x(), low.x() + width.x()), Vec2(low.y(), low.y() + width.y()), true);
    const auto& box = *piece;
    const auto worldOf = [&](const Vec2& ab) {
        const Vec2 uv = (ab - low).cwiseQuotient(width);
        return Vec3(box.evaluate(uv.x(), uv.y()).asVector());
    };
    const double depth = (2.0 / 3.0) * half(sheet);
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const Vec2 from = corners[k], to = corners[(k + 1) % corners.size()];
        const bool alongA = from.y() == to.y();
        const Vec2 dir = (to - from).normalized(), outward(dir.y(), -dir.x());
        const double at = alongA ? from.y() : from.x(), far = at + depth * (alongA ? outward.y() : outward.x());
        const Vec2 run(std::min(alongA ? from.x() : from.y(), alongA ? to.x() : to.y()),
                       std::max(alongA ? from.x() : from.y(), alongA ? to.x() : to.y()));
        const Vec2 across(std::min(at, far), std::max(at, far));
        Vec2 a = alongA ? run : across, b = alongA ? across : run;
        Placement place = hole.place;
        if (c.twist == Twist::lean && !alongA && at == low.x())
            place = turnedAbout(hole.place, Vec3(std::cos(at), std::sin(at), 0.0), Vec3::UnitZ(), c.amount);
        const Drawn drawn = asDrawn ? c.drawn[k % c.drawn.size()] : Drawn::plain;
        const bool aBack = drawn == Drawn::aBackwards || drawn == Drawn::bothBackwards ||
                           drawn == Drawn::swappedBothBackwards;
        const bool bBack = drawn == Drawn::bBackwards || drawn == Drawn::bothBackwards ||
                           drawn == Drawn::swappedBothBackwards;
        if (aBack)
            std::swap(a.x(), a.y());
        if (bBack)
            std::swap(b.x(), b.y());
        const bool aAlongU = drawn != Drawn::swapped && drawn != Drawn::swappedBothBackwards;
        const int band = orn_internal::storeSurface(sheet.piece(place, a, b, aAlongU));
        // The edge on the side: the band's iso-curve of its across parameter at the side's end.
        const Vec2& acrossRange = alongA ? b : a;
        const double end = acrossRange.x() == at ? 0.0 : 1.0;
        const bool isoOfV = alongA == aAlongU;
        int edge = isoOfV ? create_cos_iso_curve_v(band, end) : create_cos_iso_curve_u(band, end);
        EXPECT_GT(edge, 0) << tolvane_test::lastError();
        if ((support::curveAt(edge, 0.0) - worldOf(from)).norm() > (support::curveAt(edge, 1.0) - worldOf(from)).norm())
            edge = reverse_curve(edge);
        hole.edges.push_back(edge);
        hole.neighbours.push_back(band);
    }
    return hole;
}

struct RbfJudged {
    int patch = 0;
    std::string error;
    double gap = 0.0, turn = 0.0, leastFacing = 1.0, mostFacing = -1.0, off = 0.0;
};

// The G1 patch (15 stations a curve): the farthest of 41 points along each edge from it and its
// normal's turn from the edge's band's at the 39 between the corners, and over 40 × 40 cells those whose middles lie over
// the hole, how they face the sheet and how far they leave it.
RbfJudged rbfJudged(const Case& c, bool ell, RbfHole& hole) {
    RbfJudged j;
    j.patch = create_rbf_nsided_patch_with_cos_settings(nullptr, 0, hole.edges.data(), int(hole.edges.size()),
                                                        kShare * hole.place.scale, 1, 0.5, 15, 1, 1);
    if (j.patch <= 0) {
        j.error = tolvane_test::lastError();
        return j;
    }
    const auto& patch = *support::patchSurfaces({j.patch}).front();
    for (std::size_t k = 0; k < hole.edges.size(); ++k) {
        const auto& band = *support::patchSurfaces({hole.neighbours[k]}).front();
        for (int i = 0; i <= 40; ++i) {
            const Vec3 w = support::curveAt(hole.edges[k], i / 40.0);
            const auto near = support::nearestOn(patch, w, 16);
            j.gap = std::max(j.gap, near.distance / hole.place.scale);
            // At a corner two bands leaning apart cannot both be met.
            if (i == 0 || i == 40)
                continue;
            const auto e = patch.evaluateDerivatives(near.u, near.v, 1);
            const auto onBand = support::nearestOn(band, w, 16);
            const auto f = band.evaluateDerivatives(onBand.u, onBand.v, 1);
            const Vec3 n = e.du.asVector().cross(e.dv.asVector()).normalized();
            const Vec3 theirs = f.du.asVector().cross(f.dv.asVector()).normalized();
            j.turn = std::max(j.turn, std::acos(std::min(1.0, std::abs(n.dot(theirs)))));
        }
    }
    const support::ExactSheet& sheet = sheetOf(c.shape);
    const std::vector<Vec2> corners = holeCorners(sheet, ell);
    const auto d = patch.getParameterDomain();
    constexpr int kCells = 40;
    for (int i = 0; i < kCells; ++i)
        for (int k = 0; k < kCells; ++k) {
            const double u = d.uMin + d.uLength() * (i + 0.5) / kCells, v = d.vMin + d.vLength() * (k + 0.5) / kCells;
            const auto e = patch.evaluateDerivatives(u, v, 1);
            const Vec3 q = support::local3(hole.place, e.point.asVector());
            if (support::outsidePolygon(corners, sheet.parameters(q)) > 0.0)
                continue;
            const Vec3 n = hole.place.turn.transpose() * e.du.asVector().cross(e.dv.asVector()).normalized();
            const double facing = n.dot(sheet.normal(q));
            j.leastFacing = std::min(j.leastFacing, facing);
            j.mostFacing = std::max(j.mostFacing, facing);
            j.off = std::max(j.off, sheet.off(q));
        }
    return j;
}

using RbfHeldWhicheverWayDrawn = FillHunt67;

// Made or refused alike however the bands are drawn; made, through the loop within the tolerance,
// its normal within 1e-2 rad of every band's along the loop, facing the sheet one way over the
// hole and within 1e-2 of the size of it (the fill's field is held by the loop only), and the
// plain drawing's patch to 1e-6 of the size in how far it leaves the sheet. A refusal names a miss
// of the boundary past the tolerance.
TEST_P(RbfHeldWhicheverWayDrawn, OneVerdictHeld) {
    const Case& c = GetParam();
    const bool ell = c.amount == 0.0;
    RbfHole plainHole = rbfHoleOf(c, ell, false), drawnHole = rbfHoleOf(c, ell, true);
    const RbfJudged plain = rbfJudged(c, ell, plainHole), drawn = rbfJudged(c, ell, drawnHole);
    ASSERT_EQ(plain.patch > 0, drawn.patch > 0) << "plainly: " << plain.error << "; drawn so: " << drawn.error;
    if (drawn.patch <= 0) {
        EXPECT_GT(figureAfter(drawn.error, "misses its boundary constraints by "), kShare * drawnHole.place.scale)
            << drawn.error;
        return;
    }
    SCOPED_TRACE("gap " + std::to_string(drawn.gap) + ", turn " + std::to_string(drawn.turn) + ", off " +
                 std::to_string(drawn.off) + ", facing " + std::to_string(drawn.leastFacing) + " to " +
                 std::to_string(drawn.mostFacing));
    EXPECT_LE(drawn.gap, kShare) << "it misses the loop";
    EXPECT_LE(drawn.turn, kNormalBound) << "it turns from a band's tangent plane";
    EXPECT_GT(drawn.leastFacing * drawn.mostFacing, 0.0) << "it faces both ways";
    EXPECT_LE(drawn.off, 1e-2) << "it leaves the sheet";
    EXPECT_NEAR(drawn.off, plain.off, 1e-6) << "the patch depends on the way its bands are drawn";
}

// All made alike either way drawn: through the loop within 5.4e-5 of the size, the normal within
// 2.1e-3 rad of the bands' (the saddle's most; 3.2e-3 of the band leaning 2e-2, which at the
// corners it misses by 1.13e-2 against the other band there), facing one way, 1.2e-5 (the L on the
// cylinder) to 4.5e-3 (the torus, the saddle) of the size off the sheet.
INSTANTIATE_TEST_SUITE_P(
    FillHunt67, RbfHeldWhicheverWayDrawn,
    ::testing::Values(
        Case{"ell_sphere_mix_unit", Shape::sphere, kUnit, kMix},
        Case{"ell_cylinder_mix_again_1e5_far", Shape::cylinder, kLargeFar, kMixAgain},
        Case{"ell_torus_b_backwards_1e4_small_far", Shape::torus, kSmallFar, {Drawn::bBackwards}},
        Case{"ell_saddle_swapped_both_backwards_unit", Shape::saddle, kUnit, {Drawn::swappedBothBackwards}},
        Case{"square_cylinder_lean_1e_3_mix_unit", Shape::cylinder, kUnit, kMix, 1, Twist::lean, 1e-3},
        Case{"square_cylinder_lean_2e_2_mix_again_1e5_far", Shape::cylinder, kLargeFar, kMixAgain, 1, Twist::lean,
             2e-2}),
    ::testing::PrintToStringParamName());

}  // namespace
