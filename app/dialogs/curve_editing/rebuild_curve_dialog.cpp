/*
 * Replaces a curve by a refit with a given degree and point count, or adds knots to it, and
 * measures how far the result strays from the original. rebuild_curve drives the whole run: it
 * checks the input, calls the kernel, adds the result to the model, calls report_deviation and
 * only then removes the original if that was asked for. The text of mode_combo selects the path,
 * and update_mode, get_parameters and rebuild_curve each compare it with the same literal. Each
 * failure before the result is in the model leaves the original in place and the dialog open.
 */
#include "dialogs/curve_editing/rebuild_curve_dialog.h"

#include "dialogs/parameter_record.h"
#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/text_format.h"
#include "dialogs/unavailable_control.h"
#include "measurement/curve_distance_analyzer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <string>

namespace {

// The range is set before the value because a spin box clamps the value to its current limits. A
// new QSpinBox ends at 99, so a larger starting value would be cut down if the order were turned
// round.
QSpinBox* count_box(int low, int high, int value)
{
    auto* box = new QSpinBox;
    box->setRange(low, high);
    box->setValue(value);
    return box;
}

} // namespace

RebuildCurveDialog::RebuildCurveDialog(VellaroApplication* app, const EntityTable* entities, const QString& title)
    : CurveEditDialog(title, app, entities)
{
    setMinimumSize(500, 600);
    add_heading(QStringLiteral("Rebuild Curve"));
    curve_choice = add_curve_choice(QStringLiteral("Select Curve to Rebuild"));
    auto* parameters = new QGroupBox(QStringLiteral("Rebuild Parameters"));
    auto* grid = new QGridLayout(parameters);
    mode_combo = new QComboBox;
    // The code compares these texts literally. Renaming "Control Points" here alone would send
    // every run down the knot refinement path.
    mode_combo->addItems({"Control Points", "Knot Refinement"});
    // The ranges of the point count and the degree overlap in ways that make no valid curve, such
    // as 4 points with degree 10. rebuild_curve checks the pair when the button is pressed.
    points_spin = count_box(4, 100, 10);
    degree_spin = count_box(1, 10, 3);
    knots_spin = count_box(1, 50, 10);
    optimize_check = new QCheckBox(QStringLiteral("Auto Optimize"));
    optimize_check->setChecked(true);
    keep_original_checkbox = new QCheckBox(QStringLiteral("Keep Original Curve"));
    keep_original_checkbox->setToolTip(QStringLiteral(
        "If checked, creates a new rebuilt curve while keeping the original curve\n"
        "If unchecked, replaces the original curve with the rebuilt version"));
    grid->addWidget(new QLabel(QStringLiteral("Rebuild Mode:")), 0, 0);
    grid->addWidget(mode_combo, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Control Points:")), 1, 0);
    grid->addWidget(points_spin, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Degree:")), 2, 0);
    grid->addWidget(degree_spin, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Knot Insertions:")), 3, 0);
    grid->addWidget(knots_spin, 3, 1);
    grid->addWidget(unavailable_control::with_reason(
                        optimize_check,
                        QStringLiteral("Not used: the refit takes exactly the degree and control-point count given, "
                                       "and refinement inserts exactly the knots asked for")),
                    4, 0, 1, 2);
    grid->addWidget(keep_original_checkbox, 5, 0, 1, 2);
    form()->addWidget(parameters);
    add_hint(QStringLiteral("Select a curve and specify rebuild parameters\n"
                            "Control Points mode adjusts point count and degree\n"
                            "Knot Refinement adds knots for more detail"));
    rebuild_button = add_buttons(QStringLiteral("Rebuild Curve"));
    connect(rebuild_button, &QPushButton::clicked, this, &RebuildCurveDialog::rebuild_curve);
    connect(mode_combo, &QComboBox::currentTextChanged, this, &RebuildCurveDialog::update_mode);
    // The items were added before the signal was connected, so the first mode has not reached
    // update_mode yet. This call sets the enabled state the dialog opens with.
    update_mode();
}

// Enables just the inputs that the current mode reads. The disabled boxes keep their values, so
// switching back and forth loses nothing.
void RebuildCurveDialog::update_mode()
{
    const bool control_points = mode_combo->currentText() == "Control Points";
    points_spin->setEnabled(control_points);
    degree_spin->setEnabled(control_points);
    knots_spin->setEnabled(!control_points);
}

Json RebuildCurveDialog::get_parameters() const
{
    // Without a selection the handle is recorded as null, so the record can be taken at any time.
    // The keys that follow depend on the mode: a reader must look at "rebuild_mode" before
    // expecting "point_count" or "knot_insertions".
    Json parameters = {{"curve_handle", parameter_record::value_or_null(curve_choice->selected_curve())}};
    if (mode_combo->currentText() == "Control Points") {
        parameters["rebuild_mode"] = "control_points";
        parameters["point_count"] = points_spin->value();
        parameters["degree"] = degree_spin->value();
    } else {
        parameters["rebuild_mode"] = "knot_refinement";
        parameters["knot_insertions"] = knots_spin->value();
    }
    parameters["auto_optimize"] = optimize_check->isChecked();
    return parameters;
}

// Needs both handles to be alive in the kernel, so it has to run before the original is deleted.
// It only informs: when sampling fails the rebuild still stands.
void RebuildCurveDialog::report_deviation(int original, int rebuilt)
{
    // 400 samples a curve: the polylines' chord error stays far below any deviation worth telling.
    constexpr int samples = 400;
    const measurement::CurveDistanceAnalyzer analyzer(kernel);
    const auto from = analyzer._sample_curve(original, samples);
    const auto to = analyzer._sample_curve(rebuilt, samples);
    // Cleared before the early return, so that a failed measurement does not leave the figure of
    // an earlier rebuild behind.
    measured_deviation.reset();
    if (from.empty() || to.empty()) {
        return;
    }
    // One direction is not enough. If the result covered just the first half of a straight curve
    // 10 long, each of its points would lie on the original (distance 0), while the far end of the
    // original would be 5 away from it; the larger value, 5, is the one reported.
    measured_deviation = std::max(measurement::CurveDistanceAnalyzer::_directed_hausdorff_distance(from, to),
                                  measurement::CurveDistanceAnalyzer::_directed_hausdorff_distance(to, from));
    if (cad_app != nullptr) {
        cad_app->log_message("📏 Rebuilt curve " + std::to_string(rebuilt) + " lies within " +
                             text_format::format_significant(*measured_deviation, 3) + " of curve " + std::to_string(original) +
                             " (largest distance between them, measured at " + std::to_string(samples) + " points)");
    }
}

void RebuildCurveDialog::rebuild_curve()
{
    const auto curve = chosen_curve(curve_choice);
    if (!curve) {
        return;
    }
    const bool control_points = mode_combo->currentText() == "Control Points";
    // A B-spline of degree p needs at least p + 1 control points. With the default 10 points
    // degree 9 passes (10 < 10 is false), and degree 10 is refused (10 < 11). Knot refinement
    // reads neither box, so the check is skipped there.
    if (control_points && points_spin->value() < degree_spin->value() + 1) {
        show_failure(QStringLiteral("Invalid input: Control points must be >= degree + 1"));
        return;
    }
    if (!kernel_offers({control_points ? "rebuild_curve_with_progress" : "refine_curve_knots"})) {
        show_failure(QStringLiteral("The kernel offers no ") + (control_points ? "curve rebuild" : "knot refinement"));
        return;
    }
    // Handle, degree, count and kernel pointer are copied into locals for the lambda to capture by
    // value. Naming the member kernel inside it would capture this instead and tie the worker to
    // the dialog.
    const int handle = *curve;
    const int degree = degree_spin->value();
    const int count = points_spin->value();
    SafeTolvane* binding = kernel;
    // A rebuild to many control points takes a while: it runs off this thread and can be cancelled.
    const std::optional<int> made =
        control_points ? run_with_progress(QStringLiteral("Rebuilding curve..."),
                                           [=](auto progress, void* user) {
                                               return binding->rebuild_curve_with_progress(handle, degree, count,
                                                                                           progress, user);
                                           })
                       : std::optional<int>(kernel->refine_curve_knots(handle, knots_spin->value()));
    // An empty result is not reported as an error: nothing was added to the model, and the dialog
    // stays open with its settings.
    if (!made) {
        return;
    }
    const int result = *made;
    if (result <= 0) {
        show_failure(QStringLiteral("Failed to rebuild curve: ") +
                     QString::fromStdString(kernel_reason("kernel code " + std::to_string(result))));
        return;
    }
    // The new curve enters the model first; the original goes only once that worked.
    if (!add_result(result, QStringLiteral("rebuilt curve"))) {
        return;
    }
    // The order matters: the deviation is sampled from both curves by handle, so this must come
    // before the original is deleted.
    report_deviation(handle, result);
    if (!keep_original_checkbox->isChecked()) {
        delete_model_curve(*curve);
    }
    accept();
}
