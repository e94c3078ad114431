/*
 * Samples each curve in world coordinates and scales the widest pairwise distance to get the joint
 * tolerance.
 */
#include "multipatch/network_joint_tolerance.h"

#include <algorithm>

namespace tolvane_test {

double pointsDiameter(const std::vector<Eigen::Vector3d>& points)
{
    double diameter = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i)
        for (std::size_t j = i + 1; j < points.size(); ++j)
            diameter = std::max(diameter, (points[i] - points[j]).norm());
    return diameter;
}

double networkJointTolerance(const tolvane::test_support::HuntNetwork& network)
{
    std::vector<Eigen::Vector3d> points;
    // Both ends are sampled, k = 0 and k = 64: 12 curves give 780 points and 303,810 distances.
    for (const tolvane::test_support::HuntCurve& c : network.curves)
        for (int k = 0; k <= 64; ++k)
            points.push_back(network.world(c.at(k / 64.0)));
    return 1e-6 * pointsDiameter(points);
}

} // namespace tolvane_test
