// G2 multi-patch surfaces over faces bounded by lines of a sheet, along which its normal turns, and
// over faces near such: L faces and hexagons of the rulings of z = x y (a reflex corner, corners cut
// off by curves across them), thin quads of them, quads of the rulings of z = k (x + a y)(x − b y)
// nearly parallel in the plan, of elongated hyperboloids of one sheet and far out along a round
// one's rulings; quads on singly ruled sheets that are no quadric (a helicoid, Plücker's conoid, the
// right conoid), two of their sides lines and two curves; quads on z = x y three of whose sides are
// its rulings and the fourth bowed off by a bump of 1e-6 to 1e-2, or on z = x y with a faint cubic
// term that bends every side; strips and grids of such faces; lone quads and grids whose sides bow
// off the lines by 1e-10 to 1e-7 within the sheet; the sheet's own ribbons given along the lines,
// or turned off it. At 1e-4, 1 and 1e5, far out, drawn the other way and unevenly. Judged by the
// closed form over every cell, along every side, across every seam, and by the faces made against
// the faces drawn.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/sheet_ribbons.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt36.h"
#include "support/hard_hunt49.h"
#include "support/hard_hunt50.h"

#include <gtest/gtest.h>

#include <cmath>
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

using tolvane::test_support::xySheet;

// A sheet over (θ, r) about the z axis, ruled along r, with r > 0 where its faces are laid.
Eigen::Vector2d polarParameters(const Eigen::Vector3d& p)
{
    return {std::atan2(p.y(), p.x()), std::hypot(p.x(), p.y())};
}

ParameterSheet helicoidSheet(double c, const Eigen::Vector2d& centre, double across)
{
    return {tolvane::test_support::helicoid(c), [c](const Eigen::Vector3d& p) {
                return Eigen::Vector2d(p.z() / c, std::hypot(p.x(), p.y()));
            },
            centre, across};
}

ParameterSheet plueckerSheet(double c, const Eigen::Vector2d& centre, double across)
{
    return {tolvane::test_support::plueckerConoid(c), polarParameters, centre, across};
}

ParameterSheet rightConoidSheet(double c, const Eigen::Vector2d& centre, double across)
{
    return {tolvane::test_support::rightConoid(c), polarParameters, centre, across};
}

tolvane::test_support::HuntPlacement placed(double scale, bool far)
{
    return tolvane_test::turnedHuntPlacement(640000, Eigen::Vector3d(-0.3, 0.8, 0.5), scale, far);
}

// ---- Lone faces

const std::vector<Eigen::Vector2d> kSquare = {{-1.0, -1.0}, {1.0, -1.0}, {1.0, 1.0}, {-1.0, 1.0}};
const std::vector<Eigen::Vector2d> kThin = {{-1.0, -0.15}, {1.0, -0.15}, {1.0, 0.15}, {-1.0, 0.15}};
// Six lines, a reflex corner at the middle.
const std::vector<Eigen::Vector2d> kL = {{-1.0, -1.0}, {1.0, -1.0}, {1.0, 0.0}, {0.0, 0.0}, {0.0, 1.0}, {-1.0, 1.0}};
// Four lines, two opposite corners cut off across them.
const std::vector<Eigen::Vector2d> kHexagon = {{-1.0, -1.0}, {0.4, -1.0}, {1.0, -0.4},
                                               {1.0, 1.0},   {-0.4, 1.0}, {-1.0, 0.4}};
const std::vector<Eigen::Vector2d> kTriangle = {{-1.0, -1.0}, {1.0, -1.0}, {-1.0, 1.0}};
// Two lines (of constant first parameter) and two curves across them, along no ruling.
const std::vector<Eigen::Vector2d> kTrapezoid = {{-1.0, -1.0}, {1.0, -0.4}, {1.0, 1.0}, {-1.0, 0.5}};
// Four lines and a curve cutting a corner off across them.
const std::vector<Eigen::Vector2d> kPentagon = {{-1.0, -1.0}, {1.0, -1.0}, {1.0, 0.2}, {0.2, 1.0}, {-1.0, 1.0}};
// Eight lines, two reflex corners.
const std::vector<Eigen::Vector2d> kU = {{-1.0, -1.0}, {1.0, -1.0}, {1.0, 1.0},  {0.4, 1.0},
                                         {0.4, -0.2},  {-0.4, -0.2}, {-0.4, 1.0}, {-1.0, 1.0}};
const std::vector<Eigen::Vector2d> kT = {{-1.0, 0.3}, {-0.3, 0.3}, {-0.3, -1.0}, {0.3, -1.0},
                                         {0.3, 0.3},  {1.0, 0.3},  {1.0, 1.0},   {-1.0, 1.0}};

using LoneCase = tolvane::test_support::OutlinedFaceCase;

class MultiPatchHunt64LoneFaces : public tolvane_test::RegistryTest, public testing::WithParamInterface<LoneCase> {};

// Made on the sheet over every cell, along its sides and across its cuts' seams, as
// expectOnTheSheet judges; where the case may be refused, on it so or refused naming a figure,
// never made off it as sound.
TEST_P(MultiPatchHunt64LoneFaces, AreMadeOnTheSheet)
{
    const LoneCase& c = GetParam();
    const HuntNetwork n = tolvane::test_support::laidFace(c.outline, c.sheet(), placed(c.scale, c.far));
    SCOPED_TRACE(n.name.substr(0, 300));
    const tolvane_test::HuntMade m =
        tolvane_test::makeHuntSurface(n, 640001, 12, c.drawing, tolvane::test_support::SeamDifferences::Extrapolated);
    tolvane_test::printHuntSurface(n, m, true);
    if (c.may_refuse)
        tolvane_test::expectOnTheSheetOrRefused(c.name, n, m);
    else
        tolvane_test::expectMadeOnTheSheet(c.name, n, m);
}

const HuntDrawing kUneven = {.uneven_speed = true, .uneven_spans = true};
const HuntDrawing kOtherWay = {.other_way = true};
const HuntDrawing kUnevenOtherWay = {.uneven_speed = true, .uneven_spans = true, .other_way = true};

const auto kXY = [] { return xySheet(1.0, {0.0, 0.0}, 2.0); };
const auto kXYSmall = [] { return xySheet(1.0, {0.3, -0.2}, 0.6); };
const auto kXYSteep = [] { return xySheet(4.0, {0.1, -0.1}, 1.0); };
const auto kXYFarAlong = [] { return xySheet(1.0, {2.5, 2.0}, 1.0); };
using tolvane::test_support::skewRulingsSheet;
const auto kSkew = [] { return skewRulingsSheet(1.0, 0.3, 2.0, 0.0, 0.0, {0.2, -0.4}, 1.5); };
// Its rulings 17° apart in the plan.
const auto kSkewNarrow = [] { return skewRulingsSheet(0.8, 1.0, -0.7, 0.0, 0.0, {0.1, 0.2}, 0.8); };
using tolvane::test_support::hyperboloidRulingsSheet;
const auto kHyperboloid = [] { return hyperboloidRulingsSheet(1.0, 0.7, 0.8, {0.3, -0.1}, 0.5); };
const auto kHyperboloidLong = [] { return hyperboloidRulingsSheet(2.0, 0.5, 1.5, {0.1, 0.9}, 0.3); };
const auto kHyperboloidFarOut = [] { return hyperboloidRulingsSheet(1.0, 1.0, 1.0, {0.3, 2.5}, 0.2); };
const auto kHelicoid = [](double across) { return [=] { return helicoidSheet(0.5, {0.3, 1.2}, across); }; };
const auto kPluecker = [] { return plueckerSheet(0.7, {0.5, 1.0}, 0.25); };
const auto kRightConoid = [] { return rightConoidSheet(0.6, {0.3, 1.0}, 0.3); };
// z = x y bumped off its rulings but along the outline's sides `on`, so that the rest bow off the
// lines below them by at most `bump`.
const auto kBumped = [](const std::vector<Eigen::Vector2d>& outline, std::vector<int> on, double bump) {
    return [=] { return tolvane::test_support::bumpedSheet({.b = 0.5}, outline, on, bump, 2.0); };
};
const auto kXYCubic = [](double cubic, double across) {
    return [=] { return tolvane::test_support::heightSheet({.b = 0.5, .cubic = cubic}, {0.0, 0.0}, across); };
};

// Each holds, on the sheet as expectOnTheSheet judges (worst of size off, rad off, rad along the
// sides). On z = x y over [−2, 2]²: the lone quad, 2.9e-16, 2.6e-8 and at 1e-4 far out 3.3e-14,
// 1.6e-6 (refused as folding at 137 of 625 samples, 3.14 rad off, before the cuts across it
// were laid as the sections of the member of the pencil its lines' ribbons pick); Ls, a U and a T of its rulings, at 1e-4 far
// out and at 1e5, 1e-8 and 6e-7 rad at most; a thin quad 4 × 0.6, 3.5e-15 and 2.1e-8 (2.4e-8 and
// 3.6e-6 before); a hexagon of four rulings and two curves across them, trapezoids of two
// rulings and two curves, at 1e-4 far out drawn unevenly 1.9e-8 and 3.5e-6; a pentagon far out
// along the rulings, 5.3e-16. Ls over the rulings of z = (x + 0.3 y)(x − 2 y), of a sheet whose
// rulings stand 17° apart in the plan, of x² + (y / 0.7)² − (z / 0.8)² = 1 and far out along
// x² + y² − z² = 1 at 1e5 (2.3e-4, 8.2e-3 rad); a U over the rulings of an elongated
// hyperboloid, a trapezoid and a pentagon over a hyperboloid's, a quad far out along them drawn
// unevenly (9.5e-4, 0.0138 rad). May be refused, and are made on the sheet: quads of two rulings
// and two helices on the helicoid (r cos θ, r sin θ, 0.5 θ), 0.2 to 1 wide, at 1e-4 far out,
// 1.6e-4 and 2.1e-3 rad at most; on the right conoid z = 0.6 y / x drawn the other way, 1.4e-4 and
// 8.2e-3 rad along its sides; a quad on z = x y three of whose sides are rulings and the fourth
// bowed off by a bump of 1e-2, 2.6e-4 and 7.3e-3 rad (refused as folding at 91 of 625 samples
// before); Ls on z = x y five of whose sides are rulings, bumped by 1e-8 and 1e-4, 2.8e-6 and
// 1.8e-4 rad at most; on z = x y with a cubic term of 1e-7 (a trapezoid, and a quad over
// [−1.5, 1.5]², 2.7e-8 and 3.4e-7 rad on a grid four times finer as well, 7.8e-3 and 0.183 before)
// and 1e-5 (an L), 4.5e-6 and 1.4e-4 rad; an L on z = 4 x y, whose normals spread 112° from their mean, refused as wrapping
// round more than a right angle. Blended across and held to the hyperbolic paraboloid of the
// pencil its lines lie on, where their ribbons keep to no member of it: a triangle of two rulings
// of z = x y over [−2, 2] and the parabola across them, 2.1e-8 rad and 3.7e-12 of the size; a quad
// over the rulings of a sheet whose rulings stand 17° apart in the plan, 8.3e-8 rad; the quad on
// z = x y over [−2, 2]² whose fourth side a bump of 1e-6 or 1e-4 bows off its ruling, its sides
// near a pencil, at 1 and at 1e5 far out, 2e-11 of the size and 1.2e-7 rad at most (0.0219 and
// 0.59 rad, 0.237 along its sides, made so as sound before).
const LoneCase kLoneCases[] = {
    {"XYQuad", kSquare, kXY},
    {"XYQuadTinyFar", kSquare, kXY, 1e-4, true},
    {"XYL", kL, kXY},
    {"XYLTinyFar", kL, kXY, 1e-4, true},
    {"XYLHugeOtherWay", kL, kXY, 1e5, false, kOtherWay},
    {"XYLFarAlongUneven", kL, kXYFarAlong, 1.0, false, kUneven},
    {"XYU", kU, kXY},
    {"XYTOtherWay", kT, kXY, 1.0, false, kOtherWay},
    {"XYThin", kThin, kXY},
    {"XYHexagon", kHexagon, kXY},
    {"XYSmallFarHuge", kSquare, kXYSmall, 1e5, true},
    {"XYTrapezoid", kTrapezoid, kXY},
    {"XYTrapezoidOtherWay", kTrapezoid, kXY, 1.0, false, kOtherWay},
    {"XYTrapezoidTinyFarUneven", kTrapezoid, kXY, 1e-4, true, kUneven},
    {"XYSmallTrapezoid", kTrapezoid, kXYSmall},
    {"XYPentagonFarAlong", kPentagon, kXYFarAlong},
    {"SkewL", kL, kSkew},
    {"SkewNarrowL", kL, kSkewNarrow},
    {"HyperboloidL", kL, kHyperboloid},
    {"HyperboloidFarOutLHuge", kL, kHyperboloidFarOut, 1e5},
    {"HyperboloidLongU", kU, kHyperboloidLong},
    {"HyperboloidTrapezoid", kTrapezoid, kHyperboloid},
    {"HyperboloidFarOutPentagon", kPentagon, kHyperboloidFarOut},
    {"HyperboloidFarOutQuadUneven", kSquare, kHyperboloidFarOut, 1.0, false, kUneven},
    {"HelicoidQuadSmall", kSquare, kHelicoid(0.1), 1.0, false, {}, true},
    {"HelicoidQuad", kSquare, kHelicoid(0.5), 1.0, false, {}, true},
    {"HelicoidQuadTinyFar", kSquare, kHelicoid(0.5), 1e-4, true, {}, true},
    {"RightConoidQuadOtherWay", kSquare, kRightConoid, 1.0, false, kOtherWay, true},
    {"BumpedE2", kSquare, kBumped(kSquare, {0, 1, 2}, 1e-2), 1.0, false, {}, true},
    {"BumpedLE8", kL, kBumped(kL, {0, 1, 2, 3, 4}, 1e-8), 1.0, false, {}, true},
    {"BumpedLE4OtherWay", kL, kBumped(kL, {0, 1, 2, 3, 4}, 1e-4), 1.0, false, kOtherWay, true},
    {"XYCubicTrapezoidE7", kTrapezoid, kXYCubic(1e-7, 2.0), 1.0, false, {}, true},
    {"XYCubicE7", kSquare, kXYCubic(1e-7, 1.5), 1.0, false, {}, true},
    {"XYCubicLE5", kL, kXYCubic(1e-5, 2.0), 1.0, false, {}, true},
    {"XYLSteep", kL, kXYSteep, 1.0, false, {}, true},
    {"XYTriangle", kTriangle, kXY},
    {"SkewNarrowQuad", kSquare, kSkewNarrow},
    {"BumpedE6", kSquare, kBumped(kSquare, {0, 1, 2}, 1e-6), 1.0, false, {}, true},
    {"BumpedE4", kSquare, kBumped(kSquare, {0, 1, 2}, 1e-4), 1.0, false, {}, true},
    {"BumpedE4HugeFar", kSquare, kBumped(kSquare, {0, 1, 2}, 1e-4), 1e5, true, {}, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt64LoneFaces, testing::ValuesIn(kLoneCases), caseName<LoneCase>);

// Not yet, each alike on the branch's base before the cuts across a face of lines were laid as the
// sections of the member of the pencil its lines' ribbons pick, every one a single patch uncut:
// - Made off the sheet as sound (of the size, rad, rad along the sides, against 1e-3, 2e-2 and
//   1e-2): over the rulings of (x / 2)² + (y / 0.5)² − (z / 1.5)² = 1 a quad 9.0e-4, 0.0125,
//   0.0154 and a triangle drawn the other way 0.0114, 0.249, 0.175; a triangle of two rulings of z = x y over [−2, 2] and the parabola across
//   them, 0.0351, 0.704, 0.907, and a quad over the rulings of a sheet whose rulings stand 17°
//   apart in the plan, 0.0234, 0.922, 0.506, until they were held to their pencil's hyperbolic
//   paraboloid.
// - Made off sheets no quadric holds, where nothing its sides hold need stand for them, as sound:
//   an L on z = x y whose sixth side a bump of 1e-2 bows, 0.0138, 0.329, 0.255, though a quad
//   bumped so holds to 2.6e-4; on Plücker's conoid a quad 2.8e-3, 0.0226, 0.0255 and an L 2.0e-3, 0.0483, 0.0333; on
//   the helicoid an L 5.0e-3, 0.0713, 0.0603 and a trapezoid 3.1e-3, 0.0399, 0.0336.
// - Refused though sound: a pentagon on z = x y over [−2, 2]², four rulings and a curve cutting
//   a corner 0.8 across (at 1 and at 1e5), whose normals spread 71° from their mean, as "the
//   patch of face 0 leaves its boundary by 0.155 (of the size) and folds at 189 of 625 samples",
//   its cuts running out: its sides' ribbons are read off the quadric all five fit, so that none
//   is read as a ruling and no member of a pencil is picked, and its cuts are laid from their
//   corners' forms and blended between their ends, on no surface;
//   over the rulings of z = (x + 0.3 y)(x − 2 y) a trapezoid and a pentagon drawn the other way,
//   their normals 83° from their mean at most, as wrapping round more than a right angle, naming
//   side 0 turning within the surface by 0.394 rad and side 4 by 1.33; the convex quad on
//   z = x y + 1e-4 (x³ + …) over [−1.5, 1.5]² as "turns back at node 1 (a non-convex face)".
// - Refused though sound, since its lines are drawn at uneven speed as rational lines of their own
//   degree (before, the uneven drawing interpolated them afresh, and the quad was made 3.5e-13
//   off): the quad on z = x y over [−2, 2]² at 1e5 the other way, "folds … at 137 of 625 samples
//   and turns its normal 3.14 rad from the quadric its sides lie on", as the uncut patch was.
const LoneCase kLoneFaults[] = {
    {"XYQuadHugeUnevenOtherWay", kSquare, kXY, 1e5, false, kUnevenOtherWay},
    {"HyperboloidLongQuad", kSquare, kHyperboloidLong},
    {"HyperboloidTriangleOtherWay", kTriangle, kHyperboloidLong, 1.0, false, kOtherWay},
    {"BumpedLE2", kL, kBumped(kL, {0, 1, 2, 3, 4}, 1e-2), 1.0, false, {}, true},
    {"PlueckerQuad", kSquare, kPluecker, 1.0, false, {}, true},
    {"PlueckerL", kL, kPluecker, 1.0, false, {}, true},
    {"HelicoidL", kL, kHelicoid(0.5), 1.0, false, {}, true},
    {"HelicoidTrapezoid", kTrapezoid, kHelicoid(0.5), 1.0, false, {}, true},
    {"XYPentagon", kPentagon, kXY},
    {"XYPentagonHuge", kPentagon, kXY, 1e5},
    {"SkewTrapezoid", kTrapezoid, kSkew},
    {"SkewPentagonOtherWay", kPentagon, kSkew, 1.0, false, kOtherWay},
    {"XYCubicE4", kSquare, kXYCubic(1e-4, 1.5)},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt64LoneFaces, testing::ValuesIn(kLoneFaults),
                         caseName<LoneCase>);

// ---- Strips and grids of such faces

class MultiPatchHunt64Grids : public tolvane_test::RegistryTest,
                              public testing::WithParamInterface<tolvane_test::GridCase> {};

// Made with their own faces and no other, covering their area, on the surface over every cell and
// their seams closed, as expectTheirOwnFacesOnly judges.
TEST_P(MultiPatchHunt64Grids, MakeTheirOwnFacesOnly)
{
    tolvane_test::expectGridsMadeWithTheirOwnFaces(
        GetParam(), tolvane_test::gridPlacement(GetParam().place, 640002, Eigen::Vector3d(0.4, -0.7, 0.6)), 640003);
}

using Place = tolvane_test::GridPlace;
using tolvane_test::centredGrid;

const auto kXYSurface = [] { return xySheet(1.0, {0.0, 0.0}, 1.0).surface; };
const auto kHyperboloidSurface = [] { return hyperboloidRulingsSheet(1.0, 1.0, 1.0, {0.0, 0.0}, 1.0).surface; };
const auto kHelicoidSurface = [] { return tolvane::test_support::helicoid(0.5); };
const auto kPlueckerSurface = [] { return tolvane::test_support::plueckerConoid(0.7); };

// Each holds, alike before the cuts across a face of lines were laid as the member's sections: on
// z = x y a strip of four quads 0.25 × 2, 3.1e-3 rad; a grid of 3 × 3 far out along its rulings at
// 1e5, 3.5e-4; on x² + y² − z² = 1 far out along its rulings a strip of three, 4.7e-3 rad and
// 5.0e-3 along the sides, a grid of 2 × 2 at 1e-4 far out drawn the other way, 2.0e-3; on the
// helicoid a strip of three quads of two rulings and two helices, 5.1e-5; on Plücker's conoid a
// grid of 2 × 2 drawn the other way, 6.3e-3 rad, 6.9e-3 along the sides.
const tolvane_test::GridCase kGridCases[] = {
    {"XYThinStrip4", kXYSurface, {centredGrid({0.0, 0.0}, {0.25, 2.0}, 4, 1)}},
    {"XYGrid3FarAlongHugeFar", kXYSurface, {centredGrid({2.5, 2.0}, {0.5, 0.5}, 3, 3)}, Place::Huge},
    {"HyperboloidStrip3FarOut", kHyperboloidSurface, {centredGrid({0.2, 2.4}, {0.3, 0.12}, 3, 1)}},
    {"HyperboloidGrid2TinyFarOtherWay", kHyperboloidSurface, {centredGrid({0.0, 1.4}, {0.3, 0.3}, 2, 2)},
     Place::TinyFar, true},
    {"HelicoidStrip3", kHelicoidSurface, {centredGrid({0.0, 1.2}, {0.3, 0.6}, 3, 1)}},
    {"PlueckerGrid2OtherWay", kPlueckerSurface, {centredGrid({0.5, 1.0}, {0.2, 0.3}, 2, 2)}, Place::Unit, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt64Grids, testing::ValuesIn(kGridCases),
                         caseName<tolvane_test::GridCase>);

// ---- Faces whose sides bow off the lines within the sheet

struct BowedCase {
    const char* name;
    std::function<CarriedSurface()> surface;
    double bow;  // of the side's length, in the parameters
    tolvane::test_support::QuadGrid grid;
    Place place = Place::Unit;
    bool other_way = false;
};

void PrintTo(const BowedCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt64Bowed : public tolvane_test::RegistryTest, public testing::WithParamInterface<BowedCase> {};

// Every side bowed by the same share, a face's first two sides one way and its others the other
// (a side two faces share bowed once): made with their own faces only, covering their area, on the
// sheet as expectTheirOwnFacesOnly judges.
TEST_P(MultiPatchHunt64Bowed, MakeTheirOwnFacesOnly)
{
    const BowedCase& c = GetParam();
    const CarriedSurface surface = c.surface();
    const tolvane::test_support::GridFaces drawn = tolvane::test_support::gridFaces({c.grid});
    std::vector<tolvane::test_support::SideBow> bows;
    for (const std::vector<int>& corners : drawn.faces)
        for (std::size_t i = 0; i < corners.size(); ++i)
            if (std::none_of(bows.begin(), bows.end(), [&](const tolvane::test_support::SideBow& b) {
                    return b.from == corners[(i + 1) % corners.size()] && b.to == corners[i];
                }))
                bows.push_back({corners[i], corners[(i + 1) % corners.size()], i < 2 ? c.bow : -c.bow});
    const tolvane::test_support::HuntPlacement placement =
        tolvane_test::gridPlacement(c.place, 640004, Eigen::Vector3d(-0.5, 0.4, 0.8));
    const HuntNetwork n = tolvane::test_support::carriedFaces(surface, drawn.nodes, drawn.faces, placement, bows);
    SCOPED_TRACE(n.name.substr(0, 300));
    tolvane_test::expectTheirOwnFacesOnly(n, 640005, c.other_way,
                                          [&] { return tolvane::test_support::cellsArea(surface, drawn); });
}

const tolvane::test_support::QuadGrid kLoneQuad = centredGrid({0.0, 0.0}, {4.0, 4.0}, 1, 1);

// Each holds: the lone quad over [−2, 2]² bowed by 1e-9 at 1e-4 far out drawn the other way and
// by 1e-7, 1e-5 of the size and 1.0e-3 rad at most (by 1e-10 at 1e5, 1e-8 at 1e-4 and −1e-9
// alike)
// (each refused as folding at 137 of 625 samples, 3.14 rad off, before the cuts across it were
// laid as the member's sections); a grid of 2 × 2 over [−3, 3]² bowed by 1e-10 drawn the other
// way, 2.1e-4 rad, alike before.
const BowedCase kBowedCases[] = {
    {"XYQuadBowE9TinyFarOtherWay", kXYSurface, 1e-9, kLoneQuad, Place::TinyFar, true},
    {"XYQuadBowE7", kXYSurface, 1e-7, kLoneQuad},
    {"XYBigGrid2BowE10OtherWay", kXYSurface, 1e-10, centredGrid({0.0, 0.0}, {3.0, 3.0}, 2, 2), Place::Unit, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt64Bowed, testing::ValuesIn(kBowedCases), caseName<BowedCase>);

// Not yet, alike before: two quads on z = x y over [−3, 3] × [−2, 2] bowed by 1e-9, each cell's
// normals within 74° of their mean, refused as wrapping round more than a right angle, naming side
// 1 turning within the surface by −0.205 rad; a quad over [−0.45, 0.45]² of the rulings of
// x² + y² − z² = 1 bowed by 1e-9, made 4.2e-3 of the size and 0.026 rad off, 0.0323 along its
// sides.
const BowedCase kBowedFaults[] = {
    {"XYWideStrip2BowE9", kXYSurface, 1e-9, centredGrid({0.0, 0.0}, {3.0, 4.0}, 2, 1)},
    {"HyperboloidQuadBowE9", kHyperboloidSurface, 1e-9, centredGrid({0.0, 0.0}, {0.9, 0.9}, 1, 1)},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt64Bowed, testing::ValuesIn(kBowedFaults), caseName<BowedCase>);

// ---- The caller's ribbons along the lines

struct GivenCase {
    const char* name;
    std::function<CarriedSurface()> surface;
    int cells;  // cells × cells quads
    double step;
    double tilt;  // rad, about every curve
    Place place = Place::Unit;
};

void PrintTo(const GivenCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt64CallerRibbons : public tolvane_test::RegistryTest,
                                      public testing::WithParamInterface<GivenCase> {};

// The sheet's own ribbons given over the network's estimates are made on the sheet, within 3e-3
// of the size and 5e-3 rad of its normal over every cell; turned by `tilt` about every line, the
// sides turn off the sheet by 0.7 to 1.2 times the turn at their most, the patches nowhere by 2.5
// times it.
TEST_P(MultiPatchHunt64CallerRibbons, FollowTheCallersNormals)
{
    const GivenCase& c = GetParam();
    const CarriedSurface truth = c.surface();
    const HuntNetwork network = tolvane_test::gridOnSheet(
        truth, tolvane_test::gridPlacement(c.place, 640006, Eigen::Vector3d(0.2, 0.9, -0.4)), c.cells, c.step);
    tolvane_test::expectFollowingTheCallersNormals(network, truth, 640007, c.tilt);
}

// Each holds: given the sheet's own ribbons, the lone quad on z = x y over [−2.5, 2.5]², 2.1e-8
// rad (refused as folding at 56 of 625 samples from its own estimated ribbons before the cuts
// across it were laid as the member's sections; over [−2, 2]² at 1e-4 far out alike, 7.6e-7);
// a grid of 2 × 2 over [−2.5, 2.5]², 8.0e-5, alike before; over the rulings of x² + y² − z² = 1
// a grid of 2 × 2 given ribbons turned by 0.05 rad, the sides 0.05 off and the patches 0.0736, and
// a quad over [−0.45, 0.45]² given the sheet's own ribbons, 1.8e-14 of the size and 2.6e-8 rad on
// a grid four times finer as well (4.2e-3 and 0.0254 rad before).
const GivenCase kGivenCases[] = {
    {"XYBigQuadOnTheSheet", kXYSurface, 1, 5.0, 0.0},
    {"XYGrid2BigOnTheSheet", kXYSurface, 2, 2.5, 0.0},
    {"HyperboloidGrid2Turned5E2", kHyperboloidSurface, 2, 0.45, 0.05},
    {"HyperboloidQuadOnTheSheet", kHyperboloidSurface, 1, 0.9, 0.0},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt64CallerRibbons, testing::ValuesIn(kGivenCases), caseName<GivenCase>);

// Not yet: the lone quad on z = x y over [−2, 2]² at 1e5, refused from its own estimated ribbons,
// before any are given, as "the patches of face 0 meet with normal curvatures 0.283 (times the
// size) apart along a cut across face 0 (at 0.0625 of its length)" (before the cuts across it
// were laid as the member's sections, as folding at 137 of 625 samples, 3.14 rad off): its 13
// cuts lie on the member within 1e-9 of the size, but the 8th and 9th, each from the point where
// a side bending a little into its piece was halved, leave corners of 8.3° and 3.0°, a cut from
// such a point being taken however sharp the corners it leaves.
const GivenCase kGivenFaults[] = {
    {"XYQuadOnTheSheetHuge", kXYSurface, 1, 4.0, 0.0, Place::Huge},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt64CallerRibbons, testing::ValuesIn(kGivenFaults),
                         caseName<GivenCase>);

} // namespace
