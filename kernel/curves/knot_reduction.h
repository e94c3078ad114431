#pragma once

// Knot removal from a whole curve within a tolerance, in time near-linear in its size: each
// removal is weighed on a window of its knot alone, by a bound on how far it moves the curve,
// and the cheapest removals go first.

#include "foundation/spline_core.h"

namespace orn::geometry {

struct KnotReduction {
    foundation::spline::HCurve curve;
    int removed = 0;
    // A bound on the distance between the reduced curve and the input at every parameter.
    double deviationBound = 0.0;
};

// Every interior knot removal (cheapest first) that keeps the curve within tolerance of the input
// at every parameter, the bound of each removal added up over the input's spans it touches.
KnotReduction removeKnotsWithin(const foundation::spline::HCurve& input, double tolerance);

// A bound on the distance at every parameter between two curves on one knot vector, from their
// homogeneous control points: the largest move of a point plus the reach of `from`'s points
// times the largest change of a weight, over the smallest weight of `to`. Infinite when the
// knots differ or a weight of `to` is not positive.
double homogeneousDistanceBound(const foundation::spline::HCurve& from, const foundation::spline::HCurve& to);

} // namespace orn::geometry
