#pragma once

#include "dialogs/curve_editing/curve_edit_dialog.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

// Fairs one B-spline curve: its control polygon is smoothed under the chosen energy while every
// control point stays within the position tolerance; the ends stay put unless the boundaries are
// natural and Preserve Endpoints is off. The fairness preview shows the measured energy and what
// a trial fairing gains, or "n/a" for a curve the kernel cannot fair.
class FairCurveDialog : public CurveEditDialog {
    Q_OBJECT

public:
    explicit FairCurveDialog(VellaroApplication* app = nullptr, const EntityTable* entities = nullptr,
                 const QString& title = QStringLiteral("Fair Curve"));

    void update_fairness_preview();
    void fair_curve();
    // The description under the algorithm and the weights that algorithm reads.
    void on_algorithm_changed();
    void update_algorithm_description();

    CurveChoice* curve_choice = nullptr;
    QComboBox* algorithm_combo = nullptr;
    QLabel* algorithm_description = nullptr;
    QDoubleSpinBox* smoothness_spin = nullptr;
    QDoubleSpinBox* fairness_weight_spin = nullptr;
    QDoubleSpinBox* length_preservation_spin = nullptr;
    QSpinBox* iterations_spin = nullptr;
    // The convergence tolerance of the iteration.
    QDoubleSpinBox* tolerance_spin = nullptr;
    // Fixed Endpoints 0, Natural Boundaries 1, Constrained 2 (the end tangents kept as well).
    QComboBox* boundary_combo = nullptr;
    QDoubleSpinBox* position_tolerance_spin = nullptr;
    QDoubleSpinBox* laplacian_weight_spin = nullptr;
    QCheckBox* preserve_endpoints_check = nullptr;
    QCheckBox* maintain_tangency_check = nullptr;
    QCheckBox* remove_inflections_check = nullptr;
    QLabel* current_fairness_label = nullptr;
    QLabel* improvement_label = nullptr;
    QLabel* recommended_iterations_label = nullptr;
    QPushButton* fair_button = nullptr;
};
