// The parameter frame of the least-squares plane projection, against a brute-force search over
// every point: its axes are those of the points' smallest bounding box in the plane, signed into a
// right-handed frame whose normal faces the positive side of its nearest world axis. Over the
// generator's fields (planes, quadrics and waves in any orientation, far from the origin, on grids
// and scattered) and over flat outlines turned anywhere: long and square rectangles, a disc and an
// L, at 10^3 and 10^4 points.

#include "fitting/surface_engine1.h"
#include "support/hard_fitting.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using orn::foundation::Point3D;
using orn::geometry::ParameterizationResult;
using tolvane::test_support::CloudLayout;
using tolvane::test_support::fieldClouds;
using tolvane::test_support::HardInputRandom;

struct Cloud {
    std::string name;
    std::vector<Point3D> points;
    // Uniform over an outline whose smallest box it fills: its corners must hold points.
    bool fillsItsBox = false;
};

// n points over a flat outline in the xy plane (turned by a random angle, shifted far some of the
// time): "rectangle" of sides 3 and 1, "square", "disc" or "L".
Cloud flatOutline(HardInputRandom& random, const std::string& shape, int n)
{
    Cloud cloud{shape + " of " + std::to_string(n), {}, shape == "rectangle" || shape == "square"};
    const double turn = random.uniform(0.0, std::numbers::pi);
    const auto shift = random.farShift();
    const double width = shape == "rectangle" ? 3.0 : 1.0;
    while (static_cast<int>(cloud.points.size()) < n) {
        const double x = random.uniform(0.0, width);
        const double y = random.uniform(0.0, 1.0);
        if (shape == "disc" && std::hypot(x - 0.5, y - 0.5) > 0.5)
            continue;
        if (shape == "L" && x > 0.4 && y > 0.4)
            continue;
        cloud.points.emplace_back(shift[0] + std::cos(turn) * x - std::sin(turn) * y,
                                  shift[1] + std::sin(turn) * x + std::cos(turn) * y, shift[2]);
    }
    return cloud;
}

std::vector<Cloud> clouds(std::uint64_t seed, int n)
{
    std::vector<Cloud> result;
    for (const auto& field : fieldClouds(seed, n)) {
        Cloud cloud{field.family + (field.layout == CloudLayout::grid ? " grid" : " scattered") + " of " +
                        std::to_string(n),
                    {},
                    false};
        for (int i = 0; i < field.count(); ++i)
            cloud.points.emplace_back(field.points[3 * i], field.points[3 * i + 1], field.points[3 * i + 2]);
        result.push_back(std::move(cloud));
    }
    HardInputRandom random(seed);
    for (const std::string shape : {"rectangle", "square", "disc", "L"})
        result.push_back(flatOutline(random, shape, n));
    return result;
}

// The area of the box of the points in the plane of (u, v), in those axes turned by `angle`.
double boxArea(const std::vector<Point3D>& points, const Eigen::Vector3d& origin, const Eigen::Vector3d& u,
               const Eigen::Vector3d& v, double angle)
{
    const Eigen::Vector3d a = std::cos(angle) * u + std::sin(angle) * v;
    const Eigen::Vector3d b = -std::sin(angle) * u + std::cos(angle) * v;
    Eigen::AlignedBox2d box;
    for (const auto& p : points) {
        const Eigen::Vector3d d = p.asVector() - origin;
        box.extend(Eigen::Vector2d(d.dot(a), d.dot(b)));
    }
    return box.volume();
}

TEST(LeastSquaresPlaneFrame, AxesAreThoseOfTheSmallestBoxSignedAlongTheWorldAxes)
{
    for (const std::uint64_t seed : {1u, 2u, 3u}) {
        for (const int n : {1000, 10000}) {
            for (const Cloud& cloud : clouds(seed, n)) {
                SCOPED_TRACE(cloud.name + ", seed " + std::to_string(seed));
                const ParameterizationResult frame = orn::geometry::project_onto_least_squares_plane(cloud.points);
                ASSERT_EQ(frame.parameters.size(), cloud.points.size());
                const Eigen::Vector3d origin = frame.origin.asVector();
                const Eigen::Vector3d u = frame.axes[0].asVector();
                const Eigen::Vector3d v = frame.axes[1].asVector();
                const Eigen::Vector3d normal = frame.normal.asVector();
                EXPECT_NEAR(u.norm(), 1.0, 1e-12);
                EXPECT_NEAR(v.norm(), 1.0, 1e-12);
                EXPECT_NEAR(u.dot(v), 0.0, 1e-12);
                EXPECT_NEAR((u.cross(v) - normal).norm(), 0.0, 1e-12);
                Eigen::Index facing = 0;
                normal.cwiseAbs().maxCoeff(&facing);
                EXPECT_GT(normal(facing), 0.0);
                EXPECT_GE(u((facing + 1) % 3), 0.0);

                // Every turn of a tenth of a degree, over every point. The frame's own search
                // steps by a degree before it refines, so among the many shallow minima of a
                // cloud's box it may settle in one a thousandth larger than the deepest; a frame
                // left on the principal axes of a square is up to twice as large.
                double smallest = HUGE_VAL;
                for (int k = 0; k < 900; ++k)
                    smallest = std::min(smallest, boxArea(cloud.points, origin, u, v, k * std::numbers::pi / 1800));
                EXPECT_LE(boxArea(cloud.points, origin, u, v, 0.0), smallest * (1 + 1e-3));

                if (cloud.fillsItsBox) {
                    // Each corner tenth of the parameter square holds about n / 100 points.
                    int corners[2][2] = {{0, 0}, {0, 0}};
                    for (const auto& [s, t] : frame.parameters) {
                        if ((s < 0.1 || s > 0.9) && (t < 0.1 || t > 0.9))
                            ++corners[s > 0.5][t > 0.5];
                    }
                    for (const auto& row : corners) {
                        for (const int count : row)
                            EXPECT_GT(count, 0);
                    }
                }
            }
        }
    }
}

} // namespace
