/*
 * Builds an N-sided patch from the chosen boundaries, optionally trims it to them, and reports the
 * result with its warnings in an RbfBuildOutcome. build_rbf_patch picks one of two roads; each
 * returns a kernel handle and leaves in the outcome the loop of curves that the trim uses later,
 * so the road must run before trim_patch. Trimming tries a fixed ladder of looser and looser
 * tolerances until the kernel returns a positive handle. Shortfalls in fit or trim become warnings
 * and keep the patch, while a failure or a cancellation ends with surface 0. Cancellation is
 * polled between steps, so a kernel call that has started runs to its end.
 */
#include "dialogs/rbf_nsided/rbf_patch_build.h"

#include "binding/safe_tolvane.h"
#include "dialogs/rbf_nsided/boundary_continuity.h"
#include "support/debug_config.h"

#include <QString>

#include <exception>

using namespace debug_config;

namespace {

// Loosest trim tolerance at which topology is still validated; the limit itself counts as
// validated.
constexpr double validation_limit = 0.01;
// Two tangent planes further apart than this do not meet with tangent continuity.
constexpr double tangent_angle_limit_degrees = 1.0;

// Switches the kernel's constraint capture on for one build and off again however the build ends,
// so that later builds of any dialog are not captured.
class CaptureSwitch {
public:
    CaptureSwitch(SafeTolvane& kernel, bool on)
        : kernel_(kernel)
        , on_(on)
    {
        if (on_) {
            debug_print("geometry", "🔍 CONSTRAINT DEBUG: Enabling constraint capture mode");
            kernel_.set_rbf_constraint_visualization_mode(true);
        }
    }
    ~CaptureSwitch()
    {
        // The mode is switched off only if this object switched it on, so a build without capture
        // never touches the kernel's setting.
        if (on_) {
            kernel_.set_rbf_constraint_visualization_mode(false);
        }
    }
    // A copy would switch the mode off a second time, possibly while another build is still
    // capturing.
    CaptureSwitch(const CaptureSwitch&) = delete;
    CaptureSwitch& operator=(const CaptureSwitch&) = delete;

private:
    // Held by reference: the kernel must outlive the switch.
    SafeTolvane& kernel_;
    bool on_;
};

// QString::number keeps six significant digits by default, so 0.00012345678 reads 0.000123457; use
// this for messages, not for values that are read back.
std::string number_text(double value) { return QString::number(value).toStdString(); }

// Stores the deviation even when it is acceptable. The caller decides what counts as within: one
// road passes the kernel's own verdict, the other compares the gap with the tolerance.
void record_deviation(double deviation, bool within, double tolerance, RbfBuildOutcome& outcome)
{
    outcome.max_deviation = deviation;
    if (!within) {
        outcome.warnings.push_back("The patch departs from its boundaries by up to " + number_text(deviation) +
                                   ", more than the asked tolerance " + number_text(tolerance) + ".");
    }
}

// The kernel reports no fit for this road: measure how the patch meets each boundary and say
// where it falls short of the tolerance or of the asked tangent continuity.
void tell_boundary_fit(SafeTolvane& kernel, int patch, const RbfBuildSettings& settings, RbfBuildOutcome& outcome)
{
    // Without a measurement the patch is still kept; the warning is the only sign, and no
    // deviation is recorded.
    const auto fits = measure_boundary_fit(kernel, patch, settings.curves, settings.cos_boundaries);
    if (!fits) {
        outcome.warnings.push_back("How the patch meets its boundaries could not be measured.");
        return;
    }
    outcome.boundary_fits = *fits;
    double worst_gap = 0.0;
    for (const BoundaryFit& fit : *fits) {
        // Gaps are reduced to the largest one, so position gives at most one warning. With gaps
        // 0.002 and 0.03 and a tolerance of 0.01, 0.03 is recorded and warned about once.
        worst_gap = std::max(worst_gap, fit.max_gap);
        // Angles are warned about per boundary, and only when tangency or more was asked. A
        // boundary without a measured angle counts as 0 degrees and stays silent, which also makes
        // the dereference below valid.
        if (settings.continuity >= 1 && fit.max_normal_angle_degrees.value_or(0.0) > tangent_angle_limit_degrees) {
            outcome.warnings.push_back(fit.name + ": the patch's normal departs from the surface's by up to " +
                                       number_text(*fit.max_normal_angle_degrees) +
                                       " degrees; it does not meet that surface tangentially.");
        }
    }
    record_deviation(worst_gap, worst_gap <= settings.tolerance, settings.tolerance, outcome);
}

// The curve-on-surface road: the binding hands the plain curves and the boundaries' curves to the
// kernel with their surface context.
int build_on_cos_road(SafeTolvane& kernel, const RbfBuildSettings& settings, RbfBuildOutcome& outcome)
{
    debug_print("curve", "🔧 Using COS-enhanced backend for curve type differentiation...");
    // Each record pairs a curve with the surface it lies on, which is what lets the kernel take
    // tangents or curvature from the neighbour.
    Json records = Json::array();
    for (const CosBoundary& boundary : settings.cos_boundaries) {
        records.push_back({{"curve_handle", boundary.curve_handle}, {"surface_handle", boundary.surface_handle}});
    }
    const int handle = kernel.create_rbf_nsided_patch_with_cos(settings.curves, records, settings.tolerance,
                                                               settings.continuity, settings.stiffness,
                                                               settings.cos_settings);
    if (handle <= 0) {
        debug_error("kernel", "COS-enhanced RBF creation failed with handle: " + std::to_string(handle));
        outcome.failure = "Failed to create RBF N-sided patch";
        return 0;
    }
    // The trim loop holds the plain curves first, then the boundaries' curves, in the order of the
    // settings; no sorting takes place on this road.
    outcome.trim_loop = settings.curves;
    for (const CosBoundary& boundary : settings.cos_boundaries) {
        outcome.trim_loop.push_back(boundary.curve_handle);
    }
    tell_boundary_fit(kernel, handle, settings, outcome);
    return handle;
}

// The traditional road: the curves are put into loop order by the kernel (the chosen order when it
// finds none) and fitted with spans that meet the tolerance.
int build_on_traditional_road(SafeTolvane& kernel, const RbfBuildSettings& settings, RbfBuildOutcome& outcome)
{
    debug_print("curve", "🔄 Step 1: Auto-sorting boundary curves for proper connectivity...");
    RbfPatchRequest request;
    const BoundaryCurveOrder order = kernel.auto_sort_boundary_curves_rbf(Json(settings.curves));
    // The sorted loop is accepted only if it has as many curves as were given, so a sort that left
    // some out cannot quietly drop a boundary.
    if (order.success && order.sorted_curves.size() == settings.curves.size()) {
        request.curves = order.sorted_curves;
        request.forward = order.sorted_directions;
    } else {
        debug_error("geometry", "⚠️ Auto-sort failed: " + (order.error.empty() ? "Unknown error" : order.error));
        request.curves = settings.curves;
        // In the fallback every curve runs in its own direction, one flag per curve in the chosen
        // order.
        request.forward.assign(settings.curves.size(), true);
    }
    request.continuity = settings.continuity;
    request.tolerance = settings.tolerance;
    request.stiffness = settings.stiffness;
    const RbfPatchResult result = kernel.create_nsided_patch_rbf(request);
    if (!result.success) {
        outcome.failure = "Failed to create RBF N-sided patch: " + result.error;
        return 0;
    }
    record_deviation(result.max_deviation, result.meets_tolerance, settings.tolerance, outcome);
    // Trimming follows the same order the patch was built with, sorted or not.
    outcome.trim_loop = request.curves;
    return result.surface_handle;
}

// Expects outcome.surface to hold the untrimmed patch already; it is replaced only once a trimmed
// surface exists.
void trim_patch(SafeTolvane& kernel, int patch, const std::function<bool()>& cancelled, RbfBuildOutcome& outcome)
{
    debug_print("surface", "🔧 Applying wire-based trimming to RBF patch...");
    const StagedTrim trim = staged_wire_trim(kernel, patch, outcome.trim_loop, cancelled);
    outcome.trim = trim;
    // A failed trim is not a failed build: the untrimmed patch stays the result. After a
    // cancellation no warning is added, since build_rbf_patch discards the patch anyway.
    if (trim.handle <= 0) {
        if (!cancelled()) {
            outcome.warnings.push_back("The patch could not be trimmed to its boundaries (" + trim.last_error +
                                       "); it is kept untrimmed.");
        }
        return;
    }
    const TrimStage& first = trim_stages().front();
    // Success at the first stage is silent. Success at stage 4, for example, reports 0.05 against
    // 0.001 and adds that the topology was not validated.
    if (trim.stage > 1) {
        outcome.warnings.push_back("The trim needed a tolerance of " + number_text(trim.tolerance) +
                                   " (asked " + number_text(first.tolerance) + ")" +
                                   (trim.validated ? std::string(".") : std::string("; its topology was not validated.")));
    }
    // The trimmed copy holds its own base: the untrimmed patch is no longer the user's.
    kernel.delete_surface(patch);
    outcome.surface = trim.handle;
    outcome.entity_type = "trimmed_surface";
}

} // namespace

// Ordered from tightest to loosest, because staged_wire_trim stops at the first success and
// trim_patch takes the front entry as the reference. The log text in staged_wire_trim spells out
// the count of five.
const std::array<TrimStage, 5>& trim_stages()
{
    static const std::array<TrimStage, 5> stages{{
        {0.001, "precision", "Original precision tolerance"},
        {0.005, "standard", "Relaxed standard tolerance"},
        {0.01, "closest_point", "Closest point with loose tolerance"},
        {0.05, "adaptive", "Adaptive projection with very loose tolerance"},
        {0.1, "fallback", "Maximum tolerance fallback"},
    }};
    return stages;
}

TrimmedSurfaceOptions stage_options(const TrimStage& stage)
{
    TrimmedSurfaceOptions options;
    options.position_tolerance = stage.tolerance;
    // The cap of 1e-06 wins for all five stages (0.001 / 10 is already 1e-04); the division
    // matters only for tolerances below 1e-05.
    options.angular_tolerance = std::min(1e-06, stage.tolerance / 10.0);
    options.auto_heal_gaps = true;
    options.generate_3d_curves = true;
    // Stages at 0.001, 0.005 and 0.01 are validated; those at 0.05 and 0.1 are not.
    options.validate_topology = stage.tolerance <= validation_limit;
    options.orientation_convention = 0;
    return options;
}

// Returns the first stage that gives a positive handle, with its number counted from 1. If none
// does, last_error describes the last attempt only.
StagedTrim staged_wire_trim(SafeTolvane& kernel, int surface_handle, const std::vector<int>& outer_curves,
                            const std::function<bool()>& cancelled)
{
    debug_print("geometry", "🔧 ENHANCED TRIMMING: Starting multi-stage projection approach...");
    StagedTrim trim;
    int number = 0;
    for (const TrimStage& stage : trim_stages()) {
        ++number;
        // Asked before each stage, the first included, so a cancellation costs at most the stage
        // already running.
        if (cancelled()) {
            trim.last_error = "cancelled";
            return trim;
        }
        debug_print("geometry", "🎯 STAGE " + std::to_string(number) + "/5: " + stage.description +
                                    " (tolerance: " + number_text(stage.tolerance) + ")");
        const TrimmedSurfaceOptions options = stage_options(stage);
        const int handle = kernel.create_wire_trimmed_surface(surface_handle, outer_curves, {}, options);
        if (handle > 0) {
            debug_success("kernel", "      ✅ SUCCESS! Stage " + std::to_string(number) +
                                        " created trimmed surface with handle: " + std::to_string(handle));
            trim.handle = handle;
            trim.stage = number;
            trim.tolerance = stage.tolerance;
            trim.validated = options.validate_topology;
            return trim;
        }
        debug_error("geometry", "      ❌ Stage " + std::to_string(number) + " failed: result=" + std::to_string(handle));
        trim.last_error = "Stage " + std::to_string(number) + " returned invalid handle: " + std::to_string(handle);
    }
    debug_error("geometry", "💥 ALL PROJECTION STAGES FAILED!");
    debug_error("geometry", "   Last error: " + trim.last_error);
    return trim;
}

RbfBuildOutcome build_rbf_patch(SafeTolvane& kernel, const RbfBuildSettings& settings,
                                const std::function<bool()>& cancelled, const BuildProgress& progress)
{
    RbfBuildOutcome outcome;
    int patch = 0;
    try {
        {
            // The inner block ends the capture before trimming starts. The constraints are
            // therefore fetched inside it, while the mode is still on, and an exception also
            // switches it off on the way to the handlers.
            const CaptureSwitch capture(kernel, settings.capture_constraints);
            progress(1, "Building the RBF N-sided patch...");
            patch = settings.cos_road ? build_on_cos_road(kernel, settings, outcome)
                                      : build_on_traditional_road(kernel, settings, outcome);
            if (patch > 0 && settings.capture_constraints) {
                outcome.constraints = kernel.get_captured_rbf_constraints();
            }
        }
        if (patch <= 0) {
            return outcome;
        }
        // Set before trimming so that the untrimmed patch is the result if the trim is skipped or
        // fails.
        outcome.surface = patch;
        if (settings.trim && !cancelled()) {
            progress(2, "Trimming the patch to its boundaries...");
            trim_patch(kernel, patch, cancelled, outcome);
        }
    } catch (const std::exception& error) {
        // Kernel exceptions become failure text here, so the caller reads the outcome instead of
        // catching.
        outcome.failure = std::string("Error creating RBF N-Sided Patch: ") + error.what();
    } catch (...) {
        outcome.failure = "Error creating RBF N-Sided Patch: unknown error";
    }
    // Cancellation is asked once more after all work, so a request that arrives during the last
    // kernel call still discards the result.
    if (cancelled() || !outcome.failure.empty()) {
        // A failure takes precedence: the outcome counts as cancelled only when there is no
        // failure text to show.
        outcome.cancelled = outcome.failure.empty();
        for (const int made : {outcome.surface, patch}) {
            if (made > 0) {
                kernel.delete_surface(made);
            }
        }
        outcome.surface = 0;
    }
    return outcome;
}
