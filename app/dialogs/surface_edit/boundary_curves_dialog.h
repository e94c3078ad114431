#pragma once

#include "dialogs/surface_edit/surface_edit_dialog.h"

class QComboBox;

// Turns one or all four boundaries of a surface into curves of the model.
class BoundaryCurvesDialog : public SurfaceEditDialog {
    Q_OBJECT

public:
    explicit BoundaryCurvesDialog(VellaroApplication* application);

    QComboBox* boundary_combo = nullptr;

protected:
    void apply() override;
};
