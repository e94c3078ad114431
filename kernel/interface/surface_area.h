#pragma once

// The area of a surface as the integral of |Su × Sv| over its domain.

namespace orn::geometry {
class Surface;
}

namespace orn_internal {

struct AreaEstimate {
    double area = 0.0;
    // Whether two successive refinements agreed within the tolerance.
    bool converged = false;
};

// Gauss–Legendre quadrature on a grid of cells, the grid doubled until two successive estimates
// differ by at most tolerance (or the grid reaches its limit).
AreaEstimate integrateSurfaceArea(const orn::geometry::Surface& surface, double tolerance);

} // namespace orn_internal
