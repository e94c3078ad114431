#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAbstractButton;
class QAbstractSpinBox;

// Number boxes refuse out-of-range input out loud. On its own a spin box drops a keystroke that
// would leave its range (a typed 1e308 ends as 130) and, when editing ends, quietly replaces a
// value below its minimum (a radius of 0 went back to 1). Watching every spin box of the
// application, this guard names the range instead: a dropped keystroke, or Enter or leaving the
// box with a value outside the range, is reported, and the box keeps its last good value.
//
// A refused value must not act either. Every action of every form is a button, so the guard stands
// between the buttons and what they do: the click that ended a refused edit (clicking a button
// moves the focus out of the box first) or that finds the focused box holding a refused value does
// not reach its button, and the refusal is shown at the box once the click is over.
class NumberEntryGuard : public QObject {
public:
    explicit NumberEntryGuard(std::function<void(const QString&)> report, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The reason the box's text cannot stand, or empty when it is a number in the box's range.
    static QString refusal(const QAbstractSpinBox& box);
    void refuse(QAbstractSpinBox& box, const QString& reason);
    // Ends the box's edit; true when its value was refused (and put back to the last good one).
    bool end_edit(QAbstractSpinBox& box);
    // Whether a press on the button must not reach it, the press ending or following a refusal.
    bool press_refused(QAbstractButton& button);

    std::function<void(const QString&)> report_;
    // The box whose refused edit a mouse press ended, and what was said, until that press arrives.
    QPointer<QAbstractSpinBox> refused_box_;
    QString refused_reason_;
    // The button whose press was kept from it: its release is kept too, and then the refusal shown.
    QPointer<QAbstractButton> held_button_;
};
