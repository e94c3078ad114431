#include "entities/entity_lifecycle_manager.h"

#include "binding/kernel_handles.h"
#include "binding/safe_tolvane.h"
#include "core/debug_config.h"
#include "entities/entity_kernel_reader.h"

#include <array>

using debug_config::debug_print;
using debug_config::debug_success;
using debug_config::debug_warn;

namespace {

// Kernel curve kind codes (see get_curve_type) by code.
std::string curve_type_from_kind(int kind)
{
    static const std::array<const char*, 9> names = {"bspline_curve", "line",        "circle",
                                                     "bezier_curve",  "bspline_curve", "nurbs_curve",
                                                     "ellipse",       "curve_on_surface", "offset_curve"};
    return kind >= 0 && kind < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(kind)] : "bspline_curve";
}

bool in_range(int handle, int first, int last) { return handle >= first && handle < last; }

} // namespace

std::string EntityLifecycleManager::_determine_entity_type(int handle)
{
    const KernelLibrary* library = kernel_interface != nullptr ? kernel_interface->library().get() : nullptr;
    if (library == nullptr) {
        return _get_entity_type_from_handle_range(handle);
    }
    if (kernel_handles::is_curve(handle)) {
        if (const auto kind = entity_kernel::curve_kind(library->api(), handle)) {
            std::string type = curve_type_from_kind(*kind);
            if (type == "circle" && _arc_handles.contains(handle)) {
                debug_print("kernel", "🌙 Detected arc from creation history: Handle " + std::to_string(handle));
                type = "arc";
            }
            debug_success("kernel", "Entity type determined from Native backend (integer): " + type + " for handle " +
                                        std::to_string(handle));
            return type;
        }
        // A curve number the kernel does not hold is no curve.
        debug_warn("kernel", "Curve " + std::to_string(handle) + " not known to the kernel");
        return "unknown";
    }
    if (kernel_handles::is_surface(handle)) {
        if (const auto type = kernel_interface->get_surface_type_from_handle(handle); type && !type->empty()) {
            debug_success("kernel", "Surface type determined from Native backend: " + *type + " for handle " +
                                        std::to_string(handle));
            return *type;
        }
        debug_warn("kernel", "Using handle range fallback for surface " + std::to_string(handle));
        return _get_entity_type_from_handle_range(handle);
    }
    debug_warn("kernel", "Unknown handle range for handle " + std::to_string(handle));
    return _get_entity_type_from_handle_range(handle);
}

std::string EntityLifecycleManager::_get_entity_type_from_handle_range(int handle)
{
    if (kernel_handles::is_surface(handle)) {
        if (_entity_type_hint && !_entity_type_hint->empty()) {
            const std::string hint = *_entity_type_hint;
            _entity_type_hint.reset();
            debug_print("kernel", "🎯 Using entity type hint: " + hint + " for handle " + std::to_string(handle));
            return hint;
        }
        return "unknown_surface";
    }
    if (in_range(handle, 50000, 60000) || in_range(handle, 30000, 40000)) {
        return "bspline_surface";
    }
    if (kernel_handles::is_curve(handle)) {
        return _arc_handles.contains(handle) ? "arc" : "unknown";
    }
    if (in_range(handle, 10000, 20000)) {
        return "bspline_curve";
    }
    if (in_range(handle, 1000, 3000)) {
        return "point";
    }
    return "unknown";
}
