/*
 * Checks the spatial searches of trimmed surfaces at two levels. The box index and the point
 * locator are filled with random data from fixed seeds, and their answers are compared with a
 * plain scan over the same entries. The query engine is built over a unit square with four round
 * holes, where the expected loops and distances can be worked out by hand. The expected counts of
 * queries, cache hits and misses depend on the calls made before them, so adding or moving a
 * search can change them.
 */
#include "surfaces/curve_on_surface.h"
#include "surfaces/plane_surface.h"
#include "trimming/trimmed_surface/spatial_query_engine.h"
#include "trimming/trimmed_surface/wire_trimmed_surface.h"

#include <gtest/gtest.h>

#include <numbers>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

namespace {

using namespace orn::geometry::trimmed_surface;
using orn::foundation::Point3D;

BoundingBox box(double u0, double v0, double u1, double v1) { return BoundingBox(Point3D(u0, v0, 0), Point3D(u1, v1, 0)); }

// Boxes are closed and z is ignored: [0, 1] and [1, 2] meet at 1. The searches are held to the
// same rule, so a strict comparison here would disagree with them on touching boxes.
bool meets(const BoundingBox& a, const BoundingBox& b)
{
    return a.minPoint().x() <= b.maxPoint().x() && b.minPoint().x() <= a.maxPoint().x() &&
           a.minPoint().y() <= b.maxPoint().y() && b.minPoint().y() <= a.maxPoint().y();
}

// Reduces a result to the addresses of its objects, so that order does not matter. An object
// returned twice counts once, so duplicates in a result go unnoticed.
template <typename T>
std::set<const T*> identities(const std::vector<std::shared_ptr<T>>& list)
{
    std::set<const T*> ids;
    for (const auto& p : list)
        ids.insert(p.get());
    return ids;
}

// Random boxes in the unit square against brute force: queries, removal and the tree's shape.
TEST(RTreeSpatialIndexTest, QueriesMatchBruteForceThroughSplitsAndRemovals)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> at(0.0, 1.0);
    RTreeSpatialIndex<TrimLoop> index;
    std::vector<std::pair<std::shared_ptr<TrimLoop>, BoundingBox>> stored;
    for (int i = 0; i < 300; ++i) {
        // Each draw has its own statement because the order in which function arguments are
        // evaluated is unspecified; drawn inside the call to box, the same seed could give other
        // boxes on another compiler.
        const double u = at(random);
        const double v = at(random);
        const double height = at(random);
        const double width = at(random);
        stored.emplace_back(std::make_shared<TrimLoop>(), box(u, v, u + 0.05 * width, v + 0.05 * height));
        index.insert(stored.back().first, stored.back().second);
    }
    EXPECT_EQ(index.size(), 300u);
    EXPECT_GE(index.height(), 3u) << "300 entries cannot sit in two levels of 16-entry nodes";
    EXPECT_TRUE(index.validate());

    const auto check = [&](const BoundingBox& query) {
        std::set<const TrimLoop*> expected;
        for (const auto& [loop, b] : stored)
            if (meets(b, query))
                expected.insert(loop.get());
        EXPECT_EQ(identities(index.query(query)), expected);
    };
    for (int q = 0; q < 20; ++q) {
        const double u = at(random);
        const double v = at(random);
        check(box(u, v, u + 0.2, v + 0.1));
    }
    check(box(5, 5, 6, 6));

    // Removal takes the object out of every search.
    for (int i = 0; i < 150; ++i)
        ASSERT_TRUE(index.remove(stored[i].first));
    EXPECT_FALSE(index.remove(stored[0].first));
    // The scan must see the same 150 objects as the index. Erasing earlier would shift the
    // positions that the removals above rely on.
    stored.erase(stored.begin(), stored.begin() + 150);
    EXPECT_EQ(index.size(), 150u);
    EXPECT_TRUE(index.validate());
    check(box(0, 0, 1.1, 1.1));
    check(box(0.3, 0.3, 0.5, 0.6));

    // The nearest boxes by distance to the point (0 inside a box).
    const Point2D p(0.5, 0.5);
    const auto nearest = index.nearestNeighbor(p, 5);
    ASSERT_EQ(nearest.size(), 5u);
    std::vector<double> distances;
    for (const auto& [loop, b] : stored) {
        // The gap along one axis is 0 when the point lies within the box's span; for a box from
        // 0.6 to 0.63 and the point at 0.5 it is 0.1.
        const double dx = std::max({b.minPoint().x() - p.x(), 0.0, p.x() - b.maxPoint().x()});
        const double dy = std::max({b.minPoint().y() - p.y(), 0.0, p.y() - b.maxPoint().y()});
        distances.push_back(std::hypot(dx, dy));
    }
    std::sort(distances.begin(), distances.end());
    for (std::size_t k = 0; k < 5; ++k)
        EXPECT_DOUBLE_EQ(nearest[k].second, distances[k]);
    EXPECT_TRUE(index.nearestNeighbor(p, 0).empty());

    const auto [average, queries] = index.getPerformanceStats();
    // 20 random queries, the far one and two after the removals; the two nearest-neighbour calls
    // are not counted.
    EXPECT_EQ(queries, 23u);
    EXPECT_GE(average, 0.0);
    index.clear();
    EXPECT_EQ(index.size(), 0u);
    EXPECT_EQ(index.height(), 1u);
    EXPECT_EQ(index.getPerformanceStats().second, 0u);
    EXPECT_TRUE(index.query(box(0, 0, 1, 1)).empty());
}

TEST(KdTreePointLocatorTest, SearchesMatchBruteForceWithKeysOnTheBorder)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> at(0.0, 1.0);
    KdTreePointLocator<int> locator;
    EXPECT_EQ(locator.findNearest(Point2D(0, 0)), nullptr);
    std::vector<KdTreePointLocator<int>::Entry> entries;
    for (int i = 0; i < 200; ++i) {
        const double y = at(random);
        const double x = at(random);
        // Rounding to twentieths puts keys on shared grid lines, 0.263 going to 0.25 for instance,
        // so keys can coincide and ties can arise in the searches.
        entries.emplace_back(Point2D(std::round(x * 20) / 20, std::round(y * 20) / 20), std::make_shared<int>(i));
    }
    locator.build(entries);
    EXPECT_EQ(locator.size(), 200u);

    for (int q = 0; q < 30; ++q) {
        const double y = at(random);
        const double x = at(random);
        const Point2D p(x, y);
        double best = 1e300;
        for (const auto& [key, object] : entries)
            best = std::min(best, key.distanceTo(p));
        // Turns the object found back into its key's distance, since with tied keys any of the
        // nearest is right. Nothing found, or an unknown object, gives -1, which no distance
        // equals.
        EXPECT_DOUBLE_EQ(locator.findNearest(p) == nullptr ? -1.0 : [&] {
            for (const auto& [key, object] : entries)
                if (object == locator.findNearest(p))
                    return key.distanceTo(p);
            return -1.0;
        }(), best);

        std::set<const int*> inRadius;
        std::set<const int*> inBox;
        const BoundingBox region = box(p.x() - 0.1, p.y() - 0.1, p.x() + 0.15, p.y() + 0.05);
        for (const auto& [key, object] : entries) {
            if (key.distanceTo(p) <= 0.12)
                inRadius.insert(object.get());
            // The key is treated as a box of zero size, so one on the region's edge counts.
            if (meets(region, box(key.x(), key.y(), key.x(), key.y())))
                inBox.insert(object.get());
        }
        EXPECT_EQ(identities(locator.findWithinRadius(p, 0.12)), inRadius);
        EXPECT_EQ(identities(locator.findInRegion(region)), inBox);
    }
    // Keys exactly on the border of a region count as inside it.
    EXPECT_EQ(locator.findInRegion(box(0.25, 0.25, 0.25, 0.25)).size(),
              static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), [](const auto& e) {
                  return e.first.x() == 0.25 && e.first.y() == 0.25;
              })));

    ASSERT_TRUE(locator.remove(entries[3].second));
    EXPECT_FALSE(locator.remove(entries[3].second));
    EXPECT_EQ(locator.size(), 199u);
    // Radius 0 can still return other objects with the same key, so only the removed one is looked
    // for.
    EXPECT_EQ(identities(locator.findWithinRadius(entries[3].first, 0.0)).count(entries[3].second.get()), 0u);
}

// A unit square with four holes, rebuilt for each test so that cached answers, statistics and
// removals do not carry over. The engine is created last, after all five loops are on the surface,
// because it is expected to index them.
class SpatialQueryEngineTest : public ::testing::Test {
protected:
    SpatialQueryEngineTest() : surface(std::make_shared<orn::geometry::PlaneSurface>(orn::geometry::PlaneSurface::createXYPlane(1.0)), TrimmedSurfaceOptions(), 0)
    {
        surface.addOuterLoop(surface.createRectangularLoop(0, 1, 0, 1));
        for (const auto& [c, r] : holes)
            surface.addCircularHole(c, r);
        engine = SpatialQueryEngine::createFromTrimmedSurface(surface);
    }

    // The holes lie apart from each other and inside the square, so a point of the square is in
    // one loop or, within a hole, in two.
    const std::vector<std::pair<Point2D, double>> holes{
        {Point2D(0.25, 0.25), 0.1}, {Point2D(0.75, 0.25), 0.12}, {Point2D(0.3, 0.7), 0.15}, {Point2D(0.75, 0.75), 0.1}};
    WireTrimmedSurface surface;
    std::unique_ptr<SpatialQueryEngine> engine;
};

TEST_F(SpatialQueryEngineTest, PointLocationFindsTheLoopsAroundThePointAndCachesTheAnswer)
{
    const SpatialQueryOptions options;
    const SpatialQueryResult inHole = engine->findContainingGeometry(Point2D(0.3, 0.7), options);
    EXPECT_EQ(inHole.loops.size(), 2u) << "the outer square and the hole";
    EXPECT_FALSE(inHole.fromCache);
    const SpatialQueryResult again = engine->findContainingGeometry(Point2D(0.3, 0.7), options);
    EXPECT_TRUE(again.fromCache);
    EXPECT_EQ(again.queryTime, 0.0);
    EXPECT_EQ(identities(again.loops), identities(inHole.loops));
    // Inside the hole's box but outside the disc: only the square.
    EXPECT_EQ(engine->findContainingGeometry(Point2D(0.17, 0.57), options).loops.size(), 1u);
    const SpatialQueryStatistics stats = engine->getPerformanceStatistics();
    EXPECT_EQ(stats.cacheHits, 1u);
    // The misses are the first search at (0.3, 0.7) and the one at (0.17, 0.57), which is 0.184
    // from the hole's centre, beyond its radius of 0.15.
    EXPECT_EQ(stats.cacheMisses, 2u);
    EXPECT_EQ(stats.totalQueries, 2u) << "a cached answer is not a query";
    EXPECT_EQ(stats.indexedObjectCount, 5u + 8u) << "five loops, four square sides and four circles";
    EXPECT_GT(stats.memoryUsage, 0u);

    SpatialQueryOptions uncached;
    uncached.useCache = false;
    EXPECT_FALSE(engine->findContainingGeometry(Point2D(0.3, 0.7), uncached).fromCache);
    EXPECT_EQ(engine->getPerformanceStatistics().cacheHits, 1u);
}

// Just inside or outside a hole's circle, closer to it than any chord of it strays, a point is in
// the hole or not as the circle itself says.
TEST_F(SpatialQueryEngineTest, PointLocationNearACircleFollowsTheCircle)
{
    SpatialQueryOptions options;
    options.useCache = false;
    for (const auto& [c, r] : holes) {
        for (int k = 0; k < 200; ++k) {
            const double angle = 2.0 * std::numbers::pi * (k + 0.5) / 200.0;
            const Point2D direction(std::cos(angle), std::sin(angle));
            // For r = 0.15 a polygon of 100 sides strays up to 0.15 × (1 - cos 1.8°), about 7e-5,
            // so testing against it would put some of these points on the wrong side.
            const Point2D inside(c.asVector() + (r - 1e-5) * direction.asVector());
            const Point2D outside(c.asVector() + (r + 1e-5) * direction.asVector());
            EXPECT_EQ(engine->findContainingGeometry(inside, options).loops.size(), 2u) << angle;
            EXPECT_EQ(engine->findContainingGeometry(outside, options).loops.size(), 1u) << angle;
        }
    }
}

TEST_F(SpatialQueryEngineTest, NearestBoundaryAndDistanceSearchMeasureRealDistances)
{
    const SpatialQueryOptions options;
    // 0.05 from the edge of the hole at (0.75, 0.75), farther from everything else.
    const SpatialQueryResult nearest = engine->findNearestBoundary(Point2D(0.75, 0.6), options);
    ASSERT_EQ(nearest.loops.size(), 1u);
    EXPECT_NEAR(nearest.distances.front(), 0.05, 1e-4);
    EXPECT_LT(nearest.loops.front()->getParameterBounds().center().distanceTo(Point3D(0.75, 0.75, 0)), 1e-9);

    const SpatialQueryResult within = engine->findWithinDistance(Point2D(0.5, 0.5), 0.1, options);
    ASSERT_EQ(within.loops.size(), within.candidatesExamined - within.curves.size());
    for (double d : within.distances)
        EXPECT_LE(d, 0.1);
    // The distance is to the box: its corner (0.45, 0.55) is 0.07 away, while the circle itself is
    // about 0.13 away, outside the limit.
    EXPECT_EQ(within.loops.size(), 2u) << "the square's box holds the point; the box of the hole at (0.3, 0.7) lies 0.07 away";

    EXPECT_EQ(engine->findInPolygonRegion({}, options).errorMessage, "Empty polygon provided");
    const SpatialQueryResult region =
        engine->findInPolygonRegion({Point2D(0.6, 0.6), Point2D(0.95, 0.6), Point2D(0.95, 0.95)}, options);
    EXPECT_EQ(region.queryType, SpatialQueryType::POLYGON_REGION);
    // The triangle touches none of the square's sides but lies inside it, so the square counts
    // along with the hole at (0.75, 0.75).
    EXPECT_EQ(region.loops.size(), 2u);
}

TEST_F(SpatialQueryEngineTest, RemovedLoopsAreNoLongerFoundAndClearEmptiesEverything)
{
    const SpatialQueryOptions options;
    const auto found = engine->findContainingGeometry(Point2D(0.25, 0.25), options);
    ASSERT_EQ(found.loops.size(), 2u);
    const auto hole = found.loops[0]->loopType == TrimLoopType::INNER_HOLE ? found.loops[0] : found.loops[1];
    EXPECT_TRUE(engine->removeGeometry(hole));
    EXPECT_FALSE(engine->removeGeometry(hole));
    // The same point was searched before the removal, so an answer of two loops left in the cache
    // would fail here.
    EXPECT_EQ(engine->findContainingGeometry(Point2D(0.25, 0.25), options).loops.size(), 1u);
    EXPECT_TRUE(engine->validate());

    engine->optimizeCache(0);
    // This first search would supply the second one's answer from the cache if optimizeCache(0)
    // had left room to keep it.
    engine->findIntersectingGeometry(box(0, 0, 1, 1), options);
    EXPECT_FALSE(engine->findIntersectingGeometry(box(0, 0, 1, 1), options).fromCache);

    engine->clear();
    const SpatialQueryStatistics stats = engine->getPerformanceStatistics();
    EXPECT_EQ(stats.totalQueries, 0u);
    EXPECT_EQ(stats.indexedObjectCount, 0u);
    const SpatialQueryResult empty = engine->findNearestBoundary(Point2D(0.5, 0.5), options);
    EXPECT_FALSE(empty.hasResults());
    EXPECT_TRUE(empty.errorMessage.empty());
}

} // namespace
