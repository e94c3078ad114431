#pragma once

// A curve made from homogeneous spline data: a B-spline curve when every weight is 1,
// else a NURBS curve.

#include "foundation/spline_core.h"

#include <memory>

namespace orn::geometry {

class Curve;

std::unique_ptr<Curve> curveFromSpline(const foundation::spline::HCurve& curve);

} // namespace orn::geometry
