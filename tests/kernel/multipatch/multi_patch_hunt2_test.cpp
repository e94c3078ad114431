// G2 multi-patch surfaces over networks of kinds the other tests do not draw, judged by the
// closed-form surfaces their curves lie on, cell by cell: dense grids on a sphere and a torus,
// open bands, a band round a box with rounded corners (G1 only), networks of parts that touch or
// nearly touch without a node, and a sphere's network whose caller ribbons face either way.

#include "interface/multipatch/multipatch_registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "multipatch/multi_patch_surface.h"
#include "multipatch/network_fixtures.h"
#include "support/hard_hunt_nets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntNet;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::NetShape;

class MultiPatchHunt2 : public tolvane_test::RegistryTest {};

// What the patches do over a grid × grid net of cells each, in units of the network's size: how
// far they stand off its surface (everywhere, and along their sides) and beyond its boundary, their area, the most their normal
// leaves the surface's (either way), and, of the cells' triangles that carry a direction, how many
// face against the rest of their patch, and how many patches of one part face against the rest.
struct NetMeasure {
    int faces = 0;
    double off = 0.0;
    double edge_off = 0.0;
    double outside = 0.0;
    double area = 0.0;
    double normal_angle = 0.0;
    int folded_triangles = 0;
    int patches_turned = 0;
};

NetMeasure measure(const HuntNet& net, int surface, int grid)
{
    const HuntNetwork& network = net.network;
    NetMeasure m;
    const auto s = orn_internal::findMultiPatchSurface(surface);
    EXPECT_NE(s, nullptr);
    if (s == nullptr)
        return m;
    m.faces = s->num_faces();
    std::map<int, std::pair<int, int>> part_ways; // patches facing out and in, per part
    for (int patch_id = 0; patch_id < s->num_patches(); ++patch_id) {
        const auto& p = s->patch(patch_id);
        std::vector<Eigen::Vector3d> points;
        for (int i = 0; i <= grid; ++i)
            for (int j = 0; j <= grid; ++j) {
                const double u = double(i) / grid, v = double(j) / grid;
                const Eigen::Vector3d a = network.local(p.evaluate(u, v));
                points.push_back(a);
                m.off = std::max(m.off, network.off_surface(a));
                if (i == 0 || i == grid || j == 0 || j == grid)
                    m.edge_off = std::max(m.edge_off, network.off_surface(a));
                m.outside = std::max(m.outside, network.outside(a));
                if (i > 0 && i < grid && j > 0 && j < grid) {
                    const Eigen::Vector3d n = p.evaluate_normal(u, v);
                    const Eigen::Vector3d local(n.dot(network.e1), n.dot(network.e2), n.dot(network.axis));
                    const double c = std::abs(local.dot(network.outward(a)));
                    m.normal_angle = std::max(m.normal_angle, std::acos(std::min(1.0, c)));
                }
            }
        const auto at = [&](int i, int j) { return points[static_cast<std::size_t>(i * (grid + 1) + j)]; };
        int out = 0, in = 0;
        for (int i = 0; i < grid; ++i)
            for (int j = 0; j < grid; ++j) {
                const Eigen::Vector3d a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
                for (const auto& [x, y, z] : {std::tuple{a, b, c}, std::tuple{a, c, d}}) {
                    const Eigen::Vector3d twice = (y - x).cross(z - x);
                    m.area += 0.5 * twice.norm();
                    const double longest = std::max({(y - x).norm(), (z - y).norm(), (x - z).norm()});
                    // Slivers along a three-sided face's collapsed side carry no direction.
                    if (twice.norm() < 1e-2 * longest * longest)
                        continue;
                    const double facing = twice.dot(network.outward((x + y + z) / 3));
                    if (facing > 1e-9 * twice.norm())
                        ++out;
                    else if (facing < -1e-9 * twice.norm())
                        ++in;
                }
            }
        m.folded_triangles += std::min(out, in);
        auto& ways = part_ways[net.part(at(grid / 2, grid / 2))];
        (out >= in ? ways.first : ways.second) += 1;
    }
    for (const auto& [part, ways] : part_ways)
        m.patches_turned += std::min(ways.first, ways.second);
    return m;
}

// What a far-out place leaves of a point's coordinates, in units of the network's size.
double rounding(const HuntNetwork& network)
{
    return 64 * std::numeric_limits<double>::epsilon() * network.origin.norm() / network.scale;
}

// The network with every other curve run the other way (its ends swapped): the same network.
HuntNetwork someReversed(HuntNetwork network)
{
    for (std::size_t i = 0; i < network.curves.size(); i += 2) {
        auto& curve = network.curves[i];
        const auto forward = curve.homogeneous;
        curve.homogeneous = [forward](double t) { return forward(1 - t); };
        std::swap(curve.start, curve.end);
    }
    return network;
}

// What a network must be where made: its own faces, through its curves (every patch's sides on the
// surface) and within its boundary, every patch facing one way and every part facing one way, on
// its surface to `off_share` of its size (and the surface's normal to `angle` rad) and covering
// its area to `area_share`.
struct Bounds {
    double off_share;
    double angle;
    double area_share = 2e-3;
};

void expectOnItsSurface(const HuntNet& net, int surface, const Bounds& bounds, int grid)
{
    const NetMeasure m = measure(net, surface, grid);
    const double rounded = rounding(net.network);
    EXPECT_EQ(m.faces, net.network.faces);
    EXPECT_LE(m.edge_off, 1e-9 + rounded) << "a patch's side leaves the curves";
    EXPECT_LE(m.outside, 1e-9 + rounded) << "a patch leaves the network's boundary";
    EXPECT_LE(m.off, bounds.off_share + rounded) << "a patch leaves the surface";
    EXPECT_LE(m.normal_angle, bounds.angle) << "a patch's normal leaves the surface's";
    EXPECT_EQ(m.folded_triangles, 0) << "a patch folds";
    EXPECT_EQ(m.patches_turned, 0) << "patches of one part face against each other";
    EXPECT_NEAR(m.area, net.network.area, bounds.area_share * net.network.area) << "the patches' area";
}

constexpr HuntDrawing kAsGiven{false, false, false};
constexpr HuntDrawing kOtherWay{false, false, true};

// Networks of the shape from several seeds, drawn as given, the other way (every curve reversed,
// renumbered, listed in another order) and with every other curve reversed: each is made and lies
// on its surface within the bounds, or, where `may_refuse`, is refused naming the multi-patch
// surface.
void expectEveryNetOnItsSurface(NetShape shape, const Bounds& bounds, bool may_refuse = false)
{
    for (const std::uint64_t seed : {11700u, 11701u, 11702u}) {
        HardInputRandom random(seed + 100 * static_cast<std::uint64_t>(shape));
        const HuntNet net = tolvane::test_support::hardHuntNet(random, shape);
        for (const int drawing : {0, 1, 2}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", drawing " + std::to_string(drawing) + ": " +
                         net.network.name);
            const tolvane_test::Made m = tolvane_test::made(drawing == 2 ? tolvane::test_support::drawHuntNetwork(someReversed(net.network), random,
                                                                                     kAsGiven)
                                             : tolvane::test_support::drawHuntNetwork(net.network, random,
                                                                                     drawing == 1 ? kOtherWay : kAsGiven));
            if (m.code != 0) {
                EXPECT_TRUE(may_refuse) << m.reason;
                EXPECT_NE(m.reason.find("Multi-patch"), std::string::npos) << m.reason;
                continue;
            }
            expectOnItsSurface(net, m.surface, bounds, 16);
            EXPECT_EQ(delete_g2_multi_patch_surface(m.surface), 0);
        }
    }
}

// Half a cylinder round in 2 to 6 faces and 1 to 3 rows, and a band all the way round slit along
// a ruling (the faces either side of it with nodes of their own at the same places): the cylinder
// itself.
TEST_F(MultiPatchHunt2, OpenBandsAreTheCylinder)
{
    expectEveryNetOnItsSurface(NetShape::HalfCylinder, {1e-9, 1e-6});
    expectEveryNetOnItsSurface(NetShape::SlitBand, {1e-9, 1e-6});
}

// A quarter of a torus both ways (its outer side, its inner saddle, or across the top), in 1 to 3
// faces each way: on the torus to 6e-4 of the ring's radius (a face a quarter turn across one
// way), the normals to 7e-3 rad, as a blend of four ribbons across a doubly curved face leaves it.
TEST_F(MultiPatchHunt2, QuarterToriLieOnTheTorus)
{
    expectEveryNetOnItsSurface(NetShape::QuarterTorus, {1e-3, 1e-2});
}

// A sphere's bowl resting on a flat grid, touching it at its lowest point (a node of the grid, or
// inside a face), and two half bands on cylinders touching along a ruling of each, with nodes of
// their own at the same places: two parts facing each their own way, each on its own surface.
TEST_F(MultiPatchHunt2, PartsTouchingTangentiallyLieEachOnItsSurface)
{
    expectEveryNetOnItsSurface(NetShape::CapOnPlane, {1e-6, 1e-5});
    expectEveryNetOnItsSurface(NetShape::TangentCylinders, {1e-9, 1e-6});
}

// Parts a few tolerances apart without a node between them: two flat strips 0.5 to 5 tolerances
// apart end to end, a square whose side passes that far from another's node, and a flat pentagon
// one of whose sides is 1.5 to 5 tolerances long: each part made in its plane within its own
// outline, or refused.
TEST_F(MultiPatchHunt2, PartsAFewTolerancesApartStayApart)
{
    for (const NetShape shape : {NetShape::StripsApart, NetShape::SquareNearCorner, NetShape::TinySide})
        expectEveryNetOnItsSurface(shape, {1e-9, 1e-5}, true);
}

// A band round a box with rounded corners, flat sides meeting quarter cylinders tangentially in
// 1 or 2 rows: a G1 surface with no G2 one, since along every rim a flat side's line, bending by
// nothing across the band, runs on into a quarter arc bending by 1 / ρ. Every draw, as given and
// drawn either way, is refused naming a node on a rim where the curvature jumps. (Made, the
// patches stood off the box by 0.021 to 0.117 of its size, the jump hidden at the nodes.)
TEST_F(MultiPatchHunt2, BandsRoundARoundedBoxAreRefusedWhereTheirCurvatureJumps)
{
    for (const std::uint64_t seed : {11700u, 11701u, 11702u}) {
        HardInputRandom random(seed + 100 * static_cast<std::uint64_t>(NetShape::RoundedBoxBand));
        const HuntNet net = tolvane::test_support::hardHuntNet(random, NetShape::RoundedBoxBand);
        for (const HuntDrawing& drawing : {kAsGiven, kOtherWay}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ": " + net.network.name);
            const tolvane_test::Made m =
                tolvane_test::made(tolvane::test_support::drawHuntNetwork(net.network, random, drawing));
            EXPECT_NE(m.code, 0) << "made, though no G2 surface passes through its curves";
            EXPECT_NE(m.reason.find("No G2 surface passes node"), std::string::npos) << m.reason;
            if (m.code == 0)
                EXPECT_EQ(delete_g2_multi_patch_surface(m.surface), 0);
        }
    }
}

// Drawn from the seed, placed as the generator places it or moved to the origin.
HuntNet denseGrid(NetShape shape, bool far)
{
    HardInputRandom random(11790 + static_cast<std::uint64_t>(shape));
    HuntNet net = tolvane::test_support::hardHuntNet(random, shape, 30);
    if (!far)
        net.network.origin = Eigen::Vector3d::Zero();
    return net;
}

void expectTheDenseGridOnItsSurface(const HuntNet& net, const Bounds& bounds)
{
    SCOPED_TRACE(net.network.name);
    HardInputRandom random(1);
    const tolvane_test::Made m = tolvane_test::made(tolvane::test_support::drawHuntNetwork(net.network, random, kAsGiven));
    ASSERT_EQ(m.code, 0) << m.reason;
    expectOnItsSurface(net, m.surface, bounds, 8);
    EXPECT_EQ(delete_g2_multi_patch_surface(m.surface), 0);
}

// Grids of 30 × 30 faces on a sphere (polar angle 0.3–0.5 to 1.1–1.4, 1.5 to 3 rad round; here 230
// sizes from the origin) and, near the origin, on a torus (radii 1 and 0.3–0.5, 1 to 2.5 rad
// round, 2.5 rad of the tube, across its top parallel where the curvature changes sign): every
// cell on the surface, its normal the surface's, and facing one way. One grid a case, so they run
// side by side.
struct DenseGrid {
    NetShape shape;
    bool far;
    Bounds bounds;
};

constexpr std::array<DenseGrid, 2> kDenseGrids = {DenseGrid{NetShape::SphereGrid, true, {1e-8, 1e-6, 1e-4}},
                                                  DenseGrid{NetShape::TorusGrid, false, {1e-6, 1e-4, 1e-4}}};

class MultiPatchHunt2DenseGrids : public MultiPatchHunt2, public testing::WithParamInterface<std::size_t> {};

TEST_P(MultiPatchHunt2DenseGrids, DenseGridsLieOnTheSphereAndTheTorus)
{
    const DenseGrid& grid = kDenseGrids[GetParam()];
    expectTheDenseGridOnItsSurface(denseGrid(grid.shape, grid.far), grid.bounds);
}

INSTANTIATE_TEST_SUITE_P(Grids, MultiPatchHunt2DenseGrids, testing::Values(0u, 1u));

// The same torus grid 400 sizes from the origin (at 5e5, scale 1.3e3) holds as near it. The
// crossing meridians leave its parallels square, their cotangent there the rounding of
// directions read off coordinates far out (7e-12); taken for a lean where it passed a figure for
// unit coordinates, it jumped the ribbons' curvature across between the ends' and the swept
// surface's between points 1e-6 apart, and the patches' normals leaned 0.02 (16 × 16) to 0.068
// rad (24 × 24) from the torus's near its top parallel.
TEST_F(MultiPatchHunt2, DenseGridsFarOutLieOnTheTorus)
{
    expectTheDenseGridOnItsSurface(denseGrid(NetShape::TorusGrid, true), {1e-6, 1e-4, 1e-4});
}

// The caller's ribbons for a cube's network of great-circle arcs on a sphere of radius 2, every
// one the sphere's own (its normal and its curvature across), given facing out or, on every other
// curve, facing in (the normal turned over and the curvature with it): one surface, the sphere's
// cube, either way (a ribbon facing in read as it stands turns each corner of θ into one of
// 2π − θ, and the convex faces were refused as turning back). A ribbon facing out at one end and
// in at the other faces neither way, and is refused naming its curve.
TEST_F(MultiPatchHunt2, CallerRibbonsFacingEitherWayGiveOneSurface)
{
    constexpr double kRadius = 2.0;
    int made_surface = 0;
    testing::internal::CaptureStderr();
    ASSERT_EQ(tolvane_test::sphericalPolyhedron(tolvane_test::cubeVertices(), kRadius).create(&made_surface), 0);
    testing::internal::GetCapturedStderr();
    const auto cube = orn_internal::findMultiPatchSurface(made_surface);
    ASSERT_NE(cube, nullptr);
    const auto ribbons = [&](bool mixed) {
        tolvane::g2_system::CurveRibbons given;
        bool turn = false;
        for (const auto& [id, curve] : cube->curves()) {
            const auto interval = curve->getParameterInterval();
            const double way = mixed && turn ? -1.0 : 1.0;
            given[id] = {way * curve->evaluate(interval.start).asVector() / kRadius,
                         way * curve->evaluate(interval.end).asVector() / kRadius, -way / kRadius, -way / kRadius};
            turn = !turn;
        }
        return given;
    };
    const tolvane::g2_system::MultiPatchSurface out(cube->network(), cube->curves(), ribbons(false));
    ASSERT_TRUE(out.is_valid()) << out.error_message();
    const tolvane::g2_system::MultiPatchSurface mixed(cube->network(), cube->curves(), ribbons(true));
    ASSERT_TRUE(mixed.is_valid()) << mixed.error_message();
    ASSERT_EQ(mixed.num_faces(), out.num_faces());
    double apart = 0.0;
    for (int face = 0; face < out.num_faces(); ++face)
        for (int i = 0; i <= 16; ++i)
            for (int j = 0; j <= 16; ++j)
                apart = std::max(apart, (mixed.evaluate(face, i / 16.0, j / 16.0) - out.evaluate(face, i / 16.0, j / 16.0)).norm());
    EXPECT_LE(apart, 1e-9 * kRadius) << "ribbons facing in on some curves give another surface";

    auto halfway = ribbons(false);
    const int twisted = halfway.rbegin()->first;
    halfway[twisted].normal_end = -halfway[twisted].normal_end;
    const tolvane::g2_system::MultiPatchSurface refused(cube->network(), cube->curves(), halfway);
    EXPECT_FALSE(refused.is_valid());
    EXPECT_NE(refused.error_message().find("ribbon given for curve " + std::to_string(twisted)), std::string::npos)
        << refused.error_message();
    EXPECT_EQ(delete_g2_multi_patch_surface(made_surface), 0);
}

} // namespace
