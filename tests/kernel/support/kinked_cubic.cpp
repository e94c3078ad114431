/*
 * Expands de Casteljau's split into Bernstein sums with b = `kept` and a = 1 - b, so `kept` = 1
 * gives back p0 to p3; the crossing is told in the whole cubic's parameter.
 */
#include "support/kinked_cubic.h"

#include <cmath>

namespace tolvane::test_support {

std::vector<Eigen::Vector2d> kinkedCubicControl(double d, double kept) {
  const Eigen::Vector2d p0(-1.0, 0.0), p1(1.0 + d, 1.0), p2(-1.0 - d, 1.0), p3(1.0, 0.0);
  const double b = kept, a = 1.0 - b;
  const Eigen::Vector2d q1 = a * p0 + b * p1;
  const Eigen::Vector2d q2 = a * a * p0 + 2.0 * a * b * p1 + b * b * p2;
  const Eigen::Vector2d q3 = a * a * a * p0 + 3.0 * a * a * b * p1 + 3.0 * a * b * b * p2 + b * b * b * p3;
  return {p0, q1, q2, q3};
}

double kinkedCubicCrossing(double d) { return std::sqrt(3.0 * d / (16.0 + 12.0 * d)); }

}  // namespace tolvane::test_support
