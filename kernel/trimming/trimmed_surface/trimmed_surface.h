#pragma once

// The abstract trimmed surface: a shared base surface seen only where its trim loops leave it
// visible. Geometry is the base surface's; visibility, area and loop management are added here,
// point classification is left to the concrete classes.

#include "surfaces/surface.h"
#include "trimming/trimmed_surface/trim_loop.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orn::geometry::trimmed_surface {

class TrimmedSurface : public Surface {
public:
    // Throws std::invalid_argument "Base surface cannot be null".
    explicit TrimmedSurface(std::shared_ptr<Surface> baseSurface);
    TrimmedSurface(std::shared_ptr<Surface> baseSurface, const TrimmedSurfaceOptions& options);
    TrimmedSurface(const TrimmedSurface&) = default;

    std::string getTypeIdentifier() const override { return "TrimmedSurface"; }
    bool isValid() const override;
    ParameterDomain getParameterDomain() const override { return baseSurface->getParameterDomain(); }
    bool isClosed() const override { return baseSurface->isClosed(); }
    bool isPeriodicU() const override { return baseSurface->isPeriodicU(); }
    bool isPeriodicV() const override { return baseSurface->isPeriodicV(); }
    // The base point everywhere, trimmed away or not.
    Point3D evaluate(double u, double v) const override;
    // The base evaluation where visible; an invalid record elsewhere.
    SurfaceEvaluation evaluateDerivatives(double u, double v, int order) const override;
    // The whole base surface's box: the loops do not shrink it.
    BoundingBox getBoundingBox() const override;
    // The base surface's answer, which may lie in a trimmed-away region.
    std::pair<double, double> getClosestParameter(const Point3D& point) const override;
    // A rectangular trim of the base surface over the window clamped to this surface's domain;
    // the loops are not carried over.
    std::unique_ptr<Surface> trim(double uStart, double vStart, double uEnd, double vEnd) const override;
    // Moves the shared base surface in place: every holder sees the change.
    void applyTransformToGeometry(const Transform3D& transform) override;

    virtual PointClassification classifyPoint(double u, double v) const = 0;
    bool isPointVisible(double u, double v) const;
    // Area of the visible region in the parameter plane, integrated over its triangulation; the
    // loops' curves are followed to within kAreaChordFraction of the domain's diagonal.
    double computeArea() const;
    static constexpr double kAreaChordFraction = 1e-7;

    const std::shared_ptr<Surface>& getBaseSurface() const { return baseSurface; }
    const TrimmedSurfaceOptions& getOptions() const { return options; }
    void setOptions(const TrimmedSurfaceOptions& newOptions);
    const std::vector<TrimLoop>& getTrimLoops() const { return trimLoops; }
    std::size_t getNumTrimLoops() const { return trimLoops.size(); }
    // Throws std::out_of_range "Trim loop index out of range".
    const TrimLoop& getTrimLoop(std::size_t index) const;

    // Each adds an oriented copy: counter-clockwise for outer loops, clockwise for holes, which are
    // marked as holes whatever type the loop was given.
    void addOuterLoop(const TrimLoop& loop);
    void addInnerLoop(const TrimLoop& loop);
    void addMultipleInnerLoops(const std::vector<TrimLoop>& loops);
    // Adds the loop exactly as given, orientation untouched: a stored surface read back, whose
    // loops were oriented when they were first added.
    void restoreTrimLoop(TrimLoop loop);
    void clearTrimLoops();
    std::size_t getNumOuterLoops() const;
    std::size_t getNumInnerLoops() const;
    std::vector<TrimLoop> getOuterLoops() const;
    std::vector<TrimLoop> getInnerLoops() const;

    // Every loop validates and none crosses itself.
    bool validateTrimLoops() const;
    // Some loop plays the outer role (when there are loops), no loop crosses itself and no two
    // loops meet.
    bool validateLoopHierarchy() const;
    // Pairs of loops whose curves come within the position tolerance of each other, in order;
    // only loops whose boxes overlap are compared, found through an R-tree of the boxes.
    std::vector<std::pair<std::size_t, std::size_t>> findIntersectingLoops() const;
    bool hasIntersectingLoops() const { return !findIntersectingLoops().empty(); }
    // Two loops cross: one has points clear of the other (by the position tolerance) on both its
    // sides. Loops that only touch, as a hole meeting its outer loop at a point, do not.
    bool hasCrossingLoops() const;
    std::vector<std::string> getValidationErrors() const;

    bool isPointVisibleWindingNumber(double u, double v) const;
    static int computeWindingNumberForLoop(const TrimLoop& loop, const Point2D& p);
    static double isLeftOfEdge(const Point2D& a, const Point2D& b, const Point2D& p);

    bool useSpatialOptimization() const { return trimLoops.size() >= 3; }
    void buildSpatialIndex() const;
    void invalidateSpatialIndex() const;
    // Loops whose bounding boxes hold the point (a box test, not exact containment).
    std::vector<std::size_t> findLoopsContainingPoint(double u, double v) const;
    std::vector<std::size_t> findLoopsInRegion(const BoundingBox& region) const;
    // Distance to the nearest loop box centre among the candidates; the largest double without loops.
    double computeDistanceToNearestBoundary(double u, double v) const;

protected:
    void invalidateCache();
    void computeBoundingBox() const;
    void computeAreaCache() const;

private:
    void appendOriented(TrimLoop loop, bool counterClockwise);
    template <typename Keep>
    std::vector<std::size_t> loopsWhoseBoxes(Keep keep) const;

    std::shared_ptr<Surface> baseSurface;
    std::vector<TrimLoop> trimLoops;
    TrimmedSurfaceOptions options;
    mutable bool boundingBoxValid = false;
    mutable BoundingBox cachedBoundingBox;
    mutable bool areaValid = false;
    mutable double cachedArea = 0.0;
    mutable bool spatialIndexValid = false;
    mutable std::vector<std::size_t> sortedLoopIndices;
    mutable std::map<std::size_t, BoundingBox> loopBounds;
};

} // namespace orn::geometry::trimmed_surface
