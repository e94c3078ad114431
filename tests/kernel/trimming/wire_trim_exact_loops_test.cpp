// Wire trims of planar bases by model curves, over generated planes and parallelograms (far from
// the origin, of every size): a loop keeps each curve's exact form, so every point of the curve is
// on the loop and points just beside it fall inside or outside, as for the circular-hole trim.

#include "interface/registry_fixture.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using tolvane::test_support::HardInputRandom;

Eigen::Vector3d asVector(const std::array<double, 3>& a) { return {a[0], a[1], a[2]}; }

// A planar base with a known parameterisation S(u, v) = origin + u a + v b.
struct PlanarBase {
    int handle = 0;
    Eigen::Vector3d origin;
    Eigen::Vector3d a;
    Eigen::Vector3d b;
    double range = 1.0; // both parameters run over [0, range]
    Eigen::Vector2d parametersOf(const Eigen::Vector3d& p) const
    {
        Eigen::Matrix<double, 3, 2> axes;
        axes << a, b;
        return (axes.transpose() * axes).ldlt().solve(axes.transpose() * (p - origin));
    }
    Eigen::Vector3d at(double u, double v) const { return origin + u * a + v * b; }
};

// A plane (parameters in model units) or a bilinear parallelogram patch over the unit square.
PlanarBase makeBase(HardInputRandom& random, double extent)
{
    const Eigen::Vector3d normal = asVector(random.unitVector());
    Eigen::Vector3d a = normal.unitOrthogonal();
    Eigen::Vector3d b = normal.cross(a);
    PlanarBase base;
    base.origin = asVector(random.farShift());
    if (random.chance(0.5)) {
        base.a = a;
        base.b = b;
        base.range = extent;
        base.handle = create_surface_plane(base.origin.x(), base.origin.y(), base.origin.z(), extent * a.x(),
                                           extent * a.y(), extent * a.z(), extent * b.x(), extent * b.y(),
                                           extent * b.z());
        return base;
    }
    base.a = extent * a;
    const double lean = random.uniform(-0.4, 0.4);
    const double stretch = random.uniform(0.5, 1.5);
    base.b = extent * stretch * (b + lean * a);
    std::vector<double> net;
    // Point (i, j) of the net at i * 2 + j, i along u.
    for (const Eigen::Vector3d& p : {base.at(0, 0), base.at(0, 1), base.at(1, 0), base.at(1, 1)})
        net.insert(net.end(), {p.x(), p.y(), p.z()});
    base.handle = create_surface_bspline_clamped(net.data(), 2, 2, 1, 1);
    return base;
}

class WireTrimExactLoopTest : public tolvane_test::RegistryTest {};

TEST_F(WireTrimExactLoopTest, PointsOfACircleTrimmingAPlanarBaseLieOnItsLoop)
{
    HardInputRandom random(7904);
    for (int c = 0; c < 24; ++c) {
        const double extent = random.logUniform(1.0, 100.0);
        const PlanarBase base = makeBase(random, extent);
        ASSERT_GT(base.handle, 0) << tolvane_test::lastError();
        // A circle well inside the base, in model space.
        const Eigen::Vector3d normal = base.a.cross(base.b).normalized();
        const Eigen::Vector3d e1 = base.a.normalized();
        const Eigen::Vector3d e2 = normal.cross(e1);
        const double v = random.uniform(0.4, 0.6);
        const double u = random.uniform(0.4, 0.6);
        const Eigen::Vector3d centre = base.at(base.range * u, base.range * v);
        const double radius = extent * random.uniform(0.05, 0.2);
        const int circle = create_curve_circle(centre.x(), centre.y(), centre.z(), radius, normal.x(), normal.y(),
                                               normal.z());
        ASSERT_GT(circle, 0) << tolvane_test::lastError();
        int sizes[] = {1};
        int inner[] = {circle};
        const int trimmed = create_wire_trimmed_surface(base.handle, 0, nullptr, 1, sizes, inner, nullptr);
        SCOPED_TRACE(::testing::Message() << "case " << c << (base.range == 1.0 ? " parallelogram" : " plane") << ": extent " << extent << ", radius " << radius
                                          << ", centre " << centre.transpose());
        ASSERT_GT(trimmed, 0) << tolvane_test::lastError();
        int misplaced = 0;
        for (int k = 0; k < 250; ++k) {
            const double angle = 2.0 * std::numbers::pi * random.uniform(0.0, 1.0);
            const Eigen::Vector3d radial = std::cos(angle) * e1 + std::sin(angle) * e2;
            // On the circle, then 1e-4 of the radius inside (in the hole) and outside (on the material).
            const struct {
                double scale;
                int code;
            } rows[] = {{1.0, 2}, {1.0 - 1e-4, 0}, {1.0 + 1e-4, 1}};
            for (const auto& row : rows) {
                const Eigen::Vector2d uv = base.parametersOf(centre + row.scale * radius * radial);
                int code = -1;
                ASSERT_EQ(classify_point_in_trimmed_surface(trimmed, uv.x(), uv.y(), 0.0, &code), 0);
                misplaced += code != row.code;
            }
        }
        EXPECT_EQ(misplaced, 0);
    }
}

} // namespace
