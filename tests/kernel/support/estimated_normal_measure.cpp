#include "support/estimated_normal_measure.h"

#include "construction/normal_estimator.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

namespace tolvane::test_support {

double worstEstimatedNormal(const std::vector<orn::foundation::Point3D>& points,
                            const std::function<std::array<double, 2>(const orn::foundation::Point3D&)>& slopes,
                            const std::vector<bool>& judged)
{
    const auto normals = orn::geometry::NormalEstimator::EstimateNormals(points, 8);
    EXPECT_EQ(normals.size(), points.size());
    double worst = 0.0;
    for (std::size_t i = 0; i < std::min(normals.size(), points.size()); ++i) {
        if (!judged.empty() && !judged[i])
            continue;
        const auto [hx, hy] = slopes(points[i]);
        const Eigen::Vector3d truth = Eigen::Vector3d(-hx, -hy, 1.0).normalized();
        const Eigen::Vector3d n = normals[i].asVector();
        worst = std::max(worst, std::atan2(n.cross(truth).norm(), std::abs(n.dot(truth))));
    }
    return worst;
}

}  // namespace tolvane::test_support
