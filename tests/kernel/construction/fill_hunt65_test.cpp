// The constrained Coons patch's fold refusal, the neighbour's normal turned to face the patch's
// way and the ribbon's normal blended in the weight, hunted where a sound patch might be taken for
// a folded one: holes whose normal turns past 90° across them (a sphere's hole 1.8 rad wide, a
// torus's of tube radius a quarter across 1.8 rad of its tube, outside and inside), a sphere's hole
// up to its pole (one side collapsed to a point, left free), a long thin hole of 1 : 50 on a
// cylinder, and flat quads whose corner runs at 170° to 179° or past 180° (a reflex corner,
// where no patch through the sides faces one way). Every hole is held at G1 or G2 to the sheet's
// own exact patches beside it, drawn as they come, backwards or with their parameters swapped, at
// weights 0, 0.25, 0.5, 0.75, 0.999 and 1, at unit size and at 1e-4 and 1e5 a thousand sizes out.
// The truth is the sheet's closed form and the sides: the rim on the sides within 1e-3 of the size,
// the normals inside the rim all facing the sheet's one way (read at the centres of 64 × 64 cells,
// between the kernel's own steps, where the weight is 0.999 or 1, and of 24 × 24 below), held in
// full the normal along each held side within 1e-2 rad of the sheet's, and held at 0.999 the patch
// within a hundredth of its correction of the patch held at 1.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/exact_sheet_patches.h"
#include "support/fill_measures.h"
#include "support/held_coons_patch.h"
#include "support/placed_curves.h"
#include "surfaces/nurbs_surface.h"
#include "surfaces/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

namespace support = tolvane::test_support;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;
using support::Placement;
using support::PlacedScene;
constexpr PlacedScene kUnit = support::kUnitScene, kSmallFar = support::kSmallFarScene,
                      kLargeFar = support::kLargeFarScene;

constexpr double kShare = 1e-3;        // the position tolerance as a share of the size
constexpr double kNormalBound = 1e-2;  // the turn of a held side's normal from the sheet's, rad
constexpr std::array<double, 6> kWeights{0.0, 0.25, 0.5, 0.75, 0.999, 1.0};

// How a neighbour is drawn: as it comes, run backwards along its first parameter or with its
// parameters swapped.
enum class Drawn { plain, backwards, swapped };

enum class Shape { sphere, torus, cylinder, plane };

struct Case {
    std::string name;
    Shape shape;
    PlacedScene scene;
    std::vector<Drawn> drawn;           // side by side, repeated
    Vec2 centre;                        // of the box of the sheet's parameters (a, b)
    Vec2 half;                          // its half widths
    double corner = 90.0;               // a flat quad's corner at the end of side 0, degrees
    std::array<bool, 4> held{true, true, true, true};
    int continuity = 1;
};

std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }

const support::ExactSheet& revolvedSheet(Shape shape) {
    static const auto sphere = support::revolved("sphere", 0.0, 1.0, Vec2::Zero(), 0.0);
    static const auto torus = support::revolved("torus", 1.0, 0.25, Vec2::Zero(), 0.0);
    static const auto cylinder = support::revolved("cylinder", 1.0, 0.0, Vec2::Zero(), 0.0);
    return shape == Shape::sphere ? sphere : shape == Shape::torus ? torus : cylinder;
}

// The plane z = 0 over the box of x in `xs` and y in `ys` (either may run backwards), bilinear, x
// along u when `xAlongU`.
std::shared_ptr<orn::geometry::Surface> planeOver(const Placement& place, Vec2 xs, const Vec2& ys, bool xAlongU) {
    std::vector<std::vector<orn::geometry::Point3D>> points(2, std::vector<orn::geometry::Point3D>(2));
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            const Vec3 w = support::world3(place, Vec3(xs[i], ys[j], 0.0));
            (xAlongU ? points[i][j] : points[j][i]) = orn::geometry::Point3D(w.x(), w.y(), w.z());
        }
    const std::vector<std::vector<double>> weights(2, std::vector<double>(2, 1.0));
    return std::make_shared<orn::geometry::NurbsSurface>(points, weights, std::vector<double>{0, 0, 1, 1},
                                                         std::vector<double>{0, 0, 1, 1}, 1, 1);
}

// The sides, their neighbours and the truth of the sheet they lie on, in the world.
struct Drawing {
    Placement place;
    std::array<int, 4> sides{}, neighbours{};
    std::function<Vec3(const Vec3&)> normal;  // the sheet's unit normal at (near) a world point
    std::function<double(const Vec3&)> off;   // how far a world point lies from the sheet
};

Drawing drawingOf(const Case& c) {
    Drawing d;
    d.place = support::scenePlacement(c.scene, 65000 + std::uint64_t(c.shape), Vec3(0.3, 1, -0.6));
    const Placement place = d.place;
    if (c.shape == Shape::plane) {
        // Side 0 from P0 to P1 along x, side 3 from P1 to P2 at the corner's angle from side 0 run back.
        const double corner = c.corner * std::numbers::pi / 180.0;
        const Vec3 p0(-0.5, -0.3, 0), p1(0.5, -0.3, 0), p2 = p1 + 0.6 * Vec3(-std::cos(corner), std::sin(corner), 0),
                   p3(-0.5, 0.3, 0);
        d.sides = {support::placedLine3(place, p0, p1), support::placedLine3(place, p3, p2),
                   support::placedLine3(place, p0, p3), support::placedLine3(place, p1, p2)};
        for (std::size_t k = 0; k < 4; ++k) {
            Vec2 xs(-1.5, 1.5);
            if (c.drawn[k % c.drawn.size()] == Drawn::backwards)
                std::swap(xs.x(), xs.y());
            d.neighbours[k] = orn_internal::storeSurface(
                planeOver(place, xs, Vec2(-1.5, 1.5), c.drawn[k % c.drawn.size()] != Drawn::swapped));
        }
        d.normal = [place](const Vec3&) { return Vec3(place.turn.col(2)); };
        d.off = [place](const Vec3& w) { return std::abs(support::local3(place, w).z()) * place.scale; };
        return d;
    }
    const support::ExactSheet& sheet = revolvedSheet(c.shape);
    const Vec2 low = c.centre - c.half, high = c.centre + c.half;
    const auto sheetOver = [&](Vec2 a, const Vec2& b, Drawn drawn) {
        if (drawn == Drawn::backwards)
            std::swap(a.x(), a.y());
        return orn_internal::storeSurface(sheet.piece(place, a, b, drawn != Drawn::swapped));
    };
    const int box = sheetOver(Vec2(low.x(), high.x()), Vec2(low.y(), high.y()), Drawn::plain);
    for (std::size_t k = 0; k < 4; ++k) {
        d.sides[k] = k < 2 ? create_iso_curve_v(box, double(k)) : create_iso_curve_u(box, double(k - 2));
        // The band outward of the side, a third of the hole deep.
        const Vec2 depth = (2.0 / 3.0) * c.half;
        Vec2 a(low.x(), high.x()), b(low.y(), high.y());
        if (k < 2)
            b = k == 0 ? Vec2(low.y() - depth.y(), low.y()) : Vec2(high.y(), high.y() + depth.y());
        else
            a = k == 2 ? Vec2(low.x() - depth.x(), low.x()) : Vec2(high.x(), high.x() + depth.x());
        d.neighbours[k] = sheetOver(a, b, c.drawn[k % c.drawn.size()]);
    }
    d.normal = [place, &sheet](const Vec3& w) {
        return Vec3(place.turn * sheet.normal(support::local3(place, w)));
    };
    d.off = [place, &sheet](const Vec3& w) { return sheet.off(support::local3(place, w)) * place.scale; };
    return d;
}

// The constrained Coons patch of the drawing's sides, every held side's requests of its neighbour
// at `weight`: its handle, or 0 and the refusal.
support::HeldCoons coonsOf(const Case& c, const Drawing& d, double weight) {
    return support::heldCoonsPatch(d.sides, d.neighbours, c.held, weight, kShare * d.place.scale, c.continuity);
}

// What a patch does against the sides and the sheet, in its units and radians: the farthest its
// rim stands from the sides at the same shares, the most a held side's normal turns from the
// sheet's off the corners, how far it leaves the sheet and how its normals inside the rim face it
// (the least and most of n · N where du × dv is not rounding).
struct Judged {
    double leastFacing = 1.0, mostFacing = -1.0;
    double rimGap = 0.0, turn = 0.0, off = 0.0;
};

Judged judge(const Case& c, const Drawing& d, const orn::geometry::Surface& s, int cells) {
    Judged m;
    constexpr int kAlong = 64;
    for (std::size_t k = 0; k < 4; ++k)
        for (int i = 0; i <= kAlong; ++i) {
            const double t = double(i) / kAlong;
            const double u = k < 2 ? t : double(k - 2), v = k < 2 ? double(k) : t;
            const auto e = s.evaluateDerivatives(u, v, 1);
            const Vec3 p = e.point.asVector();
            m.rimGap = std::max(m.rimGap, (p - support::curveAt(d.sides[k], t)).norm() / d.place.scale);
            const Vec3 n = e.du.asVector().cross(e.dv.asVector());
            if (i == 0 || i == kAlong || !c.held[k] || n.norm() == 0.0)
                continue;
            m.turn = std::max(m.turn, std::acos(std::min(1.0, std::abs(n.normalized().dot(d.normal(p))))));
        }
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            const auto e = s.evaluateDerivatives((i + 0.5) / cells, (j + 0.5) / cells, 1);
            const Vec3 du = e.du.asVector(), dv = e.dv.asVector(), n = du.cross(dv);
            const Vec3 p = e.point.asVector();
            m.off = std::max(m.off, d.off(p) / d.place.scale);
            if (n.norm() <= 1e-8 * du.norm() * dv.norm())
                continue;
            const double facing = n.normalized().dot(d.normal(p));
            m.leastFacing = std::min(m.leastFacing, facing);
            m.mostFacing = std::max(m.mostFacing, facing);
        }
    return m;
}

std::string told(const Judged& m) {
    return "rim " + std::to_string(m.rimGap) + ", turn " + std::to_string(m.turn) + ", off " +
           std::to_string(m.off) + ", facing " + std::to_string(m.leastFacing) + " to " +
           std::to_string(m.mostFacing);
}

class FillHunt65 : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<Case> {};
using CoonsSoundAtEveryWeight = FillHunt65;
using CoonsReflexRefused = FillHunt65;

// Sound holes: made at every weight, on the sides, facing the sheet one way; held in full the
// normals along the held sides the sheet's; held at 0.999 by the patch held at 1.

TEST_P(CoonsSoundAtEveryWeight, MadeFacingOneWay) {
    const Case& c = GetParam();
    const Drawing d = drawingOf(c);
    std::vector<int> patches;
    for (const double w : kWeights) {
        const support::HeldCoons made = coonsOf(c, d, w);
        ASSERT_GT(made.patch, 0) << "a sound hole refused at weight " << w << ": " << made.error;
        patches.push_back(made.patch);
        const Judged m = judge(c, d, *support::patchSurfaces({made.patch}).front(), w >= 0.999 ? 64 : 24);
        SCOPED_TRACE("weight " + std::to_string(w) + ": " + told(m));
        EXPECT_LE(m.rimGap, kShare) << "it leaves its sides";
        EXPECT_GT(m.leastFacing * m.mostFacing, 0.0) << "it folds over";
        if (w == 1.0) {
            EXPECT_LE(m.turn, kNormalBound) << "it turns from the sheet along the held sides";
        }
    }
    const auto surfaces = support::patchSurfaces(patches);
    const double correction = support::farthestApart(*surfaces.front(), *surfaces.back(), 32);
    EXPECT_LE(support::farthestApart(*surfaces[4], *surfaces[5], 32), 1e-2 * correction + 1e-9 * d.place.scale)
        << "held at 0.999 it jumps from the patch held at 1; its correction " << correction / d.place.scale;
}

const std::vector<Drawn> kPlain{Drawn::plain};
const std::vector<Drawn> kMixed{Drawn::swapped, Drawn::plain, Drawn::backwards, Drawn::swapped};
const std::vector<Drawn> kBackwards{Drawn::backwards};
constexpr std::array<bool, 4> kPoleFree{true, false, true, true};
constexpr double kPi = std::numbers::pi;

// All made at every weight and facing the sheet one way (least n · N 0.9785, the sphere's wide hole
// held at 0), the held normals meeting the sheet's to rounding at 1 and turning from it as 1 - w
// below (0.212 rad at 0 on the sphere's wide hole, 2.15e-4 at 0.999), held at 0.999 a thousandth of
// the correction (5.3e-2 of the size on that hole) from the patch held at 1. Inside, the patch is
// not the sheet: held in full it stands 1.2e-2 of the size off the sphere's wide hole, 2.1e-3 off
// the pole's and 4.5e-4 off the torus's, which the Coons patch does not promise. The flat quads and
// the cylinder's thin hole are the plane and the cylinder to rounding, their nearly straight corner
// (du x dv vanishing with the sine of 0.01° there) taken for no fold.
INSTANTIATE_TEST_SUITE_P(
    FillHunt65, CoonsSoundAtEveryWeight,
    ::testing::Values(
        Case{"sphere_wide_plain_unit", Shape::sphere, kUnit, kPlain, Vec2(0.2, 0.1), Vec2(0.9, 0.6)},
        Case{"sphere_to_pole_mixed_1e4_small_far", Shape::sphere, kSmallFar, kMixed,
             Vec2(0.3, 0.5 * kPi - 0.4), Vec2(0.5, 0.4), 90.0, kPoleFree},
        Case{"torus_outside_wide_mixed_unit", Shape::torus, kUnit, kMixed, Vec2(0.4, 0.0), Vec2(0.3, 0.9)},
        Case{"torus_inside_wide_plain_1e5_far_g2", Shape::torus, kLargeFar, kPlain, Vec2(0.4, kPi),
             Vec2(0.3, 0.9), 90.0, {true, true, true, true}, 2},
        Case{"torus_inside_wide_backwards_unit", Shape::torus, kUnit, kBackwards, Vec2(0.4, kPi),
             Vec2(0.3, 0.9)},
        Case{"cylinder_thin_1_50_mixed_unit", Shape::cylinder, kUnit, kMixed, Vec2(0.1, 0.0),
             Vec2(0.02, 1.0)},
        Case{"cylinder_thin_1_50_plain_1e4_small_far_g2", Shape::cylinder, kSmallFar, kPlain, Vec2(0.1, 0.0),
             Vec2(0.02, 1.0), 90.0, {true, true, true, true}, 2},
        Case{"plane_corner_170_mixed_unit", Shape::plane, kUnit, kMixed, Vec2::Zero(), Vec2::Zero(), 170.0},
        Case{"plane_corner_175_plain_1e5_far_g2", Shape::plane, kLargeFar, kPlain, Vec2::Zero(), Vec2::Zero(),
             175.0, {true, true, true, true}, 2},
        Case{"plane_corner_179_backwards_1e4_small_far", Shape::plane, kSmallFar, kBackwards, Vec2::Zero(),
             Vec2::Zero(), 179.0},
        Case{"plane_corner_179_99_mixed_1e5_far_g2", Shape::plane, kLargeFar, kMixed, Vec2::Zero(),
             Vec2::Zero(), 179.99, {true, true, true, true}, 2},
        Case{"plane_corner_179_9_mixed_unit_g2", Shape::plane, kUnit, kMixed, Vec2::Zero(), Vec2::Zero(),
             179.9, {true, true, true, true}, 2}),
    ::testing::PrintToStringParamName());

// Flat quads whose corner at the end of side 0 runs past 180°: the sides' own tangents there turn
// the wrong way round, so no patch through them faces one way, and a corrected patch is refused
// naming the fold.

TEST_P(CoonsReflexRefused, NamesTheFold) {
    const Case& c = GetParam();
    const Drawing d = drawingOf(c);
    // The truth from the sides alone: at the corner du x dv is side 0's tangent times side 3's,
    // and it faces against the sheet's normal there.
    constexpr double kStep = 1e-6;
    const Vec3 corner = support::curveAt(d.sides[0], 1.0);
    const Vec3 du = corner - support::curveAt(d.sides[0], 1.0 - kStep);
    const Vec3 dv = support::curveAt(d.sides[3], kStep) - corner;
    ASSERT_LT(du.cross(dv).dot(d.normal(corner)), 0.0) << "the sides turn the right way round at the corner";
    for (const double w : {0.5, 1.0}) {
        const support::HeldCoons made = coonsOf(c, d, w);
        if (made.patch > 0) {
            const Judged m = judge(c, d, *support::patchSurfaces({made.patch}).front(), 24);
            ADD_FAILURE() << "made through a reflex corner at weight " << w << ": " << told(m);
            continue;
        }
        EXPECT_NE(made.error.find("folds over itself"), std::string::npos) << made.error;
    }
}

// Refused at 181° with 1 of 9801 normals against the rest, over u 0.99 and v 0.01, the fold
// narrower than the 24 × 24 cells read here; at 190° with 196, over u 0.86 to 0.99 and v 0.01 to
// 0.27. Before the patch judged its own normals both were made, at 190° facing the plane from -1
// to 1.
INSTANTIATE_TEST_SUITE_P(
    FillHunt65, CoonsReflexRefused,
    ::testing::Values(
        Case{"plane_corner_181_mixed_unit", Shape::plane, kUnit, kMixed, Vec2::Zero(), Vec2::Zero(), 181.0},
        Case{"plane_corner_190_plain_1e5_far_g2", Shape::plane, kLargeFar, kPlain, Vec2::Zero(), Vec2::Zero(),
             190.0, {true, true, true, true}, 2}),
    ::testing::PrintToStringParamName());

}  // namespace
