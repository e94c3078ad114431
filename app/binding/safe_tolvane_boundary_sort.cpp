// Loop order of the boundary curves a user picked for a patch.
#include "binding/binding_support.h"
#include "binding/safe_tolvane.h"

#include "support/text_format.h"

#include <cmath>

using namespace debug_config;

namespace {

// Checks the picked curve handles, asks the kernel to arrange them into a closed loop and reports
// the order, the directions and whether anything moved. Each refusal, from a missing library to a
// bad handle or a kernel error code, comes back as an order carrying an error text. An exception
// takes the same form: the error handler stores its message, and the final return wraps it.
BoundaryCurveOrder refusal(std::string error)
{
    BoundaryCurveOrder order;
    order.error = std::move(error);
    return order;
}

// The type tests come first so that strings, nulls and arrays never reach the conversion to
// double. Zero and negative numbers are rejected.
bool is_valid_handle(const Json& value)
{
    return value.is_number() && !value.is_boolean() && value.get<double>() > 0.0;
}

} // namespace

BoundaryCurveOrder SafeTolvane::auto_sort_boundary_curves_rbf(const Json& boundary_curves)
{
    // Declared outside both lambdas because the error handler writes it and the last line reads
    // it.
    std::string failure;
    auto answer = guarded::run_guarded<std::optional<BoundaryCurveOrder>>(
        [&]() -> BoundaryCurveOrder {
            debug_print("curve", "🔍 AUTO_SORT DEBUG: Starting with curves: " + text_format::format_value(boundary_curves));
            if (!lib) {
                debug_error("file_io", "AUTO_SORT DEBUG: No library loaded");
                return refusal("Library not loaded");
            }
            const KernelApi* api = api_with({"auto_sort_boundary_curves_rbf"});
            if (api == nullptr) {
                debug_error("geometry", "AUTO_SORT DEBUG: Function not available");
                return refusal("RBF curve sorting not available");
            }
            if (!boundary_curves.is_array() || boundary_curves.empty()) {
                return refusal("No boundary curves provided");
            }
            const int count = static_cast<int>(boundary_curves.size());
            if (count < 3) {
                return refusal("Need at least 3 curves for sorting");
            }
            debug_print("curve", "🔍 AUTO_SORT DEBUG: Processing " + std::to_string(count) + " curves");
            std::vector<double> curves;
            for (const Json& value : boundary_curves) {
                if (!is_valid_handle(value)) {
                    // Every earlier value was pushed, so the size of curves is the index of the
                    // current one: for 5, 7, "a" the message says index 2. One bad entry refuses
                    // the whole list.
                    return refusal("Invalid curve handle at index " + std::to_string(curves.size()) + ": " +
                                   text_format::format_value(value));
                }
                curves.push_back(value.get<double>());
            }
            debug_print("kernel", "🔍 AUTO_SORT DEBUG: All curve handles validated");

            std::vector<double> sorted(curves.size(), 0.0);
            std::vector<int> directions(curves.size(), 0);
            int sorted_flag = 0;
            debug_print("kernel", "🔍 AUTO_SORT DEBUG: About to call Native smart loop detection function");
            const int result =
                api->auto_sort_boundary_curves_rbf(curves.data(), count, sorted.data(), directions.data(), &sorted_flag);
            debug_print("kernel", "🔍 AUTO_SORT DEBUG: Native function returned: " + std::to_string(result));
            if (result != 0) {
                debug_error("kernel", "⚠️ AUTO_SORT DEBUG: Native function failed with code " + std::to_string(result));
                return refusal("RBF curve sorting failed with code " + std::to_string(result));
            }
            BoundaryCurveOrder order;
            // A result of 0 only means the call ran; this flag says whether a loop was found.
            // Without one, the order is still filled in below beside the error.
            order.success = sorted_flag != 0;
            if (!order.success) {
                order.error = "No closed loop found through the boundary curves";
            }
            for (std::size_t i = 0; i < sorted.size(); ++i) {
                order.sorted_curves.push_back(static_cast<int>(std::trunc(sorted[i])));
                order.sorted_directions.push_back(directions[i] != 0);
                // Compares position by position and stays true after the first difference: 4, 9, 6
                // sorted to 4, 6, 9 sets it at index 1. A changed direction alone does not set it.
                order.reordering_needed = order.reordering_needed || sorted[i] != curves[i];
            }
            return order;
        },
        [&](const std::string& error) {
            debug_error("geometry", "AUTO_SORT DEBUG: Exception caught: " + error);
            guarded::write_stack_trace(error);
            failure = error;
        },
        std::nullopt);
    // An empty answer means an exception was caught, since every normal path returns an order.
    return answer ? *answer : refusal("Exception in auto_sort_boundary_curves_rbf: " + failure);
}
