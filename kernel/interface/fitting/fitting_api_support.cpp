/*
 * Turns flat arrays of x, y, z triples into points, checks such arrays for finite values, and
 * tells from the eigenvalues of the points' scatter matrix whether they spread in two directions.
 */
#include "interface/fitting/fitting_api_support.h"

#include <Eigen/Eigenvalues>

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

bool spansASurface(const std::vector<orn::foundation::Point3D>& points)
{
    if (points.size() < 3) {
        return false;
    }
    Eigen::Vector3d centroid = Eigen::Vector3d::Zero();
    for (const auto& point : points) {
        centroid += point.asVector();
    }
    centroid /= static_cast<double>(points.size());
    Eigen::Matrix3d spread = Eigen::Matrix3d::Zero();
    for (const auto& point : points) {
        const Eigen::Vector3d d = point.asVector() - centroid;
        spread += d * d.transpose();
    }
    // Eigenvalues ascending: the middle one is the squared spread across the main direction.
    const Eigen::Vector3d values = Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d>(spread, Eigen::EigenvaluesOnly).eigenvalues();
    // Eigenvalues are squared lengths, so the ratio 1e-20 stands for 1e-10 in length: points 1
    // long and 1e-11 wide give about 1e-22 and fail. The first test catches points that all
    // coincide.
    return values(2) > 0.0 && values(1) > 1e-20 * values(2);
}

} // namespace orn_internal
