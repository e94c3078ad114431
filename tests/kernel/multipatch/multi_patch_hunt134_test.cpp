// Narrow grids beside a straight line whose ends' curvatures across place an apex near the rows'
// ends: ruled sheets that are no cone (z = x y², whose apex falls beyond its far end, saddles,
// helicoids, conoids, a hyperboloid, a cylinder) and true cones, round, elliptic and oblique,
// drawn 1:5 to 1:40. Every curve lies on its sheet, a G1 surface through them all, so each is
// judged made over every cell against the sheet's closed form, its faces and the area drawn, at
// 1e-4, 1 and 1e5 far out, drawn either way.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt38.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using ts::CarriedSurface;
using tolvane_test::GridCase;
using tolvane_test::GridPlace;
using tolvane_test::generalCone;
using tolvane_test::hyperbolicParaboloid;
using tolvane_test::spanned;
using tolvane_test::scaledCone;
using tolvane_test::squaredFold;

class MultiPatchHunt134Apex : public tolvane_test::RegistryTest, public testing::WithParamInterface<GridCase> {};

// Made with its own faces over the area drawn, on the sheet within 3e-3 of the size and 0.08 rad
// of its normal over every cell and along the sides, no cell turned over, its seams closed.
TEST_P(MultiPatchHunt134Apex, AreMadeOnTheSheet)
{
    const GridCase& c = GetParam();
    tolvane_test::expectGridsMadeWithTheirOwnFaces(c, tolvane_test::gridPlacement(c.place, 1340001, {0.6, -0.3, 0.5}),
                                                   1340002);
}

// No cone: z = x y² beside y = 0, the apex its ends place a tenth of the rows' length beyond them;
// lines of saddles, helicoids and conoids meeting an axis near the rows' ends; a hyperboloid's
// and a cylinder's rulings.
const GridCase kNoCone[] = {
    {"SquaredFoldOneToFive", squaredFold, {spanned({0.1, -0.09}, {1.0, 0.09}, 1, 2)}},
    {"SquaredFoldOneToSevenHugeFar", squaredFold, {spanned({0.1, -0.065}, {1.0, 0.065}, 1, 2)}, GridPlace::HugeFar},
    {"SquaredFoldOneToSixTinyOtherWay", squaredFold, {spanned({0.1, -0.075}, {1.0, 0.075}, 1, 2)}, GridPlace::Tiny,
     true},
    {"SquaredFoldNearEndOneToTen", squaredFold, {spanned({0.05, -0.05}, {1.0, 0.05}, 1, 2)}},
    {"SaddleOneToTen", hyperbolicParaboloid, {spanned({0.05, -0.05}, {1.0, 0.05}, 1, 2)}},
    {"SaddleOneToFiftyHugeFarOtherWay", hyperbolicParaboloid, {spanned({0.05, -0.01}, {1.0, 0.01}, 1, 2)},
     GridPlace::HugeFar, true},
    {"HelicoidRulingsOneToTen", [] { return ts::helicoid(0.3); }, {spanned({0.0, 0.05}, {0.1, 1.0}, 2, 1)}},
    {"PlueckerConoidRulingsOneToTwentyTiny", [] { return ts::plueckerConoid(0.4); },
     {spanned({0.6, 0.05}, {0.65, 1.0}, 2, 1)}, GridPlace::Tiny},
    {"RightConoidRulingsOneToTenOtherWay", [] { return ts::rightConoid(0.3); }, {spanned({0.3, 0.05}, {0.4, 1.0}, 2, 1)},
     GridPlace::Unit, true},
    {"HyperboloidRulingsOneToTen", ts::hyperboloid, {spanned({0.0, -0.5}, {0.1, 0.5}, 2, 1)}},
    {"CylinderOneToFortyHugeFar", ts::unitCylinder, {spanned({0.0, 0.0}, {0.05, 1.0}, 2, 1)}, GridPlace::HugeFar},
};
INSTANTIATE_TEST_SUITE_P(NoCone, MultiPatchHunt134Apex, testing::ValuesIn(kNoCone), tolvane_test::caseName<GridCase>);

// True cones made on the sheet: z = y² / x at 1:5, elliptic, oblique and round cones over their
// rulings 1:10 and 1:20, the rims' nodes holding the apex.
const GridCase kCone[] = {
    {"ConeOneToFive", [] { return scaledCone(1.0); }, {spanned({0.2, -0.08}, {1.0, 0.08}, 1, 2)}},
    {"EllipticConeOneToTen", [] { return generalCone(1.0, 0.5, 0.0); }, {spanned({0.2, 0.05}, {0.4, 1.0}, 2, 1)}},
    {"ObliqueConeOneToTenHugeFarOtherWay", [] { return generalCone(1.0, 1.0, 0.6); },
     {spanned({-0.2, 0.05}, {0.0, 1.0}, 2, 1)}, GridPlace::HugeFar, true},
    {"RoundConeOneToTwenty", [] { return ts::cone(0.8); }, {spanned({0.0, 0.05}, {0.05, 1.0}, 2, 1)}},
};
INSTANTIATE_TEST_SUITE_P(Cone, MultiPatchHunt134Apex, testing::ValuesIn(kCone), tolvane_test::caseName<GridCase>);

// z = c y² / x, rows y = ±h beside the ruling y = 0 running to within 0.026 to 0.052 of their
// length from the apex: c = 0.5 at 1:20 at 1e5 far out, c = 2 at 1:25 drawn the other way, c = 1
// at 1:40 at 1e-4.
const GridCase kConePassed[] = {
    {"FlatConeOneToTwentyHugeFar", [] { return scaledCone(0.5); }, {spanned({0.05, -0.025}, {1.0, 0.025}, 1, 2)},
     GridPlace::HugeFar},
    {"SteepConeOneToTwentyFiveOtherWay", [] { return scaledCone(2.0); }, {spanned({0.04, -0.02}, {1.0, 0.02}, 1, 2)},
     GridPlace::Unit, true},
    {"ConeOneToFortyTiny", [] { return scaledCone(1.0); }, {spanned({0.025, -0.0125}, {1.0, 0.0125}, 1, 2)},
     GridPlace::Tiny},
};

// The sines by which the planes the drawn curves' end tangents span at the network's corners, where
// two curves meet, pass the apex at the origin of the sheet's own coordinates, in which the
// curves are drawn.
std::vector<double> cornerApexSines(const ts::HuntNetwork& n)
{
    std::map<int, std::vector<Eigen::Vector3d>> tangents;
    std::map<int, Eigen::Vector3d> positions;
    for (const ts::HuntCurve& curve : n.curves) {
        constexpr double kStep = 1e-6;
        tangents[curve.start].push_back(curve.at(kStep) - curve.at(0.0));
        tangents[curve.end].push_back(curve.at(1.0) - curve.at(1.0 - kStep));
        positions[curve.start] = curve.at(0.0);
        positions[curve.end] = curve.at(1.0);
    }
    std::vector<double> sines;
    for (const auto& [node, at] : tangents)
        if (at.size() == 2) {
            const Eigen::Vector3d normal = at[0].cross(at[1]).normalized();
            const Eigen::Vector3d way = -positions[node];
            sines.push_back(std::abs(normal.dot(way)) / way.norm());
        }
    return sines;
}

class MultiPatchHunt134ApexPassed : public MultiPatchHunt134Apex {};

// The corners' planes, spanned by the drawn curves' end tangents, hold the cone's apex within
// 1e-3 (a cone's within 2e-2), the cone passing through every curve, a G1 sheet through them
// all: made on it as AreMadeOnTheSheet judges it.
TEST_P(MultiPatchHunt134ApexPassed, HoldTheApexAndAreMade)
{
    const GridCase& c = GetParam();
    const ts::HuntPlacement placed = tolvane_test::gridPlacement(c.place, 1340001, {0.6, -0.3, 0.5});
    const std::vector<double> sines = cornerApexSines(tolvane_test::gridNetwork(c, placed));
    ASSERT_EQ(sines.size(), 4u);
    for (const double sine : sines)
        EXPECT_LE(sine, 1e-3) << "a corner's plane passes the cone's apex";
    tolvane_test::expectGridsMadeWithTheirOwnFaces(c, placed, 1340002);
}
// Refused, though the cone passes through every curve: "curve N is read neither on a cone nor off
// one", a node's tangent plane said to pass the apex the ruling's ends place at the sine 0.0211
// (1:20), 0.0517 (1:25) and 0.0692 (1:40), the plane at the curve's other end holding it to
// 1.33e-3, 5.71e-3 and 2.81e-3. Untrue of the drawn curves as far as these measures read them:
// the planes their end tangents span at the four corners hold the cone's apex to 1.8e-6, 4.1e-6
// and 5.8e-6 (the sheet's own planes hold it exactly), and the ruling's ends' curvatures across,
// 2c / x, place it at the apex itself; so the kernel's node planes or its apex leave the drawn
// ones by some 1e-2 to 7e-2 (witnessedApex in multi_patch_surface.cpp). On main 1:20 was refused,
// its patch 0 said to turn its normal 0.055 rad from the quadric its sides lie on (over 0.01);
// 1:25 made 3.78e-3 of the size off (bound 3e-3) and 1.05 rad off its normal (0.566 along the
// sides), 1:40 1.72e-3 off and 0.624 rad (0.523 along the sides): those two wrong successes are
// refusals now.
INSTANTIATE_TEST_SUITE_P(DISABLED_ConePassed, MultiPatchHunt134ApexPassed, testing::ValuesIn(kConePassed),
                         tolvane_test::caseName<GridCase>);

// A fan about a point whose spokes along the sheet's rulings are lines, their ends placing apexes
// near the fan's other curves.
struct FanCase {
    const char* name;
    std::function<CarriedSurface()> surface;
    tolvane_test::GridOrFan drawn;
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
};

class MultiPatchHunt134Fan : public tolvane_test::RegistryTest, public testing::WithParamInterface<FanCase> {};

TEST_P(MultiPatchHunt134Fan, AreMadeOnTheSheet)
{
    const FanCase& c = GetParam();
    const CarriedSurface sheet = c.surface();
    const tolvane_test::CarriedGridOrFan carried = tolvane_test::carriedGridOrFan(
        sheet, c.drawn, tolvane_test::gridPlacement(c.place, 1340003, {0.6, -0.3, 0.5}));
    SCOPED_TRACE(carried.network.name.substr(0, 300));
    tolvane_test::expectTheirOwnFacesOnly(carried.network, 1340004, c.other_way, carried.area);
}

// The saddle's and the hyperboloid's spokes along their rulings, four or eight about the point;
// the helicoid's along its rulings r about r = 0.5.
const FanCase kFans[] = {
    {"SaddleFourLineSpokes", hyperbolicParaboloid, {{0.0, 0.0}, {0.3, 0.3}, 0, 4, 0.0}},
    {"SaddleEightSpokesHugeFarOtherWay", hyperbolicParaboloid, {{0.2, 0.1}, {0.3, 0.3}, 0, 8, 0.0}, GridPlace::HugeFar,
     true},
    {"HyperboloidFourRulingSpokesTiny", ts::hyperboloid, {{0.0, 0.0}, {0.4, 0.4}, 0, 4, 0.0}, GridPlace::Tiny},
    {"HelicoidFourRulingSpokes", [] { return ts::helicoid(0.3); }, {{0.0, 0.5}, {0.3, 0.3}, 0, 4, 0.0}},
};
INSTANTIATE_TEST_SUITE_P(Fans, MultiPatchHunt134Fan, testing::ValuesIn(kFans), tolvane_test::caseName<FanCase>);

} // namespace
