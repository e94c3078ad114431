#pragma once

#include "binding/kernel_results.h"
#include "dialogs/surfaces/dialog_form.h"

#include <Eigen/Core>

#include <QDialog>
#include <QWidget>

#include <vector>

class QCheckBox;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QRadioButton;
class QSpinBox;

namespace surface_dialogs {

// The editable grid of control points: U runs down, V across; each point has X, Y and Z boxes.
class ControlPointGrid : public QWidget {
    Q_OBJECT
public:
    explicit ControlPointGrid(QWidget* parent = nullptr);

    // Makes the grid u_count × v_count: points it had keep their values, new ones are at the origin.
    void rebuild(int u_count, int v_count);
    int u_count() const { return static_cast<int>(cells_.size()); }
    int v_count() const { return cells_.empty() ? 0 : static_cast<int>(cells_.front().size()); }
    QDoubleSpinBox* coordinate(int i, int j, int axis) const
    {
        return cells_[std::size_t(i)][std::size_t(j)][std::size_t(axis)];
    }
    Eigen::Vector3d point(int i, int j) const;
    void set_point(int i, int j, const Eigen::Vector3d& point);
    // One row per point, U outer: point (i, j) in row i * v_count + j, as the binding reads grids.
    PointRows rows() const;
    // X, Y, Z of every point, V outer and U fastest: P(0,0), P(1,0), ..., the order of a Bézier net.
    std::vector<double> get_control_points_array() const;

private:
    QGridLayout* layout_;
    std::vector<std::vector<std::vector<QDoubleSpinBox*>>> cells_;
    std::vector<QLabel*> headers_;
};

// The pattern fields shared by both net dialogs: a W × H grid centred on the origin, U along X and
// V along Y, lifted by a height pattern of maximum E.
struct NetPattern {
    QDoubleSpinBox* width;
    QDoubleSpinBox* height;
    QDoubleSpinBox* elevation;
};

// A Bézier patch: (degree + 1) points in each direction.
class CreateBezierDialog : public QDialog {
    Q_OBJECT
public:
    explicit CreateBezierDialog(VellaroApplication* cad_app = nullptr);
    void update_control_point_grid();
    void on_surface_type_changed();
    void create_surface();
    // "surface_type" ("bezier_surface"), "u_degree", "v_degree", "control_points" (the flat
    // array), "width", "height" and "elevation".
    Json get_parameters() const;

    VellaroApplication* cad_app;
    DialogKernel kernel;
    QSpinBox* u_degree_spin;
    QSpinBox* v_degree_spin;
    QRadioButton* flat_radio;
    QRadioButton* wavy_radio;
    QRadioButton* custom_radio;
    NetPattern pattern;
    ControlPointGrid* grid;
    FailureDisplay failure;
};

// A B-spline patch of chosen degrees and point counts, with clamped or uniform knots.
class CreateBSplineDialog : public QDialog {
    Q_OBJECT
public:
    explicit CreateBSplineDialog(VellaroApplication* cad_app = nullptr);
    void update_control_point_grid();
    void on_surface_type_changed();
    void create_surface();
    // The knots the surface gets in each direction, as the form stands.
    std::vector<double> u_knots() const;
    std::vector<double> v_knots() const;
    // "surface_type" ("bspline_surface"), "u_degree", "v_degree", "u_control_count",
    // "v_control_count", "control_points" (the flat array), "width", "height", "elevation",
    // "smooth_factor", "clamped_u" and "clamped_v".
    Json get_parameters() const;

    VellaroApplication* cad_app;
    DialogKernel kernel;
    QSpinBox* u_degree_spin;
    QSpinBox* v_degree_spin;
    QSpinBox* u_points_spin;
    QSpinBox* v_points_spin;
    QRadioButton* flat_radio;
    QRadioButton* smooth_radio;
    QRadioButton* wavy_radio;
    QRadioButton* custom_radio;
    NetPattern pattern;
    QDoubleSpinBox* smooth_factor;
    QCheckBox* clamped_u;
    QCheckBox* clamped_v;
    ControlPointGrid* grid;
    FailureDisplay failure;
};

} // namespace surface_dialogs
