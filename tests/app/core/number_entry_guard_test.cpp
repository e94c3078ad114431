// Number boxes refuse what their range cannot take, say so with the range, and keep their last good
// value: a typed 1e308 does not end as the maximum, a radius of 0 does not go back to the minimum
// without a word, and Enter on a refused value does not reach the dialog's default button.
#include "gui/number_entry_guard.h"
#include "gui/whole_value_spin_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTest>

namespace {

class NumberEntryGuardTest : public ::testing::Test {
protected:
    void SetUp() override { QApplication::instance()->installEventFilter(&guard_); }

    // Replaces the box's text by typing, as a designer does, then presses Enter.
    static void type_and_enter(QAbstractSpinBox& box, const char* text)
    {
        box.setFocus();
        box.selectAll();
        QTest::keyClicks(&box, text);
        QApplication::processEvents();
        QTest::keyClick(&box, Qt::Key_Return);
        QApplication::processEvents();
    }

    QStringList reports_;
    NumberEntryGuard guard_{[this](const QString& reason) { reports_ << reason; }};
};

TEST_F(NumberEntryGuardTest, OutOfRangeTypingIsRefusedWithTheRangeAndTheBoxKeepsItsValue)
{
    struct Case {
        const char* typed;
        double minimum;
        double maximum;
        double start;
    };
    const Case cases[] = {
        {"1e308", 0.0, 130.0, 5.0},   // the exponent and the last digit do not fit
        {"0", 0.001, 1000.0, 1.0},    // below the minimum: the box would quietly take its minimum
        {"-5", 0.0, 10.0, 2.0},       // a sign the range has no room for
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        reports_.clear();
        QDoubleSpinBox box;
        box.setDecimals(3);
        box.setRange(c.minimum, c.maximum);
        box.setValue(c.start);
        box.show();
        type_and_enter(box, c.typed);
        EXPECT_DOUBLE_EQ(box.value(), c.start);
        ASSERT_FALSE(reports_.isEmpty());
        EXPECT_TRUE(reports_.last().contains("enter a value from")) << reports_.last().toStdString();
        EXPECT_TRUE(reports_.last().contains(QString::number(c.maximum))) << reports_.last().toStdString();
    }
}

// The application's number boxes keep what is typed: a minus in a box of positive values is not
// dropped to leave the value's size standing, so the guard refuses the whole value and names it.
TEST_F(NumberEntryGuardTest, TheApplicationsBoxesKeepTheTypedValueWholeForTheGuard)
{
    struct Case {
        const char* typed;
        double kept;
    };
    const Case cases[] = {{"-2", 1.0}, {"1e6", 1.0}, {"0.005", 1.0}, {"2", 2.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        reports_.clear();
        WholeValueSpinBox box;
        box.setDecimals(3);
        box.setRange(0.01, 1000.0);
        box.setValue(1.0);
        box.show();
        box.setFocus();
        box.selectAll();
        QTest::keyClicks(&box, c.typed);
        EXPECT_EQ(box.cleanText(), c.typed) << "a keystroke was dropped";
        QTest::keyClick(&box, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_DOUBLE_EQ(box.value(), c.kept);
        if (c.kept == 1.0) {
            ASSERT_FALSE(reports_.isEmpty());
            EXPECT_TRUE(reports_.last().contains("is out of range: enter a value from 0.01 to 1000.0"))
                << reports_.last().toStdString();
        } else {
            EXPECT_TRUE(reports_.isEmpty()) << reports_.last().toStdString();
        }
    }
    // Partial numbers can be typed on the way to a whole one; letters cannot.
    WholeValueSpinBox box;
    box.setRange(0.0, 10.0);
    for (const char* partial : {"-", "+", "-2.", "3e", "3e-"}) {
        QString text = partial;
        int position = static_cast<int>(text.size());
        EXPECT_NE(box.validate(text, position), QValidator::Invalid) << partial;
    }
    QString letters = "x1";
    int position = 2;
    EXPECT_EQ(box.validate(letters, position), QValidator::Invalid);
}

TEST_F(NumberEntryGuardTest, ValuesInRangeAreTakenWithoutAWord)
{
    QDoubleSpinBox real;
    real.setRange(-100.0, 100.0);
    real.show();
    type_and_enter(real, "42.5");
    EXPECT_DOUBLE_EQ(real.value(), 42.5);
    QSpinBox whole;
    whole.setRange(1, 50);
    whole.show();
    type_and_enter(whole, "17");
    EXPECT_EQ(whole.value(), 17);
    EXPECT_TRUE(reports_.isEmpty()) << reports_.join(" | ").toStdString();
}

} // namespace
