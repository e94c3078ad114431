#include "reconstruction/parameterization_utils.h"

#include <Eigen/Dense>

#include <cmath>

namespace orn::geometry::zevovid_ozidur4::parameterization_utils {

std::array<double, 4> compute_distortion_tensor(const std::vector<foundation::Point3D>& points,
                                                const std::vector<std::pair<double, double>>& params, double u,
                                                double v)
{
    constexpr double radius = 0.1;
    std::vector<std::size_t> near;
    for (std::size_t i = 0; i < std::min(points.size(), params.size()); ++i) {
        if (std::hypot(params[i].first - u, params[i].second - v) < radius)
            near.push_back(i);
    }
    if (near.size() < 3)
        return {0.0, 0.0, 0.0, 0.0};
    // Rows [1, du, dv] against the points: the last two rows of the solution are J's columns.
    Eigen::MatrixXd a(static_cast<Eigen::Index>(near.size()), 3);
    Eigen::MatrixXd b(static_cast<Eigen::Index>(near.size()), 3);
    for (std::size_t k = 0; k < near.size(); ++k) {
        const auto index = static_cast<Eigen::Index>(k);
        a.row(index) << 1.0, params[near[k]].first - u, params[near[k]].second - v;
        b.row(index) = points[near[k]].asVector().transpose();
    }
    const auto qr = a.colPivHouseholderQr();
    if (qr.rank() < 3)
        return {0.0, 0.0, 0.0, 0.0};
    const Eigen::MatrixXd solution = qr.solve(b);
    const Eigen::Matrix<double, 3, 2> jacobian = solution.bottomRows(2).transpose();
    const Eigen::Matrix2d metric = jacobian.transpose() * jacobian;
    return {metric(0, 0), metric(0, 1), metric(1, 0), metric(1, 1)};
}

} // namespace orn::geometry::zevovid_ozidur4::parameterization_utils
