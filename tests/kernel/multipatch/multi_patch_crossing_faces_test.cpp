// Faces whose surfaces cross through each other with no curve near another's: a square standing
// through a square's middle, or off its samples' grid, or through a triangle or a disc of tangent arcs, is refused naming the
// faces and where they cross; standing beside it or above it, it is made, each face on its plane.
// Two discs tangent at a node of both are made on their plane, and a face whose own node lies on
// its own side is refused naming the node and how far it stands from the side. At 1e-4 and 1e5, turned, far out, drawn either way.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "multipatch/plane_outlines.h"
#include "support/hard_hunt_networks.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <Eigen/Core>
#include <Eigen/Geometry>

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
constexpr HuntDrawing kOtherWay = {false, false, true};

enum class Place { Unit, TinyFar, Huge, HugeFar };

HuntNetwork placed(HuntNetwork network, int faces, Place place)
{
    const Eigen::Vector3d out(-0.3, 0.8, 0.52);
    const double scale = place == Place::TinyFar ? 1e-4 : place == Place::Unit ? 1.0 : 1e5;
    const bool far = place == Place::TinyFar || place == Place::HugeFar;
    network.faces = faces;
    std::ostringstream name;
    name << network.name;
    tolvane::test_support::placeHuntNetwork(
        network, tolvane_test::turnedHuntPlacement(930001 + static_cast<int>(place), out, scale, far), name);
    return network;
}

// Faces on the plane z = 0 within `flat`, and on x = const within `upright`: each point is judged
// by the plane of the nearer of the two.
HuntNetwork onThePlanes(const std::string& name, const Eigen::AlignedBox3d& flat,
                        const Eigen::AlignedBox3d& upright = Eigen::AlignedBox3d())
{
    HuntNetwork network;
    network.name = name;
    const auto on_upright = [flat, upright](const Eigen::Vector3d& p) {
        return !upright.isEmpty() && upright.exteriorDistance(p) < flat.exteriorDistance(p);
    };
    network.off_surface = [on_upright, upright](const Eigen::Vector3d& p) {
        return on_upright(p) ? std::abs(p.x() - upright.min().x()) : std::abs(p.z());
    };
    network.outward = [on_upright](const Eigen::Vector3d& p) {
        return (on_upright(p) ? Eigen::Vector3d::UnitX() : Eigen::Vector3d::UnitZ()).eval();
    };
    network.outside = [](const Eigen::Vector3d&) { return 0.0; };
    return network;
}

const Eigen::AlignedBox3d kUnitSquare(Eigen::Vector3d::Zero(), Eigen::Vector3d(1, 1, 0));

// A square standing on x = `foot.x()`, y from `foot.y()` over `across`, z from `low` to `high`,
// its nodes from 11; its box.
Eigen::AlignedBox3d addUprightSquare(HuntNetwork& network, const Eigen::Vector2d& foot, double across, double low,
                                     double high)
{
    const Eigen::Vector3d at[] = {{foot.x(), foot.y(), low},
                                  {foot.x(), foot.y() + across, low},
                                  {foot.x(), foot.y() + across, high},
                                  {foot.x(), foot.y(), high}};
    for (int k = 0; k < 4; ++k)
        network.curves.push_back(huntLine(at[k], at[(k + 1) % 4], 11 + k, 11 + (k + 1) % 4));
    return Eigen::AlignedBox3d(at[0], at[2]);
}

// A unit square on z = 0 and an upright square as addUprightSquare lays it.
HuntNetwork squareAndUpright(const Eigen::Vector2d& foot, double across, double low, double high, Place place)
{
    std::ostringstream name;
    name << "a unit square and one upright at x = " << foot.x() << ", y from " << foot.y() << " over " << across
         << ", z from " << low << " to " << high;
    HuntNetwork drawn;
    const Eigen::AlignedBox3d upright = addUprightSquare(drawn, foot, across, low, high);
    HuntNetwork network = onThePlanes(name.str(), kUnitSquare, upright);
    tolvane_test::addRectangle(network, Eigen::Vector3d::Zero(), 1, 1, 1);
    network.curves.insert(network.curves.end(), drawn.curves.begin(), drawn.curves.end());
    return placed(std::move(network), 2, place);
}

// A unit disc of three arcs on z = 0 pierced by a square upright at x = 0.2, across its middle.
HuntNetwork discPierced(Place place)
{
    HuntNetwork drawn;
    const Eigen::AlignedBox3d upright = addUprightSquare(drawn, Eigen::Vector2d(0.2, -0.4), 0.8, -0.5, 0.5);
    const Eigen::AlignedBox3d disc(Eigen::Vector3d(-1, -1, 0), Eigen::Vector3d(1, 1, 0));
    HuntNetwork network = onThePlanes("a unit disc pierced by an upright square", disc, upright);
    tolvane_test::addCircle(network, Eigen::Vector3d::Zero(), kPi / 5, 1);
    network.curves.insert(network.curves.end(), drawn.curves.begin(), drawn.curves.end());
    return placed(std::move(network), 2, place);
}

// A right triangle of unit legs on z = 0 pierced off its middle by a square upright at x = 0.3.
HuntNetwork trianglePierced(Place place)
{
    HuntNetwork drawn;
    const Eigen::AlignedBox3d upright = addUprightSquare(drawn, Eigen::Vector2d(0.3, 0.1), 0.4, -0.3, 0.3);
    HuntNetwork network = onThePlanes("a triangle pierced by an upright square", kUnitSquare, upright);
    const Eigen::Vector3d a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    network.curves = {huntLine(a, b, 1, 2), huntLine(b, c, 2, 3), huntLine(c, a, 3, 1)};
    network.curves.insert(network.curves.end(), drawn.curves.begin(), drawn.curves.end());
    return placed(std::move(network), 2, place);
}

// Unit discs tangent at (1, 0), one node of both there.
HuntNetwork discsTangentAtASharedNode(Place place)
{
    HuntNetwork network = onThePlanes("two discs tangent at a shared node", kUnitSquare);
    tolvane_test::addCircle(network, Eigen::Vector3d::Zero(), 0.0, 1);
    tolvane_test::addCircle(network, Eigen::Vector3d(2, 0, 0), kPi, 4);
    for (auto& curve : network.curves) {
        if (curve.start == 4)
            curve.start = 1;
        if (curve.end == 4)
            curve.end = 1;
    }
    return placed(std::move(network), 2, place);
}

// A line from (0, 0) to (2, 0) under two arcs bulging up from it, the node between them, 3, at
// (1, 0) on the line: one face whose outline touches itself there.
HuntNetwork bumpsOnALine(Place place)
{
    HuntNetwork network = onThePlanes("two arcs over a line, the node between them on it", kUnitSquare);
    const Eigen::Vector3d a(0, 0, 0), b(2, 0, 0), middle(1, 0, 0);
    network.curves = {huntLine(a, b, 1, 2), huntArc(Eigen::Vector3d(0.5, -0.3, 0), a, middle, 1, 3),
                      huntArc(Eigen::Vector3d(1.5, -0.3, 0), middle, b, 3, 2)};
    return placed(std::move(network), 1, place);
}

enum class Judged { Made, CrossingRefused, NodeRefused };

struct Case {
    const char* name;
    std::function<HuntNetwork()> network;
    Judged judged;
    HuntDrawing drawing = {};
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class MultiPatchCrossingFaces : public tolvane_test::RegistryTest, public testing::WithParamInterface<Case> {};

// Crossing faces are refused naming the faces and where, a face touching itself naming its node;
// faces apart, or meeting at a node of both, are made, each on its plane.
TEST_P(MultiPatchCrossingFaces, IsRefusedOnlyWhereTheSurfaceCrossesOrTouchesItself)
{
    const Case& c = GetParam();
    const HuntNetwork network = c.network();
    SCOPED_TRACE(network.name);
    const tolvane_test::HuntMade m = tolvane_test::makeHuntSurface(network, 930101, 4, c.drawing);
    tolvane_test::printHuntSurface(network, m, true);
    if (c.judged == Judged::Made) {
        tolvane_test::expectOnTheSurface(network, m, 1e-3, 2e-2 + 1e3 * tolvane_test::rounding(network));
        return;
    }
    ASSERT_NE(m.made.code, 0) << "made as sound";
    if (c.judged == Judged::CrossingRefused) {
        EXPECT_NE(m.made.reason.find("faces 0 and 1 cross through each other near"), std::string::npos)
            << m.made.reason;
    } else {
        // Drawn the other way the nodes are renumbered: the node is named, whichever its number,
        // standing nothing from the line across it but the rounding far out.
        const std::string named = ", where it turns back, stands ";
        const std::size_t at = m.made.reason.find(named);
        ASSERT_NE(at, std::string::npos) << m.made.reason;
        EXPECT_LE(std::stod(m.made.reason.substr(at + named.size())),
                  (1e-15 + tolvane_test::rounding(network)) * network.scale)
            << m.made.reason;
    }
    EXPECT_TRUE(tolvane::test_support::namesAFigure(m.made.reason)) << m.made.reason;
}

const Eigen::Vector2d kMiddle(0.5, 0.25);
const Eigen::Vector2d kOffTheGrid(0.37, 0.21);
const Eigen::Vector2d kBeside(1.5, 0.25);

const Case kCases[] = {
    {"ThroughTheMiddle", [] { return squareAndUpright(kMiddle, 0.5, -0.5, 0.5, Place::Unit); }, Judged::CrossingRefused},
    {"ThroughTheMiddleTinyFar", [] { return squareAndUpright(kMiddle, 0.5, -0.5, 0.5, Place::TinyFar); },
     Judged::CrossingRefused},
    {"ThroughTheMiddleHugeFarOtherWay", [] { return squareAndUpright(kMiddle, 0.5, -0.5, 0.5, Place::HugeFar); },
     Judged::CrossingRefused, kOtherWay},
    {"OffTheGridHuge", [] { return squareAndUpright(kOffTheGrid, 0.41, -0.3, 0.45, Place::Huge); },
     Judged::CrossingRefused},
    {"OffTheGridTinyFarOtherWay", [] { return squareAndUpright(kOffTheGrid, 0.41, -0.3, 0.45, Place::TinyFar); },
     Judged::CrossingRefused, kOtherWay},
    {"DiscPierced", [] { return discPierced(Place::Unit); }, Judged::CrossingRefused},
    {"DiscPiercedTinyFar", [] { return discPierced(Place::TinyFar); }, Judged::CrossingRefused},
    {"DiscPiercedHugeFarOtherWay", [] { return discPierced(Place::HugeFar); }, Judged::CrossingRefused, kOtherWay},
    {"TrianglePierced", [] { return trianglePierced(Place::Unit); }, Judged::CrossingRefused},
    {"TrianglePiercedHugeFarOtherWay", [] { return trianglePierced(Place::HugeFar); }, Judged::CrossingRefused,
     kOtherWay},
    {"UprightBeside", [] { return squareAndUpright(kBeside, 0.5, -0.5, 0.5, Place::Unit); }, Judged::Made},
    {"UprightBesideHugeFar", [] { return squareAndUpright(kBeside, 0.5, -0.5, 0.5, Place::HugeFar); }, Judged::Made},
    {"UprightAboveTinyFar", [] { return squareAndUpright(kMiddle, 0.5, 0.1, 1.1, Place::TinyFar); }, Judged::Made},
    {"UprightAboveHugeOtherWay", [] { return squareAndUpright(kMiddle, 0.5, 0.1, 1.1, Place::Huge); }, Judged::Made,
     kOtherWay},
    {"DiscsTangentAtASharedNode", [] { return discsTangentAtASharedNode(Place::Unit); }, Judged::Made},
    {"DiscsTangentAtASharedNodeTinyFar", [] { return discsTangentAtASharedNode(Place::TinyFar); }, Judged::Made},
    {"DiscsTangentAtASharedNodeHugeFarOtherWay", [] { return discsTangentAtASharedNode(Place::HugeFar); },
     Judged::Made, kOtherWay},
    {"NodeOnItsOwnLine", [] { return bumpsOnALine(Place::Unit); }, Judged::NodeRefused},
    {"NodeOnItsOwnLineTinyFar", [] { return bumpsOnALine(Place::TinyFar); }, Judged::NodeRefused},
    {"NodeOnItsOwnLineHugeFarOtherWay", [] { return bumpsOnALine(Place::HugeFar); }, Judged::NodeRefused, kOtherWay},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchCrossingFaces, testing::ValuesIn(kCases), tolvane_test::caseName<Case>);

} // namespace
