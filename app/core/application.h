#pragma once

#include "core/action_dispatcher.h"
#include "support/json.h"
#include "gui/main_window.h"
#include "interaction/selection_manager.h"

#include <Eigen/Core>

#include <QPointer>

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
class VellaroSafeEntity;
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
    // Makes a command available under its handler name (the dialogs' own files add theirs).
    void register_command(const std::string& handler_name, ActionDispatcher::Handler handler);
    bool has_command(const std::string& handler_name) const;
    void run_named_command(const std::string& handler_name) override;

    // --- Dialog forms (application_dialogs.cpp) ------------------------------------------------
    // What a command that opens a dialog reports. The success text follows an accepted modal
    // dialog or a shown non-modal one; a failure logs the prefix followed by its message.
    struct DialogTexts {
        std::string success;
        std::string failure_prefix;
        // Logged first, before the dialog is built, when not empty.
        std::string opening = {};
        // Logged when a modal dialog ends rejected, when not empty.
        std::string cancelled = {};
        // Further output after the failure line (a debug line, a call stack), when set.
        std::function<void(const std::string& error)> after_failure = {};
    };
    // Builds the command's dialog without a parent; may throw.
    using DialogFactory = std::function<std::unique_ptr<QDialog>()>;
    // Runs the dialog application-modal. True when it ended accepted or the user cancelled it,
    // false when it could not be opened or run.
    bool run_modal_dialog(const DialogFactory& make_dialog, const DialogTexts& texts);
    // Shows the dialog non-modal, listed in `_active_dialogs` until it finishes. True once shown.
    bool open_non_modal_dialog(const DialogFactory& make_dialog, const DialogTexts& texts);
    // Takes a finished non-modal dialog out of `_active_dialogs` and releases it; does nothing
    // for a dialog that is not listed.
    void _cleanup_dialog(QDialog* dialog);
    // Closes and releases every listed dialog, so that none outlives the window.
    void close_active_dialogs();

    // User log, about box, panels. Every message reaches the Console dock; log_message also puts
    // it on the status bar, log_message_keeping_status leaves the status bar as it is.
    void log_message(const std::string& message);
    void log_message_keeping_status(const std::string& message);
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

    // --- Selection and picking (application_selection.cpp) -------------------------------------
    // The names other windows and dialogs call; each hands on to `selection_manager`, which keeps
    // the picking modes and the selection (see there).
    void start_curve_picking_mode(QObject* dialog, SelectionManager::EntityPickCallback callback);
    void stop_curve_picking_mode();
    void start_surface_picking_mode(QObject* dialog, SelectionManager::EntityPickCallback callback);
    void stop_surface_picking_mode();
    void start_point_picking_mode(QObject* dialog, SelectionManager::PointPickCallback callback);
    void stop_point_picking_mode();
    std::vector<const VellaroSafeEntity*> get_selected_curves();
    std::vector<const VellaroSafeEntity*> get_selected_surfaces();
    void on_panel_entity_selected(int handle);
    void on_panel_entities_selected(const std::vector<int>& handles);
    void on_panel_visibility_changed(int handle, bool visible);
    bool select_all();
    bool deselect_all();
    bool show_all();
    bool delete_selected();
    void on_control_points_selected(const Json& selection);

    // Refresh slots (application_view.cpp).
    void on_entity_registered(int handle, const std::string& entity_type);
    void on_viewport_refresh();
    void update_viewport();
    void update_entity_browser();
    // View › Surface Display › Show Control Points: shows the control points of every entity that
    // has them, or hides them all when every one is shown already.
    bool toggle_all_control_points();

    // --- Editing the model (application_editing.cpp) -------------------------------------------
    // Clears the transformation manager's selection.
    bool clear_entity_selection();

    // Deleting. `clear_all_command` asks first when the model holds entities; `clear_all` itself
    // asks nothing (New and closing have asked about unsaved work already).
    bool clear_all_command();
    bool clear_all();
    // The Clear All question; true when the user agreed. Tests may replace it.
    std::function<bool(std::size_t entity_count)> clear_all_prompt;

    // Control-point moves.
    void on_control_point_moved(int entity_handle, int control_point_index, const Eigen::Vector3d& position);
    void on_control_points_batch_moved(const Json& moves);
    // Writes a handed-on move through the registry (kernel first, then record and display).
    bool _regenerate_entity_geometry(int entity_handle, int control_point_index, const Eigen::Vector3d& position);
    // The user-log line of a control-point move, also for moves a drag has already written.
    void _report_control_point_move(int entity_handle, int control_point_index);

    // Transformation events and modes.
    void on_entities_transformed(const std::vector<int>& handles);
    void on_transformation_started(const std::string& mode, const std::vector<int>& handles);
    void on_transformation_ended(const std::string& mode, const std::vector<int>& handles);
    void _update_transformation_toolbar_selection();
    bool set_move_mode();
    bool set_rotate_mode();
    bool set_scale_mode();
    bool clear_transformation_mode();
    bool cancel_transformation();

    // File commands.
    bool new_document();
    bool open_document();
    bool save_document();
    bool save_document_as();
    bool open_recent_file(const std::string& file_path);
    bool open_recent_document();
    bool clear_recent_files();
    bool exit_application();

    // Import and export (application_exchange.cpp).
    bool import_step_file();
    bool import_step();
    bool export_step();
    // File › Import of the window, by the format its item names: IGES or else STEP.
    bool import_in_format(const Json& format);
    // IGES files cannot be read yet: says so in a box and changes nothing.
    bool import_iges();
    // Runs the OBJ mesh import dialog modally; its patches are registered by the dialog.
    bool import_obj_mesh();
    // A path chosen in a file dialog, or no value when the user cancelled. Tests may replace it.
    struct FileDialogRequest {
        bool save = false;
        std::string title;
        std::string start_path;
        std::string filter;
    };
    std::function<std::optional<std::string>(const FileDialogRequest& request)> file_path_prompt;
    // Whether an existing file may be overwritten; asked by the first Save into a document path
    // that a STEP import proposed. Tests may replace it.
    std::function<bool(const std::string& path)> overwrite_prompt;
    // Shows the summary of a STEP import or export (title, lines) to the user. Tests may replace it.
    std::function<void(const std::string& title, const std::vector<std::string>& lines)> exchange_summary_notice;
    // Shows why an import failed (title, text) without waiting for the user. Tests may replace it.
    std::function<void(const std::string& title, const std::string& text)> import_error_notice;
    // Shows why a command that is not built does nothing, without waiting for the user. Tests may
    // replace it.
    std::function<void(const std::string& reason)> not_available_notice;

    // --- Creation and completion callbacks (application_callbacks.cpp) -------------------------
    // Each registers what a dialog made and reports it; the result says whether it did.
    bool create_cube_with_params(double center_x, double center_y, double center_z, double side_length);
    // The six face handles of a cube (front, back, left, right, bottom, top), or fewer when the
    // kernel made fewer. Tests may replace it.
    std::function<std::vector<int>(const Eigen::Vector3d& center, double side_length)> cube_face_maker;
    bool through_curve_network_callback(const Json& u_curve_handles, const Json& v_curve_handles,
                                        const Json& network_params);
    bool gordon_surface_callback(int surface_handle);
    bool handle_g2_multi_patch_creation(const Json& params);
    bool nsided_patch_creation_callback(const Json& params);
    bool _handle_swap_uv_callback(const Json& params);
    bool on_fair_surface_completed(int surface_handle, const Json& parameters);
    bool handle_plate_surface_creation(const Json& entity_params);
    void on_zevovid_ozidur4_surface_created(int surface_handle, const Json& metadata);
    void on_zevovid_ozidur4_operation_completed(bool success, const std::string& operation_name,
                                                const Json& result_data);
    void on_mesh_surfaces_created(const std::vector<int>& surface_handles);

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
    // Declared after the managers it reaches, so that it goes first and no signal of theirs
    // reaches it while they are destroyed.
    std::unique_ptr<SelectionManager> selection_manager;

signals:
    // Every line of the user log, as `log_message` received it.
    void message_logged(const std::string& message);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void register_commands();
    bool toggle_dock(QDockWidget* dock, const std::string& name);
    // Builds a dock that the standard layout leaves out; it shows as it is made.
    bool build_dock_on_request(const std::string& name, const std::function<void()>& build);
    // Shows the entity (none for the empty page) on the Properties dock's Entity page.
    void show_in_properties_dock(const VellaroSafeEntity* entity);
    bool show_named_view(const std::string& view_name);
    UnsavedChangesChoice ask_unsaved_changes();
    bool ask_clear_all(std::size_t entity_count);

    // Runs a mode command of the transformation manager with its log lines.
    bool run_transformation_command(const std::string& success_line, const std::string& failure_prefix,
                                    const std::function<void(EntityTransformationManager&)>& command);

    // Registers one new kernel surface under the name that `original_data` may give; false (with
    // the failure logged by the caller) when the registry refused it.
    bool register_surface(int handle, const std::string& entity_type, const Json& original_data = nullptr);
    // Makes `cube_face_maker` build the faces as kernel planes.
    void install_kernel_cube_faces();
    // Loads a converted STEP document from a private temporary folder; the document's path never
    // becomes current or recent. Whether the model now holds the import.
    bool import_step_document(const std::string& step_path);
    // After the document manager opened or saved (`done`): the model is the document's now.
    bool document_matches_model(bool done, const std::string& success_line);
    std::optional<std::string> ask_file_path(const FileDialogRequest& request);
    bool ask_overwrite(const std::string& path);
    void show_exchange_summary(const std::string& title, const std::vector<std::string>& lines);
    void show_import_error(const std::string& title, const std::string& text);
    // Logs the failure line (`sign` + reason), shows the reason in the import error box and
    // makes it the command's failure line; false.
    bool refuse_import(const std::string& reason, const std::string& sign = "❌ ");

    ActionDispatcher dispatcher_;
    bool model_modified_ = false;
    // Runs an open; when it fails or is cancelled, the unsaved-changes state is put back too.
    bool open_leaving_model_on_failure(const std::function<bool()>& open);
};
