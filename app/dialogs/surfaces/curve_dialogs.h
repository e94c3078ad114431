#pragma once

#include "dialogs/surfaces/dialog_form.h"

#include <Eigen/Core>

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QSpinBox;

namespace surface_dialogs {

// A B-spline curve through point entities of the model: interpolating (through every point) or
// approximating (a least-squares fit).
class CurveThroughPointsDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { fit, interpolate };
    CurveThroughPointsDialog(Mode mode, VellaroApplication* cad_app);
    void create_curve();
    // The chosen points, in the list's order, as the kernel holds them now.
    std::vector<Eigen::Vector3d> get_selected_points() const;
    // "points" (the chosen points, null when the kernel no longer holds one), "degree" and
    // "method" ("fit" or "interpolate").
    Json get_parameters() const;
    // The fitting form's "Select All Points" box: every point, or none.
    void toggle_all_points(bool checked);
    // The interpolating form's buttons.
    void select_all_points();
    void clear_selection();

    Mode mode;
    VellaroApplication* cad_app;
    QListWidget* point_list;
    // Only in the fitting form.
    QCheckBox* select_all_checkbox = nullptr;
    // Only in the interpolating form.
    QPushButton* select_all_button = nullptr;
    QPushButton* clear_selection_button = nullptr;
    QSpinBox* degree_spin;
    QLabel* status_label;
    FailureDisplay failure;

private:
    void update_status();
};

// A curve taken from a surface of the model: its iso curve at a normalised parameter.
class CurveOnSurfaceDialog : public QDialog {
    Q_OBJECT
public:
    explicit CurveOnSurfaceDialog(VellaroApplication* cad_app = nullptr,
                                  const QString& title = "Create Curve on Surface");
    void create_curve();
    // "surface_handle" (null without a surface), "curve_type" (the shown text) and "parameter".
    Json get_parameters() const;

    VellaroApplication* cad_app;
    QComboBox* surface_combo;
    QComboBox* curve_type_combo;
    QDoubleSpinBox* parameter_spin;
    FailureDisplay failure;
};

} // namespace surface_dialogs
