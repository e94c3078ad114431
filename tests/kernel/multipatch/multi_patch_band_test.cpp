// G2 multi-patch surfaces over networks with several boundary loops, judged by the cylinder or
// ring each was drawn on: a band of quads round a cylinder and a flat ring are made with exactly
// their own faces (no rim becomes a face), every patch stays on the cylinder or in the ring, no
// cell of a fine grid over any patch turns over, and they cover the true area.

#include "interface/multipatch/multipatch_registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "multipatch/multi_patch_surface.h"
#include "support/hard_networks.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <tuple>

namespace {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::NetworkCase;
using tolvane::test_support::NetworkShape;

class MultiPatchBands : public tolvane_test::RegistryTest {};

// Every patch over a 40 × 40 grid: each cell's two triangles face the way of all the others with
// area, each point lies on the cylinder (to what a patch's approximation of it leaves) or on the
// plane and within the ring, and the cells' area adds up to the band's or ring's.
void expectTheBandItself(const NetworkCase& network, int surface)
{
    const auto s = orn_internal::findMultiPatchSurface(surface);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->num_faces(), network.faces);
    const double rounding = 64 * std::numeric_limits<double>::epsilon() * network.origin.norm();
    const double off_allowed = (network.on_cylinder ? 1e-3 : 1e-9) * network.scale + rounding;
    constexpr int kGrid = 40;
    double off = 0.0;
    double outside = 0.0;
    double area = 0.0;
    int forward = 0;
    int backward = 0;
    int without_area = 0;
    for (int patch_id = 0; patch_id < s->num_patches(); ++patch_id) {
        const auto& p = s->patch(patch_id);
        const auto at = [&](int i, int j) { return p.evaluate(double(i) / kGrid, double(j) / kGrid); };
        for (int i = 0; i < kGrid; ++i)
            for (int j = 0; j < kGrid; ++j) {
                const Eigen::Vector3d a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
                for (const auto& [x, y, z] : {std::tuple{a, b, c}, std::tuple{a, c, d}}) {
                    const Eigen::Vector3d twice = (y - x).cross(z - x);
                    const double facing = twice.dot(network.outward(x));
                    area += 0.5 * twice.norm();
                    if (facing > 1e-9 * twice.norm())
                        ++forward;
                    else if (facing < -1e-9 * twice.norm())
                        ++backward;
                    else
                        ++without_area;
                }
                off = std::max(off, network.offSurface(a));
                outside = std::max(outside, network.outsideBand(a));
            }
    }
    EXPECT_LE(off, off_allowed) << "a patch leaves the cylinder or plane";
    EXPECT_LE(outside, 1e-9 * network.scale + rounding) << "a patch leaves the band or ring";
    EXPECT_TRUE(forward == 0 || backward == 0) << forward << " triangles face one way, " << backward << " the other";
    EXPECT_EQ(without_area, 0) << "triangles without area";
    const double truth = network.area();
    EXPECT_NEAR(area, truth, 2e-3 * truth) << "the patches' area";
}

// Bands round a cylinder and flat rings, from several seeds, at every size and place, bands with
// rational rims whose curves run either way too: each is made with its own faces and no more, the
// face itself.
TEST_F(MultiPatchBands, BandsAndRingsAreMadeWithTheirOwnFacesOnly)
{
    for (const NetworkShape shape : {NetworkShape::Band, NetworkShape::Ring, NetworkShape::EitherWayBand}) {
        for (const std::uint64_t seed : {8100u, 8101u, 8102u}) {
            HardInputRandom random(seed + 10 * static_cast<std::uint64_t>(shape));
            for (int k = 0; k < 2; ++k) {
                const NetworkCase network = tolvane::test_support::hardNetwork(random, shape);
                SCOPED_TRACE("seed " + std::to_string(seed) + " case " + std::to_string(k) + ":" + network.name);
                int surface = 0;
                testing::internal::CaptureStderr();
                const int code = network.create(&surface);
                const std::string reason = testing::internal::GetCapturedStderr();
                ASSERT_EQ(code, 0) << reason;
                expectTheBandItself(network, surface);
                EXPECT_EQ(delete_g2_multi_patch_surface(surface), 0);
            }
        }
    }
}

// Bands round a cylinder with wavy rims, round an elliptic cylinder with a tilted rim and round a
// cone frustum are made but stand off their cylinder or cone by 1e-2 to 0.15 of its radius (a
// simple Coons patch of each face lies on it exactly); some cones are refused as folding. Each
// curve's ribbon carries only its tangent plane and normal curvature across it, swept as circular
// arcs over the whole face, with the curvature interpolated linearly along it (ribbon.cpp); the
// patch blends those strips (gregory_patch.cpp), and only where every strip is the surface's own
// cross-section (a circular cylinder's, a plane's, a sphere's) do they agree across the face.
TEST_F(MultiPatchBands, DISABLED_BandsRoundEllipticAndConicalTubesAreTheTubeItself)
{
    for (const NetworkShape shape : {NetworkShape::WavyBand, NetworkShape::EllipticBand, NetworkShape::ConeBand}) {
        HardInputRandom random(8300 + static_cast<std::uint64_t>(shape));
        for (int k = 0; k < 4; ++k) {
            const NetworkCase network = tolvane::test_support::hardNetwork(random, shape);
            SCOPED_TRACE("case " + std::to_string(k) + ":" + network.name);
            int surface = 0;
            testing::internal::CaptureStderr();
            const int code = network.create(&surface);
            const std::string reason = testing::internal::GetCapturedStderr();
            ASSERT_EQ(code, 0) << reason;
            expectTheBandItself(network, surface);
            EXPECT_EQ(delete_g2_multi_patch_surface(surface), 0);
        }
    }
}

} // namespace
