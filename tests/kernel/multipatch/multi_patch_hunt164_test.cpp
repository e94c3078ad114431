// T-nodes where the sections across a coarse side change between its true ends, so that the bends
// the curves crossing those ends show are not the sheet's at the node: along a cone's rulings (the
// circles across shrinking towards the apex), on a saddle, round a torus over its top (cos v
// changing sign along the side, a circle), on a sphere, and on a plane rolling into a cylinder
// with a coarse face across the join. Laid out as columns side by side, each cut at its own
// heights, so that curves end on one side from both faces at different places (every node of the
// side a T-node of the one face or the other), next to nodes of four curves in line, and in chains
// where one coarse face's side is the next face's T-node side; at 1e-4, 1 and 1e5 and far out,
// drawn either way. Judged as the refined hunts judge them (see refined_layouts.h): within 1e-3 of
// the size and 1e-2 rad of the closed form over every cell, or refused only on a join, naming its
// curvature's jump. And a disc touching a square at a node of its side, where the side runs on in
// line into the disc's arcs: made on the plane, ending there as it must.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "multipatch/refined_layouts.h"
#include "support/refusal_figure.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <numbers>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using tolvane_test::BlendSheet;
using tolvane_test::GridPlace;
using tolvane_test::Layout;
using tolvane_test::RefinedCase;

constexpr std::uint64_t kSeed = 1640001;
constexpr int kGrid = 10;
constexpr double kPi = std::numbers::pi;

// Unit columns side by side, column i cut at the heights `cuts[i]`: each shared side a line of
// nodes, a T-node of whichever column alone cuts there and of four curves where both do.
Layout columns(const std::vector<std::vector<double>>& cuts,
               tolvane_test::Listing listing = tolvane_test::Listing::AsGiven)
{
    Layout layout{{}, listing};
    for (std::size_t i = 0; i < cuts.size(); ++i)
        layout.blocks.push_back({{double(i), 0.0}, {i + 1.0, 1.0}, {}, cuts[i]});
    return layout;
}

class MultiPatchHunt164 : public tolvane_test::RegistryTest, public testing::WithParamInterface<RefinedCase> {};

TEST_P(MultiPatchHunt164, HeldAsDrawnOnTheSheetOrRefusedNamingTheJoin)
{
    tolvane_test::expectHeldAsDrawnOrRefusedNamingTheJoin(GetParam(), kSeed, kGrid);
}

// Rulings along the second parameter from 0.5 to 1.1 of the apex's distance: the circles across
// bend twice as hard at the side's near end as at its far one.
BlendSheet cone() { return {ts::cone(1.0), {}}; }
// Steeper, from 0.2 to 1.0 of the apex's distance: the circles across bend five times as hard at
// the near end.
BlendSheet steepCone() { return {ts::cone(3.0), {}}; }
BlendSheet hyperboloid() { return {ts::hyperboloid(), {}}; }
BlendSheet cylinder() { return {ts::unitCylinder(), {}}; }
BlendSheet saddle() { return {tolvane_test::hyperbolicParaboloid(), {}}; }
BlendSheet sphere() { return {ts::spheroid(1.0), {}}; }
BlendSheet torus() { return {ts::torus(2.0, 0.7), {}}; }

const Eigen::Vector2d kConeAt{-0.5, 0.5}, kConeCell{0.35, 0.6};
const Eigen::Vector2d kSteepConeAt{-0.5, 0.2}, kSteepConeCell{0.35, 0.8};
const Eigen::Vector2d kHyperboloidAt{-0.4, -0.5}, kHyperboloidCell{0.4, 1.0};
const Eigen::Vector2d kCylinderAt{-0.5, -0.3}, kCylinderCell{0.35, 0.6};
const Eigen::Vector2d kSaddleAt{-0.6, -0.4}, kSaddleCell{0.4, 0.8};
const Eigen::Vector2d kSphereAt{-0.3, -0.4}, kSphereCell{0.3, 0.8};
const Eigen::Vector2d kTorusTopAt{-0.5, kPi / 2 - 0.4}, kTorusCell{0.35, 0.8};
// The coarse column crossing the plane's edge at x = 1, the fine columns' nodes 0.05 past it.
const Eigen::Vector2d kAcrossTheEdgeAt{0.65, -0.4}, kPlaneCell{0.4, 0.8};

const std::vector<double> kThird{1.0 / 3.0}, kMiddle{0.5}, kTwoThirds{2.0 / 3.0};
// Curves ending on one side from both faces; a coarse face whose side is the next face's T-node
// side, split finer again beyond; a coarse face between finer ones, T-nodes on both its sides.
const Layout kBothSides = columns({kThird, kTwoThirds});
const Layout kChain = columns({{}, kMiddle, {0.25, 0.5, 0.75}});
const Layout kCoarseBetween = columns({{0.3}, {}, {0.6, 0.8}});

INSTANTIATE_TEST_SUITE_P(
    Hunt164AlongTheSides, MultiPatchHunt164,
    testing::Values(
        RefinedCase{"ConeBothSides", cone, kConeAt, kConeCell, kBothSides},
        RefinedCase{"ConeBothSidesTinyFarOtherWay", cone, kConeAt, kConeCell, columns({{0.2, 0.7}, {0.45}}),
                    GridPlace::TinyFar, true},
        RefinedCase{"ConeFourBesideT", cone, kConeAt, kConeCell, columns({kMiddle, {0.5, 0.75}})},
        RefinedCase{"ConeFourBesideTInterleavedHuge", cone, kConeAt, kConeCell,
                    columns({{0.25, 0.5}, {0.5, 0.75}}, tolvane_test::Listing::Interleaved), GridPlace::Huge},
        RefinedCase{"ConeChain", cone, kConeAt, kConeCell, kChain},
        RefinedCase{"ConeChainOtherWayHugeFar", cone, kConeAt, kConeCell, columns({{}, kThird, {0.2, 1.0 / 3.0, 0.8}}),
                    GridPlace::HugeFar, true},
        RefinedCase{"ConeCoarseBetween", cone, kConeAt, kConeCell, kCoarseBetween},
        RefinedCase{"SteepConeNearTheApex", steepCone, kSteepConeAt, kSteepConeCell, columns({{0.1}, {}})},
        RefinedCase{"SteepConeBothSidesNearTheEndsOtherWay", steepCone, kSteepConeAt, kSteepConeCell,
                    columns({{0.1, 0.5}, {0.3, 0.9}}), GridPlace::Unit, true},
        RefinedCase{"SteepConeChainHuge", steepCone, kSteepConeAt, kSteepConeCell,
                    columns({{}, {0.15}, {0.05, 0.15, 0.6}}), GridPlace::Huge},
        RefinedCase{"HyperboloidBothSides", hyperboloid, kHyperboloidAt, kHyperboloidCell, kBothSides},
        RefinedCase{"HyperboloidChainTinyFar", hyperboloid, kHyperboloidAt, kHyperboloidCell,
                    kChain, GridPlace::TinyFar},
        RefinedCase{"CylinderChain", cylinder, kCylinderAt, kCylinderCell, kChain},
        RefinedCase{"CylinderCoarseBetweenTiny", cylinder, kCylinderAt, kCylinderCell, kCoarseBetween, GridPlace::Tiny},
        RefinedCase{"SaddleBothSides", saddle, kSaddleAt, kSaddleCell, kBothSides},
        RefinedCase{"SaddleChainInterleaved", saddle, kSaddleAt, kSaddleCell,
                    columns({{}, kMiddle, {0.25, 0.5, 0.75}}, tolvane_test::Listing::Interleaved)},
        RefinedCase{"SaddleCoarseBetweenOtherWay", saddle, kSaddleAt, kSaddleCell, kCoarseBetween,
                    GridPlace::Unit, true},
        // Sides round circles, whose sections at a node are left as they were.
        RefinedCase{"SphereBothSides", sphere, kSphereAt, kSphereCell, kBothSides},
        RefinedCase{"SphereCoarseBetweenHugeFar", sphere, kSphereAt, kSphereCell, kCoarseBetween, GridPlace::HugeFar},
        RefinedCase{"SphereChainOtherWay", sphere, kSphereAt, kSphereCell, kChain, GridPlace::Unit, true},
        RefinedCase{"TorusTopBothSides", torus, kTorusTopAt, kTorusCell, kBothSides},
        RefinedCase{"TorusTopFourBesideTTiny", torus, kTorusTopAt, kTorusCell, columns({kMiddle, {0.5, 0.75}}),
                    GridPlace::Tiny},
        RefinedCase{"TorusTopChain", torus, kTorusTopAt, kTorusCell, kChain},
        RefinedCase{"TorusTopCoarseBetweenOtherWay", torus, kTorusTopAt, kTorusCell, kCoarseBetween,
                    GridPlace::Unit, true}),
    tolvane_test::caseName<RefinedCase>);

INSTANTIATE_TEST_SUITE_P(
    Hunt164AcrossTheEdge, MultiPatchHunt164,
    testing::Values(
        RefinedCase{"PlaneIntoCylinderChain", tolvane_test::planeIntoCylinder, kAcrossTheEdgeAt, kPlaneCell,
                    kChain, GridPlace::Unit, false, tolvane_test::planeEdgeJump},
        RefinedCase{"PlaneIntoCylinderBothSidesOtherWay", tolvane_test::planeIntoCylinder, kAcrossTheEdgeAt,
                    kPlaneCell, columns({{}, kThird, kTwoThirds}), GridPlace::Unit, true, tolvane_test::planeEdgeJump},
        RefinedCase{"PlaneIntoCylinderFourBesideTHugeFar", tolvane_test::planeIntoCylinder, kAcrossTheEdgeAt,
                    kPlaneCell, columns({{}, kMiddle, {0.5, 0.75}}), GridPlace::HugeFar, false,
                    tolvane_test::planeEdgeJump}),
    tolvane_test::caseName<RefinedCase>);

// A unit square on z = 0 whose right side is split at (1, `at`), where a disc of `radius` on its
// right touches it, its outline of three arcs from that node: at the node the square's side runs
// on in line into the disc's arcs either way, round a loop holding no side of the square.
tolvane::test_support::HuntNetwork discTouchingASquare(double at, double radius)
{
    namespace ts = tolvane::test_support;
    ts::HuntNetwork network;
    network.name = "a disc of radius " + std::to_string(radius) + " touching a unit square at (1, " +
                   std::to_string(at) + ")";
    network.off_surface = [](const Eigen::Vector3d& p) { return std::abs(p.z()); };
    network.outward = [](const Eigen::Vector3d&) { return Eigen::Vector3d::UnitZ().eval(); };
    network.outside = [](const Eigen::Vector3d&) { return 0.0; };
    const Eigen::Vector3d a(0, 0, 0), b(1, 0, 0), touch(1, at, 0), c(1, 1, 0), d(0, 1, 0);
    network.curves = {ts::huntLine(a, b, 1, 2), ts::huntLine(b, touch, 2, 3), ts::huntLine(touch, c, 3, 4),
                      ts::huntLine(c, d, 4, 5), ts::huntLine(d, a, 5, 1)};
    const Eigen::Vector3d centre(1 + radius, at, 0);
    const Eigen::Vector3d upper = centre + radius * Eigen::Vector3d(std::cos(kPi / 3), std::sin(kPi / 3), 0);
    const Eigen::Vector3d lower = centre + radius * Eigen::Vector3d(std::cos(kPi / 3), -std::sin(kPi / 3), 0);
    network.curves.push_back(ts::huntArc(centre, touch, lower, 3, 6));
    network.curves.push_back(ts::huntArc(centre, lower, upper, 6, 7));
    network.curves.push_back(ts::huntArc(centre, upper, touch, 7, 3));
    network.faces = 2;
    return network;
}

struct TouchingCase {
    std::string name;
    std::function<tolvane::test_support::HuntNetwork()> network;
};

void PrintTo(const TouchingCase& c, std::ostream* os) { *os << c.name; }

class MultiPatchHunt164Touching : public tolvane_test::RegistryTest,
                                  public testing::WithParamInterface<TouchingCase> {};

// Both faces lie on the plane and meet at the node alone: made, as two faces on it, or refused
// naming how they touch; never made off the plane.
TEST_P(MultiPatchHunt164Touching, MadeOnThePlaneOrRefusedNamingTheTouch)
{
    const tolvane::test_support::HuntNetwork network = GetParam().network();
    SCOPED_TRACE(network.name);
    const tolvane_test::HuntMade m = tolvane_test::makeHuntSurface(network, kSeed, kGrid, {},
                                                                   ts::SeamDifferences::Extrapolated);
    tolvane_test::printHuntSurface(network, m, true);
    if (m.made.code != 0) {
        EXPECT_NE(m.made.reason.find("touch"), std::string::npos) << m.made.reason;
        EXPECT_TRUE(tolvane::test_support::namesAFigure(m.made.reason)) << m.made.reason;
        return;
    }
    tolvane_test::expectOnTheSurface(network, m, 1e-9, 1e-7);
}

INSTANTIATE_TEST_SUITE_P(
    Hunt164Touching, MultiPatchHunt164Touching,
    testing::Values(TouchingCase{"UnitDiscAtTheMiddle", [] { return discTouchingASquare(0.5, 1.0); }},
                    TouchingCase{"SmallDiscNearACorner", [] { return discTouchingASquare(0.1, 0.05); }},
                    TouchingCase{"LargeDiscAtATenth", [] { return discTouchingASquare(0.9, 3.0); }}),
    tolvane_test::caseName<TouchingCase>);

} // namespace
