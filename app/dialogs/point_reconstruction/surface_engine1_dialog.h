#pragma once

#include "binding/kernel_results.h"
#include "support/json.h"
#include "dialogs/surface_curves/dialog_services.h"

#include <QDialog>

#include <map>
#include <optional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QVBoxLayout;
class SafeTolvane;
class VellaroApplication;

// Fits one B-spline surface through checked point entities of the model with the kernel's surface
// engine 1 and registers it. A point whose coordinates cannot be read is listed but cannot be
// checked, and the status names it: it is never fitted at a made-up place.
class SurfaceEngine1Dialog : public QDialog {
    Q_OBJECT

public:
    explicit SurfaceEngine1Dialog(VellaroApplication* cad_app = nullptr);

    // The creation parameters of the checked points and the settings (none with fewer than 4
    // checked points); throws std::invalid_argument for a setting that does not read as a number.
    std::optional<Json> get_parameters_for_creation() const;
    // The same after an accepted run, without the minimum; none otherwise.
    std::optional<Json> get_parameters() const;
    void create_surface();

    void _select_all_points();
    void _select_none_points();
    void _update_mode_visibility();
    void _update_control_points();
    void _validate_control_points();
    // The readable points of the checked rows, in row order.
    PointList checked_points() const;
    int checked_count() const;

    VellaroApplication* cad_app;
    SafeTolvane* kernel;
    int selected_points_count = 0;
    surface_curve_dialogs::MessageSink show_message;
    // The handle of the surface the last successful press made.
    int created_surface = 0;

    QListWidget* point_list_widget = nullptr;
    QButtonGroup* fitting_mode_group;
    QRadioButton *fast_radio, *smart_radio, *expert_radio;
    QGroupBox *params_frame, *advanced_frame, *mode_frame, *quality_frame;
    QComboBox *degree_u_combo = nullptr, *degree_v_combo = nullptr;
    QLineEdit *control_points_u_entry, *control_points_v_entry;
    QLabel* control_point_warning;
    QLabel* param_method_label;
    QComboBox* param_method_combo;
    QCheckBox *condition_analysis_check, *force_regularization_check, *advanced_param_check, *shape_analysis_check,
        *boundary_detection_check;
    QLineEdit *regularization_lambda_entry, *fitting_tolerance_entry, *condition_threshold_entry;
    QLabel* status_label = nullptr;

private:
    Json read_parameters(const PointList& points) const;
    void _populate_point_list();
    void _set_widgets_enabled(bool enabled);
    void set_warning_look(bool warning);
    // The Expert tolerance is what the fit must meet, judged by the surface's measured largest
    // distance from the points. Within it the surface stays and the figure is reported; beyond
    // it the surface is deleted and the user is told both figures and the control counts the
    // fit to the tolerance reaches it with (or why none does). True when the surface stays.
    bool keep_within_tolerance(int handle, const PointList& points, const Json& params, double tolerance);

    // Each row's point, none for a point whose coordinates could not be read.
    std::vector<std::optional<Eigen::Vector3d>> row_points_;
    QStringList unreadable_;
};
