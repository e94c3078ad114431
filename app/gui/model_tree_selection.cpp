/*
 * Translates between kernel handles and rows of the tree widget. Both directions read the
 * user-role data of column 0 through handle_of_data, so they agree on which rows count as
 * entities. Selecting walks the item model and applies one combined selection, while lookup and
 * reading back work on the items.
 */
#include "gui/model_tree_selection.h"

#include <QItemSelection>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>
#include <optional>

#include <unordered_set>

namespace model_tree_selection {

namespace {

// Group rows hold no data or a text; only whole numbers are handles.
std::optional<int> handle_of_data(const QVariant& data)
{
    // The stored type is tested because toInt() alone would turn a group row's text such as "12"
    // into handle 12.
    const int type = data.userType();
    if (type != QMetaType::Int && type != QMetaType::LongLong) {
        return std::nullopt;
    }
    return data.toInt();
}

std::optional<int> handle_of(const QTreeWidgetItem& item)
{
    return handle_of_data(item.data(0, Qt::UserRole));
}

std::optional<int> handle_at(const QModelIndex& index)
{
    return handle_of_data(index.data(Qt::UserRole));
}

// Collects the rows below `parent` that stand for a listed handle, neighbouring rows as one
// range, so that the whole selection is set in one step however large the tree is.
void collect_below(const QAbstractItemModel& model, const QModelIndex& parent, const std::unordered_set<int>& handles,
                   QItemSelection& selection)
{
    const int rows = model.rowCount(parent);
    const int last_column = std::max(model.columnCount(parent) - 1, 0);
    int run_start = -1;
    // The loop runs one step past the last row so that a run reaching the end is closed too: with
    // 4 rows and rows 1 to 3 listed, step 4 counts as unselected and selects 1 to 3.
    for (int row = 0; row <= rows; ++row) {
        const QModelIndex index = row < rows ? model.index(row, 0, parent) : QModelIndex();
        const auto handle = row < rows ? handle_at(index) : std::nullopt;
        const bool selected = handle && handles.contains(*handle);
        if (selected && run_start < 0) {
            run_start = row;
        } else if (!selected && run_start >= 0) {
            selection.select(model.index(run_start, 0, parent), model.index(row - 1, last_column, parent));
            run_start = -1;
        }
        // Children are searched whether or not their parent is listed, since a group row has no
        // handle.
        if (row < rows && model.hasChildren(index)) {
            collect_below(model, index, handles, selection);
        }
    }
}

QTreeWidgetItem* find_below(QTreeWidgetItem& parent, int handle)
{
    for (int index = 0; index < parent.childCount(); ++index) {
        QTreeWidgetItem& child = *parent.child(index);
        // An empty optional equals no integer, so group rows never match but are still searched
        // below.
        if (handle_of(child) == handle) {
            return &child;
        }
        if (QTreeWidgetItem* found = find_below(child, handle)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

QTreeWidgetItem* find_item(QTreeWidget& tree, int handle)
{
    return find_below(*tree.invisibleRootItem(), handle);
}

void select_handles(QTreeWidget& tree, const std::vector<int>& handles)
{
    const QSignalBlocker blocker(tree);
    QItemSelection selection;
    collect_below(*tree.model(), QModelIndex(), std::unordered_set<int>(handles.begin(), handles.end()), selection);
    // ClearAndSelect drops the former selection in the same step; an empty list therefore just
    // clears it.
    tree.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

std::vector<int> selected_handles(const QTreeWidget& tree)
{
    std::vector<int> handles;
    for (const QTreeWidgetItem* item : tree.selectedItems()) {
        if (const auto handle = handle_of(*item)) {
            handles.push_back(*handle);
        }
    }
    return handles;
}

} // namespace model_tree_selection
