#pragma once

#include "constraint_system/core/loaded_surface.h"
#include "support/constraint_types.h"
#include "support/json.h"

#include <optional>
#include <vector>

// Decides which control points of a surface the constraint solver may move, by the kind of
// surface: a Coons patch keeps its boundary and moves its interior; a Gordon surface moves only
// the buffer rows and columns next to its boundaries, so that it still interpolates its curve
// network; an N-sided patch moves a narrower interior band; a B-spline surface moves every point;
// any other kind a small band around the middle. Rows run along u, columns along v.
namespace constraint_system {

// Control points along u and along v.
struct GridSize {
    int u_count = 10;
    int v_count = 10;
};

class ConstraintMaskGenerator {
public:
    ConstraintMask generate_mask(SurfaceType surface_type, const GridSize& grid) const;
    ConstraintMask generate_mask(SurfaceType surface_type, const LoadedSurface& surface) const;
    // A description map (see _get_surface_dimensions).
    ConstraintMask generate_mask(SurfaceType surface_type, const Json& surface) const;

    // The weight is limited to 0 to 1 (a weight that is not a number ends as 1.0).
    ConstraintMask create_custom_mask(bool boundary_fixed = true,
                                      const std::optional<std::vector<int>>& adjustable_rows = std::nullopt,
                                      const std::optional<std::vector<int>>& adjustable_cols = std::nullopt,
                                      double adjustment_weight = 0.5) const;

    // Every index inside the grid, at least one index listed, the weight within 0 to 1.
    bool validate_mask(const ConstraintMask& mask, const GridSize& grid) const;
    bool validate_mask(const ConstraintMask& mask, const LoadedSurface& surface) const;

    // The counts of a loaded surface are its own.
    static GridSize _get_surface_dimensions(const LoadedSurface& surface);
    // A description map gives its counts under "u_count" and "v_count", or else under
    // "control_points_u" and "control_points_v"; a count given under neither key is 10.
    static GridSize _get_surface_dimensions(const Json& surface);

    ConstraintMask _generate_coons_mask(const GridSize& grid) const;
    ConstraintMask _generate_gordon_mask(const GridSize& grid) const;
    ConstraintMask _generate_nsided_mask(const GridSize& grid) const;
    ConstraintMask _generate_bspline_mask(const GridSize& grid) const;
    ConstraintMask _generate_default_mask(const GridSize& grid) const;
};

} // namespace constraint_system
