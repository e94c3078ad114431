#pragma once

#include <QDoubleSpinBox>

// A number box that keeps what is typed. A plain box drops every keystroke that would leave its
// range, so a typed "-2" in a box of positive values reads 2; this one keeps "-2" as typed, and
// the number-entry guard of the window refuses it whole when editing ends, naming the range.
class WholeValueSpinBox : public QDoubleSpinBox {
    Q_OBJECT

public:
    explicit WholeValueSpinBox(QWidget* parent = nullptr);

    QValidator::State validate(QString& text, int& position) const override;

private:
    // The typed text without the box's prefix and suffix.
    QString stripped(const QString& text) const;
};
