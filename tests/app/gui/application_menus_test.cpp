// The menus and toolbars of the real application reach its dispatcher, and the status bar tells
// what became of each command.
#include "core/action_table.h"
#include "core/application.h"
#include "support/settings_manager.h"
#include "gui/menu_system.h"
#include "gui/status_system.h"
#include "gui/toolbar_system.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace {

// The window is real, but its question about unsaved work is replaced by a counter and a preset
// answer, so a test can tell whether it was asked and never waits for a person.
class ApplicationMenusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip returns from SetUp before a window exists, yet GoogleTest still runs TearDown,
        // which is why that tests window_ first.
        if (QGuiApplication::platformName() == "offscreen") {
            GTEST_SKIP() << "the 3-D view needs a real X server";
        }
        settings_ = std::make_unique<SettingsManager>();
        window_ = std::make_unique<VellaroApplication>(settings_.get());
        // The lambda reads answer_ at the moment of the question, so a test may change the answer
        // between two commands.
        window_->unsaved_changes_prompt = [this] {
            ++questions_;
            return answer_;
        };
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    void TearDown() override
    {
        if (window_) {
            // With the initial answer, cancel, a modified model would keep the window open here.
            answer_ = UnsavedChangesChoice::discard;
            window_->close();
        }
    }

    std::string status_text() const { return window_->status_system->current_message().toStdString(); }

    // Declared before window_, so it is destroyed after it: the window holds a plain pointer to
    // these settings.
    std::unique_ptr<SettingsManager> settings_;
    std::unique_ptr<VellaroApplication> window_;
    int questions_ = 0;
    UnsavedChangesChoice answer_ = UnsavedChangesChoice::cancel;
};

TEST_F(ApplicationMenusTest, ItemsAndButtonsReportTheirOutcome)
{
    // The rows cover the three shapes of the status line: "<id> completed", "<id> failed:
    // <reason>" and "Unknown action: <id>". The last row shows that a button can exist and still
    // send an id that no command answers.
    const struct {
        QAction* action;
        const char* status;
    } cases[] = {
        {window_->menu_system->get_action("tools.Clear All Entities"), "tools.Clear All Entities completed"},
        {window_->menu_system->get_action("help.User Manual"),
         "help.User Manual failed: User Manual not available: no manual comes with this version"},
        {window_->menu_system->get_action("view.surface_display.Show Control Points"),
         "view.surface_display.Show Control Points failed: no entity has control points to show"},
        {window_->toolbar_system->get_action("view.Fit All"), "view.Fit All completed"},
        {window_->toolbar_system->get_action("create_curves.Line"), "create_curves.Line completed"},
        {window_->toolbar_system->get_action("selection.Select"), "Unknown action: selection.Select"},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.action, nullptr) << c.status;
        // A command that opens a modal dialog is answered by closing it.
        QTimer::singleShot(0, window_.get(), [] {
            // The timer is set before trigger() because a modal dialog runs its own event loop and
            // trigger() returns only once it closes. A command without a dialog leaves no modal
            // widget, and the callback does nothing.
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                dialog->close();
            }
        });
        c.action->trigger();
        EXPECT_EQ(status_text(), c.status);
    }
}

// Every item of the menus reaches a command of the application: one that works, or a placeholder
// that says why it does nothing. A standalone menu bar tells which id each item sends.
TEST_F(ApplicationMenusTest, EveryMenuItemReachesACommand)
{
    QMainWindow shell;
    // This menu bar is not connected to window_, so triggering each item, Exit included, only
    // records its id and runs no command.
    MenuSystem menus(&shell);
    menus.create_menus();
    std::vector<std::string> sent;
    QObject::connect(&menus, &MenuSystem::action_triggered, &shell,
                     [&sent](const std::string& id) { sent.push_back(id); });
    for (const auto& [id, action] : menus.actions) {
        if (action->isVisible()) {
            action->trigger();
        }
    }
    // Guards the loop below, which would pass without checking anything if no id had been sent.
    ASSERT_GT(sent.size(), 100U);
    for (const std::string& id : sent) {
        // Two steps can fail separately: the id may be absent from the action table, or its entry
        // may name a handler the application does not have.
        const ActionEntry* entry = find_action(id);
        ASSERT_NE(entry, nullptr) << "no command for " << id;
        EXPECT_TRUE(window_->has_command(entry->handler)) << id << " → " << entry->handler;
    }
}

// A placeholder says in a box why it does nothing, and the status bar keeps the reason.
TEST_F(ApplicationMenusTest, PlaceholdersSayInABoxWhyTheyDoNothing)
{
    const struct {
        const char* id;
        const char* reason;
    } cases[] = {
        {"file.export.STL Mesh (.stl)", "STL export not available: this version exports STEP files only"},
        {"file.export.IGES (.igs/.iges)", "IGES export not available: this version exports STEP files only"},
        {"file.import.3DM Model (.3dm)", "3DM import not available: this version imports STEP files and OBJ quad meshes"},
        {"edit.Undo", "Undo not yet implemented"},
        {"view.surface_display.Show Iso-parametric Curves", "Iso-parametric curve display not yet implemented"},
        {"help.Keyboard Shortcuts",
         "Keyboard Shortcuts list not available: each menu item shows its own shortcut"},
        {"analyze.continuity_analysis.G1 Tangent Analysis", "G1 tangent analysis not yet implemented"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        QAction* action = window_->menu_system->get_action(c.id);
        ASSERT_NE(action, nullptr);
        action->trigger();
        // For edit.Undo the bar reads "edit.Undo failed: Undo not yet implemented", while the box
        // shows the reason without the id, then a full stop and "Nothing was changed."
        EXPECT_EQ(status_text(), std::string(c.id) + " failed: " + c.reason);
        QMessageBox* box = nullptr;
        for (QMessageBox* shown : window_->findChildren<QMessageBox*>()) {
            // A box closed in an earlier round may still be a child of the window, so only a
            // visible one counts.
            if (shown->isVisible() && shown->windowTitle() == "Not Available") {
                box = shown;
            }
        }
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text().toStdString(), std::string(c.reason) + ".\nNothing was changed.");
        box->close();
        QApplication::processEvents();
    }
}

TEST_F(ApplicationMenusTest, ExitFromTheMenuAsksAboutUnsavedChanges)
{
    // Without this mark there would be nothing to ask about. The first Exit meets the answer
    // cancel and the window stays; the second meets discard and it closes, one question each time.
    window_->mark_model_modified();
    window_->menu_system->get_action("file.E&xit")->trigger();
    EXPECT_EQ(questions_, 1);
    EXPECT_TRUE(window_->isVisible());

    answer_ = UnsavedChangesChoice::discard;
    window_->menu_system->get_action("file.E&xit")->trigger();
    EXPECT_EQ(questions_, 2);
    EXPECT_FALSE(window_->isVisible());
}

} // namespace
