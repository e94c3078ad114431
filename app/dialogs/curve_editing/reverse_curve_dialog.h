#pragma once

#include "dialogs/curve_editing/curve_edit_dialog.h"

class QCheckBox;

// Makes a copy of one curve that runs the other way; without "Keep original" the copy replaces
// the original in the model.
class ReverseCurveDialog : public CurveEditDialog {
    Q_OBJECT

public:
    explicit ReverseCurveDialog(VellaroApplication* app = nullptr, const EntityTable* entities = nullptr,
                 const QString& title = QStringLiteral("Reverse Curve"));

    void reverse_curve();

    CurveChoice* curve_choice = nullptr;
    QCheckBox* keep_original_checkbox = nullptr;
    QPushButton* reverse_button = nullptr;
};
