// G2 multi-patch surfaces over faces of 3 to 11 sides whose first side bends at one node, at two
// or three side by side, by 0.25° to 15° outwards or inwards, in its middle, beside a true corner
// or beside a piece 1e-3 of the face long; alone, and stacked two or three high sharing their bent
// sides; on the plane, the sphere, a cylinder (the bent side across its rulings and along them), a
// torus outside and inside, a spheroid 1:2, a cone and a paraboloid; at 1e-4, 1, 1e5 and 1e3
// sizes out, and drawn either way round. The closed-form surface is the truth over every cell and
// across every seam. And across the turn of 0.2 rad, below which a side's ribbon hands over to
// the next side's past the corner, the surface made moves with the bend and does not jump.

#include "interface/registry_fixture.h"
#include "multipatch/corner_seams.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt38.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::SideBend;
using tolvane_test::caseName;
using tolvane_test::rounding;
using Made = tolvane_test::HuntMade;
using Outline = std::vector<Eigen::Vector2d>;

constexpr double kPi = std::numbers::pi;
constexpr int kGrid = 12;

double radians(double degrees) { return degrees * kPi / 180; }

// ---- The surfaces: an outline within the unit circle carried `across` about `centre` of the
// parameters. The polygons' bent side stands upright, along the surface's second parameter (the
// cylinder's rulings, round the torus's tube), unless `turned` a quarter onto the first.

enum class On { Plane, Sphere, CylinderAcross, CylinderAlong, TorusOutside, TorusInside, Spheroid, Cone, Paraboloid };

struct Sheet {
    CarriedSurface surface;
    Eigen::Vector2d centre;
    double across;
    bool turned = false;
};

Sheet sheet(On on)
{
    using namespace tolvane::test_support;
    switch (on) {
    case On::Plane: return {quarticSheet({}), {0, 0}, 1.0};
    case On::Sphere: return {spheroid(1.0), {0, 0}, 0.5};
    case On::CylinderAcross: return {unitCylinder(), {0, 0}, 0.8, true};
    case On::CylinderAlong: return {unitCylinder(), {0, 0}, 0.8};
    case On::TorusOutside: return {torus(2.0, 0.7), {0, 0}, 0.6};
    case On::TorusInside: return {torus(2.0, 0.7), {0, kPi}, 0.6};
    case On::Spheroid: return {spheroid(2.0), {0, 0}, 0.5};
    case On::Cone: return {cone(0.7), {0, 2.0}, 0.7};
    default: return {quarticSheet({.a = 0.4, .c = 0.4}), {0, 0}, 1.0};
    }
}

Eigen::Vector2d carried(const Sheet& s, const Eigen::Vector2d& q)
{
    return s.centre + s.across * (s.turned ? Eigen::Vector2d(-q.y(), q.x()) : q);
}

enum class Place { Unit, Tiny, Huge, Far };

tolvane::test_support::HuntPlacement placement(Place place)
{
    const double scale = place == Place::Tiny ? 1e-4 : place == Place::Huge ? 1e5 : 1.0;
    return tolvane_test::turnedHuntPlacement(138000, Eigen::Vector3d(0.5, -0.3, 0.8), scale, place == Place::Far);
}

Made make(const HuntNetwork& network)
{
    return tolvane_test::makeHuntSurface(network, 138999, kGrid, {}, tolvane::test_support::SeamDifferences::Extrapolated);
}

// Within 3e-3 of the size and 0.08 rad of the surface's normal over every cell (the plane to
// 1e-9 and 1e-7 rad), no cell turned over, the seams closed to 1e-9 of the size, the patches'
// normals there within 1e-4 rad and the form across them within 5e-2 over the size.
void expectTheSurface(const HuntNetwork& n, const Made& m, On on)
{
    tolvane_test::printHuntSurface(n, m, true);
    const bool plane = on == On::Plane;
    tolvane_test::expectOnTheSurface(n, m, plane ? 1e-9 : 3e-3, (plane ? 1e-7 : 0.08) + 1e3 * rounding(n));
}

// ---- Lone faces: a regular polygon whose first side bends (turns in degrees, outwards where
// positive), drawn the other way round where `reversed`.

struct Bend {
    double at;
    double degrees;
};

struct FaceCase {
    const char* name;
    int sides;
    std::vector<Bend> bends;
    On on;
    Place place = Place::Unit;
    bool reversed = false;
};

void PrintTo(const FaceCase& c, std::ostream* out) { *out << c.name; }

std::vector<SideBend> sideBends(const std::vector<Bend>& bends)
{
    std::vector<SideBend> out;
    for (const Bend& b : bends)
        out.push_back({b.at, radians(b.degrees)});
    return out;
}

HuntNetwork faceNetwork(const FaceCase& c)
{
    const Sheet s = sheet(c.on);
    Outline corners;
    for (const auto& q : tolvane::test_support::bentPolygon(c.sides, sideBends(c.bends)))
        corners.push_back(carried(s, q));
    if (c.reversed)
        std::reverse(corners.begin(), corners.end());
    return tolvane::test_support::carriedFace(s.surface, corners, placement(c.place));
}

// The turns of the face's side on the surface at its bends (degrees): the angle of the curves'
// tangents there, which the parameters' turn is only where they map the surface evenly.
void printTurnsOnTheSurface(const FaceCase& c)
{
    const Sheet s = sheet(c.on);
    const Outline corners = tolvane::test_support::bentPolygon(c.sides, sideBends(c.bends));
    std::printf("turns on the surface:");
    for (std::size_t k = 1; k <= c.bends.size(); ++k) {
        const Eigen::Vector2d a = carried(s, corners[k - 1]), q = carried(s, corners[k]), b = carried(s, corners[k + 1]);
        const double h = 1e-6;
        const Eigen::Vector3d in = s.surface.point(q) - s.surface.point(q + h * (a - q).normalized());
        const Eigen::Vector3d out = s.surface.point(q + h * (b - q).normalized()) - s.surface.point(q);
        std::printf(" %.3g", std::atan2(in.cross(out).norm(), in.dot(out)) * 180 / kPi);
    }
    std::printf("\n");
}

class MultiPatchHunt38Faces : public tolvane_test::RegistryTest, public testing::WithParamInterface<FaceCase> {};

TEST_P(MultiPatchHunt38Faces, AreTheSurfaceOverTheFace)
{
    const FaceCase& c = GetParam();
    const HuntNetwork n = faceNetwork(c);
    SCOPED_TRACE(n.name.substr(0, 240));
    printTurnsOnTheSurface(c);
    expectTheSurface(n, make(n), c.on);
}

// Each holds, 0 cells turned (the turn on the surface in brackets where the parameters' differs).
// On the plane to 3.9e-14 of the size and 0 rad, whether the side bends alone by 10° in its
// middle, 0.04 of it or 1e-3 of it from a true corner, at two nodes or two 1e-3 apart, at three
// inwards, a triangle bent in or a 10-gon bent out by 5°, far out or drawn the other way. On the
// sphere bent out by 10° 6.2e-3 rad at 1e-4, 1, 1e5 and far out and drawn the other way round
// (0.5° 1.8e-3, in by 10° 3.5e-3, beside a corner 0.0102 and beside a piece 1e-3 long 0.0106, at
// two nodes by 6° 9.7e-3, a triangle by 5° 2.3e-4, a 10-gon 8.9e-4). Round the cylinder bent out
// 10° across its rulings 2.7e-3 rad, along them 0.0118 at every size and either way round, beside
// a corner by 5° 0.0114, a triangle 6.3e-5. The torus outside bent out 10° (37° on it) 6.9e-3 rad,
// inside by 5° (9.3°) 5.6e-3 at 1 and 1e5 and either way round, 0.2 of the side from a corner
// 6.1e-3, 0.04 of it by 2° (3.9°) 6.3e-3, at two nodes by 2° (3.7°) 0.0144;
// the spheroid 1:2 by 10° (5°) 2.9e-3, at two nodes by 6° (3°) 4.6e-3; the cone by 10° (16°)
// 6.1e-3, beside a corner by 5° (6.3°) 5.3e-3, at two nodes by 6° (9.3° and 10.2°) 5.1e-3.
// Before a side's ribbon handed over to the next side's past a lone bent corner that the domain
// opens out to its least turn, a triangle on the sphere bent by 5° stood 0.083 rad off it and
// 0.134 bent 0.04 of its side from a corner (since 2.3e-4 and 5.6e-3), the square on the torus
// inside 0.0227 rad and 0.0286 bent 0.2 of the side from a corner, the sphere bent by 0.5°
// 9.8e-3 rad and a 10-gon on it 0.0126.
// Bent by 15°, each as before the handover: the plane 0 rad, the sphere out 2.5e-3 and in 4.6e-3,
// out 0.04 of the side from a corner (14.2°) 7.8e-3, round the cylinder along its rulings 0.0207
// and across them 3.2e-3, the torus outside (53.8°) 7.3e-3, the spheroid (7.5°) 3e-3, the cone
// (24.3°) 4.4e-3. Bent 0.04 of the side from a corner: on the torus inside a hexagon by 2° (2.2°)
// 0.0193 rad and by 5° (5.4°) 0.0121 (0.036 and 0.0339 before the handover), a triangle by 5°
// (6.1°) 0.0274 (0.106 before, a fault); the torus outside by 5° (18.4°) 0.0463, the spheroid by
// 5° (2.5°) 2.7e-3, round the cylinder along its rulings by 1° 0.0115. On the cone by 1° (1.25°)
// 0.02 of the side from a corner 4.2e-3 rad and 1.1e-4 of the size, 0.04 of it by 2.5° (3.2°)
// 4.6e-3 rad and by 3° (3.8°) 4.8e-3, as before the handover. The square on the torus inside
// bent out by 5° (9.6°) 0.04 of its side from a true corner, at either end of the side, at 1 and
// 1e5 and either way round 6.3e-3 rad and 3.8e-4 of the size, by 3° (5.8°) so 6.3e-3, by 5°
// 0.07 of the side from the corner 8.3e-3 (by 5° 0.04 of it 0.0318 before the handover); on the
// cone bent out 0.04 of the side from a corner by 0.25°, 1°, 2° and 2.75° (0.32° to 3.5°), at 1e5
// and either way round, 4.2e-3 to 4.7e-3 rad and 1.1e-4 to 2.1e-4 of the size, as before the
// handover. While the short piece between the bent node and the true corner handed over to the
// long one within a tenth of its own length, so steeply that the gap between their strips bent
// the patch, these stood 0.208 to 0.227 rad off the torus and 0.107 to 0.115 off the cone (the
// hexagon on the torus inside bent by 2° 0.0164; the square bent by 1° 0.02 of the side from the
// cone's corner 0.0411, by 2° 0.04 of it from the torus's 0.0278).
// These hold now as well: a triangle on the sphere bent out by 10° in its middle, either way
// round (1.3e-9 of the size); two slight corners side by side round the cylinder along its
// rulings by 6° and 6° 1e-3 of the side apart (1.5e-4 rad), and on the cone by 2° and by 6° 1e-3
// apart (4.2e-3); an octagon whose side runs straight through a node on the cone (0.058); and the
// square on the paraboloid z = 0.4 (x² + y²), unbent and bent out by 10° (2.6e-16 of the size).
const FaceCase kFaceCases[] = {
    {"Out10Plane", 4, {{0.5, 10}}, On::Plane},
    {"Out10CornerPlane", 4, {{0.04, 10}}, On::Plane},
    {"Out10ShortPlane", 4, {{1e-3, 10}}, On::Plane},
    {"PairOut6Plane", 4, {{0.4, 6}, {0.6, 6}}, On::Plane},
    {"ShortPairPlane", 4, {{0.5, 6}, {0.5 + 1e-3, 6}}, On::Plane},
    {"TriIn10Plane", 3, {{0.5, -10}}, On::Plane},
    {"Gon10Out5Plane", 10, {{0.3, 5}}, On::Plane},
    {"Out10Sphere", 4, {{0.5, 10}}, On::Sphere},
    {"OutHalfSphere", 4, {{0.5, 0.5}}, On::Sphere},
    {"In10Sphere", 4, {{0.5, -10}}, On::Sphere},
    {"Out10CornerSphere", 4, {{0.04, 10}}, On::Sphere},
    {"Out10ShortSphere", 4, {{1e-3, 10}}, On::Sphere},
    {"PairOut6Sphere", 4, {{0.4, 6}, {0.6, 6}}, On::Sphere},
    {"TriOut5Sphere", 3, {{0.5, 5}}, On::Sphere},
    {"TriOut5CornerSphere", 3, {{0.04, 5}}, On::Sphere},
    {"Gon10Out5Sphere", 10, {{0.3, 5}}, On::Sphere},
    {"Out10CylinderAcross", 4, {{0.5, 10}}, On::CylinderAcross},
    {"Out10CylinderAlong", 4, {{0.5, 10}}, On::CylinderAlong},
    {"Out5CornerCylinderAlong", 4, {{0.04, 5}}, On::CylinderAlong},
    {"TriOut10CylinderAcross", 3, {{0.5, 10}}, On::CylinderAcross},
    {"Out10TorusOutside", 4, {{0.5, 10}}, On::TorusOutside},
    {"Out5TorusInside", 4, {{0.5, 5}}, On::TorusInside},
    {"Out5At20TorusInside", 4, {{0.2, 5}}, On::TorusInside},
    {"Out2CornerTorusInside", 4, {{0.04, 2}}, On::TorusInside},
    {"PairOut2TorusInside", 4, {{0.4, 2}, {0.6, 2}}, On::TorusInside},
    {"Out10Spheroid", 4, {{0.5, 10}}, On::Spheroid},
    {"PairOut6Spheroid", 4, {{0.4, 6}, {0.6, 6}}, On::Spheroid},
    {"Out10Cone", 4, {{0.5, 10}}, On::Cone},
    {"Out5CornerCone", 4, {{0.04, 5}}, On::Cone},
    {"PairOut6Cone", 4, {{0.4, 6}, {0.6, 6}}, On::Cone},
    {"Out10SphereTiny", 4, {{0.5, 10}}, On::Sphere, Place::Tiny},
    {"Out10SphereHuge", 4, {{0.5, 10}}, On::Sphere, Place::Huge},
    {"Out10SphereFar", 4, {{0.5, 10}}, On::Sphere, Place::Far},
    {"Out10SphereReversed", 4, {{0.5, 10}}, On::Sphere, Place::Unit, true},
    {"Out10CylinderAlongTiny", 4, {{0.5, 10}}, On::CylinderAlong, Place::Tiny},
    {"Out10CylinderAlongHuge", 4, {{0.5, 10}}, On::CylinderAlong, Place::Huge},
    {"Out10CylinderAlongFar", 4, {{0.5, 10}}, On::CylinderAlong, Place::Far},
    {"Out10CylinderAlongReversed", 4, {{0.5, 10}}, On::CylinderAlong, Place::Unit, true},
    {"Out5TorusInsideHuge", 4, {{0.5, 5}}, On::TorusInside, Place::Huge},
    {"Out5TorusInsideReversed", 4, {{0.5, 5}}, On::TorusInside, Place::Unit, true},
    {"Out10PlaneFar", 4, {{0.5, 10}}, On::Plane, Place::Far},
    {"Out10PlaneReversed", 4, {{0.5, 10}}, On::Plane, Place::Unit, true},
    {"Out15Plane", 4, {{0.5, 15}}, On::Plane},
    {"Out15Sphere", 4, {{0.5, 15}}, On::Sphere},
    {"In15Sphere", 4, {{0.5, -15}}, On::Sphere},
    {"Out15CornerSphere", 4, {{0.04, 15}}, On::Sphere},
    {"Out15CylinderAlong", 4, {{0.5, 15}}, On::CylinderAlong},
    {"Out15CylinderAcross", 4, {{0.5, 15}}, On::CylinderAcross},
    {"Out15TorusOutside", 4, {{0.5, 15}}, On::TorusOutside},
    {"Out15Spheroid", 4, {{0.5, 15}}, On::Spheroid},
    {"Out15Cone", 4, {{0.5, 15}}, On::Cone},
    {"Hex6Out2CornerTorusInside", 6, {{0.04, 2}}, On::TorusInside},
    {"Hex6Out5CornerTorusInside", 6, {{0.04, 5}}, On::TorusInside},
    {"TriOut5CornerTorusInside", 3, {{0.04, 5}}, On::TorusInside},
    {"Out5CornerTorusOutside", 4, {{0.04, 5}}, On::TorusOutside},
    {"Out5CornerSpheroid", 4, {{0.04, 5}}, On::Spheroid},
    {"Out1CornerCylinderAlong", 4, {{0.04, 1}}, On::CylinderAlong},
    {"Out1NearCornerCone", 4, {{0.02, 1}}, On::Cone},
    {"Out2p5CornerCone", 4, {{0.04, 2.5}}, On::Cone},
    {"Out3CornerCone", 4, {{0.04, 3}}, On::Cone},
    {"Out5CornerTorusInside", 4, {{0.04, 5}}, On::TorusInside},
    {"Out5OtherCornerTorusInside", 4, {{0.96, 5}}, On::TorusInside},
    {"Out3CornerTorusInside", 4, {{0.04, 3}}, On::TorusInside},
    {"Out5At7TorusInside", 4, {{0.07, 5}}, On::TorusInside},
    {"Out5CornerTorusInsideHuge", 4, {{0.04, 5}}, On::TorusInside, Place::Huge},
    {"Out5CornerTorusInsideReversed", 4, {{0.04, 5}}, On::TorusInside, Place::Unit, true},
    {"OutQuarterCornerCone", 4, {{0.04, 0.25}}, On::Cone},
    {"Out1CornerCone", 4, {{0.04, 1}}, On::Cone},
    {"Out2CornerCone", 4, {{0.04, 2}}, On::Cone},
    {"Out2p75CornerCone", 4, {{0.04, 2.75}}, On::Cone},
    {"Out1CornerConeHuge", 4, {{0.04, 1}}, On::Cone, Place::Huge},
    {"Out2CornerConeReversed", 4, {{0.04, 2}}, On::Cone, Place::Unit, true},
    {"TriOut10Sphere", 3, {{0.5, 10}}, On::Sphere},
    {"TriOut10SphereReversed", 3, {{0.5, 10}}, On::Sphere, Place::Unit, true},
    {"PairOut6CylinderAlong", 4, {{0.4, 6}, {0.6, 6}}, On::CylinderAlong},
    {"ShortPairCylinderAlong", 4, {{0.5, 6}, {0.5 + 1e-3, 6}}, On::CylinderAlong},
    {"PairOut2Cone", 4, {{0.4, 2}, {0.6, 2}}, On::Cone},
    {"Gon8StraightCone", 8, {{0.5, 0}}, On::Cone},
    {"Out10Paraboloid", 4, {{0.5, 10}}, On::Paraboloid},
    {"SquareParaboloid", 4, {{0.5, 0}}, On::Paraboloid},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt38Faces, testing::ValuesIn(kFaceCases), caseName<FaceCase>);

// Refused naming the seam and the angle, made as sound on main: on the cone a side bent out by 6°
// at two nodes 1e-3 of it apart, the face cut across, its pieces' normals parting by 1.3e-4 rad
// at the end of the cut (read from outside at domain steps of 1e-4 to 1e-7 of the side alike).
class MultiPatchHunt38CornersParting : public MultiPatchHunt38Faces {};

TEST_P(MultiPatchHunt38CornersParting, IsRefusedNamingTheAngle)
{
    const HuntNetwork n = faceNetwork(GetParam());
    SCOPED_TRACE(n.name.substr(0, 240));
    const Made m = make(n);
    ASSERT_NE(m.made.code, 0) << "made with the patches' normals parting at a corner";
    tolvane_test::expectMeetingOrRefusedNamingTheFigure(m.made);
}

const FaceCase kCornersParting[] = {
    {"ShortPairCone", 4, {{0.5, 6}, {0.5 + 1e-3, 6}}, On::Cone},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt38CornersParting, testing::ValuesIn(kCornersParting), caseName<FaceCase>);

// These hold as well, once 0.5 to 1.5 s each in a release build and now under one: on the plane the side bent
// in by 4° at three nodes (0 rad), on the sphere so (2.8e-3 rad), round the cylinder across its
// rulings bent out by 3° 1e-3 of the side from a corner 0.0266 rad, along them in and out by 6°
// side by side 3.6e-3; the spheroid 1:2 bent out by 10° (5°) 1e-3 of the side from a corner
// 0.0118; the torus outside bent in by 10° (37°) 1.6e-3.
const FaceCase kMoreFaceCases[] = {
    {"RunIn4Plane", 4, {{0.25, -4}, {0.5, -4}, {0.75, -4}}, On::Plane},
    {"RunIn4Sphere", 4, {{0.25, -4}, {0.5, -4}, {0.75, -4}}, On::Sphere},
    {"Out3ShortCylinderAcross", 4, {{1e-3, 3}}, On::CylinderAcross},
    {"PairInOutCylinderAlong", 4, {{0.4, -6}, {0.6, 6}}, On::CylinderAlong},
    {"In10TorusOutside", 4, {{0.5, -10}}, On::TorusOutside},
    {"Out10ShortSpheroid", 4, {{1e-3, 10}}, On::Spheroid},
};
INSTANTIATE_TEST_SUITE_P(HoldingToo, MultiPatchHunt38Faces, testing::ValuesIn(kMoreFaceCases), caseName<FaceCase>);

// Not yet: made and reported sound but off the surface, or refused though the surface itself
// answers (the turn on the surface in brackets where the parameters' differs).
// - A lone corner turning less than the least turn: on the torus inside a square bent out by 5°
//   (9.6°) 1e-3 of its side from a true corner stands 0.337 rad off it (as before the handover).
// - On the torus inside, where a turn in the parameters is about twice that on the surface: bent
//   out by 10° (18.5°) 5.3e-3 of the size and 0.0955 rad off (before the handover as far, 0.0755
//   rad; by 7°, 13°, 0.0659), a triangle by 10° (11.5°) 0.104 rad, at two nodes by 6° (11.1° each)
//   0.0949; on the torus outside 1e-3 of the side from a corner by 3° (11.2°) 0.0953 rad and by
//   10° (33.6°) 0.263 rad (in its middle 6.9e-3), 0.04 of it by 2° (7.5°) 4.4e-3 of the size and
//   0.075 rad; but for the first's normal, each as before.
// - Two slight corners side by side (neither held): round the cylinder along its rulings bent out
//   by 2° at two nodes 0.36 rad off (0.275 while the true corners' short neighbours handed over
//   within a tenth of their own length; 0.379 before the handover); on the torus inside by 6°
//   (11°) 1e-3 apart 0.99 rad. Each reported sound, none caught by the check against the quadric
//   the sides lie on.
// - Refused: the sphere bent out by 3° and 5° 1e-3 of the side from a corner, "the patches of face
//   0 ... meet with normal curvatures (times the network's size) 0.0426 apart" (by 10° it holds to
//   0.0106 rad); bent in by 10° on the spheroid 1:2 (5°), as a triangle (6.2°) and on the cone
//   (16.3°), "turns its normal 0.0234, 0.0312 and 0.045 rad from the quadric its sides lie on, more
//   than 0.01"; on the torus outside bent in by 4° at three nodes (14° to 15°), "leaves its
//   boundary by 0.00985 and folds", after 10.5 s.
// - Not of the bends: a 10-gon whose side runs straight through a node on the torus outside
//   0.199 rad and 1.4e-2 of the size off.

const FaceCase kFaceFaults[] = {
    {"TriOut10TorusInside", 3, {{0.5, 10}}, On::TorusInside},
    {"Out10TorusInside", 4, {{0.5, 10}}, On::TorusInside},
    {"PairOut6TorusInside", 4, {{0.4, 6}, {0.6, 6}}, On::TorusInside},
    {"Out2CornerTorusOutside", 4, {{0.04, 2}}, On::TorusOutside},
    {"Out5ShortTorusInside", 4, {{1e-3, 5}}, On::TorusInside},
    {"Out3ShortTorusOutside", 4, {{1e-3, 3}}, On::TorusOutside},
    {"Out10ShortTorusOutside", 4, {{1e-3, 10}}, On::TorusOutside},
    {"PairOut2CylinderAlong", 4, {{0.4, 2}, {0.6, 2}}, On::CylinderAlong},
    {"ShortPairTorusInside", 4, {{0.5, 6}, {0.5 + 1e-3, 6}}, On::TorusInside},
    {"Out5ShortSphere", 4, {{1e-3, 5}}, On::Sphere},
    {"Out3ShortSphere", 4, {{1e-3, 3}}, On::Sphere},
    {"In10Spheroid", 4, {{0.5, -10}}, On::Spheroid},
    {"TriIn10Spheroid", 3, {{0.5, -10}}, On::Spheroid},
    {"In10Cone", 4, {{0.5, -10}}, On::Cone},
    {"RunIn4TorusOutside", 4, {{0.25, -4}, {0.5, -4}, {0.75, -4}}, On::TorusOutside},
    {"Gon10StraightTorusOutside", 10, {{0.3, 0}}, On::TorusOutside},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt38Faces, testing::ValuesIn(kFaceFaults), caseName<FaceCase>);

// ---- Two or three squares stacked, sharing sides that bend alike (outwards for the face below)

struct StackCase {
    const char* name;
    int faces;
    std::vector<Bend> bends;
    On on;
    Place place = Place::Unit;
};

void PrintTo(const StackCase& c, std::ostream* out) { *out << c.name; }

HuntNetwork stackNetwork(const StackCase& c)
{
    const Sheet s = sheet(c.on);
    // Rows of nodes from the bottom, each row's line from its right end to its left bent as the
    // case says; face k between rows k and k + 1.
    std::vector<Eigen::Vector2d> nodes;
    std::vector<std::vector<int>> rows;
    for (int r = 0; r <= c.faces; ++r) {
        const double y = -1 + 2.0 * r / c.faces;
        const Eigen::Vector2d right(1, y), left(-1, y);
        Outline line{right};
        if (r > 0 && r < c.faces)
            for (const auto& q : tolvane::test_support::bentSideNodes(right, left, sideBends(c.bends)))
                line.push_back(q);
        line.push_back(left);
        rows.emplace_back();
        for (const auto& q : line) {
            rows.back().push_back(static_cast<int>(nodes.size()));
            nodes.push_back(carried(s, q));
        }
    }
    std::vector<std::vector<int>> faces;
    for (int k = 0; k < c.faces; ++k) {
        // Round face k counter-clockwise: its lower row left to right, its upper right to left.
        std::vector<int> face(rows[static_cast<std::size_t>(k)].rbegin(), rows[static_cast<std::size_t>(k)].rend());
        face.insert(face.end(), rows[static_cast<std::size_t>(k + 1)].begin(), rows[static_cast<std::size_t>(k + 1)].end());
        faces.push_back(face);
    }
    return tolvane::test_support::carriedFaces(s.surface, nodes, faces, placement(c.place));
}

class MultiPatchHunt38Stacks : public tolvane_test::RegistryTest, public testing::WithParamInterface<StackCase> {};

TEST_P(MultiPatchHunt38Stacks, AreTheSurfaceOverEveryFaceAndSeam)
{
    const StackCase& c = GetParam();
    const HuntNetwork n = stackNetwork(c);
    SCOPED_TRACE(n.name.substr(0, 240));
    expectTheSurface(n, make(n), c.on);
}

// Each holds, 0 cells turned, the seams closed to rounding: two squares sharing a side bent by 10°
// on the plane 7.6e-16 of the size, the sphere 6.6e-3 rad at 1e-4, 1, 1e5 and far out, round the
// cylinder across its rulings 8.8e-3 and along them 1.2e-3; three stacked on the sphere 3.7e-3,
// two whose shared side bends by 6° at two nodes 9e-3. Before a side's ribbon handed over to the
// next side's past a lone bent corner, the two along the cylinder's rulings stood 0.188 rad and
// 9.7e-3 of the size off it. Sharing a side bent 0.04 of it from a corner along the cylinder's
// rulings by 2°, 0.0132 rad, the form across their seam 0.0468 apart (0.283 rad before the
// handover, 6e-4 while the short piece handed over within a tenth of its own length). Two sharing
// a side bent by 10° on the spheroid 1:2 hold too (once refused, a patch turning 0.0191 rad
// from the quadric).
const StackCase kStackCases[] = {
    {"TwoOut10Plane", 2, {{0.5, 10}}, On::Plane},
    {"TwoOut10Sphere", 2, {{0.5, 10}}, On::Sphere},
    {"TwoPairOut6Sphere", 2, {{0.4, 6}, {0.6, 6}}, On::Sphere},
    {"TwoOut10CylinderAlong", 2, {{0.5, 10}}, On::CylinderAlong},
    {"TwoOut10CylinderAcross", 2, {{0.5, 10}}, On::CylinderAcross},
    {"ThreeOut10Sphere", 3, {{0.5, 10}}, On::Sphere},
    {"TwoOut10SphereHuge", 2, {{0.5, 10}}, On::Sphere, Place::Huge},
    {"TwoOut10SphereTiny", 2, {{0.5, 10}}, On::Sphere, Place::Tiny},
    {"TwoOut10SphereFar", 2, {{0.5, 10}}, On::Sphere, Place::Far},
    {"TwoOut2CornerCylinderAlong", 2, {{0.04, 2}}, On::CylinderAlong},
    {"TwoOut10Spheroid", 2, {{0.5, 10}}, On::Spheroid},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt38Stacks, testing::ValuesIn(kStackCases), caseName<StackCase>);

// These hold as well, once taking 0.9 to 1.8 s each and now under one: on the sphere two whose shared side bends 0.04 of
// it from a corner 0.0146 rad, three sharing sides bent by 4° at three nodes 8e-3 rad; on the cone
// two by 10° 6.9e-3 rad, bent 0.04 of the side from a corner by 1° 0.0249 (as before); along the
// cylinder's rulings so by 5° 0.0152 rad, the form across their seam 0.0295 apart (0.3 rad before).
const StackCase kMoreStackCases[] = {
    {"TwoOut10CornerSphere", 2, {{0.04, 10}}, On::Sphere},
    {"ThreeRunOut4Sphere", 3, {{0.25, 4}, {0.5, 4}, {0.75, 4}}, On::Sphere},
    {"TwoOut10Cone", 2, {{0.5, 10}}, On::Cone},
    {"TwoOut1CornerCone", 2, {{0.04, 1}}, On::Cone},
    {"TwoOut5CornerCylinderAlong", 2, {{0.04, 5}}, On::CylinderAlong},
};
INSTANTIATE_TEST_SUITE_P(HoldingToo, MultiPatchHunt38Stacks, testing::ValuesIn(kMoreStackCases), caseName<StackCase>);

// Not yet: on the torus outside two sharing a side bent by 10° (37°) 0.158 rad and 3.9e-3 of the
// size off (alone 6.9e-3 rad), inside by 5° (9.3°) 0.107 rad and 6.2e-3 (alone 5.6e-3 rad). Sharing a side
// bent 0.04 of it from a corner, each as before the handover but for the first's normal: along
// the cylinder's rulings by 1° 0.0125 rad off (0.278 before), the form across their seam 0.0518
// apart (bound 0.05); refused on the sphere by 2°, "the patches of face 0 ... and face 1 ... meet
// with normal curvatures (times the network's size) 0.0751 apart along curve 20002", on the torus
// inside 0.152 apart, on the torus outside 0.214 (on the sphere by 10° it holds).
const StackCase kStackFaults[] = {
    {"TwoOut10TorusOutside", 2, {{0.5, 10}}, On::TorusOutside},
    {"TwoOut5TorusInside", 2, {{0.5, 5}}, On::TorusInside},
    {"TwoOut1CornerCylinderAlong", 2, {{0.04, 1}}, On::CylinderAlong},
    {"TwoOut2CornerSphere", 2, {{0.04, 2}}, On::Sphere},
    {"TwoOut2CornerTorusInside", 2, {{0.04, 2}}, On::TorusInside},
    {"TwoOut2CornerTorusOutside", 2, {{0.04, 2}}, On::TorusOutside},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt38Stacks, testing::ValuesIn(kStackFaults), caseName<StackCase>);

// ---- Across the least turn: a square whose side bends outwards by 10.5° to 12.5° at its middle
// or beside a corner (on the cylinder across its rulings the turn on the surface as in its
// parameters)

struct SweepCase {
    const char* name;
    On on;
    double at = 0.5;
};

void PrintTo(const SweepCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt38LeastTurn : public tolvane_test::RegistryTest, public testing::WithParamInterface<SweepCase> {};

// The surface's normal (the truth) moves with the bend as little as its node does: the most the
// made surface's normal leaves it changes from step to step of 0.1° by no more than 2e-3 rad,
// where away from a switch it changes by 1e-4.
TEST_P(MultiPatchHunt38LeastTurn, MovesWithTheBendAndDoesNotJump)
{
    const SweepCase& c = GetParam();
    double before = -1.0;
    for (double degrees = 10.5; degrees <= 12.5 + 1e-9; degrees += 0.1) {
        const FaceCase face{c.name, 4, {{c.at, degrees}}, c.on};
        const HuntNetwork n = faceNetwork(face);
        SCOPED_TRACE(n.name.substr(0, 240));
        const Made m = make(n);
        ASSERT_EQ(m.made.code, 0) << m.made.reason;
        const double off = m.measure.normal_angle;
        std::printf("%.1f°: %.3g of the size and %.3g rad off\n", degrees, m.measure.off / m.measure.size, off);
        if (before >= 0.0) {
            EXPECT_LE(std::abs(off - before), 2e-3) << "the surface jumps with the bend at " << degrees << "°";
        }
        before = off;
    }
}

// Each holds: the sphere bent in its middle from 5.6e-3 rad at 10.5° to 3.6e-3 at 12.5°, round the
// cylinder along its rulings from 0.0124 to 0.0133 rad; round it across its rulings, bent in the
// side's middle and 0.04 of the side from a corner, it holds now too.
const SweepCase kSweepCases[] = {
    {"Sphere", On::Sphere},
    {"CylinderAlong", On::CylinderAlong},
    {"CylinderAcross", On::CylinderAcross},
    {"CylinderAcrossCorner", On::CylinderAcross, 0.04},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt38LeastTurn, testing::ValuesIn(kSweepCases), caseName<SweepCase>);

// Holds as well, once in 2.7 s and now in about one: the sphere bent 0.04 of the side from a corner, 9.9e-3 to 9.4e-3 rad.
const SweepCase kMoreSweepCases[] = {
    {"SphereCorner", On::Sphere, 0.04},
};
INSTANTIATE_TEST_SUITE_P(HoldingToo, MultiPatchHunt38LeastTurn, testing::ValuesIn(kMoreSweepCases), caseName<SweepCase>);

}  // namespace
