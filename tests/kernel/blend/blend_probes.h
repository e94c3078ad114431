#pragma once

// The largest of a measure over a stored blend, on a grid of probes across its whole domain: the
// blend property tests judge every point of a blend against the balls it should hold.

#include "interface/tolvane.h"

#include <Eigen/Core>

#include <algorithm>
#include <functional>

namespace tolvane_test {

inline double largestOverSurface(int surface, int probes, const std::function<double(const Eigen::Vector3d&)>& measure)
{
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    get_surface_parameter_ranges(surface, &u0, &u1, &v0, &v1);
    double worst = 0.0;
    for (int i = 0; i <= probes; ++i)
        for (int j = 0; j <= probes; ++j) {
            const HostPoint3D p =
                evaluate_surface_at_parameter(surface, u0 + (u1 - u0) * i / probes, v0 + (v1 - v0) * j / probes);
            worst = std::max(worst, measure({p.x, p.y, p.z}));
        }
    return worst;
}

} // namespace tolvane_test
