#pragma once

// The axis about which a surface between section curves twists: through the sections' arc-length
// centroids, along the line from the first centroid to the last. Ruled surfaces and lofts share it,
// so that a two-section loft twists exactly like the ruled surface through the same curves.

#include "curves/curve.h"

#include <Eigen/Core>

namespace orn::geometry {

// Arc-length centroid of a curve (Gauss–Legendre quadrature over 32 panels); the mean of the
// quadrature points for a curve without length.
Eigen::Vector3d arcLengthCentroid(const Curve& curve);

// Unit direction from the first centroid to the last; where they coincide, the normal of the
// first (else the last) curve's plane, and the z axis when both curves are without area.
Eigen::Vector3d twistAxisDirection(const Curve& first, const Curve& last, const Eigen::Vector3d& firstCentroid,
                                   const Eigen::Vector3d& lastCentroid);

} // namespace orn::geometry
