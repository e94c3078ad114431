#pragma once

#include "dialogs/surfaces/curve_picking.h"
#include "dialogs/surfaces/dialog_form.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace surface_dialogs {

// A surface swept by a profile curve along a path curve, with twist, end scale and banking.
class SweepSurfaceDialog : public QDialog {
    Q_OBJECT
public:
    explicit SweepSurfaceDialog(VellaroApplication* cad_app = nullptr, const QString& title = "Sweep Surface Creation");
    void create_surface();
    // "profile_handle", "path_handle", "twist_angle" and "banking_angle" (degrees, as shown),
    // "scale_factor", "maintain_orientation" and "align_to_path" (1 or 0), "path_resolution" and
    // "profile_resolution".
    Json get_parameters() const;

    VellaroApplication* cad_app;
    CurvePicking* picking;
    QComboBox* profile_combo;
    QComboBox* path_combo;
    QDoubleSpinBox* twist_angle;
    QDoubleSpinBox* scale_factor;
    QDoubleSpinBox* banking_angle;
    QRadioButton* maintain_orientation;
    QRadioButton* align_to_path;
    QCheckBox* use_high_quality;
    QSpinBox* path_resolution;
    // Kept disabled: the kernel carries the profile curve itself along the path.
    QSpinBox* profile_resolution;
    FailureDisplay failure;
};

// A curve moved along a direction: S(u, v) = C(u) + v · distance · direction.
class ExtrudeSurfaceDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExtrudeSurfaceDialog(VellaroApplication* cad_app = nullptr,
                                  const QString& title = "Create Extrude Surface");
    void create_surface();

    VellaroApplication* cad_app;
    CurvePicking* picking;
    QComboBox* curve_combo;
    QLineEdit* dir_x_var;
    QLineEdit* dir_y_var;
    QLineEdit* dir_z_var;
    QLineEdit* distance_var;
    FailureDisplay failure;
};

// A curve turned about an axis between two angles (degrees).
class RevolveSurfaceDialog : public QDialog {
    Q_OBJECT
public:
    explicit RevolveSurfaceDialog(VellaroApplication* cad_app = nullptr,
                                  const QString& title = "Create Revolve Surface");
    void create_surface();
    // With "Full Revolution (360°)" ticked, the angles become 0 and 360; unticking changes nothing.
    void toggle_full_revolution();

    VellaroApplication* cad_app;
    CurvePicking* picking;
    QComboBox* curve_combo;
    QLineEdit* axis_point[3];
    QLineEdit* axis_direction[3];
    QLineEdit* start_angle_var;
    QLineEdit* end_angle_var;
    QCheckBox* full_revolution_var;
    FailureDisplay failure;
};

// A tube along a path curve: a circle of a radius, or a profile curve, carried along it.
class PipeSurfaceDialog : public QDialog {
    Q_OBJECT
public:
    explicit PipeSurfaceDialog(VellaroApplication* cad_app = nullptr, const QString& title = "Create Pipe Surface");
    void create_surface();

    VellaroApplication* cad_app;
    CurvePicking* picking;
    QComboBox* path_combo;
    QComboBox* profile_combo;
    QRadioButton* circular_radio;
    QRadioButton* profile_radio;
    QLineEdit* radius_var;
    QLineEdit* scale_var;
    QLineEdit* twist_var;
    QCheckBox* keep_normal;
    FailureDisplay failure;
};

} // namespace surface_dialogs
