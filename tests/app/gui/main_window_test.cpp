// The main window frame on its own: routing of action ids, title, theme, settings keys, and the
// geometry and state kept across a restart.
#include "gui/main_window.h"

#include "support/settings_manager.h"
#include "files/file_manager.h"
#include "gui/menu_system.h"
#include "gui/status_system.h"
#include "gui/toolbar_system.h"

#include "gui_test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPalette>
#include <QDockWidget>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include <memory>

namespace {

// Builds a real MainWindow over newly made settings and file managers, inside a temporary working
// directory, and drives it through action ids, menu and toolbar actions, settings changes and
// emitted signals. What the window asks for arrives by its action_requested signal and gathers in
// requests_, which the routing tests compare with the expected ids and parameters. The other tests
// read the title, palette, status line, toolbars and settings directly. Calling open_window again
// within a test stands for a program restart.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override { open_window(); }

    void TearDown() override
    {
        if (window_) {
            window_->close();
        }
    }

    // A window over a fresh settings manager, as at a program start.
    void open_window()
    {
        // The old window holds raw pointers to both managers, so it has to be gone before the
        // assignments below destroy them. On the first call there is no window and this does
        // nothing.
        window_.reset();
        settings_ = std::make_unique<SettingsManager>();
        files_ = std::make_unique<CADFileManager>();
        window_ = std::make_unique<MainWindow>(settings_.get(), files_.get());
        QObject::connect(window_.get(), &MainWindow::action_requested, window_.get(),
                         [this](const std::string& id, const Json& parameters) { requests_.push_back({id, parameters}); });
    }

    std::vector<std::pair<std::string, Json>> route(const std::string& action_id)
    {
        // Dropping earlier requests makes the returned copy hold just what this id caused. A
        // request is seen here only if it is emitted before handle_action returns.
        requests_.clear();
        window_->handle_action(action_id);
        return requests_;
    }

    // Members are destroyed in reverse order: the window goes before the managers it points at,
    // and the old working directory comes back last.
    ScopedWorkingDirectory working_directory_;
    std::unique_ptr<SettingsManager> settings_;
    std::unique_ptr<CADFileManager> files_;
    std::unique_ptr<MainWindow> window_;
    std::vector<std::pair<std::string, Json>> requests_;
};

TEST_F(MainWindowTest, RoutesActionIdsToPlainIdsWithParameters)
{
    using Requests = std::vector<std::pair<std::string, Json>>;
    // A request without parameters is expected to carry an empty JSON object, which does not
    // compare equal to a JSON null.
    const Json none = Json::object();
    // An id with no translation comes through whole, as "geometry_quick_access.Bogus" does. Where
    // a display mode is passed on, the parameter is the text after the last dot:
    // "view.display_mode.Wireframe" gives "Wireframe", and "view.display_mode" gives
    // "display_mode".
    const struct {
        const char* action_id;
        Requests expected;
    } cases[] = {
        {"geometry_quick_access.Line", {{"create_line", none}}},
        {"geometry_quick_access.line", {{"create_line", none}}},
        {"geometry_quick_access.Delete Selected", {{"delete_selected", none}}},
        {"geometry_quick_access.Bogus", {{"geometry_quick_access.Bogus", none}}},
        {"create.curves.Line", {{"create.curves.Line", none}}},
        {"selection.Delete Selected", {{"selection.Delete Selected", none}}},
        {"tools.Preferences...", {{"tools.Preferences...", none}}},
        {"tools.preferences", {{"show_preferences", none}}},
        {"tools.clear_all_entities", {{"clear_all", none}}},
        {"tools.test_native_kernel_connection", {{"test_kernel", none}}},
        {"view.top_view", {{"set_view", {{"view", "top"}}}}},
        {"view.standard_views.Top", {{"view.standard_views.Top", none}}},
        {"view.fit_all", {{"fit_all", none}}},
        {"view.display_mode.Wireframe", {{"set_display_mode", {{"mode", "Wireframe"}}}}},
        {"view.display_mode", {{"set_display_mode", {{"mode", "display_mode"}}}}},
        {"file.import.STEP (.stp/.step)", {{"import_file", {{"format", "step)"}}}}},
        {"file.export.IGES (.igs/.iges)", {{"export_file", {{"format", "iges)"}}}}},
        {"file_exit", {{"file_exit", none}}},
        {"file", {{"file", none}}},
        {"open_recent:/tmp/a.torvex", {{"open_recent:/tmp/a.torvex", none}}},
        {"clear_recent_files", {{"clear_recent_files", none}}},
        {"help.about_torvex_professional", {{"show_about", none}}},
        {"help.User Manual", {{"help.User Manual", none}}},
        {"edit.Cut", {{"edit.Cut", none}}},
        {"analyze.curvature_analysis.Curvature Comb", {{"analyze.curvature_analysis.Curvature Comb", none}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(route(c.action_id), c.expected) << c.action_id;
    }
}

TEST_F(MainWindowTest, MenusAndToolbarsReachTheRouting)
{
    requests_.clear();
    window_->menu_system->get_action("create.curves.Line")->trigger();
    window_->menu_system->get_action("edit.Select All")->trigger();
    window_->toolbar_system->get_action("geometry_quick_access.Sphere")->trigger();
    ASSERT_EQ(requests_.size(), 3u);
    EXPECT_EQ(requests_[0].first, "create.curves.Line");
    // The menu item is looked up by its place in the menu, "edit.Select All", but emits the id
    // "select_all".
    EXPECT_EQ(requests_[1].first, "select_all");
    EXPECT_EQ(requests_[2].first, "create_sphere");
}

TEST_F(MainWindowTest, TitleThemeAndFileReactions)
{
    EXPECT_EQ(window_->windowTitle(), "Quorlin - Professional Surface Modeling");
    EXPECT_EQ(window_->minimumSize(), QSize(800, 600));
    // The theme is the whole program's, so menus and dialogs opened anywhere wear it too.
    EXPECT_TRUE(qApp->styleSheet().contains("QMenuBar::item:pressed { background-color: #525252; }"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0x2b, 0x2b, 0x2b));
    // The value is case-sensitive: "Dark" is not "dark", so the style sheet and the dark palette
    // are dropped. The change takes effect as soon as the setting is written, without a new
    // window.
    settings_->set("app.theme", "Dark");
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_NE(QApplication::palette().color(QPalette::Window), QColor(0x2b, 0x2b, 0x2b));
    settings_->set("app.theme", "dark");
    EXPECT_FALSE(qApp->styleSheet().isEmpty());

    window_->update_window_title("C:/models/wing.torvex", true);
    EXPECT_EQ(window_->windowTitle(), "*wing.torvex - Quorlin");
    window_->update_window_title("model.torvex");
    EXPECT_EQ(window_->windowTitle(), "model.torvex - Quorlin");
    // With no file there is no name and no separator, but the mark for unsaved changes still leads
    // the title.
    window_->update_window_title(std::nullopt, true);
    EXPECT_EQ(window_->windowTitle(), "*Quorlin");

    emit files_->file_opened("C:/models/wing.torvex");
    EXPECT_EQ(window_->status_system->current_message(), "Opened: wing.torvex");
    EXPECT_FALSE(window_->status_system->message_timer.isActive());

    // One selected entity is enough for Cut but not for Join Curves, which needs more than one.
    // The state names no unsaved changes, so the title has no star.
    window_->update_ui_state({{"selected_entities", {1}}, {"entity_count", 5}, {"current_file", "/a/b.torvex"}});
    EXPECT_EQ(window_->status_system->entity_count_label->text(), "Entities: 5");
    EXPECT_EQ(window_->windowTitle(), "b.torvex - Quorlin");
    EXPECT_TRUE(window_->menu_system->get_action("edit.Cut")->isEnabled());
    EXPECT_FALSE(window_->menu_system->get_action("edit.curve_operations.Join Curves")->isEnabled());
    EXPECT_TRUE(window_->toolbar_system->get_action("selection.Isolate")->isEnabled());
}

TEST_F(MainWindowTest, ToolbarAndDockVisibilityAreWrittenToTheSettings)
{
    // Qt counts a child widget as visible only while its window is shown, so the window must be on
    // screen before visibility is changed.
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    window_->toolbar_system->set_toolbar_visible("view", false);
    EXPECT_EQ(settings_->get("gui.toolbar_view_visible"), false);
    window_->set_dock_visible("console", true);
    EXPECT_EQ(settings_->get("gui.dock_console_visible"), true);
    window_->set_dock_visible("console", false);
    EXPECT_EQ(settings_->get("gui.dock_console_visible"), false);
    EXPECT_EQ(window_->get_dock_widget("nowhere"), nullptr);
    // No expectation follows: an unknown dock name just has to be tolerated.
    window_->set_dock_visible("nowhere", true);
}

TEST_F(MainWindowTest, GeometryAndLayoutSurviveARestart)
{
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    window_->resize(1000, 700);
    window_->addToolBar(Qt::BottomToolBarArea, window_->toolbar_system->get_toolbar("selection"));
    window_->toolbar_system->set_toolbar_visible("create_surfaces", false);
    window_->toolbar_system->set_toolbar_visible("view", true);
    QTest::qWait(50);
    QSignalSpy closing(window_.get(), &MainWindow::closing);
    EXPECT_TRUE(window_->close());
    EXPECT_EQ(closing.count(), 1);
    // open_window replaces this settings manager with a new one, so the layout has to be stored
    // after the close and before the reopening.
    settings_->save_settings();

    open_window();
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    EXPECT_EQ(window_->size(), QSize(1000, 700));
    EXPECT_EQ(window_->toolBarArea(window_->toolbar_system->get_toolbar("selection")), Qt::BottomToolBarArea);
    EXPECT_FALSE(window_->toolbar_system->is_toolbar_visible("create_surfaces"));
    EXPECT_TRUE(window_->toolbar_system->is_toolbar_visible("view"));
}

} // namespace
