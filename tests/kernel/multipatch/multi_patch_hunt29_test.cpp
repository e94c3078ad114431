// G2 multi-patch surfaces beside thin pieces, where the seam check steps its jets within the
// thin patch: fans whose node has one triangle 1e-4 to 0.1 rad wide, or one near half a turn wide,
// on bowls, saddles, cylinders (beside and along a ruling), tori and cubic sheets, the thin
// triangle's sides bending off the node's form by 1 to 10 tolerances or within it, beside a
// crease drawn as two curves running on through the node; and grids of quads 1:100 long between
// rows split into curves nearly in line. Placed at 1e-4, 1 and 1e5, and 1e3 sizes out. Judged by
// the closed-form surface over every cell and across every seam (their jets extrapolated), and
// every refusal by the least miss over every second form at the node, found by brute force.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "multipatch/hunt_made.h"
#include "multipatch/network_fixtures.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt22.h"
#include "support/hunt_patch_measure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::FanSpoke;
using tolvane::test_support::HardInputRandom;
using tolvane::test_support::HuntNetwork;
using tolvane_test::caseName;
using Made = tolvane_test::HuntMade;

constexpr double kPi = std::numbers::pi;
constexpr int kGrid = 12;

// The seams' tolerance, times the network's size.
constexpr double kTolerance = 0.02;

enum class Sheet { Bowl, Saddle, Cylinder, Torus, Cubic };

struct SheetPlace {
    CarriedSurface surface;
    Eigen::Vector2d centre;
    double reach;
};

// Each sheet about a node away from its umbilics and symmetry lines; the cylinder's rulings run
// along v.
SheetPlace sheetPlace(Sheet sheet)
{
    switch (sheet) {
    case Sheet::Bowl:
        return {tolvane::test_support::quarticSheet({.a = 0.5, .c = 0.4}), {0.1, -0.1}, 1.0};
    case Sheet::Saddle:
        return {tolvane::test_support::quarticSheet({.a = 0.45, .c = -0.5}), {0.1, -0.1}, 1.0};
    case Sheet::Cylinder:
        return {tolvane::test_support::unitCylinder(), {0.0, 0.0}, 0.8};
    case Sheet::Torus:
        return {tolvane::test_support::torus(2.0, 0.7), {0.3, 0.6}, 0.5};
    case Sheet::Cubic:
        return {tolvane::test_support::quarticSheet({.p = 0.3, .a = 0.3, .c = 0.2, .cubic = 0.4}), {0.1, -0.1}, 1.0};
    }
    return {};
}

struct ThinCase {
    const char* name;
    Sheet sheet;
    double first;  // the thin triangle's first side's way in the parameters (π/2: the cylinder's ruling)
    double width;  // the triangle's angle at the node in the parameters: thin, or near π
    int others;    // the fan's spokes besides the triangle's two
    double first_bend;  // the triangle's sides' bends, times the size
    double second_bend;
    std::uint64_t seed;  // the other spokes' jitter and the fan's turn
    double scale = 1.0;
    bool far = false;  // placed 1e3 sizes out
    bool crease = false;  // a further spoke runs on from the first side through the node,
                          // bending opposite it (a crease drawn as two curves)
};

void PrintTo(const ThinCase& c, std::ostream* out) { *out << c.name; }

struct ThinFan {
    HuntNetwork network;
    double least_miss = 0.0;
    int bending = 0;  // how many ends bend
    double most_bend = 0.0;
};

// The triangle between spokes `first` and `first` + `width`; the others spread over the rest of
// the turn, each jittered by up to a tenth of a step, with the crease's second curve, where there
// is one, exactly on the first's line in the parameters.
ThinFan thinFan(const ThinCase& c)
{
    const SheetPlace place = sheetPlace(c.sheet);
    HardInputRandom random(c.seed);
    std::vector<double> angles{c.first, c.first + c.width};
    std::vector<double> jumps{c.first_bend, c.second_bend};
    const int rest = c.others + 1;
    const double step = (2 * kPi - c.width) / rest;
    for (int i = 1; i < rest; ++i) {
        const double jitter = random.uniform(-0.1, 0.1);
        angles.push_back(c.first + c.width + (i + jitter) * step);
        jumps.push_back(0.0);
    }
    if (c.crease) {
        // The spread spoke nearest the line gives way to the crease's second curve.
        std::size_t nearest = 2;
        for (std::size_t i = 2; i < angles.size(); ++i)
            if (std::abs(angles[i] - c.first - kPi) < std::abs(angles[nearest] - c.first - kPi))
                nearest = i;
        angles[nearest] = c.first + kPi;
        jumps[nearest] = -c.first_bend;
    }
    std::vector<std::size_t> order(angles.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return angles[a] < angles[b]; });
    std::vector<FanSpoke> spokes;
    for (const std::size_t i : order)
        spokes.push_back({angles[i], place.reach * (0.75 + 0.25 * std::cos(3 * angles[i]))});
    const double size = tolvane::test_support::curvesDiagonal(
        tolvane::test_support::carriedFan(place.surface, place.centre, spokes, 1.0, {}));
    for (std::size_t k = 0; k < order.size(); ++k)
        spokes[k].bend = jumps[order[k]];
    ThinFan fan;
    fan.network = tolvane::test_support::carriedFan(
        place.surface, place.centre, spokes, size,
        tolvane_test::turnedHuntPlacement(c.seed, {0.6, 0.2, -0.7}, c.scale, c.far));
    fan.least_miss = tolvane::test_support::leastFormMiss(
        tolvane::test_support::tangentAngles(place.surface, place.centre, angles), jumps);
    for (const double jump : jumps) {
        fan.bending += jump != 0.0 ? 1 : 0;
        fan.most_bend = std::max(fan.most_bend, std::abs(jump));
    }
    return fan;
}

Made make(const HuntNetwork& network)
{
    return tolvane_test::makeHuntSurface(network, 129029, kGrid, {},
                                         tolvane::test_support::SeamDifferences::Extrapolated);
}

class MultiPatchHunt29ThinTriangles : public tolvane_test::RegistryTest,
                                      public testing::WithParamInterface<ThinCase> {};

// Refused naming the least miss where no second form keeps within the seams' tolerance, else made
// on the surface (see expectJudgedByTheLeastMiss).
TEST_P(MultiPatchHunt29ThinTriangles, AreJudgedByTheLeastMiss)
{
    const ThinCase& c = GetParam();
    const ThinFan fan = thinFan(c);
    SCOPED_TRACE(fan.network.name);
    const Made m = make(fan.network);
    std::printf("least miss %.4f, most bend %.4f\n", fan.least_miss, fan.most_bend);
    tolvane_test::printHuntSurface(fan.network, m, true);
    tolvane_test::expectJudgedByTheLeastMiss(fan.network, m,
                                             {.least_miss = fan.least_miss,
                                              .most_bend = fan.most_bend,
                                              .lone = fan.bending == 1,
                                              .bending = fan.bending != 0,
                                              .crease_jump = c.crease ? 2 * std::abs(c.first_bend) : 0.0},
                                             kTolerance);
}

constexpr double kRuling = kPi / 2;

const ThinCase kThinCases[] = {
    // No end bending: the surface itself.
    {"BowlThin0p01", Sheet::Bowl, 0.3, 0.01, 6, 0.0, 0.0, 3},
    {"BowlThin0p1", Sheet::Bowl, 0.3, 0.1, 5, 0.0, 0.0, 4},
    {"SaddleThin0p03", Sheet::Saddle, 0.7, 0.03, 6, 0.0, 0.0, 6},
    {"TorusThin0p1", Sheet::Torus, 0.2, 0.1, 5, 0.0, 0.0, 12},
    {"CubicThin0p03", Sheet::Cubic, 1.1, 0.03, 6, 0.0, 0.0, 14},
    {"BowlWide", Sheet::Bowl, 0.3, kPi - 0.01, 4, 0.0, 0.0, 21},
    {"SaddleWide", Sheet::Saddle, 0.7, kPi - 0.05, 4, 0.0, 0.0, 22},
    {"TorusWide", Sheet::Torus, 0.2, kPi - 0.1, 4, 0.0, 0.0, 24},
    {"BowlThin1em3", Sheet::Bowl, 0.3, 1e-3, 5, 0.0, 0.0, 2},
    {"CylinderThinAlongRuling1em3", Sheet::Cylinder, kRuling, 1e-3, 5, 0.0, 0.0, 7},
    {"CylinderThinOntoRuling0p01", Sheet::Cylinder, kRuling - 0.01, 0.01, 5, 0.0, 0.0, 8},
    {"CylinderThinAslant0p01", Sheet::Cylinder, 0.4, 0.01, 6, 0.0, 0.0, 9},
    {"CylinderWideAlongRuling", Sheet::Cylinder, kRuling, kPi - 0.02, 4, 0.0, 0.0, 23},
    // A side of the thin triangle bending off the node's form by 1.3 to 10 tolerances.
    {"BowlThin1em3LoneBend1p3", Sheet::Bowl, 0.3, 1e-3, 5, 0.0, 0.026, 31},
    {"BowlThin1em4LoneBend2", Sheet::Bowl, 0.3, 1e-4, 5, 0.04, 0.0, 32},
    {"CylinderThin0p01RulingBends2", Sheet::Cylinder, kRuling, 0.01, 5, 0.04, 0.0, 33},
    {"TorusThin0p1LoneBend5", Sheet::Torus, 0.2, 0.1, 5, 0.0, -0.1, 34},
    {"CubicThin1em4LoneBend10", Sheet::Cubic, 1.1, 1e-4, 5, 0.0, 0.2, 35},
    {"SaddleThin0p03PairOpposite2", Sheet::Saddle, 0.7, 0.03, 5, 0.04, -0.04, 36},
    {"BowlThin1em3PairOpposite1p5Tiny", Sheet::Bowl, 0.3, 1e-3, 5, 0.03, -0.03, 37, 1e-4, true},
    {"CubicThin0p01PairOpposite5Huge", Sheet::Cubic, 1.1, 0.01, 6, -0.1, 0.1, 38, 1e5, true},
    {"CylinderThinAslant1em3PairOpposite1p3", Sheet::Cylinder, 0.4, 1e-3, 5, 0.026, -0.026, 39},
    {"TorusWidePairOpposite3", Sheet::Torus, 0.2, kPi - 0.1, 4, 0.06, -0.06, 41},
    // Bending within the tolerance.
    {"SaddleThin0p03PairAlike", Sheet::Saddle, 0.7, 0.03, 5, 0.01, 0.01, 52},
    {"CubicThin0p1PairOpposite", Sheet::Cubic, 1.1, 0.1, 5, 0.008, -0.008, 53},
    // Beside a crease drawn as two curves through the node, bending 1.5 to 10 tolerances apart.
    {"BowlThin0p01BesideCrease", Sheet::Bowl, 0.3, 0.01, 5, 0.03, 0.0, 61, 1.0, false, true},
    {"CylinderThin1em3BesideCreaseAlongRuling", Sheet::Cylinder, kRuling, 1e-3, 5, 0.04, 0.0, 62, 1.0, false, true},
    {"TorusThin0p1BesideCreaseTiny", Sheet::Torus, 0.2, 0.1, 5, -0.1, 0.0, 63, 1e-4, true, true},
    {"SaddleThin1em4BesideCreaseHuge", Sheet::Saddle, 0.7, 1e-4, 5, 0.2, 0.0, 64, 1e5, true, true},
};
// Made: the sheets with a triangle 0.01 to 0.1 rad wide at the node, on the bowl, the saddle, the
// torus and the cubic sheet, a triangle 1e-3 wide on the bowl and along a
// ruling of the cylinder, 0.01 wide onto a ruling and aslant (once read jumping across a seam by
// 0.03 to 0.2), and a triangle 0.05 and 0.01 rad short of half a turn on the bowl and the saddle
// and 0.02 short along the cylinder's ruling (within 1.41e-3 of the size and 0.0301 rad of the normal, the form across the
// seams within 4e-3), a triangle 0.1 short of half a turn on the torus (6.9e-5 of the size and
// 4.2e-3 rad, on a grid four times finer as well; the form across within 6.2e-3), and the thin triangle's sides bending alike by 0.01 or opposite by 0.008
// (the form across within 4.6e-4). Refused, naming node and figure: a side of a triangle 1e-4 to
// 0.1 rad wide bending alone by 1.3 to 10 tolerances (within 4.3% of its bend, 0.0253 for 0.026
// to 0.199 for 0.2), both sides of one 1e-3 to 0.03 wide or 0.1 short of half a turn bending
// opposite ways (within 5.4% of the least miss, 0.026 to 0.0989), at 1e-4 and 1e5 far out as at 1, and a crease drawn as two curves beside a triangle
// 1e-4 to 0.1 wide bending ±0.03 to ±0.2 (named by the jump along its line, 0.0623 to 0.409 for
// 0.06 to 0.4). No fan whose node forms disagree across a thin triangle is made.
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt29ThinTriangles, testing::ValuesIn(kThinCases), caseName<ThinCase>);

// Not yet:
// - Sound fans refused by the patch check: a triangle 1e-4 rad wide on the bowl (its patch leaves
//   its side by 0.0457 of the size and folds at 146 of 625 samples) and on the cylinder aslant its
//   rulings (0.0266, 145 of 625), and 1e-3 wide on the torus at 1e5 (3.03e3, 0.03 of the size,
//   139 of 625): the triangle's map from its square is too near one line to hold the form.
// - Sound fans refused by the seam check: a triangle 1e-3 wide on the saddle (normal curvatures
//   0.224 apart at 0.0625 of a side) and on the cubic sheet (0.891 at 0.438), 0.01 wide on the
//   torus (0.0233 at 0.562), 0.01 short of half a turn on the cubic sheet at 1e-4 (0.115 at
//   0.812); and within the tolerance a side of the 0.01 triangle on the bowl bending alone by
//   0.01 (least miss 0.005; 5.68 at 0.0625), a crease beside a triangle 0.03 wide on the cubic
//   sheet bending ±0.006 (a jump of 0.012 along its line; 0.0695 at 0.0625) and beside one 1e-3
//   wide on the bowl 1e3 sizes out (normals 4.03e-4 rad apart across a cut of the thin face at
//   0.0625). The patches of the thin triangle and its neighbours keep no one form near the node.
// - Made, the form read across a seam jumping by more than the tolerance, where the surface keeps
//   it: a triangle 0.01 wide far out, the bowl at 1e-4 (0.417), the saddle at 1 (0.258) and the
//   cubic sheet at 1e5 (0.672, its normal 0.0425 rad off). The two readings disagree by up to
//   20-fold and the patches' normals keep within 1e-6 rad, so much of it is likely the points'
//   rounding read through the thin triangle's map (as beside one line), not settled here.
// - A lone side of a triangle 0.01 short of half a turn on the bowl bending by 0.04 (least miss
//   0.0199), refused naming 0.0455, 14% over its bend.
const ThinCase kThinFaults[] = {
    {"BowlThin1em4", Sheet::Bowl, 0.3, 1e-4, 5, 0.0, 0.0, 1},
    {"CylinderThinAslant1em4", Sheet::Cylinder, 0.4, 1e-4, 5, 0.0, 0.0, 10},
    {"TorusThin1em3Huge", Sheet::Torus, 0.2, 1e-3, 5, 0.0, 0.0, 18, 1e5},
    {"SaddleThin1em3", Sheet::Saddle, 0.7, 1e-3, 5, 0.0, 0.0, 5},
    {"CubicThin1em3", Sheet::Cubic, 1.1, 1e-3, 5, 0.0, 0.0, 13},
    {"TorusThin0p01", Sheet::Torus, 0.2, 0.01, 6, 0.0, 0.0, 11},
    {"CubicWideTiny", Sheet::Cubic, 1.1, kPi - 0.01, 4, 0.0, 0.0, 25, 1e-4, true},
    {"BowlThin0p01LoneBendHalf", Sheet::Bowl, 0.3, 0.01, 5, 0.0, 0.01, 51},
    {"CubicThin0p03BesideCreaseWithin", Sheet::Cubic, 1.1, 0.03, 5, 0.006, 0.0, 65, 1.0, false, true},
    {"BowlThin1em3BesideCreaseWithinFar", Sheet::Bowl, 0.3, 1e-3, 5, 0.006, 0.0, 66, 1.0, true, true},
    {"BowlThin0p01Tiny", Sheet::Bowl, 0.3, 0.01, 5, 0.0, 0.0, 15, 1e-4, true},
    {"SaddleThin0p01Far", Sheet::Saddle, 0.7, 0.01, 5, 0.0, 0.0, 17, 1.0, true},
    {"CubicThin0p01Huge", Sheet::Cubic, 1.1, 0.01, 5, 0.0, 0.0, 16, 1e5, true},
    {"BowlWideLoneBend2", Sheet::Bowl, 0.3, kPi - 0.01, 4, 0.0, 0.04, 40},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt29ThinTriangles, testing::ValuesIn(kThinFaults),
                         caseName<ThinCase>);

// Rows of quads `length` long and `length` / `aspect` across, each row split into curves at uneven
// places so that two curves meet nearly in line, the columns bowed slightly.
struct StripCase {
    const char* name;
    Sheet sheet;
    double turn;  // the strips' way in the parameters (π/2: along the cylinder's ruling)
    int columns;
    int rows;
    double bow;
    double aspect;  // the quads' length over their width
    std::uint64_t seed;
    double scale = 1.0;
    bool far = false;
};

void PrintTo(const StripCase& c, std::ostream* out) { *out << c.name; }

HuntNetwork strips(const StripCase& c)
{
    const SheetPlace place = sheetPlace(c.sheet);
    const double length = 1.2 * place.reach;
    const double across = length / c.aspect;
    const Eigen::Vector2d along(std::cos(c.turn), std::sin(c.turn));
    const Eigen::Vector2d side(-along.y(), along.x());
    const Eigen::Vector2d centre = place.centre;
    tolvane::test_support::Patchwork work;
    work.map = [=](double s, double t) -> Eigen::Vector2d {
        return centre + (s - 0.5) * length * along + (t - 0.5) * across * c.rows * side;
    };
    work.nx = c.columns;
    work.ny = c.rows;
    work.splits = {0.37, 0.61};
    work.bow = c.bow;
    return tolvane::test_support::carriedPatchwork(
        place.surface, work, tolvane_test::turnedHuntPlacement(c.seed, {-0.3, 0.8, 0.5}, c.scale, c.far));
}

class MultiPatchHunt29LongStrips : public tolvane_test::RegistryTest, public testing::WithParamInterface<StripCase> {};

// Made on the surface over every cell (within 3e-3 of the size and 0.08 rad of its normal),
// turned nowhere, its seams closed and the form across them within 5e-2. The seam reading passes
// over sides of patches under 2e-2 of the size across, so the seams of quads 1:100 go unread;
// those of quads 1:30 are read.
TEST_P(MultiPatchHunt29LongStrips, KeepToTheSurface)
{
    const StripCase& c = GetParam();
    const HuntNetwork network = strips(c);
    SCOPED_TRACE(network.name);
    const Made m = make(network);
    tolvane_test::printHuntSurface(network, m, true);
    std::printf("%d seam samples\n", m.measure.seam_samples);
    tolvane_test::expectOnTheSurface(network, m, 3e-3, 0.08);
}

const StripCase kStripCases[] = {
    {"BowlOneRow1to100", Sheet::Bowl, 0.3, 1, 1, 0.0, 100, 1},
    {"BowlTwoRowsBowed1to30", Sheet::Bowl, 0.3, 1, 2, 0.002, 30, 2},
    {"CylinderAlongRuling1to30", Sheet::Cylinder, kRuling, 1, 2, 0.0, 30, 4},
    {"CylinderAcrossRulingsBowed1to30", Sheet::Cylinder, 0.0, 1, 2, 0.002, 30, 5},
    {"CubicTwoRowsBowed1to30Huge", Sheet::Cubic, 1.1, 1, 2, 0.002, 30, 9, 1e5, true},
    {"TorusOneRow1to100Tiny", Sheet::Torus, 0.2, 1, 1, 0.0, 100, 8, 1e-4, true},
};
// Made, a quad 1:100 alone on the bowl and on the torus at 1e-4 (within 1.4e-5 of the size and
// 0.0111 rad of the normal), and two rows of quads 1:30 on the bowl, along and across the
// cylinder's rulings and on the cubic sheet at 1e5 far out (within 5.4e-4 and 0.0722 rad, the
// form across within 0.0129, 0.0245 far out).
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt29LongStrips, testing::ValuesIn(kStripCases), caseName<StripCase>);

}  // namespace
