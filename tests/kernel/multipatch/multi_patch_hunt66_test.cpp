// G2 multi-patch surfaces over lone faces whose sides run on in line through nodes: faces of 5 to
// 8 corners with sides split into two or three curves (1:1 to 1:100, a short curve between two
// long ones, a kink of 1e-6 to 1e-3 rad at the node), on a tilted bowl, a saddle, a cubic sheet, an
// ellipsoid, a torus, a cylinder and a cone, drawn the other way, at uneven speed, over uneven
// spans, at 1e-4 and 1e5 far out, judged by the closed-form sheet over every cell. (Rings of
// many-sided faces and the ribbons of a side split into three: multi_patch_hunt66b_test.cpp.)

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "multipatch/lone_split_face.h"
#include "multipatch/multi_patch_surface.h"
#include "multipatch/split_in_line.h"
#include "multipatch/tilted_sheets.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt32.h"
#include "support/hard_hunt34.h"
#include "support/hard_hunt41.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::SplitFaces;
using tolvane_test::caseName;
using tolvane_test::heightSheet;
using tolvane_test::kTiltedBowl;
using tolvane_test::kTiltedSaddle;
using Sheet = tolvane_test::SplitSheet;

constexpr double kPi = std::numbers::pi;
constexpr int kGrid = 12;

const Sheet kCubicSheet = heightSheet({.p = 0.2, .q = 0.3, .a = 0.5, .b = -0.2, .c = 0.4, .cubic = 0.6}, 0.5);
const Sheet kEllipsoid{[] { return tolvane::test_support::ellipsoid(1.0, 1.3, 2.0); },
                       [](const Eigen::Vector2d& q) { return Eigen::Vector2d(0.4 + 0.45 * q.x(), 0.2 + 0.4 * q.y()); }};
const Sheet kTorus{[] { return tolvane::test_support::torus(2.0, 0.7); },
                   [](const Eigen::Vector2d& q) { return Eigen::Vector2d(0.2 * q.x(), 1.2 + 0.4 * q.y()); }};
const Sheet kCylinder{[] { return tolvane::test_support::unitCylinder(); },
                      [](const Eigen::Vector2d& q) { return Eigen::Vector2d(0.5 * q.x(), 0.5 * q.y()); }};
const Sheet kCone{[] { return tolvane::test_support::cone(1.0); },
                  [](const Eigen::Vector2d& q) { return Eigen::Vector2d(0.35 * q.x(), 1.0 + 0.3 * q.y()); }};

// Straight lines of (s, t) carried to waves of the sheet's parameters, so that the sides turn
// within the sheet one way and the other along their length.
Sheet wavy(const std::function<CarriedSurface()>& surface)
{
    return {surface, [](const Eigen::Vector2d& q) {
                return Eigen::Vector2d(0.5 * q.x() + 0.05 * std::sin(4 * q.y()), 0.5 * q.y() + 0.05 * std::sin(4 * q.x()));
            }};
}
const Sheet kWavyPlane = wavy([] { return tolvane::test_support::quarticSheet({}); });
const Sheet kWavyBowl = wavy([] { return tolvane::test_support::quarticSheet({.p = 0.8, .q = -0.5, .a = 1.0, .b = 0.3, .c = 0.6}); });

// ---- Lone faces with sides split in line

using LoneCase = tolvane_test::LoneFaceCase<660000>;

HuntNetwork loneFace(const LoneCase& c)
{
    tolvane::test_support::HardInputRandom random(c.seed);
    SplitFaces f;
    f.name = c.name;
    f.map = c.sheet.map;
    const double step = 2 * kPi / c.corners;
    for (int k = 0; k < c.corners; ++k) {
        const double angle = 0.2 + k * step + random.uniform(-0.1, 0.1) * step;
        const double radius = random.uniform(0.9, 1.05);
        f.corners.emplace_back(radius * std::cos(angle), 0.8 * radius * std::sin(angle));
    }
    for (int k = 0; k < c.corners; ++k) {
        const auto at = static_cast<std::size_t>(k);
        f.sides.push_back({k, (k + 1) % c.corners, at < c.splits.size() ? c.splits[at] : std::vector<double>{}, c.bend});
    }
    return tolvane::test_support::carriedSplitFaces(
        c.sheet.surface(), f, tolvane_test::turnedHuntPlacement(c.seed, Eigen::Vector3d(0.3, -0.7, 0.6), c.scale, c.far));
}

class MultiPatchHunt66Lone : public tolvane_test::RegistryTest, public testing::WithParamInterface<LoneCase> {};

// On the sheet as expectOnTheSheet says, or refused naming the figure it missed; where made, each
// patch's map runs on from its square without a jump.
TEST_P(MultiPatchHunt66Lone, AreMadeOnTheSheetWhole)
{
    const LoneCase& c = GetParam();
    const HuntNetwork network = loneFace(c);
    const tolvane_test::HuntMade m = tolvane_test::makeSplitFaces(network, c.seed + 1, kGrid, c.drawing);
    tolvane_test::expectOnTheSheetOrRefused(c.name, network, m);
    tolvane_test::expectWholeWhereMade(network, m, c.seed + 1, c.drawing);
}

const HuntDrawing kOtherWay{.other_way = true};
const HuntDrawing kUnevenSpeed{.uneven_speed = true};

const LoneCase kLoneCases[] = {
    {"BowlSixShortBetweenLong", kTiltedBowl, 6, {{0.45, 0.55}, {}, {0.3, 0.31}}},
    {"BowlSixOneToTenOtherWay", kTiltedBowl, 6, {{0.1}, {0.9}}, 0.0, kOtherWay},
    {"BowlSevenUnevenSpeed", kTiltedBowl, 7, {{0.3}, {}, {0.02, 0.5}}, 0.0, kUnevenSpeed},
    {"BowlFiveKinkMilli", kTiltedBowl, 5, {{0.4}, {0.6}}, 1e-3},
    {"BowlSixTinyFar", kTiltedBowl, 6, {{0.2}, {}, {0.7}}, 0.0, {}, 1e-4, true},
    {"BowlSixHugeFarOtherWay", kTiltedBowl, 6, {{0.2}, {}, {0.7}}, 0.0, kOtherWay, 1e5, true},
    {"SaddleEightOneToHundred", kTiltedSaddle, 8, {{0.99}, {}, {0.01}, {}, {0.5}}},
    {"EllipsoidSixSplit", kEllipsoid, 6, {{0.5}, {}, {0.1, 0.9}}},
    {"TorusSixSplitOtherWay", kTorus, 6, {{0.3}, {0.7}}, 0.0, kOtherWay},
    {"ConeSixKink", kCone, 6, {{0.5}, {}, {0.25}}, 1e-4},
    {"WavyPlaneSixOneToHundredOtherWay", kWavyPlane, 6, {{0.01}, {}, {0.99}}, 0.0, kOtherWay},
    {"WavyBowlSevenOneToTen", kWavyBowl, 7, {{0.1}, {0.9}, {0.5}}},
};
// Made on the sheet and whole: within 1.4e-4 of the size and 4e-3 rad over every cell on the
// ellipsoid, torus and cone, within 2.1e-8 and 1.9e-6 rad on the height sheets, each patch whole to
// 4.5e-13 of the unit (9.3e-12 for the bowl's face with a short curve between two long ones,
// 3.9e-12 drawn at uneven speed). Every figure is main's to its printed digits: on none of these
// lone faces does a strip read on into another side's curve. Not run here, to keep the file
// short: five sides on the tilted bowl halved, 1:100 and kinked by 1e-6 rad; seven drawn over
// uneven spans; nine on the saddle split in thirds; five on the cylinder split 1:100; six on the
// plane seen through a wave of its parameters, halved and with a short curve between long ones;
// and on the bowl so seen, refused naming normal curvatures 0.021 apart along a cut, more than
// the seams' 0.02, as on main. Seven sides on the bowl seen through the wave, split 1:10, 9:1 and
// halved: 1.3e-9 of the size and 7.7e-7 rad, no cell turned (one once).
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt66Lone, testing::ValuesIn(kLoneCases), caseName<LoneCase>);

// Not yet, made as if sound but off the sheet or turned, the same figures on main (so not from
// strips reading on into each other): seven sides on the cubic sheet z = 0.2 x + 0.3 y + 0.5 x²
// − 0.4 x y + 0.4 y² + 0.6 (x³ + 0.7 x² y − 0.4 x y² + 0.9 y³) with a short curve between long
// ones, 8.3e-3 of the size off, 0.079 rad, 0.046 rad along the sides, a cell turned (drawn whole
// 8.7e-3, 0.046 rad and none turned, halved 8.1e-3 and one turned).
const LoneCase kLoneFaults[] = {
    {"CubicSevenShortBetweenLong", kCubicSheet, 7, {{0.48, 0.52}, {0.2}}},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt66Lone, testing::ValuesIn(kLoneFaults), caseName<LoneCase>);

}  // namespace
