#include "support/hard_hunt50.h"

#include <Eigen/LU>

#include <cmath>
#include <numbers>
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
          [axes, centre](const Eigen::Vector3d& p) {
            const Eigen::Vector3d u = p.cwiseQuotient(axes);
            // The angle round the axis nearest the face's mean, not wrapped a turn off it.
            const double mean = 0.5 * (centre.x() + centre.y());
            double m = std::atan2(u.y(), u.x());
            m += 2 * std::numbers::pi * std::round((mean - m) / (2 * std::numbers::pi));
            const double d = std::atan(u.z());
            return Eigen::Vector2d(m + d, m - d);
          },
          centre,
          across};
}

ParameterSheet xySheet(double k, const Eigen::Vector2d& centre, double across) {
  return heightSheet({.b = 0.5 * k}, centre, across);
}

ParameterSheet skewRulingsSheet(double k, double a, double b, double p, double q, const Eigen::Vector2d& centre,
                                double across) {
  ParameterSheet sheet = heightSheet({.p = p, .q = q, .a = k, .b = 0.5 * k * (a - b), .c = -k * a * b}, centre, across);
  std::ostringstream name;
  name << sheet.surface.name << " over its rulings x + " << a << " y, x − " << b << " y";
  sheet.surface.name = name.str();
  const Eigen::Matrix2d toPlan = (Eigen::Matrix2d() << 1.0, a, 1.0, -b).finished().inverse();
  sheet.surface.point = [height = sheet.surface.point, toPlan](const Eigen::Vector2d& st) {
    return height(toPlan * st);
  };
  sheet.parameters = [a, b](const Eigen::Vector3d& x) {
    return Eigen::Vector2d(x.x() + a * x.y(), x.x() - b * x.y());
  };
  return sheet;
}

}  // namespace tolvane::test_support
