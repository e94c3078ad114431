/*
 * Opens the real application window and checks its layout, the texts its commands leave in the
 * status bar and the Console, and when it asks about unsaved work. The tests act through
 * handle_action or direct calls on the window, then read back the status text, widget geometry or
 * pixels. The shared fixture prepares a temporary home folder first, and the window is opened only
 * if that succeeded. Layout and painting follow a command only when events are processed, so the
 * tests that measure them pump events in between. Questions and file dialogs are answered by
 * lambdas set on the window.
 */
#include "gui/dock_widget_manager.h"
#include "application_test_support.h"
#include "core/application.h"
#include "support/settings_manager.h"
#include "gui/enhanced_vtk_widget.h"
#include "gui/status_system.h"
#include "gui/transformation_toolbar.h"

#include <gtest/gtest.h>

#include <QTextEdit>
#include <QApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <optional>

namespace {

class ApplicationWindowTest : public ApplicationWindowFixture<> {
protected:
    void SetUp() override
    {
        // Must come before open_window: it points HOME at the temporary folder before the settings
        // manager is built.
        ApplicationWindowFixture::SetUp();
        // A skip or a failed assertion in the base SetUp returns only from that function, so its
        // outcome has to be asked for here.
        if (!set_up_failed()) {
            open_window();
        }
    }
};

TEST_F(ApplicationWindowTest, OpensTheTitledWindowWithTheViewAndDocks)
{
    EXPECT_EQ(window_->windowTitle(), "Quorlin - Professional Surface Modeling");
    EXPECT_EQ(window_->size(), QSize(1400, 900));
    EXPECT_EQ(window_->minimumSize(), QSize(800, 600));
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
    EXPECT_EQ(window_->centralWidget(), window_->vtk_widget);
    EXPECT_NE(window_->control_point_interaction, nullptr);
    EXPECT_NE(window_->entity_transformation_manager, nullptr);
    ASSERT_NE(window_->transformation_toolbar, nullptr);
    // The toolbar is expected to sit directly in a dock; with another parent the cast gives null
    // and the next line stops the test.
    auto* transform_dock = qobject_cast<QDockWidget*>(window_->transformation_toolbar->parentWidget());
    ASSERT_NE(transform_dock, nullptr);
    EXPECT_EQ(window_->dockWidgetArea(transform_dock), Qt::TopDockWidgetArea);
    EXPECT_EQ(transform_dock->allowedAreas(), Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);

    ASSERT_NE(window_->console_dock, nullptr);
    // isHidden() tells whether the dock itself was hidden, independent of whether its parents are
    // on screen.
    EXPECT_TRUE(window_->console_dock->isHidden());
    EXPECT_TRUE(window_->toggle_console_window());
    EXPECT_EQ(status_text(), "Console Window shown");
    EXPECT_FALSE(window_->console_dock->isHidden());
    // The older browser is built on the first request.
    EXPECT_TRUE(window_->toggle_entity_browser());
    EXPECT_EQ(status_text(), "Entity Browser shown");
    // Sent through the dispatcher, the command ends with its completed line, which replaces the
    // wording that the direct call above leaves in the bar.
    window_->handle_action("view.windows.entity_browser");
    EXPECT_EQ(status_text(), "view.windows.entity_browser completed");
}

// Tools › Memory Usage and Kernel Statistics show their figures: in the Console, and on the status
// bar, where the completed line does not replace them.
TEST_F(ApplicationWindowTest, ReportCommandsShowTheirFiguresInTheConsoleAndTheStatusBar)
{
    QTextEdit* console = window_->dock_manager->get_console_widget();
    ASSERT_NE(console, nullptr);
    const struct {
        const char* action;
        const char* figure;
    } cases[] = {
        {"tools.Memory Usage", "📊 Memory Usage: "},
        {"tools.Kernel Statistics", "🔢 Kernel Statistics:"},
    };
    // The view's height under a one-line report; a report of several lines would change it.
    std::optional<int> view_height;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        // Emptied for each command, so the figures found below cannot come from the previous
        // report.
        console->clear();
        window_->handle_action(c.action);
        EXPECT_TRUE(status_text().starts_with(c.figure)) << status_text();
        EXPECT_EQ(status_text().find('\n'), std::string::npos) << status_text();
        QApplication::processEvents();
        // In the first round view_height is empty and the height is compared with itself; from the
        // second round on it is compared with the height under the report before.
        EXPECT_EQ(window_->vtk_widget->height(), view_height.value_or(window_->vtk_widget->height()));
        view_height = window_->vtk_widget->height();
        const QString shown = console->toPlainText();
        EXPECT_TRUE(shown.contains(c.figure)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QString("✅ %1 completed").arg(c.action))) << shown.toStdString();
    }
    // The Console was last cleared before Kernel Statistics, so this line belongs to that report.
    EXPECT_TRUE(console->toPlainText().contains("   • Entities: "));
}

TEST_F(ApplicationWindowTest, CommandsReportTheirOutcomeInTheStatusBar)
{
    window_->handle_action("view.standard_views.top");
    EXPECT_EQ(status_text(), "view.standard_views.top completed");
    // The view can also come as a parameter; the completed line then names just the id, not the
    // value.
    window_->handle_action("set_view", {{"view", "front"}});
    EXPECT_EQ(status_text(), "set_view completed");
    // The line dialog opens modal; closing it is a cancel, which the command reports as done.
    QTimer::singleShot(0, window_.get(), [] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            dialog->close();
        }
    });
    window_->handle_action("create_curves.Line");
    EXPECT_EQ(status_text(), "create_curves.Line completed");
    // The status line repeats the id as it was sent, here in another spelling than the menu's
    // "help.User Manual".
    window_->handle_action("help.user_manual");
    EXPECT_EQ(status_text(), "help.user_manual failed: User Manual not available: no manual comes with this version");
    // Marks and blanks at both ends are dropped before the text reaches the bar.
    window_->log_message("⚠️ ✅ word ❌");
    EXPECT_EQ(status_text(), "word");
}

// A long refusal in the status bar is drawn whole where the bar is: its message area takes the
// width the permanent labels leave, and no dock is laid over the bar. The window's own pixels
// there are those of the message label drawn alone.
TEST_F(ApplicationWindowTest, TheStatusBarShowsALongMessageUncovered)
{
    for (const QSize size : {QSize(1400, 900), QSize(1024, 700)}) {
        SCOPED_TRACE(size.width());
        window_->resize(size);
        const QString text =
            "⚠️ Warning: 1e308 not taken: enter a value from -1000.0 to 1000.0 for the control point's x coordinate";
        window_->log_message(text.toStdString());
        // Lets the resize and the new text be laid out and painted before anything is measured.
        QTest::qWait(100);
        QLabel* label = window_->status_system->status_label;
        QStatusBar* bar = window_->statusBar();
        EXPECT_GT(label->width(), bar->width() / 2) << "the message area is " << label->width() << " px wide";
        // Bar and docks are mapped to window coordinates, since rectangles relative to different
        // parents could not be compared.
        const QRect bar_area(bar->mapTo(window_.get(), QPoint(0, 0)), bar->size());
        for (QDockWidget* dock : window_->findChildren<QDockWidget*>()) {
            // A floating dock is a window of its own and takes no room in this layout.
            if (dock->isVisible() && !dock->isFloating()) {
                const QRect dock_area(dock->mapTo(window_.get(), QPoint(0, 0)), dock->size());
                EXPECT_FALSE(dock_area.intersects(bar_area))
                    << dock->windowTitle().toStdString() << " at " << dock_area.y() << "+" << dock_area.height()
                    << ", bar at " << bar_area.y() << ", window " << window_->height() << " min "
                    << window_->minimumSizeHint().height();
            }
        }
        const QImage window_image = window_->grab().toImage();
        const QImage alone = bar->grab().toImage();
        const QPoint origin = bar_area.topLeft();
        int differing = 0;
        for (int y = 0; y < alone.height(); ++y) {
            for (int x = 0; x < alone.width(); ++x) {
                // Widget offsets serve as pixel indices, which presumes a device pixel ratio of 1.
                differing += window_image.pixel(origin.x() + x, origin.y() + y) != alone.pixel(x, y) ? 1 : 0;
            }
        }
        // Up to 2 percent may differ: a bar of 1000 by 20 pixels has 20000, so fewer than 400 may
        // deviate.
        EXPECT_LT(differing, alone.width() * alone.height() / 50) << "the message is covered";
    }
}

TEST_F(ApplicationWindowTest, UnsavedChangesAreNotDroppedWithoutAsking)
{
    int questions = 0;
    UnsavedChangesChoice answer = UnsavedChangesChoice::cancel;
    // Captures locals by reference, which is sound because TearDown installs another prompt before
    // it closes the window.
    window_->unsaved_changes_prompt = [&] {
        ++questions;
        return answer;
    };
    // An unmodified model closes without a question. The same counter then serves the second
    // window, so the zero below covers both.
    EXPECT_TRUE(window_->close());
    window_ = std::make_unique<VellaroApplication>(settings_.get());
    window_->unsaved_changes_prompt = [&] {
        ++questions;
        return answer;
    };
    window_->show();
    EXPECT_EQ(questions, 0);

    window_->mark_model_modified();
    // The count from here: this close asks (1) and file_new asks (2), both cancelled; file_exit
    // asks (3) and its save is cancelled; file_new asks (4) and discards. The last close finds a
    // clean model and adds none.
    EXPECT_FALSE(window_->close());
    window_->handle_action("file_new");
    EXPECT_TRUE(window_->isVisible());
    EXPECT_TRUE(window_->is_model_modified());

    // "Save" whose file dialog is cancelled must keep the window and the model.
    window_->file_path_prompt = [](const VellaroApplication::FileDialogRequest&) { return std::optional<std::string>(); };
    answer = UnsavedChangesChoice::save;
    window_->handle_action("file_exit");
    EXPECT_TRUE(window_->isVisible());
    EXPECT_TRUE(window_->is_model_modified());
    EXPECT_EQ(questions, 3);

    answer = UnsavedChangesChoice::discard;
    window_->handle_action("file_new");
    EXPECT_FALSE(window_->is_model_modified());
    EXPECT_TRUE(window_->close());
    EXPECT_EQ(questions, 4);
}

} // namespace
