/*
 * Wraps a curve's homogeneous function, adding the shift times the weight, so that after the
 * division the end has moved by exactly `way`.
 */
#include "support/moved_curve_end.h"

#include <cmath>

namespace tolvane::test_support {

void moveCurveEnd(HuntCurve& curve, int node, const Eigen::Vector3d& way) {
  const auto drawn = curve.homogeneous;
  const int degree = curve.degree;
  const bool at_end = curve.end == node;
  curve.homogeneous = [=](double t) {
    Eigen::Vector4d h = drawn(t);
    h.head<3>() += h.w() * std::pow(at_end ? t : 1.0 - t, degree) * way;
    return h;
  };
}

}  // namespace tolvane::test_support
