#pragma once

#include <QAbstractButton>
#include <QPoint>
#include <QTest>

// Clicks a check box or radio button on its indicator, as a user does: a box that its layout
// stretches answers only on its indicator and its text, not in the empty space beside them.
inline void click_indicator(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
}
