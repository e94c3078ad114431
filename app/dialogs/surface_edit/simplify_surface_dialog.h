#pragma once

#include "dialogs/surface_edit/surface_edit_dialog.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

// Simplifies a surface by one of three methods (the fewest control points within the tolerances,
// a percentage reduction of the control points, or lower degrees), held by the kernel to the
// position and angular tolerances; the preview follows every control and shows the net the
// kernel will make where it can be told beforehand. The position tolerance is the largest deviation
// allowed; the boundary curves are kept exactly when asked, otherwise they move within it.
class SimplifySurfaceDialog : public SurfaceEditDialog {
    Q_OBJECT

public:
    explicit SimplifySurfaceDialog(VellaroApplication* application);

    QComboBox* method_combo = nullptr;
    QDoubleSpinBox* position_tolerance_spin = nullptr;
    QDoubleSpinBox* angular_tolerance_spin = nullptr;
    QSpinBox* u_reduction_spin = nullptr;
    QSpinBox* v_reduction_spin = nullptr;
    QSpinBox* target_u_degree_spin = nullptr;
    QSpinBox* target_v_degree_spin = nullptr;
    QCheckBox* keep_boundary_check = nullptr;
    QCheckBox* replace_original_check = nullptr;
    QLabel* current_net_label = nullptr;
    QLabel* preview_label = nullptr;

    void update_preview();

protected:
    void apply() override;

private:
    std::string method() const;
    void update_parameter_availability();
};
