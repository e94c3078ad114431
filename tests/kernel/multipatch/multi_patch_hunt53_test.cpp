// G2 multi-patch surfaces over networks whose node normals are oriented through doubtful
// comparisons (neighbours' normals near right angles), where turning a branch over may read more
// of the network's loops as faces: open bands with two rims (round a cylinder, cones, a flat ring
// with a hole, a hyperboloid's waist, a torus's hole and outside, ducts round a torus's tube)
// of three to twelve quads round and one to three rows, where a rim read as a face would cap the
// band; grids whose normals twist strongly along their sides (a helicoid across its axis, z = x y,
// a hyperboloid along its rulings, a coarse saddle); two components apart, each with doubtful
// comparisons of its own; and Möbius bands, which no orientation traces. At 1e-4, 1 and 1e5, far
// out, drawn the other way round. Judged by the faces made against the faces drawn, the area
// the patches cover against the drawn faces' (integrated in the closed form's parameters), the
// closed form over every cell and the seams.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt49.h"
#include "support/hard_hunt53.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HuntNetwork;
using tolvane_test::caseName;

constexpr double kPi = std::numbers::pi;

using Place = tolvane_test::GridPlace;
using tolvane_test::GridCase;

tolvane::test_support::HuntPlacement placement(Place place)
{
    return tolvane_test::gridPlacement(place, 153000, Eigen::Vector3d(-0.3, 0.8, 0.5));
}

class MultiPatchHunt53DoubtfulNetworks : public tolvane_test::RegistryTest,
                                         public testing::WithParamInterface<GridCase> {};

// Made with its own faces and no other (no rim capped, no face dropped), covering their area, on
// the surface over every cell and its seams closed, as expectTheirOwnFacesOnly judges.
TEST_P(MultiPatchHunt53DoubtfulNetworks, MakeTheirOwnFacesOnly)
{
    tolvane_test::expectGridsMadeWithTheirOwnFaces(GetParam(), placement(GetParam().place), 153001);
}

const auto kCylinder = [] { return tolvane::test_support::unitCylinder(); };
const auto kSteepCone = [] { return tolvane::test_support::cone(4.0); };
const auto kCone = [] { return tolvane::test_support::cone(1.0); };
// The plane over polar parameters: a band round it is a flat ring with a hole.
const auto kFlat = [] { return tolvane::test_support::cone(0.0); };
const auto kHyperboloid = [] { return tolvane::test_support::hyperboloid(); };
const auto kTorus = [] { return tolvane::test_support::torus(2.0, 1.0); };
const auto kDuct = [] { return tolvane::test_support::torusAroundTheTube(2.0, 1.0); };
const auto kSaddle = [] { return tolvane::test_support::quarticSheet({.a = 0.8, .c = -0.8}); };
const auto kRulings = [] { return tolvane::test_support::quarticSheet({.b = 0.5}); };
const auto kHelicoid = [] { return tolvane::test_support::helicoid(0.5); };

using tolvane_test::centredGrid;
using tolvane_test::gridBand;

// Each holds, made with its own faces only (no rim capped, none dropped), covering their area to
// 0.73 % at most (the flat ring of three, the chords of its 120° arcs in the measuring grid) and
// within 1.5e-3 of the size and 0.076 rad of the surface (the quads across the helicoid's axis):
// bands round the cylinder of four to twelve quads and up to three rows (a duct three high),
// round cones, flat rings with a hole of three to twelve quads, the hyperboloid's waist in eight
// and twelve, the torus's hole and outside, ducts of three to six quads round the torus's tube;
// the helicoid across its axis in two by two quads; a quad across the helicoid's axis (its
// rulings twisting the normal by 135°) beside a column of quads apart, or two such quads apart,
// each component's far ruling taken by a doubtful comparison of its own (refused before as faces
// the node normals cannot trace); z = x y, the hyperboloid along its rulings and the saddle in
// coarse grids; a lone quad on z = x y over [−1.5, 1.5]², made uncut on the sheet to 2.6e-15 of
// the size and covering 13.94 of its 13.97 (13.968 on a grid four times finer; cut along a
// diagonal before, its measure's triangles spanned 14.68); two components on z = x y, a band and a grid on the cylinder, two bands on the
// hyperboloid.
const GridCase kCases[] = {
    {"CylinderBand6", kCylinder, {gridBand(6, 0.0, 1.0)}},
    {"CylinderBand8Huge", kCylinder, {gridBand(8, 0.0, 1.0)}, Place::Huge},
    {"CylinderBand12TinyFarOtherWay", kCylinder, {gridBand(12, 0.0, 0.5)}, Place::TinyFar, true},
    {"CylinderDuct4ThreeRows", kCylinder, {gridBand(4, 0.0, 3.0, 3)}},
    {"ConeBand3", kCone, {gridBand(3, 0.5, 1.0)}},
    {"ConeBand4OtherWay", kCone, {gridBand(4, 0.5, 1.0)}, Place::Unit, true},
    {"SteepConeBand6Tiny", kSteepCone, {gridBand(6, 1.0, 1.0)}, Place::Tiny},
    {"FlatRing3TinyFarOtherWay", kFlat, {gridBand(3, 0.5, 1.0)}, Place::TinyFar, true},
    {"FlatRing4TwoRowsOtherWay", kFlat, {gridBand(4, 0.5, 1.0, 2)}, Place::Unit, true},
    {"FlatRing6Huge", kFlat, {gridBand(6, 1.0, 0.5)}, Place::Huge},
    {"FlatRing12TinyFar", kFlat, {gridBand(12, 0.5, 1.0)}, Place::TinyFar},
    {"HyperboloidWaistBand8", kHyperboloid, {gridBand(8, -0.5, 1.0)}},
    {"HyperboloidWaistBand12Huge", kHyperboloid, {gridBand(12, -0.5, 1.0)}, Place::Huge},
    {"TorusHoleBand3Huge", kTorus, {gridBand(3, kPi - 0.6, 1.2)}, Place::Huge},
    {"TorusHoleBand4TwoRows", kTorus, {gridBand(4, kPi - 0.5, 1.0, 2)}},
    {"TorusHoleBand6OtherWay", kTorus, {gridBand(6, kPi - 0.3, 0.6)}, Place::Unit, true},
    {"TorusOutsideBand5", kTorus, {gridBand(5, -0.4, 0.8)}},
    {"DuctRoundTheTube3", kDuct, {gridBand(3, 0.0, 1.0)}},
    {"DuctRoundTheTube4ThreeRows", kDuct, {gridBand(4, 0.0, 1.5, 3)}},
    {"DuctRoundTheTube6HugeOtherWay", kDuct, {gridBand(6, 0.0, 1.0)}, Place::Huge, true},
    {"HelicoidGrid2AcrossTheAxis", kHelicoid, {centredGrid({0.3, 0.0}, {0.3, 1.2}, 2, 2)}},
    {"RulingsGrid4By2", kRulings, {centredGrid({0.0, 0.0}, {0.6, 0.9}, 4, 2)}},
    {"HyperboloidRulingsGrid2TinyFar", kHyperboloid, {centredGrid({0.4, 0.0}, {0.4, 1.0}, 2, 2)}, Place::TinyFar},
    {"SaddleGrid2Coarse", kSaddle, {centredGrid({0.0, 0.0}, {1.5, 1.5}, 2, 2)}},
    {"RulingsQuad3", kRulings, {centredGrid({0.0, 0.0}, {3.0, 3.0}, 1, 1)}},
    {"HelicoidQuadAcrossTheAxisAndColumn", kHelicoid,
     {centredGrid({0.3, 0.0}, {0.6, 2.4}, 1, 1), centredGrid({2.3, 1.5}, {0.6, 1.0}, 1, 2)}},
    {"HelicoidTwoQuadsAcrossTheAxisTinyFarOtherWay", kHelicoid,
     {centredGrid({0.3, 0.0}, {0.6, 2.4}, 1, 1), centredGrid({2.3, 0.0}, {0.6, 2.4}, 1, 1)}, Place::TinyFar, true},
    {"RulingsTwoGrids", kRulings, {centredGrid({-2.0, 0.0}, {0.8, 0.8}, 2, 2), centredGrid({2.0, 0.0}, {0.8, 0.8}, 2, 2)}},
    {"CylinderBandAndGrid", kCylinder, {gridBand(4, 0.0, 1.0), centredGrid({kPi, 3.0}, {1.0, 1.0}, 2, 1)}},
    {"HyperboloidTwoBandsHuge", kHyperboloid, {gridBand(4, -0.3, 0.6), gridBand(4, 1.5, 0.6)}, Place::Huge},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt53DoubtfulNetworks, testing::ValuesIn(kCases), caseName<GridCase>);

// Not yet, each alike before the node normals taken by doubtful comparisons turned over to read
// more loops as faces, unless said.
// - A lone quad on the hyperboloid along its rulings, θ 0 to 0.6 and t −1.2 to 1.2, the normal
//   turning by 119° along them (0.3 wide and t −1 to 1 alike): refused as a patch that "folds (its
//   normal turns over) at 73 of 625 samples and turns its normal 3.14 rad from the quadric its
//   sides lie on" (54 of 625), where before it was refused as a face the node normals cannot
//   trace. Its far ruling's nodes are now turned over to trace the loop, and the four node
//   normals then stand as the hyperboloid's do (27°, 119°, 144° and 97° apart, each within
//   0.01°), so what folds is the patch made over them, not their orientation.
// - Two quads side by side across the helicoid's axis, θ 0 to 1.2, made with both faces but
//   0.0922 rad off the helicoid (bound 0.08, 2.5e-3 of the size) at r −1.2 to 1.2, and 0.966 rad
//   off (2.5e-3 of the size) at r −1 to 1; the latter with a copy screwed round to θ 2 to 3.2,
//   congruent to it, refused as "its side 3 turns within the surface by 0.537 rad", the helix's
//   true turn r Δθ / √(r² + c²), though the first copy alone is made.
// - The hyperboloid's band of three from t −0.6 to 0.6 refused as "its side 0 turns within the
//   surface by 0.959 rad", the parallel's true turn (0.958 by its geodesic curvature over 120°),
//   where a band of three round the cylinder is made.
const GridCase kFaults[] = {
    {"HyperboloidRulingsQuad", kHyperboloid, {centredGrid({0.3, 0.0}, {0.6, 2.4}, 1, 1)}},
    {"HyperboloidRulingsQuadNarrow", kHyperboloid, {centredGrid({0.15, 0.0}, {0.3, 2.0}, 1, 1)}},
    {"HelicoidStrip2AcrossTheAxis", kHelicoid, {centredGrid({0.6, 0.0}, {0.6, 2.4}, 2, 1)}},
    {"HelicoidStrip2AcrossTheAxisReach1", kHelicoid, {centredGrid({0.6, 0.0}, {0.6, 2.0}, 2, 1)}},
    {"HelicoidTwoStrips2AcrossTheAxis", kHelicoid, {centredGrid({0.6, 0.0}, {0.6, 2.0}, 2, 1), centredGrid({2.6, 0.0}, {0.6, 2.0}, 2, 1)}},
    {"HyperboloidWaistBand3Wide", kHyperboloid, {gridBand(3, -0.6, 1.2)}},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt53DoubtfulNetworks, testing::ValuesIn(kFaults),
                         caseName<GridCase>);

// A Möbius band of quads: going round it the normal comes back turned over, so no orientation of
// its node normals traces every quad as a face, and a surface made over it would have to be
// two-sided where it is not. It must be refused as having no two sides, however a doubtful
// comparison is taken: each of these is, three to twelve quads round.
struct MobiusCase {
    const char* name;
    int columns;
    double half;
    Place place = Place::Unit;
    bool other_way = false;
};

class MultiPatchHunt53MobiusBands : public tolvane_test::RegistryTest,
                                    public testing::WithParamInterface<MobiusCase> {};

TEST_P(MultiPatchHunt53MobiusBands, AreRefused)
{
    const MobiusCase& c = GetParam();
    const HuntNetwork n = tolvane::test_support::mobiusBand(c.columns, c.half, placement(c.place));
    SCOPED_TRACE(n.name);
    tolvane::test_support::HuntDrawing drawing;
    drawing.other_way = c.other_way;
    const tolvane_test::HuntMade m = tolvane_test::makeHuntSurface(n, 153002, 10, drawing);
    tolvane_test::printHuntSurface(n, m, true);
    ASSERT_NE(m.made.code, 0) << "made " << m.measure.faces << " faces of the " << n.faces << " drawn, "
                              << m.measure.off / m.measure.size << " of the size off";
    EXPECT_NE(m.made.reason.find("no two sides"), std::string::npos) << m.made.reason;
}

const MobiusCase kMobiusCases[] = {
    {"Quads3", 3, 0.3},
    {"Quads4OtherWay", 4, 0.4, Place::Unit, true},
    {"Quads6Huge", 6, 0.3, Place::Huge},
    {"Quads12TinyFar", 12, 0.3, Place::TinyFar},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt53MobiusBands, testing::ValuesIn(kMobiusCases), caseName<MobiusCase>);

}  // namespace
