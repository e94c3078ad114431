#pragma once

#include "dialogs/curves/curve_dialog_base.h"

class QDoubleSpinBox;

// A cone, truncated cone or cylinder as a surface of revolution: a straight profile line, laid in
// the frame of the typed axis, revolved a full turn about the axis through the base centre.
class CreateConeDialog : public CurveDialogBase {
    Q_OBJECT

public:
    explicit CreateConeDialog(VellaroApplication* cad_app = nullptr);

    struct Parameters {
        Eigen::Vector3d center;
        Eigen::Vector3d axis;
        double base_radius;
        double top_radius;
        double height;
    };
    Parameters get_parameters() const;
    void setup_ui();
    void create_cone();

    // The profile's two ends for a unit axis: c + r_b e and c + h a + r_t e, with e a unit
    // vector perpendicular to the axis.
    static std::pair<Eigen::Vector3d, Eigen::Vector3d> profile_ends(const Parameters& parameters,
                                                                    const Eigen::Vector3d& unit_axis);

    QDoubleSpinBox* center_x;
    QDoubleSpinBox* center_y;
    QDoubleSpinBox* center_z;
    QDoubleSpinBox* axis_x;
    QDoubleSpinBox* axis_y;
    QDoubleSpinBox* axis_z;
    QDoubleSpinBox* base_radius;
    QDoubleSpinBox* top_radius;
    QDoubleSpinBox* height;
    QPushButton* create_button = nullptr;
};
