// The load-mode question: Insert and New record their choice and accept; Cancel chooses nothing.
#include "files/load_mode_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(LoadModeDialog, EachButtonRecordsItsChoice)
{
    const struct {
        const char* button;
        std::optional<std::string> result;
        int outcome;
    } cases[] = {
        {"insert_mode_button", "insert", QDialog::Accepted},
        {"new_mode_button", "new", QDialog::Accepted},
        {"cancel_button", std::nullopt, QDialog::Rejected},
    };
    for (const auto& c : cases) {
        // A fresh dialog for each case, so a result recorded by one button cannot pass for the
        // next.
        LoadModeDialog dialog("/models/part.torvex", 12, 3);
        // -1 is neither Rejected (0) nor Accepted (1), so a click that fails to finish the dialog
        // cannot match either outcome.
        int outcome = -1;
        QObject::connect(&dialog, &QDialog::finished, [&](int code) { outcome = code; });
        auto* button = dialog.findChild<QPushButton*>(c.button);
        // Stops the test before a null button is clicked, and names the object name that was not
        // found.
        ASSERT_NE(button, nullptr) << c.button;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(dialog.result, c.result) << c.button;
        EXPECT_EQ(outcome, c.outcome) << c.button;
    }
}

TEST(LoadModeDialog, NamesTheFileAndBothCounts)
{
    LoadModeDialog dialog("/models/part.torvex", 12, 3);
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        texts << label->text();
    }
    // On a string list, contains matches a whole label, so the directory must be gone from the
    // name and 12 and 3 cannot be swapped.
    EXPECT_TRUE(texts.contains("File: part.torvex"));
    EXPECT_TRUE(texts.contains("Contains: 12 entities"));
    EXPECT_TRUE(texts.contains("Current viewport: 3 entities"));
    EXPECT_EQ(dialog.windowTitle(), "Load Mode Selection");
}

// Every button is drawn whole: as high as its label needs, and as wide as its label.
TEST(LoadModeDialog, EveryButtonShowsItsWholeLabel)
{
    LoadModeDialog dialog("/models/a long name for a part.torvex", 12, 3);
    dialog.show();
    // Sizes are read once the window is exposed, because the layout gives the buttons their real
    // geometry when the dialog is shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (const char* name : {"insert_mode_button", "new_mode_button", "cancel_button"}) {
        auto* button = dialog.findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_GE(button->height(), button->minimumSizeHint().height()) << name;
        // Compares with the font itself as well, so a size hint that is too small cannot hide
        // clipped text.
        EXPECT_GE(button->height(), button->fontMetrics().height()) << name;
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text())) << name;
    }
}

} // namespace
