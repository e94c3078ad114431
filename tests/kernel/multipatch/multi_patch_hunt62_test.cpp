// G2 multi-patch surfaces over grids and bands whose sheet no one quadric fits though parts of it
// do, so that a curve between faces may read its ribbon off the quadric the curves of the faces
// beside it fit: two quadrics joined G1 (a plane running into a cylinder, a hemisphere capping a
// cylinder, a saddle meeting a bowl along a line), sheets that are quadrics only locally (a torus
// about its inner equator, a catenoid's neck, a sine sheet, a saddle with cubic terms of 1e-7 to
// 1e-3 about the fit's threshold), cells of 1:100, curves drawn unevenly or as many spans, open
// bands round a cylinder and a cone; at 1e-4 far out and at 1e5, drawn the other way round; and
// the sheet's own ribbons given over such grids. Judged by the closed form over every cell of every
// patch and along every side, across every seam, and by the faces made against the faces drawn.

#include "interface/multipatch/multipatch_registry.h"
#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/sheet_ribbons.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt28.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt41.h"
#include "support/hard_hunt42.h"
#include "support/hard_hunt49.h"
#include "support/hard_input_random.h"

#include "multipatch/multi_patch_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HuntNetwork;
using tolvane_test::centredGrid;
using tolvane_test::gridBand;
using tolvane_test::GridCase;
using Place = tolvane_test::GridPlace;

constexpr double kPi = std::numbers::pi;

tolvane::test_support::HuntPlacement placement(Place place)
{
    return tolvane_test::gridPlacement(place, 162000, Eigen::Vector3d(-0.3, 0.8, 0.5));
}

// The plane z = 0 for x < 0 running into the unit cylinder about the line x = 0, z = 1 beyond:
// over (u, v), (u, v, 0) for u < 0 and (sin u, v, 1 − cos u) past it. Its normal is continuous
// across x = 0, its curvature across jumps from 0 to 1.
CarriedSurface planeIntoCylinder()
{
    return {"the plane z = 0 running into the cylinder x² + (z − 1)² = 1 at x = 0",
            [](const Eigen::Vector2d& q) {
                return q.x() < 0 ? Eigen::Vector3d(q.x(), q.y(), 0.0)
                                 : Eigen::Vector3d(std::sin(q.x()), q.y(), 1 - std::cos(q.x()));
            },
            [](const Eigen::Vector3d& p) { return p.x() < 0 ? p.z() : 1 - std::hypot(p.x(), p.z() - 1); },
            [](const Eigen::Vector3d& p) {
                return p.x() < 0 ? Eigen::Vector3d(0.0, 0.0, 1.0)
                                 : Eigen::Vector3d(-p.x(), 0.0, 1 - p.z()) / std::hypot(p.x(), p.z() - 1);
            }};
}

// The unit cylinder below z = 0 capped by the unit sphere's upper half: over (u, v), round the
// axis by u and up the cylinder by v below 0, up the sphere by the latitude v above.
CarriedSurface cappedCylinder()
{
    return {"the cylinder x² + y² = 1 below z = 0 capped by the unit sphere",
            [](const Eigen::Vector2d& q) {
                const double rho = q.y() < 0 ? 1.0 : std::cos(q.y());
                return Eigen::Vector3d(rho * std::cos(q.x()), rho * std::sin(q.x()), q.y() < 0 ? q.y() : std::sin(q.y()));
            },
            [](const Eigen::Vector3d& p) { return (p.z() < 0 ? std::hypot(p.x(), p.y()) : p.norm()) - 1; },
            [](const Eigen::Vector3d& p) {
                const Eigen::Vector3d out = p.z() < 0 ? Eigen::Vector3d(p.x(), p.y(), 0.0) : p;
                return Eigen::Vector3d(out / out.norm());
            }};
}

// z = 0.5 x² − 0.5 y |y|: the bowl z = 0.5 (x² + y²) for y < 0 meeting the saddle z = 0.5 (x² − y²)
// along the x axis, G1 there, the curvature along y jumping from 1 to −1.
CarriedSurface saddleMeetingBowl()
{
    const auto height = [](double x, double y) { return 0.5 * x * x - 0.5 * y * std::abs(y); };
    return {"z = 0.5 x² − 0.5 y |y|",
            [height](const Eigen::Vector2d& q) { return Eigen::Vector3d(q.x(), q.y(), height(q.x(), q.y())); },
            [height](const Eigen::Vector3d& p) { return p.z() - height(p.x(), p.y()); },
            [](const Eigen::Vector3d& p) { return Eigen::Vector3d(-p.x(), std::abs(p.y()), 1.0); }};
}

// z = 0.5 x² + 0.2 x y − 0.3 y² + e max(x, 0)⁴: a quadric for x ≤ 0 that parts from it past x = 0
// by e x⁴, smooth to the third derivative there, so that faces on the one side pin a quadric and
// those on the other none.
CarriedSurface saddleQuarticPastTheAxis(double e)
{
    const auto height = [e](double x, double y) { return 0.5 * x * x + 0.2 * x * y - 0.3 * y * y + e * std::pow(std::max(x, 0.0), 4); };
    return {"z = 0.5 x² + 0.2 x y − 0.3 y² + " + std::to_string(e) + " max(x, 0)⁴",
            [height](const Eigen::Vector2d& q) { return Eigen::Vector3d(q.x(), q.y(), height(q.x(), q.y())); },
            [height](const Eigen::Vector3d& p) { return p.z() - height(p.x(), p.y()); },
            [e](const Eigen::Vector3d& p) {
                return Eigen::Vector3d(-(p.x() + 0.2 * p.y() + 4 * e * std::pow(std::max(p.x(), 0.0), 3)),
                                       -(0.2 * p.x() - 0.6 * p.y()), 1.0);
            }};
}

const auto kPlaneIntoCylinder = [] { return planeIntoCylinder(); };
const auto kCappedCylinder = [] { return cappedCylinder(); };
const auto kSaddleMeetingBowl = [] { return saddleMeetingBowl(); };
const auto kTorus = [] { return tolvane::test_support::torus(2.0, 1.0); };
const auto kCatenoid = [] { return tolvane::test_support::catenoid(1.0); };
const auto kWaves = [] { return tolvane::test_support::wavySheet(0.3, 1.0, 1.0); };
const auto kCylinder = [] { return tolvane::test_support::unitCylinder(); };
const auto kCone = [] { return tolvane::test_support::cone(1.0); };
const auto kEllipsoid = [] { return tolvane::test_support::ellipsoid(1.0, 0.8, 0.6); };
const auto kTiltedSaddle = [] {
    return tolvane::test_support::quarticSheet({.p = 0.4, .q = 0.7, .a = 1.2, .b = 0.2, .c = -0.8});
};
const auto cubicSaddle = [](double cubic) {
    return [cubic] { return tolvane::test_support::quarticSheet({.a = 0.5, .b = 0.1, .c = -0.3, .cubic = cubic}); };
};

struct SheetGrid {
    GridCase grid;
    tolvane::test_support::HuntDrawing drawing = {};
    double normal = 1e-2;  // rad, off the sheet's normal
};

void PrintTo(const SheetGrid& c, std::ostream* out) { *out << c.grid.name; }

std::string sheetGridName(const testing::TestParamInfo<SheetGrid>& info) { return info.param.grid.name; }

class MultiPatchHunt62SheetGrids : public tolvane_test::RegistryTest, public testing::WithParamInterface<SheetGrid> {};

// Made with its own faces and no other, covering their area to 1 %, on the sheet over every cell
// within 1e-3 of the size and 1e-2 rad of its normal, along every side within 1e-2 rad too (how
// far a ribbon may stand off the surface its face is held to), no cell turned, the seams closed.
// On a quadric, whose curves of any two faces side by side pin it, within 1e-3 rad.
TEST_P(MultiPatchHunt62SheetGrids, AreMadeOnTheSheet)
{
    const SheetGrid& c = GetParam();
    const CarriedSurface surface = c.grid.surface();
    const tolvane::test_support::GridFaces drawn = tolvane::test_support::gridFaces(c.grid.grids);
    const HuntNetwork n =
        tolvane::test_support::carriedFaces(surface, drawn.nodes, drawn.faces, placement(c.grid.place), {}, drawn.period);
    SCOPED_TRACE(n.name.substr(0, 300));
    tolvane::test_support::HuntDrawing drawing = c.drawing;
    drawing.other_way = c.grid.other_way;
    const tolvane_test::HuntMade m =
        tolvane_test::makeHuntSurface(n, 162001, 10, drawing, tolvane::test_support::SeamDifferences::Extrapolated);
    tolvane_test::printHuntSurface(n, m, true);
    ASSERT_EQ(m.made.code, 0) << m.made.reason;
    const double area = tolvane::test_support::madeArea(m.measure, 10);
    const double truth = tolvane::test_support::cellsArea(surface, drawn);
    EXPECT_NEAR(area, truth, 1e-2 * truth) << "the patches cover another area than the drawn faces'";
    const double normal = c.normal + 1e3 * tolvane_test::rounding(n);
    tolvane_test::expectOnTheSurface(n, m, 1e-3, normal);
    EXPECT_LE(m.measure.side_normal_angle, normal) << "a ribbon leaves the sheet between nodes";
}

class MultiPatchHunt62JoinedQuadrics : public tolvane_test::RegistryTest, public testing::WithParamInterface<GridCase> {};

// Two quadrics joined G1 along a line of the grid's nodes: the curves running across the join
// bend along it by one curvature up to it and by another past it, so no G2 surface passes those
// nodes, whatever quadric the faces on either side fit, and the network is refused naming one.
TEST_P(MultiPatchHunt62JoinedQuadrics, AreRefusedAtTheJoin)
{
    const GridCase& c = GetParam();
    const tolvane::test_support::GridFaces drawn = tolvane::test_support::gridFaces(c.grids);
    const HuntNetwork n =
        tolvane::test_support::carriedFaces(c.surface(), drawn.nodes, drawn.faces, placement(c.place), {}, drawn.period);
    SCOPED_TRACE(n.name.substr(0, 300));
    tolvane::test_support::HuntDrawing drawing;
    drawing.other_way = c.other_way;
    const tolvane_test::HuntMade m = tolvane_test::makeHuntSurface(n, 162003, 10, drawing);
    tolvane_test::printHuntSurface(n, m, true);
    EXPECT_NE(m.made.code, 0);
    EXPECT_NE(m.made.reason.find("No G2 surface passes node"), std::string::npos) << m.made.reason;
}

// Each refused so: the plane into the cylinder, also at 1e5 drawn the other way (the curvature
// along the curves across the join jumping by 2.29 times the size), the capped cylinder's band
// of six columns (3.34) and the saddle meeting the bowl at 1e-4 far out (4.13).
const GridCase kJoinedQuadrics[] = {
    {"PlaneIntoCylinder4By3", kPlaneIntoCylinder, {centredGrid({0.0, 0.0}, {0.4, 0.4}, 4, 3)}},
    {"PlaneIntoCylinderHugeOtherWay", kPlaneIntoCylinder, {centredGrid({0.0, 0.0}, {0.4, 0.4}, 4, 3)}, Place::Huge, true},
    {"CappedCylinderBand6By2", kCappedCylinder, {gridBand(6, -0.6, 1.2, 2)}},
    {"SaddleMeetingBowl4TinyFar", kSaddleMeetingBowl, {centredGrid({0.0, 0.0}, {0.3, 0.3}, 4, 4)}, Place::TinyFar},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt62JoinedQuadrics, testing::ValuesIn(kJoinedQuadrics), tolvane_test::caseName<GridCase>);

const tolvane::test_support::HuntDrawing kUneven{.uneven_speed = true};
const tolvane::test_support::HuntDrawing kManySpans{.uneven_spans = true};

// Each holds, with its own faces, the seams closed and the form across them within 7e-6 over the
// size (figures of the normal over every cell, then along the sides): 3 × 3 cells of 0.3 about the
// torus's inner equator 8.3e-5 and 2.1e-8 rad, of 0.03 drawn the other way 2.1e-8; the catenoid's
// neck in cells of 0.4 × 0.3 drawn unevenly 8.2e-4 and 3.8e-6, in cells of 0.05 at 1e-4 far out
// 2.4e-6; z = 0.3 sin x cos y in cells of 0.4, also drawn the other way as many spans, 5.1e-3 and
// 5.5e-3, in cells of 0.04 4.8e-5; the saddle z = 0.5 x² + 0.2 x y − 0.3 y² with cubic terms of
// 1e-7, 3e-6 (at 1e5) and 1e-5 in cells of 0.4, 3e-8, 2.6e-7 and 8.5e-7, read off the quadrics the
// faces beside each curve fit (blended between the nodes, 6.6e-3 to 7.2e-3), of 1e-4 and 1e-3,
// whose points stand further off those quadrics than the fit allows, still blended, 6.6e-3 and
// 7.2e-3; the saddle parting from it past x = 0 by 1e-4 x⁴ 3.5e-6 (blended, 3.5e-3); on
// quadrics, the ellipsoid of radii 1, 0.8 and 0.6 drawn unevenly 5.3e-6 (blended, 5.7e-3), the
// tilted saddle z = 0.4 x + 0.7 y + 1.2 x² + 0.4 x y − 0.8 y² drawn the other way as many spans
// 2.1e-8 (0.0266) and the saddle in cells of 1:100 at 1e-4 2.1e-8 (5e-3); open bands round the
// cylinder at 1e-4 far out and of two rows round the cone z = ρ, not capped, 2.1e-8 and 8.2e-4.
const SheetGrid kSheetGrids[] = {
    {{"TorusInnerGrid3", kTorus, {centredGrid({0.0, kPi}, {0.3, 0.3}, 3, 3)}}},
    {{"CatenoidNeckGrid3Uneven", kCatenoid, {centredGrid({0.0, 0.0}, {0.4, 0.3}, 3, 3)}}, kUneven},
    {{"WavesGrid3", kWaves, {centredGrid({0.5, 0.3}, {0.4, 0.4}, 3, 3)}}},
    {{"WavesGrid3OtherWayManySpans", kWaves, {centredGrid({0.5, 0.3}, {0.4, 0.4}, 3, 3)}, Place::Unit, true}, kManySpans},
    {{"SaddleCubicE7Grid3", cubicSaddle(1e-7), {centredGrid({0.0, 0.0}, {0.4, 0.4}, 3, 3)}}},
    {{"SaddleCubicE5Grid3", cubicSaddle(1e-5), {centredGrid({0.0, 0.0}, {0.4, 0.4}, 3, 3)}}},
    {{"SaddleCubicE4Grid3", cubicSaddle(1e-4), {centredGrid({0.0, 0.0}, {0.4, 0.4}, 3, 3)}}},
    {{"SaddleCubicE3Grid3", cubicSaddle(1e-3), {centredGrid({0.0, 0.0}, {0.4, 0.4}, 3, 3)}}},
    {{"WavesGrid4Fine", kWaves, {centredGrid({0.5, 0.3}, {0.04, 0.04}, 4, 4)}}},
    {{"TorusInnerGrid4FineOtherWay", kTorus, {centredGrid({0.0, kPi}, {0.03, 0.03}, 4, 4)}, Place::Unit, true}},
    {{"CatenoidGrid4FineTinyFar", kCatenoid, {centredGrid({0.3, 0.4}, {0.05, 0.05}, 4, 4)}, Place::TinyFar}},
    {{"SaddleCubicE6Grid3Huge", cubicSaddle(3e-6), {centredGrid({0.1, -0.1}, {0.4, 0.4}, 3, 3)}, Place::Huge}},
    {{"SaddleSlightlyQuarticPastTheAxis4By3OtherWay", [] { return saddleQuarticPastTheAxis(1e-4); },
      {centredGrid({0.0, 0.0}, {0.3, 0.3}, 4, 3)}, Place::Unit, true}},
    {{"EllipsoidGrid3Uneven", kEllipsoid, {centredGrid({0.3, 0.2}, {0.3, 0.3}, 3, 3)}}, kUneven, 1e-3},
    {{"TiltedSaddleGrid3OtherWayManySpans", kTiltedSaddle, {centredGrid({0.0, 0.0}, {0.3, 0.3}, 3, 3)}, Place::Unit, true},
     kManySpans, 1e-3},
    {{"SaddleGrid3Spaced1To100Tiny", cubicSaddle(0.0), {centredGrid({0.1, 0.0}, {0.3, 0.003}, 3, 3)}, Place::Tiny}, {}, 1e-3},
    {{"CylinderBand4TinyFar", kCylinder, {gridBand(4, 0.0, 1.0)}, Place::TinyFar}},
    {{"ConeBand5By2", kCone, {gridBand(5, 0.5, 1.0, 2)}}},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt62SheetGrids, testing::ValuesIn(kSheetGrids), sheetGridName);

// Not yet, made with its own faces, seams closed, no cell turned, but off the sheet: the saddle
// parting from it past x = 0 by 0.5 x⁴ (its curvature along x growing by 1.08 over the last two
// columns) in 4 × 3 cells of 0.3, 6.1e-4 of the size and 0.0139 rad off, 0.0125 along the sides, as
// before the curves between faces read quadrics: the faces past x = 0 pin none, and the ribbons
// blended between the nodes there over cells this coarse miss how the form turns between them.
const SheetGrid kSheetGridFaults[] = {
    {{"SaddleQuarticPastTheAxis4By3", [] { return saddleQuarticPastTheAxis(0.5); }, {centredGrid({0.0, 0.0}, {0.3, 0.3}, 4, 3)}}},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt62SheetGrids, testing::ValuesIn(kSheetGridFaults), sheetGridName);

struct OwnRibbons {
    const char* name;
    std::function<CarriedSurface()> surface;
    int cells;
    double step;
    Place place = Place::Unit;
    bool twists = false;
};

void PrintTo(const OwnRibbons& c, std::ostream* out) { *out << c.name; }

std::string ownRibbonsName(const testing::TestParamInfo<OwnRibbons>& info) { return info.param.name; }

class MultiPatchHunt62OwnRibbons : public tolvane_test::RegistryTest, public testing::WithParamInterface<OwnRibbons> {};

// The sheet's own ribbons given over a grid are exact input wherever the network's own estimates
// carry them: the surface made on the sheet over every cell within 1e-3 of the size and 5e-3 rad
// of its normal, its sides within 5e-3 rad too, no cell turned, the seams closed.
TEST_P(MultiPatchHunt62OwnRibbons, AreMadeOnTheSheet)
{
    const OwnRibbons& c = GetParam();
    const CarriedSurface truth = c.surface();
    const HuntNetwork n = tolvane_test::gridOnSheet(truth, placement(c.place), c.cells, c.step);
    SCOPED_TRACE(n.name.substr(0, 300));
    tolvane::test_support::HardInputRandom random(162002);
    int handle = 0;
    ASSERT_EQ(tolvane::test_support::drawHuntNetwork(n, random, {}).create(&handle), 0);
    const auto own = orn_internal::findMultiPatchSurface(handle);
    ASSERT_TRUE(own);
    const auto given = tolvane_test::sheetRibbons(n, truth, *own, 0.0, c.twists);
    const auto surface =
        std::make_shared<const tolvane::g2_system::MultiPatchSurface>(own->network(), given.curves, given.ribbons);
    ASSERT_TRUE(surface->is_valid()) << surface->error_message();
    tolvane_test::HuntMade m;
    m.made.surface = orn_internal::storeMultiPatchSurface(surface);
    m.measure = tolvane::test_support::measureHuntSurface(n, m.made.surface, 10, true);
    tolvane_test::printHuntSurface(n, m, true);
    const double normal = 5e-3 + 1e3 * tolvane_test::rounding(n);
    tolvane_test::expectOnTheSurface(n, m, 1e-3, normal);
    EXPECT_LE(m.measure.side_normal_angle, normal) << "a ribbon leaves the sheet between nodes";
}

// Each holds: the catenoid's neck, the twists given, 7.7e-4 rad over the cells and 2.1e-8 along
// the sides; the saddle with cubic terms of 1e-5 at 1e-4 far out, the twists given, 1.1e-7, as
// the network's own estimates it is carried on are read off the quadrics fitted beside each curve
// (blended between the nodes, 2.2e-3).
const OwnRibbons kOwnRibbons[] = {
    {"CatenoidNeckTwists", kCatenoid, 3, 0.3, Place::Unit, true},
    {"SaddleCubicE5TwistsTinyFar", cubicSaddle(1e-5), 3, 0.4, Place::TinyFar, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt62OwnRibbons, testing::ValuesIn(kOwnRibbons), ownRibbonsName);

// Not yet, made, seams closed, no cell turned, but off the sheet (bound 5e-3 rad): the caller's
// ribbons are carried on the network's own estimates, exact only at the curves' ends, and where
// the points of the faces beside a curve pin no quadric those are blended between the nodes, as
// before the curves between faces read quadrics (the same figures then):
// - the saddle with cubic terms of 1e-3 in 3 × 3 cells of 0.4: 6.3e-3 rad off, 7.3e-3 along the
//   sides, the form jumping 1.1e-3 across a seam;
// - z = 0.3 sin x cos y in 3 × 3 cells of 0.4 at 1e5: 5.1e-3 rad off, 5.4e-3 along the sides.
const OwnRibbons kOwnRibbonFaults[] = {
    {"SaddleCubicE3", cubicSaddle(1e-3), 3, 0.4},
    {"WavesHuge", kWaves, 3, 0.4, Place::Huge},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt62OwnRibbons, testing::ValuesIn(kOwnRibbonFaults), ownRibbonsName);

}  // namespace
