/*
 * Groups a finished drag's moves by entity and writes each point through the registry, sorting
 * every move into accepted or refused. After an entity's points are written, the outcome decides
 * its display: one accepted point is enough for a tessellation rebuild and a change notice, while
 * none at all only resets the actor. The caller gets both lists back, ordered by entity handle
 * rather than by the order of the drag.
 */
#include "gui/viewport_control_point_commit.h"

#include "binding/safe_tolvane.h"
#include "support/debug_config.h"
#include "support/entity_types.h"
#include "entities/entity_lifecycle_manager.h"

#include <map>
#include <string>

using debug_config::debug_warn;

namespace {

// The drawn mesh must follow the new control points; a stale one is only reported.
void regenerate(SafeTolvane& kernel, int handle, bool curve)
{
    // The curve call can come back without a value, which counts as a failure here just like
    // false.
    const bool done = curve ? kernel.regenerate_curve_tessellation(handle).value_or(false)
                            : kernel.regenerate_surface_tessellation(handle);
    if (!done) {
        debug_warn("control_point", std::string(curve ? "⚠️ Curve" : "⚠️ Surface") +
                                        " tessellation regeneration failed for entity " + std::to_string(handle));
    }
}

} // namespace

ControlPointCommit commit_control_point_moves(SafeTolvane& kernel, EntityLifecycleManager& registry,
                                              const ViewportControlPointDrag::Moves& moves)
{
    std::map<int, ViewportControlPointDrag::Moves> by_entity;
    for (const auto& move : moves) {
        // Moves (7,0), (3,2), (7,1) become 3: [(3,2)] and 7: [(7,0), (7,1)], so order within an
        // entity is kept.
        by_entity[move.first.first].push_back(move);
    }
    ControlPointCommit commit;
    for (const auto& [handle, entity_moves] : by_entity) {
        const auto entity = registry.entities.find(handle);
        if (entity == registry.entities.end()) {
            debug_warn("control_point", "Entity " + std::to_string(handle) + " not found: its control points stay unchanged");
            commit.refused.insert(commit.refused.end(), entity_moves.begin(), entity_moves.end());
            continue;
        }
        bool any_written = false;
        for (const auto& move : entity_moves) {
            const bool written = registry.write_control_point(handle, entity->second, move.first.second, move.second);
            (written ? commit.accepted : commit.refused).push_back(move);
            any_written = any_written || written;
        }
        // Rebuilding and announcing wait until all of the entity's points are written, so a drag
        // of ten points costs one rebuild.
        if (any_written) {
            regenerate(kernel, handle, entity_types::is_parametric_curve(entity->second.type));
            registry.notify_entity_modified(handle, "control_point");
        } else {
            // The spheres were dragged away from a model that did not change: put them back.
            registry.update_vtk_actor(handle);
        }
    }
    return commit;
}
