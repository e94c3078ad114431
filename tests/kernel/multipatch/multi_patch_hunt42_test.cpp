// G2 multi-patch surfaces over faces of five to eleven sides, convex or notched in at one side
// (a reflex corner), whose sides fit a quadric only nearly or by chance: on a torus outside,
// inside and across its top; on height sheets a quadric plus a faint cubic or quartic term; on a
// long-waved sheet, a catenoid's neck and a helicoid; drawn off a sphere, a cylinder and a cone
// by 1e-8 to 1e-3 of the size; on a spheroid 1:1.00001, a nearly flat bowl and a nearly parabolic
// cylinder. Each face in a ring of quads, some at 1e-4 and 1e5 1e3 sizes out or drawn the other
// way; and polygons cut into two faces sharing a side, one of which fits a quadric where the
// other does not. Judged by the closed form over every cell of every patch, inside the many-sided
// faces' own patches, and across every seam.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "multipatch/many_sided_made.h"
#include "multipatch/network_fixtures.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt28.h"
#include "support/hard_hunt40.h"
#include "support/hard_hunt42.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HuntNetwork;

constexpr double kPi = std::numbers::pi;
constexpr int kGrid = 12;

enum class Sheet {
    Torus,           // radii 3 and 1, over (u, v): outside about v = 0, inside about π, top about π / 2
    CubicE3,         // z = x² + 0.4 x y + 0.5 y² + 1e-3 (cubic of QuarticSheet)
    CubicE2,         // the same, its cubic 1e-2
    QuarticE3,       // z = 0.8 x² − 0.6 y² + 1e-3 (quartic of QuarticSheet)
    LongWave,        // z = 0.3 sin(0.5 x) cos(0.4 y)
    Catenoid,        // neck 1, over (u, v)
    Helicoid,        // (r cos θ, r sin θ, 0.5 θ), over (θ, r)
    Sphere,          // the unit sphere, over (longitude, latitude)
    Cylinder,        // the unit cylinder, over (u, v)
    Cone,            // (v cos u, v sin u, v), over (u, v)
    NearSphere,      // the spheroid x² + y² + (z / 1.00001)² = 1
    FlatBowl,        // z = 1e-4 x² + 0.6e-4 y², nearly a plane
    NearTrough,      // z = 1.5 x² + 1e-5 y², nearly a parabolic cylinder
};

CarriedSurface sheetSurface(Sheet sheet)
{
    namespace ts = tolvane::test_support;
    switch (sheet) {
    case Sheet::Torus:
        return ts::torus(3.0, 1.0);
    case Sheet::CubicE3:
        return ts::quarticSheet({.a = 1.0, .b = 0.2, .c = 0.5, .cubic = 1e-3});
    case Sheet::CubicE2:
        return ts::quarticSheet({.a = 1.0, .b = 0.2, .c = 0.5, .cubic = 1e-2});
    case Sheet::QuarticE3:
        return ts::quarticSheet({.a = 0.8, .c = -0.6, .quartic = 1e-3});
    case Sheet::LongWave:
        return ts::wavySheet(0.3, 0.5, 0.4);
    case Sheet::Catenoid:
        return ts::catenoid(1.0);
    case Sheet::Helicoid:
        return ts::helicoid(0.5);
    case Sheet::Sphere:
        return ts::spheroid(1.0);
    case Sheet::Cylinder:
        return ts::unitCylinder();
    case Sheet::Cone:
        return ts::cone(1.0);
    case Sheet::NearSphere:
        return ts::spheroid(1.00001);
    case Sheet::FlatBowl:
        return ts::quarticSheet({.a = 1e-4, .c = 0.6e-4});
    case Sheet::NearTrough:
        return ts::quarticSheet({.a = 1.5, .c = 1e-5});
    }
    return {};
}

struct FaceCase {
    const char* name;
    Sheet sheet;
    Eigen::Vector2d centre;  // of the face's corners in the sheet's parameters
    int sides;
    double rx, ry;           // the ellipse of the corners about the centre
    double notch = 0.0;      // the first side bent in by this much at its middle (rad): one side more, a reflex corner
    double off = 0.0;        // the sides moved off the surface by this share of its unit
    double scale = 1.0;
    bool far = false;
    bool other_way = false;
    double rim = 0.4;        // how far the ring of quads reaches past the corners, over the sides' mean length
};

void PrintTo(const FaceCase& c, std::ostream* out) { *out << c.name; }

struct Drawn {
    HuntNetwork network;
    CarriedSurface truth;
};

tolvane::test_support::HuntPlacement placement(double scale, bool far)
{
    return tolvane_test::turnedHuntPlacement(142000, Eigen::Vector3d(-0.3, 0.6, 0.5), scale, far);
}

Drawn drawn(const FaceCase& c)
{
    const CarriedSurface truth = sheetSurface(c.sheet);
    const CarriedSurface carrier = c.off > 0.0 ? tolvane::test_support::nearlyOn(truth, c.off) : truth;
    HuntNetwork network = tolvane::test_support::carriedRing(
        carrier, tolvane::test_support::notchedOutline(c.sides, c.centre, c.rx, c.ry, c.notch), c.rim,
        placement(c.scale, c.far));
    // The moved sheet's curves are judged by the surface they nearly lie on.
    tolvane::test_support::setCarriedTruth(network, truth);
    return {network, truth};
}

using Result = tolvane_test::ManySidedMade;

// Made on the surface within 3e-3 of its size and 0.08 rad of its normal over every cell, its
// many-sided patches' normal curvatures within 1.5 over the size of the form's, no cell turned
// over, its seams closed (as expectOnTheSurface judges them); or refused, naming the figure it
// missed. The sides' own moves off the surface, 1e-3 of its unit at most, are inside these.
Result expectMadeOnTheSurfaceOrRefused(const Drawn& d, bool other_way)
{
    return tolvane_test::expectManySidedOnTheSurfaceOrRefused(d.network, d.truth, 142999, 5, kGrid, other_way, {});
}

class MultiPatchHunt42Faces : public tolvane_test::RegistryTest, public testing::WithParamInterface<FaceCase> {};

TEST_P(MultiPatchHunt42Faces, AreMadeOnTheSurfaceOrRefused)
{
    expectMadeOnTheSurfaceOrRefused(drawn(GetParam()), GetParam().other_way);
}

const FaceCase kFaceCases[] = {
    {"TorusOutSix", Sheet::Torus, {0.0, 0.0}, 6, 0.1, 0.3},
    {"TorusOutSixWide", Sheet::Torus, {0.0, 0.0}, 6, 0.125, 0.38},
    {"TorusOutSixNotched", Sheet::Torus, {0.0, 0.0}, 6, 0.1, 0.3, 0.5},
    {"TorusInSeven", Sheet::Torus, {0.0, kPi}, 7, 0.15, 0.3},
    {"TorusInEightNotched", Sheet::Torus, {0.0, kPi}, 8, 0.15, 0.3, 0.5},
    {"TorusTopEight", Sheet::Torus, {0.0, kPi / 2}, 8, 0.12, 0.4},
    {"TorusTinyFarOtherWay", Sheet::Torus, {0.0, 0.0}, 7, 0.05, 0.15, 0.0, 0.0, 1e-4, true, true},
    {"TorusHugeFar", Sheet::Torus, {0.0, kPi / 2}, 7, 0.1, 0.3, 0.0, 0.0, 1e5, true},
    {"CubicE3Seven", Sheet::CubicE3, {0.1, 0.0}, 7, 0.5, 0.5},
    {"CubicE2Six", Sheet::CubicE2, {0.1, 0.0}, 6, 0.3, 0.3},
    {"CubicE2TenOtherWay", Sheet::CubicE2, {0.1, 0.0}, 10, 0.3, 0.3, 0.0, 0.0, 1.0, false, true},
    {"QuarticE3SevenNotched", Sheet::QuarticE3, {0.2, 0.1}, 7, 0.6, 0.6, 0.5},
    {"LongWaveEight", Sheet::LongWave, {1.0, 0.5}, 8, 0.8, 0.8},
    {"LongWaveSixNotched", Sheet::LongWave, {1.0, 0.5}, 6, 0.8, 0.8, 0.5},
    {"CatenoidNeckSeven", Sheet::Catenoid, {0.0, 0.0}, 7, 0.25, 0.25},
    {"CatenoidSixNotched", Sheet::Catenoid, {0.0, 0.3}, 6, 0.25, 0.25, 0.5},
    {"CatenoidSixNotchedSmaller", Sheet::Catenoid, {0.0, 0.3}, 6, 0.2, 0.2, 0.5},
    {"HelicoidSeven", Sheet::Helicoid, {0.0, 0.6}, 7, 0.3, 0.3},
    {"SphereSevenOffE8", Sheet::Sphere, {0.2, 0.3}, 7, 0.4, 0.4, 0.0, 1e-8},
    {"SphereSevenOffE6", Sheet::Sphere, {0.2, 0.3}, 7, 0.4, 0.4, 0.0, 1e-6},
    {"SphereSevenOffE3", Sheet::Sphere, {0.2, 0.3}, 7, 0.4, 0.4, 0.0, 1e-3},
    {"SphereEightNotchedOffE6", Sheet::Sphere, {0.2, 0.3}, 8, 0.4, 0.4, 0.5, 1e-6},
    {"SphereTwelveOffE5", Sheet::Sphere, {0.2, 0.3}, 12, 0.5, 0.5, 0.0, 1e-5},
    {"CylinderEightOffE6", Sheet::Cylinder, {0.0, 0.0}, 8, 0.6, 0.6, 0.0, 1e-6},
    {"CylinderSevenNotchedOffE4", Sheet::Cylinder, {0.0, 0.0}, 7, 0.6, 0.6, 0.5, 1e-4},
    {"ConeSixOffE5", Sheet::Cone, {0.0, 1.5}, 6, 0.5, 0.4, 0.0, 1e-5},
    {"NearSphereSeven", Sheet::NearSphere, {0.2, 0.3}, 7, 0.4, 0.4},
    {"NearSphereNineNotched", Sheet::NearSphere, {0.2, 0.3}, 9, 0.4, 0.4, 0.5},
    {"FlatBowlSeven", Sheet::FlatBowl, {0.3, 0.2}, 7, 0.6, 0.6},
    {"FlatBowlEightNotched", Sheet::FlatBowl, {0.3, 0.2}, 8, 0.6, 0.6, 0.5},
    {"NearTroughSeven", Sheet::NearTrough, {0.0, 0.0}, 7, 0.5, 0.6},
    {"NearTroughTenNotched", Sheet::NearTrough, {0.0, 0.0}, 10, 0.5, 0.6, 0.4},
    {"CatenoidSixNotchedSmall", Sheet::Catenoid, {0.0, 0.3}, 6, 0.22, 0.22, 0.5},
    {"CatenoidSixNotchedSmallTinyFarOtherWay", Sheet::Catenoid, {0.0, 0.3}, 6, 0.22, 0.22, 0.5, 0.0, 1e-4, true,
     true},
    {"QuarticE3Nine", Sheet::QuarticE3, {0.2, 0.1}, 9, 0.6, 0.6},
    {"CubicE2Eight", Sheet::CubicE2, {0.1, 0.0}, 8, 0.4, 0.4},
    {"CubicE2EightWide", Sheet::CubicE2, {0.1, 0.0}, 8, 0.5, 0.5},
    {"HelicoidSixWide", Sheet::Helicoid, {0.0, 0.8}, 6, 0.5, 0.5},
};
// Made on the surface, no cell turned, seams closed to 1.3e-13 of the size (figures over all
// patches, then inside the many-sided face's own). Where the sides' points fit a quadric to 1e-5
// of their size the face is blended across it, elsewhere across a fitted height:
// - On the torus of radii 3 and 1, whose faces' sides fit a quadric to 6.5e-5 to 1.7e-4: six
//   sides outside 5.5e-3 rad (1.1e-4 inside), six wider 6.2e-3 (3.1e-4 inside), notched 6.1e-3;
//   seven inside 0.0115 (3.3e-4 inside), eight notched inside 8.9e-3 (6.7e-4 inside); eight across
//   the top 0.0111; seven at 1e5 far out 4.7e-3; seven drawn the other way at 1e-4 far out, whose
//   sides fit a quadric to 6.4e-6 and are blended across it, 2e-3 (5.6e-4 inside). Blended across
//   their quadric, as while a fit to 5e-4 was taken, the wider six stood 1e-3 of the size off.
// - z = x² + 0.4 x y + 0.5 y² plus 1e-3 of the cubic: seven sides 6.9e-3 (2e-3 inside). Plus 1e-2
//   of the cubic: six sides 6.3e-3 (4e-4 inside), ten drawn the other way 1.2e-3 (5.6e-4 inside).
// - z = 0.8 x² − 0.6 y² plus 1e-3 of the quartic, seven notched sides, which fit a quadric to
//   3.2e-6, refused, a piece 0.0661 rad from the quadric (across the height made 5.2e-3 of the size
//   off, 0.0816 rad, curvature 3.35).
// - z = 0.3 sin(0.5 x) cos(0.4 y), eight sides 9.1e-4 rad, six notched 8.1e-4.
// - The catenoid of neck 1: seven sides about its neck 3e-3 (2.7e-4 inside); six notched 6e-3
//   (3.9e-4 inside), 0.44 across 5.3e-3 (2.6e-4 inside, curvature 0.018, the form jumping 8.6e-5;
//   alike drawn the other way at 1e-4 far out), smaller 4.8e-3. Their sides fit a quadric to 4e-5
//   to 3.3e-4 of their size, which the catenoid is not: blended across it and cut, as they were
//   while a fit to 5e-4 was taken, the 0.44 across jumped 0.139 in form across a seam and its
//   patches bent 3.08 over the size.
// - The helicoid of pitch 0.5, seven sides 7.6e-3.
// - The unit sphere, seven sides drawn 1e-8, 1e-6 and 1e-3 off it 9.5e-4, 9.6e-4 and 3.9e-3 rad
//   (7e-6, 5e-6 and 2.8e-3 inside; 8e-4 inside 1e-6 off across the height); eight notched drawn
//   1e-6 off 7.2e-4 (6e-6 inside; 5.4e-4); twelve drawn 1e-5 off, cut across the quadric they
//   fit, 1.1e-3 (refused across the height: a patch takes 3 to 11 sides).
// - The unit cylinder, eight sides 1e-6 off 1.7e-3 (2.8e-3 across the height), seven notched 1e-4
//   off 5.2e-3; the cone x² + y² = z², six sides 1e-5 off 5.7e-3.
// - The spheroid 1:1.00001, seven sides 9.5e-4 and nine notched 4.4e-4, as on a sphere.
// - z = 1e-4 x² + 0.6e-4 y², seven sides and eight notched 3.5e-7 and 3.4e-7 rad.
// - z = 1.5 x² + 1e-5 y², seven sides 0.0202; ten notched refused, a piece 0.0608 rad from the
//   quadric (the same across the height).
// These hold now as well: nine sides of z = 0.8 x² − 0.6 y² plus 1e-3 of the quartic (1.3e-3 rad),
// and eight sides of z = x² + 0.4 x y + 0.5 y² plus 1e-2 of the cubic, 0.8 and 1 across (3.4e-3
// and 4.7e-3); six sides of the helicoid, 1 across, 0.0184 rad (4.3e-4 of the size; once 0.165
// rad).
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt42Faces, testing::ValuesIn(kFaceCases), tolvane_test::caseName<FaceCase>);

// Not yet, made as if sound, seams closed, but off the surface (bounds 3e-3 of the size, 0.08 rad,
// curvature 1.5 over the size, a form jump of 0.05 across a seam):
// - Eight sides of z = x² + 0.4 x y + 0.5 y² plus 1e-3 of the cubic, notched in, across the
//   fitted height: 3.2e-3 of the size and 0.0451 rad off, curvature 1.93 inside. Their sides fit
//   a quadric to 1.9e-5; blended across it, as while a fit to 5e-4 was taken, they were refused, a
//   piece turning its normal 0.0368 rad from the quadric.
// - Nine sides of the helicoid notched in: curvature 2.89 over the size inside (0.013 rad).
// - Ten sides of z = x² + 0.4 x y + 0.5 y² plus 1e-3 of the cubic, 1.2 across: 0.499 rad (0.0636
//   inside, curvature 2.24).
const FaceCase kFaceFaults[] = {
    {"HelicoidNineNotched", Sheet::Helicoid, {0.0, 0.6}, 9, 0.4, 0.4, 0.4},
    {"CubicE3Ten", Sheet::CubicE3, {0.1, 0.0}, 10, 0.6, 0.6},
    {"CubicE3EightNotched", Sheet::CubicE3, {0.1, 0.0}, 8, 0.5, 0.5, 0.5},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt42Faces, testing::ValuesIn(kFaceFaults),
                         tolvane_test::caseName<FaceCase>);

class MultiPatchHunt42Refusals : public tolvane_test::RegistryTest, public testing::WithParamInterface<FaceCase> {};

// A face the fitted height makes on the surface is made, not refused.
TEST_P(MultiPatchHunt42Refusals, AreMadeOnTheSurface)
{
    const Result made = expectMadeOnTheSurfaceOrRefused(drawn(GetParam()), GetParam().other_way);
    EXPECT_EQ(made.made.made.code, 0) << made.made.made.reason;
}

// Nine notched sides drawn 1e-3 off the cone x² + y² = z², whose sides fit a quadric to 1.2e-5,
// across the fitted height: 5.6e-3 rad (0.0147 inside, curvature 1.22). Blended across the quadric,
// as while a fit to 5e-4 was taken, they were refused, a piece 0.017 rad from it.
const FaceCase kRefusalCases[] = {
    {"ConeNineNotchedOffE3", Sheet::Cone, {0.0, 1.5}, 9, 0.5, 0.4, 0.5, 1e-3},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt42Refusals, testing::ValuesIn(kRefusalCases), tolvane_test::caseName<FaceCase>);

// Not yet, refused though a sound surface is made across the fitted height: on the cone
// x² + y² = z², seven notched sides drawn on it and 1e-6 and 1e-4 off, whose sides fit a quadric
// to 1.4e-8 and 1.4e-6, taken as on it and cut, refused, a piece turning its normal 0.0148 and
// 0.0149 rad from the quadric (more than 0.01), where across the height they were made 0.0152 and
// 0.0151 rad off (0.0122 inside, curvature 0.555), as they are while a quadric is taken only to
// 1e-9; drawn on the cone itself, refused alike with either tolerance.
const FaceCase kRefusalFaults[] = {
    {"ConeSevenNotchedOffE6", Sheet::Cone, {0.0, 1.5}, 7, 0.5, 0.4, 0.5, 1e-6},
    {"ConeSevenNotchedOffE4", Sheet::Cone, {0.0, 1.5}, 7, 0.5, 0.4, 0.5, 1e-4},
    {"ConeSevenNotched", Sheet::Cone, {0.0, 1.5}, 7, 0.5, 0.4, 0.5},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt42Refusals, testing::ValuesIn(kRefusalFaults),
                         tolvane_test::caseName<FaceCase>);

// ---- Polygons cut into two faces sharing a side

struct CutCase {
    const char* name;
    Sheet sheet;
    Eigen::Vector2d centre;
    int sides;
    double rx, ry;
    int to;                  // the chord runs from corner 0 to this corner
    bool other_way = false;
    double scale = 1.0;
    bool far = false;
};

void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt42Cuts : public tolvane_test::RegistryTest, public testing::WithParamInterface<CutCase> {};

TEST_P(MultiPatchHunt42Cuts, AreMadeOnTheSurfaceOrRefused)
{
    const CutCase& c = GetParam();
    const CarriedSurface truth = sheetSurface(c.sheet);
    expectMadeOnTheSurfaceOrRefused(
        {tolvane::test_support::cutRing(truth, c.centre, c.sides, c.rx, c.ry, c.to, 1.4, placement(c.scale, c.far)),
         truth},
        c.other_way);
}

const CutCase kCutCases[] = {
    {"TorusTopTwelve", Sheet::Torus, {0.0, kPi / 2}, 12, 0.2, 0.6, 6},
    {"TorusOutTenUneven", Sheet::Torus, {0.0, 0.0}, 10, 0.2, 0.6, 4},
    {"CatenoidTwelve", Sheet::Catenoid, {0.0, 0.0}, 12, 0.5, 0.5, 6},
    {"CylinderTwelve", Sheet::Cylinder, {0.0, 0.0}, 12, 0.8, 0.8, 6},
    {"HelicoidTenOtherWay", Sheet::Helicoid, {0.0, 0.6}, 10, 0.4, 0.4, 5, true},
    {"CubicE2Twelve", Sheet::CubicE2, {0.1, 0.0}, 12, 0.6, 0.6, 6},
    {"CubicE2Eleven", Sheet::CubicE2, {0.1, 0.0}, 11, 0.6, 0.6, 5},
    {"CubicE2ElevenHugeFar", Sheet::CubicE2, {0.1, 0.0}, 11, 0.6, 0.6, 5, false, 1e5, true},
    {"CubicE2ElevenNarrower", Sheet::CubicE2, {0.1, 0.0}, 11, 0.55, 0.55, 5},
    {"CubicE2ElevenOtherWay", Sheet::CubicE2, {0.1, 0.0}, 11, 0.6, 0.6, 5, true},
    {"CubicE3Eleven", Sheet::CubicE3, {0.1, 0.0}, 11, 0.7, 0.7, 5},
};
// Made on the surface, no cell turned, seams closed to 6e-14 of the size, across the seam the two
// faces share and those to the quads (figures over all patches, then inside the two faces' own):
// on the torus twelve sides across the top cut in halves 7.7e-3 rad (0.0151 inside, curvature
// 0.98), ten outside cut 5:7 5e-3 (3.4e-3 inside, curvature 0.32); the catenoid's neck, twelve
// 0.0183; the cylinder twelve 1.6e-3; the helicoid, ten drawn the other way 7.6e-3; z = x² + 0.4 x
// y + 0.5 y² plus 1e-2 of the cubic, twelve in halves 6.2e-3 (4.2e-3 inside, curvature 0.38),
// eleven 1.2 across cut 6:7 0.0244 rad (curvature 1.16, alike at 1e5 far out). Their pieces fit a
// quadric to 1.8e-4 to 4.9e-4; blended across it, as while a fit to 5e-4 was taken, the eleven bent
// 1.71 over the size. These hold now as well: eleven sides of the 1e-3 cubic cut 6:7, and of the
// 1e-2 cubic 1.1 across and drawn the other way, 0.023 to 0.026 rad (curvature 1.11 to 1.36).
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt42Cuts, testing::ValuesIn(kCutCases), tolvane_test::caseName<CutCase>);

// Not yet, made as if sound but off the surface (bounds as above), across fitted heights: eleven
// sides of z = x² + 0.4 x y + 0.5 y² plus 1e-2 of the cubic cut 4:9, 0.067 rad and 4.1e-3 of the
// size off (curvature 10.9).
const CutCase kCutFaults[] = {
    {"CubicE2ElevenUneven", Sheet::CubicE2, {0.1, 0.0}, 11, 0.6, 0.6, 3},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt42Cuts, testing::ValuesIn(kCutFaults),
                         tolvane_test::caseName<CutCase>);

}  // namespace
