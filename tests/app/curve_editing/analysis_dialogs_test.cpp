/*
 * Drives the curve editing dialogs through the real main window and kernel, and compares what they
 * show with what the model and kernel hold afterwards. A typical test opens a dialog by its
 * command name, picks a fixture curve, fills in the form, snapshots the model's curves, presses a
 * button and takes the difference as the result. Results are judged by geometry, sampled against
 * the source curve, and refusals by an unchanged model and kernel count. The snapshot has to come
 * before the press, since new curves are found by difference alone. The last test builds its
 * dialogs without a main window to see how they behave with no registry.
 */
#include "curve_editing/curve_editing_test_support.h"

#include "dialogs/curve_editing/blend_curves_dialog.h"
#include "dialogs/curve_editing/curve_info_dialog.h"
#include "dialogs/curve_editing/extend_curve_dialog.h"
#include "dialogs/curve_editing/fair_curve_dialog.h"
#include "dialogs/curve_editing/join_curves_dialog.h"
#include "dialogs/curve_editing/offset_curve_dialog.h"
#include "dialogs/curve_editing/rebuild_curve_dialog.h"
#include "dialogs/curve_editing/reverse_curve_dialog.h"
#include "dialogs/curve_editing/simplify_curve_dialog.h"
#include "dialogs/curve_editing/split_curve_dialog.h"
#include "dialogs/curve_editing/trim_curve_dialog.h"
#include "dialogs/unavailable_control.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTextEdit>

namespace {

class AnalysisDialogsTest : public CurveEditingTest {
protected:
    // Presses Fair Curve and gives the one faired curve it added, which lies within the position
    // tolerance of the spline; 0 when there is none.
    int fair_within_tolerance(FairCurveDialog* dialog)
    {
        // Read back from the spin box instead of passed in by the caller, because a spin box
        // rounds to its decimals and the limit should be the value the dialog really holds.
        const double tolerance = dialog->position_tolerance_spin->value();
        const auto before = model_curves();
        press(dialog->fair_button);
        const auto made = new_curves(before);
        EXPECT_EQ(made.size(), 1U) << dialog->last_message().toStdString();
        // A failed EXPECT does not leave the function, and ASSERT cannot be used where a value is
        // returned. The explicit return avoids reading made[0] from an empty vector, and callers
        // stop on the 0.
        if (made.size() != 1U) {
            return 0;
        }
        // The one percent margin allows for the measurement: 201 points of the result are compared
        // with a polyline of 4000 chords, not with the exact curve. A tolerance of 0.05 therefore
        // accepts up to 0.0505.
        EXPECT_LE(deviation(made[0], spline_), tolerance * 1.01);
        return made[0];
    }
};

TEST_F(AnalysisDialogsTest, EveryCommandOpensItsDialog)
{
    const std::pair<const char*, const char*> commands[] = {
        {"offset_curve", "OffsetCurveDialog"},       {"extend_curve", "ExtendCurveDialog"},
        {"rebuild_curve", "RebuildCurveDialog"},     {"simplify_curve", "SimplifyCurveDialog"},
        {"fair_curve", "FairCurveDialog"},           {"reverse_curve", "ReverseCurveDialog"},
        {"split_curve", "SplitCurveDialog"},         {"trim_curve", "TrimCurveDialog"},
        {"join_curves", "JoinCurvesDialog"},         {"join_curves_edit", "JoinCurvesDialog"},
        {"blend_curves", "BlendCurvesDialog"},       {"show_curve_information", "CurveInfoDialog"},
    };
    // Both join commands lead to the same dialog class. The helper expects the window's list of
    // active dialogs to grow by one per command, so the second join command has to add an entry of
    // its own.
    for (const auto& [handler, dialog_class] : commands) {
        SCOPED_TRACE(handler);
        // Asking for plain QDialog accepts a dialog of whatever class, which leaves the class name
        // comparison below to tell a wrongly wired command apart.
        auto* dialog = open<QDialog>(handler);
        ASSERT_NE(dialog, nullptr);
        EXPECT_STREQ(dialog->metaObject()->className(), dialog_class);
        EXPECT_TRUE(dialog->isVisible());
        dialog->reject();
    }
}

TEST_F(AnalysisDialogsTest, SimplifyStaysWithinItsToleranceWithFewerControlPoints)
{
    // The spline with ten extra knots: the same shape, more control points than it needs.
    const int dense = registered(kernel_api().refine_curve_knots(spline_, 10));
    for (const double tolerance : {1e-3, 1e-2}) {
        SCOPED_TRACE(tolerance);
        auto* dialog = open<SimplifyCurveDialog>("simplify_curve");
        choose_in_list(dialog->curve_choice, dense);
        dialog->tolerance_spin->setValue(tolerance);
        press(dialog->preview_button);
        // The preview fills this text without making a curve, so it is read before the snapshot
        // and the real run.
        const QString estimate = dialog->preview_text->toPlainText();
        // Inserting a knot adds one control point, so the 7 points of the fixture spline and 10
        // inserted knots give the 17 expected here.
        EXPECT_TRUE(estimate.startsWith("Simplification Analysis:\n\nOriginal Curve:\n• Control Points: 17\n"))
            << estimate.toStdString();
        // The start and the end of the text are compared and the estimated figures between them
        // are left open. Comparing the tolerance with == is exact here, because the loop variable
        // holds the very literal it is compared with.
        EXPECT_TRUE(estimate.endsWith(QString("\n\nMethod: Automatic (All Methods)\nTolerance: %1\nPreserve Endpoints: Yes")
                                          .arg(tolerance == 1e-3 ? "1.00e-03" : "1.00e-02")))
            << estimate.toStdString();
        const auto before = model_curves();
        press(dialog->simplify_button);
        const auto made = new_curves(before);
        ASSERT_EQ(made.size(), 1U) << dialog->last_message().toStdString();
        const auto points = test_kernel().get_curve_control_points(made[0]);
        ASSERT_TRUE(points.has_value());
        // An unchanged copy would pass the distance check below with a deviation near zero. The
        // strict comparison with 17 makes the run prove that it removed something.
        EXPECT_LT(points->control_points.rows(), 17);
        EXPECT_LE(deviation(made[0], dense), tolerance * 1.01);
    }
    // A line is no spline curve: refused, nothing made.
    auto* dialog = open<SimplifyCurveDialog>("simplify_curve");
    choose_in_list(dialog->curve_choice, line_);
    const auto before = model_curves();
    // The model and the kernel are counted separately: a curve created in the kernel but never
    // registered would leave the model's set unchanged and show up in this count alone.
    const int kernel_before = kernel_curve_count();
    press(dialog->simplify_button);
    EXPECT_EQ(dialog->last_message(), "Failed to simplify curve: only B-spline and NURBS curves can be simplified");
    EXPECT_EQ(model_curves(), before);
    EXPECT_EQ(kernel_curve_count(), kernel_before);
}

TEST_F(AnalysisDialogsTest, FairingStaysWithinThePositionTolerance)
{
    for (const auto& [algorithm, tolerance] : {std::pair{"Energy Minimization", 0.05}, std::pair{"Hybrid Approach", 0.2}}) {
        SCOPED_TRACE(algorithm);
        auto* dialog = open<FairCurveDialog>("fair_curve");
        choose_in_list(dialog->curve_choice, spline_);
        // The preview measures the spline.
        EXPECT_NE(dialog->current_fairness_label->text(), "n/a (B-spline curves only)");
        EXPECT_GT(dialog->current_fairness_label->text().toDouble(), 0.0);
        dialog->algorithm_combo->setCurrentText(algorithm);
        dialog->position_tolerance_spin->setValue(tolerance);
        const int made = fair_within_tolerance(dialog);
        ASSERT_NE(made, 0);
        // The box reports the kernel's own record of the run.
        double initial = 0.0, final_energy = 0.0, improvement = 0.0, length_change = 0.0;
        int iterations = 0, converged = 0;
        // This call reports success with 1, whereas the curve evaluation used by the fixture
        // reports it with 0. The record is looked up by the handle of the faired curve, so it
        // belongs to the run just made.
        ASSERT_EQ(kernel_api().get_curve_fairing_result_info(made, &initial, &final_energy, &improvement, &iterations,
                                                             &converged, &length_change),
                  1);
        // Has to stop the test when the list is empty, since back() on an empty vector is
        // undefined.
        ASSERT_FALSE(informed_.empty());
        EXPECT_EQ(informed_.back().title, "Fairing Complete");
        // The kernel gives the improvement as a fraction and the box shows a percentage with one
        // decimal: 0.256 reads "25.6%". The second percent sign in the pattern is literal text
        // that stays after %1 is replaced.
        EXPECT_EQ(informed_.back().text, QString("Curve fairing completed successfully!\n\nImprovement: %1%\n"
                                                 "Iterations: %2\nConverged: %3")
                                             .arg(improvement * 100.0, 0, 'f', 1)
                                             .arg(iterations)
                                             .arg(converged != 0 ? "Yes" : "No"));
        // Boundary and endpoint settings are left as the dialog opened, and the ends are expected
        // to stay put. The spline is evaluated at the result's own end parameters, so the check
        // also relies on fairing keeping the parameter interval.
        const auto [t0, t1] = range_of(made);
        EXPECT_LT((point_of(made, t0) - point_of(spline_, t0)).norm(), 1e-12);
        EXPECT_LT((point_of(made, t1) - point_of(spline_, t1)).norm(), 1e-12);
    }
}

// The ends of the faired curve are free only under natural boundaries with Preserve Endpoints
// off; the whole curve stays within the position tolerance either way.
TEST_F(AnalysisDialogsTest, FairingMovesTheEndsOnlyWhenTheBoundariesLetThem)
{
    const double tolerance = 0.1;
    // One row of the five frees the ends. The other natural row shows that Preserve Endpoints
    // overrides the boundary choice, and the rows with the box off under the other boundaries show
    // that clearing it is not enough.
    const struct {
        const char* boundary;
        bool preserve_endpoints;
        bool ends_move;
    } cases[] = {
        {"Fixed Endpoints", true, false},
        {"Fixed Endpoints", false, false},
        {"Natural Boundaries", true, false},
        {"Natural Boundaries", false, true},
        {"Constrained", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.boundary) + (c.preserve_endpoints ? ", endpoints kept" : ", endpoints free"));
        auto* dialog = open<FairCurveDialog>("fair_curve");
        choose_in_list(dialog->curve_choice, spline_);
        dialog->boundary_combo->setCurrentText(c.boundary);
        dialog->preserve_endpoints_check->setChecked(c.preserve_endpoints);
        dialog->position_tolerance_spin->setValue(tolerance);
        const int made = fair_within_tolerance(dialog);
        ASSERT_NE(made, 0);
        const auto [t0, t1] = range_of(made);
        // The larger of the two end displacements serves both outcomes: a row with fixed ends
        // needs both to hold, while a row with free ends passes when at least one has moved.
        const double moved = std::max((point_of(made, t0) - point_of(spline_, t0)).norm(),
                                      (point_of(made, t1) - point_of(spline_, t1)).norm());
        if (c.ends_move) {
            // With a tolerance of 0.1 the ends must move by more than 0.0001, far above the 1e-12
            // allowed for rounding in the fixed rows, and by no more than 0.101.
            EXPECT_GT(moved, 1e-3 * tolerance);
            EXPECT_LE(moved, tolerance * 1.01);
        } else {
            EXPECT_LT(moved, 1e-12);
        }
    }
}

TEST_F(AnalysisDialogsTest, TheFairingFormFollowsTheChosenAlgorithm)
{
    auto* dialog = open<FairCurveDialog>("fair_curve");
    const struct {
        const char* algorithm;
        bool fairness_weight;
        bool laplacian_weight;
        const char* description;
    } cases[] = {
        {"Laplacian Smoothing", false, true, "Discrete smoothing using Laplacian operator. Fast but less precise than energy methods."},
        {"Energy Minimization", true, false, "Minimizes bending energy for optimal smoothness. Best for general fairness improvement."},
        {"Curvature Variation", true, true, "Reduces curvature variation across the curve. Good for eliminating bumps and irregularities."},
        {"Hybrid Approach", true, true, "Combines energy minimization with curvature control. Most robust for complex curves."},
    };
    // Checked before the loop touches the combo box: the form opens on Energy Minimization, the
    // second row. The loop starts with a different algorithm, so its first step is a real change
    // too.
    EXPECT_EQ(dialog->algorithm_description->text().toStdString(), cases[1].description);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.algorithm);
        dialog->algorithm_combo->setCurrentText(c.algorithm);
        // Laplacian Smoothing switches off the fairness weight and Energy Minimization the
        // Laplacian weight; the two mixed algorithms use both. Each row follows one with another
        // algorithm, so a state left over from the previous choice is noticed.
        EXPECT_EQ(dialog->fairness_weight_spin->isEnabled(), c.fairness_weight);
        EXPECT_EQ(dialog->laplacian_weight_spin->isEnabled(), c.laplacian_weight);
        EXPECT_EQ(dialog->algorithm_description->text().toStdString(), c.description);
    }
    // The smallest convergence tolerance the kernel is offered still shows its digits.
    EXPECT_EQ(dialog->tolerance_spin->text(), "0.00000100");
}

// Cancel on the progress box stops the kernel: no curve in the model or the kernel, and the
// dialog says why.
TEST_F(AnalysisDialogsTest, ACancelledFairingKeepsNothingAndSaysSo)
{
    auto* dialog = open<FairCurveDialog>("fair_curve");
    choose_in_list(dialog->curve_choice, spline_);
    // The highest iteration count makes the run long enough for the cancel to arrive while the
    // kernel is still working.
    dialog->iterations_spin->setValue(dialog->iterations_spin->maximum());
    const auto before = model_curves();
    const int kernel_before = kernel_curve_count();
    // As soon as the run waits for the kernel, before the call can have ended.
    QTimer::singleShot(0, dialog, [dialog] {
        // The timer is queued before the press because the press does not return until the run is
        // over; the run's own event handling fires it. The progress box exists just during the
        // run, hence the lookup by object name at this point. The ASSERT leaves the lambda, not
        // the test.
        auto* progress = dialog->findChild<QProgressDialog*>("kernel_run_progress");
        ASSERT_NE(progress, nullptr);
        progress->cancel();
    });
    press(dialog->fair_button);
    EXPECT_EQ(dialog->last_message(), "Cancelled: the kernel stopped and kept nothing");
    EXPECT_EQ(model_curves(), before);
    EXPECT_EQ(kernel_curve_count(), kernel_before);
}

TEST_F(AnalysisDialogsTest, TheFairnessPreviewOfACurveItCannotMeasureSaysSo)
{
    auto* dialog = open<FairCurveDialog>("fair_curve");
    choose_in_list(dialog->curve_choice, circle_);
    // A circle has no fairness measure, so the current value, the improvement and the recommended
    // iterations all give the same reason in place of a number.
    for (QLabel* label : {dialog->current_fairness_label, dialog->improvement_label,
                          dialog->recommended_iterations_label}) {
        EXPECT_EQ(label->text(), "n/a (B-spline curves only)");
    }
    // With no recommendation to go by, the iteration count reads 100.
    EXPECT_EQ(dialog->iterations_spin->value(), 100);
    // Fairing it is refused in the box the fairing names.
    const int kernel_before = kernel_curve_count();
    press(dialog->fair_button);
    EXPECT_TRUE(dialog->last_message().startsWith("Curve fairing failed:\n")) << dialog->last_message().toStdString();
    // A failure is shown in a real message box that is a child of the dialog, unlike success,
    // which goes through the callback recorded in informed_. The press returns while the box is
    // still open, so it can be read here and has to be closed at the end.
    const auto boxes = dialog->findChildren<QMessageBox*>();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0]->windowTitle(), "Fairing Failed");
    EXPECT_EQ(boxes[0]->text(), dialog->last_message());
    EXPECT_EQ(kernel_curve_count(), kernel_before);
    EXPECT_TRUE(informed_.empty());
    dismiss_boxes(dialog);
}

// The blend's shape is the kernel's own: its length, tolerance and options are shown disabled
// with the reason, and Help says the same.
TEST_F(AnalysisDialogsTest, TheBlendFormAndItsHelpSayWhatTheKernelDoesNotUse)
{
    auto* dialog = open<BlendCurvesDialog>("blend_curves");
    // The list type is spelled out because the pointers are of different widget classes, from
    // which no common element type could be deduced.
    for (QWidget* unused : std::initializer_list<QWidget*>{dialog->blend_length_spin, dialog->tolerance_spin,
                                                           dialog->symmetric_check, dialog->auto_extend_check}) {
        EXPECT_FALSE(unused->isEnabled());
        EXPECT_FALSE(unavailable_control::reason_of(unused).isEmpty());
    }
    // Help hands back its box while it is still open, so the text can be read directly and the box
    // is closed by the test.
    QMessageBox* help = dialog->show_help();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->windowTitle(), "Blend Curves Help");
    EXPECT_TRUE(help->text().startsWith("<h3>Blend Curves Help</h3>"));
    EXPECT_NE(help->text().indexOf("uses none of them"), -1);
    help->close();
    dialog->reject();
}

TEST_F(AnalysisDialogsTest, InformationShowsWhatTheKernelMeasures)
{
    // A null degree or an empty length means that the row does not check that value.
    struct Case {
        int* curve;
        const char* type;
        const char* degree;
        QString length;
        const char* start;
    };
    // The circle of radius 2 has length 4 times pi, shown as 12.566371, and its parameter interval
    // begins on the Y axis at (0, 2, 0), not on the X axis.
    const Case cases[] = {
        {&line_, "LineCurve", "n/a", QString::number(4.0, 'f', 6), "(0.0000, 0.0000, 0.0000)"},
        {&circle_, "CircleCurve", nullptr, QString::number(4.0 * std::numbers::pi, 'f', 6), "(0.0000, 2.0000, 0.0000)"},
        {&spline_, "BSplineCurve", "3", {}, "(-4.0000, -3.0000, 0.0000)"},
    };
    auto* dialog = open<CurveInfoDialog>("show_curve_information");
    // One dialog serves the three rows, so every choice has to replace the values of the curve
    // before it. The spline must stay last, because the checks after the loop read the values
    // still on display.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.type);
        choose_in_list(dialog->curve_choice, *row.curve);
        EXPECT_EQ(dialog->value_of("Type").toStdString(), row.type);
        if (row.degree != nullptr) {
            EXPECT_EQ(dialog->value_of("Degree").toStdString(), row.degree);
        }
        if (!row.length.isEmpty()) {
            EXPECT_EQ(dialog->value_of("Length").toStdString(), row.length.toStdString());
        }
        EXPECT_EQ(dialog->value_of("Start Point").toStdString(), row.start);
    }
    EXPECT_EQ(dialog->value_of("Control Points"), "7");
    // Knots number control points plus degree plus one: 7 + 3 + 1 = 11.
    EXPECT_EQ(dialog->value_of("Knots"), "11");
    EXPECT_EQ(dialog->value_of("Parameter Range"), "[0, 1]");
}

TEST_F(AnalysisDialogsTest, WithoutTheMainWindowNothingIsLeftInTheKernel)
{
    // A dialog made on its own lists the given records and reaches the kernel itself; with no
    // registry to take its result, the curve it made is deleted again.
    const EntityTable table{{circle_, VellaroSafeEntity("circle", circle_, "Wheel")}};
    // The dialog gets a pointer to the table. The table is declared first and locals are destroyed
    // in reverse order, so it outlives the dialog.
    OffsetCurveDialog dialog(nullptr, &table);
    // One curve is listed although the kernel holds three: the list follows the given table. The
    // ASSERT also guards the access to item 0 below.
    ASSERT_EQ(dialog.curve_choice->curve_handles, std::vector<int>{circle_});
    EXPECT_EQ(dialog.curve_choice->curve_list->item(0)->text().toStdString(),
              "Wheel (Handle: " + std::to_string(circle_) + ")");
    // Picking needs the main window's view. Without one the button leaves picking off and records
    // a refusal.
    press(dialog.curve_choice->pick_curve_button);
    EXPECT_FALSE(dialog.curve_choice->is_picking());
    EXPECT_FALSE(dialog.curve_choice->last_refusal().isEmpty());
    choose_in_list(dialog.curve_choice, circle_);
    const int kernel_before = kernel_curve_count();
    press(dialog.offset_button);
    EXPECT_TRUE(dialog.last_message().startsWith("Failed to create any offset curves")) << dialog.last_message().toStdString();
    EXPECT_EQ(kernel_curve_count(), kernel_before);
    // A replacing rebuild whose result cannot be registered keeps the original.
    const EntityTable splines{{spline_, VellaroSafeEntity("bspline_curve", spline_)}};
    // The count taken before the offset still serves here, since that run left the kernel as it
    // was.
    RebuildCurveDialog rebuild(nullptr, &splines);
    choose_in_list(rebuild.curve_choice, spline_);
    rebuild.mode_combo->setCurrentText("Knot Refinement");
    rebuild.keep_original_checkbox->setChecked(false);
    press(rebuild.rebuild_button);
    EXPECT_EQ(rebuild.last_message(), "The rebuilt curve could not be added to the model; nothing was changed");
    EXPECT_EQ(kernel_curve_count(), kernel_before);
    // Replacing means registering the new curve first and deleting the original after that. The
    // registration fails here, so the original must survive in both the kernel and the registry.
    EXPECT_TRUE(test_kernel().get_curve_info(spline_).has_value());
    EXPECT_TRUE(registry_->entities.contains(spline_));
}

} // namespace
