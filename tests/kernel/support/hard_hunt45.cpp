/*
 * Pairs surfaces with the map from a point back to its parameters, so that an outline can be laid
 * on them and points judged against it. The two surfaces of revolution share one such map, by
 * angle and height; the wave just drops the height.
 */
#include "support/hard_hunt45.h"

#include "support/hard_hunt28.h"
#include "support/hard_hunt42.h"

#include <cmath>
#include <sstream>

namespace tolvane::test_support {

namespace {

// The radius plays no part, so a point off the sheet gets the parameters of the sheet's point at
// its angle and height. Angles come back within [−π, π], so an outline should stay inside that
// range.
Eigen::Vector2d aroundTheAxis(const Eigen::Vector3d& p) { return {std::atan2(p.y(), p.x()), p.z()}; }

}  // namespace

ParameterSheet quarticRevolutionSheet(double a, double k, const Eigen::Vector2d& centre, double across) {
  std::ostringstream name;
  name << "x² + y² = 1 + " << a << " z² + " << k << " z⁴";
  // This must stay above 0 over the heights used, as the point map takes its root; negative a or k
  // limit how far z may go.
  const auto squared = [a, k](double z) { return 1.0 + a * z * z + k * z * z * z * z; };
  return {{name.str(),
           [squared](const Eigen::Vector2d& q) {
             const double rho = std::sqrt(squared(q.y()));
             return Eigen::Vector3d(rho * std::cos(q.x()), rho * std::sin(q.x()), q.y());
           },
           [squared](const Eigen::Vector3d& p) { return p.x() * p.x() + p.y() * p.y() - squared(p.z()); },
           [a, k](const Eigen::Vector3d& p) {
             return Eigen::Vector3d(2 * p.x(), 2 * p.y(), -2 * a * p.z() - 4 * k * p.z() * p.z() * p.z());
           }},
          aroundTheAxis,
          centre,
          across};
}

ParameterSheet catenoidSheet(double c, const Eigen::Vector2d& centre, double across) {
  return {catenoid(c), aroundTheAxis, centre, across};
}

ParameterSheet longWaveSheet(double amplitude, double kx, double ky, const Eigen::Vector2d& centre, double across) {
  return {wavySheet(amplitude, kx, ky), [](const Eigen::Vector3d& p) { return Eigen::Vector2d(p.x(), p.y()); }, centre,
          across};
}

}  // namespace tolvane::test_support
