#pragma once

// Carrying one point onto one surface: the travel direction, the nearest surface point, the hit
// of a ray, the starting guess and the bounds test. Periodic directions are not bounded.

#include "surfaces/surface_projection.h"
#include "trimming/projection/projection_records.h"

#include <utility>
#include <vector>

namespace orn::projection {

class ProjectionSolvers {
public:
    // The unit travel direction; (0, 0, -1) where the given one is zero or the normal undefined.
    static foundation::Vector3D resolve_projection_direction(ProjectionType type, const foundation::Vector3D& direction,
                                                             const geometry::Surface& surface,
                                                             std::pair<double, double> uvGuess);
    // The nearest surface point (the kernel's closest-point engine); beyond an edge it lies on the
    // edge or at a corner.
    static geometry::SurfaceFoot closest_surface_point(const foundation::Point3D& point,
                                                       const geometry::Surface& surface);
    // Where the ray point + s · direction meets the surface inside its domain; s may be negative.
    static UVS newton_directional_projection(const foundation::Point3D& point, const foundation::Vector3D& direction,
                                             const geometry::Surface& surface, double uStart, double vStart,
                                             const UnifiedProjectionParams& params);
    // The parameters of the nearest surface point: where a ray from the point starts its search.
    static std::pair<double, double> find_initial_uv_guess(const foundation::Point3D& point,
                                                           const geometry::Surface& surface);
    static bool is_within_surface_bounds(double u, double v, const geometry::Surface& surface);
    // Nearest: the smallest signed s; all: the first.
    static UVS handle_multiple_intersections(const std::vector<UVS>& hits, MultipleHitsPolicy policy);
};

} // namespace orn::projection
