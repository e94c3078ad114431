/*
 * Wraps a curve's homogeneous function so that the map acts on the weighted coordinates and leaves
 * the weight alone.
 */
#include "support/mapped_hunt_curve.h"

namespace tolvane::test_support {

HuntCurve mappedHuntCurve(HuntCurve curve, const Eigen::Matrix3d& A) {
  const auto h = curve.homogeneous;
  curve.homogeneous = [h, A](double t) {
    const Eigen::Vector4d p = h(t);
    Eigen::Vector4d r;
    r << A * p.head<3>(), p.w();
    return r;
  };
  return curve;
}

}  // namespace tolvane::test_support
