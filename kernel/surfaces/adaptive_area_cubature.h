#pragma once

// ∫∫ |Su × Sv| du dv over pieces of a surface's domain by globally adaptive Gauss–Legendre
// cubature. Rational weights far from 1 crowd a piece's area into a corner of its parameter
// rectangle (a weight of 1e2 beside 1e-2 squeezes most of the area into a few per cent of the
// span), so a grid refined uniformly spends its points where nothing happens and runs out
// before the crowded corner settles. Here every cell carries an error estimate (a four-point
// rule against the same rule on its four quarters) and the cell with the largest one is split
// next, across all pieces at once, until the estimates sum to the tolerance.

#include <vector>

namespace orn::geometry {

class Surface;

struct ParameterRectangle {
    double u0, u1, v0, v1;
};

struct CubatureResult {
    double area = 0.0;
    // The sum of the cells' error estimates: a bound on the error of `area` in all but
    // pathological cases, since each estimate measures the coarser of two rules.
    double errorEstimate = 0.0;
    bool settled = false;
};

// The pieces are integrated as given (the caller cuts them where the integrand creases, such as
// at knots). Stops when the error estimate falls to the tolerance, or unsettled once
// `refinementBudget` cells have been split.
CubatureResult integrateAreaAdaptively(const Surface& surface, const std::vector<ParameterRectangle>& pieces,
                                       double tolerance, int refinementBudget);

} // namespace orn::geometry
