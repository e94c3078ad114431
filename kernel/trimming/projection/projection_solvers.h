#pragma once

// Carrying one point onto one surface: the travel direction, the nearest surface point, the hit
// of a ray, the starting guess and the bounds test. Periodic directions are not bounded.

#include "trimming/projection/projection_records.h"

#include <utility>
#include <vector>

namespace orn::geometry {
class Surface;
}

namespace orn::projection {

struct SurfacePointSolve {
    double u = 0.0;
    double v = 0.0;
    // False when the iteration ran out before its steps became small.
    bool converged = false;
};

class ProjectionSolvers {
public:
    // The unit travel direction; (0, 0, -1) where the given one is zero or the normal undefined.
    static foundation::Vector3D resolve_projection_direction(ProjectionType type, const foundation::Vector3D& direction,
                                                             const geometry::Surface& surface,
                                                             std::pair<double, double> uvGuess);
    // Nearest surface point, kept inside the domain (a point beyond an edge goes to the edge).
    static SurfacePointSolve newton_raphson_surface_projection(const foundation::Point3D& point,
                                                               const geometry::Surface& surface, double uStart,
                                                               double vStart, const UnifiedProjectionParams& params);
    // Where the ray point + s · direction meets the surface inside its domain; s may be negative.
    static UVS newton_directional_projection(const foundation::Point3D& point, const foundation::Vector3D& direction,
                                             const geometry::Surface& surface, double uStart, double vStart,
                                             const UnifiedProjectionParams& params);
    // The nearest of a 9 × 9 sampling of the domain and of the surface's own closest parameter.
    static std::pair<double, double> find_initial_uv_guess(const foundation::Point3D& point,
                                                           const geometry::Surface& surface);
    static bool is_within_surface_bounds(double u, double v, const geometry::Surface& surface);
    // Nearest: the smallest signed s; all: the first.
    static UVS handle_multiple_intersections(const std::vector<UVS>& hits, MultipleHitsPolicy policy);
};

} // namespace orn::projection
