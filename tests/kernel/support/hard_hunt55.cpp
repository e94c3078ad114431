/*
 * Each function pairs a surface, given by a point map, an implicit function and its gradient, with
 * the inverse map from a point back to its parameters.
 */
#include "support/hard_hunt55.h"

#include "support/hard_hunt21.h"

#include <cmath>
#include <sstream>

namespace tolvane::test_support {

ParameterSheet monkeySaddleSheet(double k, const Eigen::Vector2d& centre, double across) {
  std::ostringstream name;
  name << "z = " << k << " (x³ − 3 x y²)";
  const auto height = [k](double x, double y) { return k * (x * x * x - 3 * x * y * y); };
  return {{name.str(),
           [height](const Eigen::Vector2d& q) { return Eigen::Vector3d(q.x(), q.y(), height(q.x(), q.y())); },
           [height](const Eigen::Vector3d& p) { return p.z() - height(p.x(), p.y()); },
           [k](const Eigen::Vector3d& p) {
             // The gradient of z − height(x, y), so its z part is 1 and it never vanishes, even at
             // the flat origin.
             return Eigen::Vector3d(-3 * k * (p.x() * p.x() - p.y() * p.y()), 6 * k * p.x() * p.y(), 1.0);
           }},
          [](const Eigen::Vector3d& p) { return Eigen::Vector2d(p.x(), p.y()); },
          centre,
          across};
}

ParameterSheet roundedCreaseSheet(double k, double e, const Eigen::Vector2d& centre, double across) {
  std::ostringstream name;
  name << "z = " << k << " √(x² + " << e << "²)";
  return {{name.str(),
           [k, e](const Eigen::Vector2d& q) { return Eigen::Vector3d(q.x(), q.y(), k * std::hypot(q.x(), e)); },
           [k, e](const Eigen::Vector3d& p) { return p.z() - k * std::hypot(p.x(), e); },
           [k, e](const Eigen::Vector3d& p) { return Eigen::Vector3d(-k * p.x() / std::hypot(p.x(), e), 0.0, 1.0); }},
          [](const Eigen::Vector3d& p) { return Eigen::Vector2d(p.x(), p.y()); },
          centre,
          across};
}

ParameterSheet helicoidSheet(double c, const Eigen::Vector2d& centre, double across) {
  return {helicoid(c),
          [c](const Eigen::Vector3d& p) {
            const double t = p.z() / c;
            // The height alone gives the angle, so it needs no unwrapping. Projecting on the
            // ruling keeps r's sign: with c = 1, (0, −2, π/2) gives r = −2, which a plain distance
            // from the axis would lose.
            return Eigen::Vector2d(t, p.x() * std::cos(t) + p.y() * std::sin(t));
          },
          centre,
          across};
}

}  // namespace tolvane::test_support
