// The docks in the real application: the panel toggles build the docks the layout leaves out, and a
// Toolbox button whose command this build lacks says so.
#include "gui/application_test_support.h"

#include "gui/dock_widget_manager.h"
#include "gui/entity_browser.h"

#include <QDockWidget>
#include <QPushButton>

namespace {

using ApplicationDocksTest = ApplicationWindowFixture<>;

TEST_F(ApplicationDocksTest, PanelTogglesBuildTheirDocksOnRequestAndThenToggleThem)
{
    open_window();
    if (set_up_failed()) {
        return;
    }
    DockWidgetManager* docks = window_->dock_manager;
    const struct {
        bool (VellaroApplication::*toggle)();
        const char* dock_id;
        const char* name;
    } cases[] = {
        {&VellaroApplication::toggle_entity_browser, "entity_browser", "Entity Browser"},
        {&VellaroApplication::toggle_properties_panel, "properties", "Properties Panel"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(docks->get_dock_widget(c.dock_id), nullptr) << c.dock_id;
        EXPECT_TRUE((window_.get()->*c.toggle)()) << c.dock_id;
        QDockWidget* dock = docks->get_dock_widget(c.dock_id);
        ASSERT_NE(dock, nullptr) << c.dock_id;
        EXPECT_EQ(status_text(), std::string(c.name) + " shown");
        ASSERT_TRUE(QTest::qWaitFor([dock] { return dock->isVisible(); })) << c.dock_id;
        EXPECT_TRUE((window_.get()->*c.toggle)());
        EXPECT_TRUE(dock->isHidden()) << c.dock_id;
        EXPECT_EQ(status_text(), std::string(c.name) + " hidden");
        EXPECT_EQ(docks->get_dock_widget(c.dock_id), dock) << "a second toggle builds no second dock";
    }
    // The browser the application builds lists the model.
    EXPECT_EQ(docks->entity_browser_widget->entity_manager, window_->entity_lifecycle_manager.get());

    EXPECT_TRUE(window_->toggle_console_window());
    EXPECT_TRUE(docks->is_dock_visible("console"));
    EXPECT_TRUE(settings_->get_bool("gui.dock_console_visible"));
    EXPECT_TRUE(window_->toggle_console_window());
    EXPECT_FALSE(docks->is_dock_visible("console"));
}

TEST_F(ApplicationDocksTest, ToolboxButtonWithoutItsCommandSaysSo)
{
    open_window();
    if (set_up_failed()) {
        return;
    }
    for (QPushButton* button : window_->dock_manager->get_dock_widget("toolbox")->findChildren<QPushButton*>()) {
        const std::string command = button->property("command").toString().toStdString();
        if (window_->has_command(command)) {
            continue;
        }
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(status_text(), "Not available yet: " + command);
        return;
    }
}

} // namespace
