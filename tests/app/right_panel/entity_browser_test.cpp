/*
 * Checks that the entity browser's tree stays in step with the registry as entities are
 * registered, hidden and deleted. The fixture connects a browser to the real window's registry and
 * replaces its question, warning and information boxes with lambdas that record titles and texts
 * and answer from a field. Tests then call the browser's handlers directly and compare three
 * things: the registry, the tree rows and the recorded boxes. The browser is given the registry
 * before the line and the patch are registered, so their rows come from registrations it
 * witnesses.
 */
#include "selection/selection_test_support.h"

#include "gui/entity_browser.h"
#include "gui/text_tones.h"

#include <QLabel>
#include <QSignalSpy>

namespace {

// The older browser on the real window's registry, with its boxes answered by the test.
class EntityBrowserTest : public SelectionWindowTest {
protected:
    void SetUp() override
    {
        SelectionWindowTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it must be checked here
        // before the window or kernel is used.
        if (IsSkipped()) {
            return;
        }
        browser_ = std::make_unique<EntityBrowserWidget>();
        tree_ = browser_->entity_tree;
        // Reads answer_ at the time of the question, so a test can switch between Yes and No
        // without installing a new handler.
        tree_->ask_question = [this](const QString& title, const QString&) {
            questions_ << title;
            return answer_;
        };
        tree_->show_warning = [this](const QString& title, const QString& text) { boxes_ << title + ": " + text; };
        tree_->show_information = [this](const QString& title, const QString& text) {
            boxes_ << title + ": " + text;
        };
        browser_->set_entity_manager(registry_);
        line_ = registered(kernel_api().create_curve_line(0, 0, 0, 1, 0, 0));
        patch_ = registered(make_flat_patch_at(0.0, 3.0), "bspline_surface");
    }

    int rows_of(int handle) const
    {
        int rows = 0;
        // Walks the whole tree and counts matches, because handle_to_item has one item per handle
        // and could not reveal a duplicate row.
        for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
            rows += (*it)->data(0, Qt::UserRole) == handle ? 1 : 0;
        }
        return rows;
    }

    // at() throws when the handle has no row, so a missing row fails the test instead of giving a
    // null pointer.
    QTreeWidgetItem* row(int handle) const { return tree_->handle_to_item.at(handle); }

    std::unique_ptr<EntityBrowserWidget> browser_;
    EntityTreeWidget* tree_ = nullptr;
    QStringList questions_;
    QStringList boxes_;
    bool answer_ = true;
    int line_ = 0;
    int patch_ = 0;
};

TEST_F(EntityBrowserTest, RowsSitInTheirGroupsAndARepeatedRegistrationKeepsOne)
{
    EXPECT_EQ(row(line_)->parent()->text(0), "Primitive Curves");
    EXPECT_EQ(row(patch_)->parent()->text(0), "Parametric Surfaces");
    EXPECT_EQ(row(patch_)->text(1), "Bspline Surface");
    EXPECT_EQ(row(patch_)->text(2), QString::number(patch_));
    EXPECT_EQ(row(line_)->text(3).toStdString(), "👁️ Visible");
    EXPECT_EQ(row(patch_)->text(3).toStdString(), "👁️ Visible | 🔴 Points");
    registry_->on_entity_created(line_);
    EXPECT_EQ(rows_of(line_), 1);
    browser_->update_statistics();
    EXPECT_EQ(browser_->stats_label->text(), "Entities: 2 | Selected: 0 | Visible: 2");
}

TEST_F(EntityBrowserTest, AClickInTheStatusCellShowsOrHidesTheEntity)
{
    QSignalSpy toggled(browser_.get(), &EntityBrowserWidget::entity_visibility_toggled);
    // Column 3 is the status cell; the click on column 0 further down must leave the visibility
    // alone.
    tree_->on_item_clicked(row(line_), 3);
    EXPECT_FALSE(registry_->get_entity(line_)->visible);
    EXPECT_EQ(row(line_)->text(3).toStdString(), "🚫 Hidden");
    EXPECT_EQ(row(line_)->foreground(0).color(), text_tones::colour(TextTone::hint, tree_->palette()));
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_EQ(toggled.at(0).at(1).toBool(), false);
    tree_->on_item_clicked(row(line_), 0);
    EXPECT_FALSE(registry_->get_entity(line_)->visible);
    tree_->on_item_clicked(row(line_), 3);
    EXPECT_TRUE(registry_->get_entity(line_)->visible);
    EXPECT_EQ(row(line_)->foreground(0).color(), tree_->palette().color(QPalette::Text));
}

TEST_F(EntityBrowserTest, BulkDeleteAsksAndReportsWhatFailed)
{
    // Nothing selected: only the information box.
    browser_->delete_selected_entities();
    EXPECT_EQ(boxes_, QStringList{"No Selection: No entities selected for deletion"});
    EXPECT_TRUE(questions_.isEmpty());

    // No: nothing is deleted.
    boxes_.clear();
    tree_->select_entities({line_, patch_});
    answer_ = false;
    browser_->delete_selected_entities();
    EXPECT_EQ(questions_, QStringList{"Delete Selected Entities"});
    EXPECT_NE(registry_->get_entity(line_), nullptr);
    EXPECT_TRUE(boxes_.isEmpty());

    // One of the two is gone from the registry already: the other is deleted, the first reported.
    answer_ = true;
    {
        // Keeps the registry silent while the patch goes, so the browser still has its row and
        // selection. The scope ends before the bulk delete, whose own signals must get through to
        // remove the line's row.
        const QSignalBlocker quiet(registry_);
        ASSERT_TRUE(registry_->delete_entity(patch_));
    }
    browser_->delete_selected_entities();
    EXPECT_EQ(registry_->get_entity(line_), nullptr);
    EXPECT_EQ(rows_of(line_), 0);
    // The row stays because the delete failed and the browser was never told that the patch had
    // gone.
    EXPECT_EQ(rows_of(patch_), 1);
    EXPECT_EQ(boxes_.join("|").toStdString(),
              "Partial Delete: Deleted 1 entities.\nFailed to delete: [" + std::to_string(patch_) + "]");
}

TEST_F(EntityBrowserTest, DeletingOneEntityAsksFirst)
{
    answer_ = false;
    tree_->delete_entity(line_);
    EXPECT_NE(registry_->get_entity(line_), nullptr);
    answer_ = true;
    tree_->delete_entity(line_);
    EXPECT_EQ(registry_->get_entity(line_), nullptr);
    EXPECT_EQ(rows_of(line_), 0);
    // The question is still answered Yes, but the entity no longer exists, so the failure is
    // reported in a box.
    tree_->delete_entity(line_);
    EXPECT_EQ(boxes_, QStringList{"Delete Failed: Failed to delete entity " + QString::number(line_)});
}

} // namespace
