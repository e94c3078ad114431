// Offsets of rational shapes standing 1e3 to 1e6 from the origin, judged by their closed forms:
// every point of the offset lies as far outside the sphere, cylinder or tube as the distance
// moves it, on the side the base's normal points to, over a dense grid that closes in on the
// ends of the domain (the poles and seams of the nets), on the convex side and on the concave
// side by less than the radius.

#include "blend_probes.h"
#include "interface/registry_fixture.h"
#include "support/hard_rational_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using tolvane_test::lastError;
using tolvane::test_support::HardInputRandom;
using tolvane::test_support::RationalShape;
using tolvane::test_support::RationalShapeKind;

constexpr int kResolution = 20;

// Fractions of a domain: an even grid, and steps of 1e-9 to 1e-3 in from either end, where a pole
// turns the normal fastest.
std::vector<double> denseFractions()
{
    std::vector<double> fractions;
    for (int k = 0; k <= 64; ++k)
        fractions.push_back(k / 64.0);
    for (const double step : {1e-9, 1e-7, 1e-5, 1e-3}) {
        fractions.push_back(step);
        fractions.push_back(1.0 - step);
    }
    return fractions;
}

// +1 where the base's normal points outside the shape, -1 where it points in.
double outwardSense(const RationalShape& shape)
{
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    get_surface_parameter_ranges(shape.handle, &u0, &u1, &v0, &v1);
    const HostPoint3D n = get_surface_normal_at_parameter(shape.handle, 0.5 * (u0 + u1), 0.5 * (v0 + v1));
    const Eigen::Vector3d probe =
        tolvane_test::pointAtFractions(shape.handle, 0.5, 0.5) + 0.1 * shape.radius * Eigen::Vector3d(n.x, n.y, n.z);
    return shape.outside(probe) > 0.0 ? 1.0 : -1.0;
}

class FarRationalOffset : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<RationalShapeKind> {};

TEST_P(FarRationalOffset, KeepsItsDistanceFromTheClosedFormUpToThePoles)
{
    const std::vector<double> fractions = denseFractions();
    for (const std::uint64_t seed : {10741u, 10742u}) {
        HardInputRandom random(seed + 16 * static_cast<std::uint64_t>(GetParam()));
        const RationalShape shape = tolvane::test_support::hardRationalShape(random, GetParam());
        ASSERT_GT(shape.handle, 0) << shape.description << ": " << lastError();
        const double sense = outwardSense(shape);
        for (const double outward : {1.0, -1.0}) {
            const double away = outward * shape.radius * random.uniform(0.1, 0.6);
            const double distance = sense * away;
            const int offset = create_offset_surface(shape.handle, distance, kResolution);
            ASSERT_GT(offset, 0) << shape.description << ", distance " << distance << ": " << lastError();
            // The fit's promise, relative to the distance and the base's net, or the rounding of
            // coordinates this far out.
            const double allowance =
                std::max(1e-4 * (std::abs(distance) + shape.netSize),
                         64.0 * std::numeric_limits<double>::epsilon() * (shape.centre.norm() + shape.netSize));
            const double worst = tolvane_test::largestOverFractions(
                offset, fractions, [&](const Eigen::Vector3d& p) { return std::abs(shape.outside(p) - away); });
            EXPECT_LE(worst, allowance) << shape.description << ", distance " << distance;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RationalShapes, FarRationalOffset,
                         ::testing::ValuesIn(tolvane::test_support::kAllRationalShapeKinds),
                         [](const auto& row) { return tolvane::test_support::nameOf(row.param); });

} // namespace
