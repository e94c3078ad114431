#pragma once

#include "dialogs/surface_edit/surface_edit_dialog.h"

#include "support/json.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;

// Simplifies a surface by one of three methods (the fewest control points within the tolerances,
// a percentage reduction of the control points, or lower degrees), held by the kernel to the
// position and angular tolerances. Preview Simplification shows the net the kernel will make
// where it can be told beforehand; with the live preview on, it follows the tolerances and
// reductions half a second after the last change. The position tolerance is the largest deviation
// allowed; the boundary curves are kept exactly when asked, otherwise they move within it. The
// knot, iteration, deviation, continuity and quality settings are shown disabled: the kernel's
// simplification takes none of them.
class SimplifySurfaceDialog : public SurfaceEditDialog {
    Q_OBJECT

public:
    explicit SimplifySurfaceDialog(VellaroApplication* application);

    QComboBox* method_combo = nullptr;
    QDoubleSpinBox* position_tolerance_spin = nullptr;
    QDoubleSpinBox* angular_tolerance_spin = nullptr;
    QSpinBox* u_reduction_spin = nullptr;
    QSpinBox* v_reduction_spin = nullptr;
    QSpinBox* target_u_degree_spin = nullptr;
    QSpinBox* target_v_degree_spin = nullptr;
    QCheckBox* keep_boundary_check = nullptr;
    QCheckBox* replace_original_check = nullptr;
    // Settings the kernel's simplification does not take, shown disabled with the reason.
    QCheckBox* remove_redundant_knots = nullptr;
    QDoubleSpinBox* knot_tolerance = nullptr;
    QCheckBox* merge_adjacent_knots = nullptr;
    QSpinBox* max_iterations = nullptr;
    QDoubleSpinBox* convergence_tolerance = nullptr;
    QDoubleSpinBox* max_deviation = nullptr;
    QSpinBox* quality_threshold = nullptr;
    // G0 (Position), G1 (Tangent), G2 (Curvature): the index is the continuity order.
    QComboBox* maintain_continuity = nullptr;
    QSpinBox* preview_resolution = nullptr;
    QCheckBox* check_self_intersection = nullptr;
    QCheckBox* validate_smoothness = nullptr;
    QCheckBox* check_aspect_ratio = nullptr;
    QLabel* unused_settings_note = nullptr;
    QCheckBox* enable_preview = nullptr;
    QPushButton* preview_button = nullptr;
    QLabel* current_net_label = nullptr;
    QLabel* preview_label = nullptr;

    // The counts and degrees of the chosen surface's net.
    void update_surface_info();
    void update_preview();
    void toggle_live_preview(bool enabled);
    // A tolerance or reduction changed: with the live preview on, the preview runs once, half a
    // second after the last of a run of changes.
    void on_parameter_change();
    // Every setting of the form under its name: "method", "position_tolerance",
    // "angular_tolerance", "u_reduction_percent", "v_reduction_percent", "target_u_degree",
    // "target_v_degree", "remove_redundant_knots", "knot_tolerance", "max_deviation",
    // "maintain_continuity" (0 to 2), "preserve_boundaries", "max_iterations",
    // "convergence_tolerance".
    Json get_simplification_parameters() const;

signals:
    // After a successful simplification, once the model holds the new surface: its handle and
    // the settings it was made with.
    void surface_simplified(int surface, const Json& parameters);

protected:
    void apply() override;

private:
    std::string method() const;
    // The kernel's simplification of the surface with the dialog's settings: the new surface's
    // handle, or the kernel's code when it refused.
    int simplified_copy(int surface) const;
    void update_parameter_availability();
    void add_unused_settings();

    bool preview_enabled_ = false;
    QTimer* preview_timer_ = nullptr;
};
