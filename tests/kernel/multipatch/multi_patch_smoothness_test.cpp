// Four-sided G2 multi-patch patches are smooth inside their squares, judged by difference
// quotients alone: at every point of a grid over the patch away from its corners, the second and
// third differences along u and along v at a step and at half of it agree, as they do where the
// patch has continuous derivatives to the fourth order. Across a crease in the first or second
// derivative the quotient at half the step is twice the one at the step.

#include "interface/multipatch/multipatch_registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "multipatch/multi_patch_surface.h"
#include "support/hard_networks.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {


using tolvane::test_support::HardInputRandom;
using tolvane::test_support::NetworkCase;
using tolvane::test_support::NetworkShape;

class MultiPatchSmoothness : public tolvane_test::RegistryTest {};

using Point = std::array<double, 3>;

// A closed loop of quadratic Bézier sides through the corners, each bulging by 0.25 in z.
int bulgingLoop(const std::vector<Point>& corners)
{
    std::vector<int> curves;
    std::vector<double> points;
    std::vector<int> counts;
    std::vector<int> ends;
    const auto n = static_cast<int>(corners.size());
    for (int i = 0; i < n; ++i) {
        const Point& a = corners[static_cast<std::size_t>(i)];
        const Point& b = corners[static_cast<std::size_t>((i + 1) % n)];
        const double side[] = {a[0], a[1], a[2], (a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2 + 0.25,
                               b[0], b[1], b[2]};
        curves.push_back(create_curve_bezier(side, 3));
        points.insert(points.end(), {a[0], a[1], a[2], b[0], b[1], b[2]});
        counts.push_back(2);
        ends.insert(ends.end(), {i, (i + 1) % n});
    }
    int surface = 0;
    EXPECT_EQ(create_g2_multi_patch_surface(curves.data(), n, points.data(), counts.data(), ends.data(), &surface), 0);
    return surface;
}

// For every four-sided patch: the largest change of the second and of the third difference
// quotients (central, along u and along v) between the step h and h / 2, against the largest
// quotient at h, over the points of the grid of step 2h within [0.1, 0.9]² (the corners, where
// the patch's derivatives grow without bound, left out).
void expectSmoothInside(int surface, const std::string& what)
{
    const auto s = orn_internal::findMultiPatchSurface(surface);
    ASSERT_NE(s, nullptr) << what;
    constexpr double kStep = 1.0 / 64;
    for (int id = 0; id < s->num_patches(); ++id) {
        const auto& patch = s->patch(id);
        if (patch.num_sides() != 4)
            continue;
        std::array<double, 2> largest{};
        std::array<double, 2> change{};
        double size = 0.0;
        const double extent = (patch.evaluate(0, 0) - patch.evaluate(1, 1)).norm() +
                              (patch.evaluate(1, 0) - patch.evaluate(0, 1)).norm();
        for (double u = 0.1; u <= 0.9; u += 2 * kStep)
            for (double v = 0.1; v <= 0.9; v += 2 * kStep)
                for (const Eigen::Vector2d& way : {Eigen::Vector2d(1, 0), Eigen::Vector2d(0, 1)}) {
                    const auto at = [&](double k, double h) -> Eigen::Vector3d {
                        return patch.evaluate(u + k * h * way.x(), v + k * h * way.y());
                    };
                    const auto second = [&](double h) -> Eigen::Vector3d {
                        return (at(1, h) - 2 * at(0, h) + at(-1, h)) / (h * h);
                    };
                    const auto third = [&](double h) -> Eigen::Vector3d {
                        return (at(2, h) - 2 * at(1, h) + 2 * at(-1, h) - at(-2, h)) / (2 * h * h * h);
                    };
                    size = std::max(size, at(0, kStep).norm());
                    largest[0] = std::max(largest[0], second(kStep).norm());
                    largest[1] = std::max(largest[1], third(kStep).norm());
                    change[0] = std::max(change[0], (second(kStep / 2) - second(kStep)).norm());
                    change[1] = std::max(change[1], (third(kStep / 2) - third(kStep)).norm());
                }
        // A patch that is nearly flat has quotients near zero: changes below a small part of its
        // size, and what rounding leaves of the quotients far from the origin, are no crease.
        const double rounding = 1e3 * std::numeric_limits<double>::epsilon() * size;
        EXPECT_LE(change[0], 0.1 * largest[0] + 1e-4 * extent + rounding / (kStep * kStep / 4))
            << what << ", patch " << id << ": the second differences, largest " << largest[0];
        EXPECT_LE(change[1], 0.5 * largest[1] + 1e-2 * extent + rounding / (kStep * kStep * kStep / 8))
            << what << ", patch " << id << ": the third differences, largest " << largest[1];
    }
}

// An L of bulging sides, split behind its wide corner into two four-sided patches whose feet run
// past that corner, where the ribbons run on beyond their curves' ends.
TEST_F(MultiPatchSmoothness, FourSidedPatchesOfAnLHaveNoCreaseBehindItsWideCorner)
{
    const int l = bulgingLoop({{0, 0, 0}, {2, 0, 0.2}, {2, 1, 0}, {1, 1, 0.1}, {1, 2, 0}, {0, 2, 0.2}});
    expectSmoothInside(l, "the bulging L");
}

// Generated networks whose faces are split into four-sided patches, or are four-sided, with curved
// and wavy sides, at every size and place.
TEST_F(MultiPatchSmoothness, FourSidedPatchesOfGeneratedNetworksHaveNoCreaseInside)
{
    for (const NetworkShape shape : {NetworkShape::L, NetworkShape::U, NetworkShape::NotchedHouse, NetworkShape::SplitL,
                                     NetworkShape::CurvedSide, NetworkShape::RoundedRectangle}) {
        HardInputRandom random(9300u + static_cast<std::uint64_t>(shape));
        for (int k = 0; k < 3; ++k) {
            const NetworkCase network = tolvane::test_support::hardNetwork(random, shape);
            int surface = 0;
            testing::internal::CaptureStderr();
            const int code = network.create(&surface);
            const std::string reason = testing::internal::GetCapturedStderr();
            ASSERT_EQ(code, 0) << network.name << ": " << reason;
            expectSmoothInside(surface, network.name);
        }
    }
}

} // namespace
