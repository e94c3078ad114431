#include "gui/viewport_control_point_commit.h"

#include "binding/kernel_handles.h"
#include "binding/safe_tolvane.h"
#include "core/debug_config.h"
#include "entities/entity_lifecycle_manager.h"

#include <map>
#include <string>

using debug_config::debug_warn;

namespace {

// The drawn mesh must follow the new control points; a stale one is only reported.
void regenerate(SafeTolvane& kernel, int handle)
{
    const bool curve = kernel_handles::is_curve(handle);
    const bool done = curve ? kernel.regenerate_curve_tessellation(handle).value_or(false)
                            : kernel.regenerate_surface_tessellation(handle);
    if (!done) {
        debug_warn("control_point", std::string(curve ? "⚠️ Curve" : "⚠️ Surface") +
                                        " tessellation regeneration failed for entity " + std::to_string(handle));
    }
}

} // namespace

bool commit_control_point_moves(SafeTolvane& kernel, EntityLifecycleManager& registry,
                                const ViewportControlPointDrag::Moves& moves)
{
    std::map<int, ViewportControlPointDrag::Moves> by_entity;
    for (const auto& move : moves) {
        by_entity[move.first.first].push_back(move);
    }
    bool all_written = true;
    for (const auto& [handle, entity_moves] : by_entity) {
        const auto entity = registry.entities.find(handle);
        if (entity == registry.entities.end()) {
            debug_warn("control_point", "Entity " + std::to_string(handle) + " not found: its control points stay unchanged");
            all_written = false;
            continue;
        }
        for (const auto& [id, position] : entity_moves) {
            if (!registry.write_control_point(handle, entity->second, id.second, position)) {
                debug_warn("control_point", "⚠️ Control point " + std::to_string(id.second) + " of entity " +
                                                std::to_string(handle) + " could not be written");
                all_written = false;
            }
        }
        regenerate(kernel, handle);
        registry.notify_entity_modified(handle, "control_point");
    }
    return all_written;
}
