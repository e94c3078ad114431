// Simplification of stored spline curves (fewer knots, a lower degree or no weights, within a
// tolerance) and the measured effect of a trial simplification.

#include "curves/curve_utilities.h"
#include "foundation/debug_output.h"
#include "interface/reconstruction/curve_rebuild_records.h"
#include "interface/tolvane.h"

#include <algorithm>
#include <cmath>
#include <string>

using orn_internal::fail;
using orn_internal::runGuarded;

namespace {

// Samples of the deviation: at least this many, and this many per control point of the source.
constexpr int kDeviationSamples = 200;
constexpr int kDeviationSamplesPerControlPoint = 16;

struct Simplified {
    const orn::geometry::SplineCurve* source = nullptr;
    std::unique_ptr<orn::geometry::SplineCurve> result;
};

// The simplification of the spline under the handle, or the failure code with its reason.
int simplify(int curve_handle, double tolerance, Simplified& out)
{
    if (!(tolerance > 0.0) || !std::isfinite(tolerance))
        return fail(TOLVANE_SIMPLIFY_BAD_REQUEST, "Tolerance must be finite and positive");
    if (g_curves.count(curve_handle) == 0)
        return fail(TOLVANE_SIMPLIFY_BAD_REQUEST, "Curve handle " + std::to_string(curve_handle) + " not found");
    out.source = orn_internal::getCurveAs<orn::geometry::SplineCurve>(curve_handle);
    if (out.source == nullptr)
        return fail(TOLVANE_SIMPLIFY_NOT_SPLINE, "Curve " + std::to_string(curve_handle) + " is not a spline curve - cannot simplify");
    out.result = orn::geometry::CurveUtils::simplifySplineCurve(*out.source, tolerance);
    if (!out.result || !out.result->isValid())
        return fail(TOLVANE_SIMPLIFY_FAILED, "Simplification gave no valid curve");
    return 0;
}

// Largest distance from dense samples of the source to the simplified curve. The simplification
// keeps the parameter, so the point of the same parameter bounds each distance; a closest point
// can only lower it, and is looked for where that bound exceeds the tolerance.
double measuredDeviation(const orn::geometry::SplineCurve& source, const orn::geometry::SplineCurve& simplified,
                         double tolerance)
{
    const auto interval = source.getParameterInterval();
    const int samples = std::max(kDeviationSamples, kDeviationSamplesPerControlPoint * source.getControlPointCount());
    double largest = 0.0;
    for (int k = 0; k <= samples; ++k) {
        const double t = interval.start + interval.length() * k / samples;
        const auto point = source.evaluate(t);
        double distance = point.distanceTo(simplified.evaluate(t));
        if (distance > tolerance)
            distance = std::min(distance, point.distanceTo(simplified.evaluate(simplified.getClosestParameter(point))));
        largest = std::max(largest, distance);
    }
    return largest;
}

} // namespace

TOLVANE_API int simplify_curve(int curve_handle, double tolerance, int method, int preserve_endpoints)
{
    return runGuarded("simplify_curve", TOLVANE_SIMPLIFY_BAD_REQUEST, [&] {
        orn::foundation::debugPrintf("🔧 [Native] SIMPLIFY_CURVE: handle=%d, tolerance=%.2e, method=%d, "
                                     "preserve_endpoints=%d\n",
                                     curve_handle, tolerance, method, preserve_endpoints);
        Simplified simplified;
        if (const int code = simplify(curve_handle, tolerance, simplified); code != 0)
            return code;
        const double deviation = measuredDeviation(*simplified.source, *simplified.result, tolerance);
        if (deviation > tolerance)
            return fail(TOLVANE_SIMPLIFY_FAILED, "The simplified curve deviates by " + std::to_string(deviation) +
                                ", more than the tolerance");
        const int controls = simplified.result->getControlPointCount();
        const int knots = simplified.result->getKnotCount();
        // Weights the simplification kept stay: the result is stored as the curve it is.
        const int handle = orn_internal::storeCurve(std::shared_ptr<orn::geometry::Curve>(std::move(simplified.result)));
        if (handle < 1)
            return fail(TOLVANE_SIMPLIFY_FAILED, "Failed to store the simplified curve");
        g_curve_rebuild_info.put(handle, {deviation, controls, knots, nullptr});
        return handle;
    });
}

TOLVANE_API int get_curve_simplification_info(int curve_handle, double tolerance, int* current_control_points,
                                              int* current_knots, int* estimated_control_points,
                                              int* estimated_knots, double* reduction_percent)
{
    return runGuarded("get_curve_simplification_info", TOLVANE_SIMPLIFY_INFO_NOT_SIMPLIFIED, [&] {
        Simplified simplified;
        if (const int code = simplify(curve_handle, tolerance, simplified); code != 0)
            return code == TOLVANE_SIMPLIFY_BAD_REQUEST ? TOLVANE_SIMPLIFY_BAD_REQUEST : TOLVANE_SIMPLIFY_INFO_NOT_SIMPLIFIED;
        const int cp = simplified.source->getControlPointCount();
        const int kn = simplified.source->getKnotCount();
        const int ep = simplified.result->getControlPointCount();
        const int ek = simplified.result->getKnotCount();
        if (current_control_points != nullptr)
            *current_control_points = cp;
        if (current_knots != nullptr)
            *current_knots = kn;
        if (estimated_control_points != nullptr)
            *estimated_control_points = ep;
        if (estimated_knots != nullptr)
            *estimated_knots = ek;
        if (reduction_percent != nullptr)
            *reduction_percent = 100.0 * std::max(double(cp - ep) / cp, double(kn - ek) / kn);
        return 0;
    });
}
