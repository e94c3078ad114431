// Faces with one or two sides 1:100 to 1:1000 of the rest between slanted sides, on sheets where
// those sides may leave the short side's corners near the sheet's two asymptotic directions or two
// families of lines: hyperboloids of one sheet (as surfaces of revolution and triaxial), surfaces
// of revolution with a quartic radius, catenoids, a torus's inner side, saddles with and without a
// cubic term, a cubic sheet, and, where the ends lean the same way, bowls and a torus's top;
// quads, trapezoids off the middle, kites and triangles with their tips cut off, faces with the
// short side turned across; lone and within networks, drawn at uneven speed, as rational spans and
// the other way round, at 1e-4 and 1e5 and far out. Judged by the sheet's closed form over every
// cell, some over a fine grid of cells, and along the sides.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt36.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt45.h"
#include "support/hard_hunt55.h"
#include "support/hunt_patch_measure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

namespace {

using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::LaidFaceCase;
using tolvane::test_support::ParameterSheet;
using Outline = std::vector<Eigen::Vector2d>;

constexpr std::uint64_t kSeed = 165000;

tolvane::test_support::HuntPlacement placement(const LaidFaceCase& c)
{
    return tolvane_test::turnedHuntPlacement(kSeed, Eigen::Vector3d(0.4, -0.6, 0.7), c.scale, c.far);
}

// A lone face, how its sides are drawn beyond which way round, and over how many cells each way
// of every patch it is judged.
struct ShortSideCase {
    const char* name;
    LaidFaceCase face;
    bool uneven_speed = false;
    bool uneven_spans = false;
    int grid = 12;
};
void PrintTo(const ShortSideCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt65LoneFaces : public tolvane_test::RegistryTest, public testing::WithParamInterface<ShortSideCase> {};

// The sheet is smooth over each face and turns little: whichever way its short side's ribbon is
// read across, the face must be made on it, over every cell and along its sides.
TEST_P(MultiPatchHunt65LoneFaces, AreMadeOnTheSheet)
{
    const ShortSideCase& c = GetParam();
    const HuntNetwork n = tolvane::test_support::laidFace(c.face.outline(), c.face.sheet(), placement(c.face));
    SCOPED_TRACE(n.name.substr(0, 240));
    const HuntDrawing drawing{
        .uneven_speed = c.uneven_speed, .uneven_spans = c.uneven_spans, .other_way = c.face.other_way};
    const tolvane_test::HuntMade m = tolvane_test::makeHuntSurface(
        n, kSeed + 1, c.grid, drawing, tolvane::test_support::SeamDifferences::Extrapolated);
    tolvane_test::printHuntSurface(n, m, true);
    tolvane_test::expectMadeOnTheSheet(c.name, n, m);
}

const auto outline = [](Outline corners) { return [=] { return corners; }; };
// Quads whose top side is 1:100 and 1:1000 of the others, between sides slanted in to it.
const auto kTop100 = outline({{-1, -0.8}, {1, -0.8}, {0.01, 0.9}, {-0.01, 0.9}});
const auto kTop1000 = outline({{-1, -0.8}, {1, -0.8}, {0.001, 0.9}, {-0.001, 0.9}});
// The short side at the bottom, the slanted sides leaving it upwards.
const auto kBottom100 = outline({{-0.01, -0.9}, {0.01, -0.9}, {1, 0.8}, {-1, 0.8}});
// Short top sides 1:100 and 1:1000 of the rest between sides that both lean to the left, so that
// the crossing lines at its ends lean the same way.
const auto kSameWay100 = outline({{-1, -0.8}, {0.1, -0.8}, {0.6, 0.9}, {0.58, 0.9}});
const auto kSameWay1000 = outline({{-1, -0.8}, {0.1, -0.8}, {0.6, 0.9}, {0.598, 0.9}});
// A trapezoid whose short top side lies off the middle, so that its slanted sides lean unequally.
const auto kTrapezoidOff = outline({{-1, -0.8}, {1, -0.8}, {0.46, 0.9}, {0.44, 0.9}});
// The short side turned across, on the right: the slanted sides run along the other parameter.
const auto kRight100 = outline({{-0.8, -1}, {0.9, -0.01}, {0.9, 0.01}, {-0.8, 1}});
// A triangle off the middle with its tip cut off 1:100 of its base.
const auto kCutTriangle = outline({{-1, -0.45}, {1, -0.45}, {0.26, 0.4}, {0.24, 0.4}});
// A kite with both its long tips cut off 1:100 of its width: two short sides facing each other.
const auto kCutKite =
    outline({{-0.005, -1}, {0.005, -1}, {0.6, 0}, {0.005, 1}, {-0.005, 1}, {-0.9, 0}});
// A hexagon with two short sides 1:100 of the rest side by side round a blunt corner.
const auto kTwoShortAdjacent =
    outline({{-1, -0.8}, {1, -0.8}, {0.9, 0.6}, {0.89, 0.61}, {0.88, 0.61}, {-0.9, 0.7}});

// Radius √(1 + a z² + k z⁴) about the z axis, over (θ, z) about (0.1, height); a hyperboloid of
// one sheet where k is 0.
const auto revolution = [](double a, double k, double height, double across) {
    return [=] { return tolvane::test_support::quarticRevolutionSheet(a, k, {0.1, height}, across); };
};
const auto hyperboloid = [](double across) {
    return [=] { return tolvane::test_support::oneSheetHyperboloidSheet(1.0, 1.4, 0.8, {0.2, 0.3}, across); };
};
const auto catenoid = [](double height, double across) {
    return [=] { return tolvane::test_support::catenoidSheet(1.0, {0.3, height}, across); };
};
// About the tube's inner circle (v = π), where the torus is a saddle, or up towards its top.
const auto torus = [](double v, double across) {
    return [=] { return tolvane::test_support::torusSheet(2.0, 0.6, {0.4, v}, across); };
};
const auto height = [](tolvane::test_support::QuarticSheet sheet, double across) {
    return [=] { return tolvane::test_support::heightSheet(sheet, {0.05, 0.1}, across); };
};
const tolvane::test_support::QuarticSheet kSaddle{.p = 0.1, .q = -0.3, .a = 0.35, .b = 0.2, .c = -0.3};
const tolvane::test_support::QuarticSheet kSaddleCubic{
    .p = 0.1, .q = -0.3, .a = 0.35, .b = 0.2, .c = -0.3, .cubic = 0.05};
const tolvane::test_support::QuarticSheet kBowlQuartic{.a = 0.5, .b = -0.1, .c = 0.35, .quartic = 1e-2};
const tolvane::test_support::QuarticSheet kBowlCubic{.a = 0.5, .b = -0.1, .c = 0.35, .cubic = 0.02};
const auto monkey = [](double across) {
    return [=] { return tolvane::test_support::monkeySaddleSheet(0.5, {0.4, 0.3}, across); };
};
const auto sine = [](double across) {
    return [=] { return tolvane::test_support::sineSheet(0.3, {0.9, 0.6}, across); };
};

const auto lone = [](const char* name, auto shape, auto sheet, double scale = 1.0, bool far = false,
                     bool other_way = false) { return LaidFaceCase{name, shape, sheet, scale, far, other_way}; };

// Each holds, made within 4.7e-4 of the size and 8.6e-3 rad of the sheet's normal (7e-3 along the
// sides), most as before. A quad whose top side is 1:100 of the rest on
// r² = 1 + 0.6 z² − 0.2 z⁴ 0.1 across, at 1e5, as rational spans and far out the other way round,
// stood 0.725 and 0.704 rad off there (1:1000 at 1e-4 far out, 0.0653), and a quad whose bottom
// side is 1:100 of the rest on r² = 1 + 0.3 z² + 0.2 z⁴ 0.803, 0.531 0.2 across, before its
// short side kept the blend of its ends' curvatures across; now 6.2e-4 and 1e-3, 1.3e-3. Drawn at
// uneven speed, its top side 1:1000 and 1:100 of the rest 0.1 across r² = 1 + 0.6 z² − 0.2 z⁴ stood
// 1.57 and 0.046 rad off while the drawing left the short side's curve by 3.8e-5 of its length,
// bending off the sheet at its end by 176 where the sheet bends by 0.94; drawn on its curve, 9.2e-4
// and 6.1e-4 (1e-3 along the sides each), as drawn evenly.
const ShortSideCase kMadeCases[] = {
    {"RevolutionTop100Lower", lone("", kTop100, revolution(0.6, -0.2, 0.1, 0.1))},
    {"RevolutionTop100Wider", lone("", kTop100, revolution(0.6, -0.2, 0.3, 0.2))},
    {"RevolutionTop1000TinyFarOtherWay", lone("", kTop1000, revolution(0.6, -0.2, 0.3, 0.1), 1e-4, true, true)},
    {"RevolutionTop100Huge", lone("", kTop100, revolution(0.6, -0.2, 0.3, 0.1), 1e5)},
    {"RevolutionTop100Rational", lone("", kTop100, revolution(0.6, -0.2, 0.3, 0.1)), false, true},
    {"RevolutionTop100OtherWayFar", lone("", kTop100, revolution(0.6, -0.2, 0.3, 0.1), 1.0, true, true)},
    {"RevolutionBottom100", lone("", kBottom100, revolution(0.3, 0.2, 0.3, 0.1))},
    {"RevolutionBottom100WiderRational", lone("", kBottom100, revolution(0.3, 0.2, 0.3, 0.2)), false, true},
    {"RevolutionSameWay100", lone("", kSameWay100, revolution(0.6, -0.2, 0.3, 0.1))},
    {"RevolutionSameWay1000OtherWay", lone("", kSameWay1000, revolution(1.0, -0.2, 0.3, 0.1), 1.0, false, true)},
    {"BowlQuarticSameWay100", lone("", kSameWay100, height(kBowlQuartic, 0.8))},
    {"RevolutionTrapezoidOff", lone("", kTrapezoidOff, revolution(0.6, -0.2, 0.3, 0.1))},
    {"RevolutionRight100", lone("", kRight100, revolution(0.6, -0.2, 0.3, 0.1))},
    {"RevolutionCutKite", lone("", kCutKite, revolution(0.6, -0.2, 0.3, 0.1))},
    {"RevolutionCutTriangle", lone("", kCutTriangle, revolution(0.6, -0.2, 0.3, 0.15))},
    {"RevolutionTwoShortAdjacent", lone("", kTwoShortAdjacent, revolution(0.6, -0.2, 0.3, 0.1))},
    {"RevolutionOtherQuarticTop100", lone("", kTop100, revolution(1.0, 0.3, 0.2, 0.15))},
    {"HyperboloidRevolutionTop100", lone("", kTop100, revolution(0.8, 0.0, 0.3, 0.15))},
    {"HyperboloidRevolutionTop1000", lone("", kTop1000, revolution(0.8, 0.0, 0.3, 0.15))},
    {"HyperboloidTop100", lone("", kTop100, hyperboloid(0.3))},
    {"HyperboloidCutKite", lone("", kCutKite, hyperboloid(0.3))},
    {"HyperboloidRight100Huge", lone("", kRight100, hyperboloid(0.3), 1e5)},
    {"CatenoidTop1000", lone("", kTop1000, catenoid(0.05, 0.2))},
    {"CatenoidTrapezoidOffUneven", lone("", kTrapezoidOff, catenoid(0.05, 0.2)), true},
    {"TorusInnerCutKite", lone("", kCutKite, torus(2.8, 0.1))},
    {"SaddleTop100", lone("", kTop100, height(kSaddle, 0.6))},
    {"SaddleTop1000OtherWay", lone("", kTop1000, height(kSaddle, 0.6), 1.0, false, true)},
    {"BowlCubicTop1000", lone("", kTop1000, height(kBowlCubic, 0.6))},
    {"BowlCubicCutKiteUneven", lone("", kCutKite, height(kBowlCubic, 0.6)), true},
    {"RevolutionTop1000Uneven", lone("", kTop1000, revolution(0.6, -0.2, 0.3, 0.1)), true},
    {"RevolutionTop100Uneven", lone("", kTop100, revolution(0.6, -0.2, 0.3, 0.1)), true},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt65LoneFaces, testing::ValuesIn(kMadeCases),
                         tolvane_test::caseName<ShortSideCase>);

// The faces the change mends, and their kin, read over 96 × 96 cells of every patch: over 12 the
// quad whose top side is 1:100 of the rest on r² = 1 + 0.6 z² − 0.2 z⁴ reads 6.2e-4 rad off, over
// 96 6e-3 and over 200 and 400 9.5e-3, bent beside its short side between the grid's points.
const ShortSideCase kFineCases[] = {
    {"RevolutionTop100Fine", lone("", kTop100, revolution(0.6, -0.2, 0.3, 0.1)), false, false, 96},
    {"RevolutionTop1000Fine", lone("", kTop1000, revolution(0.6, -0.2, 0.3, 0.1)), false, false, 96},
    {"RevolutionBottom100Fine", lone("", kBottom100, revolution(0.3, 0.2, 0.3, 0.1)), false, false, 96},
    {"HyperboloidRevolutionTop100Fine", lone("", kTop100, revolution(0.8, 0.0, 0.3, 0.15)), false, false, 96},
};
INSTANTIATE_TEST_SUITE_P(Fine, MultiPatchHunt65LoneFaces, testing::ValuesIn(kFineCases),
                         tolvane_test::caseName<ShortSideCase>);

// Not yet, made as sound off the sheet (of the size off over the cells, rad off its normal there,
// along the sides in brackets):
// - the quad whose top side is 1:1000 of the rest 0.2 across r² = 1 + z² − 0.2 z⁴, at uneven speed
//   2.07e-3 and 0.0153 (0.0154), drawn evenly 2.06e-3 and 0.0153 (0.0154): the speed does not
//   enter. Drawn at uneven speed off its curves (see multi_patch_drawn_speed_test.cpp) it stood
//   0.012 and 1.49 (0.0154) off, and 2.4e-3 and 0.0655 (0.0202) before its short side kept the
//   blend of its ends' curvatures across.
// - the same before as now: the quad whose top side is 1:100 of the rest 0.15 across the torus of
//   radii 2 and 0.6, on its inner side 2.6e-3 and 0.0385 (0.0578), up towards its top 9.8e-4 and
//   0.0226 (0.0333); on the saddle plus a cubic term 0.05 the triangle cut off 1:100 of its base
//   6e-4 and 7.2e-3 (0.0109), the hexagon with two short sides side by side 5.1e-3 and 0.0428
//   (0.0252); 0.3 across the monkey saddle 0.5 (x³ − 3 x y²) off its flat point 1.46e-3 and
//   0.0313 (0.013); 0.4 across z = 0.3 sin x sin y 1.46e-3 and 0.0133 (0.0178).
const ShortSideCase kWrongSuccesses[] = {
    {"RevolutionWideTop1000Uneven", lone("", kTop1000, revolution(1.0, -0.2, 0.3, 0.2)), true},
    {"TorusInnerTop100", lone("", kTop100, torus(2.8, 0.15))},
    {"TorusTopTop100", lone("", kTop100, torus(1.2, 0.15))},
    {"SaddleCubicCutTriangle", lone("", kCutTriangle, height(kSaddleCubic, 0.6))},
    {"SaddleCubicTwoShortAdjacent", lone("", kTwoShortAdjacent, height(kSaddleCubic, 0.6))},
    {"MonkeyTop100", lone("", kTop100, monkey(0.3))},
    {"SineTop100", lone("", kTop100, sine(0.4))},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_WrongSuccesses, MultiPatchHunt65LoneFaces, testing::ValuesIn(kWrongSuccesses),
                         tolvane_test::caseName<ShortSideCase>);

// Faces sharing sides over a sheet, laid in its parameters, and how they are drawn.
struct NetworkCase {
    const char* name;
    std::function<ParameterSheet()> sheet;
    double scale = 1.0;
    bool far = false;
    HuntDrawing drawing;
};
void PrintTo(const NetworkCase& c, std::ostream* out) { *out << c.name; }

// The quad whose top side is 1:100 of the rest, with the faces that fill the square about it: a
// triangle either side and above it a quad whose bottom side is that short side.
HuntNetwork shortSideNetwork(const NetworkCase& c)
{
    const ParameterSheet sheet = c.sheet();
    const Outline nodes = tolvane::test_support::laidOutline(
        {{-1, -0.8}, {1, -0.8}, {0.01, 0.9}, {-0.01, 0.9}, {-1, 1}, {1, 1}}, sheet);
    const std::vector<std::vector<int>> faces = {{0, 1, 2, 3}, {1, 5, 2}, {0, 3, 4}, {3, 2, 5, 4}};
    return tolvane::test_support::carriedFaces(
        sheet.surface, nodes, faces,
        tolvane_test::turnedHuntPlacement(kSeed + 2, Eigen::Vector3d(-0.3, 0.8, 0.2), c.scale, c.far));
}

class MultiPatchHunt65Networks : public tolvane_test::RegistryTest, public testing::WithParamInterface<NetworkCase> {};

TEST_P(MultiPatchHunt65Networks, AreMadeOnTheSheet)
{
    const NetworkCase& c = GetParam();
    const HuntNetwork n = shortSideNetwork(c);
    SCOPED_TRACE(n.name.substr(0, 240));
    const tolvane_test::HuntMade m = tolvane_test::makeHuntSurface(
        n, kSeed + 3, 12, c.drawing, tolvane::test_support::SeamDifferences::Extrapolated);
    tolvane_test::printHuntSurface(n, m, true);
    ASSERT_EQ(m.made.code, 0) << m.made.reason;
    tolvane_test::expectOnTheSurface(n, m, 1e-3, 2e-2);
}

// Each holds. On r² = 1 + 0.6 z² − 0.2 z⁴ the four faces stood 0.725 rad off, 0.0108 of the size,
// before the short side kept the blend of its ends' curvatures across; now 1e-3 and 2.9e-5. Drawn
// at uneven speed, refused while the drawing left the curves (the curvatures across a side the
// quad shares with a face beside it 0.0257 apart at 0.938 of its length); now 2.5e-3 and 3.7e-5.
const NetworkCase kNetworkCases[] = {
    {"Revolution", revolution(0.6, -0.2, 0.3, 0.1), 1.0, false, {}},
    {"RevolutionTinyFarOtherWay", revolution(0.6, -0.2, 0.3, 0.1), 1e-4, true, {.other_way = true}},
    {"RevolutionHugeRational", revolution(0.6, -0.2, 0.3, 0.1), 1e5, false, {.uneven_spans = true}},
    {"Hyperboloid", hyperboloid(0.3), 1.0, false, {}},
    {"TorusInnerHuge", torus(2.8, 0.15), 1e5, false, {}},
    {"Saddle", height(kSaddle, 0.6), 1.0, false, {}},
    {"RevolutionUneven", revolution(0.6, -0.2, 0.3, 0.1), 1.0, false, {.uneven_speed = true}},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt65Networks, testing::ValuesIn(kNetworkCases),
                         tolvane_test::caseName<NetworkCase>);

// Not yet, refused on a smooth sheet, the same before as now: on the bowl plus a cubic term 0.02
// as rational spans, the curvatures across a side the quad whose top side is 1:100 of the rest
// shares with a face beside it 0.0458 apart at 0.938 of its length.
const NetworkCase kWrongRefusals[] = {
    {"BowlCubicRational", height(kBowlCubic, 0.6), 1.0, false, {.uneven_spans = true}},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_WrongRefusals, MultiPatchHunt65Networks, testing::ValuesIn(kWrongRefusals),
                         tolvane_test::caseName<NetworkCase>);

} // namespace
