#pragma once

// Reduction of a B-spline surface to fewer control points: a least-squares approximation on
// clamped uniform knots over the source's own domain, with the four boundary curves' end points
// (the corners) kept exactly, and the deviation it costs.

#include <memory>

namespace orn::geometry {
class BSplineSurface;
class Surface;
} // namespace orn::geometry

namespace orn_internal {

// The surface of the given counts and degrees closest (least squares over a dense parameter grid)
// to source; the counts must exceed the degrees.
std::unique_ptr<orn::geometry::BSplineSurface> approximateWithFewerControlPoints(const orn::geometry::Surface& source,
                                                                                 int uCount, int vCount, int uDegree,
                                                                                 int vDegree);

// How far the two B-spline surfaces (polynomial, of equal degrees and domain) lie apart at equal
// parameters, decided against `tolerance` from their difference written as one B-spline: its
// control net bounds it (convex hull), its refined net closes in on it, and its values at the
// net's Greville points are reached. `within` is true only when the bound holds the tolerance;
// `deviation` is then the bound, otherwise the largest value reached (or the last bound when no
// value exceeded the tolerance, which also refuses).
struct DeviationCheck {
    bool within = false;
    double deviation = 0.0;
};
DeviationCheck checkParametricDeviation(const orn::geometry::BSplineSurface& first,
                                        const orn::geometry::BSplineSurface& second, double tolerance);

} // namespace orn_internal
