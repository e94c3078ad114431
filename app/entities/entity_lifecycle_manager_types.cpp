#include "entities/entity_lifecycle_manager.h"

#include "binding/kernel_handles.h"
#include "binding/safe_tolvane.h"
#include "support/debug_config.h"
#include "support/entity_types.h"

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
    if (kernel_interface == nullptr || !kernel_interface->library()) {
        return _get_entity_type_from_handle_range(handle);
    }
    const std::string h = std::to_string(handle);
    // The kernel says what the handle is: its counters have no upper bound, so numbers cannot.
    switch (kernel_interface->handle_kind(handle)) {
    case kernel_handles::HandleKind::curve: {
        const auto kind = kernel_interface->curve_kind(handle);
        if (!kind) {
            debug_warn("kernel", "No Native type identification available for curve " + h);
            return "unknown";
        }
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
    case kernel_handles::HandleKind::surface:
        if (const auto type = kernel_interface->get_surface_type_from_handle(handle); type && !type->empty()) {
            debug_success("kernel", "Surface type determined from Native backend: " + *type + " for handle " + h);
            return *type;
        }
        debug_warn("kernel", "No surface type named by the Native backend for " + h);
        return _get_entity_type_from_handle_range(handle);
    case kernel_handles::HandleKind::point:
        return std::string(entity_types::point);
    case kernel_handles::HandleKind::none:
        break;
    }
    debug_warn("kernel", "Handle " + h + " is not known to the Native backend");
    return "unknown";
}

// Without a name from the kernel only what the application itself knows is used: a creator's
// hint for a surface and the arcs it made. A number alone types nothing.
std::string EntityLifecycleManager::_get_entity_type_from_handle_range(int handle)
{
    if (_arc_handles.contains(handle)) {
        debug_print("kernel", "🌙 Detected arc from creation history: Handle " + std::to_string(handle));
        return "arc";
    }
    if (_entity_type_hint && !_entity_type_hint->empty()) {
        const std::string hint = *_entity_type_hint;
        _entity_type_hint.reset();
        debug_print("kernel", "🎯 Using entity type hint: " + hint + " for handle " + std::to_string(handle));
        return hint;
    }
    return "unknown";
}

void EntityLifecycleManager::follow_kernel_curve_kind(int handle, VellaroSafeEntity& entity)
{
    // Only the analytic kinds can change under an edit (a circle scaled unevenly is an ellipse);
    // every other record keeps the more specific type it was given.
    static const std::set<std::string, std::less<>> analytic = {"line", "circle", "arc", "ellipse"};
    if (!analytic.contains(entity.type) || kernel_interface == nullptr ||
        kernel_interface->handle_kind(handle) != kernel_handles::HandleKind::curve) {
        return;
    }
    const std::string now = _determine_entity_type(handle);
    if (now == "unknown" || now == entity.type) {
        return;
    }
    debug_print("kernel", "🔧 Entity " + std::to_string(handle) + " is now a " + now + " (was a " + entity.type + ")");
    // A name the registry gave after the old type follows the type; a name the user chose stays.
    if (entity.name == _create_enhanced_entity(handle, entity.type).name) {
        entity.name = _create_enhanced_entity(handle, now).name;
    }
    entity.type = now;
}
