#include "dialogs/point_reconstruction/surface_distance.h"

#include "binding/surface_foot_point.h"
#include "dialogs/point_reconstruction/point_neighbours.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Samples per direction of the grid the closest-point searches start from.
constexpr int sample_grid = 64;
constexpr std::size_t stop_check_interval = 256;

} // namespace

std::optional<PointDistances> measure_point_distances(const KernelApi& api, int surface_handle,
                                                      const PointList& points, double within_distance,
                                                      const std::function<bool()>& stop)
{
    if (api.get_surface_parameter_domain == nullptr || api.evaluate_surface_at_parameter == nullptr) {
        return std::nullopt;
    }
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    if (api.get_surface_parameter_domain(surface_handle, &u0, &u1, &v0, &v1) != 0) {
        return std::nullopt;
    }
    PointList samples;
    std::vector<std::pair<double, double>> parameters;
    for (int i = 0; i < sample_grid; ++i) {
        for (int j = 0; j < sample_grid; ++j) {
            const double u = u0 + (u1 - u0) * i / (sample_grid - 1);
            const double v = v0 + (v1 - v0) * j / (sample_grid - 1);
            const HostPoint3D p = api.evaluate_surface_at_parameter(surface_handle, u, v);
            samples.emplace_back(p.x, p.y, p.z);
            parameters.emplace_back(u, v);
        }
    }
    const PointNeighbours nearest_sample(samples);
    PointDistances result;
    double sum_of_squares = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (stop && i % stop_check_interval == 0 && stop()) {
            return std::nullopt;
        }
        const auto start = nearest_sample.nearest(points[i], 1);
        if (start.empty()) {
            return std::nullopt;
        }
        const auto& [u, v] = parameters[start.front()];
        const auto foot = surface_foot_point_from(api, surface_handle, points[i], u, v);
        if (!foot || !std::isfinite(foot->distance)) {
            return std::nullopt;
        }
        result.max_distance = std::max(result.max_distance, foot->distance);
        sum_of_squares += foot->distance * foot->distance;
        ++result.measured;
        result.within += foot->distance <= within_distance ? 1 : 0;
    }
    result.rms_distance = points.empty() ? 0.0 : std::sqrt(sum_of_squares / double(points.size()));
    return result;
}
