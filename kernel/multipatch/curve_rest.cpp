#include "multipatch/curve_rest.h"

#include "curves/curve.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>

namespace tolvane::g2_system {

namespace {

// A curve's speed below this fraction of its size and distance from the origin over its
// parameter's span is rounding: the curve rests there. Sides resting halfway read some 3.6e-15 of
// it there (4.9e-10 at 1e5, 5e-8 at 1e7, 5e-4 over a span of 1e-6), 0.8 to 2.7 rad off the way
// they run.
constexpr double kRestSpeed = 1e-9;
// ... and below this fraction of its size over its span, where it moves at all: a whole side
// 2.8e-6 long 4860 out, or 7.2e-12 long beside the origin, runs below the first everywhere, and
// taken for a rest it had no tangent at all.
constexpr double kRestShare = 1e-6;

// The share of the span over which the chord about a rest tells which way the curve runs on.
constexpr double kChordShare = 1e-3;

// The least speed of `curve` over a unit span not taken for a rest.
double restReach(const orn::geometry::Curve& curve)
{
    const orn::foundation::BoundingBox box = curve.getBoundingBox();
    const double size = box.diagonal().magnitude();
    return std::min(kRestSpeed * (size + box.center().asVector().norm()), kRestShare * size);
}

} // namespace

double restSpeed(const orn::geometry::Curve& curve)
{
    const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
    return restReach(curve) / std::abs(interval.end - interval.start);
}

std::optional<Eigen::Vector3d> runningTangent(const orn::geometry::Curve& curve, double t)
{
    const orn::geometry::CurveEvaluation evaluation = curve.evaluateDerivatives(t, 2);
    if (!evaluation.valid)
        return std::nullopt;
    const Eigen::Vector3d first = evaluation.derivatives[0].asVector();
    if (first.norm() > restSpeed(curve))
        return first.normalized();
    // At rest the speed grows as the second derivative times the parameter's distance from t, so
    // on either side the curve runs along that derivative's line; which way is the chord's across
    // t, as the second derivative at a knot may be either piece's, the one before pointing back.
    const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
    const double span = interval.end - interval.start;
    const double low = std::min(interval.start, interval.end), high = std::max(interval.start, interval.end);
    const double step = kChordShare * span;
    const Eigen::Vector3d chord = curve.evaluate(std::clamp(t + step, low, high)).asVector() -
                                  curve.evaluate(std::clamp(t - step, low, high)).asVector();
    const Eigen::Vector3d second = evaluation.derivatives[1].asVector();
    if (!(second.norm() > restReach(curve) / (span * span)) || !(chord.norm() > 0.0))
        return std::nullopt;
    return second.dot(chord) >= 0.0 ? Eigen::Vector3d(second.normalized()) : Eigen::Vector3d(-second.normalized());
}

} // namespace tolvane::g2_system
