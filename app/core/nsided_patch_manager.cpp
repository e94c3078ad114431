/*
 * Fills a hole bounded by three or more curves with surface patches from the geometry kernel and
 * returns the outcome as JSON. A request is validated, its curves are sorted into a loop, the loop
 * is checked for closure, a centre is found and the patches are built around it. Each stage relies
 * on the one before, and the first to fail ends the request with an error text. A separate
 * analysis describes a hole without building anything. The kernel pointer is held from
 * construction on and may be null, so both entry points test it.
 */
#include "core/nsided_patch_manager.h"

#include "binding/safe_tolvane.h"
#include "support/debug_config.h"
#include "support/text_format.h"

#include <array>
#include <exception>

namespace {

// Failures carry an empty "patches" array, so a caller can walk that key without testing for
// success first.
Json failure(const std::string& error) { return {{"success", false}, {"error", error}, {"patches", Json::array()}}; }

// A missing key gives the fallback, but a value of the wrong type throws. parameter_problem
// catches that and turns it into its error text.
double number_or(const Json& params, const char* key, double fallback)
{
    const Json value = json_get(params, key, fallback);
    if (!value.is_number()) {
        throw std::invalid_argument(std::string("\"") + key + "\" is not a number");
    }
    return value.get<double>();
}

constexpr int quad_dominant_minimum_sides = 4;

} // namespace

NSidedPatchManager::NSidedPatchManager(SafeTolvane* kernel_binding, VellaroApplication* application)
    : kernel(kernel_binding), cad_app(application)
{
}

// Returns the first problem found, or nullopt when the request can go ahead. The order matters:
// the list must be known to exist and to be an array before its entries are read.
std::optional<std::string> NSidedPatchManager::parameter_problem(const Json& params)
{
    if (!params.is_object() || !params.contains("boundary_curves")) {
        return "Missing required parameter: boundary_curves";
    }
    const Json& curves = params["boundary_curves"];
    if (!curves.is_array() || curves.size() < 3) {
        return "At least 3 boundary curves required";
    }
    for (const Json& curve : curves) {
        // The type is tested before the value is read. The number 2.0 is refused because JSON
        // holds it as a floating-point value, and 0 is refused as not positive.
        if (!curve.is_number_integer() || curve.get<long long>() <= 0) {
            return "Boundary curve handles must be positive integers: " + text_format::format_value(curve);
        }
    }
    try {
        const double threshold = number_or(params, "quality_threshold", 0.8);
        // Written as a negated range so that an undefined number is refused too: every comparison
        // with it is false. Both limits, 0.1 and 1.0, are accepted.
        if (!(threshold >= 0.1 && threshold <= 1.0)) {
            return "Quality threshold must be between 0.1 and 1.0";
        }
        if (!(number_or(params, "boundary_tolerance", 0.001) > 0.0)) {
            return "Boundary tolerance must be positive";
        }
    } catch (const std::exception& error) {
        return std::string("Parameter validation error: ") + error.what();
    }
    return std::nullopt;
}

Json NSidedPatchManager::create_nsided_patch_network(const Json& params)
{
    if (const auto problem = parameter_problem(params)) {
        return failure(*problem);
    }
    // Comes after the parameter check, so a bad request is reported as such even without a kernel.
    if (kernel == nullptr || !kernel->is_loaded()) {
        return failure("The geometry kernel is not available");
    }
    // Cannot throw for a wrong type here, since parameter_problem has already read the same key.
    const double tolerance = number_or(params, "boundary_tolerance", 0.001);

    // Phase 1: loop order, then the measured check that the loop closes.
    const BoundaryCurveOrder order = kernel->auto_sort_boundary_curves_rbf(params["boundary_curves"]);
    if (!order.success) {
        return failure("Auto-sort failed: " + (order.error.empty() ? std::string("Unknown error") : order.error));
    }
    // From here on the sorted order is used, not the caller's; the result returns it as
    // "boundary_curves".
    const std::vector<int>& loop = order.sorted_curves;
    // The patches follow each curve as it runs, so a curve against the loop cannot be bridged.
    for (std::size_t i = 0; i < loop.size() && i < order.sorted_directions.size(); ++i) {
        // A curve without a direction entry is let through: the loop stops at the shorter of the
        // two lists.
        if (!order.sorted_directions[i]) {
            return failure("Boundary curve " + std::to_string(loop[i]) +
                           " runs against the loop direction; reverse it first");
        }
    }
    const BoundaryLoopValidation closure = kernel->validate_nsided_boundary_loop(loop, tolerance);
    // An error text means the check itself failed; a false "valid" further down means it ran and
    // found the loop open.
    if (!closure.error.empty()) {
        return failure(closure.error);
    }
    const Json boundary_validation = {{"valid", closure.valid},
                                      {"max_gap", closure.max_gap},
                                      {"tolerance", tolerance},
                                      {"curve_count", closure.curve_count},
                                      {"auto_sorted", true},
                                      {"reordering_needed", order.reordering_needed}};
    if (!closure.valid) {
        return failure("The boundary loop does not close: largest gap " + text_format::format_real(closure.max_gap) +
                       " exceeds the tolerance " + text_format::format_real(tolerance));
    }

    // Phase 2: centre.
    std::string center_failure;
    // An empty result comes with its reason in center_failure.
    const auto center = center_point(loop, params, center_failure);
    if (!center) {
        return failure("Failed to calculate center point: " + center_failure);
    }

    // Phase 3: patches.
    const std::string strategy = resolved_strategy(json_get(params, "strategy", "adaptive").is_string()
                                                       ? params.value("strategy", "adaptive")
                                                       : std::string("adaptive"),
                                                   loop);
    // A continuity that is not an integer becomes 1 and a strategy that is not a string becomes
    // "adaptive", whereas a tolerance of the wrong type is refused.
    const int continuity = json_get(params, "boundary_continuity", 1).is_number_integer()
                               ? params.value("boundary_continuity", 1)
                               : 1;
    const std::vector<int> patches = build_patches(strategy, loop, *center, continuity);
    if (patches.empty()) {
        // Read before any further kernel call, so that the text belongs to the failed build.
        // Without a text, the message names the strategy alone.
        const std::string reason = kernel->last_kernel_error();
        return failure("Failed to create patches using " + strategy + " strategy" +
                       (reason.empty() ? std::string() : ": " + reason));
    }

    // Phase 4: the records the registry needs. Only what was measured is reported.
    return {{"success", true},
            {"patches", patch_records(patches)},
            {"center_point", {center->x(), center->y(), center->z()}},
            {"strategy_used", strategy},
            {"boundary_curves", loop},
            {"boundary_validation", boundary_validation},
            {"patch_count", patches.size()},
            {"quality_metrics", {{"patch_count", patches.size()}, {"max_boundary_gap", closure.max_gap}}}};
}

std::optional<Eigen::Vector3d> NSidedPatchManager::center_point(const std::vector<int>& boundary_curves,
                                                                const Json& params, std::string& failure_text)
{
    const auto& library = kernel->library();
    // Asked first, so that a kernel lacking this function gets a message of its own.
    if (!library->has("calculate_nsided_centroid")) {
        failure_text = "the kernel offers no centroid calculation";
        return std::nullopt;
    }
    const auto centroid = kernel->calculate_nsided_centroid(boundary_curves);
    if (!centroid) {
        failure_text = kernel->last_kernel_error();
        return std::nullopt;
    }
    // Any other value, including a misspelt one, gives the plain centroid.
    if (json_get(params, "center_method", "Geometric Centroid") != "Energy Minimization") {
        return centroid;
    }
    const Json iterations = json_get(params, "optimization_iterations", 50);
    // The centroid is passed in with the curves. An iteration count that is not an integer falls
    // back to 50.
    const auto optimized = kernel->optimize_center_point_energy(
        boundary_curves, *centroid, iterations.is_number_integer() ? iterations.get<int>() : 50);
    // The centroid does not stand in for a failed minimisation: the empty result ends the whole
    // request.
    if (!optimized) {
        failure_text = "the energy minimisation found no centre";
    }
    return optimized;
}

// Only two names come out. "adaptive" on five curves with the recommendation "Quad" gives
// "quad_dominant"; the same on three curves gives "triangular", as does any unknown name.
std::string NSidedPatchManager::resolved_strategy(const std::string& requested,
                                                  const std::vector<int>& boundary_curves)
{
    std::string wanted = requested;
    if (wanted == "adaptive") {
        const auto analysis = kernel->analyze_nsided_hole_geometry(boundary_curves);
        // A missing or failed analysis does not stop the request; it counts as a recommendation
        // for triangles.
        wanted = analysis && analysis->success && analysis->recommended_strategy == "Quad" ? "quad_dominant"
                                                                                          : "triangular";
    }
    // Quad-dominant patches need four sides at least; below that the kernel is asked for fans,
    // and the result says so.
    if ((wanted == "quad_dominant" || wanted == "quad") && boundary_curves.size() >= quad_dominant_minimum_sides) {
        return "quad_dominant";
    }
    return "triangular";
}

// Expects a name from resolved_strategy: the short form "quad" would build triangular patches
// here.
std::vector<int> NSidedPatchManager::build_patches(const std::string& strategy, const std::vector<int>& boundary_curves,
                                                   const Eigen::Vector3d& center, int continuity)
{
    return strategy == "quad_dominant" ? kernel->create_nsided_quad_dominant_patches(boundary_curves, center, continuity)
                                       : kernel->create_nsided_triangular_patches(boundary_curves, center, continuity);
}

// Names count from 1 and indices from 0: for handles 41 and 42, the second record has the name
// "NSidedPatch_2", patch_index 1 and total_patches 2.
Json NSidedPatchManager::patch_records(const std::vector<int>& patch_handles)
{
    Json records = Json::array();
    for (std::size_t i = 0; i < patch_handles.size(); ++i) {
        records.push_back({{"handle", patch_handles[i]},
                           {"entity_type", "Surface"},
                           {"surface_type", "NSidedPatch"},
                           {"name", "NSidedPatch_" + std::to_string(i + 1)},
                           {"patch_index", i},
                           {"total_patches", patch_handles.size()}});
    }
    return records;
}

// The curves are taken in the order given, with no sorting, so a closed loop listed out of order
// may be judged differently than by create_nsided_patch_network.
std::optional<Json> NSidedPatchManager::analyze_hole_geometry(const std::vector<int>& boundary_curves,
                                                              double tolerance)
{
    if (boundary_curves.size() < 3 || kernel == nullptr) {
        return std::nullopt;
    }
    const auto analysis = kernel->analyze_nsided_hole_geometry(boundary_curves);
    if (!analysis || !analysis->success) {
        return std::nullopt;
    }
    const BoundaryLoopValidation closure = kernel->validate_nsided_boundary_loop(boundary_curves, tolerance);
    // A failed loop check does not void the analysis. The record then holds "valid" as false and
    // an "error", but no "max_gap", so readers must not count on that key.
    Json validation = closure.error.empty()
                          ? Json{{"valid", closure.valid}, {"max_gap", closure.max_gap}, {"tolerance", tolerance},
                                 {"curve_count", closure.curve_count}}
                          : Json{{"valid", false}, {"error", closure.error}};
    // The kernel's quality estimate depends on the number of sides alone: it is no measurement,
    // so none is reported.
    return Json{{"hole_type", analysis->hole_type},
                {"recommended_strategy", analysis->recommended_strategy},
                {"boundary_count", boundary_curves.size()},
                {"boundary_validation", validation}};
}
