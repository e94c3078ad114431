/*
 * Measures point clouds and reconstructed surfaces and turns two enums into display texts. The
 * cloud statistics and the surface functions share two private helpers, one for the box and one
 * for the mean, so an empty list gives default points in both. The surface's centroid and box come
 * from its control points alone, while the residuals evaluate the surface through its grid. No
 * state is kept between calls.
 */
#include "reconstruction/reconstruction_records.h"

#include <algorithm>
#include <cmath>

namespace orn::geometry::zevovid_ozidur4 {

namespace {

std::pair<foundation::Point3D, foundation::Point3D> boxOf(const std::vector<foundation::Point3D>& points)
{
    if (points.empty())
        return {};
    // Starting from the first point, not from zero, keeps the origin out of the box: x values 5
    // and 7 give 5 to 7, not 0 to 7.
    Eigen::Vector3d low = points.front().asVector();
    Eigen::Vector3d high = low;
    for (const auto& point : points) {
        low = low.cwiseMin(point.asVector());
        high = high.cwiseMax(point.asVector());
    }
    return {foundation::Point3D(low), foundation::Point3D(high)};
}

foundation::Point3D meanOf(const std::vector<foundation::Point3D>& points)
{
    Eigen::Vector3d sum = Eigen::Vector3d::Zero();
    for (const auto& point : points)
        sum += point.asVector();
    // The empty test comes before the division, so a count of zero is never divided by.
    return points.empty() ? foundation::Point3D() : foundation::Point3D(sum / static_cast<double>(points.size()));
}

} // namespace

namespace reconstruction_utils {

DataStatistics compute_data_statistics(const std::vector<foundation::Point3D>& points)
{
    DataStatistics statistics;
    if (points.empty())
        return statistics;
    statistics.point_count = points.size();
    // Must be set before the loop below, which measures each distance from it.
    statistics.centroid = meanOf(points);
    statistics.bounding_box = boxOf(points);
    double sum = 0.0;
    for (const auto& point : points) {
        const double distance = point.distanceTo(statistics.centroid);
        sum += distance;
        statistics.max_distance = std::max(statistics.max_distance, distance);
    }
    statistics.mean_distance = sum / static_cast<double>(points.size());
    const Eigen::Vector3d extent = statistics.bounding_box.second - statistics.bounding_box.first;
    // A 10 x 4 x 2 box gives 5. The 1000 stands in for a division by almost zero and is no upper
    // limit: extents 1 and 1e-6 give 1e6. Being above 10, it makes recommend_strategy choose
    // adaptive refinement for a flat cloud of 50 points or more.
    statistics.aspect_ratio = extent.minCoeff() > 1e-12 ? extent.maxCoeff() / extent.minCoeff() : 1000.0;
    return statistics;
}

std::pair<double, double> mean_and_deviation(const std::vector<double>& values)
{
    if (values.empty())
        return {0.0, 0.0};
    double mean = 0.0;
    for (const double value : values)
        mean += value;
    mean /= static_cast<double>(values.size());
    double variance = 0.0;
    for (const double value : values)
        variance += (value - mean) * (value - mean);
    // Dividing by n, not n - 1, gives a single value deviation 0; 2 and 4 give mean 3 and
    // deviation 1.
    return {mean, std::sqrt(variance / static_cast<double>(values.size()))};
}

std::string quality_to_string(ReconstructionQuality quality)
{
    static constexpr const char* texts[] = {"Fast", "Balanced", "High Quality", "Research"};
    const int value = static_cast<int>(quality);
    // The texts are indexed by enum value, so their order must follow the enum's; the range test
    // catches integers cast from outside it.
    return value >= 0 && value < 4 ? texts[value] : "Unknown";
}

std::string strategy_to_string(ReconstructionStrategy strategy)
{
    static constexpr const char* texts[] = {"Global Approximation", "Adaptive Refinement", "Hierarchical Fitting",
                                            "Constrained Smoothing", "Robust Estimation"};
    const int value = static_cast<int>(strategy);
    return value >= 0 && value < 5 ? texts[value] : "Unknown";
}

} // namespace reconstruction_utils

foundation::Point3D compute_surface_centroid(const ReconstructedSurface& surface)
{
    return meanOf(surface.control_points);
}

std::pair<foundation::Point3D, foundation::Point3D> compute_surface_bounding_box(const ReconstructedSurface& surface)
{
    return boxOf(surface.control_points);
}

std::vector<double> compute_fitting_residuals(const ReconstructedSurface& surface,
                                              const std::vector<foundation::Point3D>& points,
                                              const std::vector<std::pair<double, double>>& parameters)
{
    std::vector<double> residuals;
    if (!surface.grid)
        return residuals;
    // Residual i belongs to point i and parameter pair i; surplus entries of the longer list are
    // ignored.
    const std::size_t count = std::min(points.size(), parameters.size());
    residuals.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        residuals.push_back(points[i].distanceTo(
            surface.grid->evaluate_surface(surface.control_points, parameters[i].first, parameters[i].second)));
    return residuals;
}

} // namespace orn::geometry::zevovid_ozidur4
