// What a handle is, as the kernel's registries say.
#include "binding/safe_tolvane.h"

#include "support/debug_config.h"
#include "support/guarded.h"

using kernel_handles::HandleKind;

// Tries curve first, then surface and point in an order chosen by the number. A handle that
// nothing recognises, or an error on the way, gives none.
HandleKind SafeTolvane::handle_kind(int handle) const
{
    if (!lib) {
        // Without the library only the local curve and point stores can be asked, so surface is
        // not a possible answer here.
        if (curves_storage.contains(handle)) {
            return HandleKind::curve;
        }
        return point_storage.contains(handle) ? HandleKind::point : HandleKind::none;
    }
    const KernelApi& api = lib->api();
    return guarded::run_guarded<HandleKind>(
        [&] {
            // Each function pointer is tested before use, so a kernel lacking one simply skips
            // that question. A type of 0 still counts as a curve; negative means it is not one.
            if (api.get_curve_type != nullptr && api.get_curve_type(handle) >= 0) {
                return HandleKind::curve;
            }
            const auto is_surface = [&] {
                std::vector<char> name(64, '\0');
                // Only the return value matters; the name written to the buffer is discarded. The
                // size passed tells the kernel how much room it has.
                if (api.get_surface_type_c != nullptr &&
                    api.get_surface_type_c(handle, name.data(), static_cast<int>(name.size())) >= 0) {
                    return true;
                }
                int patches = 0;
                int faces = 0;
                // A second chance for surfaces the type query does not recognise; the two counts
                // are required by the call and ignored.
                return api.get_g2_multi_patch_info != nullptr &&
                       api.get_g2_multi_patch_info(handle, &patches, &faces) == 0;
            };
            const auto is_point = [&] {
                double x = 0.0;
                double y = 0.0;
                double z = 0.0;
                return api.get_point_coordinates != nullptr && api.get_point_coordinates(handle, &x, &y, &z) == 0;
            };
            // Both questions are asked when needed; the number only chooses which comes first.
            if (handle < kernel_handles::first_curve) {
                return is_point() ? HandleKind::point : is_surface() ? HandleKind::surface : HandleKind::none;
            }
            return is_surface() ? HandleKind::surface : is_point() ? HandleKind::point : HandleKind::none;
        },
        [&](const std::string& error) {
            debug_config::debug_error("kernel", "Error identifying handle " + std::to_string(handle) + ": " + error);
        },
        HandleKind::none);
}
