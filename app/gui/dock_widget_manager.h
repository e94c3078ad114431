#pragma once

#include "support/json.h"

#include <QObject>
#include <QRect>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ControlPointManagerWidget;
class EntityBrowserWidget;
class EntityLifecycleManager;
class QCheckBox;
class QComboBox;
class QDockWidget;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QMainWindow;
class QPushButton;
class QSlider;
class QTabWidget;
class QTextEdit;
class QVBoxLayout;
class QWidget;
class RightPanelIntegration;
class SafeTolvane;
class SettingsManager;
class VellaroSafeEntity;

// Owns the dockable panels around the 3-D view: the standard layout (Toolbox on the left, Model
// Explorer on the right, a hidden Console at the bottom), the docks built on request, a registry
// of every dock by a short id, and one signal relaying each dock's visibility.
class DockWidgetManager : public QObject {
    Q_OBJECT

public:
    // One row of `get_dock_states`.
    struct DockState {
        bool visible = false;
        bool floating = false;
        int area = 0; // Qt::DockWidgetArea as an integer
        std::optional<QRect> geometry; // only for a floating dock
    };
    // Builds the right-panel integration; replaceable so that a failure to build it can be shown.
    using RightPanelFactory = std::function<RightPanelIntegration*(QMainWindow*, SettingsManager*)>;

    DockWidgetManager(QMainWindow* main_window, SettingsManager* settings_manager);

    // --- Registry and standard layout ---------------------------------------------------------
    // Toolbox, right panel and Console, then the arrangement; errors pass to the caller.
    void create_dock_widgets();
    // Sizes the registered docks and moves each known one to its area; never throws.
    void _arrange_dock_widgets();
    QDockWidget* get_dock_widget(const std::string& dock_id) const;
    void set_dock_visible(const std::string& dock_id, bool visible);
    bool is_dock_visible(const std::string& dock_id) const;
    std::vector<std::pair<std::string, DockState>> get_dock_states() const;

    // --- Right panel ---------------------------------------------------------------------------
    // Throws "Professional right panel is required but failed to load: <cause>" on failure.
    void create_professional_right_panel();
    // Throws when there is no right panel: the application cannot run without it.
    void set_entity_manager(EntityLifecycleManager* entity_manager);
    // Hands the binding to the right panel and keeps it for the property pages' kernel queries.
    void set_safe_kernel(SafeTolvane* safe_kernel);

    // --- Toolbox -------------------------------------------------------------------------------
    void create_toolbox_dock();
    QWidget* _create_toolbox_content();
    // A button's text and the command it runs on the main window.
    using ToolboxButton = std::pair<const char*, const char*>;
    void _add_button_group(QVBoxLayout* layout, const QString& title, const std::vector<ToolboxButton>& buttons);

    // --- Console -------------------------------------------------------------------------------
    void create_console_dock();
    QTextEdit* get_console_widget() const { return console_text; }
    void log_to_console(const std::string& message);
    void clear_console();

    // --- Docks built on request ----------------------------------------------------------------
    void create_analysis_dock();
    QWidget* create_measurement_tab();
    QWidget* create_curvature_tab();
    QWidget* create_quality_tab();
    void create_consolidated_properties_dock();
    QWidget* create_entity_properties_tab();
    QWidget* create_control_points_tab();
    QWidget* create_analysis_measurement_tab();
    QWidget* create_layers_visibility_tab();
    void create_layers_dock();
    void create_entity_browser_dock();

    // --- Entity page: labels and kernel inspection report --------------------------------------
    void update_properties_tabs(const VellaroSafeEntity* entity);
    // Identity labels and the General page's check boxes (records are never locked here).
    void update_entity_properties(const VellaroSafeEntity* entity);
    void update_entity_geometry_properties(const VellaroSafeEntity* entity);
    void _update_curve_geometry_properties(int handle, SafeTolvane& safe_kernel);
    void _update_surface_geometry_properties(int handle, SafeTolvane& safe_kernel);
    void _update_geometry_from_entity_properties(const VellaroSafeEntity& entity);
    void update_entity_backend_data(const VellaroSafeEntity* entity);
    static std::vector<std::string> _collect_curve_backend_data(int handle, SafeTolvane& safe_kernel);
    static std::vector<std::string> _collect_surface_backend_data(int handle, SafeTolvane& safe_kernel);

    // --- Older property pages (not placed in any dock) -----------------------------------------
    QWidget* create_general_properties_tab();
    QWidget* create_material_properties_tab();
    QWidget* create_analysis_properties_tab();
    QWidget* create_legacy_properties_tab();
    // Fills the Legacy page from the kernel, or from the record's properties without one.
    void update_legacy_properties(const VellaroSafeEntity* entity);
    void _update_from_properties(const Json& properties);
    void _update_surface_backend_data(int handle, SafeTolvane& safe_kernel);
    void _update_curve_backend_data(int handle, SafeTolvane& safe_kernel);

    // --- Older entity browser and entity events -----------------------------------------------
    void update_entity_browser();
    void on_entity_registered(int handle, const std::string& entity_type);
    void on_entities_cleared();
    void on_entity_deleted(int handle);

    QMainWindow* main_window;
    SettingsManager* settings_manager;
    // An id written again refers to the newest dock; `dock_order` keeps the ids in creation order.
    std::map<std::string, QDockWidget*> dock_widgets;
    std::vector<std::string> dock_order;
    RightPanelFactory make_right_panel;
    RightPanelIntegration* right_panel_integration = nullptr;
    SafeTolvane* safe_kernel = nullptr;
    QTextEdit* console_text = nullptr;
    static constexpr int console_text_maximum_height = 120;

    // Analysis dock.
    QTextEdit* measurement_results = nullptr;
    QDoubleSpinBox* curvature_scale_spin = nullptr;
    // Properties & Tools dock, Entity page.
    QLabel* entity_name_label = nullptr;
    QLabel* entity_type_label = nullptr;
    QLabel* entity_handle_label = nullptr;
    QLabel* surface_degrees_label = nullptr;
    QLabel* control_points_count_label = nullptr;
    QLabel* u_count_label = nullptr;
    QLabel* v_count_label = nullptr;
    QLabel* u_knots_label = nullptr;
    QLabel* v_knots_label = nullptr;
    QLabel* rational_label = nullptr;
    QPushButton* color_button = nullptr;
    QSlider* opacity_slider = nullptr;
    QCheckBox* visible_checkbox = nullptr;
    QCheckBox* wireframe_checkbox = nullptr;
    QTextEdit* backend_data_text = nullptr;
    // Control Points page: the panel of the one selected curve or surface.
    ControlPointManagerWidget* control_point_manager_widget = nullptr;
    // Analysis page.
    QLabel* distance_result = nullptr;
    QLabel* angle_result = nullptr;
    QLabel* area_result = nullptr;
    QLabel* volume_result = nullptr;
    QTextEdit* analysis_results = nullptr;
    // Layers page and Layers dock.
    QListWidget* layer_list = nullptr;
    QCheckBox* curves_visible = nullptr;
    QCheckBox* surfaces_visible = nullptr;
    QCheckBox* points_visible = nullptr;
    QCheckBox* wireframe_mode = nullptr;
    QComboBox* shading_combo = nullptr;
    QPushButton* bg_color_button = nullptr;
    // Older property pages.
    QDoubleSpinBox* pos_x_spin = nullptr;
    QDoubleSpinBox* pos_y_spin = nullptr;
    QDoubleSpinBox* pos_z_spin = nullptr;
    QCheckBox* visible_check = nullptr;
    QCheckBox* locked_check = nullptr;
    QCheckBox* selectable_check = nullptr;
    QLabel* opacity_label = nullptr;
    QDoubleSpinBox* metallic_spin = nullptr;
    QDoubleSpinBox* roughness_spin = nullptr;
    QCheckBox* wireframe_check = nullptr;
    QCheckBox* edges_check = nullptr;
    QCheckBox* normals_check = nullptr;
    QLabel* length_label = nullptr;
    QLabel* area_label = nullptr;
    QLabel* volume_label = nullptr;
    QLabel* centroid_label = nullptr;
    QLabel* surface_type_label = nullptr;
    QLabel* surface_handle_label = nullptr;
    QTextEdit* control_points_text = nullptr;
    // Older entity browser.
    EntityBrowserWidget* entity_browser_widget = nullptr;

signals:
    void dock_visibility_changed(const std::string& dock_id, bool visible);

private:
    // Titles, allows and registers a new dock, adds it to the main window and relays its visibility.
    QDockWidget* make_dock(const QString& title, const std::string& dock_id, const char* object_name,
                           Qt::DockWidgetAreas allowed, Qt::DockWidgetArea area, QWidget* content);
    void register_dock(const std::string& dock_id, QDockWidget* dock);
    void relay_visibility(const std::string& dock_id, QDockWidget* dock);
    void show_no_geometry();
    // The Console's height limits, docked or floating.
    void fit_console(QDockWidget& dock, bool floating);
};
