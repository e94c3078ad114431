#pragma once

// The area of a surface as the integral of |Su × Sv| over its domain.

namespace orn::geometry {

class Surface;

struct AreaEstimate {
    double area = 0.0;
    // Whether two successive refinements agreed within the tolerance.
    bool converged = false;
};

// Gauss–Legendre quadrature span by span between the surface's distinct knots (the integrand is
// smooth inside a span, not across a crease), each span's grid doubled until two successive
// estimates differ by at most its share of the tolerance (or the grid reaches its limit).
AreaEstimate integrateSurfaceArea(const Surface& surface, double tolerance);

} // namespace orn::geometry
