#pragma once

#include "support/json.h"
#include "dialogs/surface_edit/surface_edit_dialog.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

// Fairs one surface's control net under one of four energies, every control point kept within the
// position tolerance, and adds the faired surface to the model as a new entity. The fairness
// analysis shows the kernel's measure of the chosen surface and what a trial fairing reaches.
class FairSurfaceDialog : public SurfaceEditDialog {
    Q_OBJECT

public:
    explicit FairSurfaceDialog(VellaroApplication* application);

    QComboBox* algorithm_combo = nullptr;
    QLabel* algorithm_description = nullptr;
    QDoubleSpinBox* smoothness_u_spin = nullptr;
    QDoubleSpinBox* smoothness_v_spin = nullptr;
    QDoubleSpinBox* fairness_weight_spin = nullptr;
    QSpinBox* iterations_spin = nullptr;
    QDoubleSpinBox* tolerance_spin = nullptr;
    QComboBox* boundary_combo = nullptr;
    QDoubleSpinBox* position_tolerance_spin = nullptr;
    QCheckBox* preserve_boundaries_check = nullptr;
    QCheckBox* maintain_tangency_check = nullptr;
    QLabel* current_fairness_label = nullptr;
    QLabel* estimated_improvement_label = nullptr;
    QLabel* recommended_iterations_label = nullptr;

    Json get_parameters() const;
    // Fills the analysis labels for the chosen surface, or says why it cannot.
    void preview_fairness();

protected:
    void apply() override;

private:
    void build_algorithm_group();
    void build_parameter_group();
    void build_analysis_group();
    void update_algorithm_description();
    void clear_analysis(const QString& reason);
};
