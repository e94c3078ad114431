#pragma once

#include "dialogs/surface_edit/surface_edit_dialog.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

// Approximates a surface with fewer control points, within a position tolerance the kernel
// measures; the preview follows every control and shows the net the kernel will make.
class SimplifySurfaceDialog : public SurfaceEditDialog {
    Q_OBJECT

public:
    explicit SimplifySurfaceDialog(VellaroApplication* application);

    QComboBox* method_combo = nullptr;
    QDoubleSpinBox* position_tolerance_spin = nullptr;
    QSpinBox* u_reduction_spin = nullptr;
    QSpinBox* v_reduction_spin = nullptr;
    QCheckBox* replace_original_check = nullptr;
    QLabel* current_net_label = nullptr;
    QLabel* preview_label = nullptr;

    void update_preview();

protected:
    void apply() override;

private:
    std::string method() const;
};
