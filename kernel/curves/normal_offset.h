#pragma once

// The offset that the curve classes build of themselves: every point moves by the distance along
// n × T, with n the axis of OffsetDirectionRule (the curve's plane normal for a planar curve), so
// that a positive distance moves a curve in the XY plane to the left of its direction of travel
// seen from +Z. OffsetCurve runs the other way round (T × n) and keeps its own sign.

#include "curves/bspline_curve.h"
#include "curves/offset_direction.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace orn::geometry {

// Where an offset folds: the offset point c + d w moves against its base point there, that is
// (c' + d w') · c' <= 0, which for a planar curve says that the radius of curvature on the side
// the offset moves to is at most |d|. `radius` is that radius, |c'|² / |w' · c'|.
struct OffsetFold {
    double parameter = 0.0;
    foundation::Point3D point;
    double radius = 0.0;
};

// The rate w' · c' / |c'|² of the unit offset direction w at a base evaluation holding
// derivatives up to the second; empty where there is no direction.
using OffsetTurnRate = std::function<std::optional<double>(const CurveEvaluation&)>;

// The place of smallest 1 + d (w' · c') / |c'|² along the base (dense samples in every span, the
// smallest ones refined), when it is at or below zero: there the offset by `distance` along w
// folds into a swallowtail. Empty when the offset keeps moving forward everywhere.
std::optional<OffsetFold> findOffsetFold(const Curve& base, double distance, const OffsetTurnRate& turnRate);

// The same along the rule's direction T × n (OffsetCurve's direction; normalOffsetDirection is
// its negative, so a class offset by d folds where this does for -d).
std::optional<OffsetFold> findOffsetFold(const Curve& base, const OffsetDirectionRule& rule, double distance);

// The fold of `curve.offset(distance, …)` of any kind, each along the direction its own offset
// moves (lines and directional offsets never fold).
std::optional<OffsetFold> offsetFoldOf(const Curve& curve, double distance);

// "the radius of curvature falls to R below |d| = D at t = …, point (x, y, z)": the reason of a
// refused offset.
std::string describeOffsetFold(const OffsetFold& fold, double distance);

// The unit n × T at a base evaluation holding the first derivative; the zero vector where the
// rule has no direction.
foundation::Vector3D normalOffsetDirection(const OffsetDirectionRule& rule, const CurveEvaluation& base);

// The moved base approximated by a clamped B-spline of `degree` in the base's parameter, within
// tolerance (1e-6 for 0 or less) at the checked parameters. Empty when no such approximation
// exists (for example across a corner of the base), when the base has no tangent direction
// at a checked parameter, or when the offset folds (findOffsetFold).
std::unique_ptr<BSplineCurve> approximateNormalOffset(const Curve& base, double distance, int degree, double tolerance);

} // namespace orn::geometry
