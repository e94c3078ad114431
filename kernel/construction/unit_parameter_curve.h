#pragma once

// A curve read at a surface parameter s in [0, 1]: s runs over the curve's own parameter interval,
// t = start + s · length, and the derivatives are those with respect to s.

#include "curves/curve.h"

#include <Eigen/Core>

#include <array>

namespace orn::geometry {

// values[0] is the point, values[d] the d-th derivative with respect to s (d ≤ order ≤ 2; higher
// entries zero). Throws std::runtime_error when the curve gives no derivatives there.
std::array<Eigen::Vector3d, 3> curveAtUnitParameter(const Curve& curve, double s, int order);

} // namespace orn::geometry
