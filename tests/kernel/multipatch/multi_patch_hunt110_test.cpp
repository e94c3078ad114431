// Crowded nodes and narrow crossings on closed-form sheets: fans of 9 to 16 thin triangles onto one
// node at uneven angles (2° beside 60°), skew lattices of rhombi whose two families cross at 3° to
// 15° (rulings of a saddle turned to cross narrowly, great arcs on the sphere, sections of the
// cylinder, rational quartics on a torus inside and out, a plane's lines), and rings of five- to
// seven-sided faces round a face or a node of valence 5 or 7 whose rims bend at nodes of valence 2. Every curve lies exactly on its sheet, so
// the sheet is a G1 surface through them all. Placed turned at 1e-4, 1 and 1e5, far out, drawn the
// other way; judged over every cell by the sheet's closed form and the area it covers over the
// drawn rim.

#include "interface/registry_fixture.h"
#include "multipatch/crowded_nets.h"
#include "multipatch/hunt_made.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

using tolvane_test::Carrier;
using tolvane_test::CarrierKind;
using tolvane_test::PlanarNet;

constexpr int kGrid = 10;
constexpr std::uint64_t kSeed = 11001;

struct CrowdedCase {
    const char* name;
    std::function<PlanarNet()> net;
    Carrier carrier;
    double scale = 1.0;
    bool far = false;
    bool other_way = false;
};

void PrintTo(const CrowdedCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt110 : public tolvane_test::RegistryTest, public testing::WithParamInterface<CrowdedCase> {};

// Made with its own faces over the area drawn, on the sheet within 3e-3 of the size and 0.08 rad
// of its normal over every cell, no cell turned over, its seams closed: the sheet itself is such a
// surface, so a refusal is a fault.
TEST_P(MultiPatchHunt110, IsMadeOnTheSheet)
{
    const CrowdedCase& c = GetParam();
    const PlanarNet net = c.net();
    const tolvane::test_support::HuntNetwork network = tolvane_test::carriedNet(
        net, c.carrier, tolvane_test::turnedHuntPlacement(kSeed, Eigen::Vector3d(0.4, -0.7, 0.6), c.scale, c.far));
    tolvane_test::expectOnItsSurfaceOrRefused(network, kSeed + 1, kGrid, {.other_way = c.other_way}, false,
                                              tolvane_test::carriedArea(net, c.carrier));
}

const Carrier kPlane = {CarrierKind::Plane};
const Carrier kSaddle = {CarrierKind::Saddle, 1.0};
const Carrier kSphere = {CarrierKind::Sphere};
const Carrier kCylinder = {CarrierKind::Cylinder};
const Carrier kTorus = {CarrierKind::Torus};

const auto kFan9 = [] { return tolvane_test::unevenFan({2, 60, 30, 2, 45, 60, 60, 41, 60}, {0.1, 0.2}, 0.6); };
const auto kFan12 = [] {
    return tolvane_test::unevenFan({2, 2, 40, 60, 20, 2, 55, 60, 30, 15, 14, 60}, {-0.1, 0.15}, 0.6);
};
const auto kFan16 = [] {
    return tolvane_test::unevenFan({2, 20, 30, 2, 25, 30, 20, 2, 30, 30, 25, 2, 40, 30, 60, 12}, {0.2, 0.0}, 0.5);
};
const auto kFan13 = [] {
    return tolvane_test::unevenFan({60, 2, 2, 2, 35, 60, 20, 2, 45, 60, 30, 40, 2}, {0.0, -0.2}, 0.55);
};
// On the torus about where its two half angles' tangents stretch alike: outside at (2, 0), across
// its top at (2.65, 1), inside at (±3.3, ±1.5).
const auto kFan9Outside = [] { return tolvane_test::unevenFan({2, 60, 30, 2, 45, 60, 60, 41, 60}, {2.0, 0.05}, 0.4); };
const auto kFan12Top = [] {
    return tolvane_test::unevenFan({2, 2, 40, 60, 20, 2, 55, 60, 30, 15, 14, 60}, {2.65, 1.0}, 0.35);
};
const auto kFan16Inside = [] {
    return tolvane_test::unevenFan({2, 20, 30, 2, 25, 30, 20, 2, 30, 30, 25, 2, 40, 30, 60, 12}, {3.3, 1.5}, 0.35);
};
const auto kFan13Inside = [] {
    return tolvane_test::unevenFan({60, 2, 2, 2, 35, 60, 20, 2, 45, 60, 30, 40, 2}, {-3.3, -1.5}, 0.35);
};
const auto kLattice3 = [] { return tolvane_test::skewLattice(3, 3, 3.0, 20.0, 0.3, {0.1, 0.1}); };
const auto kLattice8 = [] { return tolvane_test::skewLattice(3, 4, 8.0, -35.0, 0.25, {0.0, 0.2}); };
const auto kLattice15 = [] { return tolvane_test::skewLattice(4, 4, 15.0, 70.0, 0.2, {0.15, -0.1}); };
const auto kLattice8Outside = [] { return tolvane_test::skewLattice(3, 4, 8.0, -35.0, 0.2, {2.0, 0.0}); };
const auto kLattice3Inside = [] { return tolvane_test::skewLattice(2, 3, 3.0, 20.0, 0.2, {-3.3, 1.5}); };
const auto kLattice15Inside = [] { return tolvane_test::skewLattice(4, 4, 15.0, 70.0, 0.15, {3.3, 1.5}); };
const auto kFaceOfFive = [] { return tolvane_test::defectRing({1, 2, 3, 2, 1}, false, {0.1, 0.1}, 0.25, 0.6); };
const auto kNodeOfSeven = [] {
    return tolvane_test::defectRing({1, 2, 3, 1, 2, 3, 2}, true, {0.0, 0.1}, 0.3, 0.65);
};
const auto kNodeOfFive = [] { return tolvane_test::defectRing({2, 3, 1, 2, 2}, true, {0.1, -0.1}, 0.25, 0.6); };
const auto kNodeOfSevenOutside = [] {
    return tolvane_test::defectRing({1, 2, 3, 1, 2, 3, 2}, true, {2.0, 0.0}, 0.15, 0.4);
};
const auto kFaceOfFiveInside = [] {
    return tolvane_test::defectRing({1, 2, 3, 2, 1}, false, {3.3, 1.5}, 0.15, 0.35);
};
const auto kFaceOfSeven = [] { return tolvane_test::defectRing({2, 1, 2, 3, 2, 1, 2}, false, {0.0, 0.0}, 0.3, 0.6); };

const CrowdedCase kFans[] = {
    {"Fan9Sphere", kFan9, kSphere},
    {"Fan9SaddleTinyFar", kFan9, kSaddle, 1e-4, true},
    {"Fan12Cylinder", kFan12, kCylinder},
    {"Fan12SphereHugeFarOtherWay", kFan12, kSphere, 1e5, true, true},
    {"Fan16Saddle", kFan16, kSaddle},
    {"Fan16PlaneOtherWay", kFan16, kPlane, 1.0, false, true},
    {"Fan16CylinderFar", kFan16, kCylinder, 1.0, true},
    {"Fan16CylinderFarOtherWay", kFan16, kCylinder, 1.0, true, true},
    {"Fan13SaddleHuge", kFan13, kSaddle, 1e5},
    {"Fan9TorusOutside", kFan9Outside, kTorus},
    {"Fan12TorusAcrossItsTopHugeFar", kFan12Top, kTorus, 1e5, true},
    {"Fan16TorusInside", kFan16Inside, kTorus},
    {"Fan13TorusInsideTiny", kFan13Inside, kTorus, 1e-4},
    {"Fan16SphereTinyFarOtherWay", kFan16, kSphere, 1e-4, true, true},
    {"Fan9CylinderHugeOtherWay", kFan9, kCylinder, 1e5, false, true},
};
INSTANTIATE_TEST_SUITE_P(Fans, MultiPatchHunt110, testing::ValuesIn(kFans), tolvane_test::caseName<CrowdedCase>);

const CrowdedCase kLattices[] = {
    {"Lattice3RuledSaddle", kLattice3, tolvane_test::ruledSaddle(1.5, 3.0, 20.0)},
    {"Lattice8RuledSaddleHugeFarOtherWay", kLattice8, tolvane_test::ruledSaddle(1.0, 8.0, -35.0), 1e5, true, true},
    {"Lattice15RuledSaddleTiny", kLattice15, tolvane_test::ruledSaddle(2.0, 15.0, 70.0), 1e-4},
    {"Lattice3Sphere", kLattice3, kSphere},
    {"Lattice8SphereFar", kLattice8, kSphere, 1.0, true},
    {"Lattice15SphereOtherWay", kLattice15, kSphere, 1.0, false, true},
    {"Lattice3Cylinder", kLattice3, kCylinder},
    {"Lattice8CylinderTinyFarOtherWay", kLattice8, kCylinder, 1e-4, true, true},
    {"Lattice3PlaneHuge", kLattice3, kPlane, 1e5},
    {"Lattice8Saddle", kLattice8, kSaddle},
    {"Lattice8SaddleOtherWay", kLattice8, kSaddle, 1.0, false, true},
    {"Lattice3CylinderFar", kLattice3, kCylinder, 1.0, true},
    {"Lattice8TorusOutsideOtherWay", kLattice8Outside, kTorus, 1.0, false, true},
    {"Lattice15TorusInside", kLattice15Inside, kTorus},
    {"Lattice3TorusInsideHugeOtherWay", kLattice3Inside, kTorus, 1e5, false, true},
    {"Lattice3TorusInsideHugeFarOtherWay", kLattice3Inside, kTorus, 1e5, true, true},
    {"Lattice3SphereTinyOtherWay", kLattice3, kSphere, 1e-4, false, true},
};
INSTANTIATE_TEST_SUITE_P(Lattices, MultiPatchHunt110, testing::ValuesIn(kLattices),
                         tolvane_test::caseName<CrowdedCase>);

const CrowdedCase kDefects[] = {
    {"FaceOfFiveSphere", kFaceOfFive, kSphere},
    {"FaceOfFiveSaddleHugeFar", kFaceOfFive, kSaddle, 1e5, true},
    {"NodeOfSevenSphereOtherWay", kNodeOfSeven, kSphere, 1.0, false, true},
    {"NodeOfSevenSaddleTiny", kNodeOfSeven, kSaddle, 1e-4},
    {"NodeOfFiveCylinder", kNodeOfFive, kCylinder},
    {"NodeOfFivePlaneFarOtherWay", kNodeOfFive, kPlane, 1.0, true, true},
    {"FaceOfSevenCylinderOtherWay", kFaceOfSeven, kCylinder, 1.0, false, true},
    {"FaceOfSevenSaddle", kFaceOfSeven, kSaddle},
    {"NodeOfSevenTorusOutsideFar", kNodeOfSevenOutside, kTorus, 1.0, true},
    {"FaceOfFiveTorusInside", kFaceOfFiveInside, kTorus},
};
INSTANTIATE_TEST_SUITE_P(Defects, MultiPatchHunt110, testing::ValuesIn(kDefects), tolvane_test::caseName<CrowdedCase>);

// Refused, though the torus passes through every curve and the same fan drawn as given is made
// on it (5.1e-5 of the size and 0.00395 rad off, at 1 and at 1e5 alike): drawn the other way, at 1
// and far out alike, the patches of one thin triangle are said to meet along a cut across it (at
// 0.938 of its length) with normal curvatures 0.119 over the size apart, the seams' tolerance
// 0.02. Wrong refusal, the same on main. Either way round the same two 2° triangles fold uncut
// (at 43 and 39 of 625 samples, whichever corner their patches start from) and are cut at the
// same points with the same scores; the cut across the second runs from its corner to the point
// halving its long side, shared with the next triangle, and its pieces meet within the rounding
// drawn as given but 0.119 apart by that end (their normals 5.0e-5 rad apart) drawn the other
// way, where its sides' ribbons, carried along the curves from their other ends, lean some
// 5e-4 rad otherwise between their nodes: a ribbon's frame is composed by least turns of the
// tangent from the lower end of its curve's parameter, and the frames composed from the two ends
// of a twisted curve part between them. Composed from the end placed first (by x, y, z) either
// way, the fan is refused both ways (0.119); from the other end, made both ways.
const CrowdedCase kWrongRefusals[] = {
    {"Fan16TorusInsideOtherWay", kFan16Inside, kTorus, 1.0, false, true},
    {"Fan16TorusInsideOtherWayFar", kFan16Inside, kTorus, 1.0, true, true},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_WrongRefusals, MultiPatchHunt110, testing::ValuesIn(kWrongRefusals),
                         tolvane_test::caseName<CrowdedCase>);

} // namespace
