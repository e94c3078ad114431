// Curve-curve intersection and curve trimming over stored curves.

#include "interface/curve_kind.h"
#include "interface/registry.h"
#include "interface/tolvane.h"
#include "trimming/curve_intersection_engine.h"
#include "trimming/curve_trim_engine.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using orn_internal::fail;
using orn_internal::runGuarded;
namespace geometry = orn::geometry;

namespace {

// Backs the entry points that intersect stored curves, trim a curve by boundaries, test a trim
// request beforehand and describe a curve. Where geometry is needed, integer handles become shared
// pointers, so a curve stays alive while an engine works on it. The engines do the mathematics;
// the code here refuses bad input, passes on an engine's failure text and writes plain numbers
// into arrays the caller owns. Intersection points are copied out, whereas a trimmed curve goes
// back into the registry and is returned as a handle. The entry points keep no state of their own
// between calls.
bool positive(double value)
{
    // NaN already fails the comparison; isfinite is needed for infinity, which is greater than
    // zero.
    return std::isfinite(value) && value > 0.0;
}

// Writes `width` doubles per point, at most `capacity` points.
void writeRecords(const std::vector<geometry::IntersectionPoint>& points, double* results, int capacity, int width)
{
    // The callers refuse a capacity below 1 first. A negative one would turn into a huge size_t
    // here and lift the limit on what is written.
    const std::size_t count = std::min(points.size(), static_cast<std::size_t>(capacity));
    for (std::size_t i = 0; i < count; ++i) {
        const auto& point = points[i];
        // The order of the fields is the layout callers read. Accuracy and mode come last so that
        // a width of 5 drops just those two; a width above 7 would read past the record.
        const double record[7] = {point.point.x(), point.point.y(),  point.point.z(),
                                  point.parameter1, point.parameter2, point.accuracy,
                                  static_cast<double>(point.mode)};
        // Records are packed without gaps: with a width of 5 the third point (i = 2) starts at
        // results[10].
        std::copy(record, record + width, results + i * static_cast<std::size_t>(width));
    }
}

std::vector<int> handlesOf(const int* handles, int count)
{
    // Copies the caller's array; the count must not be negative, and both callers have refused
    // anything below 1.
    return {handles, handles + count};
}

// Empty text when the trim request can run, otherwise why not.
std::string trimProblem(int curveHandle, const std::vector<int>& boundaryHandles)
{
    // The first problem found is the one reported. For curve 4 with boundaries 7 and 4, both
    // stored, the handle checks pass and the self-trim test gives the text.
    if (!orn_internal::isValidCurveId(curveHandle))
        return "Invalid curve handle";
    if (boundaryHandles.empty())
        return "No boundary curves provided";
    for (const int handle : boundaryHandles) {
        if (!orn_internal::isValidCurveId(handle))
            return "Invalid boundary handle: " + std::to_string(handle);
    }
    if (std::find(boundaryHandles.begin(), boundaryHandles.end(), curveHandle) != boundaryHandles.end())
        return "Cannot trim curve with itself";
    return {};
}

// The two stored curves met by the intersection functions; empty when either handle holds none.
struct CurvePair {
    std::shared_ptr<geometry::Curve> first;
    std::shared_ptr<geometry::Curve> second;
    // Must hold before either pointer is dereferenced, since the intersection functions pass both
    // curves on by reference.
    bool found() const { return first && second; }
};

CurvePair storedCurves(int curve1, int curve2)
{
    return {orn_internal::getCurveShared<geometry::Curve>(curve1), orn_internal::getCurveShared<geometry::Curve>(curve2)};
}

const char* kindName(const geometry::Curve& curve)
{
    switch (orn_internal::curveKind(curve)) {
    case orn_internal::CurveKind::Line:
        return "line";
    case orn_internal::CurveKind::Circle:
        return "circle";
    case orn_internal::CurveKind::BSpline:
        return "bspline";
    case orn_internal::CurveKind::Bezier:
        return "bezier";
    case orn_internal::CurveKind::Nurbs:
        return "nurbs";
    default:
        return "unknown";
    }
}

} // namespace

TOLVANE_API int compute_curve_intersections(int curve1_handle, int curve2_handle, int mode, double tolerance,
                                            double parameter_tolerance, int max_iterations, int use_subdivision,
                                            int /*max_subdivision_depth: carried, no search reads it*/,
                                            double* results, int* result_count, int max_results)
{
    return runGuarded("Curve intersection error", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // This early test gives an unknown handle its own error code; the later found() test
        // reports a curve that could not be fetched as a failed operation.
        if (!orn_internal::isValidCurveId(curve1_handle) || !orn_internal::isValidCurveId(curve2_handle))
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid curve handle(s)");
        if (results == nullptr || result_count == nullptr || max_results < 1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid output parameters");
        // A parameter tolerance of exactly 0 is accepted, while the distance tolerance must be
        // above 0.
        if (!positive(tolerance) || !std::isfinite(parameter_tolerance) || parameter_tolerance < 0.0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Tolerances must be positive and finite");
        // The range is tested before the cast below, so just 0, 1 and 2 ever become an
        // IntersectionMode.
        if (mode < 0 || mode > 2)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid intersection mode");
        const geometry::IntersectionOptions options{tolerance, parameter_tolerance, max_iterations,
                                                    use_subdivision != 0};
        const CurvePair curves = storedCurves(curve1_handle, curve2_handle);
        if (!curves.found())
            return fail(TOLVANE_ERROR_OPERATION_FAILED, "Intersection computation failed: Invalid curve handle(s)");
        // Needs both curves, because the engine judges the tolerance against this pair. It comes
        // before the search so that a refused tolerance is an argument error, not a failed
        // computation.
        if (const auto refusal =
                geometry::CurveIntersectionEngine::toleranceRefusal(tolerance, *curves.first, *curves.second))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, *refusal);
        const auto run = geometry::CurveIntersectionEngine::computeIntersections(
            *curves.first, *curves.second, static_cast<geometry::IntersectionMode>(mode), options);
        if (!run.success)
            return fail(TOLVANE_ERROR_OPERATION_FAILED, "Intersection computation failed: " + run.errorMessage);
        // The count stored next is the number found, not the number written. With max_results 10
        // and 14 points, results holds 10 records and result_count is 14, so a caller must read no
        // more than the smaller of the two.
        writeRecords(run.points, results, max_results, 7);
        *result_count = static_cast<int>(run.points.size());
        return 0;
    });
}

TOLVANE_API int get_curve_intersections_c(int curve1_handle, int curve2_handle, double* results, int max_results,
                                          int mode)
{
    return runGuarded("Intersection exception", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (results == nullptr || max_results < 1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid output parameters");
        // Unlike compute_curve_intersections, an out-of-range mode is not refused here: 0, 7 or -1
        // all mean Real. The tolerances are those of a default IntersectionOptions.
        const auto chosen = (mode == 1 || mode == 2) ? static_cast<geometry::IntersectionMode>(mode)
                                                     : geometry::IntersectionMode::Real;
        const CurvePair curves = storedCurves(curve1_handle, curve2_handle);
        if (!curves.found())
            return fail(TOLVANE_ERROR_OPERATION_FAILED, "Invalid curve handle(s)");
        const auto run = geometry::CurveIntersectionEngine::computeIntersections(*curves.first, *curves.second, chosen,
                                                                                 geometry::IntersectionOptions{});
        if (!run.success)
            return fail(TOLVANE_ERROR_OPERATION_FAILED, run.errorMessage);
        // Five doubles per point: x, y, z and the parameter on each curve. The caller's array
        // needs room for 5 * max_results values.
        writeRecords(run.points, results, max_results, 5);
        // As above, this is the full number found and can exceed max_results.
        return static_cast<int>(run.points.size());
    });
}

TOLVANE_API int trim_curve_with_boundaries_c(int curve_handle, const int* boundary_handles, int boundary_count,
                                             int keep_side, double tolerance)
{
    return runGuarded("Trim exception", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (boundary_handles == nullptr || boundary_count < 1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid boundary parameters");
        if (!positive(tolerance))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Tolerance must be positive");
        const auto curve = orn_internal::getCurveShared<geometry::Curve>(curve_handle);
        if (!curve)
            return fail(TOLVANE_ERROR_OPERATION_FAILED, "Invalid curve handle");
        // The engine takes raw pointers, so this vector holds the owning references until the trim
        // is done. Its growth moves the shared pointers but not the curves, which keeps the
        // addresses in views valid.
        std::vector<std::shared_ptr<geometry::Curve>> boundaries;
        std::vector<const geometry::Curve*> views;
        const std::vector<int> handles = handlesOf(boundary_handles, boundary_count);
        for (const int handle : handles) {
            boundaries.push_back(orn_internal::getCurveShared<geometry::Curve>(handle));
            // Tested before get() is stored, so views never holds a null pointer.
            if (!boundaries.back())
                return fail(TOLVANE_ERROR_OPERATION_FAILED, "Invalid boundary handle: " + std::to_string(handle));
            views.push_back(boundaries.back().get());
        }
        // Compared by handle, after every boundary has been found; an unknown boundary is
        // therefore reported ahead of a self-trim.
        if (std::find(handles.begin(), handles.end(), curve_handle) != handles.end())
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Cannot trim curve with itself");
        // Each boundary is tested against the curve on its own, and one refusal stops the whole
        // trim before any work is done.
        for (const geometry::Curve* boundary : views) {
            if (const auto refusal = geometry::CurveIntersectionEngine::toleranceRefusal(tolerance, *curve, *boundary))
                return fail(TOLVANE_ERROR_INVALID_ARGUMENT, *refusal);
        }
        geometry::TrimOptions options;
        options.tolerance = tolerance;
        // The parameter tolerance follows the distance tolerance at a hundredth of it: 0.001 gives
        // 0.00001.
        options.parameterTolerance = tolerance * 0.01;
        // Any non-zero keep_side means KeepOutside, not just 1.
        options.mode = keep_side == 0 ? geometry::TrimMode::KeepInside : geometry::TrimMode::KeepOutside;
        auto result = geometry::CurveTrimEngine::trim(*curve, views, options);
        if (!result.success)
            return fail(TOLVANE_ERROR_OPERATION_FAILED, result.errorMessage);
        // A successful trim may leave no curve. That returns 0 and stores nothing, so 0 is not a
        // handle here.
        if (!result.curve)
            return 0;
        return orn_internal::storeCurve(std::move(result.curve));
    });
}

TOLVANE_API int validate_trim_operation_c(int curve_handle, const int* boundary_handles, int boundary_count,
                                          char* message, int message_size)
{
    // Declared outside the guarded call because the text is copied out after it returns.
    std::string problem;
    const int code = runGuarded("Validation exception", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // Tested before handlesOf, which would otherwise build a vector from a null pointer or a
        // negative count.
        if (boundary_handles == nullptr || boundary_count < 1)
            problem = "No boundary curves provided";
        else
            problem = trimProblem(curve_handle, handlesOf(boundary_handles, boundary_count));
        // 1 means the handles allow a trim and 0 means they do not. No tolerance is examined and
        // no intersection is computed, so a trim can still fail after a 1.
        return problem.empty() ? 1 : 0;
    });
    // The message buffer is written just for a refused request; after a 1 it keeps whatever the
    // caller had in it.
    if (code == 0)
        orn_internal::copyTextToBuffer(problem, message, message_size);
    return code;
}

TOLVANE_API int get_curve_trim_info_c(int curve_handle, char* curve_type, int type_size, double* start_point,
                                      double* end_point, double* length)
{
    return runGuarded("Curve info exception", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const auto curve = orn_internal::getCurveShared<geometry::Curve>(curve_handle);
        if (!curve)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid curve handle");
        const geometry::ParameterInterval interval = curve->getParameterInterval();
        orn_internal::copyTextToBuffer(kindName(*curve), curve_type, type_size);
        // The points and the length are optional: a null pointer skips both the write and the
        // evaluation behind it. The end points are the curve evaluated at the two ends of its
        // parameter interval.
        if (start_point != nullptr)
            orn_internal::pointToArray(curve->evaluate(interval.start), start_point);
        if (end_point != nullptr)
            orn_internal::pointToArray(curve->evaluate(interval.end), end_point);
        if (length != nullptr)
            *length = curve->getTotalLength();
        return 0;
    });
}
