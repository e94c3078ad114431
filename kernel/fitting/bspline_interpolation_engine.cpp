/*
 * Runs a B-spline curve through an ordered point list, with one control point for each point. Both
 * public ways of running it end in interpolate, which validates, settles the degree, computes the
 * parameters and leaves the solve to globalInterpolation. The parameters and knots reported are
 * those the curve was built with. Failures, thrown exceptions included, come back as a result
 * without success and with a message.
 */
#include "fitting/bspline_interpolation_engine.h"

#include "fitting/curve_interpolation.h"
#include "fitting/fitting_trace.h"

#include <algorithm>
#include <chrono>

namespace orn::geometry {

using foundation::Point3D;

BSplineInterpolationEngine::BSplineInterpolationEngine(const std::vector<Point3D>& points_) : points(points_) {}

BSplineInterpolationEngine::BSplineInterpolationEngine(const std::vector<Point3D>& points_,
                                                       const InterpolationOptions& options_)
    : points(points_), options(options_)
{
}

// The curve alone is wanted, so the run skips the error measurement, and the error figures of its
// result stay at zero.
std::unique_ptr<BSplineCurve> BSplineInterpolationEngine::create_geometry() { return geometryOf(interpolate(false)); }

bool BSplineInterpolationEngine::validate_inputs() const
{
    const int n = static_cast<int>(points.size());
    if (n < 2) {
        set_error("At least 2 points required for curve interpolation");
        return false;
    }
    // This comes before the check of the points themselves, so a list that is both too short and
    // faulty is reported as too short. Degree 3 needs 4 points.
    if (options.degree > 0 && n <= options.degree) {
        set_error("Need at least " + std::to_string(options.degree + 1) + " points for degree " +
                  std::to_string(options.degree) + " interpolation");
        return false;
    }
    if (const std::string fault = GeometricCore::check_point_sequence(points); !fault.empty()) {
        // The test reads the wording of the message from check_point_sequence: rewording it there
        // would drop the addition here. Two points at one parameter give the matrix two equal
        // rows, hence the singular system.
        set_error(fault.starts_with("Duplicate") ? fault + " - interpolation matrix would be singular" : fault);
        return false;
    }
    if (!options.knot_vector.empty()) {
        const auto info =
            GeometricCore::validate_knot_vector(options.knot_vector, n, options.degree > 0 ? options.degree : 3);
        if (!info.is_valid) {
            set_error("Invalid knot vector for interpolation: " + info.error_message);
            return false;
        }
    }
    return true;
}

BSplineInterpolationEngine::InterpolationResult BSplineInterpolationEngine::interpolate_with_detailed_info()
{
    return interpolate(true);
}

BSplineInterpolationEngine::InterpolationResult BSplineInterpolationEngine::interpolate(bool measured)
{
    const auto start = std::chrono::steady_clock::now();
    InterpolationResult result;
    const int n = static_cast<int>(points.size());
    trace("🎯 ENGINE2: Starting B-spline interpolation with ", n, " points");
    if (!validate_inputs()) {
        result.error_message = error_message;
        return result;
    }
    // Validation has ensured at least 2 points, so the automatic degree lies between 1 and n - 1:
    // two points give a straight line, three a parabola.
    degree = options.degree < 1 ? (n < 4 ? std::min(n - 1, 2) : 3) : options.degree;
    if (degree >= n) {
        set_error("Degree " + std::to_string(degree) + " too high for interpolation through " + std::to_string(n) +
                  " points (max degree = " + std::to_string(n - 1) + ")");
        result.error_message = error_message;
        return result;
    }
    trace("   🎲 ENGINE2: Using degree ", degree, " for ", n, " point interpolation");

    // The same t goes into the solve and into the error measurement below; measuring at other
    // values would report errors the curve doesn't have.
    const std::vector<double> t = options.parameterization == CHORD_LENGTH
                                      ? getChordParameterization(points)
                                      : GeometricCore::parameterize_points(points, options.parameterization);
    std::shared_ptr<BSplineCurve> curve;
    try {
        // An exception from the solve is turned into a failed result, so callers have one way of
        // learning about failure.
        curve = globalInterpolation(degree, points, t);
    } catch (const std::exception& error) {
        result.error_message = std::string("Global interpolation failed: ") + error.what();
        return result;
    }
    if (!curve) {
        result.error_message = "Global interpolation function returned null curve";
        return result;
    }
    // Stored only once a curve exists. The knots are read back from the curve, because
    // globalInterpolation chooses them itself from the degree, points and parameters it is given.
    parameters = t;
    knots = curve->getKnotVector();
    if (!curve->isValid()) {
        result.error_message = "Generated interpolation curve failed validation";
        return result;
    }
    if (measured) {
        const CurveFitErrors errors = measure_fit_errors(*curve, points, parameters);
        result.max_error = errors.max_error;
        result.rms_error = errors.rms_error;
        // Exceeding the tolerance is only traced; the run still counts as a success, and a caller
        // who cares has to compare max_error itself.
        if (options.check_tolerance && result.max_error > options.tolerance) {
            trace("⚠️ ENGINE2: Interpolation error ", result.max_error, " exceeds tolerance ", options.tolerance);
        }
    }
    // The result owns its curve through a unique_ptr, and a shared_ptr can't give up ownership, so
    // the curve is copied.
    result.curve = std::make_unique<BSplineCurve>(*curve);
    result.degree = degree;
    result.control_point_count = n;
    result.knot_vector = knots;
    result.parameters = parameters;
    result.success = true;
    result.computation_time_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return result;
}

std::unique_ptr<BSplineCurve> BSplineInterpolationEngine::interpolate_points(const std::vector<Point3D>& points,
                                                                             int degree)
{
    // Every option but the degree keeps its default, so the parameters follow chord length.
    InterpolationOptions options;
    options.degree = degree;
    BSplineInterpolationEngine engine(points, options);
    return engine.create_geometry();
}

BSplineInterpolationEngine::InterpolationResult
BSplineInterpolationEngine::interpolate_points_detailed(const std::vector<Point3D>& points,
                                                        const InterpolationOptions& options)
{
    BSplineInterpolationEngine engine(points, options);
    return engine.interpolate_with_detailed_info();
}

BSplineInterpolationEngine::InterpolationResult
BSplineInterpolationEngine::interpolate_points_detailed(const std::vector<Point3D>& points)
{
    return interpolate_points_detailed(points, InterpolationOptions());
}

} // namespace orn::geometry
