/*
 * Describes cones through the origin by their section in the plane x = 1, giving position,
 * implicit function and gradient; the cubic cone only supplies its section and derivative.
 */
#include "multipatch/section_cones.h"

#include <Eigen/Core>

namespace tolvane_test {

tolvane::test_support::CarriedSurface coneOverSection(const char* name, std::function<double(double)> g,
                                                      std::function<double(double)> slope)
{
    return {name, [g](const Eigen::Vector2d& q) { return Eigen::Vector3d(q.y(), q.y() * q.x(), q.y() * g(q.x())); },
            [g](const Eigen::Vector3d& p) { return p.z() - p.x() * g(p.y() / p.x()); },
            [g, slope](const Eigen::Vector3d& p) {
                // Chain rule on z − x g(y/x), so x must not be 0 and `slope` must be the
                // derivative of `g`.
                const double t = p.y() / p.x();
                return Eigen::Vector3d(t * slope(t) - g(t), -slope(t), 1.0);
            }};
}

tolvane::test_support::CarriedSurface cubicSectionCone(double c, double d)
{
    return coneOverSection(
        "cone over z = c y² + d y³", [c, d](double t) { return c * t * t + d * t * t * t; },
        [c, d](double t) { return 2 * c * t + 3 * d * t * t; });
}

} // namespace tolvane_test
