#pragma once

// Where curves on a surface cross each other in its (u, v) plane: two trim loops, the non-adjacent
// curves of one loop, or two single curves. Newton's method on the two domain curves runs from a
// 4 × 4 grid of parameter pairs and, as a fall-back or when every point is wanted, from the
// centres of a uniform subdivision of both parameter intervals. A polygon loop takes part through
// its edges. Curve/curve results are cached for the life of the library, by curve identity and
// options; an entry whose curves are gone is never served.

#include "foundation/bounding_box.h"
#include "foundation/point.h"
#include "trimming/trimmed_surface/trim_loop.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace orn::geometry {
class CurveOnSurface;
}

namespace orn::geometry::trimmed_surface {

using foundation::Point3D;

enum class IntersectionType : std::int32_t {
    NO_INTERSECTION = 0,
    CROSSING = 1,
    TANGENT = 3,
    SELF_INTERSECTION = 4,
};

struct CurveIntersectionOptions {
    double tolerance = 1e-10;      // Newton convergence (gap in the (u, v) plane) and duplicate distance
    double reservedTolerance = 0.0;
    double angleTolerance = 1e-3;  // radians: a meeting at a smaller angle is TANGENT
    std::uint64_t maxIterations = 50;
    std::uint64_t maxSubdivisionDepth = 3;
    bool findAllIntersections = true;

    auto key() const
    {
        return std::make_tuple(tolerance, angleTolerance, maxIterations, maxSubdivisionDepth, findAllIntersections);
    }
};

struct DetailedIntersectionPoint {
    Point3D point;            // (u, v, 0) of the first curve at its parameter
    Point2D parameters;       // (t1, t2)
    double parameterOnFirst = 0.0;
    double parameterOnSecond = 0.0;
    IntersectionType type = IntersectionType::NO_INTERSECTION;
    double distance = 0.0;    // gap between the two curves' (u, v) points
    double angle = 0.0;       // crossing angle in [0, pi/2]
    bool withinTolerance = false;
};

struct CurveIntersectionResult {
    std::vector<DetailedIntersectionPoint> intersections;
    IntersectionType type = IntersectionType::NO_INTERSECTION;
    double computationTime = 0.0; // milliseconds
    std::uint64_t iterationCount = 0; // Newton steps taken
    bool success = false;
    std::string errorMessage;
};

// One Newton run's working state; tangents are the domain curves' first derivatives.
struct NewtonRaphsonState {
    double parameter1 = 0.0;
    double parameter2 = 0.0;
    Point3D point1;
    Point3D point2;
    Eigen::Vector2d tangent1 = Eigen::Vector2d::Zero();
    Eigen::Vector2d tangent2 = Eigen::Vector2d::Zero();
    double residual = 0.0;
};

class IntersectionCache {
public:
    static constexpr std::size_t kMaxEntries = 1000;

    std::optional<CurveIntersectionResult> getCachedIntersection(const std::shared_ptr<CurveOnSurface>& first,
                                                                 const std::shared_ptr<CurveOnSurface>& second,
                                                                 const CurveIntersectionOptions& options);
    // Storing into a full cache empties it first.
    void cacheIntersectionResult(const std::shared_ptr<CurveOnSurface>& first,
                                 const std::shared_ptr<CurveOnSurface>& second,
                                 const CurveIntersectionOptions& options, const CurveIntersectionResult& result);
    std::size_t size() const { return entries.size(); }
    std::uint64_t getCacheHits() const { return cacheHits; }
    std::uint64_t getCacheMisses() const { return cacheMisses; }
    void clear() { entries.clear(); }

    // The one cache of the library (no lock: the kernel runs on its caller's thread).
    static IntersectionCache& library();

private:
    using Key = std::tuple<const void*, const void*, double, double, std::uint64_t, std::uint64_t, bool>;
    struct Entry {
        std::weak_ptr<CurveOnSurface> first;
        std::weak_ptr<CurveOnSurface> second;
        CurveIntersectionResult result;
    };
    static Key keyOf(const std::shared_ptr<CurveOnSurface>& first, const std::shared_ptr<CurveOnSurface>& second,
                     const CurveIntersectionOptions& options);

    std::map<Key, Entry> entries;
    std::uint64_t cacheHits = 0;
    std::uint64_t cacheMisses = 0;
};

class LoopIntersectionAnalyzer {
public:
    // Index pairs (i, j) of the loops' edges whose sampled (u, v) boxes meet, i slowest.
    static std::vector<std::pair<std::size_t, std::size_t>> findIntersectionCandidates(const TrimLoop& first,
                                                                                       const TrimLoop& second);
};

class AdvancedCurveIntersections {
public:
    static CurveIntersectionResult computeLoopIntersection(const TrimLoop& first, const TrimLoop& second,
                                                           const CurveIntersectionOptions& options);
    // Crossings of non-adjacent edges of one loop (the first and last edge count as adjacent).
    static CurveIntersectionResult detectSelfIntersection(const TrimLoop& loop, const CurveIntersectionOptions& options);
    // Both curves need a domain curve. Results come ordered along the first curve.
    static CurveIntersectionResult computeCurveIntersection(const std::shared_ptr<CurveOnSurface>& first,
                                                            const std::shared_ptr<CurveOnSurface>& second,
                                                            const CurveIntersectionOptions& options);
    static std::optional<DetailedIntersectionPoint> newtonRaphsonIntersection(const CurveOnSurface& first,
                                                                              const CurveOnSurface& second, double t1,
                                                                              double t2,
                                                                              const CurveIntersectionOptions& options,
                                                                              std::uint64_t* steps = nullptr);
    static std::vector<DetailedIntersectionPoint> subdivisionIntersection(const CurveOnSurface& first,
                                                                          const CurveOnSurface& second,
                                                                          const CurveIntersectionOptions& options,
                                                                          std::uint64_t* steps = nullptr);
    // The (u, v, 0) box of sampleCount samples, widened by half the longest chord between them so
    // that it holds the curve between the samples too. sampleCount is at least 2.
    static BoundingBox computeCurveBounds(const CurveOnSurface& curve, std::size_t sampleCount);
    static bool boundsCouldIntersect(const BoundingBox& a, const BoundingBox& b, double tolerance);
    // The loop's edges as curves on the surface: its curves, or for a polygon loop its sides.
    static std::vector<std::shared_ptr<CurveOnSurface>> loopEdges(const TrimLoop& loop);
    // Points in order, each dropped when within tolerance of one already kept.
    static std::vector<DetailedIntersectionPoint> removeDuplicateIntersections(
        const std::vector<DetailedIntersectionPoint>& points, double tolerance);
};

} // namespace orn::geometry::trimmed_surface
