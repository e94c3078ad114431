#pragma once

#include "dialogs/surface_edit/surface_edit_dialog.h"

class QComboBox;

// Turns one or all four boundaries of a surface into curves of the model.
class BoundaryCurvesDialog : public SurfaceEditDialog {
    Q_OBJECT

public:
    explicit BoundaryCurvesDialog(VellaroApplication* application);

    QComboBox* boundary_combo = nullptr;

    // "surface_handle" and "boundary_type" (the boundary as listed, e.g. "U-min").
    Json get_parameters() const;

protected:
    void apply() override;
};
