#pragma once

// Bringing B-spline surfaces onto common knot vectors, so that their control nets correspond one
// to one.

#include <memory>
#include <vector>

namespace orn::geometry {
class BSplineSurface;
}

namespace orn_internal {

// Entries k of the knot vector with |k − t| < tolerance.
int countKnotMultiplicity(const std::vector<double>& knots, double t, double tolerance);

// Every value of the three vectors (the third may be empty), ascending, repeated as often as its
// largest multiplicity in any one of them.
std::vector<double> mergeKnotVectors(const std::vector<double>& a, const std::vector<double>& b,
                                     const std::vector<double>& c);

// The surface with the knots of uKnots and vKnots it lacks inserted (same shape); nothing when a
// missing knot lies outside its open domain.
std::unique_ptr<orn::geometry::BSplineSurface> refineSurfaceToKnots(const orn::geometry::BSplineSurface& surface,
                                                                    const std::vector<double>& uKnots,
                                                                    const std::vector<double>& vKnots);

} // namespace orn_internal
