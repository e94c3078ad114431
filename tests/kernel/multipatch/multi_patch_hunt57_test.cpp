// G2 multi-patch surfaces over networks of quads alone on quadrics, whose ribbons are read off the
// one quadric all their curves fit wherever a face shares a side: grids, bands and two components
// on elliptic and hyperbolic cylinders, cones near their apex, hyperboloids of one and two sheets,
// paraboloids, parabolic cylinders, steep tilted saddles, flat and long ellipsoids; on sheets nearly
// a quadric (a cubic, quartic or sine term the network's fit passes over); grids of thin cells. At
// 1e-4 and 1e5, far out, drawn the other way round. Judged by the faces made against the faces
// drawn (an open band capped is a face too many), the area the patches cover against the drawn
// faces' in the closed form, the closed form over every cell and across every seam.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt34.h"
#include "support/hard_hunt36.h"
#include "support/hard_hunt41.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using Place = tolvane_test::GridPlace;
using tolvane_test::caseName;
using tolvane_test::centredGrid;
using tolvane_test::GridCase;
using tolvane_test::gridBand;

constexpr double kPi = std::numbers::pi;

tolvane::test_support::HuntPlacement placement(Place place)
{
    return tolvane_test::gridPlacement(place, 157000, Eigen::Vector3d(-0.3, 0.8, 0.5));
}

class MultiPatchHunt57QuadricGrids : public tolvane_test::RegistryTest, public testing::WithParamInterface<GridCase> {};

// Made with its own faces and no other (no open band capped, none dropped), covering their area,
// on the surface over every cell and its seams closed, as expectTheirOwnFacesOnly judges.
TEST_P(MultiPatchHunt57QuadricGrids, MakeTheirOwnFacesOnly)
{
    tolvane_test::expectGridsMadeWithTheirOwnFaces(GetParam(), placement(GetParam().place), 157001);
}

const auto kFlatEllipse = [] { return tolvane::test_support::ellipticCylinder(1.0, 0.3); };
const auto kHyperbolic = [] {
    return tolvane::test_support::hyperbolicCylinderSheet(1.0, 0.6, Eigen::Vector2d::Zero(), 1.0).surface;
};
const auto kRoundCone = [] { return tolvane::test_support::cone(1.0); };
const auto kFlatCone = [] {
    return tolvane::test_support::ellipticConeSheet(1.0, 0.5, Eigen::Vector2d::Zero(), 1.0).surface;
};
const auto kWaist = [] {
    return tolvane::test_support::oneSheetHyperboloidSheet(1.0, 0.7, 0.5, Eigen::Vector2d::Zero(), 1.0).surface;
};
const auto kTwoSheets = [] {
    return tolvane::test_support::twoSheetHyperboloidSheet(1.0, 0.8, 0.7, Eigen::Vector2d::Zero(), 1.0).surface;
};
const auto kParaboloid = [] { return tolvane::test_support::quarticSheet({.a = 0.5, .c = 0.3}); };
const auto kSteepSaddle = [] {
    return tolvane::test_support::quarticSheet({.p = 1.5, .q = -1.0, .a = 2.0, .b = 0.8, .c = -1.5});
};
const auto kTroughOfParabolas = [] { return tolvane::test_support::quarticSheet({.q = 0.4, .a = 1.5}); };
const auto kFlatEllipsoid = [] { return tolvane::test_support::ellipsoid(1.0, 1.2, 0.2); };
const auto kLongEllipsoid = [] { return tolvane::test_support::ellipsoid(0.4, 0.5, 2.0); };

// Each holds, made with its own faces only (no band capped), covering their area, on the surface
// over every cell. Within 1e-7 rad and 2e-9 of the size: bands of six quads round the elliptic
// cylinder 1:0.3, a grid over its flat side at 1e-4 far out, the hyperbolic cylinder
// x² − (y / 0.6)² = 1 drawn the other way, a band of five quads in two rows round the waist of
// x² + (y / 0.7)² − (z / 0.5)² = 1 (0.113 rad off before every face sharing a side read the
// network's quadric), the hyperboloid of two sheets at 1e-4 far out drawn the other way (0.021),
// z = 0.5 x² + 0.3 y² 2.4 wide (0.031), the steep saddle z = 1.5 x − y + 2 x² + 1.6 x y − 1.5 y² at
// 1e5 (0.097) and its column of cells 0.01 wide (0.122), the ellipsoid 1:1.2:0.2 (0.071). Read off
// no quadric, alike before: the cone z = ρ in a band of four quads from ρ 0.1 to 0.4, 0.026 rad, five
// at 1e-4 far out drawn the other way 0.0136; the cone 1:0.5 0.0092; two grids apart on the
// paraboloid drawn the other way 0.0061; z = 0.4 y + 1.5 x², whose quadric is a parabolic cylinder,
// 1.5e-3 of the size and 0.048 rad; the ellipsoid 0.4:0.5:2 in a band of eight quads 0.021, a grid
// about its equator 0.011; the paraboloid's cells 0.02 high 0.005. Not run here, to keep the file
// short: grids of 8 × 8 on the plane z = 0.3 x − 0.2 y (6e-15 of the size, 2.6e-8 rad, 3.5 s) and on
// the paraboloid (7.1e-5, 4.0e-3, 4.7 s) and of 12 × 12 on the elliptic cylinder (5.6e-12, 3e-8,
// 11.9 s); a band of eight quads in two rows round the elliptic cylinder at 1e5, 2e-7 rad; the
// saddle and the hyperboloid of two sheets at 1 and the waist's grid at 1e5, 3e-8 rad.
const GridCase kCases[] = {
    {"FlatEllipseBand6", kFlatEllipse, {gridBand(6, 0.0, 1.0)}},
    {"FlatEllipseFlatSideGrid3TinyFar", kFlatEllipse, {centredGrid({kPi / 2, 0.0}, {0.4, 0.3}, 3, 3)}, Place::TinyFar},
    {"HyperbolicGrid4OtherWay", kHyperbolic, {centredGrid({0.4, 0.0}, {0.3, 0.4}, 4, 2)}, Place::Unit, true},
    {"ConeBandNearApexShort", kRoundCone, {gridBand(4, 0.1, 0.3)}},
    {"ConeBandNearApexTinyFarOtherWay", kRoundCone, {gridBand(5, 0.1, 0.3)}, Place::TinyFar, true},
    {"FlatConeGrid3", kFlatCone, {centredGrid({0.5, 0.6}, {0.4, 0.2}, 3, 3)}},
    {"WaistBand5TwoRows", kWaist, {gridBand(5, -0.6, 1.2, 2)}},
    {"TwoSheetsGrid2TinyFarOtherWay", kTwoSheets, {centredGrid({0.0, 0.0}, {1.0, 0.8}, 2, 2)}, Place::TinyFar, true},
    {"ParaboloidGrid3Wide", kParaboloid, {centredGrid({0.0, 0.0}, {0.8, 0.8}, 3, 3)}},
    {"ParaboloidTwoGridsOtherWay", kParaboloid,
     {centredGrid({-1.5, 0.0}, {0.5, 0.5}, 2, 2), centredGrid({1.5, 0.5}, {0.5, 0.5}, 2, 2)}, Place::Unit, true},
    {"SteepSaddleGrid3Huge", kSteepSaddle, {centredGrid({-0.2, 0.3}, {0.3, 0.3}, 3, 3)}, Place::Huge},
    {"TroughGrid3", kTroughOfParabolas, {centredGrid({0.0, 0.0}, {0.5, 0.5}, 3, 3)}},
    {"FlatEllipsoidGrid3", kFlatEllipsoid, {centredGrid({0.3, 0.4}, {0.4, 0.3}, 3, 3)}},
    {"LongEllipsoidBand8", kLongEllipsoid, {gridBand(8, -0.3, 0.6)}},
    {"LongEllipsoidGrid3", kLongEllipsoid, {centredGrid({0.0, 0.0}, {0.5, 0.3}, 3, 3)}},
    {"ParaboloidThinCells", kParaboloid, {centredGrid({0.2, 0.1}, {0.6, 0.02}, 3, 3)}},
    {"SteepSaddleThinColumn", kSteepSaddle, {centredGrid({0.0, 0.0}, {0.01, 0.4}, 3, 2)}},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt57QuadricGrids, testing::ValuesIn(kCases), caseName<GridCase>);

// Sheets nearly a quadric: the network's curves fit one within 1e-5 of the size, the sheet
// leaving it by more between them, so that faces read off the quadric must still lie on the sheet.
const auto kCubicSaddle = [](double cubic) {
    return [cubic] { return tolvane::test_support::quarticSheet({.a = 0.6, .b = 0.2, .c = -0.4, .cubic = cubic}); };
};
const auto kQuarticBowl = [](double quartic) {
    return [quartic] { return tolvane::test_support::quarticSheet({.a = 0.5, .c = 0.3, .quartic = quartic}); };
};
const auto kSine = [] { return tolvane::test_support::sineSheet(1.0, Eigen::Vector2d::Zero(), 1.0).surface; };

// Each holds, on the sheet within a few times the term's share: the saddle
// z = 0.6 x² + 0.4 x y − 0.4 y² with a cubic term of 1e-7, 5e-10 of the size and 5.8e-8 rad off,
// and of 1e-4 at 1e-4 far out, 4e-7 and 7.5e-5 (before its ribbons were read off the network's
// quadric, 0.027 and 0.017); the bowl z = 0.5 x² + 0.3 y² with a quartic term of 1e-4 at 1e5,
// 2.7e-4 and 8.6e-3, as before; z = sin x sin y in cells of 0.15, 3.1e-5 and 6.3e-4. Not run here:
// the cubic term of 1e-5, 5.4e-8 and 5.8e-6 (0.028 before); the quartic of 1e-5 drawn the other
// way, 1.6e-7 and 1e-5; the sine in cells of 0.05, 2.5e-6 and 5.6e-5.
const GridCase kNearlyCases[] = {
    {"CubicE7SaddleGrid3", kCubicSaddle(1e-7), {centredGrid({0.0, 0.0}, {0.5, 0.5}, 3, 3)}},
    {"CubicE4SaddleGrid4TinyFar", kCubicSaddle(1e-4), {centredGrid({0.0, 0.3}, {0.4, 0.4}, 4, 4)}, Place::TinyFar},
    {"QuarticE4BowlGrid4Huge", kQuarticBowl(1e-4), {centredGrid({0.0, 0.0}, {0.5, 0.5}, 4, 4)}, Place::Huge},
    {"SineGrid3", kSine, {centredGrid({0.3, 0.2}, {0.15, 0.15}, 3, 3)}},
};
INSTANTIATE_TEST_SUITE_P(NearlyQuadric, MultiPatchHunt57QuadricGrids, testing::ValuesIn(kNearlyCases),
                         caseName<GridCase>);

// Each holds, made with its own faces only, on the surface over every cell. Three quads across
// the parabolic cylinder z = 0.4 y + 1.5 x², 0.5 wide and 1 long, 2.2e-5 of the size and 3.8e-4
// rad off, 2.6e-8 along the sides: the middle face's parabolas cross the rulings square at their
// vertices, where the ribbons once took the ends' curvature across in place of the swept
// surface's none, and the patches' normals read the strip's jump there as slope (0.0034 and
// 0.081 rad off, 0.0115 along the sides). Four quads round the ellipsoid 0.4:0.5:2 from latitude
// 0.4 to 0.9 at 1e-4 drawn the other way, 1.3e-6 and 2.9e-5 (once 0.0070 and 0.061). Coarse
// quads whose ribbons keep within the 1e-2 rad a hold takes of the network's quadric along their
// sides, so that it is not read for them, each blended across the quadric its own sides fit (in
// brackets, blended across none): round the cone z = ρ from ρ 0.05 to 0.55 four, 7.1e-4 of the
// size and 0.0545 rad off (refused, faces 1 and 3 meeting with normal curvatures 0.317 over the
// size apart along their shared ruling), and six from 0.1 to 0.6, 1.9e-5 and 2.5e-3 (0.0122 and
// 0.201), 2.1e-8 along the sides; five round the ellipsoid 0.4:0.5:2 over latitudes ±0.3, 4.6e-5
// and 5.4e-3, 5.3e-3 along the sides (0.0056 and 0.059).
const GridCase kMendedCases[] = {
    {"TroughStrip3", kTroughOfParabolas, {centredGrid({0.0, 0.0}, {0.5, 1.0}, 3, 1)}},
    {"LongEllipsoidBand4TinyOtherWay", kLongEllipsoid, {gridBand(4, 0.4, 0.5)}, Place::Tiny, true},
    {"ConeBandNearApex", kRoundCone, {gridBand(4, 0.05, 0.5)}},
    {"ConeBand6NearApex", kRoundCone, {gridBand(6, 0.1, 0.5)}},
    {"LongEllipsoidBand5", kLongEllipsoid, {gridBand(5, -0.3, 0.6)}},
};
INSTANTIATE_TEST_SUITE_P(Mended, MultiPatchHunt57QuadricGrids, testing::ValuesIn(kMendedCases), caseName<GridCase>);

}  // namespace
