#pragma once

#include "dialogs/curves/curve_dialog_base.h"

class QDoubleSpinBox;

// An axis-aligned cube from its centre and side length, made by the application as six plane
// faces (all or nothing).
class CreateCubeDialog : public CurveDialogBase {
    Q_OBJECT

public:
    explicit CreateCubeDialog(VellaroApplication* cad_app = nullptr);

    void setup_ui();
    void create_cube();

    QDoubleSpinBox* center_x;
    QDoubleSpinBox* center_y;
    QDoubleSpinBox* center_z;
    QDoubleSpinBox* side_length;
    QPushButton* create_button = nullptr;
    QPushButton* cancel_button = nullptr;
};
