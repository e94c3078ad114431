// Closed nets of prisms and bipyramids whose sides are drawn as conics through three points of an
// ellipsoid bumped along its rays: each conic passes through the bumped sheet at its ends and
// middle only, so its tangents at the nodes lean off the sheet's tangent plane, by more the
// larger the bump. Where the planes two faces' corners span at a node part by more than the
// seams' tolerance, no surface through the curves meets G1 there and the net is refused naming
// the figure; where they keep well within it, the net is made round the ellipsoid with its seams
// meeting at the corners as along them. The planes are read off the conics' own control points.

#include "interface/multipatch/multipatch_registry.h"
#include "interface/registry_fixture.h"
#include "multipatch/corner_seams.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/sphere_nets.h"
#include "support/hard_hunt_networks.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HuntCurve;
using tolvane::test_support::HuntNetwork;
using tolvane_test::GridPlace;
using tolvane_test::prism;
using tolvane_test::SphereNet;

constexpr double kSeamTurn = 1e-4;

struct NearCap {
    const char* name;
    SphereNet net;
    Eigen::Vector3d axes;
    double bump; // along the rays, of the size
    GridPlace place = GridPlace::Unit;
    tolvane::test_support::HuntDrawing drawing = {};
};

void PrintTo(const NearCap& c, std::ostream* out) { *out << c.name; }

// The net's arcs on the ellipsoid, each moved along the ray through its point by `bump` of the
// size times a wave of three crests round the axis fading toward the poles. The drawing takes the
// arc, a rational quadratic, through the moved points at its ends and middle.
HuntNetwork bumpedNet(const NearCap& c)
{
    const double size = c.axes.maxCoeff();
    HuntNetwork network = tolvane_test::stretchedNet(c.net, c.axes, [size, bump = c.bump](std::size_t, HuntCurve& arc) {
        const auto drawn = arc.homogeneous;
        arc.homogeneous = [drawn, size, bump](double t) {
            Eigen::Vector4d h = drawn(t);
            const Eigen::Vector3d p = h.head<3>() / h.w();
            const double wave = std::cos(3 * std::atan2(p.y(), p.x()) - 0.4) * (1.0 - (p.z() * p.z()) / p.squaredNorm());
            h.head<3>() += h.w() * bump * size * wave * p.normalized();
            return h;
        };
    });
    std::ostringstream name;
    name << "net of the " << c.net.name << " on the ellipsoid " << c.axes.transpose() << " bumped by " << c.bump;
    return tolvane_test::placedOnEllipsoid(std::move(network), c.net.faces, c.axes,
                                           tolvane_test::gridPlacement(c.place, 960000, {0.4, -0.7, 0.6}), name);
}

// The unit tangent leaving the node at the start (or end) of the quadratic drawn through the
// curve's homogeneous points at 0, 1/2 and 1: along the control polygon's first (or last) leg.
Eigen::Vector3d leaving(const HuntCurve& curve, bool at_start)
{
    const Eigen::Vector4d first = curve.homogeneous(0.0), last = curve.homogeneous(1.0);
    const Eigen::Vector4d middle = 2.0 * curve.homogeneous(0.5) - 0.5 * (first + last);
    const Eigen::Vector4d& end = at_start ? first : last;
    const Eigen::Vector3d leg = middle.head<3>() / middle.w() - end.head<3>() / end.w();
    return (middle.w() * end.w() > 0.0 ? leg : -leg).normalized();
}

class MultiPatchNearCapsCorners : public tolvane_test::RegistryTest, public testing::WithParamInterface<NearCap> {};

// Bumped by 3e-6 to 1e-5 of the size, the conics' corners at a node keep to one plane within
// 3.3e-5 rad: made round the ellipsoid with its own faces, within 3e-3 of its size and 0.08 rad of
// its normal, its seams meeting at the corners and along them within 1e-4 rad.
const NearCap kMade[] = {
    {"Prism6Bump1e5", tolvane_test::prism(6, 0.6), {1.0, 1.0, 3.0}, 1e-5},
    {"Prism6Bump3e6Tiny", tolvane_test::prism(6, 0.6), {1.0, 1.0, 3.0}, 3e-6, GridPlace::Tiny},
    {"Prism5Bump1e5Huge", tolvane_test::prism(5, 0.5), {1.0, 1.5, 2.5}, 1e-5, GridPlace::Huge},
    {"Prism5Bump1e5TinyFarOtherWay", tolvane_test::prism(5, 0.5), {1.0, 1.5, 2.5}, 1e-5, GridPlace::TinyFar, {.other_way = true}},
    {"Bipyramid4Bump3e6", tolvane_test::bipyramid(4), {1.0, 1.3, 0.7}, 3e-6},
    {"Bipyramid6Bump3e6TinyFar", tolvane_test::bipyramid(6), {1.0, 1.0, 2.0}, 3e-6, GridPlace::TinyFar},
};

TEST_P(MultiPatchNearCapsCorners, WhoseCornersKeepToOnePlaneAreMadeMeetingThere)
{
    const NearCap& c = GetParam();
    const HuntNetwork network = bumpedNet(c);
    SCOPED_TRACE(network.name);
    const double planes = tolvane_test::cornerPlanesParting(network, leaving);
    ASSERT_LT(planes, 0.5 * kSeamTurn) << "the case is no longer one whose corners keep to one plane";
    tolvane_test::expectOnItsSurfaceOrRefused(network, 960001, 8, c.drawing, false);
    tolvane::test_support::HardInputRandom random(960001);
    const tolvane_test::Made m = tolvane_test::made(tolvane::test_support::drawHuntNetwork(network, random, c.drawing));
    ASSERT_EQ(m.code, 0) << m.reason;
    tolvane_test::expectSeamsMeetAtCorners(m.surface);
    EXPECT_EQ(delete_g2_multi_patch_surface(m.surface), 0);
}

INSTANTIATE_TEST_SUITE_P(Made, MultiPatchNearCapsCorners, testing::ValuesIn(kMade), tolvane_test::caseName<NearCap>);

class MultiPatchNearCapsCornersApart : public MultiPatchNearCapsCorners {};

// Bumped by 3e-5 to 3e-3 of the size, the conics' corners at a node part by 2.5e-4 rad and more:
// refused naming a figure they miss, the corners' planes parting by more than 1e-4 and no more
// than the conics' own do, the tangents leaving any one plane, or the ellipsoid the curves fit
// too loosely to hold the caps across it.
const NearCap kApart[] = {
    {"Prism6Bump1e4Tiny", tolvane_test::prism(6, 0.6), {1.0, 1.0, 3.0}, 1e-4, GridPlace::Tiny},
    {"Prism6Bump1e3", tolvane_test::prism(6, 0.6), {1.0, 1.0, 3.0}, 1e-3},
    {"Prism6Bump3e3HugeOtherWay", tolvane_test::prism(6, 0.6), {1.0, 1.0, 3.0}, 3e-3, GridPlace::Huge, {.other_way = true}},
    {"Prism5Bump3e4Huge", tolvane_test::prism(5, 0.5), {1.0, 1.5, 2.5}, 3e-4, GridPlace::Huge},
    {"Prism5Bump3e3TinyFar", tolvane_test::prism(5, 0.5), {1.0, 1.5, 2.5}, 3e-3, GridPlace::TinyFar},
    {"Bipyramid4Bump1e4", tolvane_test::bipyramid(4), {1.0, 1.3, 0.7}, 1e-4},
    {"Bipyramid6Bump3e5TinyFar", tolvane_test::bipyramid(6), {1.0, 1.0, 2.0}, 3e-5, GridPlace::TinyFar},
    {"Bipyramid6Bump2e3Tiny", tolvane_test::bipyramid(6), {1.0, 1.0, 2.0}, 2e-3, GridPlace::Tiny},
};

TEST_P(MultiPatchNearCapsCornersApart, WhoseCornersPartAreRefusedNamingTheFigure)
{
    const NearCap& c = GetParam();
    const HuntNetwork network = bumpedNet(c);
    SCOPED_TRACE(network.name);
    const double planes = tolvane_test::cornerPlanesParting(network, leaving);
    ASSERT_GT(planes, 1.1 * kSeamTurn) << "the case is no longer one whose corners part";
    tolvane::test_support::HardInputRandom random(960001);
    const tolvane_test::Made m = tolvane_test::made(tolvane::test_support::drawHuntNetwork(network, random, c.drawing));
    ASSERT_NE(m.code, 0) << "made though its corners' planes part by " << planes << " rad";
    std::printf("%s (corners' planes part by %.3g): %s\n", network.name.c_str(), planes, m.reason.c_str());
    if (tolvane_test::namesCornerPlanesWithin(m.reason, planes))
        return;
    const bool no_plane = m.reason.find("no tangent plane holds the curves") != std::string::npos;
    const bool loose_caps = m.reason.find("closes the network as a cap") != std::string::npos &&
                            m.reason.find("fit only to") != std::string::npos;
    EXPECT_TRUE(no_plane || loose_caps) << m.reason;
}

INSTANTIATE_TEST_SUITE_P(Apart, MultiPatchNearCapsCornersApart, testing::ValuesIn(kApart),
                         tolvane_test::caseName<NearCap>);

} // namespace
