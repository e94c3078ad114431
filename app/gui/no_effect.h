#pragma once

#include <QComboBox>
#include <QStandardItemModel>
#include <QString>
#include <QWidget>

// A control that its dialog keeps but whose value nothing uses: it stays in view, disabled, and
// its tooltip says plainly that it has no effect and why.
inline void show_without_effect(QWidget* control, const QString& reason)
{
    control->setEnabled(false);
    control->setToolTip("No effect: " + reason);
}

// A choice of a combo box that the system cannot carry out: it stays listed, cannot be chosen, and
// its tooltip says why.
inline void show_item_unavailable(QComboBox* combo, int index, const QString& reason)
{
    if (auto* model = qobject_cast<QStandardItemModel*>(combo->model())) {
        model->item(index)->setEnabled(false);
    }
    combo->setItemData(index, "Not available: " + reason, Qt::ToolTipRole);
}
