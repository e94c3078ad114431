// Registry events, selection between viewport and panels, transformation events and clearing.
#include "core/application.h"

#include "core/debug_config.h"
#include "entities/entity_lifecycle_manager.h"
#include "entities/vtk_geometry_factory.h"
#include "gui/enhanced_vtk_widget.h"
#include "gui/transformation_toolbar.h"
#include "interaction/entity_transformation_manager.h"

#include <vtkGenericRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include <algorithm>

using debug_config::debug_print;

namespace {

std::string entity_count(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " entity" : " entities");
}

std::string present(bool is_present)
{
    return is_present ? "✅" : "❌";
}

} // namespace

void VellaroApplication::on_entity_registered(int handle, const std::string& entity_type)
{
    debug_print("kernel", "📝 Entity registered: " + entity_type + " with handle " + std::to_string(handle));
    mark_model_modified();
}

void VellaroApplication::on_viewport_refresh()
{
    vtk_widget->render();
    debug_print("geometry", "🔄 Viewport refreshed");
}

void VellaroApplication::on_viewport_selection(std::optional<int> handle, bool ctrl_held)
{
    auto& selection = vtk_widget->selected_handles;
    if (!handle) {
        selection.clear();
        log_message("🎯 Selection cleared");
        return;
    }
    if (ctrl_held) {
        const auto found = std::find(selection.begin(), selection.end(), *handle);
        if (found == selection.end()) {
            selection.push_back(*handle);
        } else {
            selection.erase(found);
        }
        _sync_timer.start(100);
    } else {
        selection = {*handle};
    }
    log_message("🎯 Selected " + entity_count(selection.size()));
}

void VellaroApplication::_delayed_sync_to_explorer()
{
    debug_print("geometry", "🔄 Delayed sync executing: " + std::to_string(vtk_widget->selected_handles.size()) +
                                " entities");
}

void VellaroApplication::on_panel_entity_selected(int handle)
{
    on_panel_entities_selected({handle});
}

void VellaroApplication::on_panel_entities_selected(const std::vector<int>& handles)
{
    if (_viewport_sync_in_progress) {
        return;
    }
    vtk_widget->selected_handles = handles;
    vtk_widget->render();
    log_message("🎯 Selected " + entity_count(handles.size()) + " from the model tree");
}

void VellaroApplication::on_panel_visibility_changed(int handle, bool visible)
{
    const auto entity = entity_lifecycle_manager->entities.find(handle);
    if (entity == entity_lifecycle_manager->entities.end()) {
        debug_config::debug_warn("geometry", "Entity " + std::to_string(handle) + " is not registered");
        return;
    }
    entity_lifecycle_manager->update_entity_visibility(handle, visible);
    vtk_widget->render();
    log_message("👁️ Entity " + std::to_string(handle) + (visible ? " shown" : " hidden"));
}

void VellaroApplication::on_control_points_selected(const Json& selection)
{
    log_message(selection.empty() ? "🎯 Control point selection cleared"
                                  : "🎯 Selected " + std::to_string(selection.size()) + " control points");
}

void VellaroApplication::on_control_point_moved(int entity_handle, int control_point_index, const Eigen::Vector3d&)
{
    mark_model_modified();
    log_message("🔧 Moved control point " + std::to_string(control_point_index) + " of entity " +
                std::to_string(entity_handle));
}

void VellaroApplication::on_control_points_batch_moved(const Json& moves)
{
    mark_model_modified();
    log_message("🔧 Moved " + std::to_string(moves.size()) + " control points");
}

void VellaroApplication::on_entities_transformed(const std::vector<int>& handles)
{
    mark_model_modified();
    log_message("Transformed " + std::to_string(handles.size()) + " entities");
    vtk_widget->render();
}

void VellaroApplication::on_transformation_started(const std::string& mode, const std::vector<int>& handles)
{
    log_message("🔧 " + text_format::title_case(mode) + " started on " + entity_count(handles.size()));
    if (transformation_toolbar != nullptr && entity_transformation_manager != nullptr) {
        transformation_toolbar->update_selection_count(
            static_cast<int>(entity_transformation_manager->selected_entities.size()));
    }
}

void VellaroApplication::on_transformation_ended(const std::string& mode, const std::vector<int>& handles)
{
    log_message("✅ " + text_format::title_case(mode) + " completed on " + entity_count(handles.size()));
    if (transformation_toolbar != nullptr && entity_transformation_manager != nullptr) {
        transformation_toolbar->update_selection_count(
            static_cast<int>(entity_transformation_manager->selected_entities.size()));
    }
}

void VellaroApplication::verify_full_selection_system()
{
    const EntityLifecycleManager* registry = entity_lifecycle_manager.get();
    debug_print("geometry", "🔍 Selection system check:");
    debug_print("geometry", "   Viewport:", present(vtk_widget != nullptr));
    debug_print("geometry", "   Selection callback:", present(static_cast<bool>(vtk_widget->selection_callback)));
    debug_print("geometry", "   Interactor:", present(vtk_widget->interactor() != nullptr));
    debug_print("geometry", "   Renderer:", present(vtk_widget->renderer() != nullptr));
    debug_print("geometry", "   Entity registry:", present(registry != nullptr));
    debug_print("geometry", "   Registry renderer:", present(registry->vtk_renderer != nullptr));
    debug_print("geometry", "   Registry viewport:", present(registry->vtk_widget != nullptr));
    debug_print("geometry", "   Registry display factory:", present(registry->vtk_geometry_factory != nullptr));
}

bool VellaroApplication::clear_all()
{
    const std::size_t count = entity_lifecycle_manager->clear_all_entities();
    vtk_widget->renderer()->RemoveAllViewProps();
    vtk_widget->selected_handles.clear();
    vtk_widget->render();
    if (count > 0) {
        mark_model_modified();
    }
    log_message("🗑️ Cleared " + std::to_string(count) + " entities");
    return true;
}
