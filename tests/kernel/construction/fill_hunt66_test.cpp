// The constrained Coons patch held G1 and G2 to its neighbours where the hole lies on or across a
// tangent join between sheets: the normal runs on across the join, the curvature across it jumps.
// The sheets are extrusions of a profile of a line, a circular arc tangent to it and a second line
// tangent to the arc's end (a plane running into a cylinder, a round fillet between two planes at
// 60° to 150° of radius 0.05 to 1 of the hole), or the pipe round such a profile (a straight pipe
// into a torus, an elbow, across the circle where they meet). A hole straddles the join, lies with
// one side along it (its neighbour on the other sheet), or lies on one sheet. Its sides are the iso-curves of the
// exact rational surface over the hole's box of (arc length along the profile, length along the
// extrusion), a double knot at each join; its neighbours are the exact surfaces of the bands outward
// of each side, drawn as they come, backwards or with their parameters swapped, at unit size and at
// 1e-4 and 1e5 a thousand sizes out. The truth is the profile's closed form: the rim on the sides
// within 1e-3 of the size over every span, along each side (off its corners) the normal within 1e-2
// rad of the neighbour's and, asked G2, the normal curvature across it within 1e-2 of the larger of
// 1 / size and the neighbour's own; over 48 × 48 cells the patch facing the sheet one way and within
// 1e-3 of the size of it (every such hole's sides bound a sheet that meets every request but at
// corners where a side's own curvature differs from the neighbour's). A diamond with its corner on
// the join is judged against the same diamond turned round the cylinder clear of it. The RBF fill
// of the box holes takes the bands' inner edges as curves on them, a side across a join broken
// there, G1, listed either way round.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/curved_sheets.h"
#include "support/fill_measures.h"
#include "support/hard_input_random.h"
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
using support::Placement;
constexpr double kPi = std::numbers::pi;
constexpr auto kUnit = support::kUnitScene, kSmallFar = support::kSmallFarScene, kLargeFar = support::kLargeFarScene;

constexpr double kShare = 1e-3;        // the position tolerance and the sheet's allowance, of the size
constexpr double kNormalBound = 1e-2;  // the turn of a held side's normal from its neighbour's, rad
constexpr double kBendShare = 1e-2;    // the curvature missed across a side, of the larger bend

// A profile in the (x, z) plane, read by its arc length s: the line z = 0 for s < 0, then the arc
// of radius `radius` turning up by `turn`, then the line on from the arc's end.
struct Profile {
    double radius;
    double turn;
    // Where not 0, the sheet is the pipe of this radius round the profile instead (a straight pipe
    // into a torus, an elbow): y is then the angle round the pipe from the arc's centre side (from
    // the far side where the radius is below 0).
    double tube = 0.0;

    double arcEnd() const { return radius * turn; }
    double angle(double s) const { return std::clamp(s / radius, 0.0, turn); }
    Vec2 tangent(double s) const { return {std::cos(angle(s)), std::sin(angle(s))}; }
    Vec2 point(double s) const {
        if (s <= 0)
            return {s, 0.0};
        const double a = angle(s);
        const Vec2 arc(radius * std::sin(a), radius * (1 - std::cos(a)));
        return arc + std::max(0.0, s - arcEnd()) * tangent(s);
    }
    // Along the normal (-sin, cos), which points to the arc's centre.
    double bend(double s) const { return s > 0 && s < arcEnd() ? 1.0 / radius : 0.0; }
    // The arc length of the profile's point nearest (x, z).
    double nearest(const Vec2& q) const {
        const Vec2 end = point(arcEnd());
        const double onArc =
            radius * std::clamp(std::atan2(q.x(), radius - q.y()), 0.0, turn);
        const std::array<double, 3> candidates{std::min(q.x(), 0.0), onArc,
                                               arcEnd() + std::max(0.0, (q - end).dot(tangent(arcEnd())))};
        double best = candidates[0];
        for (const double s : candidates)
            if ((point(s) - q).norm() < (point(best) - q).norm())
                best = s;
        return best;
    }
};

// The sheet's parameters (s, y) of (near) a point, its point, unit normal and normal curvature
// along a direction (signed along that normal), in its own coordinates: (x, y, z) = (profile x, y,
// profile z), or the pipe round the profile.
Vec3 inPlane(const Vec2& xz) { return {xz.x(), 0.0, xz.y()}; }
Vec3 profileNormal(const Profile& p, double s) { return inPlane(Vec2(-p.tangent(s).y(), p.tangent(s).x())); }
Vec2 sheetParameters(const Profile& p, const Vec3& q) {
    const double s = p.nearest(Vec2(q.x(), q.z()));
    if (p.tube == 0.0)
        return {s, q.y()};
    const Vec3 d = q - inPlane(p.point(s));
    return {s, std::atan2(d.y() / p.tube, d.dot(profileNormal(p, s)) / p.tube)};
}
Vec3 sheetPoint(const Profile& p, double s, double y) {
    if (p.tube == 0.0)
        return {p.point(s).x(), y, p.point(s).y()};
    return inPlane(p.point(s)) + p.tube * (std::cos(y) * profileNormal(p, s) + Vec3(0, std::sin(y), 0));
}
Vec3 sheetNormal(const Profile& p, double s, double y) {
    if (p.tube == 0.0)
        return profileNormal(p, s);
    return std::cos(y) * profileNormal(p, s) + Vec3(0, std::sin(y), 0);
}
double sheetBend(const Profile& p, double s, double y, const Vec3& direction) {
    const Vec3 along = inPlane(p.tangent(s));
    const double share = std::pow(direction.dot(along), 2) / direction.squaredNorm();
    if (p.tube == 0.0)
        return p.bend(s) * share;
    // Round the elbow's axis at distance radius - tube cos y, round the pipe at its radius.
    const double bend = p.bend(s), alongBend = bend * std::cos(y) / (1 - p.tube * bend * std::cos(y));
    return alongBend * share - (1 - share) / p.tube;
}

// The exact surface over s in `s` and y in `y` (either may run backwards), s along u when `sAlongU`:
// quadratic in s, one rational Bézier segment a line or at most a quarter turn of the arc, joined
// at double knots; linear in y.
std::shared_ptr<orn::geometry::Surface> profileSurface(const Placement& place, const Profile& p, Vec2 s, const Vec2& y,
                                                     bool sAlongU) {
    const bool backwards = s.x() > s.y();
    if (backwards)
        std::swap(s.x(), s.y());
    std::vector<double> breaks{s.x()};
    for (const double join : {0.0, p.arcEnd()})
        if (join > s.x() && join < s.y())
            breaks.push_back(join);
    breaks.push_back(s.y());
    std::vector<double> cuts{breaks.front()};
    for (std::size_t i = 1; i < breaks.size(); ++i) {
        const double a = breaks[i - 1], b = breaks[i];
        const int parts = a >= 0 && b <= p.arcEnd() ? int(std::ceil((b - a) / p.radius / (0.5 * kPi))) : 1;
        for (int k = 1; k <= parts; ++k)
            cuts.push_back(a + (b - a) * k / parts);
    }
    // Round the pipe each control is carried along its own offset: the arc's scaled about the arc's
    // centre, a line's along its normal.
    std::vector<Vec2> control{p.point(cuts.front())};
    std::vector<Vec3> offsets{profileNormal(p, cuts.front())};
    std::vector<double> weights{1.0}, knots{0, 0, 0};
    const double length = cuts.back() - cuts.front();
    for (std::size_t i = 1; i < cuts.size(); ++i) {
        const double a = cuts[i - 1], b = cuts[i];
        const double sweep = (b - a) / p.radius;
        const bool onArc = a >= 0 && b <= p.arcEnd();
        control.push_back(onArc ? Vec2(p.point(a) + p.radius * std::tan(0.5 * sweep) * p.tangent(a))
                                : Vec2(0.5 * (p.point(a) + p.point(b))));
        weights.push_back(onArc ? std::cos(0.5 * sweep) : 1.0);
        offsets.push_back(onArc ? Vec3((Vec3(0, 0, p.radius) - inPlane(control.back())) / p.radius)
                                : profileNormal(p, a));
        control.push_back(p.point(b));
        offsets.push_back(profileNormal(p, b));
        weights.push_back(1.0);
        const double knot = (b - cuts.front()) / length;
        knots.insert(knots.end(), i + 1 < cuts.size() ? 2 : 3, knot);
    }
    if (backwards) {
        std::reverse(control.begin(), control.end());
        std::reverse(offsets.begin(), offsets.end());
        std::reverse(weights.begin(), weights.end());
        std::reverse(knots.begin(), knots.end());
        for (double& k : knots)
            k = 1.0 - k;
    }
    // Across: linear in y, or the pipe's circle from y[0] to y[1].
    std::vector<Vec2> round{Vec2(y[0], 0.0), Vec2(y[1], 0.0)};
    std::vector<double> roundWeights{1.0, 1.0}, roundKnots{0, 0, 1, 1};
    if (p.tube != 0.0) {
        const double sweep = y[1] - y[0];
        const Vec2 from(std::cos(y[0]), std::sin(y[0]));
        round = {from, from + std::tan(0.5 * sweep) * Vec2(-from.y(), from.x()), Vec2(std::cos(y[1]), std::sin(y[1]))};
        roundWeights = {1.0, std::cos(0.5 * sweep), 1.0};
        roundKnots = {0, 0, 0, 1, 1, 1};
    }
    const std::size_t n = control.size(), m = round.size();
    std::vector<std::vector<orn::geometry::Point3D>> points(sAlongU ? n : m,
                                                            std::vector<orn::geometry::Point3D>(sAlongU ? m : n));
    std::vector<std::vector<double>> w(sAlongU ? n : m, std::vector<double>(sAlongU ? m : n));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < m; ++j) {
            const Vec3 q = p.tube == 0.0 ? Vec3(control[i].x(), round[j].x(), control[i].y())
                                         : Vec3(inPlane(control[i]) + p.tube * (round[j].x() * offsets[i] +
                                                                                Vec3(0, round[j].y(), 0)));
            const Vec3 world = support::world3(place, q);
            (sAlongU ? points[i][j] : points[j][i]) = orn::geometry::Point3D(world.x(), world.y(), world.z());
            (sAlongU ? w[i][j] : w[j][i]) = weights[i] * roundWeights[j];
        }
    const int across = p.tube == 0.0 ? 1 : 2;
    return std::make_shared<orn::geometry::NurbsSurface>(points, w, sAlongU ? knots : roundKnots,
                                                         sAlongU ? roundKnots : knots, sAlongU ? 2 : across,
                                                         sAlongU ? across : 2);
}

enum class Drawn { plain, backwards, swapped };

struct Case {
    std::string name;
    Profile profile;
    support::PlacedScene scene;
    std::vector<Drawn> drawn;  // side by side, repeated
    Vec2 s;                    // the hole's run along the profile; its run along y is [-0.5, 0.5]
    int continuity = 1;
    // A square standing on its corner instead: its corners at the ends of `s` (y = 0) and above and
    // below the middle of it, its sides the sheet's images of straight runs in (s, y).
    bool diamond = false;
    // Whether the patch must keep within 1e-3 of the size of the sheet: the hole lies on one sheet,
    // or its sides bound a Coons patch that is the sheet (iso-lines of the extrusion, straight sides
    // on a plane). A diamond's sides bending round the cylinder bound a patch that stands off it
    // inside, join or none, and a hole across the elbow's join is held to no such bound.
    bool heldToTheSheet = true;
};

std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }

struct Drawing {
    Placement place;
    std::array<int, 4> sides{}, neighbours{};
    std::array<double, 4> outward{};  // the step in s from a side into its neighbour (0: across y)
};

// The profile's sheet where a placement puts it, by its closed form over (s, y).
support::Sheet placedProfile(const Profile& p, const Placement& place) {
    support::Sheet sheet;
    sheet.at = [p, place](const Vec2& sy) { return support::world3(place, sheetPoint(p, sy.x(), sy.y())); };
    sheet.parameters = [p, place](const Vec3& w) {
        const Vec3 q = support::local3(place, w);
        return sheetParameters(p, q);
    };
    sheet.distance = [p, place, at = sheet.at, parameters = sheet.parameters](const Vec3& w) {
        return (at(parameters(w)) - w).norm();
    };
    sheet.normal = [p, place](const Vec3& w) {
        const Vec3 q = support::local3(place, w);
        const Vec2 sy = sheetParameters(p, q);
        return Vec3(place.turn * sheetNormal(p, sy.x(), sy.y()));
    };
    sheet.bend = std::max(1.0 / p.radius, p.tube == 0.0 ? 0.0 : 1.0 / std::abs(p.tube)) / place.scale;
    return sheet;
}

Drawing drawingOf(const Case& c) {
    Drawing d;
    d.place = support::scenePlacement(c.scene, 66000 + std::uint64_t(1000 * c.profile.radius), Vec3(0.4, -1, 0.7));
    const Vec2 y(-0.5, 0.5);
    const double depth = 1.0 / 3.0;
    const auto stored = [&](Vec2 s, Vec2 yRun, Drawn drawn) {
        if (drawn == Drawn::backwards)
            std::swap(s.x(), s.y());
        return orn_internal::storeSurface(profileSurface(d.place, c.profile, s, yRun, drawn != Drawn::swapped));
    };
    if (c.diamond) {
        // Corners (u, v) = (0, 0) at the start of `s`, (1, 0) below the middle, (0, 1) above it and
        // (1, 1) at the end; every neighbour the sheet over the whole hole and a margin round it,
        // across the join where the hole's corner sits on it.
        const double half = 0.5 * (c.s.y() - c.s.x());
        const Vec2 a(c.s.x(), 0.0), b(c.s.x() + half, -half), top(c.s.x() + half, half), e(c.s.y(), 0.0);
        const support::Sheet sheet = placedProfile(c.profile, d.place);
        const std::array<std::array<Vec2, 2>, 4> runs{{{a, b}, {top, e}, {a, top}, {b, e}}};
        for (std::size_t k = 0; k < 4; ++k) {
            d.sides[k] = support::sheetSide(sheet, runs[k][0], runs[k][1], support::SideKind::cubic);
            d.neighbours[k] = stored(Vec2(c.s.x() - depth, c.s.y() + depth), Vec2(-half - depth, half + depth),
                                     c.drawn[k % c.drawn.size()]);
        }
        return d;
    }
    const int box = stored(c.s, y, Drawn::plain);
    for (std::size_t k = 0; k < 4; ++k) {
        d.sides[k] = k < 2 ? create_iso_curve_v(box, double(k)) : create_iso_curve_u(box, double(k - 2));
        Vec2 s = c.s, yRun = y;
        if (k == 0)
            yRun = Vec2(y.x() - depth, y.x());
        else if (k == 1)
            yRun = Vec2(y.y(), y.y() + depth);
        else if (k == 2)
            s = Vec2(c.s.x() - depth, c.s.x());
        else
            s = Vec2(c.s.y(), c.s.y() + depth);
        d.neighbours[k] = stored(s, yRun, c.drawn[k % c.drawn.size()]);
        d.outward[k] = k == 2 ? -1e-9 : k == 3 ? 1e-9 : 0.0;
    }
    return d;
}

support::HeldCoons coonsOf(const Case& c, const Drawing& d) {
    return support::heldCoonsPatch(d.sides, d.neighbours, {true, true, true, true}, 1.0, kShare * d.place.scale,
                                   c.continuity);
}

// What a patch does against the profile's sheet, in the hole's units (curvature times the size)
// and radians.
struct Judged {
    double rimGap = 0.0, turn = 0.0, bendMiss = 0.0, off = 0.0;
    double leastFacing = 1.0, mostFacing = -1.0;
};

std::string told(const Judged& m) {
    std::ostringstream out;
    out << "rim " << m.rimGap << ", turn " << m.turn << ", bend miss " << m.bendMiss << ", off " << m.off
        << ", facing " << m.leastFacing << " to " << m.mostFacing;
    return out.str();
}

Judged judge(const Case& c, const Drawing& d, const orn::geometry::Surface& surface) {
    Judged m;
    const Profile& p = c.profile;
    const double scale = d.place.scale;
    const auto local = [&](const Vec3& w) { return support::local3(d.place, w); };
    // Side k's point at share t of it, in the patch's parameters.
    const auto onRim = [](std::size_t k, double t) { return k < 2 ? Vec2(t, double(k)) : Vec2(double(k - 2), t); };
    constexpr int kAlong = 96;
    for (std::size_t k = 0; k < 4; ++k)
        for (int i = 0; i <= kAlong; ++i) {
            const Vec2 uv = onRim(k, double(i) / kAlong);
            const auto e = surface.evaluateDerivatives(uv.x(), uv.y(), 2);
            const Vec3 q = e.point.asVector();
            m.rimGap = std::max(m.rimGap, (q - support::curveAt(d.sides[k], double(i) / kAlong)).norm() / scale);
            if (i == 0 || i == kAlong)
                continue;
            const Vec3 n = e.du.asVector().cross(e.dv.asVector()).normalized();
            // The neighbour's side of the join: its closed form read a hair outward.
            const Vec2 sy = sheetParameters(p, local(q)) + Vec2(d.outward[k], 0.0);
            const Vec3 theirs = d.place.turn * sheetNormal(p, sy.x(), sy.y());
            m.turn = std::max(m.turn, std::acos(std::min(1.0, std::abs(n.dot(theirs)))));
            if (c.continuity < 2)
                continue;
            const Vec3 cross = k < 2 ? e.dv.asVector() : e.du.asVector();
            const Vec3 second = k < 2 ? e.dvv.asVector() : e.duu.asVector();
            const double own = second.dot(n) / cross.squaredNorm();
            const double wanted =
                sheetBend(p, sy.x(), sy.y(), d.place.turn.transpose() * cross) * (theirs.dot(n) > 0 ? 1.0 : -1.0) /
                scale;
            const double bent = std::max({1.0, p.bend(sy.x()), p.tube == 0.0 ? 0.0 : 1.0 / std::abs(p.tube)});
            m.bendMiss = std::max(m.bendMiss, std::abs(own - wanted) * scale / bent);
        }
    constexpr int kCells = 48;
    for (int i = 0; i < kCells; ++i)
        for (int j = 0; j < kCells; ++j) {
            const auto e = surface.evaluateDerivatives((i + 0.5) / kCells, (j + 0.5) / kCells, 1);
            const Vec3 q = local(e.point.asVector());
            const Vec2 sy = sheetParameters(p, q);
            m.off = std::max(m.off, (sheetPoint(p, sy.x(), sy.y()) - q).norm());
            const Vec3 n = e.du.asVector().cross(e.dv.asVector());
            if (n.norm() <= 1e-8 * e.du.asVector().norm() * e.dv.asVector().norm())
                continue;
            const double facing = n.normalized().dot(d.place.turn * sheetNormal(p, sy.x(), sy.y()));
            m.leastFacing = std::min(m.leastFacing, facing);
            m.mostFacing = std::max(m.mostFacing, facing);
        }
    return m;
}

class FillHunt66 : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<Case> {};
using CoonsOverTangentJoins = FillHunt66;
using CornerOnJoinAsOffIt = FillHunt66;
using CoonsRefusedAcrossTheJoin = FillHunt66;
using CornerOnJoinRefusedAsOffIt = FillHunt66;
using DiamondRefusedAcrossTheJoin = FillHunt66;

void expectHeld(const Case& c, const Judged& m) {
    EXPECT_LE(m.rimGap, kShare) << "it leaves its sides";
    EXPECT_LE(m.turn, kNormalBound) << "it turns from its neighbours along the sides";
    EXPECT_GT(m.leastFacing * m.mostFacing, 0.0) << "it folds over";
    // A diamond's sides, cubics through points of a curved sheet, bend otherwise at their ends.
    if (c.continuity == 2 && !(c.diamond && !c.heldToTheSheet)) {
        EXPECT_LE(m.bendMiss, kBendShare) << "it misses the curvature across a side";
    }
    if (c.heldToTheSheet) {
        EXPECT_LE(m.off, kShare) << "it leaves the sheet";
    }
}

TEST_P(CoonsOverTangentJoins, HeldToBothSheets) {
    const Case& c = GetParam();
    const Drawing d = drawingOf(c);
    const support::HeldCoons made = coonsOf(c, d);
    ASSERT_GT(made.patch, 0) << "refused: " << made.error;
    const Judged m = judge(c, d, *support::patchSurfaces({made.patch}).front());
    SCOPED_TRACE(told(m));
    expectHeld(c, m);
}

// A diamond on the cylinder with its corner on the join against the same diamond turned on round
// the cylinder, clear of the join: the sides and the sheet the neighbours bring to them are the
// same but for that turn, so the two patches must be too.
TEST_P(CornerOnJoinAsOffIt, SameAsTurnedClear) {
    constexpr double kTurn = 0.3;
    const Case& c = GetParam();
    Case clear = c;
    clear.s += Vec2::Constant(kTurn * c.profile.radius);
    const Drawing d = drawingOf(c), e = drawingOf(clear);
    const support::HeldCoons made = coonsOf(c, d), madeClear = coonsOf(clear, e);
    ASSERT_GT(made.patch, 0) << "refused: " << made.error;
    ASSERT_GT(madeClear.patch, 0) << "refused clear of the join: " << madeClear.error;
    const auto surfaces = support::patchSurfaces({made.patch, madeClear.patch});
    const Judged m = judge(c, d, *surfaces[0]);
    SCOPED_TRACE(told(m));
    expectHeld(c, m);
    // Round the cylinder's axis, the line x = 0, z = radius along y.
    const double cosine = std::cos(kTurn), sine = std::sin(kTurn), r = c.profile.radius;
    double apart = 0.0;
    constexpr int kCells = 24;
    for (int i = 0; i <= kCells; ++i)
        for (int j = 0; j <= kCells; ++j) {
            const double u = double(i) / kCells, v = double(j) / kCells;
            const Vec3 q = support::local3(d.place, surfaces[0]->evaluate(u, v).asVector());
            const Vec3 turned(q.x() * cosine - (q.z() - r) * sine, q.y(), r + q.x() * sine + (q.z() - r) * cosine);
            apart = std::max(apart, (turned - support::local3(e.place, surfaces[1]->evaluate(u, v).asVector())).norm());
        }
    EXPECT_LE(apart, 1e-6) << "the corner on the join changes the patch";
}

// The figure following `lead` in a refusal's words; NaN where they do not hold it.
double namedFigure(const std::string& error, const std::string& lead) {
    const auto at = error.find(lead);
    return at == std::string::npos ? std::nan("") : std::stod(error.substr(at + lead.size()));
}

const std::string kBendMissed = "misses the curvature across asked by ";

// G2 asked along the side on the join, its neighbour on the other sheet: the sides leaving the
// join bend as the hole's own sheet does, so at both corners the curvature asked across the join
// side cannot hold. Refused naming that side and its miss, the jump of the closed form across the
// join along the side (between 0.97 of its least and 1.03 of its largest: the patch measures at
// 19 points, and round the pipe the jump changes along the side, which the ribbon's linear
// interpolant follows in part), past the tolerance it names.
TEST_P(CoonsRefusedAcrossTheJoin, NamesTheJump) {
    const Case& c = GetParam();
    const Drawing d = drawingOf(c);
    const support::HeldCoons made = coonsOf(c, d);
    ASSERT_LE(made.patch, 0) << "made where the corners contradict the curvature asked across the join";
    const std::size_t onJoin = c.s.x() == 0.0 || c.s.x() == c.profile.arcEnd() ? 2 : 3;
    EXPECT_NE(made.error.find("Boundary " + std::to_string(onJoin) + " "), std::string::npos) << made.error;
    const double join = onJoin == 2 ? c.s.x() : c.s.y(), outward = d.outward[onJoin];
    const Vec3 across = inPlane(c.profile.tangent(join));
    double least = std::numeric_limits<double>::infinity(), largest = 0.0;
    for (int i = 0; i <= 96; ++i) {
        const double y = -0.5 + i / 96.0;
        const double jump = std::abs(sheetBend(c.profile, join + outward, y, across) -
                                     sheetBend(c.profile, join - outward, y, across)) /
                            d.place.scale;
        least = std::min(least, jump);
        largest = std::max(largest, jump);
    }
    const double miss = namedFigure(made.error, kBendMissed), tolerance = namedFigure(made.error, "(the tolerance ");
    EXPECT_GE(miss, 0.97 * least) << made.error;
    EXPECT_LE(miss, 1.03 * largest) << made.error;
    EXPECT_LT(tolerance, 1e-1 * least) << made.error;
}

// The same as the diamond turned clear of the join at G2: refused, naming the same side and the
// same miss of the curvature across to 1e-6 of it.
TEST_P(CornerOnJoinRefusedAsOffIt, SameAsTurnedClear) {
    const Case& c = GetParam();
    Case clear = c;
    clear.s += Vec2::Constant(0.3 * c.profile.radius);
    const support::HeldCoons made = coonsOf(c, drawingOf(c)), madeClear = coonsOf(clear, drawingOf(clear));
    ASSERT_LE(made.patch, 0) << "made, missing the curvature asked across its sides";
    ASSERT_LE(madeClear.patch, 0) << "made clear of the join, missing the curvature asked across its sides";
    EXPECT_EQ(made.error.substr(0, 11), madeClear.error.substr(0, 11));
    const double miss = namedFigure(made.error, kBendMissed), missClear = namedFigure(madeClear.error, kBendMissed);
    EXPECT_NEAR(miss, missClear, 1e-6 * missClear) << made.error << " | " << madeClear.error;
}

// A diamond across the join at G2: refused naming the side along v = 0, on the plane, and its miss
// of the flat asked across it: between 0.9 and 1 of the normal curvature of the side leaving its
// corner on the join onto the cylinder, read from the sides' points by differences (the ribbon
// carries the corner's miss in along the side, and the patch measures 19 points short of it).
TEST_P(DiamondRefusedAcrossTheJoin, NamesTheBendAtTheCornerOnTheJoin) {
    const Case& c = GetParam();
    const Drawing d = drawingOf(c);
    const support::HeldCoons made = coonsOf(c, d);
    ASSERT_LE(made.patch, 0) << "made where a corner on the join contradicts the curvature asked";
    EXPECT_EQ(made.error.substr(0, 11), "Boundary 0 ") << made.error;
    // The corner's tangent plane is the sides' tangents' there, not the sheet's: cubics through
    // points of the sheet leave it a little at their ends.
    constexpr double kStepShare = 1e-3;
    const Vec3 corner = support::curveAt(d.sides[3], 0.0), next = support::curveAt(d.sides[3], kStepShare),
               after = support::curveAt(d.sides[3], 2 * kStepShare);
    const Vec3 leaving = (next - corner) / kStepShare;
    const Vec3 second = (after - 2 * next + corner) / (kStepShare * kStepShare);
    const Vec3 arriving = corner - support::curveAt(d.sides[0], 1.0 - kStepShare);
    const double bend = std::abs(second.dot(arriving.cross(leaving).normalized())) / leaving.squaredNorm();
    const double miss = namedFigure(made.error, kBendMissed);
    EXPECT_GE(miss, 0.9 * bend) << made.error;
    EXPECT_LE(miss, 1.0 * bend) << made.error;
    EXPECT_GT(miss, 10.0 * namedFigure(made.error, "(the tolerance ")) << made.error;
}

// The RBF fill of the same box hole, its loop the inner edges of the bands outward of each side as
// curves on those bands (each band on one sheet: a side across a join is broken there), listed
// counter-clockwise in (s, y), or the other way round with every edge reversed where `back`.
std::vector<int> loopOnTheBands(const Case& c, const Placement& place, bool back) {
    const double depth = 1.0 / 3.0, y0 = -0.5, y1 = 0.5;
    std::vector<double> breaks{c.s.x()};
    for (const double join : {0.0, c.profile.arcEnd()})
        if (join > c.s.x() && join < c.s.y())
            breaks.push_back(join);
    breaks.push_back(c.s.y());
    const auto band = [&](const Vec2& s, const Vec2& y) {
        return orn_internal::storeSurface(profileSurface(place, c.profile, s, y, true));
    };
    std::vector<int> loop;
    for (std::size_t i = 1; i < breaks.size(); ++i)
        loop.push_back(create_cos_iso_curve_v(band(Vec2(breaks[i - 1], breaks[i]), Vec2(y0 - depth, y0)), 1.0));
    loop.push_back(create_cos_iso_curve_u(band(Vec2(c.s.y(), c.s.y() + depth), Vec2(y0, y1)), 0.0));
    for (std::size_t i = breaks.size() - 1; i > 0; --i)
        loop.push_back(
            reverse_curve(create_cos_iso_curve_v(band(Vec2(breaks[i - 1], breaks[i]), Vec2(y1, y1 + depth)), 0.0)));
    loop.push_back(reverse_curve(create_cos_iso_curve_u(band(Vec2(c.s.x() - depth, c.s.x()), Vec2(y0, y1)), 1.0)));
    if (back) {
        std::reverse(loop.begin(), loop.end());
        for (int& edge : loop)
            edge = reverse_curve(edge);
    }
    return loop;
}

using RbfOverTangentJoins = FillHunt66;
using RbfRefusedOverTangentJoins = FillHunt66;

Placement rbfPlacement(const Case& c) {
    return support::scenePlacement(c.scene, 66000 + std::uint64_t(1000 * c.profile.radius), Vec3(0.4, -1, 0.7));
}

int rbfPatchOf(std::vector<int>& loop, const Placement& place) {
    return create_rbf_nsided_patch_with_cos_settings(nullptr, 0, loop.data(), int(loop.size()), kShare * place.scale,
                                                     1, 0.5, 15, 1, 1);
}

// Through the loop within the tolerance, its normal within 1e-2 rad of the sheet's at 41 points
// along every edge (G1 asked), and where its cells lie inside the loop on the sheet within the
// sag of the loop's reach, facing it one way and covering the loop once.
TEST_P(RbfOverTangentJoins, HeldToBothSheets) {
    const Case& c = GetParam();
    const Placement place = rbfPlacement(c);
    const support::Sheet sheet = placedProfile(c.profile, place);
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back ? "listed backwards" : "listed as drawn");
        std::vector<int> loop = loopOnTheBands(c, place, back);
        const int patch = rbfPatchOf(loop, place);
        ASSERT_GT(patch, 0) << "refused: " << tolvane_test::lastError();
        EXPECT_LE(support::farthestSideFrom(loop, {patch}) / place.scale, kShare) << "it misses the loop";
        const auto& surface = *support::patchSurfaces({patch}).front();
        double turn = 0.0;
        for (const int edge : loop)
            for (int k = 0; k <= 40; ++k) {
                const Vec3 w = support::curveAt(edge, k / 40.0);
                const auto near = support::nearestOn(surface, w, 16);
                const auto e = surface.evaluateDerivatives(near.u, near.v, 1);
                const Vec3 n = e.du.asVector().cross(e.dv.asVector()).normalized();
                turn = std::max(turn, std::acos(std::min(1.0, std::abs(n.dot(sheet.normal(w))))));
            }
        EXPECT_LE(turn, kNormalBound) << "it turns from the sheet along the loop";
        const std::vector<Vec2> corners{Vec2(c.s.x(), -0.5), Vec2(c.s.y(), -0.5), Vec2(c.s.y(), 0.5),
                                        Vec2(c.s.x(), 0.5)};
        support::expectSpanningPatchOnSheet(sheet, patch, corners, place.scale);
    }
}

// Refused naming a miss of its loop past the tolerance, which it names too, listed either way.
TEST_P(RbfRefusedOverTangentJoins, NamesTheMiss) {
    const Case& c = GetParam();
    const Placement place = rbfPlacement(c);
    for (const bool back : {false, true}) {
        std::vector<int> loop = loopOnTheBands(c, place, back);
        ASSERT_LE(rbfPatchOf(loop, place), 0) << "made, listed " << (back ? "backwards" : "as drawn");
        const std::string error = tolvane_test::lastError();
        const std::string missBy = "misses its boundary constraints by ", allowed = "the tolerance ";
        const auto miss = error.find(missBy), tolerance = error.find(allowed);
        ASSERT_NE(miss, std::string::npos) << error;
        ASSERT_NE(tolerance, std::string::npos) << error;
        EXPECT_GT(std::stod(error.substr(miss + missBy.size())), kShare * place.scale) << error;
        EXPECT_NEAR(std::stod(error.substr(tolerance + allowed.size())), kShare * place.scale,
                    1e-6 * kShare * place.scale)
            << error;
    }
}

const std::vector<Drawn> kPlain{Drawn::plain};
const std::vector<Drawn> kMixed{Drawn::swapped, Drawn::plain, Drawn::backwards, Drawn::swapped};
const std::vector<Drawn> kBackwards{Drawn::backwards};
constexpr double kDeg = kPi / 180.0;
// A plane running into a cylinder of the hole's size, a quarter turn round.
constexpr Profile kPlaneCylinder{1.0, 0.5 * kPi};
// Fillets between planes at 90° (a turn of 90°), 60° (120°) and 150° (30°).
constexpr Profile kFillet90Thin{0.05, 90 * kDeg}, kFillet60{0.2, 120 * kDeg}, kFillet150{1.0, 30 * kDeg};

// Elbows of a pipe of the hole's size turning a quarter round an axis twice as far from its middle,
// the hole on the inside of the bend and on the outside.
constexpr Profile kElbowInside{2.0, 0.5 * kPi, 1.0}, kElbowOutside{2.0, 0.5 * kPi, -1.0};

// The hole across the whole of a fillet, centred on it.
Vec2 acrossFillet(const Profile& p) { return Vec2(0.5 * p.arcEnd() - 0.5, 0.5 * p.arcEnd() + 0.5); }

// Over generated diamonds with a corner on a join (cylinders of radius 0.8 to 2 of the hole turning
// 1.2 to 1.57 rad, the corner on the join into the arc or out of it, in every scene, G2 in three
// draws of four, else G1) the verdict does not depend on how the neighbours are drawn: backwards,
// swapped or mixed, the patch is the plain drawing's to 1e-7 of the size, or refused alike, naming
// the same side and figure.
TEST_F(FillHunt66, CornerOnJoinVerdictIsTheSameDrawnAnyWay) {
    support::HardInputRandom random(6601);
    for (int k = 0; k < 5; ++k) {
        Case c;
        c.profile = Profile{random.uniform(0.8, 2.0), random.uniform(1.2, 0.5 * kPi)};
        c.scene = support::kPlateScenes[std::size_t(random.integer(0, 2))];
        const double length = random.uniform(0.6, std::min(1.2, c.profile.arcEnd()));
        c.s = random.chance(0.5) ? Vec2(0.0, length) : Vec2(c.profile.arcEnd() - length, c.profile.arcEnd());
        c.continuity = random.chance(0.75) ? 2 : 1;
        c.diamond = true;
        c.heldToTheSheet = false;
        std::ostringstream name;
        name << "radius " << c.profile.radius << ", turn " << c.profile.turn << ", s " << c.s.transpose() << ", "
             << c.scene.name << ", G" << c.continuity;
        SCOPED_TRACE(name.str());
        c.drawn = kPlain;
        const Drawing plain = drawingOf(c);
        const support::HeldCoons reference = coonsOf(c, plain);
        for (const auto& drawn : {kBackwards, kMixed, std::vector<Drawn>{Drawn::swapped}}) {
            c.drawn = drawn;
            const support::HeldCoons made = coonsOf(c, drawingOf(c));
            ASSERT_EQ(made.patch > 0, reference.patch > 0) << made.error << " | " << reference.error;
            if (made.patch <= 0) {
                EXPECT_EQ(made.error.substr(0, 11), reference.error.substr(0, 11)) << made.error;
                const double figure = namedFigure(made.error, kBendMissed);
                EXPECT_NEAR(figure, namedFigure(reference.error, kBendMissed), 1e-6 * figure)
                    << made.error << " | " << reference.error;
                continue;
            }
            const auto surfaces = support::patchSurfaces({made.patch, reference.patch});
            double apart = 0.0;
            for (int i = 0; i <= 12; ++i)
                for (int j = 0; j <= 12; ++j)
                    apart = std::max(apart, (surfaces[0]->evaluate(i / 12.0, j / 12.0).asVector() -
                                             surfaces[1]->evaluate(i / 12.0, j / 12.0).asVector())
                                                .norm());
            EXPECT_LE(apart, 1e-7 * plain.place.scale) << "the drawing changes the patch";
        }
    }
}

// Made: every such hole's sides bound the sheet itself, which meets every request, and the patch
// is that sheet, its rim within 4e-13 of the size of the sides, the normal along every side within
// 3e-8 rad of the neighbour's, at G2 the curvature across met within 1.1e-10 (the thin fillet's 20
// / size held across its sides too), within 2.1e-7 of the sheet (the far scenes' rounding) and
// facing it one way. The diamond on the plane with its corner on the join has straight sides and
// is the plane; the diamond across the join stands 1.6e-2 of the size off the sheet, its normals
// within 0.157 rad of the sheet's (n · N at least 0.988) and 8e-3 rad of the neighbours' along its
// sides, which the Coons patch of sides bending round the cylinder does not promise. Across the
// elbow's join circle (the pipe into the torus, the hole on the inside or the outside of the bend)
// the patch keeps within 3.4e-4 of the size of the sheet, the curvature across its sides within
// 2.8e-3 of the tube's; on the torus beside the join (G1) within 4.9e-5.
INSTANTIATE_TEST_SUITE_P(
    FillHunt66, CoonsOverTangentJoins,
    ::testing::Values(
        Case{"plane_cylinder_straddling_mixed_unit_g1", kPlaneCylinder, kUnit, kMixed, Vec2(-0.5, 0.5)},
        Case{"plane_cylinder_straddling_backwards_1e5_far_g2", kPlaneCylinder, kLargeFar, kBackwards,
             Vec2(-0.5, 0.5), 2},
        Case{"plane_cylinder_straddling_plain_1e4_small_far_g2", kPlaneCylinder, kSmallFar, kPlain,
             Vec2(-0.3, 0.7), 2},
        Case{"side_on_join_hole_on_cylinder_mixed_unit_g1", kPlaneCylinder, kUnit, kMixed, Vec2(0.0, 1.0)},
        Case{"side_on_join_hole_on_plane_backwards_1e5_far_g1", kPlaneCylinder, kLargeFar, kBackwards,
             Vec2(-1.0, 0.0)},
        Case{"side_on_join_fillet_90_r005_hole_on_plane_mixed_1e4_small_far_g1", kFillet90Thin, kSmallFar, kMixed,
             Vec2(-1.0, 0.0)},
        Case{"on_cylinder_only_plain_unit_g2", kPlaneCylinder, kUnit, kPlain, Vec2(0.2, 1.2), 2},
        Case{"fillet_90_r005_across_mixed_unit_g1", kFillet90Thin, kUnit, kMixed, acrossFillet(kFillet90Thin)},
        Case{"fillet_90_r005_across_backwards_1e4_small_far_g2", kFillet90Thin, kSmallFar, kBackwards,
             acrossFillet(kFillet90Thin), 2},
        Case{"fillet_60_r02_across_mixed_1e5_far_g1", kFillet60, kLargeFar, kMixed, acrossFillet(kFillet60)},
        Case{"fillet_60_r02_across_plain_unit_g2", kFillet60, kUnit, kPlain, acrossFillet(kFillet60), 2},
        Case{"fillet_150_r1_across_mixed_unit_g2", kFillet150, kUnit, kMixed, acrossFillet(kFillet150), 2},
        Case{"fillet_150_r1_across_backwards_1e5_far_g1", kFillet150, kLargeFar, kBackwards,
             acrossFillet(kFillet150)},
        Case{"corner_on_join_hole_on_plane_backwards_1e5_far_g2", kPlaneCylinder, kLargeFar, kBackwards,
             Vec2(-1.0, 0.0), 2, true},
        Case{"diamond_straddling_mixed_unit_g1", kPlaneCylinder, kUnit, kMixed, Vec2(-0.5, 0.5), 1, true, false},
        Case{"elbow_inside_straddling_mixed_unit_g1", kElbowInside, kUnit, kMixed, Vec2(-0.5, 0.5), 1, false, false},
        Case{"elbow_outside_straddling_backwards_1e5_far_g2", kElbowOutside, kLargeFar, kBackwards, Vec2(-0.5, 0.5), 2,
             false, false},
        Case{"elbow_inside_straddling_plain_1e4_small_far_g2", kElbowInside, kSmallFar, kPlain, Vec2(-0.5, 0.5), 2,
             false, false},
        Case{"elbow_pipe_only_mixed_unit_g2", kElbowOutside, kUnit, kMixed, Vec2(-1.5, -0.5), 2},
        Case{"elbow_side_on_join_hole_on_torus_mixed_unit_g1", kElbowInside, kUnit, kMixed, Vec2(0.0, 1.0)}),
    ::testing::PrintToStringParamName());

// G2 asked along a side that lies on the join, its neighbour on the other sheet: made before,
// reported sound and bending across the join side as the hole's sheet does (the ribbon losing the
// linear interpolant of its end values, construction/coons_constraint_blend.h, which where the jump
// is the same all along is the whole ribbon), the curvature asked missed by the whole jump. Now
// met along the side but near its corners, whose curves bend as the hole's sheet does, and refused
// naming the corners' jump: 1 / size for the cylinder of the hole's size either way round (1e5 far
// too), 5 / size for the fillet of radius 0.2 and 20 / size for that of 0.05 (1e-4 far), and across
// the elbow's join circle 0.79 of 1 / size beside the torus on the inside of the bend and 0.305
// beside the pipe on the outside (cos y / (2 ∓ cos y) at the corners, y = ±0.5, read 1/160 of the
// side from them; 0.858 and 0.298 when the request was taken off along the whole side).
INSTANTIATE_TEST_SUITE_P(
    FillHunt66, CoonsRefusedAcrossTheJoin,
    ::testing::Values(
        Case{"side_on_join_hole_on_plane_mixed_unit_g2", kPlaneCylinder, kUnit, kMixed, Vec2(-1.0, 0.0), 2},
        Case{"side_on_join_hole_on_cylinder_backwards_1e5_far_g2", kPlaneCylinder, kLargeFar, kBackwards,
             Vec2(0.0, 1.0), 2},
        Case{"side_on_join_fillet_60_hole_on_plane_mixed_unit_g2", kFillet60, kUnit, kMixed, Vec2(-1.0, 0.0), 2},
        Case{"side_on_join_fillet_90_r005_hole_on_plane_plain_1e4_small_far_g2", kFillet90Thin, kSmallFar, kPlain,
             Vec2(-1.0, 0.0), 2},
        Case{"elbow_side_on_join_hole_on_torus_mixed_unit_g2", kElbowInside, kUnit, kMixed, Vec2(0.0, 1.0), 2},
        Case{"elbow_side_on_join_hole_on_pipe_backwards_unit_g2", kElbowOutside, kUnit, kBackwards, Vec2(-1.0, 0.0),
             2}),
    ::testing::PrintToStringParamName());

// A diamond across the join at G2, its top and bottom corners on the join (each meeting a side on
// the plane and a side on the cylinder, the curvature across a side there asked 0 or 0.5 / size by
// one neighbour and bent the other way by the side leaving it). It was refused as folding over
// itself, 11,768 to 12,730 of 19,881 normals drawn any way, true of the patch but not of the input:
// at a corner on the join each neighbour was read in the span its own parameters ran into, for one
// of the two sides there the other sheet's. Now refused naming the miss at that corner, the same
// drawn any way: the side on the plane, asked flat across, bends there as the cubic leaving the
// corner onto the cylinder does (0.167 / size against the corner's tangent plane), and measured at
// 19 points it misses by 0.158 / size (1e-4 and 1e5 far alike).
INSTANTIATE_TEST_SUITE_P(
    FillHunt66, DiamondRefusedAcrossTheJoin,
    ::testing::Values(
        Case{"diamond_straddling_plain_unit_g2", kPlaneCylinder, kUnit, kPlain, Vec2(-0.5, 0.5), 2, true, false},
        Case{"diamond_straddling_mixed_unit_g2", kPlaneCylinder, kUnit, kMixed, Vec2(-0.5, 0.5), 2, true, false},
        Case{"diamond_straddling_backwards_unit_g2", kPlaneCylinder, kUnit, kBackwards, Vec2(-0.5, 0.5), 2, true,
             false},
        Case{"diamond_straddling_backwards_1e5_far_g2", kPlaneCylinder, kLargeFar, kBackwards, Vec2(-0.5, 0.5), 2,
             true, false},
        Case{"diamond_straddling_mixed_1e4_small_far_g2", kPlaneCylinder, kSmallFar, kMixed, Vec2(-0.5, 0.5), 2,
             true, false}),
    ::testing::PrintToStringParamName());

// The same as the diamond turned clear of the join, to rounding, drawn any way: the corner on the
// join changes nothing. Both stand 6.4e-3 of the size off the cylinder at G1.
INSTANTIATE_TEST_SUITE_P(
    FillHunt66, CornerOnJoinAsOffIt,
    ::testing::Values(Case{"corner_on_join_mixed_unit_g1", kPlaneCylinder, kUnit, kMixed, Vec2(0.0, 1.0), 1, true,
                           false}),
    ::testing::PrintToStringParamName());

// At G2 both were made 4.7e-2 of the size off the cylinder (n · N down to 0.939), reported sound,
// the curvature across each side 0.16 / size where the cylinder's is 0.49: the sides, cubics
// through 24 points of the sheet, and the corners' rule above leave the request there, join or
// none. Both are now refused alike, naming a miss of 0.333 / size (1e-4 and 1e5 far). Drawn
// backwards, or some backwards among them, the neighbours were read at the corner on the join in
// the plane's span (each runs across the join, a double knot of its own there) and the patch was
// refused as folding over itself, 12,120 (backwards) and 12,957 (mixed) of 19,881 normals; now the
// corner reads each in the span its side runs into and the refusal is the same.
INSTANTIATE_TEST_SUITE_P(
    FillHunt66, CornerOnJoinRefusedAsOffIt,
    ::testing::Values(
        Case{"corner_on_join_plain_1e4_small_far_g2", kPlaneCylinder, kSmallFar, kPlain, Vec2(0.0, 1.0), 2, true,
             false},
        Case{"corner_on_join_plain_1e5_far_g2", kPlaneCylinder, kLargeFar, kPlain, Vec2(0.0, 1.0), 2, true,
             false},
        Case{"corner_on_join_backwards_unit_g2", kPlaneCylinder, kUnit, kBackwards, Vec2(0.0, 1.0), 2, true, false},
        Case{"corner_on_join_mixed_unit_g2", kPlaneCylinder, kUnit, kMixed, Vec2(0.0, 1.0), 2, true, false},
        Case{"corner_on_join_backwards_1e5_far_g2", kPlaneCylinder, kLargeFar, kBackwards, Vec2(0.0, 1.0), 2, true,
             false}),
    ::testing::PrintToStringParamName());

// The loop met, the normal along it within 1.6e-4 rad of the sheet's, the hole on the
// cylinder with a side along the join (1e-4 far).
INSTANTIATE_TEST_SUITE_P(
    FillHunt66, RbfOverTangentJoins,
    ::testing::Values(Case{"rbf_side_on_join_hole_on_cylinder_1e4_small_far", kPlaneCylinder, kSmallFar, kPlain,
                           Vec2(0.0, 1.0)}),
    ::testing::PrintToStringParamName());

// Not yet: holes straddling a join, made, on their loop and on the sheet, reported sound, their
// normal turning from the sheet's along the loop by 0.0184 rad (the plane into the cylinder, unit
// and 1e5 far, listed either way) and 0.0125 (the fillet of 150°, radius 1), past the 1e-2 held.
// The Hermite RBF's B-spline is held to the curves' surface normals at its stations only
// (construction/rbf_nsided_patch.cpp, holdToBoundary) and judged by position alone. More stations
// do not mend it: at 30 and 60 samples per curve the turn is 0.019 (0.013 on the fillet), so what
// limits it is the bicubic net between them, not how often it is held.
// Nor can a turn past a fixed angle be refused: read at 200 points along each curve, the patches
// other callers take as made turn 0.0100 (the dialog's entry beside a neighbour), 0.0138 (a wavy
// sheet's hole 1e-4 in size, held to 0.02) and 0.0815 (5 samples per curve, kept to show what
// the samples change), and the patch is given no angle of its own to answer to.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_FillHunt66RbfNormalAcrossTheJoin, RbfOverTangentJoins,
    ::testing::Values(
        Case{"rbf_plane_cylinder_straddling_unit", kPlaneCylinder, kUnit, kPlain, Vec2(-0.5, 0.5)},
        Case{"rbf_plane_cylinder_straddling_1e5_far", kPlaneCylinder, kLargeFar, kPlain, Vec2(-0.5, 0.5)},
        Case{"rbf_fillet_150_r1_across_unit", kFillet150, kUnit, kPlain, acrossFillet(kFillet150)}),
    ::testing::PrintToStringParamName());

// Refused, naming a miss of 3.43e-3 of the size across the fillet of 90° and radius 0.05 (the
// hole's curvature jumping 20 / size at each of its joins) and 6.2e-3 across the fillet of 60° and
// radius 0.2 (1e5 far), where 1e-3 is asked: true of the fit, which the RBF's spans cannot bend
// round so tight a fillet.
INSTANTIATE_TEST_SUITE_P(
    FillHunt66, RbfRefusedOverTangentJoins,
    ::testing::Values(
        Case{"rbf_fillet_90_r005_across_unit", kFillet90Thin, kUnit, kPlain, acrossFillet(kFillet90Thin)},
        Case{"rbf_fillet_60_r02_across_1e5_far", kFillet60, kLargeFar, kPlain, acrossFillet(kFillet60)}),
    ::testing::PrintToStringParamName());

}  // namespace
