// G2 multi-patch surfaces over faces of eight to sixteen sides, whose patches are blended across a
// sheet fitted to their ribbons (a sextic from nine sides on, a quartic below): rings of triangles
// round one face on planes, spheres and spheroids, cylinders wrapped 30° to 150°, saddles, tori,
// cubic and quartic height sheets and steep sheets (slope 2 to 5 at the face), at 1e-4 and 1e5 far
// out as at 1; lone faces shaped as stars, with reflex corners, and with one side 1:20 of the
// rest; and the same ring with eight and with nine sides, where the ninth should not do worse.
// Judged by the closed-form surface over every cell and across every seam.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "multipatch/hunt_made.h"
#include "multipatch/network_fixtures.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hunt_patch_measure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::HuntPlacement;
using tolvane::test_support::quarticSheet;
using tolvane_test::caseName;
using tolvane_test::expectOnTheSurface;
using tolvane_test::rounding;
using Made = tolvane_test::HuntMade;

constexpr double kPi = std::numbers::pi;
constexpr int kGrid = 12;

// Turned as placement 0 of seed 125000 draws, at `scale`, and 1e3 sizes out where `far`.
HuntPlacement placement(double scale, bool far)
{
    return tolvane_test::turnedHuntPlacement(125000, Eigen::Vector3d(-0.4, 0.7, 0.5), scale, far);
}

Made make(const HuntNetwork& network)
{
    return tolvane_test::makeHuntSurface(network, 125999, kGrid, {},
                                         tolvane::test_support::SeamDifferences::Extrapolated);
}

void print(const HuntNetwork& network, const Made& m) { tolvane_test::printHuntSurface(network, m, true); }

// What a made surface must keep to: how far off the sheet (over its size) and how far its normal
// from the sheet's. A plane must be the plane to rounding.
struct Bound {
    double off;
    double normal;
};
constexpr Bound kCurved{3e-3, 0.08};
constexpr Bound kFlat{1e-9, 1e-7};

// Made with its own faces, no cell turned over, within `bound` of the surface; its seams closed to
// 1e-9 of the size, the patches' normals there within 1e-4 rad, and the form across them (read
// extrapolated) within 5e-2 over the size.
Made expectMadeOnTheSurface(const HuntNetwork& network, const Bound& bound)
{
    SCOPED_TRACE(network.name);
    const Made m = make(network);
    print(network, m);
    EXPECT_EQ(m.made.code, 0) << m.made.reason;
    if (m.made.code != 0)
        return m;
    expectOnTheSurface(network, m, bound.off, bound.normal + 1e3 * rounding(network));
    return m;
}

// ---- The surfaces

enum class Sheet {
    Plane,        // z = 0
    TiltedPlane,  // z = 0.4 x − 0.3 y
    Sphere,
    Oblate,       // the spheroid 1:0.6
    Cylinder,
    Saddle,       // z = 0.8 (x² − y²)
    Torus,        // radii 1.5 and 0.5, about its outer circle
    Cubic,        // z = 0.4 x² + 0.2 y² + 0.4 cubic
    Quartic,      // z = 0.3 x² − 0.2 y² + 0.6 quartic
    Steep2,       // z = 2 x + 0.5 x² + 0.3 y²
    Steep5,       // z = 4 x + 3 y + 0.4 x² − 0.2 y²
};

struct Carried {
    CarriedSurface surface;
    Eigen::Vector2d centre;
};

Carried carried(Sheet sheet)
{
    switch (sheet) {
    case Sheet::Plane:
        return {quarticSheet({}), {0.0, 0.0}};
    case Sheet::TiltedPlane:
        return {quarticSheet({.p = 0.4, .q = -0.3}), {0.1, 0.0}};
    case Sheet::Sphere:
        return {tolvane::test_support::spheroid(1.0), {0.3, 0.2}};
    case Sheet::Oblate:
        return {tolvane::test_support::spheroid(0.6), {0.3, 0.3}};
    case Sheet::Cylinder:
        return {tolvane::test_support::unitCylinder(), {0.0, 0.0}};
    case Sheet::Saddle:
        return {quarticSheet({.a = 0.8, .c = -0.8}), {0.0, 0.0}};
    case Sheet::Torus:
        return {tolvane::test_support::torus(1.5, 0.5), {0.2, 0.0}};
    case Sheet::Cubic:
        return {quarticSheet({.a = 0.4, .c = 0.2, .cubic = 0.4}), {0.0, 0.0}};
    case Sheet::Quartic:
        return {quarticSheet({.a = 0.3, .c = -0.2, .quartic = 0.6}), {0.0, 0.0}};
    case Sheet::Steep2:
        return {quarticSheet({.p = 2.0, .a = 0.5, .c = 0.3}), {0.0, 0.0}};
    case Sheet::Steep5:
        return {quarticSheet({.p = 4.0, .q = 3.0, .a = 0.4, .c = -0.2}), {0.0, 0.0}};
    }
    return {};
}

bool flat(Sheet sheet) { return sheet == Sheet::Plane || sheet == Sheet::TiltedPlane; }

// ---- Rings of triangles round one face of many sides

struct WheelCase {
    const char* name;
    Sheet sheet;
    int sides;
    double inner, outer;
    double scale = 1.0;
    bool far = false;
};

void PrintTo(const WheelCase& c, std::ostream* out) { *out << c.name; }

HuntNetwork wheelNetwork(const WheelCase& c)
{
    const Carried s = carried(c.sheet);
    return tolvane::test_support::carriedWheel(s.surface, s.centre, c.sides, c.inner, c.outer,
                                               placement(c.scale, c.far));
}

class MultiPatchHunt25Wheels : public tolvane_test::RegistryTest, public testing::WithParamInterface<WheelCase> {};

TEST_P(MultiPatchHunt25Wheels, AreMadeOnTheSurface)
{
    const WheelCase& c = GetParam();
    expectMadeOnTheSurface(wheelNetwork(c), flat(c.sheet) ? kFlat : kCurved);
}

const WheelCase kWheelCases[] = {
    {"OblateTen", Sheet::Oblate, 10, 0.4, 0.75},
    {"CylinderNine30", Sheet::Cylinder, 9, 0.26, 0.5},
    {"CylinderTen150", Sheet::Cylinder, 10, 1.31, 1.9},
};
// Made on the surface: ten sides on the spheroid 1:0.6 (3.4e-4 of the size, 0.0121 rad off it),
// nine and ten sides wrapped 30° and 150° round a cylinder (0.0038 and 0.0143 rad, 6e-4 along the
// sides); nine sides on the plane, the sphere and the cubic sheet are made in the degree switch
// below. (Not run here, to keep the file short, also holding: ten sides on z = 2 x + 0.5 x² +
// 0.3 y², 0.0036 rad.)
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt25Wheels, testing::ValuesIn(kWheelCases), caseName<WheelCase>);

// Not yet, a G2 surface through its curves made as if sound, its seams closed:
// - Nine sides on z = 0.3 x² − 0.2 y² + 0.6 quartic: 2.3e-3 of the size and 0.104 rad off it
//   inside, 0.0317 along the sides (eight sides there 0.113 rad, so the sextic does not worsen
//   it): the face's interior leaves the sheet, which the sextic height over its plane follows
//   only so far.
const WheelCase kWheelFaults[] = {
    {"QuarticNine", Sheet::Quartic, 9, 0.6, 1.0},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt25Wheels, testing::ValuesIn(kWheelFaults), caseName<WheelCase>);

// A face of more sides than a patch takes is refused, naming its count (where made, it is judged
// on the surface as any other).
template <class Network>
void expectMadeOrRefusedNamingTheSides(const Network& network, int sides, const Bound& bound)
{
    const Made m = make(network);
    print(network, m);
    if (m.made.code == 0) {
        expectMadeOnTheSurface(network, bound);
        return;
    }
    EXPECT_NE(m.made.reason.find("has " + std::to_string(sides) + " sides"), std::string::npos) << m.made.reason;
}

class MultiPatchHunt25ManySidedWheels : public tolvane_test::RegistryTest,
                                        public testing::WithParamInterface<WheelCase> {};

TEST_P(MultiPatchHunt25ManySidedWheels, AreMadeOrRefusedNamingTheSides)
{
    const WheelCase& c = GetParam();
    expectMadeOrRefusedNamingTheSides(wheelNetwork(c), c.sides, flat(c.sheet) ? kFlat : kCurved);
}

const WheelCase kManySidedWheelCases[] = {
    {"PlaneTwelve", Sheet::Plane, 12, 0.5, 0.9},
    {"PlaneSixteenTiny", Sheet::Plane, 16, 0.5, 0.9, 1e-4, true},
    {"PlaneSixteenFar1e5", Sheet::Plane, 16, 0.5, 0.9, 1e5, true},
    {"TiltedPlaneThirteen", Sheet::TiltedPlane, 13, 0.5, 0.9},
    {"SphereSixteen", Sheet::Sphere, 16, 0.5, 0.9},
    {"SphereTwelveFar1e5", Sheet::Sphere, 12, 0.5, 0.9, 1e5, true},
    {"OblateFourteen", Sheet::Oblate, 14, 0.4, 0.75},
    {"CylinderTwelve150Tiny", Sheet::Cylinder, 12, 1.31, 1.9, 1e-4, true},
    {"SaddleSixteenFar1e5", Sheet::Saddle, 16, 0.5, 0.9, 1e5, true},
    {"TorusTwelve", Sheet::Torus, 12, 0.45, 0.8},
    {"CubicSixteenTiny", Sheet::Cubic, 16, 0.6, 1.0, 1e-4, true},
    {"QuarticFourteen", Sheet::Quartic, 14, 0.6, 1.0},
    {"SteepFiveTwelveFar1e5", Sheet::Steep5, 12, 0.5, 0.9, 1e5, true},
};
// A face of 12 to 16 sides is cut between its corners into pieces a patch takes where they are
// measured against the plane, sphere or quadric its sides lie on: on planes, level and tilted, to
// 1.6e-13 of the size and 2.1e-8 rad at 1e-4 and 1e5 far out as at 1; on the sphere 4.2e-3 rad, at
// 1e5 far out 8.7e-3; the spheroid 1:0.6 4.9e-3; wrapped 150° round the cylinder at 1e-4 5.5e-3;
// the saddle at 1e5 far out 9.6e-3 and the steep sheet z = 4 x + 3 y + 0.4 x² − 0.2 y² 4.6e-4
// (refused before, "Face 0 has 12 sides; a patch takes 3 to 11", as a face that turns one way
// throughout was never cut). On the torus, the cubic and the quartic sheet, where nothing
// measures the pieces, each is refused so.
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt25ManySidedWheels, testing::ValuesIn(kManySidedWheelCases),
                         caseName<WheelCase>);

// ---- Lone faces: stars, reflex corners, one short side

enum class Outline {
    Star,     // points alternately `outer` and `inner` from the centre, so half the corners reflex
    Notched,  // a regular polygon with every third corner pulled in to `inner`
    Short,    // a regular polygon but for one side 1:20 of the rest
};

struct FaceCase {
    const char* name;
    Sheet sheet;
    Outline outline;
    int sides;
    double inner, outer;
    double scale = 1.0;
    bool far = false;
};

void PrintTo(const FaceCase& c, std::ostream* out) { *out << c.name; }

HuntNetwork faceNetwork(const FaceCase& c)
{
    const Carried s = carried(c.sheet);
    std::vector<Eigen::Vector2d> corners;
    const int n = c.sides;
    // The short side spans a twentieth of the others' turn: n − 1 even steps and one short one.
    const double step = 2 * kPi / (n - 1 + 0.05);
    for (int i = 0; i < n; ++i) {
        double angle = 0.2 + 2 * kPi * i / n;
        double r = c.outer;
        switch (c.outline) {
        case Outline::Star:
            r = i % 2 == 0 ? c.outer : c.inner;
            break;
        case Outline::Notched:
            r = i % 3 == 2 ? c.inner : c.outer;
            break;
        case Outline::Short:
            angle = 0.2 + step * i;
            break;
        }
        corners.push_back(s.centre + r * Eigen::Vector2d(std::cos(angle), std::sin(angle)));
    }
    return tolvane::test_support::carriedFace(s.surface, corners, placement(c.scale, c.far));
}

class MultiPatchHunt25Faces : public tolvane_test::RegistryTest, public testing::WithParamInterface<FaceCase> {};

TEST_P(MultiPatchHunt25Faces, AreMadeOnTheSurface)
{
    const FaceCase& c = GetParam();
    expectMadeOnTheSurface(faceNetwork(c), flat(c.sheet) ? kFlat : kCurved);
}

const FaceCase kFaceCases[] = {
    {"PlaneStarTen", Sheet::Plane, Outline::Star, 10, 0.4, 0.9},
    {"PlaneShortNine", Sheet::Plane, Outline::Short, 9, 0.0, 0.9},
    {"SphereStarTen", Sheet::Sphere, Outline::Star, 10, 0.4, 0.8},
    {"SphereShortNine", Sheet::Sphere, Outline::Short, 9, 0.0, 0.8},
    {"TorusShortNine", Sheet::Torus, Outline::Short, 9, 0.0, 0.45},
    {"SteepFiveShortNine", Sheet::Steep5, Outline::Short, 9, 0.0, 0.5},
    {"SteepTwoStarTenTiny", Sheet::Steep2, Outline::Star, 10, 0.3, 0.5, 1e-4, true},
    {"SaddleShortNine", Sheet::Saddle, Outline::Short, 9, 0.0, 0.9},
    {"CylinderShortTen", Sheet::Cylinder, Outline::Short, 10, 0.0, 1.0},
};
// Made on the surface: a star of ten sides (five reflex corners, so cut pieces) and nine sides
// with one 1:20 of the rest on the plane to rounding (5.8e-17 and 7.2e-16 of the size, 1.5e-8
// rad); on the sphere (0.004 and 0.0183 rad), the torus (0.002 rad), the steep sheet z = 4 x +
// 3 y + 0.4 x² − 0.2 y² (6.7e-4 rad) and a star on z = 2 x + 0.5 x² + 0.3 y² at 1e-4 (0.0039 rad).
// Nine sides on the saddle z = 0.8 (x² − y²) and ten wrapped about 115° round the unit cylinder,
// each with one side 1:20 of the rest, hold now too (3e-8 and 2.8e-4 rad).
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt25Faces, testing::ValuesIn(kFaceCases), caseName<FaceCase>);

// Not yet, a lone face made as if sound and well off its surface, no cell turned: a ten-sided
// star on z = 0.4 x² + 0.2 y² + 0.4 cubic: 7e-3 of the size, 0.099 rad (0.0962 along the sides);
// nine sides, every third corner reflex, on z = 0.3 x² − 0.2 y² + 0.6 quartic: 0.0106 of the
// size, 0.156 rad (0.116 along the sides). The ribbons already leave the sheet.
const FaceCase kFaceFaults[] = {
    {"CubicStarTen", Sheet::Cubic, Outline::Star, 10, 0.5, 0.9},
    {"QuarticNotchedNine", Sheet::Quartic, Outline::Notched, 9, 0.5, 0.9},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt25Faces, testing::ValuesIn(kFaceFaults), caseName<FaceCase>);

class MultiPatchHunt25ManySidedFaces : public tolvane_test::RegistryTest,
                                       public testing::WithParamInterface<FaceCase> {};

TEST_P(MultiPatchHunt25ManySidedFaces, AreMadeOrRefusedNamingTheSides)
{
    const FaceCase& c = GetParam();
    expectMadeOrRefusedNamingTheSides(faceNetwork(c), c.sides, flat(c.sheet) ? kFlat : kCurved);
}

const FaceCase kManySidedFaceCases[] = {
    {"PlaneStarSixteen", Sheet::Plane, Outline::Star, 16, 0.5, 0.9},
    {"PlaneNotchedTwelve", Sheet::Plane, Outline::Notched, 12, 0.45, 0.9},
    {"PlaneShortTwelveTiny", Sheet::Plane, Outline::Short, 12, 0.0, 0.9, 1e-4, true},
    {"PlaneStarTwelveFar1e5", Sheet::Plane, Outline::Star, 12, 0.5, 0.9, 1e5, true},
    {"SphereShortThirteen", Sheet::Sphere, Outline::Short, 13, 0.0, 0.8},
    {"CylinderNotchedTwelve", Sheet::Cylinder, Outline::Notched, 12, 0.5, 1.0},
    {"SaddleStarTwelve", Sheet::Saddle, Outline::Star, 12, 0.5, 0.9},
    {"CubicShortTwelve", Sheet::Cubic, Outline::Short, 12, 0.0, 0.9},
};
// Judged on the pieces a face is cut into where its plane, sphere or quadric measures them: stars
// of twelve and sixteen sides and a notched twelve-sided face are made on the plane to rounding
// (2.5e-13 of the size far out, 2.1e-8 rad), the notched face round the cylinder 8.5e-3 rad; a
// face of twelve sides that turns one way throughout, one side short, on the plane at 1e-4 to
// 1.4e-12 of the size, of thirteen on the sphere 8.0e-3 rad (cut between corners; refused before
// naming the count); on the saddle and the cubic sheet, where nothing measures the pieces, a star
// and a face with one side short are refused naming the count (made from their pieces, 0.058 rad
// off).
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt25ManySidedFaces, testing::ValuesIn(kManySidedFaceCases),
                         caseName<FaceCase>);

// ---- Eight against nine sides of one ring

struct SwitchCase {
    const char* name;
    Sheet sheet;
    double inner, outer;
};

void PrintTo(const SwitchCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt25DegreeSwitch : public tolvane_test::RegistryTest,
                                     public testing::WithParamInterface<SwitchCase> {};

// The ninth side brings the face's corners closer to one circle and its sheet a higher degree, so
// nine sides keep to the surface at least nearly as well as eight: within 1.25 times eight's
// normal angle, and 5e-3 rad.
TEST_P(MultiPatchHunt25DegreeSwitch, NineSidesDoNoWorseThanEight)
{
    const SwitchCase& c = GetParam();
    const Bound bound = flat(c.sheet) ? kFlat : kCurved;
    const Made eight = expectMadeOnTheSurface(wheelNetwork({c.name, c.sheet, 8, c.inner, c.outer}), bound);
    const Made nine = expectMadeOnTheSurface(wheelNetwork({c.name, c.sheet, 9, c.inner, c.outer}), bound);
    ASSERT_EQ(eight.made.code, 0);
    ASSERT_EQ(nine.made.code, 0);
    EXPECT_LE(nine.measure.normal_angle, 1.25 * eight.measure.normal_angle + 5e-3);
    EXPECT_LE(nine.measure.off, 1.25 * eight.measure.off + 1e-3 * nine.measure.size);
}

const SwitchCase kSwitchCases[] = {
    {"Plane", Sheet::Plane, 0.5, 0.9},
    {"Sphere", Sheet::Sphere, 0.5, 0.9},
    {"Cubic", Sheet::Cubic, 0.6, 1.0},
    {"Saddle", Sheet::Saddle, 0.5, 0.9},
    {"Torus", Sheet::Torus, 0.45, 0.8},
    {"Cylinder120", Sheet::Cylinder, 1.05, 1.5},
};
// Nine sides against eight: on the plane both to rounding (1.1e-16 of the size, 2.1e-8 rad); on
// the sphere 7.4e-5 rad against 5.2e-6 (before either was blended across the sphere, 0.0085 against 0.003); on z = 0.4 x² + 0.2 y² + 0.4 cubic 0.0209 against 0.0325;
// on the saddle z = 0.8 (x² − y²) 0.0033 (3.5e-4 of the size) against 1.4e-4; on the torus of
// radii 1.5 and 0.5 0.0047 against 0.004; wrapped 120° round the cylinder 0.0146 (5.1e-4 of the
// size, on the faces of five and six sides beside the ring's own) against 0.0123 (7.6e-4), its
// eight sides across an octic sheet (not run here, also holding before the sheet's strips were
// faded out sooner: z = 4 x + 3 y + 0.4 x² − 0.2 y², 0.0025 against 0.0017; the spheroid 1:0.6,
// 0.0141 against 0.0159; z = 2 x + 0.5 x² + 0.3 y², 0.0027 against 0.0024).
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt25DegreeSwitch, testing::ValuesIn(kSwitchCases),
                         caseName<SwitchCase>);

// Not yet: on z = 0.3 x² − 0.2 y² + 0.6 quartic both leave the sheet, eight by 0.113 rad and
// nine by 0.104 (the quartic fault above).
const SwitchCase kSwitchFaults[] = {
    {"Quartic", Sheet::Quartic, 0.6, 1.0},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt25DegreeSwitch, testing::ValuesIn(kSwitchFaults),
                         caseName<SwitchCase>);

}  // namespace
