#pragma once

// The sampled offset that several curve classes build: each sample moves perpendicular to the
// curve's tangent within the plane parallel to XY through it.

#include "curves/curve.h"

#include <vector>

namespace orn::geometry {

// Unit (-T.y, T.x, 0) for the unit tangent T; (0, 1, 0) when T runs along z.
foundation::Vector3D planarOffsetDirection(const foundation::Vector3D& unitTangent);

// `count` samples at uniform parameters over the curve's interval, each moved by `distance`
// along planarOffsetDirection. Samples where the first derivative is invalid, zero or shorter
// than minSpeed are skipped, and so is a sample that lands on the previous one.
std::vector<foundation::Point3D> planarOffsetSamples(const Curve& curve, double distance, double minSpeed, int count);

} // namespace orn::geometry
