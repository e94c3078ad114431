#pragma once

#include "dialogs/surface_edit/surface_edit_dialog.h"

#include <array>

class QComboBox;
class QDoubleSpinBox;

// Grows a surface past its sides: every side given a length is extended by that length, with a
// natural, linear or reflected continuation.
class SurfaceExtensionDialog : public SurfaceEditDialog {
    Q_OBJECT

public:
    explicit SurfaceExtensionDialog(VellaroApplication* application);

    // u-min, u-max, v-min, v-max.
    std::array<QDoubleSpinBox*, 4> length_spins{};
    QComboBox* extension_combo = nullptr;

    void apply_preset(double u_min, double u_max, double v_min, double v_max);
    // The kernel's extension type of the current continuation (0 natural, 1 linear, 2 reflection).
    int extension_type() const;
    // "selected_surfaces" (the chosen surface, or none), "u_min_extend", "u_max_extend",
    // "v_min_extend", "v_max_extend" and "extension_type" (the kernel's code).
    Json get_parameters() const;

protected:
    void apply() override;
};
