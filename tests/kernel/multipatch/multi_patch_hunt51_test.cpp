// G2 multi-patch surfaces over networks whose curves may fit one quadric while a face of six or
// eight sides shares its sides with a grid or a ring of quads: sheets that are a quadric
// (cylinder, cone, hyperbolic cylinder, a hyperboloid's waist, saddle) and sheets that are none,
// whose curves fit one within 1e-5 of their size or come near it (a saddle with faint cubic and
// quartic terms, tori seen over small patches, a long wave). In the grids the eight-sided face's
// sides run on nearly straight through a node halfway along each (a turn of 1° to 10° there), so
// strips are read past the ends of the curves that meet there; at 1e-4 and 1e5, 1e3 sizes out,
// drawn both ways. Judged by the closed form over every cell of every patch, inside the
// many-sided face's own patches, and across every seam. And normals the caller gives turned off
// the quadric on purpose, which the surface must follow.

#include "interface/multipatch/multipatch_registry.h"
#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "multipatch/many_sided_made.h"
#include "multipatch/sheet_ribbons.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt28.h"
#include "support/hard_hunt34.h"
#include "support/hard_hunt36.h"
#include "support/hard_hunt51.h"
#include "support/hard_input_random.h"
#include "support/refusal_figure.h"

#include "curves/curve.h"
#include "multipatch/multi_patch_surface.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <ostream>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane_test::caseName;

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180.0;
constexpr int kGrid = 10;

enum class Sheet {
    Cylinder,     // x² + y² = 1, over (angle, height)
    Cone,         // z = 1.5 ρ, over (angle, ρ)
    Hyperbolic,   // (x / 1)² − (y / 0.6)² = 1, over (t, height)
    Saddle,       // z = 0.4 x + 0.7 y + 1.2 x² + 0.4 x y − 0.8 y²
    FaintCubic,   // the saddle + 1e-5 of the cubic (x³ + 0.7 x² y − 0.4 x y² + 0.9 y³)
    FaintQuartic, // the saddle + 1e-5 of the quartic (x⁴ − 0.6 x² y² + 0.8 y⁴)
    LargeTorus,   // radii 20 and 6, over (u, v) about its outer equator
    LongWave,     // z = 0.3 sin x sin y
    Waist,        // x² + y² − (z / 0.5)² = 1, over (angle, v) with z = 0.5 v
    InnerTorus,   // radii 3 and 1, over (u, v) about its inner equator v = π
};

CarriedSurface sheetSurface(Sheet sheet)
{
    namespace ts = tolvane::test_support;
    const Eigen::Vector2d zero = Eigen::Vector2d::Zero();
    const ts::QuarticSheet saddle{.p = 0.4, .q = 0.7, .a = 1.2, .b = 0.2, .c = -0.8};
    switch (sheet) {
    case Sheet::Cylinder:
        return ts::unitCylinder();
    case Sheet::Cone:
        return ts::cone(1.5);
    case Sheet::Hyperbolic:
        return ts::hyperbolicCylinderSheet(1.0, 0.6, zero, 1.0).surface;
    case Sheet::Saddle:
        return ts::quarticSheet(saddle);
    case Sheet::FaintCubic: {
        ts::QuarticSheet faint = saddle;
        faint.cubic = 1e-5;
        return ts::quarticSheet(faint);
    }
    case Sheet::FaintQuartic: {
        ts::QuarticSheet faint = saddle;
        faint.quartic = 1e-5;
        return ts::quarticSheet(faint);
    }
    case Sheet::LargeTorus:
        return ts::torus(20.0, 6.0);
    case Sheet::LongWave:
        return ts::sineSheet(0.3, zero, 1.0).surface;
    case Sheet::Waist:
        return ts::oneSheetHyperboloidSheet(1.0, 1.0, 0.5, zero, 1.0).surface;
    case Sheet::InnerTorus:
        return ts::torus(3.0, 1.0);
    }
    return {};
}

struct GridCase {
    const char* name;
    Sheet sheet;
    Eigen::Vector2d centre;  // of the grid in the sheet's parameters
    double cell;             // its cells' side there
    double turn;             // how far the eight-sided face's sides turn at their middle nodes
    double scale = 1.0;
    bool far = false;
    bool other_way = false;
};

void PrintTo(const GridCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt51Grids : public tolvane_test::RegistryTest, public testing::WithParamInterface<GridCase> {};

// Made on the sheet within 3e-3 of the size and 0.08 rad over every cell, its eight-sided patches'
// normal curvatures within 1.5 over the size of the form's, no cell turned, seams closed, every
// face drawn made; or refused, naming the figure it missed.
TEST_P(MultiPatchHunt51Grids, AreMadeOnTheSheetOrRefused)
{
    const GridCase& c = GetParam();
    const CarriedSurface truth = sheetSurface(c.sheet);
    const auto network = tolvane::test_support::blockGrid(
        truth, c.centre, c.cell, c.turn,
        tolvane_test::turnedHuntPlacement(510000, Eigen::Vector3d(0.4, -0.5, 0.7), c.scale, c.far));
    tolvane_test::expectManySidedOnTheSurfaceOrRefused(network, truth, 510999, 5, kGrid, c.other_way, {});
}

const GridCase kGridCases[] = {
    {"CylinderTurn5", Sheet::Cylinder, {0.0, 0.0}, 0.3, 5 * kDegree},
    {"CylinderWideTurn10", Sheet::Cylinder, {0.0, 0.0}, 0.5, 10 * kDegree},
    {"CylinderTurn5TinyFar", Sheet::Cylinder, {0.0, 0.0}, 0.3, 5 * kDegree, 1e-4, true, true},
    {"CylinderTurn5HugeFar", Sheet::Cylinder, {0.0, 0.0}, 0.3, 5 * kDegree, 1e5, true, true},
    {"ConeNearApexTurn3", Sheet::Cone, {0.0, 0.5}, 0.2, 3 * kDegree, 1.0, false, true},
    {"HyperbolicTurn5", Sheet::Hyperbolic, {0.3, 0.0}, 0.3, 5 * kDegree},
    {"LargeTorusTurn5", Sheet::LargeTorus, {0.0, 0.0}, 0.02, 5 * kDegree},
    {"SaddleTurn5", Sheet::Saddle, {0.0, 0.0}, 0.25, 5 * kDegree},
    {"SaddleTurn2OtherWay", Sheet::Saddle, {0.0, 0.0}, 0.25, 2 * kDegree, 1.0, false, true},
    {"FaintCubicTurn5", Sheet::FaintCubic, {0.0, 0.0}, 0.25, 5 * kDegree},
    {"FaintQuarticTurn5", Sheet::FaintQuartic, {0.0, 0.0}, 0.25, 5 * kDegree},
    {"ConeTurn5", Sheet::Cone, {0.0, 1.0}, 0.2, 5 * kDegree},
};
// Made on the sheet, no cell turned, seams closed to 9.4e-14 of the size (figures over all
// patches, then inside the eight-sided face's own): on the unit cylinder, cells of 0.3 and sides
// turning 5° at their middle nodes, 1.63e-3 rad (7.6e-4 inside), the same drawn the other way at
// 1e-4 and 1e5, 1e3 sizes out (2.4e-7 inside), and turning 1° 3.3e-4 (not run here); cells of
// 0.5 turning 10°, 5.3e-3 (2.5e-3); the hyperbolic cylinder x² − (y / 0.6)² = 1, 4.4e-3 (3.2e-4);
// the torus of radii 20 and 6 over cells of 0.02, whose curves fit a quadric, 7.1e-6 (9.1e-7);
// z = 0.3 sin x sin y over cells of 0.15, 5.8e-4 (1.3e-5; not run here, to keep the file short,
// as its ring below). The tilted saddle z = 0.4 x + 0.7 y + 1.2 x² + 0.4 x y − 0.8 y², cells of
// 0.25, turning 5°: 3.05e-3 rad, the eight-sided face bending within 8.5e-4 over the size of the
// saddle (1.6e-4 turning 2°, drawn the other way), the same to two places with 1e-5 of a cubic
// or of a quartic term; the cone z = 1.5 ρ, cells of 0.2 about ρ = 1, turning 5°: 5.4e-4 rad,
// within 0.076; the cone reaching within 0.1 of its apex, drawn the other way, 2.5e-4. Those
// faces bent 2.93, 3.08 and 1.95 over the size off their sheets, as if sound, the torus's stood
// 3.4e-4 rad off (1.1e-3), and the cone's near its apex was refused, the quads and the
// eight-sided face meeting 0.0225 apart in form, over the seams' 0.02, while a strip read past its
// curve's end kept its height over the sheet the face is blended across: at one of the middle
// nodes, where a side runs on nearly straight (173° on the saddle), the face's mean plane shows
// it turning too far to hand over there, and the strip of the side before, read far past its
// end, stood off the sheet by up to 2 % of its length. The figures of the cylinders and the
// hyperbolic cylinder are the same as before, and the same on the code before the network's
// ribbons were read off its quadric: these grids' ribbons keep to it.
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt51Grids, testing::ValuesIn(kGridCases), caseName<GridCase>);

// ---- One many-sided face in a ring of quads

struct RingCase {
    const char* name;
    Sheet sheet;
    Eigen::Vector2d centre;  // of the face's corners in the sheet's parameters
    int sides;
    double rx, ry;           // the ellipse of the corners about the centre
    bool lone = false;       // the face alone, without its ring
};

void PrintTo(const RingCase& c, std::ostream* out) { *out << c.name; }

// The face inside a ring of quads out to half its sides' mean length beyond its corners, or alone.
tolvane::test_support::HuntNetwork ringNetwork(const RingCase& c, const CarriedSurface& truth)
{
    const tolvane::test_support::RingOutline outline{.centre = c.centre, .sides = c.sides, .rx = c.rx, .ry = c.ry};
    const auto corners = tolvane::test_support::ringCorners(outline);
    const auto placed = tolvane_test::turnedHuntPlacement(510000, Eigen::Vector3d(0.4, -0.5, 0.7), 1.0, false);
    if (c.lone)
        return tolvane::test_support::carriedFace(truth, corners, placed);
    return tolvane::test_support::carriedRing(truth, corners, 0.5, placed);
}

class MultiPatchHunt51Rings : public tolvane_test::RegistryTest, public testing::WithParamInterface<RingCase> {};

TEST_P(MultiPatchHunt51Rings, AreMadeOnTheSheetOrRefused)
{
    const RingCase& c = GetParam();
    const CarriedSurface truth = sheetSurface(c.sheet);
    const auto network = ringNetwork(c, truth);
    tolvane_test::expectManySidedOnTheSurfaceOrRefused(network, truth, 510999, 5, kGrid, false, {});
}

const RingCase kRingCases[] = {
    {"WaistSix", Sheet::Waist, {0.0, 0.0}, 6, 0.8, 0.8},
    {"InnerTorusSixWide", Sheet::InnerTorus, {0.0, kPi}, 6, 0.6, 0.6},
    {"LargeTorusEight", Sheet::LargeTorus, {0.0, 0.0}, 8, 0.1, 0.1},
    {"LongWaveSix", Sheet::LongWave, {0.5, 0.5}, 6, 0.4, 0.4},
};
// Made on the sheet, no cell turned, seams closed (figures inside the many-sided face's own
// patches): six sides over the waist of x² + y² − (z / 0.5)² = 1, every ribbon read off it,
// 4.7e-7 rad (with the ribbons estimated between nodes 0.259 rad over all patches, 0.171 and
// curvature 5.58 inside); about the inner equator of the torus of radii 3 and 1, no quadric,
// corners 0.6 out, 5.9e-3 (corners 0.25 out, 3.5e-4, not run here); eight sides on the torus of radii 20 and 6,
// corners 0.1 out, 2.1e-4; six on z = 0.3 sin x sin y, 2e-4.
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt51Rings, testing::ValuesIn(kRingCases), caseName<RingCase>);

// Not yet, made as if sound, seams closed, but off the sheet (bounds 3e-3 of the size, 0.08 rad):
// eight sides on the tilted saddle, corners 0.6 out about its origin, cut into pieces, 0.252 rad
// and 0.0268 of the size off; the same with 1e-5 of a cubic term, no quadric. The same before the
// network's ribbons were read off its quadric. The ribbons along the face's sides keep the
// saddle's normal to 2e-8 rad and their strips lie on it, but the eight-sided patch folds at 98
// of 625 samples, blended across the saddle or not: its strips read past their curves' ends
// stand off it by 1e-4 to 6e-4 of their length a tenth past and up to 6 % a third past, and the
// plain blend of them folds. So it is cut, and the cuts' ribbons, blended between their ends,
// stand 0.147 rad off the saddle along them and their pieces 0.252 rad. The network's ribbons are
// read off its quadric only where some ribbon leaves it; read off it here too, the face was made
// within 6.4e-5 rad, but (before strips past their ends kept the end's height over the sheet) a
// stack of two faces on a cylinder then jumped 0.0502 in form across its seam, over its bound of
// 0.05, and the ring on the torus of radii 20 and 6 parted 2.6e-4 rad across its own.
const RingCase kRingFaults[] = {
    {"SaddleEight", Sheet::Saddle, {0.0, 0.0}, 8, 0.6, 0.6},
    {"FaintCubicEight", Sheet::FaintCubic, {0.0, 0.0}, 8, 0.6, 0.6},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt51Rings, testing::ValuesIn(kRingFaults), caseName<RingCase>);

// ---- The caller's ribbons over such a network

class MultiPatchHunt51CallerRibbons : public tolvane_test::RegistryTest, public testing::WithParamInterface<RingCase> {};

// The most the normals of two surfaces over the same faces part, over a grid of the parameters of
// each quad, or of every face, from one side in to its middle.
double mostNormalsPart(const tolvane::g2_system::MultiPatchSurface& one, const tolvane::g2_system::MultiPatchSurface& other,
                       bool quads)
{
    const auto isQuad = [&](int face) {
        const auto [first, count] = one.face_patches(face);
        return count == 1 && one.patch(first).num_sides() == 4;
    };
    double most = 0.0;
    for (int face = 0; face < one.num_faces(); ++face)
        if (!quads || isQuad(face))
        for (double u : {0.0, 0.25, 0.5, 0.75, 1.0})
            for (double v : {0.0, 0.25, 0.5}) {
                const Eigen::Vector3d a = one.evaluate_normal(face, u, v);
                const Eigen::Vector3d b = other.evaluate_normal(face, u, v);
                most = std::max(most, std::atan2(a.cross(b).norm(), a.dot(b)));
            }
    return most;
}

// Normals the caller turns by 0.05 rad about every curve, off the sheet the curves lie on, are
// what the caller means: the quads made from them part from those made from the sheet's own
// ribbons by about as much, between half and twice the turn.
TEST_P(MultiPatchHunt51CallerRibbons, FollowTheCallersNormals)
{
    constexpr double kTilt = 0.05;
    const RingCase& c = GetParam();
    const CarriedSurface truth = sheetSurface(c.sheet);
    const auto network = ringNetwork(c, truth);
    tolvane::test_support::HardInputRandom random(510999);
    int handle = 0;
    ASSERT_EQ(tolvane::test_support::drawHuntNetwork(network, random, {}).create(&handle), 0);
    const auto own = orn_internal::findMultiPatchSurface(handle);
    ASSERT_TRUE(own);
    const auto on_sheet = tolvane_test::sheetRibbons(network, truth, *own, 0.0);
    const auto tilted = tolvane_test::sheetRibbons(network, truth, *own, kTilt);
    const tolvane::g2_system::MultiPatchSurface sheet(own->network(), on_sheet.curves, on_sheet.ribbons);
    const tolvane::g2_system::MultiPatchSurface turned(own->network(), tilted.curves, tilted.ribbons);
    ASSERT_TRUE(sheet.is_valid()) << sheet.error_message();
    ASSERT_TRUE(turned.is_valid()) << turned.error_message();
    ASSERT_EQ(sheet.num_faces(), turned.num_faces());
    // Faces are compared over their parameters, which a face's pieces share as they are cut.
    for (int face = 0; face < sheet.num_faces(); ++face)
        ASSERT_EQ(sheet.face_patches(face).second, turned.face_patches(face).second) << "face " << face;
    const double parted = mostNormalsPart(sheet, turned, !c.lone);
    std::printf("%s: the caller's turned normals part the surfaces by %.3g rad\n", network.name.c_str(), parted);
    EXPECT_GE(parted, 0.5 * kTilt) << "the caller's normals were read over";
    EXPECT_LE(parted, 2 * kTilt) << "the caller's normals turned the quads further than they turn";
}

// The caller's turned normals followed, figures of the quads in the ring, or of the face alone:
// six sides over the hyperboloid's waist in its ring, 0.0895 rad; alone, 0.0633; five sides alone
// there, 0.0656; eight alone on the tilted saddle, cut in two pentagons alike either way, 0.0557;
// four there, 0.0819; six alone on the cone z = 1.5 ρ about ρ = 1, 0.064. While the caller's
// ribbons, leaving the quadric the curves fit, were read off it, the first five parted by 0 rad
// and the cone's by 2.5e-3, made as from the sheet's own ribbons.
const RingCase kCallerCases[] = {
    {"WaistSix", Sheet::Waist, {0.0, 0.0}, 6, 0.8, 0.8},
    {"LoneWaistSix", Sheet::Waist, {0.0, 0.0}, 6, 0.8, 0.8, true},
    {"LoneWaistFive", Sheet::Waist, {0.0, 0.0}, 5, 0.6, 0.5, true},
    {"LoneSaddleEight", Sheet::Saddle, {0.0, 0.0}, 8, 0.6, 0.6, true},
    {"LoneSaddleFour", Sheet::Saddle, {0.0, 0.0}, 4, 0.5, 0.4, true},
    {"LoneConeSix", Sheet::Cone, {0.0, 1.0}, 6, 0.4, 0.3, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt51CallerRibbons, testing::ValuesIn(kCallerCases), caseName<RingCase>);

// Not yet: eight sides in a ring on the tilted saddle, the caller's normals followed, but the
// quads' middles parting by 0.1 to 0.119 rad over six of the eight quads, beyond twice the turn,
// spread round the ring rather than beside one node (0 rad while the caller's ribbons were read
// off the saddle; the 1.68 rad read before that was the cut eight-sided face's, whose first
// piece was taken for a quad).
const RingCase kCallerFaults[] = {
    {"SaddleEight", Sheet::Saddle, {0.0, 0.0}, 8, 0.6, 0.6},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt51CallerRibbons, testing::ValuesIn(kCallerFaults),
                         caseName<RingCase>);

}  // namespace
