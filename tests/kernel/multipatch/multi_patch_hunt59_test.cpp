// G2 multi-patch surfaces over many-sided faces on quadrics whose patch, blended across the quadric
// its own sides fit, folds and is cut across that quadric: faces of 6 to 14 sides (round, thin, an
// L with a reflex corner) in rings of quads on tilted and steep bowls and saddles (the
// asymptotes crossing the face), a parabolic cylinder and an elliptic cylinder; the same with the
// sheet only nearly a quadric (a cubic term of 1e-4, sides moved 1e-5 off it); at 1e-4 and 1e5,
// far out, drawn the other way. Judged by the closed form over every cell of every patch, inside
// the many-sided faces' own pieces, across every seam, by the faces made against the faces drawn,
// and by whether each piece's map from its square runs on without a jump.

#include "interface/multipatch/multipatch_registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "multipatch/many_sided_made.h"
#include "multipatch/multi_patch_surface.h"
#include "multipatch/network_fixtures.h"
#include "multipatch/patch_tears.h"
#include "multipatch/ringed_faces.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt34.h"
#include "support/hard_hunt36.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt40.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <ostream>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HuntNetwork;
using tolvane_test::caseName;
using tolvane_test::Tear;
using tolvane_test::widestTear;

constexpr double kPi = std::numbers::pi;
constexpr int kGrid = 10;

tolvane::test_support::QuarticSheet tiltedSaddle(double cubic = 0.0)
{
    return {.p = 0.4, .q = 0.7, .a = 1.2, .b = 0.2, .c = -0.8, .cubic = cubic};
}

const auto kBowl = [] {
    return tolvane::test_support::quarticSheet({.p = 0.8, .q = -0.5, .a = 1.0, .b = 0.3, .c = 0.6});
};
const auto kSteepBowl = [] {
    return tolvane::test_support::quarticSheet({.p = 1.5, .q = 1.2, .a = 2.0, .b = 0.2, .c = 1.5});
};
const auto kSaddle = [] { return tolvane::test_support::quarticSheet(tiltedSaddle()); };
// Steep, its asymptotic lines through the origin crossing the face's middle.
const auto kSteepSaddle = [] {
    return tolvane::test_support::quarticSheet({.p = 1.2, .q = -0.9, .a = 2.0, .b = 0.3, .c = -1.6});
};
const auto kTrough = [] { return tolvane::test_support::quarticSheet({.p = 0.3, .a = 1.5}); };
const auto kFlatEllipse = [] { return tolvane::test_support::ellipticCylinder(1.0, 0.5); };
std::function<CarriedSurface()> saddleWithCubic(double cubic)
{
    return [cubic] { return tolvane::test_support::quarticSheet(tiltedSaddle(cubic)); };
}

using Outline = tolvane_test::RingFaceOutline;
const auto& round = tolvane_test::roundOutline;
const Outline& kL = tolvane_test::kRingL;

struct FaceCase {
    const char* name;
    std::function<CarriedSurface()> sheet;
    Eigen::Vector2d centre;  // where the outline's origin lies in the sheet's parameters
    Outline outline;
    double across = 1.0;     // the outline's size there
    double off = 0.0;        // the sides moved off the quadric by this share of its unit
    double scale = 1.0;
    bool far = false;
    bool other_way = false;
};

void PrintTo(const FaceCase& c, std::ostream* out) { *out << c.name; }

struct Drawn {
    HuntNetwork network;
    CarriedSurface truth;
};

// The face inside a ring of quads out to 1.4 times its corners' distance from the outline's
// origin, carried onto the sheet moved `off` along its normal, judged by the sheet itself.
Drawn drawn(const FaceCase& c, double off)
{
    const CarriedSurface truth = c.sheet();
    const CarriedSurface carrier = off > 0.0 ? tolvane::test_support::nearlyOn(truth, off) : truth;
    const HuntNetwork network = tolvane_test::ringedFace(
        carrier, truth, c.centre, c.across, c.outline(),
        tolvane_test::turnedHuntPlacement(590000, Eigen::Vector3d(0.45, -0.55, 0.7), c.scale, c.far));
    return {network, truth};
}

tolvane_test::ManySidedMade made(const FaceCase& c, double off)
{
    const Drawn d = drawn(c, off);
    return tolvane_test::expectManySidedOnTheSurfaceOrRefused(d.network, d.truth, 590999, 5, kGrid, c.other_way, {});
}

// ---- One many-sided face in a ring of quads

class MultiPatchHunt59Rings : public tolvane_test::RegistryTest, public testing::WithParamInterface<FaceCase> {};

// Made with every face drawn and no other, on the sheet within 3e-3 of the size and 0.08 rad over
// every cell, the many-sided patches' normal curvatures within 1.5 over the size of the form's,
// no cell turned, its seams closed; or refused, naming the figure it missed.
TEST_P(MultiPatchHunt59Rings, AreMadeOnTheSheetOrRefused) { made(GetParam(), GetParam().off); }

const FaceCase kBowlEight{"BowlEight", kBowl, {0.0, 0.0}, round(8, 0.6, 0.8)};
const FaceCase kBowlNine{"BowlNine", kBowl, {0.0, 0.0}, round(9, 0.5, 0.8)};
const FaceCase kBowlTen{"BowlTen", kBowl, {0.0, 0.0}, round(10, 0.6, 0.8)};
const FaceCase kSteepBowlNine{"SteepBowlNine", kSteepBowl, {0.0, 0.0}, round(9, 0.5, 0.6)};
const FaceCase kSaddleEight{"SaddleEight", kSaddle, {0.0, 0.0}, round(8, 0.6, 0.6)};
const FaceCase kBowlNineWide{"BowlNineWide", kBowl, {0.0, 0.0}, round(9, 0.7, 1.0)};

const FaceCase kRingCases[] = {
    kBowlTen,
    kSteepBowlNine,
    {"TroughThinNine", kTrough, {0.0, 0.0}, round(9, 0.9, 0.25)},
    {"SaddleCubicE4Eight", saddleWithCubic(1e-4), {0.0, 0.0}, round(8, 0.6, 0.6)},
    {"BowlL", kBowl, {0.0, 0.0}, kL, 0.9},
    {"BowlEleven", kBowl, {0.0, 0.0}, round(11, 0.6, 0.8)},
    kBowlNineWide,
};
// Made on the sheet, no cell turned, seams closed to 6e-14 of the size, every face made (figures
// over all patches, then inside the many-sided face's own pieces of five sides or more; before
// the cuts were read off the quadric the face's sides fit and the pieces blended across it, in
// brackets): ten sides on the tilted bowl z = 0.8 x − 0.5 y + x² + 0.6 x y + 0.6 y², cut in two
// hexagons, 6.3e-3 rad (1.9e-7; 0.136 rad and 7.5e-3 of the size off, 0.129 along the sides);
// nine on the steep bowl z = 1.5 x + 1.2 y + 2 x² + 0.4 x y + 1.5 y², 0.0452 (1.6e-6; 0.0646,
// 0.0598 along the sides); nine sides of a thin face 0.9 by 0.25 across the parabolic cylinder
// z = 0.3 x + 1.5 x², 0.041 (2.1e-4; 0.0553, bending 7.45 over the size inside); eight on the
// tilted saddle with 1e-4 of a cubic term, its sides fitting the saddle only nearly, 0.0153, cut
// into pieces of fewer than five sides (0.252 rad, 0.147 along the sides), 1.4e-5 along the
// sides; eleven sides on the tilted bowl, 6.97e-3 (2e-7, bending 2.4e-5 over the size), where while
// the strips' sections fell back onto their circles far across the face its hexagonal piece bent
// 1.91e5 over the size at (0.25, 0.45) of its square, torn there by 3.8e-3 of the unit; nine
// sides 0.7 by 1 on the tilted bowl, 7.83e-3 (5.7e-4, bending 0.106 over the size; 0.26, 0.245
// inside, bending 71.5), where while the strips of a side split at a cut's end each left the
// node along its cross direction averaged over its own run-on, its pieces bent 2.07 over the
// size, one of five sides torn by 0.0249 of the unit. Not run here, to keep the file short: the
// same with 1e-4 of a cubic term, 7.83e-3 (7.4e-4, bending 0.15); ten sides on the tilted saddle
// z = 0.4 x + 0.7 y + 1.2 x² + 0.4 x y − 0.8 y², 0.011 (1.3e-3), at 1e5 far out too, and nine
// 0.0126; eight on z = 1.2 x − 0.9 y + 2 x² + 0.6 x y − 1.6 y² about its origin, where the
// asymptotes cross the face, 0.0249 (0.0528); twelve over the flat side of the elliptic cylinder 1:0.5, 0.0169, and fourteen 0.0192;
// eight on the cone x² + y² = z² reaching within 0.15 of its apex, 3.9e-8; ten on the triaxial
// ellipsoid 1:1.3:2, 4.2e-3; ten on the tilted bowl with 1e-5 of a cubic term or its sides moved
// 1e-5 off it, 6.3e-3 (0.136), and at 1e-4 far out drawn the other way the same; nine on the
// torus of radii 20 and 6, 2.8e-3, and on z = 0.3 sin x sin y, 5e-4. Refused, naming the figure
// (on the bowls, the parabolic cylinder and the saddle as before): an L whose reflex corner
// stands a quarter in from two sides, on the tilted bowl (0.0784 rad from the quadric) and on the
// hyperbolic cylinder (0.128); stars of five and six tips on the bowls, the saddle, the
// parabolic cylinder and the hyperboloid's waist (0.017 to 0.185); twelve and fourteen sides on
// the tilted bowl (0.167, and folding at 58 of 625 samples), twelve on the triaxial ellipsoid
// (0.0172) and on the cone near its apex (folding).
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt59Rings, testing::ValuesIn(kRingCases), caseName<FaceCase>);

// ---- Sheets that are only nearly a quadric

// A normal of a sheet carried a share `off` along the normal of a quadric of unit size turns by at
// most a few times the share (√13 times over these parameters): each face follows the quadric its
// sides fit, and no further from the one drawn on the quadric itself.
constexpr double kNormalPerShare = 10.0;

class MultiPatchHunt59NearlyOn : public tolvane_test::RegistryTest, public testing::WithParamInterface<FaceCase> {};

// Made on the quadric, or refused, as the face drawn on the quadric is; and where made, its
// normals over every cell and inside its many-sided patches within the share's tilt of those of
// the face on the quadric.
TEST_P(MultiPatchHunt59NearlyOn, AreMadeAsOnTheQuadric)
{
    const FaceCase& c = GetParam();
    const tolvane_test::ManySidedMade moved = made(c, c.off);
    const tolvane_test::ManySidedMade exact = made(c, 0.0);
    ASSERT_EQ(moved.made.made.code, exact.made.made.code) << moved.made.made.reason << exact.made.made.reason;
    if (exact.made.made.code != 0)
        return;
    const double tilt = kNormalPerShare * c.off;
    EXPECT_NEAR(moved.made.measure.normal_angle, exact.made.measure.normal_angle, tilt);
    EXPECT_NEAR(moved.inside.normal, exact.inside.normal, tilt);
}

const FaceCase kNearCases[] = {
    {"BowlEightOffE5", kBowl, {0.0, 0.0}, round(8, 0.6, 0.8), 1.0, 1e-5},
};
// Made as on the quadric (figures over all patches, then inside the pieces of five sides or more,
// moved and on it): eight sides on the tilted bowl, its sides moved 1e-5 off it, 9.24e-3 and
// 1.96e-4 rad against 9.25e-3 and 1.98e-4. Not run here, to keep the file short: moved 1e-7,
// 9.25e-3; nine sides on it with 1e-6 and 1e-4 of a cubic term, 8.33e-3 and 3.8e-6 or 1.98e-4
// inside, against 3.1e-6 on the bowl; eight on the tilted saddle moved 1e-6 off it or with 1e-5
// of a cubic term, 0.0153 as on it. Before the cuts were read off the quadric each was made 0.259
// rad off the bowl and 0.252 off the saddle, as on them.
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt59NearlyOn, testing::ValuesIn(kNearCases), caseName<FaceCase>);

// ---- One face at two sizes, far out and drawn the other way

class MultiPatchHunt59Sizes : public tolvane_test::RegistryTest, public testing::WithParamInterface<FaceCase> {};

// The quadric its sides fit, and the cut across it, are read in the face's own size and about its
// own middle: at 1e-4 and at 1e5, each 1e3 sizes out, the same figures, its normal within 1e-4 rad.
TEST_P(MultiPatchHunt59Sizes, KeepTheSameFiguresAtEverySize)
{
    FaceCase c = GetParam();
    c.far = true;
    c.other_way = true;
    c.scale = 1e-4;
    const tolvane_test::ManySidedMade tiny = made(c, 0.0);
    c.scale = 1e5;
    const tolvane_test::ManySidedMade huge = made(c, 0.0);
    tolvane_test::expectTheSameFigures(tiny, huge);
}

const FaceCase kSizeCases[] = {
    kBowlEight,
};
// At 1e-4 and 1e5, 1e3 sizes out, drawn the other way, the same figures: eight sides on the tilted
// bowl 9.25e-3 rad, 1.98e-4 inside. Not run here, to keep the file short: eight sides on the
// tilted saddle, 0.0153; ten on the parabolic cylinder, 0.0221 (8.9e-4 inside).
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt59Sizes, testing::ValuesIn(kSizeCases), caseName<FaceCase>);

// ---- The pieces of a cut face, each one sheet

class MultiPatchHunt59Tears : public tolvane_test::RegistryTest, public testing::WithParamInterface<FaceCase> {};

// A face cut across its quadric is made of pieces each of one sheet: no patch's map from its
// square jumps by more than 1e-9 of the network's unit between points 3e-14 apart.
TEST_P(MultiPatchHunt59Tears, AreMadeOfWholePieces)
{
    const FaceCase& c = GetParam();
    const Drawn d = drawn(c, c.off);
    tolvane::test_support::HardInputRandom random(590999);
    const tolvane_test::Made m =
        tolvane_test::made(tolvane::test_support::drawHuntNetwork(d.network, random, {.other_way = c.other_way}));
    ASSERT_EQ(m.code, 0) << m.reason;
    const auto surface = orn_internal::findMultiPatchSurface(m.surface);
    ASSERT_TRUE(surface);
    const Tear tear = widestTear(*surface, d.network.scale);
    std::printf("%s: patches %d, widest jump %.3g of the unit, in patch %d (%d sides) at (%.6f, %.6f)\n",
                d.network.name.c_str(), surface->num_patches(), tear.jump, tear.patch,
                tear.patch < 0 ? 0 : surface->patch(tear.patch).num_sides(), tear.at.x(), tear.at.y());
    EXPECT_LE(tear.jump, 1e-9) << "a patch tears";
    EXPECT_EQ(delete_g2_multi_patch_surface(m.surface), 0);
}

const FaceCase kTearCases[] = {
    {"SaddleTen", kSaddle, {0.0, 0.0}, round(10, 0.6, 0.6)},
    {"FlatEllipseTwelve", kFlatEllipse, {kPi / 2, 0.0}, round(12, 1.1, 0.6)},
    kBowlNine,
    kBowlTen,
    kSaddleEight,
    {"TroughEight", kTrough, {0.0, 0.0}, round(8, 0.6, 0.8)},
    kSteepBowlNine,
    {"SteepSaddleEightAcrossAsymptotes", kSteepSaddle, {0.0, 0.0}, round(8, 0.5, 0.5)},
    kBowlEight,
    {"BowlEightTinyFarOtherWay", kBowl, {0.0, 0.0}, round(8, 0.6, 0.8), 1.0, 0.0, 1e-4, true, true},
    kBowlNineWide,
};
// Whole to 8e-14 of the unit: ten sides on the tilted saddle cut into a heptagon and a piece of
// five sides, and twelve over the flat side of the elliptic cylinder 1:0.5 cut into pieces of
// eight and six sides; nine and ten sides on the tilted bowl, eight on the tilted saddle, eight on
// the parabolic cylinder z = 0.3 x + 1.5 x², nine on the steep bowl and eight about the crossing
// of the asymptotes of z = 1.2 x − 0.9 y + 2 x² + 0.6 x y − 1.6 y², to 1.3e-13. While a strip's
// section stepped onto the sheet along its frame's normal, and fell back onto its circle where
// that line passed the sheet by, those pieces tore where a strip read far across the face (0.64
// to 1.5 of the unit across) crossed that line: by 0.0198, 3.6e-3, 6.3e-3, 3.7e-3, 5.4e-5 and
// 3e-3 of the unit. Eight sides on the tilted bowl, the same at 1e-4 far out drawn the other way,
// and nine 0.7 by 1 on it, to 3.2e-13: each has a piece of five sides with a run of two in line
// (the face's side split at the cut's end), whose patch passes from the one side's strip to the
// other's along the line through the node between them. While each strip left the node along its
// cross direction averaged over arc lengths s ± h of its own curve, which past the node is its
// end's run-on rather than the other side's curve, the two parted there by 0.056 of the unit a
// quarter of it across, and the pieces tore along that line, at (0.479, 0.5) and (0.459, 0.5) of
// their squares, by 0.0253 and 0.0249 of the unit. Not run here, to keep the file short: nine on
// the tilted saddle; nine of a thin face on the parabolic cylinder; eight on the tilted bowl 0.9
// by 0.2; eight on the cone x² + y² = z² near its apex; ten on the triaxial ellipsoid; eight on
// the tilted bowl with its sides moved 1e-5 off it.
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt59Tears, testing::ValuesIn(kTearCases), caseName<FaceCase>);

}  // namespace
