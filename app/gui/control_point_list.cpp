/*
 * Shows control points as rows of editable coordinates and reports edits and Select clicks through
 * signals. A user's edit goes from a box into the row's `coordinates`, then out through the row's
 * signal and the list's. Points coming from outside take the opposite path with the boxes' signals
 * blocked, so an update does not echo back as an edit. A Select click only emits: the highlight
 * changes when one of the list's selection methods is called.
 */
#include "gui/control_point_list.h"
#include "gui/whole_value_spin_box.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <QSignalBlocker>

#include <algorithm>


namespace {

QDoubleSpinBox* coordinate_box(double value, QWidget* parent)
{
    auto* box = new WholeValueSpinBox(parent);
    // As far as the kernel's model reaches: a narrower box would clamp a far control point and
    // write the clamped value back.
    box->setRange(-1e9, 1e9);
    box->setDecimals(6);
    box->setSingleStep(0.1);
    box->setValue(value);
    return box;
}

} // namespace

ControlPointWidget::ControlPointWidget(int row_index, const Eigen::Vector3d& point, const QString& label,
                                       QWidget* parent)
    : QWidget(parent)
    , index(row_index)
    , coordinates(point)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    index_label = new QLabel(label, this);
    x_spin = coordinate_box(point.x(), this);
    y_spin = coordinate_box(point.y(), this);
    z_spin = coordinate_box(point.z(), this);
    select_btn = new QPushButton("Select", this);
    layout->addWidget(index_label);
    // The boxes already hold their values when they are connected, so building a row emits
    // nothing. A change in one box rereads all three, and the signal carries a whole point.
    for (QDoubleSpinBox* box : {x_spin, y_spin, z_spin}) {
        layout->addWidget(box);
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] {
            coordinates = Eigen::Vector3d(x_spin->value(), y_spin->value(), z_spin->value());
            emit coordinates_changed(index, coordinates);
        });
    }
    layout->addWidget(select_btn);
    connect(select_btn, &QPushButton::clicked, this, [this] { emit point_selected(index); });
}

void ControlPointWidget::set_selected(bool is_selected)
{
    selected = is_selected;
    setAutoFillBackground(is_selected);
    setStyleSheet(is_selected ? "ControlPointWidget { background-color: #3a5f8a; }" : QString());
}

void ControlPointWidget::update_display()
{
    // Unblocked, setting x would run the edit handler while y and z still show their old values,
    // and `coordinates` would be overwritten with that mix before they were set.
    const QSignalBlocker quiet_x(x_spin);
    const QSignalBlocker quiet_y(y_spin);
    const QSignalBlocker quiet_z(z_spin);
    x_spin->setValue(coordinates.x());
    y_spin->setValue(coordinates.y());
    z_spin->setValue(coordinates.z());
}

void ControlPointWidget::set_coordinates(const Eigen::Vector3d& point)
{
    coordinates = point;
    update_display();
}

ControlPointListWidget::ControlPointListWidget(QWidget* parent)
    : QScrollArea(parent)
{
    auto* content = new QWidget(this);
    rows_layout_ = new QVBoxLayout(content);
    // The stretch stays last and takes up the spare height, which keeps the rows together at the
    // top.
    rows_layout_->addStretch();
    setWidget(content);
    setWidgetResizable(true);
}

void ControlPointListWidget::clear_widgets()
{
    for (const auto& [index, row] : control_point_widgets) {
        rows_layout_->removeWidget(row);
        row->hide();
        // Deletion waits for the event loop, since this may run inside a signal of the very row
        // being removed. Until then the row is hidden and out of the layout.
        row->deleteLater();
    }
    control_point_widgets.clear();
}

void ControlPointListWidget::update_control_point(int index, const Eigen::Vector3d& point)
{
    if (const auto found = control_point_widgets.find(index); found != control_point_widgets.end()) {
        found->second->set_coordinates(point);
    }
}

void ControlPointListWidget::set_control_points(const std::vector<Eigen::Vector3d>& points,
                                                const std::vector<QString>& labels)
{
    clear_widgets();
    for (std::size_t at = 0; at < points.size(); ++at) {
        const int index = static_cast<int>(at);
        // The labels may be fewer than the points: with two labels, the third point shows "P2".
        const QString label = at < labels.size() ? labels[at] : "P" + QString::number(index);
        auto* row = new ControlPointWidget(index, points[at], label, widget());
        // clear_widgets has left only the stretch in the layout, so inserting at the point's index
        // puts the rows in order above it.
        rows_layout_->insertWidget(index, row);
        control_point_widgets.emplace(index, row);
        connect(row, &ControlPointWidget::coordinates_changed, this, &ControlPointListWidget::coordinates_changed);
        connect(row, &ControlPointWidget::point_selected, this, &ControlPointListWidget::point_selected);
    }
}

void ControlPointListWidget::set_selected_point(int index)
{
    set_selected_indices({index});
}

void ControlPointListWidget::set_selected_indices(const std::vector<int>& indices)
{
    for (const auto& [row_index, row] : control_point_widgets) {
        row->set_selected(std::find(indices.begin(), indices.end(), row_index) != indices.end());
    }
}

void ControlPointListWidget::set_all_selected(bool selected)
{
    for (const auto& [index, row] : control_point_widgets) {
        row->set_selected(selected);
    }
}

std::vector<int> ControlPointListWidget::selected_indices() const
{
    std::vector<int> indices;
    // The map is ordered by index, so the result is ascending whatever order the rows were
    // selected in.
    for (const auto& [index, row] : control_point_widgets) {
        if (row->selected) {
            indices.push_back(index);
        }
    }
    return indices;
}

std::vector<Eigen::Vector3d> ControlPointListWidget::coordinates() const
{
    std::vector<Eigen::Vector3d> points;
    for (const auto& [index, row] : control_point_widgets) {
        points.push_back(row->coordinates);
    }
    return points;
}
