// The B-spline form of any stored curve, curves on surfaces included, measured against the curve.

#include "curves/curve.h"
#include "interface/registry.h"
#include "interface/tolvane.h"

#include <algorithm>
#include <cmath>
#include <string>

using orn_internal::fail;
using orn_internal::runGuarded;

namespace {

constexpr int kDeviationSamples = 1025;

// The largest distance between the curve and its form at matching parameters, both intervals
// mapped onto each other linearly.
double measuredDeviation(const orn::geometry::Curve& curve, const orn::geometry::Curve& form)
{
    const auto c = curve.getParameterInterval();
    const auto f = form.getParameterInterval();
    double deviation = 0.0;
    for (int k = 0; k < kDeviationSamples; ++k) {
        const double s = static_cast<double>(k) / (kDeviationSamples - 1);
        const double gap = curve.evaluate(c.start + s * c.length()).distanceTo(form.evaluate(f.start + s * f.length()));
        if (!std::isfinite(gap))
            return gap;
        deviation = std::max(deviation, gap);
    }
    return deviation;
}

} // namespace

TOLVANE_API int approximate_curve_as_bspline(int handle, double tolerance, double* deviation)
{
    return runGuarded("approximate_curve_as_bspline", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (deviation == nullptr || !(tolerance > 0.0) || !std::isfinite(tolerance))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "The tolerance must be a positive number and the deviation needs somewhere to go");
        const orn::geometry::Curve* curve = orn_internal::getCurveAs<orn::geometry::Curve>(handle);
        if (curve == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid curve handle");
        // A cubic refit to half the tolerance (tangents within a tenth of a radian), then measured
        // independently of the refit's own figures.
        const int form = rebuild_existing_curve(handle, 0.5 * tolerance, 0.1, 3, 0);
        if (form <= 0)
            return fail(TOLVANE_ERROR_NOT_SUPPORTED, "The curve has no cubic B-spline form within the tolerance");
        const double measured = measuredDeviation(*curve, *orn_internal::getCurveAs<orn::geometry::Curve>(form));
        if (!(measured <= tolerance)) {
            delete_curve(form);
            return fail(TOLVANE_ERROR_NOT_SUPPORTED, "The curve's B-spline form deviates from it by " + std::to_string(measured) +
                                ", more than the tolerance " + std::to_string(tolerance));
        }
        *deviation = measured;
        return form;
    });
}
