/*
 * Checks a k-d tree over 3D points by comparing its radius and nearest-point queries with a plain
 * scan of all points, and then its shape statistics, its benchmark and the sampling of a surface
 * into points. Each sample carries surface parameters and an index equal to its position in the
 * input, which is how the tests trace a result back to its source. Queries and points are partly
 * snapped to a coarse grid, so that many of them lie exactly on the planes that split the tree.
 */
#include "surfaces/kd_tree.h"
#include "surfaces/plane_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using orn::foundation::Point3D;
using orn::spatial::KDTree3D;
using orn::spatial::QueryResult;
using orn::spatial::SpatialPoint;

namespace {

std::vector<SpatialPoint> randomSamples(int count, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> coordinate(-5.0, 5.0);
    std::vector<SpatialPoint> points;
    for (int i = 0; i < count; ++i) {
        // Coarse coordinates make many points share splitting planes.
        const double z = coordinate(rng);
        const double y = coordinate(rng);
        const double x = coordinate(rng);
        // Rounding to halves leaves at most 21 different x values between -5 and 5, while y and z
        // stay free.
        const Point3D p(std::round(x * 2) / 2, y, z);
        points.emplace_back(p, i * 0.1, i * 0.2, i);
    }
    return points;
}

std::vector<int> bruteForceWithin(const std::vector<SpatialPoint>& points, const Point3D& q, double radius)
{
    std::vector<int> found;
    for (const auto& sample : points) {
        // The comparison includes the border, as the tree's own radius search has to do for the
        // two results to agree.
        if ((sample.point.asVector() - q.asVector()).squaredNorm() <= radius * radius) {
            found.push_back(sample.index);
        }
    }
    // Sorting by index makes the result comparable with the tree's, which comes in order of
    // distance.
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

TEST(KDTreeTest, QueriesMatchBruteForceOnRandomPoints)
{
    const auto points = randomSamples(500, 11);
    const KDTree3D tree(points);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> coordinate(-6.0, 6.0);
    for (int q = 0; q < 200; ++q) {
        const double z = coordinate(rng);
        const double y = coordinate(rng);
        const double x = coordinate(rng);
        // The query's x is snapped to the same halves, so it often falls exactly on a splitting
        // plane, where a search that drops one side too early would lose points.
        const Point3D query(std::round(x * 2) / 2, y, z);
        // The radii cycle through 0.5, 1.1, 1.7, 2.3 and 2.9, from few hits to many.
        const double radius = 0.5 + (q % 5) * 0.6;

        const auto results = tree.radiusSearch(query, radius);
        EXPECT_TRUE(std::is_sorted(results.begin(), results.end(),
                                   [](const QueryResult& a, const QueryResult& b) { return a.distance < b.distance; }));
        std::vector<int> indices;
        for (const auto& r : results) {
            indices.push_back(r.index);
            // The result holds the true distance, not its square.
            EXPECT_DOUBLE_EQ(r.distance, r.point.distanceTo(query));
            EXPECT_DOUBLE_EQ(r.u, points[static_cast<std::size_t>(r.index)].u);
        }
        std::sort(indices.begin(), indices.end());
        EXPECT_EQ(indices, bruteForceWithin(points, query, radius));

        const auto nearest = tree.nearestNeighbor(query);
        ASSERT_TRUE(nearest);
        double best = 1e300;
        for (const auto& sample : points) {
            best = std::min(best, sample.point.distanceTo(query));
        }
        // Distances are compared and not indices, since with a tie either point is a correct
        // answer.
        EXPECT_DOUBLE_EQ(nearest->distance, best);
    }
}

TEST(KDTreeTest, RadiusIsInclusiveAndPointsOnSplittingPlanesAreFound)
{
    std::vector<SpatialPoint> points;
    for (int i = 0; i < 3; ++i) {
        points.emplace_back(Point3D(i, 0, 0), 0, 0, i);
    }
    const KDTree3D tree(points);
    // The neighbours at x = 0 and x = 2 lie exactly at distance 1, so all three points are found
    // only if the border counts.
    const auto results = tree.radiusSearch(Point3D(1, 0, 0), 1.0);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results.front().index, 1);
    EXPECT_DOUBLE_EQ(results.back().distance, 1.0);
    // A radius of -1 finds the same three points as 1, as a comparison of squares would.
    EXPECT_EQ(tree.radiusSearch(Point3D(1, 0, 0), -1.0).size(), 3u);

    const auto onPlane = tree.nearestNeighbor(Point3D(1, 0.1, 0));
    ASSERT_TRUE(onPlane);
    EXPECT_EQ(onPlane->index, 1);
}

TEST(KDTreeTest, StatisticsOfSmallTrees)
{
    struct Case {
        int count;
        KDTree3D::TreeStats expected;
    };
    // The values are node count, greatest depth, leaves and mean depth, with the root at depth 0.
    // Three points give a root and two leaves, so the mean is (0 + 1 + 1) / 3; two points give (0
    // + 1) / 2.
    const std::vector<Case> cases{
        {0, {0, 0, 0, 0.0}},
        {1, {1, 0, 1, 0.0}},
        {2, {2, 1, 1, 0.5}},
        {3, {3, 1, 2, 2.0 / 3.0}},
    };
    for (const Case& c : cases) {
        std::vector<SpatialPoint> points;
        for (int i = 0; i < c.count; ++i) {
            points.emplace_back(Point3D(i, 0, 0), 0, 0, i);
        }
        const KDTree3D tree(points);
        const auto stats = tree.getTreeStats();
        EXPECT_EQ(stats.totalNodes, c.expected.totalNodes) << c.count;
        EXPECT_EQ(stats.maxDepth, c.expected.maxDepth) << c.count;
        EXPECT_EQ(stats.leafNodes, c.expected.leafNodes) << c.count;
        EXPECT_DOUBLE_EQ(stats.averageDepth, c.expected.averageDepth) << c.count;
    }
    const KDTree3D empty({});
    // A tree without points answers queries with an empty list or no neighbour instead of failing.
    EXPECT_TRUE(empty.radiusSearch(Point3D(), 10.0).empty());
    EXPECT_FALSE(empty.nearestNeighbor(Point3D()));
}

TEST(KDTreeTest, BenchmarkCountsQueriesAndPairs)
{
    const auto points = randomSamples(100, 3);
    const std::vector<Point3D> queries{Point3D(0, 0, 0), Point3D(1, 1, 1)};
    const auto comparison = orn::spatial::ssi_utils::benchmarkKDTree(points, queries, 1.0);
    EXPECT_EQ(comparison.queryCount, 2);
    // Brute force measures each of the 100 points for both queries.
    EXPECT_EQ(comparison.bruteForceDistanceCount, 200);
    // The floor of 6 per query is the whole part of log2(100), about 6.64.
    EXPECT_GE(comparison.kdTreeDistanceEstimate, 2 * 6);
}

TEST(KDTreeTest, SurfaceSamplesAreUMajorWithConsecutiveIndices)
{
    const orn::geometry::PlaneSurface plane(Point3D(1, 2, 3), orn::foundation::Vector3D(1, 0, 0),
                                            orn::foundation::Vector3D(0, 1, 0), 1.0, 1.0);
    // The v values run inside the u loop, so the index is 3 times the u position plus the v
    // position: (1, 0.5) has index 3 + 1 = 4.
    const auto samples = orn::spatial::ssi_utils::surfaceToSpatialPoints(plane, {0, 1}, {0, 0.5, 1});
    ASSERT_EQ(samples.size(), 6u);
    const double expected[][2] = {{0, 0}, {0, 0.5}, {0, 1}, {1, 0}, {1, 0.5}, {1, 1}};
    for (int k = 0; k < 6; ++k) {
        const auto& sample = samples[static_cast<std::size_t>(k)];
        EXPECT_EQ(sample.index, k);
        EXPECT_DOUBLE_EQ(sample.u, expected[k][0]);
        EXPECT_DOUBLE_EQ(sample.v, expected[k][1]);
        // Each point has to match the plane evaluated at its own stored parameters, which would
        // expose u and v being swapped.
        EXPECT_LT(sample.point.distanceTo(plane.evaluate(sample.u, sample.v)), 1e-15);
    }
}
