#pragma once

#include "binding/kernel_results.h"
#include "support/cad_entities.h"

#include <QLabel>
#include <QListWidget>
#include <QString>
#include <QStringList>

#include <Eigen/Core>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QDoubleSpinBox;
class QHBoxLayout;
class SafeTolvane;

// The lists of the surface-from-points dialogs: point texts, the checkable lists of the model's
// point entities and the lists of typed points and constraint records.
namespace point_interpolation {

// "(x, y, z)", each coordinate with three decimals.
QString point_text(const Eigen::Vector3d& point);

// A sequence of records mirrored item for item by a list widget, with a label "<prefix><count>".
template <typename Record>
struct MirroredList {
    std::vector<Record> records;
    QListWidget* list = nullptr;
    QLabel* count_label = nullptr;
    QString prefix;
    std::function<QString(const Record&)> text;

    void append(const Record& record);
    // Drops the entry at the widget's current row; nothing without one.
    void remove_current();
    void clear();
    // Replaces every entry by `replacement`.
    void replace(const std::vector<Record>& replacement);
    void update_count_label();
};

template <typename Record>
inline void MirroredList<Record>::append(const Record& record)
{
    records.push_back(record);
    list->addItem(text(record));
}

template <typename Record>
inline void MirroredList<Record>::remove_current()
{
    const int row = list->currentRow();
    if (row < 0 || row >= int(records.size())) {
        return;
    }
    records.erase(records.begin() + row);
    delete list->takeItem(row);
    update_count_label();
}

template <typename Record>
inline void MirroredList<Record>::clear()
{
    records.clear();
    list->clear();
    update_count_label();
}

template <typename Record>
inline void MirroredList<Record>::replace(const std::vector<Record>& replacement)
{
    records.clear();
    list->clear();
    for (const Record& record : replacement) {
        append(record);
    }
    update_count_label();
}

template <typename Record>
inline void MirroredList<Record>::update_count_label()
{
    count_label->setText(prefix + QString::number(records.size()));
}

// Three coordinate spin boxes (-1000 to 1000, three decimals) in a row "X:", "Y:", "Z:".
struct CoordinateRow {
    QDoubleSpinBox* x = nullptr;
    QDoubleSpinBox* y = nullptr;
    QDoubleSpinBox* z = nullptr;
    QHBoxLayout* layout = nullptr;

    static CoordinateRow make(double low, double high, double step);
    Eigen::Vector3d value() const;
    void set(const Eigen::Vector3d& value);
};

// The ticked points of an entity list: those read, in row order, and the names of ticked points
// whose coordinates could not be read (left out).
struct CollectedPoints {
    PointList points;
    QStringList unreadable;
};

// One point entity as its list shows it: "<name>: (x, y, z)", read once for all lists.
struct PointEntityRow {
    int handle = 0;
    QString text;
    bool visible = true;
};
std::vector<PointEntityRow> point_entity_rows(const std::map<int, VellaroSafeEntity>& entities, SafeTolvane* kernel);

// A checkable list of the model's point entities with its "<prefix><ticked>" label. Each item
// keeps its entity's handle, so that points with equal names stay apart.
class EntityPointList {
public:
    EntityPointList(QListWidget* list, QLabel* count_label, QString prefix);

    // One item per row, ticked when `tick_visible` and the entity is visible; the label follows.
    void populate(const std::vector<PointEntityRow>& rows, bool tick_visible);
    void set_all(bool ticked);
    void update_count_label();
    std::size_t ticked_count() const;
    CollectedPoints ticked_points(const std::map<int, VellaroSafeEntity>& entities, SafeTolvane* kernel) const;

private:
    QListWidget* list_;
    QLabel* count_label_;
    QString prefix_;
};

// The kernel's coordinates of a point entity; no value when it cannot tell (such a point is never
// taken to be the origin).
std::optional<Eigen::Vector3d> entity_coordinates(const VellaroSafeEntity& entity, SafeTolvane* kernel);

} // namespace point_interpolation
