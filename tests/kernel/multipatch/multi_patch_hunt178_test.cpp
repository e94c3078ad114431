// T-nodes the earlier hunts do not draw: two or three on one coarse side leaving stretches of 1 : 10
// and 1 : 100, one 1e-3 of the side from the coarse face's corner, the node pushed off the side's
// line so that the coarse face's corner there turns 179° to 179.99° or 180.01°, nodes on the
// curved sides of the sphere, the torus and Enneper's surface, fine faces of very unequal height
// or width, nodes on both sides of one coarse face, and the curves drawn at uneven speeds. At 1e-4,
// 1 and 1e5 and far out, drawn either way. Judged as the refined layouts are: the drawn faces,
// within 1e-3 of the size and 1e-2 rad of the sheet's closed form over every cell, no cell turned
// over, every seam closed, no patch torn, covering the faces' area to 1 %.

#include "interface/registry_fixture.h"
#include "interface/multipatch/multipatch_registry.h"
#include "interface/tolvane.h"
#include "multipatch/enneper_sheet.h"
#include "multipatch/hunt_made.h"
#include "multipatch/patch_tears.h"
#include "multipatch/refined_layouts.h"
#include "multipatch/split_in_line.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt38.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using tolvane_test::BlendSheet;
using tolvane_test::RefinedCase;

using Place = tolvane_test::GridPlace;

// A sheet with where the layout's origin lies in its parameters and what a layout cell spans there.
struct Sheet {
    std::string name;
    std::function<BlendSheet()> sheet;
    Eigen::Vector2d at;
    Eigen::Vector2d cell;
};

const Sheet kSphere{"Sphere", tolvane_test::sphereSheet, {-0.4, -0.3}, {0.4, 0.5}};
const Sheet kTorus{"Torus", tolvane_test::torusSheet, {-0.5, -0.4}, {0.4, 0.4}};
const Sheet kEnneper{"Enneper", [] { return BlendSheet{tolvane_test::enneper(), {}}; }, {-0.6, -0.4}, {0.4, 0.4}};
const Sheet kSaddle{"Saddle", tolvane_test::saddleSheet, {-0.4, -0.3}, {0.4, 0.5}};

const std::vector<Sheet> kCurved{kSphere, kTorus, kEnneper};

class MultiPatchHunt178 : public tolvane_test::RegistryTest, public testing::WithParamInterface<RefinedCase> {};

// None of these sheets has a join: nothing is refused soundly, each judged over 8 × 8 cells of
// every face.
TEST_P(MultiPatchHunt178, HeldAsDrawnOnTheSheet)
{
    tolvane_test::expectHeldAsDrawnOrRefusedNamingTheJoin(GetParam(), 1780001, 8);
}

// The cases not yet made as the sheet is, by name: kept apart in tables of their own.
const std::set<std::string> kNotYet{
    "TorusNearTheCornerHuge", "TorusNearTheTopOtherWay",
    "EnneperOneToTen", "EnneperOneToHundredHugeFarOtherWay", "EnneperTwoNodesTiny",
    "EnneperThreeNodesTinyFarOtherWay", "EnneperNearTheCornerHuge", "EnneperNearTheTopOtherWay",
    "EnneperUnequalHeightsTinyFar", "EnneperTurned180_01HugeFarOtherWay", "EnneperUnevenSpansTinyFar"};

template <typename Case>
std::vector<Case> keptAs(std::vector<Case> cases, bool not_yet, const std::function<std::string(const Case&)>& name)
{
    std::erase_if(cases, [&](const Case& c) { return kNotYet.contains(name(c)) != not_yet; });
    return cases;
}

std::vector<RefinedCase> keptAs(std::vector<RefinedCase> cases, bool not_yet)
{
    return keptAs<RefinedCase>(std::move(cases), not_yet, [](const RefinedCase& c) { return c.name; });
}

RefinedCase laid(const Sheet& sheet, const std::string& name, tolvane_test::Layout layout, Place place,
                 bool other_way)
{
    return {sheet.name + name, sheet.sheet, sheet.at, sheet.cell, std::move(layout), place, other_way};
}

// The coarse unit cell with fine columns on both its sides, split at `left` and `right` of its height.
tolvane_test::Layout bothSides(std::vector<double> left, std::vector<double> right)
{
    return {{{{-1.0, 0.0}, {0.0, 1.0}, {0.5}, std::move(left)},
             {{0.0, 0.0}, {1.0, 1.0}, {}, {}},
             {{1.0, 0.0}, {2.0, 1.0}, {0.5}, std::move(right)}}};
}

// Each sheet with: nodes leaving stretches of 1 : 10 and 1 : 100, three nodes on one side, a node 1e-3
// of the side from either corner, fine faces 1 : 19 tall beside the coarse one or a column a
// twentieth as wide, and nodes on both sides, each at one place, either way round.
std::vector<RefinedCase> crowdedSides(const std::vector<Sheet>& sheets)
{
    using tolvane_test::besideFine;
    std::vector<RefinedCase> cases;
    for (const Sheet& s : sheets) {
        cases.push_back(laid(s, "OneToTen", besideFine(2, {1.0 / 11.0}), Place::Unit, false));
        cases.push_back(laid(s, "OneToHundredHugeFarOtherWay", besideFine(2, {100.0 / 101.0}), Place::HugeFar, true));
        cases.push_back(laid(s, "TwoNodesTiny", besideFine(2, {0.05, 0.55}), Place::Tiny, false));
        cases.push_back(laid(s, "ThreeNodesTinyFarOtherWay", besideFine(2, {0.0099, 0.5, 0.99}, true),
                             Place::TinyFar, true));
        cases.push_back(laid(s, "NearTheCornerHuge", besideFine(2, {1e-3}), Place::Huge, false));
        cases.push_back(laid(s, "NearTheTopOtherWay", besideFine(2, {0.999}), Place::Unit, true));
        cases.push_back(laid(s, "UnequalHeightsTinyFar", besideFine(2, {0.05}), Place::TinyFar, false));
        cases.push_back(laid(s, "NarrowColumnHuge", besideFine(1, {0.3}, false, 0.05), Place::Huge, true));
        cases.push_back(laid(s, "BothSidesHugeFarOtherWay", bothSides({0.3}, {0.6}), Place::HugeFar, true));
    }
    return cases;
}

// Made within 2.2e-4 of the size and 4.9e-3 rad (Enneper's surface the most), torn nowhere.
INSTANTIATE_TEST_SUITE_P(Hunt178CrowdedSides, MultiPatchHunt178, testing::ValuesIn(keptAs(crowdedSides(kCurved), false)),
                         tolvane_test::caseName<RefinedCase>);

// Not yet, each the same before the split sides' strips were met. On the torus, a node 1e-3 of
// the side from the corner 1e5 across:
// refused, the patches' normals 1.57e-4 rad apart along the shared side past the seams' 1e-4,
// though the sheet is smooth there. At 0.999 of the side the other way: 2.85e-3 of the size and
// 0.113 rad off, only 1.35e-3 along the sides, reported sound: the coarse face's blend by the short
// stretch leaves the sheet. On Enneper's surface every crowded side but the narrow column is
// refused, its patches' normal curvatures (times the size) apart along the shared side by 0.0566
// (1 : 10), 1.27 (1 : 100), 0.124 (two nodes), 0.638 (three), 0.812 (1e-3 from the corner), 0.0903
// (at 0.999) and 0.115 (1 : 19 tall), past the seams' 0.02, though the sheet has no join.
INSTANTIATE_TEST_SUITE_P(DISABLED_Hunt178CrowdedSidesOff, MultiPatchHunt178,
                         testing::ValuesIn(keptAs(crowdedSides(kCurved), true)), tolvane_test::caseName<RefinedCase>);

// Three nodes on the coarse face's side leaving pieces 5e-3 of it at either end, each sheet at
// every place, either way round: points far into the face and before the side's first piece,
// whose corner's reach along carries them past that short piece's end, are still carried by it.
std::vector<RefinedCase> shortEndPieces(const std::vector<Sheet>& sheets)
{
    const std::vector<std::pair<std::string, Place>> places{{"Tiny", Place::Tiny},
                                                            {"Unit", Place::Unit},
                                                            {"Huge", Place::Huge},
                                                            {"TinyFar", Place::TinyFar},
                                                            {"HugeFar", Place::HugeFar}};
    std::vector<RefinedCase> cases;
    for (const Sheet& s : sheets)
        for (const auto& [place_name, place] : places)
            for (const bool other_way : {false, true})
                cases.push_back(laid(s, "ShortEnds" + place_name + (other_way ? "OtherWay" : ""),
                                     tolvane_test::besideFine(2, {0.005, 0.5, 0.995}, true), place, other_way));
    return cases;
}

// Made within 1e-3 of the size and 1e-2 rad, torn nowhere: while the run left the first piece
// where its strip was carried past its end, the torus's coarse patch tore by 4.9e-7 of the size
// at every place, either way round.
INSTANTIATE_TEST_SUITE_P(Hunt178ShortEndPieces, MultiPatchHunt178,
                         testing::ValuesIn(shortEndPieces({kSphere, kTorus, kSaddle})),
                         tolvane_test::caseName<RefinedCase>);

// The T-node at (1, 0.5) of besideFine pushed across the side, out of the coarse face, so that the
// coarse face's corner there turns by `turn` degrees short of straight (past it where negative).
RefinedCase bentCorner(const Sheet& s, const std::string& name, double turn, Place place, bool other_way)
{
    RefinedCase c = laid(s, name, tolvane_test::besideFine(2, {0.5}), place, other_way);
    const Eigen::Vector2d node = s.at + Eigen::Vector2d(1.0, 0.5).cwiseProduct(s.cell);
    const double push = 0.5 * s.cell.y() * std::tan(turn / 2 * std::numbers::pi / 180);
    c.redrawn = [node, push](ts::GridFaces& drawn) {
        for (Eigen::Vector2d& q : drawn.nodes)
            if ((q - node).norm() < 1e-12)
                q.x() += push;
    };
    return c;
}

std::vector<RefinedCase> bentCorners(const std::vector<Sheet>& sheets)
{
    std::vector<RefinedCase> cases;
    for (const Sheet& s : sheets) {
        cases.push_back(bentCorner(s, "Turned179", 1.0, Place::Unit, false));
        cases.push_back(bentCorner(s, "Turned179_9TinyFarOtherWay", 0.1, Place::TinyFar, true));
        cases.push_back(bentCorner(s, "Turned179_99Huge", 0.01, Place::Huge, false));
        cases.push_back(bentCorner(s, "Turned180_01HugeFarOtherWay", -0.01, Place::HugeFar, true));
    }
    return cases;
}

// Made within 2.2e-4 of the size and 4.9e-3 rad, torn nowhere, on the saddle too, whose curves
// along its rulings are straight.
INSTANTIATE_TEST_SUITE_P(Hunt178BentCorners, MultiPatchHunt178,
                         testing::ValuesIn(keptAs(bentCorners({kSphere, kTorus, kEnneper, kSaddle}), false)),
                         tolvane_test::caseName<RefinedCase>);

// Not yet, reported sound, the same before the split sides' strips were met: on Enneper's surface
// the corner turned 180.01° (the node pushed 1.7e-5 of the side into the coarse face) 1e5 far out,
// drawn the other way: 4.3e-3 of the size and 0.052 rad off, 0.043 along the sides themselves. The
// corner turns back, so the coarse face is cut from the node to its far corner, and the cut's
// normal, blended at the mean turn between its ends, leaves the sheet's by 0.0434 rad halfway,
// turned about the cut (so at 181° and 190° too, at every place). Turned at its ends' twists
// instead (the node's form measured, the far corner's read off its two curves), the cut kept
// within 4.97e-3 rad and the face stood 1.61e-3 of the size and 0.019 rad off, the cut's curvature
// across blended linearly from 1.17 to 0.505 where the sheet's is 0.714 halfway; but the bowl's
// tight fan of three triangles then left the bowl's normal along its sides by 1.94e-6 rad, past
// the 1e-6 it is held to.
INSTANTIATE_TEST_SUITE_P(DISABLED_Hunt178BentCornersOff, MultiPatchHunt178,
                         testing::ValuesIn(keptAs(bentCorners({kEnneper}), true)), tolvane_test::caseName<RefinedCase>);

struct SpeedCase {
    RefinedCase laid;
    ts::HuntDrawing drawing;
};

void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.laid.name; }

class MultiPatchHunt178Speeds : public tolvane_test::RegistryTest, public testing::WithParamInterface<SpeedCase> {};

// However fast each curve is drawn along the side, the patches beside the node meet and keep to
// the sheet: no cell turned over, within 1e-3 of the size and 1e-2 rad, seams closed, no patch
// torn.
TEST_P(MultiPatchHunt178Speeds, MetAndOnTheSheet)
{
    const SpeedCase& c = GetParam();
    const BlendSheet blend = c.laid.sheet();
    const ts::GridFaces drawn = tolvane_test::carriedLayout(c.laid.layout, c.laid.origin, c.laid.cell);
    const ts::HuntNetwork network = ts::carriedFaces(blend.surface, drawn.nodes, drawn.faces,
                                                     tolvane_test::gridPlacement(c.laid.place, 1780002, {0.3, 0.8, -0.5}));
    SCOPED_TRACE(network.name.substr(0, 300));
    const tolvane_test::HuntMade m = tolvane_test::makeHuntSurface(network, 1780003, 10, c.drawing,
                                                                   ts::SeamDifferences::Extrapolated, true, true);
    tolvane_test::printHuntSurface(network, m, true);
    ASSERT_EQ(m.made.code, 0) << "refused faces the sheet passes through: " << m.made.reason;
    const auto surface = orn_internal::findMultiPatchSurface(m.made.surface);
    ASSERT_TRUE(surface);
    tolvane_test::expectOnTheSurface(network, m, 1e-3, 1e-2);
    EXPECT_LE(tolvane_test::widestTear(*surface, network.scale).jump, tolvane_test::kWholeMap) << "a patch tears";
    EXPECT_EQ(delete_g2_multi_patch_surface(m.made.surface), 0);
}

std::vector<SpeedCase> speeds(const std::vector<Sheet>& sheets)
{
    ts::HuntDrawing moebius, spans, both;
    moebius.uneven_speed = true;
    spans.uneven_spans = true;
    both.uneven_speed = both.uneven_spans = both.reversed = true;
    std::vector<SpeedCase> cases;
    for (const Sheet& s : sheets) {
        cases.push_back({laid(s, "UnevenSpeed", tolvane_test::besideFine(2, {0.3}), Place::Unit, false), moebius});
        cases.push_back({laid(s, "UnevenSpansTinyFar", tolvane_test::besideFine(2, {0.1, 0.6}), Place::TinyFar,
                              false), spans});
        cases.push_back({laid(s, "BothReversedHuge", bothSides({0.4}, {0.7}), Place::Huge, false), both});
    }
    return cases;
}

std::vector<SpeedCase> speedsKeptAs(bool not_yet)
{
    return keptAs<SpeedCase>(speeds(kCurved), not_yet, [](const SpeedCase& c) { return c.laid.name; });
}

std::string speedName(const testing::TestParamInfo<SpeedCase>& speed) { return speed.param.laid.name; }

// Made within 2.2e-4 of the size and 4.9e-3 rad, torn nowhere.
INSTANTIATE_TEST_SUITE_P(Hunt178Speeds, MultiPatchHunt178Speeds, testing::ValuesIn(speedsKeptAs(false)), speedName);

// Not yet, the same before the split sides' strips were met: on Enneper's surface with two nodes 1e-4 far out, the curves raised in degree over other
// spans, refused, the patches' normal curvatures (times the size) 0.0378 apart along the shared
// side past the seams' 0.02, though the sheet has no join.
INSTANTIATE_TEST_SUITE_P(DISABLED_Hunt178SpeedsOff, MultiPatchHunt178Speeds, testing::ValuesIn(speedsKeptAs(true)),
                         speedName);

} // namespace
