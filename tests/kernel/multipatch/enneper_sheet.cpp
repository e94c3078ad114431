#include "multipatch/enneper_sheet.h"

#include <Eigen/Cholesky>
#include <Eigen/Core>

#include <limits>

namespace tolvane_test {

namespace {

// Enneper's surface (u − u³/3 + u v², v − v³/3 + v u², u² − v²) over |u|, |v| < 1.5, where it does
// not yet meet itself; its unit normal (−2u, 2v, 1 − u² − v²) / (1 + u² + v²).
Eigen::Vector3d enneperPoint(const Eigen::Vector2d& q)
{
    const double u = q.x(), v = q.y();
    return {u - u * u * u / 3 + u * v * v, v - v * v * v / 3 + v * u * u, u * u - v * v};
}

Eigen::Vector3d enneperNormal(const Eigen::Vector2d& q)
{
    const double u = q.x(), v = q.y();
    return Eigen::Vector3d(-2 * u, 2 * v, 1 - u * u - v * v) / (1 + u * u + v * v);
}

// The parameters of the sheet's point nearest p: the nearest of a 41 × 41 grid over the part
// drawn on, then Newton steps on |P(q) − p|² with its Hessian to first order (Gauss–Newton).
Eigen::Vector2d enneperNearest(const Eigen::Vector3d& p)
{
    Eigen::Vector2d best(0.0, 0.0);
    double nearest = std::numeric_limits<double>::infinity();
    for (int i = 0; i <= 40; ++i)
        for (int j = 0; j <= 40; ++j) {
            const Eigen::Vector2d q(-1.5 + 0.075 * i, -1.5 + 0.075 * j);
            const double d = (enneperPoint(q) - p).squaredNorm();
            if (d < nearest) {
                nearest = d;
                best = q;
            }
        }
    for (int step = 0; step < 30; ++step) {
        const double u = best.x(), v = best.y();
        Eigen::Matrix<double, 3, 2> jacobian;
        jacobian.col(0) = Eigen::Vector3d(1 - u * u + v * v, 2 * u * v, 2 * u);
        jacobian.col(1) = Eigen::Vector3d(2 * u * v, 1 - v * v + u * u, -2 * v);
        const Eigen::Vector2d move =
            (jacobian.transpose() * jacobian).ldlt().solve(jacobian.transpose() * (p - enneperPoint(best)));
        best += move;
        if (move.norm() < 1e-15)
            break;
    }
    return best;
}

} // namespace

tolvane::test_support::CarriedSurface enneper()
{
    return {"Enneper's surface", enneperPoint,
            [](const Eigen::Vector3d& p) {
                const Eigen::Vector2d q = enneperNearest(p);
                return (p - enneperPoint(q)).dot(enneperNormal(q));
            },
            [](const Eigen::Vector3d& p) { return enneperNormal(enneperNearest(p)); }};
}

} // namespace tolvane_test
