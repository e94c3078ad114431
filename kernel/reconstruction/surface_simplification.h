#pragma once

// Reduction of a B-spline surface to fewer control points or lower degrees: a least-squares
// approximation on clamped uniform knots over the source's own domain, with the four boundary
// curves' end points (the corners) kept exactly, and the deviation it costs.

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

// The same decision for a candidate of degrees no higher than the reference's: the candidate is
// first raised (exactly) to the reference's degrees.
DeviationCheck checkDeviationAgainst(const orn::geometry::BSplineSurface& reference,
                                     const orn::geometry::BSplineSurface& candidate, double tolerance);

// The same decision for the four boundary curves alone (each a curve of the nets' boundary rows
// over their knots in its direction), the candidate raised to the reference's degrees.
DeviationCheck checkBoundaryDeviation(const orn::geometry::BSplineSurface& reference,
                                      const orn::geometry::BSplineSurface& candidate, double tolerance);

// The largest angle (radians) between the two surfaces' unit normals at equal parameters,
// sampled `samplesPerSpan` times across every knot span of either surface in each direction (the
// two share their domain); points without a normal are skipped.
double sampledNormalAngle(const orn::geometry::BSplineSurface& first, const orn::geometry::BSplineSurface& second,
                          int samplesPerSpan);

} // namespace orn_internal
