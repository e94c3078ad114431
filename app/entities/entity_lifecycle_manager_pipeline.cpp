#include "entities/entity_lifecycle_manager.h"

#include "binding/kernel_handles.h"
#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "core/debug_config.h"
#include "core/entity_types.h"
#include "core/guarded.h"
#include "core/text_format.h"
#include "entities/actor_tags.h"
#include "entities/entity_actor_builder.h"
#include "entities/vtk_geometry_factory.h"
#include "gui/enhanced_vtk_widget.h"

#include <vtkActor.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>

#include <algorithm>

using debug_config::debug_error;
using debug_config::debug_print;
using debug_config::debug_success;
using debug_config::debug_warn;

namespace {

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

std::function<void(const std::string&)> EntityLifecycleManager::shown_error_reporter(const std::string& prefix)
{
    return [this, prefix](const std::string& error) {
        guarded::write_stack_trace(error);
        report_failure(prefix + error);
    };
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
        vtk_widget->unregister_control_point_actors(handle);
    }
    if (const auto found = entities.find(handle); found != entities.end()) {
        found->second.vtk_actor = nullptr;
    }
}

void EntityLifecycleManager::add_control_actors(int handle, const ActorList& controls)
{
    for (const auto& actor : controls) {
        if (actor_tags::flag(actor, actor_tags::IS_CONTROL_NET)) {
            add_actors(key_of(handle, net_suffix), {actor});
        } else if (actor_tags::flag(actor, actor_tags::IS_CONTROL_POLYGON)) {
            add_actors(key_of(handle, polygon_suffix), {actor});
        } else if (const auto id = actor_tags::control_point_id(actor); id && vtk_widget != nullptr) {
            // Registered spheres can be picked and dragged in the viewport.
            vtk_widget->register_control_point_actor(handle, id->second, actor);
        }
    }
    add_actors(key_of(handle, control_points_suffix), controls);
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
                add_control_actors(handle, VTKGeometryFactory::create_control_point_actors(entity));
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
            const bool given = entity_type.has_value() && !entity_type->empty();
            const std::string type = given ? *entity_type : _determine_entity_type(handle);
            if (type == "unknown") {
                report_failure("Handle " + std::to_string(handle) + " names no kernel object");
                return false;
            }
            VellaroSafeEntity entity = _create_enhanced_entity(handle, type);
            // The dialog's settings first: what the kernel reports afterwards wins.
            _apply_dialog_properties(entity, original_data);
            _preserve_original_entity_data(handle, entity);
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
            _trigger_ui_updates(handle, stored);
            _save_entity_for_debugging(handle, stored, stored.type);
            emit entity_registered(handle, stored.type);
            return true;
        },
        shown_error_reporter("Error processing entity " + std::to_string(handle) + ": "), false);
}

VellaroSafeEntity EntityLifecycleManager::_create_enhanced_entity(int handle, const std::string& entity_type) const
{
    // "bspline_curve" and 20001 give "Bspline Curve 20001".
    std::string words = entity_type;
    std::replace(words.begin(), words.end(), '_', ' ');
    return VellaroSafeEntity(entity_type, handle, text_format::title_case(words) + " " + std::to_string(handle));
}

void EntityLifecycleManager::_trigger_ui_updates(int handle, const VellaroSafeEntity& entity)
{
    emit viewport_refresh_required();
    emit entity_browser_update_required();
    debug_print("kernel", "🔄 UI updates triggered for " + entity.type + " (Handle: " + std::to_string(handle) + ")");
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
        debug_warn("kernel", "Modified entity " + std::to_string(handle) + " not found, treating as new entity");
        return on_entity_created(handle);
    }
    return guarded::run_guarded(
        [&] {
            VellaroSafeEntity& entity = found->second;
            if (!reread_entity(handle, entity)) {
                return false;
            }
            // The same announcements as for a new entity, so that every panel rebuilds.
            emit properties_updated(handle, entity.properties);
            _trigger_ui_updates(handle, entity);
            emit entity_registered(handle, entity.type);
            emit properties_updated(handle, entity.properties);
            return true;
        },
        shown_error_reporter("Error processing modified entity " + std::to_string(handle) + ": "), false);
}

bool EntityLifecycleManager::notify_entity_modified(int handle, const std::string& modification_type)
{
    const auto found = entities.find(handle);
    if (found == entities.end()) {
        debug_warn("kernel", "Cannot update unknown entity " + std::to_string(handle));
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
        debug_error("kernel", "Entity " + std::to_string(handle) + " not found for deletion");
        return false;
    }
    return guarded::run_guarded(
        [&] {
            remove_entity_actors(handle);
            if (kernel_interface != nullptr) {
                if (found->second.type == entity_types::point) {
                    kernel_interface->delete_point(handle);
                } else if (kernel_handles::is_curve(handle)) {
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

bool EntityLifecycleManager::rebuild_geometry_with_tolerance(int handle, double tolerance)
{
    const auto found = entities.find(handle);
    if (found == entities.end()) {
        debug_error("kernel", "Entity " + std::to_string(handle) + " not found");
        return false;
    }
    VellaroSafeEntity& entity = found->second;
    if (!has_nurbs_form(handle)) {
        debug_warn("curve", "Entity " + std::to_string(handle) + " (" + entity.type + ") has no NURBS form in the kernel");
        return false;
    }
    Json& properties = entity.properties;
    if (!json_get(properties, "nurbs_representation").is_null()) {
        debug_print("kernel", "   NURBS representation already cached for entity " + std::to_string(handle));
        return true;
    }
    const bool surface = entity_types::is_parametric_surface(entity.type);
    properties["nurbs_representation"] =
        surface ? "nurbs_surface_" + std::to_string(handle) : "nurbs_" + entity.type + "_" + std::to_string(handle);
    properties["nurbs_cached"] = true;
    properties["nurbs_tolerance"] = tolerance;
    debug_success("kernel", "NURBS representation cached for entity " + std::to_string(handle));
    return true;
}

bool EntityLifecycleManager::show_nurbs_representation(int handle, double tolerance)
{
    if (!has_nurbs_form(handle)) {
        debug_warn("kernel", "Entity " + std::to_string(handle) + " has no NURBS form in the kernel");
        return false;
    }
    debug_print("geometry", "   Using tolerance: " + text_format::format_real(tolerance));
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
