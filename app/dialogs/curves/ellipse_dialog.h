#pragma once

#include "dialogs/curves/curve_dialog_base.h"

#include <array>
#include <optional>

class QLineEdit;
class QLabel;

// Complete ellipse creation dialog with full functionality: centre, the normal of the ellipse's
// plane (the primary input), the semi-axes, a major-axis direction that the form keeps inside
// that plane, and an angle range for an elliptical arc.
class EllipseDialog : public CurveDialogBase {
    Q_OBJECT

public:
    explicit EllipseDialog(VellaroApplication* cad_app = nullptr);

    using Vector = std::array<double, 3>;
    struct Parameters {
        Eigen::Vector3d center;
        double semi_major_axis;
        double semi_minor_axis;
        Eigen::Vector3d major_axis_direction;
        Eigen::Vector3d normal;
        double start_angle; // radians
        double end_angle;   // radians
        bool is_full_ellipse;
    };

    void set_major_axis(double x, double y, double z);
    void set_normal(double x, double y, double z);
    void set_normal_and_update(double x, double y, double z);
    void on_normal_changed();
    void on_major_axis_changed();
    // The fields' vectors; unreadable text gives (0, 0, 1) for the normal, (1, 0, 0) for the axis.
    Vector get_current_normal() const;
    Vector get_current_major_axis() const;
    void update_major_axis_constraints();
    void auto_correct_major_axis();
    static Eigen::Vector3d find_best_in_plane_vector(const Eigen::Vector3d& normal,
                                                     const Eigen::Vector3d& preferred_direction);
    void set_major_axis_safe(double x, double y, double z);
    void update_status_message(const QString& custom_msg = {});
    void on_full_ellipse_selected();
    void on_elliptical_arc_selected();
    // Every field read strictly; no value (after the "Invalid Input" box) for text that is not a
    // finite number.
    std::optional<Parameters> get_parameters();
    void create_ellipse();

    QLineEdit* center_x;
    QLineEdit* center_y;
    QLineEdit* center_z;
    QLineEdit* normal_x;
    QLineEdit* normal_y;
    QLineEdit* normal_z;
    QPushButton* xy_plane_btn;
    QPushButton* xz_plane_btn;
    QPushButton* yz_plane_btn;
    QLineEdit* semi_major_axis;
    QLineEdit* semi_minor_axis;
    QLineEdit* major_axis_x;
    QLineEdit* major_axis_y;
    QLineEdit* major_axis_z;
    QPushButton* x_axis_btn;
    QPushButton* y_axis_btn;
    QPushButton* z_axis_btn;
    QLabel* status_label;
    QLineEdit* start_angle;
    QLineEdit* end_angle;
    QPushButton* full_ellipse_radio;
    QPushButton* elliptical_arc_radio;
    QPushButton* create_button = nullptr;

private:
    static std::optional<Vector> read_vector(const QLineEdit* x, const QLineEdit* y, const QLineEdit* z);
    void write_vector(QLineEdit* x, QLineEdit* y, QLineEdit* z, const QString& tx, const QString& ty,
                      const QString& tz);
};
