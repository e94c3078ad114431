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
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

// The bounds a made patch keeps: the tolerance asked and how far it may leave the sheet, of the
// size; how far its normal may turn from the sheet's along a side, rad; the curvature across a
// side it may miss, of the larger of 1 / size and the sheet's bend.
constexpr double kShare = 1e-3, kNormalBound = 1e-2, kBendShare = 1e-2;

constexpr double kPi = std::numbers::pi;
constexpr auto kUnit = support::kUnitScene, kSmallFar = support::kSmallFarScene, kLargeFar = support::kLargeFarScene;

// How far a patch may stand from the plain band's, of the size: 1e-7, and far out 5e4 times the
// rounding of the coordinates (7.1e-7), which the ribbons' second differences over a step of 2e-4
// magnify: the plain band itself drawn backwards, swapped or the other way up parts the patch by
// 1.45e-7 of the size at 1e-4 far, G2.
double samePatchBound(const support::Placement& place) { return std::max(1e-7, 5e4 * support::farRounding(place)); }

// The sheet z = κ y² / 2 over (x, y), its unit normal (upwards) and its normal curvature along a
// direction (signed along that normal).
struct Sheet {
    double bend;

    Vec3 at(const Vec2& xy) const { return {xy.x(), xy.y(), 0.5 * bend * xy.y() * xy.y()}; }
    Vec3 normal(double y) const { return Vec3(0.0, -bend * y, 1.0).normalized(); }
    double curvatureAlong(double y, const Vec3& direction) const {
        const Vec3 n = normal(y);
        const Vec3 d = direction - direction.dot(n) * n;
        return bend * d.y() * d.y() * n.z() / d.squaredNorm();
    }
};

// How the neighbour of a side is drawn along the side: `a` runs from the side's start (0) to its
// end (1).
enum class Along {
    margin,      // one span reaching a third of the side past either corner
    edge,        // one span ending at both corners
    knotted,     // spans meeting at double knots exactly at both corners, the sheet unbent there
    creased,     // as knotted, the spans past the corners folded away from the sheet by 60°
    creasedOff,  // the fold `amount` of the side past each corner (inside the side where below 0)
    closed,      // ending at both corners, then closed round through a ridge `amount` of the side high
    uneven,      // ending at both corners, its parameter running at 3e-3 to 900 side lengths per unit
};

enum class Drawn { plain, backwards, swapped, edgeAtOne };

struct Neighbour {
    Along along = Along::margin;
    double amount = 0.0;  // of the side: how far off the corners a fold lies, or how high the ridge
};

struct Case {
    std::string name;
    std::array<Vec2, 4> corners;  // (u, v) = (0, 0), (1, 0), (0, 1), (1, 1) in (x, y)
    double bend;                  // κ
    support::PlacedScene scene;
    int continuity;
    Neighbour neighbour;       // for every side
    std::vector<Drawn> drawn;  // side by side, repeated
    // Whether the hole's Coons patch is the sheet: y runs affinely over it, or the sheet is flat.
    bool onTheSheet = true;
};

std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }

// The side's run in (x, y), in the Coons patch's order of sides.
std::array<Vec2, 2> runOf(const Case& c, std::size_t k) {
    static constexpr std::array<std::array<std::size_t, 2>, 4> kEnds{{{0, 1}, {2, 3}, {0, 2}, {1, 3}}};
    return {c.corners[kEnds[k][0]], c.corners[kEnds[k][1]]};
}

// A run's outward unit normal in (x, y), away from the hole's middle.
Vec2 outwardOf(const Case& c, std::size_t k) {
    const auto [p, q] = runOf(c, k);
    const Vec2 middle = 0.25 * (c.corners[0] + c.corners[1] + c.corners[2] + c.corners[3]);
    Vec2 n(q.y() - p.y(), p.x() - q.x());
    n.normalize();
    return n.dot(0.5 * (p + q) - middle) > 0.0 ? n : Vec2(-n);
}

// The sheet's image of the run from p to q: y runs linearly, so z is a quadratic in the run.
std::array<Vec3, 3> sheetBezier(const Sheet& sheet, const Vec2& p, const Vec2& q) {
    const Vec2 mid = 0.5 * (p + q);
    return {sheet.at(p), Vec3(mid.x(), mid.y(), 0.5 * sheet.bend * p.y() * q.y()), sheet.at(q)};
}

// A net of rows along the neighbour's `a`, each row three points across it (b = 0 on the side to
// b = 1 outward), with the knots of `a`.
struct Net {
    std::vector<std::array<Vec3, 3>> rows;
    std::vector<double> knots;
};

// The sheet's image of the run of a from a0 to a1 along the side, b across: y is affine in (a,
// b), so z = κ (L(a) + M(b))² / 2 is biquadratic, its net by the blossoms of L², L and M², M.
std::array<std::array<Vec3, 3>, 3> sheetSpan(const Sheet& sheet, const Vec2& p, const Vec2& along, const Vec2& out,
                                             double a0, double a1) {
    std::array<std::array<Vec3, 3>, 3> span;
    const std::array<double, 3> as{a0, 0.5 * (a0 + a1), a1}, bs{0.0, 0.5, 1.0};
    const double l0 = p.y() + a0 * along.y(), l1 = p.y() + a1 * along.y(), m1 = out.y();
    const std::array<double, 3> lSquared{l0 * l0, l0 * l1, l1 * l1}, l{l0, 0.5 * (l0 + l1), l1};
    const std::array<double, 3> mSquared{0.0, 0.0, m1 * m1}, m{0.0, 0.5 * m1, m1};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) {
            const Vec2 xy = p + as[i] * along + bs[j] * out;
            span[i][j] = Vec3(xy.x(), xy.y(), 0.5 * sheet.bend * (lSquared[i] + 2 * l[i] * m[j] + mSquared[j]));
        }
    return span;
}

// The neighbour's net along the side: spans of the sheet between `breaks` (joined at double knots
// at `knots`), those before `foldBefore` and after `foldAfter` folded away by 60° about the line
// across the side there.
Net sheetNet(const Sheet& sheet, const Vec2& p, const Vec2& along, const Vec2& out, const std::vector<double>& breaks,
             const std::vector<double>& knots, double foldBefore, double foldAfter) {
    Net net;
    const double lift = std::tan(kPi / 3.0) * along.norm();
    for (std::size_t s = 0; s + 1 < breaks.size(); ++s) {
        const auto span = sheetSpan(sheet, p, along, out, breaks[s], breaks[s + 1]);
        for (std::size_t i = s == 0 ? 0 : 1; i < 3; ++i) {
            const double a = breaks[s] + 0.5 * i * (breaks[s + 1] - breaks[s]);
            const double past = std::max({0.0, foldBefore - a, a - foldAfter});
            std::array<Vec3, 3> row = span[i];
            for (Vec3& q : row)
                q.z() += past * lift;
            net.rows.push_back(row);
        }
    }
    net.knots = {knots.front(), knots.front(), knots.front()};
    for (std::size_t s = 1; s + 1 < knots.size(); ++s)
        net.knots.insert(net.knots.end(), 2, knots[s]);
    net.knots.insert(net.knots.end(), 3, knots.back());
    return net;
}

// The side's span of the sheet, then on round through a ridge standing `height` of the side above
// its middle back to its start: closed, its seam at the side's first corner, creased at both.
Net closedNet(const Sheet& sheet, const Vec2& p, const Vec2& along, const Vec2& out, double height) {
    Net net = sheetNet(sheet, p, along, out, {0.0, 1.0}, {0.0, 1.0 / 3.0}, 0.0, 1.0);
    const std::array<Vec3, 3> start = net.rows.front(), end = net.rows.back();
    std::array<Vec3, 3> ridge;
    for (std::size_t j = 0; j < 3; ++j)
        ridge[j] = 0.5 * (start[j] + end[j]) + Vec3(0.0, 0.0, height * along.norm());
    const auto halfway = [](const std::array<Vec3, 3>& x, const std::array<Vec3, 3>& y) {
        std::array<Vec3, 3> m;
        for (std::size_t j = 0; j < 3; ++j)
            m[j] = 0.5 * (x[j] + y[j]);
        return m;
    };
    net.rows.insert(net.rows.end(), {halfway(end, ridge), ridge, halfway(ridge, start), start});
    net.knots = {0, 0, 0, 1.0 / 3, 1.0 / 3, 2.0 / 3, 2.0 / 3, 1, 1, 1};
    return net;
}

Net netOf(const Sheet& sheet, const Neighbour& n, const Vec2& p, const Vec2& along, const Vec2& out) {
    constexpr double kPast = 1.0 / 3.0;
    switch (n.along) {
    case Along::margin: return sheetNet(sheet, p, along, out, {-kPast, 1 + kPast}, {0, 1}, -kPast, 1 + kPast);
    case Along::edge: return sheetNet(sheet, p, along, out, {0, 1}, {0, 1}, 0, 1);
    case Along::knotted:
        return sheetNet(sheet, p, along, out, {-kPast, 0, 1, 1 + kPast}, {0, 0.2, 0.8, 1}, -kPast, 1 + kPast);
    case Along::creased: return sheetNet(sheet, p, along, out, {-kPast, 0, 1, 1 + kPast}, {0, 0.2, 0.8, 1}, 0, 1);
    case Along::creasedOff:
        return sheetNet(sheet, p, along, out, {-kPast, -n.amount, 1 + n.amount, 1 + kPast}, {0, 0.2, 0.8, 1},
                        -n.amount, 1 + n.amount);
    case Along::closed: return closedNet(sheet, p, along, out, n.amount);
    case Along::uneven:
        // Spans running to 1e-3, 1e-2 and 0.1 of the side and on to its end, each given a third of the
        // parameter but the last, given 1e-3 of it (speeds 3e-3 to 900 of the side's length).
        return sheetNet(sheet, p, along, out, {0, 1e-3, 1e-2, 0.1, 1}, {0, 0.333, 0.666, 0.999, 1}, 0, 1);
    }
    return {};
}

// The net as a surface where the placement puts it, a along u (or v where swapped), backwards or
// its edge on the side at b = 1 as drawn.
std::shared_ptr<orn::geometry::Surface> placedSurface(const support::Placement& place, Net net, Drawn drawn) {
    if (drawn == Drawn::backwards) {
        std::reverse(net.rows.begin(), net.rows.end());
        std::reverse(net.knots.begin(), net.knots.end());
        const double last = net.knots.front();
        for (double& k : net.knots)
            k = last - k;
    }
    if (drawn == Drawn::edgeAtOne)
        for (auto& row : net.rows)
            std::reverse(row.begin(), row.end());
    const bool aAlongU = drawn != Drawn::swapped;
    const std::size_t n = net.rows.size();
    std::vector<std::vector<orn::geometry::Point3D>> points(aAlongU ? n : 3,
                                                            std::vector<orn::geometry::Point3D>(aAlongU ? 3 : n));
    std::vector<std::vector<double>> weights(aAlongU ? n : 3, std::vector<double>(aAlongU ? 3 : n, 1.0));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < 3; ++j) {
            const Vec3 w = support::world3(place, net.rows[i][j]);
            (aAlongU ? points[i][j] : points[j][i]) = orn::geometry::Point3D(w.x(), w.y(), w.z());
        }
    const std::vector<double> across{0, 0, 0, 1, 1, 1};
    return std::make_shared<orn::geometry::NurbsSurface>(points, weights, aAlongU ? net.knots : across,
                                                         aAlongU ? across : net.knots, 2, 2);
}

struct Drawing {
    support::Placement place;
    std::array<int, 4> sides{}, neighbours{};
};

Drawing drawingOf(const Case& c, const Neighbour& neighbour, const std::vector<Drawn>& drawn) {
    Drawing d;
    d.place = support::scenePlacement(c.scene, 68000, Vec3(-0.6, 0.3, 1));
    const Sheet sheet{c.bend};
    const double depth = (c.corners[3] - c.corners[0]).norm() / 3.0;
    for (std::size_t k = 0; k < 4; ++k) {
        const auto [p, q] = runOf(c, k);
        const auto control = sheetBezier(sheet, p, q);
        d.sides[k] = support::placedNurbs3(d.place, {control.begin(), control.end()}, {1, 1, 1}, {0, 0, 0, 1, 1, 1}, 2);
        const Net net = netOf(sheet, neighbour, p, q - p, depth * outwardOf(c, k));
        d.neighbours[k] = orn_internal::storeSurface(placedSurface(d.place, net, drawn[k % drawn.size()]));
    }
    return d;
}

// Every side held in full to its neighbour, within 1e-3 of the size.
support::HeldCoons coonsOf(const Case& c, const Drawing& d) {
    const std::array<bool, 4> everySide{true, true, true, true};
    return support::heldCoonsPatch(d.sides, d.neighbours, everySide, 1.0, kShare * d.place.scale, c.continuity);
}

// What a patch does against the sheet, in the hole's units (curvature times the size) and radians:
// how far its rim leaves the sides, its normal turns from the sheet's along them and its curvature
// across them misses the sheet's, and how far it stands off the sheet.
struct Judged {
    double rimGap = 0.0, turn = 0.0, bendMiss = 0.0, off = 0.0;

    std::string told() const {
        std::ostringstream out;
        out << "rim " << rimGap << ", turn " << turn << ", bend miss " << bendMiss << ", off " << off;
        return out.str();
    }
};

Judged judge(const Case& c, const Drawing& d, const orn::geometry::Surface& patch) {
    Judged m;
    const Sheet sheet{c.bend};
    const double scale = d.place.scale;
    const auto onRim = [](std::size_t k, double t) { return k < 2 ? Vec2(t, double(k)) : Vec2(double(k - 2), t); };
    constexpr int kAlong = 64;
    for (std::size_t k = 0; k < 4; ++k)
        for (int i = 0; i <= kAlong; ++i) {
            const double t = double(i) / kAlong;
            const Vec2 uv = onRim(k, t);
            const auto e = patch.evaluateDerivatives(uv.x(), uv.y(), 2);
            const Vec3 w = e.point.asVector();
            m.rimGap = std::max(m.rimGap, (w - support::curveAt(d.sides[k], t)).norm() / scale);
            if (i == 0 || i == kAlong)
                continue;
            const double y = support::local3(d.place, w).y();
            const Vec3 n = e.du.asVector().cross(e.dv.asVector()).normalized();
            const Vec3 theirs = d.place.turn * sheet.normal(y);
            m.turn = std::max(m.turn, std::acos(std::min(1.0, std::abs(n.dot(theirs)))));
            if (c.continuity == 2) {
                // Both along the patch's normal, the sheet's read along the patch's cross derivative.
                const Vec3 cross = d.place.turn.transpose() * (k < 2 ? e.dv : e.du).asVector();
                const double sheetBend = sheet.curvatureAlong(y, cross) * (theirs.dot(n) > 0 ? 1.0 : -1.0);
                const double patchBend = (k < 2 ? e.dvv : e.duu).asVector().dot(n) * scale / cross.squaredNorm();
                m.bendMiss = std::max(m.bendMiss, std::abs(patchBend - sheetBend) / std::max(1.0, c.bend));
            }
        }
    constexpr int kCells = 32;
    for (int i = 0; i <= kCells; ++i)
        for (int j = 0; j <= kCells; ++j) {
            const Vec3 q = support::local3(d.place, patch.evaluate(double(i) / kCells, double(j) / kCells).asVector());
            m.off = std::max(m.off, std::abs(q.z() - 0.5 * c.bend * q.y() * q.y()) * Vec3(sheet.normal(q.y())).z());
        }
    return m;
}

const std::vector<Drawn> kPlain{Drawn::plain};
const std::vector<Drawn> kBackwards{Drawn::backwards};
const std::vector<Drawn> kSwapped{Drawn::swapped};
const std::vector<Drawn> kMixed{Drawn::backwards, Drawn::swapped, Drawn::edgeAtOne, Drawn::plain};
const std::vector<Drawn> kMixedOtherWay{Drawn::edgeAtOne, Drawn::backwards, Drawn::plain, Drawn::swapped};

class FillHunt68 : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<Case> {};
using CornerReadOnTheSidesSpan = FillHunt68;
using ShortSideRefused = FillHunt68;
using FoldInsideTheCorner = FillHunt68;

// The hole with every neighbour the plain band past both corners, drawn plainly.
support::HeldCoons referenceOf(const Case& c, Drawing& d) {
    d = drawingOf(c, Neighbour{}, kPlain);
    return coonsOf(c, d);
}

TEST_P(CornerReadOnTheSidesSpan, SameAsThePlainBandAndHeld) {
    const Case& c = GetParam();
    Drawing plain;
    const support::HeldCoons reference = referenceOf(c, plain);
    ASSERT_GT(reference.patch, 0) << "refused with plain neighbours: " << reference.error;
    for (const auto& drawn : {c.drawn, kPlain}) {
        const Drawing d = drawingOf(c, c.neighbour, drawn);
        const support::HeldCoons made = coonsOf(c, d);
        ASSERT_GT(made.patch, 0) << "refused: " << made.error;
        const auto surfaces = support::patchSurfaces({made.patch, reference.patch});
        const Judged m = judge(c, d, *surfaces[0]);
        SCOPED_TRACE(m.told());
        EXPECT_LE(support::farthestApart(*surfaces[0], *surfaces[1], 24), samePatchBound(d.place) * d.place.scale)
            << "the neighbours' parameters change the patch";
        EXPECT_LE(m.rimGap, kShare) << "it leaves its sides";
        EXPECT_LE(m.turn, kNormalBound) << "it turns from its neighbours along the sides";
        if (c.continuity == 2) {
            EXPECT_LE(m.bendMiss, kBendShare) << "it misses the curvature across a side";
        }
        if (c.onTheSheet) {
            EXPECT_LE(m.off, kShare) << "it leaves the sheet";
        }
    }
}

// A fold just inside the corners: the corner is on the fold's span, the rest of the side on the
// sheet's. Whichever way the neighbours are drawn, the same verdict as drawn plainly: the same
// patch (to the bound above), held along the side off the sliver, or the same refusal in the same
// words (its figures as printed, to three digits).
TEST_P(FoldInsideTheCorner, SameVerdictDrawnAnyWay) {
    const Case& c = GetParam();
    const Drawing plain = drawingOf(c, c.neighbour, kPlain);
    const support::HeldCoons reference = coonsOf(c, plain);
    const Drawing d = drawingOf(c, c.neighbour, c.drawn);
    const support::HeldCoons made = coonsOf(c, d);
    ASSERT_EQ(made.patch > 0, reference.patch > 0) << made.error << " | " << reference.error;
    if (made.patch <= 0) {
        EXPECT_EQ(made.error, reference.error);
        return;
    }
    const auto surfaces = support::patchSurfaces({made.patch, reference.patch});
    const Judged m = judge(c, d, *surfaces[0]);
    SCOPED_TRACE(m.told());
    EXPECT_LE(support::farthestApart(*surfaces[0], *surfaces[1], 24), samePatchBound(d.place) * d.place.scale)
        << "the drawing changes the patch";
    EXPECT_LE(m.turn, kNormalBound) << "it turns from its neighbours along the sides";
    if (c.continuity == 2) {
        EXPECT_LE(m.bendMiss, kBendShare) << "it misses the curvature across a side";
    }
}

constexpr double kDeg = kPi / 180.0;
const std::array<Vec2, 4> kSquare{Vec2(0, -0.5), Vec2(1, -0.5), Vec2(0, 0.5), Vec2(1, 0.5)};
// Its side u = 0 1e-3 and 2e-3 long.
const std::array<Vec2, 4> kShortSide{Vec2(0, -5e-4), Vec2(1, -0.5), Vec2(0, 5e-4), Vec2(1, 0.5)};
const std::array<Vec2, 4> kShortSide2{Vec2(0, -1e-3), Vec2(1, -0.5), Vec2(0, 1e-3), Vec2(1, 0.5)};
// A kite with its corner (0, 0) at 5°.
const std::array<Vec2, 4> kKite{Vec2(0, 0), Vec2(std::cos(2.5 * kDeg), -std::sin(2.5 * kDeg)),
                                Vec2(std::cos(2.5 * kDeg), std::sin(2.5 * kDeg)), Vec2(1.3, 0)};
// Its corner (1, 0) at 179°.
const std::array<Vec2, 4> kStraightCorner{Vec2(0, -0.5), Vec2(0.5 + 0.5 * std::tan(0.5 * kDeg), -0.5 * std::tan(0.5 * kDeg)),
                                          Vec2(0, 0.5), Vec2(1, 0.5)};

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
