// The docks in the real application: the panel toggles build the docks the layout leaves out, and a
// Toolbox button whose command this build lacks says so.
#include "gui/application_test_support.h"

#include "gui/dock_widget_manager.h"
#include "binding/kernel_library.h"
#include "binding/safe_tolvane.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/entity_browser.h"
#include "gui/right_panel_integration.h"

#include <QLabel>
#include <QTextEdit>

#include <QDockWidget>
#include <QPushButton>

namespace {

using ApplicationDocksTest = ApplicationWindowFixture<>;

// The two docks the first layout leaves out are absent until their toggle is first called. That
// call builds and shows the dock, the next hides it, and the manager keeps the same object
// throughout, which the pointer comparison at the end of the loop proves.
TEST_F(ApplicationDocksTest, PanelTogglesBuildTheirDocksOnRequestAndThenToggleThem)
{
    open_window();
    // A fatal assertion in a helper ends only that helper, so the test has to ask and leave before
    // it uses the window.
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
        // isHidden() tells an explicit hide apart from a dock that is merely not on screen yet.
        EXPECT_TRUE(dock->isHidden()) << c.dock_id;
        EXPECT_EQ(status_text(), std::string(c.name) + " hidden");
        EXPECT_EQ(docks->get_dock_widget(c.dock_id), dock) << "a second toggle builds no second dock";
    }
    // The browser the application builds lists the model.
    EXPECT_EQ(docks->entity_browser_widget->entity_manager, window_->entity_lifecycle_manager.get());

    // The Console is part of the standard layout but starts hidden, so here the first toggle shows
    // it and the second hides it again.
    EXPECT_TRUE(window_->toggle_console_window());
    EXPECT_TRUE(docks->is_dock_visible("console"));
    EXPECT_TRUE(settings_->get_bool("gui.dock_console_visible"));
    EXPECT_TRUE(window_->toggle_console_window());
    EXPECT_FALSE(docks->is_dock_visible("console"));
}

TEST_F(ApplicationDocksTest, PropertiesDockFollowsTheModelExplorer)
{
    open_window();
    if (set_up_failed() || !window_->safe_kernel->is_kernel_ready()) {
        GTEST_SKIP() << "needs the kernel";
    }
    const KernelApi& api = window_->safe_kernel->library()->api();
    double points[] = {0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 0};
    const int handle = api.create_curve_bspline_clamped(points, 4, 3);
    // The curve was made straight through the kernel's functions, so it has to be registered by
    // hand before the panels can know it.
    ASSERT_TRUE(window_->entity_lifecycle_manager->on_entity_created(handle, "bspline_curve"));
    ASSERT_TRUE(window_->toggle_properties_panel());
    DockWidgetManager* docks = window_->dock_manager;
    // Emitted in place of a user's click in the Model Explorer. The properties dock must exist by
    // now, as its labels are read next.
    emit docks->right_panel_integration->entity_selected_from_panel(handle);
    EXPECT_EQ(docks->entity_handle_label->text(), QString::number(handle));
    EXPECT_EQ(docks->surface_degrees_label->text(), "U: 3");
    // Four points of degree 3 give 4 + 3 + 1 = 8 clamped knots, four 0 and four 1; the label shows
    // the first five and then dots.
    EXPECT_EQ(docks->u_knots_label->text(), "[0.0, 0.0, 0.0, 0.0, 1.0...]");
    EXPECT_TRUE(docks->backend_data_text->toPlainText().startsWith("=== BACKEND DATA FOR "));
    // Answers the confirmation at once, as a modal question would halt the test.
    window_->clear_all_prompt = [](std::size_t) { return true; };
    window_->clear_all();
    EXPECT_EQ(docks->entity_name_label->text(), "No entity selected");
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
        // One button without a command is enough.
        return;
    }
}

} // namespace
