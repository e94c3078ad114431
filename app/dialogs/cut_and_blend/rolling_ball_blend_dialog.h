#pragma once

#include "binding/rolling_ball_results.h"
#include "dialogs/surface_curves/dialog_services.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class SafeTolvane;
class SurfacePickGroup;
class VellaroApplication;

// Rounds the edge where two surfaces meet with a ball rolled along it: the blend is the canal
// surface through the arcs between the ball's contacts with both surfaces. The ball's radius is
// constant, or follows radius points along the edge; either way its side of each surface is judged
// by the kernel or chosen by the user. The rolling-ball blend, blend-surfaces and variable-radius fillet
// commands open it; the constant-radius fillet opens it reduced to a constant, automatic ball.
class RollingBallBlendDialog : public QDialog {
    Q_OBJECT
public:
    // How close the blend's edge must come to a surface to count as meeting it, as a share of the
    // smallest radius, and the largest angle between the normals there that counts as tangent.
    static constexpr double contact_gap_share = 1e-4;
    static constexpr double tangent_angle_degrees = 0.1;

    explicit RollingBallBlendDialog(VellaroApplication* cad_app, const QString& title = "Rolling Ball Blend");
    ~RollingBallBlendDialog() override;

    void on_auto_analysis_toggled(bool enabled);
    void on_variable_radius_toggled(bool enabled);
    void add_radius_point();
    void remove_radius_point();
    // "linear", "bulge", "narrow" or "symmetric"; any other name changes nothing.
    void apply_preset(const QString& preset_type);
    void update_radius_points_display();
    // The radius points sorted by parameter.
    std::vector<RadiusPoint> get_radius_control_points() const;
    // Solves the ball of each radius in use between the two surfaces with the contact solver and
    // shows where it touches them, or that no such ball was found.
    void check_ball();
    void create_blend();
    virtual void show_help();
    // The text of the box that reports a blend made.
    virtual QString success_report(int handle) const;

    VellaroApplication* cad_app;
    SafeTolvane* kernel;
    SurfacePickGroup* first_surface_group;
    SurfacePickGroup* second_surface_group;
    QDoubleSpinBox* radius_spin;
    QGroupBox* ball_side_group;
    QCheckBox* use_auto_analysis;
    QComboBox* surface1_direction_combo;
    QComboBox* surface2_direction_combo;
    QSpinBox* offset_resolution;
    QSpinBox* intersection_resolution;
    QSpinBox* curve_resolution;
    QSpinBox* cross_section_resolution;
    QGroupBox* variable_radius_group;
    QCheckBox* variable_radius_enabled;
    QWidget* variable_controls_widget;
    QComboBox* interpolation_combo;
    QListWidget* radius_points_list;
    QLineEdit* param_entry;
    QLineEdit* radius_entry;
    QPushButton* check_ball_button;
    QLabel* ball_check_label;
    QGroupBox* advanced_group;
    // Kept without effect: there is no live preview, the kernel's intermediate offsets and spine
    // are always removed, and the contact solver does not change the blend.
    QCheckBox* preview_enabled;
    QCheckBox* auto_update_preview;
    QCheckBox* cleanup_intermediate;
    // Whether the kernel refuses a blend that fails its surface validity check.
    QCheckBox* enable_validation;
    QCheckBox* use_variable_spine_solver;
    QPushButton* create_button;
    QPushButton* help_button;
    // The radius control points, kept sorted by parameter.
    std::vector<RadiusPoint> radius_points;
    // The blend the last creation made, and its continuity with the two surfaces as measured.
    int created_surface = 0;
    QString measured_continuity;
    surface_curve_dialogs::MessageSink show_message;

private:
    // The smallest radius of the ball in the chosen mode.
    double smallest_radius() const;
    // The ball's radii in use: the constant radius, or each radius point's.
    std::vector<double> radii_in_use() const;
    // Runs the blend of the chosen mode off the GUI thread; no value when the user cancelled it.
    std::optional<BlendCreation> run_blend(int first, int second);

    std::unique_ptr<SafeTolvane> own_kernel_;
};

// The constant-radius fillet command's dialog: a ball of one radius on the sides the kernel
// judges to face each other. The continuity choice and the trim and merge options are kept
// disabled with the reason: a rolling ball always meets both surfaces tangentially, and the
// fillet is a surface of its own that leaves the two as they are.
class ConstantRadiusFilletDialog : public RollingBallBlendDialog {
    Q_OBJECT
public:
    explicit ConstantRadiusFilletDialog(VellaroApplication* cad_app);

    QRadioButton* g0_radio;
    QRadioButton* g1_radio;
    QRadioButton* g2_radio;
    QCheckBox* trim_surfaces_checkbox;
    QCheckBox* merge_result_checkbox;
    QCheckBox* preview_enabled_checkbox;

    void show_help() override;
    QString success_report(int handle) const override;
};
