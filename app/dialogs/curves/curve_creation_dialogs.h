#pragma once

#include "dialogs/curves/curve_dialog_base.h"

#include <functional>

class QDoubleSpinBox;
class QHBoxLayout;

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

// What the circle and arc forms share: centre, radius and plane normal with the plane presets,
// and the registration of the new curve.
class CircularCurveDialog : public CurveDialogBase {
    Q_OBJECT

public:
    explicit CircularCurveDialog(VellaroApplication* cad_app);

    void set_normal(double x, double y, double z);

    QDoubleSpinBox* center_x;
    QDoubleSpinBox* center_y;
    QDoubleSpinBox* center_z;
    QDoubleSpinBox* radius;
    QDoubleSpinBox* normal_x;
    QDoubleSpinBox* normal_y;
    QDoubleSpinBox* normal_z;
    QPushButton* create_button = nullptr;

protected:
    // The "Center Point" group and the "Radius" group, in this order.
    void add_center_and_radius(QBoxLayout* layout);
    // "Presets:" with the buttons "XY", "XZ", "YZ" that set the normal.
    QHBoxLayout* normal_presets_row();
    // Creates with `make` after the zero-normal check, then finishes as every primitive does.
    void create_with(const std::string& noun, const std::function<int()>& make,
                     const std::function<void(int handle)>& before_registering = {});
};

class CreateCircleDialog : public CircularCurveDialog {
    Q_OBJECT

public:
    explicit CreateCircleDialog(VellaroApplication* cad_app = nullptr);

    struct Parameters {
        Eigen::Vector3d center;
        double radius;
        Eigen::Vector3d normal;
    };
    Parameters get_parameters() const;
    void create_circle();
};

class CreateArcDialog : public CircularCurveDialog {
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
    void set_angles(double start, double end);
    void create_arc();

    QDoubleSpinBox* start_angle;
    QDoubleSpinBox* end_angle;
};
