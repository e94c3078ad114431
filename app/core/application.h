#pragma once

#include "core/action_dispatcher.h"
#include "core/json.h"
#include "gui/main_window.h"

#include <Eigen/Core>

#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ControlPointInteractionManager;
class EnhancedVTKWidget;
class EntityLifecycleManager;
class EntityTransformationManager;
class NSidedPatchManager;
class QDialog;
class QDockWidget;
class SafeTolvane;
class TransformationToolbar;
class VTKGeometryFactory;
class ZebraStripeAnalysisManager;

// The answer to "save the unsaved changes?" before the model is closed or replaced.
enum class UnsavedChangesChoice { save, discard, cancel };

// The program's main window and the owner of its managers. Its methods are specified across
// many subsystems; each subsystem's bodies live in their own application_*.cpp file.
class VellaroApplication : public MainWindow {
    Q_OBJECT

public:
    explicit VellaroApplication(SettingsManager* settings_manager);
    ~VellaroApplication() override;

    // Construction and wiring.
    void setup_entity_connections();
    void setup_dock_manager_connections();
    void initialize_recent_files_menu();

    // Viewport and interaction set-up.
    void setup_vtk_widget();
    void setup_control_point_interaction();
    void setup_entity_transformation();
    void setup_transformation_toolbar();

    // Action dispatch.
    void handle_action(const std::string& action_id, const Json& parameters = nullptr) override;

    // User log, about box, panels.
    void log_message(const std::string& message);
    bool show_about();
    bool toggle_entity_browser();
    bool toggle_properties_panel();
    bool toggle_console_window();
    void reset_viewport_to_entity_mode();

    // Unsaved work: every change to the model marks it; saving, opening and New clear the mark.
    bool is_model_modified() const { return model_modified_; }
    void mark_model_modified();
    // Asks Save / Discard / Cancel when the model has unsaved changes; true when the caller may
    // go on (nothing unsaved, discarded, or saved).
    bool resolve_unsaved_changes();
    std::function<UnsavedChangesChoice()> unsaved_changes_prompt;

    // Registry, selection and transformation events.
    void on_entity_registered(int handle, const std::string& entity_type);
    void on_viewport_refresh();
    void on_viewport_selection(std::optional<int> handle, bool ctrl_held);
    void _delayed_sync_to_explorer();
    void on_panel_entity_selected(int handle);
    void on_panel_entities_selected(const std::vector<int>& handles);
    void on_panel_visibility_changed(int handle, bool visible);
    void on_control_points_selected(const Json& selection);
    void on_control_point_moved(int entity_handle, int control_point_index, const Eigen::Vector3d& position);
    void on_control_points_batch_moved(const Json& moves);
    void on_entities_transformed(const std::vector<int>& handles);
    void on_transformation_started(const std::string& mode, const std::vector<int>& handles);
    void on_transformation_ended(const std::string& mode, const std::vector<int>& handles);
    void verify_full_selection_system();
    bool clear_all();

    // File commands.
    bool new_document();
    bool save_document();
    bool open_recent_file(const std::string& file_path);
    bool open_recent_document();
    bool clear_recent_files();
    bool exit_application();

    // View commands.
    bool set_view(const Json& view_name);
    bool fit_all_view();
    bool zoom_in();
    bool zoom_out();
    bool zoom_extents();

    // Monitoring.
    bool show_memory_usage();
    bool show_kernel_statistics();

    std::unique_ptr<SafeTolvane> safe_kernel;
    std::unique_ptr<EntityLifecycleManager> entity_lifecycle_manager;
    std::unique_ptr<VTKGeometryFactory> vtk_geometry_factory;
    std::unique_ptr<NSidedPatchManager> nsided_patch_manager;
    EnhancedVTKWidget* vtk_widget = nullptr;
    std::unique_ptr<ControlPointInteractionManager> control_point_interaction;
    std::unique_ptr<EntityTransformationManager> entity_transformation_manager;
    TransformationToolbar* transformation_toolbar = nullptr;
    std::vector<QPointer<QDialog>> _active_dialogs;
    std::vector<QPointer<QDialog>> _curvature_dialogs;
    // Made by the first Analyze > Zebra Stripe Analysis and kept until the application ends.
    std::shared_ptr<ZebraStripeAnalysisManager> _zebra_analysis_manager;
    QDockWidget* entity_browser_dock = nullptr;
    QDockWidget* properties_dock = nullptr;
    QDockWidget* console_dock = nullptr;
    bool _viewport_sync_in_progress = false;
    QTimer _sync_timer;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void register_commands();
    bool toggle_dock(QDockWidget* dock, const std::string& name);
    bool show_named_view(const std::string& view_name);
    UnsavedChangesChoice ask_unsaved_changes();

    ActionDispatcher dispatcher_;
    bool model_modified_ = false;
};
