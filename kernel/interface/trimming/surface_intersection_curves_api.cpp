// Intersection curves of two stored surfaces, with the figures of the last computation kept for
// the companion queries.

#include "blend/intersection_tolerance.h"
#include "blend/surface_intersection.h"
#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "interface/tolvane.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <sstream>
#include <vector>

using orn_internal::fail;
using orn_internal::runGuarded;
using orn::geometry::blend::IntersectionCurve;
using orn::geometry::blend::SurfaceIntersectionConfig;
using orn::geometry::blend::SurfaceIntersectionGenerator;

namespace {

// Figures kept by value for one stored curve, so they can still be reported after the traced
// branch itself has been discarded.
struct CurveFigures {
    int pointCount = 0;
    bool closed = false;
    double fittingError = 0.0; // largest distance of the fitted curve from the traced branch
};

// What the last successful computation found; nothing before the first one.
struct LastComputation {
    // Separates "never computed" from "computed, but the surfaces do not meet": the second case
    // sets this to true with an empty curve map.
    bool done = false;
    int surface1 = 0;
    int surface2 = 0;
    // The tolerance the caller asked for, kept because the quality query judges each curve's
    // fitting error against it.
    double tolerance = 0.0;
    int totalPoints = 0;
    double timeMs = 0.0;
    double largestGap = 0.0;   // between the two surfaces at a traced point
    double fittingError = 0.0; // over all curves
    // Keyed by the handle each curve was stored under. Entries stay until the next successful
    // computation replaces the whole record, so a handle found here may no longer name a stored
    // curve.
    std::map<int, CurveFigures> curves;
};

// One record serves the whole process, built on the first call. It is returned by reference so
// that a computation can replace it and the queries can read it in place.
LastComputation& lastComputation()
{
    static LastComputation last;
    return last;
}

// The point count is that of the traced points along the branch, not of the fitted curve's control
// points.
CurveFigures figuresOf(const IntersectionCurve& traced)
{
    return {static_cast<int>(traced.points.size()), traced.is_closed, traced.fit_error};
}

// Takes the worst point, not an average: distances of 1e-7, 3e-7 and 2e-7 give 3e-7. A branch
// without points gives 0.
double largestGap(const IntersectionCurve& traced)
{
    double gap = 0.0;
    for (const auto& point : traced.points)
        gap = std::max(gap, point.distance);
    return gap;
}

// Before the first computation this yields a sentence instead of an error, so the report query has
// text and a length to return in either state.
std::string describe(const LastComputation& last)
{
    std::ostringstream text;
    if (!last.done)
        return "No surface intersection computed yet\n";
    text << "Surfaces " << last.surface1 << " and " << last.surface2 << ": " << last.curves.size() << " curves, "
         << last.totalPoints << " traced points, " << last.timeMs << " ms\n"
         << "Largest gap between the surfaces: " << last.largestGap << "\n"
         << "Largest fitting error: " << last.fittingError << " (tolerance " << last.tolerance << ")\n";
    return text.str();
}

} // namespace

TOLVANE_API int compute_surface_intersection_curves(int surface1_handle, int surface2_handle, double tolerance,
                                                    int quality_level, int* curve_handles, int max_curves)
{
    return runGuarded("Intersection computation error", TOLVANE_ERROR_FUNCTION_SPECIFIC, [&] {
        const auto* surface1 = orn_internal::findSurface(surface1_handle);
        const auto* surface2 = orn_internal::findSurface(surface2_handle);
        if (surface1 == nullptr || surface2 == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid surface handle(s)");
        if (curve_handles == nullptr || max_curves < 1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid output parameters");
        SurfaceIntersectionConfig config;
        config.tolerance = tolerance;
        // The level sets how finely the branches are traced: the largest chord height between
        // neighbouring traced points and the longest step. The fitted curves meet the tolerance
        // at every level.
        config.chord_height = (quality_level == 1 ? 8.0 : quality_level == 3 ? 1.0 : 4.0) * tolerance;
        // With a tolerance of 0.001, level 1 gives a chord height of 0.008 and a step of 0.02,
        // level 3 gives 0.001 and 0.005, and any other level, 2 or 99 alike, gives 0.004 and 0.01.
        // An unknown level is therefore never refused.
        config.step_size = quality_level == 1 ? 0.02 : quality_level == 3 ? 0.005 : 0.01;
        // The finite test comes first, so a NaN or infinite tolerance, which would also have
        // spread into the chord height, never reaches the generator.
        if (!std::isfinite(tolerance) || !SurfaceIntersectionGenerator::resolveConfiguration(config))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid tolerance");
        // This check depends on the two surfaces as well as the number, so a tolerance that passed
        // above can still be refused here, with the reason as the error text.
        if (const auto refusal = orn::geometry::blend::intersectionToleranceRefusal(tolerance, *surface1, *surface2))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, *refusal);

        // A steady clock keeps the measured time unaffected by changes to the system time. The
        // span covers tracing and filtering, but not storing the curves.
        const auto started = std::chrono::steady_clock::now();
        auto traced = SurfaceIntersectionGenerator::computeIntersectionCurves(*surface1, *surface2, config);
        // Branches without a usable curve go before the count is taken, so the capacity check, the
        // written handles and the returned count all refer to the same set.
        std::erase_if(traced, [](const auto& branch) { return !branch.curve || !branch.curve->isValid(); });
        const double timeMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        // Tested before anything is stored or written: with 3 curves and room for 2 the call
        // fails, the caller's array is untouched and the previous record still stands.
        if (static_cast<int>(traced.size()) > max_curves)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Room for " + std::to_string(traced.size()) + " curves needed");

        // Filled in locally and published only after the loop, so the queries keep the earlier
        // figures until every curve is stored. The values are positional and must follow the field
        // order of the struct; the zeros are totals the loop builds up.
        LastComputation last{true, surface1_handle, surface2_handle, tolerance, 0, timeMs, 0.0, 0.0, {}};
        for (std::size_t i = 0; i < traced.size(); ++i) {
            const CurveFigures figures = figuresOf(traced[i]);
            last.totalPoints += figures.pointCount;
            last.largestGap = std::max(last.largestGap, largestGap(traced[i]));
            last.fittingError = std::max(last.fittingError, figures.fittingError);
            // Only the curve is moved out of the branch. The vector keeps its length, so its size
            // is still the right count to return below.
            const int handle = orn_internal::storeCurve(std::move(traced[i].curve));
            curve_handles[i] = handle;
            last.curves[handle] = figures;
        }
        lastComputation() = std::move(last);
        return static_cast<int>(traced.size());
    });
}

TOLVANE_API int get_intersection_computation_stats(int* total_points, double* computation_time_ms,
                                                   double* tolerance_achieved, double* fitting_error)
{
    return runGuarded("Intersection statistics error", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const LastComputation& last = lastComputation();
        // A computation that found no curves passes this test and reports zero points and zero
        // errors along with its measured time.
        if (!last.done)
            return fail(TOLVANE_ERROR_NO_OBJECT, "No surface intersection computed yet");
        if (total_points != nullptr)
            *total_points = last.totalPoints;
        if (computation_time_ms != nullptr)
            *computation_time_ms = last.timeMs;
        // What is reported here is the largest measured gap between the surfaces, not the
        // tolerance that was requested.
        if (tolerance_achieved != nullptr)
            *tolerance_achieved = last.largestGap;
        if (fitting_error != nullptr)
            *fitting_error = last.fittingError;
        return 0;
    });
}

TOLVANE_API int validate_surface_intersection_pair(int surface1_handle, int surface2_handle,
                                                   double* estimated_time_ms)
{
    return runGuarded("Intersection pair check error", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // Comes before the lookup, so the same unknown handle given twice is reported as a
        // self-intersection, not as an invalid handle.
        if (surface1_handle == surface2_handle)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "A surface cannot be intersected with itself");
        if (orn_internal::findSurface(surface1_handle) == nullptr ||
            orn_internal::findSurface(surface2_handle) == nullptr)
            return fail(TOLVANE_ERROR_FUNCTION_SPECIFIC, "Invalid surface handle(s)");
        if (estimated_time_ms != nullptr) {
            const LastComputation& last = lastComputation();
            // The order of the surfaces does not matter: after computing 3 with 7, asking about 7
            // with 3 finds the same time. Tolerance and quality level are not compared, so the
            // estimate may come from a run with other settings.
            const bool samePair = last.done && ((last.surface1 == surface1_handle && last.surface2 == surface2_handle) ||
                                                (last.surface1 == surface2_handle && last.surface2 == surface1_handle));
            *estimated_time_ms = samePair ? last.timeMs : -1.0;
        }
        return 0;
    });
}

TOLVANE_API int assess_intersection_curve_quality(int curve_handle, int* within_tolerance, int* closed,
                                                  double* fitting_error)
{
    return runGuarded("Intersection curve quality error", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const LastComputation& last = lastComputation();
        const auto found = last.curves.find(curve_handle);
        // Both tests are needed: the map shows that the curve came from the last computation, the
        // store that it still exists. Before any computation the map is empty, so no separate
        // check is required.
        if (found == last.curves.end() || !orn_internal::isValidCurveId(curve_handle))
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Not a curve of the last surface intersection");
        // The limit is inclusive: an error exactly equal to the tolerance still counts as within
        // it.
        if (within_tolerance != nullptr)
            *within_tolerance = found->second.fittingError <= last.tolerance ? 1 : 0;
        if (closed != nullptr)
            *closed = found->second.closed ? 1 : 0;
        if (fitting_error != nullptr)
            *fitting_error = found->second.fittingError;
        return 0;
    });
}

TOLVANE_API int configure_intersection_computation(int /*option_a*/, int /*option_b*/, int /*option_c*/,
                                                   int /*option_d*/)
{
    return runGuarded("Intersection configuration error", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        return fail(TOLVANE_ERROR_NOT_SUPPORTED, "Intersection settings are chosen per call (tolerance and quality level); "
                        "there is nothing to configure");
    });
}

TOLVANE_API int get_intersection_debug_info(char* buffer, int buffer_size)
{
    return runGuarded("Intersection report error", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        const std::string text = describe(lastComputation());
        // The length leaves out the terminating NUL, so a caller sizing a buffer from it must
        // allocate one more.
        const int length = static_cast<int>(text.size());
        // Strictly greater, to leave room for the NUL: a text of 120 characters needs a buffer of
        // at least 121. With a smaller or null buffer nothing is copied, but the length is still
        // returned, so a first call can ask for the size.
        if (buffer != nullptr && buffer_size > length)
            orn_internal::copyTextToBuffer(text, buffer, buffer_size);
        return length;
    });
}
