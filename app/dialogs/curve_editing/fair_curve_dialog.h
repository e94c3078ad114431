#pragma once

#include "dialogs/curve_editing/curve_edit_dialog.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

// Fairs one B-spline curve: its control polygon is smoothed under the chosen energy while every
// control point stays within the position tolerance and the ends stay put. The fairness preview
// shows the measured energy and what a trial fairing gains, or "n/a" for a curve the kernel
// cannot fair.
class FairCurveDialog : public CurveEditDialog {
    Q_OBJECT

public:
    explicit FairCurveDialog(VellaroApplication* app = nullptr, const EntityTable* entities = nullptr,
                 const QString& title = QStringLiteral("Fair Curve"));

    void update_fairness_preview();
    void fair_curve();

    CurveChoice* curve_choice = nullptr;
    QComboBox* algorithm_combo = nullptr;
    QDoubleSpinBox* smoothness_spin = nullptr;
    QDoubleSpinBox* fairness_weight_spin = nullptr;
    QSpinBox* iterations_spin = nullptr;
    QDoubleSpinBox* position_tolerance_spin = nullptr;
    QCheckBox* maintain_tangency_check = nullptr;
    QLabel* current_fairness_label = nullptr;
    QLabel* improvement_label = nullptr;
    QLabel* recommended_iterations_label = nullptr;
    QPushButton* fair_button = nullptr;
};
