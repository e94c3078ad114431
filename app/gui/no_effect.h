#pragma once

#include <QString>
#include <QWidget>

// A control that its dialog keeps but whose value nothing uses: it stays in view, disabled, and
// its tooltip says plainly that it has no effect and why.
inline void show_without_effect(QWidget* control, const QString& reason)
{
    control->setEnabled(false);
    control->setToolTip("No effect: " + reason);
}
