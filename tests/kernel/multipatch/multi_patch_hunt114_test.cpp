// Sheets and drawings the multi-patch hunts leave out: grids on Enneper's minimal surface (judged
// by its nearest point, found over its parameters) and on a ring Dupin cyclide (by its quartic),
// on an ellipsoid 1 : 1 : 100 round its waist and a cylinder 1e4 long and 1 round, coarse and
// fine, and across a catenoid's neck of 1/50 of the rims; grids of exact polynomial curves on
// height sheets that carry double and triple knots inside them where they run on smoothly, and
// run 1 : 1000 in speed from end to end; grids given with their curves in mixed directions and
// shuffled; and the middle node of a grid given as two nodes 2 to 1000 tolerances apart, bridged
// by a curve that short or not. Each made surface is judged over every cell against its sheet, its
// seams, its faces and the area drawn; each refusal by the figure it names.

#include "interface/registry_fixture.h"
#include "multipatch/curvature_line_sheets.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/enneper_sheet.h"
#include "multipatch/hunt_made.h"
#include "multipatch/redrawn_curves.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt41.h"
#include "support/hard_hunt42.h"
#include "support/hard_hunt49.h"
#include "support/hard_hunt_networks.h"
#include "support/hard_input_random.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using ts::CarriedSurface;
using ts::GridFaces;
using ts::HuntCurve;
using ts::HuntNetwork;
using tolvane_test::GridPlace;

constexpr double kPi = std::numbers::pi;

using tolvane_test::enneper;
using tolvane_test::dupinCyclide;

// Over (longitude, latitude), 100 times as long along z as it is round.
CarriedSurface longEllipsoid() { return ts::ellipsoid(1.0, 1.0, 100.0); }

CarriedSurface saddle()
{
    return tolvane_test::heightSurface(
        "z = 0.6 (x² − y²)", [](double x, double y) { return 0.6 * (x * x - y * y); },
        [](double x, double y) { return Eigen::Vector2d(1.2 * x, -1.2 * y); });
}

CarriedSurface cubicSheet()
{
    ts::QuarticSheet sheet;
    sheet.a = 0.3;
    sheet.c = -0.2;
    sheet.cubic = 0.4;
    return ts::quarticSheet(sheet);
}

CarriedSurface plane()
{
    return tolvane_test::heightSurface(
        "z = 0", [](double, double) { return 0.0; }, [](double, double) { return Eigen::Vector2d(0.0, 0.0); });
}

// Every other curve (by a draw of `seed`) turned to run the other way, and the curves listed in a
// shuffled order: the same network.
HuntNetwork mixedAndShuffled(HuntNetwork network, std::uint64_t seed)
{
    ts::HardInputRandom random(seed);
    for (HuntCurve& curve : network.curves)
        if (random.chance(0.5))
            curve = tolvane::test_support::reversed(curve);
    std::shuffle(network.curves.begin(), network.curves.end(), random.engine());
    network.name += ", mixed and shuffled";
    return network;
}

// Made, covering `area` to 1 %, with its own faces, no cell turned, seams closed, and within 3e-3
// of `across` (the share of the network's size its sheet is thick or round, where that is far
// less than its length) and 0.08 rad of the sheet's normal over every cell measured.
void expectOnTheSheet(const HuntNetwork& network, const tolvane_test::HuntMade& m, double area, double across)
{
    tolvane_test::printHuntSurface(network, m, true);
    EXPECT_EQ(m.made.code, 0) << m.made.reason;
    if (m.made.code != 0)
        return;
    std::printf("area %.6g of %.6g\n", m.measure.area, area);
    EXPECT_NEAR(m.measure.area, area, 1e-2 * area) << "the patches cover another area than the drawn faces'";
    tolvane_test::expectOnTheSurface(network, m, 3e-3 * across, 0.08 + 1e3 * tolvane_test::rounding(network));
}

// Made and measured over grid × grid cells of every patch (10 × 10 unless the patches are many),
// judged as expectOnTheSheet says, and returned.
tolvane_test::HuntMade madeOnTheSheet(const HuntNetwork& network, std::uint64_t seed, double area, double across,
                                      int grid = 10)
{
    SCOPED_TRACE(network.name.substr(0, 300));
    const tolvane_test::HuntMade m =
        tolvane_test::makeHuntSurface(network, seed, grid, {}, ts::SeamDifferences::Extrapolated, true, false,
                                      ts::MadeArea::Read);
    expectOnTheSheet(network, m, area, across);
    return m;
}

struct SheetGrid {
    const char* name;
    std::function<CarriedSurface()> sheet;
    ts::QuadGrid grid;
    GridPlace place = GridPlace::Unit;
    bool mixed = false;
    double across = 1.0;
};

void expectGridOnTheSheet(const SheetGrid& c)
{
    const CarriedSurface sheet = c.sheet();
    const GridFaces drawn = ts::gridFaces({c.grid});
    HuntNetwork network = ts::carriedFaces(sheet, drawn.nodes, drawn.faces,
                                           tolvane_test::gridPlacement(c.place, 1140000, {0.3, -0.8, 0.5}), {},
                                           drawn.period);
    if (c.mixed)
        network = mixedAndShuffled(network, 1140001);
    madeOnTheSheet(network, 1140002, ts::cellsArea(sheet, drawn), c.across, network.faces > 12 ? 5 : 10);
}

class MultiPatchHunt114Sheets : public tolvane_test::RegistryTest, public testing::WithParamInterface<SheetGrid> {};

TEST_P(MultiPatchHunt114Sheets, OnTheSheetWithItsFaces)
{
    expectGridOnTheSheet(GetParam());
}

using tolvane_test::centredGrid;
using tolvane_test::gridBand;

const SheetGrid kSheets[] = {
    {"EnneperMiddle2x2", enneper, centredGrid({0.0, 0.0}, {0.5, 0.5}, 2, 2)},
    {"EnneperMiddle4x4Huge", enneper, centredGrid({0.0, 0.0}, {0.4, 0.4}, 4, 4), GridPlace::Huge},
    {"EnneperOut3x3TinyFar", enneper, centredGrid({0.7, 0.4}, {0.25, 0.25}, 3, 3), GridPlace::TinyFar},
    {"EnneperWide3x3Mixed", enneper, centredGrid({0.0, 0.0}, {0.7, 0.7}, 3, 3), GridPlace::Unit, true},
    {"CyclideOuterBand", [] { return dupinCyclide(1.0, 0.8, 0.75); }, gridBand(8, -0.6, 1.2, 2)},
    {"CyclideInnerGridTiny", [] { return dupinCyclide(1.0, 0.8, 0.75); }, centredGrid({0.0, kPi}, {0.3, 0.3}, 3, 2),
     GridPlace::Tiny},
    {"CyclideThinEndMixedHuge", [] { return dupinCyclide(1.0, 0.9, 0.5); }, centredGrid({kPi, 0.0}, {0.3, 0.4}, 3, 3),
     GridPlace::Huge, true},
    {"LongEllipsoidWaistCoarse", longEllipsoid, gridBand(4, -0.8, 1.6, 2), GridPlace::Unit, false, 1e-2},
    {"LongCylinderCoarse", ts::unitCylinder, gridBand(4, -5e3, 1e4, 1), GridPlace::Unit, false, 2e-4},
    {"LongCylinderFineMixed", ts::unitCylinder, gridBand(4, -5e3, 1e4, 3), GridPlace::Unit, true, 2e-4},
    {"LongCylinderPieceHuge", ts::unitCylinder, centredGrid({0.0, 0.0}, {0.5, 2e3}, 3, 2), GridPlace::Huge, false,
     3e-4},
    // Judged within 3e-3 of the rim row's faces, 0.7 of the 2.55 of size round the whole neck: a
    // uniform share of the size is all the measure's maximum allows, and the rim row misses most
    // (with 12 faces a turn, as here, 5.6e-4 there and 2.4e-5 in the rows at the neck, by the
    // meridian's nearest point).
    {"CatenoidNeckFiftiethHalf", [] { return ts::catenoid(0.02); },
     centredGrid({kPi / 3, 0.0}, {kPi / 6, 0.03}, 4, 6), GridPlace::Unit, false, 0.27},
};

INSTANTIATE_TEST_SUITE_P(Sheets, MultiPatchHunt114Sheets, testing::ValuesIn(kSheets),
                         tolvane_test::caseName<SheetGrid>);

// The ellipsoid 1 : 1 : 100 round its waist in 6 × 10 faces (each 1.05 rad round and 0.16 of
// latitude, about 15 : 1), and in 8 × 8 faces of half the latitude at 1e-4 far out, once refused
// for the kernel's own patches (face 0's folding at 18 of 625 samples, 2.29 rad from the quadric
// its sides lie on; far out in 4 of 144 cells, 0.125 rad off), are made now within 2.3e-15 of the
// size and 2.6e-8 rad, but take 8.5 and 9.1 s in release: kept out for time.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_Slow, MultiPatchHunt114Sheets,
    testing::Values(SheetGrid{"LongEllipsoidWaistFine", longEllipsoid, gridBand(6, -0.8, 1.6, 10), GridPlace::Unit,
                              false, 1e-2},
                    SheetGrid{"LongEllipsoidWaistFineFar", longEllipsoid, gridBand(8, -0.4, 0.8, 8),
                              GridPlace::TinyFar, false, 2e-2}),
    tolvane_test::caseName<SheetGrid>);

// Not yet: networks whose every curve lies on the sheet (carried at degree 11, within about 1e-6
// of it), through which the sheet itself passes G2, refused for the kernel's own patches.
// - The catenoid of neck 0.02 across its neck in 8 × 2 faces (rims 45 times the neck round):
//   refused, the patches of face 12 meeting with normal curvatures 0.0369 apart (times the size)
//   along a cut across it, more than the seams' 0.02. In 12 × 6 faces it is made, 5.6e-4 off.
// And made off the sheet: round the same neck in 8 × 4 faces, 2.5e-3 of the size and 0.0489 rad
// off (5.66e-3 off at the rim rows by the meridian's nearest point, 7.9e-3 of their faces' 0.72
// slant; 6.2e-4 at the neck), against 3e-3 of the rim row's faces.
const SheetGrid kRefusedSheets[] = {
    {"CatenoidNeckFiftieth", [] { return ts::catenoid(0.02); }, gridBand(8, -0.09, 0.18, 2), GridPlace::Unit, false,
     0.27},
    {"CatenoidNeckFiftiethFourRows", [] { return ts::catenoid(0.02); }, gridBand(8, -0.09, 0.18, 4), GridPlace::Unit,
     false, 0.27},
};

class MultiPatchHunt114RefusedSheets : public MultiPatchHunt114Sheets {};

TEST_P(MultiPatchHunt114RefusedSheets, DISABLED_OnTheSheetWithItsFaces)
{
    expectGridOnTheSheet(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Sheets, MultiPatchHunt114RefusedSheets, testing::ValuesIn(kRefusedSheets),
                         tolvane_test::caseName<SheetGrid>);

// Triangles round the monkey saddle z = x³ − 3 x y²'s flat point: three or six spokes along its
// straight lines (where z = 0, at 30° and every 60° on) or along its ridges and valleys (z = ±r³),
// the rims lifted chords.
struct MonkeyFan {
    const char* name;
    int spokes;
    double start;
    double radius;
    GridPlace place = GridPlace::Unit;
    bool mixed = false;
};

void expectMonkeyFanOnTheSheet(const MonkeyFan& c)
{
    const CarriedSurface sheet = tolvane_test::monkeySaddle();
    const tolvane_test::Fan fan = tolvane_test::fanAbout({0.0, 0.0}, c.radius, c.spokes, c.start);
    HuntNetwork network = ts::carriedFaces(sheet, fan.nodes, fan.faces,
                                           tolvane_test::gridPlacement(c.place, 1140030, {0.2, 0.9, -0.4}));
    if (c.mixed)
        network = mixedAndShuffled(network, 1140031);
    madeOnTheSheet(network, 1140032, tolvane_test::fanArea(sheet, fan), 1.0);
}

class MultiPatchHunt114MonkeyFans : public tolvane_test::RegistryTest, public testing::WithParamInterface<MonkeyFan> {};

TEST_P(MultiPatchHunt114MonkeyFans, OnTheSheetWithItsFaces)
{
    expectMonkeyFanOnTheSheet(GetParam());
}

const MonkeyFan kMonkeyFans[] = {
    {"ThreeLines", 3, kPi / 6, 0.5},
    {"SixRidgesTinyFar", 6, 0.0, 0.4, GridPlace::TinyFar},
};

INSTANTIATE_TEST_SUITE_P(Sheets, MultiPatchHunt114MonkeyFans, testing::ValuesIn(kMonkeyFans),
                         tolvane_test::caseName<MonkeyFan>);

// Not yet: made as sound, off the sheet inside the triangles. Six spokes along the sheet's lines
// (all six straight and in the node's tangent plane z = 0, the rims bowing up and down in turn)
// of radius 0.5, drawn mixed and shuffled, stand 8.1e-3 of the size and 0.136 rad off (as much
// along the rims); of radius 0.9, 0.0188 and 0.341 rad (0.346 along the rims, where the normal
// turns by 1.86 rad and the ends' twists turned by the Hermite cubic miss the sheet's by as much;
// see LinesCrossedRimRibbon), and cover other than the drawn area by over 1 %. Both stood off
// by 0.325 and 0.518 rad while the lines crossing the rims carried their normals. Three spokes
// along its ridges (z = r³), triangles of 120°, stand 6.83e-3 and 0.147 rad off (height 8.1e-3
// off at r = 0.18 midway; facets 0.148 rad at r = 0.24), against 3e-3 and 0.08. Three spokes along its lines, or six
// along its ridges, are made within 4.9e-4 and 0.034 rad at radius 0.4 or 0.5; at 0.9 (slopes of
// 2.4 at the rims) they too stand off inside, 5.21e-3 and 0.221 rad (0.13 along the rims), and
// 4.12e-3 and 0.158 rad (4.5e-4 along the sides).
const MonkeyFan kMonkeyFansOff[] = {
    {"ThreeLinesWideMixed", 3, kPi / 6, 0.9, GridPlace::Unit, true},
    {"SixRidgesWide", 6, 0.0, 0.9},
    {"SixLinesMixed", 6, kPi / 6, 0.5, GridPlace::Unit, true},
    {"SixLinesWide", 6, kPi / 6, 0.9},
    {"ThreeRidgesHuge", 3, 0.0, 0.5, GridPlace::Huge},
};

class MultiPatchHunt114MonkeyFansOff : public MultiPatchHunt114MonkeyFans {};

TEST_P(MultiPatchHunt114MonkeyFansOff, DISABLED_OnTheSheetWithItsFaces)
{
    expectMonkeyFanOnTheSheet(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Sheets, MultiPatchHunt114MonkeyFansOff, testing::ValuesIn(kMonkeyFansOff),
                         tolvane_test::caseName<MonkeyFan>);

// Grids of lines of the plan lifted onto a polynomial height sheet, each exactly a polynomial
// curve of `degree`, drawn with knots of full multiplicity at `breaks` (double on quadratics,
// triple on cubics), where they run on in one polynomial, and at a speed running 1 : `speed`
// from end to end (atSpeed at its root).
struct KnottedGrid {
    const char* name;
    std::function<CarriedSurface()> sheet;
    int degree;
    ts::QuadGrid grid;
    std::vector<double> breaks;
    double speed = 1.0;
    GridPlace place = GridPlace::Unit;
    bool mixed = false;
};

HuntNetwork knottedGrid(const KnottedGrid& c, bool plain)
{
    const GridFaces drawn = ts::gridFaces({c.grid});
    HuntNetwork network = ts::carriedFaces(c.sheet(), drawn.nodes, drawn.faces,
                                           tolvane_test::gridPlacement(c.place, 1140010, {-0.6, 0.2, 0.7}));
    for (HuntCurve& curve : network.curves) {
        curve.degree = c.degree;
        if (plain)
            continue;
        curve.breaks = c.breaks;
        curve = tolvane_test::atSpeed(curve, std::sqrt(c.speed));
    }
    if (plain)
        return network;
    std::ostringstream name;
    name << network.name << ", degree " << c.degree << ", " << c.breaks.size() << " inner knots, speed 1 : "
         << c.speed;
    network.name = name.str();
    return c.mixed ? mixedAndShuffled(network, 1140011) : network;
}

// Made on the sheet, and as far off it as the same grid drawn plainly (no inner knots, even speed,
// as listed): the knots and speeds leave each curve's points where they were.
void expectKnottedGridOnTheSheet(const KnottedGrid& c)
{
    const CarriedSurface sheet = c.sheet();
    const double area = ts::cellsArea(sheet, ts::gridFaces({c.grid}));
    const tolvane_test::HuntMade knotted = madeOnTheSheet(knottedGrid(c, false), 1140012, area, 1.0);
    const tolvane_test::HuntMade plain = madeOnTheSheet(knottedGrid(c, true), 1140012, area, 1.0);
    if (knotted.made.code != 0 || plain.made.code != 0)
        return;
    // The patches follow the curves' parameters a little (at 1 : 1000, 1.35 times the plain miss on
    // the saddle, 1.05 on the cubic sheet), so not to the last digit.
    EXPECT_LE(knotted.measure.off / knotted.measure.size, 1.5 * plain.measure.off / plain.measure.size + 1e-9);
    EXPECT_LE(knotted.measure.normal_angle, 1.5 * plain.measure.normal_angle + 1e-4);
}

class MultiPatchHunt114Knots : public tolvane_test::RegistryTest, public testing::WithParamInterface<KnottedGrid> {};

TEST_P(MultiPatchHunt114Knots, OnTheSheetWithItsFaces)
{
    expectKnottedGridOnTheSheet(GetParam());
}

const ts::QuadGrid kPlan3x3 = centredGrid({0.1, -0.2}, {0.5, 0.5}, 3, 3);
const ts::QuadGrid kPlan2x2 = centredGrid({0.0, 0.0}, {0.6, 0.6}, 2, 2);

const KnottedGrid kKnotted[] = {
    {"PlaneDoubleKnots", plane, 2, kPlan3x3, {0.5}},
    {"SaddleDoubleKnots", saddle, 2, kPlan3x3, {0.3, 0.7}},
    {"SaddleDoubleKnotsSpeed1000", saddle, 2, kPlan3x3, {0.3, 0.7}, 1000.0},
    {"SaddleSpeed1000MixedTiny", saddle, 2, kPlan2x2, {}, 1000.0, GridPlace::Tiny, true},
    {"CubicTripleKnots", cubicSheet, 3, kPlan3x3, {0.25, 0.5}},
    {"CubicTripleKnotsSpeed1000Huge", cubicSheet, 3, kPlan3x3, {0.4}, 1000.0, GridPlace::Huge},
    {"CubicTripleKnotsNearEndSpeed1000Mixed", cubicSheet, 3, kPlan3x3, {0.02, 0.97}, 1000.0, GridPlace::Unit, true},
    {"PlaneSpeed1000Far", plane, 2, kPlan3x3, {0.5}, 1000.0, GridPlace::TinyFar},
};

INSTANTIATE_TEST_SUITE_P(Sheets, MultiPatchHunt114Knots, testing::ValuesIn(kKnotted),
                         tolvane_test::caseName<KnottedGrid>);

// The middle node of a 2 × 2 grid given as two: A at the middle, where the curves from the left
// and from above end, and B a `gap` of the position tolerance (1e-6 of the curves' box) away
// along the diagonal, where those from the right and from below end; bridged by a straight curve
// of the plan from A to B, or not.
struct SplitNode {
    const char* name;
    std::function<CarriedSurface()> sheet;
    double gap;
    bool bridged;
    GridPlace place = GridPlace::Unit;
};

// The grid of the plan, B, and the network on the sheet.
struct SplitNodeGrid {
    CarriedSurface sheet;
    GridFaces grid;
    Eigen::Vector2d b;
    HuntNetwork network;
};

SplitNodeGrid splitNodeGrid(const SplitNode& c)
{
    // Nodes 3 row + column from the lower left, A = 4 the middle; B = 9. The box of the unit
    // sheets drawn is at most 2√2 across.
    SplitNodeGrid g{c.sheet(), ts::gridFaces({centredGrid({0.0, 0.0}, {1.0, 1.0}, 2, 2)}), {}, {}};
    std::vector<Eigen::Vector2d> nodes = g.grid.nodes;
    g.b = nodes[4] + c.gap * 1e-6 * 2 * std::sqrt(2.0) * Eigen::Vector2d(1.0, 1.0).normalized();
    nodes.push_back(g.b);
    const std::vector<std::vector<int>> faces = {{0, 1, 9, 4, 3}, {1, 2, 5, 9}, {5, 8, 7, 4, 9}, {3, 4, 7, 6}};
    g.network =
        ts::carriedFaces(g.sheet, nodes, faces, tolvane_test::gridPlacement(c.place, 1140020, {0.5, 0.5, -0.7}));
    if (!c.bridged)
        std::erase_if(g.network.curves, [](const HuntCurve& curve) {
            return std::min(curve.start, curve.end) == 5 && std::max(curve.start, curve.end) == 10;
        });
    return g;
}

tolvane_test::Made madeSplitNode(const SplitNodeGrid& g)
{
    ts::HardInputRandom random(1140021);
    return tolvane_test::made(ts::drawHuntNetwork(g.network, random, {}));
}

// The most curves any face a refusal names ("face 3 (curves 20001 20002 ...)") has.
int mostCurvesOfANamedFace(const std::string& reason)
{
    int most = 0;
    for (std::size_t at = reason.find("(curves "); at != std::string::npos; at = reason.find("(curves ", at + 1)) {
        std::istringstream curves(reason.substr(at + 8, reason.find(')', at) - at - 8));
        int count = 0;
        for (long id = 0; curves >> id;)
            ++count;
        most = std::max(most, count);
    }
    return most;
}

// Made, the two nodes taken as one or bridged: the four faces drawn, over the sheet as
// madeOnTheSheet judges them, covering the grid; or refused naming the figure. Never a face traced
// through the gap between them.
void expectOneNodeOrRefused(const SplitNode& c)
{
    const SplitNodeGrid g = splitNodeGrid(c);
    const HuntNetwork& network = g.network;
    SCOPED_TRACE(network.name);
    const tolvane_test::Made m = madeSplitNode(g);
    if (m.code != 0) {
        std::printf("refused: %s\n", m.reason.substr(0, 400).c_str());
        EXPECT_TRUE(ts::namesAFigure(m.reason)) << m.reason;
        EXPECT_LE(mostCurvesOfANamedFace(m.reason), 5) << "refused for a face not drawn: " << m.reason;
        return;
    }
    int patches = 0, faces = 0;
    EXPECT_EQ(get_g2_multi_patch_info(m.surface, &patches, &faces), 0);
    std::printf("%d faces in %d patches\n", faces, patches);
    EXPECT_EQ(faces, 4) << "made of other faces than the four drawn, in " << patches << " patches";
    if (faces == 4) {
        const tolvane_test::HuntMade measured{
            m, ts::measureHuntSurface(network, m.surface, patches > 12 ? 4 : 10, true, ts::SeamDifferences::Extrapolated,
                                  ts::MadeArea::Read)};
        expectOnTheSheet(network, measured, ts::cellsArea(g.sheet, g.grid), 1.0);
    }
    EXPECT_EQ(delete_g2_multi_patch_surface(m.surface), 0);
}

class MultiPatchHunt114SplitNodes : public tolvane_test::RegistryTest, public testing::WithParamInterface<SplitNode> {};

TEST_P(MultiPatchHunt114SplitNodes, OneNodeOrRefused)
{
    expectOneNodeOrRefused(GetParam());
}

// Bridged by a curve of 20 tolerances on the plane, the four faces are cut toward the short curve
// into 26 patches and made on it to 1.6e-13 of the size (5.5 s in release).
const SplitNode kSplitNodes[] = {
    {"SaddleBridged2Far", saddle, 2.0, true, GridPlace::TinyFar},
    {"SaddleBridged20", saddle, 20.0, true},
    {"PlaneBridged20", plane, 20.0, true},
};

INSTANTIATE_TEST_SUITE_P(Sheets, MultiPatchHunt114SplitNodes, testing::ValuesIn(kSplitNodes),
                         tolvane_test::caseName<SplitNode>);

// With no curve across the gap, the loop round the two faces beside it (B, 5, 8, 7, A, 3, 0, 1)
// closes as one face of 8 sides pinched to the gap at A and B, which no designer drew: refused,
// naming nodes A and B (5 and 10 as numbered from 1) and how far apart they stand. Traced as one,
// the face was made on the plane (3 faces for the 4 drawn, cut toward the pinch into 48 patches
// at 2 tolerances) and refused on the saddle for the kernel's own cut across it. Up to 1000
// tolerances, a gap of 7e-4 of the loop's size, every piece cut toward the pinch would be as
// thin, past the 1 : 1000 the cuts are shown to hold.
void expectRefusedNamingTheGap(const SplitNode& c)
{
    const SplitNodeGrid g = splitNodeGrid(c);
    const HuntNetwork& network = g.network;
    SCOPED_TRACE(network.name);
    const tolvane_test::Made m = madeSplitNode(g);
    std::printf("refused: %s\n", m.reason.substr(0, 400).c_str());
    ASSERT_NE(m.code, 0) << "made through the gap between nodes 5 and 10";
    EXPECT_LE(mostCurvesOfANamedFace(m.reason), 5) << "refused for a face not drawn: " << m.reason;
    std::smatch named;
    const std::regex gap(R"(nodes (\d+) and (\d+) stand ([-+.e0-9]+) apart)");
    ASSERT_TRUE(std::regex_search(m.reason, named, gap)) << "the gap is not named: " << m.reason;
    EXPECT_EQ(std::min(std::stoi(named[1]), std::stoi(named[2])), 5) << m.reason;
    EXPECT_EQ(std::max(std::stoi(named[1]), std::stoi(named[2])), 10) << m.reason;
    const double apart = network.scale * (g.sheet.point(g.b) - g.sheet.point(g.grid.nodes[4])).norm();
    EXPECT_NEAR(std::stod(named[3]), apart, 0.01 * apart) << m.reason;
}

class MultiPatchHunt114SplitGaps : public MultiPatchHunt114SplitNodes {};

TEST_P(MultiPatchHunt114SplitGaps, RefusedNamingTheGap)
{
    expectRefusedNamingTheGap(GetParam());
}

CarriedSurface sphere() { return ts::ellipsoid(1.0, 1.0, 1.0); }

const SplitNode kSplitGaps[] = {
    {"PlaneGap2", plane, 2.0, false},
    {"PlaneGap20", plane, 20.0, false},
    {"PlaneGap100Tiny", plane, 100.0, false, GridPlace::Tiny},
    {"PlaneGap1000", plane, 1000.0, false},
    {"SaddleGap5", saddle, 5.0, false},
    {"SaddleGap20Huge", saddle, 20.0, false, GridPlace::Huge},
    {"SaddleGap1000TinyFar", saddle, 1000.0, false, GridPlace::TinyFar},
    {"SphereGap5", sphere, 5.0, false},
    {"SphereGap100Huge", sphere, 100.0, false, GridPlace::Huge},
};

INSTANTIATE_TEST_SUITE_P(Sheets, MultiPatchHunt114SplitGaps, testing::ValuesIn(kSplitGaps),
                         tolvane_test::caseName<SplitNode>);

// Not yet: slow, though made right: bridged by a curve of 2 and 5 tolerances on the plane (5 at
// 1e5), the four faces are cut toward the short curve into 48 and 34 patches, which takes the
// kernel 5 to 8 s, and 11 to 15 s here in release: kept out for time.
const SplitNode kPinchedNodes[] = {
    {"PlaneBridged2", plane, 2.0, true},
    {"PlaneBridged5Huge", plane, 5.0, true, GridPlace::Huge},
};

class MultiPatchHunt114PinchedNodes : public MultiPatchHunt114SplitNodes {};

TEST_P(MultiPatchHunt114PinchedNodes, DISABLED_OneNodeOrRefused)
{
    expectOneNodeOrRefused(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Sheets, MultiPatchHunt114PinchedNodes, testing::ValuesIn(kPinchedNodes),
                         tolvane_test::caseName<SplitNode>);

} // namespace

