// Prism nets near an ellipsoid, of the class whose ribbons are read off the one quadric every curve
// fits and turned onto their nodes' normals: bumped by 1e-6 to 3e-5 of the size with waves of other
// crests, of 5 and 6 sides, their uprights split and bent in
// the sheet by 3e-3 to 0.1 rad, at 1e-4, 1e5 and far out. Each made surface has its seams meeting at
// the corners as along them and its patches' own normals across them within 1e-4 rad.

#include "interface/multipatch/multipatch_registry.h"
#include "interface/registry_fixture.h"
#include "multipatch/multi_patch_surface.h"
#include "multipatch/corner_seams.h"
#include "multipatch/hunt_made.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/sphere_nets.h"
#include "support/hard_hunt_networks.h"
#include "support/hunt_patch_measure.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt40.h"
#include "support/hard_hunt21.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <sstream>

namespace {

using tolvane::test_support::HuntNetwork;

struct BumpedPrism {
    const char* name;
    int sides;
    double up;
    Eigen::Vector3d axes;
    double bump;      // of the size
    int crests;       // round the axis
    tolvane_test::GridPlace place;
    double kink = 0.0; // where not 0, each upright side split at the equator, bent there in the sheet by about this (rad)
};

HuntNetwork bumpedPrism(const BumpedPrism& c)
{
    HuntNetwork network;
    std::ostringstream name;
    name << "net of the prism of " << c.sides << " sides to latitude " << c.up << " on the ellipsoid "
         << c.axes.transpose() << " bumped by " << c.bump << " in " << c.crests << " crests";
    const auto corner = [&](int rim, int k) {
        return tolvane_test::onSphere(2 * std::numbers::pi * k / c.sides, rim == 0 ? c.up : -c.up);
    };
    const auto node = [&](int rim, int k) { return rim * c.sides + k % c.sides + 1; };
    const double size = c.axes.maxCoeff();
    const auto bumped = [&](tolvane::test_support::HuntCurve arc) {
        const auto drawn = arc.homogeneous;
        arc.homogeneous = [drawn, size, c](double t) {
            Eigen::Vector4d h = drawn(t);
            const Eigen::Vector3d p = h.head<3>() / h.w();
            const double wave = std::sin(c.crests * std::atan2(p.y(), p.x()) + 0.3) * std::cos(2 * p.z() / size);
            h.head<3>() += h.w() * c.bump * size * wave * p.normalized();
            return h;
        };
        return arc;
    };
    for (int k = 0; k < c.sides; ++k) {
        for (int rim = 0; rim < 2; ++rim)
            network.curves.push_back(bumped(
                tolvane_test::stretchedArc(corner(rim, k), corner(rim, k + 1), c.axes, node(rim, k), node(rim, k + 1))));
        if (c.kink == 0.0) {
            network.curves.push_back(
                bumped(tolvane_test::stretchedArc(corner(0, k), corner(1, k), c.axes, node(0, k), node(1, k))));
            continue;
        }
        // Off the upright's line round the axis by half the bend times the half's length.
        const Eigen::Vector3d middle = tolvane_test::onSphere(2 * std::numbers::pi * k / c.sides + c.kink * c.up / 2, 0.0);
        const int mid = 2 * c.sides + k + 1;
        network.curves.push_back(bumped(tolvane_test::stretchedArc(corner(0, k), middle, c.axes, node(0, k), mid)));
        network.curves.push_back(bumped(tolvane_test::stretchedArc(middle, corner(1, k), c.axes, mid, node(1, k))));
    }
    return tolvane_test::placedOnEllipsoid(std::move(network), c.sides + 2, c.axes,
                                           tolvane_test::gridPlacement(c.place, 950000, {0.5, 0.6, -0.7}), name);
}

using tolvane_test::GridPlace;
const BumpedPrism kPrisms[] = {
    {"Six1e6", 6, 0.6, {1.0, 1.0, 3.0}, 1e-6, 3, GridPlace::Unit},
    {"Six3e5", 6, 0.6, {1.0, 1.0, 3.0}, 3e-5, 3, GridPlace::Unit},
    {"SixTiny", 6, 0.6, {1.0, 1.0, 3.0}, 1e-5, 3, GridPlace::Tiny},
    {"FiveTinyFar", 5, 0.6, {1.0, 1.5, 2.5}, 1e-5, 2, GridPlace::TinyFar},
    {"SixBent3e3", 6, 0.6, {1.0, 1.0, 3.0}, 1e-5, 3, GridPlace::Unit, 3e-3},
    {"SixBent12e3", 6, 0.6, {1.0, 1.0, 3.0}, 1e-5, 3, GridPlace::Unit, 1.2e-2},
    {"SixBent1e1", 6, 0.6, {1.0, 1.0, 3.0}, 1e-5, 3, GridPlace::Unit, 0.1},
    {"FiveBent12e3Huge", 5, 0.6, {1.0, 1.5, 2.5}, 1e-5, 2, GridPlace::Huge, 1.2e-2},
};

class MultiPatchHunt95 : public tolvane_test::RegistryTest, public testing::WithParamInterface<BumpedPrism> {};

void expectMeetingAtCorners(const BumpedPrism& c)
{
    const HuntNetwork network = bumpedPrism(c);
    SCOPED_TRACE(network.name);
    tolvane::test_support::HardInputRandom random(950001);
    const tolvane_test::Made m = tolvane_test::made(tolvane::test_support::drawHuntNetwork(network, random, {}));
    ASSERT_EQ(m.code, 0) << m.reason;
    tolvane_test::expectSeamsMeetAtCorners(m.surface);
    const tolvane::test_support::HuntMeasure x = tolvane::test_support::measureHuntSurface(
        network, m.surface, 10, true, tolvane::test_support::SeamDifferences::Extrapolated);
    EXPECT_LE(x.own_seam_angle, 1e-4) << "a seam's normals part";
    EXPECT_EQ(delete_g2_multi_patch_surface(m.surface), 0);
}

// Main made Six3e5 with its patches' own normals 1.24e-4 rad apart across a seam (4.3e-5 at
// 1e-4, 4e-5 bent); turned onto the nodes they part by 5.4e-7, 1.8e-7 and 1.5e-5.
TEST_P(MultiPatchHunt95, BumpedPrismsMeetAtTheirCorners)
{
    expectMeetingAtCorners(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Bumped, MultiPatchHunt95, testing::ValuesIn(kPrisms), tolvane_test::caseName<BumpedPrism>);

// Refused naming the figure, bumped by 1e-3 and 3e-3 of the size, off the ellipsoid by more than a
// quadric read off it may be: Six1e3 as on main, its cap of 6 sides (turning by 1.54 rad) said to
// be held by no surface on an ellipsoid its curves fit only to 1.76e-4, though the bumped
// ellipsoid is a sound sheet across it. Six3e3, which main made with its seams' normals parting
// by 3.52e-4 rad at the start of curve 20005 (patches 0 and 2), the most along any seam, its
// patches' own normals 2.1e-8 apart: the parting is at the corner itself, and the build's own
// check reads it there (2.45e-4 at the end of curve 20002, the first seam beyond the tolerance).
const BumpedPrism kFarOff[] = {
    {"Six1e3", 6, 0.6, {1.0, 1.0, 3.0}, 1e-3, 3, GridPlace::Unit},
    {"Six3e3", 6, 0.6, {1.0, 1.0, 3.0}, 3e-3, 3, GridPlace::Unit},
};

class MultiPatchHunt95FarOff : public MultiPatchHunt95 {};

TEST_P(MultiPatchHunt95FarOff, BumpedPrismsMeetAtTheirCornersOrAreRefusedNamingTheFigure)
{
    const HuntNetwork network = bumpedPrism(GetParam());
    SCOPED_TRACE(network.name);
    tolvane::test_support::HardInputRandom random(950001);
    tolvane_test::expectMeetingOrRefusedNamingTheFigure(
        tolvane_test::made(tolvane::test_support::drawHuntNetwork(network, random, {})));
}

INSTANTIATE_TEST_SUITE_P(Bumped, MultiPatchHunt95FarOff, testing::ValuesIn(kFarOff), tolvane_test::caseName<BumpedPrism>);

// Bands of 5 × 2 quads round sheets drawn off a cylinder, a cone and a hyperboloid by 3e-6 to 1e-5.
struct NearBand {
    const char* name;
    std::function<tolvane::test_support::CarriedSurface()> sheet;
    double share; // off the quadric, along its normal
    double v0, height;
    tolvane_test::GridPlace place;
};

const NearBand kBands[] = {
    {"Cylinder3e6", [] { return tolvane::test_support::unitCylinder(); }, 3e-6, -0.6, 1.2, GridPlace::Unit},
    {"Cone1e5Tiny", [] { return tolvane::test_support::cone(0.7); }, 1e-5, 0.6, 0.8, GridPlace::Tiny},
    {"Hyperboloid3e6Far", [] { return tolvane::test_support::hyperboloid(); }, 3e-6, -0.5, 1.0, GridPlace::TinyFar},
};

class MultiPatchHunt95Bands : public tolvane_test::RegistryTest, public testing::WithParamInterface<NearBand> {};

TEST_P(MultiPatchHunt95Bands, NearlyOnAQuadricMeetAtTheirCorners)
{
    const NearBand& c = GetParam();
    const auto sheet = tolvane::test_support::nearlyOn(c.sheet(), c.share);
    const tolvane::test_support::GridFaces drawn = tolvane::test_support::gridFaces({tolvane_test::gridBand(5, c.v0, c.height, 2)});
    const HuntNetwork network = tolvane::test_support::carriedFaces(
        sheet, drawn.nodes, drawn.faces, tolvane_test::gridPlacement(c.place, 950002, {0.3, -0.8, 0.5}), {}, drawn.period);
    SCOPED_TRACE(network.name.substr(0, 300));
    tolvane::test_support::HardInputRandom random(950003);
    const tolvane_test::Made m = tolvane_test::made(tolvane::test_support::drawHuntNetwork(network, random, {}));
    ASSERT_EQ(m.code, 0) << m.reason;
    tolvane_test::expectSeamsMeetAtCorners(m.surface);
    EXPECT_EQ(delete_g2_multi_patch_surface(m.surface), 0);
}

INSTANTIATE_TEST_SUITE_P(Near, MultiPatchHunt95Bands, testing::ValuesIn(kBands), tolvane_test::caseName<NearBand>);

} // namespace
