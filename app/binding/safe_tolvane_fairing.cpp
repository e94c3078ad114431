// Fairing and simplification of curves and surfaces through the kernel. Each makes a new object
// under a new handle and leaves its source as it was; the figures come from the kernel's own
// measurements, and what the kernel cannot do yet is answered as not available.
#include "binding/binding_support.h"
#include "binding/safe_tolvane.h"

#include <algorithm>
#include <map>

using namespace debug_config;
using binding_support::joined;
using binding_support::kernel_reason;
using binding_support::query;

namespace {

// The text of a kernel failure code from `texts`, or "Unknown error code <code>".
std::string code_text(const std::map<int, std::string_view>& texts, int code)
{
    // A lookup with find leaves the const table alone and lets an unlisted code through: -7 from a
    // surface fairing has no entry, so the log reads "Unknown error code -7" and the number is not
    // lost.
    const auto found = texts.find(code);
    return found != texts.end() ? std::string(found->second) : joined("Unknown error code ", code);
}

// Keys are the kernel's return codes for both surface fairing calls. -7 and -9 have no entry and
// are logged through the unknown-code text. The meanings hold for surfaces only: -3 is a bad
// weight here but a failed fairing in the curve table.
const std::map<int, std::string_view> surface_fairing_failures{
    {-1, "Invalid surface handle"},
    {-2, "Unknown fairing algorithm"},
    {-3, "Smoothness and fairness weights must be positive"},
    {-4, "Iterations and tolerances must be positive"},
    {-5, "Fairing failed"},
    {-6, "Surface not found"},
    {-8, "Not a B-spline surface"},
    {-10, "The faired surface could not be stored"},
};

// Shared by the basic and the advanced curve fairing, since both report through curve_fairing. The
// numbering is separate from the surface table, so a code must be looked up in the table of the
// call that returned it.
const std::map<int, std::string_view> curve_fairing_failures{
    {-1, "Invalid curve handle"},
    {-2, "Not a B-spline curve"},
    {-3, "Fairing failed"},
    {-4, "Invalid fairing parameters"},
};

// Read directly by simplify_curve, which writes its own log lines and so needs no FairingTexts.
// With -5 the curve was simplified but no handle came of it, so it counts as a failure like the
// others.
const std::map<int, std::string_view> curve_simplification_failures{
    {-1, "Invalid curve handle or domain"},
    {-2, "Failed to get curve pointer"},
    {-3, "Not a spline curve (cannot simplify)"},
    {-4, "Simplification failed or invalid result"},
    {-5, "Simplification succeeded but unsupported curve type registration"},
};

// Names for the log only. The number itself goes to the kernel as given, so a type absent from
// this table is still passed on and is merely logged as "Unknown".
const std::map<int, std::string_view> curve_fairing_algorithms{
    {0, "Bending energy"}, {1, "Curvature variation"}, {2, "Laplacian"}, {3, "Hybrid"}};

// Turns the method name into the number the kernel takes. Names are compared exactly, case
// included; "control_points" gives 1, "degree" gives 2, and the rest, "tolerance" among them, give
// 0.
int surface_method_code(const std::string& method)
{
    if (method == "control_points") {
        return 1;
    }
    return method == "degree" ? 2 : 0;
}

// The log texts of a fairing: success and failure prefixes and the code texts.
struct FairingTexts {
    // Both prefixes are views, not copies, so they must point at text that outlives the object;
    // the string literals used below do.
    std::string_view success;
    std::string_view failure;
    // Held by reference, so the table must live as long as this object. The tables are
    // namespace-scope constants and meet that.
    const std::map<int, std::string_view>& codes;
};

// Serves fair_surface_basic and fair_surface_advanced, so the two log alike and read their codes
// from the same table.
const FairingTexts surface_fairing{"FAIR: Surface faired successfully, new handle: ", "FAIR: Surface fairing failed: ",
                                   surface_fairing_failures};
// The success text ends in a blank because the handle is appended directly to it; a changed prefix
// has to keep its own spacing.
const FairingTexts curve_fairing{"CURVE FAIR: Curve faired successfully with handle ", "CURVE FAIR: ",
                                 curve_fairing_failures};

// A fairing call's answer: the new handle when above 0, else the kernel's code after saying why.
int fairing_result(const KernelApi& api, int result, const FairingTexts& texts)
{
    // A handle is strictly positive. Zero falls through to the failure branch and is logged as an
    // unknown code, so callers must test for above 0, not for nonzero.
    if (result > 0) {
        debug_success("kernel", joined(texts.success, result));
        return result;
    }
    // Gives the text and the number together, followed by what kernel_reason adds. A surface
    // result of -3 reads "FAIR: Surface fairing failed: Smoothness and fairness weights must be
    // positive (code -3)".
    debug_error("geometry", joined(texts.failure, code_text(texts.codes, result), " (code ", result, ")",
                                   kernel_reason(api)));
    // The code goes back unchanged so the caller can tell the failures apart; simplify_surface, by
    // contrast, folds them all into -1.
    return result;
}

// What is logged and answered when a kernel function is missing.
template <typename Result>
Result not_available(std::string_view category, std::string_view function, Result neutral)
{
    // The return type is deduced from the neutral value, so one helper serves the methods that
    // answer with a handle and those that answer with an optional.
    debug_error(category, joined(function, " not available in this kernel"));
    return neutral;
}

} // namespace

// Asks for the basic kernel function alone, so it works on a kernel without the advanced one. The
// answer is a new handle above 0, or a value of 0 or below after the reason has been logged.
int SafeTolvane::fair_surface_basic(int surface_handle, double smoothness_u, double smoothness_v, int max_iterations,
                                    int boundary_condition_type, double convergence_tolerance)
{
    // The function table is requested by the name of the function about to be called. A null
    // answer means it must not be called, so this test has to stay ahead of the call and name the
    // same function.
    const KernelApi* api = api_with({"fair_surface"});
    if (api == nullptr) {
        return not_available("surface", "fair_surface", -1);
    }
    debug_print("kernel", joined("🔧 FAIR: Fairing surface ", surface_handle, " with basic algorithm"));
    return query<int>(
        "surface", "FAIR: Exception in fair_surface_basic: ",
        [&] {
            // The kernel takes the boundary condition before the iteration count, the reverse of
            // this method's own parameters. Both are int, so swapping them would compile and
            // quietly run, say, 50 as a boundary type.
            return fairing_result(*api,
                                  api->fair_surface(surface_handle, smoothness_u, smoothness_v,
                                                    boundary_condition_type, max_iterations, convergence_tolerance),
                                  surface_fairing);
        },
        -1);
}

// Weights, limits and the algorithm number are passed on without a check here; the kernel judges
// them and answers with codes such as -2 for an unknown algorithm or -4 for a bad tolerance.
int SafeTolvane::fair_surface_advanced(int surface_handle, int algorithm_type, double smoothness_u,
                                       double smoothness_v, double fairness_weight, int max_iterations,
                                       int boundary_condition_type, double convergence_tolerance,
                                       double position_tolerance, bool preserve_boundaries, bool maintain_tangency)
{
    const KernelApi* api = api_with({"fair_surface_advanced"});
    if (api == nullptr) {
        return not_available("surface", "fair_surface_advanced", -1);
    }
    debug_print("kernel", joined("🎯 FAIR: Fairing surface ", surface_handle, " with algorithm ",
                                 algorithm_type));
    return query<int>(
        "surface", "FAIR: Exception in fair_surface_advanced: ",
        [&] {
            // Here the iteration count comes before the boundary condition, unlike in
            // fair_surface, so the argument lists cannot be copied from one call to the other. The
            // two flags cross the interface as 1 or 0.
            return fairing_result(
                *api,
                api->fair_surface_advanced(surface_handle, algorithm_type, smoothness_u, smoothness_v, fairness_weight,
                                           max_iterations, boundary_condition_type, convergence_tolerance,
                                           position_tolerance, preserve_boundaries ? 1 : 0, maintain_tangency ? 1 : 0),
                surface_fairing);
        },
        -1);
}

// Measures only and makes no new surface. An empty optional stands for each failure, whether the
// function is not available or the kernel refuses the surface; the log tells which.
std::optional<FairnessAnalysis> SafeTolvane::analyze_surface_fairness(int surface_handle)
{
    const KernelApi* api = api_with({"analyze_surface_fairness"});
    if (api == nullptr) {
        // An empty optional of the full type is passed so that the helper's deduced return type is
        // the same as this method's.
        return not_available("surface", "analyze_surface_fairness", std::optional<FairnessAnalysis>());
    }
    return query<std::optional<FairnessAnalysis>>(
        "surface", "SURFACE ANALYZE: Exception: ",
        [&]() -> std::optional<FairnessAnalysis> {
            FairnessAnalysis analysis;
            // The kernel writes straight into the fields of a local object. If it fails after
            // filling some of them, the object is dropped and no half-written figures reach the
            // caller.
            const int result = api->analyze_surface_fairness(surface_handle, &analysis.current_fairness,
                                                             &analysis.improvement_potential,
                                                             &analysis.recommended_iterations);
            // Zero is success for this function, while analyze_curve_fairness reports success as
            // 1. The two tests must not be made alike.
            if (result != 0) {
                debug_error("surface", joined("SURFACE ANALYZE: Analysis failed with error code: ", result,
                                              kernel_reason(*api)));
                return std::nullopt;
            }
            // Set only after the kernel reported success, so an analysis returned from here
            // carries true, and failure shows as an empty optional.
            analysis.analysis_success = true;
            return analysis;
        },
        std::nullopt);
}

// Reads back what the kernel recorded about a fairing, so the handle has to be one the kernel
// holds a record for; a surface without one gives an empty optional and a log line.
std::optional<Json> SafeTolvane::get_fairing_result_info(int surface_handle)
{
    const KernelApi* api = api_with({"get_fairing_result_info"});
    if (api == nullptr) {
        return not_available("surface", "get_fairing_result_info", std::optional<Json>());
    }
    return query<std::optional<Json>>(
        "surface", "SURFACE RESULT: Exception: ",
        [&]() -> std::optional<Json> {
            double final_energy = 0.0;
            double improvement_ratio = 0.0;
            int iterations = 0;
            int converged = 0;
            // Zero means the record was found. The figures land in locals first, and the Json is
            // built only once the call has succeeded.
            if (api->get_fairing_result_info(surface_handle, &final_energy, &improvement_ratio, &iterations,
                                             &converged) != 0) {
                debug_error("surface", joined("SURFACE RESULT: No fairing record for surface ", surface_handle));
                return std::nullopt;
            }
            // The kernel reports convergence as an int; comparing it with 0 puts a true or false
            // in the Json instead of a number.
            Json info{{"final_energy", final_energy},
                      {"improvement_ratio", improvement_ratio},
                      {"iterations", iterations},
                      {"converged", converged != 0}};
            double deviation = 0.0;
            // The deviation is an extra that a kernel may lack. It needs its own availability
            // check because api_with was asked only about the main function, and calling a
            // function that is not there must be avoided.
            if (lib->has("get_fairing_deviation") && api->get_fairing_deviation(surface_handle, &deviation) == 0) {
                // The key is added only when a deviation was measured. Readers must allow for its
                // absence; a 0.0 put in its place would claim a perfect match.
                info["max_deviation"] = deviation;
            }
            return info;
        },
        std::nullopt);
}

// Follows the same path as surface fairing through fairing_result, but with the curve texts and
// codes. A positive answer is the handle of the faired curve.
int SafeTolvane::fair_curve_basic(int curve_handle, double smoothness_weight, int max_iterations,
                                  int boundary_condition_type, double convergence_tolerance)
{
    // Tested before api_with so that the log can tell a library that is not loaded from a loaded
    // one that lacks the function. The caller gets -1 in both cases.
    if (!lib) {
        debug_error("curve", "CURVE FAIR: Library not available");
        return -1;
    }
    const KernelApi* api = api_with({"fair_curve"});
    if (api == nullptr) {
        debug_error("curve", "CURVE FAIR: fair_curve function not available");
        return -1;
    }
    debug_print("kernel", joined("🔄 CURVE FAIR: Fairing curve ", curve_handle, " with basic algorithm"));
    debug_print("geometry", joined("   Parameters: smoothness=", smoothness_weight, ", iterations=", max_iterations));
    return query<int>(
        "curve", "CURVE FAIR: Exception: ",
        [&] {
            // The iteration count precedes the boundary condition here, the other way round from
            // fair_surface. The compiler cannot catch a mix-up, since both are int.
            return fairing_result(*api,
                                  api->fair_curve(curve_handle, smoothness_weight, max_iterations,
                                                  boundary_condition_type, convergence_tolerance),
                                  curve_fairing);
        },
        -1);
}

// Passes the full set of settings to the kernel and reports through the same curve texts as the
// basic call. The algorithm number is not checked here, even when it has no name in the table.
int SafeTolvane::fair_curve_advanced(int curve_handle, int algorithm_type, double smoothness_weight,
                                     double fairness_weight, double length_preservation, int max_iterations,
                                     int boundary_condition_type, double convergence_tolerance,
                                     double position_tolerance, bool preserve_endpoints, bool maintain_tangency,
                                     double laplacian_weight, double max_curvature_change, bool remove_inflections)
{
    if (!lib) {
        debug_error("curve", "CURVE FAIR ADV: Library not available");
        return -1;
    }
    // No basic fairing in its place: that would drop the algorithm and eight of the settings.
    const KernelApi* api = api_with({"fair_curve_advanced"});
    if (api == nullptr) {
        debug_error("curve", "CURVE FAIR ADV: fair_curve_advanced function not available");
        return -1;
    }
    // Looked up for the log line alone; the result has no influence on the kernel call below.
    const auto algorithm = curve_fairing_algorithms.find(algorithm_type);
    debug_print("kernel", joined("🔄 CURVE FAIR ADV: Fairing curve ", curve_handle, " with ",
                                 algorithm != curve_fairing_algorithms.end() ? algorithm->second : "Unknown",
                                 " algorithm"));
    debug_print("geometry", joined("   Parameters: smoothness=", smoothness_weight, ", fairness=", fairness_weight));
    debug_print("geometry", joined("   Length preservation=", length_preservation, ", iterations=", max_iterations));
    return query<int>(
        "curve", "CURVE FAIR ADV: Exception: ",
        [&] {
            // Many neighbouring arguments share a type, so their order is not checked by the
            // compiler. The three flags become 1 or 0 and are not adjacent: two follow the
            // position tolerance and remove_inflections comes last.
            return fairing_result(
                *api,
                api->fair_curve_advanced(curve_handle, algorithm_type, smoothness_weight, fairness_weight,
                                         length_preservation, max_iterations, boundary_condition_type,
                                         convergence_tolerance, position_tolerance, preserve_endpoints ? 1 : 0,
                                         maintain_tangency ? 1 : 0, laplacian_weight, max_curvature_change,
                                         remove_inflections ? 1 : 0),
                curve_fairing);
        },
        -1);
}

// The curve counterpart of analyze_surface_fairness fills the same type, so callers can treat both
// alike, although the kernel signals success differently for each.
std::optional<FairnessAnalysis> SafeTolvane::analyze_curve_fairness(int curve_handle)
{
    if (!lib) {
        debug_error("curve", "CURVE ANALYZE: Library not available");
        return std::nullopt;
    }
    const KernelApi* api = api_with({"analyze_curve_fairness"});
    if (api == nullptr) {
        debug_error("curve", "CURVE ANALYZE: analyze_curve_fairness function not available");
        return std::nullopt;
    }
    debug_print("kernel", joined("📊 CURVE ANALYZE: Analyzing fairness of curve ", curve_handle));
    return query<std::optional<FairnessAnalysis>>(
        "curve", "CURVE ANALYZE: Exception: ",
        [&]() -> std::optional<FairnessAnalysis> {
            FairnessAnalysis analysis;
            const int result = api->analyze_curve_fairness(curve_handle, &analysis.current_fairness,
                                                           &analysis.improvement_potential,
                                                           &analysis.recommended_iterations);
            // For curves 1 is success, and 0 is a failure like the other values. Using the surface
            // test here would reject good results and accept a 0.
            if (result != 1) {
                debug_error("curve", joined("CURVE ANALYZE: Analysis failed with error code: ", result,
                                            kernel_reason(*api)));
                return std::nullopt;
            }
            analysis.analysis_success = true;
            debug_success("curve", "CURVE ANALYZE: Analysis completed successfully");
            // Rounded to four decimals for the log only: 0.123456 is shown as 0.1235, while the
            // returned analysis keeps the full value.
            debug_print("analysis",
                        joined("   Current fairness: ", text_format::format_fixed(analysis.current_fairness, 4)));
            debug_print("analysis", joined("   Improvement potential: ",
                                           text_format::format_fixed(analysis.improvement_potential, 4)));
            debug_print("analysis", joined("   Recommended iterations: ", analysis.recommended_iterations));
            return analysis;
        },
        std::nullopt);
}

// Gives a typed record where the surface version gives Json, and also carries the initial energy
// and the length deviation, which the surface version does not report.
std::optional<CurveFairingRecord> SafeTolvane::get_curve_fairing_result_info(int curve_handle)
{
    if (!lib) {
        debug_error("curve", "CURVE RESULT: Library not available");
        return std::nullopt;
    }
    const KernelApi* api = api_with({"get_curve_fairing_result_info"});
    if (api == nullptr) {
        debug_error("curve", "CURVE RESULT: get_curve_fairing_result_info function not available");
        return std::nullopt;
    }
    debug_print("kernel", joined("📋 CURVE RESULT: Getting fairing results for curve ", curve_handle));
    return query<std::optional<CurveFairingRecord>>(
        "curve", "CURVE RESULT: Exception: ",
        [&]() -> std::optional<CurveFairingRecord> {
            CurveFairingRecord record;
            // The kernel writes an int through this pointer, so it is received in a separate
            // variable and turned into the record's flag after success.
            int converged = 0;
            // The initial energy comes first in this list, whereas get_fairing_result_info starts
            // with the final energy. These pointers are both to double, so a wrong order would
            // swap the values unnoticed.
            const int result = api->get_curve_fairing_result_info(
                curve_handle, &record.initial_energy, &record.final_energy, &record.improvement_ratio,
                &record.iterations_performed, &converged, &record.length_deviation);
            // Success is 1 here and 0 in the surface version. On any other value the partly filled
            // record is dropped.
            if (result != 1) {
                debug_error("curve",
                            joined("CURVE RESULT: Failed to get fairing result info, error code: ", result));
                return std::nullopt;
            }
            // Both flags are set after the check, so a returned record has result_success true.
            // Whether the fairing converged is a separate matter and may well be false.
            record.converged = converged != 0;
            record.result_success = true;
            debug_success("curve", "CURVE RESULT: Fairing result info retrieved successfully");
            return record;
        },
        std::nullopt);
}

// Creates a new curve and answers its handle, or the kernel's own code on failure. The request is
// logged before the availability check, so it shows in the log even when the kernel cannot serve
// it.
int SafeTolvane::simplify_curve(int curve_handle, double tolerance, int method, bool preserve_endpoints)
{
    debug_print("kernel", joined("🟨 Simplifying curve ", curve_handle, " with tolerance ", tolerance, ", method ",
                                 method));
    const KernelApi* api = api_with({"simplify_curve"});
    if (api == nullptr) {
        return not_available("curve", "simplify_curve", -1);
    }
    return query<int>(
        "geometry", "SIMPLIFY FAILED: Exception: ",
        [&] {
            // The method number goes to the kernel as given; unlike simplify_surface, no name is
            // translated here.
            const int result = api->simplify_curve(curve_handle, tolerance, method, preserve_endpoints ? 1 : 0);
            if (result > 0) {
                debug_success("kernel", joined("SIMPLIFY SUCCESS: Created simplified curve handle ", result));
                return result;
            }
            // Uses the simplification table, whose codes differ from the fairing ones: -3 means
            // the curve is not a spline here, but a failed fairing in the other curve table.
            debug_error("geometry", joined("SIMPLIFY FAILED: ", code_text(curve_simplification_failures, result),
                                           kernel_reason(*api)));
            return result;
        },
        -1);
}

// The method name is turned into a number by surface_method_code; percentages, degrees and
// tolerances go to the kernel unchecked. The answer is a new handle above 0 or plain -1.
int SafeTolvane::simplify_surface(int surface_handle, const std::string& method, double position_tolerance,
                                  double angular_tolerance, int u_reduction_percent, int v_reduction_percent,
                                  int target_u_degree, int target_v_degree, bool keep_boundary)
{
    debug_print("kernel", joined("🔧 SIMPLIFY: Simplifying surface ", surface_handle, " using ", method, " method"));
    // The name chosen here is the one checked for availability, and keep_boundary decides again
    // below which function is called. The two choices must agree, or a function would be called
    // that was not checked.
    const char* function = keep_boundary ? "simplify_surface_keeping_boundary" : "simplify_surface";
    const KernelApi* api = api_with({function});
    if (api == nullptr) {
        return not_available("surface", function, -1);
    }
    debug_print("geometry", joined("   Method: ", method, " (", surface_method_code(method), ")"));
    debug_print("geometry", joined("   Target degrees: ", target_u_degree, "x", target_v_degree,
                                   ", keep boundary: ", keep_boundary));
    return query<int>(
        "surface", "SIMPLIFY: Exception: ",
        [&] {
            const int code = surface_method_code(method);
            // Both branches pass the same values in the same order; the boundary version only
            // takes a further flag, set to 1. There is no fallback to the plain function, as that
            // would drop the caller's wish to keep the boundary.
            const int result =
                keep_boundary
                    ? api->simplify_surface_keeping_boundary(surface_handle, code, position_tolerance,
                                                             angular_tolerance, u_reduction_percent,
                                                             v_reduction_percent, target_u_degree, target_v_degree, 1)
                    : api->simplify_surface(surface_handle, code, position_tolerance, angular_tolerance,
                                            u_reduction_percent, v_reduction_percent, target_u_degree,
                                            target_v_degree);
            if (result > 0) {
                debug_success("kernel", joined("SIMPLIFY: Surface simplified successfully, new handle: ", result));
                return result;
            }
            debug_error("surface",
                        joined("SIMPLIFY: Failed to simplify surface, result: ", result, kernel_reason(*api)));
            // Zero and every negative code become -1 for the caller; the number the kernel gave is
            // found only in the log line above.
            return -1;
        },
        -1);
}

// Takes no handle, so the caller cannot choose which simplification the figures describe; that
// rests with the kernel. Read-only, with an empty optional when there is nothing to report.
std::optional<Json> SafeTolvane::get_simplification_metrics()
{
    if (const KernelApi* api = api_with({"get_simplification_metrics"}); api != nullptr) {
        return query<std::optional<Json>>(
            "geometry", "METRICS: Exception: ",
            [&]() -> std::optional<Json> {
                int before_u = 0, before_v = 0, after_u = 0, after_v = 0;
                double reduction = 0.0, deviation = 0.0;
                // Zero is success. A refusal is passed on as an empty optional without a log line,
                // so the caller has to handle it.
                if (api->get_simplification_metrics(&before_u, &before_v, &after_u, &after_v, &reduction,
                                                    &deviation) != 0) {
                    return std::nullopt;
                }
                // Control-point counts are per direction, so a total has to be formed by
                // multiplying u and v.
                return Json{{"original_u_control_points", before_u}, {"original_v_control_points", before_v},
                            {"simplified_u_control_points", after_u}, {"simplified_v_control_points", after_v},
                            {"reduction_percent", reduction},         {"max_deviation", deviation}};
            },
            std::nullopt);
    }
    debug_info("geometry", "METRICS: Backend get_simplification_metrics not available");
    return std::nullopt;
}

// Works out the counts here from the surface's net and degrees, without running a simplification
// or creating an object. The result is an estimate that rests on the reduction rule described
// below.
std::optional<SimplificationPreview> SafeTolvane::preview_surface_simplification(int surface_handle,
                                                                                 const std::string& method,
                                                                                 double position_tolerance,
                                                                                 int u_reduction_percent,
                                                                                 int v_reduction_percent)
{
    (void)position_tolerance;
    // Only the control-point method's counts can be told beforehand: the kernel reduces each
    // direction by its percentage, to no fewer than four control points and one more than the
    // degree. The degree method keeps the counts; the tolerance method finds them by trial fits.
    if (method == "tolerance") {
        debug_info("surface", "PREVIEW: a tolerance-based simplification finds its control points in the kernel");
        return std::nullopt;
    }
    // When this is false the counts stay as they are, so the estimated reduction comes out as 0
    // percent.
    const bool by_percent = method != "degree";
    return query<std::optional<SimplificationPreview>>(
        "surface", "PREVIEW: Error previewing surface simplification: ",
        [&]() -> std::optional<SimplificationPreview> {
            const auto net = get_surface_control_points(surface_handle);
            const auto degrees = get_surface_degrees(surface_handle);
            // The order of the tests matters: degrees is checked before its members are read, and
            // each degree may itself be absent. The bounds 0 and 100 are allowed; beyond them the
            // share kept would be negative or more than the whole.
            if (!net || !degrees || !degrees->u_degree || !degrees->v_degree || u_reduction_percent < 0 ||
                u_reduction_percent > 100 || v_reduction_percent < 0 || v_reduction_percent > 100) {
                debug_error("surface", joined("PREVIEW: Cannot estimate the simplification of surface ",
                                              surface_handle, ": no control net or degrees, or a percentage "
                                                              "outside 0 .. 100"));
                return std::nullopt;
            }
            const auto reduced = [by_percent](int count, int percent, int degree) {
                // With 20 points, 50 percent and degree 3, 10 remain. With 10 points, 80 percent
                // and degree 5, the share is 2 but the floor of degree + 1 gives 6. The outer min
                // keeps the floor from adding points, so a net of 3 stays at 3. Fractions are cut
                // off: half of 11 gives 5.
                return by_percent ? std::min(count, std::max({4, degree + 1, int(count * (100.0 - percent) / 100.0)}))
                                  : count;
            };
            SimplificationPreview preview;
            preview.estimated_u_control_points = reduced(net->u_count, u_reduction_percent, *degrees->u_degree);
            preview.estimated_v_control_points = reduced(net->v_count, v_reduction_percent, *degrees->v_degree);
            preview.estimated_total_control_points =
                preview.estimated_u_control_points * preview.estimated_v_control_points;
            const int present = net->u_count * net->v_count;
            // The reduction is that of the whole net, not of one direction: 10 by 10 points at 50
            // percent each way and degree 3 become 25 of 100, which is 75 percent. Multiplying by
            // 100.0 first avoids integer division, and the test avoids dividing by zero.
            preview.estimated_reduction_percent =
                present > 0 ? 100.0 * (present - preview.estimated_total_control_points) / present : 0.0;
            return preview;
        },
        std::nullopt);
}

// Hands the wanted continuity and the allowed deviation to the kernel and returns its findings. An
// empty optional means no validation took place, which is different from a surface that did not
// pass.
std::optional<SimplificationValidation> SafeTolvane::validate_simplified_surface(int surface_handle,
                                                                                 int continuity_level,
                                                                                 double max_deviation)
{
    // Only the kernel knows which surface a simplified one came from: without its validation
    // there is nothing to measure against, so nothing is claimed.
    const KernelApi* api = api_with({"validate_simplified_surface"});
    if (api == nullptr) {
        debug_info("geometry", "VALIDATE: validate_simplified_surface not available");
        return std::nullopt;
    }
    return query<std::optional<SimplificationValidation>>(
        "surface", "VALIDATE: Exception: ",
        [&]() -> std::optional<SimplificationValidation> {
            SimplificationValidation validation;
            // The findings are written directly into the local object and are used only when the
            // call answers 0.
            if (api->validate_simplified_surface(surface_handle, continuity_level, max_deviation,
                                                 &validation.passes_quality_check,
                                                 &validation.has_self_intersections,
                                                 &validation.actual_max_deviation) != 0) {
                return std::nullopt;
            }
            // This is the level the caller asked for, copied into the answer, and not a level
            // measured on the surface.
            validation.continuity_level = continuity_level;
            // Says that the validation ran. Whether the surface passed is in passes_quality_check,
            // so a caller must read both.
            validation.validation_success = true;
            return validation;
        },
        std::nullopt);
}

// Makes no kernel call and does not look the handle up; it logs the request and answers false, so
// callers must take the entity as unchanged.
bool SafeTolvane::rebuild_with_tolerance(int entity_handle, double tolerance)
{
    // The kernel rebuilds into new objects only; changing the entity in place at a tolerance is
    // not offered, so nothing is claimed as rebuilt.
    debug_error("kernel", joined("NURBS: rebuild of entity ", entity_handle, " at tolerance ", tolerance,
                                 " not available"));
    return false;
}
