/*
 * Answers radius and nearest-point queries over surface samples by splitting them recursively at
 * the median along x, y and z in turn. A surface is sampled into points, the tree is built once
 * from a copy of them, and the searches then descend from the root, measuring each node they
 * reach. Both searches take the query's own side of a splitting plane first and cross over only
 * when the plane is close enough. Comparisons use squared distances throughout the descent. A
 * benchmark times the radius search against a plain scan of the same points.
 */
#include "surfaces/kd_tree.h"

#include "surfaces/surface.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>

namespace orn::spatial {

namespace {

double squaredDistance(const Point3D& a, const Point3D& b) { return (a.asVector() - b.asVector()).squaredNorm(); }

// Takes the square root only for a sample that is kept, so rejected nodes never pay for it.
QueryResult resultFor(const KDNode& node, double squared)
{
    return QueryResult(node.point, std::sqrt(squared), node.u, node.v, node.index);
}

double elapsedMilliseconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

KDTree3D::KDTree3D(const std::vector<SpatialPoint>& points) : pointCount(points.size())
{
    // The build reorders its range in place, so it works on a copy and the caller's order stays
    // untouched.
    std::vector<SpatialPoint> work = points;
    root = buildTree(work.begin(), work.end(), 0);
}

double KDTree3D::getCoordinate(const Point3D& point, int axis)
{
    switch (axis) {
    case 1:
        return point.y();
    case 2:
        return point.z();
    default:
        return point.x();
    }
}

// Each call turns the median of [first, last) into a node and leaves the rest to its children, so
// every sample lands in exactly one node. For 4 samples the median is at offset 2, giving 2
// samples on the left and 1 on the right. Samples that share the median's coordinate may fall on
// either side.
std::unique_ptr<KDNode> KDTree3D::buildTree(SampleIterator first, SampleIterator last, int depth)
{
    if (first == last) {
        return nullptr;
    }
    const int axis = depth % 3;
    // The upper median for an even count; only the median needs to be in its sorted place.
    const auto median = first + (last - first) / 2;
    std::nth_element(first, median, last, [axis](const SpatialPoint& a, const SpatialPoint& b) {
        return getCoordinate(a.point, axis) < getCoordinate(b.point, axis);
    });
    auto node = std::make_unique<KDNode>(*median);
    // The searches derive the split axis from this stored depth, so it must match the depth used
    // for the partition above.
    node->depth = depth;
    node->left = buildTree(first, median, depth + 1);
    node->right = buildTree(median + 1, last, depth + 1);
    return node;
}

std::vector<QueryResult> KDTree3D::radiusSearch(const Point3D& query, double radius) const
{
    std::vector<QueryResult> results;
    radiusSearchRecursive(root.get(), query, radius * radius, results);
    std::sort(results.begin(), results.end(),
              [](const QueryResult& a, const QueryResult& b) { return a.distance < b.distance; });
    return results;
}

void KDTree3D::radiusSearchRecursive(const KDNode* node, const Point3D& query, double radiusSquared,
                                     std::vector<QueryResult>& results)
{
    if (node == nullptr) {
        return;
    }
    const double squared = squaredDistance(node->point, query);
    if (squared <= radiusSquared) {
        results.push_back(resultFor(*node, squared));
    }
    // A query lying exactly on the plane has diff 0 and goes right first. The far side is then
    // still visited, which matters because samples on the plane can be in either subtree.
    const int axis = node->depth % 3;
    const double diff = getCoordinate(query, axis) - getCoordinate(node->point, axis);
    const KDNode* nearSide = diff < 0.0 ? node->left.get() : node->right.get();
    const KDNode* farSide = diff < 0.0 ? node->right.get() : node->left.get();
    radiusSearchRecursive(nearSide, query, radiusSquared, results);
    // No point beyond the plane is nearer than |diff|. With radius 2, a plane 1.5 away (2.25 <= 4)
    // is crossed and one 3 away (9 > 4) prunes the whole subtree. Equality must cross too, since a
    // sample at exactly the radius counts.
    if (diff * diff <= radiusSquared) {
        radiusSearchRecursive(farSide, query, radiusSquared, results);
    }
}

std::unique_ptr<QueryResult> KDTree3D::nearestNeighbor(const Point3D& query) const
{
    if (!root) {
        return nullptr;
    }
    // The root seeds the best result, so the recursion always has a real bound to prune with. It
    // measures the root again, but the strict comparison there leaves the seed in place.
    double bestSquared = squaredDistance(root->point, query);
    auto best = std::make_unique<QueryResult>(resultFor(*root, bestSquared));
    nearestNeighborRecursive(root.get(), query, *best, bestSquared);
    return best;
}

void KDTree3D::nearestNeighborRecursive(const KDNode* node, const Point3D& query, QueryResult& best,
                                        double& bestSquared)
{
    if (node == nullptr) {
        return;
    }
    const double squared = squaredDistance(node->point, query);
    if (squared < bestSquared) {
        bestSquared = squared;
        best = resultFor(*node, squared);
    }
    const int axis = node->depth % 3;
    const double diff = getCoordinate(query, axis) - getCoordinate(node->point, axis);
    const KDNode* nearSide = diff < 0.0 ? node->left.get() : node->right.get();
    const KDNode* farSide = diff < 0.0 ? node->right.get() : node->left.get();
    // The near side goes first because it tends to shrink bestSquared, and the test below must
    // read the shrunken value to prune well.
    nearestNeighborRecursive(nearSide, query, best, bestSquared);
    // With a best distance of 2, a plane 3 away (9) is skipped and one 1 away (1) is crossed.
    // Equality can be skipped because a tie would not replace the best anyway.
    if (bestSquared > diff * diff) {
        nearestNeighborRecursive(farSide, query, best, bestSquared);
    }
}

KDTree3D::TreeStats KDTree3D::getTreeStats() const
{
    TreeStats stats;
    long long depthSum = 0;
    int nodeCount = 0;
    calculateStatsRecursive(root.get(), stats, 0, depthSum, nodeCount);
    // An empty tree keeps the average at 0 instead of dividing by zero. The root counts as depth
    // 0, so three samples give (0 + 1 + 1) / 3.
    if (nodeCount > 0) {
        stats.averageDepth = static_cast<double>(depthSum) / nodeCount;
    }
    return stats;
}

void KDTree3D::calculateStatsRecursive(const KDNode* node, TreeStats& stats, int depth, long long& depthSum,
                                       int& nodeCount)
{
    if (node == nullptr) {
        return;
    }
    ++stats.totalNodes;
    ++nodeCount;
    depthSum += depth;
    stats.maxDepth = std::max(stats.maxDepth, depth);
    if (!node->left && !node->right) {
        ++stats.leafNodes;
    }
    calculateStatsRecursive(node->left.get(), stats, depth + 1, depthSum, nodeCount);
    calculateStatsRecursive(node->right.get(), stats, depth + 1, depthSum, nodeCount);
}

namespace ssi_utils {

std::vector<SpatialPoint> surfaceToSpatialPoints(const geometry::Surface& surface, const std::vector<double>& us,
                                                 const std::vector<double>& vs)
{
    std::vector<SpatialPoint> points;
    points.reserve(us.size() * vs.size());
    int index = 0;
    for (double u : us) {
        for (double v : vs) {
            try {
                points.emplace_back(surface.evaluate(u, v), u, v, index);
                // Advances only after a successful evaluation, so index equals the sample's
                // position in points. After a failure it no longer matches the grid position, and
                // u and v must be used for that.
                ++index;
            } catch (const std::exception& error) {
                std::cerr << "Warning: Surface evaluation failed at (" << u << ", " << v << "): " << error.what()
                          << std::endl;
            }
        }
    }
    return points;
}

PerformanceComparison benchmarkKDTree(const std::vector<SpatialPoint>& points, const std::vector<Point3D>& queries,
                                      double radius)
{
    PerformanceComparison comparison;
    auto start = std::chrono::steady_clock::now();
    // The measured build time includes the constructor's copy of the points.
    const KDTree3D tree(points);
    comparison.buildTimeMs = elapsedMilliseconds(start);

    // log2(0) is minus infinity, which could not be converted to int below, so an empty tree uses
    // 0. For 1024 points and 5 hits a query adds 15.
    const double logCount = tree.size() == 0 ? 0.0 : std::log2(static_cast<double>(tree.size()));
    start = std::chrono::steady_clock::now();
    for (const Point3D& query : queries) {
        const auto found = tree.radiusSearch(query, radius);
        ++comparison.queryCount;
        comparison.kdTreeDistanceEstimate += static_cast<int>(static_cast<double>(found.size()) + logCount);
    }
    comparison.kdTreeQueryTimeMs = elapsedMilliseconds(start);

    // Counts what a scan would keep so that the loop cannot be optimised away.
    volatile int withinRadius = 0;
    start = std::chrono::steady_clock::now();
    for (const Point3D& query : queries) {
        for (const SpatialPoint& sample : points) {
            if (sample.point.distanceTo(query) <= radius) {
                withinRadius = withinRadius + 1;
            }
            ++comparison.bruteForceDistanceCount;
        }
    }
    comparison.bruteForceTimeMs = elapsedMilliseconds(start);

    // A query time too short for the clock to register leaves speedup at 0. The ratio leaves out
    // the build time.
    if (comparison.kdTreeQueryTimeMs > 0.0) {
        comparison.speedup = comparison.bruteForceTimeMs / comparison.kdTreeQueryTimeMs;
    }
    return comparison;
}

} // namespace ssi_utils

} // namespace orn::spatial
