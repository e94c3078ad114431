// How far a crossing curve runs off the circle it osculates where it leaves a node, judged against
// closed forms: a circular arc keeps to it to rounding, however large, small, turned or far out;
// the parabola y = x² / (2r) from its vertex leaves the circle of radius r centred at (0, r), from
// which its point at x stands sqrt(r² + x⁴ / (4r²)) − r off, the most at its end.

#include "support/hard_input_random.h"

#include "curves/bspline_curve.h"
#include "curves/circle_curve.h"
#include "multipatch/ribbon.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using tolvane::g2_system::CrossingCircle;

constexpr std::uint64_t kSeed = 7310001;
constexpr int kDrawn = 40;

Eigen::Matrix3d randomTurn(ts::HardInputRandom& random)
{
    const double a = random.uniform(0.0, 6.283185307179586);
    const double b = random.uniform(-1.5, 1.5);
    const double c = random.uniform(0.0, 6.283185307179586);
    return (Eigen::AngleAxisd(a, Eigen::Vector3d::UnitZ()) * Eigen::AngleAxisd(b, Eigen::Vector3d::UnitX()) *
            Eigen::AngleAxisd(c, Eigen::Vector3d::UnitZ()))
        .toRotationMatrix();
}

orn::foundation::Point3D point(const Eigen::Vector3d& p) { return {p.x(), p.y(), p.z()}; }
orn::foundation::Vector3D vector(const Eigen::Vector3d& v) { return {v.x(), v.y(), v.z()}; }

TEST(CrossingCircleStray, AnArcKeepsToItsCircleFromEitherEnd)
{
    ts::HardInputRandom random(kSeed);
    for (int drawn = 0; drawn < kDrawn; ++drawn) {
        const double radius = random.logUniform(1e-4, 1e5);
        const double span = random.uniform(0.05, 3.0);
        const Eigen::Matrix3d turn = randomTurn(random);
        const Eigen::Vector3d centre = radius * random.uniform(0.0, 100.0) * turn.col(0);
        const orn::geometry::CircleCurve arc(point(centre), radius, vector(turn.col(2)), vector(turn.col(0)), 0.0, span);
        for (const bool from_start : {true, false}) {
            const std::optional<CrossingCircle> circle = CrossingCircle::of_crossing(arc, from_start);
            ASSERT_TRUE(circle) << "radius " << radius << ", span " << span;
            EXPECT_LE(circle->stray, 1e-9) << "radius " << radius << ", span " << span << ", from the start " << from_start;
        }
    }
}

TEST(CrossingCircleStray, AParabolaFromItsVertexStraysAsItsClosedForm)
{
    ts::HardInputRandom random(kSeed + 1);
    for (int drawn = 0; drawn < kDrawn; ++drawn) {
        const double r = random.logUniform(1e-3, 1e3);
        const double x = r * random.logUniform(1e-2, 2.0);
        const Eigen::Matrix3d turn = randomTurn(random);
        const Eigen::Vector3d shift = r * random.uniform(0.0, 10.0) * turn.col(2);
        const auto placed = [&](double u, double v) { return point(shift + turn * Eigen::Vector3d(u, v, 0.0)); };
        const orn::geometry::BSplineCurve parabola = orn::geometry::BSplineCurve::createClamped(
            {placed(0.0, 0.0), placed(0.5 * x, 0.0), placed(x, x * x / (2 * r))}, 2);
        const std::optional<CrossingCircle> circle = CrossingCircle::of_crossing(parabola, true);
        ASSERT_TRUE(circle);
        const double off = std::sqrt(r * r + std::pow(x, 4) / (4 * r * r)) - r;
        const double chord = std::hypot(x, x * x / (2 * r));
        EXPECT_NEAR(circle->stray, off / chord, 1e-8 * off / chord + 1e-12) << "r " << r << ", x " << x;
    }
}

} // namespace
