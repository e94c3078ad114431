// Networks refined locally, as a designer draws them: a coarse face beside faces split finer, so
// that the coarse face's side runs straight on through nodes where its neighbours' curves end
// (T-nodes of three curves, the two in line both the coarse face's): beside a block split 1:2,
// 1:3 and 1:4, its nodes at the middle or at 0.1 and 0.9 of the coarse side; a 3 × 3 grid whose
// middle face alone is split 2 × 2 (four T-nodes facing out) and whose corner face is split 4 × 4;
// and a refined band across a tangent join (a plane into a cylinder, a pipe elbow) with its
// T-nodes on the join and just off it. On a sphere, a saddle, a torus (outer and inner side) and a
// hyperboloid, at 1e-4, 1 and 1e5 and far out, the shared curves drawn the coarse face's way, the
// fine faces' way or each piece its own way, and the whole network drawn the other way round.
// A coarse face with T-nodes on its side is one face of as many sides as it has nodes round it, so
// the made surface must hold each drawn face with its own count of sides and meet every drawn node;
// and within 1e-3 of the size and 1e-2 rad of the sheet's closed form over every cell, each patch
// whole, covering the drawn faces' area to 1 %; refused only where faces end on a join, naming
// the curvature's jump at a node there within 2 % of the closed form's; and T-nodes near a corner
// of the coarse side on a torus or a sphere, a tenth of the side from it or at places drawn at
// random. Not yet: some T-nodes just past a join (see below).

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "multipatch/refined_layouts.h"
#include "multipatch/split_in_line.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt49.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <cmath>
#include <numbers>

namespace {

namespace ts = tolvane::test_support;
using tolvane_test::GridPlace;

constexpr std::uint64_t kSeed = 1610001;
constexpr int kGrid = 10;
constexpr double kPi = std::numbers::pi;
using tolvane_test::besideFine;
using tolvane_test::evenly;
using tolvane_test::Listing;
using tolvane_test::nineCut;
using tolvane_test::planeEdgeJump;
using tolvane_test::planeIntoCylinder;
using tolvane_test::RefinedCase;
using tolvane_test::saddleSheet;
using tolvane_test::sphereSheet;
using tolvane_test::torusSheet;

class MultiPatchHunt161 : public tolvane_test::RegistryTest, public testing::WithParamInterface<RefinedCase> {};

TEST_P(MultiPatchHunt161, HeldAsDrawnOnTheSheetOrRefusedNamingTheJoin)
{
    tolvane_test::expectHeldAsDrawnOrRefusedNamingTheJoin(GetParam(), kSeed, kGrid);
}

tolvane_test::BlendSheet hyperboloid() { return {ts::hyperboloid(), {}}; }

// A pipe of radius 0.5 along a line 0.8 long bending round a quarter circle of radius 1.5.
tolvane_test::BlendSheet pipeElbow()
{
    return tolvane_test::tube("pipe elbow",
                              tolvane_test::TangentProfile({0.0, 0.0}, 0.0).then(0.8, 0.0).then(0.75 * kPi, 1 / 1.5), 0.5);
}

// Across the elbow's joins the curvature along the tube's axis jumps from the straight pipe's 0 to
// the bend's cos v / (1.5 − 0.5 cos v), v round the tube from the side facing the bend's centre.
double elbowJump(double v) { return std::abs(std::cos(v)) / (1.5 - 0.5 * std::cos(v)); }

const Eigen::Vector2d kSphereAt{0.1, -0.4}, kSphereCell{0.4, 0.4};
const Eigen::Vector2d kTorusOuterAt{-0.5, -0.4}, kTorusInnerAt{-0.3, kPi - 0.4}, kTorusCell{0.4, 0.4};
const Eigen::Vector2d kSaddleAt{-0.5, -0.4}, kSaddleCell{0.45, 0.4};
const Eigen::Vector2d kHyperboloidAt{-0.4, -0.5}, kHyperboloidCell{0.5, 0.5};
// The plane's edge is at 1, the elbow's straight pipe ends at 0.8; the coarse cells end at x = 1
// of the layout, so on a join where they start 0.4 short of it.
const Eigen::Vector2d kPlaneCell{0.4, 0.8}, kElbowCell{0.4, 0.6};
const Eigen::Vector2d kElbowInnerAt{0.4, -0.6}, kElbowOuterAt{0.4, kPi - 0.3};
const Eigen::Vector2d kJustPast{0.05, 0.0};

INSTANTIATE_TEST_SUITE_P(
    Hunt161Beside, MultiPatchHunt161,
    testing::Values(
        RefinedCase{"Sphere1To2", sphereSheet, kSphereAt, kSphereCell, besideFine(2, {0.5})},
        RefinedCase{"Sphere1To2FineFirstTinyFar", sphereSheet, kSphereAt, kSphereCell, besideFine(2, {0.5}, true),
                    GridPlace::TinyFar},
        RefinedCase{"Sphere1To3UnevenOtherWay", sphereSheet, kSphereAt, kSphereCell, besideFine(3, {0.1, 0.9}),
                    GridPlace::Unit, true},
        RefinedCase{"Saddle1To2AtATenth", saddleSheet, kSaddleAt, kSaddleCell, besideFine(2, {0.1})},
        RefinedCase{"Saddle1To3FineFirstHugeFar", saddleSheet, kSaddleAt, kSaddleCell, besideFine(3, evenly(3), true),
                    GridPlace::HugeFar},
        RefinedCase{"Saddle1To4Uneven", saddleSheet, kSaddleAt, kSaddleCell, besideFine(4, {0.1, 0.5, 0.9})},
        RefinedCase{"TorusOuter1To2", torusSheet, kTorusOuterAt, kTorusCell, besideFine(2, {0.5})},
        RefinedCase{"TorusOuter1To3FineFirstOtherWay", torusSheet, kTorusOuterAt, kTorusCell,
                    besideFine(3, evenly(3), true), GridPlace::Unit, true},
        RefinedCase{"TorusOuter1To4TinyFar", torusSheet, kTorusOuterAt, kTorusCell, besideFine(4, evenly(4)),
                    GridPlace::TinyFar},
        RefinedCase{"TorusInner1To2", torusSheet, kTorusInnerAt, kTorusCell, besideFine(2, {0.5})},
        RefinedCase{"TorusInner1To3", torusSheet, kTorusInnerAt, kTorusCell, besideFine(3, evenly(3))},
        RefinedCase{"TorusInner1To4FineFirstHuge", torusSheet, kTorusInnerAt, kTorusCell,
                    besideFine(4, evenly(4), true), GridPlace::Huge},
        RefinedCase{"Hyperboloid1To2", hyperboloid, kHyperboloidAt, kHyperboloidCell, besideFine(2, {0.5})},
        RefinedCase{"Hyperboloid1To2AtATenth", hyperboloid, kHyperboloidAt, kHyperboloidCell, besideFine(2, {0.1})},
        RefinedCase{"Hyperboloid1To3UnevenTiny", hyperboloid, kHyperboloidAt, kHyperboloidCell,
                    besideFine(3, {0.1, 0.9}), GridPlace::Tiny},
        RefinedCase{"Hyperboloid1To3FineFirstOtherWay", hyperboloid, kHyperboloidAt, kHyperboloidCell,
                    besideFine(3, evenly(3), true), GridPlace::Unit, true},
        // The same blocks with no T-node (the fine block cut across only), which the disabled
        // cases below are read against.
        RefinedCase{"TorusOuterNoTNodeOtherWay", torusSheet, kTorusOuterAt, kTorusCell, besideFine(3, {}, true),
                    GridPlace::Unit, true},
        RefinedCase{"TorusInnerNoTNode", torusSheet, kTorusInnerAt, kTorusCell, besideFine(3, {})}),
    tolvane_test::caseName<RefinedCase>);

// A T-node a tenth of the coarse side from its corner, where the torus bends (the hyperboloid and
// the saddle, above, were made so already). The coarse side is a meridian of the torus, or a great
// circle of the sphere, turning within the surface by none, but seen along the face's mean normal
// its pieces' chords turn at the T-node by 6e-3 to 0.031 rad. Held to the domain's least turn
// there, as a node no other curve meets is, the long piece's strip, run on past the node, weighed
// in beside the short piece: refused for normal curvatures parting along the short piece by 0.0201
// to 0.0432 times the size (TorusInner1To2AtNineTenths the most), and with T-nodes at both 0.1 and
// 0.9 on the torus's outside the patch folded, was cut into three and made 1.75e-3 of the size and
// 0.0537 rad off as sound. Run straight on through the T-node, as the whole side runs, each is made
// within 1.1e-5 of the size and 1.06e-3 rad, the form jumping at most 3.6e-4 across a seam.
INSTANTIATE_TEST_SUITE_P(
    Hunt161BesideAtATenth, MultiPatchHunt161,
    testing::Values(
        RefinedCase{"TorusOuter1To2AtATenth", torusSheet, kTorusOuterAt, kTorusCell, besideFine(2, {0.1})},
        RefinedCase{"TorusOuter1To2AtNineTenths", torusSheet, kTorusOuterAt, kTorusCell, besideFine(2, {0.9})},
        RefinedCase{"TorusInner1To2AtATenth", torusSheet, kTorusInnerAt, kTorusCell, besideFine(2, {0.1})},
        RefinedCase{"TorusInner1To2AtNineTenths", torusSheet, kTorusInnerAt, kTorusCell, besideFine(2, {0.9})},
        RefinedCase{"TorusInner1To3Uneven", torusSheet, kTorusInnerAt, kTorusCell, besideFine(3, {0.1, 0.9})},
        RefinedCase{"Sphere1To2AtATenth", sphereSheet, kSphereAt, kSphereCell, besideFine(2, {0.1})},
        RefinedCase{"TorusOuter1To3Uneven", torusSheet, kTorusOuterAt, kTorusCell, besideFine(3, {0.1, 0.9})},
        RefinedCase{"TorusOuter1To3UnevenFineFirstOtherWay", torusSheet, kTorusOuterAt, kTorusCell,
                    besideFine(3, {0.1, 0.9}, true), GridPlace::Unit, true},
        RefinedCase{"TorusOuterOneColumnUneven", torusSheet, kTorusOuterAt, kTorusCell,
                    besideFine(1, {0.1, 0.9}, true)}),
    tolvane_test::caseName<RefinedCase>);

// T-nodes drawn at random along the coarse side, one (1:2) or two (1:3) at least 0.04 of the side
// from either corner and from each other, on the torus's outer and inner side and on the sphere,
// each listing and drawing way taken at random. Held to the domain's least turn at the T-nodes, 6
// of the 12 failed as the cases at a tenth above: refused for normal curvatures parting along the
// short piece by 0.0203 to 0.0586 times the size, and TorusOuterRandom3 (0.24 and 0.89) made 0.0583
// rad off as sound.
std::vector<RefinedCase> randomTNodes()
{
    struct Sheet {
        const char* name;
        tolvane_test::BlendSheet (*sheet)();
        Eigen::Vector2d at;
        Eigen::Vector2d cell;
    };
    const Sheet sheets[] = {{"TorusOuter", torusSheet, kTorusOuterAt, kTorusCell},
                            {"TorusInner", torusSheet, kTorusInnerAt, kTorusCell},
                            {"Sphere", sphereSheet, kSphereAt, kSphereCell}};
    std::mt19937_64 random(kSeed + 2);
    std::uniform_real_distribution<double> along(0.04, 0.96);
    std::bernoulli_distribution coin(0.5);
    std::vector<RefinedCase> cases;
    for (const Sheet& sheet : sheets)
        for (int draw = 0; draw < 4; ++draw) {
            std::vector<double> up{along(random)};
            if (draw % 2 == 1) {
                do
                    up = {along(random), along(random)};
                while (std::abs(up[0] - up[1]) < 0.04);
                std::sort(up.begin(), up.end());
            }
            const bool fine_first = coin(random), other_way = coin(random);
            cases.push_back({std::string(sheet.name) + "Random" + std::to_string(draw), sheet.sheet, sheet.at,
                             sheet.cell, besideFine(static_cast<int>(up.size()) + 1, up, fine_first), GridPlace::Unit,
                             other_way});
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Hunt161RandomTNodes, MultiPatchHunt161, testing::ValuesIn(randomTNodes()),
                         tolvane_test::caseName<RefinedCase>);

INSTANTIATE_TEST_SUITE_P(
    Hunt161NineCells, MultiPatchHunt161,
    testing::Values(
        RefinedCase{"SphereMiddleSplit", sphereSheet, {-0.4, -0.5}, {0.3, 0.3}, nineCut(2, 1)},
        RefinedCase{"SphereCornerSplit4x4Interleaved", sphereSheet, {-0.4, -0.5}, {0.3, 0.3},
                    nineCut(1, 4, Listing::Interleaved)},
        RefinedCase{"SphereBothHugeFarOtherWay", sphereSheet, {-0.4, -0.5}, {0.3, 0.3}, nineCut(2, 4),
                    GridPlace::HugeFar, true},
        RefinedCase{"SaddleMiddleSplitInterleavedTiny", saddleSheet, {-0.6, -0.6}, {0.4, 0.4},
                    nineCut(2, 1, Listing::Interleaved), GridPlace::Tiny},
        RefinedCase{"TorusOuterMiddleSplitOtherWay", torusSheet, {-0.45, -0.45}, {0.3, 0.3}, nineCut(2, 1),
                    GridPlace::Unit, true},
        RefinedCase{"TorusInnerBothTinyFar", torusSheet, {-0.45, kPi - 0.45}, {0.3, 0.3}, nineCut(2, 4),
                    GridPlace::TinyFar},
        RefinedCase{"HyperboloidMiddleSplitInterleavedHuge", hyperboloid, {-0.6, -0.6}, {0.4, 0.4},
                    nineCut(2, 1, Listing::Interleaved), GridPlace::Huge}),
    tolvane_test::caseName<RefinedCase>);

INSTANTIATE_TEST_SUITE_P(
    Hunt161AcrossAJoin, MultiPatchHunt161,
    testing::Values(
        RefinedCase{"PlaneIntoCylinderOnTheJoin", planeIntoCylinder, {0.6, -0.4}, kPlaneCell, besideFine(2, {0.5}),
                    GridPlace::Unit, false, planeEdgeJump},
        RefinedCase{"PlaneIntoCylinderOnTheJoinFineFirstHugeFar", planeIntoCylinder, {0.6, -0.4}, kPlaneCell,
                    besideFine(3, {0.1, 0.9}, true), GridPlace::HugeFar, false, planeEdgeJump},
        RefinedCase{"PlaneIntoCylinderJustBefore", planeIntoCylinder, Eigen::Vector2d(0.6, -0.4) - kJustPast,
                    kPlaneCell, besideFine(2, {0.5})},
        RefinedCase{"PlaneIntoCylinderFarPast", planeIntoCylinder, {0.8, -0.4}, kPlaneCell, besideFine(2, {0.5})},
        RefinedCase{"PlaneIntoCylinderJustPastNoTNodeOtherWay", planeIntoCylinder,
                    Eigen::Vector2d(0.6, -0.4) + kJustPast, kPlaneCell, besideFine(3, {}), GridPlace::Unit, true},
        RefinedCase{"ElbowInnerOnTheJoin", pipeElbow, kElbowInnerAt, kElbowCell, besideFine(2, {0.5}),
                    GridPlace::Unit, false, elbowJump},
        RefinedCase{"ElbowInnerOnTheJoinTinyFarOtherWay", pipeElbow, kElbowInnerAt, kElbowCell,
                    besideFine(2, {0.1}), GridPlace::TinyFar, true, elbowJump},
        RefinedCase{"ElbowOuterOnTheJoinFineFirst", pipeElbow, kElbowOuterAt, kElbowCell, besideFine(2, {0.5}, true),
                    GridPlace::Unit, false, elbowJump},
        RefinedCase{"ElbowInnerJustBefore", pipeElbow, kElbowInnerAt - kJustPast, kElbowCell, besideFine(3, evenly(3))},
        RefinedCase{"ElbowOuterJustBefore", pipeElbow, kElbowOuterAt - kJustPast, kElbowCell, besideFine(2, {0.5})},
        RefinedCase{"ElbowOuterJustPast", pipeElbow, kElbowOuterAt + kJustPast, kElbowCell, besideFine(2, {0.5})},
        RefinedCase{"ElbowOuterJustPastNoTNode", pipeElbow, kElbowOuterAt + kJustPast, kElbowCell,
                    besideFine(2, {})}),
    tolvane_test::caseName<RefinedCase>);

// The coarse face crossing the join, its side with the T-nodes 0.05 past it, on the cylinder: the
// side's sections at a T-node, on the coarse face's side, where no curve crosses, kept bending as
// the cylinder across the join (0.031 off the whole side's at 0.3 across), and the face was made
// off the sheet as sound, PlaneIntoCylinderJustPast1To2 4.18e-3 of the size and 0.0501 rad,
// ...1To3UnevenOtherWay 4.2e-3 and 0.0498, ...AtATenth 2.95e-3 and 0.0342; bent there as the curves
// crossing the side's true ends say, as the whole side's are, within 3.5e-5 and 3.9e-3 rad, as the
// face with no T-node on that side (2.3e-5 and 4.0e-3 rad).
INSTANTIATE_TEST_SUITE_P(
    Hunt161JustPastAJoin, MultiPatchHunt161,
    testing::Values(
        RefinedCase{"PlaneIntoCylinderJustPast1To2", planeIntoCylinder, Eigen::Vector2d(0.6, -0.4) + kJustPast,
                    kPlaneCell, besideFine(2, {0.5})},
        RefinedCase{"PlaneIntoCylinderJustPast1To3UnevenOtherWay", planeIntoCylinder,
                    Eigen::Vector2d(0.6, -0.4) + kJustPast, kPlaneCell, besideFine(3, {0.1, 0.9}), GridPlace::Unit,
                    true},
        RefinedCase{"PlaneIntoCylinderJustPastAtATenth", planeIntoCylinder, Eigen::Vector2d(0.6, -0.4) + kJustPast,
                    kPlaneCell, besideFine(2, {0.1})}),
    tolvane_test::caseName<RefinedCase>);

// Still off as sound past a join, where the face with no T-node keeps within 4.0e-3 rad on the
// plane and 1.1e-3 on the elbow's outside, and T-nodes 0.05 before the join or 0.2 past it keep
// within 3.4e-3 and 3.9e-3 rad:
// - PlaneIntoCylinderJustPast1To4FineFirstTiny 4.9e-4 of the size, 0.0141 rad, at 1e-4 with its
//   coarse face of seven sides blended across a fitted height;
// - ElbowOuterJustPast1To3Uneven 8.6e-4, 0.0334 rad (0.0161 along the sides, 12 patches for 10
//   faces, the form jumping 0.0166 across a seam); at 1:2 at the middle it keeps 8.9e-3 rad. Its
//   side is a circle round the tube, whose sections at a T-node are not read from the side's true
//   ends (only a line's are);
// - on the bend's inside, ElbowInnerJustPastFineFirstHuge 3.79e-3 and 0.0366 rad, where with no
//   T-node (ElbowInnerJustPastNoTNode) it stands 2.49e-3 and 0.0244 off too: the faces centred on
//   the inside of the bend that still stand off, with the T-nodes half as far again.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_Hunt161AcrossAJoin, MultiPatchHunt161,
    testing::Values(
        RefinedCase{"PlaneIntoCylinderJustPast1To4FineFirstTiny", planeIntoCylinder,
                    Eigen::Vector2d(0.6, -0.4) + kJustPast, kPlaneCell, besideFine(4, evenly(4), true), GridPlace::Tiny},
        RefinedCase{"ElbowOuterJustPast1To3Uneven", pipeElbow, kElbowOuterAt + kJustPast, kElbowCell,
                    besideFine(3, {0.1, 0.9})},
        RefinedCase{"ElbowInnerJustPastFineFirstHuge", pipeElbow, kElbowInnerAt + kJustPast, kElbowCell,
                    besideFine(2, {0.5}, true), GridPlace::Huge},
        RefinedCase{"ElbowInnerJustPastNoTNode", pipeElbow, kElbowInnerAt + kJustPast, kElbowCell,
                    besideFine(1, {})}),
    tolvane_test::caseName<RefinedCase>);

} // namespace
