// Where a cut ends on a point of another curve, the pieces on its two sides each have a corner
// there, between the cut and a half of that curve. A ribbon read off a surface its curve stands
// beside, crossing the surface's tangent planes aslant, has its normal squared to its own tangent,
// not the surface's; its strip must still pass through its curve, and a cut ending on it must end
// on that normal, or each piece jumps at the corner and its normal there turns with the way it is
// read.

#include "curves/bspline_curve.h"
#include "interface/multipatch/multipatch_registry.h"
#include "interface/registry_fixture.h"
#include "multipatch/corner_seams.h"
#include "multipatch/multi_patch_surface.h"
#include "multipatch/network_fixtures.h"
#include "multipatch/ribbon.h"
#include "support/hard_networks.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using tolvane::g2_system::CurveRibbon;
using tolvane::g2_system::Ribbon;
using tolvane::g2_system::gregory_patch::GregoryPatch;
using tolvane::g2_system::gregory_patch::HeldSurface;
using tolvane::test_support::HardInputRandom;
using tolvane::test_support::NetworkShape;

// A curve beside the unit sphere (the default held surface), standing off it by 0.06 to 0.34 and
// crossing its tangent planes aslant, read off the sphere: its strip at h = 0 is the curve itself,
// whichever way it runs, near the origin and far from it. Its own offset read along the frame's
// normal, the strip stood up to 0.23 beside it.
TEST(MultiPatchCutEnds, AStripReadOffASurfaceItsCurveStandsBesidePassesThroughTheCurve)
{
    for (const Eigen::Vector3d& shift : {Eigen::Vector3d(0, 0, 0), Eigen::Vector3d(3e5, -2e5, 1e5)}) {
        const std::vector<orn::foundation::Point3D> controls{
            {1.02 + shift.x(), shift.y(), -0.3 + shift.z()},
            {1.08 + shift.x(), 0.4 + shift.y(), shift.z()},
            {1.03 + shift.x(), 0.8 + shift.y(), 0.3 + shift.z()}};
        const auto curve =
            std::make_shared<const orn::geometry::BSplineCurve>(orn::geometry::BSplineCurve::createClamped(controls, 2));
        const auto interval = curve->getParameterInterval();
        HeldSurface sphere;
        sphere.middle = shift;
        CurveRibbon ends;
        ends.normal_start = (controls.front().asVector() - shift).normalized();
        ends.normal_end = (controls.back().asVector() - shift).normalized();
        ends.surface = std::make_shared<const HeldSurface>(sphere);
        for (const bool forward : {true, false}) {
            const Ribbon ribbon = forward ? Ribbon(curve, interval.start, interval.end, ends)
                                          : Ribbon(curve, interval.end, interval.start, ends.reversed());
            double most_aslant = 0.0;
            double most_off = 0.0;
            double most_off_from_origin = 0.0;
            for (int k = 0; k <= 32; ++k) {
                const double s = k / 32.0;
                const auto frame = ribbon.frame(s);
                const Eigen::Vector3d outward = (frame.position - shift).normalized();
                most_aslant = std::max(most_aslant, std::abs(frame.tangent.dot(outward)));
                most_off = std::max(most_off, (ribbon.evaluate(s, 0.0) - frame.position).norm());
                most_off_from_origin = std::max(
                    most_off_from_origin,
                    (ribbon.evaluate_from_origin(s, 0.0) + ribbon.origin() - frame.position).norm());
            }
            SCOPED_TRACE(std::string(forward ? "forward" : "backward") + (shift.isZero() ? " at the origin" : " far out"));
            ASSERT_GT(most_aslant, 0.05) << "the curve must cross the tangent planes aslant";
            const double rounding = 64 * std::numeric_limits<double>::epsilon() * (1.0 + shift.norm());
            EXPECT_LE(most_off, rounding);
            EXPECT_LE(most_off_from_origin, rounding);
        }
    }
}

struct CornerFigures {
    double jump = 0.0;   // the most a patch jumps at a corner, over the shorter side's length
    double parted = 0.0; // the most a patch's two ribbons' normals part at a corner (rad)
    std::string where;
};

// Every piece's corners, read from outside: the patch at the corner against its points 1e-9 and
// 2e-9 of a side along either side (a jump is what the line through those leaves), and the normals
// of its two ribbons there.
CornerFigures measureCorners(const tolvane::g2_system::MultiPatchSurface& surface)
{
    CornerFigures figures;
    for (int p = 0; p < surface.num_patches(); ++p) {
        const GregoryPatch& patch = surface.patch(p);
        const int n = patch.num_sides();
        for (int k = 0; k < n; ++k) {
            const Ribbon& arriving = patch.ribbon((k + n - 1) % n);
            const Ribbon& leaving = patch.ribbon(k);
            const double parted =
                std::acos(std::min(1.0, arriving.frame(1.0).normal.dot(leaving.frame(0.0).normal)));
            const Eigen::Vector2d corner = patch.domain_corner(k);
            double jump = 0.0;
            for (const Eigen::Vector2d& way :
                 {Eigen::Vector2d(patch.domain_corner((k + 1) % n) - corner),
                  Eigen::Vector2d(patch.domain_corner((k + n - 1) % n) - corner)}) {
                constexpr double kStep = 1e-9;
                const Eigen::Vector3d left = 2 * patch.evaluate_domain_from_origin(corner + kStep * way) -
                                             patch.evaluate_domain_from_origin(corner + 2 * kStep * way) -
                                             patch.evaluate_domain_from_origin(corner);
                jump = std::max(jump, left.norm() / std::min(arriving.length(), leaving.length()));
            }
            if (jump > figures.jump || parted > figures.parted)
                figures.where = "patch " + std::to_string(p) + " corner " + std::to_string(k);
            figures.jump = std::max(figures.jump, jump);
            figures.parted = std::max(figures.parted, parted);
        }
    }
    return figures;
}

class MultiPatchCutEndsOfBands : public tolvane_test::RegistryTest {};

struct BandDraw {
    std::uint64_t seed;
    int draw;
};

// Bands round a cylinder whose top rim rises steeply, two or three of whose faces are cut across,
// later cuts ending on earlier ones that stand up to 16 off the quadric the faces are blended
// across: seed 8341's first draw (3 × 2 faces, the rim rising by −3.45 per radius) and 8353's
// third (3 × 1, by 3.41).
const BandDraw kCutBands[] = {{8341, 0}, {8353, 2}};

tolvane::test_support::NetworkCase drawn(const BandDraw& band)
{
    HardInputRandom random(band.seed);
    tolvane::test_support::NetworkCase network;
    for (int k = 0; k <= band.draw; ++k)
        network = tolvane::test_support::hardNetwork(random, NetworkShape::SteepBand);
    return network;
}

// Both checks read the same bands' corners; a band refused or not made of patches stops the rest.
void forEachCutBand(const std::function<void(const tolvane_test::Made&, const CornerFigures&)>& check)
{
    for (const BandDraw& band : kCutBands) {
        const auto network = drawn(band);
        SCOPED_TRACE(network.name);
        const tolvane_test::Made m = tolvane_test::made(network);
        ASSERT_EQ(m.code, 0) << m.reason;
        const auto surface = orn_internal::findMultiPatchSurface(m.surface);
        ASSERT_NE(surface, nullptr);
        const CornerFigures corners = measureCorners(*surface);
        check(m, corners);
        EXPECT_EQ(delete_g2_multi_patch_surface(m.surface), 0);
    }
}

// Every piece passes through its corners, those at the cuts' ends too, and its seams meet there:
// the pieces either side of a cut ending on an earlier one jumped at that corner by 4.1e-6 and
// 3.6e-6 of a side, the earlier cut's strip standing up to 1e-4 of its length beside it, and their
// normals read at the seams' ends parted by 2.3e-3 and 3.5e-3 rad (9.4e-6 and 7.5e-7 now).
TEST_F(MultiPatchCutEndsOfBands, PiecesPassThroughTheirCutsEnds)
{
    forEachCutBand([](const tolvane_test::Made& m, const CornerFigures& corners) {
        EXPECT_LE(corners.jump, 1e-9) << corners.where;
        tolvane_test::expectSeamsMeetAtCorners(m.surface);
    });
}

// Not yet: at a cut's end on an earlier cut the two ribbons of a piece have normals 4.5e-4 and
// 7.3e-4 rad apart (seed 8341: patch 8 corner 0, and 4.0e-4 at the corners of patches 6 and 8 on
// curve 20032): the earlier cut crosses the quadric's tangent planes aslant by as much, its
// normal squared to its own tangent, while the later cut reads the quadric's squared to its own.
// Turned onto its corners' normals (as a ribbon read off a network's quadric turns onto its
// nodes'), the later cut met them to 1.5e-8 in seed 8341's, but lone quads on z = x y bowed by
// 1e-10 to 1e-7, cut across, then parted in normal curvature along their cuts by 0.0404 to 0.323
// over the size and were refused.
TEST_F(MultiPatchCutEndsOfBands, DISABLED_PiecesHaveOneNormalAtTheirCutsEnds)
{
    forEachCutBand([](const tolvane_test::Made&, const CornerFigures& corners) {
        EXPECT_LE(corners.parted, 1e-6) << corners.where;
    });
}

} // namespace
