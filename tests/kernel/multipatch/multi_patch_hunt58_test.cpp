// G2 multi-patch surfaces over faces whose sides are straight lines, the rulings of the sheet they
// lie on, or nearly: four lines bounding a skew quad lie on every quadric of a pencil, and the cuts
// across such a face read their ribbons off the member the lines' ribbons pick. Lone quads,
// triangles and pentagons with some lines on z = k x y (steep, flat, off-centre, far out along its
// rulings), on z = k (x + a y)(x − b y) over its rulings, which stand at no right angle (tilted
// too), and on hyperboloids of one sheet over both families of rulings; strips and grids of them;
// lines drawn unevenly, over many spans, the other way round; sides bowed off straight by 1e-10
// to 1e-5 of their length within the sheet, about the fit's own rounding; the caller's ribbons
// along the lines, the sheet's own or turned off it by 3e-3 to 0.1 rad. At 1e-4, 1 and 1e5, far
// out. Judged by the closed form over every cell, along every side, across every seam, and by the
// faces made against the faces drawn.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/sheet_ribbons.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt36.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt49.h"
#include "support/hard_hunt50.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::ParameterSheet;
using tolvane_test::caseName;

tolvane::test_support::HuntPlacement placed(double scale, bool far)
{
    return tolvane_test::turnedHuntPlacement(580000, Eigen::Vector3d(0.5, 0.7, -0.4), scale, far);
}

using tolvane::test_support::skewRulingsSheet;
using tolvane::test_support::xySheet;

// ---- Lone faces with lines for sides

const std::vector<Eigen::Vector2d> kSquare = {{-1.0, -1.0}, {1.0, -1.0}, {1.0, 1.0}, {-1.0, 1.0}};
// Two sides along the rulings, the third across them.
const std::vector<Eigen::Vector2d> kTriangle = {{-1.0, -1.0}, {1.0, -1.0}, {-1.0, 1.0}};
// Four sides along the rulings, a corner cut off across them.
const std::vector<Eigen::Vector2d> kPentagon = {{-1.0, -1.0}, {1.0, -1.0}, {1.0, 0.3}, {0.3, 1.0}, {-1.0, 1.0}};

using LoneCase = tolvane::test_support::OutlinedFaceCase;

class MultiPatchHunt58LoneFaces : public tolvane_test::RegistryTest, public testing::WithParamInterface<LoneCase> {};

// Made as one face (as expectOnTheSurface counts them), on the sheet over every cell, along its
// sides and across its cuts' seams, as expectOnTheSheet judges.
TEST_P(MultiPatchHunt58LoneFaces, AreMadeOnTheSheet)
{
    const LoneCase& c = GetParam();
    const HuntNetwork n = tolvane::test_support::laidFace(c.outline, c.sheet(), placed(c.scale, c.far));
    SCOPED_TRACE(n.name.substr(0, 300));
    const tolvane_test::HuntMade m =
        tolvane_test::makeHuntSurface(n, 580001, 12, c.drawing, tolvane::test_support::SeamDifferences::Extrapolated);
    tolvane_test::printHuntSurface(n, m, true);
    ASSERT_EQ(m.made.code, 0) << m.made.reason;
    tolvane_test::expectOnTheSheet(c.name, n, m);
}

const HuntDrawing kUneven = {.uneven_speed = true, .uneven_spans = true};
const HuntDrawing kOtherWay = {.other_way = true};
const HuntDrawing kUnevenOtherWay = {.uneven_speed = true, .uneven_spans = true, .other_way = true};

const auto kXY = [] { return xySheet(1.0, {0.0, 0.0}, 2.0); };
const auto kXYOffCentre = [] { return xySheet(1.3, {0.5, -0.75}, 1.5); };
const auto kXYSteep = [] { return xySheet(6.0, {0.1, 0.2}, 0.8); };
const auto kXYFlat = [] { return xySheet(0.02, {0.0, 0.0}, 2.0); };
const auto kXYFarAlong = [] { return xySheet(1.0, {3.0, 2.5}, 0.7); };
const auto kSkew = [] { return skewRulingsSheet(1.0, 0.3, 2.0, 0.0, 0.0, {0.2, -0.4}, 1.5); };
const auto kSkewTilted = [] { return skewRulingsSheet(-0.7, 1.5, 0.2, 0.8, -1.1, {-0.5, 0.3}, 1.2); };
using tolvane::test_support::hyperboloidRulingsSheet;
const auto kHyperboloid = [] { return hyperboloidRulingsSheet(1.0, 0.7, 0.8, {0.3, -0.1}, 0.5); };
const auto kHyperboloidOut = [] { return hyperboloidRulingsSheet(1.0, 1.0, 1.0, {0.2, 1.4}, 0.4); };

// Each holds, on the sheet as expectOnTheSheet judges: a lone quad on z = 0.02 x y over
// [−2, 2]², its lines turning the normal by 0.04 rad at most, 1.5e-8 rad; on the tilted
// z = 0.8 x − 1.1 y − 0.7 (x + 1.5 y)(x − 0.2 y) over its rulings at 1e-4 far out, 7.0e-7 rad
// and 1.9e-14 of the size (0.076 and 1.6e-3 before the uncut quad was blended across the member
// of the pencil its lines' ribbons pick); a pentagon on z = x y over [−2, 2]², four of its sides
// rulings and one cutting a corner off across them, 0.0184 rad and 9.8e-5 of the size off; a
// pentagon over the rulings of x² + (y / 0.7)² − (z / 0.8)² = 1, its lines drawn unevenly over
// many spans, 2.1e-8 rad; a quad on z = x y over [−2, 2]² at 1e5 drawn the other way, 2.1e-8 rad
// (refused as folding, 3.14 rad off, before the cuts across it were laid as the sections of the
// member of the pencil its lines' ribbons pick, with that member's forms at their ends); a quad
// on the tilted z = 0.8 x − 1.1 y − 0.7 (x + 1.5 y)(x − 0.2 y) over its rulings, drawn unevenly
// the other way, 2.6e-8 rad (1.6e-3 of the size and 0.076 rad off while the uneven drawing drew
// its lines off the sheet). Blended across and held to the hyperbolic paraboloid of the pencil its
// lines lie on, where their ribbons, estimated from the corners, keep to no member of it: a quad
// on z = x y over [2.3, 3.7] × [1.8, 3.2], out along its rulings, 1.5e-8 rad (1.3e-3 of the size
// and 0.0287 rad off before, 0.0259 along its sides); a triangle of two rulings of z = x y over
// [−2, 2] and the parabola across them, 2.1e-8 rad and 3.6e-10 of the size (0.0318 and 0.666 rad,
// 0.907 along its sides, made so as sound).
const LoneCase kLoneCases[] = {
    {"XYQuadFlat", kSquare, kXYFlat},
    {"XYQuadHugeOtherWay", kSquare, kXY, 1e5, false, kOtherWay},
    {"SkewQuadTiltedTinyFar", kSquare, kSkewTilted, 1e-4, true},
    {"XYPentagon", kPentagon, kXY},
    {"HyperboloidPentagonUneven", kPentagon, kHyperboloid, 1.0, false, kUneven},
    {"SkewQuadTiltedUnevenOtherWay", kSquare, kSkewTilted, 1.0, false, kUnevenOtherWay},
    {"XYQuadFarAlongTheRulings", kSquare, kXYFarAlong},
    {"XYTriangle", kTriangle, kXY},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt58LoneFaces, testing::ValuesIn(kLoneCases), caseName<LoneCase>);

// Not yet, alike before the cuts across four lines read their ribbons off the member of the
// pencil the lines' ribbons pick (figures then in brackets where they differ), and before the
// uncut quad was blended across that member (figures then after "was"):
// - The lone quad on z = x y over [−2, 2]² placed turned otherwise than the doubtful grids place
//   it, at 1 and at 1e-4 far out drawn unevenly over many spans: its cuts now lie on the member
//   to the rounding, and each piece is made, but the surface is refused as "the patches of face
//   0 meet with normal curvatures 0.275 (0.0827 at 1e-4) times the size apart along a cut across
//   face 0 (at 0.0625 of its length)", beside the 3° corner of a sliver triangle near the
//   saddle's middle, after the whole face and its pieces folded at 36 to 161 of 625 samples, 3.14
//   rad off the member, and were cut into 14: the sliver (and one of 8.3°) is cut from the point
//   where a cut bending a little into its piece was halved, whose best cut leaves it however sharp
//   (refused there below the piece's sharpest corner, the seams part by 0.0873, 0.0301 at 1e-4,
//   still more than 0.02). Before the cuts were laid as the member's sections (with
//   its forms at their ends, not the forms a halved line's ribbon blends between its ends), the
//   third cut stood 0.309 off the member halfway, its piece spilled past it by 1.6e-4 and the
//   cuts ran out, refused as "the patch of face 0 folds (its normal turns over) at 137 of 625
//   samples and turns its normal 3.14 rad from the quadric its sides lie on" (was 65 of 625,
//   blended across no sheet); before that, made so 1.16 rad and 0.048 of the size off the
//   sheet, 0.441 rad along its sides (0.974 rad at 1e-4). Placed as the doubtful grids place
//   it, its first cuts alike, it ends in five pieces that hold.
// - Refused as a face that "wraps round more than a right angle from its mean normal", naming a
//   cut's turn within the surface, where every side is a line turning by nothing: a quad on
//   z = 1.3 x y over [−1, 2] × [−2.25, 0.75], side 4 −0.0332 rad (0.00309); on z = 6 x y over
//   [−0.7, 0.9] × [−0.6, 1], side 5 −0.0702 (0.0118); on z = (x + 0.3 y)(x − 2 y) over its
//   rulings, side 4 −0.101 (−0.107); a triangle of two of its rulings and a curve across them
//   drawn the other way, side 2 −0.294 (−1.72 before it was held to its pencil's hyperbolic
//   paraboloid).
// - Made off the sheet beyond expectOnTheSheet's 1e-3 of the size and 2e-2 rad (1e-2 along the
//   sides): on x² + (y / 0.7)² − (z / 0.8)² = 1 over its rulings, 7.1e-3 and 0.0532 rad (was 6.9e-3 and
//   0.053), 0.0646 along its sides; on x² + y² − z² = 1 out along its rulings (w − u 0.4 to 2), at
//   1e5 far out, 3.0e-3 (was 2.9e-3) and 0.0249 rad, 0.0314 along its sides.
const LoneCase kLoneFaults[] = {
    {"XYQuad", kSquare, kXY},
    {"XYQuadTinyFarUneven", kSquare, kXY, 1e-4, true, kUneven},
    {"XYQuadOffCentre", kSquare, kXYOffCentre},
    {"XYQuadSteep", kSquare, kXYSteep},
    {"SkewQuad", kSquare, kSkew},
    {"SkewTriangleOtherWay", kTriangle, kSkew, 1.0, false, kOtherWay},
    {"HyperboloidQuad", kSquare, kHyperboloid},
    {"HyperboloidQuadOutHugeFar", kSquare, kHyperboloidOut, 1e5, true},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt58LoneFaces, testing::ValuesIn(kLoneFaults),
                         caseName<LoneCase>);

// ---- Strips and grids of such faces

class MultiPatchHunt58Grids : public tolvane_test::RegistryTest,
                              public testing::WithParamInterface<tolvane_test::GridCase> {};

// Made with their own faces and no other, covering their area, on the surface over every cell and
// their seams closed, as expectTheirOwnFacesOnly judges.
TEST_P(MultiPatchHunt58Grids, MakeTheirOwnFacesOnly)
{
    tolvane_test::expectGridsMadeWithTheirOwnFaces(
        GetParam(), tolvane_test::gridPlacement(GetParam().place, 580002, Eigen::Vector3d(-0.6, 0.3, 0.7)), 580003);
}

using Place = tolvane_test::GridPlace;
using tolvane_test::centredGrid;

const auto kXYSurface = [] { return xySheet(1.0, {0.0, 0.0}, 1.0).surface; };
const auto kSkewSurface = [] { return skewRulingsSheet(1.0, 0.3, 2.0, 0.0, 0.0, {0.0, 0.0}, 1.0).surface; };
const auto kSkewTiltedSurface = [] { return skewRulingsSheet(-0.7, 1.5, 0.2, 0.8, -1.1, {0.0, 0.0}, 1.0).surface; };
const auto kHyperboloidSurface = [] { return hyperboloidRulingsSheet(1.0, 0.7, 0.8, {0.0, 0.0}, 1.0).surface; };

// Each holds, made with its own faces only, covering their area: on z = x y a column of three
// quads 2 wide off its centre, drawn the other way, 4.5e-3 rad; over the rulings of
// z = (x + 0.3 y)(x − 2 y) a strip of three, 0.0436 rad and 6.5e-4 of the size (0.166 rad and
// 3.8e-3 before the cuts across its lines read their ribbons off the member of the pencil the
// lines' ribbons pick), a grid of 2 × 2 at 1e-4 far out, 0.0259 and 7.9e-4 (0.256 and 4.0e-3),
// over the tilted sheet's a grid of 3 × 3 at 1e5, 2.9e-3 rad; over the rulings of
// x² + (y / 0.7)² − (z / 0.8)² = 1 a strip of three, 0.0111 rad, and a grid of 2 × 2 drawn the
// other way, 6.1e-3. A strip of three quads on z = 4 x y over [−0.6, 0.6] × [−0.3, 0.9], 4.8e-4
// of the size and 0.0184 rad, its form jumping 1.4e-4 across its seams (1.1 rad and 8.7e-3 before
// the cuts across its lines read their ribbons off the member of the pencil the lines' ribbons
// pick, and its form then jumping 0.159 times the size across a seam when first drawn).
const tolvane_test::GridCase kGridCases[] = {
    {"XYColumn3OffCentreOtherWay", kXYSurface, {centredGrid({1.0, 0.0}, {2.0, 1.2}, 1, 3)}, Place::Unit, true},
    {"SkewStrip3", kSkewSurface, {centredGrid({0.0, 0.0}, {1.0, 3.0}, 3, 1)}},
    {"SkewGrid2TinyFar", kSkewSurface, {centredGrid({0.5, -0.5}, {1.5, 1.5}, 2, 2)}, Place::TinyFar},
    {"SkewTiltedGrid3Huge", kSkewTiltedSurface, {centredGrid({0.0, 0.0}, {0.9, 0.9}, 3, 3)}, Place::Huge},
    {"HyperboloidStrip3", kHyperboloidSurface, {centredGrid({0.0, 0.6}, {0.35, 0.8}, 3, 1)}},
    {"HyperboloidGrid2OtherWay", kHyperboloidSurface, {centredGrid({0.3, -0.5}, {0.45, 0.45}, 2, 2)}, Place::Unit,
     true},
    {"XYStrip3Steep", [] { return xySheet(4.0, {0.0, 0.0}, 1.0).surface; },
     {centredGrid({0.0, 0.3}, {0.4, 1.2}, 3, 1)}},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt58Grids, testing::ValuesIn(kGridCases),
                         caseName<tolvane_test::GridCase>);


// ---- Quads on z = x y whose sides bow off its rulings within the sheet

struct BowedCase {
    const char* name;
    double bow;  // of the side's length, in the parameters
    tolvane::test_support::QuadGrid grid = centredGrid({0.0, 0.0}, {4.0, 4.0}, 1, 1);
    Place place = Place::Unit;
    bool other_way = false;
};

class MultiPatchHunt58Bowed : public tolvane_test::RegistryTest, public testing::WithParamInterface<BowedCase> {};

// Bowed, the sides lie on one quadric alone, to a share of their points' fit near the bow: from
// lines bounding a skew quad, whose points every member of a pencil holds, to sides that pin the
// sheet, through bows near the fit's rounding where neither holds clearly. Every side bows by the
// same share, a face's first two sides one way and its others the other (a side two faces share
// bowed once), so that no two sides of a quad lie on one plane. Made with their own faces only,
// covering their area, on the sheet as expectTheirOwnFacesOnly judges.
TEST_P(MultiPatchHunt58Bowed, MakeTheirOwnFacesOnly)
{
    const BowedCase& c = GetParam();
    const CarriedSurface surface = kXYSurface();
    const tolvane::test_support::GridFaces drawn = tolvane::test_support::gridFaces({c.grid});
    std::vector<tolvane::test_support::SideBow> bows;
    for (const std::vector<int>& corners : drawn.faces)
        for (std::size_t i = 0; i < corners.size(); ++i)
            if (std::none_of(bows.begin(), bows.end(), [&](const tolvane::test_support::SideBow& b) {
                    return b.from == corners[(i + 1) % corners.size()] && b.to == corners[i];
                }))
                bows.push_back({corners[i], corners[(i + 1) % corners.size()], i < 2 ? c.bow : -c.bow});
    const tolvane::test_support::HuntPlacement placement =
        tolvane_test::gridPlacement(c.place, 149000, Eigen::Vector3d(0.6, -0.2, 0.7));
    const HuntNetwork n = tolvane::test_support::carriedFaces(surface, drawn.nodes, drawn.faces, placement, bows);
    SCOPED_TRACE(n.name.substr(0, 300));
    tolvane_test::expectTheirOwnFacesOnly(n, 580005, c.other_way,
                                          [&] { return tolvane::test_support::cellsArea(surface, drawn); });
}

// Each holds: bowed by 1e-9 and 1e-7, a grid of 3 × 3 over [−1.5, 1.5]², 2.5e-3 rad; by 1e-8,
// three quads side by side over [−2.25, 2.25] × [−2, 2], 0.0142 rad and 3.1e-4 of the size, as
// unbowed (0.56 rad and 0.0166 before the cuts across its lines read their ribbons off the
// member of the pencil the lines' ribbons pick); by 1e-6, a grid of 2 × 2 over [−2.5, 2.5]² drawn
// the other way, 8.0e-5 rad. The lone quad over [−2, 2]², bowed by 1e-10 and by 3e-9 drawn the
// other way, 3.0e-8 and 3.7e-8 rad and 4.3e-12 and 3e-10 of the size off (by 1e-9 and 1e-8
// alike, 2.1e-8 and 1.2e-7 rad); by 1e-7 at 1e-4 far out, 1.0e-3 rad and 1.0e-5 of the size
// (each refused as folding, 3.14 rad off, before the cuts across it were laid as the sections of
// the member of the pencil its lines' ribbons pick, with that member's forms at their ends); by
// 1e-6, and by 1e-5 at 1e5, whose sides pin no pencil, 3.0e-8 rad, covering 29.70 of its 29.79
// (29.78 on a grid four times finer; made 1.15 rad and 0.0333 of the size off before).
const BowedCase kBowedCases[] = {
    {"Grid3BowE9", 1e-9, centredGrid({0.0, 0.0}, {1.0, 1.0}, 3, 3)},
    {"Grid3BowE7", 1e-7, centredGrid({0.0, 0.0}, {1.0, 1.0}, 3, 3)},
    {"Strip3BowE8", 1e-8, centredGrid({0.0, 0.0}, {1.5, 4.0}, 3, 1)},
    {"Grid2WideBowE6OtherWay", 1e-6, centredGrid({0.0, 0.0}, {2.5, 2.5}, 2, 2), Place::Unit, true},
    {"BowE10", 1e-10},
    {"Bow3E9OtherWay", 3e-9, centredGrid({0.0, 0.0}, {4.0, 4.0}, 1, 1), Place::Unit, true},
    {"BowE7TinyFar", 1e-7, centredGrid({0.0, 0.0}, {4.0, 4.0}, 1, 1), Place::TinyFar},
    {"BowE6", 1e-6},
    {"BowE5Huge", 1e-5, centredGrid({0.0, 0.0}, {4.0, 4.0}, 1, 1), Place::Huge},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt58Bowed, testing::ValuesIn(kBowedCases), caseName<BowedCase>);

// ---- The caller's ribbons along the lines, on the sheet or turned off it

struct GivenCase {
    const char* name;
    double k;       // of z = k x y
    int cells;      // cells × cells quads
    double step;
    double tilt;    // rad, about every curve
};

void PrintTo(const GivenCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt58CallerRibbons : public tolvane_test::RegistryTest,
                                      public testing::WithParamInterface<GivenCase> {};

// The sheet's own ribbons given over the network's estimates are made on the sheet, within 3e-3
// of the size and 5e-3 rad of its normal over every cell. Turned by `tilt` about every line, off
// every member of the pencil the lines lie on by more than the 5e-3 rad a member may be picked
// within, or less, the caller's normals are what the caller means: the sides turn off the sheet
// by 0.7 to 1.2 times the turn at their most, the patches nowhere by 2.5 times it.
TEST_P(MultiPatchHunt58CallerRibbons, FollowTheCallersNormals)
{
    const GivenCase& c = GetParam();
    const CarriedSurface truth = tolvane::test_support::quarticSheet({.b = 0.5 * c.k});
    const HuntNetwork network = tolvane_test::gridOnSheet(
        truth, tolvane_test::gridPlacement(Place::Unit, 149000, Eigen::Vector3d(0.6, -0.2, 0.7)), c.cells, c.step);
    tolvane_test::expectFollowingTheCallersNormals(network, truth, 580006, c.tilt);
}

// Each holds: a grid of 2 × 2 quads on z = 3 x y over [−1, 1]², given the sheet's own ribbons,
// 2.1e-4 rad; turned by 0.05 rad, the sides 0.05 rad off, the patches 0.0776 rad at most. The
// lone quad on z = x y over [−2, 2]² given the sheet's own ribbons, 2.1e-8 rad (refused as
// folding, 3.14 rad off, before the cuts across it were laid as the sections of the member of
// the pencil its lines' ribbons pick); turned by 3e-3, 0.01, 0.05 and 0.1 rad, the sides as far
// off, the patches 1.05 to 1.27 times it (3.1e-3 to 0.126 rad on a grid four times finer alike;
// refused as folding, or made 0.567 to 0.579 rad off, before the cuts across it read their
// ribbons off the pencil's member).
const GivenCase kGivenCases[] = {
    {"SteepGrid2OnTheSheet", 3.0, 2, 1.0, 0.0},
    {"SteepGrid2Turned5E2", 3.0, 2, 1.0, 0.05},
    {"QuadOnTheSheet", 1.0, 1, 4.0, 0.0},
    {"QuadTurned3E3", 1.0, 1, 4.0, 3e-3},
    {"QuadTurnedE2", 1.0, 1, 4.0, 0.01},
    {"QuadTurned5E2", 1.0, 1, 4.0, 0.05},
    {"QuadTurnedE1", 1.0, 1, 4.0, 0.1},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt58CallerRibbons, testing::ValuesIn(kGivenCases), caseName<GivenCase>);

} // namespace
