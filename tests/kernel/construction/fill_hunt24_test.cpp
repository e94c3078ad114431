// Fills and scan sheets over inputs no other hunt draws: a square whose one side hides a corner of
// 30 to 179 degrees (two lines joined by a double knot, bulging out or dented in, its two halves run
// at the same speed or at 1:1000); a square whose side runs along a line at speeds 1:1000 and whose
// opposite side has 57 inner knots; polygons of 9 and 12 sides, lines and arcs, one side a thousandth
// of the others; a lens of two arcs (two sides, and the same lens with one arc split); plates whose
// frame mixes a line with a degree 9 side or hides a corner in one side, and frames on a cylinder
// and a cone; HRBF sheets of clouds whose normal constraints are turned by 0.01 to 0.1 rad, whose
// points come in pairs 1e-9 apart with heights 1e-9 apart, scanned along lines 1e-3 dense and 0.1
// apart, and a half cylinder standing up, which no height sheet is. At sizes 1, 1e-4 and 1e5 (the
// small and large a thousand sizes out), turned. The planar fills are judged by the loop's own area
// and outline, the plates on sheets by the closed-form sheet and its normal, the HRBF sheets by
// their closed-form heights.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/hard_fitting.h"
#include "support/hrbf_sheet_measures.h"
#include "support/node_fill_measure.h"
#include "support/placed_curves.h"
#include "support/refusal_figure.h"
#include "support/sheet_cells.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/surface.h"

#include "interface/construction/tolvane_nsided.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

using tolvane::test_support::Placement;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

constexpr double kPi = std::numbers::pi;

using Scene = tolvane::test_support::PlacedScene;

const Scene kScenes[] = {{"unit", 1.0, 0.0}, {"1e-4 far", 1e-4, 1e3}, {"1e5 far", 1e5, 1e3}};

Placement scenePlace(const Scene& scene, std::uint64_t seed)
{
    return scenePlacement(scene, seed, Vec3(0.8, -1, 0.5));
}

std::vector<double> clampedKnots(int count, int degree, const std::vector<double>& inner)
{
    std::vector<double> knots(static_cast<std::size_t>(degree + 1), 0.0);
    knots.insert(knots.end(), inner.begin(), inner.end());
    knots.insert(knots.end(), static_cast<std::size_t>(degree + 1), 1.0);
    EXPECT_EQ(static_cast<int>(knots.size()), count + degree + 1);
    return knots;
}

// The straight line from a to b as a degree 2 curve that hides a corner at `apex`: a double knot
// at `split` (the first half's share of the parameter), so the two lines run at the speeds the
// split gives them.
int hiddenCorner(const Placement& place, const Vec2& a, const Vec2& apex, const Vec2& b, double split)
{
    const auto at = [](const Vec2& p) { return Vec3(p.x(), p.y(), 0.0); };
    return placedNurbs3(place, {at(a), at(0.5 * (a + apex)), at(apex), at(0.5 * (apex + b)), at(b)},
                       std::vector<double>(5, 1.0), clampedKnots(5, 2, {split, split}), 2);
}

// A planar loop in its own units and what a fill of it must do: its area and outline, and whether
// it turns one way only (every fill must be made) or has a reflex corner (a fill may be refused,
// naming where); the share of its first side's interval at a corner hidden there, if any.
struct PlanarLoop {
    std::string name;
    Placement place;
    std::vector<int> sides;
    bool convex = true;
    double hidden = -1.0;
};

// The loop's outline, 300 points along each side and the hidden corner, in its own units.
std::vector<Vec2> outlineOf(const PlanarLoop& loop)
{
    std::vector<Vec2> outline;
    for (std::size_t side = 0; side < loop.sides.size(); ++side)
        for (int k = 0; k < 300; ++k) {
            const double share = k / 300.0, next = (k + 1) / 300.0;
            outline.push_back(tolvane::test_support::curvePoint(loop.sides[side], loop.place, share));
            if (side == 0 && loop.hidden > share && loop.hidden < next)
                outline.push_back(tolvane::test_support::curvePoint(loop.sides[side], loop.place, loop.hidden));
        }
    return outline;
}

// The fans and the corner quads of the loop, each made and judged by the loop's area, plane and
// outline, or (for a loop with a reflex corner) refused naming the curve or corner.
void expectFillsHold(const PlanarLoop& loop)
{
    const auto outline = outlineOf(loop);
    const double area = std::abs(tolvane::test_support::shoelace(outline));
    for (const bool quads : {false, true}) {
        SCOPED_TRACE(loop.name + (quads ? " corner quads" : " fans"));
        const auto made = tolvane::test_support::fillPatches(loop.sides, quads);
        if (made.code != 0) {
            EXPECT_FALSE(loop.convex) << "a loop turning one way refused: " << made.reason;
            EXPECT_NE(made.reason.find("curve"), std::string::npos) << "refused naming no curve: " << made.reason;
            continue;
        }
        const auto m = tolvane::test_support::measureNodes(loop.place, tolvane::test_support::outsideOf(outline), made.patches);
        tolvane::test_support::expectFlatRegionFilledOnce(m, area, loop.place);
    }
}

// The RBF patch of the loop at a position tolerance of 1e-4 of its size: its boundary within that
// of every curve (measured at 400 points per curve) and the patch in the loop's plane, or a refusal
// that names the figure it missed.
void expectRbfHolds(const PlanarLoop& loop)
{
    SCOPED_TRACE(loop.name + " rbf");
    std::vector<double> handles(loop.sides.begin(), loop.sides.end());
    const double tolerance = 1e-4 * loop.place.scale;
    int surface = 0;
    NSidedQualityMetrics metrics{};
    char error[512] = {};
    const int code = create_nsided_patch_rbf(handles.data(), static_cast<int>(handles.size()), nullptr, nullptr,
                                             nullptr, 8, 8, 0.5, 0, 0.0, 0, tolerance, 0.0, 0.0,
                                             1e-6 * loop.place.scale, &surface, &metrics, error, sizeof error);
    if (code != 0) {
        EXPECT_TRUE(tolvane::test_support::namesAFigure(error)) << "refused naming no figure: " << error;
        return;
    }
    const auto surfaces = tolvane::test_support::patchSurfaces({surface});
    ASSERT_EQ(surfaces.size(), 1u);
    const double miss = tolvane::test_support::farthestOffTheSides(*surfaces.front(), loop.sides);
    EXPECT_LE(miss, tolerance * (1.0 + 1e-6) + farRounding(loop.place) * loop.place.scale)
        << "the patch leaves its boundary";
    const auto d = surfaces.front()->getParameterDomain();
    double off = 0.0;
    for (int i = 0; i <= 40; ++i)
        for (int j = 0; j <= 40; ++j)
            off = std::max(off, std::abs(loop.place.height(
                                    surfaces.front()->evaluate(d.uMin + d.uLength() * i / 40, d.vMin + d.vLength() * j / 40).asVector())));
    EXPECT_LE(off, 1e-4 + farRounding(loop.place)) << "the patch leaves the loop's plane";
}

class FillHunt24 : public tolvane_test::RegistryTest {};

// A unit square whose bottom side hides a corner of `angle` degrees at its middle, bulging out (or
// dented in), the first of its two lines run `speed` times as fast as the second.
PlanarLoop squareWithHiddenCorner(const Placement& place, double angle, bool dented, double speed)
{
    const double h = 0.5 / std::tan(0.5 * angle * kPi / 180.0) * (dented ? 1.0 : -1.0);
    const double split = 1.0 / (1.0 + speed);
    PlanarLoop loop{"", place, {}, !dented, split};
    loop.sides = {hiddenCorner(place, Vec2(0, 0), Vec2(0.5, h), Vec2(1, 0), split),
                  tolvane::test_support::placedLine(place, Vec2(1, 0), Vec2(1, 1)),
                  tolvane::test_support::placedLine(place, Vec2(1, 1), Vec2(0, 1)),
                  tolvane::test_support::placedLine(place, Vec2(0, 1), Vec2(0, 0))};
    loop.name = std::to_string(angle) + (dented ? " dented" : " bulging") + " speed " + std::to_string(speed);
    return loop;
}

TEST_F(FillHunt24, ASideHidingACornerIsFilledOnceOrRefusedNamingTheCurve)
{
    std::uint64_t seed = 2400;
    for (const Scene& scene : kScenes)
        for (const double angle : {30.0, 55.0, 179.0})
            for (const bool dented : {false, true})
                for (const double speed : {1.0, 1e-3}) {
                    if (dented && angle < 54.0)
                        continue; // a dent that deep reaches the opposite side
                    SCOPED_TRACE(scene.name);
                    const auto loop = squareWithHiddenCorner(scenePlace(scene, ++seed), angle, dented, speed);
                    expectFillsHold(loop);
                    expectRbfHolds(loop);
                }
}

// The square dented by a hidden corner of 55 degrees (its apex 0.04 below the top): a U that no
// centre sees whole, so the fans and the corner quads are refused, but the loop's Coons patch spans
// it once (facing 1, area 0.519754468 as the loop's). It must whether the dented side runs evenly
// or its first line a thousandth as fast as its second: the patch joins opposite sides at equal
// parameters, and read on the side's own parameter the slow line would drag the rulings into a
// fold.
TEST_F(FillHunt24, AHoleFilledWhenItsSideRunsEvenlyIsFilledWhenItRunsUnevenly)
{
    std::uint64_t seed = 2440;
    for (const Scene& scene : kScenes) {
        SCOPED_TRACE(scene.name);
        const Placement place = scenePlace(scene, ++seed);
        for (const double speed : {1.0, 1e-3}) {
            const auto loop = squareWithHiddenCorner(place, 55.0, true, speed);
            const auto made = tolvane::test_support::fillPatches(loop.sides, true);
            ASSERT_EQ(made.code, 0) << loop.name << ": " << made.reason;
            const auto outline = outlineOf(loop);
            const auto m = tolvane::test_support::measureNodes(place, tolvane::test_support::outsideOf(outline), made.patches);
            EXPECT_GT(m.least_facing, 0.0) << loop.name;
            EXPECT_NEAR(m.area, std::abs(tolvane::test_support::shoelace(outline)), 1e-3 * m.area) << loop.name;
        }
    }
}

// The square's bottom a straight cubic whose speed runs from 1 to about 1000; its top a clamped
// cubic of 60 points (57 inner knots) along y = 1 + 0.2 sin(pi x).
TEST_F(FillHunt24, SidesOfUnevenSpeedOrManyKnotsAreFilledOnce)
{
    std::uint64_t seed = 2450;
    for (const Scene& scene : kScenes) {
        SCOPED_TRACE(scene.name);
        const Placement place = scenePlace(scene, ++seed);
        const double e = 1.0 / 3000.0;
        std::vector<Vec2> top;
        for (int k = 0; k < 60; ++k) {
            const double x = 1.0 - k / 59.0;
            top.emplace_back(x, 1.0 + 0.2 * std::sin(kPi * x));
        }
        PlanarLoop loop{"uneven and knotted", place,
                        {tolvane::test_support::placedBezier(place, {Vec2(0, 0), Vec2(e, 0), Vec2(2 * e, 0), Vec2(1, 0)}),
                         tolvane::test_support::placedLine(place, Vec2(1, 0), Vec2(1, 1)), 0,
                         tolvane::test_support::placedLine(place, Vec2(0, 1), Vec2(0, 0))},
                        true};
        const auto points = tolvane::test_support::worldPoints(place, top);
        loop.sides[2] = create_curve_bspline_clamped(points.data(), 60, 3);
        ASSERT_GT(loop.sides[2], 0) << tolvane_test::lastError();
        expectFillsHold(loop);
        expectRbfHolds(loop);
    }
}

// A regular polygon of n - 1 corners on the unit circle, one corner cut by a side a thousandth of
// the others long; every other side an arc bulging out by a tenth of its half length, or a line.
PlanarLoop polygonWithTinySide(const Placement& place, int n, bool arcs)
{
    const int corners = n - 1;
    std::vector<Vec2> v;
    for (int k = 0; k < corners; ++k)
        v.emplace_back(std::cos(2 * kPi * k / corners), std::sin(2 * kPi * k / corners));
    const double side = (v[1] - v[0]).norm();
    // Cut corner 0 so that the new side is 1e-3 of a side long: along each neighbour by d.
    const double inner = kPi * (corners - 2) / corners;
    const double d = 0.5e-3 * side / std::sin(0.5 * inner);
    std::vector<Vec2> polygon{v[0] + d * (v[1] - v[0]).normalized()};
    for (int k = 1; k < corners; ++k)
        polygon.push_back(v[k]);
    polygon.push_back(v[0] + d * (v[corners - 1] - v[0]).normalized());
    PlanarLoop loop{std::to_string(n) + (arcs ? " sides of arcs" : " sides of lines"), place, {}, true};
    for (std::size_t k = 0; k < polygon.size(); ++k) {
        const Vec2 a = polygon[k], b = polygon[(k + 1) % polygon.size()];
        const bool tiny = k + 1 == polygon.size();
        if (!arcs || tiny || k % 2 == 1) {
            loop.sides.push_back(tolvane::test_support::placedLine(place, a, b));
            continue;
        }
        // The arc through a and b whose sagitta is a tenth of the half chord, bulging outward.
        const double half = 0.5 * (b - a).norm(), sagitta = 0.1 * half;
        const double radius = (half * half + sagitta * sagitta) / (2 * sagitta);
        const Vec2 mid = 0.5 * (a + b), outward(b.y() - a.y(), a.x() - b.x());
        const Vec2 centre = mid - (radius - sagitta) * outward.normalized();
        const double from = std::atan2(a.y() - centre.y(), a.x() - centre.x());
        double to = std::atan2(b.y() - centre.y(), b.x() - centre.x());
        if (to < from)
            to += 2 * kPi;
        loop.sides.push_back(tolvane::test_support::placedArc(place, centre, radius, from, to));
    }
    return loop;
}

TEST_F(FillHunt24, NineToTwelveSidesWithOneAThousandthOfTheOthersAreFilledOnce)
{
    std::uint64_t seed = 2470;
    for (const Scene& scene : kScenes)
        for (const auto& [n, arcs] : {std::pair{9, false}, std::pair{9, true}, std::pair{12, true}}) {
            SCOPED_TRACE(scene.name);
            const auto loop = polygonWithTinySide(scenePlace(scene, ++seed), n, arcs);
            ASSERT_EQ(static_cast<int>(loop.sides.size()), n);
            // The arcs start and end where the loop's corners are.
            for (std::size_t k = 0; k < loop.sides.size(); ++k) {
                const Vec3 end = tolvane::test_support::curveAt(loop.sides[k], 1.0);
                const Vec3 next = tolvane::test_support::curveAt(loop.sides[(k + 1) % loop.sides.size()], 0.0);
                ASSERT_LE((end - next).norm(), 1e-9 * loop.place.scale + farRounding(loop.place) * loop.place.scale);
            }
            expectFillsHold(loop);
            expectRbfHolds(loop);
        }
}

// Two arcs of radius 1 about (0, ±0.6) meeting at (±0.8, 0): a lens of area 2 (acos 0.6 - 0.48).
// Two sides are too few for any fill, which says so; with one arc split at its middle the lens is
// filled once.
TEST_F(FillHunt24, ALensOfTwoArcsIsRefusedAsTwoSidesAndFilledAsThree)
{
    std::uint64_t seed = 2490;
    const double a = std::acos(0.6); // the half angle each arc spans about its centre
    for (const Scene& scene : kScenes) {
        SCOPED_TRACE(scene.name);
        const Placement place = scenePlace(scene, ++seed);
        const int lower = tolvane::test_support::placedArc(place, Vec2(0, 0.6), 1.0, -0.5 * kPi - a, -0.5 * kPi + a);
        const int upper = tolvane::test_support::placedArc(place, Vec2(0, -0.6), 1.0, 0.5 * kPi - a, 0.5 * kPi + a);
        std::vector<int> two{lower, upper};
        double centre[3] = {};
        int patches[4] = {}, count = 0;
        EXPECT_NE(create_nsided_triangular_patches(two.data(), 2, centre, 0, patches, &count), 0);
        EXPECT_NE(create_nsided_quad_dominant_patches(two.data(), 2, centre, 0, patches, &count), 0);
        std::vector<double> handles{double(lower), double(upper)};
        int surface = 0;
        EXPECT_NE(create_nsided_patch_rbf(handles.data(), 2, nullptr, nullptr, nullptr, 8, 8, 0.5, 0, 0, 0, 1e-4, 0, 0,
                                          1e-6, &surface, nullptr, nullptr, 0),
                  0);

        PlanarLoop loop{"lens of three", place,
                        {tolvane::test_support::placedArc(place, Vec2(0, 0.6), 1.0, -0.5 * kPi - a, -0.5 * kPi),
                         tolvane::test_support::placedArc(place, Vec2(0, 0.6), 1.0, -0.5 * kPi, -0.5 * kPi + a), upper},
                        true};
        const double truth = 2.0 * (std::acos(0.6) - 0.48);
        EXPECT_NEAR(std::abs(tolvane::test_support::shoelace(outlineOf(loop))), truth, 1e-5 * truth);
        expectFillsHold(loop);
        expectRbfHolds(loop);
    }
}

using tolvane::test_support::plateError;
using tolvane::test_support::plateOf;

// The plates drawn: the plain Coons interpolant, and faired at G0, G1 and G2.
const std::pair<int, bool> kPlateKinds[] = {{0, false}, {0, true}, {1, true}, {2, true}};

// Over a 40 x 40 grid of the plate's cells: the least facing of du x dv against the sheet's normal
// and the farthest it stands off the sheet, both in the frame's own units; along its four edges
// the farthest it stands off the frame's outline (seen in the frame's plan).
struct PlateMeasure {
    double least_facing = 1.0;
    double most_facing = -1.0;
    double off = 0.0;
    double edge_off = 0.0;
    // The facing of the side it turns to, which either way round the frame may be.
    double facing() const { return least_facing > 0.0 ? least_facing : -most_facing; }
};

PlateMeasure measurePlate(int plate, const Placement& place, const std::function<Vec3(const Vec3&)>& normal,
                          const std::function<double(const Vec3&)>& off, const std::vector<int>& sides)
{
    PlateMeasure m;
    const auto surfaces = tolvane::test_support::patchSurfaces({plate});
    if (surfaces.size() != 1)
        return m;
    const auto& s = *surfaces.front();
    const auto d = s.getParameterDomain();
    const auto cells = tolvane::test_support::measureSheetCells(s, place, normal, off, 40);
    m.least_facing = cells.least_facing;
    m.most_facing = cells.most_facing;
    m.off = cells.off;
    // The frame densely, in 3D, and the plate's edges against it.
    std::vector<Vec3> frame;
    for (const int side : sides)
        for (int k = 0; k < 1000; ++k)
            frame.push_back(local3(place, tolvane::test_support::curveAt(side, k / 1000.0)));
    for (int edge = 0; edge < 4; ++edge)
        for (int k = 0; k <= 200; ++k) {
            const double t = k / 200.0;
            const double u = edge == 0 ? t : edge == 1 ? 1.0 : edge == 2 ? 1.0 - t : 0.0;
            const double v = edge == 0 ? 0.0 : edge == 1 ? t : edge == 2 ? 1.0 : 1.0 - t;
            const Vec3 q = local3(place, s.evaluate(d.uMin + u * d.uLength(), d.vMin + v * d.vLength()).asVector());
            double best = std::numeric_limits<double>::infinity();
            for (std::size_t f = 0; f < frame.size(); ++f) {
                const Vec3 a = frame[f], b = frame[(f + 1) % frame.size()];
                const double w = std::clamp((q - a).dot(b - a) / std::max((b - a).squaredNorm(), 1e-300), 0.0, 1.0);
                best = std::min(best, (a + w * (b - a) - q).norm());
            }
            m.edge_off = std::max(m.edge_off, best);
        }
    return m;
}

// A unit square frame of a straight bottom (degree 1), a right side of degree 9 bulging out by up
// to 0.3, a top arc bulging up by 0.2 and a straight left side (a cubic): the plate must be the
// plane, face one way, meet the frame and cover the area inside it once.
TEST_F(FillHunt24, APlanarFrameOfDegreesOneToNineGivesThePlane)
{
    std::uint64_t seed = 2500;
    for (const Scene& scene : kScenes) {
        SCOPED_TRACE(scene.name);
        const Placement place = scenePlace(scene, ++seed);
        std::vector<Vec3> right;
        for (int k = 0; k <= 9; ++k)
            right.emplace_back(1.0 + 0.3 * std::sin(kPi * k / 9.0), k / 9.0, 0.0);
        const double r = (0.25 + 0.04) / 0.4; // through (0, 1), (1, 1) with sagitta 0.2
        const double half = std::asin(0.5 / r);
        const std::vector<int> sides{
            placedNurbs3(place, {Vec3(0, 0, 0), Vec3(1, 0, 0)}, {1, 1}, {0, 0, 1, 1}, 1),
            placedNurbs3(place, right, std::vector<double>(10, 1.0), clampedKnots(10, 9, {}), 9),
            tolvane::test_support::placedArc(place, Vec2(0.5, 1.2 - r), r, 0.5 * kPi - half, 0.5 * kPi + half),
            tolvane::test_support::placedBezier(place, {Vec2(0, 1), Vec2(0, 2.0 / 3), Vec2(0, 1.0 / 3), Vec2(0, 0)})};
        // The arc runs from (1, 1) to (0, 1): counter-clockwise about its centre above the square.
        const auto outline = tolvane::test_support::drawnOutline(sides, place, 2000);
        const double area = std::abs(tolvane::test_support::shoelace(outline));
        for (const auto& [order, fair] : kPlateKinds) {
                SCOPED_TRACE("G" + std::to_string(order) + (fair ? " faired" : " plain"));
                const int plate = plateOf(sides, 1e-6 * place.scale, order, fair);
                ASSERT_GT(plate, 0) << plateError();
                const auto m = measurePlate(
                    plate, place, [](const Vec3&) { return Vec3(0, 0, 1); }, [](const Vec3& q) { return std::abs(q.z()); },
                    sides);
                const double bound = 1e-5 + farRounding(place);
                EXPECT_LE(m.off, bound) << "the plate leaves the plane";
                EXPECT_LE(m.edge_off, bound) << "the plate's edges leave the frame";
                const auto fill = tolvane::test_support::measureNodes(place, tolvane::test_support::outsideOf(outline), {plate});
                EXPECT_TRUE(fill.least_facing > 0.0 || fill.most_facing < 0.0) << "a cell turns over";
                EXPECT_NEAR(fill.area, area, 2e-3 * area) << "the plate overlaps itself or leaves gaps";
                EXPECT_LE(fill.outside, bound) << "the plate leaves the outline";
            }
    }
}

// The square bulging below by a corner of 150 degrees hidden in its bottom side, its two lines run
// evenly or at 1:1000: the plain and the G2 faired plate must be the plane, meet the frame (the
// hidden corner too) and cover the area inside it once.
TEST_F(FillHunt24, APlateOverASideHidingACornerGivesThePlane)
{
    std::uint64_t seed = 2510;
    for (const Scene& scene : kScenes)
        for (const double speed : {1.0, 1e-3}) {
            SCOPED_TRACE(std::string(scene.name) + " speed " + std::to_string(speed));
            const auto loop = squareWithHiddenCorner(scenePlace(scene, ++seed), 150.0, false, speed);
            const auto outline = outlineOf(loop);
            const double area = std::abs(tolvane::test_support::shoelace(outline));
            const double bound = 1e-5 + farRounding(loop.place);
            for (const auto& [order, fair] : {std::pair{0, false}, std::pair{2, true}}) {
                SCOPED_TRACE("G" + std::to_string(order) + (fair ? " faired" : " plain"));
                const int plate = plateOf(loop.sides, 1e-6 * loop.place.scale, order, fair);
                if (plate <= 0) {
                    ADD_FAILURE() << "refused: " << plateError();
                    continue;
                }
                const auto edges = measurePlate(
                    plate, loop.place, [](const Vec3&) { return Vec3(0, 0, 1); },
                    [](const Vec3& q) { return std::abs(q.z()); }, loop.sides);
                EXPECT_LE(edges.off, bound) << "the plate leaves the plane";
                EXPECT_LE(edges.edge_off, bound) << "the plate's edges leave the frame";
                const auto fill = tolvane::test_support::measureNodes(loop.place, tolvane::test_support::outsideOf(outline), {plate});
                EXPECT_TRUE(fill.least_facing > 0.0 || fill.most_facing < 0.0)
                    << "a cell turns over: facing from " << fill.least_facing << " to " << fill.most_facing;
                EXPECT_NEAR(fill.area, area, 1e-3 * area) << "the plate overlaps itself or leaves gaps";
                EXPECT_LE(fill.outside, bound) << "the plate leaves the outline";
            }
            }
}

// The exact rational quadratic arc about the z axis of radius r at height z from angle -a to a.
int axisArc(const Placement& place, double r, double z, double a, bool backwards)
{
    const double w = std::cos(a);
    std::vector<Vec3> control{Vec3(r * std::cos(a), -r * std::sin(a), z), Vec3(r / w, 0, z),
                              Vec3(r * std::cos(a), r * std::sin(a), z)};
    if (backwards)
        std::reverse(control.begin(), control.end());
    return placedNurbs3(place, control, {1, w, 1}, {0, 0, 0, 1, 1, 1}, 2);
}

// Frames on a cylinder (radii 1 and 1) and a cone (radii 1 and 0.4) about z, of height 1 and a
// quarter turn: two arcs and the two straight lines between their ends. The Coons patch of such a
// frame is the sheet; the plain plate is held to the sheet within 1e-4 of the frame's size, the
// faired ones to face the sheet's way everywhere and meet the frame; the G1 and G2 plates keep the
// sheet's normal along the frame.
TEST_F(FillHunt24, PlatesOnCylinderAndConeFramesFollowTheSheet)
{
    std::uint64_t seed = 2520;
    const double a = 0.25 * kPi;
    for (const Scene& scene : kScenes)
        for (const double top : {1.0, 0.4}) {
            SCOPED_TRACE(std::string(scene.name) + (top == 1.0 ? " cylinder" : " cone"));
            const Placement place = scenePlace(scene, ++seed);
            const Vec3 b0(std::cos(a), -std::sin(a), 0), b1(std::cos(a), std::sin(a), 0);
            const Vec3 t0 = Vec3(top * b0.x(), top * b0.y(), 1), t1 = Vec3(top * b1.x(), top * b1.y(), 1);
            const std::vector<int> sides{axisArc(place, 1.0, 0.0, a, false),
                                         placedNurbs3(place, {b1, t1}, {1, 1}, {0, 0, 1, 1}, 1),
                                         axisArc(place, top, 1.0, a, true),
                                         placedNurbs3(place, {t0, b0}, {1, 1}, {0, 0, 1, 1}, 1)};
            // The sheet through r = 1 - (1 - top) z: its off and its outward normal.
            const double slope = 1.0 - top;
            const auto off = [slope](const Vec3& q) {
                return std::abs(std::hypot(q.x(), q.y()) - (1.0 - slope * q.z())) / std::hypot(1.0, slope);
            };
            const auto normal = [slope](const Vec3& q) {
                const Vec2 radial = q.head<2>().normalized();
                return Vec3(Vec3(radial.x(), radial.y(), slope).normalized());
            };
            for (const auto& [order, fair] : kPlateKinds) {
                    SCOPED_TRACE("G" + std::to_string(order) + (fair ? " faired" : " plain"));
                    const int plate = plateOf(sides, 1e-6 * place.scale, order, fair);
                    ASSERT_GT(plate, 0) << plateError();
                    const auto m = measurePlate(plate, place, normal, off, sides);
                    EXPECT_GT(m.facing(), 0.5) << "the plate turns away from the sheet";
                    EXPECT_LE(m.edge_off, 1e-5 + farRounding(place)) << "the plate's edges leave the frame";
                    if (!fair) {
                        EXPECT_LE(m.off, 1e-4 + farRounding(place)) << "the plain plate leaves the sheet";
                    }
                    if (order >= 1) {
                        EXPECT_GT(m.facing(), 0.9) << "the plate's normal strays far from the sheet's";
                    }
                }
        }
}

// --- HRBF sheets --------------------------------------------------------------------------------

// A cloud of the sheet z = 0.3 (x^2 + y^2) - 0.2 x y over [0, 1]^2, placed at shift + size (x, y, z),
// its points and its truth; no normal constraint yet.
tolvane::test_support::HrbfSheet bowlCloud(double size, double shift)
{
    tolvane::test_support::HrbfSheet sheet;
    sheet.family = "bowl";
    sheet.size = size;
    sheet.shift = {shift, shift, shift};
    sheet.height = [size, shift](double x, double y) {
        const double u = (x - shift) / size, v = (y - shift) / size;
        return shift + size * (0.3 * (u * u + v * v) - 0.2 * u * v);
    };
    sheet.box = {shift, shift + size, shift, shift + size};
    return sheet;
}

void addPoint(tolvane::test_support::HrbfSheet& sheet, double u, double v, double dz = 0.0)
{
    const double x = sheet.shift[0] + sheet.size * u, y = sheet.shift[1] + sheet.size * v;
    sheet.points.insert(sheet.points.end(), {x, y, sheet.height(x, y) + sheet.size * dz});
}

// The sheet's normal at (u, v) turned by `turn` rad about a direction in the tangent plane at
// angle `about`.
void addNormal(tolvane::test_support::HrbfSheet& sheet, double u, double v, double turn, double about)
{
    const Vec3 n = Vec3(-(0.6 * u - 0.2 * v), -(0.6 * v - 0.2 * u), 1.0).normalized();
    const Vec3 t = n.cross(Vec3(std::cos(about), std::sin(about), 0.0)).normalized();
    const Vec3 turned = Eigen::AngleAxisd(turn, t) * n;
    const double x = sheet.shift[0] + sheet.size * u, y = sheet.shift[1] + sheet.size * v;
    sheet.constraint.insert(sheet.constraint.end(),
                            {x, y, sheet.height(x, y), turned.x(), turned.y(), turned.z(), 1.0});
}

// The sheet made, judged over every cell of its net against the closed-form heights within the
// refusal's own bound (5e-3 of the box's extent, beside the rounding far out), or refused naming
// the figure it missed.
void expectSheetHolds(const tolvane::test_support::HrbfSheet& sheet)
{
    const int surface = tolvane::test_support::createHrbf(sheet);
    if (surface <= 0) {
        EXPECT_TRUE(tolvane::test_support::namesAFigure(tolvane_test::lastError()))
            << "refused naming no figure: " << tolvane_test::lastError();
        return;
    }
    const auto* made = orn_internal::getSurfaceAs<orn::geometry::BSplineSurface>(surface);
    ASSERT_NE(made, nullptr);
    const double extent = std::max(sheet.box[1] - sheet.box[0], sheet.box[3] - sheet.box[2]);
    EXPECT_LE(tolvane::test_support::heightErrorOverEveryCell(*made, sheet),
              5e-3 * extent + 1e-12 * tolvane::test_support::farthestCoordinate(sheet))
        << "the sheet leaves the cloud's heights";
}

// Size, shift and the turn of the normal constraints of each scene.
const double kSheetScenes[][3] = {{1.0, 0.0, 0.01}, {1e-4, 0.1, 0.05}, {1e5, 1e8, 0.1}};

TEST_F(FillHunt24, NormalConstraintsTurnedByAHundredthToATenthOfARadian)
{
    for (const auto& scene : kSheetScenes) {
        SCOPED_TRACE("size " + std::to_string(scene[0]) + " turn " + std::to_string(scene[2]));
        auto sheet = bowlCloud(scene[0], scene[1]);
        for (int i = 0; i < 16; ++i)
            for (int j = 0; j < 16; ++j)
                addPoint(sheet, i / 15.0, j / 15.0);
        for (int k = 0; k < 5; ++k)
            addNormal(sheet, 0.1 + 0.2 * k, 0.9 - 0.2 * k, scene[2], 1.3 * k);
        expectSheetHolds(sheet);
    }
}

TEST_F(FillHunt24, PointsGivenTwice1e9ApartWithHeights1e9Apart)
{
    for (const auto& scene : kSheetScenes) {
        SCOPED_TRACE("size " + std::to_string(scene[0]));
        auto sheet = bowlCloud(scene[0], scene[1]);
        for (int i = 0; i < 12; ++i)
            for (int j = 0; j < 12; ++j) {
                addPoint(sheet, i / 11.0, j / 11.0);
                addPoint(sheet, i / 11.0 + ((i + j) % 2 ? 1e-9 : 0.0), j / 11.0 + 1e-9, (i % 2 ? 1e-9 : -1e-9));
            }
        addNormal(sheet, 0.5, 0.5, 0.0, 0.0);
        expectSheetHolds(sheet);
    }
}

// Four lines 0.1 apart across y, each of 99 points 1e-3 apart along x: a strip a third as long as
// it is wide, dense one way and sparse the other.
TEST_F(FillHunt24, ScanLinesDenseAlongAndSparseAcross)
{
    for (const auto& scene : kSheetScenes) {
        SCOPED_TRACE("size " + std::to_string(scene[0]));
        auto sheet = bowlCloud(scene[0], scene[1]);
        for (int line = 0; line < 4; ++line)
            for (int k = 0; k < 99; ++k)
                addPoint(sheet, 0.4 + 1e-3 * k, 0.05 + 0.1 * line);
        sheet.box = {sheet.shift[0] + 0.4 * sheet.size, sheet.shift[0] + 0.498 * sheet.size,
                     sheet.shift[1] + 0.05 * sheet.size, sheet.shift[1] + 0.35 * sheet.size};
        addNormal(sheet, 0.45, 0.15, 0.0, 0.0);
        expectSheetHolds(sheet);
    }
}

// A half cylinder of radius 1 about z, standing from z = 0 to 1, its normals outward (or tilted up
// by 0.1, as noise might, so that only the points themselves show the wall): it lies over a half
// circle of the x-y plane, so no height sheet z = h(x, y) passes through it, which the refusal
// must say with its figure.
TEST_F(FillHunt24, AHalfCylinderStandingUpIsRefusedAsAHeightSheet)
{
    for (const auto& scene : kSheetScenes)
        for (const double tilt : {0.0, 0.1}) {
            SCOPED_TRACE("size " + std::to_string(scene[0]) + " normals tilted up by " + std::to_string(tilt));
            const double s = scene[0], o = scene[1];
            std::vector<double> points, constraint;
            for (int i = 0; i < 24; ++i)
                for (int j = 0; j < 12; ++j) {
                    const double t = kPi * i / 23.0;
                    points.insert(points.end(), {o + s * std::cos(t), o + s * std::sin(t), o + s * j / 11.0});
                }
            for (const double t : {0.3, 1.5, 2.8})
                constraint.insert(constraint.end(), {o + s * std::cos(t), o + s * std::sin(t), o + 0.5 * s, std::cos(t),
                                                     std::sin(t), tilt, 1.0});
            for (const int method : {0, 1, 2}) {
                const int surface = create_hrbf_surface_from_points_and_normals(
                    points.data(), static_cast<int>(points.size() / 3), constraint.data(), 3, method);
                EXPECT_EQ(surface, 0) << "a standing half cylinder made a height sheet (method " << method << ")";
                EXPECT_TRUE(tolvane::test_support::namesAFigure(tolvane_test::lastError())) << tolvane_test::lastError();
            }
        }
}

} // namespace
