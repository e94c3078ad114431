// Bands of straight rungs between rims near circles, where the lines joining the rims' osculating
// circles at a rung's ends run at the ratio of the rims' speeds wherever it lies near the speed
// the node normals give: the same sheets with their rims' parameters run unevenly (at a speed
// 1 + w at every node, its log growing at the nodes, or changing end to end as a Möbius map does)
// while their lines still join evenly, rational and unevenly knotted, reversed and split by more
// nodes; twisted by 30 to 90 degrees, rims 1 : 1.001 to 1 : 1.1, at 1e-4, 1 and 1e5 and far out.
// A sheet does not hang on how its rims' parameters run: each is judged over every cell against
// its closed form (or its own nearest point) however its rims are drawn.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/ruled_rim_sheets.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt_networks.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <ostream>
#include <string>

namespace {

namespace ts = tolvane::test_support;
using tolvane_test::GridPlace;

constexpr std::uint64_t kSeed = 1690001;

using SheetMaker = std::function<ts::CarriedSurface()>;

SheetMaker hyperboloid(double twist_degrees, double b)
{
    return [=] { return tolvane_test::squashedHyperboloid(twist_degrees * std::numbers::pi / 180, b); };
}

SheetMaker unevenlyJoined(double twist_degrees, double b, double wobble)
{
    return [=] { return tolvane_test::unevenlyJoined(twist_degrees, b, 1.0, wobble); };
}

// How a rim's curves are run: each from its start to its end along t + w sin 2πt / 2π + v (1 −
// cos 2πt) / 2π of the parameter it was drawn by, then mapped by the Möbius map of end-to-end
// speed ratio `ends`: at every node a speed 1 + w, its log growing by 2π v per unit of
// parameter, and ends apart by their ratio. The point set stays the same.
struct RimPace {
    double w = 0.0;
    double v = 0.0;
    double ends = 1.0;

    double operator()(double t) const
    {
        const double turn = 2 * std::numbers::pi * t;
        const double inner = t + (w * std::sin(turn) + v * (1 - std::cos(turn))) / (2 * std::numbers::pi);
        const double c = std::sqrt(ends);
        return c * inner / (1 - inner + c * inner);
    }
};

struct PaceCase {
    std::string name;
    SheetMaker surface;
    RimPace near_rim; // the rim at z = −1
    RimPace far_rim;  // the rim at z = 1
    int columns = 8;
    GridPlace place = GridPlace::Unit;
    ts::HuntDrawing drawing = {};
};

void PrintTo(const PaceCase& c, std::ostream* os) { *os << c.name; }

// Each rim curve (lying in z = ±1 of the sheet's own coordinates) run as its rim's pace says.
ts::HuntNetwork pacedBand(const PaceCase& c)
{
    ts::HuntNetwork network = tolvane_test::drawnRimBand(c.surface(), c.columns, 1, 11, c.place, kSeed);
    for (ts::HuntCurve& curve : network.curves) {
        const double z = curve.at(0.0).z();
        if (std::abs(curve.at(1.0).z() - z) > 1e-12 || std::abs(curve.at(0.5).z() - z) > 1e-12)
            continue;
        const RimPace pace = z < 0.0 ? c.near_rim : c.far_rim;
        curve.homogeneous = [drawn = curve.homogeneous, pace](double t) { return drawn(pace(t)); };
    }
    return network;
}

class MultiPatchHunt169Paces : public tolvane_test::RegistryTest, public testing::WithParamInterface<PaceCase> {};

// The sheet passes every curve G2 however its rims' parameters run, so nothing short of being
// made on it, within 1e-3 of the size and 1e-2 rad of its normal over every cell, is right.
TEST_P(MultiPatchHunt169Paces, MadeOnTheSheet)
{
    tolvane_test::expectMadeOnTheDrawnSheet(pacedBand(GetParam()), kSeed + 1, GetParam().drawing);
}

// Made on the sheet within 1e-3 of the size and 1e-2 rad over every cell. Hyperboloids of rims
// 1 : 1.001 drawn evenly within 8.5e-6 of the size and 4.8e-4 rad; with the far rim's speed
// 1.02 at its nodes (twisted by 60 degrees, either rim, either way, reversed, split into 16, at
// 1e-4, 1e5 and far out) 4.9e-3 rad where before the speeds were read they stood at 4.8e-4
// however the rims ran; at 1.045 and 1.055, either side of the gate, 7.0e-3 and 6.0e-3; twisted
// by 30 degrees 2.1e-3 (before 5.9e-5), by 90 degrees at 1.01 and 1.02 4.8e-3 and 9.4e-3
// (before 9.4e-4 both), the last near the bound; the log of its speed growing by 0.1π at the
// nodes, 3.3e-3 and at 90 degrees 8.3e-3 (before 4.8e-4 and 9.4e-4); at an end-to-end speed
// ratio of 1.05, 1.2 and 3 (each curve's own Möbius map) 6.3e-3, 2.2e-3 and 4.8e-4; every curve
// rational at a ratio of 9 to 100 (the hunts' uneven speed) 8.3e-3 (before 4.8e-4); unevenly
// knotted alike before. Rims of both paces alike, the speeds' ratio even, keep to 4.8e-4. Lines
// joining rims at a phase running on by 0.02 sin 2θ, twisted by 60 degrees (the sheets the
// reading of the speeds mended), 7.5e-3 drawn by their lines' ends, reversed or unevenly knotted
// (before 0.0142), and with the far rim's speed 1.005 at its nodes 9.5e-3 (before 0.0142).
INSTANTIATE_TEST_SUITE_P(
    Hunt169, MultiPatchHunt169Paces,
    testing::Values(
        PaceCase{"Even60Rims1001", hyperboloid(60, 1.001), {}, {}},
        PaceCase{"Far60W002", hyperboloid(60, 1.001), {}, {0.02}},
        PaceCase{"Far60Wm002", hyperboloid(60, 1.001), {}, {-0.02}},
        PaceCase{"Far60W0045", hyperboloid(60, 1.001), {}, {0.045}},
        PaceCase{"Far60W0055", hyperboloid(60, 1.001), {}, {0.055}},
        PaceCase{"Near60W002", hyperboloid(60, 1.001), {0.02}, {}},
        PaceCase{"Both60W002", hyperboloid(60, 1.001), {0.02}, {0.02}},
        PaceCase{"Far30W002", hyperboloid(30, 1.001), {}, {0.02}},
        PaceCase{"Far90W001", hyperboloid(90, 1.001), {}, {0.01}},
        PaceCase{"Far90W002", hyperboloid(90, 1.001), {}, {0.02}},
        PaceCase{"Far90Wm002Rims11", hyperboloid(90, 1.1), {}, {-0.02}},
        PaceCase{"Far60V005", hyperboloid(60, 1.001), {}, {0.0, 0.05}},
        PaceCase{"Far90V005", hyperboloid(90, 1.001), {}, {0.0, 0.05}},
        PaceCase{"Far60Ends105", hyperboloid(60, 1.001), {}, {0.0, 0.0, 1.05}},
        PaceCase{"Far60Ends12", hyperboloid(60, 1.001), {}, {0.0, 0.0, 1.2}},
        PaceCase{"Far60Ends3", hyperboloid(60, 1.001), {}, {0.0, 0.0, 3.0}},
        PaceCase{"Both60Ends105", hyperboloid(60, 1.001), {0.0, 0.0, 1.05}, {0.0, 0.0, 1.05}},
        PaceCase{"Far60W002Rims101", hyperboloid(60, 1.01), {}, {0.02}},
        PaceCase{"Far60W002Rims11", hyperboloid(60, 1.1), {}, {0.02}},
        PaceCase{"Far60W002Sixteen", hyperboloid(60, 1.001), {}, {0.02}, 16},
        PaceCase{"Far60W01Sixteen", hyperboloid(60, 1.001), {}, {0.1}, 16},
        PaceCase{"Far60W002Tiny", hyperboloid(60, 1.001), {}, {0.02}, 8, GridPlace::Tiny},
        PaceCase{"Far60W002HugeFar", hyperboloid(60, 1.001), {}, {0.02}, 8, GridPlace::HugeFar},
        PaceCase{"Far60W002TinyFar", hyperboloid(60, 1.001), {}, {0.02}, 8, GridPlace::TinyFar},
        PaceCase{"Far60W002Reversed", hyperboloid(60, 1.001), {}, {0.02}, 8, GridPlace::Unit, {.reversed = true}},
        PaceCase{"Far60V005Reversed", hyperboloid(60, 1.001), {}, {0.0, 0.05}, 8, GridPlace::Unit, {.reversed = true}},
        PaceCase{"Far60W002OtherWay", hyperboloid(60, 1.001), {}, {0.02}, 8, GridPlace::Unit, {.other_way = true}},
        PaceCase{"Even60UnevenSpeed", hyperboloid(60, 1.001), {}, {}, 8, GridPlace::Unit, {.uneven_speed = true}},
        PaceCase{"Even60UnevenSpans", hyperboloid(60, 1.001), {}, {}, 8, GridPlace::Unit, {.uneven_spans = true}},
        PaceCase{"Mended60", unevenlyJoined(60, 1.001, 0.02), {}, {}},
        PaceCase{"Mended60FarW0005", unevenlyJoined(60, 1.001, 0.02), {}, {0.005}},
        PaceCase{"Mended60Reversed", unevenlyJoined(60, 1.001, 0.02), {}, {}, 8, GridPlace::Unit, {.reversed = true}},
        PaceCase{"Mended60UnevenSpans", unevenlyJoined(60, 1.001, 0.02), {}, {}, 8, GridPlace::Unit,
                 {.uneven_spans = true}}),
    tolvane_test::caseName<PaceCase>);

// Made off the sheet, reported sound, as the rims' parameters run (each figure the most over
// every cell): a sheet its rims drawn evenly makes within bounds. Ribbon::span_between_circles
// (kernel/multipatch/ribbon.cpp) takes the ratio of the crossing curves' speeds (and the growth
// of their logs) as the speed the lines joining the ends' circles run at wherever it lies within
// some 5 % of the normals' speed, though nothing of the curves says the sheet's lines join them
// at like parameters; near a 90 degree twist the rungs' curvature across, divided by the share
// across squared, amplifies what that misreads. Hyperboloids of rims 1 : 1.001 twisted by 90
// degrees, the far rim's speed 1.045 and 1.055 at its nodes: 0.0135 and 0.0115 rad; at an
// end-to-end ratio of 1.05, 0.0124 rad; every curve rational at a ratio of 9 to 100, 0.0165 rad
// (all 9.4e-4 before the speeds were read). Lines joining rims at a phase running on by 0.02 sin
// 2θ, twisted by 60 degrees, made within 7.5e-3 rad drawn by their lines' ends: with the far rim's
// speed 1.02 at its nodes 0.0201 rad (before 0.0142), the log of its speed growing by 0.1π there
// 2.24e-3 of the size and 0.044 rad (before 3.2e-4 and 0.0135), every curve rational 0.0507 rad
// (alike before).
INSTANTIATE_TEST_SUITE_P(
    DISABLED_Hunt169HangsOnThePace, MultiPatchHunt169Paces,
    testing::Values(
        PaceCase{"Far90W0045", hyperboloid(90, 1.001), {}, {0.045}},
        PaceCase{"Far90W0055", hyperboloid(90, 1.001), {}, {0.055}},
        PaceCase{"Far90Ends105", hyperboloid(90, 1.001), {}, {0.0, 0.0, 1.05}},
        PaceCase{"Even90UnevenSpeed", hyperboloid(90, 1.001), {}, {}, 8, GridPlace::Unit, {.uneven_speed = true}},
        PaceCase{"Mended60FarW002", unevenlyJoined(60, 1.001, 0.02), {}, {0.02}},
        PaceCase{"Mended60FarV005", unevenlyJoined(60, 1.001, 0.02), {}, {0.0, 0.05}},
        PaceCase{"Mended60UnevenSpeed", unevenlyJoined(60, 1.001, 0.02), {}, {}, 8, GridPlace::Unit,
                 {.uneven_speed = true}}),
    tolvane_test::caseName<PaceCase>);

// Made off the sheet, reported sound, however its rims run: the hyperboloid of rims 1 : 1.001
// twisted by 90 degrees, 16 quads round, drawn evenly, 3.3e-3 of the size and 1.46 rad (along
// the sides 4.7e-4), its far rim's speed 1.02 and 1.05 at its nodes alike, and alike before the
// speeds were read; eight round it keeps to 9.4e-4 rad. The faces' insides are what leave.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_Hunt169SixteenRound, MultiPatchHunt169Paces,
    testing::Values(
        PaceCase{"Even90Sixteen", hyperboloid(90, 1.001), {}, {}, 16},
        PaceCase{"Far90W002Sixteen", hyperboloid(90, 1.001), {}, {0.02}, 16},
        PaceCase{"Far90W005Sixteen", hyperboloid(90, 1.001), {}, {0.05}, 16}),
    tolvane_test::caseName<PaceCase>);

} // namespace
