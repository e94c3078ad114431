// Bands of straight rungs between rims near circles, read off the lines joining the rims'
// osculating circles at a rung's ends: the same sheets with their rims' parameters run unevenly (at a speed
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

// Made on the sheet within 1e-3 of the size and 1e-2 rad over every cell, however the rims run.
// Hyperboloids of rims 1 : 1.001 twisted by 60 degrees, drawn evenly, within 8.6e-6 of the size
// and 4.8e-4 rad; alike with the far rim's speed 0.98 to 1.055 at its nodes, either rim or both,
// the log of its speed growing by 0.1π there, at an end-to-end speed ratio of 1.05 to 3 (each
// curve's own Möbius map), every curve rational at a ratio of 9 to 100 (the hunts' uneven
// speed), unevenly knotted, reversed, drawn the other way, at 1e-4, 1e5 and far out (split into
// 16, 1.9e-4). Twisted by 30 degrees 5.9e-5 rad, by 90 degrees at 1.01 and 1.02 and the log of
// its speed growing 9.4e-4; rims 1 : 1.01 and 1 : 1.1 8.4e-4 and 7.8e-3 rad, as drawn evenly.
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
        PaceCase{"Even60UnevenSpans", hyperboloid(60, 1.001), {}, {}, 8, GridPlace::Unit, {.uneven_spans = true}}),
    tolvane_test::caseName<PaceCase>);

// Hyperboloids of rims 1 : 1.001 twisted by 90 degrees whose far rim is only drawn at another
// pace: its speed 1.045 and 1.055 at its nodes, an end-to-end ratio of 1.05, every curve rational
// at a ratio of 9 to 100; within 1.5e-5 of the size and 9.4e-4 rad, as drawn evenly. While the
// lines joining the ends' circles were read at the ratio of the crossing curves' speeds wherever
// it lay within some 5 % of the normals' speed, these were made 0.0135, 0.0115, 0.0124 and 0.0165
// rad off, reported sound: nothing of the curves says the sheet's lines join them at like
// parameters, so that reading was taken back.
INSTANTIATE_TEST_SUITE_P(
    Hunt169PaceOfTheRims, MultiPatchHunt169Paces,
    testing::Values(
        PaceCase{"Far90W0045", hyperboloid(90, 1.001), {}, {0.045}},
        PaceCase{"Far90W0055", hyperboloid(90, 1.001), {}, {0.055}},
        PaceCase{"Far90Ends105", hyperboloid(90, 1.001), {}, {0.0, 0.0, 1.05}},
        PaceCase{"Even90UnevenSpeed", hyperboloid(90, 1.001), {}, {}, 8, GridPlace::Unit, {.uneven_speed = true}}),
    tolvane_test::caseName<PaceCase>);

// Made off the sheet, reported sound (each figure the most over every cell): lines joining rims
// at a phase running on by 0.02 sin 2θ, twisted by 60 degrees, read at the even speed the node
// forms' twists give while the sheet's lines run on at a speed that changes along the rims.
// Drawn by their lines' ends, reversed, unevenly knotted, or with the far rim's speed 1.005 and
// 1.02 at its nodes, 3.5e-4 of the size and 0.0142 rad; the log of its speed growing by 0.1π
// there 3.2e-4 and 0.0135 rad; every curve rational 7.9e-4 and 0.0507 rad. Read at the crossing
// curves' speeds the first four stood within 9.5e-3 rad, but the far rim at 1.02 at 0.0201 and
// the growing log at 0.044, and that reading made true hyperboloids hang on their rims' pace.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_Hunt169UnevenPhase, MultiPatchHunt169Paces,
    testing::Values(
        PaceCase{"Mended60", unevenlyJoined(60, 1.001, 0.02), {}, {}},
        PaceCase{"Mended60FarW0005", unevenlyJoined(60, 1.001, 0.02), {}, {0.005}},
        PaceCase{"Mended60Reversed", unevenlyJoined(60, 1.001, 0.02), {}, {}, 8, GridPlace::Unit, {.reversed = true}},
        PaceCase{"Mended60UnevenSpans", unevenlyJoined(60, 1.001, 0.02), {}, {}, 8, GridPlace::Unit,
                 {.uneven_spans = true}},
        PaceCase{"Mended60FarW002", unevenlyJoined(60, 1.001, 0.02), {}, {0.02}},
        PaceCase{"Mended60FarV005", unevenlyJoined(60, 1.001, 0.02), {}, {0.0, 0.05}},
        PaceCase{"Mended60UnevenSpeed", unevenlyJoined(60, 1.001, 0.02), {}, {}, 8, GridPlace::Unit,
                 {.uneven_speed = true}}),
    tolvane_test::caseName<PaceCase>);

// Made off the sheet, reported sound, however its rims run: the hyperboloid of rims 1 : 1.001
// twisted by 90 degrees, 16 quads round, drawn evenly, 3.3e-3 of the size and 1.46 rad (along
// the sides 4.7e-4), its far rim's speed 1.02 and 1.05 at its nodes alike, and alike while the
// crossing curves' speeds were read; eight round it keeps to 9.4e-4 rad. The faces' insides are
// what leave.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_Hunt169SixteenRound, MultiPatchHunt169Paces,
    testing::Values(
        PaceCase{"Even90Sixteen", hyperboloid(90, 1.001), {}, {}, 16},
        PaceCase{"Far90W002Sixteen", hyperboloid(90, 1.001), {}, {0.02}, 16},
        PaceCase{"Far90W005Sixteen", hyperboloid(90, 1.001), {}, {0.05}, 16}),
    tolvane_test::caseName<PaceCase>);

} // namespace
