#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

#include <initializer_list>

// A control that its dialog keeps but whose value nothing uses: it stays in view, disabled, and
// its tooltip says plainly that it has no effect and why.
inline void show_without_effect(QWidget* control, const QString& reason)
{
    control->setEnabled(false);
    control->setToolTip("No effect: " + reason);
}

// The same for a group of such controls, with the reason written once on screen: the note to
// place beside them.
inline QLabel* without_effect_note(std::initializer_list<QWidget*> controls, const QString& reason)
{
    for (QWidget* control : controls) {
        show_without_effect(control, reason);
    }
    auto* note = new QLabel("No effect: " + reason);
    note->setWordWrap(true);
    return note;
}
