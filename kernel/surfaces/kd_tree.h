#pragma once

#include "foundation/point.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace orn::geometry {
class Surface;
}

namespace orn::spatial {

using foundation::Point3D;

// A surface sample: its model-space point, its (u, v) and its index in the sampling.
struct SpatialPoint {
    SpatialPoint(const Point3D& p, double uValue, double vValue, int sampleIndex)
        : point(p), u(uValue), v(vValue), index(sampleIndex)
    {
    }
    Point3D point;
    double u;
    double v;
    int index;
};

struct QueryResult {
    QueryResult(const Point3D& p, double d, double uValue, double vValue, int sampleIndex)
        : point(p), distance(d), u(uValue), v(vValue), index(sampleIndex)
    {
    }
    Point3D point;
    double distance; // Euclidean distance to the query point
    double u;
    double v;
    int index;
};

struct KDNode {
    explicit KDNode(const SpatialPoint& sample) : point(sample.point), u(sample.u), v(sample.v), index(sample.index) {}
    Point3D point;
    double u;
    double v;
    int index;
    std::unique_ptr<KDNode> left;
    std::unique_ptr<KDNode> right;
    int depth = 0; // the split axis is depth mod 3 (x, y, z)
};

// A static, median-balanced KD-tree over sample points. A built tree is read-only, so queries
// may run concurrently.
class KDTree3D {
public:
    struct TreeStats {
        int totalNodes = 0;
        int maxDepth = 0;
        int leafNodes = 0;
        double averageDepth = 0.0;
    };

    explicit KDTree3D(const std::vector<SpatialPoint>& points);

    // Every sample within radius of query (inclusive), nearest first. Only radius² is used.
    std::vector<QueryResult> radiusSearch(const Point3D& query, double radius) const;
    // Empty for an empty tree.
    std::unique_ptr<QueryResult> nearestNeighbor(const Point3D& query) const;
    TreeStats getTreeStats() const;
    // The number of points the tree was built from.
    std::size_t size() const { return pointCount; }

private:
    using SampleIterator = std::vector<SpatialPoint>::iterator;

    static std::unique_ptr<KDNode> buildTree(SampleIterator first, SampleIterator last, int depth);
    static void radiusSearchRecursive(const KDNode* node, const Point3D& query, double radiusSquared,
                                      std::vector<QueryResult>& results);
    static void nearestNeighborRecursive(const KDNode* node, const Point3D& query, QueryResult& best,
                                         double& bestSquared);
    static void calculateStatsRecursive(const KDNode* node, TreeStats& stats, int depth, long long& depthSum,
                                        int& nodeCount);
    static double getCoordinate(const Point3D& point, int axis);

    std::unique_ptr<KDNode> root;
    std::size_t pointCount = 0;
};

namespace ssi_utils {

struct PerformanceComparison {
    int queryCount = 0;
    // Result count plus log2 of the point count per query: an estimate, not a count.
    int kdTreeDistanceEstimate = 0;
    int bruteForceDistanceCount = 0;
    double speedup = 0.0;
    double buildTimeMs = 0.0;
    double kdTreeQueryTimeMs = 0.0;
    double bruteForceTimeMs = 0.0;
};

// Samples the surface on the grid us × vs, u-major; indices count the successful samples. A
// sample whose evaluation throws is reported on standard error and skipped.
std::vector<SpatialPoint> surfaceToSpatialPoints(const geometry::Surface& surface, const std::vector<double>& us,
                                                 const std::vector<double>& vs);

PerformanceComparison benchmarkKDTree(const std::vector<SpatialPoint>& points, const std::vector<Point3D>& queries,
                                      double radius);

} // namespace ssi_utils

} // namespace orn::spatial
