#pragma once

#include <QDoubleSpinBox>

// A number box that takes a typed value whole or refuses it whole. A plain box drops every key
// that would leave its range, so a typed "-2" in a box of positive values reads 2; this one keeps
// what was typed, and a value outside the range is refused when editing ends: the box goes back
// to its last value and says why next to itself.
class WholeValueSpinBox : public QDoubleSpinBox {
    Q_OBJECT

public:
    explicit WholeValueSpinBox(QWidget* parent = nullptr);

    QValidator::State validate(QString& text, int& position) const override;
    void fixup(QString& text) const override;

    // Why the last typed value was refused; empty when none was.
    QString last_refusal() const { return last_refusal_; }

private:
    // The typed text without the box's prefix and suffix.
    QString stripped(const QString& text) const;

    mutable QString last_refusal_;
};
