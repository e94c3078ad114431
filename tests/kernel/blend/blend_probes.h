#pragma once

// The largest of a measure over a stored blend, on a grid of probes across its whole domain: the
// blend property tests judge every point of a blend against the balls it should hold.

#include "interface/tolvane.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace tolvane_test {

// The point at fractions a and b of the surface's domain.
inline Eigen::Vector3d pointAtFractions(int surface, double a, double b)
{
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    get_surface_parameter_ranges(surface, &u0, &u1, &v0, &v1);
    const HostPoint3D p = evaluate_surface_at_parameter(surface, u0 + a * (u1 - u0), v0 + b * (v1 - v0));
    return {p.x, p.y, p.z};
}

// Over every pair of the fractions, in u and in v.
inline double largestOverFractions(int surface, const std::vector<double>& fractions,
                                   const std::function<double(const Eigen::Vector3d&)>& measure)
{
    double worst = 0.0;
    for (const double a : fractions)
        for (const double b : fractions)
            worst = std::max(worst, measure(pointAtFractions(surface, a, b)));
    return worst;
}

inline double largestOverSurface(int surface, int probes, const std::function<double(const Eigen::Vector3d&)>& measure)
{
    std::vector<double> fractions;
    for (int k = 0; k <= probes; ++k)
        fractions.push_back(static_cast<double>(k) / probes);
    return largestOverFractions(surface, fractions, measure);
}

// The angle the surface turns through about the axis along whichever of its parameter
// directions runs round it (followed across its middle in steps far shorter than a half turn):
// 2π for a blend that runs all round a ring about the axis.
inline double turnAboutAxis(int surface, const Eigen::Vector3d& origin, const Eigen::Vector3d& axis)
{
    constexpr int kSteps = 256;
    const Eigen::Vector3d across = axis.unitOrthogonal();
    const Eigen::Vector3d beside = axis.normalized().cross(across);
    const auto azimuth = [&](const Eigen::Vector3d& p) {
        return std::atan2((p - origin).dot(beside), (p - origin).dot(across));
    };
    double largest = 0.0;
    for (const bool alongU : {true, false}) {
        const auto pointAt = [&](double s) { return pointAtFractions(surface, alongU ? s : 0.5, alongU ? 0.5 : s); };
        double turn = 0.0;
        double previous = azimuth(pointAt(0.0));
        for (int k = 1; k <= kSteps; ++k) {
            const double next = azimuth(pointAt(static_cast<double>(k) / kSteps));
            turn += std::remainder(next - previous, 2.0 * std::numbers::pi);
            previous = next;
        }
        largest = std::max(largest, std::abs(turn));
    }
    return largest;
}

} // namespace tolvane_test
