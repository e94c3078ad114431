#pragma once

#include "dialogs/curve_editing/curve_edit_dialog.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QSpinBox;

// Rebuilds one curve as a B-spline of a chosen degree and control-point count ("Control Points",
// a refit), or adds knots at even steps by exact insertion ("Knot Refinement", shape unchanged).
// Without "Keep Original Curve" the result replaces the original once it is in the model.
class RebuildCurveDialog : public CurveEditDialog {
    Q_OBJECT

public:
    explicit RebuildCurveDialog(VellaroApplication* app = nullptr, const EntityTable* entities = nullptr,
                 const QString& title = QStringLiteral("Rebuild Curve"));

    void update_mode();
    void rebuild_curve();
    // "curve_handle", "rebuild_mode" ("control_points" or "knot_refinement"), then "point_count"
    // and "degree" or "knot_insertions", and "auto_optimize".
    Json get_parameters() const;

    CurveChoice* curve_choice = nullptr;
    QComboBox* mode_combo = nullptr;
    QSpinBox* points_spin = nullptr;
    QSpinBox* degree_spin = nullptr;
    QSpinBox* knots_spin = nullptr;
    // Kept disabled: neither rebuild has anything to optimise beyond what it is asked.
    QCheckBox* optimize_check = nullptr;
    QCheckBox* keep_original_checkbox = nullptr;
    QPushButton* rebuild_button = nullptr;
    // How far the last rebuild lies from its original at most, measured both ways between dense
    // samples of the two curves; reported in the user log.
    std::optional<double> measured_deviation;

private:
    void report_deviation(int original, int rebuilt);
};
