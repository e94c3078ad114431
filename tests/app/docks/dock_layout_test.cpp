// The dock manager in a real main window: the standard layout, the visibility relay, the Toolbox's
// commands, the Console and the docks built on request.
#include "support/cad_entities.h"
#include "support/settings_manager.h"
#include "files/file_manager.h"
#include "gui/dock_widget_manager.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/entity_browser.h"
#include "gui/main_window.h"
#include "gui/control_point_manager_widget.h"
#include "gui/control_point_panel.h"

#include "gui/gui_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <memory>
#include <stdexcept>

namespace {

// A main window that records the commands reaching it instead of running them.
class RecordingWindow : public MainWindow {
public:
    using MainWindow::MainWindow;
    // A Toolbox click ends here as one plain string, so a test can compare what was asked for
    // without a command opening a dialog or changing a model.
    void run_named_command(const std::string& handler_name) override { commands.push_back(handler_name); }
    std::vector<std::string> commands;
};

// Gives each test a shown main window with its own settings and file manager. The dock manager is
// the one the window made, and docks_ only borrows it. Member order matters: the window takes raw
// pointers to the settings and the files, so it is declared after them and destroyed before them.
class DockLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No window state stored by an earlier test takes part.
        settings_ = std::make_unique<SettingsManager>();
        settings_->set_window_state({});
        files_ = std::make_unique<CADFileManager>();
        // The window state had to be cleared before this line: the window is handed the settings
        // as it is built, and its dock manager is in use as soon as SetUp ends.
        window_ = std::make_unique<RecordingWindow>(settings_.get(), files_.get());
        window_->show();
        // Sizes and visibility are only meaningful once the window is on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        docks_ = window_->dock_manager;
    }

    // Closes the window while the settings, the files and the relay's list are still alive.
    void TearDown() override { window_->close(); }

    // Records every relayed visibility change from here on.
    std::vector<std::pair<std::string, bool>>& record_relays()
    {
        // docks_ is also the context object, so the connection ends with it. The caller gets a
        // reference to the live list and sees later changes in it; a second call in one test would
        // connect again and record each change twice.
        QObject::connect(docks_, &DockWidgetManager::dock_visibility_changed, docks_,
                         [this](const std::string& id, bool visible) { relayed_.emplace_back(id, visible); });
        return relayed_;
    }

    // Declared first and so destroyed last: a visibility change sent while the window is torn down
    // still finds the list the lambda writes to.
    std::vector<std::pair<std::string, bool>> relayed_;

    ScopedWorkingDirectory working_directory_;
    std::unique_ptr<SettingsManager> settings_;
    std::unique_ptr<CADFileManager> files_;
    std::unique_ptr<RecordingWindow> window_;
    DockWidgetManager* docks_ = nullptr;
};

// The full set of dock features, compared as a whole, so a missing flag fails as well as an extra
// one.
constexpr auto all_features =
    QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetClosable;

TEST_F(DockLayoutTest, StandardLayoutHoldsToolboxModelExplorerAndHiddenConsole)
{
    // The order in which the manager keeps its docks; get_dock_states() lists them in the same
    // order.
    EXPECT_EQ(docks_->dock_order, (std::vector<std::string>{"toolbox", "professional_panel", "console"}));
    const struct {
        const char* id;
        const char* title;
        const char* object_name;
        Qt::DockWidgetAreas allowed;
        Qt::DockWidgetArea area;
        bool visible;
    } cases[] = {
        {"toolbox", "Toolbox", "toolbox_dock", Qt::LeftDockWidgetArea, Qt::LeftDockWidgetArea, true},
        {"professional_panel", "Model Explorer", "professional_right_panel_dock",
         Qt::RightDockWidgetArea | Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea, true},
        {"console", "Console", "console_dock", Qt::BottomDockWidgetArea | Qt::TopDockWidgetArea,
         Qt::BottomDockWidgetArea, false},
    };
    for (const auto& c : cases) {
        QDockWidget* dock = docks_->get_dock_widget(c.id);
        ASSERT_NE(dock, nullptr) << c.id;
        // The window and the manager must hand out the same object for an id.
        EXPECT_EQ(window_->get_dock_widget(c.id), dock) << c.id;
        EXPECT_EQ(dock->windowTitle(), c.title) << c.id;
        EXPECT_EQ(dock->objectName(), c.object_name) << c.id;
        EXPECT_EQ(dock->allowedAreas(), c.allowed) << c.id;
        EXPECT_EQ(window_->dockWidgetArea(dock), c.area) << c.id;
        EXPECT_EQ(docks_->is_dock_visible(c.id), c.visible) << c.id;
        EXPECT_EQ(dock->parent(), window_.get()) << c.id;
    }
    EXPECT_EQ(docks_->get_dock_widget("toolbox")->features(), all_features);
    EXPECT_EQ(docks_->get_dock_widget("console")->features(), all_features);

    QDockWidget* toolbox = docks_->get_dock_widget("toolbox");
    EXPECT_GE(toolbox->width(), 180);
    EXPECT_GE(toolbox->height(), 600);
    QDockWidget* panel = docks_->get_dock_widget("professional_panel");
    EXPECT_GE(panel->minimumWidth(), 280);
    EXPECT_EQ(panel->maximumWidth(), 400);
    EXPECT_GE(panel->width(), 280);
    EXPECT_LE(panel->width(), 400);
    QDockWidget* console = docks_->get_dock_widget("console");
    EXPECT_GE(console->maximumHeight(), 80);
    EXPECT_GE(console->minimumHeight(), 60);
    EXPECT_LE(console->minimumHeight(), console->maximumHeight());

    // The first four are docks built only on request, the last is no dock at all; both kinds read
    // as null.
    for (const char* id : {"entity_browser", "properties", "analysis", "layers", "bogus"}) {
        EXPECT_EQ(docks_->get_dock_widget(id), nullptr) << id;
    }
}

// Docked, the Console shows its log whole with the row of controls under it, not drawn over it;
// floated and enlarged, the log grows with the window.
TEST_F(DockLayoutTest, TheConsoleShowsItsLogAndItsControlsWholeDockedAndFloated)
{
    // The Console starts hidden, and a hidden dock's contents have no final sizes to check.
    docks_->set_dock_visible("console", true);
    QDockWidget* console = docks_->get_dock_widget("console");
    QTextEdit* log = docks_->get_console_widget();
    QPushButton* clear = nullptr;
    for (QPushButton* button : console->findChildren<QPushButton*>()) {
        if (button->text() == "Clear") {
            clear = button;
        }
    }
    ASSERT_NE(clear, nullptr);
    // Shared by the three states below. The pending layout work is run first, then both widgets
    // are mapped to the dock's coordinates, because a widget's own geometry is relative to its
    // parent and could not be compared directly.
    const auto expect_whole = [&] {
        QApplication::processEvents();
        EXPECT_GE(log->height(), log->minimumHeight());
        EXPECT_GE(clear->height(), clear->minimumSizeHint().height());
        const QRect log_area(log->mapTo(console, QPoint(0, 0)), log->size());
        const QRect row_area(clear->mapTo(console, QPoint(0, 0)), clear->size());
        EXPECT_FALSE(log_area.intersects(row_area)) << "the controls are drawn over the log";
        EXPECT_TRUE(console->rect().contains(row_area)) << "the controls are cut off";
    };
    {
        SCOPED_TRACE("docked");
        expect_whole();
    }
    console->setFloating(true);
    // At 500 px a log that takes up the spare height passes the 300 px asked for below; one held
    // to a strip does not.
    console->resize(700, 500);
    // The window system may apply a float or a resize later, so the event loop is given a moment.
    QTest::qWait(50);
    {
        SCOPED_TRACE("floated and enlarged");
        expect_whole();
        EXPECT_GT(log->height(), 300) << "the log stays a strip in a tall window";
    }
    console->setFloating(false);
    QTest::qWait(50);
    {
        SCOPED_TRACE("docked again");
        expect_whole();
        // The height gained while floating must not stay behind in the docked Console.
        EXPECT_LE(log->height(), 120);
    }
}

TEST_F(DockLayoutTest, VisibilityChangesReachTheSettingsAndUnknownIdsChangeNothing)
{
    auto& relayed = record_relays();
    docks_->set_dock_visible("console", true);
    EXPECT_TRUE(docks_->is_dock_visible("console"));
    ASSERT_FALSE(relayed.empty());
    EXPECT_EQ(relayed.back().first, "console");
    EXPECT_TRUE(relayed.back().second);
    EXPECT_TRUE(settings_->get_bool("gui.dock_console_visible"));

    docks_->set_dock_visible("toolbox", false);
    EXPECT_FALSE(docks_->is_dock_visible("toolbox"));
    EXPECT_EQ(relayed.back().first, "toolbox");
    // The default is true, so a false can only come from a stored value; a missing entry would
    // read as true and fail.
    EXPECT_FALSE(settings_->get_bool("gui.dock_toolbox_visible", true));

    // Closed through the dock itself, as a user does, not through the manager: the setting must
    // follow either way.
    docks_->get_dock_widget("professional_panel")->close();
    EXPECT_FALSE(settings_->get_bool("gui.dock_professional_panel_visible", true));

    // Emptied so that anything found below came from the unknown id.
    relayed.clear();
    docks_->set_dock_visible("bogus", true);
    // Asked of both the manager and the window, since both take ids.
    window_->set_dock_visible("bogus", true);
    EXPECT_FALSE(docks_->is_dock_visible("bogus"));
    EXPECT_TRUE(relayed.empty());
    // An unknown id must not leave an empty entry behind among the docks.
    EXPECT_EQ(docks_->dock_widgets.size(), 3u);
}

TEST_F(DockLayoutTest, DockStatesGiveAreaAndGeometryOnlyWhenFloating)
{
    docks_->get_dock_widget("console")->setFloating(true);
    const auto states = docks_->get_dock_states();
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[1].first, "professional_panel");
    // The areas are Qt's own values: 1 is left, where the Toolbox sits, and 2 is right.
    EXPECT_EQ(states[1].second.area, 2);
    // A docked widget's place is given by its area; the geometry stays empty until the dock
    // floats.
    EXPECT_FALSE(states[1].second.geometry.has_value());
    EXPECT_EQ(states[0].second.area, 1);
    EXPECT_TRUE(states[2].second.floating);
    EXPECT_TRUE(states[2].second.geometry.has_value());

    // A second manager on the same window has built nothing and must not report the first one's
    // docks.
    DockWidgetManager empty(window_.get(), settings_.get());
    EXPECT_TRUE(empty.get_dock_states().empty());
}

TEST_F(DockLayoutTest, ArrangementMovesKnownDocksHomeAndLeavesOthers)
{
    QDockWidget* toolbox = docks_->get_dock_widget("toolbox");
    // The Toolbox is allowed only on the left, so the areas are opened first to let the test move
    // it to the right.
    toolbox->setAllowedAreas(Qt::AllDockWidgetAreas);
    window_->addDockWidget(Qt::RightDockWidgetArea, toolbox);
    // This dock is built on the right. The test moves it left, so that an arrangement which
    // touched it would show.
    docks_->create_analysis_dock();
    QDockWidget* analysis = docks_->get_dock_widget("analysis");
    window_->addDockWidget(Qt::LeftDockWidgetArea, analysis);
    docks_->_arrange_dock_widgets();
    EXPECT_EQ(window_->dockWidgetArea(toolbox), Qt::LeftDockWidgetArea);
    EXPECT_EQ(window_->dockWidgetArea(analysis), Qt::LeftDockWidgetArea);
}

TEST_F(DockLayoutTest, ToolboxButtonsRunTheirCommandsWithoutArguments)
{
    // The rows stand in the order in which the buttons are found, group by group, and are compared
    // by index. Texts repeat between groups ("📐 Offset" is there twice, with two commands), so the
    // group title is part of each row.
    const struct {
        const char* group;
        const char* text;
        const char* command;
    } expected[] = {
        {"Create Curves", "📏 Line", "create_line"},
        {"Create Curves", "⭕ Circle", "create_circle"},
        {"Create Curves", "🌙 Arc", "create_arc"},
        {"Create Curves", "🎯 Bezier", "create_bezier"},
        {"Create Curves", "📈 B-spline", "create_bspline"},
        {"Create Surfaces", "📐 Plane", "create_plane"},
        {"Create Surfaces", "🏢 Loft", "create_loft_surface"},
        {"Create Surfaces", "📏 Ruled", "create_ruled_surface"},
        {"Create Surfaces", "🎯 Bezier Patch", "create_bezier_surface"},
        {"Create Surfaces", "📈 B-spline", "create_nurbs_surface"},
        {"Curve Operations", "✂️ Split", "split_curve"},
        {"Curve Operations", "↔️ Extend", "extend_curve"},
        {"Curve Operations", "⚙️ Rebuild", "rebuild_curve"},
        {"Curve Operations", "📐 Offset", "offset_curve"},
        {"Surface Operations", "✂️ Split", "split_surface"},
        {"Surface Operations", "🔄 Extend", "extend_surface"},
        {"Surface Operations", "⚙️ Rebuild", "rebuild_surface"},
        {"Surface Operations", "📐 Offset", "offset_surface"},
    };
    // The dock holds a scroll area, and the scroll area holds the content.
    QWidget* content = qobject_cast<QScrollArea*>(docks_->get_dock_widget("toolbox")->widget())->widget();
    EXPECT_EQ(content->findChild<QLabel*>()->text(), "CAD Tools");
    std::vector<std::pair<QString, QPushButton*>> buttons;
    for (QGroupBox* group : content->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
        for (QPushButton* button : group->findChildren<QPushButton*>()) {
            buttons.emplace_back(group->title(), button);
        }
    }
    // Checked before the loop, which indexes the table with the button's position.
    ASSERT_EQ(buttons.size(), std::size(expected));
    for (std::size_t k = 0; k < buttons.size(); ++k) {
        const auto& [group, button] = buttons[k];
        EXPECT_EQ(group.toStdString(), expected[k].group) << k;
        EXPECT_EQ(button->text().toStdString(), expected[k].text) << k;
        // Cleared so that the comparison also catches a click that sends its command twice.
        window_->commands.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(window_->commands, std::vector<std::string>{expected[k].command}) << expected[k].text;
    }
}

TEST_F(DockLayoutTest, RightPanelFailureStopsTheLayoutBeforeTheConsole)
{
    // A second manager on the fixture's window, so the failure leaves the fixture's own manager
    // alone.
    DockWidgetManager manager(window_.get(), settings_.get());
    // The factory is a replaceable member; it throws here in place of a panel that cannot be
    // built.
    manager.make_right_panel = [](QMainWindow*, SettingsManager*) -> RightPanelIntegration* {
        throw std::runtime_error("no panel today");
    };
    try {
        manager.create_dock_widgets();
        FAIL() << "the layout should fail";
    } catch (const std::runtime_error& error) {
        // The cause is kept: the manager puts its own sentence in front of the text that was
        // thrown.
        EXPECT_STREQ(error.what(), "Professional right panel is required but failed to load: no panel today");
    }
    // The docks are made in the order Toolbox, right panel, Console. The one made before the
    // failure stays, the one after it is not reached.
    EXPECT_NE(manager.get_dock_widget("toolbox"), nullptr);
    EXPECT_EQ(manager.get_dock_widget("console"), nullptr);
    EXPECT_EQ(manager.get_console_widget(), nullptr);

    DockWidgetManager bare(window_.get(), settings_.get());
    // On a manager with no docks this call throws, while setting a null kernel, logging and
    // clearing do not.
    EXPECT_THROW(bare.set_entity_manager(nullptr), std::runtime_error);
    EXPECT_NO_THROW(bare.set_safe_kernel(nullptr));
    bare.log_to_console("ignored");
    bare.clear_console();
}

TEST_F(DockLayoutTest, ConsoleLogsClearsAndShowsItsUnbuiltControlsDisabled)
{
    QTextEdit* console = docks_->get_console_widget();
    ASSERT_NE(console, nullptr);
    EXPECT_TRUE(console->isReadOnly());
    docks_->log_to_console("abc");
    docks_->log_to_console("def");
    // Each call makes its own line, with no newline after the last.
    EXPECT_EQ(console->toPlainText(), "abc\ndef");

    QWidget* content = docks_->get_dock_widget("console")->widget();
    for (QPushButton* button : content->findChildren<QPushButton*>()) {
        if (button->text() == "Clear") {
            EXPECT_TRUE(button->isEnabled());
            // The click happens inside the loop; the check for an empty log after it depends on
            // it.
            button->click();
        } else {
            EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
            EXPECT_EQ(button->toolTip(), "Not available yet");
        }
    }
    EXPECT_TRUE(console->toPlainText().isEmpty());
    auto* filter = content->findChild<QComboBox*>();
    ASSERT_NE(filter, nullptr);
    EXPECT_FALSE(filter->isEnabled());
    EXPECT_EQ(filter->count(), 4);
    EXPECT_EQ(filter->currentText(), "All");
}

// Every push button under `root` except those named is disabled and says why.
void expect_shell_buttons(QWidget* root, const QStringList& live = {})
{
    // Searches the whole subtree, nested groups and pages included.
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
        if (live.contains(button->text())) {
            continue;
        }
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
        EXPECT_EQ(button->toolTip(), "Not available yet") << button->text().toStdString();
    }
}

// Gathers the titles in tab order, so that names, number and order are checked in one comparison.
QStringList tab_titles(QTabWidget* tabs)
{
    QStringList titles;
    for (int k = 0; k < tabs->count(); ++k) {
        titles << tabs->tabText(k);
    }
    return titles;
}

TEST_F(DockLayoutTest, AnalysisDockBuiltOnRequest)
{
    auto& relayed = record_relays();
    docks_->create_analysis_dock();
    QDockWidget* dock = docks_->get_dock_widget("analysis");
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->allowedAreas(), Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    EXPECT_EQ(window_->dockWidgetArea(dock), Qt::RightDockWidgetArea);
    auto* tabs = qobject_cast<QTabWidget*>(dock->widget());
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tab_titles(tabs), (QStringList{"Measure", "Curvature", "Quality"}));
    QDoubleSpinBox* scale = docks_->curvature_scale_spin;
    EXPECT_DOUBLE_EQ(scale->minimum(), 0.1);
    EXPECT_DOUBLE_EQ(scale->maximum(), 10.0);
    EXPECT_DOUBLE_EQ(scale->singleStep(), 0.1);
    EXPECT_DOUBLE_EQ(scale->value(), 1.0);
    // The count is needed because the helper below also passes on a dock without buttons.
    EXPECT_EQ(dock->findChildren<QPushButton*>().size(), 15);
    expect_shell_buttons(dock);
    EXPECT_TRUE(docks_->measurement_results->toPlainText().isEmpty());
    // The relay reports changes, so the dock must be visible before hide() can produce one.
    ASSERT_TRUE(QTest::qWaitFor([dock] { return dock->isVisible(); }));
    dock->hide();
    ASSERT_FALSE(relayed.empty());
    EXPECT_EQ(relayed.back().first, "analysis");
    EXPECT_FALSE(relayed.back().second);
}

TEST_F(DockLayoutTest, PropertiesDockBuiltOnRequestStartsEmpty)
{
    docks_->create_consolidated_properties_dock();
    QDockWidget* dock = docks_->get_dock_widget("properties");
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->objectName(), "properties_dock");
    EXPECT_EQ(dock->allowedAreas(), Qt::RightDockWidgetArea);
    auto* tabs = qobject_cast<QTabWidget*>(dock->widget());
    EXPECT_EQ(tab_titles(tabs), (QStringList{"Entity", "Control Points", "Analysis", "Layers"}));
    EXPECT_EQ(docks_->entity_name_label->text(), "No entity selected");
    for (QLabel* label : {docks_->entity_type_label, docks_->entity_handle_label, docks_->surface_degrees_label,
                          docks_->control_points_count_label, docks_->u_count_label, docks_->v_count_label,
                          docks_->u_knots_label, docks_->v_knots_label, docks_->rational_label,
                          docks_->distance_result, docks_->angle_result, docks_->area_result, docks_->volume_result}) {
        EXPECT_EQ(label->text(), "-");
    }
    EXPECT_EQ(docks_->opacity_slider->minimum(), 0);
    EXPECT_EQ(docks_->opacity_slider->maximum(), 100);
    EXPECT_EQ(docks_->opacity_slider->value(), 100);
    EXPECT_TRUE(docks_->visible_checkbox->isChecked());
    EXPECT_FALSE(docks_->wireframe_checkbox->isChecked());
    EXPECT_EQ(docks_->backend_data_text->placeholderText(), "Select an entity to view backend data...");
    EXPECT_EQ(docks_->layer_list->count(), 0);
    EXPECT_TRUE(docks_->curves_visible->isChecked());
    EXPECT_FALSE(docks_->wireframe_mode->isChecked());
    EXPECT_EQ(docks_->shading_combo->currentText(), "Smooth");
    // The type is spelled out because the pointers are not all of one class and the list could not
    // be deduced.
    for (QWidget* shell : std::initializer_list<QWidget*>{docks_->opacity_slider, docks_->visible_checkbox,
                                                          docks_->shading_combo, docks_->curves_visible}) {
        EXPECT_FALSE(shell->isEnabled());
        EXPECT_EQ(shell->toolTip(), "Not available yet");
    }
    // The Control Points page is the working control-point panel; the other pages' tools are shells.
    ASSERT_NE(docks_->control_point_manager_widget, nullptr);
    // Page 1 is the Control Points tab in the titles above, which is why the last loop leaves it
    // out.
    EXPECT_EQ(tabs->widget(1), docks_->control_point_manager_widget);
    EXPECT_FALSE(docks_->control_point_manager_widget->entity_panel->current_handle);
    for (const int page : {0, 2, 3}) {
        expect_shell_buttons(tabs->widget(page));
    }
}

TEST_F(DockLayoutTest, LayersAndEntityBrowserDocksBuiltOnRequest)
{
    docks_->create_layers_dock();
    QDockWidget* layers = docks_->get_dock_widget("layers");
    ASSERT_NE(layers, nullptr);
    EXPECT_EQ(window_->dockWidgetArea(layers), Qt::LeftDockWidgetArea);
    ASSERT_EQ(docks_->layer_list->count(), 1);
    EXPECT_EQ(docks_->layer_list->item(0)->text(), "Default Layer");
    expect_shell_buttons(layers);

    auto& relayed = record_relays();
    docks_->create_entity_browser_dock();
    QDockWidget* browser = docks_->get_dock_widget("entity_browser");
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->objectName(), "entity_browser_dock");
    EXPECT_EQ(browser->allowedAreas(), Qt::RightDockWidgetArea);
    EXPECT_EQ(browser->widget(), docks_->entity_browser_widget);
    EXPECT_EQ(docks_->entity_browser_widget->minimumWidth(), 260);
    ASSERT_TRUE(QTest::qWaitFor([browser] { return browser->isVisible(); }));
    browser->close();
    ASSERT_FALSE(relayed.empty());
    EXPECT_EQ(relayed.back().first, "entity_browser");
    EXPECT_FALSE(relayed.back().second);
    // A dock built on request is added at the end of the order.
    EXPECT_EQ(docks_->dock_order.back(), "entity_browser");

    // A registration refreshes the browser from its registry.
    EntityLifecycleManager registry(nullptr);
    docks_->entity_browser_widget->set_entity_manager(&registry);
    QTreeWidget* tree = docks_->entity_browser_widget->entity_tree;
    // Put straight into the registry's entities, past the usual registration, so nothing tells the
    // browser: the tree must stay as it was until on_entity_registered() is called.
    registry.entities.emplace(20001, VellaroSafeEntity("bspline_curve", 20001, "curve"));
    EXPECT_TRUE(tree->findItems("curve", Qt::MatchRecursive | Qt::MatchExactly).isEmpty());
    docks_->on_entity_registered(20001, "bspline_curve");
    // Searched recursively, as the entry may lie under a group; exactly one match rules out a
    // duplicate row.
    EXPECT_EQ(tree->findItems("curve", Qt::MatchRecursive | Qt::MatchExactly).size(), 1);
    // The registry is a local and dies before the window does, so the browser has to let go of it
    // first.
    docks_->entity_browser_widget->set_entity_manager(nullptr);
}

} // namespace

namespace {

// Docks opened on the right share it as tabs: each keeps the side's height and its title whole,
// and none squeezes the Model Explorer to a row.
TEST_F(DockLayoutTest, DocksOfTheRightSideShareItAsTabs)
{
    QDockWidget* explorer = docks_->get_dock_widget("professional_panel");
    ASSERT_NE(explorer, nullptr);
    docks_->create_consolidated_properties_dock();
    docks_->create_entity_browser_dock();
    QDockWidget* properties = docks_->get_dock_widget("properties");
    QDockWidget* browser = docks_->get_dock_widget("entity_browser");
    for (QDockWidget* dock : {properties, browser}) {
        dock->show();
        // The browser is raised last and so is the tab on top, which the height and width checks
        // below rely on.
        dock->raise();
    }
    QApplication::processEvents();
    // Qt lists the docks that share tabs with the given one, without that one itself.
    const QList<QDockWidget*> shared = window_->tabifiedDockWidgets(explorer);
    EXPECT_TRUE(shared.contains(properties));
    EXPECT_TRUE(shared.contains(browser));
    for (QDockWidget* dock : {explorer, properties, browser}) {
        EXPECT_EQ(window_->dockWidgetArea(dock), Qt::RightDockWidgetArea) << dock->windowTitle().toStdString();
    }
    // The shown tab takes the side's whole height; its title fits its width.
    ASSERT_TRUE(QTest::qWaitFor([browser] { return browser->isVisible(); }));
    EXPECT_GT(browser->height(), window_->height() / 2);
    EXPECT_GE(browser->width(), browser->fontMetrics().horizontalAdvance(browser->windowTitle()));
    // A group's "&" is a letter, not a shortcut mark.
    for (const QGroupBox* group : properties->findChildren<QGroupBox*>()) {
        QString marks = group->title();
        // Pairs are taken out first: "A && B" leaves no mark, "A & B" keeps one and fails.
        marks.remove("&&");
        EXPECT_FALSE(marks.contains('&')) << group->title().toStdString();
    }
}

} // namespace
