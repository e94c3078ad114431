// Number boxes take a typed value whole or refuse it whole: a minus typed into a box of positive
// values is not dropped to leave the value's size standing.
#include "gui/whole_value_spin_box.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Typed {
    const char* text;
    double value;   // what the box holds once editing ends
    bool refused;
};

TEST(WholeValueSpinBox, ATypedValueIsTakenOrRefusedWhole)
{
    const Typed cases[] = {
        {"-2", 1.0, true},      // a plain box would read 2
        {"2", 2.0, false},
        {"1e6", 1.0, true},     // beyond the largest value
        {"0.005", 1.0, true},   // below the smallest
        {"0.5", 0.5, false},
        {"abc", 1.0, false},    // letters are not typed at all
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.text);
        WholeValueSpinBox box;
        box.setRange(0.01, 1000.0);
        box.setDecimals(3);
        box.setValue(1.0);
        box.selectAll();
        QTest::keyClicks(&box, c.text);
        QTest::keyClick(&box, Qt::Key_Return);
        box.clearFocus();
        emit box.editingFinished();
        EXPECT_DOUBLE_EQ(box.value(), c.value);
        EXPECT_EQ(!box.last_refusal().isEmpty(), c.refused) << box.last_refusal().toStdString();
        if (c.refused) {
            EXPECT_TRUE(box.last_refusal().startsWith(QString(c.text) + " is outside 0.010 to 1000.000"))
                << box.last_refusal().toStdString();
            EXPECT_TRUE(box.last_refusal().endsWith("the value stays 1.000")) << box.last_refusal().toStdString();
        }
    }
}

TEST(WholeValueSpinBox, SignsAndPartialNumbersCanBeTyped)
{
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

} // namespace
