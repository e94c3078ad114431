/*
 * Turns a sheet known only as a map from parameters to points into a surface with a signed
 * distance and a normal, both read at the nearest parameters found by search. The search scans a
 * window, then refines by Gauss–Newton, and runs anew for each distance or normal asked. Two
 * tangent developables supply their own maps and windows.
 */
#include "multipatch/footed_sheets.h"

#include <Eigen/Cholesky>
#include <Eigen/Geometry>

#include <cmath>
#include <limits>

namespace tolvane_test {

Eigen::Vector3d sheetNormal(const SheetPoint& point, const Eigen::Vector2d& q)
{
    constexpr double h = 1e-6;
    const Eigen::Vector3d pu = point(q + Eigen::Vector2d(h, 0.0)) - point(q - Eigen::Vector2d(h, 0.0));
    const Eigen::Vector3d pv = point(q + Eigen::Vector2d(0.0, h)) - point(q - Eigen::Vector2d(0.0, h));
    // The differences stay undivided by 2h since normalizing drops the scale; the order pu × pv
    // fixes which side has positive distance.
    return pu.cross(pv).normalized();
}

tolvane::test_support::CarriedSurface footedSheet(const char* name, SheetPoint point, Eigen::Vector4d window)
{
    // The window reads u low, u high, v low, v high. Captures are copies because the returned
    // surface calls them after this function ends.
    const auto foot = [point, window](const Eigen::Vector3d& p) {
        Eigen::Vector2d best = Eigen::Vector2d(window[0], window[2]);
        double nearest = std::numeric_limits<double>::infinity();
        for (int i = 0; i <= 40; ++i)
            for (int j = 0; j <= 40; ++j) {
                const Eigen::Vector2d q(window[0] + (window[1] - window[0]) * i / 40,
                                        window[2] + (window[3] - window[2]) * j / 40);
                const double d = (point(q) - p).squaredNorm();
                if (d < nearest) {
                    nearest = d;
                    best = q;
                }
            }
        constexpr double h = 1e-7;
        // Steps are not held to the window, so the foot may settle outside it.
        for (int step = 0; step < 40; ++step) {
            Eigen::Matrix<double, 3, 2> jacobian;
            jacobian.col(0) = (point(best + Eigen::Vector2d(h, 0.0)) - point(best - Eigen::Vector2d(h, 0.0))) / (2 * h);
            jacobian.col(1) = (point(best + Eigen::Vector2d(0.0, h)) - point(best - Eigen::Vector2d(0.0, h))) / (2 * h);
            const Eigen::Vector2d move =
                (jacobian.transpose() * jacobian).ldlt().solve(jacobian.transpose() * (p - point(best)));
            best += move;
            if (move.norm() < 1e-14)
                break;
        }
        return best;
    };
    return {name, point,
            [point, foot](const Eigen::Vector3d& p) {
                const Eigen::Vector2d q = foot(p);
                return (p - point(q)).dot(sheetNormal(point, q));
            },
            [point, foot](const Eigen::Vector3d& p) { return sheetNormal(point, foot(p)); }};
}

tolvane::test_support::CarriedSurface helixDevelopable(double b, Eigen::Vector2d along)
{
    // At v = 0 both derivatives run along the tangent and their cross product vanishes, so the
    // normal needs v clear of 0.
    return footedSheet(
        "tangent developable of a helix",
        [b](const Eigen::Vector2d& q) -> Eigen::Vector3d {
            const Eigen::Vector3d tangent = Eigen::Vector3d(-std::sin(q.x()), std::cos(q.x()), b).normalized();
            return Eigen::Vector3d(std::cos(q.x()), std::sin(q.x()), b * q.x()) + q.y() * tangent;
        },
        {-1.0, 1.0, along.x(), along.y()});
}

tolvane::test_support::CarriedSurface cubicDevelopable(Eigen::Vector2d along)
{
    return footedSheet(
        "tangent developable of a twisted cubic",
        [](const Eigen::Vector2d& q) -> Eigen::Vector3d {
            const double u = q.x();
            // Unit length makes v a distance along the ruling: u = 0, v = 0.5 gives (0.5, 0, 0).
            const Eigen::Vector3d tangent = Eigen::Vector3d(1.0, 2 * u, 3 * u * u).normalized();
            return Eigen::Vector3d(u, u * u, u * u * u) + q.y() * tangent;
        },
        {-0.6, 0.6, along.x(), along.y()});
}

} // namespace tolvane_test
