#pragma once

#include "gui/message_boxes.h"

#include <Eigen/Core>

#include <QWidget>

#include <optional>
#include <vector>

class ControlPointListWidget;
class EntityLifecycleManager;
class QCheckBox;
class QLabel;
class QPushButton;
class QTextEdit;

// The side panel of one entity's control points: what the entity is, whether its points are shown,
// its points as editable rows and a summary of its definition. "Apply Changes" writes the edited
// rows to the kernel the way a drag does and redraws the entity; deleting rows only edits the list,
// and Apply refuses a list whose length differs from the entity's, since the kernel's write keeps
// the number of control points.
class EntityControlPointPanel : public QWidget {
    Q_OBJECT

public:
    explicit EntityControlPointPanel(QWidget* parent = nullptr);

    // The registry of the entities shown; its kernel binding takes the applied points.
    void set_entity_manager(EntityLifecycleManager* manager);
    // Shows the entity's record: its labels, its points (a surface's point (i, j) is row
    // i * v_count + j) and its properties; an unknown handle empties the panel.
    void set_current_entity(int handle);
    void clear_panel();
    void clear_all_control_points();

    void select_all_points();
    void deselect_all_points();
    // Takes the selected rows out of the list after a confirmation; at least 2 points stay.
    void delete_selected_control_points();
    // Writes every row that differs from the entity's point, then reloads the panel from the model.
    void apply_changes();

    std::optional<int> current_handle;
    EntityLifecycleManager* entity_manager = nullptr;

    QLabel* entity_name_label = nullptr;
    QLabel* entity_type_label = nullptr;
    QLabel* entity_handle_label = nullptr;
    QLabel* control_point_count_label = nullptr;
    QCheckBox* show_cp_checkbox = nullptr;
    QPushButton* select_all_btn = nullptr;
    QPushButton* deselect_all_btn = nullptr;
    QPushButton* apply_changes_btn = nullptr;
    QPushButton* delete_selected_cp_btn = nullptr;
    ControlPointListWidget* cp_list = nullptr;
    QTextEdit* properties_text = nullptr;

    // The panel's modal boxes; tests answer them.
    message_boxes::Question ask;
    message_boxes::Notice inform;
    message_boxes::Notice warn;

signals:
    void control_point_changed(int entity_handle, int control_point_index, const Eigen::Vector3d& coordinates);
    void control_point_selected(int entity_handle, int control_point_index);
    void visibility_changed(int entity_handle, bool visible);
    // Apply wrote at least one point of the entity to the kernel.
    void changes_applied(int entity_handle);

private:
    void setup_ui();
    // The entity's points as the model holds them.
    std::vector<Eigen::Vector3d> model_points() const;
    void update_properties_display();
};
