#pragma once

#include "dialogs/curves/curve_dialog_base.h"

class QDoubleSpinBox;

// The three forms for primitive curves typed as numbers: a line from two points, a full circle
// and a circular arc. Each creates its curve in the kernel on its create button, registers it and
// closes accepted; a refusal (zero normal, a kernel failure with its reason, a registry refusal)
// is shown in a box and the form stays open with its values.

class CreateLineDialog : public CurveDialogBase {
    Q_OBJECT

public:
    explicit CreateLineDialog(VellaroApplication* cad_app = nullptr);

    struct Parameters {
        Eigen::Vector3d start;
        Eigen::Vector3d end;
    };
    Parameters get_parameters() const;
    void create_line();

    QDoubleSpinBox* start_x;
    QDoubleSpinBox* start_y;
    QDoubleSpinBox* start_z;
    QDoubleSpinBox* end_x;
    QDoubleSpinBox* end_y;
    QDoubleSpinBox* end_z;
    QPushButton* create_button;
};

class CreateCircleDialog : public CurveDialogBase {
    Q_OBJECT

public:
    explicit CreateCircleDialog(VellaroApplication* cad_app = nullptr);

    struct Parameters {
        Eigen::Vector3d center;
        double radius;
        Eigen::Vector3d normal;
    };
    Parameters get_parameters() const;
    void set_normal(double x, double y, double z);
    void create_circle();

    QDoubleSpinBox* center_x;
    QDoubleSpinBox* center_y;
    QDoubleSpinBox* center_z;
    QDoubleSpinBox* radius;
    QDoubleSpinBox* normal_x;
    QDoubleSpinBox* normal_y;
    QDoubleSpinBox* normal_z;
    QPushButton* create_button;
};

class CreateArcDialog : public CurveDialogBase {
    Q_OBJECT

public:
    explicit CreateArcDialog(VellaroApplication* cad_app = nullptr);

    struct Parameters {
        Eigen::Vector3d center;
        double radius;
        Eigen::Vector3d normal;
        double start_angle;
        double end_angle;
    };
    Parameters get_parameters() const;
    void set_normal(double x, double y, double z);
    void set_angles(double start, double end);
    void create_arc();

    QDoubleSpinBox* center_x;
    QDoubleSpinBox* center_y;
    QDoubleSpinBox* center_z;
    QDoubleSpinBox* radius;
    QDoubleSpinBox* normal_x;
    QDoubleSpinBox* normal_y;
    QDoubleSpinBox* normal_z;
    QDoubleSpinBox* start_angle;
    QDoubleSpinBox* end_angle;
    QPushButton* create_button;
};
