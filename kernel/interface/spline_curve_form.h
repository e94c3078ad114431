#pragma once

// A stored curve made from homogeneous spline data: a B-spline curve when every weight is 1,
// else a NURBS curve.

#include "foundation/spline_core.h"

#include <memory>

namespace orn::geometry {
class Curve;
} // namespace orn::geometry

namespace orn_internal {

std::unique_ptr<orn::geometry::Curve> curveFromSpline(const orn::foundation::spline::HCurve& curve);

} // namespace orn_internal
