#pragma once

// Location questions about the trim geometry of one trimmed surface in its (u, v) plane: which
// loops hold a point, which loops and curves lie in a box, which boundary is nearest, what lies
// within a distance or in a polygon's box. Loops are indexed under their parameter boxes in an
// R-tree, curves under their start points in a kd-tree. Box results are cached under one lock and
// query times kept under another (cache lock first when both are needed); the indexes themselves
// are not locked, so one engine is queried and filled by one thread at a time.

#include "trimming/trimmed_surface/spatial_index.h"
#include "trimming/trimmed_surface/trim_loop.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace orn::geometry {
class CurveOnSurface;
}

namespace orn::geometry::trimmed_surface {

class WireTrimmedSurface;

enum class SpatialQueryType : std::int32_t {
    POINT_LOCATION = 0,
    RANGE_QUERY = 1,
    NEAREST_BOUNDARY = 2,
    WITHIN_DISTANCE = 3,
    POLYGON_REGION = 6,
};

struct SpatialQueryOptions {
    double tolerance = 1e-10;      // half size of the point-location square; part of the cache key
    std::uint64_t maxResults = 1000; // cap on the loops (and separately the curves) of a result
    bool useCache = true;            // point-location and range queries read and fill the cache
    bool reservedFlag = true;
    double reservedDistance = 1000000.0;
    bool reservedSwitch = false;
    std::uint64_t reservedCountA = 12;
    std::uint64_t reservedCountB = 4;
    std::uint64_t reservedCountC = 16;
};

struct SpatialQueryResult {
    SpatialQueryType queryType = SpatialQueryType::POINT_LOCATION;
    std::vector<std::shared_ptr<TrimLoop>> loops;
    std::vector<std::shared_ptr<CurveOnSurface>> curves;
    std::vector<foundation::Point3D> points;
    std::vector<double> distances;
    std::uint64_t candidatesExamined = 0;
    double queryTime = 0.0; // milliseconds
    bool fromCache = false;
    std::string errorMessage;

    bool hasResults() const { return !loops.empty() || !curves.empty(); }
    std::uint64_t getTotalResults() const { return loops.size() + curves.size(); }
};

struct SpatialQueryStatistics {
    std::uint64_t totalQueries = 0;
    std::uint64_t cacheHits = 0;
    std::uint64_t cacheMisses = 0;
    double averageQueryTime = 0.0; // milliseconds, over every recorded query
    double maxQueryTime = 0.0;     // over the retained times
    double minQueryTime = 0.0;
    std::uint64_t indexedObjectCount = 0;
    std::uint64_t memoryUsage = 0; // bytes
};

class SpatialQueryEngine {
public:
    struct QueryCacheKey {
        SpatialQueryType queryType = SpatialQueryType::POINT_LOCATION;
        BoundingBox region;
        double parameter = 0.0;

        // Same type, equal (u, v) corners, parameters within 1e-12.
        bool operator==(const QueryCacheKey& other) const;
        std::uint64_t hash() const;
    };
    struct QueryCacheKeyHash {
        std::size_t operator()(const QueryCacheKey& key) const { return key.hash(); }
    };

    static constexpr std::size_t kRetainedTimes = 1000;

    SpatialQueryEngine() = default;

    // Null references are ignored. A loop is indexed under its parameter box, a curve under its
    // (u, v) start point.
    void addGeometry(std::shared_ptr<TrimLoop> loop);
    void addGeometry(std::shared_ptr<CurveOnSurface> curve);
    // Takes the object out of its index; false when it was not indexed. Cached results are dropped,
    // since they may name it.
    bool removeGeometry(const std::shared_ptr<TrimLoop>& loop);
    bool removeGeometry(const std::shared_ptr<CurveOnSurface>& curve);

    // Loops whose region holds the point, their boundary within tolerance counting too: the
    // loop's outline (made when it was added) answers away from the loop, TrimLoop::locate near it.
    SpatialQueryResult findContainingGeometry(const Point2D& point, const SpatialQueryOptions& options);
    // Loops whose parameter boxes meet the box and curves whose start points lie in it.
    SpatialQueryResult findIntersectingGeometry(const BoundingBox& box, const SpatialQueryOptions& options);
    // The loop whose boundary lies nearest (distance to its parameter polygon) and the curve whose
    // start point lies nearest (distance to that point); loop distance first in `distances`.
    SpatialQueryResult findNearestBoundary(const Point2D& point, const SpatialQueryOptions& options);
    // Loops whose parameter boxes and curves whose start points lie within the distance, each with
    // its measured distance.
    SpatialQueryResult findWithinDistance(const Point2D& point, double distance, const SpatialQueryOptions& options);
    // Everything in the polygon's bounding rectangle (a range query), typed POLYGON_REGION.
    SpatialQueryResult findInPolygonRegion(const std::vector<Point2D>& polygon, const SpatialQueryOptions& options);

    void clear();
    SpatialQueryStatistics getPerformanceStatistics() const;
    // New cache limit; a limit of 0 disables storing.
    void optimizeCache(std::uint64_t maxEntries);
    std::uint64_t estimateMemoryUsage() const;
    bool validate() const { return loopIndex.validate(); }

    // An engine holding a copy of every loop of the surface and each loop's curves, in order.
    static std::unique_ptr<SpatialQueryEngine> createFromTrimmedSurface(const WireTrimmedSurface& surface);

private:
    // Runs fill on a fresh result of the type, turning an error into the prefixed message, and
    // records the time taken.
    template <typename Fill>
    SpatialQueryResult timedQuery(SpatialQueryType type, const char* failurePrefix, Fill fill);
    // The same, answered from the cache (untimed) when the options allow and stored there after.
    template <typename Fill>
    SpatialQueryResult cachedQuery(const QueryCacheKey& key, const SpatialQueryOptions& options,
                                   const char* failurePrefix, Fill fill);
    std::optional<SpatialQueryResult> getFromCache(const QueryCacheKey& key);
    void addToCache(const QueryCacheKey& key, const SpatialQueryResult& result);
    void manageCacheSize(); // caller holds cacheMutex
    void updatePerformanceStats(double milliseconds);
    void dropCache();

    RTreeSpatialIndex<TrimLoop> loopIndex;
    // Each indexed loop's winding polygon, sampled once when the loop is added, with the number of
    // times the loop is indexed.
    struct IndexedPolygon {
        LoopOutline outline;
        int entries = 0;
    };
    std::unordered_map<const TrimLoop*, IndexedPolygon> loopPolygons;
    KdTreePointLocator<CurveOnSurface> curveLocator;
    std::unordered_map<QueryCacheKey, SpatialQueryResult, QueryCacheKeyHash> queryCache;
    std::uint64_t maxCacheSize = 1000;
    std::uint64_t cacheHits = 0;
    std::uint64_t cacheMisses = 0;
    std::vector<double> queryTimes;
    std::uint64_t totalQueries = 0;
    double totalQueryTime = 0.0;
    mutable std::mutex cacheMutex;
    mutable std::mutex statsMutex;
};

class TrimmedSurfaceSpatialQueries {
public:
    static std::unique_ptr<SpatialQueryEngine> createOptimizedEngine(const WireTrimmedSurface& surface);
    // Empties the engine and fills it from the surface as createFromTrimmedSurface does.
    static void updateEngineForSurface(SpatialQueryEngine& engine, const WireTrimmedSurface& surface);
};

} // namespace orn::geometry::trimmed_surface
