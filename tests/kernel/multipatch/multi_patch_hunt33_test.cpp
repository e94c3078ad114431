// G2 multi-patch surfaces over faces whose corners stand nearly straight (regular polygons of 12
// to 40 sides and polygons of 13 to 27 round an oval, whose corners are 30° to 9° off straight;
// squares whose sides bend at one or two nodes by 2° to 30° either way, beside a real corner or
// not), over grids whose rows bend by 5° to 25° at nodes of two curves, and over L, T and U faces
// whose reflex corner is cut off by a side 1e-2 to 1e-5 of the rest; on the plane, a saddle, a
// paraboloid, the sphere, a spheroid, a cylinder (sides along and across its rulings), a cone and
// a torus; at 1e-4, 1 and 1e5 and 1e3 sizes out, and drawn either way round. The closed-form
// surface is the truth over every cell and across every seam.

#include "interface/multipatch/multipatch_registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "multipatch/hunt_made.h"
#include "multipatch/multi_patch_surface.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_input_random.h"
#include "support/hunt_patch_measure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <regex>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::HuntPlacement;
using tolvane::test_support::QuarticSheet;
using tolvane_test::caseName;
using tolvane_test::rounding;
using Made = tolvane_test::HuntMade;
using Outline = std::vector<Eigen::Vector2d>;

constexpr double kPi = std::numbers::pi;
constexpr int kGrid = 12;

double radians(double degrees) { return degrees * kPi / 180; }

// ---- The outlines, counter-clockwise within [−1, 1]²

Outline regularPolygon(int sides)
{
    Outline corners;
    for (int k = 0; k < sides; ++k) {
        const double angle = -kPi / 2 + (k + 0.5) * 2 * kPi / sides;
        corners.emplace_back(std::cos(angle), std::sin(angle));
    }
    return corners;
}

// An oval's polygon, its corners spaced unevenly round an ellipse of axes 1 and 0.6: it turns
// one way at every corner, each by its own angle.
Outline ovalPolygon(int sides)
{
    Outline corners;
    for (int k = 0; k < sides; ++k) {
        const double t = 2 * kPi * k / sides;
        const double angle = t + 0.3 * std::sin(t);
        corners.emplace_back(std::cos(angle), 0.6 * std::sin(angle));
    }
    return corners;
}

// A square whose top side bends at `bends` nodes evenly along it, each turning it by `turn`
// degrees: inward (its corners there reflex, 180° + `turn`) where positive, outward where negative.
// With one bend at `at` of the side from its right end.
Outline bentTop(int bends, double turn, double at = 0.5)
{
    Outline corners{{-1, -1}, {1, -1}, {1, 1}};
    // The top runs from (1, 1) west; its pieces turn by `turn` at each bend, the middle ones by
    // none, symmetric, so that it ends at (−1, 1).
    if (bends == 1) {
        const double x = 1 - 2 * at;
        // Straight from (1, 1) to (x, 1 − h) and on to (−1, 1), turning there by `turn`.
        const double a = 2 * at, b = 2 - a;
        const double t = std::tan(radians(turn));
        // Heights h with atan(h / a) + atan(h / b) = turn.
        double h = t * std::min(a, b) / 2;
        for (int k = 0; k < 60; ++k) {
            const double f = std::atan(h / a) + std::atan(h / b) - radians(turn);
            const double df = a / (a * a + h * h) + b / (b * b + h * h);
            h -= f / df;
        }
        corners.emplace_back(x, 1 - h);
    } else {
        // Two bends at a third and two thirds, each by `turn`: the middle piece runs level, the
        // outer ones slope.
        const double h = std::tan(radians(turn)) * 2.0 / 3;
        corners.emplace_back(1.0 / 3, 1 - h);
        corners.emplace_back(-1.0 / 3, 1 - h);
    }
    corners.emplace_back(-1, 1);
    return corners;
}

// An L, T or U whose reflex corners are cut off by sides `side` long.
Outline chamferedL(double side)
{
    const double d = side / std::sqrt(2.0);
    return {{-1, -1}, {1, -1}, {1, 0}, {d, 0}, {0, d}, {0, 1}, {-1, 1}};
}

Outline chamferedT(double side)
{
    const double d = side / std::sqrt(2.0);
    return {{-0.4, -1}, {0.4, -1}, {0.4, 0.4 - d}, {0.4 + d, 0.4}, {1, 0.4}, {1, 1},
            {-1, 1},    {-1, 0.4}, {-0.4 - d, 0.4}, {-0.4, 0.4 - d}};
}

Outline chamferedU(double side)
{
    const double d = side / std::sqrt(2.0);
    return {{-1, -1}, {1, -1}, {1, 1}, {0.4, 1}, {0.4, -0.4 + d}, {0.4 - d, -0.4}, {-0.4 + d, -0.4},
            {-0.4, -0.4 + d}, {-0.4, 1}, {-1, 1}};
}

Outline reversed(Outline corners)
{
    std::reverse(corners.begin(), corners.end());
    return corners;
}

Outline turnedQuarter(const Outline& outline)
{
    Outline corners;
    for (const auto& c : outline)
        corners.emplace_back(-c.y(), c.x());
    return corners;
}

// ---- The surfaces: the outline's [−1, 1]² times `across` about `centre` of the parameters

struct Sheet {
    CarriedSurface surface;
    Eigen::Vector2d centre;
    double across;
};

const auto kPlane = [] { return Sheet{tolvane::test_support::quarticSheet({}), {0, 0}, 1.0}; };
const auto kSaddle = [] { return Sheet{tolvane::test_support::quarticSheet({.a = 0.4, .c = -0.4}), {0, 0}, 1.0}; };
const auto kBowl = [] { return Sheet{tolvane::test_support::quarticSheet({.a = 0.4, .c = 0.4}), {0, 0}, 1.0}; };
const auto kSphere = [] { return Sheet{tolvane::test_support::spheroid(1.0), {0, 0}, 0.5}; };
const auto kSpheroid = [] { return Sheet{tolvane::test_support::spheroid(1.05), {0, 0}, 0.5}; };
const auto kCylinder = [] { return Sheet{tolvane::test_support::unitCylinder(), {0, 0}, 0.8}; };
const auto kCone = [] { return Sheet{tolvane::test_support::cone(0.7), {0, 2.0}, 0.7}; };
const auto kTorus = [] { return Sheet{tolvane::test_support::torus(2.0, 0.7), {0, 0}, 0.6}; };

enum class Place { Unit, Tiny, Huge, Far };

HuntPlacement placement(Place place)
{
    const double scale = place == Place::Tiny ? 1e-4 : place == Place::Huge ? 1e5 : 1.0;
    return tolvane_test::turnedHuntPlacement(133000, Eigen::Vector3d(-0.6, 0.2, 0.7), scale, place == Place::Far);
}

Made make(const HuntNetwork& network)
{
    return tolvane_test::makeHuntSurface(network, 133999, kGrid, {}, tolvane::test_support::SeamDifferences::Extrapolated);
}

// ---- Lone faces

struct FaceCase {
    const char* name;
    std::function<Outline()> outline;
    std::function<Sheet()> sheet;
    Place place = Place::Unit;
};

void PrintTo(const FaceCase& c, std::ostream* out) { *out << c.name; }

HuntNetwork faceNetwork(const FaceCase& c)
{
    const Sheet sheet = c.sheet();
    Outline corners;
    for (const auto& q : c.outline())
        corners.push_back(sheet.centre + sheet.across * q);
    return tolvane::test_support::carriedFace(sheet.surface, corners, placement(c.place));
}

class MultiPatchHunt33Faces : public tolvane_test::RegistryTest, public testing::WithParamInterface<FaceCase> {};

// Made as one face, within 3e-3 of the size and 0.08 rad of the surface's normal over every cell
// (the plane to 1e-9 and 1e-7 rad), no cell turned over, the seams closed to 1e-9 of the size,
// the patches' normals there within 1e-4 rad and the form across them within 5e-2 over the size.
template <class Case>
void expectOnTheSheet(const Case& c, const HuntNetwork& n, const Made& m)
{
    const bool plane = tolvane::test_support::carriedIsPlane(c.sheet().surface);
    tolvane_test::expectOnTheSurface(n, m, plane ? 1e-9 : 3e-3, (plane ? 1e-7 : 0.08) + 1e3 * rounding(n));
}

TEST_P(MultiPatchHunt33Faces, AreTheSurfaceOverTheFace)
{
    const FaceCase& c = GetParam();
    const HuntNetwork n = faceNetwork(c);
    SCOPED_TRACE(n.name.substr(0, 200));
    const Made m = make(n);
    tolvane_test::printHuntSurface(n, m, true);
    expectOnTheSheet(c, n, m);
}

const auto kGon12 = [] { return regularPolygon(12); };
const auto kGon24 = [] { return regularPolygon(24); };
const auto kGon40 = [] { return regularPolygon(40); };
const auto kOut5 = [] { return bentTop(1, -5); };
const auto kOut10 = [] { return bentTop(1, -10); };
const auto kOut12 = [] { return bentTop(1, -12); };
const auto kOut25 = [] { return bentTop(1, -25); };
const auto kIn15 = [] { return bentTop(1, 15); };
const auto kIn25 = [] { return bentTop(1, 25); };
const auto kIn30 = [] { return bentTop(1, 30); };
const auto kOut10Corner = [] { return bentTop(1, -10, 0.08); };
const auto kIn10Corner = [] { return bentTop(1, 10, 0.08); };
const auto kTwoOut8 = [] { return bentTop(2, -8); };
const auto kTwoIn8 = [] { return bentTop(2, 8); };
const auto kIn10Reversed = [] { return reversed(bentTop(1, 10)); };
const auto kOut10Turned = [] { return turnedQuarter(bentTop(1, -10)); };
const auto kIn10Turned = [] { return turnedQuarter(bentTop(1, 10)); };
const auto kSquare = [] { return bentTop(1, 0); };
const auto kSquareTurned = [] { return turnedQuarter(bentTop(1, 0)); };
const auto kSquareCorner = [] { return bentTop(1, 0, 0.08); };
const auto kL1e3 = [] { return chamferedL(1e-3); };
const auto kL1e2 = [] { return chamferedL(1e-2); };
const auto kL1e4 = [] { return chamferedL(1e-4); };
const auto kL1e5 = [] { return chamferedL(1e-5); };
const auto kT1e3 = [] { return chamferedT(1e-3); };
const auto kT1e5 = [] { return chamferedT(1e-5); };
const auto kU1e3 = [] { return chamferedU(1e-3); };
const auto kU1e4 = [] { return chamferedU(1e-4); };
const auto kLReversed = [] { return reversed(chamferedL(1e-3)); };

// Each holds, 0 cells turned. On the plane to 1e-13 of the size and 1.5e-8 rad (squares whose top
// bends out by 10° and 25°, Ls, Ts and Us whose reflex corners are cut off by sides 1e-2 to 1e-3,
// 1e-4 at 1e5, and an L drawn the other way round). On the sphere squares bent out by 10° at 1e-4
// to 1e5 and far out 1.3e-7 of the size and 8.9e-6 rad off it (0.0216 rad before the node at the
// bend read its form across as at a node splitting a side; 2.6e-4 rad, cut in three, before a side
// beyond a corner of 170° handed over to the next), in by 25° to 30° 9.2e-3 to 7.8e-4 rad, in by
// 10° beside a corner 4.6e-3 rad (0.0195 before), by 8° at two nodes in 6.2e-3 rad, drawn the other
// way round 5.2e-3 rad; the spheroid 1:1.05 0.012 rad, the cone 0.0234 rad; round the cylinder bent
// in 15° across the rulings and 10° along them 0.0122 and 0.0177 rad, out 10° beside a corner
// 1.5e-3 rad; the torus bent in 15° 9.4e-3 rad (0.0351 before); the square unbent, its node
// straight, round the cylinder either way to 6.4e-11, on the torus 2.6e-3 rad, on the sphere
// beside a corner 3.7e-5 rad and on the cone 2.4e-5 of the size and 1.3e-3 rad (1.8e-3 on a grid
// four times finer; 0.117 rad before its ribbons were read off the cone). Bent out by 10° or less, or on the torus by 12° (corners the domain
// opens out to its least turn): round the cylinder across its rulings by 10° at 1 and far out
// 1.9e-3 rad, by 5° 3.3e-3, along them by 10° 2.1e-8 (0.017 before its ribbons read the cylinder
// its sides fit); on the torus by 10° and 12° 9.9e-3 rad, beside
// a corner 0.0125; on the sphere and the spheroid 1:1.05 by 10° beside a corner 4.5e-5 and 6.4e-3
// rad. Before the side beyond such a corner handed over to the next side's ribbon, its own ribbon
// ran on beyond its node as far as its length inside the face, where the next side's line lies only
// the least turn away and weighs it in: made and reported sound, 0.117 to 0.12 rad off the cylinder
// (along its rulings 0.0206), 0.112 to 0.179 off the torus, 0.16 off the sphere and 0.161 off the
// spheroid. Ls and Us cut off by 1e-2 to 1e-3 on the sphere 2.1e-3 to 6.6e-3 rad, and round the
// cylinder 0.0128 and 0.015 rad (refused before the corner next to a cut's end was cleared by its
// own side's share: "no curve from there ... stays inside it"). On the saddle a square bent in by
// 15° 5.9e-5 of the size and 1.6e-3 rad (0.0259 and 0.351 before its ribbons, estimated from
// corners of two curves, read the saddle its sides fit). Uncut, reading them so too: the square
// on the saddle and on the paraboloid z = 0.4 (x² + y²) to 4.3e-8 rad, at 1e-4 and 1e5 as at 1
// (0.138 and 0.104 rad before); bent out by 10° on the paraboloid 3e-8 rad, far out 1.4e-6 (0.121
// before), on the saddle 2.3e-3.
const FaceCase kFaceCases[] = {
    {"In15Saddle", kIn15, kSaddle},
    {"Out10Bowl", kOut10, kBowl},
    {"SquareSaddle", kSquare, kSaddle},
    {"SquareBowl", kSquare, kBowl},
    {"Out10Saddle", kOut10, kSaddle},
    {"SquareSaddleTiny", kSquare, kSaddle, Place::Tiny},
    {"SquareBowlHuge", kSquare, kBowl, Place::Huge},
    {"Out10BowlFar", kOut10, kBowl, Place::Far},
    {"Out10Plane", kOut10, kPlane},
    {"Out25Plane", kOut25, kPlane},
    {"Out10Sphere", kOut10, kSphere},
    {"Out10SphereTiny", kOut10, kSphere, Place::Tiny},
    {"Out10SphereHuge", kOut10, kSphere, Place::Huge},
    {"Out10SphereFar", kOut10, kSphere, Place::Far},
    {"Out10Spheroid", kOut10, kSpheroid},
    {"Out10Cone", kOut10, kCone},
    {"Out10Cylinder", kOut10, kCylinder},
    {"Out10CylinderFar", kOut10, kCylinder, Place::Far},
    {"Out5Cylinder", kOut5, kCylinder},
    {"Out10CylinderTurned", kOut10Turned, kCylinder},
    {"Out10Torus", kOut10, kTorus},
    {"Out12Torus", kOut12, kTorus},
    {"Out10CornerTorus", kOut10Corner, kTorus},
    {"Out10CornerSphere", kOut10Corner, kSphere},
    {"Out10CornerSpheroid", kOut10Corner, kSpheroid},
    {"In25Sphere", kIn25, kSphere},
    {"In30Sphere", kIn30, kSphere},
    {"In15Cylinder", kIn15, kCylinder},
    {"In10CylinderTurned", kIn10Turned, kCylinder},
    {"In15Torus", kIn15, kTorus},
    {"In10CornerSphere", kIn10Corner, kSphere},
    {"Out10CornerCylinder", kOut10Corner, kCylinder},
    {"TwoIn8Sphere", kTwoIn8, kSphere},
    {"In10ReversedSphere", kIn10Reversed, kSphere},
    {"SquareCylinder", kSquare, kCylinder},
    {"SquareCylinderTurned", kSquareTurned, kCylinder},
    {"SquareTorus", kSquare, kTorus},
    {"SquareCone", kSquare, kCone},
    {"SquareCornerSphere", kSquareCorner, kSphere},
    {"L1e2Plane", kL1e2, kPlane},
    {"L1e2Sphere", kL1e2, kSphere},
    {"L1e3Cylinder", kL1e3, kCylinder},
    {"T1e3Plane", kT1e3, kPlane},
    {"U1e3Plane", kU1e3, kPlane},
    {"U1e3Sphere", kU1e3, kSphere},
    {"U1e3Cylinder", kU1e3, kCylinder},
    {"LReversedPlane", kLReversed, kPlane},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt33Faces, testing::ValuesIn(kFaceCases), caseName<FaceCase>);

// These hold as well, once 3.5 to 15 s each in a release build and now 0.3 to 3.2 s (the L cut off
// by 1e-5 on the plane, to 6.9e-17 of the size):
// Ls cut off by 1e-4 and 1e-5 on the plane (at 1e-4, 1e5 and far out as at 1; 1e-4 far out
// 1.7e-10 of the size), a U by 1e-4 at 1e5, a T by 1e-3 on the sphere (1.3e-3 rad; its
// differences' normals part by 0.0695 rad at a seam where the patches' own stand 2.1e-8 apart),
// a square bent out 8° at two nodes on the sphere (3.7e-3 rad; 0.0719 rad, off the bound, before
// its nodes read their form across from their neighbours, 9e-3 before the sides beyond them handed
// over to the next).
const FaceCase kMoreFaceCases[] = {
    {"L1e4Plane", kL1e4, kPlane},
    {"L1e4PlaneTiny", kL1e4, kPlane, Place::Tiny},
    {"L1e4PlaneHuge", kL1e4, kPlane, Place::Huge},
    {"L1e4PlaneFar", kL1e4, kPlane, Place::Far},
    {"U1e4PlaneHuge", kU1e4, kPlane, Place::Huge},
    {"T1e3Sphere", kT1e3, kSphere},
    {"TwoOut8Sphere", kTwoOut8, kSphere},
    {"L1e5Plane", kL1e5, kPlane},
};
INSTANTIATE_TEST_SUITE_P(HoldingToo, MultiPatchHunt33Faces, testing::ValuesIn(kMoreFaceCases), caseName<FaceCase>);

// Not yet (each as it was before the two changes above unless said):
// - made and reported sound, but off the surface: on the cone a square bent in by 15° stands 4.4e-3
//   of the size and 0.0698 rad off it, the same whether or not the sides beyond its pieces' held
//   corners hand over: cut in a triangle and a quad at its reflex corner, both pieces leave the
//   cone over much of their inside, as the cone's lone faces do, not only beside a corner (bent
//   out 10° it holds to 0.0234 rad). A square bent out by 8° at two nodes, whose corners there
//   the domain opens out to its least turn side by side, on the torus 8.8e-3 of the size and
//   0.159 rad off (round the cylinder 0.118): its outer pieces' ribbons run on past both nodes.
//   Handed over at each such corner in turn, it held to 0.0304 rad (0.0553 round the cylinder),
//   but polygons a million sizes out whose side bends by 2° to 4° at each of four to six nodes
//   in a row (judged not flat there) folded and their cut pieces' form jumped by 0.25 across a
//   seam, the strips handed over within a tenth of a short piece.
// - refused though the surface is G2 through every side: an L cut off by 1e-3 on the sphere placed
//   here (or drawn the other way round) naming normal curvatures 0.0208 apart along a cut, over the
//   tolerance of 0.02 (made as placed in MultiPatchHunt30); by 1e-4 round the cylinder 0.0497, a T
//   by 1e-3 round it 0.311; a T cut off by 1e-5 on the plane as folding at 36 of 625 samples (these
//   four refused before, naming no cut inside the face).
// - made with a seam whose measured form jumps: an L cut off by 1e-4 on the sphere, within 1.1e-4
//   of the size and 7.4e-3 rad of it, reads a jump of 0.139 times the size across a seam where the
//   differences' normals part by 6.2e-4 rad and the patches' own by 8.6e-8 (so likely the
//   measure's, as ShortSideSphereKeepsTheSphereAcrossItsSeams finds for the L cut off by 1e-3; it
//   takes 16 s).
const FaceCase kFaceFaults[] = {
    {"In15Cone", kIn15, kCone},
    {"TwoOut8Torus", kTwoOut8, kTorus},
    {"L1e3Sphere", kL1e3, kSphere},
    {"LReversedSphere", kLReversed, kSphere},
    {"L1e4Cylinder", kL1e4, kCylinder},
    {"T1e3Cylinder", kT1e3, kCylinder},
    {"T1e5Plane", kT1e5, kPlane},
    {"L1e4Sphere", kL1e4, kSphere},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt33Faces, testing::ValuesIn(kFaceFaults), caseName<FaceCase>);

// Faces of more sides than a patch takes that turn one way at every corner, their corners 30° to 9°
// off straight: regular polygons of 12 to 40 sides and polygons of 13 to 27 spaced unevenly round
// an oval, cut between corners into pieces a patch takes. Each holds, 0 cells turned: on the plane
// to 7.4e-15 of the size and 2.1e-8 rad, at 1e-4 and 1e5 and far out as at 1 (far out 3.2e-13); on
// the sphere within 2.2e-4 of the size and 3.6e-3 rad (the 40-gon 6.1e-5 and 3.6e-3), at 1e-4, 1e5
// and far out as at 1; round the cylinder within 1.4e-4 of the size and 4.3e-3 rad, at 1e5 2.8e-3;
// on the spheroid 1:1.05 the 12-gon 1.1e-3 of the size and 6.3e-3 rad, at 1e-4 the 16-gon 2.4e-3,
// the oval's 20 3.1e-3; on the saddle z = 0.4 (x² − y²) the 24-gon 1.4e-4 and 7.5e-3 rad, the
// 12-gon 2.9e-6 and 2.8e-4, and the oval's 20 (now held too, 6.4e-3 rad); on the paraboloid z = 0.4
// (x² + y²) the 12-gon 6.1e-6 and 4.7e-4; on the cone the 24-gon 6.7e-3 rad. Before, each was
// refused: "Face 0 has 12 sides; a patch takes 3 to 11" (a face with no reflex corner was never
// cut; the 12-gons on the saddle and the paraboloid while their ribbons, estimated from corners of
// two curves, stood too far off the quadric their sides fit to hold the pieces, until they read
// it).
const auto kGon16 = [] { return regularPolygon(16); };
const auto kGon30 = [] { return regularPolygon(30); };
const auto kOval13 = [] { return ovalPolygon(13); };
const auto kOval20 = [] { return ovalPolygon(20); };
const auto kOval27 = [] { return ovalPolygon(27); };
const FaceCase kManySidedCases[] = {
    {"Gon12Plane", kGon12, kPlane},
    {"Gon40Plane", kGon40, kPlane},
    {"Gon24PlaneHuge", kGon24, kPlane, Place::Huge},
    {"Gon12PlaneFar", kGon12, kPlane, Place::Far},
    {"Oval13Plane", kOval13, kPlane},
    {"Oval27PlaneTiny", kOval27, kPlane, Place::Tiny},
    {"Gon12Sphere", kGon12, kSphere},
    {"Gon24Sphere", kGon24, kSphere},
    {"Gon40Sphere", kGon40, kSphere},
    {"Gon16SphereTiny", kGon16, kSphere, Place::Tiny},
    {"Gon16SphereHuge", kGon16, kSphere, Place::Huge},
    {"Gon12SphereFar", kGon12, kSphere, Place::Far},
    {"Oval20Sphere", kOval20, kSphere},
    {"Gon16Cylinder", kGon16, kCylinder},
    {"Gon30Cylinder", kGon30, kCylinder},
    {"Gon40Cylinder", kGon40, kCylinder},
    {"Gon12CylinderHuge", kGon12, kCylinder, Place::Huge},
    {"Oval13Cylinder", kOval13, kCylinder},
    {"Oval27Cylinder", kOval27, kCylinder},
    {"Gon12Spheroid", kGon12, kSpheroid},
    {"Gon16SpheroidTiny", kGon16, kSpheroid, Place::Tiny},
    {"Oval20Spheroid", kOval20, kSpheroid},
    {"Gon24Saddle", kGon24, kSaddle},
    {"Gon24Cone", kGon24, kCone},
    {"Gon12Saddle", kGon12, kSaddle},
    {"Gon12Bowl", kGon12, kBowl},
    {"Oval20Saddle", kOval20, kSaddle},
};
INSTANTIATE_TEST_SUITE_P(ManySides, MultiPatchHunt33Faces, testing::ValuesIn(kManySidedCases), caseName<FaceCase>);

class MultiPatchHunt33ManySidedFaces : public MultiPatchHunt33Faces {};

// Where its pieces cannot be measured against the surface its sides lie on, or leave it, a face of
// more sides than a patch takes is refused naming its count or the turn its patch misses by;
// where made, it is on the surface as any face.
TEST_P(MultiPatchHunt33ManySidedFaces, AreTheSurfaceOrRefusedNamingWhatTheyMiss)
{
    const FaceCase& c = GetParam();
    const HuntNetwork n = faceNetwork(c);
    SCOPED_TRACE(n.name.substr(0, 200));
    const Made m = make(n);
    tolvane_test::printHuntSurface(n, m, true);
    if (m.made.code == 0) {
        expectOnTheSheet(c, n, m);
        return;
    }
    const std::string& reason = m.made.reason;
    const std::string count = "has " + std::to_string(c.outline().size()) + " sides; a patch takes 3 to 11";
    static const std::regex turn("turns its normal ([0-9.e+-]+) rad from the (plane|sphere|quadric) its sides lie on, "
                                 "more than ([0-9.e+-]+)");
    std::smatch figure;
    if (reason.find(count) != std::string::npos)
        return;
    ASSERT_TRUE(std::regex_search(reason, figure, turn)) << reason;
    EXPECT_GT(std::stod(figure[1].str()), std::stod(figure[3].str())) << reason;
}

// Not yet made though the surface is G2 through every side, each refused so: the 24-gon on the
// paraboloid z = 0.4 (x² + y²), the 24-gon on the spheroid 1:1.05 and the 12- and 24-gon on the
// torus naming the count, "Face 0 has 12 sides; a patch takes 3 to
// 11" (their sides are not found on a plane, sphere or quadric that would measure the pieces; the
// torus is none); the 12-gon on the cone as its patch "turns its normal 0.101 rad from the quadric
// its sides lie on, more than 0.01". None is made off the surface.
const FaceCase kManySidedFaults[] = {
    {"Gon24Bowl", kGon24, kBowl},
    {"Gon24Spheroid", kGon24, kSpheroid},
    {"Gon12Cone", kGon12, kCone},
    {"Gon12Torus", kGon12, kTorus},
    {"Gon24Torus", kGon24, kTorus},
};
INSTANTIATE_TEST_SUITE_P(ManySides, MultiPatchHunt33ManySidedFaces, testing::ValuesIn(kManySidedFaults),
                         caseName<FaceCase>);
INSTANTIATE_TEST_SUITE_P(DISABLED_ManySidedFaults, MultiPatchHunt33Faces, testing::ValuesIn(kManySidedFaults),
                         caseName<FaceCase>);

// ---- Grids whose rows bend at nodes of two curves

struct GridCase {
    const char* name;
    double turn;  // degrees, at each bend
    std::function<Sheet()> sheet;
    Place place = Place::Unit;
    int cells = 2;
};

void PrintTo(const GridCase& c, std::ostream* out) { *out << c.name; }

// cells × cells cells, every row's edge split at its middle, where each row turns by `turn`
// (up at the first quarter, back at the third).
HuntNetwork bentGrid(const GridCase& c)
{
    const Sheet sheet = c.sheet();
    const double slope = std::tan(radians(c.turn)) * 2;
    const double quarter = 0.5 / c.cells, last = 1 - quarter;
    tolvane::test_support::Patchwork work;
    work.map = [=](double s, double t) {
        const double rise = slope * (std::abs(s - quarter) - std::abs(s - last)) / 2;
        return Eigen::Vector2d(sheet.centre + sheet.across * Eigen::Vector2d(2 * s - 1, 2 * t - 1 + rise));
    };
    work.nx = c.cells;
    work.ny = c.cells;
    work.splits = {0.5};
    return tolvane::test_support::carriedPatchwork(sheet.surface, work, placement(c.place));
}

class MultiPatchHunt33BentGrids : public tolvane_test::RegistryTest, public testing::WithParamInterface<GridCase> {};

TEST_P(MultiPatchHunt33BentGrids, AreTheSurfaceOverEveryCell)
{
    const GridCase& c = GetParam();
    const HuntNetwork n = bentGrid(c);
    SCOPED_TRACE(n.name.substr(0, 200));
    const Made m = make(n);
    tolvane_test::printHuntSurface(n, m, true);
    expectOnTheSheet(c, n, m);
}

// Each holds, 0 cells turned: 2 × 2 cells whose rows turn by 5° to 25° at nodes of two curves,
// on the plane to 4e-16 of the size, the sphere 7.4e-4 rad at 25° and 9.9e-5 rad at 15° (at 5°,
// 5.6e-5 of the size and 9.5e-4 rad before the bent nodes read their form across from their
// neighbours, 3.1e-8 and 7.3e-7 rad since), at 1e-4 as at 1, the saddle 0.0577 rad, the
// paraboloid 0.0505, the cylinder 7e-8 rad, the cone 2.5e-3, the torus 2.3e-3 and the spheroid
// 1:1.05 7.6e-4; 3 × 3 cells on the saddle bent by 15°, 1.3e-6 rad, their six-sided faces sharing
// sides and every ribbon read off the saddle every curve lies on (with the ribbons estimated
// between nodes, a seam's form read 0.0948 apart; later refused, a patch 0.0139 rad off the
// quadric its sides lie on).
const GridCase kGridCases[] = {
    {"Plane25", 25, kPlane},
    {"Sphere25", 25, kSphere},
    {"Saddle25", 25, kSaddle},
    {"Bowl15", 15, kBowl},
    {"Cylinder15", 15, kCylinder},
    {"Cone15", 15, kCone},
    {"Torus15", 15, kTorus},
    {"Spheroid15", 15, kSpheroid},
    {"Sphere15Tiny", 15, kSphere, Place::Tiny},
    {"Saddle15Three", 15, kSaddle, Place::Unit, 3},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt33BentGrids, testing::ValuesIn(kGridCases), caseName<GridCase>);

// These hold as well, once 1.3 to 7 s each in a release build and now 0.5 to 1.7 s: on the
// sphere 2 × 2 cells bent by 5° (7.3e-7 rad) and by 15° far out (9.9e-5 rad); 3 × 3 cells on the
// sphere bent by 15° 7.1e-5 rad, on the saddle bent by 5° 1.2e-6 rad and unbent 3e-8 rad, every
// ribbon read off the saddle (with the ribbons estimated between nodes, bent by 5° refused as a
// patch 0.014 rad off the quadric its sides lie on, and unbent 7.8e-3 rad).
const GridCase kMoreGridCases[] = {
    {"Sphere5", 5, kSphere},
    {"Sphere15Far", 15, kSphere, Place::Far},
    {"Sphere15Three", 15, kSphere, Place::Unit, 3},
    {"Saddle5Three", 5, kSaddle, Place::Unit, 3},
    {"Saddle0Three", 0, kSaddle, Place::Unit, 3},
};
INSTANTIATE_TEST_SUITE_P(HoldingToo, MultiPatchHunt33BentGrids, testing::ValuesIn(kMoreGridCases), caseName<GridCase>);


// ---- The seams of an L on the sphere read from the patches' own points

// The L whose reflex corner is cut off by a side 1e-3 long on the unit sphere, placed and drawn
// as MultiPatchHunt30's ShortSideSphere, whose measure reads a jump of the form across a seam of
// 0.245 times the size. Read instead from the height of the patches' own points a step h of their
// domain in off the tangent plane at the seam, 2 (q − p)·n / |q − p|², across it and 30° either
// way off across, on both patches at three places along every seam: the sphere's normal curvature
// is 1 every way. At h = 1e-2 the readings stand up to 0.0273 off it, at 1e-3 3.1e-3 and at 1e-4
// 5.6e-4, shrinking with the step as a difference's error does, both sides alike: the patches
// carry the sphere's form across every seam, and the jump is the measure's own.
class MultiPatchHunt33SeamForm : public tolvane_test::RegistryTest {};

Eigen::Vector2d sideParameter(int side, double t)
{
    switch (side) {
    case 0: return {t, 0.0};
    case 1: return {1.0, t};
    case 2: return {t, 1.0};
    default: return {0.0, t};
    }
}

Eigen::Vector2d sideInward(int side)
{
    switch (side) {
    case 0: return {0, 1};
    case 1: return {-1, 0};
    case 2: return {0, -1};
    default: return {1, 0};
    }
}

TEST_F(MultiPatchHunt33SeamForm, ShortSideSphereKeepsTheSphereAcrossItsSeams)
{
    const Sheet sheet = kSphere();
    Outline corners;
    for (const auto& q : chamferedL(1e-3))
        corners.push_back(sheet.centre + sheet.across * q);
    const HuntNetwork n = tolvane::test_support::carriedFace(
        sheet.surface, corners, tolvane_test::turnedHuntPlacement(130000, Eigen::Vector3d(0.3, -0.8, 0.5), 1.0, false));
    tolvane::test_support::HardInputRandom random(130999);
    const tolvane_test::Made m = tolvane_test::made(tolvane::test_support::drawHuntNetwork(n, random, {}));
    ASSERT_EQ(m.code, 0) << m.reason;
    const auto s = orn_internal::findMultiPatchSurface(m.surface);
    ASSERT_NE(s, nullptr);
    const auto turned = [&](const Eigen::Vector3d& v) { return Eigen::Vector3d(v.dot(n.e1), v.dot(n.e2), v.dot(n.axis)); };
    using Patch = std::decay_t<decltype(s->patch(0))>;
    const auto at = [&](const Patch& patch, const Eigen::Vector2d& w) { return n.local(patch.evaluate(w.x(), w.y())); };
    // The normal curvature read from the patch at w, a step h along `way` of its domain.
    const auto curvature = [&](const Patch& patch, const Eigen::Vector2d& w, const Eigen::Vector2d& way, double h) {
        const Eigen::Vector3d p = at(patch, w), normal = turned(patch.evaluate_normal(w.x(), w.y()).normalized());
        const Eigen::Vector3d q = at(patch, w + h * way);
        return std::abs(2 * (q - p).dot(normal) / (q - p).squaredNorm());
    };
    const std::vector<double> steps{1e-2, 1e-3, 1e-4};
    std::vector<double> most(steps.size(), 0.0);
    int seams = 0;
    for (int a = 0; a < s->num_patches(); ++a)
        for (int side = 0; side < 4; ++side)
            for (const double t : {0.25, 0.5, 0.75}) {
                const Eigen::Vector2d wa = sideParameter(side, t);
                const Eigen::Vector3d p = at(s->patch(a), wa);
                for (int b = a + 1; b < s->num_patches(); ++b)
                    for (int other = 0; other < 4; ++other) {
                        const auto distance = [&](double x) { return (at(s->patch(b), sideParameter(other, x)) - p).norm(); };
                        double nearest = 0.0;
                        for (int k = 1; k <= 50; ++k)
                            if (distance(k / 50.0) < distance(nearest))
                                nearest = k / 50.0;
                        if (distance(nearest) > 0.05)
                            continue;
                        const double foot = tolvane::test_support::leastDistanceAt(
                            distance, std::max(0.0, nearest - 1 / 50.0), std::min(1.0, nearest + 1 / 50.0), 50);
                        if (distance(foot) > 1e-9)
                            continue;
                        ++seams;
                        const Eigen::Vector2d wb = sideParameter(other, foot);
                        for (std::size_t k = 0; k < steps.size(); ++k)
                            for (const double slant : {-0.58, 0.0, 0.58})
                                for (const auto& [patch, w, in] :
                                     {std::tuple{a, wa, sideInward(side)}, std::tuple{b, wb, sideInward(other)}}) {
                                    const Eigen::Vector2d way = in + slant * Eigen::Vector2d(in.y(), -in.x());
                                    // A slanted step from a side's end would leave the domain.
                                    const Eigen::Vector2d end = w + steps[k] * way;
                                    if (end.minCoeff() < 0.0 || end.maxCoeff() > 1.0)
                                        continue;
                                    most[k] = std::max(most[k], std::abs(curvature(s->patch(patch), w, way, steps[k]) - 1));
                                }
                    }
            }
    std::printf("%d seam places; normal curvature off the sphere's at steps 1e-2, 1e-3, 1e-4: %.3g %.3g %.3g\n", seams,
                most[0], most[1], most[2]);
    EXPECT_GE(seams, 20);
    EXPECT_LT(most[2], 1e-3) << "a patch leaves the sphere's form at a seam";
    EXPECT_LT(most[2], most[0]) << "the readings do not shrink with the step";
    EXPECT_EQ(delete_g2_multi_patch_surface(m.surface), 0);
}

}  // namespace
