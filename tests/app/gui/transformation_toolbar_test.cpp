// The transformation bar: its states, texts, signals and keys.
#include "gui/transformation_toolbar.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

namespace {

class TransformationToolbarTest : public ::testing::Test {
protected:
    // Each signal feeds a recorder, so a test can check both what was sent and how often. SetUp
    // runs anew for each test, so the recorders start empty.
    void SetUp() override
    {
        // An empty optional is stored as "", so switching a mode off leaves an entry too: pressing
        // R twice is recorded as "rotate", "".
        QObject::connect(&bar_, &TransformationToolbar::transformation_mode_changed, &bar_,
                         [this](const std::optional<std::string>& mode) { modes_.push_back(mode.value_or("")); });
        QObject::connect(&bar_, &TransformationToolbar::clear_selection_requested, &bar_,
                         [this] { ++clear_requests_; });
        QObject::connect(&bar_, &TransformationToolbar::cancel_transformation_requested, &bar_,
                         [this] { ++cancel_requests_; });
    }

    std::string status() const { return bar_.status_label->text().toStdString(); }
    // The key goes straight to the bar, so it is the bar's own key handling that answers,
    // whichever child has the focus.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(&bar_, key, modifiers); }

    TransformationToolbar bar_;
    std::vector<std::string> modes_;
    int clear_requests_ = 0;
    int cancel_requests_ = 0;
};

TEST_F(TransformationToolbarTest, StartsReadyWithOnlyClearModeEnabled)
{
    EXPECT_EQ(status(), "Ready - Select entities to transform");
    EXPECT_EQ(bar_.selection_label->text(), "0 entities selected");
    const std::pair<QPushButton*, const char*> buttons[] = {
        {bar_.move_button, "Move (G)"},           {bar_.rotate_button, "Rotate (R)"},
        {bar_.scale_button, "Scale (S)"},         {bar_.clear_mode_button, "Clear Mode (ESC)"},
        {bar_.clear_selection_button, "Clear Selection"}, {bar_.cancel_button, "Cancel Transformation"}};
    for (const auto& [button, text] : buttons) {
        EXPECT_EQ(button->text(), text);
        // The pointer comparison is true for one row of the table, so five buttons must be
        // disabled and Clear Mode enabled.
        EXPECT_EQ(button->isEnabled(), button == bar_.clear_mode_button) << text;
        EXPECT_FALSE(button->isChecked()) << text;
    }
    EXPECT_EQ(bar_.height(), 60);

    // With a count of 0 a mode key must be ignored completely: no signal goes out and no mode is
    // stored.
    press(Qt::Key_G);
    EXPECT_TRUE(modes_.empty());
    EXPECT_FALSE(bar_.current_mode.has_value());
}

TEST_F(TransformationToolbarTest, CountsAndModesShapeTheStatusLine)
{
    // The last row has a mode but no selection: the count decides the status line, which falls
    // back to "Ready", while Cancel still follows the mode and stays enabled.
    const struct {
        int count;
        std::optional<std::string> mode;
        const char* label;
        const char* line;
    } cases[] = {
        {1, std::nullopt, "1 entity selected", "1 entity selected - Choose transformation mode"},
        {12, std::nullopt, "12 entities selected", "12 entities selected - Choose transformation mode"},
        {1, "move", "1 entity selected", "Move/Translate mode active - Drag to transform 1 entity"},
        {3, "rotate", "3 entities selected", "Rotate mode active - Drag to transform 3 entities"},
        {2, "scale", "2 entities selected", "Scale mode active - Drag to transform 2 entities"},
        {0, "scale", "0 entities selected", "Ready - Select entities to transform"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The mode is written to the field directly, so the update_selection_count call after it
        // is what has to bring texts and buttons into line. The other way round, the line would
        // show the mode of the case before.
        bar_.current_mode = c.mode;
        bar_.update_selection_count(c.count);
        EXPECT_EQ(bar_.selection_label->text().toStdString(), c.label);
        EXPECT_EQ(status(), c.line);
        EXPECT_EQ(bar_.move_button->isEnabled(), c.count > 0);
        EXPECT_EQ(bar_.clear_selection_button->isEnabled(), c.count > 0);
        EXPECT_EQ(bar_.cancel_button->isEnabled(), c.mode.has_value());
    }
}

TEST_F(TransformationToolbarTest, KeysChooseToggleAndClearModes)
{
    // Mode keys do nothing at a count of 0, so the selection has to come first.
    bar_.update_selection_count(2);
    press(Qt::Key_G);
    EXPECT_EQ(bar_.current_mode, "move");
    EXPECT_TRUE(bar_.move_button->isChecked());
    EXPECT_FALSE(bar_.cancel_button->isEnabled()) << "enabled states change only with the count";
    press(Qt::Key_R);
    EXPECT_TRUE(bar_.rotate_button->isChecked());
    EXPECT_FALSE(bar_.move_button->isChecked());
    // The key of the active mode works as a toggle: the second R drops the mode, unchecks the
    // button and leaves a hint in the status line.
    press(Qt::Key_R);
    EXPECT_FALSE(bar_.current_mode.has_value());
    EXPECT_FALSE(bar_.rotate_button->isChecked());
    EXPECT_EQ(status(), "Rotate mode off - click it again to turn it back on");
    press(Qt::Key_S);
    // A click on the active mode's button toggles it off just as its key does. Escape then reports
    // "" again although no mode is left, which is why the expected list ends in two empty entries.
    bar_.scale_button->click();
    press(Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(modes_, (std::vector<std::string>{"move", "rotate", "", "scale", "", ""}));

    modes_.clear();
    // Letter keys count only without a modifier, unlike Escape, which worked with Shift above.
    for (const Qt::KeyboardModifier modifier : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
        press(Qt::Key_G, modifier);
    }
    EXPECT_TRUE(modes_.empty());

    // Ctrl+Z is Edit › Undo's key, never the bar's.
    bar_.scale_button->click();
    // Scale is active at this point, so a cancel would have had a mode to act on.
    press(Qt::Key_Z, Qt::ControlModifier);
    // Clearing the mode records a "" of its own, so modes_ is emptied after it and not before.
    bar_.clear_mode();
    modes_.clear();
    // Alt+A asks for the selection to be cleared; it accounts for the single request counted
    // below.
    press(Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(cancel_requests_, 0);
    EXPECT_EQ(clear_requests_, 1);
    bar_.clear_selection_button->click();
    bar_.update_selection_count(1);
    // No mode is active here, yet the button still reports one "".
    bar_.clear_mode_button->click();
    EXPECT_EQ(clear_requests_, 2);
    EXPECT_EQ(modes_, (std::vector<std::string>{""}));
}

TEST_F(TransformationToolbarTest, DragFeedbackStaysTwoSecondsThenTheModeLineReturns)
{
    bar_.update_selection_count(1);
    bar_.set_mode("move");
    bar_.on_transformation_started("move", {40001});
    EXPECT_EQ(status(), "Move in progress... (1 entities)");
    bar_.on_transformation_ended("move", {40001});
    EXPECT_EQ(status(), "Move completed on 1 entities");
    // qWait keeps the event loop running, so a timer much shorter than two seconds would fire here
    // and change the text.
    QTest::qWait(1000);
    EXPECT_EQ(status(), "Move completed on 1 entities");
    // Polling up to 3 seconds more leaves room for a slow machine. The line that returns is that
    // of "move", so the end of a drag does not end the mode.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return status() == "Move/Translate mode active - Drag to transform 1 entity"; }, 3000));
}

} // namespace
