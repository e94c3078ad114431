#pragma once

#include "dialogs/surface_curves/dialog_services.h"

#include <QDialog>

#include <Eigen/Core>

#include <memory>
#include <vector>

class QComboBox;
class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QRadioButton;
class QSpinBox;
class SafeTolvane;
class SurfacePickGroup;
class VellaroApplication;

// Cuts one surface into two new surfaces, by an infinite plane (origin and normal) or by a wire
// curve projected onto it. The plane cut is either exact (two trimmed surfaces) or an iso-curve
// loft approximating each side.
class SnipSurfaceDialog : public QDialog {
    Q_OBJECT
public:
    // The largest departure of lofted halves from the surface that is accepted, as a fraction of
    // the surface's size.
    static constexpr double max_loft_departure = 0.01;

    explicit SnipSurfaceDialog(VellaroApplication* cad_app);
    ~SnipSurfaceDialog() override;

    // How a wire is projected: the kernel's method number and the direction it is given.
    struct WireProjection {
        int method = 2;
        Eigen::Vector3d direction = Eigen::Vector3d::UnitZ();
    };
    // Surface normals, or the 3-D view's viewing direction; no value when the view is asked for
    // and there is no view.
    std::optional<WireProjection> wire_projection() const;

    void on_method_changed();
    void set_preset_plane(int x, int y, int z);
    void execute_snip();

    VellaroApplication* cad_app;
    SafeTolvane* kernel;
    SurfacePickGroup* surface_group;
    QRadioButton* plane_radio;
    QRadioButton* wire_radio;
    QGroupBox* plane_group;
    QDoubleSpinBox* origin_x_spin;
    QDoubleSpinBox* origin_y_spin;
    QDoubleSpinBox* origin_z_spin;
    QDoubleSpinBox* normal_x_spin;
    QDoubleSpinBox* normal_y_spin;
    QDoubleSpinBox* normal_z_spin;
    // Kept without effect: the surface always stays, and the kernel cuts to its own tolerance.
    QCheckBox* keep_original_check;
    QDoubleSpinBox* tolerance_spin;
    QGroupBox* wire_group;
    QComboBox* wire_curve_combo;
    QRadioButton* surface_normal_radio;
    QRadioButton* view_direction_radio;
    QGroupBox* algorithm_group;
    QRadioButton* trimmed_method_radio;
    QRadioButton* iso_loft_method_radio;
    QSpinBox* iso_density_spin;
    QPushButton* snip_button;
    // The two pieces of the last snip, as registered.
    std::vector<int> created_surfaces;
    surface_curve_dialogs::MessageSink show_message;

private:
    void populate_wire_curve_list();

    std::unique_ptr<SafeTolvane> own_kernel_;
};
