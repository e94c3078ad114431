#include "support/hard_hunt50.h"

#include <cmath>
#include <sstream>

namespace tolvane::test_support {

ParameterSheet hyperboloidRulingsSheet(double a, double b, double c, const Eigen::Vector2d& centre, double across) {
  std::ostringstream name;
  name << "hyperboloid (x / " << a << ")² + (y / " << b << ")² − (z / " << c << ")² = 1 over its rulings";
  const Eigen::Vector3d axes(a, b, c);
  // On the unit hyperboloid the rulings through the waist's points at angles u and w meet at
  // (cos m, sin m, sin d) / cos d, m their mean angle and d half their difference.
  return {{name.str(),
           [axes](const Eigen::Vector2d& q) {
             const double m = 0.5 * (q.x() + q.y());
             const double d = 0.5 * (q.x() - q.y());
             return (Eigen::Vector3d(std::cos(m), std::sin(m), std::sin(d)) / std::cos(d)).cwiseProduct(axes).eval();
           },
           [axes](const Eigen::Vector3d& p) {
             const Eigen::Vector3d u = p.cwiseQuotient(axes);
             return u.x() * u.x() + u.y() * u.y() - u.z() * u.z() - 1.0;
           },
           [axes](const Eigen::Vector3d& p) {
             const Eigen::Vector3d u = p.cwiseQuotient(axes.cwiseProduct(axes));
             return Eigen::Vector3d(2 * u.x(), 2 * u.y(), -2 * u.z());
           }},
          [axes](const Eigen::Vector3d& p) {
            const Eigen::Vector3d u = p.cwiseQuotient(axes);
            const double m = std::atan2(u.y(), u.x());
            const double d = std::atan(u.z());
            return Eigen::Vector2d(m + d, m - d);
          },
          centre,
          across};
}

}  // namespace tolvane::test_support
