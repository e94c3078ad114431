#pragma once

#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

// The model tree keeps each entity's kernel handle as the user-role data of column 0; group rows
// carry none. These read and write the tree's selection by handle, at any depth.
namespace model_tree_selection {

// Selects exactly the items whose handle is listed, with the tree's signals blocked, so that the
// panel does not echo the change back. Current item, expansion and scrolling stay as they were.
void select_handles(QTreeWidget& tree, const std::vector<int>& handles);

// The first item, at any depth, that stands for the handle; null when the tree has none.
QTreeWidgetItem* find_item(QTreeWidget& tree, int handle);

// The handles of the selected items in the order the tree gives them; group rows left out.
std::vector<int> selected_handles(const QTreeWidget& tree);

} // namespace model_tree_selection
