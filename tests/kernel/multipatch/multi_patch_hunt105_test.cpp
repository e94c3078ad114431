// Faces in rings of quads on quadrics other than the ellipsoid, small and nearly flat, so that
// their sides leave a family of quadrics open while every curve of the network lies on one:
// cylinders round and elliptic, a cone, a hyperboloid of one sheet, paraboloids round and saddled,
// and a cone whose nodes are moved 1e-6 off it; and thin bands of quads round a cone and round
// an ellipsoid beside its equator, whose rims run nearly in one plane.
// Placed turned at 1e-4, 1 and 1e5, far out, drawn the other way. Judged by the closed form over
// every cell and inside the face's own patches, or refused naming the figure missed.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "multipatch/many_sided_made.h"
#include "multipatch/ringed_faces.h"
#include "support/hard_hunt12.h"
#include "support/hard_hunt15.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt34.h"
#include "support/hard_hunt40.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

using tolvane::test_support::CarriedSurface;

struct QuadricFace {
    const char* name;
    std::function<CarriedSurface()> sheet;
    Eigen::Vector2d centre;
    double across;
    int sides;
    double scale = 1.0;
    bool far = false;
    bool other_way = false;
};

void PrintTo(const QuadricFace& c, std::ostream* out) { *out << c.name; }

class MultiPatchFlatFacesOnQuadrics : public tolvane_test::RegistryTest,
                                      public testing::WithParamInterface<QuadricFace> {};

TEST_P(MultiPatchFlatFacesOnQuadrics, AreOnTheSheetOrRefused)
{
    const QuadricFace& c = GetParam();
    const CarriedSurface sheet = c.sheet();
    const tolvane::test_support::HuntNetwork network = tolvane_test::ringedFace(
        sheet, sheet, c.centre, c.across, tolvane_test::roundOutline(c.sides, 1.0, 1.0)(),
        tolvane_test::turnedHuntPlacement(1050001, Eigen::Vector3d(-0.3, 0.8, 0.5), c.scale, c.far));
    tolvane_test::expectManySidedOnTheSurfaceOrRefused(network, sheet, 1050002, c.sides, 10, c.other_way, {});
}

const auto kCylinder = [] { return tolvane::test_support::unitCylinder(); };
const auto kEllipticCylinder = [] { return tolvane::test_support::ellipticCylinder(2.0, 0.5); };
const auto kCone = [] { return tolvane::test_support::cone(0.8); };
const auto kHyperboloid = [] { return tolvane::test_support::hyperboloid(); };
const auto kBowl = [] { return tolvane::test_support::quarticSheet({.a = 1.0, .c = 1.0}); };
const auto kSaddle = [] { return tolvane::test_support::quarticSheet({.a = 0.6, .c = -0.9}); };
const auto kNearCone = [] { return tolvane::test_support::nearlyOn(tolvane::test_support::cone(0.8), 1e-6); };

const QuadricFace kFaces[] = {
    {"CylinderQuad", kCylinder, {0.0, 0.0}, 0.3, 4},
    {"CylinderFiveHugeFarOtherWay", kCylinder, {0.0, 0.0}, 0.05, 5, 1e5, true, true},
    {"EllipticCylinderSeven", kEllipticCylinder, {0.5, 0.0}, 0.5, 7},
    {"EllipticCylinderQuadTinyFar", kEllipticCylinder, {1.5, 0.0}, 0.02, 4, 1e-4, true},
    {"ConeFive", kCone, {0.0, 1.5}, 0.4, 5},
    {"HyperboloidQuadFar", kHyperboloid, {0.7, 0.8}, 0.03, 4, 1.0, true},
    {"BowlFiveOffAxis", kBowl, {0.8, 0.3}, 0.3, 5},
    {"SaddleQuad", kSaddle, {0.0, 0.0}, 0.4, 4},
    {"NearConeNineSmallOtherWay", kNearCone, {0.5, 2.0}, 0.05, 9, 1.0, false, true},
};
// Made on the sheet, every figure as on main but where the face's sides leave a family of
// quadrics open and it now takes the network's: five sides 0.05 across on the cylinder at 1e5 far
// out, 6.8e-6 of the size and 3.4e-4 rad off on main, 8.9e-9 and 5.9e-7 here; the quad 0.03 across
// on the hyperboloid far out, 4.1e-6 and 2.0e-4 rad on main, 2.6e-8 and 1.7e-6 here; nine on the
// cone moved off it, 3.9e-6 and 3.3e-4 rad on main, 2.3e-6 and 2.8e-6 here. Not run here, to keep
// the file short: nine sides 0.05 across on the ellipsoid 1 : 1.3 : 0.7 drawn the other way, made
// 3.0e-7 of the size and 1.5e-5 rad off on main, 1.6e-7 and 8.5e-6 here.
INSTANTIATE_TEST_SUITE_P(Faces, MultiPatchFlatFacesOnQuadrics, testing::ValuesIn(kFaces),
                         tolvane_test::caseName<QuadricFace>);

// Not yet, and the same on main: triangles as wide as the sheet's parameters' unit in a ring of
// quads, made within 3e-3 of the size and 0.08 rad but bending otherwise than the sheet. On the
// saddle drawn the other way a patch's normal curvature stands 17.9 over the size off the sheet's
// (1.5 allowed), 2.1e-4 of the size and 0.021 rad off; on the bowl at 1e5 far out 3.46, 9.8e-5 and
// 0.0100 rad; on the elliptic cylinder 2 : 0.5 drawn the other way the form jumps 0.0983 over the
// size across a seam (0.05 allowed).
// On the saddle and the bowl the quads of the ring, whose outer sides are their own, fold blended
// across the network's quadric (at 36 to 80 of 625 samples) and plainly alike (the saddle's at 39
// and 39, 46 and 46), across their middles, and are cut; their pieces are held to nothing, and the
// saddle's quad piece bends 4.47 off its form (12.4 over its own size) 0.031 rad off. The quads
// run twelve times as long as they are wide, and the face's width over the domain's runs 2.5 to
// 5.7 along the saddle's first quad's outer side and 5.9 to 2.3 along its inner one: carried
// across by the widest ratio, each long side's strip reaches past the other by up to twice the
// face's width there, and the strips cross. Carried as far as the face is wide along the side
// (a quadratic fit of the ratio), the saddle's ring is made whole, 1.7e-5 of the size and 2.0e-3
// rad off, but the bowl's ring still folds (at 26 and 33 of 625 samples), and the fit, read at the
// other sides' sampled points, makes surfaces drawn the other way, listed in another order or
// moved far out another surface (by 1e-6 to 4.6e-4 of the size). Held to
// the quadric's normal within 1e-2 rad, the pieces are refused naming the turn, but so are quads
// of bands round a cylinder cut at a hole or a steep rim, whose plain pieces stand up to 0.079 rad
// off and are made. On the elliptic cylinder every face is held
// to it: a quad of the ring keeps the normal to 5.9e-4 rad and meets the quad beside it across
// curve 20008 within 4.8e-4 of normal curvature at the seam's samples, but bends 0.045 off the
// cylinder's form a twentieth of its square in from that side, which the seam check does not read.
const QuadricFace kFaceFaults[] = {
    {"SaddleTriangleOtherWay", kSaddle, {0.1, 0.3}, 1.0, 3, 1.0, false, true},
    {"BowlTriangleHugeFar", kBowl, {0.6, -0.2}, 1.0, 3, 1e5, true},
    {"EllipticCylinderTriangleOtherWay", kEllipticCylinder, {0.9, 0.1}, 1.0, 3, 1.0, false, true},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchFlatFacesOnQuadrics, testing::ValuesIn(kFaceFaults),
                         tolvane_test::caseName<QuadricFace>);

// `faces` quads of `step` rad round the cone ρ = `low` z between z = 1 and 1 + `high`, or round the
// ellipsoid 1 : 1.3 : 0.7 between the latitudes `low` and `high`.
struct ThinBand {
    const char* name;
    bool cone;
    double low;
    double high;
    int faces;
    double step;
    double scale;
    bool far;
    bool other_way;
};

void PrintTo(const ThinBand& c, std::ostream* out) { *out << c.name; }

class MultiPatchThinQuadricBands : public tolvane_test::RegistryTest, public testing::WithParamInterface<ThinBand> {};

// Made on the cone or the ellipsoid within 3e-3 of the size and 0.08 rad of its normal over every
// cell, the seams closed: every figure here is the same on main.
TEST_P(MultiPatchThinQuadricBands, AreOnTheSheet)
{
    const ThinBand& c = GetParam();
    const Eigen::Vector3d axes(1.0, 1.3, 0.7);
    const tolvane::test_support::HuntPlacement placed =
        tolvane_test::turnedHuntPlacement(1050003, Eigen::Vector3d(0.6, 0.2, -0.7), c.scale, c.far);
    tolvane::test_support::HuntNetwork network =
        c.cone ? tolvane::test_support::coneBand(c.low, c.high, c.faces, c.step, placed)
               : tolvane::test_support::ellipsoidBand(axes, c.low, c.high, c.faces, c.step, placed);
    if (!c.cone)
        tolvane_test::setEllipsoidTruth(network, axes);
    const tolvane_test::HuntMade made = tolvane_test::makeHuntSurface(network, 1050004, 10, {.other_way = c.other_way});
    tolvane_test::printHuntSurface(network, made, true);
    tolvane_test::expectOnTheSurface(network, made, 3e-3, 0.08);
}

const ThinBand kThinBands[] = {
    {"ConeHugeFarOtherWay", true, 0.8, 0.02, 4, 0.4, 1e5, true, true},
    {"EllipsoidAcrossTheEquatorHugeFarOtherWay", false, -0.01, 0.02, 5, 0.8, 1e5, true, true},
    {"EllipsoidBelowTheEquatorOtherWay", false, -0.3, 0.05, 8, 0.5, 1.0, false, true},
};
INSTANTIATE_TEST_SUITE_P(Bands, MultiPatchThinQuadricBands, testing::ValuesIn(kThinBands),
                         tolvane_test::caseName<ThinBand>);

} // namespace
