/*
 * Keeps the entity records in a map by kernel handle and the actors drawn for them in separate
 * maps by text key. Lookups and type filters hand out pointers into the record map, while changes
 * to visibility or a full clear update the stored state first and then emit a signal, so listeners
 * see the new state. The kernel, renderer and view are held as plain pointers that the destructor
 * does not delete, so they must outlive their use here. The drawing factory exists only after
 * setup_vtk_integration has run.
 */
#include "entities/entity_lifecycle_manager.h"

#include "support/debug_config.h"
#include "support/entity_types.h"
#include "entities/vtk_geometry_factory.h"
#include "entities/entity_view.h"

#include <vtkActor.h>
#include <vtkRenderer.h>

using debug_config::debug_print;
using debug_config::debug_success;

EntityLifecycleManager::EntityLifecycleManager(SafeTolvane* kernel, QObject* parent)
    : QObject(parent)
    , kernel_interface(kernel)
    , safe_kernel(kernel)
{
    debug_success("kernel", "EntityLifecycleManager initialized with kernel interface: SafeTolvane");
}

// Defined here because the unique_ptr member needs the complete VTKGeometryFactory type to destroy
// it, and the header only declares that class.
EntityLifecycleManager::~EntityLifecycleManager() = default;

void EntityLifecycleManager::set_user_log(std::function<void(const std::string& message)> log)
{
    user_log = std::move(log);
    debug_success("geometry", "EntityLifecycleManager linked to the user log");
}

void EntityLifecycleManager::set_safe_kernel(SafeTolvane* kernel)
{
    safe_kernel = kernel;
    kernel_interface = kernel;
    debug_success("kernel", "EntityLifecycleManager linked to safe kernel: SafeTolvane");
}

void EntityLifecycleManager::setup_vtk_integration(vtkRenderer* renderer, EntityView* widget)
{
    debug_print("geometry", "🔧 Setting up VTK integration: renderer", renderer != nullptr, "widget",
                widget != nullptr);
    vtk_renderer = renderer;
    vtk_widget = widget;
    // The factory is given the kernel pointer held at this moment, and replaces any earlier
    // factory.
    vtk_geometry_factory = std::make_unique<VTKGeometryFactory>(kernel_interface);
    debug_success("geometry", "VTK integration ready");
}

std::size_t EntityLifecycleManager::clear_all_entities()
{
    const std::size_t count = entities.size();
    // The view is told first, while the handles can still be read from `entities`.
    if (vtk_widget != nullptr) {
        for (const auto& [handle, entity] : entities) {
            vtk_widget->unregister_entity_actor(handle);
            vtk_widget->unregister_control_point_actors(handle);
        }
    }
    // Actors from all keys go into one list, so that take_out_of_view can deal once with an actor
    // kept under several keys.
    ActorList kept;
    for (const auto& [key, actors] : vtk_actors) {
        kept.insert(kept.end(), actors.begin(), actors.end());
    }
    take_out_of_view(kept);
    vtk_actors.clear();
    // Direction sets live outside `vtk_actors` and are found by handle, so this must come before
    // the records are cleared.
    for (const auto& [handle, entity] : entities) {
        remove_direction_sets(handle);
    }
    entities.clear();
    emit entities_cleared();
    return count;
}

void EntityLifecycleManager::_register_entity(int handle, VellaroSafeEntity entity)
{
    // Copied before the move below, since the log line still needs the type afterwards.
    const std::string type = entity.type;
    // A record already held under this handle is overwritten in place, so pointers to it stay
    // valid but show the new contents.
    entities.insert_or_assign(handle, std::move(entity));
    debug_print("kernel", "📝 Registered entity: Handle " + std::to_string(handle) + " as " + type);
}

const VellaroSafeEntity* EntityLifecycleManager::get_entity(int handle) const
{
    const auto found = entities.find(handle);
    // The pointer leads into the map and is good only until that record is erased or the registry
    // is cleared.
    return found == entities.end() ? nullptr : &found->second;
}

Json EntityLifecycleManager::get_entity_properties(int handle) const
{
    const VellaroSafeEntity* entity = get_entity(handle);
    return entity != nullptr ? entity->properties : Json::object();
}

EntityLifecycleManager::EntityList
EntityLifecycleManager::entities_matching(const std::set<std::string, std::less<>>& types) const
{
    // Filled in ascending handle order, because the map is sorted by handle; the pointers have the
    // same lifetime as those from get_entity.
    EntityList result;
    for (const auto& [handle, entity] : entities) {
        if (types.contains(entity.type)) {
            result.emplace_back(handle, &entity);
        }
    }
    return result;
}

EntityLifecycleManager::EntityList EntityLifecycleManager::get_entities_by_type(const std::string& entity_type) const
{
    return entities_matching({entity_type});
}

EntityLifecycleManager::EntityList EntityLifecycleManager::get_bspline_entities() const
{
    // Curves and surfaces come back mixed in handle order, not grouped by type.
    return entities_matching({std::string(entity_types::bspline_curve), std::string(entity_types::bspline_surface)});
}

EntityLifecycleManager::EntityList EntityLifecycleManager::get_bezier_entities() const
{
    return entities_matching({std::string(entity_types::bezier_curve), std::string(entity_types::bezier_surface)});
}

void EntityLifecycleManager::update_entity_visibility(int handle, bool visible)
{
    const auto found = entities.find(handle);
    if (found == entities.end()) {
        return;
    }
    found->second.visible = visible;
    // The entity's drawing and its overlays show or hide together.
    set_actors_visibility(handle, visible);
    // Sent even when the flag already had this value; an unknown handle returns earlier and sends
    // nothing.
    emit viewport_refresh_required();
}

void EntityLifecycleManager::mark_handle_as_arc(int handle)
{
    // Marking a handle twice changes nothing, and the handle need not be registered yet.
    _arc_handles.insert(handle);
    debug_print("kernel", "🌙 Marked handle " + std::to_string(handle) + " as arc");
}
