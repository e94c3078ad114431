// The boundary tool's whole workflow in the real window against the real kernel: select, extract,
// analyse, configure, apply; the result is measured on the surfaces with the kernel's own
// derivatives, independently of the tool.
#include "boundary_constraint_tool_support.h"

#include "boundary_visualization_tool/boundary_plot_view.h"

#include <QCheckBox>
#include <QRegularExpression>
#include <vtkActor2DCollection.h>
#include <vtkRenderer.h>
#include <QLabel>
#include <QComboBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTabWidget>

namespace {

using namespace boundary_tool_test;

// Runs the three tabs from selection to applied G1 constraints, then checks the result four ways:
// the surfaces measured by the kernel, the drawing and model tree, the log with the summary, and
// the state of the result buttons.
TEST_F(BoundaryConstraintWorkflow, G1ClosesATwentyDegreeCrease)
{
    const int constraint = registered(make_patch(flat_point), "bspline_surface");
    const int edit = registered(make_patch(inner_crease_point), "bspline_surface");
    const std::vector<Eigen::Vector3d> edge_before = edge_points(edit);
    // At the middle of the edge the cubic weights of j = 1 and j = 2 add up to 0.375 + 0.375 =
    // 0.75, so the slope across it is 3 * 0.75 * lift = 2.25 * lift = tan(20 degrees). Sample 5 of
    // the 11 falls on that middle, so the largest angle measured is 20 degrees and 19.9 leaves
    // room for rounding.
    ASSERT_GT(max_normal_angle(edit, constraint), 19.9);
    open_tool();
    analyse(edit, constraint);
    // The shared line x = 1 is row i = 0 of the edit net and row i = 3 of the flat net, hence the
    // minimum of u on one side and the maximum on the other.
    EXPECT_EQ(dialog->best_boundary_match->target_type, "U_MIN");
    EXPECT_EQ(dialog->best_boundary_match->neighbor_type, "U_MAX");
    dialog->g1_radio->setChecked(true);
    dialog->extract_constraints_btn->click();
    ASSERT_TRUE(dialog->extracted_constraints);
    EXPECT_GT(dialog->g1_tangents_table->rowCount(), 0);
    EXPECT_EQ(dialog->g2_curvatures_table->rowCount(), 0);
    // The click returns only when the run is over, because the run turns its own event loop inside
    // it. The checks below can therefore read the result without waiting.
    dialog->apply_constraints_btn->click();

    EXPECT_EQ(dialog->constraint_status_label->text(), "Status: ✅ Constraints applied successfully");
    EXPECT_LT(max_normal_angle(edit, constraint), 1.0) << log_text();
    const std::vector<Eigen::Vector3d> edge_after = edge_points(edit);
    // A clamped surface's edge depends on its first row of control points alone, so a tolerance of
    // 1e-12 in effect demands that the run leaves row 0 untouched.
    for (std::size_t k = 0; k < edge_before.size(); ++k) {
        EXPECT_LT((edge_after[k] - edge_before[k]).norm(), 1e-12) << "edge sample " << k;
    }
    expect_drawing_follows_kernel(edit);
    expect_listed_in_model_tree(edit);
    EXPECT_TRUE(logged("   • Boundary of the constraint surface: u_max"));
    EXPECT_TRUE(logged("   • Constraint level: G1"));
    const QString summary = dialog->constraint_results_area->toPlainText();
    EXPECT_TRUE(summary.contains("   • Success: True"));
    EXPECT_TRUE(summary.contains("   • Continuity Achieved: G1"));
    EXPECT_TRUE(summary.contains("   • Convergence Iterations: n/a")) << "the kernel reports no iteration count";
    EXPECT_TRUE(summary.endsWith("✅ Constraint application completed successfully!"));
    // A success gives the seam's figures as a failure does.
    const QRegularExpression seam(R"(• Along the Shared Boundary: gap ([0-9.e-]+), normal angle ([0-9.e-]+)°, )"
                                  R"(curvature difference [0-9.e+-]+ at (\d+) points)");
    const QRegularExpressionMatch figures = seam.match(summary);
    ASSERT_TRUE(figures.hasMatch()) << summary.toStdString();
    // The groups are the gap, the angle in degrees and the number of points measured. The
    // curvature difference is matched but not captured, so group 3 is the count and not a
    // curvature.
    EXPECT_LT(figures.captured(1).toDouble(), 1e-9);
    EXPECT_LT(figures.captured(2).toDouble(), 1.0);
    EXPECT_GT(figures.captured(3).toInt(), 0);
    EXPECT_EQ(dialog->success_indicator->text(), "✅ Success");
    EXPECT_TRUE(dialog->processing_time_label->text().startsWith("Processing Time: "));
    // The placeholder text passes the prefix check above as well, so this line is what proves that
    // a time was filled in.
    EXPECT_NE(dialog->processing_time_label->text(), "Processing Time: --");
    for (QPushButton* button :
         {dialog->export_results_btn, dialog->visualize_results_btn, dialog->validate_continuity_btn}) {
        EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
    }
    // The message box is modal and would hold up the click until someone answers it. The helper's
    // timer reads the box and accepts it. Had no box opened, both strings would be empty and the
    // title check would fail.
    const auto [title, text] = answering_box([this] { dialog->visualize_results_btn->click(); });
    EXPECT_EQ(title, "Visualization");
    EXPECT_TRUE(text.contains(QString("Surface %1 is redrawn").arg(edit))) << text.toStdString();
    EXPECT_TRUE(logged(QString("✅ Modified surface %1 refreshed in viewport and model explorer").arg(edit)));
}

// The tool's tabs number its steps its own way; its pages and its plot say so before anything is
// extracted.
TEST_F(BoundaryConstraintWorkflow, EveryStepIsHeadedInTheToolsOwnNumbering)
{
    registered(make_patch(flat_point), "bspline_surface");
    registered(make_patch(inner_crease_point), "bspline_surface");
    // SetUp switched the step widgets off. The default is put back before open_tool builds the
    // dialog, so the headings examined here include those of the step widgets.
    step_widgets::offered() = {};
    open_tool();
    QStringList headings;
    // The search goes by object name through the whole widget tree, so titles on pages that are
    // not in front are found too.
    for (const QLabel* title : dialog->findChildren<QLabel*>("instructions_title")) {
        headings << title->text();
    }
    EXPECT_TRUE(headings.contains("Step 2: Configure Constraints")) << headings.join(", ").toStdString();
    EXPECT_FALSE(headings.contains("Step 3: Configure Constraints"));
    // Tab indices start at 0, so index 1 is the second tab and must agree with the "Step 2"
    // heading.
    EXPECT_EQ(dialog->tab_widget->tabText(1), "2. Configure");
    EXPECT_GT(dialog->canvas->renderer()->GetActors2D()->GetNumberOfItems(), 0) << "the empty plot says what fills it";
}

// The pair starts out tangent, so only the curvature is left to correct. The run must do that
// without spoiling the tangents or moving the edge.
TEST_F(BoundaryConstraintWorkflow, G2EvensOutACurvatureJump)
{
    const int constraint = registered(make_patch(flat_point), "bspline_surface");
    const int edit = registered(make_patch(inner_bump_point), "bspline_surface");
    // The first derivative across the edge is 3 * (row 1 - row 0). The bump sits in row 2 and does
    // not enter it, so the normals agree up to rounding.
    ASSERT_LT(max_normal_angle(edit, constraint), 1e-9) << "the tangents match from the start";
    // The second derivative at the middle of the edge is 6 * 0.75 * 0.25 = 1.125, and x advances
    // at unit speed, so the curvature there is 1.125, well above the limit.
    ASSERT_GT(max_cross_curvature(edit), 0.9);
    const std::vector<Eigen::Vector3d> edge_before = edge_points(edit);
    open_tool();
    analyse(edit, constraint);
    // The test never touches the level buttons: G2 has to be the level already chosen when the
    // tool opens.
    ASSERT_TRUE(dialog->g2_radio->isChecked());
    dialog->extract_constraints_btn->click();
    EXPECT_GT(dialog->g2_curvatures_table->rowCount(), 0);
    dialog->apply_constraints_btn->click();

    EXPECT_EQ(dialog->constraint_status_label->text(), "Status: ✅ Constraints applied successfully") << log_text();
    EXPECT_LT(max_normal_angle(edit, constraint), 1.0);
    // The neighbour is a plane with curvature 0, so matching it means bringing the edit surface's
    // own curvature down to about 0. That is why the constraint surface is not needed in this
    // measurement.
    EXPECT_LT(max_cross_curvature(edit), 0.01);
    const std::vector<Eigen::Vector3d> edge_after = edge_points(edit);
    for (std::size_t k = 0; k < edge_before.size(); ++k) {
        EXPECT_LT((edge_after[k] - edge_before[k]).norm(), 1e-12) << "edge sample " << k;
    }
    expect_drawing_follows_kernel(edit);
    EXPECT_TRUE(dialog->constraint_results_area->toPlainText().contains("   • Continuity Achieved: G2"));
}

// Uses the default crease patch, which is tilted as a whole. Its row 1 lies at z = sin(20 degrees)
// / 3, about 0.114, even at j = 0 and j = 3. Those two points shape the side edges, so the crease
// cannot be closed at the corners without moving the sides.
TEST_F(BoundaryConstraintWorkflow, RunReportedAsFailedPutsEveryControlPointBack)
{
    const int edit = configure_g1_on_crease();
    const PointRows before = net_of(edit);
    // configure_g1_on_crease returns a value and so can only use EXPECT, which lets the test go
    // on. This ASSERT stops it before the optional is dereferenced below.
    ASSERT_TRUE(dialog->extracted_constraints);
    // A run put back exactly changes nothing the document holds: the registry hears of no change.
    QSignalSpy changed(window_->entity_lifecycle_manager.get(), &EntityLifecycleManager::properties_updated);
    // Two samples hold the corners only: the kernel moves the net, and the surface as written back
    // is judged on the whole boundary and its sides (here it moved its edges), so the run fails.
    dialog->extracted_constraints->erase(dialog->extracted_constraints->begin() + 2, dialog->extracted_constraints->end());
    dialog->apply_constraints_btn->click();

    // Shows that the run worked from the shortened list and did not extract the samples again.
    EXPECT_TRUE(logged("   • Samples along it: 2"));
    EXPECT_TRUE(logged("✅ REAL CONSTRAINT SYSTEM: Successfully applied G1 constraints")) << "the kernel moved the net";
    EXPECT_TRUE(logged(") - judged failed")) << log_text();
    // Why it failed is in the visible result, with the figures measured along the boundary.
    const QString status = dialog->constraint_status_label->text();
    EXPECT_TRUE(status.startsWith("Status: ❌ Constraint application failed: ")) << status.toStdString();
    EXPECT_TRUE(status.endsWith(" - judged failed")) << status.toStdString();
    // Compared without a tolerance: the old net has to be written back as it was, not reached by
    // undoing the move numerically.
    EXPECT_EQ(net_of(edit), before) << "every control point back, exactly";
    // The kernel's line checked above reads "Successfully applied", in the other word order, so it
    // does not match this phrase. What is ruled out is the tool's own message of success.
    EXPECT_FALSE(logged("applied successfully"));
    const QString summary = dialog->constraint_results_area->toPlainText();
    EXPECT_TRUE(summary.contains("   • Success: False"));
    EXPECT_TRUE(summary.contains("   • Residual Error: n/a")) << "no figure was measured on a kept result";
    EXPECT_TRUE(summary.contains("   • Constraint Satisfaction: not met as measured (the kernel reported "))
        << summary.toStdString();
    EXPECT_TRUE(summary.contains("   • Why It Failed: ")) << summary.toStdString();
    EXPECT_TRUE(summary.contains(" - judged failed")) << summary.toStdString();
    EXPECT_TRUE(summary.contains("restored: every control point as before"));
    // The spy was created after the surfaces were registered and analysed, so it counts changes
    // from the run alone.
    EXPECT_EQ(changed.count(), 0) << "the document would ask to save a model nothing changed";
    EXPECT_FALSE(summary.contains("successfully"));
    EXPECT_EQ(dialog->success_indicator->text(), "❌ Failed");
    expect_drawing_follows_kernel(edit);
}

// A dry run goes through the whole run and its measurement, then puts the net back: the model,
// the drawing and the document's unsaved state stay as they were. The strategy box, which no run
// reads, says so and cannot be changed.
TEST_F(BoundaryConstraintWorkflow, DryRunMeasuresTheJoinAndChangesNothing)
{
    // This crease can be closed without moving an edge, so the run is judged a success and the dry
    // run is the reason the net goes back.
    const int edit = configure_g1_on_crease(inner_crease_point);
    ASSERT_TRUE(dialog->extracted_constraints);
    const int constraint = dialog->best_boundary_match->neighbor_surface;
    const PointRows before = net_of(edit);
    // Any change of an entity reaches the registry's signals, which mark the document unsaved.
    QSignalSpy changed(window_->entity_lifecycle_manager.get(), &EntityLifecycleManager::properties_updated);
    EXPECT_FALSE(dialog->application_strategy->isEnabled());
    EXPECT_TRUE(dialog->application_strategy->toolTip().startsWith("No effect"));
    // The box is ticked by a mouse event and not by setChecked, so the page that holds it is
    // brought to the front first.
    dialog->tab_widget->setCurrentIndex(dialog->tab_widget->count() - 1);
    QTest::mouseClick(dialog->dry_run_checkbox, Qt::LeftButton);
    // A mouse event can miss the clickable part of a checkbox. Without the tick the next click
    // would start a run that keeps its result.
    ASSERT_TRUE(dialog->dry_run_checkbox->isChecked());
    dialog->apply_constraints_btn->click();

    EXPECT_TRUE(logged("✅ REAL CONSTRAINT SYSTEM: Successfully applied G1 constraints")) << log_text();
    EXPECT_EQ(dialog->constraint_status_label->text().toStdString(),
              "Status: 🔍 Dry run - the constraints can be met; nothing changed")
        << log_text();
    EXPECT_GT(max_normal_angle(edit, constraint), 19.9) << "the crease is still there";
    EXPECT_EQ(net_of(edit), before) << "every control point back, exactly";
    EXPECT_EQ(changed.count(), 0) << "the registry was told of a change";
    const QString summary = dialog->constraint_results_area->toPlainText();
    // This level describes the joined surface as measured during the run, before the net was put
    // back. The surface in the model still has its crease, as checked above.
    EXPECT_TRUE(summary.contains("   • Continuity Achieved: G1")) << summary.toStdString();
    EXPECT_TRUE(summary.contains("Dry run: edit surface " + QString::number(edit) + " kept every control point"));
    EXPECT_TRUE(summary.endsWith("nothing in the model changed."));
    expect_drawing_follows_kernel(edit);
}

TEST_F(BoundaryConstraintWorkflow, CancelLeavesTheSurfaceAsItWas)
{
    const int edit = configure_g1_on_crease();
    const PointRows before = net_of(edit);
    dialog->progress_delay_ms = 0;
    // Delivered inside the run's event loop, before the worker's end is.
    QMetaObject::invokeMethod(
        dialog.get(),
        [this] {
            // Proves that the cancel arrives in the middle of a run. The call is queued before the
            // apply click and is delivered once the run starts handling events.
            EXPECT_TRUE(dialog->application_running());
            dialog->cancel_application_btn->click();
        },
        Qt::QueuedConnection);
    dialog->apply_constraints_btn->click();

    EXPECT_FALSE(dialog->application_running());
    EXPECT_EQ(net_of(edit), before);
    EXPECT_EQ(dialog->constraint_status_label->text(), "Status: ⚠️ Constraint application cancelled");
    EXPECT_EQ(dialog->success_indicator->text(), "⚠️ Cancelled");
    EXPECT_TRUE(dialog->constraint_results_area->toPlainText().contains("   • Continuity Achieved: Cancelled"));
    // After a cancel the tool must be ready for another run, with the apply button usable and the
    // cancel button gone.
    EXPECT_TRUE(dialog->apply_constraints_btn->isEnabled());
    EXPECT_FALSE(dialog->cancel_application_btn->isVisible());
}

TEST_F(BoundaryConstraintWorkflow, KernelWithoutTheWorkflowChangesNothing)
{
    const int constraint = registered(make_patch(flat_point), "bspline_surface");
    const int edit = registered(make_patch(crease_point), "bspline_surface");
    const PointRows before = net_of(edit);
    // A library path that does not exist gives a wrapper without a kernel. The surfaces live in
    // the test kernel, so net_of can still read them afterwards.
    SafeTolvane no_kernel({"/nonexistent/libtolvane.so"});
    BoundaryVisualizationDialog tool(no_kernel);
    // The match is filled in by hand with the same edges the analysis finds for this pair, so the
    // run gets past the choice of boundaries and stops at the kernel.
    DetectedBoundaryMatch match;
    match.target_surface = edit;
    match.neighbor_surface = constraint;
    match.target_type = "U_MIN";
    match.neighbor_type = "U_MAX";
    tool.best_boundary_match = match;
    tool.apply_constraints();

    EXPECT_EQ(tool.constraint_status_label->text(), "Status: ❌ Constraint system not available");
    EXPECT_TRUE(tool.constraint_results_area->toPlainText().contains("not available"));
    EXPECT_FALSE(tool.results_area->toPlainText().contains("successfully"));
    // The word stem, compared without regard to case, covers "simulated" and "Simulation" alike:
    // the tool must not present a made-up result in place of a solved one.
    EXPECT_FALSE(tool.results_area->toPlainText().contains("simulat", Qt::CaseInsensitive));
    EXPECT_EQ(net_of(edit), before);
}

} // namespace

namespace {

using namespace boundary_tool_test;

// The extract button of Tab 2 is never pressed, so the run has no stored constraints and takes its
// solver settings from Tab 3.
TEST_F(BoundaryConstraintWorkflow, WithoutTab2ConstraintsTheConstraintSystemSolvesWithTab3Settings)
{
    const int constraint = registered(make_patch(flat_point), "bspline_surface");
    const int edit = registered(make_patch(crease_point), "bspline_surface");
    const PointRows before = net_of(edit);
    const std::vector<Eigen::Vector3d> edge_before = edge_points(edit);
    open_tool();
    analyse(edit, constraint);
    dialog->g1_radio->setChecked(true);
    dialog->lm_radio->setChecked(true);
    dialog->max_iterations_spinbox->setValue(40);
    dialog->apply_constraints_btn->click();

    EXPECT_TRUE(logged("❌ No Tab 2 constraints found in widget or dialog storage!"));
    // The method and the 40 iterations come from the two controls set above. The tolerance and the
    // weights are the values the tool starts with.
    EXPECT_TRUE(logged("📊 Constraint system solver: SolverMethod.LEVENBERG_MARQUARDT, tolerance 1e-06, at most 40 "
                       "iterations, weights 0.8/0.2"));
    // Whatever the solver reached, the edge stays where it was: a result that moves it is refused
    // and the net put back.
    if (dialog->success_indicator->text() == "✅ Success") {
        EXPECT_LT(max_normal_angle(edit, constraint), 1.0);
        const std::vector<Eigen::Vector3d> edge_after = edge_points(edit);
        for (std::size_t k = 0; k < edge_before.size(); ++k) {
            EXPECT_LT((edge_after[k] - edge_before[k]).norm(), 1e-3) << "edge sample " << k;
        }
    } else {
        // Success and failure are both accepted, but no third outcome such as a cancelled run.
        // After a failure the net must equal the old one exactly.
        EXPECT_EQ(dialog->success_indicator->text(), "❌ Failed") << log_text();
        EXPECT_EQ(net_of(edit), before);
    }
}

} // namespace
