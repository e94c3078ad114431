#pragma once

#include "binding/fitting_results.h"
#include "binding/surface_construction_results.h"
#include "dialogs/point_interpolation/hrbf_preview.h"
#include "dialogs/point_interpolation/point_lists.h"
#include "dialogs/point_interpolation/point_dialog_base.h"


#include <memory>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class SafeTolvane;
class VellaroApplication;

// A tangent constraint: the surface at (u, v) passes through `position` with the derivatives
// `tangent_u` and `tangent_v`.
using G1TangentConstraint = G1Constraint;
// A normal constraint: the surface passes through `position` with the normal `normal`.
using G1NormalConstraint = NormalConstraint;

// Fits a surface to fit points (approximated) and interpolation points (passed through exactly),
// each from ticked point entities and typed points, with G1 tangent and G1 normal constraints.
// Normal constraints take the Hermite RBF route; otherwise the constrained reconstruction engine
// fits the points with the tangent constraints on the control counts, degrees and
// parameterisation of "Surface Parameters". What a route cannot take is said, never dropped in
// silence.
class SurfaceFromPointsConstrainedDialog : public PointDialogBase {
    Q_OBJECT
public:
    explicit SurfaceFromPointsConstrainedDialog(VellaroApplication* cad_app = nullptr,
                                                const std::map<int, VellaroSafeEntity>* entities = nullptr);
    ~SurfaceFromPointsConstrainedDialog() override;

    void add_fit_point();
    void add_interp_point();
    void add_g1_constraint();
    void normalize_normal_vector();
    void add_g1_normal_constraint();
    void setup_automotive_example();
    void generate_fit_test_grid();
    void generate_interp_test_points();
    void create_surface();
    // The Hermite RBF surface through the points with the normals (preview first); handle or -1.
    int create_hrbf_surface(const PointList& points, const std::vector<G1NormalConstraint>& normals);

    // Closing in any way removes the preview from the view.
    void done(int result) override;

    point_interpolation::MirroredList<Eigen::Vector3d> fit_points;
    point_interpolation::MirroredList<Eigen::Vector3d> interp_points;
    point_interpolation::MirroredList<G1TangentConstraint> g1_constraints;
    point_interpolation::MirroredList<G1NormalConstraint> g1_normal_constraints;

    QListWidget* fit_point_list_widget = nullptr;
    QLabel* fit_selected_count_label = nullptr;
    QListWidget* interp_point_list_widget = nullptr;
    QLabel* interp_selected_count_label = nullptr;
    QTabWidget* tab_widget = nullptr;
    point_interpolation::CoordinateRow fit_coordinates;
    point_interpolation::CoordinateRow interp_coordinates;
    QDoubleSpinBox* g1_pos[3] = {};
    QDoubleSpinBox* g1_u_spinbox = nullptr;
    QDoubleSpinBox* g1_v_spinbox = nullptr;
    QDoubleSpinBox* g1_weight_spinbox = nullptr;
    QDoubleSpinBox* g1_tu[3] = {};
    QDoubleSpinBox* g1_tv[3] = {};
    QDoubleSpinBox* g1_normal_pos[3] = {};
    QDoubleSpinBox* g1_normal_n[3] = {};
    QDoubleSpinBox* g1_normal_weight_spinbox = nullptr;
    QComboBox* param_method_combo = nullptr;
    QSpinBox* u_degree_spinbox = nullptr;
    QSpinBox* v_degree_spinbox = nullptr;
    QSpinBox* control_u_spinbox = nullptr;
    QSpinBox* control_v_spinbox = nullptr;
    QPushButton* create_btn = nullptr;
    int created_surface = 0;
    point_interpolation::HrbfPreview preview;

    surface_curve_dialogs::QuestionSink ask_question;

private:
    void setup_ui();
    QWidget* setup_fit_points_tab();
    QWidget* setup_interp_points_tab();
    QWidget* setup_g1_tangent_tab();
    QWidget* setup_g1_normal_tab();
    // The control grid the surface was made with, against the one asked for and why they differ.
    QString control_grid_text(int surface, std::size_t point_count, int control_u, int control_v) const;
    int create_with_engine(const PointList& fit, const PointList& interp, int control_u, int control_v,
                           const QString& not_applied);

    std::unique_ptr<point_interpolation::EntityPointList> fit_entities_;
    std::unique_ptr<point_interpolation::EntityPointList> interp_entities_;
};

std::unique_ptr<SurfaceFromPointsConstrainedDialog> create_surface_from_points_constrained_dialog(
    VellaroApplication* cad_app);
