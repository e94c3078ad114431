// The traditional road of RBF N-sided patches: plain boundary curves with their directions go to
// the kernel with the solver options the dialog uses, and the patch's measured fit comes back.
#include "binding/binding_support.h"
#include "binding/safe_tolvane.h"

#include <algorithm>

using namespace binding_support;
using namespace debug_config;

namespace {

// The kernel's smoothing iterations and step, the option it keeps switched on, and its two
// blending factors, as the dialog has always sent them.
constexpr int solver_iterations = 100;
constexpr double solver_step = 1e-06;
constexpr int solver_flag = 1;
constexpr double solver_blend_a = 0.1;
constexpr double solver_blend_b = 0.1;

} // namespace

RbfPatchResult SafeTolvane::create_nsided_patch_rbf(const RbfPatchRequest& request)
{
    RbfPatchResult result;
    const KernelApi* api = api_with({"create_nsided_patch_rbf", "calculate_optimal_spans_rbf"});
    if (api == nullptr) {
        result.error = "RBF N-sided patch creation not available - Native backend not loaded";
        return result;
    }
    const int n = static_cast<int>(request.curves.size());
    std::vector<double> curves(request.curves.begin(), request.curves.end());
    std::vector<int> directions;
    for (int i = 0; i < n; ++i) {
        directions.push_back(i < static_cast<int>(request.forward.size()) && !request.forward[i] ? 0 : 1);
    }
    std::vector<int> continuity(n, request.continuity);
    std::vector<double> weights(n, 1.0);
    return query<RbfPatchResult>(
        "geometry", "Exception in RBF N-sided patch creation: ",
        [&] {
            int u_spans = request.spans;
            int v_spans = request.spans;
            if (request.spans <= 0 &&
                api->calculate_optimal_spans_rbf(curves.data(), n, request.tolerance, &u_spans, &v_spans) != 0) {
                // Too few curves or an unknown one: the build below names the reason.
                u_spans = v_spans = 8;
            }
            NSidedQualityMetrics metrics{};
            std::vector<char> error(1024, '\0');
            int handle = 0;
            result.code = api->create_nsided_patch_rbf(
                curves.data(), n, directions.data(), continuity.data(), weights.data(), u_spans, v_spans,
                std::clamp(request.stiffness, 0.0, 1.0), solver_iterations, solver_step, solver_flag,
                request.tolerance, solver_blend_a, solver_blend_b, request.tolerance, &handle, &metrics, error.data(),
                static_cast<int>(error.size()));
            if (result.code != 0 || handle <= 0) {
                const std::string reason = text_of(error);
                result.error = reason.empty() ? std::string("Unknown error") : reason;
                debug_error("geometry", joined("RBF creation failed with code ", result.code, ": ", result.error));
                return result;
            }
            result.success = true;
            result.surface_handle = handle;
            result.spans = std::max(u_spans, v_spans);
            result.max_deviation = metrics.max_deviation;
            result.meets_tolerance = metrics.meets_tolerances != 0;
            debug_success("kernel", joined("RBF N-sided patch created successfully with handle: ", handle));
            return result;
        },
        failure_of<RbfPatchResult>("Exception in RBF N-sided patch creation"));
}
