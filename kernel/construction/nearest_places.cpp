/*
 * Sorts a cloud by distance from the query, then walks it outwards, keeping a point only if it is
 * no copy of one already kept. Each candidate is compared with the kept points alone, so the cost
 * grows with count.
 */
#include "construction/nearest_places.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace orn::geometry {

bool placedBefore(const std::vector<foundation::Point3D>& points, std::size_t i, std::size_t j)
{
    const foundation::Point3D& a = points[i];
    const foundation::Point3D& b = points[j];
    return std::tuple(a.x(), a.y(), a.z(), i) < std::tuple(b.x(), b.y(), b.z(), j);
}

std::vector<std::size_t> nearestPlaces(const foundation::Point3D& query, const std::vector<foundation::Point3D>& points,
                                       double rounding, std::size_t count)
{
    std::vector<std::pair<double, std::size_t>> byDistance;
    byDistance.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double d = query.distanceTo(points[i]);
        // Leaves out the query itself where it belongs to the cloud, along with its copies.
        if (d > rounding)
            byDistance.emplace_back(d, i);
    }
    std::sort(byDistance.begin(), byDistance.end(), NearerFirst{points});
    std::vector<std::size_t> nearest;
    for (const auto& candidate : byDistance) {
        // Tested before adding, so a count of 0 gives an empty result; a small cloud gives fewer
        // than count.
        if (nearest.size() == count)
            break;
        const std::size_t i = candidate.second;
        const bool copy = std::any_of(nearest.begin(), nearest.end(),
                                      [&](std::size_t j) { return points[i].distanceTo(points[j]) <= rounding; });
        if (!copy)
            nearest.push_back(i);
    }
    return nearest;
}

} // namespace orn::geometry
