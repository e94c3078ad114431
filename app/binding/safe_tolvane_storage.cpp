// Removing curves and surfaces from the kernel's storage.
#include "binding/binding_support.h"
#include "binding/kernel_handles.h"
#include "binding/safe_tolvane.h"

#include <algorithm>

using namespace debug_config;
using binding_support::handle_text;
using binding_support::query;

// The return value depends on the path: the kernel's own result, the number of curves deleted one
// by one, or -1 after an error.
int SafeTolvane::clear_all_curves()
{
    if (!lib) {
        debug_warn("kernel", "Native kernel not available, clearing Host fallback storage");
        curves_storage.clear();
        // Without the library the curves live in curves_storage. The 0 returned here says that the
        // clearing went through, not how many entries were dropped.
        return 0;
    }
    return query<int>(
        "kernel", "Error clearing curves from Native backend: ",
        [&] {
            if (const KernelApi* api = api_with({"clear_all_curves"})) {
                const int result = api->clear_all_curves();
                debug_success("kernel", "Cleared all curves from Native backend: result=" + std::to_string(result));
                return result;
            }
            int removed = 0;
            // One listing of everything the kernel holds, however many there are.
            for (const int handle : get_all_curves(std::max(get_curves_count(), 1))) {
                // delete_curve answers true or false, so each real deletion adds 1, and a handle
                // the kernel refuses is skipped without stopping the loop.
                removed += int(delete_curve(handle));
            }
            debug_success("kernel", "Manually cleared " + std::to_string(removed) + " curves from Native backend");
            return removed;
        },
        -1);
}

// Has its own guard so that an error inside cleanup_all_surfaces ends here as an empty optional.
// Without it the error would reach the outer query and end clear_all_surfaces with -1, before the
// other ways were tried.
std::optional<int> SafeTolvane::clear_surfaces_by_cleanup(const KernelApi& api)
{
    return guarded::run_guarded<std::optional<int>>(
        [&]() -> std::optional<int> {
            const int result = api.cleanup_all_surfaces();
            if (result < 0) {
                debug_error("kernel", "⚠️ Native cleanup_all_surfaces returned error code: " + std::to_string(result) +
                                          ", using fallback");
                return std::nullopt;
            }
            debug_success("kernel", "Cleared all surfaces from Native backend using cleanup_all_surfaces: result=" +
                                        std::to_string(result));
            return result;
        },
        [](const std::string& error) {
            debug_error("surface", "⚠️ Error calling cleanup_all_surfaces: " + error + ", using fallback");
        },
        std::nullopt);
}

// Tries three ways in turn: cleanup_all_surfaces, then clear_all_surfaces, then deleting each
// listed surface. A missing function or a negative code leads on to the next one.
int SafeTolvane::clear_all_surfaces()
{
    if (!lib) {
        debug_warn("kernel", "Native kernel not available, no surfaces to clear");
        return 0;
    }
    return query<int>(
        "kernel", "Error clearing surfaces from Native backend: ",
        [&] {
            // Clearing restarts the surface counter, so multi-patch surfaces must go too, or a new
            // surface could be drawn with an old multi-patch mesh under the same handle.
            delete_multi_patch_surfaces();
            if (const KernelApi* api = api_with({"cleanup_all_surfaces"})) {
                // The test asks whether there is an answer, not whether it is above 0: a cleanup
                // that returns 0 is finished and must not start the fallbacks.
                if (const auto removed = clear_surfaces_by_cleanup(*api)) {
                    return *removed;
                }
            }
            if (const KernelApi* api = api_with({"clear_all_surfaces"})) {
                const int result = api->clear_all_surfaces();
                if (result >= 0) {
                    debug_success("kernel", "Cleared all surfaces from Native backend: result=" + std::to_string(result));
                    return result;
                }
                debug_error("kernel", "⚠️ Native clear_all_surfaces returned error code: " + std::to_string(result) +
                                          ", using fallback");
            }
            int removed = 0;
            // The listing is asked for at least one entry even when the count is 0. delete_surface
            // confirms each removal, so the total holds only surfaces that are really gone.
            for (const int handle : get_all_surfaces(std::max(get_surfaces_count(), 1))) {
                removed += int(delete_surface(handle));
            }
            debug_success("kernel", "Manually cleared " + std::to_string(removed) + " surfaces from Native backend");
            return removed;
        },
        -1);
}

void SafeTolvane::delete_multi_patch_surfaces()
{
    // Probing, deleting and the counter are needed together; if one is missing, nothing is touched
    // and the caller goes on with the ordinary surfaces.
    const KernelApi* api =
        api_with({"get_g2_multi_patch_info", "delete_g2_multi_patch_surface", "debug_get_surface_start_id"});
    if (api == nullptr) {
        return;
    }
    // The kernel lists no multi-patch handles; they take numbers from the surface counter, so ask
    // for each number it has handed out.
    int removed = 0;
    // Read once, before the first deletion, as a fixed upper end. The number itself is not yet
    // handed out, so it is left out: with a first handle of 100 and a counter at 104, handles 100
    // to 103 are tried.
    const int next_surface = api->debug_get_surface_start_id();
    for (int handle = kernel_handles::first_surface; handle < next_surface; ++handle) {
        int patches = 0;
        int faces = 0;
        // The info call serves as a test of the handle: only when it answers 0 is the delete
        // tried, so ordinary surfaces in the same number range are left alone. The patch and face
        // counts are not used further.
        if (api->get_g2_multi_patch_info(handle, &patches, &faces) == 0 &&
            api->delete_g2_multi_patch_surface(handle) == 0) {
            ++removed;
        }
    }
    if (removed > 0) {
        debug_success("kernel", "Removed " + std::to_string(removed) + " multi-patch surfaces");
    }
}

// True means that this call removed the curve. Without the library an unknown handle erases
// nothing and gives false.
bool SafeTolvane::delete_curve(int handle)
{
    if (!lib) {
        return curves_storage.erase(handle) > 0;
    }
    const KernelApi* api = api_with({"delete_curve"});
    if (api == nullptr) {
        debug_warn("kernel", "delete_curve function not available for handle " + handle_text(handle));
        return false;
    }
    return query<bool>("kernel", "Error deleting curve " + handle_text(handle) + ": ",
                       [&] { return api->delete_curve(handle) == 0; });
}

bool SafeTolvane::delete_surface(int handle)
{
    if (!lib) {
        return false;
    }
    const KernelApi* api = api_with({"delete_surface"});
    if (api == nullptr) {
        debug_warn("kernel", "delete_surface function not available for handle " + handle_text(handle));
        return false;
    }
    return query<bool>("kernel", "Error deleting surface " + handle_text(handle) + ": ", [&] {
        // The kernel's delete_surface reports nothing and ignores unknown handles: ask whether the
        // surface was there before and is gone after.
        if (handle_kind(handle) != kernel_handles::HandleKind::surface) {
            // A handle that is no surface beforehand gives false, so deleting the same surface
            // twice answers true and then false.
            return false;
        }
        api->delete_surface(handle);
        return handle_kind(handle) != kernel_handles::HandleKind::surface;
    });
}
