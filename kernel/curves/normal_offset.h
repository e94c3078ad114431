#pragma once

// The offset that the curve classes build of themselves: every point moves by the distance along
// n × T, with n the axis of OffsetDirectionRule (the curve's plane normal for a planar curve), so
// that a positive distance moves a curve in the XY plane to the left of its direction of travel
// seen from +Z. OffsetCurve runs the other way round (T × n) and keeps its own sign.

#include "curves/bspline_curve.h"
#include "curves/offset_direction.h"

#include <memory>

namespace orn::geometry {

// The unit n × T at a base evaluation holding the first derivative; the zero vector where the
// rule has no direction.
foundation::Vector3D normalOffsetDirection(const OffsetDirectionRule& rule, const CurveEvaluation& base);

// The moved base approximated by a clamped B-spline of `degree` in the base's parameter, within
// tolerance (1e-6 for 0 or less) at the checked parameters. Empty when no such approximation
// exists (for example across a corner of the base) or when the base has no tangent direction
// at a checked parameter.
std::unique_ptr<BSplineCurve> approximateNormalOffset(const Curve& base, double distance, int degree, double tolerance);

} // namespace orn::geometry
