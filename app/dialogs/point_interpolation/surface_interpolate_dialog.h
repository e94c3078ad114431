#pragma once

#include "dialogs/point_interpolation/point_lists.h"
#include "dialogs/point_interpolation/point_dialog_base.h"


#include <functional>
#include <memory>

class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class SafeTolvane;
class VellaroApplication;

// Interpolates a surface through u_count x v_count points on a grid: the ticked point entities
// of the model or, when none is ticked, the points typed in, read from a file or generated.
// Point (i, j) of the grid is point i * v_count + j.
class SurfaceFromPointsInterpolateDialog : public PointDialogBase {
    Q_OBJECT
public:
    explicit SurfaceFromPointsInterpolateDialog(VellaroApplication* cad_app = nullptr,
                                                const std::map<int, VellaroSafeEntity>* entities = nullptr);
    ~SurfaceFromPointsInterpolateDialog() override;

    void add_point();
    void remove_point();
    void clear_points();
    void import_points();
    void generate_test_grid();
    void create_surface();

    point_interpolation::MirroredList<Eigen::Vector3d> points;

    QListWidget* point_list_widget = nullptr;
    QLabel* selected_count_label = nullptr;
    point_interpolation::CoordinateRow coordinates;
    QListWidget* points_list = nullptr;
    QLabel* manual_count_label = nullptr;
    QSpinBox* u_count_spinbox = nullptr;
    QSpinBox* v_count_spinbox = nullptr;
    QSpinBox* u_degree_spinbox = nullptr;
    QSpinBox* v_degree_spinbox = nullptr;
    QDoubleSpinBox* tolerance_spinbox = nullptr;
    QPushButton* create_btn = nullptr;
    // The handle of the surface made, 0 before.
    int created_surface = 0;

    // Asks for the file to import; an empty path cancels. Tests replace it.
    std::function<QString()> choose_import_file;

private:
    void setup_ui();
    std::unique_ptr<point_interpolation::EntityPointList> entity_points_;
};

std::unique_ptr<SurfaceFromPointsInterpolateDialog> create_surface_from_points_interpolate_dialog(
    VellaroApplication* cad_app);
