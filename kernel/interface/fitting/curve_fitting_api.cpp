// Curves fitted, interpolated and constrained-fitted through points, stored under curve handles.

#include "curves/bspline_curve.h"
#include "fitting/bspline_fitting_engine.h"
#include "fitting/bspline_interpolation_engine.h"
#include "fitting/constrained_bspline_engine.h"
#include "fitting/fitting_trace.h"
#include "foundation/spline_core.h"
#include "interface/fitting/fitting_api_support.h"
#include "interface/tolvane.h"

#include <cmath>
#include <iostream>
#include <memory>
#include <optional>

using orn::foundation::Point3D;
using orn::geometry::BSplineCurve;
using orn::geometry::BSplineFittingEngine;
using orn_internal::fail;
using orn_internal::runGuarded;

namespace {

// The argument check shared by the fitting and interpolation functions: a code to return, or none.
std::optional<int> checkCurveArguments(const double* points, int num_points, int degree)
{
    // Comes first because the finiteness test further down reads 3 × num_points values through
    // this pointer.
    if (points == nullptr || num_points < 2)
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid input: need at least 2 points");
    // A curve of degree p needs at least p + 1 points: 4 points allow degree 3 but not 4.
    if (degree < 1 || degree >= num_points)
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid degree: must be 1 <= degree < num_points");
    // A separate limit from the one above: many points would otherwise let through a degree the
    // spline code does not take.
    if (degree > orn::foundation::spline::kMaxDegree)
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid degree: must not exceed " + std::to_string(orn::foundation::spline::kMaxDegree));
    if (!orn_internal::finitePointArray(points, num_points))
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid input: point coordinates must be finite");
    return std::nullopt;
}

// Whether the curve gives finite points at both ends and in the middle of its domain.
bool finiteAtCheckParameters(const BSplineCurve& curve)
{
    // A spot check at three parameters, not a proof for the whole curve. On an interval from 2 to
    // 6 it evaluates at 2, 4 and 6.
    const auto interval = curve.getParameterInterval();
    for (const double s : {0.0, 0.5, 1.0}) {
        const double t = interval.start + s * (interval.end - interval.start);
        if (!curve.evaluate(t).asVector().allFinite())
            return false;
    }
    return true;
}

// Consecutive points closer than 1e-12 to the last point kept are dropped.
std::vector<Point3D> withoutConsecutiveDuplicates(const std::vector<Point3D>& points)
{
    // The list must hold at least one point, because the first is kept unconditionally. Points
    // that coincide but are not neighbours both stay, so a closed outline keeps its repeated end
    // point.
    std::vector<Point3D> kept{points.front()};
    for (std::size_t i = 1; i < points.size(); ++i) {
        // Compares with the last point kept, not with the previous one, so a run of tiny steps
        // still moves on. With points at 0, 0.6e-12 and 1.2e-12 the second is dropped and the
        // third kept; compared with its neighbour the third would go too.
        if (points[i].distanceTo(kept.back()) > 1e-12)
            kept.push_back(points[i]);
    }
    return kept;
}

// One fit of the fallback chain with a named parameterisation; the handle, or none when the chain
// should move on to the next simpler variant.
std::optional<int> fitWithMethod(const double* points, int num_points, int degree,
                                 orn::geometry::ParameterizationMethod method, const char* label)
{
    const std::vector<Point3D> filtered = withoutConsecutiveDuplicates(orn_internal::readPoints(points, num_points));
    // With fewer than four distinct points this variant gives up, even for a low degree. That is
    // no error yet: the chain goes on, and its last step works on the unfiltered points.
    if (filtered.size() < 4) {
        orn::geometry::trace("❌ Insufficient unique points after filtering (", filtered.size(), " < 4)");
        return std::nullopt;
    }
    BSplineFittingEngine::FittingOptions options;
    // Dropping duplicates can leave too few points for the requested degree, so it is lowered to
    // fit: six points with degree 5 that shrink to four give degree 3.
    options.degree = std::min(degree, static_cast<int>(filtered.size()) - 1);
    options.parameterization = method;
    auto result = BSplineFittingEngine::fit_points_detailed(filtered, options);
    // Failures in this function are only traced and give no error code, since a simpler variant
    // may still succeed.
    if (!result.success || !result.curve) {
        orn::geometry::trace("❌ ", label, " fitting failed: ", result.error_message);
        return std::nullopt;
    }
    // Tested before storing, so a rejected curve never takes up a handle.
    if (!finiteAtCheckParameters(*result.curve)) {
        orn::geometry::trace("❌ ", label, " curve contains NaN values!");
        return std::nullopt;
    }
    const int handle = orn_internal::storeCurve(std::move(result.curve));
    orn::geometry::trace("✅ Stored ", label, " curve with ID: ", handle);
    return handle;
}

} // namespace

// Last step of the fallback chain and also callable by itself. It uses the points as given,
// duplicates included, and the default parameterisation of the options. A failure here is final
// and is reported as an error.
TOLVANE_API int fit_bspline_curve_simple(const double* points, int num_points, int degree)
{
    return runGuarded("fit_bspline_curve_simple", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (const auto refused = checkCurveArguments(points, num_points, degree))
            return *refused;
        BSplineFittingEngine::FittingOptions options;
        options.degree = degree;
        BSplineFittingEngine engine(orn_internal::readPoints(points, num_points), options);
        std::unique_ptr<BSplineCurve> curve = engine.create_geometry();
        if (!curve)
            return fail(TOLVANE_ERROR_OPERATION_FAILED, "Engine 1 failed to create curve: " + engine.get_error_message());
        if (!finiteAtCheckParameters(*curve))
            return fail(TOLVANE_ERROR_OPERATION_FAILED, "Fitted curve contains NaN values - curve fitting failed");
        const int handle = orn_internal::storeCurve(std::move(curve));
        orn_internal::logCurveOperation(handle, "Engine1_fit", true);
        return handle;
    });
}

// Tries the line projection once and then falls back to the simple fit. The returned handle does
// not tell which of the two made the curve; only the trace does.
TOLVANE_API int fit_bspline_curve_with_line_projection(const double* points, int num_points, int degree)
{
    return runGuarded("fit_bspline_curve_with_line_projection", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (const auto refused = checkCurveArguments(points, num_points, degree))
            return *refused;
        if (const auto handle =
                fitWithMethod(points, num_points, degree, orn::geometry::LINE_PROJECTION, "LINE_PROJECTION"))
            return *handle;
        orn::geometry::trace("🔄 Fallback to original method...");
        return fit_bspline_curve_simple(points, num_points, degree);
    });
}

// Top of the chain: the automatic parameterisation first, then the line projection, then the
// simple fit. Each step checks the arguments again, because each can also be called directly.
TOLVANE_API int fit_bspline_curve_adaptive_parameterization(const double* points, int num_points, int degree)
{
    return runGuarded("fit_bspline_curve_adaptive_parameterization", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (const auto refused = checkCurveArguments(points, num_points, degree))
            return *refused;
        if (const auto handle =
                fitWithMethod(points, num_points, degree, orn::geometry::ADAPTIVE_AUTO, "ADAPTIVE_AUTO"))
            return *handle;
        orn::geometry::trace("🔄 Fallback to LINE_PROJECTION method...");
        return fit_bspline_curve_with_line_projection(points, num_points, degree);
    });
}

// Values from 0 to 6 pass unchanged; others are replaced by 5 with a warning on standard output
// instead of an error, so both -1 and 7 give 5.
TOLVANE_API int int_to_param_method(int method)
{
    if (method >= 0 && method <= 6)
        return method;
    std::cout << "⚠️ WARNING: Invalid parameterization method " << method << ", using LEAST_SQUARES_PLANE" << std::endl;
    return 5;
}

// Shares the argument rules of the fitting functions but has no fallback: when the engine gives no
// curve, its message is passed on and nothing is stored.
TOLVANE_API int interpolate_bspline_curve(const double* points, int num_points, int degree)
{
    return runGuarded("interpolate_bspline_curve", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (const auto refused = checkCurveArguments(points, num_points, degree))
            return *refused;
        orn::geometry::BSplineInterpolationEngine::InterpolationOptions options;
        options.degree = degree;
        orn::geometry::BSplineInterpolationEngine engine(orn_internal::readPoints(points, num_points), options);
        std::unique_ptr<BSplineCurve> curve = engine.create_geometry();
        if (!curve)
            return fail(TOLVANE_ERROR_OPERATION_FAILED, "Engine 2 failed to create curve: " + engine.get_error_message());
        const int handle = orn_internal::storeCurve(std::move(curve));
        orn_internal::logCurveOperation(handle, "Engine2_interpolate", true);
        return handle;
    });
}

// Takes two groups of points, one to pass through and one to come near. Either may be left out
// with a null pointer, as long as the two together hold at least 2 points and more points than the
// degree.
TOLVANE_API int fit_constrained_bspline_curve(const double* interp_points, int num_interp, const double* approx_points,
                                              int num_approx, int degree)
{
    return runGuarded("fit_constrained_bspline_curve", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (num_interp < 0 || num_approx < 0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid count: " +
                                                            std::string(num_interp < 0 ? "num_interp" : "num_approx") + " is " +
                                                            std::to_string(num_interp < 0 ? num_interp : num_approx) +
                                                            ", counts must not be negative");
        // A null pointer makes its group empty whatever count came with it: a null first array
        // with count 5 and three points in the second make 3 points in all.
        const int interpolationCount = interp_points != nullptr ? std::max(num_interp, 0) : 0;
        const int approximationCount = approx_points != nullptr ? std::max(num_approx, 0) : 0;
        // Added as long long, since two large int counts could overflow an int.
        const long long pointCount = static_cast<long long>(interpolationCount) + approximationCount;
        if (pointCount < 2)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid input: need at least 2 constraint points total");
        if (degree < 1 || degree > 5)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid degree: must be 1-5");
        if (degree >= pointCount)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid degree: must be less than total number of points");
        // finitePointArray is false for a null array, so the count test is what lets an omitted
        // group through.
        if (!orn_internal::finitePointArray(interp_points, interpolationCount) && interpolationCount > 0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid input: point coordinates must be finite");
        if (!orn_internal::finitePointArray(approx_points, approximationCount) && approximationCount > 0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid input: point coordinates must be finite");
        using Engine = orn::geometry::ConstrainedBSplineEngine;
        Engine::ConstrainedFittingOptions options;
        options.degree = degree;
        // An omitted group is read with count 0, so its null pointer is never followed and the
        // list is empty.
        Engine engine(Engine::create_mixed_constraints(orn_internal::readPoints(interp_points, interpolationCount),
                                                       orn_internal::readPoints(approx_points, approximationCount)),
                      options);
        std::unique_ptr<BSplineCurve> curve = engine.create_geometry();
        if (!curve)
            return fail(TOLVANE_ERROR_OPERATION_FAILED, "Engine 3 failed to create constrained curve: " + engine.get_error_message());
        if (!curve->isValid())
            return fail(TOLVANE_ERROR_OPERATION_FAILED, "Generated constrained curve is invalid");
        const int handle = orn_internal::storeCurve(std::move(curve));
        orn_internal::logCurveOperation(handle, "Engine3_constrained", true);
        return handle;
    });
}
