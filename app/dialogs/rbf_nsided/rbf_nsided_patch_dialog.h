#pragma once

#include "dialogs/rbf_nsided/constraint_markers.h"
#include "dialogs/rbf_nsided/rbf_patch_build.h"
#include "dialogs/surface_curves/dialog_services.h"

#include <QDialog>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSlider;
class QSpinBox;
class QDoubleSpinBox;
class SafeTolvane;
class VellaroApplication;

// Builds an RBF N-sided patch over a closed loop of three to eight boundaries: curves of the model
// (position only) and curve-on-surface boundaries made on neighbouring surfaces (tangent or
// curvature continuity). The build runs off the GUI thread with progress and Cancel; the patch
// may be trimmed to its boundaries, and the constraints the kernel used may be shown in the view
// while the dialog is open.
class RBFNSidedPatchDialog : public QDialog {
    Q_OBJECT
public:
    explicit RBFNSidedPatchDialog(VellaroApplication* cad_app = nullptr,
                                  const QString& title = QStringLiteral("RBF N-Sided Patch Creation"));
    ~RBFNSidedPatchDialog() override;

    static constexpr int most_boundaries = 8;
    // The continuity code of a continuity item text (0 for a text it does not know).
    static int continuity_code(const QString& item_text);

    void populate_available_curves();
    void add_curve();
    void remove_curve();
    void select_all_curves();
    void clear_curves();
    void update_selected_display();
    void update_status();
    void on_mode_change(const QString& mode);
    void add_cos_boundary();
    void on_cos_boundary_created(const CosBoundary& boundary);
    void configure_cos_constraints();
    void update_cos_quality_status();
    void create_surface();
    // The settings a build would use; none below three boundaries.
    std::optional<RbfBuildSettings> get_parameters() const;

    int boundary_count() const { return int(selected_curves.size() + selected_cos_boundaries.size()); }
    // The markers of the last build's constraints, while the dialog is open.
    const ConstraintMarkers& markers() const { return markers_; }

    VellaroApplication* cad_app;
    SafeTolvane* kernel;
    std::vector<int> selected_curves;
    std::vector<CosBoundary> selected_cos_boundaries;
    // Row i of the available list offers curve_handles[i].
    std::vector<int> curve_handles;

    QComboBox* input_mode_combo = nullptr;
    QLabel* mode_info_label = nullptr;
    QListWidget* available_list = nullptr;
    QPushButton* add_cos_button = nullptr;
    QPushButton* configure_cos_button = nullptr;
    QListWidget* selected_list = nullptr;
    QDoubleSpinBox* tolerance_spin = nullptr;
    QComboBox* continuity_combo = nullptr;
    QLabel* continuity_info_label = nullptr;
    QSlider* stiffness_slider = nullptr;
    QCheckBox* trimmed_to_boundaries_cb = nullptr;
    QGroupBox* cos_params_group = nullptr;
    QCheckBox* use_surface_derivatives_cb = nullptr;
    QCheckBox* cross_boundary_matching_cb = nullptr;
    QSpinBox* cos_samples_spin = nullptr;
    QLabel* status_label = nullptr;
    QLabel* cos_quality_label = nullptr;
    QCheckBox* visualize_constraints_cb = nullptr;
    QPushButton* create_button = nullptr;
    surface_curve_dialogs::MessageSink show_message;
    // Opens the curve-on-surface chooser; tests replace it.
    std::function<void()> open_cos_chooser;
    // Asked from the building thread: true stops the build and discards what it made. The progress
    // window's Cancel sets it.
    std::atomic<bool> cancel_requested = false;

    void done(int result) override;

    // Shows the captured constraints in the view with a box naming what was drawn, or a warning
    // when none were captured.
    void show_constraints(const RbfBuildOutcome& outcome);
    // A modal window listing every captured constraint (its type, point, normal and the normal's
    // length); offered to hosts, opened by nothing in the dialog.
    void _show_constraint_details(const RbfConstraintCapture& constraints);
    // The text of that window.
    QString constraint_details_report(const RbfConstraintCapture& constraints) const;

private:
    void create_widgets();
    QWidget* create_curves_group();
    QWidget* create_parameters_group();
    QWidget* create_cos_parameters_group();
    void selection_changed();
    // Runs the build on its own thread with a progress window; the outcome once it has ended.
    RbfBuildOutcome run_build(const RbfBuildSettings& settings);
    // Hands the surface to the registry; false (and the surface deleted) when it was not taken.
    bool register_surface(const RbfBuildOutcome& outcome);

    std::unique_ptr<SafeTolvane> own_kernel_;
    ConstraintMarkers markers_;
};
