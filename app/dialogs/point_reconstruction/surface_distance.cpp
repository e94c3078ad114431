/*
 * Feeds the points to the kernel's closest-point call in batches and folds the returned distances
 * into one running maximum, sum of squares and counts. Giving up at any batch drops what was
 * gathered so far, so a caller gets figures for the whole list or none.
 */
#include "dialogs/point_reconstruction/surface_distance.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Points measured per kernel call; `stop` is asked between calls.
constexpr std::size_t points_per_call = 256;

} // namespace

std::optional<PointDistances> measure_point_distances(const KernelApi& api, int surface_handle,
                                                      const PointList& points, double within_distance,
                                                      const std::function<bool()>& stop)
{
    if (api.closest_points_on_surface == nullptr) {
        return std::nullopt;
    }
    PointDistances result;
    double sum_of_squares = 0.0;
    std::vector<double> coordinates;
    std::vector<double> distances;
    for (std::size_t first = 0; first < points.size(); first += points_per_call) {
        if (stop && stop()) {
            return std::nullopt;
        }
        // The last batch takes what is left: 600 points go as 256, 256 and 88.
        const std::size_t count = std::min(points_per_call, points.size() - first);
        coordinates.clear();
        for (std::size_t i = first; i < first + count; ++i) {
            coordinates.insert(coordinates.end(), {points[i].x(), points[i].y(), points[i].z()});
        }
        distances.assign(count, 0.0);
        if (api.closest_points_on_surface(surface_handle, coordinates.data(), static_cast<int>(count), nullptr,
                                          nullptr, distances.data()) != 1) {
            return std::nullopt;
        }
        for (const double distance : distances) {
            result.max_distance = std::max(result.max_distance, distance);
            sum_of_squares += distance * distance;
            ++result.measured;
            // Distances are not negative, so the default limit of -1 counts no point as within.
            result.within += distance <= within_distance ? 1 : 0;
        }
    }
    // An empty list makes no kernel call and yields a record of zeros, not a missing value.
    result.rms_distance = points.empty() ? 0.0 : std::sqrt(sum_of_squares / double(points.size()));
    return result;
}
