/*
 * Wraps a curve's homogeneous function in a rational change of parameter, so its points and degree
 * stay while its speed, weights and breaks change.
 */
#include "multipatch/redrawn_curves.h"

#include <Eigen/Core>

#include <cmath>

namespace tolvane_test {

using tolvane::test_support::HuntCurve;

HuntCurve atSpeed(HuntCurve curve, double c)
{
    const auto drawn = curve.homogeneous;
    const int degree = curve.degree;
    curve.homogeneous = [drawn, degree, c](double s) {
        const double q = s + c * (1 - s);
        return Eigen::Vector4d(std::pow(q, degree) * drawn(s / q));
    };
    // Solves t = s / q(s) for s: with c = 2 a break at 0.5 moves to 1 / 1.5 = 2/3, where q is 4/3.
    for (double& t : curve.breaks)
        t = c * t / (1 - t + c * t);
    return curve;
}

} // namespace tolvane_test
