// Construction, wiring, viewport and interaction set-up, and closing of the application object.
#include "core/application.h"

#include "binding/safe_tolvane.h"
#include "support/debug_config.h"
#include "support/guarded.h"
#include "support/settings_manager.h"
#include "core/nsided_patch_manager.h"
#include "entities/entity_lifecycle_manager.h"
#include "entities/vtk_geometry_factory.h"
#include "files/file_manager.h"
#include "gui/dock_widget_manager.h"
#include "gui/enhanced_vtk_widget.h"
#include "gui/menu_system.h"
#include "gui/right_panel_integration.h"
#include "gui/status_system.h"
#include "gui/transformation_toolbar.h"
#include "interaction/control_point_interaction.h"
#include "interaction/entity_transformation_manager.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QDockWidget>
#include <QMessageBox>
#include <QTimer>

using debug_config::debug_error;
using debug_config::debug_print;
using debug_config::debug_success;
using debug_config::debug_warn;

namespace {

// Runs an optional set-up step: a failure is logged with its stack trace and start-up goes on.
bool run_optional_step(const std::string& failure_prefix, const std::function<void()>& body)
{
    return guarded::run_guarded_void(body, [&](const std::string& error) {
        debug_error("geometry", failure_prefix + error);
        guarded::write_stack_trace(error);
    });
}

} // namespace

VellaroApplication::VellaroApplication(SettingsManager* settings)
    : MainWindow(settings, new CADFileManager())
    , dispatcher_([this](const std::string& message) { log_message(message); })
{
    file_manager->setParent(this);
    file_manager->window = {
        .widget = this,
        .settings = settings_manager,
        .kernel = [this] { return safe_kernel.get(); },
        .registry = [this] { return entity_lifecycle_manager.get(); },
        .ask_path = [this](bool save, const std::string& title, const std::string& start_path,
                           const std::string& filter) { return file_path_prompt({save, title, start_path, filter}); },
        .recent_files_changed = [this] { initialize_recent_files_menu(); },
        .release_model = [this] { selection_manager->release_selection_and_edits(); },
    };
    connect(file_manager, &CADFileManager::file_error, this,
            [this](const std::string& error) { log_message("❌ " + error); });
    unsaved_changes_prompt = [this] { return ask_unsaved_changes(); };
    clear_all_prompt = [this](std::size_t entity_count) { return ask_clear_all(entity_count); };
    file_path_prompt = [this](const FileDialogRequest& request) { return ask_file_path(request); };
    overwrite_prompt = [this](const std::string& path) { return ask_overwrite(path); };
    exchange_summary_notice = [this](const std::string& title, const std::vector<std::string>& lines) {
        show_exchange_summary(title, lines);
    };
    import_error_notice = [this](const std::string& title, const std::string& text) { show_import_error(title, text); };
    not_available_notice = [this](const std::string& reason) {
        auto* box = new QMessageBox(QMessageBox::Information, "Not Available",
                                    QString::fromStdString(reason + ".\nNothing was changed."), QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    };

    safe_kernel = std::make_unique<SafeTolvane>();
    // Without a kernel the window still opens, but says so for the whole session and every
    // command that needs the kernel is refused with the reason.
    dispatcher_.set_kernel_check([this] { return safe_kernel->kernel_unavailable_reason(); });
    dispatcher_.set_report_commands({"show_memory_usage", "show_kernel_statistics"},
                                    [this](const std::string& message) { log_message_keeping_status(message); });
    if (const auto reason = safe_kernel->kernel_unavailable_reason()) {
        status_system->add_notice(QString::fromStdString("❌ Geometry kernel unavailable: " + *reason));
    }
    selection_manager = std::make_unique<SelectionManager>(SelectionHost{
        .view = [this] { return vtk_widget; },
        .registry = [this] { return entity_lifecycle_manager.get(); },
        .kernel = [this] { return safe_kernel.get(); },
        .transformations = [this] { return entity_transformation_manager.get(); },
        .control_points = [this] { return control_point_interaction.get(); },
        .docks = [this] { return dock_manager; },
        .log = [this](const std::string& message) { log_message(message); },
        .mark_modified = [this] { mark_model_modified(); },
        .confirm_delete_all = [this](std::size_t count) { return clear_all_prompt(count); },
    });

    entity_lifecycle_manager = std::make_unique<EntityLifecycleManager>(safe_kernel.get());
    entity_lifecycle_manager->set_user_log([this](const std::string& message) { log_message(message); });
    vtk_geometry_factory = std::make_unique<VTKGeometryFactory>(safe_kernel.get());
    nsided_patch_manager = std::make_unique<NSidedPatchManager>(safe_kernel.get(), this);
    install_kernel_cube_faces();

    setup_vtk_widget();
    setup_entity_connections();
    setup_dock_manager_connections();
    connect(this, &MainWindow::action_requested, this, &VellaroApplication::handle_action);
    register_commands();
    console_dock = dock_manager->get_dock_widget("console");

    debug_success("ui", "Vellaro Application initialized with modular GUI");
    QTimer::singleShot(1000, selection_manager.get(), &SelectionManager::verify_full_selection_system);
    QTimer::singleShot(500, this, &VellaroApplication::initialize_recent_files_menu);
}

VellaroApplication::~VellaroApplication()
{
    // Dialogs still listed (the window went without being closed) go before the managers they use.
    for (const QPointer<QDialog>& dialog : _active_dialogs) {
        delete dialog.data();
    }
}

void VellaroApplication::setup_entity_connections()
{
    EntityLifecycleManager* registry = entity_lifecycle_manager.get();
    connect(registry, &EntityLifecycleManager::entity_registered, this, &VellaroApplication::on_entity_registered);
    connect(registry, &EntityLifecycleManager::viewport_refresh_required, this,
            &VellaroApplication::on_viewport_refresh);
    // Every change of the model marks it unsaved.
    connect(registry, &EntityLifecycleManager::entity_deleted, this, &VellaroApplication::mark_model_modified);
    connect(registry, &EntityLifecycleManager::entity_deleted, selection_manager.get(),
            &SelectionManager::_forget_deleted_entity);
    connect(registry, &EntityLifecycleManager::properties_updated, this, &VellaroApplication::mark_model_modified);
    connect(registry, &EntityLifecycleManager::control_points_updated, this,
            &VellaroApplication::mark_model_modified);
    // Within a batch the status bar counts once, at its end: a changed count repaints the window,
    // which composes the 3-D view whole each time.
    const auto count_entities = [this] {
        if (!entity_lifecycle_manager->in_batch()) {
            status_system->update_entity_count(static_cast<int>(entity_lifecycle_manager->entities.size()));
        }
    };
    connect(registry, &EntityLifecycleManager::entity_registered, this, count_entities);
    connect(registry, &EntityLifecycleManager::entity_deleted, this, count_entities);
    connect(registry, &EntityLifecycleManager::entities_cleared, this, count_entities);
    connect(registry, &EntityLifecycleManager::entity_browser_update_required, this, count_entities);
}

void VellaroApplication::setup_dock_manager_connections()
{
    run_optional_step("Error connecting dock manager: ", [this] {
        dock_manager->set_entity_manager(entity_lifecycle_manager.get());
        dock_manager->set_safe_kernel(safe_kernel.get());
        connect(this, &VellaroApplication::message_logged, dock_manager,
                [docks = dock_manager](const std::string& message) { docks->log_to_console(message); });
        debug_success("kernel", "Connected EntityLifecycleManager and SafeTolvane to dock manager");

        RightPanelIntegration* panel = dock_manager->right_panel_integration;
        SelectionManager* selection = selection_manager.get();
        panel->connect_selection_system([selection](std::optional<int> handle, bool ctrl_held) {
            selection->on_viewport_selection(handle, ctrl_held);
        });
        connect(panel, &RightPanelIntegration::entity_selected_from_panel, selection,
                &SelectionManager::on_panel_entity_selected);
        connect(panel, &RightPanelIntegration::entity_visibility_changed, selection,
                &SelectionManager::on_panel_visibility_changed);
        connect(panel, &RightPanelIntegration::entities_selected_from_panel, selection,
                &SelectionManager::on_panel_entities_selected);
        debug_success("geometry", "Professional right panel selection system connected");
    });
}

void VellaroApplication::initialize_recent_files_menu()
{
    guarded::run_guarded_void(
        [this] {
            const auto files = settings_manager->get_recent_files();
            if (menu_system->recent_files_menu == nullptr) {
                debug_warn("file_io", "Menu system or recent files menu not available during initialization");
                return;
            }
            menu_system->update_recent_files(files);
            debug_success("file_io", "Recent files menu initialized with " + std::to_string(files.size()) + " files");
        },
        [](const std::string& error) {
            debug_warn("file_io", "⚠️ Failed to initialize recent files menu: " + error);
        });
}

void VellaroApplication::setup_vtk_widget()
{
    debug_print("ui", "🔍 MAIN_APP: Setting up VTK widget...");
    vtk_widget = new EnhancedVTKWidget();
    debug_print("ui", "🔍 MAIN_APP: VTK widget created, has renderer: True");
    set_central_widget(vtk_widget);
    vtk_widget->user_log = [this](const std::string& message) { log_message(message); };
    vtk_widget->transformation_manager = [this] { return entity_transformation_manager.get(); };
    connect(vtk_widget, &EnhancedVTKWidget::display_mode_changed, this,
            [this](DisplayMode mode) { menu_system->set_display_mode(display_mode_name(mode)); });
    debug_print("geometry", "🔍 MAIN_APP: Setting up VTK integration on entity lifecycle manager...");
    entity_lifecycle_manager->setup_vtk_integration(vtk_widget->renderer(), vtk_widget);
    debug_success("geometry", "MAIN_APP: VTK integration setup completed");
    vtk_widget->selection_callback = [this](std::optional<int> handle, bool ctrl_held) {
        selection_manager->on_viewport_selection(handle, ctrl_held);
    };
    setup_control_point_interaction();
    setup_entity_transformation();
    setup_transformation_toolbar();
}

void VellaroApplication::setup_control_point_interaction()
{
    const bool made = run_optional_step("⚠️ Failed to initialize control point interaction: ", [this] {
        control_point_interaction = std::make_unique<ControlPointInteractionManager>(
            vtk_widget, safe_kernel.get(), entity_lifecycle_manager.get());
        ControlPointInteractionManager* manager = control_point_interaction.get();
        connect(manager, &ControlPointInteractionManager::control_points_selected, selection_manager.get(),
                &SelectionManager::on_control_points_selected);
        connect(manager, &ControlPointInteractionManager::control_point_moved, this,
                &VellaroApplication::on_control_point_moved);
        connect(manager, &ControlPointInteractionManager::control_points_batch_moved, this,
                &VellaroApplication::on_control_points_batch_moved);
        // Drags are written by the manager as they run: the application only records and reports them.
        connect(manager, &ControlPointInteractionManager::control_points_written, this, [this](const Json& moves) {
            mark_model_modified();
            for (const Json& move : moves) {
                _report_control_point_move(move.at(0).get<int>(), move.at(1).get<int>());
            }
        });
        connect(manager, &ControlPointInteractionManager::control_point_write_refused, this,
                [this](const QString& message) { log_message(message.toStdString()); });
        entity_lifecycle_manager->control_point_interaction = manager;
        debug_success("geometry", "Control point interaction system initialized");
    });
    if (!made) {
        entity_lifecycle_manager->control_point_interaction = nullptr;
        control_point_interaction.reset();
    }
}

void VellaroApplication::setup_entity_transformation()
{
    const bool made = run_optional_step("⚠️ Failed to initialize entity transformation: ", [this] {
        entity_transformation_manager = std::make_unique<EntityTransformationManager>(
            vtk_widget, safe_kernel.get(), entity_lifecycle_manager.get());
        EntityTransformationManager* manager = entity_transformation_manager.get();
        connect(manager, &EntityTransformationManager::entities_transformed, this,
                &VellaroApplication::on_entities_transformed);
        connect(manager, &EntityTransformationManager::transformation_started, this,
                &VellaroApplication::on_transformation_started);
        connect(manager, &EntityTransformationManager::transformation_ended, this,
                &VellaroApplication::on_transformation_ended);
        connect(manager, &EntityTransformationManager::transformation_refused, this,
                &VellaroApplication::log_message);
        debug_success("geometry", "Entity transformation system initialized");
    });
    if (!made) {
        entity_transformation_manager.reset();
    }
}

void VellaroApplication::setup_transformation_toolbar()
{
    const bool made = run_optional_step("⚠️ Failed to initialize transformation toolbar: ", [this] {
        transformation_toolbar = new TransformationToolbar(this);
        if (EntityTransformationManager* manager = entity_transformation_manager.get()) {
            connect(transformation_toolbar, &TransformationToolbar::transformation_mode_changed, manager,
                    &EntityTransformationManager::set_transformation_mode);
            connect(transformation_toolbar, &TransformationToolbar::clear_selection_requested, manager,
                    &EntityTransformationManager::clear_selection);
            connect(transformation_toolbar, &TransformationToolbar::cancel_transformation_requested, manager,
                    &EntityTransformationManager::cancel_transformation);
            connect(manager, &EntityTransformationManager::transformation_started, transformation_toolbar,
                    &TransformationToolbar::on_transformation_started);
            connect(manager, &EntityTransformationManager::transformation_ended, transformation_toolbar,
                    &TransformationToolbar::on_transformation_ended);
            connect(manager, &EntityTransformationManager::selection_changed, transformation_toolbar,
                    &TransformationToolbar::update_selection_count);
        }
        auto* dock = new QDockWidget("Transform", this);
        dock->setObjectName("transform_dock");
        dock->setWidget(transformation_toolbar);
        dock->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
        addDockWidget(Qt::TopDockWidgetArea, dock);
        debug_success("geometry", "Transformation toolbar initialized and docked");
    });
    if (!made) {
        delete transformation_toolbar;
        transformation_toolbar = nullptr;
    }
}

void VellaroApplication::mark_model_modified()
{
    model_modified_ = true;
}

UnsavedChangesChoice VellaroApplication::ask_unsaved_changes()
{
    const auto answer = QMessageBox::question(
        this, "Unsaved Changes", "The model has unsaved changes. Save them before continuing?",
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    switch (answer) {
    case QMessageBox::Save: return UnsavedChangesChoice::save;
    case QMessageBox::Discard: return UnsavedChangesChoice::discard;
    default: return UnsavedChangesChoice::cancel;
    }
}

bool VellaroApplication::resolve_unsaved_changes()
{
    if (!model_modified_) {
        return true;
    }
    switch (unsaved_changes_prompt()) {
    case UnsavedChangesChoice::discard:
        return true;
    case UnsavedChangesChoice::save:
        // A save the user called off succeeds as a command, but leaves the changes unsaved.
        if (save_document() && !model_modified_) {
            return true;
        }
        log_message("⚠️ The model was not saved; nothing was closed");
        return false;
    case UnsavedChangesChoice::cancel:
        break;
    }
    return false;
}

void VellaroApplication::closeEvent(QCloseEvent* event)
{
    if (!resolve_unsaved_changes()) {
        event->ignore();
        return;
    }
    // Parentless dialogs would outlive the window and call into a destroyed application.
    close_active_dialogs();
    guarded::run_guarded_void([this] { clear_all(); },
                              [](const std::string& error) { debug_error("geometry", "Error during cleanup: " + error); });
    MainWindow::closeEvent(event);
}
