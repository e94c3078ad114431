// Closed nets whose arcs lie exactly on an ellipsoid, so that the curves at every node keep to its
// tangent plane to rounding: prisms and split-rim bands whose rims turn by only 1e-2 to 4e-2 rad
// at a node, where a corner's plane is spanned by two sides nearly in line, and bipyramids whose
// poles gather 5 and 8 triangles, each made round the ellipsoid. Then the same with one curve's
// tangent at a node tilted off the ellipsoid's tangent plane by its own shape: made with the
// seams' normals meeting at the node while the tangents keep to one plane, refused naming the
// corners' tangent planes once they leave it.

#include "interface/multipatch/multipatch_registry.h"
#include "interface/registry_fixture.h"
#include "multipatch/corner_seams.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/sphere_nets.h"
#include "support/hard_hunt_networks.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <Eigen/Core>
#include <Eigen/SVD>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HuntCurve;
using tolvane::test_support::HuntNetwork;
using tolvane_test::GridPlace;
using tolvane_test::SphereNet;

// A band of `pairs` quads between rims at the latitudes ±`up`, each rim split at every other node so
// that a quad has corners of nearly 180° there, where its rims turn by about π sin(up) / pairs,
// with each cap fanned in triangles onto its pole.
SphereNet splitRimBand(int pairs, double up)
{
    const int around = 2 * pairs;
    SphereNet net{"band of " + std::to_string(pairs) + " split quads at " + std::to_string(up), {}, pairs + 2 * around};
    const auto corner = [&](int rim, int k) {
        return tolvane_test::onSphere(2 * std::numbers::pi * k / around, rim == 0 ? up : -up);
    };
    const auto node = [&](int rim, int k) { return rim * around + k % around + 1; };
    for (int k = 0; k < around; ++k)
        for (int rim = 0; rim < 2; ++rim) {
            net.edges.push_back({corner(rim, k), corner(rim, k + 1), Eigen::Vector3d::Zero(), node(rim, k), node(rim, k + 1)});
            const Eigen::Vector3d pole = rim == 0 ? Eigen::Vector3d::UnitZ() : Eigen::Vector3d(-Eigen::Vector3d::UnitZ());
            net.edges.push_back({corner(rim, k), pole, Eigen::Vector3d::Zero(), node(rim, k), 2 * around + 1 + rim});
            if (rim == 0 && k % 2 == 0)
                net.edges.push_back({corner(0, k), corner(1, k), Eigen::Vector3d::Zero(), node(0, k), node(1, k)});
        }
    return net;
}

struct ExactNet {
    const char* name;
    SphereNet net;
    Eigen::Vector3d axes;
    GridPlace place = GridPlace::Unit;
    tolvane::test_support::HuntDrawing drawing = {};
};

void PrintTo(const ExactNet& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt98 : public tolvane_test::RegistryTest, public testing::WithParamInterface<ExactNet> {};

const ExactNet kExact[] = {
    {"Prism6Turn3e2", tolvane_test::prism(6, 0.03), {1.0, 1.0, 1.0}},
    {"SplitRim6Turn1e2TinyFarOtherWay", splitRimBand(6, 0.02), {1.0, 1.0, 1.3}, GridPlace::TinyFar, {.other_way = true}},
    {"SplitRim6Turn4e2UnevenSpeedTiny", splitRimBand(6, 0.08), {1.0, 1.3, 0.8}, GridPlace::Tiny, {.uneven_speed = true}},
    {"Bipyramid8TinyFar", tolvane_test::bipyramid(8), {1.0, 1.0, 1.0}, GridPlace::TinyFar},
    {"Bipyramid8HugeUnevenSpeed", tolvane_test::bipyramid(8), {1.2, 1.0, 0.7}, GridPlace::Huge, {.uneven_speed = true}},
    {"Bipyramid5OtherWayUnevenSpans", tolvane_test::bipyramid(5), {1.0, 1.0, 1.6}, GridPlace::Tiny,
     {.uneven_spans = true, .other_way = true}},
};

// Caps wrapping nearly a hemisphere each, their sides so nearly in one plane that their points
// leave a family of quadrics open: rims at 0.0096 tiny round 1 : 1.2 : 0.9, 8 sides at 0.05 huge
// round 1 : 1 : 1.5. Held to no quadric, their plain blend sagged and was made 0.068 and 0.935 of
// the size and 0.145 and 0.80 rad off the ellipsoid, covering 12.62 of 13.37 and 10.70 of 16.92, as
// main's build made them. Held to the network's quadric, the exact ellipsoid every curve pins, the
// patch check reads that patch's turn off it over its own finer samples, 0.186 and 0.824 rad, and
// refuses them naming it: no sheet the patch is blended across can be stepped onto along the
// caps' mean normals, square to their rims'.
const ExactNet kExactWideCaps[] = {
    {"Prism6Turn1e2Tiny", tolvane_test::prism(6, 0.0096), {1.0, 1.2, 0.9}, GridPlace::Tiny},
    {"Prism8Turn4e2Huge", tolvane_test::prism(8, 0.05), {1.0, 1.0, 1.5}, GridPlace::Huge},
};

TEST_P(MultiPatchHunt98, ExactArcsAtNodesAreMadeRoundTheEllipsoid)
{
    const ExactNet& c = GetParam();
    tolvane_test::expectRoundTheEllipsoidOrRefused(c.net, c.axes, c.place, c.drawing, 980001, 8, true);
}

INSTANTIATE_TEST_SUITE_P(Exact, MultiPatchHunt98, testing::ValuesIn(kExact), tolvane_test::caseName<ExactNet>);

class MultiPatchHunt98WideCaps : public MultiPatchHunt98 {};

TEST_P(MultiPatchHunt98WideCaps, AreRefusedNamingTheTurnOffTheEllipsoid)
{
    const ExactNet& c = GetParam();
    const tolvane::test_support::HuntNetwork n =
        tolvane_test::onEllipsoid(c.net, c.axes, tolvane_test::gridPlacement(c.place, 980001, {-0.5, 0.4, 0.8}));
    tolvane::test_support::HardInputRandom random(980002);
    const tolvane_test::Made m = tolvane_test::made(tolvane::test_support::drawHuntNetwork(n, random, c.drawing));
    std::printf("%s: %s\n", n.name.c_str(), m.reason.c_str());
    ASSERT_NE(m.code, 0) << "made, its caps held to the ellipsoid";
    const std::string named = "turns its normal ";
    const std::size_t at = m.reason.find(named);
    ASSERT_NE(at, std::string::npos) << m.reason;
    EXPECT_NE(m.reason.find("rad from the quadric its sides lie on", at), std::string::npos) << m.reason;
    EXPECT_GT(std::stod(m.reason.substr(at + named.size())), 0.1) << m.reason;
}

INSTANTIATE_TEST_SUITE_P(Exact, MultiPatchHunt98WideCaps, testing::ValuesIn(kExactWideCaps),
                         tolvane_test::caseName<ExactNet>);

constexpr double kSeamTurn = 1e-4;

// A net of exact arcs on the ellipsoid with one curve's tangent at one end tilted off the
// ellipsoid's tangent plane there by the curve's own shape, keeping its other end and its ends'
// points.
struct TiltedNet {
    const char* name;
    SphereNet net;
    Eigen::Vector3d axes;
    int curve;
    bool at_start;
    double tilt; // of the size, the end's speed's lift off the tangent plane
    GridPlace place = GridPlace::Unit;
    tolvane::test_support::HuntDrawing drawing = {};
};

void PrintTo(const TiltedNet& c, std::ostream* out) { *out << c.name; }

// The net's arcs on the ellipsoid, the tilted one lifted along the ellipsoid's normal at its
// tilted end by tilt × size × t(1 − t)² (or t²(1 − t) at its end): its points at both ends and its
// tangent at the other end untouched.
HuntNetwork tiltedNet(const TiltedNet& c)
{
    const double size = c.axes.maxCoeff();
    HuntNetwork network = tolvane_test::stretchedNet(c.net, c.axes, [&](std::size_t edge, HuntCurve& arc) {
        if (static_cast<int>(edge) != c.curve)
            return;
        const Eigen::Vector3d end = arc.at(c.at_start ? 0.0 : 1.0);
        const Eigen::Vector3d normal = end.cwiseQuotient(c.axes.cwiseProduct(c.axes)).normalized();
        const auto drawn = arc.homogeneous;
        const bool at_start = c.at_start;
        const Eigen::Vector3d lift = c.tilt * size * normal;
        arc.homogeneous = [drawn, at_start, lift](double t) {
            Eigen::Vector4d h = drawn(t);
            h.head<3>() += h.w() * (at_start ? t * (1 - t) * (1 - t) : t * t * (1 - t)) * lift;
            return h;
        };
        arc.degree = 5;
    });
    std::ostringstream name;
    name << "net of the " << c.net.name << " on the ellipsoid " << c.axes.transpose() << ", curve " << c.curve
         << " tilted by " << c.tilt;
    return tolvane_test::placedOnEllipsoid(std::move(network), c.net.faces, c.axes,
                                           tolvane_test::gridPlacement(c.place, 980010, {0.3, 0.8, -0.5}), name);
}

// The unit tangent of the curve leaving its start (or end), by a one-sided difference of second
// order whose error (1e-8 of the size) is far below the seams' tolerance.
Eigen::Vector3d leaving(const HuntCurve& curve, bool at_start)
{
    const double h = 1e-4, s = at_start ? 1.0 : -1.0, t0 = at_start ? 0.0 : 1.0;
    return (-3.0 * curve.at(t0) + 4.0 * curve.at(t0 + s * h) - curve.at(t0 + 2 * s * h)).normalized();
}

class MultiPatchHunt98Tilted : public tolvane_test::RegistryTest, public testing::WithParamInterface<TiltedNet> {};

// Curve 5 of a split-rim band leaves a node where a quad's rims run on within 4e-2 rad of in line,
// and curve 1 a pole gathering 12 triangles.
const TiltedNet kTilted[] = {
    {"SplitRimTilt1e6", splitRimBand(6, 0.08), {1.0, 1.0, 1.0}, 5, true, 1e-6},
    {"SplitRimTilt1e5", splitRimBand(6, 0.08), {1.0, 1.0, 1.0}, 5, true, 1e-5},
    {"PrismCapTilt1e6Huge", tolvane_test::prism(6, 0.03), {1.0, 1.0, 1.0}, 0, true, 1e-6, GridPlace::Huge},
    {"PoleTilt1e5Tiny", splitRimBand(6, 0.08), {1.0, 1.2, 1.0}, 1, false, 1e-5, GridPlace::Tiny},
    {"SplitRimTilt1e4HugeOtherWay", splitRimBand(6, 0.08), {1.0, 1.2, 0.9}, 5, true, 1e-4, GridPlace::Huge,
     {.other_way = true}},
    {"PoleTilt3e4TinyFar", splitRimBand(6, 0.08), {1.0, 1.0, 1.3}, 1, false, 3e-4, GridPlace::TinyFar},
    {"PoleTilt1e3UnevenSpeed", splitRimBand(6, 0.08), {1.0, 1.0, 1.0}, 1, false, 1e-3, GridPlace::Unit,
     {.uneven_speed = true}},
};

// Made only where the tangents keep to one plane within the seams' tolerance, its seams' normals
// then meeting at the node; refused only where they leave it by more than a tenth of that, naming
// the corners' planes apart by no more than the faces' corners there span. A face with a corner of
// nearly 180° at the tilted node may be cut there, its pieces' corners then spanning planes the
// tangents keep to far better than that corner's own (a tilt of 1e-5 rad makes it part by 4.5e-4).
TEST_P(MultiPatchHunt98Tilted, MadeMeetingAtTheNodeOrRefusedNamingTheCornersPlanes)
{
    const TiltedNet& c = GetParam();
    const HuntNetwork network = tiltedNet(c);
    SCOPED_TRACE(network.name);
    const double planes = tolvane_test::cornerPlanesParting(network, leaving), off = tolvane_test::tangentsOffOnePlane(network, leaving);
    tolvane::test_support::HardInputRandom random(980011);
    const tolvane_test::Made m = tolvane_test::made(tolvane::test_support::drawHuntNetwork(network, random, c.drawing));
    std::printf("%s (corners' planes part by %.3g, tangents leave one plane by %.3g): %s\n", network.name.c_str(),
                planes, off, m.reason.c_str());
    if (m.code == 0) {
        const tolvane_test::SeamNormals seams = tolvane_test::measureSeamNormals(m.surface);
        std::printf("seams' normals part by %.3g at their ends (%s)\n", seams.at_ends, seams.worst.c_str());
        EXPECT_LT(off, kSeamTurn) << "made though its tangents leave any one plane by " << off << " rad";
        tolvane_test::expectSeamsMeetAtCorners(m.surface);
        EXPECT_EQ(delete_g2_multi_patch_surface(m.surface), 0);
        return;
    }
    EXPECT_GT(off, 0.1 * kSeamTurn) << "refused though its tangents keep to one plane within " << off
                                    << " rad: " << m.reason;
    EXPECT_TRUE(tolvane_test::namesCornerPlanesWithin(m.reason, planes)) << m.reason;
}

INSTANTIATE_TEST_SUITE_P(Tilted, MultiPatchHunt98Tilted, testing::ValuesIn(kTilted), tolvane_test::caseName<TiltedNet>);

// Curve 0 of the prism leaves a node where its hexagonal cap's rims run on within 3e-2 rad of in
// line; its tangents there keep to one plane within 5e-6 (2.5e-6) rad, and the net is refused
// naming the corners' tangent planes 2.89e-4 (1.44e-4) apart along curve 0. That is the crease
// every surface through these curves has at the node: the cap's piece holds curve 0 and the next
// rim, so its normal there is square to both, turned by the tilt over the sine of their angle,
// while the band's holds curve 0 and an upright. Main made both, and the seams' normals read
// beside the node met within 5.2e-5 (2.6e-5), where the creased point's own parting is not seen.
const TiltedNet kTiltedAtStraightCorners[] = {
    {"PrismCapTilt1e5", tolvane_test::prism(6, 0.03), {1.0, 1.0, 1.0}, 0, true, 1e-5},
    {"PrismCapTilt5e6", tolvane_test::prism(6, 0.03), {1.0, 1.0, 1.0}, 0, true, 5e-6},
};

class MultiPatchHunt98StraightCorner : public MultiPatchHunt98Tilted {};

TEST_P(MultiPatchHunt98StraightCorner, RefusedNamingTheCornersPlanes)
{
    const TiltedNet& c = GetParam();
    const HuntNetwork network = tiltedNet(c);
    SCOPED_TRACE(network.name);
    tolvane::test_support::HardInputRandom random(980011);
    const tolvane_test::Made m = tolvane_test::made(tolvane::test_support::drawHuntNetwork(network, random, c.drawing));
    ASSERT_NE(m.code, 0) << "made though its corners' planes part by " << tolvane_test::cornerPlanesParting(network, leaving) << " rad";
    EXPECT_TRUE(tolvane_test::namesCornerPlanesWithin(m.reason, tolvane_test::cornerPlanesParting(network, leaving)))
        << m.reason;
}

INSTANTIATE_TEST_SUITE_P(Tilted, MultiPatchHunt98StraightCorner, testing::ValuesIn(kTiltedAtStraightCorners),
                         tolvane_test::caseName<TiltedNet>);

} // namespace
