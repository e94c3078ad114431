// G2 multi-patch surfaces and N-sided fills over classes of input the other tests do not draw,
// each judged by its own truth: the closed-form surface its curves lie on, measured over every
// cell of every patch and across every seam between patches (their gap and the angle of their
// normals, found from each patch's side to the nearest point of the other's); refusals where no
// surface without a fold or an apex passes through the curves; and the same input drawn the
// other way (every curve reversed, the nodes renumbered, the curves listed in another order).

#include "interface/multipatch/multipatch_registry.h"
#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "multipatch/multi_patch_surface.h"
#include "multipatch/network_fixtures.h"
#include "support/hard_hunt3.h"
#include "surfaces/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::HuntDrawing;
using tolvane::test_support::Hunt3Loop;
using tolvane::test_support::Hunt3LoopShape;
using tolvane::test_support::Hunt3Net;
using tolvane::test_support::Hunt3Shape;
using tolvane::test_support::HuntNetwork;

class MultiPatchHunt3 : public tolvane_test::RegistryTest {};

// What the patches do, in units of the network's size, over grid × grid cells each: how far they
// stand off the surface and beyond the boundary, their area, the most their normal leaves the
// surface's (either way), how many of the cells' triangles face against the rest of their patch,
// and how many patches face against the rest; and across the seams (where a patch's side lies
// within 1e-6 of the size of another's), how far apart they are and the most their normals
// differ there (either way).
struct Measure {
    int faces = 0;
    double off = 0.0;
    double outside = 0.0;
    double area = 0.0;
    double normal_angle = 0.0;
    int folded_triangles = 0;
    int patches_turned = 0;
    int seam_samples = 0;
    double seam_gap = 0.0;
    double seam_angle = 0.0;
};

struct Side {
    const tolvane::g2_system::gregory_patch::GregoryPatch* patch;
    int patch_index;
    int side; // 0 v = 0, 1 u = 1, 2 v = 1, 3 u = 0
    Eigen::Vector2d uv(double t) const
    {
        switch (side) {
        case 0: return {t, 0.0};
        case 1: return {1.0, t};
        case 2: return {t, 1.0};
        default: return {0.0, t};
        }
    }
    Eigen::Vector3d at(double t) const { return patch->evaluate(uv(t).x(), uv(t).y()); }
};

// The normal across a seam is read a little inside the patch, where a collapsed side's normal is
// defined.
Eigen::Vector3d sideNormal(const Side& s, double t)
{
    const Eigen::Vector2d p = s.uv(std::clamp(t, 1e-6, 1 - 1e-6));
    const Eigen::Vector2d in(p.x() == 0.0 ? 1e-6 : p.x() == 1.0 ? 1 - 1e-6 : p.x(),
                             p.y() == 0.0 ? 1e-6 : p.y() == 1.0 ? 1 - 1e-6 : p.y());
    return s.patch->evaluate_normal(in.x(), in.y()).normalized();
}

Measure measure(const HuntNetwork& network, int surface, int grid)
{
    Measure m;
    const auto s = orn_internal::findMultiPatchSurface(surface);
    EXPECT_NE(s, nullptr);
    if (s == nullptr)
        return m;
    m.faces = s->num_faces();
    const auto toLocal = [&](const Eigen::Vector3d& n) {
        return Eigen::Vector3d(n.dot(network.e1), n.dot(network.e2), n.dot(network.axis));
    };
    int patches_out = 0, patches_in = 0;
    std::vector<Side> sides;
    for (int patch_id = 0; patch_id < s->num_patches(); ++patch_id) {
        const auto& p = s->patch(patch_id);
        for (int side = 0; side < 4; ++side)
            sides.push_back({&p, patch_id, side});
        std::vector<Eigen::Vector3d> points;
        for (int i = 0; i <= grid; ++i)
            for (int j = 0; j <= grid; ++j) {
                const double u = double(i) / grid, v = double(j) / grid;
                const Eigen::Vector3d a = network.local(p.evaluate(u, v));
                points.push_back(a);
                m.off = std::max(m.off, network.off_surface(a));
                m.outside = std::max(m.outside, network.outside(a));
                if (i > 0 && i < grid && j > 0 && j < grid) {
                    const double c = std::abs(toLocal(p.evaluate_normal(u, v).normalized()).dot(network.outward(a)));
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
                    // Slivers along a collapsed side carry no direction.
                    if (twice.norm() < 1e-6 * longest * longest)
                        continue;
                    const double facing = twice.dot(network.outward((x + y + z) / 3));
                    if (facing > 1e-9 * twice.norm())
                        ++out;
                    else if (facing < -1e-9 * twice.norm())
                        ++in;
                }
            }
        m.folded_triangles += std::min(out, in);
        if (out != in)
            (out > in ? patches_out : patches_in) += 1;
    }
    m.patches_turned = std::min(patches_out, patches_in);

    // Every side sampled; each sample's nearest point on each other patch's side that comes near
    // it is refined along that side, and the nearest of them within 1e-6 of the size is its seam.
    constexpr int kSamples = 24, kFine = 4 * kSamples;
    std::vector<std::vector<Eigen::Vector3d>> sampled;
    std::vector<double> spacing;
    for (const Side& side : sides) {
        std::vector<Eigen::Vector3d> row;
        double most = 0.0;
        for (int k = 0; k <= kFine; ++k) {
            row.push_back(network.local(side.at(double(k) / kFine)));
            if (k > 0)
                most = std::max(most, (row[static_cast<std::size_t>(k)] - row[static_cast<std::size_t>(k - 1)]).norm());
        }
        sampled.push_back(row);
        spacing.push_back(most);
    }
    for (std::size_t a = 0; a < sides.size(); ++a)
        for (int k = 1; k < kSamples; ++k) {
            const double t = double(k) / kSamples;
            const Eigen::Vector3d p = sampled[a][static_cast<std::size_t>(4 * k)];
            double nearest = 1e-6;
            std::size_t best = sides.size();
            double best_foot = 0.0;
            for (std::size_t b = 0; b < sides.size(); ++b) {
                if (sides[b].patch_index == sides[a].patch_index)
                    continue;
                std::size_t closest = 0;
                for (std::size_t j = 1; j < sampled[b].size(); ++j)
                    if ((sampled[b][j] - p).norm() < (sampled[b][closest] - p).norm())
                        closest = j;
                if ((sampled[b][closest] - p).norm() > 2 * spacing[b])
                    continue;
                const auto distance = [&](double x) { return (network.local(sides[b].at(x)) - p).norm(); };
                double low = std::max(0.0, (closest - 1.0) / kFine), high = std::min(1.0, (closest + 1.0) / kFine);
                for (int step = 0; step < 60; ++step) {
                    const double l = low + (high - low) / 3, h = high - (high - low) / 3;
                    if (distance(l) < distance(h))
                        high = h;
                    else
                        low = l;
                }
                const double foot = (low + high) / 2;
                if (distance(foot) < nearest) {
                    nearest = distance(foot);
                    best = b;
                    best_foot = foot;
                }
            }
            if (best == sides.size())
                continue;
            ++m.seam_samples;
            m.seam_gap = std::max(m.seam_gap, nearest);
            const double c = std::abs(sideNormal(sides[a], t).dot(sideNormal(sides[best], best_foot)));
            m.seam_angle = std::max(m.seam_angle, std::acos(std::min(1.0, c)));
        }
    return m;
}

// What a far-out place leaves of a point's coordinates, in units of the network's size.
double rounding(const HuntNetwork& network)
{
    return 64 * std::numeric_limits<double>::epsilon() * network.origin.norm() / network.scale;
}

// What a made network must be: its own faces, within its boundary, every patch facing one way
// and all of them alike, on its surface to `off` of its size and its normal to `angle` rad, its
// seams closed and their normals within `seam_angle`, and covering its area to `area_share`.
struct Bounds {
    double off;
    double angle;
    double seam_angle;
    double area_share = 2e-3;
};

void expectOnItsSurface(const HuntNetwork& network, int surface, const Bounds& bounds, int grid)
{
    const Measure m = measure(network, surface, grid);
    const double rounded = rounding(network);
    EXPECT_EQ(m.faces, network.faces);
    EXPECT_LE(m.outside, 1e-9 + rounded) << "a patch leaves the network's boundary";
    EXPECT_LE(m.off, bounds.off + rounded) << "a patch leaves the surface";
    EXPECT_LE(m.normal_angle, bounds.angle) << "a patch's normal leaves the surface's";
    EXPECT_EQ(m.folded_triangles, 0) << "a patch folds";
    EXPECT_EQ(m.patches_turned, 0) << "patches face against each other";
    EXPECT_LE(m.seam_gap, 1e-9 + rounded) << "a seam opens";
    EXPECT_LE(m.seam_angle, bounds.seam_angle) << "the normals break across a seam";
    EXPECT_NEAR(m.area, network.area, bounds.area_share * network.area) << "the patches' area";
}

constexpr HuntDrawing kAsGiven{false, false, false};
constexpr HuntDrawing kOtherWay{false, false, true};
constexpr HuntDrawing kUneven{true, true, false};

// Networks of the shape from several seeds, drawn as given, the other way and unevenly (every
// curve reparametrised and given in many spans over another domain): each is refused where it
// must be, naming the multi-patch surface (or `refusal`), and otherwise made (or, where it or
// every network of the shape `may_refuse`, refused) and on its surface within the bounds.
void expectEveryNetwork(Hunt3Shape shape, const Bounds& bounds,
                        const std::vector<HuntDrawing>& drawings = {kAsGiven, kOtherWay, kUneven},
                        const std::string& refusal = "ulti-patch surface", bool may_refuse = false)
{
    for (const std::uint64_t seed : {31700u, 31701u, 31702u}) {
        HardInputRandom random(seed + 100 * static_cast<std::uint64_t>(shape));
        const Hunt3Net net = tolvane::test_support::hardHunt3Net(random, shape);
        for (const HuntDrawing& drawing : drawings) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (drawing.other_way ? ", the other way" : "") +
                         (drawing.uneven_spans ? ", unevenly" : "") + ": " + net.network.name);
            const tolvane_test::Made m = tolvane_test::made(tolvane::test_support::drawHuntNetwork(net.network, random, drawing));
            if (m.code != 0) {
                EXPECT_TRUE(net.must_refuse || net.may_refuse || may_refuse) << m.reason;
                EXPECT_NE(m.reason.find(refusal), std::string::npos) << m.reason;
                continue;
            }
            EXPECT_FALSE(net.must_refuse) << "made a network no surface passes through";
            expectOnItsSurface(net.network, m.surface, bounds, 16);
            EXPECT_EQ(delete_g2_multi_patch_surface(m.surface), 0);
        }
    }
}

// Lines from a cone's apex to 3 to 7 points round its base, and the base's arcs: no tangent
// plane holds the lines at the apex, which is named.
TEST_F(MultiPatchHunt3, ConeApexIsRefused)
{
    expectEveryNetwork(Hunt3Shape::ConeApex, {0, 0, 0}, {kAsGiven, kOtherWay, kUneven}, "no tangent plane holds");
}

// A face on the side of the unit square, inside it: a half disc whose arcs leave their ends along
// the square's sides, or a rectangle whose sides run along them. The faces lie on each other, a
// fold no surface passes through without turning over.
TEST_F(MultiPatchHunt3, FoldedBackFacesAreRefused)
{
    expectEveryNetwork(Hunt3Shape::FoldBack, {0, 0, 0}, {kOtherWay});
}

// The octants of a sphere with one side drawn as two great-circle arcs meeting at a corner of
// 0.16 to 0.6 rad at a double knot inside one curve: refused naming the curve and the knot. Made,
// the patches took the side as bending smoothly and stood 0.011 to 0.033 of the radius off the
// sphere, their normals 0.04 to 0.15 rad off its (the octants without the corner keep to it to
// 8.7e-6 and 3.6e-5 rad).
TEST_F(MultiPatchHunt3, CornersInsideACurveAreRefusedNamingIt)
{
    expectEveryNetwork(Hunt3Shape::KinkedSide, {0, 0, 0}, {kAsGiven, kOtherWay, kUneven}, "has a corner inside it");
}

// Flat grids of 2 or 3 rows and columns 1 or 1e-4 wide: the plane, every seam closed. The
// patches' normals, read by difference quotients, turn by up to 1.5e-5 rad across a face 1e-4
// wide 100 sizes out while its points keep to the plane within 5e-14. Drawn unevenly (each line
// a spline of degree 3 to 7 over many spans of another domain), a line 1e-4 long as a quintic
// over [0, 1e5] whose last span is 2.5 % of it read its points' rounding as a curvature of 3e-3
// at its node, beyond the bound the whole domain set: the grids stood 5e-6 to 2.4e-5 of their
// size off the plane, normals 0.53 rad off its, or were refused as folding.
TEST_F(MultiPatchHunt3, MixedSizesAreThePlane)
{
    expectEveryNetwork(Hunt3Shape::MixedSizes, {1e-9, 1e-4, 1e-4});
}

// A flat face between a line, a line up from its end and an arc back tangent to the first line
// (a corner of 0°), alone or beside its mirror image: the plane within its outline, or refused
// naming the face (no patch has a tangent plane at a cusp; these are refused as leaving it).
TEST_F(MultiPatchHunt3, CuspFacesAreThePlaneOrRefused)
{
    expectEveryNetwork(Hunt3Shape::CuspFace, {1e-9, 1e-6, 1e-6}, {kOtherWay});
}

// A flat ring about a circle given as one closed curve from a node back to it: refused naming the
// curve, or the ring itself, leaving the hole open.
TEST_F(MultiPatchHunt3, RingsRoundAClosedCurveAreRefusedOrThePlane)
{
    expectEveryNetwork(Hunt3Shape::RingWithClosedCurve, {1e-9, 1e-6, 1e-6});
}

// Grids of 2 × 2 and 3 × 3 of the rulings of z = h x y (every node joining two lines): on the
// saddle within 4e-3 of its size, as the README promises of a saddle's grid of lines.
TEST_F(MultiPatchHunt3, SkewGridsLieOnTheSaddle)
{
    expectEveryNetwork(Hunt3Shape::SkewGrid, {4e-3, 3e-2, 1e-5});
}

// One skew quad of four rulings of z = h x y (h = 0.7 to 1.9): on the saddle within 4e-3 of its
// size, every seam closed. With no third node on a line its twist at a corner was read as if the
// normal turned halfway at its mean rate (off by the factor √(1 + h²)), and across the lines that
// the crossing lines leave aslant the ribbons' sections ran round circles: the quads stood off by
// 4.9e-3 to 5e-2, normals up to 0.17 rad off the saddle's.
TEST_F(MultiPatchHunt3, SkewQuadsLieOnTheSaddle)
{
    expectEveryNetwork(Hunt3Shape::SkewQuad, {4e-3, 3e-2, 1e-5});
}

// Every ribbon of a skew quad's patches is the saddle to rounding: its normal along its line, and
// its strip's points and normals from a quarter of the line before it to a quarter past, as far
// across either way as the line is long. Along a ruling the saddle's normal turns as atan(h x),
// the normals at the corners blended as the bilinear patch between the quad's lines does; across
// it the strip runs along the other family's lines (drawn unevenly, to what the drawing holds).
// With the twist at each corner the plain blend's, the normals left the saddle's by up to 0.17 rad
// along the lines and the strips stood up to 0.86 of its size off; with sections round the circles
// of the curvature across, up to 0.66 off, their normals 1.4 rad off.
TEST_F(MultiPatchHunt3, SkewQuadsRibbonsAreTheSaddle)
{
    for (const std::uint64_t seed : {31700u, 31701u, 31702u}) {
        HardInputRandom random(seed + 100 * static_cast<std::uint64_t>(Hunt3Shape::SkewQuad));
        const Hunt3Net net = tolvane::test_support::hardHunt3Net(random, Hunt3Shape::SkewQuad);
        const HuntNetwork& network = net.network;
        Eigen::Matrix3d to_local;
        to_local << network.e1, network.e2, network.axis;
        const auto normal_off = [&](const Eigen::Vector3d& normal, const Eigen::Vector3d& at) {
            const Eigen::Vector3d local = (to_local.transpose() * normal).normalized();
            const Eigen::Vector3d truth = network.outward(network.local(at));
            return std::min((local - truth).norm(), (local + truth).norm());
        };
        for (const HuntDrawing& drawing : {kAsGiven, kOtherWay, kUneven}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (drawing.other_way ? ", the other way" : "") +
                         (drawing.uneven_spans ? ", unevenly" : "") + ": " + network.name);
            const tolvane_test::Made m = tolvane_test::made(tolvane::test_support::drawHuntNetwork(network, random, drawing));
            ASSERT_EQ(m.code, 0) << m.reason;
            // Drawn unevenly, a line's end directions hold its chord only to some 1e-9, and the
            // node normals from them as far.
            const double rounded = (drawing.uneven_spans ? 2e-8 : 1e-12) + rounding(network);
            const auto surface = orn_internal::findMultiPatchSurface(m.surface);
            ASSERT_NE(surface, nullptr);
            for (int p = 0; p < surface->num_patches(); ++p)
                for (int i = 0; i < surface->patch(p).num_sides(); ++i) {
                    const tolvane::g2_system::Ribbon& ribbon = surface->patch(p).ribbon(i);
                    double along = 0.0, off = 0.0, strip_normal = 0.0;
                    for (int a = -5; a <= 25; ++a) {
                        const double s = a / 20.0;
                        if (s >= 0.0 && s <= 1.0) {
                            const auto frame = ribbon.frame(s);
                            along = std::max(along, normal_off(frame.normal, frame.position));
                        }
                        for (int b = -20; b <= 20; ++b) {
                            const auto strip = ribbon.evaluate_with_normal(s, ribbon.length() * b / 20.0);
                            off = std::max(off, network.off_surface(network.local(strip.position)));
                            strip_normal = std::max(strip_normal, normal_off(strip.normal, strip.position));
                        }
                    }
                    EXPECT_LE(along, rounded) << "patch " << p << ", side " << i << ": the normal leaves the saddle's";
                    EXPECT_LE(off, rounded) << "patch " << p << ", side " << i << ": a strip leaves the saddle";
                    EXPECT_LE(strip_normal, rounded) << "patch " << p << ", side " << i << ": a strip's normal leaves the saddle's";
                }
            EXPECT_EQ(delete_g2_multi_patch_surface(m.surface), 0);
        }
    }
}

// The eight octants of an ellipsoid of radii 1, 0.5–0.9 and 0.25–0.6 cut by its principal
// ellipses: a closed surface through every curve, on the ellipsoid, every seam closed and G1.
// Their triangles, every side shared in a network on one quadric, are blended across and held to
// the quadric their sides fit: on it to 5.7e-14 of the size and 1.4e-7 rad, seams within 1.6e-5
// rad. Kept to their plain blend, they stood 0.026 to 0.069 of the size
// off the ellipsoid, normals 0.13 to 0.31 rad off its, where the sphere's octants keep to it to
// 8.7e-6: along every curve the normal is the ellipsoid's (to 1e-5 rad), but the ribbons' strips
// leave it at once across the curve (6.4e-4 rad a thousandth in, 7e-3 a hundredth in), as the
// curvature across the principal ellipses changes along each, unlike a sphere's circles.
TEST_F(MultiPatchHunt3, EllipsoidOctantsLieOnTheEllipsoid)
{
    expectEveryNetwork(Hunt3Shape::Ellipsoid, {1e-3, 1e-2, 1e-4}, {kAsGiven, kOtherWay});
}

// Drawn unevenly, the octants blended across the ellipsoid lie on it, or are refused naming the
// turn of their normal off it: one seed's on it to 3e-4 of the size and 7.2e-3 rad, two refused
// naming turns of 0.135 and 0.25 rad (blended plainly where the blend across the ellipsoid, held,
// turned off it; made so before, as sound, 0.13 to 0.31 rad off).
TEST_F(MultiPatchHunt3, EllipsoidOctantsDrawnUnevenlyLieOnTheEllipsoidOrAreRefusedNamingTheTurn)
{
    expectEveryNetwork(Hunt3Shape::Ellipsoid, {1e-3, 1e-2, 1e-4}, {kUneven}, "turns its normal", true);
}

// Every strip point of a helix's ribbon in the bands below, across a face either way as far as
// its widest side is long and on past the side's ends by a quarter of it, lies on the cylinder,
// its normal the cylinder's, to what reading the axis off the node normals leaves: a helix keeps
// one distance from the axis its end normals meet and one lean to it, the sections across it run
// round the circles about that axis, and past its ends it runs on round the axis as it leaves.
TEST_F(MultiPatchHunt3, HelixRibbonsLieOnTheCylinder)
{
    for (const std::uint64_t seed : {31700u, 31701u, 31702u}) {
        HardInputRandom random(seed + 100 * static_cast<std::uint64_t>(Hunt3Shape::HelixBand));
        const Hunt3Net net = tolvane::test_support::hardHunt3Net(random, Hunt3Shape::HelixBand);
        const HuntNetwork& network = net.network;
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + network.name);
        const tolvane_test::Made m = tolvane_test::made(tolvane::test_support::drawHuntNetwork(network, random, kAsGiven));
        ASSERT_EQ(m.code, 0) << m.reason;
        const auto s = orn_internal::findMultiPatchSurface(m.surface);
        ASSERT_NE(s, nullptr);
        // The axis is read off the node normals, which leave the strips off the cylinder by up
        // to 1.1e-8 of its radius (the helices themselves by 1.2e-11).
        constexpr double kAxisRead = 1e-7;
        const double rounding = 1e4 * std::numeric_limits<double>::epsilon() * (network.origin.norm() / network.scale + 1.0);
        const auto toLocal = [&](const Eigen::Vector3d& n) {
            return Eigen::Vector3d(n.dot(network.e1), n.dot(network.e2), n.dot(network.axis));
        };
        int helices = 0;
        for (int p = 0; p < s->num_patches(); ++p) {
            const auto& patch = s->patch(p);
            double width = 0.0;
            for (int j = 0; j < patch.num_sides(); ++j)
                width = std::max(width, patch.ribbon(j).length());
            for (int i = 0; i < patch.num_sides(); ++i) {
                const tolvane::g2_system::Ribbon& ribbon = patch.ribbon(i);
                // A rim's circle of latitude keeps its height.
                if (std::abs(network.local(ribbon.evaluate(0.0, 0.0)).z() - network.local(ribbon.evaluate(1.0, 0.0)).z()) < 1e-6)
                    continue;
                ++helices;
                double off = 0.0, normal_off = 0.0;
                for (int a = -5; a <= 25; ++a)
                    for (int b = -20; b <= 20; ++b) {
                        const auto strip = ribbon.evaluate_with_normal(a / 20.0, width * b / 20.0);
                        const Eigen::Vector3d at = network.local(strip.position);
                        const Eigen::Vector3d truth = network.outward(at);
                        const Eigen::Vector3d normal = toLocal(strip.normal);
                        off = std::max(off, network.off_surface(at));
                        normal_off = std::max(normal_off, std::min((normal - truth).norm(), (normal + truth).norm()));
                    }
                EXPECT_LE(off, kAxisRead + rounding) << "patch " << p << ", side " << i << ": a strip leaves the cylinder";
                EXPECT_LE(normal_off, kAxisRead + rounding) << "patch " << p << ", side " << i << ": a strip's normal is off the cylinder's";
            }
        }
        EXPECT_GT(helices, 0);
        EXPECT_EQ(delete_g2_multi_patch_surface(m.surface), 0);
    }
}

// Bands of diamonds between two families of helices round a cylinder, 4 to 8 round, closed by
// triangles at rims of arcs, drawn the other way and unevenly: made through every curve, no patch
// folding or turned, every seam closed and G1, on the cylinder within 1e-3 of its radius and
// their normals within 1e-2 rad of its. With the helices' strips run on past their ends along
// their own polynomials (of degree 9), which left the cylinder by a hundred radii a quarter of
// the way on, the bands stood off by up to 3.6e-3, their normals by 0.014 to 0.028 rad; with
// their ribbons' normals blended in a frame that does not turn about them, by up to 1.6e-2 and
// 0.06 rad.
TEST_F(MultiPatchHunt3, HelixBandsLieOnTheCylinder)
{
    expectEveryNetwork(Hunt3Shape::HelixBand, {1e-3, 1e-2, 1e-5}, {kOtherWay, kUneven});
}

// A flat convex face of 9 to 11 sides is the plane within its outline; one of 12 is refused
// naming its sides. (Drawn unevenly far out, a face leaves its plane by a few 1e-9 of its size,
// as the fans of MultiPatchHunt do.)
TEST_F(MultiPatchHunt3, ManySidedFacesAreThePlaneOrRefusedBeyondEleven)
{
    expectEveryNetwork(Hunt3Shape::ManySidedFace, {1e-9, 1e-4, 1e-4}, {kAsGiven, kOtherWay}, "sides");
}

// --- N-sided fills ---------------------------------------------------------------------------

struct FillMeasure {
    double area = 0.0;
    double least_facing = 1.0;
    double most_facing = -1.0;
    double off = 0.0;
    double outside = 0.0;
};

// Over a fine grid of cells of each patch (midpoint rule, in the loop's own units).
FillMeasure measureFill(const Hunt3Loop& loop, const std::vector<int>& patches,
                        const std::function<double(const Eigen::Vector3d&)>& off_surface)
{
    constexpr int kCells = 120;
    FillMeasure m;
    const Eigen::Vector3d normal = loop.turn.col(2) * (loop.clockwise ? -1.0 : 1.0);
    for (const int handle : patches) {
        const auto* s = orn_internal::getSurfaceAs<orn::geometry::Surface>(handle);
        EXPECT_NE(s, nullptr);
        if (s == nullptr)
            continue;
        const auto d = s->getParameterDomain();
        for (int i = 0; i < kCells; ++i)
            for (int j = 0; j < kCells; ++j) {
                const auto e = s->evaluateDerivatives(d.uMin + d.uLength() * (i + 0.5) / kCells,
                                                      d.vMin + d.vLength() * (j + 0.5) / kCells, 1);
                const Eigen::Vector3d p = loop.local(e.point.asVector());
                const Eigen::Vector3d n = e.du.asVector().cross(e.dv.asVector());
                m.area += n.norm() * d.uLength() * d.vLength() / (kCells * kCells) / (loop.scale * loop.scale);
                const double facing = n.dot(normal) / n.norm();
                m.least_facing = std::min(m.least_facing, facing);
                m.most_facing = std::max(m.most_facing, facing);
                m.off = std::max(m.off, off_surface(p));
                m.outside = std::max(m.outside, loop.outside(p));
            }
    }
    return m;
}

struct Filled {
    int code = 0;
    std::string reason;
    std::vector<int> patches;
};

// The fill (fans or corner quads) about the kernel's centre, or its refusal: a refusal stores
// nothing.
Filled fill(const std::vector<int>& loop_curves, bool quads)
{
    std::vector<int> curves = loop_curves;
    const int n = static_cast<int>(curves.size());
    Filled f;
    double centre[3] = {};
    f.code = calculate_nsided_centroid(curves.data(), n, centre);
    if (f.code != 0) {
        f.reason = "centre: " + tolvane_test::lastError();
        return f;
    }
    f.patches.assign(static_cast<std::size_t>(n), 0);
    int count = -7;
    const int before = get_surfaces_count();
    f.code = quads ? create_nsided_quad_dominant_patches(curves.data(), n, centre, 0, f.patches.data(), &count)
                   : create_nsided_triangular_patches(curves.data(), n, centre, 0, f.patches.data(), &count);
    if (f.code != 0) {
        f.reason = tolvane_test::lastError();
        EXPECT_EQ(get_surfaces_count(), before);
        EXPECT_EQ(count, -7);
        f.patches.clear();
        return f;
    }
    f.patches.resize(static_cast<std::size_t>(count));
    return f;
}

double rounding(const Hunt3Loop& loop)
{
    return 64 * std::numeric_limits<double>::epsilon() * (loop.origin.norm() / loop.scale + 2);
}

const auto kOffThePlane = [](const Eigen::Vector3d& p) { return std::abs(p.z()); };

// Convex polygons of 9 to 12 sides, either way round, at sizes 1e-4 to 1e5: fans and corner quads
// both tile the outline once, in its plane, facing the way it turns.
TEST_F(MultiPatchHunt3, ManySidedFillsTileTheirOutline)
{
    for (std::uint64_t seed = 31800; seed < 31806; ++seed) {
        HardInputRandom random(seed);
        const Hunt3Loop loop = tolvane::test_support::hardHunt3Loop(random, Hunt3LoopShape::ManySided);
        for (const bool quads : {false, true}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (quads ? ", quads: " : ", fans: ") + loop.name);
            const Filled f = fill(loop.curve_ids, quads);
            ASSERT_EQ(f.code, 0) << f.reason;
            const FillMeasure m = measureFill(loop, f.patches, kOffThePlane);
            const double rounded = rounding(loop);
            EXPECT_LE(m.off, 1e-9 + rounded);
            EXPECT_LE(m.outside, 1e-9 + rounded);
            EXPECT_GT(m.least_facing, 0.0) << "a patch folds or faces the other way";
            EXPECT_NEAR(m.area, loop.area(), 1e-6 * loop.area());
        }
    }
}

// A loop with a gap of 3 to 8 tolerances (1e-6 of the loop's size) at one corner: the validation
// reports the gap, the fills refuse it naming it.
TEST_F(MultiPatchHunt3, LoopsWithAGapAreRefusedNamingIt)
{
    for (std::uint64_t seed = 31900; seed < 31906; ++seed) {
        HardInputRandom random(seed);
        const Hunt3Loop loop = tolvane::test_support::hardHunt3Loop(random, Hunt3LoopShape::Gap);
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + loop.name);
        std::vector<int> curves = loop.curve_ids;
        int valid = -1;
        double gap = -1;
        ASSERT_EQ(validate_nsided_boundary_loop(curves.data(), static_cast<int>(curves.size()),
                                                1e-6 * loop.size() * loop.scale, &valid, &gap),
                  0);
        EXPECT_EQ(valid, 0);
        EXPECT_NEAR(gap, loop.gap * loop.scale, 1e-3 * loop.gap * loop.scale);
        for (const bool quads : {false, true}) {
            const Filled f = fill(loop.curve_ids, quads);
            EXPECT_NE(f.code, 0) << "a loop with a gap is filled";
            EXPECT_NE(f.reason.find("do not close"), std::string::npos) << f.reason;
        }
    }
}

// A loop some of whose sides are given running back: the validation finds that it does not
// close; the fills refuse it naming the curve that ends away from the next one's start, or fill
// the outline once, facing the way it turns.
TEST_F(MultiPatchHunt3, LoopsWithSidesRunningBackAreRefusedOrFilled)
{
    for (std::uint64_t seed = 31950; seed < 31956; ++seed) {
        HardInputRandom random(seed);
        const Hunt3Loop loop = tolvane::test_support::hardHunt3Loop(random, Hunt3LoopShape::MixedWays);
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + loop.name);
        for (const bool quads : {false, true}) {
            const Filled f = fill(loop.curve_ids, quads);
            if (f.code != 0) {
                EXPECT_NE(f.reason.find("do not close"), std::string::npos) << f.reason;
                continue;
            }
            const FillMeasure m = measureFill(loop, f.patches, kOffThePlane);
            EXPECT_LE(m.off, 1e-9 + rounding(loop));
            EXPECT_LE(m.outside, 1e-9 + rounding(loop));
            EXPECT_GT(m.least_facing, 0.0);
            EXPECT_NEAR(m.area, loop.area(), 1e-6 * loop.area());
        }
    }
}

// A skew quad of four lines, the rulings of z = h x y through [0, 1]²: its Coons patch, the
// corner-quad fill of four sides, is the hyperbolic paraboloid itself; the fans about its centre
// face one way through its sides.
TEST_F(MultiPatchHunt3, SkewQuadFillsAreTheSaddle)
{
    for (std::uint64_t seed = 32000; seed < 32006; ++seed) {
        HardInputRandom random(seed);
        const double h = random.eitherSign(random.uniform(0.3, 2.0));
        const tolvane::test_support::HuntPlacement placed = tolvane::test_support::huntPlacement(random, 1e3);
        Hunt3Loop loop;
        loop.outline = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        loop.scale = placed.scale;
        loop.turn = placed.turn;
        loop.origin = placed.origin;
        const std::vector<Eigen::Vector3d> corners = {{0, 0, 0}, {1, 0, 0}, {1, 1, h}, {0, 1, 0}};
        for (std::size_t i = 0; i < 4; ++i) {
            const Eigen::Vector3d a = loop.origin + loop.scale * loop.turn * corners[i];
            const Eigen::Vector3d b = loop.origin + loop.scale * loop.turn * corners[(i + 1) % 4];
            loop.curve_ids.push_back(create_curve_line(a.x(), a.y(), a.z(), b.x(), b.y(), b.z()));
        }
        SCOPED_TRACE("seed " + std::to_string(seed) + ": h " + std::to_string(h) + ", scale " + std::to_string(loop.scale));
        const auto offSaddle = [h](const Eigen::Vector3d& p) { return std::abs(p.z() - h * p.x() * p.y()); };
        for (const bool quads : {true, false}) {
            const Filled f = fill(loop.curve_ids, quads);
            ASSERT_EQ(f.code, 0) << f.reason;
            const FillMeasure m = measureFill(loop, f.patches, offSaddle);
            EXPECT_LE(m.outside, 1e-9 + rounding(loop));
            EXPECT_GT(m.least_facing, 0.0);
            if (quads) {
                EXPECT_LE(m.off, 1e-9 + rounding(loop)) << "the Coons patch of four lines is not the saddle";
            }
        }
    }
}

} // namespace
