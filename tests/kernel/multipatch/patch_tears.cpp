/*
 * Finds where a patch's map jumps by walking lines across its square, picking out steps longer
 * than their neighbours and halving those until only a jump can remain. A second function draws a
 * network from a seed, makes its surface, runs that search on it and deletes it. The result holds
 * plain values, so it outlives the surface.
 */
#include "multipatch/patch_tears.h"

#include "interface/multipatch/multipatch_registry.h"
#include "interface/tolvane.h"
#include "multipatch/network_fixtures.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace tolvane_test {

Tear widestTear(const tolvane::g2_system::MultiPatchSurface& surface, double unit)
{
    constexpr int kSteps = 500;
    constexpr int kHalvings = 36;
    Tear widest;
    for (int face = 0; face < surface.num_faces(); ++face) {
        const auto [first, count] = surface.face_patches(face);
        for (int id = first; id < first + count; ++id) {
            const auto& patch = surface.patch(id);
            // A face kept whole with fewer than five sides is passed over; a cut face has every
            // piece read, whatever its sides.
            if (count == 1 && patch.num_sides() < 5)
                continue;
            for (int way = 0; way < 2; ++way)
                for (const double across : {0.1, 0.3, 0.5, 0.7, 0.9}) {
                    const auto at = [&](double t) {
                        return way == 0 ? Eigen::Vector2d(t, across) : Eigen::Vector2d(across, t);
                    };
                    const auto point = [&](double t) {
                        const Eigen::Vector2d q = at(t);
                        return patch.evaluate(q.x(), q.y());
                    };
                    std::vector<double> steps;
                    for (int k = 0; k < kSteps; ++k)
                        steps.push_back((point((k + 1.0) / kSteps) - point(double(k) / kSteps)).norm());
                    // The first and last steps have only one neighbour and are not tried
                    // themselves. Equal neighbours do not count as a peak, so an even run of steps
                    // costs no halving.
                    for (int k = 1; k + 1 < kSteps; ++k) {
                        if (steps[k] <= steps[k - 1] || steps[k] <= steps[k + 1])
                            continue;
                        double lo = double(k) / kSteps, hi = (k + 1.0) / kSteps;
                        double jump = steps[k];
                        // A step over [0.5, 0.502] is split at 0.501 and the half with the longer
                        // chord is kept. After 36 halvings the interval is 0.002 / 2^36, about
                        // 3e-14, where a continuous map leaves almost nothing and a torn one still
                        // shows its gap.
                        for (int h = 0; h < kHalvings; ++h) {
                            const double mid = (lo + hi) / 2;
                            const double left = (point(mid) - point(lo)).norm();
                            const double right = (point(hi) - point(mid)).norm();
                            (left > right ? hi : lo) = mid;
                            jump = std::max(left, right);
                        }
                        // The strict comparison keeps the first of equal jumps, and leaves patch
                        // at -1 if no jump is above zero.
                        if (jump / unit > widest.jump)
                            widest = {jump / unit, id, at(lo)};
                    }
                }
        }
    }
    return widest;
}

Tear madeTear(const tolvane::test_support::HuntNetwork& network, std::uint64_t seed,
              const tolvane::test_support::HuntDrawing& drawing)
{
    tolvane::test_support::HardInputRandom random(seed);
    const Made m = made(tolvane::test_support::drawHuntNetwork(network, random, drawing));
    // EXPECT rather than ASSERT, since GoogleTest's ASSERT macros return without a value and this
    // function returns a Tear. A refusal therefore needs its own early return.
    EXPECT_EQ(m.code, 0) << m.reason;
    if (m.code != 0)
        return {};
    const auto surface = orn_internal::findMultiPatchSurface(m.surface);
    EXPECT_TRUE(surface);
    Tear tear;
    if (surface) {
        tear = widestTear(*surface, network.scale);
        std::printf("%s: patches %d, widest jump %.3g of the unit, in patch %d (%d sides) at (%.6f, %.6f)\n",
                    network.name.c_str(), surface->num_patches(), tear.jump, tear.patch,
                    tear.patch < 0 ? 0 : surface->patch(tear.patch).num_sides(), tear.at.x(), tear.at.y());
    }
    EXPECT_EQ(delete_g2_multi_patch_surface(m.surface), 0);
    return tear;
}

} // namespace tolvane_test
