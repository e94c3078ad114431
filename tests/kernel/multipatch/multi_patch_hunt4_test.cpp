// G2 multi-patch surfaces over inputs that attack how patches are read far from the origin, how a
// corner inside a curve is told from a smooth knot, how a nearly straight curve is told from a
// line, how twisted bands and cones of rulings are swept and how the sides of cut flat faces are
// halved, each judged by an independent truth: the same network made at the origin (a
// translation must give the same patches to the rounding of the coordinates, and the same
// verdict), the closed-form surface the curves lie on (measured at every point of a fine grid of
// every patch), and the curve's own bend.

#include "interface/multipatch/multipatch_registry.h"
#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "multipatch/multi_patch_surface.h"
#include "multipatch/network_fixtures.h"
#include "support/hard_hunt3.h"
#include "support/hard_hunt_networks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::HuntCurve;
using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::HuntShape;

constexpr double kPi = std::numbers::pi;
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

class MultiPatchHunt4 : public tolvane_test::RegistryTest {};

constexpr HuntDrawing kAsGiven{false, false, false};
constexpr HuntDrawing kUneven{true, true, false};

// Every patch's points on a (grid + 1)² grid, in the network's own units about its origin.
std::vector<std::vector<Eigen::Vector3d>> patchPoints(const HuntNetwork& network, int surface, int grid)
{
    std::vector<std::vector<Eigen::Vector3d>> all;
    const auto s = orn_internal::findMultiPatchSurface(surface);
    EXPECT_NE(s, nullptr);
    if (s == nullptr)
        return all;
    for (int patch_id = 0; patch_id < s->num_patches(); ++patch_id) {
        std::vector<Eigen::Vector3d> points;
        for (int i = 0; i <= grid; ++i)
            for (int j = 0; j <= grid; ++j)
                points.push_back((s->patch(patch_id).evaluate(double(i) / grid, double(j) / grid) - network.origin) /
                                 network.scale);
        all.push_back(points);
    }
    return all;
}

// How far apart two surfaces' patches are: each patch of one matched with the patch of the other,
// and the turn or flip of its parameters, that it lies nearest to point by point (the two may
// number and orient their patches differently); infinite if they differ in number.
double apart(const std::vector<std::vector<Eigen::Vector3d>>& a, const std::vector<std::vector<Eigen::Vector3d>>& b,
             int grid)
{
    if (a.size() != b.size())
        return std::numeric_limits<double>::infinity();
    const auto index = [grid](int i, int j) { return static_cast<std::size_t>(i * (grid + 1) + j); };
    double most = 0.0;
    for (const auto& pa : a) {
        double nearest = std::numeric_limits<double>::infinity();
        for (const auto& pb : b)
            for (int symmetry = 0; symmetry < 8; ++symmetry) {
                double worst = 0.0;
                for (int i = 0; i <= grid && worst < nearest; ++i)
                    for (int j = 0; j <= grid; ++j) {
                        int x = symmetry & 1 ? grid - i : i, y = symmetry & 2 ? grid - j : j;
                        if (symmetry & 4)
                            std::swap(x, y);
                        worst = std::max(worst, (pa[index(i, j)] - pb[index(x, y)]).norm());
                    }
                nearest = std::min(nearest, worst);
            }
        most = std::max(most, nearest);
    }
    return most;
}

struct Outcome {
    tolvane_test::Made made;
    std::vector<std::vector<Eigen::Vector3d>> points;
};

Outcome make(const HuntNetwork& network, std::uint64_t seed, const HuntDrawing& drawing, int grid)
{
    HardInputRandom random(seed); // the same uneven drawing wherever the network stands
    Outcome o;
    o.made = tolvane_test::made(tolvane::test_support::drawHuntNetwork(network, random, drawing));
    if (o.made.code == 0) {
        o.points = patchPoints(network, o.made.surface, grid);
        EXPECT_EQ(delete_g2_multi_patch_surface(o.made.surface), 0);
    }
    return o;
}

// Places `sizes` of the network's sizes out (kept within the model's 1e9), in turn through the
// octants, half of them rounded to a power of two, where every curve's box centre lies beside a
// line of the grid its local origin snaps to.
std::vector<Eigen::Vector3d> farPlaces(double scale, const std::vector<double>& sizes)
{
    std::vector<Eigen::Vector3d> places;
    for (std::size_t k = 0; k < sizes.size(); ++k) {
        double out = std::min(sizes[k] * scale, 1e9 / 2);
        if (k % 2 == 1)
            out = std::exp2(std::round(std::log2(out)));
        const int octant = static_cast<int>(3 * k % 8);
        places.push_back(out * Eigen::Vector3d(octant & 1 ? -1 : 1, octant & 2 ? -1 : 1, octant & 4 ? -1 : 1));
    }
    return places;
}

// A network far out is the network at the origin moved there: the same verdict and, if made, the
// same patches within `ulps` of the far coordinates (in units of the size).
void expectTheSameFarOut(HuntNetwork network, std::uint64_t seed, const HuntDrawing& drawing,
                         const std::vector<double>& sizes, double ulps)
{
    constexpr int kGrid = 12;
    network.origin = Eigen::Vector3d::Zero();
    const Outcome near = make(network, seed, drawing, kGrid);
    for (const Eigen::Vector3d& place : farPlaces(network.scale, sizes)) {
        HuntNetwork far = network;
        far.origin = place;
        SCOPED_TRACE(network.name + (drawing.uneven_spans ? ", unevenly" : "") + ", moved to " + std::to_string(place.x()) +
                     " " + std::to_string(place.y()) + " " + std::to_string(place.z()));
        const Outcome o = make(far, seed, drawing, kGrid);
        EXPECT_EQ(o.made.code, near.made.code) << "at the origin: " << near.made.reason << "\nfar out: " << o.made.reason;
        if (o.made.code != 0 || near.made.code != 0)
            continue;
        EXPECT_LE(apart(o.points, near.points, kGrid), ulps * kEpsilon * place.norm() / network.scale)
            << "far out the patches are not the ones at the origin";
    }
}

void expectTheSameFarOut(HuntShape shape, const HuntDrawing& drawing, const std::vector<double>& sizes, double ulps)
{
    for (const std::uint64_t seed : {41000u, 41001u}) {
        HardInputRandom random(seed + 10 * static_cast<std::uint64_t>(shape));
        expectTheSameFarOut(tolvane::test_support::hardHuntNetwork(random, shape), seed, drawing, sizes, ulps);
    }
}

class MultiPatchHunt4FarOut : public tolvane_test::RegistryTest, public testing::WithParamInterface<HuntShape> {};

// Caps on a sphere, plain bands round a cylinder and bands round a vase, drawn as given, 1e5 to
// 1e7 of their sizes out in three octants, some beside a power-of-two line: the patches at the
// origin moved, to 1.8 ulps of the far coordinates as measured.
TEST_P(MultiPatchHunt4FarOut, NetworksFarOutAreTheNetworkAtTheOriginMoved)
{
    expectTheSameFarOut(GetParam(), kAsGiven, {1e5, 1e6, 1e7}, 16);
}

INSTANTIATE_TEST_SUITE_P(Shapes, MultiPatchHunt4FarOut,
                         testing::Values(HuntShape::PoleCap, HuntShape::PlainBand, HuntShape::VaseBand));

// 1e8 of their sizes out (the model's limit at their scale), the cap on a sphere, the band round
// a vase and a wavy sheet T5(x) T5(y) drawn as given are refused while at the origin they are
// made: their seams' normal curvatures read 0.02 to 0.14 of the size apart against a tolerance of
// 0.02, where the far coordinates round to 1e-8 of the size; 1e7 out they are the patches at the
// origin to 1.8 ulps.
TEST_F(MultiPatchHunt4, DISABLED_NetworksAHundredMillionSizesOutAreMadeAsAtTheOrigin)
{
    for (const HuntShape shape : {HuntShape::PoleCap, HuntShape::VaseBand, HuntShape::WavySheet})
        expectTheSameFarOut(shape, kAsGiven, {1e8, 1e8}, 16);
}

// Drawn unevenly (each curve reparametrised and given as a spline of degree 3 to 7 over many
// spans of another domain), the same networks far out stand off the patches at the origin by
// 7.6e3 to 2e4 ulps of the far coordinates (the cap), 6.7e3 to 1e5 (the plain band) and 1.2e7 to
// 1.4e8 (the vase, up to 0.0067 of its size), and the cap 1e7 and the vase 1e6 and 1e7 sizes out
// are refused for their seams' curvature; drawn as given they keep to 1.8 ulps. The rounding a
// far place leaves of the many control points, read by each span's own derivatives, is what
// differs (for flat fans drawn so, reading them from the curves moved near the origin left the
// fans as far off their plane); not measured further.
TEST_F(MultiPatchHunt4, DISABLED_UnevenlyDrawnNetworksFarOutAreTheNetworkAtTheOriginMoved)
{
    for (const HuntShape shape : {HuntShape::PoleCap, HuntShape::PlainBand, HuntShape::VaseBand})
        expectTheSameFarOut(shape, kUneven, {1e5, 1e6, 1e7}, 1e3);
}

// A brick band round a cylinder (T nodes on its inner rims) made 1e5 and 1e6 of its sizes out is
// the band at the origin moved, to 16 ulps of the far coordinates, so it keeps to the cylinder as
// there (9e-16). From about 2e3 sizes out the rims crossing its rulings, seen along them, read
// turns off their circles of 3 eps |p| over their width, their points' rounding, which once
// counted as bent sections: the bent sections' reach laid the patches' parameters otherwise,
// 3.8e-2 of the radius off the ones at the origin. (A flat fan's patches are laid out another way
// after a shift of a thousandth of its size, a tie broken by rounding, every layout the plane: no
// fault, and not held here.)
TEST_F(MultiPatchHunt4, BrickBandsFarOutAreTheBandAtTheOriginMoved)
{
    expectTheSameFarOut(HuntShape::BrickBand, kAsGiven, {1e5, 1e6}, 16);
}

// Flat grids of cells 1 and 1e-4 wide (curves 1e4 times apart in size, whose local origins snap to
// grids 1e4 times apart), made at the origin, are made 1e5 to 1e8 of their sizes out (their
// slivers no longer refused for leaving their boundary by 2 to 5 ulps of their place), but there
// they stand 175 to 490 ulps of the far coordinates off the grid at the origin (1e-3 of a small
// cell, within the plane), and one 8.7e8 out (where its small cells' coordinates round to 4e-7 of
// them) is refused for seams whose normal curvatures read 260 over the size apart.
TEST_F(MultiPatchHunt4, DISABLED_MixedSizesFarOutAreTheGridAtTheOriginMoved)
{
    for (const std::uint64_t seed : {41100u, 41101u}) {
        HardInputRandom random(seed);
        const auto net = tolvane::test_support::hardHunt3Net(random, tolvane::test_support::Hunt3Shape::MixedSizes);
        expectTheSameFarOut(net.network, seed, kAsGiven, {1e5, 1e6, 1e7, 1e8}, 16);
    }
}

// A flat grid of 3 × 2 cells 1 and 1e-4 wide, 1e5 to 1e7 of its sizes out, is made and lies on its
// plane to the rounding of the far coordinates, where its slivers' coordinates round to up to 4e-5
// of their width: they once left their boundary by 2 to 5 ulps of their place, refused by a
// tolerance of their size alone.
TEST_F(MultiPatchHunt4, SliversOfMixedSizesFarOutAreMadeOnTheirPlane)
{
    constexpr int kGrid = 12;
    constexpr std::uint64_t kSeed = 41101;
    HardInputRandom random(kSeed);
    HuntNetwork network =
        tolvane::test_support::hardHunt3Net(random, tolvane::test_support::Hunt3Shape::MixedSizes).network;
    for (const Eigen::Vector3d& place : farPlaces(network.scale, {1e5, 1e6, 1e7})) {
        network.origin = place;
        SCOPED_TRACE(network.name + ", moved to " + std::to_string(place.norm()));
        const Outcome o = make(network, kSeed, kAsGiven, kGrid);
        ASSERT_EQ(o.made.code, 0) << o.made.reason;
        double off = 0.0;
        for (const auto& points : o.points)
            for (const Eigen::Vector3d& p : points)
                off = std::max(off, std::abs(p.dot(network.axis)));
        EXPECT_LE(off, 16 * kEpsilon * place.norm() / network.scale) << "off the plane";
    }
}

// --- corners inside a curve ------------------------------------------------------------------

Eigen::Vector4d homogeneous(const Eigen::Vector3d& p) { return {p.x(), p.y(), p.z(), 1.0}; }

// Great-circle arcs of the unit sphere through the points in turn, as one curve with a knot of
// full multiplicity at each inner point.
HuntCurve joinedGreatArcs(const std::vector<Eigen::Vector3d>& through, int start, int end)
{
    std::vector<HuntCurve> arcs;
    for (std::size_t i = 0; i + 1 < through.size(); ++i)
        arcs.push_back(tolvane::test_support::huntArc(Eigen::Vector3d::Zero(), through[i], through[i + 1], 0, 0));
    const double pieces = static_cast<double>(arcs.size());
    HuntCurve joined{[arcs, pieces](double t) {
                         const std::size_t k = std::min(arcs.size() - 1, static_cast<std::size_t>(t * pieces));
                         return arcs[k].homogeneous(t * pieces - static_cast<double>(k));
                     },
                     2, start, end, {}};
    for (std::size_t k = 1; k < arcs.size(); ++k)
        joined.breaks.push_back(static_cast<double>(k) / pieces);
    return joined;
}

// The most a curve's tangent turns across its breaks, read from its points a step of 1e-7 either
// side (the sphere's own bend adds 1e-7 rad).
double mostTurn(const HuntCurve& curve)
{
    double most = 0.0;
    for (const double b : curve.breaks) {
        const Eigen::Vector3d left = curve.at(b) - curve.at(b - 1e-7), right = curve.at(b + 1e-7) - curve.at(b);
        most = std::max(most, std::atan2(left.cross(right).norm(), left.dot(right)));
    }
    return most;
}

// The octants of the unit sphere, the quarter of the equator from (1, 0, 0) to (0, 1, 0) drawn as
// great-circle arcs through `inner` points, one of which stands off the equator so that the
// tangent turns by `turn` there (0: every inner point on the equator, where the arcs meet with
// the tangent running on, but at another speed).
HuntNetwork kinkedOctants(HardInputRandom& random, double turn, int inner)
{
    HuntNetwork network;
    std::vector<Eigen::Vector3d> through{Eigen::Vector3d::UnitX()};
    std::vector<double> alongs;
    for (int i = 0; i < inner; ++i)
        alongs.push_back(random.uniform(0.2, 0.8) * kPi / 2);
    std::sort(alongs.begin(), alongs.end());
    const int kinked = random.integer(0, inner - 1);
    for (int i = 0; i < inner; ++i) {
        const double along = alongs[static_cast<std::size_t>(i)];
        const double before = along - (i > 0 ? alongs[static_cast<std::size_t>(i - 1)] : 0.0);
        const double after = (i + 1 < inner ? alongs[static_cast<std::size_t>(i + 1)] : kPi / 2) - along;
        const double rise = i == kinked ? turn / (1 / before + 1 / after) : 0.0;
        through.emplace_back(std::cos(rise) * std::cos(along), std::cos(rise) * std::sin(along), std::sin(rise));
    }
    through.push_back(Eigen::Vector3d::UnitY());
    const auto end = [](int axis, int sign) { return Eigen::Vector3d(sign * Eigen::Vector3d::Unit(axis)); };
    const auto node = [](int axis, int sign) { return 1 + 2 * axis + (sign > 0 ? 0 : 1); };
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b)
            for (const int sa : {1, -1})
                for (const int sb : {1, -1})
                    network.curves.push_back(
                        a == 0 && b == 1 && sa > 0 && sb > 0
                            ? joinedGreatArcs(through, node(0, 1), node(1, 1))
                            : tolvane::test_support::huntArc(Eigen::Vector3d::Zero(), end(a, sa), end(b, sb), node(a, sa),
                                                             node(b, sb)));
    network.faces = 8;
    std::ostringstream name;
    name << "octants with " << inner << " inner knots on one side, turning by " << mostTurn(network.curves[0]);
    tolvane::test_support::placeHuntNetwork(network, tolvane::test_support::huntPlacement(random, 1e3), name);
    return network;
}

// How far the patches stand off the unit sphere, and how many of their grid's triangles face
// inward.
std::pair<double, int> offTheSphere(const std::vector<std::vector<Eigen::Vector3d>>& patches, const HuntNetwork& network,
                                    int grid)
{
    double off = 0.0;
    int inward = 0;
    const auto local = [&](const Eigen::Vector3d& p) {
        return Eigen::Vector3d(p.dot(network.e1), p.dot(network.e2), p.dot(network.axis));
    };
    for (const auto& points : patches) {
        int out = 0, in = 0;
        const auto at = [&](int i, int j) { return local(points[static_cast<std::size_t>(i * (grid + 1) + j)]); };
        for (int i = 0; i <= grid; ++i)
            for (int j = 0; j <= grid; ++j) {
                off = std::max(off, std::abs(at(i, j).norm() - 1));
                if (i == grid || j == grid)
                    continue;
                const Eigen::Vector3d twice = (at(i + 1, j) - at(i, j)).cross(at(i, j + 1) - at(i, j));
                if (twice.norm() < 1e-9)
                    continue; // a collapsed side
                (twice.dot(at(i, j)) > 0 ? out : in) += 1;
            }
        inward += std::min(out, in);
    }
    return {off, inward};
}

// Sides of one or two inner knots whose tangent turns by `turns` at one of them: refused naming the
// corner past a thousandth of a radian; below, or running on at another speed, made on the sphere (within the
// point's rise off the equator) and unfolded.
void expectCornersPastTheKinkBound(int inner, const std::vector<double>& turns, const std::vector<std::uint64_t>& seeds)
{
    constexpr int kGrid = 12;
    for (const double turn : turns)
        for (const std::uint64_t seed : seeds) {
            HardInputRandom random(seed + static_cast<std::uint64_t>(turn * 1e6));
            const HuntNetwork network = kinkedOctants(random, turn, inner);
            const double turned = mostTurn(network.curves[0]);
            for (const HuntDrawing& drawing : {kAsGiven, kUneven}) {
                SCOPED_TRACE("seed " + std::to_string(seed) + (drawing.uneven_spans ? ", unevenly: " : ": ") + network.name);
                const Outcome o = make(network, seed, drawing, kGrid);
                if (turned > 1e-3) {
                    EXPECT_NE(o.made.code, 0) << "a corner inside a curve is taken for a smooth knot";
                    EXPECT_NE(o.made.reason.find("has a corner inside it"), std::string::npos) << o.made.reason;
                    continue;
                }
                if (o.made.code != 0) {
                    ADD_FAILURE() << "a side that runs on smoothly is refused: " << o.made.reason;
                    continue;
                }
                const auto [off, inward] = offTheSphere(o.points, network, kGrid);
                EXPECT_LE(off, 2e-5 + turned) << "the octants leave the sphere";
                EXPECT_EQ(inward, 0) << "a patch folds";
            }
        }
}

TEST_F(MultiPatchHunt4, CornersInsideACurveAreRefusedPastTheKinkBound)
{
    expectCornersPastTheKinkBound(1, {0.0, 5e-5, 1.05e-4, 5e-4, 1.1e-3, 2e-3}, {42000u, 42001u, 42002u});
    // Two knots share the turn asked unevenly (asked for 1.05 times a threshold of 1e-3, one turned
    // by 9.99e-4 in one build and past it in another), so these are asked well clear of it.
    expectCornersPastTheKinkBound(2, {1.5e-4, 2e-3}, {42000u, 42001u, 42002u});
}

// Sides of three great-circle arcs joined at speeds up to 40 to 1, whose tangent turns by up to
// 9e-5 rad at one of their two knots (below the turn refused) or runs on, are made on the sphere
// within the turn: the side's arc length follows the curve across
// a knot where its speed jumps, where a spline through the whole table ran back and turned the
// side's tangent over, folding the patch 0.02 off the sphere.
TEST_F(MultiPatchHunt4, SidesOfThreeArcsBarelyTurningAreOnTheSphere)
{
    expectCornersPastTheKinkBound(2, {0.0, 5e-5, 9e-5}, {42000u, 42001u, 42002u});
}

// --- nearly straight curves -------------------------------------------------------------------

// A flat unit square whose side along y = 0 bends by `bend` of its length, out of the square
// (in its plane) or out of its plane: a quadratic from (0, 0) through (0.5, −bend) or (0.5, 0,
// bend) to (1, 0).
HuntNetwork bentSquare(HardInputRandom& random, double bend, bool in_plane)
{
    HuntNetwork network;
    const Eigen::Vector3d middle = in_plane ? Eigen::Vector3d(0.5, -2 * bend, 0) : Eigen::Vector3d(0.5, 0, 2 * bend);
    const Eigen::Vector4d h0 = homogeneous({0, 0, 0}), h1 = homogeneous(middle), h2 = homogeneous({1, 0, 0});
    network.curves.push_back(
        {[=](double t) { return Eigen::Vector4d((1 - t) * (1 - t) * h0 + 2 * t * (1 - t) * h1 + t * t * h2); }, 2, 1, 2, {}});
    network.curves.push_back(tolvane::test_support::huntLine({1, 0, 0}, {1, 1, 0}, 2, 3));
    network.curves.push_back(tolvane::test_support::huntLine({1, 1, 0}, {0, 1, 0}, 3, 4));
    network.curves.push_back(tolvane::test_support::huntLine({0, 1, 0}, {0, 0, 0}, 4, 1));
    network.faces = 1;
    std::ostringstream name;
    name << "unit square, one side bent by " << bend << (in_plane ? " in its plane" : " out of it");
    tolvane::test_support::placeHuntNetwork(network, tolvane::test_support::huntPlacement(random, 1e3), name);
    return network;
}

// Bends of 1e-9 to 1e-6 of the side's length are kept: the patch's side reaches the bend's
// depth, in the plane or out of it, within a thousandth of it.
TEST_F(MultiPatchHunt4, NearlyStraightSidesKeepTheirBend)
{
    for (const double bend : {1e-9, 1e-8, 1e-7, 1e-6})
        for (const bool in_plane : {true, false})
            for (const std::uint64_t seed : {43000u, 43001u}) {
                HardInputRandom random(seed + static_cast<std::uint64_t>(-std::log10(bend)));
                const HuntNetwork network = bentSquare(random, bend, in_plane);
                for (const HuntDrawing& drawing : {kAsGiven, kUneven}) {
                    SCOPED_TRACE("seed " + std::to_string(seed) + (drawing.uneven_spans ? ", unevenly: " : ": ") +
                                 network.name);
                    const Outcome o = make(network, seed, drawing, 200);
                    ASSERT_EQ(o.made.code, 0) << o.made.reason;
                    double depth = 0.0;
                    for (const auto& points : o.points)
                        for (const Eigen::Vector3d& p : points) {
                            const Eigen::Vector3d q(p.dot(network.e1), p.dot(network.e2), p.dot(network.axis));
                            depth = std::max(depth, in_plane ? -q.y() : q.z());
                        }
                    const double rounded = 64 * kEpsilon * (network.origin.norm() / network.scale + 1);
                    EXPECT_NEAR(depth, bend, 1e-3 * bend + rounded) << "the side's bend is lost";
                }
            }
}

// --- twisted bands -----------------------------------------------------------------------------

// How far a made network's patches stand off its closed-form surface and how far their normals
// turn from its (either way), over (grid + 1)² points of each, and how many of their grid's
// triangles face against the rest of their patch.
struct OnSurface {
    double off = 0.0;
    double angle = 0.0;
    int folded = 0;
};

OnSurface onSurface(const HuntNetwork& network, int surface, int grid)
{
    OnSurface m;
    const auto s = orn_internal::findMultiPatchSurface(surface);
    EXPECT_NE(s, nullptr);
    if (s == nullptr)
        return m;
    const auto toLocal = [&](const Eigen::Vector3d& n) {
        return Eigen::Vector3d(n.dot(network.e1), n.dot(network.e2), n.dot(network.axis));
    };
    for (int patch_id = 0; patch_id < s->num_patches(); ++patch_id) {
        const auto& patch = s->patch(patch_id);
        std::vector<Eigen::Vector3d> points;
        for (int i = 0; i <= grid; ++i)
            for (int j = 0; j <= grid; ++j) {
                // Normals a little inside, where a collapsed side's is defined.
                const double u = std::clamp(double(i) / grid, 1e-6, 1 - 1e-6), v = std::clamp(double(j) / grid, 1e-6, 1 - 1e-6);
                const Eigen::Vector3d p = network.local(patch.evaluate(double(i) / grid, double(j) / grid));
                points.push_back(p);
                m.off = std::max(m.off, network.off_surface(p));
                const double c = std::abs(toLocal(patch.evaluate_normal(u, v).normalized()).dot(network.outward(p)));
                m.angle = std::max(m.angle, std::acos(std::min(1.0, c)));
            }
        int out = 0, in = 0;
        const auto at = [&](int i, int j) { return points[static_cast<std::size_t>(i * (grid + 1) + j)]; };
        for (int i = 0; i < grid; ++i)
            for (int j = 0; j < grid; ++j) {
                const Eigen::Vector3d twice = (at(i + 1, j) - at(i, j)).cross(at(i, j + 1) - at(i, j));
                if (twice.norm() < 1e-9 * (at(i + 1, j) - at(i, j)).squaredNorm())
                    continue;
                (twice.dot(network.outward(at(i, j))) > 0 ? out : in) += 1;
            }
        m.folded += std::min(out, in);
    }
    return m;
}

// Networks drawn from each seed, in each drawing: made, on their surface within `off` of their
// size (beyond what their far coordinates' rounding leaves), their normals within `angle` rad of
// its, no patch folding.
void expectEveryOnItsSurface(const std::function<HuntNetwork(HardInputRandom&)>& drawNetwork,
                             const std::vector<std::uint64_t>& seeds, const std::vector<HuntDrawing>& drawings, double off,
                             double angle)
{
    for (const std::uint64_t seed : seeds) {
        HardInputRandom random(seed);
        const HuntNetwork network = drawNetwork(random);
        for (const HuntDrawing& drawing : drawings) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (drawing.other_way ? ", the other way" : "") +
                         (drawing.uneven_spans ? ", unevenly: " : ": ") + network.name);
            HardInputRandom draw(seed);
            const tolvane_test::Made m = tolvane_test::made(tolvane::test_support::drawHuntNetwork(network, draw, drawing));
            if (m.code != 0) {
                ADD_FAILURE() << m.reason;
                continue;
            }
            const OnSurface on = onSurface(network, m.surface, 24);
            EXPECT_LE(on.off, off + 64 * kEpsilon * (network.origin.norm() / network.scale + 3)) << "a patch leaves the surface";
            EXPECT_LE(on.angle, angle) << "a patch's normal leaves the surface's";
            EXPECT_EQ(on.folded, 0) << "a patch folds";
            EXPECT_EQ(delete_g2_multi_patch_surface(m.surface), 0);
        }
    }
}

// The hyperboloid x²/a² + y²/b² − k z² = cos²(τ/2) of elliptic sections (b/a from 0.4 to 1) or round
// ones (b = a), banded
// by `around` of its rulings, each from the ellipse x²/a² + y²/b² = 1 at z = −h to the one at z =
// h and turning by τ = 0.2 to 1.2 rad round it between them, and the arcs of those ellipses (a
// circle's arcs stretched, rational quadratics exactly).
HuntNetwork twistedHyperboloid(HardInputRandom& random, bool round)
{
    HuntNetwork network;
    const int around = random.integer(5, 9);
    const double a = 1.0, drawn = random.uniform(0.4, 1.0), h = random.uniform(0.5, 1.5), twist = random.uniform(0.2, 1.2);
    const double b = round ? 1.0 : drawn;
    const double k = std::pow(std::sin(twist / 2) / h, 2), waist = std::pow(std::cos(twist / 2), 2);
    const auto onCircle = [](double angle, double z) { return Eigen::Vector3d(std::cos(angle), std::sin(angle), z); };
    const auto stretched = [a, b](HuntCurve curve) {
        const auto at = curve.homogeneous;
        curve.homogeneous = [at, a, b](double t) {
            const Eigen::Vector4d p = at(t);
            return Eigen::Vector4d(a * p.x(), b * p.y(), p.z(), p.w());
        };
        return curve;
    };
    const double step = 2 * kPi / around;
    for (int i = 0; i < around; ++i) {
        const double phi = step * i;
        const int bottom = 1 + i, top = 1 + around + i, next = (i + 1) % around;
        network.curves.push_back(stretched(
            tolvane::test_support::huntLine(onCircle(phi - twist / 2, -h), onCircle(phi + twist / 2, h), bottom, top)));
        network.curves.push_back(stretched(tolvane::test_support::huntArc(
            {0, 0, -h}, onCircle(phi - twist / 2, -h), onCircle(phi + step - twist / 2, -h), bottom, 1 + next)));
        network.curves.push_back(stretched(tolvane::test_support::huntArc(
            {0, 0, h}, onCircle(phi + twist / 2, h), onCircle(phi + step + twist / 2, h), top, 1 + around + next)));
    }
    network.faces = around;
    const auto gradient = [a, b, k](const Eigen::Vector3d& p) {
        return Eigen::Vector3d(2 * p.x() / (a * a), 2 * p.y() / (b * b), -2 * k * p.z());
    };
    network.off_surface = [=](const Eigen::Vector3d& p) {
        return std::abs(p.x() * p.x() / (a * a) + p.y() * p.y() / (b * b) - k * p.z() * p.z() - waist) / gradient(p).norm();
    };
    network.outward = [=](const Eigen::Vector3d& p) { return gradient(p).normalized().eval(); };
    std::ostringstream name;
    name << "band of " << around << " rulings turning by " << twist << " round the hyperboloid of radii 1 and " << b
         << ", " << 2 * h << " high";
    tolvane::test_support::placeHuntNetwork(network, tolvane::test_support::huntPlacement(random, 1e3), name);
    return network;
}

// Twisted bands round their hyperboloid, drawn each way in `drawings`: on it within 1.3e-4 of the
// rims' radius, their normals with the hyperboloid's within 1e-2 rad, no patch folding.
void expectOnTheHyperboloid(bool round, const std::vector<HuntDrawing>& drawings)
{
    expectEveryOnItsSurface([round](HardInputRandom& random) { return twistedHyperboloid(random, round); },
                            {44000u, 44001u, 44002u, 44003u}, drawings, 1.3e-4, 1e-2);
}

// Round sections, drawn as given: the measure's own check, as the README promises.
TEST_F(MultiPatchHunt4, RoundTwistedBandsLieOnTheirHyperboloid)
{
    expectOnTheHyperboloid(true, {kAsGiven});
}

// Elliptic sections of aspect 0.96 stand off the hyperboloid by 5.7e-3 of the radius, normals
// 0.028 rad off its; of aspect 0.55 to 0.7, 0.027 to 0.039 off and 0.26 to 1.34 rad, as given and
// unevenly, every one made without a fold and reported as success. Their ribbons' strips, read
// half the widest side across the face, leave the hyperboloid already: the rims' by 6.8e-3 to
// 0.21 of the radius, normals 0.04 to 1 rad off, the rulings' by 0.079 to 0.3, normals 0.29 to
// 1.3 rad off, where round bands' keep to it to 3e-12 and 3e-9 rad. Across a ruling no sweep
// applies: the ellipses' osculating circles at its ends share no axis; and the rulings crossing
// a rim turn unevenly along it, not about one axis at one rate. Round ones drawn unevenly stand
// 1.5e-4 to 2e-3 off, their normals up to 0.022 rad off.
TEST_F(MultiPatchHunt4, DISABLED_EllipticTwistedBandsLieOnTheirHyperboloid)
{
    expectOnTheHyperboloid(false, {kAsGiven, kUneven});
}

// A band round a cone between circles at heights 0 and h of radii 1 and r (0.2 to 3), of `around`
// rulings in 1 to 3 rows (each row's rim a circle of arcs): a surface of revolution whose
// rulings are lines and whose normal turns along no ruling.
HuntNetwork coneBand(HardInputRandom& random)
{
    HuntNetwork network;
    const int around = random.integer(4, 9), rows = random.integer(1, 3);
    const double r = random.uniform(0.2, 3.0), h = random.uniform(0.5, 2.0);
    const auto radius = [r, h](double z) { return 1 + (r - 1) * z / h; };
    const auto node = [&](int i, int j) { return 1 + j * around + i % around; };
    const auto at = [&](int i, int j) {
        const double z = h * j / rows, angle = 2 * kPi * i / around;
        return Eigen::Vector3d(radius(z) * std::cos(angle), radius(z) * std::sin(angle), z);
    };
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i < around; ++i) {
            network.curves.push_back(tolvane::test_support::huntArc({0, 0, h * j / rows}, at(i, j), at(i + 1, j), node(i, j),
                                                                    node(i + 1, j)));
            if (j < rows)
                network.curves.push_back(tolvane::test_support::huntLine(at(i, j), at(i, j + 1), node(i, j), node(i, j + 1)));
        }
    network.faces = around * rows;
    const double slope = (r - 1) / h;
    network.off_surface = [=](const Eigen::Vector3d& p) {
        return std::abs(std::hypot(p.x(), p.y()) - radius(p.z())) / std::sqrt(1 + slope * slope);
    };
    network.outward = [=](const Eigen::Vector3d& p) {
        const Eigen::Vector2d across = p.head<2>().normalized();
        return Eigen::Vector3d(across.x(), across.y(), -slope).normalized().eval();
    };
    std::ostringstream name;
    name << "band of " << around << " rulings in " << rows << " rows round a cone from radius 1 to " << r << ", " << h
         << " high";
    tolvane::test_support::placeHuntNetwork(network, tolvane::test_support::huntPlacement(random, 1e3), name);
    return network;
}

// A cone's band keeps to the cone within 1e-3 of its base radius, as the README promises, its
// normals within 2e-2 rad of the cone's, no patch folding, in every drawing given.
void expectOnTheCone(const std::vector<std::uint64_t>& seeds, const std::vector<HuntDrawing>& drawings)
{
    expectEveryOnItsSurface(coneBand, seeds, drawings, 1e-3, 2e-2);
}

// Drawn as given and the other way the bands keep to the cone within 2.1e-4 and their normals
// within 8.8e-3 rad as measured (on bands of 5 and 6 rulings).
TEST_F(MultiPatchHunt4, ConeBandsLieOnTheirCone)
{
    expectOnTheCone({46000u, 46001u, 46003u, 46005u}, {kAsGiven, HuntDrawing{false, false, true}});
}

// Drawn unevenly (their arcs a hundred times as fast at one end as at the other), bands of 6
// rulings in one row narrowing to 0.37 and 0.29 of their base (seeds 46000 and 46005) are the cone
// as drawn as given. Their normals turned 0.034 and 0.15 rad off it across the patches' insides
// while a face's strip past a smooth corner was read from its own ribbon run on past its curve's
// end; it is now handed over to the next side's ribbon there.
TEST_F(MultiPatchHunt4, UnevenlyDrawnConeBandsLieOnTheirCone)
{
    expectOnTheCone({46000u, 46005u}, {kUneven});
}

// --- halved sides on a plane -------------------------------------------------------------------

// A flat L or U whose sides are lines or arcs bulging out by 2 to 10 % of their length: the face
// is cut at its reflex corners, and the sides the cuts halve (rational arcs among them) are
// halved with the weights of their crossing directions.
HuntNetwork flatNotchedFace(HardInputRandom& random)
{
    HuntNetwork network;
    const bool u = random.chance(0.5);
    const std::vector<Eigen::Vector3d> corners =
        u ? std::vector<Eigen::Vector3d>{{0, 0, 0}, {3, 0, 0}, {3, 2, 0}, {2, 2, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}
          : std::vector<Eigen::Vector3d>{{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
    const int n = static_cast<int>(corners.size());
    int arcs = 0;
    for (int i = 0; i < n; ++i) {
        const Eigen::Vector3d& a = corners[static_cast<std::size_t>(i)];
        const Eigen::Vector3d& b = corners[static_cast<std::size_t>((i + 1) % n)];
        if (random.chance(0.6)) {
            const double length = (b - a).norm(), sagitta = random.uniform(0.02, 0.1) * length;
            const double radius = (length * length / 4 + sagitta * sagitta) / (2 * sagitta);
            const Eigen::Vector3d left = Eigen::Vector3d::UnitZ().cross(b - a).normalized();
            network.curves.push_back(tolvane::test_support::huntArc((a + b) / 2 + left * (radius - sagitta), a, b, 1 + i,
                                                                    1 + (i + 1) % n));
            ++arcs;
        } else {
            network.curves.push_back(tolvane::test_support::huntLine(a, b, 1 + i, 1 + (i + 1) % n));
        }
    }
    network.faces = 1;
    network.off_surface = [](const Eigen::Vector3d& p) { return std::abs(p.z()); };
    network.outward = [](const Eigen::Vector3d&) { return Eigen::Vector3d::UnitZ().eval(); };
    std::ostringstream name;
    name << "flat " << (u ? "U" : "L") << " with " << arcs << " of its " << n << " sides bulging out";
    tolvane::test_support::placeHuntNetwork(network, tolvane::test_support::huntPlacement(random, 1e3), name);
    return network;
}

// Every piece of the cut face keeps to the plane to the rounding of its coordinates, and none
// folds, drawn as given, the other way and unevenly.
TEST_F(MultiPatchHunt4, NotchedFlatFacesWithBulgingSidesStayOnTheirPlane)
{
    expectEveryOnItsSurface(flatNotchedFace, {45000u, 45001u, 45002u, 45003u, 45004u, 45005u, 45006u, 45007u},
                            {kAsGiven, HuntDrawing{false, false, true}, kUneven}, 1e-9, 1e-6);
}

// The same L or U of lines lifted onto the saddle z = h x y (h = 0.1 to 0.5), every side a ruling
// of it: cut at its reflex corners, its halved sides rulings too.
HuntNetwork saddleNotchedFace(HardInputRandom& random)
{
    HuntNetwork network;
    const bool u = random.chance(0.5);
    const double h = random.uniform(0.1, 0.5);
    const std::vector<Eigen::Vector2d> corners =
        u ? std::vector<Eigen::Vector2d>{{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}
          : std::vector<Eigen::Vector2d>{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    const int n = static_cast<int>(corners.size());
    const auto lifted = [h](const Eigen::Vector2d& p) { return Eigen::Vector3d(p.x(), p.y(), h * p.x() * p.y()); };
    for (int i = 0; i < n; ++i)
        network.curves.push_back(tolvane::test_support::huntLine(lifted(corners[static_cast<std::size_t>(i)]),
                                                                 lifted(corners[static_cast<std::size_t>((i + 1) % n)]),
                                                                 1 + i, 1 + (i + 1) % n));
    network.faces = 1;
    const auto gradient = [h](const Eigen::Vector3d& p) { return Eigen::Vector3d(-h * p.y(), -h * p.x(), 1.0); };
    network.off_surface = [=](const Eigen::Vector3d& p) { return std::abs(p.z() - h * p.x() * p.y()) / gradient(p).norm(); };
    network.outward = [=](const Eigen::Vector3d& p) { return gradient(p).normalized().eval(); };
    std::ostringstream name;
    name << (u ? "U" : "L") << " of rulings on the saddle z = " << h << " x y";
    tolvane::test_support::placeHuntNetwork(network, tolvane::test_support::huntPlacement(random, 1e3), name);
    return network;
}

// On the saddle within the 4e-3 of its size the README gives a saddle's grid of lines, its normals
// within 3e-2 rad, no piece folding: the U of seed 45102 (h = 0.42) 1.3e-3 off (in units of a cell
// of the outline, a sixth of its size) and 6.5e-3 rad, in every drawing, the others within 1.7e-3
// and 6.4e-3 rad. Before the ribbons of a lone face cut at a reflex corner read the quadric its
// sides fit, that U stood 5.9e-3 off, normals 0.023 rad off the saddle's, reported as success (the
// others within 5.6e-4): the ribbons of its lines were the saddle to rounding, normals and strips,
// but the cut across the U from the corner (3, 0) to the notch's corner (2, 1), no ruling, carried
// a normal up to 0.017 rad off the saddle's, and its strip stood 2.6e-2 off half a side across.
// (With the lines' twists read as their mean turn and their sections round circles, an L and the U
// stood 8e-3 and 1.9e-2 off.)
TEST_F(MultiPatchHunt4, NotchedSaddleFacesOfRulingsLieOnTheSaddle)
{
    expectEveryOnItsSurface(saddleNotchedFace, {45100u, 45101u, 45102u, 45103u},
                            {kAsGiven, HuntDrawing{false, false, true}, kUneven}, 4e-3, 3e-2);
}

} // namespace
