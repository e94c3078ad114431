#include "multipatch/redrawn_curves.h"

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tolvane_test {

using tolvane::test_support::HuntCurve;

HuntCurve reversed(HuntCurve curve)
{
    const auto forward = curve.homogeneous;
    curve.homogeneous = [forward](double t) { return forward(1 - t); };
    std::swap(curve.start, curve.end);
    for (double& t : curve.breaks)
        t = 1 - t;
    std::reverse(curve.breaks.begin(), curve.breaks.end());
    return curve;
}

HuntCurve atSpeed(HuntCurve curve, double c)
{
    const auto drawn = curve.homogeneous;
    const int degree = curve.degree;
    curve.homogeneous = [drawn, degree, c](double s) {
        const double q = s + c * (1 - s);
        return Eigen::Vector4d(std::pow(q, degree) * drawn(s / q));
    };
    for (double& t : curve.breaks)
        t = c * t / (1 - t + c * t);
    return curve;
}

} // namespace tolvane_test
