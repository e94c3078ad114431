// The constrained Coons patch's G2 sides held in full to a neighbour, where the curvature asked
// across a side is laid along that neighbour's normal rather than the patch's own. Holes over
// boxes of a sphere's and a cylinder's parameters (their curvature known in every direction) and
// a monkey saddle's hole cut with one straight corner, at unit size and at 1e-4 and 1e5 a
// thousand sizes out, turned. Each side is the sheet's own exact curve; its neighbour is the
// sheet's exact surface outward of it (over the whole saddle's hole and a margin round it, whose
// sides are no iso-curves), drawn as it comes, run backwards or with its parameters
// swapped (its normal the other way, though the same sheet), or turned by a small angle about the
// side's chord so that its plane leans from the side's. The curvature across a side is asked
// either of the neighbour or as principal curvatures, signed along the patch's normal as the
// patch measures it. The truth is the sheet's closed form: through the loop within 1e-3 of the
// size, the normal within 1e-2 rad of the neighbour's along each held side, the normal curvature
// across it within 1e-2 of 1 / size of the neighbour's, near the sheet over every cell (where all
// four sides are held) and facing one way; and held at 0.999 the patch is within a hundredth of
// its correction of the one held at 1 (the requests are linear in the weight, so it should be
// about a thousandth). Through a reflex corner, where no patch faces one way, it is refused
// naming the fold.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/exact_sheet_patches.h"
#include "support/fill_measures.h"
#include "support/placed_curves.h"
#include "surfaces/surface.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cstdio>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::ExactSheet;
using tolvane::test_support::kLargeFarScene;
using tolvane::test_support::kSmallFarScene;
using tolvane::test_support::kUnitScene;
using tolvane::test_support::Placement;
using tolvane::test_support::PlacedScene;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

constexpr double kShare = 1e-3;        // the position tolerance as a share of the size
constexpr double kNormalBound = 1e-2;  // the turn of a held side's normal from its neighbour's, rad
constexpr double kBendShare = 1e-2;    // the curvature missed across a side, of the sheet's 1 / size

enum SheetIndex { kSphere, kCylinder, kMonkey };

const ExactSheet& sheetNamed(int which) {
    static const ExactSheet sheets[] = {
        tolvane::test_support::revolved("sphere", 0.0, 1.0, Vec2(0.3, 0.4), 0.3),
        tolvane::test_support::revolved("cylinder", 1.0, 0.0, Vec2(0.2, 0.1), 0.3),
        tolvane::test_support::monkeySaddle(Vec2(0.35, 0.3)),
    };
    return sheets[which];
}

// How a neighbour is drawn: as it comes, run backwards along its first parameter or with its
// parameters swapped; the last two face its normal the other way.
enum class Drawn { plain, backwards, swapped };

// The hole in the sheet's parameters: the box about its centre, or for the straight corner the
// triangle A, B, C with its side AB cut at M, the Coons sides 0 A to M, 1 C to B, 2 A to C and
// 3 M to B, so that the corner of sides 0 and 3 at M runs straight.
struct Hole {
    std::array<std::array<Vec2, 2>, 4> sides;  // each side's parameters, from its start to its end
    Vec2 low, high;                            // a box of parameters about it
};

Hole boxHole(const ExactSheet& sheet) {
    const Vec2 c = sheet.centre, h(sheet.half, 0.8 * sheet.half);
    const Vec2 a = c - h, b(c.x() + h.x(), c.y() - h.y()), d(c.x() - h.x(), c.y() + h.y()), e = c + h;
    return {{{{a, b}, {d, e}, {a, d}, {b, e}}}, a, e};
}

Hole straightCornerHole(const ExactSheet& sheet, double bend) {
    const Vec2 c = sheet.centre, h(sheet.half, 0.8 * sheet.half);
    const Vec2 a = c - h, b(c.x() + h.x(), c.y() - h.y()), top(c.x() - h.x(), c.y() + h.y());
    // Bent out by `bend` of the half height, M leaves the corner of sides 0 and 3 short of straight.
    const Vec2 m = 0.5 * (a + b) - Vec2(0.0, bend * h.y());
    return {{{{a, m}, {top, b}, {a, top}, {m, b}}}, a, c + h};
}

// The monkey saddle's exact cubic over the straight run from p to q of its parameters: its
// Bernstein control points are the blossoms of x, y and x³ - 3xy², x and y linear in the run.
int monkeyRun(const Placement& place, const Vec2& p, const Vec2& q) {
    std::vector<Vec3> control;
    for (int i = 0; i < 4; ++i) {
        std::array<Vec2, 3> at;
        for (int k = 0; k < 3; ++k)
            at[std::size_t(k)] = k < i ? q : p;
        const double x = (at[0].x() + at[1].x() + at[2].x()) / 3.0, y = (at[0].y() + at[1].y() + at[2].y()) / 3.0;
        const double xyy = (at[0].x() * at[1].y() * at[2].y() + at[1].x() * at[0].y() * at[2].y() +
                            at[2].x() * at[0].y() * at[1].y()) / 3.0;
        control.emplace_back(x, y, at[0].x() * at[1].x() * at[2].x() - 3.0 * xyy);
    }
    return tolvane::test_support::placedNurbs3(place, control, {1, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1}, 3);
}

// The sheet's point at parameters (a, b), in its own coordinates.
Vec3 sheetPoint(int sheet, const Vec2& ab) {
    const double a = ab.x(), b = ab.y();
    if (sheet == kSphere)
        return {std::cos(b) * std::cos(a), std::cos(b) * std::sin(a), std::sin(b)};
    if (sheet == kCylinder)
        return {std::cos(a), std::sin(a), b};
    return {a, b, a * a * a - 3 * a * b * b};
}

// The sheet's normal curvature at (near) q in the tangent direction t, both in its own
// coordinates, signed along its normal as ExactSheet gives it (outward, or up for the saddle).
double sheetBend(int sheet, const Vec3& q, const Vec3& t) {
    if (sheet == kSphere)
        return -1.0;
    if (sheet == kCylinder)
        return -(1.0 - t.z() * t.z() / t.squaredNorm());
    const double x = q.x(), y = q.y();
    const double fx = 3 * x * x - 3 * y * y, fy = -6 * x * y;
    const Vec3 along(t.x(), t.y(), fx * t.x() + fy * t.y());
    const double second = 6 * x * t.x() * t.x() - 12 * y * t.x() * t.y() - 6 * x * t.y() * t.y();
    return second / (std::sqrt(1 + fx * fx + fy * fy) * along.squaredNorm());
}

// The placement turned by `angle` about the chord from p to q (in the sheet's own coordinates).
Placement turnedAbout(const Placement& place, const Vec3& p, const Vec3& q, double angle) {
    const Vec3 from = tolvane::test_support::world3(place, p), to = tolvane::test_support::world3(place, q);
    const Eigen::Matrix3d turn = Eigen::AngleAxisd(angle, (to - from).normalized()).toRotationMatrix();
    Placement turned = place;
    turned.turn = turn * place.turn;
    turned.origin = from + turn * (place.origin - from);
    return turned;
}

// The curvature asked across the held sides: of the neighbour (extracted from it) or as the
// sheet's principal curvatures, which a sphere's and a cylinder's are all along.
enum class Asked { neighbour, values };

struct Case {
    std::string name;
    int sheet;
    PlacedScene scene;
    std::vector<Drawn> drawn;  // side by side, repeated
    int continuity = 2;
    Asked asked = Asked::neighbour;
    std::array<bool, 4> held{true, true, true, true};  // the sides held to their neighbours
    double tilt = 0.0;  // of the neighbours about their sides' chords, rad
    bool straightCorner = false;
    double bend = 0.0;  // of the straight corner, out of the hole (in, a reflex corner, below 0)
};

std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }

constexpr std::array<bool, 4> kAllHeld{true, true, true, true};

struct Drawing {
    const ExactSheet* sheet;
    Placement place;
    Hole hole;
    std::array<Placement, 4> neighbourPlaces;
    std::array<int, 4> sides{}, neighbours{};
    double patchFacing = 1.0;  // the sign of the patch's du x dv against the sheet's normal
};

Drawing drawingOf(const Case& c) {
    Drawing d;
    d.sheet = &sheetNamed(c.sheet);
    d.place = tolvane::test_support::scenePlacement(c.scene, 64000 + std::uint64_t(c.sheet), Vec3(1, -0.7, 0.4));
    d.hole = c.straightCorner ? straightCornerHole(*d.sheet, c.bend) : boxHole(*d.sheet);
    const Vec2 low = d.hole.low, high = d.hole.high, depth = 0.5 * (high - low);
    const auto sheetOver = [&](const Placement& place, Vec2 a, const Vec2& b, Drawn drawn) {
        if (drawn == Drawn::backwards)
            std::swap(a.x(), a.y());
        return orn_internal::storeSurface(d.sheet->piece(place, a, b, drawn != Drawn::swapped));
    };
    const int box = sheetOver(d.place, Vec2(low.x(), high.x()), Vec2(low.y(), high.y()), Drawn::plain);
    for (std::size_t k = 0; k < 4; ++k) {
        const auto [p, q] = d.hole.sides[k];
        d.neighbourPlaces[k] = turnedAbout(d.place, sheetPoint(c.sheet, p), sheetPoint(c.sheet, q), c.tilt);
        const Drawn drawn = c.drawn[k % c.drawn.size()];
        if (c.straightCorner) {
            // The runs are no iso-curves; each neighbour is the sheet over the whole hole
            // and a margin round it.
            d.sides[k] = monkeyRun(d.place, p, q);
            d.neighbours[k] = sheetOver(d.neighbourPlaces[k], Vec2(low.x() - depth.x(), high.x() + depth.x()),
                                        Vec2(low.y() - depth.y(), high.y() + depth.y()), drawn);
            continue;
        }
        d.sides[k] = k < 2 ? create_iso_curve_v(box, double(k)) : create_iso_curve_u(box, double(k - 2));
        // The band outward of the side.
        Vec2 a(low.x(), high.x()), b(low.y(), high.y());
        if (k == 0)
            b = Vec2(low.y() - depth.y(), low.y());
        else if (k == 1)
            b = Vec2(high.y(), high.y() + depth.y());
        else if (k == 2)
            a = Vec2(low.x() - depth.x(), low.x());
        else
            a = Vec2(high.x(), high.x() + depth.x());
        d.neighbours[k] = sheetOver(d.neighbourPlaces[k], a, b, drawn);
    }
    // The Coons patch runs as the box's surface does (its sides the box's iso-curves, or the runs
    // from A to M and from A to C).
    const auto* surface = tolvane::test_support::patchSurfaces({box}).front();
    const auto e = surface->evaluateDerivatives(0.5, 0.5, 1);
    const Vec3 n = e.du.asVector().cross(e.dv.asVector());
    const Vec3 centre = tolvane::test_support::local3(d.place, e.point.asVector());
    d.patchFacing = n.dot(d.place.turn * d.sheet->normal(centre)) > 0 ? 1.0 : -1.0;
    return d;
}

// The constrained Coons patch of the drawing's sides at continuity `continuity`, every held
// side's requests at `weight`: its handle, or 0 and the refusal.
struct Made {
    int patch = 0;
    std::string error;
};

Made coonsOf(const Case& c, const Drawing& d, int continuity, double weight) {
    double g1Tangents[12] = {}, g1Weights[4], g2Values[8] = {}, g2Directions[24] = {}, g2Weights[4];
    int extract[4];
    const Vec3 axis = d.place.turn.col(2);
    for (int k = 0; k < 4; ++k) {
        extract[k] = c.held[std::size_t(k)] ? 1 : 0;
        g1Weights[k] = g2Weights[k] = c.held[std::size_t(k)] ? weight : 0.0;
        // Along the patch's normal: the sphere bends by -1 every way, the cylinder by 0 along its
        // axis and -1 round it (outward).
        g2Values[2 * k] = (c.sheet == kSphere ? -1.0 : 0.0) * d.patchFacing / d.place.scale;
        g2Values[2 * k + 1] = -d.patchFacing / d.place.scale;
        for (int i = 0; i < 3; ++i)
            g2Directions[6 * k + i] = axis[i];
    }
    int sides[4] = {d.sides[0], d.sides[1], d.sides[2], d.sides[3]};
    int neighbours[4] = {d.neighbours[0], d.neighbours[1], d.neighbours[2], d.neighbours[3]};
    const bool fromNeighbour = continuity == 2 && c.asked == Asked::neighbour;
    Made made;
    made.patch = create_coons_patch_surface_with_constraints(
        sides, kShare * d.place.scale, continuity, 4, g1Tangents, g1Weights, continuity > 0 ? extract : nullptr,
        continuity > 0 ? neighbours : nullptr, continuity == 2 ? g2Values : nullptr,
        continuity == 2 ? g2Directions : nullptr, continuity == 2 ? g2Weights : nullptr,
        fromNeighbour ? extract : nullptr, fromNeighbour ? neighbours : nullptr);
    if (made.patch <= 0)
        made.error = tolvane_test::lastError();
    return made;
}

// What a patch does against the sheet, in the sheet's units (curvature times the size) and
// radians: the farthest loop point from it; along each held side, off its corners, the most its
// normal turns from its neighbour's and its normal curvature across the side misses the
// neighbour's; over every cell how far it leaves the sheet and how it faces it.
struct Judged {
    double loopGap = 0.0;
    double turn = 0.0;
    double bendMiss = 0.0;
    double off = 0.0;
    double leastFacing = 1.0;
    double mostFacing = -1.0;
};

Vec3 unitNormalAt(const orn::geometry::Surface& s, double u, double v) {
    const auto e = s.evaluateDerivatives(u, v, 1);
    return e.du.asVector().cross(e.dv.asVector()).normalized();
}

Judged judge(const Case& c, const Drawing& d, const orn::geometry::Surface& s) {
    constexpr int kAlong = 40;
    Judged m;
    const Placement& place = d.place;
    for (std::size_t k = 0; k < 4; ++k) {
        const auto [p, q] = d.hole.sides[k];
        const Placement& beside = d.neighbourPlaces[k];
        for (int i = 0; i <= kAlong; ++i) {
            const double t = double(i) / kAlong;
            const Vec3 w = tolvane::test_support::world3(place, sheetPoint(c.sheet, (1 - t) * p + t * q));
            // The loop's points lie on the rim, where the search over the whole surface may stop at
            // the straight corner short of them.
            auto near = tolvane::test_support::nearestOn(s, w, 8);
            if (const auto rim = tolvane::test_support::nearestOnRim(s, w, 2 * kAlong); rim.distance < near.distance)
                near = rim;
            m.loopGap = std::max(m.loopGap, near.distance / place.scale);
            if (i == 0 || i == kAlong || !c.held[k])
                continue;
            const Vec3 theirs = beside.turn * d.sheet->normal(tolvane::test_support::local3(beside, w));
            const Vec3 mine = unitNormalAt(s, near.u, near.v);
            m.turn = std::max(m.turn, std::acos(std::min(1.0, std::abs(mine.dot(theirs)))));
            if (c.continuity < 2)
                continue;
            // Across the side at the patch's own parameter of it.
            const double u = k < 2 ? t : double(k - 2), v = k < 2 ? double(k) : t;
            const auto e = s.evaluateDerivatives(u, v, 2);
            const Vec3 cross = k < 2 ? e.dv.asVector() : e.du.asVector();
            const Vec3 second = k < 2 ? e.dvv.asVector() : e.duu.asVector();
            const Vec3 normal = e.du.asVector().cross(e.dv.asVector()).normalized();
            const double own = second.dot(normal) / cross.squaredNorm();
            const Vec3 local = tolvane::test_support::local3(beside, e.point.asVector());
            const Vec3 outward = d.sheet->normal(local);
            Vec3 across = beside.turn.transpose() * cross;
            across -= across.dot(outward) * outward;
            const double wanted =
                sheetBend(c.sheet, local, across) * (beside.turn * outward).dot(normal) / place.scale;
            m.bendMiss = std::max(m.bendMiss, std::abs(own - wanted) * place.scale);
        }
    }
    const auto domain = s.getParameterDomain();
    constexpr int kCells = 24;
    for (int i = 0; i < kCells; ++i)
        for (int j = 0; j < kCells; ++j) {
            const double u = domain.uMin + domain.uLength() * (i + 0.5) / kCells;
            const double v = domain.vMin + domain.vLength() * (j + 0.5) / kCells;
            const Vec3 local = tolvane::test_support::local3(place, s.evaluate(u, v).asVector());
            m.off = std::max(m.off, d.sheet->off(local));
            const double facing = unitNormalAt(s, u, v).dot(place.turn * d.sheet->normal(local));
            m.leastFacing = std::min(m.leastFacing, facing);
            m.mostFacing = std::max(m.mostFacing, facing);
        }
    return m;
}

void expectOnTheSheet(const Judged& m, bool curvature, bool allHeld = true) {
    EXPECT_LE(m.loopGap, kShare) << "it misses the loop";
    EXPECT_LE(m.turn, kNormalBound) << "it turns from its neighbours along the held sides";
    if (curvature) {
        EXPECT_LE(m.bendMiss, kBendShare) << "it misses the curvature held across a side";
    }
    if (allHeld) {
        EXPECT_LE(m.off, 1e-2) << "it leaves the sheet";
    }
    EXPECT_GT(m.leastFacing * m.mostFacing, 0.0)
        << "it folds over: it faces the sheet from " << m.leastFacing << " to " << m.mostFacing;
}

// The farthest of 51 points along each held side from its neighbour, in the sheet's units: the
// nearest of the neighbour's points by its own search or its rim's, the brute-force truth of how
// far it stands off.
double heldSidesOff(const Case& c, const Drawing& d) {
    double farthest = 0.0;
    for (std::size_t k = 0; k < 4; ++k) {
        if (!c.held[k])
            continue;
        const auto* neighbour = tolvane::test_support::patchSurfaces({d.neighbours[k]}).front();
        const auto [p, q] = d.hole.sides[k];
        for (int i = 0; i <= 50; ++i) {
            const double t = i / 50.0;
            const Vec3 w = tolvane::test_support::world3(d.place, sheetPoint(c.sheet, (1 - t) * p + t * q));
            const double off = std::min(tolvane::test_support::nearestOn(*neighbour, w, 24).distance,
                                        tolvane::test_support::nearestOnRim(*neighbour, w, 64).distance);
            farthest = std::max(farthest, off / d.place.scale);
        }
    }
    return farthest;
}

class FillHunt64 : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<Case> {};

// ---------------------------------------------------------------------------------------------
// The patch held in full: made and on the sheet, or, where a neighbour stands off its side past
// the tolerance, refused naming that gap.

using CoonsHeldInFull = FillHunt64;

TEST_P(CoonsHeldInFull, MeetsTheSheetOrRefusesTruly) {
    const Case& c = GetParam();
    const Drawing d = drawingOf(c);
    const double standsOff = heldSidesOff(c, d);
    const Made made = coonsOf(c, d, c.continuity, 1.0);
    if (made.patch <= 0) {
        EXPECT_GT(standsOff, kShare) << "a sound hole refused: " << made.error;
        EXPECT_NE(made.error.find("stands"), std::string::npos) << made.error;
        return;
    }
    EXPECT_LE(standsOff, kShare * 1.01) << "made with a neighbour standing off its side";
    const auto* s = tolvane::test_support::patchSurfaces({made.patch}).front();
    expectOnTheSheet(judge(c, d, *s), c.continuity == 2, c.held == kAllHeld);
}

const std::vector<Drawn> kPlain{Drawn::plain};
const std::vector<Drawn> kFlipped{Drawn::backwards, Drawn::swapped, Drawn::plain, Drawn::swapped};
const std::vector<Drawn> kAllBackwards{Drawn::backwards};
const std::vector<Drawn> kAllSwapped{Drawn::swapped};
constexpr std::array<bool, 4> kTwoHeld{true, false, true, false};
constexpr std::array<bool, 4> kFarTwoHeld{false, true, false, true};
constexpr std::array<bool, 4> kStraightCornerHeld{true, false, false, true};

// The curvature of the neighbour, drawn every way; neighbours turned by 3e-3 rad about their
// sides' chords (standing off them by 0.1 to 0.2 tolerances, their planes leaning from the
// patch's by up to 3e-3 rad, which the patch's normal keeps to) and by 4e-2 rad (standing 1.76
// tolerances off, refused naming it); two sides held and two free (the free sides' cross
// derivatives the plain patch's, so that the patch is not judged against the sheet between them).
// Beside the monkey saddle's straight corner the patch held at 1 meets the sheet within 2e-3 and
// its loop to rounding, folding nowhere; the neighbours turned there miss the curvature across the
// long diagonal side by 9.6e-3, as the patch's own normal there leans 3e-3 rad from theirs. Before
// the curvature held in full took the neighbour's normal, the four straight-corner cases folded,
// 1.8 to 22.8 sizes off the sheet.
INSTANTIATE_TEST_SUITE_P(
    FillHunt64, CoonsHeldInFull,
    ::testing::Values(
        Case{"g2_sphere_plain_unit", kSphere, kUnitScene, kPlain},
        Case{"g2_sphere_flipped_1e5_far", kSphere, kLargeFarScene, kFlipped},
        Case{"g2_cylinder_swapped_1e4_small_far", kCylinder, kSmallFarScene, kAllSwapped},
        Case{"g2_cylinder_backwards_unit", kCylinder, kUnitScene, kAllBackwards},
        Case{"g2_sphere_two_held_flipped_unit", kSphere, kUnitScene, kFlipped, 2, Asked::neighbour, kTwoHeld},
        Case{"g2_cylinder_far_two_held_flipped_1e5_far", kCylinder, kLargeFarScene, kFlipped, 2, Asked::neighbour,
             kFarTwoHeld},
        Case{"g2_sphere_tilted_flipped_unit", kSphere, kUnitScene, kFlipped, 2, Asked::neighbour, kAllHeld, 3e-3},
        Case{"g2_cylinder_tilted_1e5_far", kCylinder, kLargeFarScene, kPlain, 2, Asked::neighbour, kAllHeld, -3e-3},
        Case{"g2_sphere_tilted_past_unit", kSphere, kUnitScene, kPlain, 2, Asked::neighbour, kAllHeld, 4e-2},
        Case{"g1_sphere_tilted_flipped_unit", kSphere, kUnitScene, kFlipped, 1, Asked::neighbour, kAllHeld, 3e-3},
        Case{"g2_monkey_straight_plain_unit", kMonkey, kUnitScene, kPlain, 2, Asked::neighbour, kAllHeld, 0.0, true},
        Case{"g2_monkey_straight_flipped_1e5_far", kMonkey, kLargeFarScene, kFlipped, 2, Asked::neighbour, kAllHeld,
             0.0, true},
        Case{"g2_monkey_straight_tilted_unit", kMonkey, kUnitScene, kFlipped, 2, Asked::neighbour, kAllHeld, 3e-3,
             true},
        Case{"g2_monkey_bent_swapped_1e4_small_far", kMonkey, kSmallFarScene, kAllSwapped, 2, Asked::neighbour,
             kAllHeld, 0.0, true, 0.3},
        Case{"g2_monkey_straight_two_held_unit", kMonkey, kUnitScene, kFlipped, 2, Asked::neighbour,
             kStraightCornerHeld, 0.0, true}),
    ::testing::PrintToStringParamName());

// ---------------------------------------------------------------------------------------------
// A reflex corner at M: the sides' own tangents there turn the wrong way round, so du x dv at that
// corner faces against the rest and no patch through these four sides faces one way. It is refused
// naming the fold, over parameters that take in the corner.

using CoonsFoldRefused = FillHunt64;

TEST_P(CoonsFoldRefused, NamesTheFoldAtTheReflexCorner) {
    const Case& c = GetParam();
    const Drawing d = drawingOf(c);
    // The truth from the sides alone: the plain patch's du x dv at M is side 0's tangent there times
    // side 3's, and faces against the patch's normal elsewhere.
    const Made plain = coonsOf(c, d, 0, 1.0);
    ASSERT_GT(plain.patch, 0) << plain.error;
    const auto* s = tolvane::test_support::patchSurfaces({plain.patch}).front();
    const Vec3 atM = unitNormalAt(*s, 1.0, 0.0);
    const Vec3 m = tolvane::test_support::local3(d.place, s->evaluate(1.0, 0.0).asVector());
    const Vec3 sheetAtM = d.place.turn * d.sheet->normal(m);
    ASSERT_LT(atM.dot(sheetAtM) * d.patchFacing, 0.0) << "the sides at M turn the right way round";

    const Made made = coonsOf(c, d, c.continuity, 1.0);
    ASSERT_LE(made.patch, 0) << "made through a reflex corner";
    double uLow = 0, uHigh = 0, vLow = 0, vHigh = 0;
    const auto over = made.error.find("sampled normals face against the rest, over u");
    ASSERT_NE(over, std::string::npos) << made.error;
    const char* told = "sampled normals face against the rest, over u %lf to %lf and v %lf to %lf";
    ASSERT_EQ(std::sscanf(made.error.c_str() + over, told, &uLow, &uHigh, &vLow, &vHigh), 4)
        << made.error;
    // Judged inside the rim, within a few of its 101 steps of M at (1, 0).
    EXPECT_GE(uHigh, 0.97) << made.error;
    EXPECT_LE(vLow, 0.03) << made.error;
    EXPECT_LE(uLow, uHigh) << made.error;
    EXPECT_LE(vLow, vHigh) << made.error;
}

// Pushed into the hole by a fifth of its half height: before the patch judged its own normals it
// was made, through the loop to 3.6e-5 and on the sheet to 1.5e-3, but facing the sheet from -1 to
// 1; now refused, 130 of its 9801 normals facing against the rest over u 0.86 to 0.99, v 0.01 to
// 0.17.
INSTANTIATE_TEST_SUITE_P(
    FillHunt64Reflex, CoonsFoldRefused,
    ::testing::Values(Case{"g2_monkey_reflex_flipped_unit", kMonkey, kUnitScene, kFlipped, 2, Asked::neighbour,
                           kAllHeld, 0.0, true, -0.2},
                      Case{"g2_monkey_reflex_deeper_swapped_1e5_far", kMonkey, kLargeFarScene, kAllSwapped, 2,
                           Asked::neighbour, kAllHeld, 0.0, true, -0.4},
                      Case{"g1_monkey_reflex_plain_1e4_small_far", kMonkey, kSmallFarScene, kPlain, 1,
                           Asked::neighbour, kAllHeld, 0.0, true, -0.2}),
    ::testing::PrintToStringParamName());

// Principal curvatures asked, the tangent planes the neighbours', drawn every way: the request
// signed along the patch's normal is laid along the neighbour's normal turned to face as the
// patch's does. The sphere's curvature is met to 3e-12 of its 1 / size. Before the neighbour's
// normal was so turned, beside neighbours facing the other way (drawn backwards or with their
// parameters swapped) it was missed by 0.144, the ribbon asking the opposite bend. (The
// cylinder's are met drawn any way: the curvature across each of its sides is the same all along,
// so a ribbon of the wrong sign is all taken out with its ends' interpolant.)
INSTANTIATE_TEST_SUITE_P(
    FillHunt64Values, CoonsHeldInFull,
    ::testing::Values(Case{"sphere_plain_unit", kSphere, kUnitScene, kPlain, 2, Asked::values},
                      Case{"sphere_two_held_plain_1e5_far", kSphere, kLargeFarScene, kPlain, 2, Asked::values,
                           kTwoHeld},
                      Case{"cylinder_plain_unit", kCylinder, kUnitScene, kPlain, 2, Asked::values},
                      Case{"cylinder_flipped_1e5_far", kCylinder, kLargeFarScene, kFlipped, 2, Asked::values},
                      Case{"sphere_backwards_unit", kSphere, kUnitScene, kAllBackwards, 2, Asked::values},
                      Case{"sphere_swapped_1e5_far", kSphere, kLargeFarScene, kAllSwapped, 2, Asked::values},
                      Case{"sphere_flipped_1e4_small_far", kSphere, kSmallFarScene, kFlipped, 2, Asked::values},
                      Case{"sphere_two_held_backwards_unit", kSphere, kUnitScene, kAllBackwards, 2, Asked::values,
                           kTwoHeld}),
    ::testing::PrintToStringParamName());

// One side's neighbour facing the other way and the rest drawn as the patch runs, each side in
// turn, drawn backwards or with its parameters swapped by turns, at the three scenes in turn: a side whose
// neighbour is turned wrongly misses the sphere's curvature across it by 0.144.
std::vector<Case> oneSideReversed() {
    std::vector<Case> cases;
    const PlacedScene scenes[] = {kUnitScene, kLargeFarScene, kSmallFarScene};
    for (int k = 0; k < 4; ++k) {
        const Drawn way = k % 2 == 0 ? Drawn::backwards : Drawn::swapped;
        std::vector<Drawn> drawn(4, Drawn::plain);
        drawn[std::size_t(k)] = way;
        const std::string name =
            "sphere_side" + std::to_string(k) + (way == Drawn::backwards ? "_backwards" : "_swapped");
        cases.push_back(Case{name, kSphere, scenes[k % 3], drawn, 2, Asked::values});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(FillHunt64OneSideReversed, CoonsHeldInFull, ::testing::ValuesIn(oneSideReversed()),
                         ::testing::PrintToStringParamName());

// ---------------------------------------------------------------------------------------------
// Held at 0.999: the patch a few thousandths of the correction from the one held at 1, and on the
// sheet as that one is.

using CoonsHeldJustShort = FillHunt64;

TEST_P(CoonsHeldJustShort, StaysByThePatchHeldInFull) {
    const Case& c = GetParam();
    const Drawing d = drawingOf(c);
    const Made full = coonsOf(c, d, c.continuity, 1.0), shortOf = coonsOf(c, d, c.continuity, 0.999),
               plain = coonsOf(c, d, 0, 1.0);
    ASSERT_GT(full.patch, 0) << full.error;
    ASSERT_GT(shortOf.patch, 0) << shortOf.error;
    ASSERT_GT(plain.patch, 0) << plain.error;
    const auto surfaces = tolvane::test_support::patchSurfaces({full.patch, shortOf.patch, plain.patch});
    double correction = 0.0, jump = 0.0;
    constexpr int kCells = 32;
    for (int i = 0; i <= kCells; ++i)
        for (int j = 0; j <= kCells; ++j) {
            const double u = double(i) / kCells, v = double(j) / kCells;
            const Vec3 atFull = surfaces[0]->evaluate(u, v).asVector();
            jump = std::max(jump, (surfaces[1]->evaluate(u, v).asVector() - atFull).norm());
            correction = std::max(correction, (surfaces[2]->evaluate(u, v).asVector() - atFull).norm());
        }
    EXPECT_LE(jump, 1e-2 * correction + 1e-9 * d.place.scale)
        << "held at 0.999 the patch jumps from the one held at 1; its correction " << correction / d.place.scale;
    expectOnTheSheet(judge(c, d, *surfaces[1]), c.continuity == 2);
}

INSTANTIATE_TEST_SUITE_P(
    FillHunt64, CoonsHeldJustShort,
    ::testing::Values(Case{"g2_sphere_flipped_unit", kSphere, kUnitScene, kFlipped},
                      Case{"g2_cylinder_plain_1e5_far", kCylinder, kLargeFarScene, kPlain},
                      Case{"g2_monkey_bent_plain_unit", kMonkey, kUnitScene, kPlain, 2, Asked::neighbour, kAllHeld,
                           0.0, true, 0.3}),
    ::testing::PrintToStringParamName());

// Beside the straight corner, held at 0.999: 2.8e-5 of the size from the patch held at 1, a
// thousandth of its whole correction (0.028), the curvature across the sides met to 3.6e-3 and the
// sheet to 1.7e-3, facing one way; principal curvatures asked of the sphere at 0.999, 1.06e-6 from
// the patch held at 1 (a thousandth of its 1.06e-3), the curvature met to 4.9e-5. The ribbon's
// normal leans on the neighbour's as far as the side is held and wholly where the side and its
// cross derivative run in line. Before, only a side held at exactly 1 took the neighbour's normal:
// at 0.999 the straight corner folded, 120.7 sizes from the patch held at 1 and 2.06 and 13.2
// sizes off the sheet, and the sphere's curvature across sides 2 and 3 was missed by 0.144, the
// patch 7.8e-4 of the size from the one held at 1 (73% of its correction).
INSTANTIATE_TEST_SUITE_P(
    FillHunt64HeldJustShort, CoonsHeldJustShort,
    ::testing::Values(Case{"g2_monkey_straight_plain_unit", kMonkey, kUnitScene, kPlain, 2, Asked::neighbour,
                           kAllHeld, 0.0, true},
                      Case{"g2_monkey_straight_flipped_1e4_small_far", kMonkey, kSmallFarScene, kFlipped, 2,
                           Asked::neighbour, kAllHeld, 0.0, true},
                      Case{"g2_sphere_values_plain_unit", kSphere, kUnitScene, kPlain, 2, Asked::values}),
    ::testing::PrintToStringParamName());

}  // namespace
