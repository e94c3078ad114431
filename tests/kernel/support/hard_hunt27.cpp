/*
 * Builds one closed-form sheet as three functions: the point over given parameters, the signed
 * height above the sheet, and that height's gradient.
 */
#include "support/hard_hunt27.h"

#include <sstream>

namespace tolvane::test_support {

CarriedSurface twistedBowl(double a, double c, double k, double reach) {
  std::ostringstream name;
  name << "z = " << a << " x² + " << c << " y² + " << k << " x y² (y − " << reach << ")";
  const auto height = [=](double x, double y) { return a * x * x + c * y * y + k * x * y * y * (y - reach); };
  // Its cross derivative is k y (3y − 2 reach): for k = 0.5 and reach = 2 it is 0 at the origin
  // and 2 at y = 2.
  const auto slope = [=](double x, double y) {
    return Eigen::Vector2d(2 * a * x + k * y * y * (y - reach), 2 * c * y + k * x * y * (3 * y - 2 * reach));
  };
  return {name.str(), [height](const Eigen::Vector2d& q) { return Eigen::Vector3d(q.x(), q.y(), height(q.x(), q.y())); },
          [height](const Eigen::Vector3d& p) { return p.z() - height(p.x(), p.y()); },
          [slope](const Eigen::Vector3d& p) {
            const Eigen::Vector2d g = slope(p.x(), p.y());
            return Eigen::Vector3d(-g.x(), -g.y(), 1.0);
          }};
}

}  // namespace tolvane::test_support
