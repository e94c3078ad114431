// G2 multi-patch surfaces over networks whose neighbouring nodes' normals stand near right angles,
// so that the comparisons orienting them are doubtful and a branch of them may be turned over:
// coarse bands of three to six quads round a cylinder, a cone, a hyperboloid (at its waist and out
// along its twisting rulings), a sphere's equator and a torus's hole, of one to three rows; coarse
// grids strongly curved (on a sphere, a saddle, z = x y, a helicoid along its rulings, a cylinder
// with right angles between columns); two components apart; and lone faces with long arms (U,
// combs, staircases) on a sphere, a cylinder, a steep saddle and z = x y. At 1e-4, 1 and 1e5, far
// out, drawn the other way round. Judged by the faces made against the faces drawn (a rim read as
// a cap is a face too many), the area the patches cover against the drawn faces' (integrated in
// the closed form's parameters), the closed form over every cell and the seams.

#include "interface/multipatch/multipatch_registry.h"
#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt26.h"
#include "support/hard_hunt35.h"
#include "support/hard_hunt36.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt49.h"
#include "support/hard_input_random.h"

#include "multipatch/multi_patch_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::GridFaces;
using tolvane::test_support::HuntNetwork;
using tolvane_test::caseName;
using Made = tolvane_test::HuntMade;

constexpr double kPi = std::numbers::pi;

using Place = tolvane_test::GridPlace;
using tolvane_test::GridCase;

tolvane::test_support::HuntPlacement placement(Place place)
{
    return tolvane_test::gridPlacement(place, 149000, Eigen::Vector3d(0.6, -0.2, 0.7));
}

class MultiPatchHunt49DoubtfulGrids : public tolvane_test::RegistryTest, public testing::WithParamInterface<GridCase> {};

// Made with its own faces and no other (no rim capped, no face dropped), covering their area, on
// the surface over every cell and its seams closed, as expectTheirOwnFacesOnly judges.
TEST_P(MultiPatchHunt49DoubtfulGrids, MakeTheirOwnFacesOnly)
{
    tolvane_test::expectGridsMadeWithTheirOwnFaces(GetParam(), placement(GetParam().place), 149001);
}

const auto kCylinder = [] { return tolvane::test_support::unitCylinder(); };
const auto kCone = [] { return tolvane::test_support::cone(4.0); };
const auto kHyperboloid = [] { return tolvane::test_support::hyperboloid(); };
const auto kSphere = [] { return tolvane::test_support::spheroid(1.0); };
const auto kTorus = [] { return tolvane::test_support::torus(2.0, 1.0); };
const auto kSaddle = [] { return tolvane::test_support::quarticSheet({.a = 0.8, .c = -0.8}); };
const auto kRulings = [] { return tolvane::test_support::quarticSheet({.b = 0.5}); };
const auto kHelicoid = [] { return tolvane::test_support::helicoid(0.5); };

using tolvane_test::centredGrid;
using tolvane_test::gridBand;

// Each holds, made with its own faces only (no rim capped, none dropped), covering their area to
// 0.3 % at most (the hyperboloid's waist in three quads): bands of three to six quads round the
// cylinder (120° between columns; at 1e-4 far out, drawn the other way), the cone, the
// hyperboloid's waist, out to |z| 1 (its rulings twisting the normal by more than a right angle,
// the tree's far rim turned back as the loops trace more) and above it, the sphere's equator and
// above it, the torus's hole, of up to three rows; coarse grids on the sphere (1.2 rad between
// columns), the cylinder, the saddle, z = x y (2.5 wide), the helicoid along its rulings (the
// normal twisting 63° between nodes); two components apart on the cylinder and the saddle; the
// hyperboloid's bands in two rows out along its rulings, four out to |z| 1.5 (4.1e-6 of the size,
// 2.1e-4 rad off) and six out to 2 drawn the other way (1.6e-3, 0.048 rad), whose quads are cut
// from corner to corner across the rulings, the cuts' ribbons read off the quadric the sides keep
// to (blended between their ends' forms they stood 0.20 rad off it halfway, and the bands 0.220
// and 0.192 rad). Within 1.7e-3 of the size and 0.048 rad of the surface. The saddle's 3 × 3 grid
// out to 1.5, its curves' ribbons read off the quadric they lie on, 2.1e-8 rad (blended between
// nodes whose forms are the saddle's, 0.116 rad off halfway, and the grid 0.161 rad off).
// z = x y's lone quad over [−2, 2]², 2.8e-5 of the size and 2.4e-3 rad, and three side by side
// over [−2.25, 2.25] × [−2, 2], 3.1e-4 and 0.0142: the cuts from the sides' middles cutting their
// corners off read their ribbons off the quadric the lines' ribbons pick from the pencil the four
// lines lie on (0.566 and 0.560 rad off before, 0.022 and 0.0166 of the size, the cuts 0.237 rad
// off halfway, their ends' forms blended).
// A lone quad across the helicoid's axis (θ 0 to 0.6, r −1.2 to 1.2), its rulings twisting the
// normal by 135°, 1.5e-3 and 0.076 rad, at 1e-4 far out drawn the other way too: refused before,
// as a face the node normals cannot trace, as turning its far ruling's nodes over read the loop
// as a face but left no fewer corners turning back.
// The saddle's 3 × 3 grid out to 1.5, 6.1e-6 of the size and 2.5e-4 rad off, its curves' ribbons
// read off the quadric the curves of the faces beside each fit near it: blended between nodes
// whose forms two curves measure along their directions only, they stood 0.116 rad off halfway
// between them, and the grid 8.9e-3 of the size and 0.161 rad off.
const GridCase kCases[] = {
    {"CylinderBand3", kCylinder, {gridBand(3, 0.0, 1.0)}},
    {"EquatorUpperBand3OtherWay", kSphere, {gridBand(3, 0.0, 0.5)}, Place::Unit, true},
    {"ConeBand3Huge", kCone, {gridBand(3, 1.0, 0.5)}, Place::Huge},
    {"HyperboloidWaistBand3", kHyperboloid, {gridBand(3, -0.3, 0.6)}},
    {"TorusHoleBand3TinyFar", kTorus, {gridBand(3, kPi - 0.3, 0.6)}, Place::TinyFar},
    {"HyperboloidBand5WideHuge", kHyperboloid, {gridBand(5, -1.0, 2.0)}, Place::Huge},
    {"HyperboloidBand6UpperHalf", kHyperboloid, {gridBand(6, 0.0, 1.5)}},
    {"CylinderBand5OtherWay", kCylinder, {gridBand(5, 0.0, 1.0)}, Place::Unit, true},
    {"CylinderBand4TinyFar", kCylinder, {gridBand(4, 0.0, 1.0)}, Place::TinyFar},
    {"HyperboloidWaistBand4Tiny", kHyperboloid, {gridBand(4, -0.3, 0.6)}, Place::Tiny},
    {"EquatorBand6TwoRowsOtherWay", kSphere, {gridBand(6, -0.4, 0.8, 2)}, Place::Unit, true},
    {"EquatorBand5ThreeRowsHuge", kSphere, {gridBand(5, -0.6, 1.2, 3)}, Place::Huge},
    {"SphereGrid3Wide", kSphere, {centredGrid({0.0, 0.0}, {1.2, 0.9}, 3, 3)}},
    {"CylinderColumns3", kCylinder, {centredGrid({0.0, 0.5}, {1.6, 1.0}, 3, 1)}},
    {"CylinderGrid2OtherWay", kCylinder, {centredGrid({0.0, 0.5}, {1.7, 0.8}, 2, 2)}, Place::Unit, true},
    {"SaddleGrid2", kSaddle, {centredGrid({0.0, 0.0}, {1.2, 1.2}, 2, 2)}},
    {"RulingsGrid3Huge", kRulings, {centredGrid({0.0, 0.0}, {1.0, 1.0}, 3, 3)}, Place::Huge},
    {"RulingsGrid2Wide", kRulings, {centredGrid({0.0, 0.0}, {2.5, 2.5}, 2, 2)}},
    {"HelicoidGrid2", kHelicoid, {centredGrid({0.75, 0.0}, {0.75, 1.0}, 2, 2)}},
    {"HelicoidGrid3Huge", kHelicoid, {centredGrid({1.0, 0.0}, {0.6, 0.8}, 3, 3)}, Place::Huge},
    {"HelicoidColumn2", kHelicoid, {centredGrid({0.5, 0.0}, {0.5, 2.0}, 1, 2)}},
    {"RulingsQuad", kRulings, {centredGrid({0.0, 0.0}, {4.0, 4.0}, 1, 1)}},
    {"RulingsStrip3", kRulings, {centredGrid({0.0, 0.0}, {1.5, 4.0}, 3, 1)}},
    {"HelicoidQuadAcrossTheAxis", kHelicoid, {centredGrid({0.3, 0.0}, {0.6, 2.4}, 1, 1)}},
    {"HelicoidQuadAcrossTheAxisTinyFarOtherWay", kHelicoid, {centredGrid({0.3, 0.0}, {0.6, 2.4}, 1, 1)}, Place::TinyFar, true},
    {"CylinderTwoBands", kCylinder, {gridBand(4, 0.0, 0.5), gridBand(4, 1.0, 0.5)}},
    {"CylinderTwoGrids", kCylinder, {centredGrid({0.0, 0.5}, {1.0, 1.0}, 2, 1), centredGrid({kPi, 0.5}, {1.0, 1.0}, 2, 1)}},
    {"SaddleTwoGridsOtherWay", kSaddle, {centredGrid({-2.0, 0.0}, {0.7, 0.7}, 2, 2), centredGrid({2.0, 0.0}, {0.7, 0.7}, 2, 2)},
     Place::Unit, true},
    {"HyperboloidBand4TallTwoRows", kHyperboloid, {gridBand(4, -1.5, 3.0, 2)}},
    {"HyperboloidBand6TallTwoRowsOtherWay", kHyperboloid, {gridBand(6, -2.0, 4.0, 2)}, Place::Unit, true},
    {"SaddleGrid3", kSaddle, {centredGrid({0.0, 0.0}, {1.0, 1.0}, 3, 3)}},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt49DoubtfulGrids, testing::ValuesIn(kCases), caseName<GridCase>);

// Not yet, alike before a doubtful branch had to trace as many faces (each figure the same there).
// - Refused, naming no figure, as "the faces cannot all be traced": a lone quad on the helicoid
//   over r −1.5 to 1.5, its rulings twisting the normal by 143°: carried along a ruling, which
//   holds no twist, the normal arrives 37° from the far node's turned over, a comparison no
//   doubtful one, and no loop reads as a face. Three quads side by side over r −1 to 2 alike, the
//   far ruling's nodes taken at 0.759, as a face "turning back at node 8". Their branches turned
//   over whatever their comparisons, where that reads more loops or faces, both trace, but the
//   quad is then made 0.0080 of the size and 1.48 rad off the helicoid as if sound (0.162 along its
//   sides, its ribbons blending a twist of 143°), and the strip refused as "Face 1 has 12 sides",
//   its first face's cuts halving their shared ruling.
// - Refused naming a wrong figure: a lone quad on z = x y over [−1, 2] × [−2.5, 2.5], traced since
//   the branch doing best turns first (two nodes), its rulings turning the normal by 57° to 121°:
//   "it wraps round more than a right angle from its mean normal, and its side 2 turns within the
//   surface by 0.355 rad" (−0.0387 before its cuts read their ribbons off the quadric its lines'
//   ribbons pick), where every side of the face is a straight line, turning by nothing: the side
//   named is a cut's, of a piece of three sides, two of them cuts, that still wraps so far.
// - Made with the faces drawn but off the surface, as coarse as the patches are for how the
//   surface turns across them: the helicoid's strip of three across its axis 0.0969 rad (bound
//   0.08).
// - Refused naming a figure, where a quad as wide round the cylinder is made: the hyperboloid's
//   band of three out to |z| 1, "its side 0 turns within the surface by 1.21 rad", of four at 1e-4
//   far out 0.907.
const GridCase kFaults[] = {
    {"RulingsQuadOffCentre", kRulings, {centredGrid({0.5, 0.0}, {3.0, 5.0}, 1, 1)}},
    {"HelicoidLongQuad", kHelicoid, {centredGrid({0.5, 0.0}, {0.4, 3.0}, 1, 1)}},
    {"HelicoidLongStrip3", kHelicoid, {centredGrid({0.5, 0.5}, {0.5, 3.0}, 3, 1)}},
    {"HelicoidStripTinyFarOtherWay", kHelicoid, {centredGrid({0.75, 0.0}, {0.5, 2.0}, 3, 1)}, Place::TinyFar, true},
    {"HyperboloidBand3Wide", kHyperboloid, {gridBand(3, -1.0, 2.0)}},
    {"HyperboloidBand4WideTinyFar", kHyperboloid, {gridBand(4, -1.0, 2.0)}, Place::TinyFar},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt49DoubtfulGrids, testing::ValuesIn(kFaults), caseName<GridCase>);

class MultiPatchHunt49GridRibbons : public tolvane_test::RegistryTest, public testing::WithParamInterface<GridCase> {};

// Every ribbon of a grid on a quadric sheet is the sheet's own between its nodes: its normal at
// nine points along every side of every patch within 1e-5 rad of the closed form's. Its points
// and those of the curves of the faces beside it pin the one quadric they lie on, where the
// nodes' forms, measured along two curves only, blend twists and curvatures across between
// them: on z = 0.8 (x² − y²) out to 1.5 in 3 × 3 cells the ribbons so blended stood up to 0.116
// rad off its normal halfway between nodes on it, along the sides round the grid 0.0954; on the
// tilted saddle 0.027, on the bowl 0.0137 and along four columns of the saddle 0.24.
TEST_P(MultiPatchHunt49GridRibbons, KeepToTheSheetBetweenNodes)
{
    const GridCase& c = GetParam();
    const GridFaces drawn = tolvane::test_support::gridFaces(c.grids);
    const HuntNetwork n =
        tolvane::test_support::carriedFaces(c.surface(), drawn.nodes, drawn.faces, placement(c.place), {}, drawn.period);
    SCOPED_TRACE(n.name.substr(0, 300));
    tolvane::test_support::HardInputRandom random(149005);
    tolvane::test_support::HuntDrawing drawing;
    drawing.other_way = c.other_way;
    const tolvane_test::Made m = tolvane_test::made(tolvane::test_support::drawHuntNetwork(n, random, drawing));
    ASSERT_EQ(m.code, 0) << m.reason;
    const auto surface = orn_internal::findMultiPatchSurface(m.surface);
    ASSERT_NE(surface, nullptr);
    const auto toLocal = [&](const Eigen::Vector3d& v) {
        return Eigen::Vector3d(v.dot(n.e1), v.dot(n.e2), v.dot(n.axis));
    };
    double worst = 0.0;
    for (int p = 0; p < surface->num_patches(); ++p)
        for (int side = 0; side < surface->patch(p).num_sides(); ++side)
            for (int k = 0; k <= 8; ++k) {
                const auto frame = surface->patch(p).ribbon(side).frame(k / 8.0);
                const Eigen::Vector3d truth = n.outward(n.local(frame.position)).normalized();
                const Eigen::Vector3d normal = toLocal(frame.normal);
                worst = std::max(worst, std::atan2(normal.cross(truth).norm(), std::abs(normal.dot(truth))));
            }
    std::printf("%s: ribbons %.3g rad off the sheet\n", c.name, worst);
    EXPECT_LE(worst, 1e-5 + 1e3 * tolvane_test::rounding(n)) << "a ribbon leaves the sheet between nodes";
    EXPECT_EQ(delete_g2_multi_patch_surface(m.surface), 0);
}

const auto kTiltedSaddle = [] {
    return tolvane::test_support::quarticSheet({.p = 0.4, .q = 0.7, .a = 1.2, .b = 0.2, .c = -0.8});
};
const auto kBowl = [] { return tolvane::test_support::quarticSheet({.a = 0.5, .c = 0.3}); };

const GridCase kGridRibbons[] = {
    {"SaddleGrid3", kSaddle, {centredGrid({0.0, 0.0}, {1.0, 1.0}, 3, 3)}},
    {"TiltedSaddleGrid3Huge", kTiltedSaddle, {centredGrid({0.1, -0.2}, {0.3, 0.3}, 3, 3)}, Place::Huge},
    {"BowlGrid3By2TinyFarOtherWay", kBowl, {centredGrid({0.2, 0.0}, {0.6, 0.8}, 3, 2)}, Place::TinyFar, true},
    {"SaddleColumns4", kSaddle, {centredGrid({0.3, 0.0}, {0.5, 1.6}, 4, 1)}},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt49GridRibbons, testing::ValuesIn(kGridRibbons), caseName<GridCase>);

// A lone quad across the helicoid's axis, θ 0 to `turn` and r −`reach` to `reach`: its rulings
// twist the normal by 2 atan(reach / c) for the pitch c, more than a right angle (127° at a reach
// of 1), so the node normals along them are compared by a doubtful comparison, and the
// orientation tracing the quad as a face is taken (refused before as a face the node normals
// cannot trace). The face then wraps round more than a right angle from its mean normal, and its
// development lays each side straight, which its helices are not within the helicoid: each turns
// by reach · turn / √(reach² + c²).
struct TwistedQuad {
    const char* name;
    double turn;
    double reach;
    Place place = Place::Unit;
    bool other_way = false;
};

class MultiPatchHunt49TwistedQuads : public tolvane_test::RegistryTest,
                                     public testing::WithParamInterface<TwistedQuad> {};

TEST_P(MultiPatchHunt49TwistedQuads, AreRefusedNamingTheTurnOfTheirHelices)
{
    constexpr double kPitch = 0.5;
    const TwistedQuad& c = GetParam();
    const GridFaces drawn =
        tolvane::test_support::gridFaces({centredGrid({c.turn / 2, 0.0}, {c.turn, 2 * c.reach}, 1, 1)});
    const HuntNetwork n = tolvane::test_support::carriedFaces(tolvane::test_support::helicoid(kPitch), drawn.nodes,
                                                              drawn.faces, placement(c.place));
    SCOPED_TRACE(n.name);
    tolvane::test_support::HuntDrawing drawing;
    drawing.other_way = c.other_way;
    const Made m = tolvane_test::makeHuntSurface(n, 149004, 10, drawing);
    ASSERT_NE(m.made.code, 0) << "made " << m.measure.off / m.measure.size << " of the size off";
    const std::string said = "turns within the surface by ";
    const std::size_t at = m.made.reason.find(said);
    ASSERT_NE(at, std::string::npos) << m.made.reason;
    const double truth = c.reach * c.turn / std::hypot(c.reach, kPitch);
    EXPECT_NEAR(std::abs(std::stod(m.made.reason.substr(at + said.size()))), truth, 1e-2 * truth) << m.made.reason;
}

const TwistedQuad kTwistedQuads[] = {
    {"Reach1", 1.0, 1.0},
    {"Reach1TinyFar", 1.0, 1.0, Place::TinyFar},
    {"Reach1HugeOtherWay", 1.0, 1.0, Place::Huge, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt49TwistedQuads, testing::ValuesIn(kTwistedQuads),
                         caseName<TwistedQuad>);

using LoneCase = tolvane::test_support::LaidFaceCase;

class MultiPatchHunt49LongArms : public tolvane_test::RegistryTest, public testing::WithParamInterface<LoneCase> {};

// Made on the sheet as the lone faces of the saddle are judged (within 1e-3 of the size and 2e-2
// rad over every cell, along the sides within 1e-2, nothing past the rim): each of these faces has
// a patch, and a refusal naming its curves as a face the node normals cannot trace is wrong.
TEST_P(MultiPatchHunt49LongArms, AreTheSheet)
{
    const LoneCase& c = GetParam();
    const HuntNetwork n = tolvane::test_support::laidFace(
        c.outline(), c.sheet(), tolvane_test::turnedHuntPlacement(149002, Eigen::Vector3d(-0.4, 0.7, 0.3), c.scale, c.far));
    SCOPED_TRACE(n.name.substr(0, 240));
    const Made m = tolvane_test::makeLaidFace(n, 149003, c.other_way);
    tolvane_test::expectOnTheSheet(c.name, n, m);
}

using tolvane::test_support::ReflexOutline;
const auto kU = [] { return tolvane::test_support::reflexOutline(ReflexOutline::U); };
const auto kStaircase = [] { return tolvane::test_support::reflexOutline(ReflexOutline::Staircase); };
const auto kComb4 = [] { return tolvane::test_support::combOutline(4, 1.0); };
const auto kComb2 = [] { return tolvane::test_support::combOutline(2, 1.2); };
// Its outline [−1, 1]² laid 0.8 rad each way about (0.2, 0.1): the far corners' normals 90° apart.
const auto kSphereSheet = [] { return tolvane::test_support::ellipsoidSheet(1.0, 1.0, 1.0, {0.2, 0.1}, 0.8); };
const auto kCylinderSheet = [] { return tolvane::test_support::ellipticCylinderSheet(1.0, 1.0, {0.3, 0.0}, 0.9); };
const auto kSteepSaddle = [] {
    return tolvane::test_support::heightSheet({.p = 0.2, .a = 0.8, .c = -0.8}, Eigen::Vector2d::Zero(), 1.0);
};

// z = x y over [−2, 2]²: its far corners' normals 116° apart.
const auto kWideRulings = [] { return tolvane::test_support::heightSheet({.b = 0.5}, Eigen::Vector2d::Zero(), 2.0); };

// Each holds, made on the sheet. On the sphere, over 1.6 rad each way,
// a U, a comb of two teeth drawn the other way and a staircase at 1e-4 far out, 1.7e-4 of the size
// and 4.4e-3 rad off at most; on the cylinder a U and a comb of two teeth at 1e5 5.8e-4 and 9.7e-3;
// on z = 0.8 x² − 0.8 y² + 0.2 x a comb of four teeth at 1e-4 far out drawn the other way 5.7e-5
// and 2.8e-3; on z = x y over [−2, 2]² a U and a comb of two teeth drawn the other way 3.8e-5 and
// 2.2e-3, which before a doubtful branch had to trace as many faces were refused as faces the node
// normals cannot trace (a branch of two or four nodes turned over, no face read, as its corners no
// longer turned back).
const LoneCase kLoneCases[] = {
    {"SphereU", kU, kSphereSheet},
    {"SphereComb2OtherWay", kComb2, kSphereSheet, 1.0, false, true},
    {"SphereStaircaseTinyFar", kStaircase, kSphereSheet, 1e-4, true},
    {"CylinderU", kU, kCylinderSheet},
    {"CylinderComb2Huge", kComb2, kCylinderSheet, 1e5},
    {"SteepSaddleComb4TinyFarOtherWay", kComb4, kSteepSaddle, 1e-4, true, true},
    {"RulingsU", kU, kWideRulings},
    {"RulingsComb2OtherWay", kComb2, kWideRulings, 1.0, false, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt49LongArms, testing::ValuesIn(kLoneCases), caseName<LoneCase>);

}  // namespace
