// Sides at rest in ways the ribbons' velocity, tangent table and arc-length breaks may misread: a
// rest where the second derivative vanishes too (at a knot, and inside a span with no knot), a
// side arriving at or leaving its node at speed 0, sides slowing to 1e-10 to 1e-7 of their
// speed without resting, whole grids 1e-6 to 1e-12 in size near the origin and far out; rests in
// straight sides, and in the sides of an ellipsoid's bipyramid, whose crossing curves lean; and
// sides that turn back at their rest, a true cusp, which no G1 sheet follows. Each made surface is
// judged over every cell against its closed-form sheet and the same grid drawn plainly; each
// refusal must name a figure.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "multipatch/resting_curves.h"
#include "multipatch/sphere_nets.h"
#include "support/hard_hunt_networks.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using ts::HuntCurve;
using ts::HuntNetwork;

using tolvane_test::Redrawing;
using tolvane_test::RestCase;
using Map = std::function<double(double)>;

ts::HuntPlacement placedAt(double scale, bool far)
{
    return tolvane_test::turnedHuntPlacement(1290001, {-0.6, 0.2, 0.7}, scale, far);
}

// Drawn again over the same points, its parameter mapped as `maps` say over the pieces between
// `knots`, each map a polynomial of degree `power`.
Redrawing mapped(std::vector<double> knots, std::vector<Map> maps, int power)
{
    return [=](const HuntCurve& curve) { return tolvane_test::splitAt(curve, knots, maps, power); };
}

// At rest halfway with its first and second derivatives both zero there, at a knot.
Redrawing restingThriceHalfway()
{
    return mapped({0.5}, {[](double r) { return 0.5 * (1 - std::pow(1 - r, 3)); },
                          [](double r) { return 0.5 + 0.5 * std::pow(r, 3); }},
                  3);
}

// At rest halfway inside one span, no knot there: its first and second derivatives vanish.
Redrawing restingInsideASpan()
{
    return mapped({}, {[](double r) { return 0.5 + 4 * std::pow(r - 0.5, 3); }}, 3);
}

// Leaving its start node at speed 0.
Redrawing restingAtTheStart() { return mapped({}, {[](double r) { return r * r; }}, 2); }

// Arriving at its end node at speed 0.
Redrawing restingAtTheEnd() { return mapped({}, {[](double r) { return 1 - (1 - r) * (1 - r); }}, 2); }

// At rest at both its nodes.
Redrawing restingAtBothEnds() { return mapped({}, {[](double r) { return r * r * (3 - 2 * r); }}, 3); }

Redrawing slowingTo(double share)
{
    return [share](const HuntCurve& curve) { return tolvane_test::slowingHalfway(curve, share); };
}

Redrawing restingAt(std::vector<double> rests)
{
    return [rests](const HuntCurve& curve) { return tolvane_test::restingAt(curve, rests); };
}

HuntCurve plainly(const HuntCurve& curve) { return curve; }

class MultiPatchHunt129SphereResting : public tolvane_test::RegistryTest,
                                       public testing::WithParamInterface<RestCase> {};

TEST_P(MultiPatchHunt129SphereResting, MadeAsDrawnPlainly)
{
    const RestCase& c = GetParam();
    std::ostringstream where;
    where << "at " << c.scale << (c.far ? " far out" : "");
    tolvane_test::expectEquatorGridAsDrawnPlainly(c.redraw, c.name, placedAt(c.scale, c.far), where.str(), c.other_way);
}

INSTANTIATE_TEST_SUITE_P(
    Hunt129, MultiPatchHunt129SphereResting,
    testing::Values(RestCase{"SlowingToATenBillionthHugeFar", slowingTo(1e-10), 1e5, true},
                    RestCase{"SlowingToABillionth", slowingTo(1e-9)},
                    RestCase{"SlowingToATenMillionthAt1e7OtherWay", slowingTo(1e-7), 1e7, false, true},
                    RestCase{"PlainAMillionthFar", plainly, 1e-6, true},
                    RestCase{"PlainABillionth", plainly, 1e-9},
                    RestCase{"RestingHalfwayABillionthOtherWay", restingAt({0.5}), 1e-9, false, true},
                    RestCase{"PlainATrillionth", plainly, 1e-12},
                    RestCase{"RestingThriceHalfway", restingThriceHalfway()},
                    RestCase{"RestingThriceHalfwayHugeFarOtherWay", restingThriceHalfway(), 1e5, true, true},
                    RestCase{"RestingThriceHalfwayTiny", restingThriceHalfway(), 1e-4},
                    RestCase{"RestingInsideASpan", restingInsideASpan()},
                    RestCase{"RestingInsideASpanAt1e7OtherWay", restingInsideASpan(), 1e7, false, true}),
    tolvane_test::caseName<RestCase>);

// Every side leaving or arriving at its node at speed 0, where every side's tangent at its nodes,
// the direction of its second derivative there, lies in the sphere's tangent plane and its
// curvature, read off its fourth derivative, is the sphere's. The face tracing's turn along each
// side, and the ribbons' frames, took the rounded first derivative at the resting node for its
// tangent: refused as "face 0 ... turns back at a node, and the cut from there that stays inside
// it ends inside curve 20020, which it shares with another face" (no face turns back), "the patch
// of face 0 ... leaves its boundary by 597 and folds (its normal turns over) at 35 of 625 samples"
// at 1e5 far out, and "the faces cannot all be traced: no face the node normals trace has curves
// 20017 20019 20022 20027 20033 on its boundary" at 1e7 drawn the other way. (Before its
// curvature was read, refused as "a network curve rests at its end ... and is not straight: its
// curvature there ... is not read".)
INSTANTIATE_TEST_SUITE_P(
    Hunt129AtRestAtANode, MultiPatchHunt129SphereResting,
    testing::Values(RestCase{"RestingAtTheStart", restingAtTheStart()},
                    RestCase{"RestingAtTheEndHugeFar", restingAtTheEnd(), 1e5, true},
                    RestCase{"RestingAtBothEndsAt1e7OtherWay", restingAtBothEnds(), 1e7, false, true}),
    tolvane_test::caseName<RestCase>);

// ---------------------------------------------------------------------------------------------
// Rests in straight sides: 2 × 2 unit squares of the plane z = 0.

class MultiPatchHunt129FlatResting : public tolvane_test::RegistryTest,
                                     public testing::WithParamInterface<RestCase> {};

TEST_P(MultiPatchHunt129FlatResting, MadeAsDrawnPlainly)
{
    const RestCase& c = GetParam();
    std::ostringstream plain_name, redrawn_name;
    plain_name << "2 × 2 unit squares of a plane at " << c.scale << ", drawn plainly";
    redrawn_name << "2 × 2 unit squares of a plane at " << c.scale << ", " << c.name;
    const HuntNetwork plain = tolvane_test::squaresGrid(plainly, placedAt(c.scale, c.far), plain_name);
    const HuntNetwork redrawn = tolvane_test::squaresGrid(c.redraw, placedAt(c.scale, c.far), redrawn_name);
    tolvane_test::expectAsDrawnPlainly(plain, redrawn, c.other_way, [] { return 4.0; });
}

INSTANTIATE_TEST_SUITE_P(Hunt129, MultiPatchHunt129FlatResting,
                         testing::Values(RestCase{"RestingHalfway", restingAt({0.5})},
                                         RestCase{"RestingAtAThirdHugeFarOtherWay", restingAt({1.0 / 3}), 1e5, true,
                                                  true},
                                         RestCase{"RestingThriceHalfwayAt1e7", restingThriceHalfway(), 1e7}),
                         tolvane_test::caseName<RestCase>);

// Every straight side leaving its start at speed 0, where the line runs on along its second
// derivative there and does not bend, though its points stand off their chord by more than the
// rounding of the node's place beside the origin (1024 ulps of a place near nought): its curvature
// there, read off its fourth derivative, is rounding. (Before, refused as "a network curve rests
// at its end (its speed there 0 of its size over its span) and is not straight ...".)
INSTANTIATE_TEST_SUITE_P(Hunt129StraightSideAtRest, MultiPatchHunt129FlatResting,
                         testing::Values(RestCase{"RestingAtTheStartTiny", restingAtTheStart(), 1e-4}),
                         tolvane_test::caseName<RestCase>);

// ---------------------------------------------------------------------------------------------
// Rests in the sides of a bipyramid on a triaxial ellipsoid: its crossing curves lean.

class MultiPatchHunt129LeaningResting : public tolvane_test::RegistryTest,
                                        public testing::WithParamInterface<RestCase> {};

TEST_P(MultiPatchHunt129LeaningResting, MadeOnTheEllipsoid)
{
    const RestCase& c = GetParam();
    const Eigen::Vector3d axes(1.3, 1.0, 0.8);
    const tolvane_test::SphereNet net = tolvane_test::bipyramid(3);
    std::ostringstream name;
    name << "the bipyramid of 3 on the ellipsoid " << axes.transpose() << " at " << c.scale << ", every side "
         << c.name;
    const HuntNetwork network = tolvane_test::placedOnEllipsoid(
        tolvane_test::stretchedNet(net, axes, [&](std::size_t, HuntCurve& arc) { arc = c.redraw(arc); }), net.faces,
        axes, placedAt(c.scale, c.far), name);
    SCOPED_TRACE(network.name);
    const tolvane_test::HuntMade m = tolvane_test::expectTheirOwnFacesOrRefused(
        network, 1290002, c.other_way, [&] { return tolvane_test::ellipsoidArea(axes); });
    EXPECT_EQ(m.made.code, 0) << "refused where the ellipsoid passes through every curve: " << m.made.reason;
}

INSTANTIATE_TEST_SUITE_P(
    Hunt129, MultiPatchHunt129LeaningResting,
    testing::Values(RestCase{"DrawnPlainly", plainly}, RestCase{"RestingHalfway", restingAt({0.5})},
                    RestCase{"RestingAtAThirdAt1e7", restingAt({1.0 / 3}), 1e7},
                    RestCase{"RestingHalfwayHugeFarOtherWay", restingAt({0.5}), 1e5, true, true},
                    RestCase{"RestingThriceHalfwayHugeOtherWay", restingThriceHalfway(), 1e5, false, true}),
    tolvane_test::caseName<RestCase>);

// ---------------------------------------------------------------------------------------------
// A side that turns back at its rest.

struct CuspCase {
    const char* name;
    double past = 0.2;
    double scale = 1.0;
    bool other_way = false;
};

class MultiPatchHunt129CuspedSide : public tolvane_test::RegistryTest,
                                    public testing::WithParamInterface<CuspCase> {};

// The first side of the sphere's grid runs on along its circle `past` of its length beyond its end
// node, comes to rest there and turns back to the node: its tangent reverses at the rest, a cusp no
// G1 sheet passes through with the face as drawn. It must be refused naming that turn.
TEST_P(MultiPatchHunt129CuspedSide, Refused)
{
    const CuspCase& c = GetParam();
    tolvane_test::SphereGrid grid = tolvane_test::equatorGrid();
    const double turn = 1 + c.past, share = turn / (2 * turn - 1);
    HuntCurve& side = grid.network.curves[0];
    side = tolvane_test::splitAt(side, {share},
                                 {[turn](double r) { return turn * (1 - (1 - r) * (1 - r)); },
                                  [turn](double r) { return turn - (turn - 1) * r * r; }},
                                 2);
    std::ostringstream name;
    name << "3 × 2 cells of the unit sphere's grid at " << c.scale << ", one side turning back " << c.past
         << " past its node";
    const HuntNetwork network = tolvane_test::placedOnEllipsoid(grid.network, grid.network.faces,
                                                                Eigen::Vector3d::Ones(), placedAt(c.scale, false), name);
    SCOPED_TRACE(network.name);
    const tolvane_test::HuntMade m =
        tolvane_test::makeHuntSurface(network, 1290003, 10, {.other_way = c.other_way},
                                      ts::SeamDifferences::Extrapolated);
    tolvane_test::printHuntSurface(network, m, true);
    EXPECT_NE(m.made.code, 0) << "made through a cusp as sound";
    if (m.made.code != 0) {
        // The side's tangent reverses at the rest: a turn of π at the knot drawn there (counted
        // from the side's other end where it is drawn the other way).
        std::ostringstream figure;
        figure << "turns by 3.14159 rad at its knot " << (c.other_way ? 1 - share : share);
        EXPECT_NE(m.made.reason.find(figure.str()), std::string::npos) << m.made.reason;
    }
}

INSTANTIATE_TEST_SUITE_P(Hunt129, MultiPatchHunt129CuspedSide,
                         testing::Values(CuspCase{"AFifthPast"}, CuspCase{"AFifthPastHugeOtherWay", 0.2, 1e5, true},
                                         CuspCase{"AHundredthPastTiny", 0.01, 1e-4}),
                         tolvane_test::caseName<CuspCase>);

} // namespace
