#include "entities/entity_lifecycle_manager.h"

#include "binding/kernel_handles.h"
#include "binding/safe_tolvane.h"
#include "core/debug_config.h"
#include "core/entity_types.h"
#include "entities/entity_kernel_reader.h"

#include <algorithm>
#include <cctype>

#include <array>

using debug_config::debug_print;
using debug_config::debug_success;
using debug_config::debug_warn;

namespace {

// Kernel curve kind codes (see get_curve_type) by code; 0 is a class the kernel does not name.
std::string curve_type_from_kind(int kind)
{
    static const std::array<const char*, 9> names = {"unknown",       "line",        "circle",
                                                     "bezier_curve",  "bspline_curve", "nurbs_curve",
                                                     "ellipse",       "curve_on_surface", "offset_curve"};
    return kind >= 0 && kind < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(kind)] : "bspline_curve";
}

bool in_range(int handle, int first, int last) { return handle >= first && handle < last; }

} // namespace

bool EntityLifecycleManager::_is_surface_entity(std::string_view entity_type)
{
    static const std::set<std::string, std::less<>> surface_types = {
        "cone",          "cylinder", "revolve_surface", "nurbs_surface", "loft_surface",   "bezier_surface",
        "extrude_surface", "surface", "sphere",         "coons_patch",   "ruled_surface",  "torus",
        "plane",         "trimmed_surface", "swept_surface", "net_surface", "bspline_surface"};
    if (entity_type == entity_types::curve_on_surface) {
        return false;
    }
    std::string lower(entity_type);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return surface_types.contains(lower) || entity_type.ends_with("surface");
}

std::string EntityLifecycleManager::_determine_entity_type(int handle)
{
    const KernelLibrary* library = kernel_interface != nullptr ? kernel_interface->library().get() : nullptr;
    if (library == nullptr) {
        return _get_entity_type_from_handle_range(handle);
    }
    const std::string h = std::to_string(handle);
    if (kernel_handles::is_curve(handle)) {
        if (library->api().get_curve_type == nullptr) {
            debug_warn("kernel", "No Native type identification available for curve " + h);
            return "unknown";
        }
        if (const auto kind = entity_kernel::curve_kind(library->api(), handle)) {
            std::string type = curve_type_from_kind(*kind);
            if (type == "circle" && _arc_handles.contains(handle)) {
                debug_print("kernel", "🌙 Detected arc from creation history: Handle " + h);
                type = "arc";
            }
            debug_print("kernel", "🔧 CURVE_TYPE_MAPPING: Native type " + std::to_string(*kind) + " → Host type '" +
                                      type + "'");
            debug_success("kernel", "Entity type determined from Native backend (integer): " + type + " for handle " + h);
            return type;
        }
        // A curve number the kernel does not hold is no curve.
        debug_warn("kernel", "Curve " + h + " not known to the Native backend");
        return "unknown";
    }
    if (kernel_handles::is_surface(handle)) {
        if (const auto type = kernel_interface->get_surface_type_from_handle(handle); type && !type->empty()) {
            debug_success("kernel", "Surface type determined from Native backend: " + *type + " for handle " +
                                        h);
            return *type;
        }
        debug_warn("kernel", "Using handle range fallback for surface " + h);
        return _get_entity_type_from_handle_range(handle);
    }
    debug_warn("kernel", "Unknown handle range for handle " + h);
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
        debug_print("kernel", "🔧 FALLBACK: No surface type known for handle " + std::to_string(handle) +
                                  ", keeping unknown_surface");
        return "unknown_surface";
    }
    if (in_range(handle, 50000, 60000)) {
        debug_warn("kernel", "LEGACY HANDLE: Handle " + std::to_string(handle) +
                                 " from old fairing system - treating as bspline_surface");
        return "bspline_surface";
    }
    if (in_range(handle, 30000, 40000)) {
        return "bspline_surface";
    }
    if (kernel_handles::is_curve(handle)) {
        if (_arc_handles.contains(handle)) {
            debug_print("kernel", "🌙 Detected arc from creation history: Handle " + std::to_string(handle));
            return "arc";
        }
        return "unknown";
    }
    if (in_range(handle, 10000, 20000)) {
        return "bspline_curve";
    }
    if (in_range(handle, 1000, 3000)) {
        return "point";
    }
    return "unknown";
}
