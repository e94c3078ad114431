#pragma once

#include "dialogs/curve_editing/curve_edit_dialog.h"

class QButtonGroup;
class QDoubleSpinBox;

// A blend curve from the end of the first curve to the start of the second, meeting both with
// position (G0), tangent (G1) or curvature (G2) continuity.
class BlendCurvesDialog : public CurveEditDialog {
    Q_OBJECT

public:
    explicit BlendCurvesDialog(VellaroApplication* app = nullptr, const EntityTable* entities = nullptr,
                 const QString& title = QStringLiteral("Blend Curves"));

    void create_blend();

    CurveChoice* first_curve_choice = nullptr;
    CurveChoice* second_curve_choice = nullptr;
    QButtonGroup* continuity_group = nullptr;
    QDoubleSpinBox* blend_length_spin = nullptr;
    QPushButton* create_button = nullptr;
};
