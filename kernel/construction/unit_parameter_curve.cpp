#include "construction/unit_parameter_curve.h"

#include <algorithm>
#include <stdexcept>

namespace orn::geometry {

std::array<Eigen::Vector3d, 3> curveAtUnitParameter(const Curve& curve, double s, int order)
{
    const ParameterInterval interval = curve.getParameterInterval();
    const double length = interval.length();
    const double t = interval.start + std::clamp(s, 0.0, 1.0) * length;
    std::array<Eigen::Vector3d, 3> values{Eigen::Vector3d::Zero(), Eigen::Vector3d::Zero(), Eigen::Vector3d::Zero()};
    if (order <= 0) {
        values[0] = curve.evaluate(t).asVector();
        return values;
    }
    const CurveEvaluation e = curve.evaluateDerivatives(t, std::min(order, 2));
    if (!e.valid) {
        throw std::runtime_error("A " + curve.getTypeIdentifier() + " gives no derivatives at parameter " +
                                 std::to_string(t));
    }
    values[0] = e.point.asVector();
    values[1] = e.derivatives[0].asVector() * length;
    if (order >= 2) {
        values[2] = e.derivatives[1].asVector() * length * length;
    }
    return values;
}

} // namespace orn::geometry
