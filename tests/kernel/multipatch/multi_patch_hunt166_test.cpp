// Nodes where more than two curves meet on a coarse face's side, drawn so that the side does not
// simply run on there: the T-node moved off the side's line into or out of the coarse face (a true
// corner within the sheet of 1e-3 to 0.15 rad, where a finer face's curve ends); a third curve
// arriving almost along the side (the finer face's corner there 0.12 rad from straight); three
// finer curves ending at one node of the side (five curves at it); the side running through a
// T-node on a tangent join (a line into a circle, plane into cylinder); T-nodes 0.03 of the side
// apart, or at both ends of a short side; a long coarse side with its T-node at its middle. On a
// sphere, a torus (outer and inner side), a saddle and a cylinder, at 1e-4, 1 and 1e5 and far out,
// drawn either way. Each is judged as the refined layouts are: the drawn faces held, within 1e-3 of
// the size and 1e-2 rad of the sheet's closed form over every cell, covering the drawn faces' area
// to 1 %, no patch torn; or, across the join alone, refused naming the curvature's jump there.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "multipatch/refined_layouts.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt49.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <numbers>

namespace {

namespace ts = tolvane::test_support;
using tolvane_test::besideFine;
using tolvane_test::GridPlace;
using tolvane_test::RefinedCase;

constexpr std::uint64_t kSeed = 1660001;
constexpr int kGrid = 10;
constexpr double kPi = std::numbers::pi;

class MultiPatchHunt166 : public tolvane_test::RegistryTest, public testing::WithParamInterface<RefinedCase> {};

TEST_P(MultiPatchHunt166, HeldAsDrawnOnTheSheetOrRefusedNamingTheJoin)
{
    tolvane_test::expectHeldAsDrawnOrRefusedNamingTheJoin(GetParam(), kSeed, kGrid);
}

tolvane_test::BlendSheet sphere() { return {ts::spheroid(1.0), {}}; }
tolvane_test::BlendSheet torus() { return {ts::torus(2.0, 0.7), {}}; }
tolvane_test::BlendSheet saddle() { return {tolvane_test::hyperbolicParaboloid(), {}}; }
tolvane_test::BlendSheet cylinder() { return {ts::unitCylinder(), {}}; }

struct Sheet {
    const char* name;
    tolvane_test::BlendSheet (*sheet)();
    Eigen::Vector2d at;
    Eigen::Vector2d cell;
};

const Sheet kSphere{"Sphere", sphere, {0.1, -0.4}, {0.4, 0.4}};
const Sheet kTorusOuter{"TorusOuter", torus, {-0.5, -0.4}, {0.4, 0.4}};
const Sheet kTorusInner{"TorusInner", torus, {-0.3, kPi - 0.4}, {0.4, 0.4}};
const Sheet kSaddle{"Saddle", saddle, {-0.5, -0.4}, {0.45, 0.4}};
const Sheet kCylinder{"Cylinder", cylinder, {-0.4, -0.3}, {0.4, 0.5}};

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

// The coarse side's T-node at its middle moved across the side by `across` of the coarse cell:
// towards the finer faces (> 0) the coarse face turns there towards itself, into it away.
RefinedCase kinked(const Sheet& sheet, const char* name, double across, GridPlace place = GridPlace::Unit,
                   bool other_way = false)
{
    return laidBeside(sheet, name, besideFine(2, {0.5}), place, other_way, nodeMoved(sheet, {1.0, 0.5}, {across, 0.0}));
}

// A turn within the sheet of about 4 times `across` at the node (the pieces half the side long).
INSTANTIATE_TEST_SUITE_P(
    Hunt166KinkedTNode, MultiPatchHunt166,
    testing::Values(kinked(kSphere, "Out1em3", 2.5e-4), kinked(kSphere, "In0p01HugeFar", -2.5e-3, GridPlace::HugeFar),
                    kinked(kSphere, "Out0p05OtherWay", 0.0125, GridPlace::Unit, true),
                    kinked(kSphere, "In0p15", -0.0375), kinked(kTorusOuter, "Out0p01", 2.5e-3),
                    kinked(kTorusOuter, "In0p05Tiny", -0.0125, GridPlace::Tiny),
                    kinked(kTorusOuter, "Out0p15OtherWay", 0.0375, GridPlace::Unit, true),
                    kinked(kTorusInner, "In1em3", -2.5e-4), kinked(kTorusInner, "Out0p05", 0.0125),
                    kinked(kTorusInner, "In0p15TinyFar", -0.0375, GridPlace::TinyFar),
                    kinked(kSaddle, "Out0p01", 2.5e-3), kinked(kSaddle, "In0p05OtherWay", -0.0125, GridPlace::Unit, true),
                    kinked(kCylinder, "Out0p05", 0.0125), kinked(kCylinder, "In0p01Huge", -2.5e-3, GridPlace::Huge),
                    kinked(kCylinder, "Out0p15", 0.0375)),
    tolvane_test::caseName<RefinedCase>);

// Nodes crowded along the coarse side: three T-nodes 0.03 of it apart at its middle or by its
// corner, and a short coarse side (a fifth as long as it is wide) with T-nodes a tenth from both ends.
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

// The finer faces beside the coarse side's node at (1, 0.5) drawn otherwise: `fan` curves ending
// there from the far side x = 2 (at evenly spread heights), or, where `fan` is 0, one curve from
// the node to (1.06, 1) on the top, almost along the coarse side.
std::function<void(ts::GridFaces&)> finerDrawnAs(const Sheet& sheet, int fan)
{
    return [=](ts::GridFaces& drawn) {
        const auto carried = [&](double x, double y) { return Eigen::Vector2d(sheet.at + Eigen::Vector2d(x, y).cwiseProduct(sheet.cell)); };
        std::vector<Eigen::Vector2d> nodes{carried(0, 0), carried(1, 0), carried(1, 0.5), carried(1, 1),
                                           carried(0, 1), carried(2, 0), carried(2, 1)};
        std::vector<std::vector<int>> faces{{0, 1, 2, 3, 4}};
        if (fan == 0) {
            nodes.push_back(carried(1.06, 1));
            faces.push_back({1, 5, 6, 7, 2});
            faces.push_back({2, 7, 3});
        } else {
            int previous = 5;
            faces.push_back({1, 5});
            for (int k = 1; k <= fan; ++k) {
                nodes.push_back(carried(2, double(k) / (fan + 1)));
                const int at = static_cast<int>(nodes.size()) - 1;
                if (k == 1)
                    faces.back().insert(faces.back().end(), {at, 2});
                else
                    faces.push_back({2, previous, at});
                previous = at;
            }
            faces.push_back({2, previous, 6, 3});
        }
        drawn.nodes = nodes;
        drawn.faces = faces;
        drawn.cells = {{sheet.at.x(), sheet.at.y(), sheet.at.x() + 2 * sheet.cell.x(), sheet.at.y() + sheet.cell.y()}};
    };
}

std::vector<RefinedCase> otherwiseMet()
{
    std::vector<RefinedCase> cases;
    for (const Sheet& sheet : {kSphere, kTorusOuter, kTorusInner, kSaddle, kCylinder}) {
        cases.push_back(laidBeside(sheet, "AlmostAlongTheSide", besideFine(2, {0.5}), GridPlace::Unit, false,
                                   finerDrawnAs(sheet, 0)));
        cases.push_back(laidBeside(sheet, "FiveCurvesAtTheNodeOtherWay", besideFine(2, {0.5}), GridPlace::Unit, true,
                                   finerDrawnAs(sheet, 3)));
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Hunt166OtherwiseMet, MultiPatchHunt166, testing::ValuesIn(otherwiseMet()),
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

} // namespace
