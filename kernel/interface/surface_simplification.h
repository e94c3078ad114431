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

// The largest distance between the two surfaces at equal parameters over a samples × samples
// grid of the first one's domain.
double maximumParametricDeviation(const orn::geometry::Surface& first, const orn::geometry::Surface& second,
                                  int samples);

} // namespace orn_internal
