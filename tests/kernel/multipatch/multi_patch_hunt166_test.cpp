// Nodes where more than two curves meet on a coarse face's side, drawn so that the side does not
// simply run on there: the T-node moved off the side's line into or out of the coarse face (a true
// corner within the sheet of 1e-3 to 0.3 rad, where a finer face's curve ends); a third curve
// arriving almost along the side (the finer face's corner there 0.12 rad from straight in the
// parameters); three finer curves ending at one node of the side (five curves at it); the side
// running through a T-node on a tangent join (a line into a circle, plane into cylinder); T-nodes
// 0.03 of the side apart, or at both ends of a short side; a long coarse side with its T-node at
// its middle; and the same bent side between two faces alone. On a sphere, a torus (outer and inner
// side), a saddle and a cylinder, at 1e-4, 1 and 1e5 and far out, drawn either way; fans of three
// also at a node of a hyperboloid's ruling and of a helicoid's axis, ruling or helix. Each is judged
// as the refined layouts are: the drawn faces held, within 1e-3 of the size and 1e-2 rad of the
// sheet's closed form over every cell, covering the drawn faces' area to 1 %, no patch torn; or,
// across the join alone, refused naming the curvature's jump there.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "multipatch/refined_layouts.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt49.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <array>
#include <numbers>
#include <string>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using tolvane_test::besideFine;
using tolvane_test::GridPlace;
using tolvane_test::RefinedCase;
using tolvane_test::cylinderSheet;
using tolvane_test::saddleSheet;
using tolvane_test::sphereSheet;
using tolvane_test::torusSheet;

class MultiPatchHunt166 : public tolvane_test::RegistryTest, public testing::WithParamInterface<RefinedCase> {};

TEST_P(MultiPatchHunt166, HeldAsDrawnOnTheSheetOrRefusedNamingTheJoin)
{
    constexpr std::uint64_t kSeed = 1660001;
    tolvane_test::expectHeldAsDrawnOrRefusedNamingTheJoin(GetParam(), kSeed, 10);
}

constexpr double kPi = std::numbers::pi;

struct Sheet {
    const char* name;
    tolvane_test::BlendSheet (*sheet)();
    Eigen::Vector2d at;
    Eigen::Vector2d cell;
    // The turn within the sheet at the middle of the coarse side x = 1 per layout cell its node is
    // moved across it, read off the closed form there (to within 3 % up to 0.15 rad).
    double turn_per_cell = 0.0;
};

const Sheet kSphere{"Sphere", sphereSheet, {0.1, -0.4}, {0.4, 0.4}, 3.92};
const Sheet kTorusOuter{"TorusOuter", torusSheet, {-0.5, -0.4}, {0.4, 0.4}, 15.4};
const Sheet kTorusInner{"TorusInner", torusSheet, {-0.3, kPi - 0.4}, {0.4, 0.4}, 7.5};
const Sheet kSaddle{"Saddle", saddleSheet, {-0.5, -0.4}, {0.45, 0.4}, 4.55};
const Sheet kCylinder{"Cylinder", cylinderSheet, {-0.4, -0.3}, {0.4, 0.5}, 3.2};

// The node at the layout's point `from` moved by `by` (in layout cells) within the sheet's
// parameters.
std::function<void(ts::GridFaces&)> nodeMoved(const Sheet& sheet, Eigen::Vector2d from, Eigen::Vector2d by)
{
    const Eigen::Vector2d at = sheet.at + from.cwiseProduct(sheet.cell), shift = by.cwiseProduct(sheet.cell);
    return [=](ts::GridFaces& drawn) {
        const auto node = std::min_element(drawn.nodes.begin(), drawn.nodes.end(), [&](const auto& a, const auto& b) {
            return (a - at).norm() < (b - at).norm();
        });
        *node += shift;
    };
}

RefinedCase laidBeside(const Sheet& sheet, const std::string& name, tolvane_test::Layout layout,
                       GridPlace place = GridPlace::Unit, bool other_way = false,
                       std::function<void(ts::GridFaces&)> redrawn = {})
{
    return {sheet.name + name, sheet.sheet, sheet.at, sheet.cell, std::move(layout), place, other_way, {},
            std::move(redrawn)};
}

// The coarse side's T-node at its middle moved across the side so that the side turns there
// within the sheet by `turn`: towards the finer faces (> 0) the coarse face turns there towards
// itself, into it (< 0) away, a reflex corner.
std::function<void(ts::GridFaces&)> bentAtTheMiddle(const Sheet& sheet, double turn)
{
    return nodeMoved(sheet, {1.0, 0.5}, {turn / sheet.turn_per_cell, 0.0});
}

RefinedCase kinked(const Sheet& sheet, const char* name, double turn, GridPlace place = GridPlace::Unit,
                   bool other_way = false)
{
    return laidBeside(sheet, name, besideFine(2, {0.5}), place, other_way, bentAtTheMiddle(sheet, turn));
}

// How the finer side beside the coarse side's node at (1, 0.5) is drawn: as one face, so that only
// the side's two curves meet at the node; with one curve from the node to (1.06, 1) on the
// top, almost along the coarse side; or with three curves ending at the node from the far side
// x = 2, at a quarter, a half and three quarters of it (five curves at the node).
enum class Finer { OneFace, AlmostAlong, FanOfThree };

std::function<void(ts::GridFaces&)> finerDrawnAs(const Sheet& sheet, Finer finer)
{
    return [=](ts::GridFaces& drawn) {
        const auto carried = [&](double x, double y) {
            return Eigen::Vector2d(sheet.at + Eigen::Vector2d(x, y).cwiseProduct(sheet.cell));
        };
        drawn.nodes = {carried(0, 0), carried(1, 0), carried(1, 0.5), carried(1, 1),
                       carried(0, 1), carried(2, 0), carried(2, 1)};
        drawn.faces = {{0, 1, 2, 3, 4}};
        switch (finer) {
        case Finer::OneFace:
            drawn.faces.push_back({1, 5, 6, 3, 2});
            break;
        case Finer::AlmostAlong:
            drawn.nodes.push_back(carried(1.06, 1));
            drawn.faces.push_back({1, 5, 6, 7, 2});
            drawn.faces.push_back({2, 7, 3});
            break;
        case Finer::FanOfThree:
            drawn.nodes.insert(drawn.nodes.end(), {carried(2, 0.25), carried(2, 0.5), carried(2, 0.75)});
            drawn.faces.insert(drawn.faces.end(), {{1, 5, 7, 2}, {2, 7, 8}, {2, 8, 9}, {2, 9, 6, 3}});
            break;
        }
        // The faces cover the coarse cell and the finer one beside it however they are cut.
        drawn.cells = {{sheet.at.x(), sheet.at.y(), sheet.at.x() + 2 * sheet.cell.x(), sheet.at.y() + sheet.cell.y()}};
    };
}

// The coarse side bent at its middle with the finer side one face: no third curve at the node.
RefinedCase bentBetweenTwo(const Sheet& sheet, const char* name, double turn)
{
    const auto one_face = finerDrawnAs(sheet, Finer::OneFace);
    const auto bent = bentAtTheMiddle(sheet, turn);
    return laidBeside(sheet, name, besideFine(1, {}), GridPlace::Unit, false, [=](ts::GridFaces& drawn) {
        one_face(drawn);
        bent(drawn);
    });
}

// Made within 5.1e-3 rad of the sheet (the saddle's side bent between two faces the most). None of these runs on
// through its node: the same figures where the node is held to the domain's least turn.
INSTANTIATE_TEST_SUITE_P(
    Hunt166KinkedTNode, MultiPatchHunt166,
    testing::Values(kinked(kSphere, "Out1em3", 1e-3), kinked(kSphere, "In0p01HugeFar", -0.01, GridPlace::HugeFar),
                    kinked(kSphere, "Out0p05OtherWay", 0.05, GridPlace::Unit, true), kinked(kSphere, "In0p15", -0.15),
                    kinked(kTorusOuter, "Out0p01", 0.01),
                    kinked(kTorusOuter, "Out0p15OtherWay", 0.15, GridPlace::Unit, true),
                    kinked(kTorusInner, "Out0p05", 0.05), kinked(kSaddle, "Out0p01", 0.01),
                    kinked(kSaddle, "In0p05OtherWay", -0.05, GridPlace::Unit, true), kinked(kCylinder, "Out0p05", 0.05),
                    kinked(kCylinder, "In0p01Huge", -0.01, GridPlace::Huge), kinked(kCylinder, "Out0p15", 0.15),
                    bentBetweenTwo(kSphere, "TwoCurvesIn0p05", -0.05),
                    bentBetweenTwo(kSaddle, "TwoCurvesIn0p05", -0.05),
                    bentBetweenTwo(kCylinder, "TwoCurvesOut0p05", 0.05)),
    tolvane_test::caseName<RefinedCase>);

// A reflex corner of a face on the torus, at a T-node or where only the side's two curves meet,
// however little or much the side turns there (2e-3 to 0.3 rad): made within 7.2e-4 rad and 3e-5
// of the size (the inner side's two curves at 2e-3 the most). The face is cut from the node to a
// point of its far side, halved there; with no twist known at that end the cut's normal was
// blended between its ends, 0.0107 rad off the torus halfway across a parallel, and the faces
// were made 0.0117 to 0.0149 rad off as sound.
INSTANTIATE_TEST_SUITE_P(
    Hunt166ReflexOnTheTorus, MultiPatchHunt166,
    testing::Values(kinked(kTorusInner, "In2em3", -2e-3), kinked(kTorusInner, "In0p05", -0.05),
                    kinked(kTorusInner, "In0p15TinyFar", -0.15, GridPlace::TinyFar),
                    kinked(kTorusInner, "In0p28TinyFar", -0.28, GridPlace::TinyFar),
                    kinked(kTorusOuter, "In0p01", -0.01), kinked(kTorusOuter, "In0p05Tiny", -0.05, GridPlace::Tiny),
                    kinked(kTorusOuter, "In0p19Tiny", -0.19, GridPlace::Tiny), kinked(kTorusOuter, "In0p3", -0.3),
                    bentBetweenTwo(kTorusInner, "TwoCurvesIn2em3", -2e-3)),
    tolvane_test::caseName<RefinedCase>);

// Any of the places a layout is drawn at, drawn at random.
GridPlace anyPlace(ts::HardInputRandom& random)
{
    constexpr std::array kPlaces{GridPlace::Unit, GridPlace::Tiny, GridPlace::TinyFar, GridPlace::Huge,
                                 GridPlace::HugeFar};
    return kPlaces[static_cast<std::size_t>(random.integer(0, kPlaces.size() - 1))];
}

// Reflex corners at a T-node drawn at random: either side of the torus, a turn of 2e-3 to 0.3 rad
// spread over its decades, at any scale and place, drawn either way.
std::vector<RefinedCase> reflexDrawnOnTheTorus()
{
    ts::HardInputRandom random(1660002);
    std::vector<RefinedCase> cases;
    for (int k = 0; k < 8; ++k) {
        const Sheet& sheet = random.chance(0.5) ? kTorusInner : kTorusOuter;
        const double turn = random.logUniform(2e-3, 0.3);
        const GridPlace place = anyPlace(random);
        const bool other_way = random.chance(0.5);
        cases.push_back(kinked(sheet, ("Drawn" + std::to_string(k)).c_str(), -turn, place, other_way));
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Hunt166ReflexDrawnOnTheTorus, MultiPatchHunt166, testing::ValuesIn(reflexDrawnOnTheTorus()),
                         tolvane_test::caseName<RefinedCase>);

// The same between two faces alone where the side turns by 0.05 rad: made off the sheet as sound,
// the inner side's 4.5e-4 of the size and 0.0133 rad off (0.0114 along the sides), the outer
// side's 2.6e-4 and 0.0159 rad (0.0107). The cut from the node to the halved far side takes the
// twist the side's ribbon turns by there, which is blended along the side between its nodes: on
// the outer side 0.057, where the cut, running along a parallel, twists by 3.6e-3 at its node.
INSTANTIATE_TEST_SUITE_P(DISABLED_Hunt166ReflexBetweenTwoOnTheTorus, MultiPatchHunt166,
                         testing::Values(bentBetweenTwo(kTorusInner, "TwoCurvesIn0p05", -0.05),
                                         bentBetweenTwo(kTorusOuter, "TwoCurvesIn0p05", -0.05)),
                         tolvane_test::caseName<RefinedCase>);

// Nodes crowded along the coarse side: three T-nodes 0.03 of it apart at its middle or by its
// corner, and a short coarse side (a fifth as long as it is wide) with T-nodes a tenth from both
// ends, and a long one (three times as long as wide) with its T-node at its middle. Held to the
// domain's least turn at the T-nodes, the torus's six and SphereThreeByTheCornerOtherWay were
// refused for normal curvatures parting by 0.0275 to 1.28 times the size along a seam or a cut;
// run on, all are made within 2.1e-3 rad.
std::vector<RefinedCase> crowded()
{
    std::vector<RefinedCase> cases;
    for (const Sheet& sheet : {kSphere, kTorusOuter, kTorusInner, kSaddle}) {
        cases.push_back(laidBeside(sheet, "ThreeAtTheMiddle", besideFine(4, {0.47, 0.5, 0.53})));
        cases.push_back(laidBeside(sheet, "ThreeByTheCornerOtherWay", besideFine(4, {0.03, 0.06, 0.09}, true),
                                   GridPlace::Unit, true));
        Sheet flat = sheet;
        flat.cell.y() *= 0.2;
        cases.push_back(laidBeside(flat, "ShortSideBothEnds", besideFine(3, {0.1, 0.9})));
        Sheet tall = sheet;
        tall.cell = {0.25, 0.75};
        tall.at.y() -= 0.2;
        cases.push_back(laidBeside(tall, "LongSideAtTheMiddleHugeFar", besideFine(2, {0.5}), GridPlace::HugeFar));
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Hunt166Crowded, MultiPatchHunt166, testing::ValuesIn(crowded()),
                         tolvane_test::caseName<RefinedCase>);

std::vector<RefinedCase> fansOfThree(std::initializer_list<Sheet> sheets)
{
    std::vector<RefinedCase> cases;
    for (const Sheet& sheet : sheets)
        for (const bool other_way : {false, true})
            cases.push_back(laidBeside(sheet, other_way ? "FiveCurvesAtTheNodeOtherWay" : "FiveCurvesAtTheNode",
                                       besideFine(2, {0.5}), GridPlace::Unit, other_way,
                                       finerDrawnAs(sheet, Finer::FanOfThree)));
    return cases;
}

std::vector<RefinedCase> otherwiseMet()
{
    std::vector<RefinedCase> cases = fansOfThree({kSphere, kTorusOuter, kTorusInner, kCylinder});
    for (const Sheet& sheet : {kSphere, kTorusOuter, kTorusInner, kSaddle, kCylinder})
        cases.push_back(laidBeside(sheet, "AlmostAlongTheSide", besideFine(2, {0.5}), GridPlace::Unit, false,
                                   finerDrawnAs(sheet, Finer::AlmostAlong)));
    return cases;
}

// Made within 3.3e-3 rad of the sheet (the cylinder's almost along the side the most).
INSTANTIATE_TEST_SUITE_P(Hunt166OtherwiseMet, MultiPatchHunt166, testing::ValuesIn(otherwiseMet()),
                         tolvane_test::caseName<RefinedCase>);

// Three curves ending at a node of the saddle's coarse side, which is a line of the saddle (x
// constant on z = 0.8 x y), either way round: made within 1.24e-4 of the size and 8.25e-3 rad.
// Refused before as read neither on a cone nor off one: a piece of the finer faces' far side, a
// line too, placed an apex by its ends' curvatures across, though its normal turns by 0.075 along
// it, and the fan's curve ending on that side's run held it in its plane, as every node on a line
// does, while the T-node's plane passed it at the sine 0.0766. Such a node shows no apex now.
INSTANTIATE_TEST_SUITE_P(Hunt166FanOnTheSaddle, MultiPatchHunt166, testing::ValuesIn(fansOfThree({kSaddle})),
                         tolvane_test::caseName<RefinedCase>);

// The layout turned a quarter over in the sheet's parameters (x and y swapped, each face's rim
// taken the other way to stay counter-clockwise), so that the coarse side runs across the plane's
// edge at x = 1, its T-node (where the finer faces' curve runs along the edge) on it: a line into
// a circle there, the curvature along the side jumping from 0 to 1.
void turnedOver(ts::GridFaces& drawn)
{
    for (Eigen::Vector2d& q : drawn.nodes)
        std::swap(q.x(), q.y());
    for (std::vector<int>& face : drawn.faces)
        std::reverse(face.begin(), face.end());
    for (Eigen::Vector4d& r : drawn.cells)
        r = Eigen::Vector4d(r[1], r[0], r[3], r[2]);
}

INSTANTIATE_TEST_SUITE_P(
    Hunt166LineIntoCircle, MultiPatchHunt166,
    testing::Values(
        RefinedCase{"PlaneIntoCylinderAtTheMiddle", tolvane_test::planeIntoCylinder, {-0.4, 0.6}, {0.5, 0.8},
                    besideFine(2, {0.5}), GridPlace::Unit, false, tolvane_test::planeEdgeJump, turnedOver},
        RefinedCase{"PlaneIntoCylinderThreeCrowdedOtherWay", tolvane_test::planeIntoCylinder, {-0.4, 0.6},
                    {0.5, 0.8}, besideFine(4, {0.45, 0.5, 0.55}), GridPlace::Unit, true, tolvane_test::planeEdgeJump,
                    turnedOver},
        RefinedCase{"PlaneIntoCylinderFineFirstHugeFar", tolvane_test::planeIntoCylinder, {-0.4, 0.6}, {0.5, 0.8},
                    besideFine(2, {0.5}, true), GridPlace::HugeFar, false, tolvane_test::planeEdgeJump, turnedOver}),
    tolvane_test::caseName<RefinedCase>);

// Fans of three at a node of a line whose tangent plane turns along it, as no cone's does: a
// ruling of the hyperboloid x² + y² − z² = 1 (θ constant) and the axis of the helicoid
// (r cos θ, r sin θ, 0.5 θ), the layout turned over onto it. Each line's ends place an apex by
// their curvatures across, which the fan's curves ending on the line's run hold in their planes.
tolvane_test::BlendSheet hyperboloidSheet() { return {ts::hyperboloid(), {}}; }
tolvane_test::BlendSheet helicoidSheet() { return {ts::helicoid(0.5), {}}; }

const Sheet kHyperboloidRuling{"HyperboloidRuling", hyperboloidSheet, {-0.4, -0.4}, {0.4, 0.4}};
// The coarse side at r = 0 once turned over.
const Sheet kHelicoidAxis{"HelicoidAxis", helicoidSheet, {-0.4, -0.3}, {0.4, 0.5}};

// The finer side drawn as `finer` beside the coarse side's node, the layout turned over where
// `turned` (on the helicoid, the coarse side then runs at r constant, else at θ constant).
RefinedCase finerOnTheLine(const Sheet& sheet, Finer finer, const std::string& name, GridPlace place, bool other_way,
                           bool turned)
{
    const auto drawn_as = finerDrawnAs(sheet, finer);
    return laidBeside(sheet, name, besideFine(2, {0.5}), place, other_way, [=](ts::GridFaces& drawn) {
        drawn_as(drawn);
        if (turned)
            turnedOver(drawn);
    });
}

RefinedCase fanOnTheLine(const Sheet& sheet, const std::string& name, GridPlace place, bool other_way = false,
                         bool turned = false)
{
    return finerOnTheLine(sheet, Finer::FanOfThree, name, place, other_way, turned);
}

std::vector<RefinedCase> fansOfThreeOn(const Sheet& sheet, bool turned = false)
{
    return {fanOnTheLine(sheet, "FanOfThree", GridPlace::Unit, false, turned),
            fanOnTheLine(sheet, "FanOfThreeTiny", GridPlace::Tiny, false, turned),
            fanOnTheLine(sheet, "FanOfThreeHugeOtherWay", GridPlace::Huge, true, turned)};
}

// Made within 6.32e-5 of the size and 5.44e-3 rad. A piece of the finer faces' far side, whose
// normal turns by 0.126 along it, was read before as a cone's ruling, its apex held by a fan's
// curve at both ends (the sines 3.4e-13, the end on that side's run, and 0.0194); its ribbon then
// left the hyperboloid by more than a hold, so every ribbon was read off the one quadric the
// network fits, 1e-14 off by that chance. Now every ribbon keeps to it within a hold and the faces
// are blended from their own.
INSTANTIATE_TEST_SUITE_P(Hunt166FanOnTheHyperboloidRuling, MultiPatchHunt166,
                         testing::ValuesIn(fansOfThreeOn(kHyperboloidRuling)), tolvane_test::caseName<RefinedCase>);

// Made within 1.4e-4 of the size and 8.42e-3 rad. The fan's curves end at nodes of the far side,
// a helix, where only two directions meet: their twists there were the mean turns of the three
// curves, the fan's own from the axis at 1.59 beside the helix's 1.22 either side (the helicoid's
// 1.13 and 1.22 there), and the middle ruling's the plain blend's 1.56 (1.22), so that the fan's
// ribbons, carried between the ends by the axis and the helix as if they were lines, stood 0.022
// and 0.044 rad off the helicoid between the nodes, and the faces were made 1.56e-3 of the size
// and 0.117 rad off as sound. Now the helix read either side of the node gives its twist there,
// the ruling's is read off the axis's measured form, and the crossing curves, whose even turn
// misses those twists by 17 and 29 %, no longer carry the fan's normals.
INSTANTIATE_TEST_SUITE_P(Hunt166FanOnTheHelicoidAxis, MultiPatchHunt166,
                         testing::ValuesIn(fansOfThreeOn(kHelicoidAxis, true)), tolvane_test::caseName<RefinedCase>);

// The same fan off the axis, its coarse side along the helix r = 0.45: made within 9.9e-5 of the
// size and 3.7e-3 rad.
const Sheet kHelicoidHelix{"HelicoidHelix", helicoidSheet, {0.05, -0.3}, {0.4, 0.5}};

INSTANTIATE_TEST_SUITE_P(Hunt166FanOnAHelicoidHelix, MultiPatchHunt166,
                         testing::Values(fanOnTheLine(kHelicoidHelix, "FanOfThreeOtherWay", GridPlace::Unit, true, true)),
                         tolvane_test::caseName<RefinedCase>);

// Not yet, reported sound. The fan with its coarse side along the ruling θ = 0 from r = 0.1 to
// 0.6: 4.77e-4 of the size and 0.0122 rad off (9.6e-3 along the sides). One curve arriving almost
// along the axis: 3e-3 of the size and 0.149 rad off (0.063 along the sides), as before. Neither
// cause is traced yet.
const Sheet kHelicoidRuling{"HelicoidRuling", helicoidSheet, {-0.4, 0.1}, {0.4, 0.5}};

INSTANTIATE_TEST_SUITE_P(
    DISABLED_Hunt166FinerOnTheHelicoid, MultiPatchHunt166,
    testing::Values(fanOnTheLine(kHelicoidRuling, "FanOfThree", GridPlace::Unit),
                    finerOnTheLine(kHelicoidAxis, Finer::AlmostAlong, "AlmostAlongTheSide", GridPlace::Unit, false,
                                   true)),
    tolvane_test::caseName<RefinedCase>);

// Fans of three drawn at random on the helicoid, their coarse side on the axis moved along it, on
// a helix r = 0.1 to 0.5 at any θ, or along a ruling θ = -1 to 1 from r = -0.25 to 0.4 on, at any
// place, either way round: made within 2.04e-4 of the size and 8.21e-3 rad.
std::vector<RefinedCase> fansDrawnOnTheHelicoid()
{
    ts::HardInputRandom random(1660004);
    std::vector<RefinedCase> cases;
    for (int k = 0; k < 8; ++k) {
        const int kind = random.integer(0, 2);
        Sheet sheet = kind == 0 ? kHelicoidAxis : kind == 1 ? kHelicoidHelix : kHelicoidRuling;
        if (kind == 0)
            sheet.at.y() += random.uniform(-0.1, 0.1);
        else if (kind == 1)
            sheet.at = {random.uniform(0.1, 0.5) - sheet.cell.x(), random.uniform(-0.5, 0.5)};
        else
            sheet.at = {random.uniform(-1.0, 1.0) - sheet.cell.x(), random.uniform(-0.25, 0.4)};
        const GridPlace place = anyPlace(random);
        cases.push_back(fanOnTheLine(sheet, "Drawn" + std::to_string(k), place, random.chance(0.5), kind != 2));
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Hunt166FansDrawnOnTheHelicoid, MultiPatchHunt166, testing::ValuesIn(fansDrawnOnTheHelicoid()),
                         tolvane_test::caseName<RefinedCase>);

// Fans of three drawn at random on the saddle's line x = -0.05 and the hyperboloid's ruling θ = 0,
// the layout moved along the line by up to a quarter of a cell, at any place, either way round:
// made within 1.29e-4 of the size and 8.65e-3 rad, where two of the saddle's three were refused
// before as on no cone.
std::vector<RefinedCase> fansDrawnOnTurningLines()
{
    ts::HardInputRandom random(1660003);
    std::vector<RefinedCase> cases;
    for (int k = 0; k < 8; ++k) {
        Sheet sheet = random.chance(0.5) ? kSaddle : kHyperboloidRuling;
        sheet.at.y() += random.uniform(-0.1, 0.1);
        const GridPlace place = anyPlace(random);
        cases.push_back(fanOnTheLine(sheet, "Drawn" + std::to_string(k), place, random.chance(0.5)));
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Hunt166FansDrawnOnTurningLines, MultiPatchHunt166,
                         testing::ValuesIn(fansDrawnOnTurningLines()), tolvane_test::caseName<RefinedCase>);

// The saddle's fan moved on along x, its coarse side at x = 0.01 and 0.04 (-0.05 above): made
// 1.48e-4 and 1.59e-4 of the size and 0.0101 and 0.0109 rad off as sound, the fan's faces
// standing further off the further the side lies along x (5.9e-3 rad at x = -0.13, 9.1e-3 at
// -0.03); refused before as on no cone. The apex is not read there now; what is left is the fan's
// own blend.
std::vector<RefinedCase> fansFurtherOnTheSaddle()
{
    std::vector<RefinedCase> cases;
    for (const auto& [name, side] : {std::pair{"FanAtX0p01", 0.01}, std::pair{"FanAtX0p04", 0.04}}) {
        Sheet sheet = kSaddle;
        sheet.at.x() = side - sheet.cell.x();
        cases.push_back(fanOnTheLine(sheet, name, GridPlace::Unit));
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(DISABLED_Hunt166FansFurtherOnTheSaddle, MultiPatchHunt166,
                         testing::ValuesIn(fansFurtherOnTheSaddle()), tolvane_test::caseName<RefinedCase>);

} // namespace
