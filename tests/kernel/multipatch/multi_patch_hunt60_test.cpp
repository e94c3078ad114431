// Lone faces whose sides pin no quadric, on sheets near a quadric about each side but none over the
// face, so that each side's ribbon is read off the quadric the face's points fit near it only where
// the quadric they fit nearer the side meets the corners' normals too: catenoids small and large
// about their necks, surfaces of revolution, tori, saddles and bowls with cubic and quartic terms
// 1e-4 to 1e-2, a sine sheet and a helicoid; wide and thin triangles, quads, L, T, U and star
// faces, polygons of five to eleven sides, sides 1:100 of the rest; sides drawn at uneven speed and
// as rational spans, at 1e-4 and 1e5, far out and drawn the other way round. The sheet's closed
// form is the truth over every cell and along the sides.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt26.h"
#include "support/hard_hunt36.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt45.h"
#include "support/hard_hunt55.h"
#include "support/hunt_patch_measure.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

using tolvane::test_support::HuntNetwork;
using tolvane::test_support::LaidFaceCase;
using tolvane::test_support::QuarticSheet;
using tolvane::test_support::ReflexOutline;
using Outline = std::vector<Eigen::Vector2d>;

HuntNetwork laid(const LaidFaceCase& c) {
  const Eigen::Vector3d out(-0.7, 0.2, 0.5);
  return tolvane::test_support::laidFace(c.outline(), c.sheet(),
                                         tolvane_test::turnedHuntPlacement(160000, out, c.scale, c.far));
}

// A lone face and how its sides are drawn beyond which way round.
struct DrawnFaceCase {
  const char* name;
  LaidFaceCase face;
  bool uneven_speed = false;
  bool uneven_spans = false;
};
void PrintTo(const DrawnFaceCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt60LoneFaces : public tolvane_test::RegistryTest, public testing::WithParamInterface<LaidFaceCase> {};
class MultiPatchHunt60DrawnFaces : public tolvane_test::RegistryTest,
                                   public testing::WithParamInterface<DrawnFaceCase> {};

// A face over which the sheet is smooth and turns little must be made on it, whether its sides'
// ribbons are read off a quadric fitted near each or blended between its corners.
TEST_P(MultiPatchHunt60LoneFaces, AreMadeOnTheSheet) {
  const LaidFaceCase& c = GetParam();
  const HuntNetwork n = laid(c);
  SCOPED_TRACE(n.name.substr(0, 240));
  const tolvane_test::HuntMade m = tolvane_test::makeLaidFace(n, 160001, c.other_way);
  ASSERT_EQ(m.made.code, 0) << m.made.reason;
  tolvane_test::expectOnTheSheet(c.name, n, m);
}

// The quadrics fitted near a side see only its points, not how they were drawn: a side at uneven
// speed or as rational spans of another degree must be made as the evenly drawn one is.
TEST_P(MultiPatchHunt60DrawnFaces, AreMadeOnTheSheet) {
  const DrawnFaceCase& c = GetParam();
  const HuntNetwork n = laid(c.face);
  SCOPED_TRACE(n.name.substr(0, 240));
  const tolvane::test_support::HuntDrawing drawing{
      .uneven_speed = c.uneven_speed, .uneven_spans = c.uneven_spans, .other_way = c.face.other_way};
  const tolvane_test::HuntMade m =
      tolvane_test::makeHuntSurface(n, 160001, 12, drawing, tolvane::test_support::SeamDifferences::Extrapolated);
  tolvane_test::printHuntSurface(n, m, true);
  ASSERT_EQ(m.made.code, 0) << m.made.reason;
  tolvane_test::expectOnTheSheet(c.name, n, m);
}

const auto outline = [](Outline corners) { return [=] { return corners; }; };
const auto reflex = [](ReflexOutline shape) { return [=] { return tolvane::test_support::reflexOutline(shape); }; };
const auto sided = [](int sides) { return [=] { return tolvane::test_support::bentPolygon(sides, {}); }; };
const auto kL = reflex(ReflexOutline::L), kT = reflex(ReflexOutline::T), kU = reflex(ReflexOutline::U),
           kStar = reflex(ReflexOutline::Star);
// Its apex off the middle, so that no side mirrors another across the sheet.
const auto kWideTriangle = outline({{-1, -0.45}, {1, -0.45}, {0.25, 0.4}});
// 1:100 as high as it is wide.
const auto kThinTriangle = outline({{-1, -0.01}, {1, -0.01}, {0.1, 0.01}});
// The sides 1:100 of the long ones at either end.
const auto kThinQuad = outline({{-1, -0.01}, {1, -0.01}, {1, 0.01}, {-1, 0.01}});
const auto kKite = outline({{0, -1}, {0.6, 0}, {0, 1}, {-0.9, 0}});
// Quads whose top side is 1:100, 1:10 and 1:1000 of the others.
const auto kShortSide = outline({{-1, -0.8}, {1, -0.8}, {0.01, 0.9}, {-0.01, 0.9}});
const auto kShortSide10 = outline({{-1, -0.8}, {1, -0.8}, {0.1, 0.9}, {-0.1, 0.9}});
const auto kShortSide1000 = outline({{-1, -0.8}, {1, -0.8}, {0.001, 0.9}, {-0.001, 0.9}});

// The catenoid of neck 1 over (θ, z) about (0.3, height).
const auto catenoid = [](double height, double across) {
  return [=] { return tolvane::test_support::catenoidSheet(1.0, {0.3, height}, across); };
};
// Radius √(1 + a z² + k z⁴) about the z axis, over (θ, z) about (0.1, height).
const auto revolution = [](double a, double k, double height, double across) {
  return [=] { return tolvane::test_support::quarticRevolutionSheet(a, k, {0.1, height}, across); };
};
// Up the tube towards the circle round its top, where the sheet turns parabolic.
const auto torus = [](double across) {
  return [=] { return tolvane::test_support::torusSheet(2.0, 0.6, {0.4, 1.2}, across); };
};
const auto saddle = [](double cubic, double quartic, double across) {
  return [=] {
    return tolvane::test_support::heightSheet(
        {.p = 0.1, .q = -0.3, .a = 0.35, .b = 0.2, .c = -0.3, .cubic = cubic, .quartic = quartic}, {0.05, 0.1},
        across);
  };
};
const auto bowl = [](double cubic, double quartic, double across) {
  return [=] {
    return tolvane::test_support::heightSheet({.a = 0.5, .b = -0.1, .c = 0.35, .cubic = cubic, .quartic = quartic},
                                              {0.2, -0.1}, across);
  };
};
const auto sine = [](double across) {
  return [=] { return tolvane::test_support::sineSheet(0.1, {0.9, 0.6}, across); };
};
const auto helicoid = [](double across) {
  return [=] { return tolvane::test_support::helicoidSheet(0.5, {0.3, 1.1}, across); };
};

// Each holds. Where the quadric fitted nearer a side leaves a corner, the face keeps its blends:
// a kite on the catenoid, 0.3 across its neck, stood 0.0254 rad off along its sides with its
// ribbons read off the wider quadric, and a quad whose top side is 1:10 of the rest, on
// r² = 1 + 0.6 z² − 0.2 z⁴ 0.1 across, 7.7e-3. A heptagon 0.1 across on the torus of radii 2
// and 0.6 up towards its top, 1.75e-5 of the size and 2.1e-4 rad off (1.6e-4 along the sides),
// was made 8.6e-4 and 0.0295 (0.0315) off as sound when first drawn, a few changes before. On
// that sheet the slanted sides of quads whose top side is 1:100 and 1:1000 of the rest leave the
// top corners nearly along its two asymptotic directions, and the short side's curvature across
// was read as swept along lines turning from one onto the other: 0.005 at its middle where the
// ends' is 0.33, which bent the faces 0.725 and 0.065 rad off; now 5.8e-5 of the size and 6.2e-4
// and 7.8e-4 rad off (1e-3 along the sides), and a heptagon 0.25 across, made 0.927 rad off,
// 3.6e-4 and 2.7e-3 (2.3e-3).
const LaidFaceCase kMadeCases[] = {
    {"CatenoidWideTriangleSmall", kWideTriangle, catenoid(0.05, 0.05)},
    {"CatenoidWideTriangle", kWideTriangle, catenoid(0.05, 0.3)},
    {"CatenoidWideTriangleWider", kWideTriangle, catenoid(0.05, 0.6)},
    {"CatenoidThinTriangle", kThinTriangle, catenoid(0.05, 0.4)},
    {"CatenoidThinQuad", kThinQuad, catenoid(0.05, 0.4)},
    {"CatenoidKite", kKite, catenoid(0.05, 0.3)},
    {"CatenoidShortSide", kShortSide, catenoid(0.05, 0.3)},
    {"CatenoidL", kL, catenoid(0.05, 0.3)},
    {"CatenoidTriangleTinyFarOtherWay", kWideTriangle, catenoid(0.05, 0.3), 1e-4, true, true},
    {"CatenoidTriangleHuge", kWideTriangle, catenoid(0.05, 0.3), 1e5},
    {"RevolutionTriangle", kWideTriangle, revolution(-0.4, 0.3, 0.2, 0.4)},
    {"RevolutionT", kT, revolution(-0.4, 0.1, 0.2, 0.4)},
    {"RevolutionShortSide10", kShortSide10, revolution(0.6, -0.2, 0.3, 0.1)},
    {"RevolutionShortSide", kShortSide, revolution(0.6, -0.2, 0.3, 0.1)},
    {"RevolutionNeedleSide", kShortSide1000, revolution(0.6, -0.2, 0.3, 0.1)},
    {"Revolution7gon", sided(7), revolution(0.6, -0.2, 0.3, 0.25)},
    {"TorusTriangle", kWideTriangle, torus(0.3)},
    {"TorusSquareLarge", sided(4), torus(0.7)},
    {"SaddleCubicTriangle", kWideTriangle, saddle(1e-2, 0.0, 0.9)},
    {"SaddleFaintCubicTriangle", kWideTriangle, saddle(1e-4, 0.0, 0.9)},
    {"SaddleCubic9gon", sided(9), saddle(3e-3, 0.0, 0.9)},
    {"SaddleCubicStar", kStar, saddle(1e-2, 0.0, 0.25)},
    {"BowlQuarticTriangle", kWideTriangle, bowl(0.0, 1e-2, 0.8)},
    {"BowlCubicThinTriangle", kThinTriangle, bowl(1e-3, 0.0, 0.8)},
    {"BowlCubicShortSide", kShortSide, bowl(1e-2, 0.0, 0.8)},
    {"BowlCubic11gon", sided(11), bowl(1e-3, 1e-3, 0.8)},
    {"SineTriangle", kWideTriangle, sine(0.3)},
    {"SineSquareSmall", sided(4), sine(0.1)},
    {"HelicoidTriangle", kWideTriangle, helicoid(0.3)},
    {"HelicoidPentagonHugeFarOtherWay", sided(5), helicoid(0.2), 1e5, true, true},
    {"Torus7gonSmall", sided(7), torus(0.1)},
    // On the torus of radii 2 and 0.6 a star 0.1 across (once 0.0246 rad off) and a triangle 1:100
    // thin 0.25 across (once 76 cells turned).
    {"TorusStarSmall", kStar, torus(0.1)},
    {"TorusThinTriangle", kThinTriangle, torus(0.25)},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt60LoneFaces, testing::ValuesIn(kMadeCases),
                         tolvane_test::caseName<LaidFaceCase>);

// Not yet, made as sound off the sheet (of the size off over the cells, rad off its normal there,
// along the sides in brackets):
// - the same before as now: the wide triangle 1.0 across the catenoid's neck 2.1e-3 and 0.0315
//   (0.0304), a pentagon 0.5 across 2.3e-3 and 0.0126 (0.0164), a square 0.8 across whose sides
//   are its circles and meridians 6.8e-3 and 0.0392 (2.6e-8), a U 0.3 across 9.5e-4 and 0.0202
//   (9.8e-5); on r² = 1 − 0.4 z² + 0.3 z⁴ a hexagon 0.4 across 1.35e-3 and 7.4e-3 (0.0103);
//   on the torus of radii 2 and 0.6 up towards its top, a heptagon 0.4 across 9.8e-4 and 0.0161
//   (0.0334), a nonagon 0.5 across 7.6e-3 and 0.527 (0.042); a triangle 1:100 thin 0.5 across
//   the helicoid with 56 cells turned, 0.0128 (0.0116); a kite on the saddle plus a quartic term 1e-2 1.2e-3 and 8.4e-3 (9.3e-3); a star on
//   the bowl plus a quartic term 3e-3 on the sheet, its cut faces' normals parting by 2.3e-4.
const LaidFaceCase kWrongSuccesses[] = {
    {"CatenoidWideTriangleLarge", kWideTriangle, catenoid(0.05, 1.0)},
    {"CatenoidPentagon", sided(5), catenoid(0.05, 0.5)},
    {"CatenoidSquareLarge", sided(4), catenoid(0.05, 0.8)},
    {"CatenoidU", kU, catenoid(0.05, 0.3)},
    {"RevolutionHexagon", sided(6), revolution(-0.4, 0.3, 0.2, 0.4)},
    {"Torus7gon", sided(7), torus(0.4)},
    {"Torus9gon", sided(9), torus(0.5)},
    {"HelicoidThinTriangle", kThinTriangle, helicoid(0.5)},
    {"SaddleQuarticKite", kKite, saddle(0.0, 1e-2, 0.9)},
    {"BowlQuarticStar", kStar, bowl(0.0, 3e-3, 0.8)},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_WrongSuccesses, MultiPatchHunt60LoneFaces, testing::ValuesIn(kWrongSuccesses),
                         tolvane_test::caseName<LaidFaceCase>);

// Among these, the quad whose top side is 1:100 of the rest on r² = 1 + 0.6 z² − 0.2 z⁴ at uneven
// speed, 6.1e-4 rad off and 1e-3 along its sides (0.0901 and 0.0291 while the uneven drawing drew
// its short side off the sheet).
const DrawnFaceCase kDrawnCases[] = {
    {"CatenoidTriangleUneven", {"", kWideTriangle, catenoid(0.05, 0.3)}, true, false},
    {"CatenoidTriangleRational", {"", kWideTriangle, catenoid(0.05, 0.3)}, false, true},
    {"RevolutionTriangleUnevenRational", {"", kWideTriangle, revolution(-0.4, 0.3, 0.2, 0.4)}, true, true},
    {"SaddleCubicTriangleUneven", {"", kWideTriangle, saddle(1e-2, 0.0, 0.9)}, true, false},
    {"SaddleCubicTriangleRationalOtherWay", {"", kWideTriangle, saddle(1e-2, 0.0, 0.9), 1.0, false, true}, false, true},
    {"TorusSquareRationalFar", {"", sided(4), torus(0.7), 1.0, true}, false, true},
    {"RevolutionShortSideUneven", {"", kShortSide, revolution(0.6, -0.2, 0.3, 0.1)}, true, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt60DrawnFaces, testing::ValuesIn(kDrawnCases),
                         tolvane_test::caseName<DrawnFaceCase>);

// Not yet, the same before as now: the wide triangle on the saddle plus a cubic term 1e-2, its
// sides at uneven speed and drawn the other way round, 2.9e-3 and 0.0462 (0.0367), where either
// alone keeps it to 2.8e-4 and 3.8e-3 (5.2e-3).
const DrawnFaceCase kWrongDrawnSuccesses[] = {
    {"SaddleCubicTriangleUnevenOtherWay", {"", kWideTriangle, saddle(1e-2, 0.0, 0.9), 1.0, false, true}, true, false},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_WrongSuccesses, MultiPatchHunt60DrawnFaces, testing::ValuesIn(kWrongDrawnSuccesses),
                         tolvane_test::caseName<DrawnFaceCase>);

}  // namespace
