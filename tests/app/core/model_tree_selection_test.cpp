/*
 * Fills a small tree with groups and entities, then checks that handles can be selected, read back
 * and found at any depth. Selecting from code must stay silent, so the fixture counts the tree's
 * selection signals.
 */
#include "gui/model_tree_selection.h"

#include <gtest/gtest.h>

#include <QTreeWidget>

#include <algorithm>
#include <set>

namespace {

// Groups with a text as their data, entities at two depths, and a handle shared by no item.
class ModelTreeSelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A tree widget allows one selected row by default, which would make the lists of several
        // handles impossible.
        tree_.setSelectionMode(QAbstractItemView::ExtendedSelection);
        auto* curves = group("Curves");
        entity(curves, 20000);
        entity(curves, 20001);
        auto* surfaces = group("Surfaces");
        auto* patch = entity(surfaces, 40000);
        entity(patch, 60000); // a curve lying on the patch, one level deeper
        entity(surfaces, 40001);
        QObject::connect(&tree_, &QTreeWidget::itemSelectionChanged, [this] { ++changes_; });
    }

    QTreeWidgetItem* group(const QString& name)
    {
        auto* item = new QTreeWidgetItem(&tree_, {name});
        // Groups use the same data role as entities but store text, so the code under test has to
        // tell a handle by its type.
        item->setData(0, Qt::UserRole, name);
        return item;
    }

    static QTreeWidgetItem* entity(QTreeWidgetItem* parent, int handle)
    {
        auto* item = new QTreeWidgetItem(parent, {QString::number(handle)});
        item->setData(0, Qt::UserRole, handle);
        return item;
    }

    // Returning a set leaves the order of the handles out of the comparison.
    std::set<int> selected() const
    {
        const auto handles = model_tree_selection::selected_handles(tree_);
        return {handles.begin(), handles.end()};
    }

    QTreeWidget tree_;
    int changes_ = 0;
};

TEST_F(ModelTreeSelectionTest, SelectsExactlyTheListedHandlesAtAnyDepthWithoutEcho)
{
    // The lists are applied to the same tree one after another, so each must also clear the one
    // before: the second has to deselect 60000, and the last two leave nothing selected.
    const std::vector<std::vector<int>> cases = {{20001, 60000}, {20000, 20001, 40000, 40001}, {99999}, {}};
    for (const auto& handles : cases) {
        model_tree_selection::select_handles(tree_, handles);
        std::set<int> expected(handles.begin(), handles.end());
        expected.erase(99999);
        EXPECT_EQ(selected(), expected);
    }
    // No signal may have escaped, and the check below makes sure that signals are not left blocked
    // afterwards.
    EXPECT_EQ(changes_, 0);
    EXPECT_FALSE(tree_.signalsBlocked());
}

TEST_F(ModelTreeSelectionTest, GroupRowsAreNoHandlesAndItemsAreFoundAtAnyDepth)
{
    // selectAll skips the children of collapsed rows, so the tree is opened first. The group rows
    // are then selected too but yield no handle.
    tree_.expandAll();
    tree_.selectAll();
    EXPECT_EQ(selected(), (std::set<int>{20000, 20001, 40000, 60000, 40001}));
    const QTreeWidgetItem* found = model_tree_selection::find_item(tree_, 60000);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->text(0), "60000");
    EXPECT_EQ(model_tree_selection::find_item(tree_, 12345), nullptr);
}

} // namespace
