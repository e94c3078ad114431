#pragma once

#include "dialogs/surface_edit/surface_edit_dialog.h"

class QCheckBox;
class QSpinBox;

// Rebuilds a surface as a B-spline with the degrees and control-point counts the user asks for,
// as a new surface or in place of the original.
class RebuildSurfaceDialog : public SurfaceEditDialog {
    Q_OBJECT

public:
    explicit RebuildSurfaceDialog(VellaroApplication* application);

    QSpinBox* u_degree_spin = nullptr;
    QSpinBox* v_degree_spin = nullptr;
    QSpinBox* u_count_spin = nullptr;
    QSpinBox* v_count_spin = nullptr;
    QCheckBox* replace_original_check = nullptr;

protected:
    void apply() override;
};
