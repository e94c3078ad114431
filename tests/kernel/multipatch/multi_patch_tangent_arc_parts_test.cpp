// A part of a network whose curves all meet tangentially (a disc of 2 to 5 arcs, a slot of two
// half circles and two lines) spans no plane at any node of its own, and is read on its curves'
// planes even where a separate part beside it (a grid, a cube's net laid flat) spans planes at
// every node: made, each face on z = 0, but for the disc of two arcs, whose face of two sides is
// refused as such. At 1e-4 and 1e5, turned, far out, drawn either way.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt_networks.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using tolvane::test_support::HuntCurve;
using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::huntArc;
using tolvane::test_support::huntLine;

constexpr double kPi = std::numbers::pi;
constexpr HuntDrawing kOtherWay = {false, false, true};

enum class Place { Unit, TinyFar, Huge, HugeFar };

// An arc about `centre` on z = 0 of `radius` from the angle `from` to `to`, as two rational
// quadratic halves joined at t = 0.5: one quadratic cannot draw a half circle.
HuntCurve arcOnTheFloor(const Eigen::Vector2d& centre, double radius, double from, double to, int start, int end)
{
    const auto at = [&](double angle) {
        return Eigen::Vector3d(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle), 0);
    };
    const Eigen::Vector3d middle(centre.x(), centre.y(), 0);
    const HuntCurve first = huntArc(middle, at(from), at((from + to) / 2), start, end);
    const HuntCurve second = huntArc(middle, at((from + to) / 2), at(to), start, end);
    HuntCurve whole = first;
    whole.homogeneous = [first, second](double t) {
        return t < 0.5 ? first.homogeneous(2 * t) : second.homogeneous(2 * t - 1);
    };
    whole.breaks = {0.5};
    return whole;
}

// A unit disc about the origin in `arcs` arcs meeting tangentially, its nodes from 1.
void addDisc(HuntNetwork& network, int arcs)
{
    for (int k = 0; k < arcs; ++k)
        network.curves.push_back(arcOnTheFloor(Eigen::Vector2d::Zero(), 1.0, 2 * kPi * k / arcs + 0.3,
                                               2 * kPi * (k + 1) / arcs + 0.3, 1 + k, 1 + (k + 1) % arcs));
}

// A slot 2 long and 1 wide about the origin: two half circles and the lines they run on into, its
// nodes 1 to 4.
void addSlot(HuntNetwork& network)
{
    const Eigen::Vector3d a(0.5, -0.5, 0), b(0.5, 0.5, 0), c(-0.5, 0.5, 0), d(-0.5, -0.5, 0);
    network.curves.push_back(arcOnTheFloor(Eigen::Vector2d(0.5, 0), 0.5, -kPi / 2, kPi / 2, 1, 2));
    network.curves.push_back(huntLine(b, c, 2, 3));
    network.curves.push_back(arcOnTheFloor(Eigen::Vector2d(-0.5, 0), 0.5, kPi / 2, 3 * kPi / 2, 3, 4));
    network.curves.push_back(huntLine(d, a, 4, 1));
}

// Unit squares on z = 0 with their lower left corners at `cells`, sharing the sides and corners
// they meet at, their nodes from `first`; how many squares.
int addSquares(HuntNetwork& network, const std::vector<Eigen::Vector2i>& cells, int first)
{
    std::map<std::pair<int, int>, int> nodes;
    std::set<std::pair<int, int>> sides;
    const auto node = [&](int x, int y) {
        const auto [it, added] = nodes.emplace(std::pair(x, y), first + static_cast<int>(nodes.size()));
        return it->second;
    };
    for (const Eigen::Vector2i& cell : cells) {
        const Eigen::Vector2i corners[] = {cell, cell + Eigen::Vector2i(1, 0), cell + Eigen::Vector2i(1, 1),
                                           cell + Eigen::Vector2i(0, 1)};
        for (int k = 0; k < 4; ++k) {
            const Eigen::Vector2i& p = corners[k];
            const Eigen::Vector2i& q = corners[(k + 1) % 4];
            const int from = node(p.x(), p.y());
            const int to = node(q.x(), q.y());
            if (sides.insert(std::minmax(from, to)).second)
                network.curves.push_back(huntLine(Eigen::Vector3d(p.x(), p.y(), 0), Eigen::Vector3d(q.x(), q.y(), 0),
                                                  from, to));
        }
    }
    return static_cast<int>(cells.size());
}

// A 3 × 3 grid of unit cells from (2, -2) to (5, 1), clear of the unit disc and the slot.
std::vector<Eigen::Vector2i> gridCells()
{
    std::vector<Eigen::Vector2i> cells;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            cells.emplace_back(2 + i, -2 + j);
    return cells;
}

// A cube's net laid flat: a row of four squares from (2, 0) with one above and one below the second.
std::vector<Eigen::Vector2i> cubeNetCells() { return {{2, 0}, {3, 0}, {4, 0}, {5, 0}, {3, 1}, {3, -1}}; }

enum class Tangent { Disc2, Disc3, Disc4, Disc5, Slot };
enum class Beside { Grid, CubeNet };

HuntNetwork tangentPartBeside(Tangent tangent, Beside beside, Place place)
{
    HuntNetwork network;
    std::ostringstream name;
    if (tangent == Tangent::Slot) {
        addSlot(network);
        name << "a slot";
    } else {
        const int arcs = 2 + static_cast<int>(tangent);
        addDisc(network, arcs);
        name << "a disc of " << arcs << " arcs";
    }
    name << (beside == Beside::Grid ? " beside a 3 x 3 grid" : " beside a cube's net");
    network.faces = 1 + addSquares(network, beside == Beside::Grid ? gridCells() : cubeNetCells(), 11);
    network.off_surface = [](const Eigen::Vector3d& p) { return std::abs(p.z()); };
    network.outward = [](const Eigen::Vector3d&) { return Eigen::Vector3d::UnitZ().eval(); };
    network.outside = [](const Eigen::Vector3d&) { return 0.0; };
    network.name = name.str();
    const double scale = place == Place::TinyFar ? 1e-4 : place == Place::Unit ? 1.0 : 1e5;
    const bool far = place == Place::TinyFar || place == Place::HugeFar;
    tolvane::test_support::placeHuntNetwork(
        network, tolvane_test::turnedHuntPlacement(940001 + static_cast<int>(place), Eigen::Vector3d(0.6, -0.2, 0.77),
                                                   scale, far),
        name);
    network.name = name.str();
    return network;
}

struct Case {
    const char* name;
    Tangent tangent;
    Beside beside;
    Place place;
    HuntDrawing drawing = {};
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class MultiPatchTangentArcParts : public tolvane_test::RegistryTest, public testing::WithParamInterface<Case> {};

// Made, every face on its plane, the tangent part's as the other's. A disc of two arcs is a face
// of two sides, which no patch takes: it is refused for that, past the node frames, and not for
// a tangent plane missing at its nodes.
TEST_P(MultiPatchTangentArcParts, IsMadeOnItsPlaneBesideAPartSpanningPlanes)
{
    const Case& c = GetParam();
    const HuntNetwork network = tangentPartBeside(c.tangent, c.beside, c.place);
    SCOPED_TRACE(network.name);
    const tolvane_test::HuntMade m = tolvane_test::makeHuntSurface(network, 940101, 4, c.drawing);
    tolvane_test::printHuntSurface(network, m, true);
    if (c.tangent == Tangent::Disc2) {
        ASSERT_NE(m.made.code, 0) << "made as sound";
        EXPECT_NE(m.made.reason.find("has 2 sides; a patch takes 3 to 11"), std::string::npos) << m.made.reason;
        return;
    }
    tolvane_test::expectOnTheSurface(network, m, 1e-3, 2e-2 + 1e3 * tolvane_test::rounding(network));
}

const Case kCases[] = {
    {"TwoArcsBesideAGrid", Tangent::Disc2, Beside::Grid, Place::Unit},
    {"ThreeArcsBesideAGridTinyFar", Tangent::Disc3, Beside::Grid, Place::TinyFar},
    {"FourArcsBesideAGridHuge", Tangent::Disc4, Beside::Grid, Place::Huge},
    {"FiveArcsBesideAGridHugeFarOtherWay", Tangent::Disc5, Beside::Grid, Place::HugeFar, kOtherWay},
    {"TwoArcsBesideAGridHugeFar", Tangent::Disc2, Beside::Grid, Place::HugeFar},
    {"SlotBesideACubeNet", Tangent::Slot, Beside::CubeNet, Place::Unit},
    {"SlotBesideACubeNetTinyFarOtherWay", Tangent::Slot, Beside::CubeNet, Place::TinyFar, kOtherWay},
    {"SlotBesideACubeNetHuge", Tangent::Slot, Beside::CubeNet, Place::Huge},
    {"SlotBesideACubeNetHugeFar", Tangent::Slot, Beside::CubeNet, Place::HugeFar},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchTangentArcParts, testing::ValuesIn(kCases), tolvane_test::caseName<Case>);

} // namespace
