#include "gui/whole_value_spin_box.h"

#include <QRegularExpression>

namespace {

// Text that is a number, or on its way to one ("-", "1.", "2e").
bool reads_as_number(const QString& text, const QLocale& locale)
{
    const QString point = QRegularExpression::escape(locale.decimalPoint());
    static const QString digits = "[0-9]*";
    const QRegularExpression number("^[+-]?" + digits + "(" + point + digits + ")?([eE][+-]?" + digits + ")?$");
    return number.match(text).hasMatch();
}

} // namespace

WholeValueSpinBox::WholeValueSpinBox(QWidget* parent)
    : QDoubleSpinBox(parent)
{
    // Text left out of range, where no guard watches, goes back to the last value, never to the
    // nearest bound.
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
}

QString WholeValueSpinBox::stripped(const QString& text) const
{
    QString bare = text;
    if (!prefix().isEmpty() && bare.startsWith(prefix())) {
        bare.remove(0, prefix().size());
    }
    if (!suffix().isEmpty() && bare.endsWith(suffix())) {
        bare.chop(suffix().size());
    }
    return bare.trimmed();
}

QValidator::State WholeValueSpinBox::validate(QString& text, int& position) const
{
    const QValidator::State state = QDoubleSpinBox::validate(text, position);
    if (state != QValidator::Invalid) {
        return state;
    }
    // Kept as typed, so that the value can be judged whole when editing ends.
    return reads_as_number(stripped(text), locale()) ? QValidator::Intermediate : QValidator::Invalid;
}
