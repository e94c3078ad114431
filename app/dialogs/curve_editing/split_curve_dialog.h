#pragma once

#include "dialogs/curve_editing/curve_edit_dialog.h"

class QCheckBox;
class QDoubleSpinBox;

// Cuts one curve in two at a fraction of its parameter interval; both pieces keep the curve's
// shape exactly and meet where it was cut.
class SplitCurveDialog : public CurveEditDialog {
    Q_OBJECT

public:
    explicit SplitCurveDialog(VellaroApplication* app = nullptr, const EntityTable* entities = nullptr,
                 const QString& title = QStringLiteral("Split Curve"));

    void split_curve();
    // "curve_handle", "parameter" and "method", the kernel's split as the log names it.
    Json get_parameters() const;

    CurveChoice* curve_choice = nullptr;
    QDoubleSpinBox* parameter_spin = nullptr;
    QCheckBox* keep_original_checkbox = nullptr;
    QPushButton* split_button = nullptr;
};
