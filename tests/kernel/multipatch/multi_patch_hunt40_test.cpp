// G2 multi-patch surfaces over convex faces of five to eleven sides whose sides lie on one
// quadric, blended across it, where stepping onto it along the face's mean normal is hard: faces
// spanning most of a half of an elliptic cylinder or a cone, whose mean normal runs nearly along
// the surface at the rim; over a hyperboloid of one sheet's waist; on a cone near its apex, where
// the line may reach the other nappe; on a hyperboloid of two sheets, where it may reach the other
// sheet; round the rim of an ellipsoid 1:1:0.05. Quadrics of other shapes (triaxial ellipsoid,
// elliptic and hyperbolic paraboloids and a parabolic cylinder tilted, a hyperbolic cylinder), and
// sides that fit their quadric only nearly (moved 1e-9 to 3e-3 of the size off it). Each face in
// a ring of quads, at 1e-4, 1 and 1e5 and 1e3 sizes out, drawn both ways; and two many-sided
// faces sharing a side in a ring of quads. Judged by the closed form over every cell of every
// patch, inside the many-sided faces' own patches, and across every seam.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "multipatch/hunt_made.h"
#include "multipatch/many_sided_made.h"
#include "multipatch/network_fixtures.h"
#include "support/hard_hunt28.h"
#include "support/hard_hunt34.h"
#include "support/hard_hunt36.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt40.h"
#include "support/hard_input_random.h"
#include "support/hunt_patch_measure.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <ostream>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::RingOutline;
using tolvane::test_support::SheetMiss;
using tolvane_test::caseName;

constexpr double kPi = std::numbers::pi;
constexpr int kGrid = 12;

enum class Sheet {
    EllipseFlat,     // (x / 1)² + (y / 0.5)² = 1, over (angle, height)
    Cone,            // x² + y² = z², over (angle, z)
    WideCone,        // (x / 2)² + (y / 2)² = z², over (angle, z)
    Waist,           // x² + y² − (z / 0.5)² = 1, over (angle, v) with z = 0.5 v
    TwoSheets,       // (z / 0.3)² − x² − y² = 1, its upper sheet over (x, y)
    ThinEllipsoid,   // x² + y² + (z / 0.05)² = 1, over (longitude, latitude)
    Triaxial,        // (x / 1)² + (y / 1.3)² + (z / 2)² = 1, over (longitude, latitude)
    Bowl,            // z = 0.8 x − 0.5 y + x² + 0.6 x y + 0.6 y²
    Saddle,          // z = 0.4 x + 0.7 y + 1.2 x² + 0.4 x y − 0.8 y²
    Trough,          // z = 0.3 x + 1.5 x²
    Hyperbolic,      // (x / 1)² − (y / 0.6)² = 1, over (t, height) with y = 0.6 sinh t
    EllipseSlant,    // (x / 1)² + (y / 0.4)² = 1, its curvature 0.44 to 5.8 across a face about u = 0.7
};

CarriedSurface sheetSurface(Sheet sheet)
{
    namespace ts = tolvane::test_support;
    const Eigen::Vector2d zero = Eigen::Vector2d::Zero();
    switch (sheet) {
    case Sheet::EllipseFlat:
        return ts::ellipticCylinder(1.0, 0.5);
    case Sheet::Cone:
        return ts::ellipticConeSheet(1.0, 1.0, zero, 1.0).surface;
    case Sheet::WideCone:
        return ts::ellipticConeSheet(2.0, 2.0, zero, 1.0).surface;
    case Sheet::Waist:
        return ts::oneSheetHyperboloidSheet(1.0, 1.0, 0.5, zero, 1.0).surface;
    case Sheet::TwoSheets:
        return ts::twoSheetHyperboloidSheet(1.0, 1.0, 0.3, zero, 1.0).surface;
    case Sheet::ThinEllipsoid:
        return ts::ellipsoidSheet(1.0, 1.0, 0.05, zero, 1.0).surface;
    case Sheet::Triaxial:
        return ts::ellipsoidSheet(1.0, 1.3, 2.0, zero, 1.0).surface;
    case Sheet::Bowl:
        return ts::quarticSheet({.p = 0.8, .q = -0.5, .a = 1.0, .b = 0.3, .c = 0.6});
    case Sheet::Saddle:
        return ts::quarticSheet({.p = 0.4, .q = 0.7, .a = 1.2, .b = 0.2, .c = -0.8});
    case Sheet::Trough:
        return ts::quarticSheet({.p = 0.3, .a = 1.5});
    case Sheet::Hyperbolic:
        return ts::hyperbolicCylinderSheet(1.0, 0.6, zero, 1.0).surface;
    case Sheet::EllipseSlant:
        return ts::ellipticCylinder(1.0, 0.4);
    }
    return {};
}

struct FaceCase {
    const char* name;
    Sheet sheet;
    Eigen::Vector2d centre;  // of the face's corners in the sheet's parameters
    int sides;
    double rx, ry;           // the ellipse of the corners about the centre
    double off = 0.0;        // the sides moved off the quadric by this share of its unit
    double scale = 1.0;
    bool far = false;
    bool other_way = false;
    double rim = 0.5;        // how far the ring of quads reaches past the corners, over the sides' mean length
};

void PrintTo(const FaceCase& c, std::ostream* out) { *out << c.name; }

struct Drawn {
    HuntNetwork network;
    CarriedSurface truth;
};

Drawn drawn(const FaceCase& c)
{
    const CarriedSurface truth = sheetSurface(c.sheet);
    const CarriedSurface carrier = c.off > 0.0 ? tolvane::test_support::nearlyOn(truth, c.off) : truth;
    const RingOutline outline{.centre = c.centre, .sides = c.sides, .rx = c.rx, .ry = c.ry};
    HuntNetwork network = tolvane::test_support::carriedRing(
        carrier, tolvane::test_support::ringCorners(outline), c.rim,
        tolvane_test::turnedHuntPlacement(140000, Eigen::Vector3d(0.4, -0.5, 0.7), c.scale, c.far));
    // The moved sheet's curves are judged by the quadric they nearly lie on.
    tolvane::test_support::setCarriedTruth(network, truth);
    return {network, truth};
}

using Result = tolvane_test::ManySidedMade;

// A made surface keeps within 3e-3 of its size of the closed form and 0.08 rad of its normal over
// every cell, and its many-sided patches' normal curvatures within 1.5 over the size of the form's
// (the sides' own moves off the quadric, 1e-5 at most, are far inside these).
// Made on the surface within those bounds, no cell turned over, its seams closed (as
// expectOnTheSurface judges them); or refused, naming the figure it missed.
Result expectMadeOnTheSurfaceOrRefused(const Drawn& d, bool other_way)
{
    return tolvane_test::expectManySidedOnTheSurfaceOrRefused(d.network, d.truth, 140999, 5, kGrid, other_way, {});
}

Result expectMadeOnTheSurfaceOrRefused(const FaceCase& c)
{
    return expectMadeOnTheSurfaceOrRefused(drawn(c), c.other_way);
}

class MultiPatchHunt40Faces : public tolvane_test::RegistryTest, public testing::WithParamInterface<FaceCase> {};

TEST_P(MultiPatchHunt40Faces, AreMadeOnTheQuadricOrRefused) { expectMadeOnTheSurfaceOrRefused(GetParam()); }

const FaceCase kFaceCases[] = {
    {"EllipseFlatHalfEight", Sheet::EllipseFlat, {kPi / 2, 0.0}, 8, 1.25, 0.6},
    {"ConeHalfEight", Sheet::Cone, {kPi / 2, 1.2}, 8, 1.25, 0.4},
    {"ConeApexSixTinyFar", Sheet::Cone, {0.0, 0.4}, 6, 0.7, 0.28, 0.0, 1e-4, true, true, 0.15},
    {"TwoSheetsFive", Sheet::TwoSheets, {0.0, 0.0}, 5, 1.0, 1.0},
    {"TwoSheetsOffEight", Sheet::TwoSheets, {1.2, 0.3}, 8, 0.8, 0.8},
    {"ThinEllipsoidRimSix", Sheet::ThinEllipsoid, {0.0, 0.0}, 6, 0.5, 0.8, 0.0, 1.0, false, false, 0.2},
    {"ThinEllipsoidTopEight", Sheet::ThinEllipsoid, {0.0, 0.9}, 8, 0.9, 0.3, 0.0, 1.0, false, false, 0.2},
    {"TriaxialSix", Sheet::Triaxial, {0.3, 0.3}, 6, 0.7, 0.5},
    {"TriaxialSixOtherWay", Sheet::Triaxial, {0.3, 0.3}, 6, 0.7, 0.5, 0.0, 1.0, false, true},
    {"BowlFive", Sheet::Bowl, {0.0, 0.0}, 5, 0.6, 0.5},
    {"SaddleEleven", Sheet::Saddle, {0.1, -0.05}, 11, 0.6, 0.6},
    {"EllipseFlatHalfEightOtherWay", Sheet::EllipseFlat, {kPi / 2, 0.0}, 8, 1.25, 0.6, 0.0, 1.0, false, true},
    {"EllipseFlatHalfEleven", Sheet::EllipseFlat, {kPi / 2, 0.0}, 11, 1.35, 0.5},
    {"ConeApexSix", Sheet::Cone, {0.0, 0.4}, 6, 0.7, 0.28, 0.0, 1.0, false, false, 0.15},
    {"WideConeApexEight", Sheet::WideCone, {0.0, 0.35}, 8, 1.1, 0.2, 0.0, 1.0, false, false, 0.1},
    {"WaistSix", Sheet::Waist, {0.0, 0.0}, 6, 0.8, 0.8},
    {"WaistWideEleven", Sheet::Waist, {0.0, 0.0}, 11, 1.2, 1.2},
    {"HyperbolicSix", Sheet::Hyperbolic, {0.3, 0.0}, 6, 0.8, 0.6},
    {"TroughEight", Sheet::Trough, {0.0, 0.0}, 8, 0.6, 0.8},
    {"BowlEight", Sheet::Bowl, {0.0, 0.0}, 8, 0.6, 0.8},
    {"BowlNine", Sheet::Bowl, {0.0, 0.0}, 9, 0.5, 0.8},
};
// Made on the surface, no cell turned, seams closed to 9e-14 of the size (figures over all patches,
// then inside the many-sided face's own). Where a ribbon of the ring leaves the quadric every curve
// fits by more than 1e-2 rad, every ribbon is read off it and every face, the quads too, blended
// across the quadric its own sides fit (figures before in brackets, the ribbons estimated between
// nodes of three curves): eight sides over 143° of the elliptic cylinder 1:0.5 about its flat side,
// the rim's normals 72° from the mean, 3e-8 rad (3.4e-6 inside; 0.0489 and curvature 1.14 over the
// size inside), the same 1e3 sizes out (not run here, to keep the file short), and drawn the other
// way (0.123 rad and 9.7e-3 of the size off, the fitted height's figures); eleven over 155° of it,
// 3e-8 (1.1e-5 inside; 0.0395 and curvature 2.32 inside); eight over 143° of the cone x² + y² = z²,
// 3e-8 (0.0607, cut into pieces of fewer sides); six on that cone reaching within 0.05 of its apex,
// 3e-8 (3.7e-7 inside; 0.0469 and curvature 2.37 inside), the same drawn the other way at 1e-4 far
// out 9.1e-7 (0.0469, curvature 0.84); eight round (x / 2)² + (y / 2)² = z² within 0.15 of its
// apex, 7.2e-5 (0.149 rad, 4.5e-3 of the size off); the triaxial ellipsoid 1:1.3:2, six sides 3e-8
// either way (0.0241 and 0.0173), the same with its sides moved 1e-8 off it (not run here); six
// over the waist of x² + y² − (z / 0.5)² = 1, 2.9e-7 (5e-7 inside; 0.274 rad and 0.0179 of the size
// off, 0.201 along the sides), and eleven over it 4.7e-8 (8.3e-7 inside; 0.0949 with the quads of
// the ring blended across no sheet); six on the hyperbolic cylinder x² − (y / 0.6)² = 1, 2.6e-8
// (1.4e-7 inside; 0.17 rad, 0.0264 along the sides). Their ribbons keeping the quadric, blended
// across it: the hyperboloid of two sheets 0.3 apart, five sides about its vertex 0.0122 rad
// (1.5e-3 inside; across the height 6.8e-3) and eight off it 0.0019; the ellipsoid 1:1:0.05, eight
// sides near its pole 0.0056 (cut into pieces); five sides on a tilted bowl 0.0162 (8.5e-7 inside);
// eleven on a tilted saddle 0.0087 (3.3e-3 inside; across the fitted height 0.136 rad, 0.147
// inside, curvature 19.7). Faces blended across the quadric their sides fit whose patch folds, cut
// across that quadric, the cut's ribbon read off it and the pieces blended across it (figures
// before, the cut laid from its corners' forms and the pieces blended across their own sheets, in
// brackets): eight sides on the tilted bowl 0.00742 rad (1.5e-4 inside; 0.27 rad and 0.0105 of the
// size off, 0.163 inside, the cut 0.168 off the bowl), nine 0.00707 (7.5e-7 inside; 0.124, 0.122
// inside, curvature 20.3, the cut 0.11 off); eight on the parabolic cylinder z = 0.3 x + 1.5 x²,
// 0.0214 (1.5e-3 inside; 0.324 rad and 0.0196 of the size off, 0.319 inside, curvature 16.8, the
// cut 0.188 off), where two of its sides, whose normals turn by 0.056 and 0.095 rad, are read as
// rulings, so that its cut was read off the cylinder before too. Every ribbon of the trough's
// ring, estimated between nodes, keeps the cylinder within 2.5e-3 rad, so none is read off it:
// read off it regardless, every ribbon made it 4.1e-3 rad (3.3e-8 with the quads blended across it
// too), but two faces sharing a side bent 2° 0.04 of it from a corner along a cylinder's rulings
// (hunt 38) then jumped 0.0502 over their size in form across their seam, where its ribbon hands
// over past the nearly straight corner, and eleven sides moved 1e-6 off the tilted saddle were
// made 1.5e-5 rad off it, where on it 3e-8. Refused, naming the figure: six sides reaching round
// the rim of the ellipsoid 1:1:0.05, a quad of the ring turning back.
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt40Faces, testing::ValuesIn(kFaceCases), caseName<FaceCase>);

// ---- Sides drawn nearly on their quadric

class MultiPatchHunt40NearlyOn : public tolvane_test::RegistryTest, public testing::WithParamInterface<FaceCase> {};

// How far a face's normal may move with its sides, per share they are moved off their quadric:
// the moved sheet's normal leaves the quadric's by the slope of the move, whose gradient over the
// sheet's parameters is at most √13 times the share, and 7.8 times over the length of the
// elliptic cylinder 1:0.4, which runs 0.4 a unit of its angle at the least; the face follows its
// sides' ribbons, and no further.
constexpr double kNormalPerShare = 10.0;

// Sides drawn a little off a quadric make the face their quadric's: made on the surface or
// refused as a face drawn on it is, and where made, its normals over every cell and inside its
// many-sided patches as those of the face drawn on the quadric, to within the sides' own tilt.
TEST_P(MultiPatchHunt40NearlyOn, AreMadeAsOnTheQuadric)
{
    const FaceCase moved = GetParam();
    FaceCase on = moved;
    on.off = 0.0;
    const Result near = expectMadeOnTheSurfaceOrRefused(moved);
    const Result exact = expectMadeOnTheSurfaceOrRefused(on);
    ASSERT_EQ(near.made.made.code, exact.made.made.code) << near.made.made.reason << exact.made.made.reason;
    if (exact.made.made.code != 0)
        return;
    const double tilt = kNormalPerShare * moved.off;
    EXPECT_NEAR(near.made.measure.normal_angle, exact.made.measure.normal_angle, tilt);
    EXPECT_NEAR(near.inside.normal, exact.inside.normal, tilt);
}

const FaceCase kNearlyOnCases[] = {
    {"EllipseSlantSevenOffE9", Sheet::EllipseSlant, {0.7, 0.0}, 7, 0.6, 0.5, 1e-9},
    {"EllipseSlantSevenOffE7", Sheet::EllipseSlant, {0.7, 0.0}, 7, 0.6, 0.5, 1e-7},
    {"EllipseSlantSevenOffE5", Sheet::EllipseSlant, {0.7, 0.0}, 7, 0.6, 0.5, 1e-5},
    {"SaddleElevenOffE6", Sheet::Saddle, {0.1, -0.05}, 11, 0.6, 0.6, 1e-6},
    {"SaddleElevenOffE5", Sheet::Saddle, {0.1, -0.05}, 11, 0.6, 0.6, 1e-5},
};
// Made on the surface as on the quadric (figures over all patches, then inside the many-sided
// face's own): seven sides across the elliptic cylinder 1:0.4 whose curvature runs from 0.44 to
// 5.8, on it 3e-8 rad (8.2e-8 inside), moved 1e-9, 1e-7 and 1e-5 off it 2.6e-8, 5.5e-7 and 5.5e-5
// (7.9e-8, 3.7e-7 and 3.9e-5 inside), within the sides' tilt of those on it; eleven on the tilted
// saddle moved 1e-6 and 1e-5 off it, 0.0087 (3.3e-3 inside), as on it. Held to their quadric to
// 1e-9, all but the first fell back to the fitted height, reported as sound: the cylinder's 0.249
// rad off (0.254 inside, curvature 6.86), the saddle's moved 1e-6 0.136 (0.147 inside, curvature
// 19.7).
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt40NearlyOn, testing::ValuesIn(kNearlyOnCases), caseName<FaceCase>);

// Not yet, made as if sound but off the surface (bounds 3e-3 of the size, 0.08 rad, curvature 1.5
// over the size):
// - Seven sides across the elliptic cylinder 1:0.4 moved 1e-3 off it, whose points fit it to
//   6.9e-5 of the size, beyond the 1e-5 a quadric is taken to: across the fitted height, 0.25 rad
//   and 0.023 of the size off (0.255 inside, curvature 6.87). Taken as on it (while a fit to 5e-4
//   was), they kept 0.0671 (0.013 inside); but so loose a fit took sheets that are no quadric too.
// - Seven sides across the elliptic cylinder 1:0.4 moved 3e-3 off it, whose ribbons' normals
//   stand 0.0112 rad off the quadric their points fit (to 2e-4 of the size), more than a drawn
//   surface's normal may leave theirs: not blended across it, they keep the fitted height's
//   figures, 0.253 rad and 0.0228 of the size off (0.257 inside, curvature 6.87), where on it
//   they keep 0.0673.
// - Eleven sides on the tilted saddle moved 1e-4 off it, 0.0434 rad (0.0287 inside, curvature
//   4.04) where on it they keep 0.0087: the face's sides fit the saddle to 3.2e-6 of the size;
//   blended across that quadric the face folds and is cut, the cut read off the quadric and the
//   pieces blended across it (across their own sheets, 0.127 rad, 0.125 inside, curvature 22.4).
//   What keeps it off is not yet measured.
const FaceCase kNearlyOnFaults[] = {
    {"EllipseSlantSevenOffE3", Sheet::EllipseSlant, {0.7, 0.0}, 7, 0.6, 0.5, 1e-3},
    {"EllipseSlantSevenOff3E3", Sheet::EllipseSlant, {0.7, 0.0}, 7, 0.6, 0.5, 3e-3},
    {"SaddleElevenOffE4", Sheet::Saddle, {0.1, -0.05}, 11, 0.6, 0.6, 1e-4},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt40NearlyOn, testing::ValuesIn(kNearlyOnFaults),
                         caseName<FaceCase>);

// ---- One face at two sizes, far out and drawn the other way

class MultiPatchHunt40Sizes : public tolvane_test::RegistryTest, public testing::WithParamInterface<FaceCase> {};

// The quadric is fitted and stepped onto in the face's own size and about its own middle, so the
// face keeps the same figures at 1e-4 as at 1e5, each 1e3 sizes out: its normal within 1e-4 rad.
TEST_P(MultiPatchHunt40Sizes, KeepTheSameFiguresAtEverySize)
{
    FaceCase c = GetParam();
    c.far = true;
    c.other_way = true;
    c.scale = 1e-4;
    const Result tiny = expectMadeOnTheSurfaceOrRefused(c);
    c.scale = 1e5;
    const Result huge = expectMadeOnTheSurfaceOrRefused(c);
    tolvane_test::expectTheSameFigures(tiny, huge);
}

const FaceCase kSizeCases[] = {
    {"SaddleEleven", Sheet::Saddle, {0.1, -0.05}, 11, 0.6, 0.6},
    {"EllipseFlatHalfEight", Sheet::EllipseFlat, {kPi / 2, 0.0}, 8, 1.25, 0.6},
    {"WaistSix", Sheet::Waist, {0.0, 0.0}, 6, 0.8, 0.8},
};
// Drawn the other way 1e3 sizes out, at 1e-4 and 1e5 alike: eleven sides on the tilted saddle,
// 3.3e-3 rad inside; eight over 143° of the elliptic cylinder 1:0.5, 8.2e-7 rad (0.123 with the
// ribbons estimated between nodes); six over the hyperboloid's waist, 3.2e-7 rad (0.199).
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt40Sizes, testing::ValuesIn(kSizeCases), caseName<FaceCase>);



// ---- Many-sided faces sharing a side, in a ring of quads

struct NetworkCase {
    const char* name;
    Sheet sheet;
    Eigen::Vector2d centre;  // where the network's middle lies in the sheet's parameters
    double across = 1.0;     // its size there
    bool other_way = false;
};

void PrintTo(const NetworkCase& c, std::ostream* out) { *out << c.name; }

// A face of seven sides and one of six sharing a side, their union convex, inside a ring of quads
// out to nodes 1.4 times as far from its middle; every side drawn on the sheet.
Drawn drawnNetwork(const NetworkCase& c)
{
    const Eigen::Vector2d layout[] = {{0.0, -0.55}, {0.0, 0.55},    {-0.3, 0.5},  {-0.6, 0.3},
                                      {-0.7, 0.0},  {-0.6, -0.3},   {-0.3, -0.5}, {0.35, -0.45},
                                      {0.65, -0.15}, {0.65, 0.15},  {0.35, 0.45}};
    const int rim[] = {1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 10};  // the union's rim, counter-clockwise
    constexpr int kLaid = 11;
    std::vector<Eigen::Vector2d> nodes;
    for (const Eigen::Vector2d& node : layout)
        nodes.push_back(c.centre + c.across * node);
    for (const int k : rim)
        nodes.push_back(c.centre + 1.4 * c.across * layout[k]);
    std::vector<std::vector<int>> faces = {{0, 1, 2, 3, 4, 5, 6}, {1, 0, 7, 8, 9, 10}};
    for (int i = 0; i < kLaid; ++i) {
        const int j = (i + 1) % kLaid;
        faces.push_back({rim[j], rim[i], kLaid + i, kLaid + j});
    }
    const CarriedSurface truth = sheetSurface(c.sheet);
    return {tolvane::test_support::carriedFaces(
                truth, nodes, faces,
                tolvane_test::turnedHuntPlacement(140000, Eigen::Vector3d(0.4, -0.5, 0.7), 1.0, false)),
            truth};
}

class MultiPatchHunt40Networks : public tolvane_test::RegistryTest,
                                 public testing::WithParamInterface<NetworkCase> {};

TEST_P(MultiPatchHunt40Networks, AreMadeOnTheQuadricOrRefused)
{
    expectMadeOnTheSurfaceOrRefused(drawnNetwork(GetParam()), GetParam().other_way);
}

const NetworkCase kNetworkCases[] = {
    {"EllipseSlant", Sheet::EllipseSlant, {0.7, 0.0}},
    {"Triaxial", Sheet::Triaxial, {0.3, 0.3}},
    {"Saddle", Sheet::Saddle, {0.1, -0.05}, 0.8},
    {"Hyperbolic", Sheet::Hyperbolic, {0.3, 0.0}},
    {"Waist", Sheet::Waist, {0.0, 0.0}},
};
// Made on the surface, no cell turned, seams closed to 7e-14 of the size, across the seams between
// the two many-sided faces and between them and the quads (figures over all patches, then inside
// the many-sided faces' own): on the elliptic cylinder 1:0.4 0.0674 rad (3.7e-3 inside, curvature
// 0.91), the same drawn the other way (not run here); on the triaxial ellipsoid 0.0069 (4.6e-3
// inside); on the tilted saddle 0.0058 (3e-4); on the hyperbolic cylinder 0.012 (2.8e-3), where
// the hexagon alone in its ring stood 0.17 rad off with its ribbons estimated between nodes;
// over the waist of x² + y² − (z / 0.5)² = 1 3.6e-7 (1.4e-6 inside), where six
// sides alone in their ring stood 0.274 rad off. Across the fitted heights the triaxial
// ellipsoid's faces kept 0.0126 inside; the saddle's and the hyperbolic cylinder's bent 5.48 and
// 3.23 over the size inside; the waist's, whose sides fit it to 3.2e-9 of their size, not to
// 1e-9, stood 0.19 rad off (0.183 inside, curvature 6.82).
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt40Networks, testing::ValuesIn(kNetworkCases), caseName<NetworkCase>);

}  // namespace
