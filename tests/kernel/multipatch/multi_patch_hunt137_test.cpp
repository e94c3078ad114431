// Lone faces two of whose sides come within 1 % to 6 % of the face's size away from their ends, on
// sheets no quadric stands for near their sides (a torus's outside far from its hole, e^{kx}/k²,
// z = 0.1 sin x sin y, the monkey saddle, a bicubic sheet) and, as controls, on a sphere, a
// cylinder, a saddle and a cone: waists, slots ending inside the face (U-shapes whose arms run
// close), crescents, an L's thin arms, strips 1:30 to 1:100, a strip whose long sides are both
// straight lines of the sheet and one with a single straight side, and square slots whose rim is
// one hairpin curve. At 1e-4, 1 and 1e5, far out, drawn the other way. Every curve lies on its
// sheet, a G1 surface through them all: each made surface is judged over every cell against the
// sheet's closed form; each refusal by its sides' ribbons parting by the gap it names, measured
// here between the curves drawn.

#include "interface/registry_fixture.h"
#include "multipatch/close_sided_shapes.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt38.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <Eigen/Core>
#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <numbers>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using ts::CarriedSurface;
using tolvane_test::GridPlace;

constexpr std::uint64_t kSeed = 1370001;
const Eigen::Vector3d kOut{0.55, 0.35, -0.75};

CarriedSurface torus() { return ts::torus(1.0, 0.4); }
CarriedSurface sphere() { return ts::spheroid(1.0); }
CarriedSurface saddle()
{
    return tolvane_test::heightSurface(
        "z = 0.6 (x² − y²)", [](double x, double y) { return 0.6 * (x * x - y * y); },
        [](double x, double y) { return Eigen::Vector2d(1.2 * x, -1.2 * y); });
}
using CloseCase = tolvane_test::LoneFaceCase;

ts::HuntNetwork carried(const CloseCase& c)
{
    std::vector<int> face;
    for (int i = 0; i < static_cast<int>(c.nodes.size()); ++i)
        face.push_back(i);
    return ts::carriedFaces(c.sheet(), c.nodes, {face}, tolvane_test::gridPlacement(c.place, kSeed, kOut), c.bows);
}

class MultiPatchHunt137 : public tolvane_test::RegistryTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(MultiPatchHunt137, IsMadeOnTheSheet)
{
    const CloseCase& c = GetParam();
    const ts::HuntNetwork network = carried(c);
    ts::HuntDrawing drawing;
    drawing.other_way = c.other_way;
    tolvane_test::expectOnItsSurfaceOrRefused(network, kSeed + 1, 12, drawing, false);
}

// A point of the network where the kernel is given it: turned, scaled and moved as placed.
Eigen::Vector3d placedPoint(const ts::HuntNetwork& network, const Eigen::Vector3d& p)
{
    return network.origin + network.scale * (p.x() * network.e1 + p.y() * network.e2 + p.z() * network.axis);
}

// The least distance between two curves' placed points away from their ends (the middle 0.9 of
// each, 401 points of each).
double leastGapBetween(const ts::HuntNetwork& network, const ts::HuntCurve& a, const ts::HuntCurve& b)
{
    constexpr int kPoints = 401;
    const auto at = [&](const ts::HuntCurve& c, int k) { return placedPoint(network, c.at(0.05 + 0.9 * k / (kPoints - 1))); };
    double least = std::numeric_limits<double>::infinity();
    for (int i = 0; i < kPoints; ++i)
        for (int j = 0; j < kPoints; ++j)
            least = std::min(least, (at(a, i) - at(b, j)).norm());
    return least;
}

// The diagonal of the box, along the axes the kernel is given, of all the network's placed curves.
double placedBoxDiagonal(const ts::HuntNetwork& network)
{
    Eigen::AlignedBox3d box;
    for (const ts::HuntCurve& curve : network.curves)
        for (int k = 0; k <= 200; ++k)
            box.extend(placedPoint(network, curve.at(k / 200.0)));
    return box.diagonal().norm();
}

// The network made on its sheet as IsMadeOnTheSheet judges, or the reason it is refused for, which
// names the figure missed.
std::optional<std::string> madeOnTheSheetOrRefused(const ts::HuntNetwork& network)
{
    const tolvane_test::HuntMade m =
        tolvane_test::makeHuntSurface(network, kSeed + 1, 12, {}, ts::SeamDifferences::Extrapolated);
    tolvane_test::printHuntSurface(network, m, true);
    if (m.made.code == 0) {
        tolvane_test::expectOnTheSurface(network, m, 3e-3, 0.08 + 1e3 * tolvane_test::rounding(network));
        return std::nullopt;
    }
    EXPECT_TRUE(ts::namesAFigure(m.made.reason)) << m.made.reason;
    return m.made.reason;
}

// Faces on sheets no quadric stands for near their sides, whose ribbons are blended between their
// corners (all drawn as given, so that the kernel's curve 20000 + k is the network's curve k):
// made on the sheet as IsMadeOnTheSheet judges, or refused naming the figure missed; where the
// refusal names two sides' ribbons parting across the gap between them, that gap no narrower than
// the least between the two curves drawn and within 5 % of the face's size.
class MultiPatchHunt137Blended : public MultiPatchHunt137 {};

TEST_P(MultiPatchHunt137Blended, IsMadeOnTheSheetOrRefusedNamingTheGap)
{
    const ts::HuntNetwork network = carried(GetParam());
    SCOPED_TRACE(network.name.substr(0, 300));
    const std::optional<std::string> refusal = madeOnTheSheetOrRefused(network);
    std::smatch named;
    const std::regex parting("along curves ([0-9]+) and ([0-9]+),.* across the ([0-9.e+-]+) between");
    if (!refusal || !std::regex_search(*refusal, named, parting))
        return;
    const auto curve = [&](int k) -> const ts::HuntCurve& {
        return network.curves.at(static_cast<std::size_t>(std::stoi(named[k].str()) - 20000));
    };
    const double least = leastGapBetween(network, curve(1), curve(2)), said = std::stod(named[3].str());
    const double size = placedBoxDiagonal(network);
    std::printf("  gap named %.4g, least drawn %.4g, of the size %.4g\n", said, least, said / size);
    EXPECT_GE(said, 0.999 * least) << "the refusal names a gap narrower than the curves'";
    EXPECT_LE(said, 0.05 * size) << "the refusal names a gap wider than it sets sides against each other across";
}

// The square of `side` about `centre` with a slot `width` wide and `depth` deep cut from the
// middle of its top, the slot's rim one curve: a hairpin, half an ellipse, whose arms face each
// other across it.
ts::HuntNetwork hairpinSlot(const CarriedSurface& sheet, Eigen::Vector2d centre, double side, double width,
                            double depth, GridPlace place)
{
    std::ostringstream name;
    name << "1 face on " << sheet.name << ", a square of " << side << " about (" << centre.transpose()
         << ") with a hairpin slot " << width << " wide and " << depth << " deep";
    return tolvane_test::rimmedSquare(
        sheet, centre, side, width,
        [=](double t) {
            return Eigen::Vector2d(width / 2 * std::cos(std::numbers::pi * t), -depth * std::sin(std::numbers::pi * t));
        },
        tolvane_test::gridPlacement(place, kSeed, kOut), name);
}

struct HairpinCase {
    const char* name;
    std::function<CarriedSurface()> sheet;
    Eigen::Vector2d centre;
    double width;
    double depth;
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
};

void PrintTo(const HairpinCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt137Hairpin : public tolvane_test::RegistryTest, public testing::WithParamInterface<HairpinCase> {};

// Made on the sheet as IsMadeOnTheSheet judges, though the slot's two arms are one curve.
TEST_P(MultiPatchHunt137Hairpin, IsMadeOnTheSheet)
{
    const HairpinCase& c = GetParam();
    const ts::HuntNetwork network = hairpinSlot(c.sheet(), c.centre, 1.0, c.width, c.depth, c.place);
    ts::HuntDrawing drawing;
    drawing.other_way = c.other_way;
    tolvane_test::expectOnItsSurfaceOrRefused(network, kSeed + 1, 12, drawing, false);
}

// A hairpin slot on the cylinder, whose ribbons the quadric gives.
const HairpinCase kHairpins[] = {
    {"CylinderHairpin3Percent", ts::unitCylinder, {0.0, 0.0}, 0.04, 0.6},
};
INSTANTIATE_TEST_SUITE_P(Hairpins, MultiPatchHunt137Hairpin, testing::ValuesIn(kHairpins),
                         tolvane_test::caseName<HairpinCase>);

// Hairpin slots on sheets no quadric stands for near their sides, whose ribbons are blended
// between their corners (before the hairpin's two arms were set against each other, made as sound
// 0.760 rad off the bicubic sheet and 0.818 rad off the torus's outside far out): made on the sheet
// as IsMadeOnTheSheet judges, or refused naming the figure missed; where the refusal names the
// arms of one curve parting across the gap between them, that curve is the hairpin and the gap no
// wider than the slot's mouth.
class MultiPatchHunt137BlendedHairpin : public MultiPatchHunt137Hairpin {};

TEST_P(MultiPatchHunt137BlendedHairpin, IsMadeOnTheSheetOrRefusedNamingItsArms)
{
    const HairpinCase& c = GetParam();
    const ts::HuntNetwork network = hairpinSlot(c.sheet(), c.centre, 1.0, c.width, c.depth, c.place);
    SCOPED_TRACE(network.name.substr(0, 300));
    const std::optional<std::string> refusal = madeOnTheSheetOrRefused(network);
    std::smatch named;
    const std::regex arms("along the two arms of curve ([0-9]+),.* across the ([0-9.e+-]+) between");
    if (!refusal || !std::regex_search(*refusal, named, arms))
        return;
    constexpr int kHairpin = 3;
    EXPECT_EQ(std::stoi(named[1].str()), 20000 + kHairpin) << "the refusal names the arms of a side that turns back nowhere";
    const ts::HuntCurve& hairpin = network.curves.at(kHairpin);
    const double mouth = (placedPoint(network, hairpin.at(0.0)) - placedPoint(network, hairpin.at(1.0))).norm();
    const double said = std::stod(named[2].str());
    std::printf("  gap named %.4g, the slot's mouth %.4g\n", said, mouth);
    EXPECT_LE(said, 1.001 * mouth) << "the refusal names a gap wider than the slot";
}

// Bicubic (slot 0.04 wide, 0.6 deep), the torus's outside at 1e-4 far out (0.05 by 0.5) and
// 0.1 sin x sin y about (0.8, 0.8) (0.04 by 0.6). On the sphere, e^{1.5x}/1.5² and the saddle
// refused, alike on main, the patches meeting with normals 0.00132 and 0.000931 rad apart along
// the cut from the slot's foot, past 1e-4, or (the saddle, drawn the other way, in 9.6 s) folding
// at 442 of 625 samples, though each sheet is a sound result.
const HairpinCase kBlendedHairpins[] = {
    {"BicubicHairpin3Percent", tolvane_test::bicubicSheet, {0.1, 0.1}, 0.04, 0.6},
    {"TorusOutsideHairpin4PercentTinyFar", torus, {0.0, 0.0}, 0.05, 0.5, GridPlace::TinyFar},
    {"SinesHairpin3Percent", tolvane_test::sinesSheet, {0.8, 0.8}, 0.04, 0.6},
};
INSTANTIATE_TEST_SUITE_P(BlendedHairpins, MultiPatchHunt137BlendedHairpin, testing::ValuesIn(kBlendedHairpins),
                         tolvane_test::caseName<HairpinCase>);

// The waist of tolvane_test::waistFace, drawn as the case says.
CloseCase waist(const char* name, std::function<CarriedSurface()> sheet, Eigen::Vector2d centre, double w, double h,
                double bow, GridPlace place = GridPlace::Unit, bool other_way = false)
{
    tolvane_test::BowedFace face = tolvane_test::waistFace(centre, w, h, bow);
    return {name, std::move(sheet), std::move(face.nodes), std::move(face.bows), place, other_way};
}

// A rectangle `w` by `h` about `centre`.
std::vector<Eigen::Vector2d> strip(Eigen::Vector2d centre, double w, double h)
{
    return {centre + Eigen::Vector2d(-w / 2, -h / 2), centre + Eigen::Vector2d(w / 2, -h / 2),
            centre + Eigen::Vector2d(w / 2, h / 2), centre + Eigen::Vector2d(-w / 2, h / 2)};
}

// The square of `side` about `centre` with a slot `width` wide cut from the middle of its top
// `depth` down: a U whose arms run `width` apart.
std::vector<Eigen::Vector2d> slotted(Eigen::Vector2d centre, double side, double width, double depth)
{
    const double a = side / 2;
    std::vector<Eigen::Vector2d> nodes = {{-a, -a}, {a, -a}, {a, a}, {width / 2, a}, {width / 2, a - depth},
                                          {-width / 2, a - depth}, {-width / 2, a}, {-a, a}};
    for (Eigen::Vector2d& node : nodes)
        node += centre;
    return nodes;
}

// The crescent of tolvane_test::crescentFace about `centre`, drawn as the case says.
CloseCase crescent(const char* name, std::function<CarriedSurface()> sheet, Eigen::Vector2d centre, double ends,
                   double outer, double inner, GridPlace place = GridPlace::Unit, bool other_way = false)
{
    tolvane_test::BowedFace face = tolvane_test::crescentFace(centre, ends, outer, inner);
    return {name, std::move(sheet), std::move(face.nodes), std::move(face.bows), place, other_way};
}

const CloseCase kFreeForm[] = {
    {"SinesStrip1To100HugeFar", tolvane_test::sinesSheet, strip({0.0, 0.8}, 3.0, 0.03), {}, GridPlace::HugeFar},
    {"SinesEllArms1To30", tolvane_test::sinesSheet, tolvane_test::ellNodes({0.8, 0.8}, 1.5, 0.05)},
    crescent("ExponentialCrescent2Percent", tolvane_test::exponentialSheet, {0.0, -0.1}, 0.02, 0.3, 0.28),
    crescent("BicubicCrescent5PercentTinyFar", tolvane_test::bicubicSheet, {0.0, -0.1}, 0.05, 0.3, 0.25, GridPlace::TinyFar),
    {"BicubicSmallStrip1To33", tolvane_test::bicubicSheet, strip({0.1, 0.1}, 0.4, 0.012)},
    crescent("TorusOutsideCrescent3Percent", torus, {0.0, 0.0}, 0.03, 0.3, 0.27),
    {"TorusOutsideEllArms1To20", torus, tolvane_test::ellNodes({0.0, 0.0}, 0.9, 0.045)},
    {"ExponentialStraightStrip1To100", tolvane_test::exponentialSheet, strip({0.3, 0.0}, 0.01, 1.0)},
    {"ExponentialOneStraightSide3Percent", tolvane_test::exponentialSheet, strip({0.3, 0.0}, 0.1, 1.0), {{1, 2, 0.075}}},
};
INSTANTIATE_TEST_SUITE_P(FreeForm, MultiPatchHunt137, testing::ValuesIn(kFreeForm),
                         tolvane_test::caseName<CloseCase>);

// Not yet, made off the sheet as sound, alike on main, the setting of sides against each other
// across the gap letting them by (their ribbons parting there by less than 1e-2 rad, or a sheet
// read near them: the torus's slot keeps its sides' ribbons to the torus).
// - BicubicStrip1To30: normal 0.293 rad off (past 0.08; 0.147 along the sides), 1.11e-3 of the size.
// - BicubicEllArms1To60OtherWay: normal 0.161 rad off (0.0863 along the sides).
// - BicubicSlot3PercentHugeFar: 7.26e-3 of the size off (past 4.27e-3 with the rounding far out),
//   normal 0.0878 rad (0.0863 along the sides).
// - TorusOutsideSlot4Percent: 3.58e-3 of the size off (past 3.43e-3), normal 0.0612 rad, though
//   its sides' ribbons keep to the torus within 4.8e-4 rad.
const CloseCase kMadeOff[] = {
    {"BicubicStrip1To30", tolvane_test::bicubicSheet, strip({0.1, 0.1}, 1.2, 0.04)},
    {"BicubicEllArms1To60OtherWay", tolvane_test::bicubicSheet, tolvane_test::ellNodes({0.1, 0.1}, 1.0, 0.017), {}, GridPlace::Unit, true},
    {"BicubicSlot3PercentHugeFar", tolvane_test::bicubicSheet, slotted({0.1, 0.1}, 1.0, 0.04, 0.6), {}, GridPlace::HugeFar},
    {"TorusOutsideSlot4Percent", torus, slotted({0.0, 0.0}, 0.8, 0.045, 0.5)},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_MadeOff, MultiPatchHunt137, testing::ValuesIn(kMadeOff),
                         tolvane_test::caseName<CloseCase>);

// Not yet, refused though the sheet is a sound result, alike on main (none by the setting of sides
// against each other):
// - ExponentialWaist6Percent: the patches meeting with normals 0.00136 rad apart along the cut
//   across, past 1e-4 (the reason calls it "not G2"); so too bowed in to 4 % and 1 %, an L of arms
//   1:25 (0.000585, 0.000599, 0.000522) and on 0.1 sin x sin y a strip 1:15 bowed in to 3 % from
//   one straight side, at 1e5 (0.00575).
// - MonkeySlot3Percent: "turns back at node 7 ... no curve from there to another of its corners or
//   to a point of a side stays inside it", though the cut straight down from the slot's foot to
//   the bottom side runs inside the face over the parameters (so too the slot 1.5 % wide at 1e-4).
// - A waist on the torus's outside, 1 by 0.3 bowed in to 5 % (and 2 %), refused in 4 to 5.6 s, its
//   patch folding at 104 (110) of 625 samples and leaving its boundary by 0.00867 (0.0194).
const CloseCase kRefused[] = {
    waist("ExponentialWaist6Percent", tolvane_test::exponentialSheet, {0.0, 0.0}, 1.0, 0.3, 0.12),
    {"MonkeySlot3Percent", tolvane_test::monkeySaddle, slotted({0.3, 0.2}, 1.0, 0.04, 0.7)},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Refused, MultiPatchHunt137, testing::ValuesIn(kRefused),
                         tolvane_test::caseName<CloseCase>);

// Each refused by its sides' ribbons parting across the gap, by 0.0179 to 0.399 rad (the sheet's
// own normals at the least gap part by 0.0061 to 0.078 before any carrying across); before that
// was read, made as sound 0.155 to 1.25 rad off the sheet (up to 5.8e-3 of the size), or (the
// monkey saddle's waist) refused by the patches' normal curvatures 0.0657 apart along a cut.
const CloseCase kBlended[] = {
    {"BicubicEllArms1To20", tolvane_test::bicubicSheet, tolvane_test::ellNodes({0.1, 0.1}, 1.0, 0.05)},
    {"BicubicEllArms1To30Huge", tolvane_test::bicubicSheet, tolvane_test::ellNodes({0.1, 0.1}, 1.0, 0.033), {}, GridPlace::Huge},
    waist("BicubicWaist2Percent", tolvane_test::bicubicSheet, {0.1, 0.1}, 1.0, 0.3, 0.14),
    crescent("BicubicCrescent2Percent", tolvane_test::bicubicSheet, {0.0, -0.1}, 0.02, 0.3, 0.28),
    {"MonkeyEllArms1To30", tolvane_test::monkeySaddle, tolvane_test::ellNodes({0.3, 0.2}, 0.8, 0.027)},
    {"MonkeySmallEll1To20", tolvane_test::monkeySaddle, tolvane_test::ellNodes({0.3, 0.2}, 0.4, 0.02)},
    waist("MonkeyWaist4Percent", tolvane_test::monkeySaddle, {0.3, 0.2}, 1.0, 0.3, 0.13),
    crescent("MonkeyCrescent3Percent", tolvane_test::monkeySaddle, {0.3, 0.0}, 0.03, 0.3, 0.27),
};
INSTANTIATE_TEST_SUITE_P(Blended, MultiPatchHunt137Blended, testing::ValuesIn(kBlended),
                         tolvane_test::caseName<CloseCase>);

const CloseCase kQuadrics[] = {
    waist("SphereWaist5Percent", sphere, {0.0, 0.0}, 1.0, 0.3, 0.125),
    {"SaddleSlot2PercentOtherWay", saddle, slotted({0.1, 0.0}, 1.0, 0.03, 0.7), {}, GridPlace::Unit, true},
    {"ConeEllArms1To20", [] { return ts::cone(1.0); }, tolvane_test::ellNodes({0.0, 0.6}, 0.8, 0.04)},
    crescent("CylinderCrescent3Percent", ts::unitCylinder, {0.0, 0.0}, 0.03, 0.3, 0.27),
};
INSTANTIATE_TEST_SUITE_P(Quadrics, MultiPatchHunt137, testing::ValuesIn(kQuadrics),
                         tolvane_test::caseName<CloseCase>);

} // namespace
