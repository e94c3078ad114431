// The application as a new user meets it: start-up without a usable kernel or settings folder,
// the keyboard shortcuts, the menu texts, the dark theme and the display-mode marks.
#include "application_test_support.h"
#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/file_io.h"
#include "support/settings_manager.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/enhanced_vtk_widget.h"
#include "gui/menu_system.h"
#include "gui/status_system.h"
#include "gui/toolbar_system.h"
#include "gui/transformation_toolbar.h"
#include "gui_test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <vtkActor.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

// The application with its dispatcher replaced by a record of the ids that reach it.
class RecordingApplication : public VellaroApplication {
public:
    using VellaroApplication::VellaroApplication;
    // The id is recorded before it is forwarded, so it is kept whatever the command then does,
    // even when the command is refused.
    void handle_action(const std::string& action_id, const Json& parameters = nullptr) override
    {
        received.push_back(action_id);
        if (forward) {
            VellaroApplication::handle_action(action_id, parameters);
        }
    }
    std::vector<std::string> received;
    // Set to false when a test only wants to know which id arrives: Ctrl+Q, for instance, then
    // closes nothing.
    bool forward = true;
};

// Unlike a fixture that opens its window in SetUp, this one leaves that to each test, because many
// first prepare the working directory or the home folder that start-up reads.
class FirstUseTest : public ApplicationWindowFixture<RecordingApplication> {
protected:
    // Qt matches keyboard shortcuts in the active window, so this has to precede simulated key
    // presses. It needs an open window.
    void activate_window()
    {
        window_->activateWindow();
        window_->raise();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }

    // Notices are kept apart from the current message, which later commands replace.
    std::string notices() const { return window_->status_system->notices().join("\n").toStdString(); }
};

TEST_F(FirstUseTest, WithoutAKernelTheStatusBarAndLogSaySoAndKernelCommandsAreRefused)
{
    const std::string garbage = "this is not a shared library";
    // Each round is a whole program run, from open_window to close_window, so the second start
    // owes nothing to the first.
    for (const bool with_garbage_library : {false, true}) {
        SCOPED_TRACE(with_garbage_library ? "garbage library" : "no library");
        // The kernel library is looked for relative to the working directory, among other places,
        // as the "./libtolvane.so" in the expected text shows. A separate directory per round
        // decides what is found there.
        ScopedWorkingDirectory nowhere;
        if (with_garbage_library) {
            write_text_file(nowhere.path() + "/libtolvane.so", garbage);
        }
        // Capturing starts before the window is built because the kernel's failure is logged
        // during start-up.
        testing::internal::CaptureStdout();
        open_window();
        const std::string log = testing::internal::GetCapturedStdout();
        // Only the beginning of each message is fixed; what follows, the loader's own words or the
        // list of places tried, depends on the system.
        const std::string expected = with_garbage_library ? "the kernel library could not be loaded: ./libtolvane.so: "
                                                          : "no kernel library found (tried ";
        EXPECT_NE(log.find("Geometry kernel unavailable: " + expected), std::string::npos) << log;
        EXPECT_NE(notices().find("Geometry kernel unavailable: " + expected), std::string::npos) << notices();
        EXPECT_TRUE(window_->status_system->notice_label->isVisible());

        window_->handle_action("tools.Kernel Statistics");
        // rfind with start position 0 can match only at the beginning, so a result of 0 means the
        // status starts with this text.
        EXPECT_EQ(status_text().rfind("tools.Kernel Statistics error: " + expected, 0), 0u) << status_text();
        // A command that needs no kernel must still complete in the same session.
        window_->handle_action("view.standard_views.top");
        EXPECT_EQ(status_text(), "view.standard_views.top completed");
        // Messages of commands come and go; the notice stays.
        EXPECT_NE(notices().find("Geometry kernel unavailable"), std::string::npos);
        close_window();
    }
}

TEST_F(FirstUseTest, ASettingsFolderThatIsAFileStillOpensTheWindowAndWritesNothing)
{
    ScopedWorkingDirectory working_directory;
    const fs::path app_dir = home() / ".vellaro";
    // A regular file now occupies the path where the settings folder belongs, so no folder can be
    // created there and nothing can be stored beneath it.
    file_io::write_text_atomically(app_dir, "a file, not a folder");
    testing::internal::CaptureStdout();
    open_window();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Settings will not be saved"), std::string::npos);
    EXPECT_NE(notices().find("Settings will not be saved"), std::string::npos) << notices();
    EXPECT_TRUE(window_->isVisible());
    // Closed before the file is read again, so that a write made while closing would be noticed
    // too.
    close_window();
    EXPECT_EQ(file_io::read_text_file(app_dir), "a file, not a folder");
}

TEST_F(FirstUseTest, AWrongTypedSettingIsShownWithItsKeyAndTheFileIsKept)
{
    ScopedWorkingDirectory working_directory;
    const fs::path config = home() / ".vellaro" / "config" / "settings.json";
    fs::create_directories(config.parent_path());
    // Valid JSON with a number where the theme's name belongs: the file parses, and only this one
    // value is unusable.
    const std::string written = R"({"app.theme": 42})";
    file_io::write_text_atomically(config, written);
    testing::internal::CaptureStdout();
    open_window();
    // Ends the capture and drops the text; this test reads the notice from the status bar instead.
    testing::internal::GetCapturedStdout();
    EXPECT_NE(notices().find("\"app.theme\" has the value 42"), std::string::npos) << notices();
    // The default, the dark theme, is in force.
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
    close_window();
    // The text must be identical after a full run, so the user's wrong value is still there to be
    // corrected, not overwritten by the default.
    EXPECT_EQ(file_io::read_text_file(config), written);
}

TEST_F(FirstUseTest, EachDocumentedKeyReachesExactlyOneActionId)
{
    // Without a visibility file every item is enabled, so every key is live.
    ScopedWorkingDirectory working_directory;
    open_window();
    // The commands must not run: Ctrl+Q would close the window in the middle of the table, and
    // others could open dialogs that block the loop.
    window_->forward = false;
    activate_window();
    // The ids are compared as sent, in whichever spelling the item uses: "file_new" for one,
    // "edit.Undo" for another.
    const std::pair<const char*, const char*> keys[] = {
        {"Ctrl+N", "file_new"},
        {"Ctrl+O", "file_open"},
        {"Ctrl+S", "file_save"},
        {"Ctrl+Shift+S", "file_save_as"},
        {"Ctrl+Q", "file_exit"},
        {"Ctrl+Z", "edit.Undo"},
        {"Ctrl+Y", "edit.Redo"},
        {"Ctrl+X", "edit.Cut"},
        {"Ctrl+C", "edit.Copy"},
        {"Ctrl+V", "edit.Paste"},
        {"Delete", "edit.Delete"},
        {"Ctrl+A", "select_all"},
        {"F", "view.standard_views.Fit All"},
        {"1", "view.standard_views.Isometric"},
        {"2", "view.standard_views.Top"},
        {"3", "view.standard_views.Front"},
        {"4", "view.standard_views.Right"},
        {"5", "view.standard_views.Left"},
        {"6", "view.standard_views.Back"},
        {"7", "view.standard_views.Bottom"},
        {"Ctrl+,", "tools.Preferences..."},
        {"F1", "help.Keyboard Shortcuts"},
        {"Ctrl+Shift+A", "geometry_quick_access.Clear All"},
    };
    for (const auto& [key, id] : keys) {
        window_->received.clear();
        QTest::keySequence(window_.get(), QKeySequence(key));
        // Comparing the whole list catches both kinds of conflict. Qt triggers no action when two
        // enabled ones share a key, which leaves the list empty, and a key handled in two places
        // would record two ids.
        EXPECT_EQ(window_->received, std::vector<std::string>{id}) << key;
    }
}

// Ctrl+Z is Undo's key in every mode: the transformation bar's Cancel means something else and
// does not take it.
TEST_F(FirstUseTest, CtrlZIsUndoWhetherOrNotATransformationModeIsActive)
{
    ScopedWorkingDirectory working_directory;
    open_window();
    window_->forward = false;
    activate_window();
    // Counts over the whole test, so the single check near the end covers the key press without a
    // mode and the one in move mode.
    QSignalSpy cancels(window_->transformation_toolbar, &TransformationToolbar::cancel_transformation_requested);
    const auto press_undo_key = [&] {
        // Emptied before each press; otherwise the second comparison would find two entries.
        window_->received.clear();
        QTest::keySequence(window_.get(), QKeySequence("Ctrl+Z"));
    };

    press_undo_key();
    EXPECT_EQ(window_->received, std::vector<std::string>{"edit.Undo"});
    window_->transformation_toolbar->set_mode("move");
    press_undo_key();
    EXPECT_EQ(window_->received, std::vector<std::string>{"edit.Undo"});
    EXPECT_EQ(cancels.count(), 0);
    // The button must not advertise a key that belongs to Undo.
    EXPECT_FALSE(window_->transformation_toolbar->cancel_button->text().contains("Ctrl+Z"));
    window_->transformation_toolbar->clear_mode();
}

// What a text of the tables shows: a mnemonic "&" before a letter is not shown, a literal one is.
QString shown_table_text(const std::string& table_text)
{
    QString text = QString::fromStdString(table_text);
    // "E&xit" becomes "Exit", while "Blend & Fillet" stays as it is because a space follows its
    // "&". The bound i + 1 keeps the look-ahead inside the text, so an "&" at the very end is left
    // alone.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '&' && !text[i + 1].isSpace()) {
            text.remove(i, 1);
        }
    }
    return text;
}

// What Qt shows for an action's text: "&&" is one "&", any other "&" marks a mnemonic.
QString shown_action_text(const QAction* action)
{
    QString text = action->text();
    // Pairs are parked as a control character first, or the next step would remove them along with
    // the mnemonics. "Blend && Fillet" thus ends as "Blend & Fillet", and "E&xit" as "Exit".
    text.replace("&&", QChar(0x1));
    text.remove('&');
    text.replace(QChar(0x1), "&");
    return text;
}

// Walks a menu and its table entries in step and calls itself for submenus. The path grows with
// each level, as in "key > title", so a failure names the place.
void expect_menu_matches(const QMenu* menu, const std::vector<MenuEntry>& entries, const std::string& path)
{
    const QList<QAction*> actions = menu->actions();
    // Equal sizes are what allow indexing both lists with the same i below. A mismatch leaves only
    // this call; the caller carries on with its next entry.
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(entries.size())) << path;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const MenuEntry& entry = entries[i];
        const QAction* action = actions[static_cast<qsizetype>(i)];
        if (entry.kind == MenuEntry::Kind::separator) {
            EXPECT_TRUE(action->isSeparator()) << path;
            continue;
        }
        const std::string& text = entry.kind == MenuEntry::Kind::item ? entry.action.text : entry.title;
        EXPECT_EQ(shown_action_text(action), shown_table_text(text)) << path << " > " << text;
        // A submenu without entries is compared by its title alone.
        if (entry.kind == MenuEntry::Kind::submenu && !entry.items.empty()) {
            ASSERT_NE(action->menu(), nullptr) << path << " > " << text;
            expect_menu_matches(action->menu(), entry.items, path + " > " + text);
        }
    }
}

TEST_F(FirstUseTest, MenuAndToolbarTextsShowTheTablesTexts)
{
    ScopedWorkingDirectory working_directory;
    open_window();
    const MenuSystem& menus = *window_->menu_system;
    // Menus and their table records are paired by position, so the counts must agree before the
    // loop.
    ASSERT_EQ(menus.menus.size(), menus.menu_structure.size());
    for (std::size_t i = 0; i < menus.menus.size(); ++i) {
        const auto& [key, record] = menus.menu_structure[i];
        const QMenu* menu = menus.menus[i].second;
        EXPECT_EQ(shown_action_text(menu->menuAction()), shown_table_text(record.title));
        expect_menu_matches(menu, record.items, key);
    }
    // A fixed spot, the last entry in the third item of the second menu, is compared with a
    // literal text. The loop above runs both sides through helpers, and a mistake common to the
    // two would go unseen there.
    const QAction* surfaces = menus.menus.at(1).second->actions().at(2);
    const QAction* blend = surfaces->menu()->actions().last();
    EXPECT_EQ(shown_action_text(blend), "Blend & Fillet");

    for (const auto& [toolbar_id, definition] : window_->toolbar_system->toolbar_definitions) {
        std::size_t at = 0;
        const QList<QAction*> actions = window_->toolbar_system->get_toolbar(toolbar_id)->actions();
        for (const auto& element : definition.actions) {
            // The position advances for every element, also for one that is not a button;
            // otherwise each button after it would be compared with the wrong action.
            const QAction* action = actions.at(static_cast<qsizetype>(at++));
            if (const auto* button = std::get_if<ToolbarAction>(&element)) {
                EXPECT_EQ(shown_action_text(action), shown_table_text(button->text)) << toolbar_id;
            }
        }
    }
}

// Gives the average brightness from 0 for black to 255 for white. The image must not be empty, as
// the sum is divided by its number of pixels.
double mean_luminance(const QImage& image)
{
    double sum = 0.0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor color = image.pixelColor(x, y);
            // The weights add up to 1, so a uniform grey of 45, 45, 45 gives 45. Green counts most
            // and blue least, as in the Rec. 709 luma.
            sum += 0.2126 * color.red() + 0.7152 * color.green() + 0.0722 * color.blue();
        }
    }
    return sum / (static_cast<double>(image.width()) * image.height());
}

TEST_F(FirstUseTest, AnOpenMenuIsDarkUnderTheDarkTheme)
{
    ScopedWorkingDirectory working_directory;
    open_window();
    activate_window();
    QMenu* file_menu = window_->menu_system->menus.front().second;
    // popup() returns at once, whereas exec() would hold the test until the menu closes.
    file_menu->popup(window_->mapToGlobal(QPoint(20, 40)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file_menu));
    QTest::qWait(100);
    const QRect area = file_menu->geometry();
    // Taken from the screen rather than from the widget, so it shows the menu as the user sees it.
    const QImage shot = file_menu->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    // Hidden before the assertions, so a failure does not leave an open popup that holds the
    // input.
    file_menu->hide();
    ASSERT_FALSE(shot.isNull());
    EXPECT_LT(mean_luminance(shot), 90.0);

    // Message boxes and the console dock share the theme.
    QMessageBox box(QMessageBox::Information, "Quorlin", "A message on the dark interface", QMessageBox::Ok,
                    window_.get());
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_LT(mean_luminance(box.grab().toImage()), 90.0);
    // The measure itself tells the themes apart: the light one is bright.
    settings_->set("app.theme", "light");
    // The same box is measured again without being reopened, so a changed setting has to restyle
    // widgets already on screen. The gap between the limits 90 and 150 keeps the two themes
    // clearly apart.
    EXPECT_GT(mean_luminance(box.grab().toImage()), 150.0);
    // The console below is measured under the dark theme, so it has to be back in force first.
    settings_->set("app.theme", "dark");
    box.hide();
    ASSERT_TRUE(window_->toggle_console_window());
    QTest::qWait(50);
    EXPECT_LT(mean_luminance(window_->console_dock->grab().toImage()), 90.0);
}

TEST_F(FirstUseTest, TransformationButtonsKeepTheirTextsAt1024PixelsWide)
{
    ScopedWorkingDirectory working_directory;
    open_window();
    window_->resize(1024, 768);
    QTest::qWait(100);
    TransformationToolbar* bar = window_->transformation_toolbar;
    for (const QPushButton* button : {bar->move_button, bar->rotate_button, bar->scale_button, bar->clear_mode_button,
                                      bar->clear_selection_button, bar->cancel_button}) {
        // The width of the text alone is the least a button needs; a narrower one would cut its
        // label.
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()))
            << button->text().toStdString();
    }
}

TEST_F(FirstUseTest, DisplayModeItemsMarkTheCurrentModeAndEachModeSetsItsCulling)
{
    open_window();
    auto surface = vtkSmartPointer<vtkActor>::New();
    // Added straight to the renderer and not registered as an entity: a change of mode must reach
    // actors already in the scene.
    window_->vtk_widget->renderer()->AddActor(surface);
    // Collects every checked item, so that no mark and two marks both fail the comparison with a
    // single name.
    const auto checked_items = [&] {
        std::vector<std::string> checked;
        for (const QAction* action : window_->menu_system->display_mode_group->actions()) {
            if (action->isChecked()) {
                checked.push_back(action->text().toStdString());
            }
        }
        return checked;
    };
    EXPECT_TRUE(window_->menu_system->display_mode_group->isExclusive());
    window_->menu_system->get_action("view.display_mode.Hidden Line")->trigger();
    EXPECT_EQ(checked_items(), std::vector<std::string>{"Hidden Line"});
    EXPECT_TRUE(surface->GetProperty()->GetBackfaceCulling());
    // The mode is set by a command here, not by clicking its item, and the mark has to follow all
    // the same. Culling, switched on by Hidden Line, must be switched off again.
    window_->handle_action("set_display_mode", {{"mode", "shaded"}});
    EXPECT_EQ(checked_items(), std::vector<std::string>{"Shaded"});
    EXPECT_FALSE(surface->GetProperty()->GetBackfaceCulling()) << "the back of an open surface stays invisible";
    window_->handle_action("view.display_mode.wireframe");
    EXPECT_EQ(checked_items(), std::vector<std::string>{"Wireframe"});
    // An entity drawn afterwards wears the mode the menu shows.
    auto later = vtkSmartPointer<vtkActor>::New();
    window_->vtk_widget->register_entity_actor(40999, later);
    EXPECT_EQ(later->GetProperty()->GetRepresentation(), VTK_WIREFRAME);
    window_->vtk_widget->unregister_entity_actor(40999);
}

TEST_F(FirstUseTest, TheEntityCountFollowsTheRegistry)
{
    open_window();
    // The kernel is optional at start-up, so its absence skips this test instead of failing it.
    if (!window_->safe_kernel->is_kernel_ready()) {
        GTEST_SKIP() << "the kernel library did not load";
    }
    const QLabel* count = window_->status_system->entity_count_label;
    EXPECT_EQ(count->text(), "Entities: 0");
    // Made directly in the kernel library, past the application's own commands; on_entity_created
    // below is what hands the id to the registry. An id that is not positive stops the test here.
    const int line = window_->safe_kernel->library()->api().create_curve_line(0, 0, 0, 1, 0, 0);
    ASSERT_GT(line, 0);
    ASSERT_TRUE(window_->entity_lifecycle_manager->on_entity_created(line, "line"));
    // The pointer refers to the live label, so each reading shows its present text: 0, then 1
    // after the creation, then 0 after the deletion.
    EXPECT_EQ(count->text(), "Entities: 1");
    ASSERT_TRUE(window_->entity_lifecycle_manager->delete_entity(line));
    EXPECT_EQ(count->text(), "Entities: 0");
}

TEST_F(FirstUseTest, HidingFromThePanelHidesTheDrawingAndItsOverlays)
{
    open_window();
    if (!window_->safe_kernel->is_kernel_ready()) {
        GTEST_SKIP() << "the kernel library did not load";
    }
    // Four points as x, y, z triples, twelve numbers in all; the 4 in the call below has to match
    // them.
    const double points[] = {0, 0, 0, 1, 2, 0, 3, 2, 0, 4, 0, 0};
    const int curve = window_->safe_kernel->library()->api().create_curve_bspline_clamped(points, 4, 3);
    ASSERT_TRUE(window_->entity_lifecycle_manager->on_entity_created(curve));
    const auto actors = window_->entity_lifecycle_manager->all_actors_of(curve);
    // With a single actor the loop would say nothing about the overlays, so there must be at least
    // two.
    ASSERT_GT(actors.size(), 1U) << "the curve and its control points";
    // Hiding comes first, so that showing afterwards has something to undo.
    for (const bool visible : {false, true}) {
        window_->on_panel_visibility_changed(curve, visible);
        // The registry's flag and the visibility of each actor are checked separately, as one
        // could change without the other.
        EXPECT_EQ(window_->entity_lifecycle_manager->get_entity(curve)->visible, visible);
        for (const auto& actor : actors) {
            EXPECT_EQ(actor->GetVisibility() != 0, visible);
        }
        // The eye at the front stays in the status text, whereas marks such as ✅ are dropped from
        // it.
        EXPECT_EQ(status_text(), "👁️ Entity " + std::to_string(curve) + " visibility: " + (visible ? "visible" : "hidden"));
    }
}

} // namespace
