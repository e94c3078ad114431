#include "gui/model_tree_selection.h"

#include <QSignalBlocker>
#include <QTreeWidget>

#include <optional>

#include <unordered_set>

namespace model_tree_selection {

namespace {

std::optional<int> handle_of(const QTreeWidgetItem& item)
{
    // Group rows hold no data or a text; only whole numbers are handles.
    const QVariant data = item.data(0, Qt::UserRole);
    const int type = data.userType();
    if (type != QMetaType::Int && type != QMetaType::LongLong) {
        return std::nullopt;
    }
    return data.toInt();
}

void select_below(QTreeWidgetItem& parent, const std::unordered_set<int>& handles)
{
    for (int index = 0; index < parent.childCount(); ++index) {
        QTreeWidgetItem& child = *parent.child(index);
        if (const auto handle = handle_of(child); handle && handles.contains(*handle)) {
            child.setSelected(true);
        }
        select_below(child, handles);
    }
}

QTreeWidgetItem* find_below(QTreeWidgetItem& parent, int handle)
{
    for (int index = 0; index < parent.childCount(); ++index) {
        QTreeWidgetItem& child = *parent.child(index);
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
    tree.clearSelection();
    select_below(*tree.invisibleRootItem(), std::unordered_set<int>(handles.begin(), handles.end()));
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
