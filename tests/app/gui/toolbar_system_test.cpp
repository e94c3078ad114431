// The five toolbars: their buttons, ids, shortcuts, and the operations on single buttons and bars.
#include "gui/toolbar_system.h"

#include "gui_test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace {

// Compares the toolbars that ToolbarSystem builds in a real QMainWindow with a table of expected
// rows, then exercises lookup, rerouting, refilling, enabling and saved state. Buttons are
// addressed by an id made of the toolbar's id, a dot and the button's text. The fixture records
// each emitted id and visibility change in vectors, which tests clear just before the step they
// measure. Later steps often rely on what earlier ones changed, so statements within a test cannot
// be reordered freely.
struct ToolbarRow {
    const char* id;
    const char* title;
    Qt::ToolBarArea area;
    int icon_size;
    // Button texts in order; "|" stands for a separator.
    std::vector<std::string> entries;
};

// The rows stand in the order in which the toolbars are created, because the first test matches
// them by index. The table is built once, on first use.
const std::vector<ToolbarRow>& documented_toolbars()
{
    static const std::vector<ToolbarRow> rows = {
        {"view", "View", Qt::TopToolBarArea, 24, {"Fit All", "Zoom In", "Zoom Out", "|", "ISO", "Top", "Front", "Right"}},
        {"create_curves", "Create Curves", Qt::LeftToolBarArea, 32,
         {"Line", "Circle", "Arc", "Ellipse", "|", "Bezier", "B-spline", "NURBS", "|", "Offset", "Extend", "Split"}},
        {"create_surfaces", "Create Surfaces", Qt::LeftToolBarArea, 32,
         {"Plane", "Sphere", "Cylinder", "Cone", "|", "Bezier", "B-spline", "|", "Extrude", "Revolve", "Loft", "Sweep",
          "|", "Split", "Extend", "Rebuild", "Offset"}},
        {"selection", "Selection", Qt::TopToolBarArea, 20,
         {"Select", "Select All", "Deselect All", "Invert Selection", "|", "Delete Selected", "Clear All", "|",
          "Hide Selected", "Show All", "Isolate"}},
        {"geometry_quick_access", "Geometry Quick Access", Qt::TopToolBarArea, 32,
         {"Line", "Circle", "Arc", "|", "Plane", "Sphere", "Cylinder", "Cube", "|", "Delete Selected", "Clear All"}},
    };
    return rows;
}

class ToolbarSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_ = std::make_unique<QMainWindow>();
        toolbars_ = new ToolbarSystem(window_.get());
        toolbars_->create_toolbars();
        // Connected after create_toolbars(), so anything emitted while the bars are being built is
        // not recorded.
        connect_ids(toolbars_, &ToolbarSystem::action_triggered, emitted_);
        QObject::connect(toolbars_, &ToolbarSystem::toolbar_visibility_changed, toolbars_,
                         [this](const std::string& id, bool visible) { visibility_events_.emplace_back(id, visible); });
    }

    // Gives null for an unknown id, so tests pass only known ids when they use the result
    // directly.
    QAction* action(const std::string& id) const { return toolbars_->get_action(id); }

    std::unique_ptr<QMainWindow> window_;
    ToolbarSystem* toolbars_ = nullptr;
    // Ids from action_triggered in order of arrival; repeated triggers are kept.
    std::vector<std::string> emitted_;
    std::vector<std::pair<std::string, bool>> visibility_events_;
};

TEST_F(ToolbarSystemTest, EveryButtonSendsItsToolbarIdAndText)
{
    ASSERT_EQ(toolbars_->toolbars.size(), documented_toolbars().size());
    std::size_t buttons = 0;
    for (std::size_t t = 0; t < documented_toolbars().size(); ++t) {
        const ToolbarRow& row = documented_toolbars()[t];
        SCOPED_TRACE(row.id);
        EXPECT_EQ(toolbars_->toolbars[t].first, row.id);
        QToolBar* bar = toolbars_->get_toolbar(row.id);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->windowTitle().toStdString(), row.title);
        EXPECT_EQ(window_->toolBarArea(bar), row.area);
        EXPECT_EQ(bar->iconSize(), QSize(row.icon_size, row.icon_size));
        EXPECT_TRUE(bar->isMovable());
        const QList<QAction*> shown = bar->actions();
        // Must stop the test on a mismatch, since the loop below indexes the shown actions by the
        // row's entries.
        ASSERT_EQ(shown.size(), static_cast<qsizetype>(row.entries.size()));
        for (std::size_t i = 0; i < row.entries.size(); ++i) {
            if (row.entries[i] == "|") {
                EXPECT_TRUE(shown[i]->isSeparator());
                continue;
            }
            // The toolbar prefix keeps equal texts apart: "create_curves.Bezier" and
            // "create_surfaces.Bezier" are two different actions.
            const std::string id = std::string(row.id) + "." + row.entries[i];
            EXPECT_EQ(action(id), shown[i]) << id;
            EXPECT_TRUE(shown[i]->icon().isNull());
            // Cleared for each button, so the comparison proves that one trigger sends exactly one
            // id and nothing else.
            emitted_.clear();
            shown[i]->trigger();
            EXPECT_EQ(emitted_, std::vector<std::string>{id});
            ++buttons;
        }
    }
    // 7 view, 10 curve, 14 surface, 9 selection and 9 quick access buttons make 49; separators are
    // not counted. The same size of toolbar_actions rules out additional registered ids.
    EXPECT_EQ(buttons, 49u);
    EXPECT_EQ(toolbars_->toolbar_actions.size(), 49u);
}

TEST_F(ToolbarSystemTest, ShortcutsCheckableSelectAndQuickAccessStyle)
{
    const std::pair<const char*, const char*> shortcuts[] = {
        // F, 1 to 4 and Delete are the menu items' keys: bound here too, they would reach neither.
        {"view.Fit All", ""}, {"view.ISO", ""}, {"view.Top", ""}, {"view.Front", ""}, {"view.Right", ""},
        {"geometry_quick_access.Delete Selected", ""}, {"geometry_quick_access.Clear All", "Ctrl+Shift+A"},
        {"selection.Clear All", ""}, {"selection.Delete Selected", ""}, {"view.Zoom In", ""}};
    for (const auto& [id, shortcut] : shortcuts) {
        EXPECT_EQ(action(id)->shortcut(), QKeySequence(shortcut)) << id;
    }
    EXPECT_EQ(action("view.Fit All")->toolTip(), "Fit all objects in view");

    QAction* select = action("selection.Select");
    ASSERT_TRUE(select->isCheckable());
    emitted_.clear();
    // Each trigger flips the check mark, yet both send the same id: the signal does not tell
    // whether the button is now checked.
    select->trigger();
    EXPECT_TRUE(select->isChecked());
    select->trigger();
    EXPECT_FALSE(select->isChecked());
    EXPECT_EQ(emitted_, (std::vector<std::string>{"selection.Select", "selection.Select"}));

    QToolBar* quick = toolbars_->get_toolbar("geometry_quick_access");
    // The style sits on the button widget that the toolbar creates for the action, so it has to be
    // fetched through the bar.
    EXPECT_TRUE(quick->widgetForAction(action("geometry_quick_access.Line"))->styleSheet().contains("#2563EB"));
    EXPECT_TRUE(toolbars_->get_toolbar("view")->widgetForAction(action("view.Fit All"))->styleSheet().isEmpty());
}

TEST_F(ToolbarSystemTest, LooksUpReroutesAndRefillsByExactIds)
{
    EXPECT_EQ(toolbars_->get_toolbar("main"), nullptr);
    // Ids match exactly, including case and spaces, and enabling or disabling an unknown id does
    // nothing.
    EXPECT_EQ(action("view.fit_all"), nullptr);
    toolbars_->set_action_enabled("view.fit_all", false);

    int calls = 0;
    // A callback takes the place of the signal for its id, which is why emitted_ stays empty
    // below. The entry for an unknown id is ignored.
    toolbars_->set_toolbar_callbacks({{"view.Fit All", [&] { ++calls; }}, {"nothing.Here", [] {}}});
    emitted_.clear();
    action("view.Fit All")->trigger();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(emitted_.empty());
    toolbars_->set_action_enabled("view.Fit All", false);
    EXPECT_FALSE(action("view.Fit All")->isEnabled());

    // Four entries give three actions: "separator" becomes a separator, and "create_curves.Trim"
    // names no existing button and is skipped.
    toolbars_->customize_toolbar("selection",
                                 {"selection.Select All", "separator", "view.Fit All", "create_curves.Trim"});
    const QList<QAction*> refilled = toolbars_->get_toolbar("selection")->actions();
    ASSERT_EQ(refilled.size(), 3);
    EXPECT_EQ(refilled[0], action("selection.Select All"));
    EXPECT_TRUE(refilled[1]->isSeparator());
    EXPECT_EQ(refilled[2], action("view.Fit All"));
    // A QAction can sit in several toolbars, so refilling one bar with it does not take it out of
    // its own.
    EXPECT_TRUE(toolbars_->get_toolbar("view")->actions().contains(action("view.Fit All")));
}

TEST_F(ToolbarSystemTest, SelectionDependentButtonsFollowTheSelection)
{
    const std::vector<std::string> dependent = {"create_curves.Offset", "create_curves.Extend", "create_curves.Split",
                                                "selection.Hide Selected", "selection.Isolate"};
    // Selections of 0, 1 and 2 entities: only emptiness counts. Starting with the empty one shows
    // that the buttons are disabled and then enabled again.
    for (const Json& selection : {Json::array(), Json::array({7}), Json::array({7, 8})}) {
        toolbars_->enable_context_sensitive_actions(selection, Json::object());
        for (const auto& id : dependent) {
            EXPECT_EQ(action(id)->isEnabled(), !selection.empty()) << id;
        }
        // Shares its text with the dependent "create_curves.Split" but stays enabled even without
        // a selection.
        EXPECT_TRUE(action("create_surfaces.Split")->isEnabled());
    }
    // Setting a display mode must not check any button, including the checkable
    // "selection.Select".
    toolbars_->set_display_mode("shaded");
    for (const auto& [id, button] : toolbars_->toolbar_actions) {
        EXPECT_FALSE(button->isChecked()) << id;
    }
}

TEST_F(ToolbarSystemTest, VisibilityTogglesAndSnapshots)
{
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    std::vector<QAction*> toggles = toolbars_->create_toolbar_toggle_actions();
    ASSERT_EQ(toggles.size(), 5u);
    EXPECT_EQ(toggles[0]->text(), "Show View");
    EXPECT_TRUE(toggles[0]->isChecked());

    // Drops whatever was recorded while the window was being shown, so only the calls below are
    // counted.
    visibility_events_.clear();
    toolbars_->set_toolbar_visible("view", false);
    // Hiding an already hidden bar and naming an unknown one are both silent: three calls leave
    // one event.
    toolbars_->set_toolbar_visible("view", false);
    toolbars_->set_toolbar_visible("unknown", false);
    EXPECT_FALSE(toolbars_->is_toolbar_visible("view"));
    EXPECT_FALSE(toolbars_->is_toolbar_visible("unknown"));
    EXPECT_FALSE(toggles[0]->isChecked());
    EXPECT_EQ(visibility_events_, (std::vector<std::pair<std::string, bool>>{{"view", false}}));
    toggles[0]->trigger();
    EXPECT_TRUE(toolbars_->is_toolbar_visible("view"));

    const Json snapshot = toolbars_->save_toolbar_state();
    ASSERT_EQ(snapshot.size(), 5u);
    EXPECT_EQ(snapshot["create_curves"]["area"], static_cast<int>(Qt::LeftToolBarArea));
    EXPECT_EQ(snapshot["view"]["floating"], false);
    // Geometry is saved only for a floating bar; a docked one stores null.
    EXPECT_TRUE(snapshot["view"]["geometry"].is_null());

    // A partial state is accepted: an empty object is allowed, and the unknown id "missing" is
    // ignored.
    toolbars_->restore_toolbar_state({{"view", {{"visible", false}, {"area", static_cast<int>(Qt::BottomToolBarArea)}}},
                                      {"selection", Json::object()}, {"missing", Json::object()}});
    EXPECT_EQ(window_->toolBarArea(toolbars_->get_toolbar("view")), Qt::BottomToolBarArea);
    EXPECT_FALSE(toolbars_->is_toolbar_visible("view"));
    // The view bar is now hidden at the bottom, so matching the snapshot again proves that area
    // and visibility were both brought back.
    toolbars_->restore_toolbar_state(snapshot);
    EXPECT_EQ(toolbars_->save_toolbar_state(), snapshot);

    toolbars_->restore_toolbar_state({{"view", {{"floating", true}, {"geometry", {10, 20, 300, 40}}}}});
    EXPECT_TRUE(toolbars_->get_toolbar("view")->isFloating());
    EXPECT_EQ(toolbars_->save_toolbar_state()["view"]["geometry"], Json::array({10, 20, 300, 40}));
    // A floating bar's geometry needs four numbers; a shorter list is refused with an exception.
    EXPECT_THROW(toolbars_->restore_toolbar_state({{"view", {{"floating", true}, {"geometry", {1, 2}}}}}),
                 std::invalid_argument);
}

} // namespace
