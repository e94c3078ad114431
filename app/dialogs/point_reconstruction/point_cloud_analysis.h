#pragma once

#include "binding/kernel_results.h"

#include <Eigen/Core>

#include <cstddef>
#include <vector>

// Statistics of a point cloud shown by the reconstruction dialog.
namespace point_cloud_analysis {

struct CloudStatistics {
    std::size_t count = 0;
    Eigen::Vector3d mean = Eigen::Vector3d::Zero();
    // Population standard deviation per axis (divisor n).
    Eigen::Vector3d deviation = Eigen::Vector3d::Zero();
    Eigen::Vector3d minimum = Eigen::Vector3d::Zero();
    Eigen::Vector3d maximum = Eigen::Vector3d::Zero();
};

// All zero for an empty cloud.
CloudStatistics statistics_of(const PointList& points);

// Neighbours each point's spacing is measured against.
inline constexpr std::size_t outlier_neighbours = 8;

// Statistical outliers: a point's spacing is its mean distance to its `outlier_neighbours`
// nearest neighbours; a point is an outlier when its spacing lies more than `threshold_sigmas`
// standard deviations above the mean spacing of the cloud.
struct OutlierAnalysis {
    std::vector<std::size_t> outliers;
    double mean_spacing = 0.0;
    double spacing_deviation = 0.0;
    std::size_t neighbours = 0;
};

// No outliers for fewer than three points (a spacing needs neighbours to compare with).
OutlierAnalysis find_outliers(const PointList& points, double threshold_sigmas);

} // namespace point_cloud_analysis
