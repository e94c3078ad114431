// The status bar: message timeouts over the permanent message, progress, and the live labels.
#include "gui/status_system.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

// Drives a StatusSystem on a real QMainWindow and reads its labels, timer and progress bar
// directly to check what the user would see. The fixture builds a fresh window and status bar
// before each test, so messages, countdowns and notices do not carry over. Tests call an
// operation, then compare at once through shown(), or through shows() when the change comes from a
// timer and needs the event loop to run. Many checks build on the state left by the step before
// them, so the order of statements within a test matters.
class StatusSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_ = std::make_unique<QMainWindow>();
        status_ = new StatusSystem(window_.get());
        status_->setup_status_bar();
    }

    std::string shown() const { return status_->current_message().toStdString(); }
    // Waits up to five seconds for the message label to show `text`.
    bool shows(const char* text) const
    {
        // qWaitFor keeps processing events while it polls, which is what lets the message timer
        // fire; a plain sleep would block it. It returns as soon as the text matches, so a 50 ms
        // revert does not cost five seconds.
        return QTest::qWaitFor([&] { return status_->current_message() == text; }, 5000);
    }

    std::unique_ptr<QMainWindow> window_;
    // Raw pointer set in SetUp(); the fixture does not delete it.
    StatusSystem* status_ = nullptr;
};

TEST_F(StatusSystemTest, NoticesOutliveMessagesAndPutErrorsFirst)
{
    EXPECT_TRUE(status_->notice_label->isHidden());
    status_->add_notice("⚠️ Settings will not be saved");
    status_->add_notice("❌ Geometry kernel unavailable");
    status_->add_notice("⚠️ Settings will not be saved");
    // Three calls leave two notices: the repeated text is dropped, and the ❌ notice moves ahead of
    // the ⚠️ one although it was added later.
    EXPECT_EQ(status_->notices(), (QStringList{"❌ Geometry kernel unavailable", "⚠️ Settings will not be saved"}));
    status_->show_message("Ready");
    status_->show_error("something else");
    EXPECT_FALSE(status_->notice_label->isHidden());
    EXPECT_EQ(status_->notice_label->text(), "❌ Geometry kernel unavailable  |  ⚠️ Settings will not be saved");
}

TEST_F(StatusSystemTest, StartsWithTheDocumentedTexts)
{
    Json info = status_->get_status_info();
    // Only the presence of progress_value matters here; it is removed so the comparison below does
    // not depend on its starting number.
    ASSERT_TRUE(info.contains("progress_value"));
    info.erase("progress_value");
    EXPECT_EQ(info, (Json{{"current_message", "Ready"}, {"permanent_message", "Ready"}, {"has_progress", false},
                          {"entity_count", "Entities: 0"}, {"memory_usage", "Memory: -- MB"}, {"fps", "FPS: --"}}));
    status_->update_entity_count(12);
    status_->update_fps(59.94);
    EXPECT_EQ(status_->entity_count_label->text(), "Entities: 12");
    EXPECT_EQ(status_->fps_label->text(), "FPS: 59.9");
    // The label still reads 59.9 at this point, so the first pass also proves that a rate of zero
    // replaces an old figure.
    for (const double no_rate : {0.0, -3.0}) {
        status_->update_fps(no_rate);
        EXPECT_EQ(status_->fps_label->text(), "FPS: --");
    }
}

TEST_F(StatusSystemTest, TimedMessagesRevertToThePermanentMessage)
{
    status_->show_message("short", 50);
    EXPECT_EQ(shown(), "short");
    EXPECT_TRUE(shows("Ready"));

    // A message without a timeout cancels the pending revert; a negative timeout counts as none.
    status_->show_message("timed", 50);
    // The wait below is three times the cancelled 50 ms countdown, so a revert that was still
    // pending would have shown by then.
    status_->show_message("stays", -1);
    QTest::qWait(150);
    EXPECT_EQ(shown(), "stays");

    // A later timed message replaces the earlier countdown.
    status_->show_message("long", 100000);
    // The first countdown of 100000 ms lasts far longer than shows() waits, so only the second one
    // can bring back the permanent message in time.
    status_->show_message("second", 50);
    EXPECT_TRUE(shows("Ready"));

    // A new permanent message waits for a running countdown, and replaces an untimed one at once.
    status_->show_message("temporary", 50);
    // The countdown began while the permanent message was "Ready" but ends on "Selected: wing":
    // the text to revert to is looked up when the timer fires.
    status_->set_permanent_message("Selected: wing");
    EXPECT_EQ(shown(), "temporary");
    EXPECT_TRUE(shows("Selected: wing"));
    status_->show_message("untimed");
    status_->set_permanent_message("Ready");
    EXPECT_EQ(shown(), "Ready");

    // Hiding the progress reverts at once and cancels the countdown.
    status_->show_message("counting", 100000);
    status_->hide_progress();
    EXPECT_EQ(shown(), "Ready");
    EXPECT_FALSE(status_->message_timer.isActive());
}

TEST_F(StatusSystemTest, MessageKindsCarryTheirMarksAndTimeouts)
{
    // One row for each kind of message; timeout is in milliseconds, and 0 means that no countdown
    // may be running.
    const struct {
        std::function<void()> show;
        const char* text;
        int timeout;
    } cases[] = {
        {[&] { status_->show_error("disk full"); }, "❌ Error: disk full", 5000},
        {[&] { status_->show_warning("slow"); }, "⚠️ Warning: slow", 3000},
        {[&] { status_->show_success("done"); }, "✅ done", 2000},
        {[&] { status_->show_info("note"); }, "ℹ️ note", 2000},
        {[&] { status_->show_analysis_result("Curvature", "ok"); }, "Curvature: ok", 3000},
        {[&] { status_->show_rendering_info(3, 1200); }, "Rendering 3 surfaces (1200 vertices)", 1000},
        {[&] { status_->show_geometry_info("Line", 1); }, "✅ Created Line", 2000},
        {[&] { status_->show_geometry_info("Line", 0); }, "✅ Created 0 Lines", 2000},
        {[&] { status_->show_file_operation("Saved", "wing.torvex"); }, "Saved: wing.torvex", 0},
        {[&] { status_->show_operation_status("Meshing"); }, "Meshing...", 0},
    };
    for (const auto& c : cases) {
        // Events are not processed between rows, so a started timer is still active when checked.
        // The two untimed rows follow a 2000 ms one, which shows that they also stop a running
        // countdown.
        c.show();
        EXPECT_EQ(shown(), c.text);
        EXPECT_EQ(status_->message_timer.isActive(), c.timeout > 0) << c.text;
        if (c.timeout > 0) {
            EXPECT_EQ(status_->message_timer.interval(), c.timeout) << c.text;
        }
    }

    // A single entity is named by type and handle, several only by their count, and an empty
    // selection restores "Ready".
    status_->show_selection_info(Json::array({{{"type", "curve"}, {"handle", 20001}}}));
    EXPECT_EQ(status_->permanent_message, "Selected: curve_20001");
    status_->show_selection_info(Json::array({Json::object(), Json::object(), Json::object()}));
    EXPECT_EQ(status_->permanent_message, "Selected: 3 entities");
    status_->show_selection_info(Json::array());
    EXPECT_EQ(status_->permanent_message, "Ready");
}

TEST_F(StatusSystemTest, ProgressAndBusyState)
{
    // Without a shown progress the update is ignored: -1 is the value a QProgressBar holds before
    // one is set.
    status_->update_progress(40);
    EXPECT_EQ(status_->progress_bar->value(), -1);
    status_->show_progress("Loading", 10);
    EXPECT_EQ(shown(), "Loading");
    status_->update_progress(4);
    EXPECT_EQ(status_->get_status_info()["progress_value"], 4);
    EXPECT_EQ(status_->get_status_info()["has_progress"], true);
    status_->show_operation_status("Fitting", 7);
    EXPECT_EQ(shown(), "Fitting... 7%");
    EXPECT_EQ(status_->progress_bar->value(), 7);

    // An empty text falls back to "Working...", and a maximum of 0 turns the bar into a busy
    // indicator without a percentage.
    status_->set_busy_state(true, "");
    EXPECT_EQ(shown(), "Working...");
    EXPECT_EQ(status_->progress_bar->maximum(), 0);
    status_->set_busy_state(false);
    EXPECT_EQ(shown(), "Ready");
    EXPECT_EQ(status_->get_status_info()["has_progress"], false);
}

TEST_F(StatusSystemTest, MemoryFigureIsTheResidentSizeOfThisProcess)
{
    // The first two fields of statm are the total and resident sizes in pages: 25600 resident
    // pages of 4096 bytes make 100 MB.
    std::ifstream statm("/proc/self/statm");
    long total_pages = 0;
    long resident_pages = 0;
    ASSERT_TRUE(statm >> total_pages >> resident_pages);
    const double expected_mb = static_cast<double>(resident_pages) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;

    const auto measured = StatusSystem::resident_memory_mb();
    ASSERT_TRUE(measured.has_value());
    // The resident size can change between the two readings, hence the tolerance of ten percent.
    EXPECT_NEAR(*measured, expected_mb, 0.1 * expected_mb);

    status_->update_system_info();
    const QString text = status_->memory_label->text();
    ASSERT_TRUE(text.startsWith("Memory: ") && text.endsWith(" MB")) << text.toStdString();
    // Cuts off the 8 characters of "Memory: " and the 3 of " MB": "Memory: 123.4 MB" has 16, so
    // mid(8, 5) leaves "123.4".
    EXPECT_NEAR(text.mid(8, text.size() - 11).toDouble(), expected_mb, 0.1 * expected_mb);
}

TEST_F(StatusSystemTest, PressingTheMessageReportsItsText)
{
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    QSignalSpy clicks(status_, &StatusSystem::message_clicked);
    // The long timeout keeps the message from reverting before the click is delivered.
    status_->show_message("temporary", 100000);
    QTest::mouseClick(status_->status_label, Qt::LeftButton);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toString(), "temporary");
}

} // namespace

TEST_F(StatusSystemTest, MessagesAreShownWholeInAWindowOf1400Pixels)
{
    window_->resize(1400, 800);
    window_->show();
    const QString messages[] = {
        "Error with document.qrl: the file is not a Quorlin document (its first line is not a document header)",
        "❌ Error: file_open failed: /home/designer/models/wing_surface_study_final.step is not a STEP file",
        "Opened: wing_surface_study_final_revision_with_fillets.qrl",
    };
    for (const QString& message : messages) {
        status_->show_message(message);
        // Lets the layout apply the label's new size before its width is measured.
        QApplication::processEvents();
        EXPECT_GE(status_->status_label->width(), status_->status_label->fontMetrics().horizontalAdvance(message))
            << message.toStdString();
        EXPECT_EQ(status_->status_label->toolTip(), message);
    }
}
