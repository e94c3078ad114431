#pragma once

// ∫∫ |Su × Sv| du dv over pieces of a surface's domain by globally adaptive Gauss–Legendre
// cubature. Rational weights far from 1 crowd a piece's area into a corner of its parameter
// rectangle (a weight of 1e2 beside 1e-2 squeezes most of the area into a few per cent of the
// span), so a grid refined uniformly spends its points where nothing happens and runs out
// before the crowded corner settles. Here every cell carries an error estimate (a four-point
// rule against the same rule on its four quarters) and the cell with the largest one is split
// next, across all pieces at once, until the estimates sum to the tolerance.
//
// The integrand creases only at the breaks between spans, so a cell may cover many spans while
// the surface is smooth enough for its rule there: a cell that holds breaks is split at its middle
// break, never between two, and only a cell inside one span is halved. A tolerance that a few
// large cells meet is then met with a few evaluations, and a tight one still ends on cells that
// never straddle a crease.

#include "surfaces/surface_spans.h"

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

// The cubature starts on blocks of up to kSpansPerStartingBlock × kSpansPerStartingBlock spans. A
// cell over several spans holding more area than the tolerance is also checked span by span with a
// two-point rule, so that a feature narrower than its nodes cannot hide in a cell that looks
// settled. Stops when the error estimate falls to the tolerance, or unsettled once
// `refinementBudget` cells have been split.
inline constexpr int kSpansPerStartingBlock = 16;
CubatureResult integrateAreaAdaptively(const Surface& surface, const SurfaceSpans& spans, double tolerance,
                                       int refinementBudget);

} // namespace orn::geometry
