#pragma once

#include <Eigen/Core>

#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <map>
#include <vector>

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

// One control point as an editable row: its label, three coordinate boxes and a Select button.
// A row knows only its index and its point, nothing of entities or the kernel.
class ControlPointWidget : public QWidget {
    Q_OBJECT

public:
    ControlPointWidget(int index, const Eigen::Vector3d& point, const QString& label, QWidget* parent = nullptr);

    void set_selected(bool selected);
    // Shows `coordinates` in the boxes; emits nothing.
    void update_display();
    // The row's point becomes `point`, shown at once; emits nothing.
    void set_coordinates(const Eigen::Vector3d& point);

    const int index;
    Eigen::Vector3d coordinates;
    bool selected = false;
    QLabel* index_label = nullptr;
    QDoubleSpinBox* x_spin = nullptr;
    QDoubleSpinBox* y_spin = nullptr;
    QDoubleSpinBox* z_spin = nullptr;
    QPushButton* select_btn = nullptr;

signals:
    void coordinates_changed(int index, const Eigen::Vector3d& coordinates);
    void point_selected(int index);
};

// The rows of one entity's control points, stacked in a scroll area; passes the rows' signals on.
// Several rows may be selected at once.
class ControlPointListWidget : public QScrollArea {
    Q_OBJECT

public:
    explicit ControlPointListWidget(QWidget* parent = nullptr);

    // Replaces every row by one unselected row per point, numbered from 0; `labels` names the rows
    // (the row's index when it has no label).
    void set_control_points(const std::vector<Eigen::Vector3d>& points, const std::vector<QString>& labels = {});
    // Removes every row.
    void clear_widgets();
    // Shows `point` in the row of that index, emitting nothing; an unknown index changes nothing.
    void update_control_point(int index, const Eigen::Vector3d& point);
    // Selects that row only; an unknown index leaves every row unselected.
    void set_selected_point(int index);
    // Selects exactly the rows of these indices; unknown indices are ignored.
    void set_selected_indices(const std::vector<int>& indices);
    void set_all_selected(bool selected);
    std::vector<int> selected_indices() const;
    // The rows' coordinates in row order.
    std::vector<Eigen::Vector3d> coordinates() const;

    std::map<int, ControlPointWidget*> control_point_widgets;

signals:
    void coordinates_changed(int index, const Eigen::Vector3d& coordinates);
    void point_selected(int index);

private:
    QVBoxLayout* rows_layout_ = nullptr;
};
