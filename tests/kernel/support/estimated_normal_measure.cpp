/*
 * Estimates normals for a whole cloud at once and finds the point whose normal leans farthest from
 * a known truth. The three public measures share one search and differ only in the truth they hand
 * it: slopes at the point, the nearer of two slopes, or a listed normal.
 */
#include "support/estimated_normal_measure.h"

#include "construction/normal_estimator.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

namespace tolvane::test_support {

namespace {

double angleBetween(const Eigen::Vector3d& n, const Eigen::Vector3d& truth)
{
    // The absolute dot product makes n and -n count alike, so the angle runs from 0 to pi/2. atan2
    // keeps small angles accurate where an arc cosine near 1 would lose digits.
    return std::atan2(n.cross(truth).norm(), std::abs(n.dot(truth)));
}

double angleToSheet(const Eigen::Vector3d& n, const std::array<double, 2>& slopes)
{
    return angleBetween(n, Eigen::Vector3d(-slopes[0], -slopes[1], 1.0).normalized());
}

// The worst of `off` (the angle of the estimated normal at a point from its truth) over the points
// judged.
WorstNormal worstOver(const std::vector<orn::foundation::Point3D>& points, const std::vector<bool>& judged,
                      const std::function<double(std::size_t, const Eigen::Vector3d&)>& off)
{
    const auto normals = orn::geometry::NormalEstimator::EstimateNormals(points, 8);
    // A wrong count is reported without stopping the test, so the loop below is bounded by the
    // shorter list.
    EXPECT_EQ(normals.size(), points.size());
    WorstNormal worst;
    for (std::size_t i = 0; i < std::min(normals.size(), points.size()); ++i) {
        // A non-empty `judged` needs an entry for each point, in the same order.
        if (!judged.empty() && !judged[i])
            continue;
        const double angle = off(i, normals[i].asVector());
        // The strict comparison keeps the first of equal angles; with no point judged the result
        // stays angle 0 at index 0.
        if (angle > worst.angle)
            worst = {angle, i};
    }
    return worst;
}

}  // namespace

double worstEstimatedNormalToEitherSide(
    const std::vector<orn::foundation::Point3D>& points,
    const std::function<std::array<std::array<double, 2>, 2>(const orn::foundation::Point3D&)>& sides,
    const std::vector<bool>& judged)
{
    return worstOver(points, judged, [&](std::size_t i, const Eigen::Vector3d& n) {
               const auto [one, other] = sides(points[i]);
               // Near a crease either side's normal is a fair answer, so only the lean from the
               // nearer one counts.
               return std::min(angleToSheet(n, one), angleToSheet(n, other));
           })
        .angle;
}

double worstEstimatedNormal(const std::vector<orn::foundation::Point3D>& points,
                            const std::function<std::array<double, 2>(const orn::foundation::Point3D&)>& slopes,
                            const std::vector<bool>& judged)
{
    return worstOver(points, judged, [&](std::size_t i, const Eigen::Vector3d& n) {
               return angleToSheet(n, slopes(points[i]));
           })
        .angle;
}

WorstNormal worstEstimatedNormalTo(const std::vector<orn::foundation::Point3D>& points,
                                   const std::vector<std::array<double, 3>>& truth, const std::vector<bool>& judged)
{
    return worstOver(points, judged, [&](std::size_t i, const Eigen::Vector3d& n) {
        return angleBetween(n, Eigen::Vector3d(truth[i][0], truth[i][1], truth[i][2]));
    });
}

}  // namespace tolvane::test_support
