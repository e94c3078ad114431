/*
 * Answers location questions about trim loops and curves by narrowing candidates through two
 * spatial indexes and then measuring or testing what is left. Most queries pass a fill function to
 * timedQuery, which catches errors and records the time; point-location and box queries go through
 * cachedQuery first, so a hit skips both the work and the timing. Adding a loop also samples its
 * outline into loopPolygons, which point location later reads, so the two must gain and lose loops
 * together. Where the cache and statistics locks are both held, the cache lock is taken first.
 */
#include "trimming/trimmed_surface/spatial_query_engine.h"

#include "surfaces/curve_on_surface.h"
#include "trimming/trimmed_surface/wire_trimmed_surface.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>

namespace orn::geometry::trimmed_surface {

using foundation::Point3D;

namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, which never runs backwards, so an adjustment of the system time cannot
// yield a negative duration.
double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The start point stands for the whole curve in curveLocator. Reported curve distances are
// measured to this same point, so they agree with the key the curve was inserted under.
Point2D keyPoint(const CurveOnSurface& curve) { return curve.getUVCoordinates(curve.getParameterInterval().start); }

// A centre of (1, 2) with half size 0.5 gives the box from (0.5, 1.5) to (1.5, 2.5) at z = 0; a
// half size of 0 gives a box that is just the point.
BoundingBox square(const Point2D& centre, double halfSize)
{
    return BoundingBox(Point3D(centre.x() - halfSize, centre.y() - halfSize, 0.0),
                       Point3D(centre.x() + halfSize, centre.y() + halfSize, 0.0));
}

// Distance from p to the loop's parameter polygon (its curves followed at 100 chords each).
double boundaryDistance(const TrimLoop& loop, const Point2D& p)
{
    const std::vector<Point2D> polygon = TrimLoop::parameterPolygon(loop);
    // The starting value is also the answer for an empty polygon, so such a loop can never pass
    // the strict comparison in findNearestBoundary. The modulo below joins the last vertex back to
    // the first.
    double best = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < polygon.size(); ++i)
        best = std::min(best, pointSegmentDistance(p, polygon[i], polygon[(i + 1) % polygon.size()]));
    return best;
}

// True when p is farther from each polygon edge than the outline's stray plus the tolerance. With
// stray 0.01 and tolerance 0.001, a point 0.0105 from an edge is not clear, since 0.0105 <= 0.011.
// An empty polygon gives true, so the caller checks the vertex count first.
bool clearOf(const LoopOutline& outline, const Point2D& p, double tolerance)
{
    const auto& polygon = outline.polygon;
    for (std::size_t i = 0; i < polygon.size(); ++i)
        if (pointSegmentDistance(p, polygon[i], polygon[(i + 1) % polygon.size()]) <= outline.stray + tolerance)
            return false;
    return true;
}

// Keeps the first entries in the order found and never lengthens the list.
template <typename T>
void capTo(std::vector<T>& list, std::uint64_t cap)
{
    if (list.size() > cap)
        list.resize(cap);
}

} // namespace

bool SpatialQueryEngine::QueryCacheKey::operator==(const QueryCacheKey& other) const
{
    // z takes no part here or in the hash, so boxes that differ only in z share one entry.
    const auto sameCorner = [](const Point3D& a, const Point3D& b) { return a.x() == b.x() && a.y() == b.y(); };
    return queryType == other.queryType && sameCorner(region.minPoint(), other.region.minPoint()) &&
           sameCorner(region.maxPoint(), other.region.maxPoint()) && std::abs(parameter - other.parameter) < 1e-12;
}

// Equal keys may differ in their parameters by up to 1e-12, so the parameter is left out.
std::uint64_t SpatialQueryEngine::QueryCacheKey::hash() const
{
    // Each corner coordinate gets its own factor because equal hashes cancel under XOR: a
    // point-location key has equal corners, and without the factors its x and y would drop out of
    // the hash altogether.
    const std::hash<double> h;
    return std::hash<std::int32_t>()(static_cast<std::int32_t>(queryType)) ^ (h(region.minPoint().x()) * 2) ^
           (h(region.minPoint().y()) * 4) ^ (h(region.maxPoint().x()) * 8) ^ (h(region.maxPoint().y()) * 16);
}

void SpatialQueryEngine::addGeometry(std::shared_ptr<TrimLoop> loop)
{
    if (loop == nullptr)
        return;
    // The box and the map key are taken while loop still holds its pointer; the insert at the end
    // moves it away.
    const BoundingBox box = loop->getParameterBounds();
    // The lookup creates an entry with a count of 0 for a new loop, so the outline is sampled on
    // the first add only and later adds of the same loop just raise the count.
    IndexedPolygon& indexed = loopPolygons[loop.get()];
    if (indexed.entries++ == 0)
        indexed.outline = loop->outline();
    loopIndex.insert(std::move(loop), box);
}

void SpatialQueryEngine::addGeometry(std::shared_ptr<CurveOnSurface> curve)
{
    if (curve == nullptr)
        return;
    // Computed in its own statement because the order in which call arguments are evaluated is not
    // fixed, and the move could otherwise empty curve before it is read.
    const Point2D key = keyPoint(*curve);
    curveLocator.insert(key, std::move(curve));
}

bool SpatialQueryEngine::removeGeometry(const std::shared_ptr<TrimLoop>& loop)
{
    if (!loopIndex.remove(loop))
        return false;
    // A loop added twice has a count of 2: the first removal leaves its outline in place for the
    // remaining entry, and the second erases it.
    if (--loopPolygons.at(loop.get()).entries == 0)
        loopPolygons.erase(loop.get());
    dropCache();
    return true;
}

bool SpatialQueryEngine::removeGeometry(const std::shared_ptr<CurveOnSurface>& curve)
{
    if (!curveLocator.remove(curve))
        return false;
    dropCache();
    return true;
}

template <typename Fill>
SpatialQueryResult SpatialQueryEngine::timedQuery(SpatialQueryType type, const char* failurePrefix, Fill fill)
{
    const auto started = Clock::now();
    SpatialQueryResult result;
    result.queryType = type;
    // An exception ends up as text in errorMessage instead of reaching the caller. Whatever fill
    // had already stored stays in the result, and the failed query still counts in the statistics.
    try {
        fill(result);
    } catch (const std::exception& e) {
        result.errorMessage = std::string(failurePrefix) + e.what();
    }
    result.queryTime = millisecondsSince(started);
    updatePerformanceStats(result.queryTime);
    return result;
}

template <typename Fill>
SpatialQueryResult SpatialQueryEngine::cachedQuery(const QueryCacheKey& key, const SpatialQueryOptions& options,
                                                   const char* failurePrefix, Fill fill)
{
    // A hit returns before timedQuery, so totalQueries and the average cover computed queries
    // only.
    if (options.useCache)
        if (auto cached = getFromCache(key))
            return *cached;
    return timedQuery(key.queryType, failurePrefix, [&](SpatialQueryResult& result) {
        // If fill throws, the store below is never reached, so failed results do not enter the
        // cache.
        fill(result);
        if (options.useCache)
            addToCache(key, result);
    });
}

SpatialQueryResult SpatialQueryEngine::findContainingGeometry(const Point2D& point, const SpatialQueryOptions& options)
{
    // The region is the bare point, with the tolerance carried as the parameter; the same point
    // asked with a clearly different tolerance therefore gets its own entry.
    const QueryCacheKey key{SpatialQueryType::POINT_LOCATION, square(point, 0.0), options.tolerance};
    return cachedQuery(key, options, "Point location query failed: ", [&](SpatialQueryResult& result) {
        // The search square is widened by the tolerance so that a loop whose box ends just short
        // of the point is still examined.
        const auto candidates = loopIndex.query(square(point, options.tolerance));
        result.candidatesExamined = candidates.size();
        for (const auto& loop : candidates) {
            // The outline answers for points clear of all the loop may stray from it; nearer
            // points are located on the loop itself.
            const LoopOutline& outline = loopPolygons.at(loop.get()).outline;
            // Fewer than three vertices enclose nothing, so such loops always go to locate. A
            // nonzero winding number counts as inside whichever way the loop runs.
            const bool holds = outline.polygon.size() >= 3 &&
                                       clearOf(outline, point, options.tolerance)
                                   ? windingNumber(outline.polygon, point) != 0
                                   : loop->locate(point, options.tolerance) != LoopPosition::OUTSIDE;
            if (holds)
                result.loops.push_back(loop);
        }
        capTo(result.loops, options.maxResults);
    });
}

SpatialQueryResult SpatialQueryEngine::findIntersectingGeometry(const BoundingBox& box, const SpatialQueryOptions& options)
{
    const QueryCacheKey key{SpatialQueryType::RANGE_QUERY, box, options.tolerance};
    return cachedQuery(key, options, "Range query failed: ", [&](SpatialQueryResult& result) {
        result.loops = loopIndex.query(box);
        // Counts the loops before the cap, and no curves: 7 loops and 5 curves under a cap of 4
        // report 7 examined and return 4 of each.
        result.candidatesExamined = result.loops.size();
        result.curves = curveLocator.findInRegion(box);
        capTo(result.loops, options.maxResults);
        capTo(result.curves, options.maxResults);
    });
}

SpatialQueryResult SpatialQueryEngine::findNearestBoundary(const Point2D& point, const SpatialQueryOptions&)
{
    return timedQuery(SpatialQueryType::NEAREST_BOUNDARY, "Nearest neighbor query failed: ", [&](SpatialQueryResult& result) {
        // Loops by box distance, which never exceeds the boundary distance: once a box lies
        // farther than the best boundary found, no later loop can beat it.
        std::shared_ptr<TrimLoop> nearestLoop;
        double loopDistance = std::numeric_limits<double>::max();
        // With box distances 0, 2 and 5 and boundary distances 3 and 2.5 for the first two loops,
        // the best falls to 3 and then 2.5, and the third loop is skipped because 5 > 2.5. This
        // relies on the index returning loops in ascending box distance.
        for (const auto& [loop, boxDistance] : loopIndex.nearestNeighbor(point, loopIndex.size())) {
            if (boxDistance > loopDistance)
                break;
            ++result.candidatesExamined;
            const double d = boundaryDistance(*loop, point);
            if (d < loopDistance) {
                loopDistance = d;
                nearestLoop = loop;
            }
        }
        if (nearestLoop != nullptr) {
            result.loops.push_back(nearestLoop);
            result.distances.push_back(loopDistance);
        }
        if (auto curve = curveLocator.findNearest(point)) {
            // The distance is taken before the move on the next line leaves curve empty.
            result.distances.push_back(point.distanceTo(keyPoint(*curve)));
            result.curves.push_back(std::move(curve));
            ++result.candidatesExamined;
        }
    });
}

SpatialQueryResult SpatialQueryEngine::findWithinDistance(const Point2D& point, double distance,
                                                          const SpatialQueryOptions&)
{
    return timedQuery(SpatialQueryType::WITHIN_DISTANCE, "Radius search failed: ", [&](SpatialQueryResult& result) {
        // Stops at the first loop beyond the limit, so it too needs ascending order; a distance
        // equal to the limit still counts. Neither list is cut to maxResults.
        for (const auto& [loop, d] : loopIndex.nearestNeighbor(point, loopIndex.size())) {
            if (d > distance)
                break;
            result.loops.push_back(loop);
            result.distances.push_back(d);
        }
        result.curves = curveLocator.findWithinRadius(point, distance);
        // Curve distances follow all loop distances in the same list: with 2 loops, curve 0 has
        // its distance at index 2.
        for (const auto& curve : result.curves)
            result.distances.push_back(point.distanceTo(keyPoint(*curve)));
        result.candidatesExamined = result.loops.size() + result.curves.size();
    });
}

SpatialQueryResult SpatialQueryEngine::findInPolygonRegion(const std::vector<Point2D>& polygon,
                                                           const SpatialQueryOptions& options)
{
    SpatialQueryResult result;
    result.queryType = SpatialQueryType::POLYGON_REGION;
    if (polygon.empty()) {
        result.errorMessage = "Empty polygon provided";
        return result;
    }
    // The triangle (0, 0), (4, 0), (0, 3) searches the box from (0, 0) to (4, 3), so a curve
    // starting at (3.9, 2.9) is returned although it lies outside the triangle.
    BoundingBox box;
    for (const Point2D& p : polygon)
        box.addPoint(Point3D(p.x(), p.y(), 0.0));
    const SpatialQueryResult range = findIntersectingGeometry(box, options);
    result.loops = range.loops;
    result.curves = range.curves;
    result.candidatesExamined = range.candidatesExamined;
    result.queryTime = range.queryTime;
    result.errorMessage = range.errorMessage;
    return result;
}

void SpatialQueryEngine::clear()
{
    loopIndex.clear();
    loopPolygons.clear();
    curveLocator.clear();
    // The configured maxCacheSize survives; only the entries and counters are reset.
    const std::lock_guard cacheLock(cacheMutex);
    queryCache.clear();
    cacheHits = 0;
    cacheMisses = 0;
    const std::lock_guard statsLock(statsMutex);
    queryTimes.clear();
    totalQueries = 0;
    totalQueryTime = 0.0;
}

SpatialQueryStatistics SpatialQueryEngine::getPerformanceStatistics() const
{
    SpatialQueryStatistics stats;
    // Must run before the locks below: it takes cacheMutex itself, and a std::mutex may not be
    // locked again by the thread that holds it.
    const std::uint64_t memory = estimateMemoryUsage();
    const std::lock_guard cacheLock(cacheMutex);
    const std::lock_guard statsLock(statsMutex);
    stats.totalQueries = totalQueries;
    stats.cacheHits = cacheHits;
    stats.cacheMisses = cacheMisses;
    stats.averageQueryTime = totalQueries == 0 ? 0.0 : totalQueryTime / static_cast<double>(totalQueries);
    if (!queryTimes.empty()) {
        const auto [low, high] = std::minmax_element(queryTimes.begin(), queryTimes.end());
        stats.minQueryTime = *low;
        stats.maxQueryTime = *high;
    }
    stats.indexedObjectCount = loopIndex.size() + curveLocator.size();
    stats.memoryUsage = memory;
    return stats;
}

void SpatialQueryEngine::optimizeCache(std::uint64_t maxEntries)
{
    const std::lock_guard lock(cacheMutex);
    maxCacheSize = maxEntries;
    // Shrinks the cache at once rather than at the next store; a limit of 0 empties it.
    manageCacheSize();
}

std::uint64_t SpatialQueryEngine::estimateMemoryUsage() const
{
    // An estimate only: the points, distances and message text of cached results and the outlines
    // in loopPolygons are not added.
    std::uint64_t cached = 0;
    {
        const std::lock_guard lock(cacheMutex);
        for (const auto& [key, result] : queryCache)
            cached += sizeof(key) + sizeof(result) + (result.loops.size() + result.curves.size()) * 16;
    }
    return loopIndex.estimateMemoryUsage() +
           curveLocator.size() * sizeof(KdTreePointLocator<CurveOnSurface>::KdNode) + cached;
}

std::unique_ptr<SpatialQueryEngine> SpatialQueryEngine::createFromTrimmedSurface(const WireTrimmedSurface& surface)
{
    auto engine = std::make_unique<SpatialQueryEngine>();
    TrimmedSurfaceSpatialQueries::updateEngineForSurface(*engine, surface);
    return engine;
}

std::unique_ptr<SpatialQueryEngine> TrimmedSurfaceSpatialQueries::createOptimizedEngine(const WireTrimmedSurface& surface)
{
    return SpatialQueryEngine::createFromTrimmedSurface(surface);
}

void TrimmedSurfaceSpatialQueries::updateEngineForSurface(SpatialQueryEngine& engine, const WireTrimmedSurface& surface)
{
    // Without this a second call would index the surface's loops again beside the earlier ones,
    // and old cached answers would remain.
    engine.clear();
    for (const TrimLoop& loop : surface.getTrimLoops()) {
        // The engine holds its own copy, so loops in results are different objects from the
        // surface's, while the curves are shared with it.
        engine.addGeometry(std::make_shared<TrimLoop>(loop));
        for (const auto& curve : loop.curves)
            engine.addGeometry(curve);
    }
}

std::optional<SpatialQueryResult> SpatialQueryEngine::getFromCache(const QueryCacheKey& key)
{
    const std::lock_guard lock(cacheMutex);
    const auto hit = queryCache.find(key);
    if (hit == queryCache.end()) {
        ++cacheMisses;
        return std::nullopt;
    }
    ++cacheHits;
    SpatialQueryResult copy = hit->second;
    copy.fromCache = true;
    copy.queryTime = 0.0;
    return copy;
}

void SpatialQueryEngine::addToCache(const QueryCacheKey& key, const SpatialQueryResult& result)
{
    const std::lock_guard lock(cacheMutex);
    // Without this exit the eviction loop would empty the map and the assignment would still store
    // one entry.
    if (maxCacheSize == 0)
        return;
    // Replacing an existing entry does not grow the map, so nothing is evicted for it. With a
    // limit of 3 and 3 entries, a new key evicts one and brings the count back to 3.
    if (queryCache.find(key) == queryCache.end()) {
        manageCacheSize();
        // One below the limit after trimming, so the new entry keeps the cache within it.
        while (!queryCache.empty() && queryCache.size() >= maxCacheSize)
            queryCache.erase(queryCache.begin());
    }
    queryCache[key] = result;
}

void SpatialQueryEngine::manageCacheSize()
{
    // Evicts whichever entry the hash map lists first, which follows neither age nor use.
    while (queryCache.size() > maxCacheSize)
        queryCache.erase(queryCache.begin());
}

void SpatialQueryEngine::updatePerformanceStats(double milliseconds)
{
    const std::lock_guard lock(statsMutex);
    queryTimes.push_back(milliseconds);
    ++totalQueries;
    totalQueryTime += milliseconds;
    // Trims in blocks so that the front of the vector is not shifted on each query: the 1001st
    // time drops the oldest 100 and leaves 901. The running totals keep counting the dropped ones,
    // unlike the minimum and maximum.
    if (queryTimes.size() > kRetainedTimes)
        queryTimes.erase(queryTimes.begin(), queryTimes.begin() + 100);
}

void SpatialQueryEngine::dropCache()
{
    const std::lock_guard lock(cacheMutex);
    queryCache.clear();
}

} // namespace orn::geometry::trimmed_surface
