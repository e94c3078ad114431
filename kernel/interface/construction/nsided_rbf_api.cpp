// RBF N-sided patches through the flat interface: creation from boundary curve handles, boundary
// validation and ordering, span recommendations, previews, quality of a stored patch, and the
// dialog's entry for loops of ordinary curves and curves on surfaces.

#include "construction/boundary_curve_ordering.h"
#include "construction/rbf_nsided_patch.h"
#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "interface/tolvane.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

using orn::foundation::Point3D;
using orn::geometry::BSplineSurface;
using orn::geometry::Curve;
using orn::geometry::NSidedPatchParameters;
using orn::geometry::RBFNSidedPatch;
using orn::geometry::Surface;
using orn::geometry::SurfaceQualityMetrics;
using orn::geometry::ValidationResults;

namespace {

using Curves = std::vector<std::shared_ptr<Curve>>;

// The stations along each curve on a neighbouring surface that a caller may ask for.
constexpr int kLeastSurfaceCurveSamples = 3;
// Both bounds are inclusive and apply to non-zero requests only. cosPatch lets 0 through
// separately, because there it means the same stations as the other curves.
constexpr int kMostSurfaceCurveSamples = 200;
// Points along each boundary curve at which a patch of the dialog's entry is measured.
constexpr int kAcceptanceStations = 200;

std::string& nsidedError()
{
    // One text serves the whole family. It is created on first use and overwritten by each failure
    // passed to nsidedFail. The functions here that succeed leave it alone, so it describes the
    // latest failure, which need not belong to the latest call.
    static std::string text;
    return text;
}

// Keeps the text as the family's last error and copies it into the caller's buffer when given.
int nsidedFail(int code, const std::string& text, char* buffer = nullptr, int size = 0)
{
    // The family's text is set before the buffer is looked at, so a caller who passes no buffer,
    // or one of size 0, can still read the reason through get_last_nsided_error.
    nsidedError() = text;
    if (buffer != nullptr && size >= 1)
        orn_internal::copyTextToBuffer(text, buffer, size);
    return code;
}

// Runs a body under the kernel guard; a standard exception becomes -4 with prefix + its text.
template <typename Body>
int guardedNSided(const char* operation, const std::string& prefix, char* buffer, int size, Body&& body)
{
    // There are two layers of protection. The inner try turns a std::exception into text while its
    // message is still available, and anything else thrown is left to runGuarded, which is given
    // the same failure code. The inner lambda deduces its return type, so a body must return int
    // on all its paths, matching nsidedFail.
    return orn_internal::runGuarded(operation, TOLVANE_NSIDED_COMPUTE_FAILED, [&] {
        try {
            return body();
        } catch (const std::exception& error) {
            return nsidedFail(TOLVANE_NSIDED_COMPUTE_FAILED, prefix + error.what(), buffer, size);
        }
    });
}

// The curves named by the handles (truncated to int); empty for the first handle that names no
// curve, with "Invalid curve handle at index i" kept as the family's error (and copied into the
// buffer when given).
std::optional<Curves> namedCurves(const double* handles, int count, char* buffer = nullptr, int size = 0)
{
    Curves curves;
    for (int i = 0; i < count; ++i) {
        const double h = handles[i];
        std::shared_ptr<Curve> curve;
        // The range test has to come before the cast, because converting NaN or a double outside
        // the range of int is undefined behaviour. Both limits are exclusive. The cast drops the
        // fraction, so 7.9 names curve 7 and -0.5 names curve 0. A value that fails the test
        // leaves the pointer empty and is reported like an unknown handle.
        if (std::isfinite(h) && h > -2147483648.0 && h < 2147483648.0)
            curve = orn_internal::getCurveShared<Curve>(static_cast<int>(h));
        if (!curve) {
            nsidedFail(TOLVANE_NSIDED_UNKNOWN_CURVE, "Invalid curve handle at index " + std::to_string(i), buffer, size);
            return std::nullopt;
        }
        // Shared ownership is kept, not a raw pointer, so a curve stays alive for as long as the
        // returned list does, even if its handle is released meanwhile. Entry i of the list
        // belongs to handle i, and the callers rely on that when they fill directions, levels and
        // weights by index.
        curves.push_back(std::move(curve));
    }
    return curves;
}

// -1 leave out, 0 G0, 2 G2, any other value G1.
int toContinuityLevel(int code) { return code == -1 || code == 0 || code == 2 ? code : 1; }

// A patch made by create_nsided_patch_rbf, kept beside the copy stored in the surface registry so
// that its quality can be measured later; the stored object tells whether the handle still names it.
struct PatchRecord {
    // Weak, so that the record does not keep a deleted surface alive. Once the last owner lets go,
    // lock() yields null and the record counts as stale.
    std::weak_ptr<Surface> stored;
    // Owned by the record alone. Pointers handed out by recordedPatch are valid only until the
    // record is erased or replaced.
    std::unique_ptr<RBFNSidedPatch> patch;
};

// Access point for the records, keyed by surface handle. Entries leave the map in three ways:
// through the release subscription below, in recordedPatch when the handle no longer matches, and
// in the sweep of forgetRemovedPatches.
std::map<int, PatchRecord>& patchRecords()
{
    static std::map<int, PatchRecord> records = [] {
        // The subscription sits inside the initializer of the static map, so it is made exactly
        // once, on first use. The callback goes through patchRecords() again instead of capturing
        // the map, which does not exist yet at this point. It must therefore not run before the
        // initializer has returned.
        orn_internal::subscribeRelease(orn_internal::HandleKind::Surface,
                                       [](int handle) { patchRecords().erase(handle); });
        return std::map<int, PatchRecord>{};
    }();
    return records;
}

// Returns the patch behind a surface handle, or null when the handle has no record or now names a
// different object. The pointer is borrowed from the record, so use it before anything that could
// release the surface.
const RBFNSidedPatch* recordedPatch(int handle)
{
    auto& records = patchRecords();
    const auto found = records.find(handle);
    if (found == records.end())
        return nullptr;
    const auto stored = found->second.stored.lock();
    // A live handle number is not enough, because the number could by now name another surface.
    // Comparing the registry's current object with the remembered one catches that case, and the
    // outdated record is dropped on the spot.
    if (!stored || orn_internal::getSurfaceShared<Surface>(handle) != stored) {
        records.erase(found);
        return nullptr;
    }
    return found->second.patch.get();
}

// Sweeps out records whose surface has no owner left. storePatch runs it before adding a record,
// so fitted patches do not pile up behind surfaces that are gone.
void forgetRemovedPatches()
{
    std::erase_if(patchRecords(), [](const auto& entry) { return entry.second.stored.expired(); });
}

torvex::Point3D toTorvex(const Point3D& p) { return {p.x(), p.y(), p.z()}; }

// Hands the constraints the patch sampled to the display capture (kept only while capture is on).
void captureConstraints(const RBFNSidedPatch& patch)
{
    // The constraints belong to the patch object, so this has to be called on the same patch that
    // did the fitting. With nothing sampled it returns early and hands over no empty set.
    const auto& c = patch.getBoundaryConstraints();
    if (c.total_constraints() == 0)
        return;
    torvex::CapturedConstraints captured;
    for (const auto& p : c.positions)
        captured.positions.push_back(toTorvex(p));
    // Positions and normal points are separate lists and may differ in length. Normals are copied
    // in their own order, so index i of the normals keeps matching index i of the normal points if
    // it did so in the patch.
    for (const auto& p : c.normal_points)
        captured.normalPoints.push_back(toTorvex(p));
    for (const auto& n : c.normals)
        captured.normals.push_back({n.x(), n.y(), n.z()});
    capture_rbf_constraints_for_visualization(&captured);
}

// Translates the internal metrics into the plain struct of the interface, where the bool becomes 1
// or 0. The target must not be null; storePatch tests for that before calling, and the quality
// analysis rejects null at its start.
void copyQualityMetrics(const SurfaceQualityMetrics& from, NSidedQualityMetrics* to)
{
    to->max_deviation = from.max_deviation;
    to->rms_deviation = from.rms_deviation;
    to->condition_number = from.condition_number;
    to->fitting_residual = from.fitting_residual;
    to->surface_fairness = from.surface_fairness;
    to->meets_tolerances = from.meets_tolerances ? 1 : 0;
}

// Six significant digits: a patch's miss and its tolerance read alike at every size, where six
// decimals show both as 0.000000 on a loop a ten-thousandth across.
std::string figure(double value)
{
    char text[64];
    // For example, 0.0000004 comes out as 4e-07, where fixed6 would print 0.000000. The refusal
    // messages compare a miss with a tolerance, so both numbers have to stay readable.
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// Builds the patch over the loop, stores a copy under a new surface handle and keeps the patch
// for later measuring: 0, or -2 (boundary), -3 (construction, or a patch missing its boundary
// samples by more than the position tolerance, named with both), -4 (storage) with the family's
// text. The metrics are filled whenever a patch was measured, refused or not.
int storePatch(const Curves& curves, const NSidedPatchParameters& p, int* surface_handle,
               NSidedQualityMetrics* metrics, char* error_buffer, int error_size)
{
    const auto failWith = [&](int code, const std::string& text) {
        return nsidedFail(code, text, error_buffer, error_size);
    };
    // The patch lives on the heap because, on success, its ownership moves into the record. On a
    // refusal the unique_ptr frees it on return.
    auto patch = std::make_unique<RBFNSidedPatch>(curves, p);
    // Validation comes before the fit, so a broken loop is answered with -2 and the validator's
    // own message and no fitting is attempted.
    ValidationResults results;
    if (!patch->validateBoundaryConfiguration(results))
        return failWith(TOLVANE_NSIDED_INVALID_BOUNDARY, "Boundary validation failed: " + results.error_message);
    const std::shared_ptr<BSplineSurface> surface = patch->createFromBoundaries(curves, p);
    // Done before the result is tested, so that the constraints of a failed fit can be displayed
    // too.
    captureConstraints(*patch);
    if (!surface) {
        // The patch keeps its own reason for the failure. The colon is added only when there is
        // one, so the message never ends in an empty explanation.
        const std::string& reason = patch->getValidationResults().error_message;
        return failWith(TOLVANE_NSIDED_FIT_FAILED, "RBF surface creation failed" + (reason.empty() ? "" : ": " + reason));
    }
    if (!surface->isValid())
        return failWith(TOLVANE_NSIDED_FIT_FAILED, "Created surface is invalid or corrupted");
    // The metrics are copied out before the tolerance decides, so a caller whose patch is refused
    // can still read by how much it missed. Returns above this point leave the caller's struct
    // untouched.
    const SurfaceQualityMetrics& quality = patch->getQualityMetrics();
    if (metrics != nullptr)
        copyQualityMetrics(quality, metrics);
    if (!quality.meets_tolerances)
        return failWith(TOLVANE_NSIDED_FIT_FAILED, "The N-sided patch misses its boundary constraints by " +
                                                       figure(quality.max_deviation) + " (RMS " +
                                                       figure(quality.rms_deviation) + "), more than the tolerance " +
                                                       figure(p.position_tolerance));
    // The registry receives a copy of its own, not the object that createFromBoundaries returned.
    // The same shared_ptr is used for the record below, since recordedPatch recognises the surface
    // by the identity of this object.
    auto stored = std::make_shared<BSplineSurface>(*surface);
    // A negative handle means that storing failed. Only after this test is the caller's handle
    // written, so a failure return from this function leaves *surface_handle as it was.
    const int handle = orn_internal::storeSurface(stored);
    if (handle < 0)
        return failWith(TOLVANE_NSIDED_COMPUTE_FAILED, "Failed to store created surface");
    *surface_handle = handle;
    // The sweep cannot touch the new surface, because the local shared_ptr still holds it. The
    // assignment that follows replaces a record left under the same handle number.
    forgetRemovedPatches();
    patchRecords()[handle] = {stored, std::move(patch)};
    return 0;
}

// NaN fails the first comparison and infinity the second, so both are rejected along with zero and
// negative values.
bool positiveFinite(double value) { return value > 0.0 && std::isfinite(value); }

// Six fixed decimals for the quality report, so 0.0123456789 reads as 0.012346. The refusal
// messages use figure instead.
std::string fixed6(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

} // namespace

// Checks the arguments, resolves the handles, collects the settings per curve and leaves building,
// measuring and storing to storePatch. The directions, continuity and weights arrays are optional;
// when given, each must hold count entries. Returns 0 and writes the handle, or returns a negative
// code with the text in the family's error and in error_buffer.
TOLVANE_API int create_nsided_patch_rbf(const double* curve_handles, int count, const int* directions,
                                        const int* continuity, const double* weights, int u_spans, int v_spans,
                                        double regularization_blend, int reserved_int_1, double reserved_real_1,
                                        int reserved_flag_1, double position_tolerance, double reserved_real_2,
                                        double reserved_real_3, double gap_tolerance, int* surface_handle,
                                        NSidedQualityMetrics* metrics, char* error_buffer, int error_size)
{
    return guardedNSided("create_nsided_patch_rbf", "Exception in N-sided patch creation: ", error_buffer, error_size,
                         [&] {
        const auto failWith = [&](int code, const std::string& text) {
            return nsidedFail(code, text, error_buffer, error_size);
        };
        // The blend test is written as a negated range so that NaN is refused: each comparison
        // with NaN is false, and the negation turns that into a rejection. Spans are accepted from
        // 1 to 197 inclusive, and fewer than three curves are refused.
        if (curve_handles == nullptr || count < 3 || surface_handle == nullptr || u_spans < 1 || u_spans > 197 ||
            v_spans < 1 || v_spans > 197 || !(regularization_blend >= 0.0 && regularization_blend <= 1.0) ||
            !positiveFinite(position_tolerance) || !positiveFinite(gap_tolerance))
            return failWith(TOLVANE_NSIDED_BAD_ARGUMENTS, "Invalid input parameters");
        // namedCurves has already recorded the failing index and filled the buffer, so only the
        // code is returned here. Calling failWith again would overwrite that more precise message.
        const std::optional<Curves> curves = namedCurves(curve_handles, count, error_buffer, error_size);
        if (!curves)
            return TOLVANE_NSIDED_UNKNOWN_CURVE;

        NSidedPatchParameters p;
        p.u_spans = u_spans;
        p.v_spans = v_spans;
        p.regularization_blend = regularization_blend;
        p.reserved_int_1 = reserved_int_1;
        p.reserved_real_1 = reserved_real_1;
        p.reserved_flag_1 = reserved_flag_1 != 0;
        p.position_tolerance = position_tolerance;
        p.reserved_real_2 = reserved_real_2;
        p.reserved_real_3 = reserved_real_3;
        p.gap_tolerance = gap_tolerance;
        for (int i = 0; i < count; ++i) {
            // The three lists must end up with one entry per curve, in handle order. A missing
            // array means forward, G1 and weight 1. A weight that is zero, negative or not finite
            // is replaced by 1 instead of failing the call, so weights 2, 0, -3 become 2, 1, 1.
            p.curve_directions.push_back(directions == nullptr || directions[i] != 0);
            p.continuity_levels.push_back(continuity == nullptr ? 1 : toContinuityLevel(continuity[i]));
            p.curve_weights.push_back(weights != nullptr && weights[i] > 0.0 && std::isfinite(weights[i]) ? weights[i]
                                                                                                        : 1.0);
        }
        // Called once the settings above are in place, so that whatever it updates is based on the
        // caller's values and not on the defaults.
        p.updateRBFParameters();
        return storePatch(*curves, p, surface_handle, metrics, error_buffer, error_size);
    });
}

// Checks a loop without fitting or storing a surface. The result struct is filled for an invalid
// boundary as well as for a valid one, and the return value tells the two apart: 0, or -2 with the
// reasons in issues. Unlike the creation entries it accepts a tolerance of exactly 0.
TOLVANE_API int validate_nsided_boundary_rbf(const double* curve_handles, int count, const int* directions,
                                             double tolerance, NSidedValidationResult* result, double* gaps,
                                             double* gap_points, char* issues, int issues_size)
{
    return guardedNSided("validate_nsided_boundary_rbf", "Exception during boundary validation: ", nullptr, 0, [&] {
        if (curve_handles == nullptr || count < 3 || result == nullptr || !(tolerance >= 0.0) ||
            !std::isfinite(tolerance))
            return nsidedFail(TOLVANE_NSIDED_BAD_ARGUMENTS, "Invalid validation parameters");
        const std::optional<Curves> curves = namedCurves(curve_handles, count);
        if (!curves)
            return nsidedFail(TOLVANE_NSIDED_UNKNOWN_CURVE, "Invalid curve handle during validation");
        NSidedPatchParameters p;
        p.gap_tolerance = tolerance;
        for (int i = 0; i < count; ++i)
            p.curve_directions.push_back(directions == nullptr || directions[i] != 0);
        // Continuity and weights are not parameters of this call, so each curve gets the neutral
        // values G1 and 1. The lists are still filled to the full count, one entry per curve.
        p.continuity_levels.assign(count, 1);
        p.curve_weights.assign(count, 1.0);
        RBFNSidedPatch patch(*curves, p);
        ValidationResults checked;
        const bool valid = patch.validateBoundaryConfiguration(checked);

        std::vector<Point3D> midpoints, ends;
        std::vector<double> junctionGaps;
        // The gap analysis runs only when the caller wants gaps. Passing gap_points without gaps
        // therefore writes nothing, because junctionGaps stays empty and the copy loop below does
        // not run.
        if (gaps != nullptr)
            patch.analyzeBoundaryGaps(midpoints, junctionGaps, ends);
        std::string issueText;
        // The issues are joined with a separator between them only, so two issues read as "a; b"
        // and none gives an empty text.
        for (const std::string& issue : checked.getIssuesList())
            issueText += (issueText.empty() ? "" : "; ") + issue;

        result->is_valid = checked.is_valid ? 1 : 0;
        result->is_closed = checked.is_closed ? 1 : 0;
        result->max_gap = checked.max_gap;
        result->has_intersections = checked.has_intersections ? 1 : 0;
        result->invalid_curve_count = static_cast<int>(checked.invalid_curve_indices.size());
        // The old pointer is overwritten without being freed, since a fresh struct may hold
        // garbage there. A struct that is reused must go through free_nsided_validation_results
        // first.
        result->invalid_curve_indices = nullptr;
        if (!checked.invalid_curve_indices.empty()) {
            // Ownership of this array passes to the caller. It comes from new[], so it has to be
            // returned through free_nsided_validation_results and not through the caller's own
            // allocator.
            result->invalid_curve_indices = new int[checked.invalid_curve_indices.size()];
            std::copy(checked.invalid_curve_indices.begin(), checked.invalid_curve_indices.end(),
                      result->invalid_curve_indices);
        }
        // Bounded by both the computed junctions and count, so it never writes past the count
        // entries expected in gaps. Points take three doubles each: junction 2 fills gap_points[6]
        // to gap_points[8], so that array needs room for 3 * count values.
        for (std::size_t i = 0; i < junctionGaps.size() && i < static_cast<std::size_t>(count); ++i) {
            gaps[i] = junctionGaps[i];
            if (gap_points != nullptr)
                orn_internal::pointToArray(midpoints[i], gap_points + 3 * i);
        }
        if (issues != nullptr && issues_size >= 1)
            orn_internal::copyTextToBuffer(issueText, issues, issues_size);
        return valid ? 0 : TOLVANE_NSIDED_INVALID_BOUNDARY;
    });
}

TOLVANE_API void free_nsided_validation_results(NSidedValidationResult* result)
{
    if (result == nullptr || result->invalid_curve_indices == nullptr)
        return;
    // Frees the array only; the struct itself stays with the caller. Clearing the pointer and the
    // count afterwards makes a second call on the same struct a harmless no-op.
    delete[] result->invalid_curve_indices;
    result->invalid_curve_indices = nullptr;
    result->invalid_curve_count = 0;
}

TOLVANE_API int get_last_nsided_error(char* buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return 0;
    orn_internal::copyTextToBuffer(nsidedError(), buffer, size);
    // This is the length of the whole text, not of what was copied. A caller can compare it with
    // the buffer size to notice that the text was longer. A null buffer or a size of 0 or less
    // returns 0 without copying.
    return static_cast<int>(nsidedError().size());
}

// Arranges the curves into a chain by their end points. The order is written even when the sort
// does not succeed, and the function still returns 0 then, so the caller has to read success as
// well as the return code.
TOLVANE_API int auto_sort_boundary_curves_rbf(const double* curve_handles, int count, double* sorted_handles,
                                              int* directions, int* success)
{
    return orn_internal::runGuarded("auto_sort_boundary_curves_rbf", TOLVANE_NSIDED_COMPUTE_FAILED, [&] {
        if (curve_handles == nullptr || sorted_handles == nullptr || success == nullptr || count < 3)
            return nsidedFail(TOLVANE_NSIDED_BAD_ARGUMENTS, "Invalid input parameters");
        const std::optional<Curves> curves = namedCurves(curve_handles, count);
        if (!curves) {
            *success = 0;
            return TOLVANE_NSIDED_UNKNOWN_CURVE;
        }
        std::vector<Point3D> starts, ends;
        for (const auto& c : *curves) {
            // The ends come from evaluating the curve at the limits of its parameter interval, so
            // "forward" in the result means running in the direction of increasing parameter.
            const orn::geometry::ParameterInterval interval = c->getParameterInterval();
            starts.push_back(c->evaluate(interval.start));
            ends.push_back(c->evaluate(interval.end));
        }
        const orn::geometry::CurveOrdering ordering = orn::geometry::orderBoundaryCurves(starts, ends);
        for (int i = 0; i < count; ++i) {
            // Entry i is the original handle at position order[i], with its value unchanged. The
            // output must not be the input array: with order 2, 0, 1 in place, the first step
            // would overwrite handle 0 before the second step reads it.
            sorted_handles[i] = curve_handles[ordering.chain.order[i]];
            if (directions != nullptr)
                directions[i] = ordering.chain.forward[i] ? 1 : 0;
        }
        *success = ordering.sorted ? 1 : 0;
        return 0;
    });
}

// Recommends span counts for a loop and a position tolerance without fitting or storing anything.
// The tolerance has to be positive and finite.
TOLVANE_API int calculate_optimal_spans_rbf(const double* curve_handles, int count, double tolerance, int* u_spans,
                                            int* v_spans)
{
    return guardedNSided("calculate_optimal_spans_rbf", "Exception during span calculation: ", nullptr, 0, [&] {
        if (curve_handles == nullptr || u_spans == nullptr || v_spans == nullptr || count < 3 ||
            !positiveFinite(tolerance))
            return nsidedFail(TOLVANE_NSIDED_BAD_ARGUMENTS, "Invalid input parameters");
        const std::optional<Curves> curves = namedCurves(curve_handles, count);
        if (!curves)
            return TOLVANE_NSIDED_UNKNOWN_CURVE;
        NSidedPatchParameters p;
        p.position_tolerance = tolerance;
        // A temporary patch is enough, since the two counts are written straight through the
        // caller's pointers and nothing else of the patch is needed.
        RBFNSidedPatch(*curves, p).calculateOptimalSpans(*u_spans, *v_spans);
        return 0;
    });
}

// Measures a surface against the boundary of the patch that produced it. Only surfaces made
// through storePatch have such a record; other handles are refused as not being an RBF N-sided
// patch. The report is optional, the metrics are not.
TOLVANE_API int analyze_nsided_surface_quality_rbf(int surface_handle, NSidedQualityMetrics* metrics, char* report,
                                                   int report_size)
{
    return guardedNSided("analyze_nsided_surface_quality_rbf", "Exception during quality analysis: ", nullptr, 0, [&] {
        if (metrics == nullptr)
            return nsidedFail(TOLVANE_NSIDED_BAD_ARGUMENTS, "Invalid input parameters");
        const RBFNSidedPatch* patch = recordedPatch(surface_handle);
        if (patch == nullptr)
            return nsidedFail(TOLVANE_NSIDED_BAD_ARGUMENTS, "Surface " + std::to_string(surface_handle) + " is not an RBF N-sided patch");
        // The lookup can be dereferenced directly because recordedPatch has just confirmed that
        // the handle still names the stored surface.
        const SurfaceQualityMetrics m = patch->measureQuality(*orn_internal::findSurface(surface_handle));
        copyQualityMetrics(m, metrics);
        if (report != nullptr && report_size >= 1) {
            const double tolerance = patch->getParameters().position_tolerance;
            // The pass flag is tested first, then a band up to ten times the tolerance. With a
            // tolerance of 0.01, a surface that fails the flag rates Acceptable at a deviation of
            // 0.08 and Poor at 0.2.
            const char* rating = m.meets_tolerances ? "Excellent"
                                 : m.max_deviation <= 10.0 * tolerance ? "Acceptable"
                                                                       : "Poor";
            const std::string text = "Surface Quality Analysis:\n  Max Deviation: " + fixed6(m.max_deviation) +
                                     " mm\n  RMS Deviation: " + fixed6(m.rms_deviation) +
                                     " mm\n  Condition Number: not estimated\n  Quality Rating: " + rating;
            orn_internal::copyTextToBuffer(text, report, report_size);
        }
        return 0;
    });
}

// Fits a patch and hands back a mesh only; no surface handle is created and no record is kept. All
// curves are taken in their own direction with weight 1, since the call has no parameters for
// either.
TOLVANE_API int generate_nsided_preview_rbf(const double* curve_handles, int count, const int* continuity, int u_spans,
                                            int v_spans, double regularization_blend, int resolution,
                                            double* vertices, int* faces, int* vertex_count, int* face_count,
                                            int vertex_capacity, int face_capacity)
{
    return guardedNSided("generate_nsided_preview_rbf", "Exception during preview generation: ", nullptr, 0, [&] {
        if (curve_handles == nullptr || vertices == nullptr || faces == nullptr || vertex_count == nullptr ||
            face_count == nullptr || count < 3 || vertex_capacity < 1 || face_capacity < 1 ||
            !(regularization_blend >= 0.0 && regularization_blend <= 1.0))
            return nsidedFail(TOLVANE_NSIDED_BAD_ARGUMENTS, "Invalid input parameters");
        const std::optional<Curves> curves = namedCurves(curve_handles, count);
        if (!curves)
            return TOLVANE_NSIDED_UNKNOWN_CURVE;
        NSidedPatchParameters p;
        p.u_spans = u_spans;
        p.v_spans = v_spans;
        p.regularization_blend = regularization_blend;
        for (int i = 0; i < count; ++i)
            p.continuity_levels.push_back(continuity == nullptr ? 1 : toContinuityLevel(continuity[i]));
        p.curve_directions.assign(count, true);
        p.curve_weights.assign(count, 1.0);
        RBFNSidedPatch patch(*curves, p);
        const bool fitted = patch.fitToBoundary();
        // Comes before the test of the fit, as in storePatch, so the sampled constraints can be
        // shown even when the preview fails.
        captureConstraints(patch);
        if (!fitted)
            return nsidedFail(TOLVANE_NSIDED_FIT_FAILED, "Preview fit failed: " + patch.getValidationResults().error_message);
        const orn::geometry::SurfaceMesh mesh = patch.generatePreview(resolution);
        // Capacities count array elements, not vertices or faces. A vertex_capacity of 100 holds
        // 33 vertices and leaves one double unused, and a face_capacity of 10 holds 2 faces. A
        // larger mesh is cut without an error, and the counts returned are the reduced ones.
        const int nv = std::min(vertex_capacity / 3, static_cast<int>(mesh.vertices.size()));
        const int nf = std::min(face_capacity / 4, static_cast<int>(mesh.faces.size()));
        for (int k = 0; k < nv; ++k)
            orn_internal::pointToArray(mesh.vertices[k], vertices + 3 * k);
        for (int k = 0; k < nf; ++k) {
            if (mesh.faces[k].size() >= 4)
                std::copy_n(mesh.faces[k].begin(), 4, faces + 4 * k);
        }
        *vertex_count = nv;
        *face_count = nf;
        return 0;
    });
}

// Reports the gap at each junction of the loop, in the order given and with all curves taken
// forward. The caller provides count doubles in gaps and, if the points are wanted, 3 * count in
// gap_points.
TOLVANE_API int analyze_boundary_gaps_rbf(const double* curve_handles, int count, double* gaps, double* gap_points)
{
    return guardedNSided("analyze_boundary_gaps_rbf", "Exception during gap analysis: ", nullptr, 0, [&] {
        if (curve_handles == nullptr || gaps == nullptr || count < 3)
            return nsidedFail(TOLVANE_NSIDED_BAD_ARGUMENTS, "Invalid input parameters");
        const std::optional<Curves> curves = namedCurves(curve_handles, count);
        if (!curves)
            return TOLVANE_NSIDED_UNKNOWN_CURVE;
        NSidedPatchParameters p;
        p.curve_directions.assign(count, true);
        std::vector<Point3D> midpoints, ends;
        std::vector<double> junctionGaps;
        RBFNSidedPatch(*curves, p).analyzeBoundaryGaps(midpoints, junctionGaps, ends);
        for (int i = 0; i < count; ++i) {
            gaps[i] = junctionGaps[i];
            if (gap_points != nullptr)
                orn_internal::pointToArray(midpoints[i], gap_points + 3 * i);
        }
        return 0;
    });
}

TOLVANE_API int get_curve_endpoint_rbf(int curve_handle, int at_start, double* x, double* y, double* z)
{
    return orn_internal::runGuarded("get_curve_endpoint_rbf", TOLVANE_NSIDED_COMPUTE_FAILED, [&] {
        if (x == nullptr || y == nullptr || z == nullptr)
            return nsidedFail(TOLVANE_NSIDED_BAD_ARGUMENTS, "Invalid input parameters");
        const Curve* curve = orn_internal::getCurveAs<Curve>(curve_handle);
        if (curve == nullptr)
            return nsidedFail(TOLVANE_NSIDED_UNKNOWN_CURVE, "Invalid curve handle: " + std::to_string(curve_handle));
        const orn::geometry::ParameterInterval interval = curve->getParameterInterval();
        // Start and end refer to the curve's own parameter direction. If
        // auto_sort_boundary_curves_rbf marked a curve as reversed, its first point within the
        // loop is the one returned for at_start equal to 0.
        const Point3D p = curve->evaluate(at_start != 0 ? interval.start : interval.end);
        *x = p.x();
        *y = p.y();
        *z = p.z();
        return 0;
    });
}

namespace {

// The dialog's entry with its curve-on-surface settings; see tolvane_nsided.h.
int cosPatch(const char* function, int* boundary_curves, int num_boundary_curves, int* cos_curves, int num_cos_curves,
             double tolerance, int continuity_type, double stiffness, int samples_per_curve,
             bool use_surface_derivatives, bool cross_boundary_matching)
{
    return orn_internal::runGuarded(function, TOLVANE_ERROR_PATCH_NOT_MADE, [&] {
        using orn_internal::fail;
        if (num_boundary_curves < 0 || num_cos_curves < 0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Curve counts must not be negative");
        // The sum is formed in long long because two large int counts could overflow. Negative
        // counts were refused above, so one cannot cancel out the other here.
        if (static_cast<long long>(num_boundary_curves) + num_cos_curves < 3)
            return fail(TOLVANE_NSIDED_TOO_FEW_CURVES, "An N-sided patch needs at least 3 boundary curves");
        // A null array is accepted when its count is 0, so a loop may consist entirely of ordinary
        // curves or entirely of curves on surfaces.
        if ((num_boundary_curves > 0 && boundary_curves == nullptr) || (num_cos_curves > 0 && cos_curves == nullptr))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Missing boundary curve array");
        if (!positiveFinite(tolerance) || !(stiffness >= 0.0 && stiffness <= 1.0))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "The tolerance must be positive and the stiffness between 0 and 1");
        if (samples_per_curve != 0 && (samples_per_curve < kLeastSurfaceCurveSamples ||
                                       samples_per_curve > kMostSurfaceCurveSamples))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "The samples per curve on a surface must be " + std::to_string(kLeastSurfaceCurveSamples) +
                                " to " + std::to_string(kMostSurfaceCurveSamples) + " (0: as the other curves)");
        std::vector<double> handles;
        NSidedPatchParameters p;
        for (int i = 0; i < num_boundary_curves; ++i) {
            // Handles are collected as doubles because namedCurves takes them that way, and a
            // double represents each 32-bit int exactly. Ordinary curves go first with level 0,
            // meaning position only, since this entry has no neighbouring surface to take a
            // tangent from.
            handles.push_back(boundary_curves[i]);
            p.continuity_levels.push_back(0);
        }
        // Without the surfaces' derivatives a curve on a surface is met in position only.
        const int surfaceLevel = use_surface_derivatives ? toContinuityLevel(continuity_type) : 0;
        for (int i = 0; i < num_cos_curves; ++i) {
            // Pushed together with its level, so that the handles and continuity_levels stay
            // parallel across the two groups.
            handles.push_back(cos_curves[i]);
            p.continuity_levels.push_back(surfaceLevel);
        }
        for (double h : handles) {
            // Checked ahead of namedCurves so that the message can name the handle itself;
            // namedCurves would report only its position in the combined list.
            if (!orn_internal::isValidCurveId(static_cast<int>(h)))
                return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid boundary curve handle: " + std::to_string(static_cast<int>(h)));
        }
        const std::optional<Curves> curves = namedCurves(handles.data(), static_cast<int>(handles.size()));
        // An id can pass the check above and still yield no Curve, so the result is tested again.
        // The family's text then carries the index.
        if (!curves)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, nsidedError());
        const std::size_t count = handles.size();
        p.curve_directions.assign(count, true);
        p.curve_weights.assign(count, 1.0);
        p.regularization_blend = stiffness;
        p.position_tolerance = tolerance;
        // One tolerance from the dialog governs both the allowed miss of the fitted patch and the
        // allowed gap between neighbouring curves.
        p.gap_tolerance = tolerance;
        p.updateRBFParameters();
        p.hold_tangent_boundaries = cross_boundary_matching;
        p.surface_curve_samples = samples_per_curve;
        int surface = -1;
        // No metrics struct or buffer is passed, so the reason for a failure is read back from the
        // family's text and placed behind a general prefix.
        if (storePatch(*curves, p, &surface, nullptr, nullptr, 0) != 0 || surface <= 0)
            return fail(TOLVANE_ERROR_PATCH_NOT_MADE, "The N-sided patch could not be made: " + nsidedError());
        // The samples the patch was fitted to say little of the curves between them: the curves
        // are measured all along as well.
        const double between = recordedPatch(surface)->boundaryDeviation(*orn_internal::findSurface(surface),
                                                                         kAcceptanceStations);
        // The fit can hold at its samples and still stray between them. With a tolerance of 0.01,
        // a patch that misses its samples by 0.004 but drifts 0.03 from a curve in between passes
        // storePatch and is refused here.
        if (between > tolerance) {
            // The surface is already registered at this point, so it has to be deleted or a
            // refused patch would remain in the model. Only the number in between is used
            // afterwards, because the recorded patch must not be touched once its surface is
            // released.
            delete_surface(surface);
            const std::string text = "The N-sided patch departs from its boundary curves by up to " + figure(between) +
                                     ", more than the tolerance " + figure(tolerance);
            // The text is recorded twice on purpose: here for get_last_nsided_error, and through
            // fail for the interface's general error.
            nsidedFail(TOLVANE_ERROR_PATCH_NOT_MADE, text, nullptr, 0);
            return fail(TOLVANE_ERROR_PATCH_NOT_MADE, text);
        }
        // Success is the positive surface handle itself, unlike create_nsided_patch_rbf, which
        // returns 0 and writes the handle through a pointer.
        return surface;
    });
}

} // namespace

// The short form of the entry below, with fixed settings: 0 samples per curve, surface derivatives
// used and cross-boundary matching on.
TOLVANE_API int create_rbf_nsided_patch_with_cos(int* boundary_curves, int num_boundary_curves, int* cos_curves,
                                                 int num_cos_curves, double tolerance, int continuity_type,
                                                 double stiffness)
{
    return cosPatch("create_rbf_nsided_patch_with_cos", boundary_curves, num_boundary_curves, cos_curves,
                    num_cos_curves, tolerance, continuity_type, stiffness, 0, true, true);
}

// The two int switches count as on for any non-zero value. With use_surface_derivatives at 0,
// continuity_type has no effect, since cosPatch then sets level 0 for the curves on surfaces.
TOLVANE_API int create_rbf_nsided_patch_with_cos_settings(int* boundary_curves, int num_boundary_curves,
                                                          int* cos_curves, int num_cos_curves, double tolerance,
                                                          int continuity_type, double stiffness,
                                                          int samples_per_curve, int use_surface_derivatives,
                                                          int cross_boundary_matching)
{
    return cosPatch("create_rbf_nsided_patch_with_cos_settings", boundary_curves, num_boundary_curves, cos_curves,
                    num_cos_curves, tolerance, continuity_type, stiffness, samples_per_curve,
                    use_surface_derivatives != 0, cross_boundary_matching != 0);
}
