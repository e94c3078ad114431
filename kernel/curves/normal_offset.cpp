#include "curves/normal_offset.h"

#include "curves/curve_fitting.h"

#include <utility>

namespace orn::geometry {

using foundation::Vector3D;

namespace {
constexpr double kDefaultTolerance = 1e-6;
}

Vector3D normalOffsetDirection(const OffsetDirectionRule& rule, const CurveEvaluation& base)
{
    return Vector3D(-rule.direction(base, 0)[0]);
}

std::unique_ptr<BSplineCurve> approximateNormalOffset(const Curve& base, double distance, int degree, double tolerance)
{
    const OffsetDirectionRule rule = OffsetDirectionRule::forCurve(base);
    bool directionMissing = false;
    const auto moved = [&](double t) {
        const CurveEvaluation e = base.evaluateDerivatives(t, 1);
        const Vector3D direction = e.valid ? normalOffsetDirection(rule, e) : Vector3D::zero();
        // A point left in place would make the fit a copy of the base there, not an offset.
        directionMissing = directionMissing || direction.magnitude() == 0.0;
        return e.point + direction * distance;
    };
    const ParameterInterval interval = base.getParameterInterval();
    auto fitted = CurveUtils::approximateParametricShape(moved, interval.start, interval.end, degree,
                                                         tolerance > 0.0 ? tolerance : kDefaultTolerance,
                                                         CurveUtils::splineBreakpoints(base, 1, degree));
    return directionMissing ? nullptr : std::move(fitted);
}

} // namespace orn::geometry
