/*
 * Turns the model's point entities into checkable list rows and the ticked rows back into
 * coordinates. Rows are made once and can fill several lists; each item carries its entity's
 * handle, by which the entity is found again on collection. Positions come from the kernel both
 * times, and a point it cannot place is shown as unknown and later reported by name. The count
 * label follows filling directly, but later ticks need a listener on the list's change signal.
 */
#include "dialogs/point_interpolation/point_lists.h"

#include "binding/safe_tolvane.h"
#include "dialogs/surface_curves/dialog_services.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>

namespace point_interpolation {

namespace {

constexpr int handle_role = Qt::UserRole;

QString number(double value) { return QString::number(value, 'f', 3); }

} // namespace

QString point_text(const Eigen::Vector3d& point)
{
    return "(" + number(point.x()) + ", " + number(point.y()) + ", " + number(point.z()) + ")";
}

// The layout has no parent yet: the caller must add it to a widget's layout, which then takes over
// the boxes and labels.
CoordinateRow CoordinateRow::make(double low, double high, double step)
{
    CoordinateRow row;
    row.layout = new QHBoxLayout;
    // Addresses of the three members, so that one loop can create each box and store it in its own
    // field.
    QDoubleSpinBox** boxes[] = {&row.x, &row.y, &row.z};
    const char* labels[] = {"X:", "Y:", "Z:"};
    for (int i = 0; i < 3; ++i) {
        *boxes[i] = surface_curve_dialogs::number_box(low, high, 0.0, 3, step);
        row.layout->addWidget(new QLabel(labels[i]));
        row.layout->addWidget(*boxes[i]);
    }
    return row;
}

Eigen::Vector3d CoordinateRow::value() const { return {x->value(), y->value(), z->value()}; }

void CoordinateRow::set(const Eigen::Vector3d& value)
{
    x->setValue(value.x());
    y->setValue(value.y());
    z->setValue(value.z());
}

EntityPointList::EntityPointList(QListWidget* list, QLabel* count_label, QString prefix)
    : list_(list)
    , count_label_(count_label)
    , prefix_(std::move(prefix))
{
}

std::optional<Eigen::Vector3d> entity_coordinates(const VellaroSafeEntity& entity, SafeTolvane* kernel)
{
    // Only the kernel (or the binding's own store of points it made) knows where a point is: the
    // record's coordinates default to the origin when none were given, so they prove nothing.
    if (kernel == nullptr || !kernel->is_loaded()) {
        return std::nullopt;
    }
    const auto read = kernel->get_point_coordinates(entity.handle);
    // A NaN or infinite coordinate counts as unreadable, just like a failed read.
    return read && read->allFinite() ? read : std::nullopt;
}

// Rows come in ascending handle order, the order of the map. A point without readable coordinates
// still gets a row, so it can be ticked and is then named as left out.
std::vector<PointEntityRow> point_entity_rows(const std::map<int, VellaroSafeEntity>& entities, SafeTolvane* kernel)
{
    std::vector<PointEntityRow> rows;
    for (const auto& [handle, entity] : entities) {
        if (entity.type != "point") {
            continue;
        }
        const auto coordinates = entity_coordinates(entity, kernel);
        rows.push_back({handle,
                        QString::fromStdString(entity.name) + ": " +
                            (coordinates ? point_text(*coordinates) : QString("(coordinates unknown)")),
                        entity.visible});
    }
    return rows;
}

void EntityPointList::populate(const std::vector<PointEntityRow>& rows, bool tick_visible)
{
    {
        // One count at the end instead of one per item: the label is the same, the filling linear.
        const QSignalBlocker quiet(list_);
        for (const PointEntityRow& row : rows) {
            auto* item = new QListWidgetItem(row.text);
            item->setData(handle_role, row.handle);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(tick_visible && row.visible ? Qt::Checked : Qt::Unchecked);
            list_->addItem(item);
        }
    }
    update_count_label();
}

// Leaves the label alone: each item whose state changes makes the list emit itemChanged, and the
// listener there has to refresh the count.
void EntityPointList::set_all(bool ticked)
{
    for (int row = 0; row < list_->count(); ++row) {
        list_->item(row)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

std::size_t EntityPointList::ticked_count() const
{
    std::size_t ticked = 0;
    for (int row = 0; row < list_->count(); ++row) {
        ticked += list_->item(row)->checkState() == Qt::Checked ? 1 : 0;
    }
    return ticked;
}

void EntityPointList::update_count_label() { count_label_->setText(prefix_ + QString::number(ticked_count())); }

CollectedPoints EntityPointList::ticked_points(const std::map<int, VellaroSafeEntity>& entities,
                                               SafeTolvane* kernel) const
{
    CollectedPoints collected;
    for (int row = 0; row < list_->count(); ++row) {
        const QListWidgetItem* item = list_->item(row);
        if (item->checkState() != Qt::Checked) {
            continue;
        }
        // A handle that has gone from the map since the list was filled takes the same path as a
        // point the kernel cannot read.
        const auto found = entities.find(item->data(handle_role).toInt());
        // Read again at full precision: the item shows three decimals only.
        const auto coordinates =
            found == entities.end() ? std::nullopt : entity_coordinates(found->second, kernel);
        if (coordinates) {
            collected.points.push_back(*coordinates);
        } else {
            // The name is the text before the first colon: "P1: (coordinates unknown)" gives "P1".
            collected.unreadable.push_back(item->text().section(':', 0, 0));
        }
    }
    return collected;
}

} // namespace point_interpolation
