#pragma once

// The area of a surface as the integral of |Su × Sv| over its domain.

namespace orn::geometry {

class Surface;

struct AreaEstimate {
    double area = 0.0;
    // Whether the cubature's error estimate fell to the tolerance.
    bool converged = false;
};

// Adaptive Gauss–Legendre cubature over cells bounded by the surface's distinct knots (the
// integrand is smooth inside a span, not across a crease), refined where the error is largest
// until the estimated error is at most the tolerance (absolute, in squared units): a loose
// tolerance is met on cells of many spans, a tight one on pieces of single spans.
AreaEstimate integrateSurfaceArea(const Surface& surface, double tolerance);

} // namespace orn::geometry
