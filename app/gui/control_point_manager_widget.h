#pragma once

#include <Eigen/Core>

#include <QWidget>

#include <optional>

class EntityControlPointPanel;
class EntityLifecycleManager;
class QTabWidget;

// A titled frame around the control-point panel: passes its edits and row selections on and shows
// or hides an entity's control points in the registry when the panel asks.
class ControlPointManagerWidget : public QWidget {
    Q_OBJECT

public:
    explicit ControlPointManagerWidget(QWidget* parent = nullptr);

    // The registry of the panel and of the visibility requests.
    void set_entity_manager(EntityLifecycleManager* manager);
    void set_current_entity(int handle);
    void clear_all_control_points();
    // Without a registry the request is dropped.
    void on_visibility_changed(int handle, bool visible);

    EntityLifecycleManager* entity_manager = nullptr;
    std::optional<int> current_handle;
    QTabWidget* tab_widget = nullptr;
    EntityControlPointPanel* entity_panel = nullptr;

signals:
    void control_point_changed(int entity_handle, int control_point_index, const Eigen::Vector3d& coordinates);
    void control_point_selected(int entity_handle, int control_point_index);
    void changes_applied(int entity_handle);
};
