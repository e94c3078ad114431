#pragma once

// Where a curve comes to rest: its speed there is rounding alone and its first derivative points
// anywhere, so the way it runs is read off its next derivative instead.

#include <Eigen/Core>

#include <optional>

namespace orn::geometry {
class Curve;
}

namespace tolvane::g2_system {

// The least speed of `curve` not taken for a rest: a fraction of its size and distance from the
// origin over its parameter's span, and at most a fraction of its size over that span.
double restSpeed(const orn::geometry::Curve& curve);

// The unit tangent of `curve` at `t`, the way its parameter runs: where the curve rests there, the
// way its second derivative points, turned to the way the curve runs on past t; none where that
// too is rounding (or the curve cannot be evaluated).
std::optional<Eigen::Vector3d> runningTangent(const orn::geometry::Curve& curve, double t);

} // namespace tolvane::g2_system
