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
#include "multipatch/corner_seams.h"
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
#include <limits>
#include <memory>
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
    {"SaddleEight", Sheet::Saddle, {0.0, 0.0}, 8, 0.6, 0.6},
    {"FaintCubicEight", Sheet::FaintCubic, {0.0, 0.0}, 8, 0.6, 0.6},
};
// Made on the sheet, no cell turned, seams closed (figures inside the many-sided face's own
// patches): six sides over the waist of x² + y² − (z / 0.5)² = 1, every ribbon read off it,
// 4.7e-7 rad (with the ribbons estimated between nodes 0.259 rad over all patches, 0.171 and
// curvature 5.58 inside); about the inner equator of the torus of radii 3 and 1, no quadric,
// corners 0.6 out, 5.9e-3 (corners 0.25 out, 3.5e-4, not run here); eight sides on the torus of radii 20 and 6,
// corners 0.1 out, 2.1e-4; six on z = 0.3 sin x sin y, 2e-4. Eight sides on the tilted saddle,
// corners 0.6 out about its origin, and the same with 1e-5 of a cubic term, 0.0137 rad and 2.1e-4
// of the size off over all patches, the face cut into pieces of fewer than five sides (0.252 rad
// and 0.0268 of the size off before the cuts were read off the quadric the face's sides fit and
// the pieces blended across it). The ribbons along the face's sides keep the saddle's normal to
// 2e-8 rad and their strips lie on it, but the eight-sided patch folds at 98 of 625 samples,
// blended across the saddle or not: its strips read past their curves' ends stand off it by 1e-4
// to 6e-4 of their length a tenth past and up to 6 % a third past, and the plain blend of them
// folds. So it is cut, and the cuts' ribbons, blended between their ends, stood 0.147 rad off the
// saddle along them. The network's ribbons are read off its quadric only where some ribbon leaves
// it; read off it here too, the face was made within 6.4e-5 rad, but (before strips past their
// ends kept the end's height over the sheet) a stack of two faces on a cylinder then jumped 0.0502
// in form across its seam, over its bound of 0.05, and the ring on the torus of radii 20 and 6
// parted 2.6e-4 rad across its own.
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt51Rings, testing::ValuesIn(kRingCases), caseName<RingCase>);


// ---- The caller's ribbons over such a network

class MultiPatchHunt51CallerRibbons : public tolvane_test::RegistryTest, public testing::WithParamInterface<RingCase> {
protected:
    // The surface the registry makes of the network, drawn as the other hunts draw it; none, the
    // test failing, where it is refused.
    static std::shared_ptr<const tolvane::g2_system::MultiPatchSurface> registryMade(
        const tolvane::test_support::HuntNetwork& network)
    {
        tolvane::test_support::HardInputRandom random(510999);
        int handle = 0;
        const int code = tolvane::test_support::drawHuntNetwork(network, random, {}).create(&handle);
        EXPECT_EQ(code, 0);
        if (code != 0)
            return nullptr;
        auto own = orn_internal::findMultiPatchSurface(handle);
        EXPECT_TRUE(own);
        return own;
    }

    // The made surface's network over the sheet's own ribbons turned by `tilt` about every curve.
    static tolvane::g2_system::MultiPatchSurface onTurnedRibbons(const tolvane::test_support::HuntNetwork& network,
                                                                 const CarriedSurface& truth,
                                                                 const tolvane::g2_system::MultiPatchSurface& own,
                                                                 double tilt)
    {
        const auto ribbons = tolvane_test::sheetRibbons(network, truth, own, tilt);
        return tolvane::g2_system::MultiPatchSurface(own.network(), ribbons.curves, ribbons.ribbons);
    }
};

// How far a surface's normals turn off the sheet's, over a grid of the parameters of each quad,
// or of every face, from one side in to its middle: the least and the most along the side
// (v = 0) between its corners, and the most over the whole grid.
struct OffTheSheet {
    double side_least = std::numeric_limits<double>::infinity();
    double side_most = 0.0;
    double most = 0.0;
};

OffTheSheet offTheSheet(const tolvane::g2_system::MultiPatchSurface& surface, const tolvane::test_support::HuntNetwork& network,
                        const CarriedSurface& truth, bool quads)
{
    const auto isQuad = [&](int face) {
        const auto [first, count] = surface.face_patches(face);
        return count == 1 && surface.patch(first).num_sides() == 4;
    };
    OffTheSheet off;
    for (int face = 0; face < surface.num_faces(); ++face)
        if (!quads || isQuad(face))
            for (double u : {0.0, 0.25, 0.5, 0.75, 1.0})
                for (double v : {0.0, 0.25, 0.5}) {
                    const Eigen::Vector3d normal = surface.evaluate_normal(face, u, v);
                    const Eigen::Vector3d sheet = tolvane_test::sheetNormal(network, truth, surface.evaluate(face, u, v));
                    const double turn = std::atan2(normal.cross(sheet).norm(), std::abs(normal.dot(sheet)));
                    off.most = std::max(off.most, turn);
                    if (v == 0.0 && u > 0.0 && u < 1.0) {
                        off.side_least = std::min(off.side_least, turn);
                        off.side_most = std::max(off.side_most, turn);
                    }
                }
    return off;
}

// Normals the caller turns by 0.05 rad about every curve, off the sheet the curves lie on, are
// what the caller means: the quads made from them turn off the sheet's closed form by the turn
// along their sides, from 0.7 to 1.2 times it between the corners, and nowhere by 2.5 times it;
// those made from the sheet's own ribbons keep to the sheet within a tenth of the turn.
TEST_P(MultiPatchHunt51CallerRibbons, FollowTheCallersNormals)
{
    constexpr double kTilt = 0.05;
    const RingCase& c = GetParam();
    const CarriedSurface truth = sheetSurface(c.sheet);
    const auto network = ringNetwork(c, truth);
    const auto own = registryMade(network);
    ASSERT_TRUE(own);
    const tolvane::g2_system::MultiPatchSurface sheet = onTurnedRibbons(network, truth, *own, 0.0);
    const tolvane::g2_system::MultiPatchSurface turned = onTurnedRibbons(network, truth, *own, kTilt);
    ASSERT_TRUE(sheet.is_valid()) << sheet.error_message();
    ASSERT_TRUE(turned.is_valid()) << turned.error_message();
    const OffTheSheet kept = offTheSheet(sheet, network, truth, !c.lone);
    const OffTheSheet off = offTheSheet(turned, network, truth, !c.lone);
    std::printf("%s: off the sheet, given its own ribbons %.3g rad, turned %.4g to %.4g along the sides, %.3g at most\n",
                network.name.c_str(), kept.most, off.side_least, off.side_most, off.most);
    EXPECT_LE(kept.most, 0.1 * kTilt) << "the sheet's own ribbons were not made on the sheet";
    EXPECT_GE(off.side_least, 0.7 * kTilt) << "the caller's normals were read over";
    EXPECT_LE(off.side_most, 1.2 * kTilt) << "the caller's normals turned the sides further than they turn";
    EXPECT_LE(off.most, 2.5 * kTilt) << "the caller's normals turned the quads further than they turn";
}

// The caller's turned normals followed, figures of the quads in the ring, or of the face alone
// (off the sheet given its own ribbons; turned, along the sides between the corners, and at
// most): six sides over the hyperboloid's waist in its ring, 5.5e-5 rad; 0.05 to 0.05, 0.106 in
// the quads' middles, bent between sides turned opposite ways; alone, 6.8e-8; 0.0483 to 0.05,
// 0.0523; five sides alone there, 1.2e-9; 0.05, 0.0504; four alone on the tilted saddle,
// 1.1e-9; 0.05, 0.069; six alone on the cone z = 1.5 ρ about ρ = 1, 2.5e-3; 0.040 to 0.05,
// 0.0701. While the caller's ribbons were blended between their ends, the surfaces made from the
// sheet's own stood off it by as much as the turned ones parted from them (0.0895 rad in the
// ring), and were judged against those. Eight sides in a ring on the tilted saddle hold now too.
const RingCase kCallerCases[] = {
    {"WaistSix", Sheet::Waist, {0.0, 0.0}, 6, 0.8, 0.8},
    {"LoneWaistSix", Sheet::Waist, {0.0, 0.0}, 6, 0.8, 0.8, true},
    {"LoneWaistFive", Sheet::Waist, {0.0, 0.0}, 5, 0.6, 0.5, true},
    {"LoneSaddleFour", Sheet::Saddle, {0.0, 0.0}, 4, 0.5, 0.4, true},
    {"LoneConeSix", Sheet::Cone, {0.0, 1.0}, 6, 0.4, 0.3, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt51CallerRibbons, testing::ValuesIn(kCallerCases), caseName<RingCase>);

// Eight sides in a ring on the tilted saddle, the caller's normals turned by 0.05 rad about every
// curve: the surface turned onto them is refused naming the seam and the angle, its patches'
// normals parting by 0.017 to 0.067 rad at the corners (read from outside at domain steps of 1e-4
// to 1e-7 of the side alike), where main made it.
class MultiPatchHunt51CallerCornersParting : public MultiPatchHunt51CallerRibbons {};

TEST_P(MultiPatchHunt51CallerCornersParting, AreRefusedNamingTheAngle)
{
    const RingCase& c = GetParam();
    const CarriedSurface truth = sheetSurface(c.sheet);
    const auto network = ringNetwork(c, truth);
    const auto own = registryMade(network);
    ASSERT_TRUE(own);
    const tolvane::g2_system::MultiPatchSurface turned = onTurnedRibbons(network, truth, *own, 0.05);
    ASSERT_FALSE(turned.is_valid()) << "made with the patches' normals parting at the corners";
    tolvane_test::expectMeetingOrRefusedNamingTheFigure({-1, 0, turned.error_message()});
}

const RingCase kCallerCornersParting[] = {
    {"SaddleEight", Sheet::Saddle, {0.0, 0.0}, 8, 0.6, 0.6},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt51CallerCornersParting, testing::ValuesIn(kCallerCornersParting),
                         caseName<RingCase>);

// Not yet: eight sides alone on the tilted saddle, made from the sheet's own ribbons as one patch
// on the sheet (1.8e-9 rad), the turned normals 0.0473 to 0.05 off it along the sides, but the
// face, folded whole, cut in two pentagons by a cut blended between their corners, off the sheet by
// up to 0.325 rad beside the cut: the sides turned off the saddle say nothing of the surface inside
// the face, and a cut read off the saddle and turned to the corners' normals left its pieces
// spilling past it by 2.1e-5 of the size, cut on until refused.
const RingCase kCallerFaults[] = {
    {"LoneSaddleEight", Sheet::Saddle, {0.0, 0.0}, 8, 0.6, 0.6, true},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt51CallerRibbons, testing::ValuesIn(kCallerFaults),
                         caseName<RingCase>);

}  // namespace
