/*
 * Summarises a point cloud and picks out its sparse points; the functions keep no state and leave
 * the input as it is. statistics_of makes two passes, since the deviation needs the finished mean.
 * find_outliers builds a PointNeighbours tree over the list, reduces each point to one spacing,
 * and compares the spacings with a limit drawn from their own mean and deviation. Indices in the
 * result refer to the list passed in.
 */
#include "dialogs/point_reconstruction/point_cloud_analysis.h"

#include "dialogs/point_reconstruction/point_neighbours.h"

#include <algorithm>
#include <cmath>

namespace point_cloud_analysis {

CloudStatistics statistics_of(const PointList& points)
{
    CloudStatistics s;
    s.count = points.size();
    if (points.empty()) {
        return s;
    }
    // Starts the box at a real point; starting from zero would stretch it to the origin for a
    // cloud lying far away.
    s.minimum = s.maximum = points.front();
    for (const Eigen::Vector3d& p : points) {
        s.mean += p;
        s.minimum = s.minimum.cwiseMin(p);
        s.maximum = s.maximum.cwiseMax(p);
    }
    s.mean /= double(points.size());
    for (const Eigen::Vector3d& p : points) {
        s.deviation += (p - s.mean).cwiseAbs2();
    }
    s.deviation = (s.deviation / double(points.size())).cwiseSqrt();
    return s;
}

OutlierAnalysis find_outliers(const PointList& points, double threshold_sigmas)
{
    OutlierAnalysis analysis;
    if (points.size() < 3) {
        return analysis;
    }
    // Each query leaves out its own point, so n - 1 others remain: 5 points give 4 neighbours, 100
    // give 8. With at least three points this is never zero, which keeps the division by
    // near.size() valid.
    analysis.neighbours = std::min(outlier_neighbours, points.size() - 1);
    const PointNeighbours neighbours(points);
    std::vector<double> spacing(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        double sum = 0.0;
        const auto near = neighbours.nearest(points[i], analysis.neighbours, i);
        for (const std::size_t j : near) {
            sum += (points[j] - points[i]).norm();
        }
        spacing[i] = sum / double(near.size());
    }
    double mean = 0.0;
    for (const double s : spacing) {
        mean += s;
    }
    mean /= double(spacing.size());
    double variance = 0.0;
    for (const double s : spacing) {
        variance += (s - mean) * (s - mean);
    }
    analysis.mean_spacing = mean;
    analysis.spacing_deviation = std::sqrt(variance / double(spacing.size()));
    // Spacings 1, 1, 1 and 5 have mean 2 and deviation 1.73; with a threshold of 1 the limit is
    // 3.73, so the last point is flagged.
    const double limit = mean + threshold_sigmas * analysis.spacing_deviation;
    for (std::size_t i = 0; i < spacing.size(); ++i) {
        if (spacing[i] > limit) {
            analysis.outliers.push_back(i);
        }
    }
    return analysis;
}

} // namespace point_cloud_analysis
