// G2 multi-patch surfaces over fans whose node has two ends nearly along one line, 1e-3 to 0.09
// rad apart (an aslant spoke beside another, beside a ruling, or running on through the node past
// the line of another as a crease drawn as two curves would): on bowls, hyperbolic paraboloids,
// cylinders and tori, the pair or one of it bending across the surface more than it does, the
// spokes jittered by the seed and the fan placed at 1e-4, 1 and 1e5. Judged by the closed-form
// surface over every cell and across every seam, and every refusal by the least miss over every
// second form at the node, found by brute force.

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
using tolvane::test_support::HuntPlacement;
using Made = tolvane_test::HuntMade;

constexpr double kPi = std::numbers::pi;
constexpr int kGrid = 12;

// The seams' tolerance, times the network's size.
constexpr double kTolerance = 0.02;

enum class Sheet { Bowl, Hyperbolic, Cylinder, Torus };

// Where the second end of the pair leaves the node: beside the first, or past the first's line
// running on through the node.
enum class Pair { Beside, RunningOn };

struct LineCase {
    const char* name;
    Sheet sheet;
    int spokes;         // the fan's spokes besides the pair's second
    Pair pair;
    double apart;       // the second end's angle off the first's line, in the parameters
    double first_bend;  // spoke 0's bend, times the size
    double second_bend;
    std::uint64_t seed;  // the spokes' jitter and the fan's turn
    double scale = 1.0;
    bool far = false;  // placed 1e3 sizes out
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

struct LineFan {
    HuntNetwork network;
    double least_miss = 0.0;
    double sine = 0.0;  // of the pair's angle on the surface, off one line
};

// Spoke 0 runs along `first` in the parameters (a ruling of the cylinder and of z = x y), the
// others spread evenly round it, each jittered by up to a tenth of a step, and the pair's second
// end `apart` off spoke 0's line.
LineFan lineFan(const LineCase& c)
{
    Eigen::Vector2d centre(0.1, -0.1);
    double reach = 1.0;
    double first = 0.2;
    CarriedSurface surface;
    switch (c.sheet) {
    case Sheet::Bowl:
        surface = tolvane::test_support::quarticSheet({.a = 0.5, .c = 0.4});
        break;
    case Sheet::Hyperbolic:
        surface = tolvane::test_support::quarticSheet({.b = 0.5});
        first = 0.0;
        break;
    case Sheet::Cylinder:
        surface = tolvane::test_support::unitCylinder();
        centre = {0.0, 0.0};
        reach = 0.8;
        first = kPi / 2;
        break;
    case Sheet::Torus:
        surface = tolvane::test_support::torus(2.0, 0.7);
        centre = {0.3, 0.6};
        reach = 0.5;
        break;
    }
    HardInputRandom random(c.seed);
    std::vector<double> angles{first};
    std::vector<double> jumps{c.first_bend};
    const double step = 2 * kPi / c.spokes;
    for (int i = 1; i < c.spokes; ++i) {
        const double jitter = random.uniform(-0.1, 0.1);
        angles.push_back(first + (i + jitter) * step);
        jumps.push_back(0.0);
    }
    angles.push_back(first + c.apart + (c.pair == Pair::RunningOn ? kPi : 0.0));
    jumps.push_back(c.second_bend);
    // Listed in order round the node.
    std::vector<std::size_t> order(angles.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return angles[a] < angles[b]; });
    std::vector<FanSpoke> spokes;
    for (const std::size_t i : order)
        spokes.push_back({angles[i], reach * (0.75 + 0.25 * std::cos(3 * angles[i]))});
    const double size =
        tolvane::test_support::curvesDiagonal(tolvane::test_support::carriedFan(surface, centre, spokes, 1.0, {}));
    for (std::size_t k = 0; k < order.size(); ++k)
        spokes[k].bend = jumps[order[k]];
    HuntPlacement placed = tolvane::test_support::huntPlacement(random, 1e3);
    placed.scale = c.scale;
    placed.origin = c.far ? Eigen::Vector3d(Eigen::Vector3d(0.6, 0.2, -0.7) * 1e3 * c.scale) : Eigen::Vector3d::Zero();
    LineFan fan;
    fan.network = tolvane::test_support::carriedFan(surface, centre, spokes, size, placed);
    const std::vector<double> on_surface = tolvane::test_support::tangentAngles(surface, centre, angles);
    fan.least_miss = tolvane::test_support::leastFormMiss(on_surface, jumps);
    fan.sine = std::abs(std::sin(on_surface.back() - on_surface.front()));
    return fan;
}

Made make(const HuntNetwork& network)
{
    return tolvane_test::makeHuntSurface(network, 123999, kGrid, {},
                                         tolvane::test_support::SeamDifferences::Extrapolated);
}

void print(const LineFan& fan, const Made& m)
{
    std::printf("least miss %.4f, sine %.3g\n", fan.least_miss, fan.sine);
    tolvane_test::printHuntSurface(fan.network, m, true);
}

class MultiPatchHunt23BesideOneLine : public tolvane_test::RegistryTest,
                                      public testing::WithParamInterface<LineCase> {};

// Refused naming the least miss where no second form keeps within the seams' tolerance, else made
// on the surface (see expectJudgedByTheLeastMiss).
TEST_P(MultiPatchHunt23BesideOneLine, AreJudgedByTheLeastMiss)
{
    const LineCase& c = GetParam();
    const LineFan fan = lineFan(c);
    SCOPED_TRACE(fan.network.name);
    const Made m = make(fan.network);
    print(fan, m);
    const double most_bend = std::max(std::abs(c.first_bend), std::abs(c.second_bend));
    tolvane_test::expectJudgedByTheLeastMiss(fan.network, m,
                                             {.least_miss = fan.least_miss,
                                              .most_bend = most_bend,
                                              .lone = c.first_bend == 0.0 || c.second_bend == 0.0,
                                              .bending = most_bend != 0.0},
                                             kTolerance);
}

std::string caseName(const testing::TestParamInfo<LineCase>& info) { return info.param.name; }

const LineCase kLineCases[] = {
    // No end bending: the surface itself.
    {"BowlSixBeside0p05", Sheet::Bowl, 6, Pair::Beside, 0.05, 0.0, 0.0, 2},
    {"BowlSixBeside0p05Seed7", Sheet::Bowl, 6, Pair::Beside, 0.05, 0.0, 0.0, 7},
    {"BowlSixBeside0p05Tiny", Sheet::Bowl, 6, Pair::Beside, 0.05, 0.0, 0.0, 2, 1e-4},
    {"BowlSixBeside0p05Huge", Sheet::Bowl, 6, Pair::Beside, 0.05, 0.0, 0.0, 2, 1e5},
    {"BowlSevenBeside0p01", Sheet::Bowl, 7, Pair::Beside, 0.01, 0.0, 0.0, 8},
    {"BowlSevenBeside0p09", Sheet::Bowl, 7, Pair::Beside, 0.09, 0.0, 0.0, 9},
    {"HyperbolicSevenBesideRuling0p01", Sheet::Hyperbolic, 7, Pair::Beside, 0.01, 0.0, 0.0, 3},
    {"HyperbolicSevenRunningOn0p01", Sheet::Hyperbolic, 7, Pair::RunningOn, 0.01, 0.0, 0.0, 51},
    {"CylinderSixBesideRuling0p03", Sheet::Cylinder, 6, Pair::Beside, 0.03, 0.0, 0.0, 4},
    {"CylinderSixBesideRuling0p03Huge", Sheet::Cylinder, 6, Pair::Beside, 0.03, 0.0, 0.0, 4, 1e5},
    {"BowlSixBeside0p05Far1e5", Sheet::Bowl, 6, Pair::Beside, 0.05, 0.0, 0.0, 2, 1e5, true},
    {"TorusSevenRunningOn0p02", Sheet::Torus, 7, Pair::RunningOn, 0.02, 0.0, 0.0, 5},
    // Spokes 1e-3 to 0.01 rad beside another or a ruling, and placed far out.
    {"BowlSixBeside1em3", Sheet::Bowl, 6, Pair::Beside, 1e-3, 0.0, 0.0, 1},
    {"BowlSevenBeside1em3Seed10", Sheet::Bowl, 7, Pair::Beside, 1e-3, 0.0, 0.0, 10},
    {"CylinderSixBesideRuling0p01", Sheet::Cylinder, 6, Pair::Beside, 0.01, 0.0, 0.0, 6},
    {"BowlSixBeside0p05FarAt1", Sheet::Bowl, 6, Pair::Beside, 0.05, 0.0, 0.0, 2, 1.0, true},
    {"BowlSixBeside0p05FarTiny", Sheet::Bowl, 6, Pair::Beside, 0.05, 0.0, 0.0, 2, 1e-4, true},
    {"CylinderSixBesideRuling0p03Far1e5", Sheet::Cylinder, 6, Pair::Beside, 0.03, 0.0, 0.0, 4, 1e5, true},
    // A lone end of the pair bending off the sheet.
    {"BowlSixLoneBeside1em3Above", Sheet::Bowl, 6, Pair::Beside, 1e-3, 0.0, 0.03, 11},
    {"BowlSevenLoneBeside0p01Above", Sheet::Bowl, 7, Pair::Beside, 0.01, 0.0, -0.025, 12},
    {"BowlSixLoneBeside0p05AboveTiny", Sheet::Bowl, 6, Pair::Beside, 0.05, 0.0, 0.03, 13, 1e-4, true},
    {"TorusSevenLoneBeside0p09AboveFar1e5", Sheet::Torus, 7, Pair::Beside, 0.09, 0.0, 0.03, 14, 1e5, true},
    {"CylinderSixBesideRulingBends0p01", Sheet::Cylinder, 6, Pair::Beside, 0.01, 0.0, 0.03, 21},
    {"CylinderSixRulingBendsBeside1em3", Sheet::Cylinder, 6, Pair::Beside, 1e-3, 0.03, 0.0, 22},
    {"BowlSevenCreaseOneSide0p03Above", Sheet::Bowl, 7, Pair::RunningOn, 0.03, 0.0, 0.03, 46},
    {"BowlSixLoneBeside0p05Below", Sheet::Bowl, 6, Pair::Beside, 0.05, 0.0, 0.012, 75},
    {"BowlSevenLoneCrease0p01Below", Sheet::Bowl, 7, Pair::RunningOn, 0.01, 0.0, 0.012, 78},
    // Both ends of the pair bending opposite ways, beside each other.
    {"BowlSixPairOpposite1em3Above", Sheet::Bowl, 6, Pair::Beside, 1e-3, 0.03, -0.03, 31},
    {"BowlSixPairOpposite1em3JustAbove", Sheet::Bowl, 6, Pair::Beside, 1e-3, 0.022, -0.022, 61},
    {"BowlSixPairOpposite0p01JustAboveTiny", Sheet::Bowl, 6, Pair::Beside, 0.01, 0.022, -0.022, 62, 1e-4, true},
    {"BowlSevenPairOpposite0p01AboveFar1e5", Sheet::Bowl, 7, Pair::Beside, 0.01, 0.03, -0.03, 32, 1e5, true},
    {"BowlSixPairOpposite0p09Above", Sheet::Bowl, 6, Pair::Beside, 0.09, 0.03, -0.03, 63},
    {"TorusSixPairOpposite0p05AboveTiny", Sheet::Torus, 6, Pair::Beside, 0.05, -0.035, 0.035, 33, 1e-4, true},
    {"TorusSevenPairOpposite0p09Above", Sheet::Torus, 7, Pair::Beside, 0.09, 0.03, -0.03, 64},
    {"CylinderSevenPairOpposite0p01Above", Sheet::Cylinder, 7, Pair::Beside, 0.01, 0.03, -0.03, 34},
    {"HyperbolicSevenPairOpposite0p05Below", Sheet::Hyperbolic, 7, Pair::Beside, 0.05, 0.01, -0.01, 36},
    // Both ends of the pair bending alike, beside each other.
    {"BowlSixPairAlike0p01", Sheet::Bowl, 6, Pair::Beside, 0.01, 0.012, 0.012, 65},
    // A crease drawn as two curves running on through the node nearly along one line.
    {"BowlSevenCrease1em3Above", Sheet::Bowl, 7, Pair::RunningOn, 1e-3, 0.03, -0.03, 41},
    {"BowlSevenCrease1em3JustAboveTiny", Sheet::Bowl, 7, Pair::RunningOn, 1e-3, 0.022, -0.022, 71, 1e-4, true},
    {"BowlSevenCrease0p09Above", Sheet::Bowl, 7, Pair::RunningOn, 0.09, 0.03, -0.03, 74},
    {"TorusSevenCrease0p02AboveFar1e5", Sheet::Torus, 7, Pair::RunningOn, 0.02, 0.03, -0.03, 42, 1e5, true},
    {"CylinderSevenCrease0p05AboveTiny", Sheet::Cylinder, 7, Pair::RunningOn, 0.05, -0.03, 0.03, 43, 1e-4, true},
    {"HyperbolicSevenCrease0p01Above", Sheet::Hyperbolic, 7, Pair::RunningOn, 0.01, 0.03, -0.03, 44},
    {"BowlSevenCrease0p01Below", Sheet::Bowl, 7, Pair::RunningOn, 0.01, 0.012, -0.012, 45},
    {"TorusSevenCrease0p05Below", Sheet::Torus, 7, Pair::RunningOn, 0.05, 0.01, -0.01, 72},
    {"HyperbolicSevenCrease0p03BelowFar1e5", Sheet::Hyperbolic, 7, Pair::RunningOn, 0.03, -0.01, 0.01, 73, 1e5, true},
};
// Every pair 1e-3 to 0.09 rad apart (sines 1e-3 to 0.09 on the surface) whose least miss is above
// the tolerance is refused naming its node and a figure within 9% of the least miss (0.0201 for
// 0.022 to 0.0335 for 0.0344), at 1e-4 and 1e5 far out as at 1: no pair bending opposite ways
// beside one line, beside a ruling or as a crease is made across its jump. A lone end bending by
// 0.025 to 0.03 beside another is refused by its whole bend (0.0254 to 0.0307), though the least
// miss is 0.0124 to 0.015. Made: the sheets with a spoke 0.01 to 0.09 rad beside another, beside
// a ruling or running on 0.01 and 0.02 past another's line (the form across the seams within
// 2.9e-3, the normal within 3.4e-3 rad; the bowl's spoke 0.05 beside another placed 1e3 sizes
// out holds at 1e-4, 1 and 1e5 far out), spokes 1e-3 rad apart on the bowl and 0.01 beside the
// cylinder's ruling (once read jumping across a seam by 0.02 to 0.1 through the thin triangle's
// map, now kept within the tolerance), and pairs and lone ends bending within the tolerance
// beside 0.05 rad or running on (least misses 0.006 to 0.0119, the form across the seams within
// 3.6e-4), and a pair bending alike by 0.012 0.01 rad apart on the bowl (a least miss of 0.006,
// within 6.2e-3; once refused, the seam check's stencil reaching past the thin triangle's far
// side).
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt23BesideOneLine, testing::ValuesIn(kLineCases), caseName);

// Not yet:
// - Sound fans refused by the seam check: the torus with spokes 0.01 rad apart in the parameters
//   (sine 2.8e-3) at 1e-4, by 0.0203 at 0.562 of a spoke (14.4 at 0.0625 while the check's stencil
//   reached past the thin triangle's far side; stepping within an eighth of the way to it, it is
//   made with 14 cells turned and the form jumping by 3.02, so the patch of that triangle folds);
//   and within the tolerance, least misses 0.006 to 0.0119, a lone end bending by 0.012 1e-3 and
//   0.01 rad beside another on the bowl (normals 7.8e-4 rad apart, normal curvatures 6.79 over the
//   size), 0.09 on the torus (1.03) and 0.03 beside a ruling of z = x y (0.024), pairs bending
//   ±0.008 and ±0.012 1e-3 and 0.01 rad apart on the bowl (normals 1.02e-3 and 1e-4 rad apart),
//   ±0.01 0.05 apart on the torus (5.45) and 0.03 apart on the cylinder at 1e5 (0.3), each at
//   0.0625 of a spoke from the node. The node passes each; the patches of the triangle a few
//   hundredths of a radian wide at the node and of its neighbours do not keep one form there.
// - A lone end bending by 0.03 0.03 rad beside a ruling of z = x y at 1e-4, refused naming 0.0267,
//   11% under its bend (the others 0.028 to 0.0307).
const LineCase kLineFaults[] = {
    {"TorusSixBeside0p01Tiny", Sheet::Torus, 6, Pair::Beside, 0.01, 0.0, 0.0, 52, 1e-4, true},
    {"BowlSixLoneBeside1em3Below", Sheet::Bowl, 6, Pair::Beside, 1e-3, 0.0, 0.012, 76},
    {"BowlSixLoneBeside0p01Below", Sheet::Bowl, 6, Pair::Beside, 0.01, 0.0, 0.012, 15},
    {"TorusSevenLoneBeside0p09Below", Sheet::Torus, 7, Pair::Beside, 0.09, 0.0, -0.012, 77},
    {"HyperbolicSevenBesideRulingBelow0p03", Sheet::Hyperbolic, 7, Pair::Beside, 0.03, 0.0, 0.012, 24},
    {"BowlSixPairOpposite1em3Below", Sheet::Bowl, 6, Pair::Beside, 1e-3, 0.008, -0.008, 66},
    {"BowlSixPairOpposite0p01Below", Sheet::Bowl, 6, Pair::Beside, 0.01, 0.012, -0.012, 35},
    {"TorusSixPairOpposite0p05Below", Sheet::Torus, 6, Pair::Beside, 0.05, 0.01, -0.01, 67},
    {"CylinderSevenPairOpposite0p03BelowFar1e5", Sheet::Cylinder, 7, Pair::Beside, 0.03, 0.01, -0.01, 68, 1e5, true},
    {"HyperbolicSevenBesideRulingBends0p03Tiny", Sheet::Hyperbolic, 7, Pair::Beside, 0.03, 0.0, -0.03, 23, 1e-4, true},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt23BesideOneLine, testing::ValuesIn(kLineFaults), caseName);

}  // namespace
