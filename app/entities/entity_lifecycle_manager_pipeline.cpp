#include "entities/entity_lifecycle_manager.h"

#include "binding/kernel_handles.h"
#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "core/debug_config.h"
#include "core/entity_types.h"
#include "core/guarded.h"
#include "entities/entity_actor_builder.h"
#include "entities/vtk_geometry_factory.h"
#include "gui/enhanced_vtk_widget.h"

#include <vtkActor.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>

using debug_config::debug_error;
using debug_config::debug_success;
using debug_config::debug_warn;

namespace {

constexpr double control_sphere_radius = 0.05;
const std::string main_key_suffix;
const std::string control_points_suffix = "_control_points";
const std::string polygon_suffix = "_control_polygon";
const std::string net_suffix = "_control_net";
const std::string nurbs_suffix = "_nurbs_representation";

std::string key_of(int handle, const std::string& suffix) { return std::to_string(handle) + suffix; }

std::function<void(const std::string&)> error_reporter(const std::string& prefix)
{
    return [prefix](const std::string& error) {
        debug_error("kernel", prefix + error);
        guarded::write_stack_trace(error);
    };
}

// Whether an actor key belongs to the handle: its text alone or followed by a suffix.
bool key_belongs_to(const std::string& key, int handle)
{
    const std::string text = std::to_string(handle);
    return key == text || key.starts_with(text + "_");
}

// Polygon of a curve or net of a surface, from the control points the display geometry holds.
vtkSmartPointer<vtkActor> control_structure(const VellaroSafeEntity& entity)
{
    const Json points = json_get(entity.geometry_data, "control_points");
    if (entity_types::is_parametric_surface(entity.type)) {
        return entity_actors::net_actor(points, json_get(entity.geometry_data, "u_count", 0).get<int>(),
                                        json_get(entity.geometry_data, "v_count", 0).get<int>());
    }
    return entity_actors::polyline_actor(points);
}

} // namespace

EntityLifecycleManager::ActorList EntityLifecycleManager::actors_for(const std::string& key) const
{
    const auto found = vtk_actors.find(key);
    return found == vtk_actors.end() ? ActorList{} : found->second;
}

EntityLifecycleManager::ActorList EntityLifecycleManager::all_actors_of(int handle) const
{
    ActorList result;
    for (const auto& [key, actors] : vtk_actors) {
        if (key_belongs_to(key, handle)) {
            result.insert(result.end(), actors.begin(), actors.end());
        }
    }
    return result;
}

void EntityLifecycleManager::add_actors(const std::string& key, const ActorList& actors)
{
    vtk_actors[key] = actors;
    if (vtk_renderer == nullptr) {
        return;
    }
    for (const auto& actor : actors) {
        vtk_renderer->AddActor(actor);
    }
}

void EntityLifecycleManager::render_view()
{
    if (vtk_widget != nullptr) {
        vtk_widget->render();
    }
}

void EntityLifecycleManager::report_failure(const std::string& message)
{
    debug_error("kernel", message);
    if (main_app != nullptr) {
        main_app->log_message("❌ " + message);
    }
}

void EntityLifecycleManager::remove_entity_actors(int handle)
{
    for (auto it = vtk_actors.begin(); it != vtk_actors.end();) {
        if (key_belongs_to(it->first, handle)) {
            for (const auto& actor : it->second) {
                if (vtk_renderer != nullptr) {
                    vtk_renderer->RemoveActor(actor);
                }
            }
            it = vtk_actors.erase(it);
        } else {
            ++it;
        }
    }
    if (vtk_widget != nullptr) {
        vtk_widget->unregister_entity_actor(handle);
    }
    if (const auto found = entities.find(handle); found != entities.end()) {
        found->second.vtk_actor = nullptr;
    }
}

void EntityLifecycleManager::_create_vtk_actor(int handle, VellaroSafeEntity& entity)
{
    if (vtk_renderer == nullptr || vtk_geometry_factory == nullptr) {
        debug_error("ui", "VTK_ACTOR: Prerequisites not met - early return");
        return;
    }
    guarded::run_guarded_void(
        [&] {
            // A handle drawn before keeps no actor of its earlier shape.
            remove_entity_actors(handle);
            const auto actor = vtk_geometry_factory->create_entity_actor(entity);
            if (actor == nullptr) {
                debug_error("kernel", "⚠️ Failed to create VTK actor for " + entity.type + " (Handle: " +
                                          std::to_string(handle) + ")");
                return;
            }
            actor->SetVisibility(entity.visible);
            add_actors(key_of(handle, main_key_suffix), {actor});
            if (vtk_widget != nullptr) {
                // The viewport picks and highlights the actors registered with it.
                vtk_widget->register_entity_actor(handle, actor);
            }
            entity.vtk_actor = actor;
            const bool shown = json_get(entity.properties, "control_points_visible", true) == true &&
                               entity.render_properties.show_control_points;
            if (shown && entity.has_control_points()) {
                ActorList controls =
                    entity_actors::control_point_spheres(json_get(entity.geometry_data, "control_points"),
                                                         control_sphere_radius);
                if (const auto structure = control_structure(entity); structure != nullptr) {
                    const bool surface = entity_types::is_parametric_surface(entity.type);
                    structure->GetProperty()->SetColor(0.5, 0.5, 0.5);
                    add_actors(key_of(handle, surface ? net_suffix : polygon_suffix), {structure});
                    controls.push_back(structure);
                }
                add_actors(key_of(handle, control_points_suffix), controls);
            }
            render_view();
            debug_success("kernel", "VTK actor created for " + entity.type + " (Handle: " + std::to_string(handle) + ")");
        },
        error_reporter("Error creating VTK actor for handle " + std::to_string(handle) + ": "));
}

void EntityLifecycleManager::update_vtk_actor(int handle)
{
    const auto found = entities.find(handle);
    if (found != entities.end()) {
        _create_vtk_actor(handle, found->second);
    }
}

bool EntityLifecycleManager::on_entity_created(int handle, const std::optional<std::string>& entity_type,
                                               const Json& original_data)
{
    if (entities.contains(handle)) {
        debug_warn("kernel", "Entity " + std::to_string(handle) + " already registered - skipping");
        return false;
    }
    return guarded::run_guarded(
        [&] {
            const std::string type = entity_type.value_or(_determine_entity_type(handle));
            if (type == "unknown") {
                report_failure("Handle " + std::to_string(handle) + " names no kernel object");
                return false;
            }
            VellaroSafeEntity entity(type, handle);
            // The dialog's settings first: what the kernel reports afterwards wins.
            _apply_dialog_properties(entity, original_data);
            if (!_extract_and_populate_properties(handle, entity) ||
                !_extract_geometry_data(handle, entity, original_data)) {
                report_failure("Entity " + std::to_string(handle) + " (" + type +
                               ") not registered: its kernel data could not be read");
                return false;
            }
            _register_entity(handle, std::move(entity));
            VellaroSafeEntity& stored = entities.at(handle);
            _create_vtk_actor(handle, stored);
            emit properties_updated(handle, stored.properties);
            emit control_points_updated(handle, true);
            emit viewport_refresh_required();
            emit entity_browser_update_required();
            _save_entity_for_debugging(handle, stored, stored.type);
            emit entity_registered(handle, stored.type);
            return true;
        },
        error_reporter("❌ Error in entity creation for handle " + std::to_string(handle) + ": "), false);
}

bool EntityLifecycleManager::reread_entity(int handle, VellaroSafeEntity& entity)
{
    // Read into a copy so that a failed read leaves the record as it was.
    VellaroSafeEntity fresh = entity;
    if (!_extract_and_populate_properties(handle, fresh) || !_extract_geometry_data(handle, fresh)) {
        report_failure("Entity " + std::to_string(handle) + " could not be read again; it keeps its last shape");
        return false;
    }
    entity = std::move(fresh);
    _create_vtk_actor(handle, entity);
    return true;
}

bool EntityLifecycleManager::on_entity_modified(int handle)
{
    const auto found = entities.find(handle);
    if (found == entities.end()) {
        return on_entity_created(handle);
    }
    return guarded::run_guarded(
        [&] {
            if (!reread_entity(handle, found->second)) {
                return false;
            }
            emit entity_registered(handle, found->second.type);
            emit properties_updated(handle, found->second.properties);
            return true;
        },
        error_reporter("Error updating entity " + std::to_string(handle) + ": "), false);
}

bool EntityLifecycleManager::notify_entity_modified(int handle, const std::string& modification_type)
{
    const auto found = entities.find(handle);
    if (found == entities.end()) {
        return false;
    }
    return guarded::run_guarded(
        [&] {
            if (!reread_entity(handle, found->second)) {
                return false;
            }
            debug_success("kernel", "Entity " + std::to_string(handle) + " redrawn after " + modification_type);
            emit properties_updated(handle, found->second.properties);
            emit viewport_refresh_required();
            return true;
        },
        error_reporter("Error handling modification of entity " + std::to_string(handle) + ": "), false);
}

bool EntityLifecycleManager::delete_entity(int handle)
{
    const auto found = entities.find(handle);
    if (found == entities.end()) {
        return false;
    }
    return guarded::run_guarded(
        [&] {
            remove_entity_actors(handle);
            if (kernel_interface != nullptr) {
                if (kernel_handles::is_curve(handle)) {
                    kernel_interface->delete_curve(handle);
                } else if (kernel_handles::is_surface(handle)) {
                    kernel_interface->delete_surface(handle);
                }
            }
            entities.erase(handle);
            _arc_handles.erase(handle);
            render_view();
            emit entity_deleted(handle);
            return true;
        },
        error_reporter("Error deleting entity " + std::to_string(handle) + ": "), false);
}

bool EntityLifecycleManager::has_nurbs_form(int handle) const
{
    const VellaroSafeEntity* entity = get_entity(handle);
    return entity != nullptr && entity->has_control_points() && json_get(entity->geometry_data, "control_points").is_array();
}

bool EntityLifecycleManager::show_nurbs_representation(int handle)
{
    if (!has_nurbs_form(handle)) {
        debug_warn("kernel", "Entity " + std::to_string(handle) + " has no NURBS form in the kernel");
        return false;
    }
    const auto overlay = control_structure(entities.at(handle));
    if (overlay == nullptr) {
        return false;
    }
    overlay->GetProperty()->SetColor(1.0, 0.5, 0.0);
    overlay->GetProperty()->SetLineWidth(3.0F);
    hide_nurbs_representation(handle);
    add_actors(key_of(handle, nurbs_suffix), {overlay});
    render_view();
    return true;
}

void EntityLifecycleManager::hide_nurbs_representation(int handle)
{
    for (const auto& actor : actors_for(key_of(handle, nurbs_suffix))) {
        if (vtk_renderer != nullptr) {
            vtk_renderer->RemoveActor(actor);
        }
    }
    vtk_actors.erase(key_of(handle, nurbs_suffix));
}
