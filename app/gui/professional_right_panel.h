#pragma once

#include "gui/message_boxes.h"

#include <QColor>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

class EntityLifecycleManager;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPropertyAnimation;
class QPushButton;
class QSlider;
class QSplitter;
class QTabWidget;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class SafeTolvane;
class vtkActor;
struct VellaroSafeEntity;

// The Model Explorer's content: the model tree listing every entity of the registry by group, and
// below it the pages that show the selected entity's record and what the kernel holds for it.
class ProfessionalRightPanel : public QWidget {
    Q_OBJECT

public:
    using HeaderButton = std::tuple<QString, std::function<void()>, QString>;
    // Offers a colour, starting from the current one; an invalid colour means cancelled.
    using ColorChooser = std::function<QColor(const QColor& current)>;

    explicit ProfessionalRightPanel(QWidget* parent = nullptr);

    // --- Construction ---
    void setup_ui();
    QWidget* create_entity_browser_section();
    QWidget* create_properties_section();
    QFrame* create_section_header(const QString& title, const std::vector<HeaderButton>& buttons);
    void apply_professional_styling();
    void setup_animations();
    QWidget* create_entity_properties_tab();
    QWidget* create_geometry_details_tab();
    QWidget* create_analysis_tab();

    // --- Model tree ---
    void set_entity_manager(EntityLifecycleManager* manager);
    void set_safe_kernel(SafeTolvane* kernel);
    void populate_entities();
    static std::string get_group_name(std::string_view entity_type);
    static std::string get_entity_icon(std::string_view entity_type);
    void on_entity_registered(int handle, const std::string& entity_type);
    void on_entity_deleted(int handle);
    void clear_all_entities();
    void schedule_update();
    // Runs a scheduled update now, so that the tree holds every registered entity before it is
    // read or written; does nothing when none is pending.
    void flush_scheduled_update();
    void refresh_entity_data();
    void refresh();
    void refresh_entities();
    void on_entity_selection_changed();
    void on_entity_double_clicked(QTreeWidgetItem* item, int column);
    void toggle_all_visibility();
    void show_entity_options();
    bool select_entity(int handle);
    std::optional<int> get_selected_entity_handle() const;
    std::vector<int> get_selected_entity_handles() const;
    // The registry's record of the entity shown on the pages; null when none is shown or the
    // registry no longer holds it.
    const VellaroSafeEntity* current_entity() const;

    // --- Properties display ---
    void update_properties_display(const VellaroSafeEntity* entity);
    void update_definition(const VellaroSafeEntity& entity);
    void update_geometry_details(const VellaroSafeEntity* entity);
    void update_curve_details(int handle);
    void update_surface_details(int handle);
    void clear_properties_display();

    // --- Display and appearance controls ---
    void update_entity_name();
    void update_visibility(int state);
    void update_wireframe_mode(int state);
    void update_edges_display(int state);
    void update_control_points_visibility(int state);
    void update_surface_normal_visibility(int state);
    void update_nurbs_visibility(int state);
    bool _check_nurbs_cached(int handle) const;
    void update_opacity(int value);
    void choose_color();

    // --- Context menu and entity actions ---
    void show_context_menu(const QPoint& position);
    // Fills `menu` with the entries for the entity; false (menu untouched) for an unknown handle.
    bool fill_context_menu(QMenu& menu, int handle);
    // Shows or hides a curve's direction arrows or a surface's U/V frame; a refusal is reported.
    void toggle_curve_direction_visibility(int handle, bool visible);
    void toggle_surface_uv_directions_visibility(int handle, bool visible);
    // Reverses the curve in the kernel under its own handle; a failure is reported.
    void reverse_direction(int handle);
    void show_entity_properties(int handle);
    void delete_entity(int handle);

    EntityLifecycleManager* entity_manager = nullptr;
    SafeTolvane* safe_kernel = nullptr;
    std::optional<int> current_handle;
    // Handles listed by the last rebuild, less those deleted since.
    std::set<int> entities_cache;
    QTimer update_timer;
    message_boxes::Question ask_question;
    message_boxes::Notice show_warning;
    ColorChooser pick_color;

    QSplitter* main_splitter = nullptr;
    QWidget* entity_section = nullptr;
    QTreeWidget* entity_tree = nullptr;
    QLabel* stats_label = nullptr;
    QWidget* properties_section = nullptr;
    QTabWidget* properties_tabs = nullptr;
    QWidget* entity_tab = nullptr;
    QWidget* geometry_tab = nullptr;
    QWidget* analysis_tab = nullptr;
    QPropertyAnimation* fade_animation = nullptr;

    QLineEdit* entity_name_edit = nullptr;
    QLabel* entity_type_label = nullptr;
    QLabel* entity_handle_label = nullptr;
    QLabel* entity_definition_label = nullptr;
    QCheckBox* visibility_checkbox = nullptr;
    QPushButton* color_button = nullptr;
    QSlider* opacity_slider = nullptr;
    QLabel* opacity_label = nullptr;
    QCheckBox* wireframe_checkbox = nullptr;
    QCheckBox* edges_checkbox = nullptr;
    QCheckBox* control_points_checkbox = nullptr;
    QCheckBox* show_normal_checkbox = nullptr;
    QCheckBox* show_nurbs_checkbox = nullptr;
    QLineEdit* nurbs_tolerance_input = nullptr;

    QLabel* degrees_label = nullptr;
    QLabel* control_points_label = nullptr;
    QLabel* knots_u_row_label = nullptr;
    QLabel* knots_u_label = nullptr;
    QLabel* knots_v_row_label = nullptr;
    QLabel* knots_v_label = nullptr;
    QLabel* length_label = nullptr;
    QLabel* area_label = nullptr;
    QLabel* volume_label = nullptr;
    QTextEdit* backend_data_text = nullptr;

    QLabel* measurement_result = nullptr;
    QProgressBar* quality_result = nullptr;
    std::vector<QPushButton*> analysis_buttons;

signals:
    void entity_selected(int handle);
    void entities_selected(const std::vector<int>& handles);
    void entity_visibility_changed(int handle, bool visible);
    void property_changed(int handle, const QString& property, const QVariant& value);

private:
    void switch_direction_aid(int handle, bool shown, bool surface);
    static std::string lower_case(std::string_view text);
    // Sets a box from data without running its handler.
    static void set_quietly(QCheckBox* box, bool checked);
    VellaroSafeEntity* current_record() const;
    vtkActor* current_actor() const;
    void render_view() const;
};
