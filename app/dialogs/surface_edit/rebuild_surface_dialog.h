#pragma once

#include "dialogs/surface_edit/surface_edit_dialog.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

// Rebuilds a surface, as a new surface or in place of the original: refitted as a B-spline with
// the degrees and control-point counts asked, refitted with the degrees asked to a position and a
// normal-angle tolerance (the kernel chooses the counts), or refined by exact knot insertion,
// which keeps its shape and degrees and only adds knots.
class RebuildSurfaceDialog : public SurfaceEditDialog {
    Q_OBJECT

public:
    explicit RebuildSurfaceDialog(VellaroApplication* application);

    QComboBox* method_combo = nullptr;
    QSpinBox* u_degree_spin = nullptr;
    QSpinBox* v_degree_spin = nullptr;
    QSpinBox* u_count_spin = nullptr;
    QSpinBox* v_count_spin = nullptr;
    QSpinBox* knots_per_span_spin = nullptr;
    QDoubleSpinBox* position_tolerance_spin = nullptr;
    QDoubleSpinBox* angle_tolerance_spin = nullptr; // degrees
    QCheckBox* replace_original_check = nullptr;

    // The current method's settings: "surface_handle", "rebuild_mode" ("control_points",
    // "knot_refinement" or "tolerance"), then the method's own values ("u_point_count", "u_degree",
    // "v_point_count", "v_degree"; "knot_insertions" (knots per span); "u_degree", "v_degree",
    // "position_tolerance", "angle_tolerance"), and "auto_optimize".
    Json get_parameters() const;

protected:
    void apply() override;

private:
    void update_method();
    // The refitted or refined surface, or none after the dialog has said why.
    std::optional<int> refit(int surface);
    std::optional<int> refit_to_tolerance(int surface);
    std::optional<int> refine(int surface);
    // Runs a kernel rebuild with progress and Cancel; its surface, or none after saying why.
    std::optional<int> run_rebuild(const QString& label, std::function<int(tolvane_progress_callback, void*)> body);
};
