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
#include <cstdint>
#include <functional>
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

class MultiPatchHunt134ApexPassed : public MultiPatchHunt134Apex {};

// Refused naming the sine by which the rims' nodes nearest the apex pass it, between what shows a
// cone and what shows none, their far ends holding it: 0.0211 (1:20), 0.0517 (1:25) and 0.0692
// (1:40), the far ends 1.33e-3, 5.71e-3 and 2.81e-3. True of the curves drawn: the planes their
// end tangents, read off the splines given, span at those corners pass the cone's apex at the
// sines named. The sheet's own planes there hold it exactly, but the rims drawn by degree 11
// through their Greville points, z = c h² / x from x = 1/20 to 1/40, leave the cone's slope at
// their near ends. Once, 1:25 was made 3.78e-3 of the size off (bound 3e-3) and 1.05 rad off its
// normal (0.566 along the sides), 1:40 1.72e-3 off and 0.624 rad (0.523 along the sides).
TEST_P(MultiPatchHunt134ApexPassed, AreRefusedNamingTheDrawnCurvesSine)
{
    constexpr std::uint64_t kSeed = 1340002;
    const GridCase& c = GetParam();
    const ts::CarriedSurface surface = c.surface();
    const ts::GridFaces drawn = ts::gridFaces(c.grids);
    const ts::HuntNetwork n =
        tolvane_test::gridNetwork(c, tolvane_test::gridPlacement(c.place, 1340001, {0.6, -0.3, 0.5}));
    SCOPED_TRACE(n.name.substr(0, 300));
    const double named =
        tolvane_test::expectRefusedPassingTheApex(n, kSeed, c.other_way, [&] { return ts::cellsArea(surface, drawn); });
    const std::vector<double> sines = tolvane_test::drawnCornerApexSines(n, kSeed, c.other_way, Eigen::Vector3d::Zero());
    ASSERT_EQ(sines.size(), 4u);
    // Named to three figures.
    EXPECT_NEAR(named, *std::max_element(sines.begin(), sines.end()), 5e-3 * named);
}
INSTANTIATE_TEST_SUITE_P(ConePassed, MultiPatchHunt134ApexPassed, testing::ValuesIn(kConePassed),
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
