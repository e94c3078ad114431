#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAbstractSpinBox;

// Number boxes refuse out-of-range input out loud. On its own a spin box drops a keystroke that
// would leave its range (a typed 1e308 ends as 130) and, when editing ends, quietly replaces a
// value below its minimum (a radius of 0 went back to 1). Watching every spin box of the
// application, this guard names the range instead: a dropped keystroke, or Enter or leaving the
// box with a value outside the range, is reported, and the box keeps its last good value.
class NumberEntryGuard : public QObject {
public:
    explicit NumberEntryGuard(std::function<void(const QString&)> report, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The reason the box's text cannot stand, or empty when it is a number in the box's range.
    static QString refusal(const QAbstractSpinBox& box);
    void refuse(QAbstractSpinBox& box, const QString& reason);

    std::function<void(const QString&)> report_;
};
