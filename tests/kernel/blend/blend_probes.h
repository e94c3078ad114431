#pragma once

// The largest of a measure over a stored blend, on a grid of probes across its whole domain: the
// blend property tests judge every point of a blend against the balls it should hold.

#include "interface/tolvane.h"

#include <Eigen/Core>

#include <algorithm>
#include <functional>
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

} // namespace tolvane_test
