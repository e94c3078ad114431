/*
 * Fits a B-spline curve to an ordered point list by least squares, settling whatever the options
 * leave open. A run validates, then fixes parameters, degree, control point count and knots in
 * that order, since each choice feeds the next, and only then solves and measures the errors. A
 * step that fails returns early, with success still false and the reason in the result. The static
 * helpers run a temporary engine, and the error measurement at the end also serves the
 * interpolation engine.
 */
#include "fitting/bspline_fitting_engine.h"

#include "curves/curve_fitting.h"
#include "fitting/fitting_trace.h"
#include "foundation/spline_core.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

namespace orn::geometry {

namespace spline = foundation::spline;
using foundation::Point3D;

// The engine keeps its own copy of the points, so the caller's vector may change or go once the
// constructor returns.
BSplineFittingEngine::BSplineFittingEngine(const std::vector<Point3D>& points_) : points(points_) {}

BSplineFittingEngine::BSplineFittingEngine(const std::vector<Point3D>& points_, const FittingOptions& options_)
    : points(points_), options(options_)
{
}

std::unique_ptr<BSplineCurve> BSplineFittingEngine::create_geometry()
{
    // Runs the whole fit, error measurement included, and hands on only the curve.
    return geometryOf(fit_with_detailed_info());
}

bool BSplineFittingEngine::validate_inputs() const
{
    const int n = static_cast<int>(points.size());
    if (n < 2) {
        set_error("At least 2 points required for curve fitting");
        return false;
    }
    if (const std::string fault = GeometricCore::check_point_sequence(points); !fault.empty()) {
        set_error(fault);
        return false;
    }
    // Only a degree the caller asked for is checked here; one left to the engine is settled in the
    // run. A curve of degree p needs p + 1 points, so degree 3 with 3 points is refused.
    if (options.degree >= 1 && options.degree >= n) {
        set_error("Degree " + std::to_string(options.degree) + " too high for " + std::to_string(n) + " points");
        return false;
    }
    if (!options.knot_vector.empty()) {
        const int count = options.control_point_count > 0 ? options.control_point_count : n;
        const auto info =
            GeometricCore::validate_knot_vector(options.knot_vector, count, options.degree > 0 ? options.degree : 3);
        if (!info.is_valid) {
            set_error("Invalid knot vector: " + info.error_message);
            return false;
        }
    }
    return true;
}

namespace {

constexpr int kMostAutomaticControlPoints = 50;

} // namespace

// Roughly half as many control points as points, and roughly a quarter beyond 100 points, so that
// the fit smooths instead of following every point. At degree 3, 20 points give 20 / 2 + 3 = 13,
// 101 points give 101 / 4 + 3 = 28, and 200 points give 53, which the cap brings down to 50.
int BSplineFittingEngine::control_point_count_for(int n, int p)
{
    // A curve of degree p can't have fewer than p + 1 control points, so short lists get just that
    // many.
    if (n <= p + 1) {
        return std::max(p + 1, 2);
    }
    int m = std::min(n, n / 2 + p);
    if (n > 100) {
        m = std::min(m, n / 4 + p);
    }
    // The fit reports its measured errors, so a dense sample shows what 50 control points miss.
    return std::min(std::max(m, p + 1), kMostAutomaticControlPoints);
}

// Puts the text in both places a caller may look: the engine, for get_error_message, and the
// result. It doesn't end the run; the caller still has to return.
bool BSplineFittingEngine::fail(FittingResult& result, const std::string& text)
{
    set_error(text);
    result.error_message = text;
    return false;
}

BSplineFittingEngine::FittingResult BSplineFittingEngine::fit_with_detailed_info()
{
    const auto start = std::chrono::steady_clock::now();
    FittingResult result;
    // validate_inputs has already stored its reason in the engine, so only the copy into the
    // result is left to do.
    if (!validate_inputs()) {
        result.error_message = error_message;
        return result;
    }
    const int n = static_cast<int>(points.size());

    parameters = GeometricCore::parameterize_points(points, options.parameterization);
    // The solve and the error measurement pair parameters and points by index, so the two lists
    // must be of equal length.
    if (parameters.size() != points.size()) {
        fail(result, "Failed to generate parameter values");
        return result;
    }
    degree = options.degree < 1 ? GeometricCore::recommend_degree(n, 1.0).degree : options.degree;
    // The degree is final only from here on, so it is held against the point count again, and
    // against kMaxDegree for the first time.
    if (degree >= n || degree > spline::kMaxDegree) {
        fail(result, "Final degree " + std::to_string(degree) + " too high for " + std::to_string(n) + " points");
        return result;
    }
    int m = control_point_count_for(n, degree);
    if (options.control_point_count != 0) {
        // More control points than points would leave the least squares without a unique answer.
        // With 10 points at degree 3, counts from 4 to 10 pass.
        if (options.control_point_count < degree + 1 || options.control_point_count > n) {
            fail(result, "Control point count " + std::to_string(options.control_point_count) +
                             " must lie between degree + 1 and the number of points");
            return result;
        }
        m = options.control_point_count;
    }
    if (options.knot_vector.empty()) {
        // With fewer control points than points, the knots are placed with the help of the
        // parameters; with equal numbers they follow from count and degree alone.
        const auto info = m < n ? GeometricCore::create_approximation_knots(parameters, m, degree)
                                : GeometricCore::create_clamped_knots(m, degree);
        if (!info.is_valid) {
            fail(result, "Failed to generate knot vector: " + info.error_message);
            return result;
        }
        knots = info.knots;
    } else {
        // The vector has to fit the m and degree actually used, and both are known only at this
        // point.
        const auto info = GeometricCore::validate_knot_vector(options.knot_vector, m, degree);
        if (!info.is_valid) {
            fail(result, "Provided knot vector invalid: " + info.error_message);
            return result;
        }
        knots = options.knot_vector;
    }
    trace("   📊 Control Point Optimization: ", n, " input points → ", m, " control points (degree=", degree, ")");

    std::string why;
    const std::optional<std::vector<Point3D>> controlPoints =
        CurveUtils::leastSquaresControlPoints(parameters, points, knots, degree, options.constrain_endpoints, &why);
    if (!controlPoints) {
        fail(result, "Failed to solve linear system for control points: " + why);
        return result;
    }
    auto curve = std::make_unique<BSplineCurve>(*controlPoints, knots, degree);
    if (!curve->isValid()) {
        result.error_message = "Generated curve failed validation";
        return result;
    }
    // Must come before the move below, which leaves curve empty.
    const CurveFitErrors errors = measure_fit_errors(*curve, points, parameters);
    result.curve = std::move(curve);
    result.max_error = errors.max_error;
    result.rms_error = errors.rms_error;
    result.degree = degree;
    result.control_point_count = m;
    result.knot_vector = knots;
    result.parameters = parameters;
    result.success = true;
    result.computation_time_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return result;
}

std::unique_ptr<BSplineCurve> BSplineFittingEngine::fit_points(const std::vector<Point3D>& points, int degree,
                                                               const std::vector<double>& knot_vector)
{
    FittingOptions options;
    options.degree = degree;
    options.knot_vector = knot_vector;
    BSplineFittingEngine engine(points, options);
    // The engine and its message end with this call, so a failure shows only as an empty pointer;
    // fit_points_detailed keeps the reason.
    return engine.create_geometry();
}

BSplineFittingEngine::FittingResult BSplineFittingEngine::fit_points_detailed(const std::vector<Point3D>& points,
                                                                              const FittingOptions& options)
{
    BSplineFittingEngine engine(points, options);
    return engine.fit_with_detailed_info();
}

BSplineFittingEngine::FittingResult BSplineFittingEngine::fit_points_detailed(const std::vector<Point3D>& points)
{
    return fit_points_detailed(points, FittingOptions());
}

// Each error is the distance from a point to the curve at that point's own parameter, not to the
// nearest place on the curve, so it can overstate the gap but not understate it. Two points missed
// by 3 and 4 give a maximum of 4 and an rms of sqrt(25 / 2), about 3.54.
CurveFitErrors measure_fit_errors(const BSplineCurve& curve, const std::vector<Point3D>& points,
                                  const std::vector<double>& parameters)
{
    CurveFitErrors errors;
    double sum = 0.0;
    const spline::CurveView view = curve.splineView();
    for (std::size_t i = 0; i < points.size() && i < parameters.size(); ++i) {
        const double d = (spline::curvePoint(view, parameters[i]) - points[i].asVector()).norm();
        errors.max_error = std::max(errors.max_error, d);
        sum += d * d;
    }
    if (!points.empty()) {
        errors.rms_error = std::sqrt(sum / static_cast<double>(points.size()));
    }
    return errors;
}

} // namespace orn::geometry
