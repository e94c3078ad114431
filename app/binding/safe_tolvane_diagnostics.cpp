// Checks that the kernel answers, the kernel's own printouts of curves-on-surface, and its saved curves.
#include "binding/binding_support.h"
#include "binding/safe_tolvane.h"

#include <array>

using namespace debug_config;
using binding_support::query;

// This check writes to the kernel: it creates a real line from (0,0,0) to (1,1,1) and passes when
// the answer is positive. A library without create_curve_line gives false with no message from
// this method.
bool SafeTolvane::test_integration()
{
    const KernelApi* api = api_with({"create_curve_line"});
    if (api == nullptr) {
        return false;
    }
    return query<bool>("geometry", "⚠️ Integration test failed: ",
                       [&] { return api->create_curve_line(0.0, 0.0, 0.0, 1.0, 1.0, 1.0) > 0; });
}

bool SafeTolvane::inspect_cos_curve(int cos_handle)
{
    const KernelApi* api = api_with({"inspect_cos_curve"});
    if (api == nullptr) {
        debug_error("kernel", "COS inspection not available - function not found in Native library");
        return false;
    }
    // Success here is code 0, the opposite of the creators, where 0 or less is a refusal.
    return query<bool>("kernel", "Error inspecting COS curve " + binding_support::handle_text(cos_handle) + ": ",
                       [&] { return api->inspect_cos_curve(cos_handle) == 0; });
}

int SafeTolvane::print_all_cos_curves()
{
    const KernelApi* api = api_with({"print_all_cos_curves"});
    if (api == nullptr) {
        debug_error("kernel", "COS inspection not available - function not found in Native library");
        return 0;
    }
    // The kernel's number is handed on unchanged. A 0 may also mean that the function is not in
    // the library, which the error logged above tells apart.
    return query<int>("curve", "Error printing COS curves: ", [&] { return api->print_all_cos_curves(); });
}

KernelCodeText SafeTolvane::save_modified_curves_debug(const std::vector<int>& curve_handles, double scale)
{
    const KernelApi* api = api_with({"save_modified_curves_debug"});
    if (api == nullptr) {
        return {};
    }
    return query<KernelCodeText>("kernel", "Error saving curves for inspection: ", [&] {
        std::array<char, 256> path{};
        KernelCodeText saved;
        // The curve count comes from the vector itself, so an empty list reaches the kernel as a
        // count of 0.
        saved.code = api->save_modified_curves_debug(curve_handles.data(), int(curve_handles.size()), path.data(),
                                                     scale);
        // The text is filled whatever the code says, so callers judge the outcome by the code.
        saved.text = path.data();
        return saved;
    });
}
