#include "interface/fitting/fitting_api_support.h"

namespace orn_internal {

std::vector<orn::foundation::Point3D> readPoints(const double* values, int count)
{
    std::vector<orn::foundation::Point3D> points;
    points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        points.push_back(arrayToPoint(values + 3 * static_cast<std::size_t>(i)));
    }
    return points;
}

bool finitePointArray(const double* values, int count)
{
    return values != nullptr && count >= 0 && allFinite(values, 3 * static_cast<std::size_t>(count));
}

} // namespace orn_internal
