// G2 multi-patch surfaces over faces of three and four true corners whose sides run on in line
// through further nodes (2 to 5 pieces a side, nodes beside the corners, 1:50 pieces): lone
// triangles and quads drawn as pentagons to octagons, on a tilted bowl, a saddle, a hyperboloid, a
// spheroid, cubic and quartic sheets, a sine sheet, a torus, a helicoid, a catenoid, and wrapping
// round a cylinder, a cone and an elliptic cylinder; nodes turned by 1° and 0.1° (true corners)
// and by less and more than the in-line reading; and grids of such quads sharing their split
// sides. Drawn the other way, at uneven speed and over uneven spans, at 1e-4 and 1e5 far out.
// Judged by the closed-form sheet over every cell, by each patch's map running on from its square
// without a jump, and by the same face drawn with its sides whole.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "multipatch/lone_split_face.h"
#include "multipatch/multi_patch_surface.h"
#include "multipatch/split_in_line.h"
#include "multipatch/tilted_sheets.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt32.h"
#include "support/hard_hunt34.h"
#include "support/hard_hunt42.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::SplitFaces;
using tolvane_test::caseName;
using tolvane_test::heightSheet;
using tolvane_test::kTiltedBowl;
using tolvane_test::kTiltedSaddle;
using Sheet = tolvane_test::SplitSheet;

constexpr int kGrid = 12;

// z = 0.3 sin(2x + 0.4) cos(1.5y - 0.3): no quadric through any patch of it.
CarriedSurface sineSheet()
{
    const auto height = [](double x, double y) { return 0.3 * std::sin(2 * x + 0.4) * std::cos(1.5 * y - 0.3); };
    const auto slope = [](double x, double y) {
        return Eigen::Vector2d(0.6 * std::cos(2 * x + 0.4) * std::cos(1.5 * y - 0.3),
                               -0.45 * std::sin(2 * x + 0.4) * std::sin(1.5 * y - 0.3));
    };
    return {"z = 0.3 sin(2x + 0.4) cos(1.5y - 0.3)",
            [height](const Eigen::Vector2d& q) { return Eigen::Vector3d(q.x(), q.y(), height(q.x(), q.y())); },
            [height](const Eigen::Vector3d& p) { return p.z() - height(p.x(), p.y()); },
            [slope](const Eigen::Vector3d& p) {
                const Eigen::Vector2d g = slope(p.x(), p.y());
                return Eigen::Vector3d(-g.x(), -g.y(), 1.0);
            }};
}

const Sheet kCubicSheet = heightSheet({.p = 0.3, .q = -0.2, .a = 0.6, .b = 0.1, .c = 0.5, .cubic = 0.8}, 0.5);
const Sheet kQuarticSheet = heightSheet({.a = 0.4, .c = -0.3, .quartic = 1.2}, 0.6);
const Sheet kSineSheet{sineSheet, [](const Eigen::Vector2d& q) { return Eigen::Vector2d(0.6 * q); }};
const Sheet kTorus{[] { return tolvane::test_support::torus(2.0, 0.7); },
                   [](const Eigen::Vector2d& q) { return Eigen::Vector2d(0.25 * q.x(), 1.0 + 0.5 * q.y()); }};
// Round 2.8 rad of the unit cylinder and 2.4 rad of a cone of slope 1.5.
const Sheet kCylinderWrap{[] { return tolvane::test_support::unitCylinder(); },
                          [](const Eigen::Vector2d& q) { return Eigen::Vector2d(1.4 * q.x(), 0.5 * q.y()); }};
const Sheet kConeWrap{[] { return tolvane::test_support::cone(1.5); },
                      [](const Eigen::Vector2d& q) { return Eigen::Vector2d(1.2 * q.x(), 1.2 + 0.35 * q.y()); }};

const Sheet kHyperboloid{[] { return tolvane::test_support::hyperboloid(); },
                         [](const Eigen::Vector2d& q) { return Eigen::Vector2d(0.8 * q.x(), 0.5 * q.y()); }};
// Round 1.5 half turns of the elliptic cylinder of 1 : 3.
const Sheet kEllipticWrap{[] { return tolvane::test_support::ellipticCylinder(1.0, 3.0); },
                          [](const Eigen::Vector2d& q) { return Eigen::Vector2d(0.3 + 2.35 * q.x(), 0.8 * q.y()); }};
const Sheet kSpheroid{[] { return tolvane::test_support::spheroid(1.3); },
                      [](const Eigen::Vector2d& q) { return Eigen::Vector2d(0.5 * q.x(), 0.3 + 0.4 * q.y()); }};
const Sheet kHelicoid{[] { return tolvane::test_support::helicoid(0.6); },
                      [](const Eigen::Vector2d& q) { return Eigen::Vector2d(0.6 * q.x(), 1.2 + 0.4 * q.y()); }};
const Sheet kCatenoid{[] { return tolvane::test_support::catenoid(1.0); },
                      [](const Eigen::Vector2d& q) { return Eigen::Vector2d(0.8 * q.x(), 0.1 + 0.5 * q.y()); }};

using FewCornersCase = tolvane_test::LoneFaceCase<720000>;

// The face with its sides split as the case says, or (where not `split`) whole.
HuntNetwork fewCornersFace(const FewCornersCase& c, bool split)
{
    return tolvane_test::loneSplitFace(c, split, {0.3, 0.8, Eigen::Vector3d(-0.5, 0.6, 0.62)});
}

tolvane_test::HuntMade makeFace(const FewCornersCase& c, const HuntNetwork& network)
{
    return tolvane_test::makeSplitFaces(network, c.seed + 1, kGrid, c.drawing);
}

class MultiPatchHunt72FewCorners : public tolvane_test::RegistryTest,
                                   public testing::WithParamInterface<FewCornersCase> {};

// On the sheet as expectOnTheSheet says, or refused naming the figure it missed; where made, each
// patch's map runs on from its square without a jump. Where the face drawn with its sides whole is
// made, splitting them in line leaves a surface through the same curves: the split face is made too.
TEST_P(MultiPatchHunt72FewCorners, AreMadeOnTheSheet)
{
    const FewCornersCase& c = GetParam();
    const HuntNetwork network = fewCornersFace(c, true);
    const tolvane_test::HuntMade m = makeFace(c, network);
    tolvane_test::expectOnTheSheetOrRefused(c.name, network, m);
    tolvane_test::expectWholeWhereMade(network, m, c.seed + 1, c.drawing);
    if (c.bend == 0.0)
        tolvane_test::expectMadeWhereWholeIs(m, makeFace(c, fewCornersFace(c, false)));
}

// On a sheet no quadric follows, a lone face of three or four corners is one surface of many
// through its curves, and its whole face stands off the sheet by as much as 0.16 rad. Split in line,
// its curves are the same: made too, no cell turned, whole, and no further off the sheet than the
// whole face but by 5e-3 rad and 1e-3 of the size.
class MultiPatchHunt72OtherSheets : public tolvane_test::RegistryTest,
                                    public testing::WithParamInterface<FewCornersCase> {};

TEST_P(MultiPatchHunt72OtherSheets, AreMadeAsWhole)
{
    const FewCornersCase& c = GetParam();
    const HuntNetwork network = fewCornersFace(c, true);
    const tolvane_test::HuntMade m = makeFace(c, network);
    tolvane_test::expectMadeAsWhole(network, m, makeFace(c, fewCornersFace(c, false)), c.seed + 1, c.drawing);
}

const HuntDrawing kOtherWay{.other_way = true};
const HuntDrawing kUnevenSpeed{.uneven_speed = true};

const FewCornersCase kOnQuadrics[] = {
    {"BowlQuadFivePiecesNearCorners", kTiltedBowl, 4, {{0.02, 0.3, 0.6, 0.98}}},
    {"BowlQuadOneToFiftyOtherWay", kTiltedBowl, 4, {{0.02}, {}, {0.98}}, 0.0, kOtherWay},
    {"BowlQuadUnevenSpeed", kTiltedBowl, 4, {{0.3, 0.7}, {0.1}}, 0.0, kUnevenSpeed},
    {"BowlQuadHugeFarOtherWay", kTiltedBowl, 4, {{0.5}, {}, {0.3, 0.6}}, 0.0, kOtherWay, 1e5, true},
    {"CylinderWrapQuadSplit", kCylinderWrap, 4, {{0.33, 0.66}, {}, {0.5}}},
    {"HyperboloidTriangleSplitOtherWay", kHyperboloid, 3, {{0.3}, {0.6}}, 0.0, kOtherWay},
    {"SpheroidTriangleSplitHugeFar", kSpheroid, 3, {{0.4, 0.45}}, 0.0, kOtherWay, 1e5, true},
    {"EllipticWrapQuadHalved", kEllipticWrap, 4, {{0.5}, {}, {0.5}}},
    {"ConeWrapQuadSplit", kConeWrap, 4, {{0.5}, {}, {0.5}}},
    {"BowlQuadNodeTurnedOneDegree", kTiltedBowl, 4, {{0.5}, {}, {0.4}}, 0.01745},
    {"BowlQuadNodeTurnedTenthDegree", kTiltedBowl, 4, {{0.5}, {}, {0.4}}, 1.745e-3},
    {"BowlQuadNodeTurnedBelowInLine", kTiltedBowl, 4, {{0.5}, {}, {0.4}}, 4e-7},
    {"BowlQuadNodeTurnedAboveInLine", kTiltedBowl, 4, {{0.5}, {}, {0.4}}, 4e-6},
    {"BowlQuadEachSideHalved", kTiltedBowl, 4, {{0.5}, {0.5}, {0.5}, {0.5}}},
};
// Made on the sheet to 6.5e-14 of the size and 6.2e-6 rad on the bowl, saddle and hyperboloid,
// 1.7e-5 and 6.7e-4 rad round the cylinder (whole 3.1e-5 and 1.1e-3), each patch whole to 2.4e-13
// of the unit. On main the quad wrapped 2.4 rad round the cone, its sides halved, was made on it
// but one of its two patches tore by 5.99e-3 of the unit; here it is whole to 6e-14. The triangle
// on the spheroid 1 : 1.3 at 1e5 far out is made to 1.1e-4 of the size and 5.4e-3 rad (whole
// 7.1e-3); the quad 1.5 half turns round the elliptic cylinder of 1 : 3 is refused, split or whole,
// naming its wrap and a side's turn within the cylinder. Not run here, to keep the file short, and
// held as well: the bowl's quad at 1e-4 far out, and drawn over uneven spans with a side split in
// quarters; the saddle's triangle with one side in four pieces, drawn the other way, and with a
// short piece between long ones; the quad round the cylinder with its nodes turned by 0.1°, and
// drawn the other way with a side in five pieces; a quad on the hyperboloid x² + y² − z² = 1 with
// a side in three pieces. Each side of a quad on the tilted bowl halved: no cell turned (one once).
INSTANTIATE_TEST_SUITE_P(Quadrics, MultiPatchHunt72FewCorners, testing::ValuesIn(kOnQuadrics),
                         caseName<FewCornersCase>);

const FewCornersCase kOnOtherSheets[] = {
    {"FaintCubicQuadSplit", heightSheet({.p = 0.3, .a = 0.6, .c = 0.5, .cubic = 3e-4}, 0.5), 4, {{0.5}, {}, {0.5}}},
    {"CubicQuadSplit", kCubicSheet, 4, {{0.5}, {}, {0.3, 0.7}}},
    {"SineQuadSplit", kSineSheet, 4, {{0.5}, {0.2}, {}, {0.7}}},
    {"SineTriangleSplitTiny", kSineSheet, 3, {{0.35}, {}, {0.5}}, 0.0, {}, 1e-4, true},
    {"TorusQuadSplitOtherWay", kTorus, 4, {{0.4}, {}, {0.6}}, 0.0, kOtherWay},
    {"HelicoidQuadSplit", kHelicoid, 4, {{0.5}, {}, {0.3, 0.6}}},
    {"FaintCubicSaddleQuadThreeHalved", heightSheet({.p = 0.4, .q = 0.7, .a = 1.2, .b = 0.2, .c = -0.8, .cubic = 1e-4}, 0.5), 4,
     {{0.5}, {0.5}, {0.5}}},
    {"SlightCubicSaddleQuadOneToNine", heightSheet({.p = 0.4, .q = 0.7, .a = 1.2, .b = 0.2, .c = -0.8, .cubic = 1e-3}, 0.5), 4,
     {{0.1}, {}, {0.9}}},
    {"CatenoidTriangleSplit", kCatenoid, 3, {{0.5}}},
};
// Made as the whole face is: off the sheet by at most 9.3e-3 of the size and 0.164 rad where the
// whole face is 0.0118 and 0.162 (the strong cubic sheet's quad). The saddle with a cubic term
// 1e-4 and three sides of a quad halved is made on it to 8.7e-7 of the size and 1.7e-5 rad, whole;
// on main its patch tore by 0.0122 of the unit, and the helicoid's quad by 3.06e-3.
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt72OtherSheets, testing::ValuesIn(kOnOtherSheets),
                         caseName<FewCornersCase>);

// Not yet, the same figures on main: split in line, the face stands further off the sheet than
// whole. A quad on z = 0.4 x² − 0.3 y² + 1.2 (x⁴ − 0.6 x² y² + 0.8 y⁴) with two sides halved, drawn
// the other way, 0.246 rad and 0.0249 of the size off (whole 0.136 and 0.0158), 0.162 rad along
// the sides (whole 0.145); a triangle on the cubic sheet at 1e5 far out with two sides split,
// 0.19 rad off (whole 0.155); a triangle on z = 0.4 y − 0.5 x² + 0.9 y² + 3e-3 (cubic) with one
// side split twice, 0.0927 rad and 0.0119 of the size off (whole 1.27e-3 and 1.2e-4). Its sides fit
// no quadric at that cubic term, so neither is held nor blended across one, whole or split, and
// both read their ribbons off the quadrics near each side (readNearSheet); the split face's pieces,
// each fitted alone, stand 0.09 rad off the sheet along the sides (whole 1.5e-3). Not traced further.
// A quad on the catenoid of neck 1 with two sides split, 0.11 rad off (whole 0.0324).
const FewCornersCase kOnOtherSheetsFaults[] = {
    {"SlightCubicTriangleSplit", heightSheet({.q = 0.4, .a = -0.5, .c = 0.9, .cubic = 3e-3}, 0.5), 3, {{0.3, 0.6}}},
    {"CatenoidQuadSplit", kCatenoid, 4, {{0.4}, {0.5}}},
    {"QuarticQuadSplitOtherWay", kQuarticSheet, 4, {{0.5}, {0.5}}, 0.0, kOtherWay},
    {"CubicTriangleSplitHugeFar", kCubicSheet, 3, {{0.4}, {0.6}}, 0.0, {}, 1e5, true},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt72OtherSheets, testing::ValuesIn(kOnOtherSheetsFaults),
                         caseName<FewCornersCase>);

// ---- Grids of quads whose shared and outer sides run on in line through nodes

struct GridCase {
    const char* name;
    Sheet sheet;
    int across, up;                        // cells
    std::vector<double> inner, outer;      // splits of the inner and of the outer sides
    HuntDrawing drawing = {};
    double scale = 1.0;
    bool far = false;
    std::uint64_t seed = 721000;
};

void PrintTo(const GridCase& c, std::ostream* out) { *out << c.name; }

// Cells over [-1, 1] × [-0.8, 0.8] of (s, t), the inner nodes moved by up to a fifth of a cell.
HuntNetwork splitGrid(const GridCase& c)
{
    tolvane::test_support::HardInputRandom random(c.seed);
    SplitFaces f;
    f.name = c.name;
    f.map = c.sheet.map;
    f.faces = c.across * c.up;
    const double ds = 2.0 / c.across;
    const double dt = 1.6 / c.up;
    const auto node = [&](int i, int j) { return i + (c.across + 1) * j; };
    for (int j = 0; j <= c.up; ++j)
        for (int i = 0; i <= c.across; ++i) {
            const bool inner = i > 0 && i < c.across && j > 0 && j < c.up;
            const double ws = inner ? random.uniform(-0.2, 0.2) * ds : 0.0;
            const double wt = inner ? random.uniform(-0.2, 0.2) * dt : 0.0;
            f.corners.emplace_back(-1.0 + i * ds + ws, -0.8 + j * dt + wt);
        }
    for (int j = 0; j <= c.up; ++j)
        for (int i = 0; i < c.across; ++i)
            f.sides.push_back({node(i, j), node(i + 1, j), j == 0 || j == c.up ? c.outer : c.inner});
    for (int i = 0; i <= c.across; ++i)
        for (int j = 0; j < c.up; ++j)
            f.sides.push_back({node(i, j), node(i, j + 1), i == 0 || i == c.across ? c.outer : c.inner});
    return tolvane::test_support::carriedSplitFaces(
        c.sheet.surface(), f, tolvane_test::turnedHuntPlacement(c.seed, Eigen::Vector3d(0.7, 0.2, -0.68), c.scale, c.far));
}

class MultiPatchHunt72Grids : public tolvane_test::RegistryTest, public testing::WithParamInterface<GridCase> {};

// Made with its own faces on the sheet, within 1e-3 of the size and 2e-2 rad of its normal, its
// seams closed, and each patch whole.
TEST_P(MultiPatchHunt72Grids, AreMadeOnTheSheet)
{
    const GridCase& c = GetParam();
    tolvane_test::expectSplitFacesOnTheSheet(splitGrid(c), c.seed + 1, c.drawing);
}

const GridCase kGrids[] = {
    {"TorusTwoByTwoSplitHugeFar", kTorus, 2, 2, {0.4}, {0.5}, {}, 1e5, true},
    {"CylinderWrapThreeByOneSplitTiny", kCylinderWrap, 3, 1, {0.5}, {0.3, 0.6}, {}, 1e-4, true},
    {"BowlTwoByTwoHalved", kTiltedBowl, 2, 2, {0.5}, {0.5}},
};
// On the sheet to 1.4e-5 of the size and 6.5e-4 rad on the torus at 1e5 far out, 2.5e-13 and 1.5e-8
// rad round the cylinder at 1e-4, each patch whole to 1e-12 of the unit; 2 × 2 cells of the tilted
// bowl, every side halved, to 3.2e-16 of the size and 2.1e-8 rad, no cell turned (2 once; 4.2 s).
// Not run here, to keep the file short: 2 × 2 cells round the cone drawn over uneven spans, on it
// to 9.6e-6 and 7.8e-4 rad.
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt72Grids, testing::ValuesIn(kGrids), caseName<GridCase>);

// Not yet, the same figures on main. 3 × 2 cells of the tilted saddle, the inner sides split at
// 0.03 and 0.97: refused as a face of 16 sides (no cell has more than 10; not traced). 2 × 2 cells
// of the cubic sheet, the inner sides split in thirds, drawn the other way: 0.0206 rad off the
// sheet, more than 0.02. 3 × 3 cells of the sine sheet: on it to 1.7e-4 and 8.1e-3 rad, but the
// form jumps 0.0851 of the size across a seam, more than 0.05.
const GridCase kGridFaults[] = {
    {"SaddleThreeByTwoNearCorners", kTiltedSaddle, 3, 2, {0.03, 0.97}, {}},
    {"CubicTwoByTwoThirdsOtherWay", kCubicSheet, 2, 2, {1.0 / 3, 2.0 / 3}, {}, kOtherWay},
    {"SineThreeByThreeSplit", kSineSheet, 3, 3, {0.3}, {0.6}},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt72Grids, testing::ValuesIn(kGridFaults), caseName<GridCase>);

} // namespace
