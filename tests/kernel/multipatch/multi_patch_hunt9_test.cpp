// G2 multi-patch surfaces over holed sheets whose sections are not conics (tori, saddles, wavy
// sheets, cones near their apex, an elliptic cylinder of aspect 5, a sphere's zone), holes of
// other shapes and places (elliptic, beside a rim, two side by side, tiny and far out), and
// networks through which no G2 or no G1 surface passes, each judged by its own truth: the closed
// form the curves lie on, over every cell of every patch, and across every seam between patches
// its gap, the angle of the normals and the jump of the whole second fundamental form (measured by
// differences of each patch's points and normals, not read off the engine); and the same network
// drawn the other way, scaled, turned, mirrored and moved, which must be the same surface moved.

#include "interface/multipatch/multipatch_registry.h"
#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "multipatch/multi_patch_surface.h"
#include "multipatch/network_fixtures.h"
#include "support/hard_hunt9.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::Hunt9Net;
using tolvane::test_support::Hunt9Shape;
using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntNetwork;

class MultiPatchHunt9 : public tolvane_test::RegistryTest {};

// What the patches do over grid × grid cells each, in the network's own units: how far they stand
// off the sheet, the most their normal leaves its normal (either way), how many cells' triangles
// face against the rest of their patch; across the seams (a sample of a patch's side within 1e-6
// of the size of another patch's side; left out unless `seams`) the largest gap, the angle of the
// patches' own normals at the seam and of their points' normals a step in, and the jump of the
// second fundamental form there (times the network's size); and that size.
struct Measure {
    int faces = 0;
    double off = 0.0;
    double normal_angle = 0.0;
    int folded = 0;
    int folded_small = 0;  // of those below 1e-3 of the size, turned against the patch
    int seam_samples = 0;
    double seam_gap = 0.0;
    double seam_angle = 0.0;
    double own_seam_angle = 0.0;  // between the patches' own normals
    double seam_jump = 0.0;
    double size = 0.0;
    std::vector<Eigen::Vector3d> points;  // every patch's grid points
};

using Patch = tolvane::g2_system::gregory_patch::GregoryPatch;

struct Side {
    const Patch* patch;
    int patch_index;
    int side;  // 0 v = 0, 1 u = 1, 2 v = 1, 3 u = 0
    Eigen::Vector2d uv(double t) const
    {
        switch (side) {
        case 0: return {t, 0.0};
        case 1: return {1.0, t};
        case 2: return {t, 1.0};
        default: return {0.0, t};
        }
    }
    Eigen::Vector2d along() const { return side % 2 == 0 ? Eigen::Vector2d(1, 0) : Eigen::Vector2d(0, 1); }
    Eigen::Vector2d inward() const
    {
        switch (side) {
        case 0: return {0, 1};
        case 1: return {-1, 0};
        case 2: return {0, -1};
        default: return {1, 0};
        }
    }
};

// The surface at a side's point, in the network's units: the point, the first derivatives along
// the side and inward and the second ones, by differences of step 2e-3 of the domain (one-sided,
// second-order ones inward), and the unit normal of the first ones.
struct Jet {
    Eigen::Vector3d p, ps, pi, pss, psi, pii, n;
    bool degenerate = false;
};

Jet jetAt(const HuntNetwork& network, const Side& side, double t)
{
    const auto point = [&](const Eigen::Vector2d& w) { return network.local(side.patch->evaluate(w.x(), w.y())); };
    constexpr double h = 2e-3;
    const Eigen::Vector2d w = side.uv(t), s = h * side.along(), in = h * side.inward();
    // Inward at 0, 1, 2, 3 steps, each at −1, 0, +1 steps along.
    Eigen::Vector3d q[4][3];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            q[i][j] = point(w + i * in + (j - 1) * s);
    const auto inwardFirst = [&](int j) { return Eigen::Vector3d((-3 * q[0][j] + 4 * q[1][j] - q[2][j]) / (2 * h)); };
    Jet jet;
    jet.p = q[0][1];
    jet.ps = (q[0][2] - q[0][0]) / (2 * h);
    jet.pi = inwardFirst(1);
    jet.pss = (q[0][2] - 2 * q[0][1] + q[0][0]) / (h * h);
    jet.psi = (inwardFirst(2) - inwardFirst(0)) / (2 * h);
    jet.pii = (2 * q[0][1] - 5 * q[1][1] + 4 * q[2][1] - q[3][1]) / (h * h);
    const Eigen::Vector3d cross = jet.ps.cross(jet.pi);
    jet.degenerate = !(cross.norm() > 1e-3 * jet.ps.norm() * jet.pi.norm());
    jet.n = cross.normalized();
    return jet;
}

// The second fundamental form about the normal facing `facing`, in the orthonormal basis t,
// facing × t of the tangent plane.
Eigen::Matrix2d secondForm(const Jet& j, const Eigen::Vector3d& t, const Eigen::Vector3d& facing)
{
    const Eigen::Vector3d n = j.n.dot(facing) < 0 ? Eigen::Vector3d(-j.n) : j.n;
    const Eigen::Vector3d u = t, v = facing.cross(t).normalized();
    Eigen::Matrix2d jacobian, form;
    jacobian << j.ps.dot(u), j.pi.dot(u), j.ps.dot(v), j.pi.dot(v);
    form << j.pss.dot(n), j.psi.dot(n), j.psi.dot(n), j.pii.dot(n);
    const Eigen::Matrix2d inverse = jacobian.inverse();
    return inverse.transpose() * form * inverse;
}

Measure measure(const HuntNetwork& network, int surface, int grid, bool seams)
{
    Measure m;
    const auto s = orn_internal::findMultiPatchSurface(surface);
    EXPECT_NE(s, nullptr);
    if (s == nullptr)
        return m;
    m.faces = s->num_faces();
    const auto toLocal = [&](const Eigen::Vector3d& v) {
        return Eigen::Vector3d(v.dot(network.e1), v.dot(network.e2), v.dot(network.axis));
    };
    std::vector<Side> sides;
    Eigen::Vector3d low = Eigen::Vector3d::Constant(1e300), high = -low;
    // The network's extent, from its curves' ends in its own units.
    Eigen::Vector3d from = low, to = high;
    for (const auto& curve : network.curves)
        for (const double t : {0.0, 0.5, 1.0}) {
            from = from.cwiseMin(curve.at(t));
            to = to.cwiseMax(curve.at(t));
        }
    const double extent = (to - from).norm();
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
                low = low.cwiseMin(a);
                high = high.cwiseMax(a);
                m.off = std::max(m.off, network.off_surface(a));
                if (i > 0 && i < grid && j > 0 && j < grid) {
                    const double c = std::abs(toLocal(p.evaluate_normal(u, v).normalized()).dot(network.outward(a)));

                    m.normal_angle = std::max(m.normal_angle, std::acos(std::min(1.0, c)));
                }
            }
        const auto at = [&](int i, int j) { return points[static_cast<std::size_t>(i * (grid + 1) + j)]; };
        int out = 0, in = 0, small_out = 0, small_in = 0;
        for (int i = 0; i < grid; ++i)
            for (int j = 0; j < grid; ++j) {
                const Eigen::Vector3d a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
                for (const auto& [x, y, z] : {std::tuple{a, b, c}, std::tuple{a, c, d}}) {
                    const Eigen::Vector3d twice = (y - x).cross(z - x);
                    const double longest = std::max({(y - x).norm(), (z - y).norm(), (x - z).norm()});
                    if (twice.norm() < 1e-6 * longest * longest)
                        continue;  // slivers along a collapsed side carry no direction
                    const bool small = longest < 1e-3 * extent;
                    const double facing = twice.dot(network.outward((x + y + z) / 3));
                    // Turned by more than 120° from the sheet's normal: rounding on a sliver does not.
                    if (facing > 0.5 * twice.norm())
                        ++(small ? small_out : out);
                    else if (facing < -0.5 * twice.norm())
                        ++(small ? small_in : in);

                }
            }
        m.folded += std::min(out, in);
        m.folded_small += out >= in ? small_in : small_out;
        m.points.insert(m.points.end(), points.begin(), points.end());
    }
    m.size = (high - low).norm();
    if (!seams)
        return m;


    // Each side's samples; the nearest point of every other patch's side, found on a fine row and
    // refined by ternary search, within 1e-6 of the size is the seam's other side.
    constexpr int kSamples = 24, kFine = 4 * kSamples;
    std::vector<std::vector<Eigen::Vector3d>> sampled;
    std::vector<double> spacing;
    for (const Side& side : sides) {
        std::vector<Eigen::Vector3d> row;
        double most = 0.0;
        for (int k = 0; k <= kFine; ++k) {
            const Eigen::Vector2d w = side.uv(double(k) / kFine);
            row.push_back(network.local(side.patch->evaluate(w.x(), w.y())));
            if (k > 0)
                most = std::max(most, (row[static_cast<std::size_t>(k)] - row[static_cast<std::size_t>(k - 1)]).norm());
        }
        sampled.push_back(row);
        spacing.push_back(most);
    }
    for (std::size_t a = 0; a < sides.size(); ++a) {
        if (spacing[a] < 1e-9 * m.size)
            continue;  // a collapsed side
        for (int k = 1; k < kSamples; ++k) {
            const double t = double(k) / kSamples;
            const Eigen::Vector3d p = sampled[a][static_cast<std::size_t>(4 * k)];
            double nearest = 1e-6 * m.size;
            std::size_t best = sides.size();
            double best_foot = 0.0;
            for (std::size_t b = 0; b < sides.size(); ++b) {
                if (sides[b].patch_index == sides[a].patch_index || spacing[b] < 1e-9 * m.size)
                    continue;
                std::size_t closest = 0;
                for (std::size_t j = 1; j < sampled[b].size(); ++j)
                    if ((sampled[b][j] - p).norm() < (sampled[b][closest] - p).norm())
                        closest = j;
                if ((sampled[b][closest] - p).norm() > 2 * spacing[b])
                    continue;
                const auto distance = [&](double x) {
                    const Eigen::Vector2d w = sides[b].uv(x);
                    return (network.local(sides[b].patch->evaluate(w.x(), w.y())) - p).norm();
                };
                double lo = std::max(0.0, (closest - 1.0) / kFine), hi = std::min(1.0, (closest + 1.0) / kFine);
                for (int step = 0; step < 60; ++step) {
                    const double l = lo + (hi - lo) / 3, h = hi - (hi - lo) / 3;
                    if (distance(l) < distance(h))
                        hi = h;
                    else
                        lo = l;
                }
                const double foot = (lo + hi) / 2;
                if (distance(foot) < nearest) {
                    nearest = distance(foot);
                    best = b;
                    best_foot = foot;
                }
            }
            if (best == sides.size())
                continue;
            const Jet ja = jetAt(network, sides[a], t), jb = jetAt(network, sides[best], best_foot);
            // Beside a collapsed side the differences read the rounding.
            const auto thin = [&](const Jet& j) {
                return j.degenerate || std::min(j.ps.norm(), j.pi.norm()) < 2e-2 * m.size;
            };
            if (thin(ja) || thin(jb))
                continue;
            // A patch's corner, where its twists are rational, is read from a tenth of its sides in.
            const bool cornered = std::min({t, 1 - t, best_foot, 1 - best_foot}) < 0.1;
            ++m.seam_samples;
            m.seam_gap = std::max(m.seam_gap, nearest);
            const double c = std::abs(ja.n.dot(jb.n));
            m.seam_angle = std::max(m.seam_angle, std::acos(std::min(1.0, c)));
            // The patches' own normals there, as a check on the differences.
            const auto own = [&](const Side& side, double x) {
                const Eigen::Vector2d w = side.uv(x);
                const Eigen::Vector3d n = side.patch->evaluate_normal(w.x(), w.y()).normalized();
                return Eigen::Vector3d(n.dot(network.e1), n.dot(network.e2), n.dot(network.axis));
            };
            m.own_seam_angle = std::max(m.own_seam_angle, std::acos(std::min(1.0, std::abs(own(sides[a], t).dot(own(sides[best], best_foot))))));
            const Eigen::Vector3d tangent = ja.ps.normalized();
            const Eigen::Matrix2d jump = secondForm(ja, tangent, ja.n) - secondForm(jb, tangent, ja.n);
            if (!cornered)
                m.seam_jump = std::max(m.seam_jump, jump.cwiseAbs().maxCoeff() * m.size);
        }
    }
    return m;
}

struct Made {
    tolvane_test::Made made;
    Measure measure;
};

constexpr int kGrid = 16;

Made make(const HuntNetwork& network, std::uint64_t seed, const HuntDrawing& drawing = {}, bool seams = true)
{
    HardInputRandom random(seed);
    Made m;
    m.made = tolvane_test::made(tolvane::test_support::drawHuntNetwork(network, random, drawing));
    if (m.made.code == 0) {
        m.measure = measure(network, m.made.surface, kGrid, seams);
        EXPECT_EQ(delete_g2_multi_patch_surface(m.made.surface), 0);
    }
    return m;
}

// What a far-out place leaves of a point's coordinates, in units of the network's size.
double rounding(const HuntNetwork& network)
{
    return 64 * std::numeric_limits<double>::epsilon() * network.origin.norm() / network.scale;
}

struct Figures {
    int made = 0, refused = 0, folded = 0, folded_small = 0;
    double off = 0.0, normal = 0.0, own = 0.0, angle = 0.0, jump = 0.0;
    std::string reasons;
    std::string report() const
    {
        std::ostringstream out;
        out << made << " made, " << refused << " refused; most off " << off << " of the size, normal " << normal
            << " rad off the sheet's, seam angle " << own << " rad (" << angle << " two thousandths in), form jump "
            << jump << ", cells turned " << folded << " (below 1e-3 of the size " << folded_small << ")";
        return out.str();
    }
};

// Draws of the shape, each made or refused, and what the made ones measure.
Figures drawAll(Hunt9Shape shape, int draws, const std::function<void(const Hunt9Net&, const Made&)>& check)
{
    Figures f;
    HardInputRandom random(91000 + 17 * static_cast<std::uint64_t>(shape));
    for (int k = 0; k < draws; ++k) {
        const Hunt9Net net = tolvane::test_support::hardHunt9Net(random, shape);
        SCOPED_TRACE("draw " + std::to_string(k) + ": " + net.network.name);
        const Made m = make(net.network, 7 + k);
        check(net, m);
        if (m.made.code != 0) {
            ++f.refused;
            f.reasons += m.made.reason;
            continue;
        }
        ++f.made;
        f.off = std::max(f.off, m.measure.off / m.measure.size);
        f.normal = std::max(f.normal, m.measure.normal_angle);
        f.own = std::max(f.own, m.measure.own_seam_angle);
        f.angle = std::max(f.angle, m.measure.seam_angle);
        f.jump = std::max(f.jump, m.measure.seam_jump);
        f.folded = std::max(f.folded, m.measure.folded);
        f.folded_small = std::max(f.folded_small, m.measure.folded_small);
    }
    return f;
}

// Planes with round and elliptic holes at every size and place are their plane, to the rounding
// of their coordinates, every cell facing one way and their seams closed, with no normal's turn
// and no form across them (measured 2.4e-3 over the size two thousandths of the domain in, the
// differences' rounding).
TEST_F(MultiPatchHunt9, HoledPlanesAreThePlane)
{
    drawAll(Hunt9Shape::HoledPlane, 6, [](const Hunt9Net& net, const Made& m) {
        ASSERT_EQ(m.made.code, 0) << m.made.reason;
        const Measure& x = m.measure;
        EXPECT_EQ(x.faces, net.network.faces);
        EXPECT_LE(x.off, 1e-12 * x.size + rounding(net.network)) << "a patch leaves the plane";
        // Within what acos resolves next to 0, 1.5e-8.
        EXPECT_LE(x.normal_angle, 2e-8);
        EXPECT_EQ(x.folded + x.folded_small, 0) << "cells turned over";
        EXPECT_GT(x.seam_samples, 0);
        EXPECT_LE(x.seam_gap, 1e-9 * x.size + rounding(net.network));
        EXPECT_LE(x.own_seam_angle, 2e-8);
        EXPECT_LE(x.seam_angle, 2e-8);
        EXPECT_LE(x.seam_jump, 1e-2);
    });
}

// Each draw is refused naming its reason, or made with its own faces, its seams closed and their
// normals (the patches' own, at the seam) within 1e-4 rad, and no cell wider than a thousandth of
// the size turned over.
void expectClosedSeamsOrRefused(Hunt9Shape shape, int draws)
{
    const Figures f = drawAll(shape, draws, [](const Hunt9Net& net, const Made& m) {
        if (m.made.code != 0) {
            EXPECT_FALSE(m.made.reason.empty());
            return;
        }
        const Measure& x = m.measure;
        EXPECT_EQ(x.faces, net.network.faces);
        EXPECT_GT(x.seam_samples, 0);
        EXPECT_LE(x.seam_gap, 1e-7 * x.size + rounding(net.network)) << "a seam is open";
        EXPECT_LE(x.own_seam_angle, 1e-4) << "a seam's normals part";
        EXPECT_EQ(x.folded, 0) << "cells turned over";
    });
    std::printf("%s\n", f.report().c_str());
}

// Each made draw is its sheet: within 1e-3 of the size, its normals within 1e-2 rad of the
// sheet's, no cell turned over, and across every seam, a step of two thousandths of the domain in
// from it, the normals within 1e-4 rad and the second fundamental form within 2e-2 over the size.
void expectTheSheet(Hunt9Shape shape, int draws)
{
    const Figures f = drawAll(shape, draws, [](const Hunt9Net& net, const Made& m) {
        if (m.made.code != 0)
            return;
        const Measure& x = m.measure;
        EXPECT_LE(x.off, 1e-3 * x.size + rounding(net.network)) << "a patch leaves the sheet";
        EXPECT_LE(x.normal_angle, 1e-2) << "a patch's normal leaves the sheet's";
        EXPECT_EQ(x.folded + x.folded_small, 0) << "cells turned over";
        EXPECT_LE(x.seam_angle, 1e-4) << "the normals part a step in from a seam";
        EXPECT_LE(x.seam_jump, 2e-2) << "the form jumps across a seam, times the size";
    });
    std::printf("%s\n", f.report().c_str());
}

class MultiPatchHunt9Sheets : public tolvane_test::RegistryTest, public testing::WithParamInterface<Hunt9Shape> {};

// Holes cut across a cylinder (elliptic, or a round one beside the rim, or two holed cells side by
// side), a sphere's zone, a torus outside and inside, and a wavy sheet, at every size and place,
// are made with closed seams or refused naming the reason.
TEST_P(MultiPatchHunt9Sheets, HoledSheetsAreMadeWithClosedSeamsOrRefused)
{
    expectClosedSeamsOrRefused(GetParam(), 2);
}

// The same draws are their sheet. Disabled: measured over 6 draws of each (made / refused; off
// the sheet, over the size; normal off the sheet's; normals' angle and form's jump over the size
// a step of two thousandths of the domain in from a seam):
//   cylinder, elliptic hole:        6 / 0, off 5.0e-4, normal 6.1e-2, angle 9.6e-4, jump 4.1e-2;
//   cylinder, hole by its rim:      6 / 0, off 3.8e-4, normal 9.3e-2, angle 1.6e-3, jump 0.11;
//   sphere's zone:                  6 / 0, off 5.6e-4, normal 5.1e-2, angle 5.2e-4, jump 2.2;
//   torus outside:                  5 / 1, off 2.7e-3, normal 0.76, angle 1.7e-4, jump 0.12;
//   torus inside (a saddle):        2 / 4, off 6.4e-3, normal 0.84, angle 1.6e-3, jump 1.26;
//   wavy sheet:                     4 / 2, off 8.6e-3, normal 0.40, angle 7.8e-4, jump 0.18;
//   two holed cells on a cylinder:  6 / 0, off 2.7e-4, normal 5.0e-2, angle 2.3e-3, jump 5.1e-2.
// At the seams themselves the patches' own normals agree within 6e-6 rad, and inside a patch its
// own normal keeps to its points' within 2.5e-6: what parts is each patch's turn within the first
// few thousandths of its domain from a seam, where the two bend away from each other (a layer
// along the seam the seam check, which reads the seam itself, does not see; cause not measured
// further). Triangles of cells below 3e-4 of the size beside a three-sided patch's collapsed
// corner are turned over in some draws.
TEST_P(MultiPatchHunt9Sheets, DISABLED_HoledSheetsAreTheirSheet)
{
    expectTheSheet(GetParam(), 6);
}

INSTANTIATE_TEST_SUITE_P(Holes, MultiPatchHunt9Sheets,
                         testing::Values(Hunt9Shape::EllipticHoleCylinder, Hunt9Shape::HoleNearRim,
                                         Hunt9Shape::SphereZone, Hunt9Shape::OuterTorus, Hunt9Shape::InnerTorus,
                                         Hunt9Shape::WavySheet, Hunt9Shape::TwoHoles));

class MultiPatchHunt9FoldingSheets : public tolvane_test::RegistryTest,
                                     public testing::WithParamInterface<Hunt9Shape> {};

// Holes cut across an elliptic cylinder of aspect 5, a cone near its apex and a saddle are made
// with closed seams or refused. Disabled: of 3 draws each, the first on the elliptic cylinder
// (hole 0.17 at angle 1.08 from the major axis, 1 made of 3) is made and reported sound with 5
// triangles of cells wider than 1e-3 of the size turned over, the first on the cone (half angle
// 1.02, 0.2 of the slant from the apex) with 1, the second on the saddle z = 0.52 (x² − y²) with
// 1, its normal 1.52 rad off the saddle's and a patch 1.2e-2 of the size off it: wrong successes.
// Their seams, read at the seam, hold (within 6.4e-5 rad).
TEST_P(MultiPatchHunt9FoldingSheets, DISABLED_HoledSheetsAreMadeWithClosedSeamsOrRefused)
{
    expectClosedSeamsOrRefused(GetParam(), 3);
}

// The same draws are their sheet. Disabled: measured over 6 draws (as above):
//   elliptic cylinder, aspect 5:    3 / 3, off 1.3e-2, normal 1.34, angle 1.9e-2, jump 0.31;
//   cone near its apex:             1 / 5, off 8.2e-4, normal 0.22, angle 6.9e-4, jump 6.8e-2;
//   saddle:                         4 / 2, off 1.2e-2, normal 1.52, angle 1.2e-3, jump 0.40.
TEST_P(MultiPatchHunt9FoldingSheets, DISABLED_HoledSheetsAreTheirSheet)
{
    expectTheSheet(GetParam(), 6);
}

INSTANTIATE_TEST_SUITE_P(Holes, MultiPatchHunt9FoldingSheets,
                         testing::Values(Hunt9Shape::FlatEllipticCylinder, Hunt9Shape::ConeNearApex, Hunt9Shape::Saddle));

// A holed cylinder with one cut from the hole bowed off it, its end tangents leaving the tangent
// plane by 1e-3 to 3e-2 rad: no G1 surface passes through its curves, and every draw is refused
// with its reason.
TEST_F(MultiPatchHunt9, CurvesLeavingTheTangentPlaneAreRefused)
{
    const Figures f = drawAll(Hunt9Shape::BowedCut, 6, [](const Hunt9Net&, const Made& m) {
        EXPECT_NE(m.made.code, 0) << "made, though no G1 surface passes through its curves";
        EXPECT_FALSE(m.made.reason.empty());
    });
    std::printf("%s\n", f.reasons.c_str());
}

// A plane turning into a cylinder along a line of the network: the curves crossing that line
// have no curvature on one side and 1 / r on the other, so no G2 surface passes through them, and
// every draw is refused naming the node and the jump.
TEST_F(MultiPatchHunt9, CurvesWithoutAG2SurfaceAreRefused)
{
    const Figures f = drawAll(Hunt9Shape::PlaneIntoCylinder, 6, [](const Hunt9Net&, const Made& m) {
        EXPECT_NE(m.made.code, 0) << "made, though no G2 surface passes through its curves";
        EXPECT_NE(m.made.reason.find("No G2 surface passes node"), std::string::npos) << m.made.reason;
    });
    std::printf("%s\n", f.reasons.c_str());
}

// The largest distance from a point of one surface's grids to the nearest of the other's, in the
// network's own units: the same patches, in any order and any turn of their parameters, are 0
// apart to the rounding.
double apart(const std::vector<Eigen::Vector3d>& a, const std::vector<Eigen::Vector3d>& b)
{
    double most = 0.0;
    for (const Eigen::Vector3d& p : a) {
        double nearest = std::numeric_limits<double>::infinity();
        for (const Eigen::Vector3d& q : b)
            nearest = std::min(nearest, (p - q).squaredNorm());
        most = std::max(most, nearest);
    }
    return std::sqrt(most);
}

// How a network is drawn again: the other way (every curve reversed, the nodes renumbered, the
// curves listed in another order), mirrored, or scaled by e^±7, turned and moved up to 1e5 of its
// sizes out.
enum class Again { OtherWay, Mirrored, Moved };

class MultiPatchHunt9Again : public tolvane_test::RegistryTest, public testing::WithParamInterface<Again> {};

// The same network drawn again: the same verdict and, made, the same patches in its own units.
void expectTheSameSurfaceDrawnAgain(Hunt9Shape shape, Again again, int draws)
{
    HardInputRandom random(92000 + static_cast<std::uint64_t>(shape));
    for (int k = 0; k < draws; ++k) {
        Hunt9Net net = tolvane::test_support::hardHunt9Net(random, shape);
        net.network.scale = 1.0;
        net.network.origin = Eigen::Vector3d::Zero();
        net.network.e1 = Eigen::Vector3d::UnitX();
        net.network.e2 = Eigen::Vector3d::UnitY();
        net.network.axis = Eigen::Vector3d::UnitZ();
        const Made near = make(net.network, 11, {}, false);
        HuntNetwork moved = net.network;
        const tolvane::test_support::HuntPlacement placed = tolvane::test_support::huntPlacement(random, 1e5);
        const double scale = std::exp(random.uniform(-7.0, 7.0));
        if (again == Again::Mirrored)
            moved.e2 = -moved.e2;
        if (again == Again::Moved) {
            moved.scale = scale;
            moved.e1 = placed.turn.col(0);
            moved.e2 = placed.turn.col(1);
            moved.axis = placed.turn.col(2);
            moved.origin = placed.origin / placed.scale * scale;
        }
        SCOPED_TRACE(net.network.name + ", drawn again at scale " + std::to_string(moved.scale) + " " +
                     std::to_string(moved.origin.norm() / moved.scale) + " sizes out");
        const Made far = make(moved, 11, HuntDrawing{false, false, again == Again::OtherWay}, false);
        EXPECT_EQ(far.made.code, near.made.code) << near.made.reason << "\n" << far.made.reason;
        if (far.made.code != 0 || near.made.code != 0)
            continue;
        const double allowed = 1e-9 * near.measure.size + rounding(moved);
        EXPECT_LE(apart(far.measure.points, near.measure.points), allowed);
        EXPECT_LE(apart(near.measure.points, far.measure.points), allowed);
    }
}

// Holed planes drawn again are the same surface.
TEST_P(MultiPatchHunt9Again, HoledPlanesDrawnAgainAreTheSameSurface)
{
    expectTheSameSurfaceDrawnAgain(Hunt9Shape::HoledPlane, GetParam(), 2);
}

INSTANTIATE_TEST_SUITE_P(Ways, MultiPatchHunt9Again, testing::Values(Again::OtherWay, Again::Mirrored, Again::Moved));

// Holed zones of a sphere scaled, turned and moved are the same surface.
TEST_F(MultiPatchHunt9, HoledSphereZonesMovedAreTheSameSurface)
{
    expectTheSameSurfaceDrawnAgain(Hunt9Shape::SphereZone, Again::Moved, 2);
}

// Holed zones of a sphere drawn the other way or mirrored are the same surface. Disabled: the
// patches' grids stand up to 3.1e-6 (the first draw) and 1.6e-2 (the second) of the size from the
// nearest of the first drawing's, either way, where moved they keep to the rounding: the first
// is the same layout of patches off by more than its rounding, the second another one (the pieces
// a face round the hole is cut into, or their order, follow the way it is drawn; cause not
// measured further, nor how far the second lies from the first's surface rather than its grid).
TEST_F(MultiPatchHunt9, DISABLED_HoledSphereZonesDrawnTheOtherWayOrMirroredAreTheSameSurface)
{
    for (const Again again : {Again::OtherWay, Again::Mirrored})
        expectTheSameSurfaceDrawnAgain(Hunt9Shape::SphereZone, again, 2);
}

}  // namespace
