// The curve editing dialogs' calls: each new curve's handle or the kernel's own code comes back
// unchanged, because the dialogs tell the user the code and the kernel's reason for it.
#include "binding/binding_support.h"
#include "binding/safe_tolvane.h"

#include <array>

using binding_support::joined;
using binding_support::query;

namespace {

// What one kernel editing call answers; -1 when the library lacks `function` or the call failed.
template <typename Call>
int edited(const KernelApi* api, std::string_view function, const std::string& failure, Call&& call)
{
    // Tested before the call because the lambda receives the table by reference, so a null pointer
    // must not get past this point.
    if (api == nullptr) {
        debug_config::debug_warn("kernel", joined(function, " function not available in Native kernel"));
        return -1;
    }
    // Whatever the kernel answers is returned as it is, negative codes included. The final -1 is
    // used only when the call itself fails.
    return query<int>("curve", failure, [&] { return call(*api); }, -1);
}

} // namespace

// The pattern of the editing calls below: api_with looks the function up, edited handles its
// absence, and the lambda makes the call. The function's name appears in the lookup, in the
// warning text and as the member called, and the three must stay the same. The arguments are not
// checked here, so judging the length or type is left to the kernel.
int SafeTolvane::extend_curve(int curve_handle, double length, bool at_start, int extension_type)
{
    return edited(api_with({"extend_curve"}), "extend_curve", joined("Error extending curve ", curve_handle, ": "),
                  [&](const KernelApi& api) {
                      return api.extend_curve(curve_handle, length, at_start, extension_type);
                  });
}

// The failure text names both curves, since either one may be the cause. The order of the two
// handles is kept as the caller gave it.
int SafeTolvane::create_blend_curve(int first_curve, int second_curve, double blend_length, int continuity)
{
    return edited(api_with({"create_blend_curve"}), "create_blend_curve",
                  joined("Error blending curves ", first_curve, " and ", second_curve, ": "),
                  [&](const KernelApi& api) {
                      return api.create_blend_curve(first_curve, second_curve, blend_length, continuity);
                  });
}

// Shares its failure text with join_curves_advanced, so an error logged during the call does not
// show which of the two ran.
int SafeTolvane::join_curves_c0(int first_curve, int second_curve, double tolerance)
{
    return edited(api_with({"join_curves_c0"}), "join_curves_c0",
                  joined("Error joining curves ", first_curve, " and ", second_curve, ": "),
                  [&](const KernelApi& api) { return api.join_curves_c0(first_curve, second_curve, tolerance); });
}

// Needs its own kernel function and does not fall back to join_curves_c0 when that is missing; the
// answer is then -1. The two tolerances are neighbouring doubles, so swapping them would still
// compile.
int SafeTolvane::join_curves_advanced(int first_curve, int second_curve, int continuity, double tolerance,
                                      double angular_tolerance, bool auto_extend)
{
    return edited(api_with({"join_curves_advanced"}), "join_curves_advanced",
                  joined("Error joining curves ", first_curve, " and ", second_curve, ": "),
                  [&](const KernelApi& api) {
                      return api.join_curves_advanced(first_curve, second_curve, continuity, tolerance,
                                                      angular_tolerance, auto_extend);
                  });
}

// Takes no tolerance, unlike create_offset_curve, and calls a different kernel function. Both use
// the same failure text.
int SafeTolvane::create_curve_normal_offset(int curve_handle, double distance)
{
    return edited(api_with({"create_curve_normal_offset"}), "create_curve_normal_offset",
                  joined("Error offsetting curve ", curve_handle, ": "),
                  [&](const KernelApi& api) { return api.create_curve_normal_offset(curve_handle, distance); });
}

// Distance and tolerance are both doubles passed by position, so their order must follow the
// kernel's signature.
int SafeTolvane::create_offset_curve(int curve_handle, double distance, double tolerance)
{
    return edited(api_with({"create_offset_curve"}), "create_offset_curve",
                  joined("Error offsetting curve ", curve_handle, ": "),
                  [&](const KernelApi& api) { return api.create_offset_curve(curve_handle, distance, tolerance); });
}

// The count is handed over as given; zero or a negative number is not filtered out here.
int SafeTolvane::refine_curve_knots(int curve_handle, int knot_count)
{
    return edited(api_with({"refine_curve_knots"}), "refine_curve_knots",
                  joined("Error refining the knots of curve ", curve_handle, ": "),
                  [&](const KernelApi& api) { return api.refine_curve_knots(curve_handle, knot_count); });
}

// The callback and the user pointer go to the kernel untouched, and this method neither reads nor
// keeps them. Whatever user points to must stay alive at least until the call returns, because the
// callback may run during it.
int SafeTolvane::rebuild_curve_with_progress(int curve_handle, int degree, int control_points,
                                             tolvane_progress_callback progress, void* user)
{
    return edited(api_with({"rebuild_curve_with_progress"}), "rebuild_curve_with_progress",
                  joined("Error rebuilding curve ", curve_handle, ": "), [&](const KernelApi& api) {
                      return api.rebuild_curve_with_progress(curve_handle, degree, control_points, progress, user);
                  });
}

// Forwards sixteen values by position, many of them neighbouring doubles or ints, so a swapped
// pair would compile without a warning. When adding or moving a setting, change the signature and
// the kernel call together.
int SafeTolvane::fair_curve_advanced_with_progress(int curve_handle, int algorithm_type, double smoothness_weight,
                                                   double fairness_weight, double length_preservation,
                                                   int max_iterations, int boundary_condition_type,
                                                   double convergence_tolerance, double position_tolerance,
                                                   bool preserve_endpoints, bool maintain_tangency,
                                                   double laplacian_weight, double max_curvature_change,
                                                   bool remove_inflections, tolvane_progress_callback progress,
                                                   void* user)
{
    return edited(api_with({"fair_curve_advanced_with_progress"}), "fair_curve_advanced_with_progress",
                  joined("Error fairing curve ", curve_handle, ": "), [&](const KernelApi& api) {
                      // The three bool settings are written out as 1 or 0 for the kernel. The
                      // Laplacian weight sits between the tangency flag and the curvature limit,
                      // not beside the other weights.
                      return api.fair_curve_advanced_with_progress(
                          curve_handle, algorithm_type, smoothness_weight, fairness_weight, length_preservation,
                          max_iterations, boundary_condition_type, convergence_tolerance, position_tolerance,
                          preserve_endpoints ? 1 : 0, maintain_tangency ? 1 : 0, laplacian_weight,
                          max_curvature_change, remove_inflections ? 1 : 0, progress, user);
                  });
}

// Does not go through edited, because the answer is a struct with a count and the piece handles
// instead of a single int.
CurveSplitPieces SafeTolvane::split_curve_by_sampling(int curve_handle, double fraction)
{
    const KernelApi* api = api_with({"split_curve_by_sampling"});
    if (api == nullptr) {
        debug_config::debug_warn("kernel", "split_curve_by_sampling function not available in Native kernel");
        // A missing function gives a default-built result, so no piece handles from the kernel are
        // in it.
        return {};
    }
    return query<CurveSplitPieces>("curve", joined("Error cutting curve ", curve_handle, ": "), [&] {
        // The kernel cuts at one fraction only.
        const std::array<double, 1> fractions{fraction};
        CurveSplitPieces split;
        // The 1 is the number of fractions in the array and must match its size. The kernel writes
        // the handles into pieces, and its return value is stored in count without being checked.
        split.count = api->split_curve_by_sampling(curve_handle, fractions.data(), 1, split.pieces.data());
        return split;
    });
}

// An estimate is returned only when the kernel answers 0. A missing function and a refusal both
// give an empty result, and only the missing function is logged by this method.
std::optional<CurveSimplificationEstimate> SafeTolvane::get_curve_simplification_info(int curve_handle,
                                                                                       double tolerance)
{
    const KernelApi* api = api_with({"get_curve_simplification_info"});
    if (api == nullptr) {
        debug_config::debug_warn("kernel", "get_curve_simplification_info function not available in Native kernel");
        return std::nullopt;
    }
    return query<std::optional<CurveSimplificationEstimate>>(
        "curve", joined("Error estimating the simplification of curve ", curve_handle, ": "),
        [&]() -> std::optional<CurveSimplificationEstimate> {
            CurveSimplificationEstimate estimate;
            // The kernel fills the five fields through pointers, in the order current control
            // points, current knots, estimated control points, estimated knots, reduction.
            if (api->get_curve_simplification_info(curve_handle, tolerance, &estimate.control_points, &estimate.knots,
                                                   &estimate.estimated_control_points, &estimate.estimated_knots,
                                                   &estimate.reduction_percent) != 0) {
                // Drops the whole estimate, so fields the kernel may have filled before failing
                // never reach the caller.
                return std::nullopt;
            }
            return estimate;
        });
}
