// Selection and picking: the picking modes of dialogs, the one entity selection kept in step
// between the view and the model tree, the selection, visibility, delete and clear commands, and
// the events of the control-point and transformation managers.
#include "core/application.h"

#include "binding/safe_tolvane.h"
#include "support/debug_config.h"
#include "support/entity_types.h"
#include "support/guarded.h"
#include "support/text_format.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/dock_widget_manager.h"
#include "gui/enhanced_vtk_widget.h"
#include "gui/model_tree_selection.h"
#include "gui/transformation_toolbar.h"
#include "interaction/control_point_interaction.h"
#include "gui/control_point_list.h"
#include "gui/control_point_manager_widget.h"
#include "gui/control_point_panel.h"
#include "interaction/entity_transformation_manager.h"

#include <QDockWidget>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTreeWidget>

#include <vtkActor.h>
#include <vtkRenderer.h>

#include <malloc.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <unordered_set>

using debug_config::debug_error;
using debug_config::debug_print;
using debug_config::debug_success;
using debug_config::debug_warn;

namespace {

// The user-visible texts of one picking mode.
struct PickingTexts {
    const char* category;
    const char* noun;
    const char* title;
    const char* armed_line;
    const char* stopped_line;
};

constexpr PickingTexts picking_texts[] = {
    {"curve", "curve", "Curve", "📍 Curve picking mode active - click on a curve in the viewport",
     "📍 Curve picking mode deactivated"},
    {"surface", "surface", "Surface", "📍 Surface picking mode active - click on a surface in the viewport",
     "📍 Surface picking mode deactivated"},
    {"geometry", "point", "Point", "📍 Point picking mode active - click in the viewport to create points",
     "📍 Point picking mode stopped"},
};

std::string actor_text(const vtkActor* actor)
{
    std::ostringstream text;
    text << "vtkActor(" << static_cast<const void*>(actor) << ")";
    return text.str();
}

std::string handle_list_text(const std::vector<int>& handles)
{
    std::string text = "[";
    for (const int handle : handles) {
        text += (text.size() > 1 ? ", " : "") + std::to_string(handle);
    }
    return text + "]";
}

// Command bodies run inside one guard: a failure is logged with the command's prefix and the
// command reports that it did not do its work.
bool run_command(VellaroApplication& application, const std::string& name, const std::string& failure_prefix,
                 const std::function<bool()>& body)
{
    return guarded::run_guarded<bool>(body,
                                      [&](const std::string& error) {
                                          application.log_message(failure_prefix + error);
                                          debug_error("geometry", "Exception in " + name + ": " + error);
                                          guarded::write_stack_trace(error);
                                      },
                                      false);
}

} // namespace

// --- Picking modes for dialogs -------------------------------------------------------------------

void VellaroApplication::start_curve_picking_mode(QObject* dialog, EntityPickCallback callback)
{
    debug_print("curve", "🎯 Starting curve picking mode...");
    _curve_picking_callback = std::move(callback);
    _curve_picking_active = true;
    switch_picking(PickingKind::curve, dialog, true);
}

void VellaroApplication::stop_curve_picking_mode()
{
    debug_print("curve", "🛑 Stopping curve picking mode...");
    _curve_picking_callback = nullptr;
    _curve_picking_active = false;
    switch_picking(PickingKind::curve, nullptr, false);
}

void VellaroApplication::start_surface_picking_mode(QObject* dialog, EntityPickCallback callback)
{
    debug_print("surface", "🎯 Starting surface picking mode...");
    _surface_picking_callback = std::move(callback);
    _surface_picking_active = true;
    switch_picking(PickingKind::surface, dialog, true);
}

void VellaroApplication::stop_surface_picking_mode()
{
    debug_print("surface", "🛑 Stopping surface picking mode...");
    _surface_picking_callback = nullptr;
    _surface_picking_active = false;
    switch_picking(PickingKind::surface, nullptr, false);
}

void VellaroApplication::start_point_picking_mode(QObject* dialog, PointPickCallback callback)
{
    debug_print("geometry", "🎯 Starting point picking mode...");
    _point_picking_callback = std::move(callback);
    _point_picking_active = true;
    switch_picking(PickingKind::point, dialog, true);
}

void VellaroApplication::stop_point_picking_mode()
{
    debug_print("geometry", "🛑 Stopping point picking mode...");
    _point_picking_callback = nullptr;
    _point_picking_active = false;
    switch_picking(PickingKind::point, nullptr, false);
}

void VellaroApplication::switch_picking(PickingKind kind, QObject* dialog, bool on)
{
    const auto index = static_cast<std::size_t>(kind);
    const PickingTexts& texts = picking_texts[index];
    // Only the newest dialog owns the mode; when it goes, the mode goes with it.
    disconnect(picking_owner_[index]);
    if (on && dialog != nullptr) {
        picking_owner_[index] = connect(dialog, &QObject::destroyed, this, [this, kind] {
            switch (kind) {
            case PickingKind::curve: stop_curve_picking_mode(); break;
            case PickingKind::surface: stop_surface_picking_mode(); break;
            case PickingKind::point: stop_point_picking_mode(); break;
            }
        });
    }
    if (vtk_widget != nullptr) {
        switch (kind) {
        case PickingKind::curve:
            vtk_widget->curve_picking_mode = on;
            vtk_widget->curve_picking_callback =
                on ? EnhancedVTKWidget::ActorPickCallback([this](vtkActor* actor) { _handle_curve_pick(actor); })
                   : nullptr;
            break;
        case PickingKind::surface:
            vtk_widget->surface_picking_mode = on;
            vtk_widget->surface_picking_callback =
                on ? EnhancedVTKWidget::ActorPickCallback([this](vtkActor* actor) { _handle_surface_pick(actor); })
                   : nullptr;
            break;
        case PickingKind::point:
            vtk_widget->point_picking_mode = on;
            vtk_widget->point_picking_callback =
                on ? EnhancedVTKWidget::PointPickCallback(
                         [this](double x, double y, double z) { _handle_point_pick(x, y, z); })
                   : nullptr;
            break;
        }
        debug_success("ui", std::string(texts.title) + " picking mode " + (on ? "enabled" : "disabled") +
                                " in VTK widget");
    }
    log_message(on ? texts.armed_line : texts.stopped_line);
}

void VellaroApplication::_handle_curve_pick(vtkActor* actor)
{
    handle_entity_pick(PickingKind::curve, actor);
}

void VellaroApplication::_handle_surface_pick(vtkActor* actor)
{
    handle_entity_pick(PickingKind::surface, actor);
}

void VellaroApplication::handle_entity_pick(PickingKind kind, vtkActor* actor)
{
    const bool curve = kind == PickingKind::curve;
    const std::string noun = picking_texts[static_cast<std::size_t>(kind)].noun;
    guarded::run_guarded_void(
        [&] {
            debug_print(noun, curve ? "🎯 Curve picked from viewport: " + actor_text(actor)
                                    : std::string("🎯 Surface picked from viewport (searching for handle...)"));
            const auto handle = curve ? _find_curve_handle_for_actor(actor) : _find_surface_handle_for_actor(actor);
            // A copy: the dialog may stop its own mode from inside the call.
            const EntityPickCallback callback = curve ? _curve_picking_callback : _surface_picking_callback;
            if (handle && *handle != 0 && callback) {
                debug_success("kernel", "Found " + noun + " handle " + std::to_string(*handle) + " for picked actor");
                callback(*handle);
                return;
            }
            debug_error("kernel", "No " + noun + " handle found for picked actor or no callback set");
            log_message("⚠️ Selected object is not a " + noun + " or no handle found");
        },
        [&](const std::string& error) {
            debug_error(noun, "Error handling " + noun + " pick: " + error);
            log_message("❌ Error picking " + noun + ": " + error);
        });
}

void VellaroApplication::_handle_point_pick(double x, double y, double z)
{
    guarded::run_guarded_void(
        [&] {
            debug_print("geometry", "🎯 Point picked at world coordinates: (" + text_format::format_fixed(x, 3) + ", " +
                                        text_format::format_fixed(y, 3) + ", " + text_format::format_fixed(z, 3) + ")");
            const auto handle = _create_point_entity(x, y, z);
            const PointPickCallback callback = _point_picking_callback;
            if (handle && callback) {
                callback(x, y, z);
                debug_success("kernel", "Point picking callback completed for point " + std::to_string(*handle));
                return;
            }
            debug_error("geometry", "Failed to create point entity or no callback set");
        },
        [](const std::string& error) {
            debug_error("geometry", "Error handling point pick: " + error);
            guarded::write_stack_trace(error);
        });
}

std::optional<int> VellaroApplication::_create_point_entity(double x, double y, double z)
{
    return guarded::run_guarded<std::optional<int>>(
        [&]() -> std::optional<int> {
            const KernelLibrary* library = safe_kernel != nullptr ? safe_kernel->library().get() : nullptr;
            if (library == nullptr || !library->has("create_point")) {
                debug_error("kernel", "Point creation not available - no kernel create_point function");
                log_message("⚠️ No point was created: the kernel library is not available");
                return std::nullopt;
            }
            // Only a point the kernel holds is registered: a handle of 0 or below means it made none.
            const int handle = library->api().create_point(x, y, z);
            if (handle <= 0) {
                debug_error("kernel", "Failed to create point entity - kernel returned invalid handle");
                log_message("⚠️ The kernel could not create the point");
                return std::nullopt;
            }
            if (entity_lifecycle_manager != nullptr) {
                entity_lifecycle_manager->on_entity_created(handle);
            }
            debug_success("kernel", "Created point entity with handle " + std::to_string(handle));
            return handle;
        },
        [](const std::string& error) { debug_error("geometry", "Error creating point entity: " + error); },
        std::nullopt);
}

// --- Picked actor to handle ----------------------------------------------------------------------

namespace {

// The entity whose main actor this is: the viewport's map first, then the registry's records.
std::optional<int> owner_of_actor(const EnhancedVTKWidget* view, const EntityLifecycleManager* registry,
                                  const vtkActor* actor)
{
    if (actor == nullptr) {
        return std::nullopt;
    }
    if (view != nullptr) {
        if (const auto handle = view->handle_of_actor(actor)) {
            return handle;
        }
    }
    if (registry != nullptr) {
        for (const auto& [key, record] : registry->entities) {
            if (record.vtk_actor == actor) {
                return record.handle != 0 ? record.handle : key;
            }
        }
    }
    return std::nullopt;
}

// The owner of the actor when its record's type passes the test; the trail goes to the console.
std::optional<int> resolve_pick(const EnhancedVTKWidget* view, const EntityLifecycleManager* registry,
                                const vtkActor* actor, const std::string& kind,
                                const std::function<bool(std::string_view)>& type_test)
{
    debug_print(kind == "curve" ? "curve" : "surface", "🔍 DEBUG: Searching for " + kind + " actor " + actor_text(actor));
    const auto handle = owner_of_actor(view, registry, actor);
    if (!handle) {
        debug_error("geometry", "No matching entity found for picked " + kind + " actor");
        return std::nullopt;
    }
    const VellaroSafeEntity* record = registry != nullptr ? registry->get_entity(*handle) : nullptr;
    if (record == nullptr || !type_test(record->type)) {
        debug_warn("kernel", "Skipping non-" + kind + " entity: " + std::to_string(*handle) + " (type: " +
                                 (record != nullptr ? record->type : std::string("not registered")) + ")");
        return std::nullopt;
    }
    debug_success("kernel", "Found " + kind + " handle " + std::to_string(*handle) + " for picked actor");
    return handle;
}

} // namespace

std::optional<int> VellaroApplication::_find_curve_handle_for_actor(vtkActor* actor) const
{
    return resolve_pick(vtk_widget, entity_lifecycle_manager.get(), actor, "curve",
                        [](std::string_view type) { return entity_types::is_curve(type); });
}

std::optional<int> VellaroApplication::_find_surface_handle_for_actor(vtkActor* actor) const
{
    return resolve_pick(vtk_widget, entity_lifecycle_manager.get(), actor, "surface",
                        [](std::string_view type) { return EntityLifecycleManager::_is_surface_entity(type); });
}

// --- Selected curves and surfaces for dialogs ----------------------------------------------------

namespace {

std::vector<const VellaroSafeEntity*> records_of(const EntityLifecycleManager* registry, const std::vector<int>& handles,
                                                 const std::function<bool(std::string_view)>& type_test)
{
    std::vector<const VellaroSafeEntity*> records;
    for (const int handle : handles) {
        const VellaroSafeEntity* record = registry != nullptr ? registry->get_entity(handle) : nullptr;
        if (record != nullptr && type_test(record->type)) {
            records.push_back(record);
        }
    }
    return records;
}

} // namespace

std::vector<const VellaroSafeEntity*> VellaroApplication::get_selected_curves()
{
    return guarded::run_guarded<std::vector<const VellaroSafeEntity*>>(
        [&] {
            return records_of(entity_lifecycle_manager.get(), _selected_entity_handles(),
                              [](std::string_view type) { return entity_types::is_curve(type); });
        },
        [](const std::string& error) { debug_error("curve", "Error getting selected curves: " + error); }, {});
}

std::vector<const VellaroSafeEntity*> VellaroApplication::get_selected_surfaces()
{
    return guarded::run_guarded<std::vector<const VellaroSafeEntity*>>(
        [&] {
            auto surfaces = records_of(entity_lifecycle_manager.get(), _selected_entity_handles(),
                                       [](std::string_view type) { return EntityLifecycleManager::_is_surface_entity(type); });
            log_message("📊 Found " + std::to_string(surfaces.size()) + " selected surfaces for constraint application");
            return surfaces;
        },
        [this](const std::string& error) { log_message("❌ Error getting selected surfaces: " + error); }, {});
}

// --- View and model tree in step -------------------------------------------------------------------

void VellaroApplication::on_viewport_selection(std::optional<int> handle, bool ctrl_held)
{
    _feed_transformation_selection(handle, ctrl_held);
    const auto follow = qScopeGuard([this] { show_selection_in_control_point_panel(); });
    auto& selection = vtk_widget->selected_handles;
    if (!handle) {
        log_message("🎯 Selection cleared");
        selection.clear();
        vtk_widget->render();
        // The tree follows at once; an update still pending from Ctrl-clicks is out of date.
        _sync_timer.stop();
        _sync_viewport_multi_selection({});
        return;
    }
    log_message("🎯 Selected entity: Handle " + std::to_string(*handle) + ", Ctrl: " + text_format::format_bool(ctrl_held));
    if (ctrl_held) {
        if (const auto found = std::find(selection.begin(), selection.end(), *handle); found != selection.end()) {
            selection.erase(found);
        } else {
            selection.push_back(*handle);
        }
        vtk_widget->render();
        _schedule_delayed_sync();
        debug_print("kernel", "🔄 Viewport multi-selection updated: " + std::to_string(selection.size()) +
                                  " entities (delayed sync scheduled)");
        return;
    }
    selection = {*handle};
    vtk_widget->render();
    _sync_timer.stop();
    QTreeWidget* tree = _model_tree();
    if (tree == nullptr) {
        return;
    }
    // The entity's item becomes the tree's current and only selected item; the panel then shows
    // its properties. Without an item the tree only loses its old selection.
    guarded::run_guarded_void(
        [&] {
            if (QTreeWidgetItem* item = model_tree_selection::find_item(*tree, *handle)) {
                tree->setCurrentItem(item);
            } else {
                write_tree_selection({});
            }
        },
        [](const std::string& error) { debug_warn("geometry", "Could not sync to Model Explorer: " + error); });
}

// The transformation manager keeps the same selection as the view: a plain click replaces it
// (committing a pending drag first), Ctrl+click toggles, a click on nothing clears it.
void VellaroApplication::_feed_transformation_selection(std::optional<int> handle, bool ctrl_held)
{
    EntityTransformationManager* manager = entity_transformation_manager.get();
    if (manager == nullptr) {
        return;
    }
    if (handle && ctrl_held) {
        manager->toggle_entity_selection(*handle);
        return;
    }
    manager->clear_selection();
    if (handle) {
        manager->add_entity_to_selection(*handle);
    }
}

// A selection made in the Model Explorer is the transformation manager's too, so that the
// Transform panel counts what the tree shows.
void VellaroApplication::_set_transformation_selection(const std::vector<int>& handles)
{
    EntityTransformationManager* manager = entity_transformation_manager.get();
    if (manager == nullptr) {
        return;
    }
    manager->clear_selection();
    for (const int handle : handles) {
        manager->add_entity_to_selection(handle);
    }
}

void VellaroApplication::_schedule_delayed_sync()
{
    _sync_timer.stop();
    _sync_timer.start(100);
}

void VellaroApplication::_delayed_sync_to_explorer()
{
    guarded::run_guarded_void(
        [this] {
            const std::vector<int> handles = vtk_widget->selected_handles;
            debug_print("geometry", "🔄 Delayed sync executing: " + std::to_string(handles.size()) + " entities");
            _sync_viewport_multi_selection(handles);
        },
        [](const std::string& error) { debug_error("geometry", "⚠️ Delayed sync error: " + error); });
}

void VellaroApplication::_flush_delayed_sync()
{
    if (_sync_timer.isActive()) {
        _sync_timer.stop();
        _delayed_sync_to_explorer();
    }
}

void VellaroApplication::_sync_viewport_multi_selection(const std::vector<int>& handles)
{
    show_selection_in_control_point_panel();
    guarded::run_guarded_void(
        [&] {
            if (_model_tree() == nullptr) {
                return;
            }
            write_tree_selection(handles);
            debug_print("kernel", "🔄 Synced viewport multi-selection to Model Explorer: " +
                                      std::to_string(handles.size()) + " entities (signals blocked)");
        },
        [](const std::string& error) {
            debug_warn("geometry", "Could not sync multi-selection to Model Explorer: " + error);
        });
}

void VellaroApplication::write_tree_selection(const std::vector<int>& handles)
{
    _viewport_sync_in_progress = true;
    const auto reset = qScopeGuard([this] { _viewport_sync_in_progress = false; });
    if (QTreeWidget* tree = _model_tree()) {
        model_tree_selection::select_handles(*tree, handles);
    }
}

QTreeWidget* VellaroApplication::_model_tree() const
{
    if (dock_manager == nullptr) {
        return nullptr;
    }
    const QDockWidget* dock = dock_manager->get_dock_widget("professional_panel");
    if (dock == nullptr || dock->widget() == nullptr) {
        return nullptr;
    }
    return dock->widget()->findChild<QTreeWidget*>("entity_tree");
}

std::vector<int> VellaroApplication::_selected_entity_handles()
{
    _flush_delayed_sync();
    if (const QTreeWidget* tree = _model_tree()) {
        return model_tree_selection::selected_handles(*tree);
    }
    return vtk_widget != nullptr ? vtk_widget->selected_handles : std::vector<int>{};
}

void VellaroApplication::_forget_deleted_entity(int handle)
{
    if (vtk_widget != nullptr && std::erase(vtk_widget->selected_handles, handle) > 0) {
        vtk_widget->render();
        show_selection_in_control_point_panel();
    }
}

// --- Panel-driven selection and visibility -----------------------------------------------------------

void VellaroApplication::on_panel_entity_selected(int handle)
{
    if (_viewport_sync_in_progress) {
        debug_print("geometry", "🔒 Skipping Model Explorer → viewport sync (viewport sync in progress)");
        return;
    }
    debug_print("kernel", "🎯 Entity " + std::to_string(handle) + " selected from professional right panel");
    guarded::run_guarded_void(
        [&] {
            if (vtk_widget != nullptr) {
                vtk_widget->selected_handles = handle != 0 ? std::vector<int>{handle} : std::vector<int>{};
                vtk_widget->render();
            }
            _set_transformation_selection(handle != 0 ? std::vector<int>{handle} : std::vector<int>{});
            show_selection_in_control_point_panel();
            log_message("🎯 Panel selection synced to viewport: Entity " + std::to_string(handle));
        },
        [this](const std::string& error) {
            debug_error("geometry", "Error syncing panel selection: " + error);
            log_message("❌ Panel selection error: " + error);
        });
}

void VellaroApplication::on_panel_entities_selected(const std::vector<int>& handles)
{
    if (_viewport_sync_in_progress) {
        debug_print("geometry", "🔒 Skipping Model Explorer → viewport sync (viewport sync in progress)");
        return;
    }
    debug_print("kernel", "🎯 Entities " + handle_list_text(handles) + " selected from professional right panel");
    guarded::run_guarded_void(
        [&] {
            if (vtk_widget != nullptr) {
                std::vector<int> selection;
                for (const int handle : handles) {
                    if (std::find(selection.begin(), selection.end(), handle) == selection.end()) {
                        selection.push_back(handle);
                    }
                }
                _set_transformation_selection(selection);
                vtk_widget->selected_handles = std::move(selection);
                vtk_widget->render();
            }
            show_selection_in_control_point_panel();
            log_message(handles.empty() ? std::string("🎯 Panel selection cleared")
                                        : "🎯 Panel multi-selection synced to viewport: " +
                                              std::to_string(handles.size()) + " entities");
        },
        [this](const std::string& error) {
            debug_error("geometry", "Error syncing panel multi-selection: " + error);
            log_message("❌ Panel multi-selection error: " + error);
        });
}

namespace {

// Shows or hides an entity's main actor together with every overlay the registry keeps for it;
// whether the main actor changed.
bool show_entity_actors(EnhancedVTKWidget& view, const EntityLifecycleManager& registry, int handle, bool visible)
{
    const auto main = view.entity_actors.find(handle);
    const bool changed = main != view.entity_actors.end() && main->second != nullptr &&
                         static_cast<bool>(main->second->GetVisibility()) != visible;
    if (changed) {
        main->second->SetVisibility(visible);
    }
    for (const auto& actor : registry.all_actors_of(handle)) {
        actor->SetVisibility(visible);
    }
    return changed;
}

} // namespace

void VellaroApplication::on_panel_visibility_changed(int handle, bool visible)
{
    const std::string h = std::to_string(handle);
    debug_print("kernel", "👁️ Entity " + h + " visibility changed to " + text_format::format_bool(visible) +
                              " from professional right panel");
    guarded::run_guarded_void(
        [&] {
            if (entity_lifecycle_manager == nullptr) {
                debug_warn("geometry", "Entity lifecycle manager not available");
                return;
            }
            const auto record = entity_lifecycle_manager->entities.find(handle);
            if (record == entity_lifecycle_manager->entities.end()) {
                debug_warn("kernel", "Entity " + h + " not found in lifecycle manager");
                return;
            }
            record->second.visible = visible;
            if (vtk_widget != nullptr) {
                show_entity_actors(*vtk_widget, *entity_lifecycle_manager, handle, visible);
                vtk_widget->render();
            }
            log_message("👁️ Entity " + h + " visibility: " + (visible ? "visible" : "hidden"));
        },
        [this](const std::string& error) {
            debug_error("geometry", "Error updating entity visibility: " + error);
            log_message("❌ Visibility update error: " + error);
        });
}

// --- Refresh slots and self-check --------------------------------------------------------------------

void VellaroApplication::on_entity_registered(int handle, const std::string& entity_type)
{
    debug_print("kernel", "📝 Entity registered: " + entity_type + " with handle " + std::to_string(handle));
    mark_model_modified();
}

void VellaroApplication::on_viewport_refresh()
{
    if (vtk_widget != nullptr) {
        vtk_widget->render();
    }
    debug_print("geometry", "🔄 Viewport refreshed");
}

void VellaroApplication::update_viewport()
{
    on_viewport_refresh();
}

void VellaroApplication::update_entity_browser()
{
    // The model tree follows the registry's own signals; nothing needs pushing here.
    debug_print("geometry", "🔄 Entity browser update requested");
}

void VellaroApplication::verify_full_selection_system()
{
    const auto present = [](bool is_present) { return text_format::format_bool(is_present); };
    debug_print("geometry", "\n🔍 FULL SELECTION SYSTEM VERIFICATION:");
    if (vtk_widget != nullptr) {
        debug_success("ui", std::string("VTK widget available: ") + vtk_widget->metaObject()->className());
        debug_print("ui", "   Selection callback: " + present(static_cast<bool>(vtk_widget->selection_callback)));
        if (const EntityLifecycleManager* registry = entity_lifecycle_manager.get()) {
            debug_success("geometry",
                          std::string("Entity lifecycle manager available: ") + registry->metaObject()->className());
            debug_print("ui", "   VTK widget reference: " + present(registry->vtk_widget != nullptr));
            debug_print("geometry", "   VTK renderer reference: " + present(registry->vtk_renderer != nullptr));
            debug_print("geometry", "   VTK geometry factory: " + present(registry->vtk_geometry_factory != nullptr));
            if (registry->vtk_widget != nullptr) {
                const auto* view = dynamic_cast<const QObject*>(registry->vtk_widget);
                debug_print("ui", std::string("   Lifecycle widget type: ") +
                                      (view != nullptr ? view->metaObject()->className() : "EntityView"));
                debug_print("ui", "   Has register_entity_actor: True");
            }
        } else {
            debug_error("geometry", "No entity lifecycle manager");
        }
    } else {
        debug_error("ui", "No VTK widget available");
    }
    debug_print("geometry", "🔍 Full selection system verification complete\n");
}

// --- Selection commands --------------------------------------------------------------------------------

bool VellaroApplication::select_all()
{
    return run_command(*this, "select_all", "❌ Select all error: ", [this] {
        if (entity_lifecycle_manager == nullptr || vtk_widget == nullptr) {
            log_message("❌ Entity lifecycle manager not available");
            return false;
        }
        if (entity_lifecycle_manager->entities.empty()) {
            log_message("⚠️ No entities to select");
            return false;
        }
        std::vector<int> selection;
        selection.reserve(entity_lifecycle_manager->entities.size());
        for (const auto& [key, record] : entity_lifecycle_manager->entities) {
            if (record.handle != 0) {
                selection.push_back(record.handle);
            }
        }
        vtk_widget->selected_handles = selection;
        vtk_widget->render();
        log_message("✅ Selected all " + std::to_string(selection.size()) + " entities");
        _sync_viewport_multi_selection(selection);
        return true;
    });
}

bool VellaroApplication::deselect_all()
{
    return run_command(*this, "deselect_all", "❌ Deselect all error: ", [this] {
        if (vtk_widget == nullptr) {
            log_message("❌ VTK widget not available");
            return false;
        }
        const std::size_t count = vtk_widget->selected_handles.size();
        vtk_widget->selected_handles.clear();
        if (count > 0) {
            vtk_widget->render();
            log_message("✅ Deselected " + std::to_string(count) + " entities");
        } else {
            log_message("⚠️ No entities were selected");
        }
        _sync_viewport_multi_selection({});
        return count > 0;
    });
}

bool VellaroApplication::invert_selection()
{
    return run_command(*this, "invert_selection", "❌ Invert selection error: ", [this] {
        if (entity_lifecycle_manager == nullptr || vtk_widget == nullptr) {
            log_message("❌ Required components not available");
            return false;
        }
        const auto& old_selection = vtk_widget->selected_handles;
        const std::unordered_set<int> was_selected(old_selection.begin(), old_selection.end());
        std::vector<int> selection;
        for (const auto& [key, record] : entity_lifecycle_manager->entities) {
            if (record.handle != 0 && !was_selected.contains(record.handle)) {
                selection.push_back(record.handle);
            }
        }
        vtk_widget->selected_handles = selection;
        vtk_widget->render();
        log_message("✅ Inverted selection: " + std::to_string(selection.size()) + " entities now selected");
        _sync_viewport_multi_selection(selection);
        return true;
    });
}

bool VellaroApplication::show_all()
{
    return run_command(*this, "show_all", "❌ Show all error: ", [this] {
        if (entity_lifecycle_manager == nullptr) {
            log_message("❌ Entity lifecycle manager not available");
            return false;
        }
        int shown = 0;
        for (auto& [handle, record] : entity_lifecycle_manager->entities) {
            if (show_entity_actors(*vtk_widget, *entity_lifecycle_manager, handle, true)) {
                record.visible = true;
                ++shown;
            }
        }
        if (shown == 0) {
            log_message("⚠️ No hidden entities found");
            return false;
        }
        vtk_widget->render();
        log_message("✅ Showed " + std::to_string(shown) + " hidden entities");
        return true;
    });
}

bool VellaroApplication::toggle_all_control_points()
{
    return run_command(*this, "toggle_control_polygons", "❌ Control points toggle error: ", [this] {
        const auto& entities = entity_lifecycle_manager->entities;
        const auto with_points = std::count_if(entities.begin(), entities.end(),
                                               [](const auto& entry) { return entry.second.has_control_points(); });
        if (with_points == 0) {
            log_message("⚠️ No entity has control points to show");
            dispatcher_.note_failure("no entity has control points to show");
            return false;
        }
        const bool show = std::any_of(entities.begin(), entities.end(), [](const auto& entry) {
            return entry.second.has_control_points() && !entry.second.show_control_points;
        });
        if (show) {
            entity_lifecycle_manager->show_all_control_points();
        } else {
            entity_lifecycle_manager->hide_all_control_points();
        }
        log_message(std::string(show ? "👁️ Control points shown for " : "👁️ Control points hidden for ") +
                    std::to_string(with_points) + " entities");
        return true;
    });
}

bool VellaroApplication::isolate_selected()
{
    return run_command(*this, "isolate_selected", "❌ Isolate selected error: ", [this] {
        const auto& selection = vtk_widget->selected_handles;
        if (selection.empty()) {
            log_message("⚠️ No entities selected for isolation");
            return false;
        }
        const std::unordered_set<int> selected(selection.begin(), selection.end());
        int hidden = 0;
        for (const auto& [handle, actor] : vtk_widget->entity_actors) {
            if (!selected.contains(handle) && show_entity_actors(*vtk_widget, *entity_lifecycle_manager, handle, false)) {
                ++hidden;
            }
        }
        if (hidden == 0) {
            log_message("⚠️ No entities to hide");
            return false;
        }
        vtk_widget->render();
        log_message("✅ Isolated " + std::to_string(selection.size()) + " selected entities, hid " +
                    std::to_string(hidden));
        return true;
    });
}

bool VellaroApplication::hide_selected()
{
    return run_command(*this, "hide_selected", "❌ Hide selected error: ", [this] {
        const auto& selection = vtk_widget->selected_handles;
        if (selection.empty()) {
            log_message("⚠️ No entities selected to hide");
            return false;
        }
        int hidden = 0;
        for (const int handle : selection) {
            if (show_entity_actors(*vtk_widget, *entity_lifecycle_manager, handle, false)) {
                if (auto record = entity_lifecycle_manager->entities.find(handle);
                    record != entity_lifecycle_manager->entities.end()) {
                    record->second.visible = false;
                }
                ++hidden;
            }
        }
        if (hidden == 0) {
            log_message("⚠️ The selected entities are hidden already");
            return false;
        }
        vtk_widget->render();
        log_message("✅ Hid " + std::to_string(hidden) + " selected entities");
        return true;
    });
}

bool VellaroApplication::clear_entity_selection()
{
    return run_transformation_command("🧹 Entity selection cleared", "❌ Clear selection error: ",
                                      [](EntityTransformationManager& manager) { manager.clear_selection(); });
}

// --- Delete selected and clear all ---------------------------------------------------------------------

bool VellaroApplication::delete_selected()
{
    return run_command(*this, "delete_selected", "❌ Delete selected error: ", [this] {
        // Exactly what is highlighted: a tree update that Ctrl-clicks left pending runs first.
        const std::vector<int> handles = _selected_entity_handles();
        if (handles.empty()) {
            log_message("⚠️ No entities selected");
            return false;
        }
        if (entity_lifecycle_manager == nullptr) {
            log_message("❌ Entity deletion not available");
            return false;
        }
        // Deleted entities leave the selection first, so that no later render highlights them.
        auto& selection = vtk_widget->selected_handles;
        const std::unordered_set<int> doomed(handles.begin(), handles.end());
        std::erase_if(selection, [&](int handle) { return doomed.contains(handle); });
        vtk_widget->render();
        int deleted = 0;
        std::vector<int> failed;
        for (const int handle : handles) {
            const bool done = guarded::run_guarded<bool>(
                [&] { return entity_lifecycle_manager->delete_entity(handle); },
                [&](const std::string& error) {
                    debug_error("kernel", "Error deleting entity " + std::to_string(handle) + ": " + error);
                },
                false);
            if (done) {
                ++deleted;
            } else {
                failed.push_back(handle);
            }
        }
        _sync_viewport_multi_selection(selection);
        if (deleted > 0) {
            log_message("🗑️ Deleted " + std::to_string(deleted) + " entities");
        }
        if (!failed.empty()) {
            log_message("❌ Failed to delete entities: " + handle_list_text(failed));
        }
        return failed.empty();
    });
}

bool VellaroApplication::ask_clear_all(std::size_t entity_count)
{
    const auto answer = QMessageBox::question(
        this, "Clear All",
        QString("Delete all %1 entities from the model? This cannot be undone.").arg(entity_count),
        QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel);
    return answer == QMessageBox::Yes;
}

bool VellaroApplication::clear_all_command()
{
    const std::size_t count = entity_lifecycle_manager != nullptr ? entity_lifecycle_manager->entities.size() : 0;
    if (count > 0 && !clear_all_prompt(count)) {
        log_message("ℹ️ Clear All cancelled");
        return true;
    }
    return clear_all();
}

void VellaroApplication::release_selection_and_edits()
{
    // The editing managers forget their entities before those go: nothing pending is committed
    // to a kernel object that is about to be deleted.
    if (EntityTransformationManager* manager = entity_transformation_manager.get()) {
        manager->cancel_transformation();
        manager->set_transformation_mode(std::nullopt);
        manager->clear_selection();
    }
    _sync_timer.stop();
    if (vtk_widget != nullptr) {
        vtk_widget->_clear_control_point_selections();
        vtk_widget->selected_handles.clear();
        // Drops the highlight now, so that no later step walks the old selection again.
        vtk_widget->render();
    }
    show_selection_in_control_point_panel();
}

bool VellaroApplication::clear_all()
{
    return run_command(*this, "clear_all", "❌ Clear all error: ", [this] {
        release_selection_and_edits();
        if (safe_kernel != nullptr) {
            const int curves = safe_kernel->clear_all_curves();
            const int surfaces = safe_kernel->clear_all_surfaces();
            debug_print("kernel", "🧹 Cleared Native backend - curves: " + std::to_string(curves) +
                                      ", surfaces: " + std::to_string(surfaces));
        }
        if (vtk_widget != nullptr) {
            // Everything leaves the view at once, entity actors, overlays, gizmos and analysis
            // actors alike, so that the registry's clearing finds nothing left to take out.
            vtk_widget->renderer()->RemoveAllViewProps();
            vtk_widget->entity_actors.clear();
            vtk_widget->control_points.unregister_all();
            debug_print("geometry", "🧹 Cleared main VTK renderer");
        }
        std::size_t count = 0;
        if (entity_lifecycle_manager != nullptr) {
            count = entity_lifecycle_manager->clear_all_entities();
            debug_print("geometry", "📢 Emitted entities_cleared signal to notify all components");
        }
        if (vtk_widget != nullptr) {
            vtk_widget->render();
        }
        if (count > 0) {
            mark_model_modified();
        }
        // What the model held is freed by now; the allocator gives the pages back to the system,
        // so that New and Clear All lower the process's memory and not only its use.
        malloc_trim(0);
        log_message("🗑️ Cleared " + std::to_string(count) + " entities");
        return true;
    });
}

// --- Control-point events ----------------------------------------------------------------------------

void VellaroApplication::on_control_points_selected(const Json& selection)
{
    highlight_control_point_rows();
    if (selection.empty()) {
        debug_print("geometry", "🎯 Control point selection cleared");
        log_message("Control point selection cleared");
        return;
    }
    const std::size_t count = selection.size();
    std::string shown = "[";
    for (std::size_t index = 0; index < std::min<std::size_t>(count, 3); ++index) {
        const Json& id = selection[index];
        shown += (index > 0 ? ", " : "") +
                 (id.is_array() && id.size() == 2 ? "(" + text_format::format_value(id[0]) + ", " +
                                                        text_format::format_value(id[1]) + ")"
                                                  : text_format::format_value(id));
    }
    shown += "]";
    debug_print("geometry", "🎯 Selected " + std::to_string(count) + " control points: " + shown + (count > 3 ? "..." : ""));
    log_message("Selected " + std::to_string(count) + " control point" + (count == 1 ? "" : "s"));
}

void VellaroApplication::highlight_control_point_rows()
{
    // Highlighting a row sends nothing back, so the two selections cannot chase each other.
    ControlPointManagerWidget* widget = dock_manager != nullptr ? dock_manager->control_point_manager_widget : nullptr;
    if (widget == nullptr || !widget->entity_panel->current_handle || control_point_interaction == nullptr) {
        return;
    }
    std::vector<int> rows;
    for (const auto& [handle, index] : control_point_interaction->get_selected_control_points()) {
        if (handle == *widget->entity_panel->current_handle) {
            rows.push_back(index);
        }
    }
    widget->entity_panel->cp_list->set_selected_indices(rows);
}

void VellaroApplication::show_selection_in_control_point_panel()
{
    ControlPointManagerWidget* widget = dock_manager != nullptr ? dock_manager->control_point_manager_widget : nullptr;
    if (widget == nullptr || vtk_widget == nullptr) {
        return;
    }
    const std::vector<int>& handles = vtk_widget->selected_handles;
    const VellaroSafeEntity* entity =
        handles.size() == 1 && entity_lifecycle_manager != nullptr ? entity_lifecycle_manager->get_entity(handles[0]) : nullptr;
    if (entity != nullptr && entity->has_control_points()) {
        widget->set_current_entity(handles[0]);
        highlight_control_point_rows();
    } else if (widget->entity_panel->current_handle) {
        widget->clear_all_control_points();
    }
}

void VellaroApplication::connect_control_point_panel()
{
    ControlPointManagerWidget* widget = dock_manager->control_point_manager_widget;
    if (widget == nullptr) {
        return;
    }
    widget->set_entity_manager(entity_lifecycle_manager.get());
    connect(widget, &ControlPointManagerWidget::control_point_selected, this, [this](int handle, int index) {
        if (control_point_interaction != nullptr) {
            control_point_interaction->select_control_points({{handle, index}});
        }
    });
    // Apply has written and redrawn the entity; the arrows move to the new points.
    connect(widget, &ControlPointManagerWidget::changes_applied, this, [this](int handle) {
        mark_model_modified();
        log_message("Applied control-point changes to entity " + std::to_string(handle));
        if (control_point_interaction != nullptr) {
            control_point_interaction->update_gizmos();
        }
        if (vtk_widget != nullptr) {
            vtk_widget->render();
        }
    });
    if (control_point_interaction == nullptr) {
        show_selection_in_control_point_panel();
        return;
    }
    // A drag rewrites points the page may show.
    connect(control_point_interaction.get(), &ControlPointInteractionManager::control_points_written, widget,
            [this, widget](const Json& moves) {
                const std::optional<int> shown = widget->entity_panel->current_handle;
                for (const Json& move : moves) {
                    if (shown && move.at(0).get<int>() == *shown) {
                        widget->set_current_entity(*shown);
                        highlight_control_point_rows();
                        return;
                    }
                }
            });
    show_selection_in_control_point_panel();
}

void VellaroApplication::_report_control_point_move(int entity_handle, int control_point_index)
{
    log_message("Moved control point " + std::to_string(control_point_index) + " of entity " +
                std::to_string(entity_handle));
}

void VellaroApplication::on_control_point_moved(int entity_handle, int control_point_index, const Eigen::Vector3d& position)
{
    _report_control_point_move(entity_handle, control_point_index);
    _regenerate_entity_geometry(entity_handle, control_point_index, position);
}

void VellaroApplication::on_control_points_batch_moved(const Json& moves)
{
    const std::size_t count = moves.is_array() ? moves.size() : 0;
    debug_print("geometry", "🔄 Batch control point movement: " + std::to_string(count) + " points");
    log_message("Moved " + std::to_string(count) + " control points");
    std::set<int> entities;
    for (std::size_t index = 0; index < count; ++index) {
        guarded::run_guarded_void(
            [&] {
                const Json& move = moves[index];
                const Json& position = move.at(2);
                const int handle = move.at(0).get<int>();
                entities.insert(handle);
                _regenerate_entity_geometry(handle, move.at(1).get<int>(),
                                            {position.at(0).get<double>(), position.at(1).get<double>(),
                                             position.at(2).get<double>()});
            },
            [](const std::string& error) { debug_error("geometry", "Error regenerating entity geometry: " + error); });
    }
    debug_success("geometry", "Regenerated " + std::to_string(entities.size()) + " entities after batch move");
}

bool VellaroApplication::_regenerate_entity_geometry(int entity_handle, int control_point_index,
                                                     const Eigen::Vector3d& position)
{
    const std::string h = std::to_string(entity_handle);
    const std::string point = "Control point " + std::to_string(control_point_index) + " of entity " + h;
    return guarded::run_guarded<bool>(
        [&] {
            if (entity_lifecycle_manager == nullptr || entity_lifecycle_manager->get_entity(entity_handle) == nullptr) {
                debug_error("kernel", "Entity " + h + " not found");
                log_message("⚠️ " + point + " was not moved: the entity is not in the model");
                return false;
            }
            // The kernel first; the record and its display follow only what the kernel took.
            if (!entity_lifecycle_manager->update_control_point(entity_handle, control_point_index, position)) {
                log_message("⚠️ " + point + " was not moved");
                return false;
            }
            debug_success("kernel", "Entity " + h + " geometry successfully regenerated");
            return true;
        },
        [&](const std::string& error) {
            debug_error("geometry", "Error regenerating entity geometry: " + error);
            guarded::write_stack_trace(error);
            log_message("❌ " + point + " was not moved: " + error);
        },
        false);
}

// --- Transformation events and modes -------------------------------------------------------------------

void VellaroApplication::on_entities_transformed(const std::vector<int>& handles)
{
    const std::string count = std::to_string(handles.size());
    debug_print("geometry", "🔄 Entities transformed: " + count);
    mark_model_modified();
    log_message("Transformed " + count + " entities");
    if (vtk_widget != nullptr) {
        vtk_widget->render();
    }
}

void VellaroApplication::on_transformation_started(const std::string& mode, const std::vector<int>& handles)
{
    const std::string count = std::to_string(handles.size());
    debug_print("geometry", "🚀 Transformation started: " + mode + " on " + count + " entities");
    log_message(text_format::title_case(mode) + " transformation started on " + count + " entities");
    _update_transformation_toolbar_selection();
}

void VellaroApplication::on_transformation_ended(const std::string& mode, const std::vector<int>& handles)
{
    const std::string count = std::to_string(handles.size());
    debug_print("geometry", "🏁 Transformation ended: " + mode + " on " + count + " entities");
    log_message(text_format::title_case(mode) + " transformation completed on " + count + " entities");
    _update_transformation_toolbar_selection();
}

void VellaroApplication::_update_transformation_toolbar_selection()
{
    if (transformation_toolbar == nullptr || entity_transformation_manager == nullptr) {
        return;
    }
    transformation_toolbar->update_selection_count(
        static_cast<int>(entity_transformation_manager->selected_entities.size()));
}

bool VellaroApplication::run_transformation_command(const std::string& success_line, const std::string& failure_prefix,
                                                    const std::function<void(EntityTransformationManager&)>& command)
{
    return guarded::run_guarded<bool>(
        [&] {
            if (entity_transformation_manager == nullptr) {
                log_message("⚠️ Entity transformation system not available");
                return false;
            }
            command(*entity_transformation_manager);
            log_message(success_line);
            return true;
        },
        [&](const std::string& error) { log_message(failure_prefix + error); }, false);
}

bool VellaroApplication::set_move_mode()
{
    return run_transformation_command("🔧 Move mode activated - select entities to transform", "❌ Move mode error: ",
                                      [](EntityTransformationManager& manager) { manager.set_transformation_mode("move"); });
}

bool VellaroApplication::set_rotate_mode()
{
    return run_transformation_command("🔧 Rotate mode activated - select entities to transform",
                                      "❌ Rotate mode error: ", [](EntityTransformationManager& manager) {
                                          manager.set_transformation_mode("rotate");
                                      });
}

bool VellaroApplication::set_scale_mode()
{
    return run_transformation_command("🔧 Scale mode activated - select entities to transform", "❌ Scale mode error: ",
                                      [](EntityTransformationManager& manager) { manager.set_transformation_mode("scale"); });
}

bool VellaroApplication::clear_transformation_mode()
{
    return run_transformation_command("🔧 Transformation mode cleared", "❌ Clear transformation mode error: ",
                                      [](EntityTransformationManager& manager) {
                                          manager.set_transformation_mode(std::nullopt);
                                      });
}

bool VellaroApplication::cancel_transformation()
{
    return run_transformation_command("↶ Transformation cancelled - positions restored",
                                      "❌ Cancel transformation error: ",
                                      [](EntityTransformationManager& manager) { manager.cancel_transformation(); });
}
