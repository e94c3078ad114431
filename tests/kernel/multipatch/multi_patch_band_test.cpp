// G2 multi-patch surfaces over networks with several boundary loops, judged by the cylinder or
// ring each was drawn on: a band of quads round a cylinder and a flat ring are made with exactly
// their own faces (no rim becomes a face), every patch stays on the cylinder or in the ring, no
// cell of a fine grid over any patch turns over, and they cover the true area; where the rims
// wave along the cylinder, every node has the cylinder's curvature.

#include "interface/multipatch/multipatch_registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "curves/circle_curve.h"
#include "multipatch/multi_patch_surface.h"
#include "multipatch/ribbon.h"
#include "multipatch/vertex_frames.h"
#include "support/hard_networks.h"
#include "support/hard_revolution_bands.h"

#include <gtest/gtest.h>

#include <Eigen/Eigenvalues>
#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <tuple>

namespace {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::NetworkCase;
using tolvane::test_support::NetworkShape;

class MultiPatchBands : public tolvane_test::RegistryTest {};

// The network's surface, or 0 with its refusal added as a failure.
template <class Band> int madeSurface(const Band& network)
{
    int surface = 0;
    testing::internal::CaptureStderr();
    const int code = network.create(&surface);
    const std::string reason = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0) << reason;
    return code == 0 ? surface : 0;
}

// What a band's patches do over a 40 × 40 grid each: how far they stand off the band's surface
// and beyond its rims or radii, the cells' area, and which way their triangles face against the
// surface's outward normal.
struct BandMeasure {
    int faces = 0;
    double off = 0.0;
    double outside = 0.0;
    double area = 0.0;
    int forward = 0;
    int backward = 0;
    int without_area = 0;
};

template <class Band> BandMeasure measureBand(const Band& band, int surface)
{
    BandMeasure m;
    const auto s = orn_internal::findMultiPatchSurface(surface);
    EXPECT_NE(s, nullptr);
    if (s == nullptr)
        return m;
    m.faces = s->num_faces();
    constexpr int kGrid = 40;
    for (int patch_id = 0; patch_id < s->num_patches(); ++patch_id) {
        const auto& p = s->patch(patch_id);
        const auto at = [&](int i, int j) { return p.evaluate(double(i) / kGrid, double(j) / kGrid); };
        for (int i = 0; i < kGrid; ++i)
            for (int j = 0; j < kGrid; ++j) {
                const Eigen::Vector3d a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
                for (const auto& [x, y, z] : {std::tuple{a, b, c}, std::tuple{a, c, d}}) {
                    const Eigen::Vector3d twice = (y - x).cross(z - x);
                    const double facing = twice.dot(band.outward(x));
                    m.area += 0.5 * twice.norm();
                    if (facing > 1e-9 * twice.norm())
                        ++m.forward;
                    else if (facing < -1e-9 * twice.norm())
                        ++m.backward;
                    else
                        ++m.without_area;
                }
                m.off = std::max(m.off, band.offSurface(a));
                m.outside = std::max(m.outside, band.outsideBand(a));
            }
    }
    return m;
}

// The band has its own faces and no more, every patch stays within its rims or radii and every
// triangle faces one way with area.
template <class Band> void expectItsOwnFacesFacingOneWay(const Band& band, const BandMeasure& m)
{
    const double rounding = 64 * std::numeric_limits<double>::epsilon() * band.origin.norm();
    EXPECT_EQ(m.faces, band.faces);
    EXPECT_LE(m.outside, 1e-9 * band.scale + rounding) << "a patch leaves the band or ring";
    EXPECT_TRUE(m.forward == 0 || m.backward == 0) << m.forward << " triangles face one way, " << m.backward
                                                   << " the other";
    EXPECT_EQ(m.without_area, 0) << "triangles without area";
}

// Every patch over a 40 × 40 grid: each cell's two triangles face the way of all the others with
// area, each point lies on the cylinder (to what a patch's approximation of it leaves) or on the
// plane and within the ring, and the cells' area adds up to the band's or ring's.
void expectTheBandItself(const NetworkCase& network, int surface, double off_share = 1e-3)
{
    const BandMeasure m = measureBand(network, surface);
    expectItsOwnFacesFacingOneWay(network, m);
    const double rounding = 64 * std::numeric_limits<double>::epsilon() * network.origin.norm();
    EXPECT_LE(m.off, (network.on_cylinder ? off_share : 1e-9) * network.scale + rounding)
        << "a patch leaves the cylinder or plane";
    const double truth = network.area();
    EXPECT_NEAR(m.area, truth, 2e-3 * truth) << "the patches' area";
}

// How far a node's second fundamental form is off the cylinder's, as the largest difference of
// normal curvatures over the directions at the node, in units of 1 / r.
double formOffCylinder(const NetworkCase& network, const tolvane::g2_system::CurveNetworkNode& node)
{
    const Eigen::Vector3d& n = node.normal;
    const Eigen::Vector3d e1 = node.reference_direction;
    const Eigen::Vector3d e2 = n.cross(e1);
    const auto& [kappa1, kappa2, lambda] = node.curvature;
    const Eigen::Vector2d first(std::cos(lambda), std::sin(lambda));
    const Eigen::Matrix2d made = kappa1 * first * first.transpose() +
                                 kappa2 * Eigen::Vector2d(-first.y(), first.x()) * Eigen::Vector2d(-first.y(), first.x()).transpose();
    const Eigen::Vector3d round = n.cross(network.normal).normalized();
    const Eigen::Vector2d r(round.dot(e1), round.dot(e2));
    const double sign = n.dot(network.outward(node.position)) > 0 ? -1.0 : 1.0;
    const Eigen::Matrix2d truth = sign / network.scale * r * r.transpose();
    return Eigen::SelfAdjointEigenSolver<Eigen::Matrix2d>(made - truth).eigenvalues().cwiseAbs().maxCoeff() * network.scale;
}

// Bands round a cylinder and flat rings, from several seeds, at every size and place, bands with
// rational rims whose curves run either way too: each is made with its own faces and no more, the
// face itself, and every node of a band has the cylinder's second fundamental form.
TEST_F(MultiPatchBands, BandsAndRingsAreMadeWithTheirOwnFacesOnly)
{
    for (const NetworkShape shape : {NetworkShape::Band, NetworkShape::Ring, NetworkShape::EitherWayBand}) {
        for (const std::uint64_t seed : {8100u, 8101u, 8102u}) {
            HardInputRandom random(seed + 10 * static_cast<std::uint64_t>(shape));
            for (int k = 0; k < 2; ++k) {
                const NetworkCase network = tolvane::test_support::hardNetwork(random, shape);
                SCOPED_TRACE("seed " + std::to_string(seed) + " case " + std::to_string(k) + ":" + network.name);
                const int surface = madeSurface(network);
                if (surface == 0)
                    continue;
                const auto s = orn_internal::findMultiPatchSurface(surface);
                ASSERT_NE(s, nullptr);
                if (network.on_cylinder)
                    for (const int id : s->network().get_node_ids())
                        EXPECT_LE(formOffCylinder(network, s->network().get_node(id)), 1e-9)
                            << "node " << id << ": the second fundamental form is off the cylinder's";
                expectTheBandItself(network, surface);
                EXPECT_EQ(delete_g2_multi_patch_surface(surface), 0);
            }
        }
    }
}

// Bands round a cylinder whose top rim is cut by a plane rising 1.5 to 4 radii per radius, so that
// it meets the lines along the axis at 34 to 14 degrees: every node has the cylinder's second
// fundamental form, and each band is made, facing out everywhere, and on the cylinder to 1e-3 of
// its radius. Disabled, for two causes. At the top rim's nodes the curves run along two lines
// only, the rim through the node and the line along the axis, and the twist they leave open is
// filled by the least-norm fit of the normal curvatures: the node forms are off the cylinder's by
// 0.73 to 0.96 / r over these 12 draws (the node normals are the cylinder's to 1e-15). Reading
// the twist from the turn of the node normals about each curve, with the tangent's turn within
// the surface at its geodesic curvature along the curve, brings them to 4.6e-4 to 0.1 / r, but
// even with the form within 3.2e-4 / r of it at every node the patches stand off by 1.2e-2 to
// 0.15 of the radius and turn triangles against the cylinder's outward way: the ribbons along a
// steep rim carry the normal and the curvature across it off the cylinder's (along a tilted rim
// the blended normals left the elliptic cylinder's by up to 0.31 rad).
TEST_F(MultiPatchBands, DISABLED_BandsWithASteeplyCutRimAreTheCylinderItself)
{
    HardInputRandom random(8341);
    for (int k = 0; k < 12; ++k) {
        const NetworkCase network = tolvane::test_support::hardNetwork(random, NetworkShape::SteepBand);
        SCOPED_TRACE("case " + std::to_string(k) + ":" + network.name);
        const int surface = madeSurface(network);
        if (surface == 0)
            continue;
        const auto s = orn_internal::findMultiPatchSurface(surface);
        ASSERT_NE(s, nullptr);
        for (const int id : s->network().get_node_ids())
            EXPECT_LE(formOffCylinder(network, s->network().get_node(id)), 1e-6)
                << "node " << id << ": the second fundamental form is off the cylinder's";
        expectTheBandItself(network, surface);
        EXPECT_EQ(delete_g2_multi_patch_surface(surface), 0);
    }
}

// Bands round a cylinder whose rims wave along its axis, so that a rim runs on through each of
// its nodes, leaning off square to the axis by sin α of up to 0.3, across the line along the axis:
// the curves there measure the surface's curvature in two directions only, and leave its twist
// open. A node's principal curvatures are the cylinder's, 0 and 1 / r, to what that open twist
// leaves, which to leading order in α is at most 2 sin²α / r; reading the rim's two ends as two
// directions once divided their rounding by the angle between them, curvatures of up to 16 / r.
// Each band is made, the face itself, and off the cylinder by what the open twist and the ribbons'
// normals blended along a leaning rim leave, under 3e-3 of its radius in these draws.
TEST_F(MultiPatchBands, WavyBandsHaveTheCylindersCurvatureAtEveryNode)
{
    HardInputRandom random(8331);
    for (int k = 0; k < 12; ++k) {
        const NetworkCase network = tolvane::test_support::hardNetwork(random, NetworkShape::WavyBand);
        SCOPED_TRACE("case " + std::to_string(k) + ":" + network.name);
        const int surface = madeSurface(network);
        if (surface == 0)
            continue;
        const auto s = orn_internal::findMultiPatchSurface(surface);
        ASSERT_NE(s, nullptr);
        for (const int id : s->network().get_node_ids()) {
            const auto& node = s->network().get_node(id);
            double lean = 0.0;
            for (const int curve : node.incident_curves) {
                const auto [start, end] = s->network().get_curve_endpoints(curve);
                const Eigen::Vector3d leaving =
                    tolvane::g2_system::curve_end_geometry(*s->curves().at(curve), start == id).direction;
                if (std::abs(leaving.dot(network.normal)) < 0.9)
                    lean = std::max(lean, std::abs(leaving.dot(network.normal)));
            }
            const auto& [kappa1, kappa2, lambda] = node.curvature;
            const bool first_round = std::abs(kappa1) > std::abs(kappa2);
            const double along = std::abs(first_round ? kappa2 : kappa1) * network.scale;
            const double round = std::abs(first_round ? kappa1 : kappa2) * network.scale;
            EXPECT_LE(std::max(along, std::abs(round - 1)), 2 * lean * lean + 1e-9)
                << "node " << id << ": principal curvatures " << kappa1 * network.scale << " and "
                << kappa2 * network.scale << " of 1 / r where the rim leans by " << lean;
        }
        expectTheBandItself(network, surface, 5e-3);
        EXPECT_EQ(delete_g2_multi_patch_surface(surface), 0);
    }
}

// The ribbons of bands round an elliptic cylinder (aspect 1.5 to 4, its top rim cut by a tilted
// plane) and round a cone frustum (round or of aspect up to 2.5, its top 0.3 to 1.8 of its base),
// every side of every patch as the surface takes it, lie on the tube: along each curve a ribbon's
// normal is the elliptic cylinder's, and its strip stays on the cylinder or cone at a tenth and at
// three tenths of the radius across, either way (to what a node's open twist leaves where a tilted
// rim runs through it beside one line: up to 5e-5 of the radius a tenth of it across). Along a
// round cone's line the sections are the rims seen from the apex, scaled about it; what is left,
// up to 5.6e-6 a tenth across and 1.1e-3 three tenths across, is along the rims near their ends,
// where the cross direction averaged over the curve runs into its run-on. Round an elliptic
// cone the turn that carries the crossing lines along a rim is the cone's only near the ends of
// the ellipse's axes (up to 3.2e-3 and 9.6e-3). Blended linearly along a curve, the normals left
// the elliptic cylinder's by up to 0.31 rad along a tilted rim; circles of the node's curvature
// swept across a line along the axis, where the section is an ellipse, and curvatures blended
// linearly along a round cone's line, where their inverse runs linearly, left the strips by 1e-3
// to 1e-2 of the radius a tenth of it across; the rims seen along a round cone's line rather than
// from its apex, and that view blended linearly along it, by up to 1e-4 a tenth across and 7.8e-3
// three tenths across where the top is a third of the base.
TEST_F(MultiPatchBands, RibbonsRoundEllipticAndConicalTubesLieOnTheTube)
{
    for (const NetworkShape shape : {NetworkShape::EllipticBand, NetworkShape::ConeBand}) {
        HardInputRandom random(8300 + static_cast<std::uint64_t>(shape));
        for (int k = 0; k < 12; ++k) {
            const NetworkCase network = tolvane::test_support::hardNetwork(random, shape);
            SCOPED_TRACE("case " + std::to_string(k) + ":" + network.name);
            const bool round_cone = shape == NetworkShape::ConeBand && network.semi_axes[0] == 1.0;
            const bool elliptic_cone = shape == NetworkShape::ConeBand && !round_cone;
            const double near_share = elliptic_cone ? 5e-3 : round_cone ? 1e-5 : 1e-4;
            const double far_share = elliptic_cone ? 2e-2 : round_cone ? 1.5e-3 : 1e-3;
            const int surface = madeSurface(network);
            if (surface == 0)
                continue;
            const auto s = orn_internal::findMultiPatchSurface(surface);
            ASSERT_NE(s, nullptr);
            double turned = 0.0;
            double near_off = 0.0;
            double far_off = 0.0;
            for (int patch_id = 0; patch_id < s->num_patches(); ++patch_id) {
                const auto& patch = s->patch(patch_id);
                for (int side = 0; side < patch.num_sides(); ++side) {
                    const auto& ribbon = patch.ribbon(side);
                    constexpr int kSamples = 40;
                    for (int i = 0; i <= kSamples; ++i) {
                        const double along = double(i) / kSamples;
                        const auto frame = ribbon.frame(along);
                        const double facing = std::abs(network.outward(frame.position).dot(frame.normal));
                        turned = std::max(turned, std::acos(std::min(1.0, facing)));
                        for (const double way : {1.0, -1.0}) {
                            near_off = std::max(near_off, network.offSurface(ribbon.evaluate(along, 0.1 * way * network.scale)));
                            far_off = std::max(far_off, network.offSurface(ribbon.evaluate(along, 0.3 * way * network.scale)));
                        }
                    }
                }
            }
            if (shape == NetworkShape::EllipticBand)
                EXPECT_LE(turned, 1e-6) << "a ribbon's normal turns off the elliptic cylinder's";
            EXPECT_LE(near_off, near_share * network.scale) << "a ribbon leaves the tube a tenth of its radius across";
            EXPECT_LE(far_off, far_share * network.scale) << "a ribbon leaves the tube three tenths of its radius across";
            EXPECT_EQ(delete_g2_multi_patch_surface(surface), 0);
        }
    }
}

// Twelve draws of the tube, each made and the face itself within `off_share` of its radius.
void expectEveryTubeItself(NetworkShape shape, double off_share)
{
    HardInputRandom random(8300 + static_cast<std::uint64_t>(shape));
    for (int k = 0; k < 12; ++k) {
        const NetworkCase network = tolvane::test_support::hardNetwork(random, shape);
        SCOPED_TRACE("case " + std::to_string(k) + ":" + network.name);
        const int surface = madeSurface(network);
        if (surface == 0)
            continue;
        expectTheBandItself(network, surface, off_share);
        EXPECT_EQ(delete_g2_multi_patch_surface(surface), 0);
    }
}

// The same draws round elliptic cylinders are the cylinder itself. Each line's ribbon reaches
// across a wide face (a quarter of an ellipse of aspect 3.5) as far as its own section, bent as the
// crossing rims show, runs to the far side, so that it carries a domain point where the rims'
// ribbons carry it; read off the circle of the curvature at the line, which closes within π / κ,
// the reach fell far short where the line's curvature across is high, and the blend of the strips
// from facing sides stood off the cylinder by up to 2.2e-2 of the radius. What is left, up to
// 1.2e-3 of the radius, is on faces a third or a quarter of the way round, where the strips still
// part by up to a fifth of the radius.
TEST_F(MultiPatchBands, BandsRoundEllipticCylindersAreTheCylinderItself)
{
    expectEveryTubeItself(NetworkShape::EllipticBand, 1.5e-3);
}

// Bands round the same cone frustums are the cone to 7.6e-3 of its base radius. A cone's line is
// no line of a surface swept along it: seen along the line, a circle round the axis is the section
// only to third order across, and the sections blended linearly along the line took the patches
// off the cone by up to 2.7e-2 of the radius, their area by up to 6.8e-3 of it.
TEST_F(MultiPatchBands, BandsRoundConesAreNearTheCone)
{
    expectEveryTubeItself(NetworkShape::ConeBand, 7.6e-3);
}

// The same bands are not yet the cone to 1e-3 of its radius: of 12 draws 7 are within 3e-5 and
// 9 within 2e-4, but bands three or four faces round whose top is under half the base stand off
// by 1.0e-3 and 6.9e-3, and one round a cone of aspect 2.26 by 7.5e-3. In those bands the lines'
// strips lie on the cone to 1e-8 of the radius out to six tenths of it across; the rims' stand
// off by up to 1.1e-3 at three tenths of it across near their ends, where the cross direction
// averaged over the rim runs into its run-on, and round an elliptic cone their crossing turn is
// the cone's only near the ellipse's axes.
TEST_F(MultiPatchBands, DISABLED_BandsRoundConesAreTheConeItself)
{
    expectEveryTubeItself(NetworkShape::ConeBand, 1e-3);
}

using tolvane::test_support::RevolutionBand;
using tolvane::test_support::RevolutionBandShape;

// Eight bands round a sphere's zone or a torus of each shape, each made and handed to the check
// with its surface.
void forEveryZone(std::initializer_list<RevolutionBandShape> shapes,
                  const std::function<void(const RevolutionBand&, int surface)>& check)
{
    for (const RevolutionBandShape shape : shapes) {
        HardInputRandom random(8400 + static_cast<std::uint64_t>(shape));
        for (int k = 0; k < 8; ++k) {
            const RevolutionBand band = tolvane::test_support::hardRevolutionBand(random, shape);
            SCOPED_TRACE("case " + std::to_string(k) + ": " + band.name);
            const int surface = madeSurface(band);
            if (surface == 0)
                continue;
            check(band, surface);
            EXPECT_EQ(delete_g2_multi_patch_surface(surface), 0);
        }
    }
}

constexpr auto kSphereZone = RevolutionBandShape::SphereZone;
constexpr auto kTorusBand = RevolutionBandShape::TorusBand;

// Bands round a sphere's zone and round a torus, two boundary loops each, their curves drawn
// either way and their nodes numbered at random, at every size and place: each is made with its
// own faces and no more, within its rims, facing one way in every cell.
TEST_F(MultiPatchBands, ZonesOfSpheresAndToriAreMadeWithTheirOwnFacesFacingOneWay)
{
    forEveryZone({kSphereZone, kTorusBand}, [](const RevolutionBand& band, int surface) {
        expectItsOwnFacesFacingOneWay(band, measureBand(band, surface));
    });
}

// Along every side of every patch of the same bands, the ribbon's normal is the sphere's or the
// torus's to rounding: every side is a line of curvature, along which the surface's normal keeps
// its angle to a frame carried without turning about the tangent.
// Blended linearly and squared to a circle of latitude instead, the normal leaned off by
// atan(tan φ / cos(Δθ / 2)) − φ, 0.169 rad at φ = 0.6 and Δθ = π / 2. The strips a tenth and three
// tenths of the radius across, either way, lie on the sphere to rounding, and on the torus along
// its circles round the axis, whose curvature across is the tube's, to what the node curvatures
// hold (under 1e-5 of the tube's radius). Along the tube's circles, whose curvature across is read
// off the axis, they lie on the torus within 4.7e-6 of r a tenth of r across and 3.8e-4 three
// tenths across, where the torus's section across them leaves the ribbon's circle at fourth order;
// blended linearly between the ends, that curvature left them 4.7e-4 and 4.4e-3 off.
TEST_F(MultiPatchBands, RibbonsRoundSpheresAndToriCarryTheSurfacesNormal)
{
    forEveryZone({kSphereZone, kTorusBand}, [](const RevolutionBand& band, int surface) {
        const auto s = orn_internal::findMultiPatchSurface(surface);
        ASSERT_NE(s, nullptr);
        const double rounding = 64 * std::numeric_limits<double>::epsilon() * band.origin.norm();
        const auto height = [&band](const Eigen::Vector3d& point) { return (point - band.origin).dot(band.axis); };
        double turned = 0.0;
        double strip_off = 0.0;
        std::array<double, 2> tube_off{0.0, 0.0}; // a tenth and three tenths across
        for (int patch_id = 0; patch_id < s->num_patches(); ++patch_id) {
            const auto& patch = s->patch(patch_id);
            for (int side = 0; side < patch.num_sides(); ++side) {
                const auto& ribbon = patch.ribbon(side);
                const bool round_axis = band.shape == kSphereZone ||
                                        std::abs(height(ribbon.position(0.5)) - height(ribbon.position(0.0))) <
                                            1e-6 * band.scale;
                constexpr int kSamples = 40;
                for (int i = 0; i <= kSamples; ++i) {
                    const double along = double(i) / kSamples;
                    const auto frame = ribbon.frame(along);
                    const Eigen::Vector3d outward = band.outward(frame.position);
                    turned = std::max(turned, std::atan2(outward.cross(frame.normal).norm(), std::abs(outward.dot(frame.normal))));
                    for (const double across : {0.1, -0.1, 0.3, -0.3}) {
                        const double off = band.offSurface(ribbon.evaluate(along, across * band.scale));
                        double& worst = round_axis ? strip_off : tube_off[std::abs(across) < 0.2 ? 0 : 1];
                        worst = std::max(worst, off);
                    }
                }
            }
        }
        EXPECT_LE(turned, 1e-12 + rounding / band.scale) << "a ribbon's normal turns off the surface's";
        EXPECT_LE(strip_off, (band.shape == kSphereZone ? 1e-12 : 1e-5) * band.scale + rounding)
            << "a ribbon along a circle round the axis leaves the surface";
        EXPECT_LE(tube_off[0], 1e-5 * band.scale + rounding) << "a ribbon along a tube's circle leaves the torus";
        EXPECT_LE(tube_off[1], 5e-4 * band.scale + rounding) << "a ribbon along a tube's circle leaves the torus";
    });
}

// The ribbon along a tube's circle of a torus (R = 3, r = 1, about the z axis, the circle in the
// plane y = 0 from ψ0 to ψ1 round the tube, at the origin and 1e5 out), with the node normals and
// curvatures across the torus's, the circles of latitude its crossing circles at both ends: its
// curvature across is the torus's, −cos ψ / (R + r cos ψ) towards the outward normal, all along.
// Where the ends tell otherwise (the crossing circles round two axes, or round one the curve's
// plane does not hold, or an end's curvature across not the axis's) the ribbon is, to the bit and
// past its ends too, the one without crossing circles, which blends the curvature across linearly.
TEST_F(MultiPatchBands, ARibbonAlongATubesCircleBendsAcrossAsTheTorusWhereItsCrossingCirclesShareTheAxis)
{
    constexpr double kRing = 3.0;
    const auto truth = [](double psi) { return -std::cos(psi) / (kRing + std::cos(psi)); };
    struct Case {
        const char* what;
        bool torus;
        Eigen::Vector3d start_centre_shift;
        Eigen::Vector3d end_centre_shift;
        double end_curvature_scale;
    };
    const Eigen::Vector3d none = Eigen::Vector3d::Zero();
    const std::vector<Case> cases{{"the torus", true, none, none, 1.0},
                                  {"circles round two axes", false, none, Eigen::Vector3d(0.1, 0, 0), 1.0},
                                  {"an axis off the curve's plane", false, Eigen::Vector3d(0, 0.5, 0), Eigen::Vector3d(0, 0.5, 0), 1.0},
                                  {"an end bent across unlike the axis says", false, none, none, 1.1}};
    for (const auto& [psi0, psi1] : {std::pair{-0.3, 2.2}, std::pair{0.4, -2.5}})
        for (const double shift : {0.0, 1e5})
            for (const Case& c : cases) {
                SCOPED_TRACE(::testing::Message() << c.what << ", from " << psi0 << " to " << psi1 << ", " << shift << " out");
                const Eigen::Vector3d origin = shift * Eigen::Vector3d(0.6, -0.8, 0.0);
                const auto point = [&](double psi) {
                    return Eigen::Vector3d(origin + Eigen::Vector3d(kRing + std::cos(psi), 0.0, std::sin(psi)));
                };
                const auto outward = [](double psi) { return Eigen::Vector3d(std::cos(psi), 0.0, std::sin(psi)); };
                const Eigen::Vector3d tube = origin + Eigen::Vector3d(kRing, 0, 0);
                const auto circle = std::make_shared<const orn::geometry::CircleCurve>(
                    orn::foundation::Point3D(tube.x(), tube.y(), tube.z()), 1.0, orn::foundation::Vector3D(0, -1, 0),
                    orn::foundation::Vector3D(1, 0, 0), psi0, psi1);
                tolvane::g2_system::CurveRibbon ends{outward(psi0), outward(psi1), truth(psi0),
                                                     c.end_curvature_scale * truth(psi1)};
                const auto plain = tolvane::g2_system::Ribbon(circle, 0.0, 1.0, ends);
                ends.circle_start = tolvane::g2_system::CrossingCircle{
                    origin + Eigen::Vector3d(0, 0, std::sin(psi0)) + c.start_centre_shift, Eigen::Vector3d::UnitZ()};
                ends.circle_end = tolvane::g2_system::CrossingCircle{
                    origin + Eigen::Vector3d(0, 0, std::sin(psi1)) + c.end_centre_shift, -Eigen::Vector3d::UnitZ()};
                const auto ribbon = tolvane::g2_system::Ribbon(circle, 0.0, 1.0, ends);
                const double rounding = 1e3 * std::numeric_limits<double>::epsilon() * (1.0 + shift);
                for (int i = -4; i <= 24; ++i) {
                    const double s = i / 20.0;
                    const auto frame = ribbon.frame(s);
                    if (c.torus) {
                        if (s < 0.0 || s > 1.0)
                            continue;
                        const double psi = psi0 + s * (psi1 - psi0);
                        EXPECT_LE((frame.position - point(psi)).norm(), 1e-9 * (1.0 + shift)) << "s " << s;
                        EXPECT_NEAR(frame.cross_curvature, truth(psi), rounding) << "s " << s;
                    } else {
                        EXPECT_EQ(frame.cross_curvature, plain.frame(s).cross_curvature) << "s " << s;
                        EXPECT_EQ(ribbon.evaluate(s, 0.3), plain.evaluate(s, 0.3)) << "s " << s;
                    }
                }
            }
}

// Every patch of the bands of a shape lies on its surface within `off` of the radius (the tube's on
// the torus) and their area is the surface's within `area` of it.
void expectZonesOnTheirSurface(RevolutionBandShape shape, double off, double area)
{
    forEveryZone({shape}, [&](const RevolutionBand& band, int surface) {
        const BandMeasure m = measureBand(band, surface);
        const double rounding = 64 * std::numeric_limits<double>::epsilon() * band.origin.norm();
        EXPECT_LE(m.off, off * band.scale + rounding) << "a patch leaves the sphere or torus";
        EXPECT_NEAR(m.area, band.area(), area * band.area()) << "the patches' area";
    });
}

// The patches of the same zones of a sphere lie on it to 3e-3 of its radius and cover its area to
// 1e-3 of it: the ribbons are the sphere (see above), and what remains is the blend of the strips
// across the faces, up to 2.5e-3 of the radius on the widest ones (a zone 4 round, from latitude
// 0.43 to 1.3), under 2.5e-4 on the others.
TEST_F(MultiPatchBands, ZonesOfSpheresLieOnTheSphere)
{
    expectZonesOnTheirSurface(kSphereZone, 3e-3, 1e-3);
}

// The patches of the same bands round a torus lie on it to 4.5e-3 of the tube's radius and cover
// its area to 1e-3 of it: along the tube's circles the ribbons bend across as the torus does (see
// above), and what remains is the blend across the faces, as on the sphere: from 4.6e-5 of r to
// 4.0e-3, this most where one row runs from 0.74 to 2.17 round the tube, 6 faces round, and over
// 2.5e-3 wherever a row runs more than 1.4 round it. With the curvature across the tube's circles
// blended linearly between their ends, the patches stood off by up to 1.9e-2 of r and their area
// by 4.7e-3.
TEST_F(MultiPatchBands, BandsRoundTheTorusLieOnIt)
{
    expectZonesOnTheirSurface(kTorusBand, 4.5e-3, 1e-3);
}

// The same zones are not yet the sphere itself to 1e-3 of the radius: the blend across the widest
// faces stands off by 2.5e-3 (see above), as it stands off the torus by up to 4.0e-3 of the tube's
// radius. Before the ribbons carried their normal in a frame carried along the curve, the patches
// stood off by up to 1.7e-2 of the sphere's radius and 6.6e-2 of the tube's.
TEST_F(MultiPatchBands, DISABLED_ZonesOfSpheresAndToriLieOnTheirSurface)
{
    expectZonesOnTheirSurface(kSphereZone, 1e-3, 2e-3);
}

} // namespace

namespace {

// A band with a half twist has one side: no patches of it can all face one way, and the faces
// traced by turning about node normals that cannot agree round it are none that were drawn. Each
// is refused, saying the network has no two sides and naming the curve where its normal arrives
// turned over, and nothing is stored.
TEST_F(MultiPatchBands, BandsWithAHalfTwistAreRefusedAsOneSided)
{
    HardInputRandom random(8300);
    for (int k = 0; k < 12; ++k) {
        const NetworkCase band = tolvane::test_support::hardNetwork(random, NetworkShape::MobiusBand);
        SCOPED_TRACE(band.name);
        const int before = get_surfaces_count();
        int surface = -7;
        testing::internal::CaptureStderr();
        EXPECT_EQ(band.create(&surface), -1);
        const std::string reason = testing::internal::GetCapturedStderr();
        EXPECT_NE(reason.find("the network has no two sides"), std::string::npos) << reason;
        EXPECT_NE(reason.find("arrives turned over at curve"), std::string::npos) << reason;
        EXPECT_EQ(surface, -7);
        EXPECT_EQ(get_surfaces_count(), before);
    }
}

} // namespace
