// Rings of the unit sphere whose rims run as long arcs of parallels through nodes of their own,
// cut open by meridians from rim to rim: the hole's rim runs on through the meridians' nodes and
// tangentially through its own, as a rounded face's outline does, and only how far it turns about
// the sphere's normal (2π less the curvature it encloses) tells that it encloses too much of the
// sphere to be one; a hole near the pole, enclosing less than a rounded face may, is capped as
// one. And faces whose outline touches itself at a node of its own, on the plane and on the
// sphere: the face between a square and a loop inside it hanging from one of its nodes, at a
// corner or tangentially, which no patch takes (its outline meets itself at the node); two loops
// through one node (a figure of eight), whose lobes are faces of their own.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "multipatch/sphere_nets.h"
#include "support/hard_hunt_networks.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>
#include <sstream>
#include <string>

namespace {

using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::huntArc;
using tolvane::test_support::huntLine;

constexpr double kPi = std::numbers::pi;
constexpr int kGrid = 10;

// The arc of the parallel at latitude `up` from longitude `from` to `to`, between nodes `start` and `end`.
tolvane::test_support::HuntCurve parallel(double up, double from, double to, int start, int end)
{
    return huntArc({0, 0, std::sin(up)}, tolvane_test::onSphere(from, up), tolvane_test::onSphere(to, up), start, end);
}

struct Drawn {
    HuntNetwork network;
    double area; // of the drawn faces
};

// Placed turned and, where `huge`, at 1e5; the faces drawn `faces`, covering `area`.
Drawn placed(HuntNetwork network, int faces, double area, bool huge, std::ostringstream& name)
{
    network.faces = faces;
    tolvane::test_support::placeHuntNetwork(
        network, tolvane_test::turnedHuntPlacement(1200, Eigen::Vector3d(-0.3, 0.8, 0.5), huge ? 1e5 : 1.0, false),
        name);
    return {std::move(network), area};
}

// The ring of the unit sphere between latitudes `low` and `high`, each rim in `arcs` arcs of its
// parallel, cut by `bridges` meridians at even longitudes through the rims' nodes (`arcs` a
// multiple of `bridges`): as many faces about the hole at the pole beyond `high`, and one more
// over the hole where `capped`.
Drawn ring(double low, double high, int arcs, int bridges, bool capped, bool huge)
{
    HuntNetwork network;
    std::ostringstream name;
    name << "ring of the sphere between latitudes " << low << " and " << high << " in arcs of " << 360 / arcs
         << "°, cut by " << bridges << " meridians";
    const auto node = [arcs](int rim, int k) { return 1 + rim * arcs + k % arcs; };
    const auto around = [arcs](int k) { return 2 * kPi * k / arcs; };
    for (int rim = 0; rim < 2; ++rim)
        for (int k = 0; k < arcs; ++k)
            network.curves.push_back(
                parallel(rim == 0 ? low : high, around(k), around(k + 1), node(rim, k), node(rim, k + 1)));
    for (int b = 0; b < bridges; ++b) {
        const int k = b * arcs / bridges;
        network.curves.push_back(huntArc(Eigen::Vector3d::Zero(), tolvane_test::onSphere(around(k), low), tolvane_test::onSphere(around(k), high),
                                         node(0, k), node(1, k)));
    }
    tolvane_test::setEllipsoidTruth(network, Eigen::Vector3d::Ones());
    const double far_rim = capped ? std::copysign(1.0, high) : std::sin(high);
    return placed(std::move(network), bridges + (capped ? 1 : 0), 2 * kPi * std::abs(far_rim - std::sin(low)), huge,
                  name);
}

struct Case {
    const char* name;
    std::function<Drawn(bool)> drawn;
    bool huge = false;
    HuntDrawing drawing = {};
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class MultiPatchRingRims : public tolvane_test::RegistryTest, public testing::WithParamInterface<Case> {};

// Made with its own faces, the hole left open or capped as drawn (covering their area to 1 %), on the sphere
// within 3e-3 of the size and 0.08 rad of its normal, its seams closed.
TEST_P(MultiPatchRingRims, IsMadeWithItsOwnFaces)
{
    const Case& c = GetParam();
    const Drawn d = c.drawn(c.huge);
    SCOPED_TRACE(d.network.name);
    tolvane_test::expectOnItsSurfaceOrRefused(d.network, 1201, kGrid, c.drawing, false, d.area);
}

const HuntDrawing kOtherWay = {.other_way = true};
const HuntDrawing kUneven = {.uneven_speed = true, .uneven_spans = true};

auto ringOf(double low, double high, int arcs, int bridges, bool capped = false)
{
    return [=](bool huge) { return ring(low, high, arcs, bridges, capped, huge); };
}

// The hole's rim through three nodes of its own at latitude 0.9 turns by 2π sin 0.9 = 4.92 rad,
// enclosing 1.36 rad of curvature; read against the straight blend of its ends' normals alone it
// turned by 5.502 rad, as a rounded face enclosing less than π/4, and was capped (covering 4.41 of
// 3.065). Rims nearer the pole and farther, in arcs of 120° and 90°, a ring in the south, drawn the
// other way and at uneven speed. A hole within latitude 1.2 encloses 0.43 rad, less than π/4:
// nothing drawn tells it from a rounded face, and it is capped as one.
const Case kCases[] = {
    {"Latitudes03To09OneBridge", ringOf(0.3, 0.9, 3, 1)},
    {"Latitudes03To09ThreeBridgesHuge", ringOf(0.3, 0.9, 3, 3), true},
    {"Latitudes02To10OneBridgeOtherWay", ringOf(0.2, 1.0, 3, 1), false, kOtherWay},
    {"Latitudes04To08OneBridgeUneven", ringOf(0.4, 0.8, 3, 1), false, kUneven},
    {"SouthLatitudes09To03OneBridge", ringOf(-0.9, -0.3, 3, 1)},
    {"Latitudes03To09QuartersTwoBridges", ringOf(0.3, 0.9, 4, 2)},
    {"Latitudes01To07QuartersFourBridgesHuge", ringOf(0.1, 0.7, 4, 4), true},
    {"Latitudes03To12OneBridgeCapped", ringOf(0.3, 1.2, 3, 1, true)},
    {"Latitudes03To12TwoBridgesCappedOtherWay", ringOf(0.3, 1.2, 6, 2, true), false, kOtherWay},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchRingRims, testing::ValuesIn(kCases), tolvane_test::caseName<Case>);

// The plane z = 0 as the network's truth, or the unit sphere where `sphere`.
void setSheetTruth(HuntNetwork& network, bool sphere)
{
    if (sphere) {
        tolvane_test::setEllipsoidTruth(network, Eigen::Vector3d::Ones());
        return;
    }
    network.off_surface = [](const Eigen::Vector3d& p) { return std::abs(p.z()); };
    network.outward = [](const Eigen::Vector3d&) { return Eigen::Vector3d::UnitZ().eval(); };
    network.outside = [](const Eigen::Vector3d&) { return 0.0; };
}

// A point of the plane z = 0, or where `sphere` its gnomonic image on the unit sphere about the
// north pole at half the size (lines through such points run along great circles).
Eigen::Vector3d onSheet(const Eigen::Vector2d& p, bool sphere)
{
    return sphere ? Eigen::Vector3d(0.5 * p.x(), 0.5 * p.y(), 1).normalized() : Eigen::Vector3d(p.x(), p.y(), 0);
}

// The straight side of the sheet from `a` to `b`: a line, or the great arc between their images.
tolvane::test_support::HuntCurve sheetLine(const Eigen::Vector2d& a, const Eigen::Vector2d& b, int start, int end,
                                           bool sphere)
{
    return sphere ? huntArc(Eigen::Vector3d::Zero(), onSheet(a, sphere), onSheet(b, sphere), start, end)
                  : huntLine(onSheet(a, sphere), onSheet(b, sphere), start, end);
}

// The square [−1, 1]² (nodes 1 to 4 from (−1, −1) counter-clockwise) with a triangle inside it
// hanging from its corner node 1: the face between them runs round the square and back round the
// triangle, its outline meeting itself at node 1.
HuntNetwork cornerHung(bool sphere)
{
    HuntNetwork network;
    network.name = std::string("a square on the ") + (sphere ? "sphere" : "plane") +
                   " with a triangle hanging inside from a corner";
    const Eigen::Vector2d square[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int k = 0; k < 4; ++k)
        network.curves.push_back(sheetLine(square[k], square[(k + 1) % 4], 1 + k, 1 + (k + 1) % 4, sphere));
    const Eigen::Vector2d a(0.4, -0.7), b(-0.7, 0.4);
    network.curves.push_back(sheetLine(square[0], a, 1, 5, sphere));
    network.curves.push_back(sheetLine(a, b, 5, 6, sphere));
    network.curves.push_back(sheetLine(b, square[0], 6, 1, sphere));
    setSheetTruth(network, sphere);
    network.faces = 2;
    return network;
}

// The square [−1, 1]² with its bottom cut at its middle (node 5), and a circle inside it in three
// arcs touching the bottom there from above: the face between them runs along the bottom into node
// 5 and round the circle back into it, its two sides there leaving along each other. On the
// sphere the bottom is a great arc and the circle a small one touching it at node 5.
HuntNetwork tangentHung(bool sphere)
{
    HuntNetwork network;
    network.name = std::string("a square on the ") + (sphere ? "sphere" : "plane") +
                   " with a circle touching its bottom from inside";
    const Eigen::Vector2d square[] = {{-1, -1}, {0, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const int node[] = {1, 5, 2, 3, 4};
    for (int k = 0; k < 5; ++k)
        network.curves.push_back(sheetLine(square[k], square[(k + 1) % 5], node[k], node[(k + 1) % 5], sphere));
    const Eigen::Vector3d touch = onSheet(square[1], sphere);
    const Eigen::Vector3d up = sphere ? touch : Eigen::Vector3d::UnitZ().eval();
    const Eigen::Vector3d chord = onSheet(square[2], sphere) - touch;
    const Eigen::Vector3d along = (chord - chord.dot(up) * up).normalized();
    const Eigen::Vector3d inward = up.cross(along);
    // On the sphere, the circle 0.2 rad about the point that far from the node towards the inside.
    const Eigen::Vector3d axis = std::cos(0.2) * touch + std::sin(0.2) * inward;
    const Eigen::Vector3d centre = sphere ? (touch.dot(axis) * axis).eval() : (touch + 0.5 * inward).eval();
    const Eigen::Vector3d out = touch - centre;
    const auto at = [&](double turn) -> Eigen::Vector3d {
        return centre + std::cos(turn) * out + std::sin(turn) * out.norm() * along;
    };
    const int loop[] = {5, 6, 7};
    for (int k = 0; k < 3; ++k)
        network.curves.push_back(huntArc(centre, at(2 * kPi * k / 3), at(2 * kPi * (k + 1) / 3), loop[k], loop[(k + 1) % 3]));
    setSheetTruth(network, sphere);
    network.faces = 2;
    return network;
}

// Two triangles of the sheet meeting at one corner, node 1 at the origin: a figure of eight
// through it whose two lobes are faces, the outline round both meeting itself at node 1.
HuntNetwork figureOfEight(bool sphere)
{
    HuntNetwork network;
    network.name = std::string("a figure of eight on the ") + (sphere ? "sphere" : "plane");
    const Eigen::Vector2d middle(0, 0);
    const Eigen::Vector2d lobe[2][2] = {{{1, -0.5}, {1, 0.5}}, {{-1, 0.5}, {-1, -0.5}}};
    for (int k = 0; k < 2; ++k) {
        const int a = 2 + 2 * k, b = 3 + 2 * k;
        network.curves.push_back(sheetLine(middle, lobe[k][0], 1, a, sphere));
        network.curves.push_back(sheetLine(lobe[k][0], lobe[k][1], a, b, sphere));
        network.curves.push_back(sheetLine(lobe[k][1], middle, b, 1, sphere));
    }
    setSheetTruth(network, sphere);
    network.faces = 2;
    return network;
}

struct Touching {
    const char* name;
    std::function<HuntNetwork(bool)> network;
    bool sphere = false;
    int node = 0;                    // the node the refusal names; 0 where each face is made
    double area = std::nan("");      // of the faces made, where known
    HuntDrawing drawing = {};
};

void PrintTo(const Touching& c, std::ostream* out) { *out << c.name; }

class MultiPatchSelfTouching : public tolvane_test::RegistryTest, public testing::WithParamInterface<Touching> {};

// An outline meeting itself at a node is refused, naming the node; lobes that only touch at a node
// are made, each a face of its own, on the sheet and covering their area where known.
TEST_P(MultiPatchSelfTouching, IsRefusedNamingTheNodeOrMadeWithItsOwnFaces)
{
    const Touching& c = GetParam();
    HuntNetwork network = c.network(c.sphere);
    std::ostringstream name;
    name << network.name;
    tolvane::test_support::placeHuntNetwork(
        network, tolvane_test::turnedHuntPlacement(1210, Eigen::Vector3d(-0.3, 0.8, 0.5), 1.0, false), name);
    SCOPED_TRACE(network.name);
    if (c.node == 0) {
        tolvane_test::expectOnItsSurfaceOrRefused(network, 1211, kGrid, c.drawing, false, c.area);
        return;
    }
    const tolvane_test::HuntMade m = tolvane_test::makeHuntSurface(network, 1211, kGrid, c.drawing);
    tolvane_test::printHuntSurface(network, m, true);
    ASSERT_NE(m.made.code, 0) << "made as sound";
    EXPECT_NE(m.made.reason.find("meets itself at node " + std::to_string(c.node) + ","), std::string::npos)
        << m.made.reason;
}

// Left to its patch, the face hung at a corner lies on the sheet (7.9e-17 of the size off) pinched
// at node 1, two of its corners standing there; the one hung tangentially folds, at 139 and 156 of
// 625 samples, and a refusal for that names no node.
const Touching kTouching[] = {
    {"CornerHungPlane", cornerHung, false, 1},
    {"CornerHungSphere", cornerHung, true, 1},
    {"TangentHungPlane", tangentHung, false, 5},
    {"TangentHungSphere", tangentHung, true, 5},
    {"FigureOfEightPlane", figureOfEight, false, 0, 1.0},
    {"FigureOfEightSphereUneven", figureOfEight, true, 0, std::nan(""), kUneven},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchSelfTouching, testing::ValuesIn(kTouching), tolvane_test::caseName<Touching>);

} // namespace
