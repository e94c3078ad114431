#pragma once

#include "dialogs/curve_editing/curve_edit_dialog.h"

class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QMessageBox;

// A blend curve from the end of the first curve to the start of the second, meeting both with
// position (G0), tangent (G1) or curvature (G2) continuity. The kernel shapes the blend from the
// curves' ends alone: the length, tolerance and option controls are kept disabled with that reason.
class BlendCurvesDialog : public CurveEditDialog {
    Q_OBJECT

public:
    explicit BlendCurvesDialog(VellaroApplication* app = nullptr, const EntityTable* entities = nullptr,
                 const QString& title = QStringLiteral("Blend Curves"));

    void create_blend();
    // The "Blend Curves Help" box, not blocking; returned for tests.
    QMessageBox* show_help();

    CurveChoice* first_curve_choice = nullptr;
    CurveChoice* second_curve_choice = nullptr;
    QButtonGroup* continuity_group = nullptr;
    QDoubleSpinBox* blend_length_spin = nullptr;
    QDoubleSpinBox* tolerance_spin = nullptr;
    QCheckBox* symmetric_check = nullptr;
    QCheckBox* auto_extend_check = nullptr;
    QPushButton* create_button = nullptr;
    QPushButton* help_button = nullptr;
};
