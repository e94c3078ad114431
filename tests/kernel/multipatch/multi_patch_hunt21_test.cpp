// G2 multi-patch surfaces over networks that lean on the rules a node or a face takes from its
// neighbours: nodes splitting a side into 2 to 5 curves (rims of a cylinder cut aslant, helices
// and spirals on a cylinder and a cone, parallels and the equator of a sphere and aslant it,
// circles of a torus and aslant them, rows of a saddle and a hyperbolic paraboloid turned off
// their principal and ruling ways, a row whose twist changes sign), at 1e-4 and 1e5 far out; faces
// whose sides lie on a sphere (caps of 3 to 8 arcs of a parallel or of small circles bulging in
// or out, inside rings of quads and alone, beyond a hemisphere, on spheroids 1:0.99 to
// 1:1.00000001, thin lunes and a long thin spherical triangle); and lines of ruled surfaces running on through 1 to 4 rows of faces (a hyperboloid of
// one sheet, a helicoid, Plücker's conoid), continued by a curve 1e-3 to 1e-2 aslant, raised in
// degree over uneven spans and bowing 1e-7 to 1e-5 off their chords. Judged by the closed-form
// surface over every cell and across every seam.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "multipatch/hunt_made.h"
#include "multipatch/network_fixtures.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hunt_patch_measure.h"

#include <Eigen/Geometry>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::HuntPlacement;
using tolvane::test_support::Patchwork;
using tolvane_test::caseName;
using tolvane_test::expectOnTheSurface;
using Made = tolvane_test::HuntMade;

constexpr int kGrid = 12;

// Turned as placement 0 of seed 121000 draws, at `scale`, and 1e3 sizes out where `far`.
HuntPlacement placement(double scale, bool far)
{
    return tolvane_test::turnedHuntPlacement(121000, Eigen::Vector3d(-0.4, 0.7, 0.6), scale, far);
}

Made make(const HuntNetwork& network, const HuntDrawing& drawing = {})
{
    return tolvane_test::makeHuntSurface(network, 121999, kGrid, drawing);
}

void print(const HuntNetwork& network, const Made& m) { tolvane_test::printHuntSurface(network, m, true); }

// ---- Sides split by nodes where two curves meet in one line

enum class SplitSurface {
    CylinderAslant,
    CylinderHelix,
    ConeSpiral,
    SphereEquator,
    SphereAslant,
    TorusCircles,
    TorusAslant,
    SaddleTurned,
    HyperbolicTurned,
    TwistTurning,
    CylinderHelixGentle,
    CylinderHelixGentler,
};

struct SplitCase {
    const char* name;
    SplitSurface surface;
    std::vector<double> splits;
    int only_row = -1;  // the one row split, where one is
    double scale = 1.0;
    bool far = false;
    double slope = 0.8;  // the cone's
};

void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }

// Rows split as the case says, over two cells across (one row of cells on the cylinder and cone,
// whose rows are then the band's rims; two rows elsewhere, the middle one the equator of the
// sphere and the outer circle of the torus).
HuntNetwork splitNetwork(const SplitCase& c)
{
    Patchwork w;
    w.splits = c.splits;
    if (c.only_row >= 0)
        w.split_rows = {c.only_row};
    CarriedSurface surface;
    switch (c.surface) {
    case SplitSurface::CylinderAslant:
        // The rims where the planes z = 0.4 x + 0.8 t cut the cylinder.
        surface = tolvane::test_support::unitCylinder();
        w.map = [](double s, double t) { const double u = -0.9 + 1.8 * s; return Eigen::Vector2d(u, 0.8 * t + 0.4 * std::cos(u)); };
        w.ny = 1;
        break;
    case SplitSurface::CylinderHelix:
    case SplitSurface::CylinderHelixGentle:
    case SplitSurface::CylinderHelixGentler: {
        const double lean = c.surface == SplitSurface::CylinderHelix ? 0.5
                            : c.surface == SplitSurface::CylinderHelixGentle ? 3e-4 : 8e-5;
        surface = tolvane::test_support::unitCylinder();
        w.map = [lean](double s, double t) { return Eigen::Vector2d(-0.9 + 1.8 * s, 0.8 * t + lean * 1.8 * s); };
        w.ny = 1;
        break;
    }
    case SplitSurface::ConeSpiral:
        surface = tolvane::test_support::cone(c.slope);
        w.map = [](double s, double t) { return Eigen::Vector2d(1.4 * s, 0.6 + 0.5 * t + 0.3 * s); };
        w.ny = 1;
        break;
    case SplitSurface::SphereEquator:
        surface = tolvane::test_support::spheroid(1.0);
        w.map = [](double s, double t) { return Eigen::Vector2d(1.2 * s, -0.4 + 0.8 * t); };
        break;
    case SplitSurface::SphereAslant:
        surface = tolvane::test_support::spheroid(1.0);
        w.map = [](double s, double t) { return Eigen::Vector2d(1.2 * s, -0.4 + 0.8 * t + 0.3 * s); };
        break;
    case SplitSurface::TorusCircles:
        surface = tolvane::test_support::torus(1.0, 0.4);
        w.map = [](double s, double t) { return Eigen::Vector2d(1.2 * s, -0.8 + 1.6 * t); };
        break;
    case SplitSurface::TorusAslant:
        surface = tolvane::test_support::torus(1.0, 0.4);
        w.map = [](double s, double t) { return Eigen::Vector2d(1.2 * s, -0.8 + 1.6 * t + 0.5 * s); };
        break;
    case SplitSurface::SaddleTurned:
    case SplitSurface::HyperbolicTurned: {
        const bool saddle = c.surface == SplitSurface::SaddleTurned;
        surface = tolvane::test_support::quarticSheet(saddle ? tolvane::test_support::QuarticSheet{.a = 0.5, .c = -0.5}
                                                             : tolvane::test_support::QuarticSheet{.b = 0.5});
        const double turn = saddle ? 0.5 : 0.6;
        w.map = [turn](double s, double t) {
            return Eigen::Vector2d(Eigen::Rotation2Dd(turn) * Eigen::Vector2d(-0.6 + 1.2 * s, -0.6 + 1.2 * t));
        };
        break;
    }
    case SplitSurface::TwistTurning:
        // The twist 2 b + cubic (1.4 x − 0.8 y) along the rows changes sign near x = −0.29 + 0.57 y.
        surface = tolvane::test_support::quarticSheet({.b = 0.05, .cubic = 0.25});
        w.map = [](double s, double t) { return Eigen::Vector2d(-1.0 + 2.0 * s, -0.4 + 0.8 * t); };
        break;
    }
    return tolvane::test_support::carriedPatchwork(surface, w, placement(c.scale, c.far));
}

class MultiPatchHunt21SplitSides : public tolvane_test::RegistryTest, public testing::WithParamInterface<SplitCase> {};

bool onASheet(SplitSurface s)
{
    return s == SplitSurface::SaddleTurned || s == SplitSurface::HyperbolicTurned || s == SplitSurface::TwistTurning;
}

// Every curve lies on the surface, a G2 surface through them: made within 1e-3 of the size and 2e-2
// rad of its normal (on the height sheets, whose grids' corners meet two curves and measure no
// whole form, 3e-3 and 0.08, the bound the sheets' grids hold), with closed seams.
TEST_P(MultiPatchHunt21SplitSides, AreMadeOnTheSurface)
{
    const SplitCase& c = GetParam();
    const HuntNetwork n = splitNetwork(c);
    SCOPED_TRACE(n.name);
    const Made m = make(n);
    print(n, m);
    if (onASheet(c.surface))
        expectOnTheSurface(n, m, 3e-3, 0.08);
    else
        expectOnTheSurface(n, m, 1e-3, 2e-2);
}

const std::vector<double> kWhole{};
const std::vector<double> kHalves{0.5};
const std::vector<double> kThirds{0.2, 0.7};
const std::vector<double> kFourths{0.1, 0.3, 0.65};
const std::vector<double> kFifths{0.1, 0.25, 0.45, 0.8};

const SplitCase kSplitCases[] = {
    {"CylinderAslantWhole", SplitSurface::CylinderAslant, kWhole},
    {"ConeSpiralWhole", SplitSurface::ConeSpiral, kWhole},
    {"ConeSpiralWholeSlope3", SplitSurface::ConeSpiral, kWhole, -1, 1.0, false, 3.0},
    {"SphereAslantWhole", SplitSurface::SphereAslant, kWhole},
    {"TorusCirclesWhole", SplitSurface::TorusCircles, kWhole},
    {"TorusAslantWhole", SplitSurface::TorusAslant, kWhole},
    {"SaddleTurnedWhole", SplitSurface::SaddleTurned, kWhole},
    {"HyperbolicTurnedWhole", SplitSurface::HyperbolicTurned, kWhole},
    {"TwistTurningWhole", SplitSurface::TwistTurning, kWhole},
    {"CylinderHelix2", SplitSurface::CylinderHelix, kHalves},
    {"CylinderHelix5", SplitSurface::CylinderHelix, kFifths, 0},
    {"CylinderHelixGentle3", SplitSurface::CylinderHelixGentle, kThirds},
    {"CylinderHelixGentler3", SplitSurface::CylinderHelixGentler, kThirds},
    {"SphereAslant2", SplitSurface::SphereAslant, kHalves},
    {"FlatConeSpiralWhole", SplitSurface::ConeSpiral, kWhole, -1, 1.0, false, 0.02},
    {"FlatConeSpiral2", SplitSurface::ConeSpiral, kHalves, -1, 1.0, false, 0.02},
    {"ConeSpiral2Slope01", SplitSurface::ConeSpiral, kHalves, -1, 1.0, false, 0.1},
    {"ConeSpiral2Slope03", SplitSurface::ConeSpiral, kHalves, -1, 1.0, false, 0.3},
    {"CylinderAslant2", SplitSurface::CylinderAslant, kHalves},
    {"CylinderAslant3", SplitSurface::CylinderAslant, kThirds},
    {"CylinderAslant5", SplitSurface::CylinderAslant, kFifths, 0},
    {"CylinderAslant4", SplitSurface::CylinderAslant, kFourths},
    {"CylinderAslant4Far1e5", SplitSurface::CylinderAslant, kFourths, -1, 1e5, true},
    {"CylinderAslant4Tiny", SplitSurface::CylinderAslant, kFourths, -1, 1e-4, true},
    {"ConeSpiral2", SplitSurface::ConeSpiral, kHalves},
    {"ConeSpiral4", SplitSurface::ConeSpiral, kFourths},
    {"SphereEquator3", SplitSurface::SphereEquator, kThirds},
    {"SphereEquator5", SplitSurface::SphereEquator, kFifths, 1},
    {"SphereAslant4", SplitSurface::SphereAslant, kFourths},
    {"ConeSpiral2Slope3", SplitSurface::ConeSpiral, kHalves, -1, 1.0, false, 3.0},
    {"TorusAslant5", SplitSurface::TorusAslant, kFifths, 1},
    {"SaddleTurned3", SplitSurface::SaddleTurned, kThirds},
    {"HyperbolicTurned2", SplitSurface::HyperbolicTurned, kHalves},
    {"HyperbolicTurned4", SplitSurface::HyperbolicTurned, kFourths},
    {"HyperbolicTurned3Tiny", SplitSurface::HyperbolicTurned, kThirds, -1, 1e-4, true},
    {"TwistTurning3", SplitSurface::TwistTurning, kThirds},
    {"TorusCircles3", SplitSurface::TorusCircles, kThirds},
    {"TorusAslant3Far1e5", SplitSurface::TorusAslant, kThirds, -1, 1e5, true},
};

// Made on the surface, as the same networks are with their rows whole: helices on a cylinder
// leaning by 0.5, 3e-4 and 8e-5 (whose twist turns the split nodes' normals by more and by less
// than the least turn taken) split into 2 to 5 curves, within 4.3e-4 of the size and 0.0135 rad,
// a parallel of the sphere aslant split in two, spirals of cones z = 0.02 ρ, 0.1 ρ and 0.3 ρ split
// in two within 6.3e-4 of the size and 0.019 rad (the split node turning at the ends' twists
// evened along the spiral), the cylinder's rims cut aslant by z = 0.4 x split in 2, 3 and 5 (one
// rim) within 1.5e-4 of the size and 5.7e-3 rad (see KeepTheSurfaceAlongTheRims below), both split
// in 4 within 1.5e-5 and 5.4e-4 rad at 1, 1e5 and 1e-4 far out (0.022 rad once), spirals
// of the cone z = 0.8 ρ split in 2 and 4 within 1.4e-4 of the size and 6e-3 rad (the domain
// running straight on through the split nodes, see runsOnAsOneSide in gregory_patch.cpp; kept as
// corners, 0.030 and 0.025 rad off); the sphere's equator and parallels at ±0.4 split in 3 (0.2,
// 0.7) within 2.2e-5 of the size and 3.1e-4 rad, the form jumping 0.015, the equator alone split
// in 5 within 7.5e-3 rad, 6.7e-3, the parallels aslant split in 4 within 2.7e-4 rad, 0.011. Those
// three read form jumps of 0.456, 0.93 and 29 times the size (and a cell of the last turned over)
// while their seams' jets were read through the patches' squares at and beside the split nodes
// (see hunt_patch_measure.cpp): the split nodes' normals are the sphere's to 4e-5 rad and their
// forms to 2e-5. The cone z = 3 ρ's spirals whole, each face blended across the quadric its sides
// fit, within 1.1e-5 of the size and 5.2e-4 rad (3.8e-3 and 0.114 rad blended across none).
// These hold now as well: the cone z = 3 ρ's spirals split in 2 (3.1e-3 rad), the torus aslant
// split in 5 (4.6e-3), the saddle turned by 0.5 split in 3 and the hyperbolic paraboloid's rows
// turned by 0.6 rad split in 2 and 4 and in 3 at 1e-4 (within 1e-5), and the sheet whose twist
// changes sign split in 3 (9.2e-3), the torus's circles split in 3 and the torus aslant split in 3
// at 1e5 far out.
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt21SplitSides, testing::ValuesIn(kSplitCases), caseName<SplitCase>);

// Not yet, each made as if sound (or refused naming a jump the surface does not have), where the
// same network with its rows whole is made within 3.4e-4 and 7.7e-3 rad of the torus aslant:
// - the torus aslant split in 2: 0.065 rad off (6.8e-3 along the sides), 3 cells turned over, a
//   jump of 2.96;
// - the sheet whose twist along its rows changes sign (made whole within 1.7e-3 of the size and
//   0.067 rad), its middle row split in 5: refused naming normal curvatures 0.0205 apart (made
//   0.157 rad off, the form jumping 10, with the split nodes' forms read as the ends' mean across
//   and no twist).
// Every rule that reads a node splitting a side (its normal carried from the side's ends, its
// form read there) lies in vertex_frames.cpp. On the height sheets the split nodes' normals stand 0.01 to 0.05 rad off,
// carried from grid corners that meet two curves and whose twists the curves leave open (read
// 0.063 where the sheet's is 0.1): the network does not fix them there.
const SplitCase kSplitFaults[] = {
    {"TorusAslant2", SplitSurface::TorusAslant, kHalves},
    {"TwistTurning5", SplitSurface::TwistTurning, kFifths, 1},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt21SplitSides, testing::ValuesIn(kSplitFaults), caseName<SplitCase>);

class MultiPatchHunt21SplitRims : public MultiPatchHunt21SplitSides {};

// The cylinder's rims cut aslant by z = 0.4 x, split in 2 and 4: the nodes splitting a rim take the
// unsplit rim's form from its ends, a cylinder's along the rim however it runs aslant its axis, so
// the patches' normals along the split rims keep the cylinder's within 1e-5 rad, as along the whole
// rims (within 2.1e-8; taken as the ends' mean curvature across with no twist, 4.5e-3 to 9.6e-3).
// Their interiors stand further off (see the faults above).
TEST_P(MultiPatchHunt21SplitRims, KeepTheSurfaceAlongTheRims)
{
    const SplitCase& c = GetParam();
    const HuntNetwork n = splitNetwork(c);
    SCOPED_TRACE(n.name);
    const Made m = make(n);
    print(n, m);
    ASSERT_EQ(m.made.code, 0) << m.made.reason;
    EXPECT_EQ(m.measure.faces, n.faces);
    EXPECT_LE(m.measure.side_normal_angle, 1e-5) << "a patch's normal along a rim leaves the cylinder's";
    EXPECT_EQ(m.measure.folded + m.measure.folded_small, 0) << "cells turned over";
}

const SplitCase kSplitRimCases[] = {
    {"CylinderAslant2", SplitSurface::CylinderAslant, kHalves},
    {"CylinderAslant4", SplitSurface::CylinderAslant, kFourths},
    {"CylinderAslant4Tiny", SplitSurface::CylinderAslant, kFourths, -1, 1e-4, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt21SplitRims, testing::ValuesIn(kSplitRimCases), caseName<SplitCase>);

// ---- Faces whose sides lie on a sphere

enum class SphereShape { Cap, LoneCap, Lunes, Triangle };

struct SphereCase {
    const char* name;
    SphereShape shape;
    double c = 1.0;       // the spheroid's stretch along its axis
    int sides = 5;        // of a cap; lunes
    double edge = 0.7;    // a cap's polar angle; a lune's width; a triangle's base
    double bulge = 0.0;   // a cap's sides' bulge; a triangle's height
    double outer = 1.2;   // a cap's ring's polar angle
    double scale = 1.0;
    bool far = false;
    int open = 0;  // loops left open: a cap's rim that the ring's curves leave as a band's rim
    bool or_refused = false;  // or refused naming how far its patch's normal leaves the sphere
};

void PrintTo(const SphereCase& c, std::ostream* out) { *out << c.name; }

HuntNetwork sphereNetwork(const SphereCase& c)
{
    const HuntPlacement placed = placement(c.scale, c.far);
    switch (c.shape) {
    case SphereShape::Cap:
        return tolvane::test_support::spheroidCap(c.c, c.sides, c.edge, c.bulge, c.outer, placed);
    case SphereShape::LoneCap:
        return tolvane::test_support::spheroidCap(c.c, c.sides, c.edge, c.bulge, 0.0, placed);
    case SphereShape::Lunes:
        return tolvane::test_support::sphereLunes(c.sides, c.edge, placed);
    case SphereShape::Triangle:
        break;
    }
    return tolvane::test_support::sphereTriangle(c.edge, c.bulge, placed);
}

class MultiPatchHunt21SphereFaces : public tolvane_test::RegistryTest, public testing::WithParamInterface<SphereCase> {};

// Every curve lies on the spheroid, a G2 surface through them: made within 1e-3 of the size and
// 2e-2 rad of its normal, with closed seams (a cap's rim that runs straight on past the ring's
// curves, one parallel's arcs, is a hole the ring leaves open, as a band's rim is). A lone cap's corners meet two curves each, which fix
// its normal at most (a cap of one parallel's arcs lies in a plane, and the disc is made), and
// the spheroid is one surface of many through them: it is judged by its folds alone, made as one
// patch with no cell turned over.
TEST_P(MultiPatchHunt21SphereFaces, AreMadeOnTheirSurface)
{
    const SphereCase& c = GetParam();
    const HuntNetwork n = sphereNetwork(c);
    SCOPED_TRACE(n.name);
    const Made m = make(n);
    print(n, m);
    if (c.or_refused && m.made.code != 0) {
        EXPECT_NE(m.made.reason.find("rad from the sphere its sides lie on"), std::string::npos) << m.made.reason;
        return;
    }
    if (c.shape != SphereShape::LoneCap) {
        HuntNetwork faces = n;
        faces.faces -= c.open;
        expectOnTheSurface(faces, m, 1e-3, 2e-2);
        return;
    }
    ASSERT_EQ(m.made.code, 0) << m.made.reason;
    EXPECT_EQ(m.measure.faces, 1);
    EXPECT_EQ(m.measure.folded + m.measure.folded_small, 0) << "cells turned over";
}

const SphereCase kSphereCases[] = {
    {"Cap3", SphereShape::Cap, 1.0, 3, 0.7, 0.0, 1.2, 1.0, false, 1},
    {"Cap5", SphereShape::Cap, 1.0, 5, 0.7, 0.0, 1.2, 1.0, false, 1},
    {"Cap8", SphereShape::Cap, 1.0, 8, 0.7, 0.0, 1.2, 1.0, false, 1},
    {"Cap5BulgingLeast", SphereShape::Cap, 1.0, 5, 0.7, 0.02},
    {"Cap5BulgingLess", SphereShape::Cap, 1.0, 5, 0.7, 0.05},
    {"Cap6Hollow", SphereShape::Cap, 1.0, 6, 0.7, -0.05},
    {"Cap4Small", SphereShape::Cap, 1.0, 4, 0.2, 0.0, 0.4, 1.0, false, 1},
    {"Cap5BeyondHemisphere", SphereShape::Cap, 1.0, 5, 2.0, 0.0, 2.5, 1.0, false, 1},
    {"Cap7BeyondHemisphereBulging", SphereShape::Cap, 1.0, 7, 1.9, 0.1, 2.5, 1.0, false, 1},
    {"Spheroid101Cap5", SphereShape::Cap, 1.01, 5, 0.7, 0.0, 1.2, 1.0, false, 1},
    {"Spheroid1001Cap5", SphereShape::Cap, 1.001, 5, 0.7, 0.0, 1.2, 1.0, false, 1},
    {"Spheroid1000001Cap5", SphereShape::Cap, 1.000001, 5, 0.7, 0.0, 1.2, 1.0, false, 1},
    {"Spheroid099Cap5", SphereShape::Cap, 0.99, 5, 0.7, 0.0, 1.2, 1.0, false, 1},
    {"Spheroid1001BeyondHemisphere", SphereShape::Cap, 1.001, 5, 2.0, 0.0, 2.5, 1.0, false, 1},
    {"Lunes3", SphereShape::Lunes, 1.0, 3, 0.3},
    {"Lunes2", SphereShape::Lunes, 1.0, 2, 0.3},
    {"Lune1Thin", SphereShape::Lunes, 1.0, 1, 0.05},
    {"LongThinTriangle", SphereShape::Triangle, 1.0, 3, 1.2, 0.05},
    {"ThinTriangle", SphereShape::Triangle, 1.0, 3, 0.6, 0.02},
    {"Cap5Far1e5", SphereShape::Cap, 1.0, 5, 0.7, 0.0, 1.2, 1e5, true, 1},
    {"Cap5Tiny", SphereShape::Cap, 1.0, 5, 0.7, 0.0, 1.2, 1e-4, true, 1},
    {"Cap6HollowFar1e5", SphereShape::Cap, 1.0, 6, 0.7, -0.05, 1.2, 1e5, true},
    {"Cap6HollowTiny", SphereShape::Cap, 1.0, 6, 0.7, -0.05, 1.2, 1e-4, true},
    {"Spheroid100000001Cap6Hollow", SphereShape::Cap, 1.00000001, 6, 0.7, -0.05},
    {"Spheroid101Cap6Hollow", SphereShape::Cap, 1.01, 6, 0.7, -0.05},
    {"Spheroid1001Cap6Hollow", SphereShape::Cap, 1.001, 6, 0.7, -0.05},
    {"Spheroid10001Cap6Hollow", SphereShape::Cap, 1.0001, 6, 0.7, -0.05},
    {"Spheroid1000001Cap6Hollow", SphereShape::Cap, 1.000001, 6, 0.7, -0.05},
    {"Spheroid1001Cap5Far1e5", SphereShape::Cap, 1.001, 5, 0.7, 0.0, 1.2, 1e5, true, 1},
    {"LoneCap3", SphereShape::LoneCap, 1.0, 3},
    {"LoneCap8", SphereShape::LoneCap, 1.0, 8},
    {"LoneCap6BeyondHemisphere", SphereShape::LoneCap, 1.0, 6, 2.0, 0.1},
    {"LoneSpheroid101Cap5", SphereShape::LoneCap, 1.01, 5},
    {"Cap5BulgingOrRefused", SphereShape::Cap, 1.0, 5, 0.7, 0.1, 1.2, 1.0, false, 0, true},
    {"Cap5BulgingMoreOrRefused", SphereShape::Cap, 1.0, 5, 0.7, 0.12, 1.2, 1.0, false, 0, true},
    {"Cap5BulgingTinyOrRefused", SphereShape::Cap, 1.0, 5, 0.7, 0.1, 1.2, 1e-4, true, 0, true},
    {"Cap5Bulging", SphereShape::Cap, 1.0, 5, 0.7, 0.1},
    {"Spheroid101Cap6Bulging", SphereShape::Cap, 1.01, 6, 0.8, 0.08},
    {"Lunes3Thin", SphereShape::Lunes, 1.0, 3, 0.1},
    {"Lunes4Thin", SphereShape::Lunes, 1.0, 4, 0.1},
    {"LoneCap5Bulging", SphereShape::LoneCap, 1.0, 5, 0.7, 0.1},
    {"LoneCap5Tiny", SphereShape::LoneCap, 1.0, 5, 0.7, 0.1, 0.0, 1e-4, true},
};

// Made on the sphere or spheroid: rings of quads round caps of 3 to 8 arcs of a parallel (left
// open), beyond a hemisphere, on spheroids 1:1.01 to 1:1.000001 (whose parallels' normals meet on
// the axis, as a sphere's do, but whose ribbons bend across otherwise), within 5.4e-6 of the size
// and 4e-4 rad; caps of small circles bulging in by 0.05 and out by up to 0.05 made with their
// ring within 4.8e-5 and 3.1e-3 rad (bulging in, on the spheroids 1:1.01 to 1:1.00000001 as well,
// within 1.2e-5 of the size and 1.2e-3 rad: on 1:1.000001 the sides fit the sphere by their points
// but not with their ribbons' cross curvatures, and blended across a height fitted to them the
// cap stood 3.2e-3 of the size and 0.0228 rad off); two and three lunes 0.3 rad wide, one 0.05 wide, three and
// four 0.1 wide (2.1e-10 of the size and 3.7e-8 rad, on a grid four times finer as well), long thin triangles (1.2 by 0.05); at 1e5 and 1e-4 as at 1. Caps of five arcs bulging out by 0.1 and 0.12
// (their corners reflex) are refused naming how far they leave it, at 1 and at 1e-4, or made on
// it: their pieces held to the sphere and cut further where they leave it, the cap bulging 0.1 is
// made 1.2e-5 of the size and 1.07e-3 rad off it (0.145 rad before the hold). A cap of six
// arcs bulging out by 0.08 in its ring on the spheroid 1:1.01 holds too (7.3e-3 rad), and the lone
// cap of five arcs bulging out by 0.1 is made as one patch unfolded at 1 and at 1e-4 (once refused,
// its faces not all traced).
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt21SphereFaces, testing::ValuesIn(kSphereCases), caseName<SphereCase>);

// Not yet: a cap of five small-circle arcs bulging out by 0.1 inside a ring of quads, its corners turned
//   reflex by the bulge, is made on the sphere (above), but on the spheroids 1:1.01 and 1:1.001,
//   which no sphere holds, it is made 0.143 and 0.145 rad off: the five-sided patch's interior
//   misses the surface its ribbons agree on once its corners turn reflex (bulging 0.05 it holds to
//   6e-5 rad).
const SphereCase kSphereFaults[] = {
    {"Spheroid101Cap5Bulging", SphereShape::Cap, 1.01, 5, 0.7, 0.1},
    {"Spheroid1001Cap5Bulging", SphereShape::Cap, 1.001, 5, 0.7, 0.1},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt21SphereFaces, testing::ValuesIn(kSphereFaults), caseName<SphereCase>);

// ---- Lines of ruled surfaces running on through nodes

enum class RuledSurface { Hyperboloid, Helicoid, Pluecker };

struct LineCase {
    const char* name;
    RuledSurface surface;
    int rows = 2;
    double kink = 0.0;  // the columns above the middle turned aslant in the parameters
    double bow = 0.0;
    bool uneven_spans = false;
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

HuntNetwork lineNetwork(const LineCase& c)
{
    Patchwork w;
    w.nx = 2;
    w.ny = c.rows;
    w.bow = c.bow;
    CarriedSurface surface;
    Eigen::Vector2d low, extent;
    switch (c.surface) {
    case RuledSurface::Hyperboloid:
        surface = tolvane::test_support::hyperboloid();
        low = {-0.6, -0.6};
        extent = {1.2, 1.2};
        break;
    case RuledSurface::Helicoid:
        surface = tolvane::test_support::helicoid(0.5);
        low = {0.2, 0.3};
        extent = {1.0, 1.2};
        break;
    case RuledSurface::Pluecker:
        surface = tolvane::test_support::plueckerConoid(0.6);
        low = {0.3, 0.4};
        extent = {0.8, 1.0};
        break;
    }
    const double kink = c.kink;
    w.map = [low, extent, kink](double s, double t) {
        return Eigen::Vector2d(low.x() + extent.x() * s + kink * extent.y() * std::max(0.0, t - 0.5),
                               low.y() + extent.y() * t);
    };
    return tolvane::test_support::carriedPatchwork(surface, w, placement(1.0, false));
}

class MultiPatchHunt21Lines : public tolvane_test::RegistryTest, public testing::WithParamInterface<LineCase> {};

// Every curve lies on the surface: made within 1e-3 of the size and 2e-2 rad of its normal (on
// Plücker's conoid, whose grid's corners meet two curves and whose ribbons stand 0.048 rad off it
// from them, 3e-3 and 0.08), with closed seams.
TEST_P(MultiPatchHunt21Lines, AreMadeOnTheSurface)
{
    const LineCase& c = GetParam();
    const HuntNetwork n = lineNetwork(c);
    SCOPED_TRACE(n.name);
    const Made m = make(n, {false, c.uneven_spans, false});
    print(n, m);
    if (c.surface == RuledSurface::Pluecker)
        expectOnTheSurface(n, m, 3e-3, 0.08);
    else
        expectOnTheSurface(n, m, 1e-3, 2e-2);
}

const LineCase kLineCases[] = {
    {"HyperboloidOneRow", RuledSurface::Hyperboloid, 1},
    {"HyperboloidTwoRows", RuledSurface::Hyperboloid, 2},
    {"HyperboloidThreeRows", RuledSurface::Hyperboloid, 3},
    {"HyperboloidFourRows", RuledSurface::Hyperboloid, 4},
    {"HyperboloidUnevenSpans", RuledSurface::Hyperboloid, 3, 0.0, 0.0, true},
    {"HyperboloidBow1e9", RuledSurface::Hyperboloid, 2, 0.0, 1e-9},
    {"HyperboloidBow1e7", RuledSurface::Hyperboloid, 2, 0.0, 1e-7},
    {"HyperboloidBow1e6", RuledSurface::Hyperboloid, 2, 0.0, 1e-6},
    {"HyperboloidBow1e5", RuledSurface::Hyperboloid, 2, 0.0, 1e-5},
    {"HyperboloidOneRowBow1e6", RuledSurface::Hyperboloid, 1, 0.0, 1e-6},
    {"HyperboloidBow1e6UnevenSpans", RuledSurface::Hyperboloid, 2, 0.0, 1e-6, true},
    {"HelicoidOneRow", RuledSurface::Helicoid, 1},
    {"HelicoidTwoRows", RuledSurface::Helicoid, 2},
    {"HelicoidThreeRows", RuledSurface::Helicoid, 3},
    {"HelicoidKink3e3", RuledSurface::Helicoid, 2, 3e-3},
    {"PlueckerTwoRows", RuledSurface::Pluecker, 2},
    {"PlueckerThreeRows", RuledSurface::Pluecker, 3},
    {"PlueckerUnevenSpans", RuledSurface::Pluecker, 2, 0.0, 0.0, true},
    {"HyperboloidKink3e3", RuledSurface::Hyperboloid, 2, 3e-3},
    {"HyperboloidKink1e2", RuledSurface::Hyperboloid, 2, 1e-2},
    {"HyperboloidKink1e4", RuledSurface::Hyperboloid, 2, 1e-4},
    {"HyperboloidKink1e3", RuledSurface::Hyperboloid, 2, 1e-3},
};

// Made on the surface: a hyperboloid's lines through 1 to 4 rows of faces (so through 0 to 3
// nodes each) within 3.1e-5 of the size and 1.1e-3 rad, raised in degree over uneven spans and
// bowing 1e-9 to 1e-6 of their length off their chords (still on the hyperboloid: lines of it
// to a share of the normal's turn, see rulingLineSine in vertex_frames.cpp) within 2e-7 and
// 5.7e-6 rad as if straight, bowing 1e-5 within 2.3e-4 and 8e-3 rad, one row of them (no node
// beyond a line's end) bowing 1e-6 within 1.7e-4 and 7.7e-3 rad; a helicoid's within 1.1e-5 and 6.5e-4 rad, its lines continued
// 3e-3 aslant within 9.4e-3 rad; Plücker's conoid's through 2 and 3 rows within 2.1e-3 and 0.05.
// The hyperboloid's lines above the middle row turned 3e-3 and 1e-2 aslant in the parameters are
// now made within 4.4e-16 of the size and 3e-8 rad (9.9e-4 and 1e-3 of the size, 0.0213 and
// 0.0218 rad before); turned 1e-4 and 1e-3 aslant (curves of the hyperboloid, not its lines) they
// hold now too, within 3.5e-6 of the size and 1.9e-4 rad.
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt21Lines, testing::ValuesIn(kLineCases), caseName<LineCase>);

// Not yet, made as if sound: one row of Plücker's conoid (every node meeting two or three curves):
// 0.0131 of the size and 0.243 rad off, 0.051 along the sides (its two faces 0.243 and 0.121 rad
// off inside; two rows' four faces 0.018 to 0.040).
const LineCase kLineFaults[] = {
    {"PlueckerOneRow", RuledSurface::Pluecker, 1},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt21Lines, testing::ValuesIn(kLineFaults), caseName<LineCase>);

}  // namespace
