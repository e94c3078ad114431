// Plates over frames whose corners sit at the edge of what the plate's corner checks tell apart.
// Planar quads with one corner inside the triangle of the other three, turned back by 0.02 to 10
// degrees, or just short of straight (179.9 and 179.97 degrees), at each corner of the plate in
// turn, their sides run evenly and at speeds 100 to 1e4 apart, at tolerances of 1e-6 (a fine net)
// to 1e-2 of the size (the coarsest net), at 1e-4, 1 and 1e5 far out. Frames with a short side, a
// point to 100 tolerances long: beside a side running back along the bottom over half its length
// (the overlap must be found), and as a convex quad's side (a sound plate exists). Kites with a
// corner of 0.03 to 3 degrees. Frames lifted onto a saddle z = x^2 - y^2 and a twisted sheet
// z = xy with a straight corner at each corner of the plate. A made plate is judged by du x dv
// read over a 65 x 65 grid of its own (every point facing the one way, corners and edges
// included), by its node polyhedron's area against the outline's shoelace and its spill past the
// outline, by the sides' distance to it brute force, and its normal at a corner by the plane, or
// on a sheet by the side's tangent, the sheet's side and the normal its own points span just
// inside; a refusal by the figure and the corner the frame has.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/node_fill_measure.h"
#include "support/placed_curves.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::figureAfter;
using tolvane::test_support::identifier;
using tolvane::test_support::Placement;
using tolvane::test_support::plateError;
using tolvane::test_support::plateOf;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;
using Scene = tolvane::test_support::PlacedScene;

constexpr double kDegree = std::numbers::pi / 180;

constexpr const Scene& kUnit = tolvane::test_support::kUnitScene;
constexpr const Scene& kSmall = tolvane::test_support::kSmallFarScene;
constexpr const Scene& kLarge = tolvane::test_support::kLargeFarScene;

struct PlateKind {
    int order;
    bool fair;
};
const PlateKind kPlateKinds[] = {{0, false}, {0, true}, {1, true}, {2, true}};

std::string kindName(const PlateKind& kind) { return "G" + std::to_string(kind.order) + (kind.fair ? " faired" : " plain"); }

// The straight line from `from` to `to` (the frame's own plane coordinates) as a rational
// quadratic whose weights 1, s, s^2 run it with speeds s^2 apart at its ends.
int lineRun(const Placement& place, const Vec2& from, const Vec2& to, double s)
{
    const Vec2 middle = 0.5 * (from + to);
    return tolvane::test_support::placedNurbs3(
        place, {Vec3(from.x(), from.y(), 0), Vec3(middle.x(), middle.y(), 0), Vec3(to.x(), to.y(), 0)},
        {1.0, s, s * s}, {0, 0, 0, 1, 1, 1}, 2);
}

// A polyline through the points, its knots spaced by the chords (each leg run at one speed).
int chordPolyline(const Placement& place, const std::vector<Vec2>& points)
{
    std::vector<double> lengths{0.0};
    for (std::size_t k = 1; k < points.size(); ++k)
        lengths.push_back(lengths.back() + (points[k] - points[k - 1]).norm());
    std::vector<Vec3> control;
    std::vector<double> knots{0.0, 0.0};
    for (std::size_t k = 0; k < points.size(); ++k) {
        control.emplace_back(points[k].x(), points[k].y(), 0.0);
        if (k > 0 && k + 1 < points.size())
            knots.push_back(lengths[k] / lengths.back());
    }
    knots.insert(knots.end(), {1.0, 1.0});
    return tolvane::test_support::placedNurbs3(place, control, std::vector<double>(control.size(), 1.0), knots, 1);
}

struct Evaluated {
    Vec3 point, normal, du, dv;
};

Evaluated evaluated(int plate, double u, double v)
{
    double p[3], n[3], du[3], dv[3];
    EXPECT_EQ(evaluate_plate_surface(plate, u, v, p, n, du, dv), 1);
    return {Vec3(p[0], p[1], p[2]), Vec3(n[0], n[1], n[2]), Vec3(du[0], du[1], du[2]), Vec3(dv[0], dv[1], dv[2])};
}

// du x dv against `facing`, over its length's share of |du| |dv|, read over a grid of 65 x 65
// points of the plate's own domain, its corners and edges among them: the least and most, and
// where the one of them that turns from the plate's middle stands.
struct CellFacing {
    double least = 1.0, most = -1.0;
    Vec2 turned{-1, -1};
};

CellFacing cellFacing(int plate, const Vec3& facing)
{
    constexpr int kGrid = 64;
    CellFacing m;
    const Evaluated middle = evaluated(plate, 0.5, 0.5);
    const double way = middle.du.cross(middle.dv).dot(facing) < 0 ? -1.0 : 1.0;
    for (int i = 0; i <= kGrid; ++i)
        for (int j = 0; j <= kGrid; ++j) {
            const Vec2 uv(static_cast<double>(i) / kGrid, static_cast<double>(j) / kGrid);
            const Evaluated e = evaluated(plate, uv.x(), uv.y());
            const double f = e.du.cross(e.dv).dot(facing) / (e.du.norm() * e.dv.norm());
            if (way * f < std::min(way * m.least, way * m.most))
                m.turned = uv;
            m.least = std::min(m.least, f);
            m.most = std::max(m.most, f);
        }
    return m;
}

// A planar plate made is the region once: each grid point's du x dv facing the plane's one way,
// its node polyhedron covering the outline's area and no more, inside the outline and lying on
// the sides to within the tolerance.
void expectTheRegionOnce(int plate, const Placement& place, const std::vector<int>& sides, double tolerance)
{
    const CellFacing f = cellFacing(plate, place.normal());
    EXPECT_TRUE(f.least > 0.0 || f.most < 0.0) << "made, but du x dv turns over at (u, v) = (" << f.turned.x() << ", "
                                                << f.turned.y() << "): facing from " << f.least << " to " << f.most;
    const std::vector<Vec2> outline = tolvane::test_support::drawnOutline(sides, place, 400);
    const auto fill = tolvane::test_support::measureNodes(place, tolvane::test_support::outsideOf(outline), {plate});
    const double area = std::abs(tolvane::test_support::shoelace(outline));
    EXPECT_NEAR(fill.area, area, 2e-3 * area) << "made, but its cells cover " << fill.area << " of an outline of " << area;
    EXPECT_LE(fill.outside, tolerance / place.scale + tolvane::test_support::farRounding(place))
        << "made, but it spills past the outline";
    const auto surfaces = tolvane::test_support::patchSurfaces({plate});
    ASSERT_EQ(surfaces.size(), 1u);
    EXPECT_LE(tolvane::test_support::farthestOffTheSides(*surfaces.front(), sides),
              tolerance + 2 * tolvane::test_support::farRounding(place) * place.scale)
        << "made, but a side lies off it by more than the tolerance";
}

// The plate's corner at which the frame's corner `k` (mod 4; the first side's start is 0) stands.
Vec2 plateCorner(int k)
{
    return std::vector<Vec2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}[static_cast<std::size_t>((k % 4 + 4) % 4)];
}

// The way into the plate along the diagonal from its corner.
Vec2 inwardFrom(const Vec2& corner) { return Vec2(corner.x() > 0 ? -1 : 1, corner.y() > 0 ? -1 : 1); }

// Where the normal is read about a plate's corner: there, one ulp short of it along either edge,
// and stepping in along the diagonal by 1e-12 to 1e-3.
std::vector<Vec2> cornerReadings(const Vec2& corner)
{
    const double below = std::nextafter(1.0, 0.0);
    const auto shortOf = [&](double end) { return end > 0 ? below : end; };
    std::vector<Vec2> at{Vec2(shortOf(corner.x()), corner.y()), Vec2(corner.x(), shortOf(corner.y()))};
    for (const double step : {0.0, 1e-12, 1e-9, 1e-6, 1e-3})
        at.push_back(corner + step * inwardFrom(corner));
    return at;
}

// The pair of figures a refusal gives after `words`, "u, v)"; (-1, -1) when the words are missing.
Vec2 namedCorner(const std::string& reason, const std::string& words)
{
    const auto at = reason.find(words);
    if (at == std::string::npos)
        return Vec2(-1, -1);
    const std::string rest = reason.substr(at + words.size());
    return Vec2(std::atof(rest.c_str()), figureAfter(rest, ", "));
}

// The quad (0, 0), (1, 0), C, (0, 1) with C on the diagonal where the quad's angle there is
// 180 + `turn` degrees: inside the triangle of the others (a dart, turned back) when positive,
// short of straight when negative. Listed from corner `first`.
std::vector<Vec2> dartCorners(double turn, int first)
{
    const double c = 0.5 * (1.0 - std::tan(0.5 * turn * kDegree));
    std::vector<Vec2> corners{{0, 0}, {1, 0}, {c, c}, {0, 1}};
    std::rotate(corners.begin(), corners.begin() + first, corners.end());
    return corners;
}

struct DartCase {
    double turn;       // degrees past straight at the quad's third corner
    int first;         // the corner listed first: puts that corner at another of the plate's
    double spread;     // of the speeds along the first and third sides
    double tolerance;  // a share of the size
    Scene scene;
};

class PlateOverNearlyStraightCorner : public tolvane_test::RegistryTest,
                                      public ::testing::WithParamInterface<DartCase> {};

// A frame whose corner turns back by any angle has no plate that follows its sides without
// folding: a plate made must not fold by the grid's own reading, cover the region once and lie
// on the sides; a refusal names the corner turning back (the speeds' spread no reason: the even
// run folds as well), at the plate's corner where it stands. A frame short of straight by 0.03 or
// 0.1 degrees is a sound convex quad (its bilinear map folds nowhere): it must be made, or refused
// only for speeds more than 100 apart.
TEST_P(PlateOverNearlyStraightCorner, IsMadeUnfoldedOrRefusedForItsCorner)
{
    const DartCase& c = GetParam();
    const Placement place = tolvane::test_support::scenePlacement(c.scene, 3900 + c.first, Vec3(-0.6, 0.7, 0.4));
    const std::vector<Vec2> corners = dartCorners(c.turn, c.first);
    std::vector<int> sides;
    for (std::size_t k = 0; k < 4; ++k)
        sides.push_back(lineRun(place, corners[k], corners[(k + 1) % 4], k % 2 == 0 ? std::sqrt(c.spread) : 1.0));
    const double tolerance = c.tolerance * place.scale;
    const Vec2 reflex = plateCorner(2 - c.first);
    for (const PlateKind& kind : kPlateKinds) {
        SCOPED_TRACE(kindName(kind));
        const int plate = plateOf(sides, tolerance, kind.order, kind.fair);
        if (plate > 0) {
            expectTheRegionOnce(plate, place, sides, tolerance);
            continue;
        }
        const std::string reason = plateError();
        if (c.turn > 0)
            EXPECT_EQ(namedCorner(reason, "turns back at its corner (u, v) = ("), reflex)
                << "the frame turns back by " << c.turn << " degrees at (" << reflex.x() << ", " << reflex.y()
                << "), yet: " << reason;
        else if (c.spread > 100.0)
            EXPECT_NEAR(figureAfter(reason, "speeds up to "), c.spread, 0.02 * c.spread) << reason;
        else
            ADD_FAILURE() << "refused, a convex quad run at speeds " << c.spread << " apart: " << reason;
    }
}

std::string dartCaseName(const ::testing::TestParamInfo<DartCase>& info)
{
    const DartCase& c = info.param;
    const std::string turn = (c.turn > 0 ? "back_" : "short_") + std::to_string(static_cast<int>(std::abs(c.turn) * 100));
    return identifier(turn + "_hundredths_first_" + std::to_string(c.first) + "_speeds_" +
                      std::to_string(static_cast<int>(c.spread)) + "_tol_" + std::to_string(static_cast<int>(-std::log10(c.tolerance))) +
                      "_" + c.scene.name);
}

INSTANTIATE_TEST_SUITE_P(
    FillHunt39, PlateOverNearlyStraightCorner,
    ::testing::Values(DartCase{1.0, 0, 1.0, 1e-2, kUnit}, DartCase{1.0, 1, 1.0, 1e-3, kLarge},
                      DartCase{1.0, 3, 100.0, 1e-6, kSmall}, DartCase{3.0, 3, 1e4, 1e-2, kUnit},
                      DartCase{10.0, 1, 1.0, 1e-2, kLarge}, DartCase{10.0, 2, 100.0, 1e-6, kUnit},
                      DartCase{10.0, 0, 1e4, 1e-2, kSmall},
                      // Just beyond the thousandth of |du| |dv| the fit's share of du x dv may claim
                      // at a corner (sin 0.1 degrees is 1.7e-3).
                      DartCase{0.1, 3, 1.0, 1e-2, kUnit}, DartCase{0.1, 1, 1e4, 1e-3, kSmall},
                      DartCase{-0.1, 0, 1.0, 1e-2, kUnit}, DartCase{-0.1, 3, 1e4, 1e-2, kSmall},
                      // Within it (3.5e-4 to 8.7e-4), the corner read as its limit along the
                      // diagonal where the coarse net's share of du x dv allows.
                      DartCase{0.02, 1, 1.0, 1e-2, kLarge}, DartCase{0.02, 3, 1e4, 1e-2, kUnit},
                      DartCase{0.05, 2, 1.0, 1e-2, kUnit}, DartCase{-0.03, 0, 1.0, 1e-2, kSmall},
                      DartCase{-0.03, 2, 1e4, 1e-2, kUnit}),
    dartCaseName);

struct ShortSideCase {
    double length;  // of the short side, in tolerances
    bool overlap;   // its next side runs back along its last over half of it
    Scene scene;
};

class PlateBesideShortSide : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<ShortSideCase> {};

// The bottom side (0, 0)-(1, 0), then a short side up from (1, 0). Where the next side comes back
// down to the bottom and runs along it from x = 0.95 to 0.4 before it rises, the frame folds on
// itself there and must be refused for those two sides running along one another, however short
// the side between them. Where the next side rises straight, the frame is a convex quad with one
// short side: a plate exists and must be made.
TEST_P(PlateBesideShortSide, IsRefusedForTheOverlapOrMade)
{
    const ShortSideCase& c = GetParam();
    constexpr double kTolerance = 1e-4;
    const Placement place = tolvane::test_support::scenePlacement(c.scene, 3950, Vec3(0.3, 0.9, -0.5));
    const Vec2 a(0, 0), b(1, 0), up(1, c.length * kTolerance), top(0.2, 0.7);
    std::vector<Vec2> next{up, top};
    if (c.overlap)
        next = {up, Vec2(0.95, 0), Vec2(0.4, 0), top};
    const std::vector<int> sides{chordPolyline(place, {a, b}), chordPolyline(place, {b, up}),
                                 chordPolyline(place, next), chordPolyline(place, {top, a})};
    const double tolerance = kTolerance * place.scale;
    // Where the top's first leg, down from the short side's end, comes within the tolerance of the bottom.
    const double trueTo = c.length > 0 ? std::min(1.0, 0.95 + 0.05 / c.length) : 1.0;
    for (const PlateKind& kind : kPlateKinds) {
        SCOPED_TRACE(kindName(kind));
        const int plate = plateOf(sides, tolerance, kind.order, kind.fair);
        const std::string reason = plate > 0 ? "" : plateError();
        if (c.overlap) {
            // Arranged bottom, top, left, right: the bottom and the side across from it, 0 and 1.
            EXPECT_LE(plate, 0) << "made over a frame whose bottom and top run along one another over 0.55";
            const std::string words = "sides 0 and 1 run along one another over [";
            ASSERT_NE(reason.find(words), std::string::npos) << reason;
            const double from = figureAfter(reason, words);
            const double to = figureAfter(reason.substr(reason.find(words) + words.size()), ", ");
            EXPECT_NEAR(from, 0.4, 0.02) << reason;
            EXPECT_TRUE(to > 0.6 && to <= trueTo + 0.02) << "the top runs along the bottom up to " << trueTo << ": " << reason;
            continue;
        }
        if (plate <= 0) {
            ADD_FAILURE() << "refused, a convex quad with a side " << c.length << " tolerances long: " << reason;
            continue;
        }
        expectTheRegionOnce(plate, place, sides, tolerance);
    }
}

std::string shortSideName(const ::testing::TestParamInfo<ShortSideCase>& info)
{
    return identifier(std::string(info.param.overlap ? "overlap_" : "quad_") +
                      std::to_string(static_cast<int>(info.param.length * 10)) + "_tenths_" + info.param.scene.name);
}

INSTANTIATE_TEST_SUITE_P(FillHunt39, PlateBesideShortSide,
                         ::testing::Values(ShortSideCase{0.0, true, kUnit}, ShortSideCase{0.5, true, kLarge},
                                           ShortSideCase{2.0, true, kUnit}, ShortSideCase{10.0, true, kSmall},
                                           ShortSideCase{100.0, true, kUnit}, ShortSideCase{1.5, false, kUnit},
                                           ShortSideCase{2.0, false, kUnit}, ShortSideCase{2.0, false, kLarge},
                                           ShortSideCase{5.0, false, kUnit}, ShortSideCase{10.0, false, kLarge},
                                           ShortSideCase{100.0, false, kSmall}),
                         shortSideName);

// The unit normal the plate's points span about (u, v): central differences `h` either way,
// turned to face as `way`.
Vec3 differencedNormal(int plate, const Vec2& uv, double h, const Vec3& way)
{
    const auto at = [&](double du, double dv) { return evaluated(plate, uv.x() + du, uv.y() + dv).point; };
    const Vec3 n = (at(h, 0) - at(-h, 0)).cross(at(0, h) - at(0, -h)).normalized();
    return n.dot(way) < 0 ? -n : n;
}

// A sheet z = q(x, y) of a quadratic form: its height, its polar form (the middle control height
// of the quadratic Bézier lifting a straight line onto it) and its normal.
struct QuadraticSheet {
    const char* name;
    double xx, xy, yy; // q = xx x^2 + 2 xy x y + yy y^2

    double polar(const Vec2& p, const Vec2& q) const
    {
        return xx * p.x() * q.x() + xy * (p.x() * q.y() + p.y() * q.x()) + yy * p.y() * q.y();
    }
    // The direction d at p lifted onto the sheet: its tangent there.
    Vec3 lifted(const Vec2& d, const Vec2& p) const { return Vec3(d.x(), d.y(), 2 * polar(p, d)); }
    Vec3 normal(const Vec2& p) const
    {
        return Vec3(-2 * (xx * p.x() + xy * p.y()), -2 * (xy * p.x() + yy * p.y()), 1).normalized();
    }
};

const QuadraticSheet kSaddle{"saddle", 1.0, 0.0, -1.0};
const QuadraticSheet kTwisted{"twisted", 0.0, 0.5, 0.0};

// The straight line from p to q (plane coordinates) lifted onto the sheet: a quadratic Bézier.
int liftedLine(const Placement& place, const QuadraticSheet& sheet, const Vec2& p, const Vec2& q)
{
    const Vec2 m = 0.5 * (p + q);
    return tolvane::test_support::placedNurbs3(
        place, {Vec3(p.x(), p.y(), sheet.polar(p, p)), Vec3(m.x(), m.y(), sheet.polar(p, q)), Vec3(q.x(), q.y(), sheet.polar(q, q))},
        {1, 1, 1}, {0, 0, 0, 1, 1, 1}, 2);
}

struct LiftedCase {
    QuadraticSheet sheet;
    int first;        // the side listed first: puts the straight corner at another of the plate's corners
    double tolerance; // a share of the size
    Scene scene;
};

class PlateOnQuadraticSheet : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<LiftedCase> {};

// A triangle about the sheet's saddle point, its bottom split at the middle, lifted onto the sheet:
// the split is a straight corner, where du x dv is the fit's error and the normal is read as a
// limit. The sides fix only one tangent there, so the plate may tilt from the sheet about it (it
// does, by 20 degrees on the saddle and up to 31 on the twisted sheet, as far as 1e-3 in, every
// kind of plate): read at the straight corner, one ulp short of it and stepping in by 1e-12 to
// 1e-3, the normal must be the plate's own there, as its points 1e-4 in along the diagonal span it
// (central differences of 1e-5), to within 2 degrees, stand square to the lifted line through the
// corner to within 1 degree, and face the sheet's side, the way the plate's middle does.
TEST_P(PlateOnQuadraticSheet, FacesAsTheSheetAtTheStraightCorner)
{
    const LiftedCase& c = GetParam();
    const Placement place = tolvane::test_support::scenePlacement(c.scene, 3980 + c.first, Vec3(0.5, 0.5, 0.7));
    const Vec2 a(-0.6, -0.3), split(0.1, -0.5), b(0.8, -0.7), apex(-0.1, 0.6);
    std::vector<int> sides{liftedLine(place, c.sheet, a, split), liftedLine(place, c.sheet, split, b),
                           liftedLine(place, c.sheet, b, apex), liftedLine(place, c.sheet, apex, a)};
    std::rotate(sides.begin(), sides.begin() + c.first, sides.end());
    const Vec2 straight = plateCorner(1 - c.first);
    const Vec2 inward = inwardFrom(straight);
    const std::vector<Vec2> readings = cornerReadings(straight);
    for (const PlateKind& kind : kPlateKinds) {
        SCOPED_TRACE(kindName(kind));
        const int plate = plateOf(sides, c.tolerance * place.scale, kind.order, kind.fair);
        if (plate <= 0) {
            ADD_FAILURE() << "refused: " << plateError();
            continue;
        }
        const Evaluated middle = evaluated(plate, 0.5, 0.5);
        const Vec3 middleWay = middle.du.cross(middle.dv);
        const Vec3 along = (place.turn * c.sheet.lifted(b - a, split)).normalized();
        const Vec3 own = differencedNormal(plate, straight + 1e-4 * inward, 1e-5, middleWay);
        const Evaluated corner = evaluated(plate, straight.x(), straight.y());
        ASSERT_LT(corner.du.cross(corner.dv).norm(), 1e-6 * corner.du.norm() * corner.dv.norm())
            << "the split is not at the plate's corner (" << straight.x() << ", " << straight.y() << ")";
        for (const Vec2& uv : readings) {
            const Evaluated e = evaluated(plate, uv.x(), uv.y());
            const Vec3 local = tolvane::test_support::local3(place, e.point);
            Vec3 truth = place.turn * c.sheet.normal(local.head<2>());
            if (truth.dot(middleWay) < 0)
                truth = -truth;
            EXPECT_GT(e.normal.dot(own), std::cos(2 * kDegree)) << "at (u, v) = (" << uv.x() << ", " << uv.y()
                                            << ") the normal turns from the plate's own 1e-4 in";
            EXPECT_LT(std::abs(e.normal.dot(along)), std::sin(kDegree))
                << "at (u, v) = (" << uv.x() << ", " << uv.y() << ") the normal leans along the side through the corner";
            EXPECT_GT(e.normal.dot(truth), 0.0) << "at (u, v) = (" << uv.x() << ", " << uv.y()
                                                << ") the normal is turned over from the sheet's";
        }
    }
}

std::string liftedName(const ::testing::TestParamInfo<LiftedCase>& info)
{
    return identifier(std::string(info.param.sheet.name) + "_corner_" + std::to_string(info.param.first) + "_tol_" +
                      std::to_string(static_cast<int>(-std::log10(info.param.tolerance))) + "_" + info.param.scene.name);
}

INSTANTIATE_TEST_SUITE_P(FillHunt39, PlateOnQuadraticSheet,
                         ::testing::Values(LiftedCase{kSaddle, 0, 1e-2, kUnit}, LiftedCase{kSaddle, 1, 1e-6, kLarge},
                                           LiftedCase{kSaddle, 3, 1e-2, kLarge},
                                           LiftedCase{kTwisted, 0, 1e-6, kSmall}, LiftedCase{kTwisted, 1, 1e-2, kUnit},
                                           LiftedCase{kTwisted, 2, 1e-2, kLarge}),
                         liftedName);

struct SharpCase {
    double angle;     // degrees, of the kite's sharp corner
    int first;        // the corner listed first
    double tolerance; // a share of the size
    Scene scene;
};

class PlateOverSharpCorner : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<SharpCase> {};

// A kite with a corner of 0.03 to 3 degrees, its sides there a unit long and parting by more than
// the tolerance (a loose one only about a wider corner: the sides of a sharper lie within it): convex, so its bilinear map folds nowhere and a plate must be made. Where the
// corner is sharper than a thousandth (du x dv is read as its limit where the fit's share allows)
// the plate must still be the region once, and its normal at the sharp corner, one ulp short of it
// and stepping in by 1e-12 to 1e-3, the plane's, facing as the plate's middle does.
TEST_P(PlateOverSharpCorner, IsTheRegionOnceFacingThePlane)
{
    const SharpCase& c = GetParam();
    const Placement place = tolvane::test_support::scenePlacement(c.scene, 3990 + c.first, Vec3(0.2, -0.9, 0.6));
    const Vec2 b(1, 0), d(std::cos(c.angle * kDegree), std::sin(c.angle * kDegree));
    std::vector<Vec2> corners{Vec2(0, 0), b, 0.55 * (b + d), d};
    std::rotate(corners.begin(), corners.begin() + c.first, corners.end());
    std::vector<int> sides;
    for (std::size_t k = 0; k < 4; ++k)
        sides.push_back(chordPolyline(place, {corners[k], corners[(k + 1) % 4]}));
    const Vec2 sharp = plateCorner(-c.first);
    const std::vector<Vec2> readings = cornerReadings(sharp);
    const double tolerance = c.tolerance * place.scale;
    for (const PlateKind& kind : kPlateKinds) {
        SCOPED_TRACE(kindName(kind));
        const int plate = plateOf(sides, tolerance, kind.order, kind.fair);
        if (plate <= 0) {
            ADD_FAILURE() << "refused, a convex kite: " << plateError();
            continue;
        }
        expectTheRegionOnce(plate, place, sides, tolerance);
        const Evaluated middle = evaluated(plate, 0.5, 0.5);
        const Vec3 plane = middle.du.cross(middle.dv).dot(place.normal()) < 0 ? -place.normal() : place.normal();
        for (const Vec2& uv : readings)
            EXPECT_GT(evaluated(plate, uv.x(), uv.y()).normal.dot(plane), 0.9999)
                << "at (u, v) = (" << uv.x() << ", " << uv.y() << ") the normal strays from the plane's";
    }
}

std::string sharpName(const ::testing::TestParamInfo<SharpCase>& info)
{
    return identifier(std::to_string(static_cast<int>(info.param.angle * 100)) + "_hundredths_first_" +
                      std::to_string(info.param.first) + "_tol_" +
                      std::to_string(static_cast<int>(-std::log10(info.param.tolerance))) + "_" + info.param.scene.name);
}

INSTANTIATE_TEST_SUITE_P(FillHunt39, PlateOverSharpCorner,
                         ::testing::Values(SharpCase{0.03, 0, 1e-4, kUnit}, SharpCase{0.03, 1, 1e-6, kLarge},
                                           SharpCase{0.03, 2, 1e-4, kSmall},
                                           SharpCase{0.3, 3, 1e-3, kLarge}, SharpCase{3.0, 1, 1e-2, kUnit}),
                         sharpName);

} // namespace
