#pragma once

// Ways of meshing the visible region of a trimmed surface. Each strategy returns its triangles
// together with the one point list they index, so vertices and indices always agree.
//   Standard: Delaunay of the visible grid points and the loop vertices, then a visibility filter
//             (the boundary follows the grid; a coarse grid leaves it ragged).
//   Constrained: the loops as constrained edges (trimmed_surface_mesh.h); every loop edge is in
//             the mesh.
//   Enhanced: picks one of the two per surface.

#include "trimming/trimmed_surface/trimmed_surface_mesh.h"

#include <memory>
#include <string>

namespace orn::geometry::trimmed_surface {

class TrimmedSurface;

class TessellationStrategy {
public:
    virtual ~TessellationStrategy() = default;
    // Resolutions of at least 2 in each direction.
    virtual VisibleRegionMesh tessellateTriangles(const TrimmedSurface& surface, int uResolution,
                                                  int vResolution) const = 0;
    virtual std::string getStrategyName() const = 0;
    virtual bool supportsConstraints() const = 0;
};

enum class TessellationMode : int {
    AUTO_DETECT = 0,
    FORCE_STANDARD = 1,
    FORCE_CDT = 2,
    LEGACY_ONLY = 3,
};

struct TessellationConfig {
    TessellationMode strategyMode = TessellationMode::AUTO_DETECT;
    bool enableCDT = true;
    bool enableValidation = false;
    bool verboseLogging = false;
};

class StandardDelaunayTessellator : public TessellationStrategy {
public:
    VisibleRegionMesh tessellateTriangles(const TrimmedSurface& surface, int uResolution,
                                          int vResolution) const override;
    std::string getStrategyName() const override { return "Standard Delaunay (Bowyer-Watson)"; }
    bool supportsConstraints() const override { return false; }

    // A loop vertex nearer than this fraction of the grid spacing to a point already taken is left out.
    static constexpr double kBoundaryMergeFactor = 0.15;
    // Triangles with an edge longer than this many typical spacings are dropped.
    static constexpr double kLongEdgeFactor = 2.5;
};

class ConstrainedDelaunayTessellator : public TessellationStrategy {
public:
    VisibleRegionMesh tessellateTriangles(const TrimmedSurface& surface, int uResolution,
                                          int vResolution) const override;
    std::string getStrategyName() const override { return "Constrained Delaunay Triangulation"; }
    bool supportsConstraints() const override { return true; }
};

class EnhancedDelaunayTessellator : public TessellationStrategy {
public:
    explicit EnhancedDelaunayTessellator(const TessellationConfig& config);

    VisibleRegionMesh tessellateTriangles(const TrimmedSurface& surface, int uResolution,
                                          int vResolution) const override;
    std::string getStrategyName() const override { return "Enhanced Delaunay (Auto-Select)"; }
    bool supportsConstraints() const override;
    // "None Available" when no strategy can be picked.
    std::string getSelectedStrategyName(const TrimmedSurface& surface) const;

    // Whether no loop, or some loop, is typed INNER_HOLE.
    static bool hasOnlyOuterLoop(const TrimmedSurface& surface);
    static bool hasInnerLoops(const TrimmedSurface& surface) { return !hasOnlyOuterLoop(surface); }

private:
    // Forced modes as asked (the standard one when the constrained one is switched off); on
    // auto-detect the standard strategy for surfaces without holes, the constrained one with them.
    const TessellationStrategy* selectStrategy(const TrimmedSurface& surface) const;

    TessellationConfig config;
    std::unique_ptr<TessellationStrategy> standard;
    std::unique_ptr<TessellationStrategy> constrained;
};

class TessellationStrategyFactory {
public:
    static std::unique_ptr<TessellationStrategy> createStrategy(const TessellationConfig& config);
    static std::unique_ptr<TessellationStrategy> createStandardDelaunay();
    static std::unique_ptr<TessellationStrategy> createConstrainedDelaunay();
};

} // namespace orn::geometry::trimmed_surface
