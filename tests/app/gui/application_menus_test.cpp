// The menus and toolbars of the real application reach its dispatcher, and the status bar tells
// what became of each command.
#include "core/application.h"
#include "core/settings_manager.h"
#include "gui/menu_system.h"
#include "gui/status_system.h"
#include "gui/toolbar_system.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

class ApplicationMenusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() == "offscreen") {
            GTEST_SKIP() << "the 3-D view needs a real X server";
        }
        settings_ = std::make_unique<SettingsManager>();
        window_ = std::make_unique<VellaroApplication>(settings_.get());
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
            answer_ = UnsavedChangesChoice::discard;
            window_->close();
        }
    }

    std::string status_text() const { return window_->status_system->current_message().toStdString(); }

    std::unique_ptr<SettingsManager> settings_;
    std::unique_ptr<VellaroApplication> window_;
    int questions_ = 0;
    UnsavedChangesChoice answer_ = UnsavedChangesChoice::cancel;
};

TEST_F(ApplicationMenusTest, ItemsAndButtonsReportTheirOutcome)
{
    const struct {
        QAction* action;
        const char* status;
    } cases[] = {
        {window_->menu_system->get_action("tools.Clear All Entities"), "tools.Clear All Entities completed"},
        {window_->menu_system->get_action("help.User Manual"), "Unknown action: help.User Manual"},
        {window_->menu_system->get_action("view.surface_display.Show Control Points"),
         "Unknown action: view.surface_display.Show Control Points"},
        {window_->toolbar_system->get_action("view.Fit All"), "view.Fit All completed"},
        {window_->toolbar_system->get_action("create_curves.Line"), "create_curves.Line completed"},
        {window_->toolbar_system->get_action("selection.Select"), "Unknown action: selection.Select"},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.action, nullptr) << c.status;
        // A command that opens a modal dialog is answered by closing it.
        QTimer::singleShot(0, window_.get(), [] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                dialog->close();
            }
        });
        c.action->trigger();
        EXPECT_EQ(status_text(), c.status);
    }
}

TEST_F(ApplicationMenusTest, ExitFromTheMenuAsksAboutUnsavedChanges)
{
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
