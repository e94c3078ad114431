#pragma once

// Free functions on control polygons and knot vectors that kernel code shares: Bézier subdivision,
// clamped uniform knot vectors and the thinning of sampled points into a control polygon.

#include "foundation/point.h"

#include <vector>

namespace orn_internal {

// The two halves of the Bézier polygon at t in [0, 1], each running in the polygon's direction:
// left from the first point to the split point, right from the split point to the last. Both
// have as many points as the input; an empty input gives two empty halves. Throws
// std::invalid_argument for t outside [0, 1] (or NaN).
void deCasteljauSplit(const std::vector<orn::foundation::Point3D>& points, double t,
                      std::vector<orn::foundation::Point3D>& left, std::vector<orn::foundation::Point3D>& right);

// n + p + 1 knots: p + 1 zeros, uniform interior values, p + 1 ones (meaningful for n > p).
std::vector<double> generateClampedKnotVector(int n, int p);

// Every sample for fewer than 7; otherwise every (count / 6)-th sample and the last one. Empty
// when fewer than 2 points result.
std::vector<orn::foundation::Point3D> samplePointsToControlPoints(const std::vector<orn::foundation::Point3D>& samples);

} // namespace orn_internal
