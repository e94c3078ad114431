#include "gui/number_entry_guard.h"

#include "support/text_format.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPointer>
#include <QSpinBox>
#include <QTimer>
#include <QVariant>
#include <QToolTip>

#include <optional>
#include <utility>

namespace {

struct Range {
    double minimum;
    double maximum;
    double value;
};

std::optional<Range> range_of(const QAbstractSpinBox& box)
{
    if (const auto* real = qobject_cast<const QDoubleSpinBox*>(&box))
        return Range{real->minimum(), real->maximum(), real->value()};
    if (const auto* whole = qobject_cast<const QSpinBox*>(&box))
        return Range{double(whole->minimum()), double(whole->maximum()), double(whole->value())};
    return std::nullopt;
}

QString clean_text(const QAbstractSpinBox& box)
{
    if (const auto* real = qobject_cast<const QDoubleSpinBox*>(&box))
        return real->cleanText();
    if (const auto* whole = qobject_cast<const QSpinBox*>(&box))
        return whole->cleanText();
    return box.text();
}

// Kept on the box while it is being edited.
constexpr const char* start_property = "number_entry_start";
constexpr const char* dropped_property = "number_entry_dropped";
// Counts the edits that ended: a keystroke's check that runs after its edit ended judges nothing.
constexpr const char* ended_property = "number_entry_ended";

QString number_text(double value) { return QString::fromStdString(text_format::format_real(value)); }

QString range_text(const Range& range)
{
    return "enter a value from " + number_text(range.minimum) + " to " + number_text(range.maximum);
}

std::optional<double> typed_number(const QAbstractSpinBox& box, const QString& text)
{
    bool ok = false;
    double value = box.locale().toDouble(text, &ok);
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    return ok ? std::optional(value) : std::nullopt;
}

bool ends_editing(const QEvent& event)
{
    if (event.type() == QEvent::FocusOut)
        return true;
    if (event.type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent&>(event).key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

NumberEntryGuard::NumberEntryGuard(std::function<void(const QString&)> report, QObject* parent)
    : QObject(parent)
    , report_(std::move(report))
{
}

QString NumberEntryGuard::refusal(const QAbstractSpinBox& box)
{
    const std::optional<Range> range = range_of(box);
    if (!range)
        return {};
    const QString text = clean_text(box).trimmed();
    const std::optional<double> value = typed_number(box, text);
    if (!value)
        return "\"" + text + "\" is not a number: " + range_text(*range) + ".";
    if (*value < range->minimum || *value > range->maximum)
        return number_text(*value) + " is out of range: " + range_text(*range) + ".";
    return {};
}

void NumberEntryGuard::refuse(QAbstractSpinBox& box, const QString& reason)
{
    QToolTip::showText(box.mapToGlobal(QPoint(0, box.height())), reason, &box);
    if (report_)
        report_(reason);
}

bool NumberEntryGuard::end_edit(QAbstractSpinBox& box)
{
    box.setProperty(ended_property, box.property(ended_property).toInt() + 1);
    const std::optional<Range> range = range_of(box);
    // The value the edit started from: the box follows what is typed as it goes.
    const QVariant start = box.property(start_property);
    const bool dropped = box.property(dropped_property).toBool();
    box.setProperty(start_property, QVariant());
    box.setProperty(dropped_property, QVariant());
    QString reason = refusal(box);
    if (reason.isEmpty() && dropped)
        reason = "Some of what was typed was not taken: " + range_text(*range) + ".";
    if (reason.isEmpty())
        return false;
    const double kept = start.isValid() ? start.toDouble() : range->value;
    refused_reason_ = reason + " The value stays " + number_text(kept) + ".";
    refuse(box, refused_reason_);
    // Shows the last good value again instead of the box's own silent correction.
    if (auto* real = qobject_cast<QDoubleSpinBox*>(&box))
        real->setValue(kept);
    else if (auto* whole = qobject_cast<QSpinBox*>(&box))
        whole->setValue(static_cast<int>(kept));
    return true;
}

bool NumberEntryGuard::press_refused(QAbstractButton& button)
{
    QPointer<QAbstractSpinBox> box = std::exchange(refused_box_, nullptr);
    bool refused = box != nullptr && box->window() == button.window();
    // A button that takes no focus leaves the edit open: its press ends it here.
    auto* focused = qobject_cast<QAbstractSpinBox*>(QApplication::focusWidget());
    if (!refused && focused != nullptr && focused->window() == button.window() && !focused->isReadOnly() &&
        range_of(*focused) && end_edit(*focused)) {
        box = focused;
        refused = true;
    }
    if (!refused)
        return false;
    held_button_ = &button;
    refused_box_ = box;
    return true;
}

bool NumberEntryGuard::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        if (auto* button = qobject_cast<QAbstractButton*>(watched))
            return press_refused(*button);
        // A press elsewhere (the focus moved to another box, the view) carries no action.
        if (qobject_cast<QWidget*>(watched) != nullptr)
            refused_box_ = nullptr;
        return false;
    }
    if (type == QEvent::MouseButtonRelease && watched == held_button_ && held_button_ != nullptr) {
        held_button_ = nullptr;
        // A tooltip hides at every click: the refusal is shown again once this one is over.
        QTimer::singleShot(0, this, [this, box = std::exchange(refused_box_, nullptr), reason = refused_reason_] {
            if (box != nullptr)
                QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), reason, box);
        });
        return true;
    }
    auto* box = qobject_cast<QAbstractSpinBox*>(watched);
    if (box == nullptr || box->isReadOnly() || !range_of(*box))
        return false;
    if (ends_editing(*event)) {
        if (!end_edit(*box))
            return false;
        // The press that took the focus away is on its way to whatever was clicked.
        if (type == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
            refused_box_ = box;
        // Enter is eaten, so that a dialog's default button does not act on a refused value.
        return type == QEvent::KeyPress;
    }
    if (type == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        if (typed.isEmpty() || !typed.at(0).isPrint())
            return false;
        if (!box->property(start_property).isValid())
            box->setProperty(start_property, range_of(*box)->value);
        // The box drops a keystroke its range cannot take without a word: look after it.
        QPointer<QAbstractSpinBox> watched_box(box);
        const QString before = box->text();
        const int edit = box->property(ended_property).toInt();
        QTimer::singleShot(0, this, [this, watched_box, before, typed, edit] {
            // An edit that ended in the meantime put its own value back, which reads as unchanged.
            if (watched_box == nullptr || watched_box->property(ended_property).toInt() != edit ||
                watched_box->text() != before)
                return;
            watched_box->setProperty(dropped_property, true);
            refuse(*watched_box, "\"" + typed + "\" was not taken: " + range_text(*range_of(*watched_box)) + ".");
        });
    }
    return false;
}
