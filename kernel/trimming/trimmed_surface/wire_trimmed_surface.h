#pragma once

// The general trimmed surface: any number of trim loops (curves on the base surface and
// parameter polygons), outer boundaries and holes, with a classification cache and a box index
// of the loops for surfaces with many loops.

#include "curves/parametric_curve_2d.h"
#include "trimming/trimmed_surface/trimmed_surface.h"

#include <cstdint>
#include <functional>
#include <unordered_map>

namespace orn::geometry::trimmed_surface {

class WireTrimmedSurface : public TrimmedSurface {
public:
    // baseSurfaceId: the base surface's registry handle, given to the curves the loop builders
    // make; -1 (not stored) leaves those curves without a surface handle, and so not valid.
    explicit WireTrimmedSurface(std::shared_ptr<Surface> base);
    WireTrimmedSurface(std::shared_ptr<Surface> base, const TrimmedSurfaceOptions& options, int baseSurfaceId = -1);
    WireTrimmedSurface(const WireTrimmedSurface&) = default;

    std::string getTypeIdentifier() const override { return "WireTrimmedSurface"; }
    std::unique_ptr<Surface> clone() const override;
    // The loops keep their (u, v) geometry on the new base surface.
    std::unique_ptr<Surface> transform(const Transform3D& transform) const override;
    std::unique_ptr<Surface> reverseU() const override;
    std::unique_ptr<Surface> reverseV() const override;
    std::unique_ptr<Surface> swapUV() const override;
    PointClassification classifyPoint(double u, double v) const override;
    // Tests only the loops whose parameter boxes hold the point; counts queries and cache hits.
    PointClassification classifyPointSpatiallyOptimized(double u, double v) const;

    // Loops of the standard shapes, typed OUTER_BOUNDARY; the caller chooses the role.
    TrimLoop createRectangularLoop(double uLo, double uHi, double vLo, double vHi) const;
    TrimLoop createCircularLoop(const Point2D& center, double radius) const;
    TrimLoop createEllipticalLoop(const Point2D& center, double a, double b, double rotation) const;

    void addCircularHole(const Point2D& center, double radius);
    void addRectangularHole(double uLo, double uHi, double vLo, double vHi);
    void addMultipleCircularHoles(const std::vector<std::pair<Point2D, double>>& holes);
    void addComplexMultiHolePattern(const std::vector<TrimLoop>& holes);

    // Throws std::runtime_error when the loops meet each other.
    static std::unique_ptr<WireTrimmedSurface> createSurfaceWithMultipleHoles(std::shared_ptr<Surface> base,
                                                                              const TrimLoop& outer,
                                                                              const std::vector<TrimLoop>& holes,
                                                                              const TrimmedSurfaceOptions& options);

    // The base surface's registry handle given at construction (-1: not stored).
    int getBaseSurfaceId() const { return baseSurfaceId; }
    std::uint64_t getTotalQueries() const { return totalQueries; }
    std::uint64_t getCacheHits() const { return cacheHits; }
    std::size_t getCacheSize() const { return classificationCache.size(); }
    double getCacheHitRatio() const;

    struct PointHash {
        std::size_t operator()(const std::pair<double, double>& key) const
        {
            return std::hash<double>()(key.first) ^ (std::hash<double>()(key.second) << 1);
        }
    };

private:
    PointClassification classifyPointWindingNumber(double u, double v) const;
    // The ordered rules over a choice of loops: boundary, outer containment, holes.
    PointClassification classifyAgainst(const std::vector<std::size_t>& loops, double u, double v) const;
    bool shouldUseSpatialOptimization() const { return spatialOptimizationEnabled && getNumTrimLoops() >= 3; }
    std::vector<std::size_t> findCandidateLoops(double u, double v) const;
    void buildSpatialLoopIndex() const;
    void addToClassificationCache(double u, double v, PointClassification c) const;
    std::unique_ptr<WireTrimmedSurface> withLoopsOn(std::shared_ptr<Surface> base, int baseId) const;
    std::shared_ptr<CurveOnSurface> onBase(std::unique_ptr<ParametricCurve2D> domainCurve) const;
    TrimLoop builtLoop() const;
    void addNamedHole(TrimLoop hole, const std::string& prefix);

    int baseSurfaceId = -1;
    mutable std::unordered_map<std::pair<double, double>, PointClassification, PointHash> classificationCache;
    std::size_t maxCacheSize = 500;
    mutable std::vector<std::pair<BoundingBox, std::size_t>> spatialLoopIndex;
    bool spatialOptimizationEnabled = true;
    mutable std::uint64_t totalQueries = 0;
    mutable std::uint64_t cacheHits = 0;
    // The loop count the cache and the index were filled for: a changed loop list drops both.
    mutable std::size_t cachedLoopCount = 0;
    void dropStaleCaches() const;
};

} // namespace orn::geometry::trimmed_surface
