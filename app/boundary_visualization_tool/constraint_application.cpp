// Tab 4's "🚀 Apply G1/G2 Constraints": the surfaces and settings of the earlier tabs, the run on
// a worker thread (the kernel's constraint workflow, or the constraint system's own pipeline when
// Tab 2 extracted nothing), and its end: the edit surface redrawn when the run succeeded, or put
// back exactly as it was read before the run when it failed or was cancelled.
#include "boundary_visualization_tool/constraint_application.h"

#include "binding/safe_tolvane.h"
#include "boundary_visualization_tool/boundary_visualization_dialog.h"
#include "boundary_visualization_tool/tool_widgets.h"
#include "boundary_visualization_tool/step_widgets.h"
#include "constraint_system/core/surface_constraint_system.h"
#include "core/application.h"
#include "support/guarded.h"
#include "support/text_format.h"
#include "entities/entity_lifecycle_manager.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <limits>

namespace {

using tool_widgets::handle_list_text;

using constraint_system::ConstraintLevel;
using constraint_system::G1G2Constraint;
using constraint_system::SurfaceType;
using text_format::format_fixed;
using text_format::format_real;

// Percentage on a 0 to 100 scale, compared with the satisfaction figure in the kernel's answer.
// The comparison is a strict less-than, so exactly 80.0 passes and 79.9 fails. The failure message
// beside that comparison spells the number out as text, so the two have to change together.
constexpr double satisfaction_threshold = 80.0;

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char holding a non-ASCII byte can have.
std::string lower_case(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Looks for key words anywhere in the lower-cased type name, and the first match in the order
// below wins. For example "N-Sided Patch" becomes "n-sided patch" and gives NSIDED, while an empty
// or unknown name falls through to BSPLINE.
SurfaceType surface_type_of(const std::string& kernel_type)
{
    const std::string type = lower_case(kernel_type);
    const auto has = [&](const char* word) { return type.find(word) != std::string::npos; };
    if (has("coons")) {
        return SurfaceType::COONS;
    }
    if (has("gordon")) {
        return SurfaceType::GORDON;
    }
    if (has("nsided") || has("n-sided")) {
        return SurfaceType::NSIDED;
    }
    return SurfaceType::BSPLINE;
}

std::string optional_text(const std::optional<int>& value) { return value ? std::to_string(*value) : "n/a"; }

// Puts the edit surface back as the snapshot holds it: all control points or none.
std::string restore_net(SafeTolvane& kernel, const constraint_system::LoadedSurface& snapshot)
{
    // Nothing is written when the control points already equal the snapshot exactly, so an
    // untouched surface stays untouched. When the current surface cannot be read, the snapshot
    // itself stands in as the surface to write to. An empty string means the net is as before;
    // otherwise the text is the reason the write failed.
    const constraint_system::SurfaceLoad current = constraint_system::load_surface(kernel, snapshot.handle);
    if (current.surface && current.surface->control_points == snapshot.control_points) {
        return {};
    }
    return constraint_system::write_control_net(kernel, current.surface ? *current.surface : snapshot,
                                                snapshot.control_points);
}

} // namespace

// Builds the results text from the record alone, without asking the kernel or the dialog. Optional
// values that are absent either read "n/a" or have their line left out, so a record from a failed
// run can be passed as it is.
std::string application_summary(const ApplicationRecord& record)
{
    std::string residual = "n/a";
    // An infinite residual is written as "inf" and an absent one as "n/a"; a finite one gets six
    // decimals, so 0.00123 reads 0.001230.
    if (record.residual_error) {
        residual = std::isinf(*record.residual_error) ? "inf" : format_fixed(*record.residual_error, 6);
    }
    std::string text = std::string(record.success ? "✅" : "❌") + " G1/G2 Constraint Application Results:\n\n" +
                       "🎯 Configuration:\n" + "   • Edit Surface (modified): " + std::to_string(record.edit_surface) +
                       "\n   • Constrained Surface (reference): " + handle_list_text(record.neighbors) +
                       "\n   • Constraint Level: " + record.constraint_level +
                       "\n   • Solver Method: " + record.solver_method + "\n\n📊 Results:\n" +
                       "   • Success: " + text_format::format_bool(record.success) +
                       "\n   • Continuity Achieved: " + record.continuity_achieved +
                       "\n   • Convergence Iterations: " + optional_text(record.convergence_iterations) +
                       "\n   • Residual Error: " + residual +
                       "\n   • Processing Time: " + format_fixed(record.processing_time, 1) + " seconds";
    // The figure is present only if the kernel reported a successful application. A run that then
    // failed the measurement with a figure of 92 reads "not met as measured (the kernel reported
    // 92.0%)", whereas a cancelled run shows the plain figure.
    if (record.satisfaction_percentage) {
        const std::string figure = format_fixed(*record.satisfaction_percentage, 1) + "%";
        // The kernel's figure is its own claim: a join measured as failed is not met, whatever it says.
        text += record.success || record.cancelled
                    ? "\n   • Constraint Satisfaction: " + figure
                    : "\n   • Constraint Satisfaction: not met as measured (the kernel reported " + figure + ")";
    }
    if (!record.failure_reason.empty()) {
        text += "\n   • Why It Failed: " + record.failure_reason;
    }
    if (record.continuity) {
        const constraint_system::ContinuityReport& seam = *record.continuity;
        text += "\n   • Along the Shared Boundary: gap " + format_real(seam.g0_max_deviation) + ", normal angle " +
                format_real(seam.g1_max_angle_error) + "°, curvature difference " +
                format_real(seam.g2_max_curvature_error) + " at " + std::to_string(seam.analysis_points.size()) +
                " points";
        text += "\n   • Quality Score: " + format_real(seam.overall_quality_score);
    }
    if (!record.surface_note.empty()) {
        text += "\n   • " + record.surface_note;
    }
    text += "\n\n";
    // The dry run is tested first because its closing line differs even on success: the net is put
    // back after a dry run, so the ordinary success text would wrongly suggest a changed model.
    if (record.dry_run) {
        text += std::string(record.success ? "🔍 Dry run: the constraints can be met as measured above"
                                           : "🔍 Dry run: the constraints could not be met") +
                " - the edit surface is as it was before the run; nothing in the model changed.";
    } else if (record.success) {
        text += "✅ Constraint application completed successfully!";
    } else if (record.cancelled) {
        text += "⚠️ Constraint application cancelled - the edit surface is as it was before the run.";
    } else {
        text += "❌ Constraint application failed - the edit surface is as it was before the run.";
    }
    return text;
}

// The pointers are tested before the library is queried, so a dialog without a binding or without
// a loaded library simply answers false. Both kernel functions must be present; one of the two is
// not enough.
bool BoundaryVisualizationDialog::constraint_system_available() const
{
    return tolvane != nullptr && tolvane->library() != nullptr &&
           tolvane->library()->has("apply_complete_surface_constraints") &&
           tolvane->library()->has("validate_constraint_satisfaction");
}

// Gathers the records extracted in Tab 2, preferring the widget's list and falling back to the
// copy stored in the dialog. An error while reading the widget is logged and treated like an empty
// list, so the stored copy still gets its turn. An empty result is meaningful to
// apply_constraints: it sends the run through the constraint system's own pipeline instead of the
// kernel workflow.
std::vector<G1G2Constraint> BoundaryVisualizationDialog::tab2_constraints()
{
    if (constraint_config_widget != nullptr) {
        std::vector<G1G2Constraint> listed;
        guarded::run_guarded_void(
            [&] { listed = step_widgets::extracted_constraints_of(constraint_config_widget); },
            [&](const std::string& error) { log_result("⚠️ Could not get Tab 2 widget constraints: " + error); });
        if (!listed.empty()) {
            log_result("✅ Retrieved " + std::to_string(listed.size()) + " constraints from Tab 2 widget");
            return listed;
        }
    }
    if (extracted_constraints && !extracted_constraints->empty()) {
        log_result("✅ Retrieved " + std::to_string(extracted_constraints->size()) +
                   " constraints from dialog storage");
        return *extracted_constraints;
    }
    log_result("❌ No Tab 2 constraints found in widget or dialog storage!");
    return {};
}

// Runs in four stages: choose surfaces and settings, read the state needed to undo and to judge
// the run, do the work on a worker thread while a local event loop keeps the dialog responsive,
// then turn the run into a record and show it. The early returns all happen before active_run_ is
// set and before any control is disabled, so they have nothing to clean up. Success has to survive
// both the solving step and the later measurement of the written surface.
void BoundaryVisualizationDialog::apply_constraints()
{
    // The local event loop further down still delivers clicks and other events, so this method
    // could be entered again while a run is in progress; the second call leaves here.
    if (application_running()) {
        return;
    }
    log_result("⚙️ Starting G1/G2 constraint application...");
    constraint_status_label->setText("Status: Applying constraints...");

    std::optional<int> edit_surface;
    std::optional<int> constrained_surface;
    const std::optional<DetectedBoundaryMatch> best = best_boundary_match;
    // A detected best match decides both the surfaces and the direction, whatever is currently
    // selected in the lists: its target is modified and its neighbour is only the reference.
    // Without a match the selected target is edited against the first selected neighbour, and
    // further selected neighbours take no part.
    if (best) {
        edit_surface = best->target_surface;
        constrained_surface = best->neighbor_surface;
        log_result("🎯 CORRECT CONSTRAINT DIRECTION:");
        log_result("   • Edit Surface (to modify): " + std::to_string(*edit_surface));
        log_result("   • Constrained Surface (reference): " + std::to_string(*constrained_surface));
    } else {
        edit_surface = get_selected_target_surface();
        const std::vector<int> selected = get_selected_neighbor_surfaces();
        if (!selected.empty()) {
            constrained_surface = selected.front();
        }
        const auto text = [](const std::optional<int>& h) { return h ? std::to_string(*h) : std::string("None"); };
        log_result("⚠️ Using UI selection: edit=" + text(edit_surface) + ", constrained=" + text(constrained_surface));
    }
    // Handles of zero or below count as missing, just like an absent selection. Past this point
    // both optionals hold a value and can be dereferenced.
    if (!edit_surface || *edit_surface <= 0 || !constrained_surface || *constrained_surface <= 0) {
        QMessageBox::warning(this, "Missing Data", "Need both Edit Surface and Constrained Surface from Tab 1");
        constraint_status_label->setText("Status: Error - Missing surface data");
        return;
    }
    const int edit = *edit_surface;
    const int constrained = *constrained_surface;
    const std::vector<int> neighbors{constrained};
    std::string level = chosen_constraint_level();
    const std::string solver = chosen_solver_text();
    log_result("⚙️ Target: " + std::to_string(edit) + ", Neighbors: " + handle_list_text(neighbors));
    log_result("⚙️ Constraint Level: " + level);
    log_result("⚙️ Solver: " + solver);
    const std::string distance = best ? format_fixed(best->average_distance, 6) : std::string();
    if (best) {
        log_result("🎯 Using BEST boundary match from Phase 1:");
        log_result("   • Surface " + std::to_string(best->target_surface) + " ↔ " +
                   std::to_string(best->neighbor_surface));
        log_result("   • Boundaries: " + best->target_type + " ↔ " + best->neighbor_type);
        log_result("   • Distance: " + distance);
        // The rating is only logged and does not stop the run. An average distance of 0.008 reads
        // EXCELLENT, 0.03 reads VERY GOOD, and 0.2 gets the FAIR line; both limits are inclusive.
        if (best->average_distance <= 0.05) {
            log_result(std::string("   • Quality: ") + (best->average_distance <= 0.01 ? "EXCELLENT" : "VERY GOOD") +
                       " - Ideal for constraints ✅");
        } else {
            log_result("   • Quality: FAIR - May need tolerance adjustment ⚠️");
        }
    } else {
        log_result("⚠️ No best boundary match available - using auto-detection");
    }
    // The steady clock is not affected by changes to the system time. It starts after the surface
    // choice has been checked and is read again after a possible restore, so the reported time
    // covers preparation, solving, measuring and putting the net back.
    const auto start = std::chrono::steady_clock::now();

    ApplicationRecord record;
    record.dry_run = dry_run_checkbox != nullptr && dry_run_checkbox->isChecked();
    record.edit_surface = edit;
    record.neighbors = neighbors;
    record.solver_method = solver;
    if (!constraint_system_available()) {
        // Nothing is simulated: without the kernel's workflow nothing is applied and nothing changes.
        log_result("❌ Constraint system not available: the kernel library offers no constraint workflow - "
                   "nothing was changed");
        constraint_status_label->setText("Status: ❌ Constraint system not available");
        constraint_results_area->setPlainText(
            QString("❌ Constraint system not available.\n\nThe kernel library offers no constraint workflow, so no "
                    "constraints were applied and Surface %1 was not changed.")
                .arg(edit));
        success_indicator->setText("❌ Not available");
        return;
    }

    SurfaceType surface_type = SurfaceType::BSPLINE;
    std::string kernel_type = "bspline";
    // Both an absent answer and an empty type name end as BSPLINE, so an unknown type never stops
    // the run. The enum value serves the constraint system's pipeline; the kernel route asks for
    // the type again and passes on the kernel's own name.
    if (const auto info = tolvane->get_surface_info(edit)) {
        kernel_type = info->type.empty() ? "bspline" : info->type;
        surface_type = surface_type_of(kernel_type);
        log_result("🔍 Detected surface type: " + constraint_system::to_text(surface_type) + " for target surface " +
                   std::to_string(edit));
    } else {
        log_result("⚠️ Could not detect surface type for " + std::to_string(edit) + ", using BSPLINE default");
    }

    // The net before the run: what a failed or cancelled run puts back.
    const constraint_system::SurfaceLoad snapshot = constraint_system::load_surface(*tolvane, edit);
    // The snapshot is a precondition for everything that follows: restore_net needs it after a
    // failure, a cancellation or a dry run, so without it the run must not start.
    if (!snapshot.surface) {
        log_result("❌ Surface " + std::to_string(edit) + " refused: its control net cannot be read (" +
                   snapshot.error + "), so it could not be put back after a failed run - nothing was changed");
        constraint_status_label->setText("Status: ❌ Constraint application refused");
        constraint_results_area->setPlainText(QString::fromStdString(
            "❌ Constraint application refused: the control net of Surface " + std::to_string(edit) +
            " cannot be read (" + snapshot.error + "). Nothing was changed."));
        return;
    }

    // The edit surface's sides before the run: a result that moves any of them is no join.
    std::vector<Eigen::Vector3d> sides_before;
    try {
        // These points have to be taken before the worker starts, because afterwards the surface
        // may already have been rewritten and there would be nothing to compare the edges with.
        // written_join_holds receives them for its judgement.
        sides_before = constraint_system::side_points(*tolvane, edit, constraint_system::judged_side_samples);
    } catch (...) {
        log_result("❌ Surface " + std::to_string(edit) + " refused: its sides cannot be measured (" +
                   guarded::current_exception_text() + ") - nothing was changed");
        constraint_status_label->setText("Status: ❌ Constraint application refused");
        return;
    }

    // The Tab 2 records, the sample count and the solver parameters are collected here, before the
    // worker starts, and the worker uses these locals. Qt widgets may be used only from the GUI
    // thread, so reading such choices inside the worker would break that rule.
    const std::vector<G1G2Constraint> tab2 = tab2_constraints();
    if (level == "G2") {
        log_result("🔍 Checking G2 constraint data availability...");
        // Missing curvature records lead only to a notice. The level stays G2, and the result is
        // still judged at G2.
        const bool g2_data = std::any_of(tab2.begin(), tab2.end(),
                                         [](const G1G2Constraint& c) { return c.has_g2_constraints(); });
        if (!g2_data) {
            log_result("⚠️ No G2 curvature constraints were extracted in Tab 2 - the curvature targets come from "
                       "the constrained surface itself");
        }
    }
    // The kernel samples the constraint surface's side; the edit surface's matched side lies on it.
    const std::string side = best ? lower_case(best->neighbor_type) : "auto";
    // The count is worked out once from the full Tab 2 list and is kept even if the G1 fallback
    // later runs with fewer records. The records themselves are not handed to the kernel; they
    // affect its route through this count, through their number in the log, and through the list
    // being empty or not.
    const int samples = kernel_sample_count(tab2);
    constraint_system::SolverParameters solver_params = chosen_solver_parameters();
    log_result("🎯 Applying " + level + " constraints along the best boundary match only");
    if (best) {
        log_result("   → Target: Surface " + std::to_string(best->target_surface) + ", Boundary " + best->target_type);
        log_result("   → Neighbor: Surface " + std::to_string(best->neighbor_surface) + ", Boundary " +
                   best->neighbor_type);
        log_result("   → Quality: Distance " + distance);
    }

    // Collects what the worker finds out. The level is stored here as well as in the local
    // variable because the fallback may lower it, and the later measurement and the record must
    // use the level that was really applied.
    ApplicationRun run;
    run.constraint_level = level;
    // Makes one try at the given level and tells whether it succeeded. A non-empty record list
    // selects the kernel workflow, an empty one the constraint system's pipeline. The kernel route
    // turns its exceptions into false, while an exception from the pipeline leaves this lambda and
    // is handled by the caller.
    const auto attempt = [&, this](const std::string& attempt_level, const std::vector<G1G2Constraint>& records) {
        const ConstraintLevel level_value = attempt_level == "G2" ? ConstraintLevel::G2 : ConstraintLevel::G1;
        if (!records.empty()) {
            log_result("🚀 Applying constraints through the kernel's constraint workflow");
            // Only the presence of a value matters here, not its content. If the load fails, the
            // short-circuit keeps the kernel from being asked to modify the surface.
            return _load_real_surface(edit).has_value() &&
                   _apply_real_constraints_via_tolvane(edit, constrained, records.size(), attempt_level, side,
                                                       samples);
        }
        log_result("⚠️ No Tab 2 constraints available - the constraint system detects the boundaries itself");
        constraint_system::SurfaceConstraintSystem system(tolvane);
        system.set_solver_parameters(solver_params);
        log_result("📊 Constraint system solver: " + constraint_system::to_text(solver_params.method) +
                   ", tolerance " + format_real(solver_params.convergence_tolerance) + ", at most " +
                   std::to_string(solver_params.max_iterations) + " iterations, weights " +
                   format_real(solver_params.constraint_weight) + "/" + format_real(solver_params.smoothness_weight));
        if (!system.apply_constraints(edit, surface_type, neighbors, level_value, true)) {
            const std::string& reason = system.last_application.outcome.message;
            note_run_failure("The constraint system could not solve the constraints" +
                             (reason.empty() ? std::string() : ": " + reason));
            return false;
        }
        // The statistics are treated as optional: a missing section, a wrong shape or a
        // non-integer count leaves the iteration number alone instead of failing a run that has
        // solved. Only this route fills the number in, as the kernel route has no such count to
        // give.
        const Json info = system.get_optimization_statistics().value("constraint_solver_info", Json::object());
        if (info.is_object() && info.contains("iterations") && info["iterations"].is_number_integer()) {
            run.convergence_iterations = info["iterations"].get<int>();
        }
        // The pipeline may move a surface's boundary rows: the result counts only when the surfaces
        // still share their boundary and meet there at the level asked for.
        const constraint_system::ContinuityReport report = shared_boundary_continuity(edit, neighbors, level_value);
        // An empty list of analysis points means no shared boundary was found to measure. It has
        // to be tested explicitly, so that a join that was not measured cannot pass on its flags
        // alone.
        const bool met = !report.analysis_points.empty() &&
                         (level_value == ConstraintLevel::G2 ? report.passes_g2 : report.passes_g1);
        if (!met) {
            note_run_failure(report.analysis_points.empty()
                           ? "The constraint system's result no longer shares a boundary with Surface " +
                                 std::to_string(constrained) + " - judged failed"
                           : "The constraint system's result does not meet " + attempt_level +
                                 " along the shared boundary (gap " + format_real(report.g0_max_deviation) +
                                 ", angle " + format_real(report.g1_max_angle_error) + "°, curvature difference " +
                                 format_real(report.g2_max_curvature_error) + ") - judged failed");
        }
        return met;
    };
    // This body runs on the worker thread and captures the locals by reference. That holds because
    // apply_constraints does not leave its scope until the worker has finished and been waited
    // for.
    const auto work = [&, this] {
        try {
            run.success = attempt(level, tab2);
        } catch (...) {
            note_run_failure("Constraint application error: " + guarded::current_exception_text());
            // The fallback is reached only through an exception at G2 with no cancellation
            // requested. An attempt that merely returns false is final and is not retried at the
            // lower level.
            if (level == "G2" && !run.cancel_requested) {
                log_result("🔄 G2 failed - trying G1 fallback using SAME Tab 1 & 2 data");
                run.constraint_level = "G1";
                // Drops the G2 records for the G1 retry. With levels G1, G1, G2 two records
                // remain; with G2 alone the filtered list is empty and the full list is used
                // instead, since an empty list would switch the retry from the kernel workflow to
                // the pipeline.
                std::vector<G1G2Constraint> g1;
                std::copy_if(tab2.begin(), tab2.end(), std::back_inserter(g1),
                             [](const G1G2Constraint& c) { return c.level != ConstraintLevel::G2; });
                run.success = guarded::run_guarded<bool>(
                    [&] { return attempt("G1", g1.empty() ? tab2 : g1); },
                    [&](const std::string& error) { log_result("❌ G1 fallback also failed: " + error); }, false);
                if (run.success) {
                    log_result("✅ G1 fallback with Tab 1 & 2 data succeeded!");
                }
            }
        }
        // Neither the kernel's claim nor the pipeline's own check settles the outcome: the surface
        // as written is measured once more, at the level that was applied, so a G1 fallback is
        // judged as G1. A cancelled run skips this, because its result is thrown away anyway.
        if (run.success && !run.cancel_requested) {
            run.success = written_join_holds(edit, neighbors, run.constraint_level, sides_before);
        }
        if (run.success && !run.cancel_requested) {
            // This measurement is for the report only and does not alter success. Without analysis
            // points no continuity is stored, and the summary then leaves out its lines about the
            // shared boundary.
            const constraint_system::ContinuityReport report = shared_boundary_continuity(
                edit, neighbors, run.constraint_level == "G2" ? ConstraintLevel::G2 : ConstraintLevel::G1);
            if (!report.analysis_points.empty()) {
                run.continuity = report;
            }
        }
    };

    // Publishes the run to the other methods: cancel_application sets its flag, note_run_failure
    // stores a reason and _apply_real_constraints_via_tolvane stores the kernel's answer. It
    // points at a local variable, so it must be cleared before this method returns.
    active_run_ = &run;
    {
        QThread* worker = QThread::create(work);
        QEventLoop loop;
        QTimer reveal;
        reveal.setSingleShot(true);
        // The progress bar and the cancel button appear only if the run outlasts the delay, so a
        // quick run does not make them flicker.
        connect(&reveal, &QTimer::timeout, this, [this] {
            application_progress->setVisible(true);
            cancel_application_btn->setVisible(true);
        });
        // The connection is queued on purpose. If the worker finishes before loop.exec is entered,
        // a direct quit would be lost and the loop would then wait for ever; a queued one stays
        // pending and is handled as soon as the loop runs.
        connect(worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        apply_constraints_btn->setEnabled(false);
        validate_before_apply_btn->setEnabled(false);
        // The dialog keeps handling events during the run, so the tab bar is locked to keep the
        // user from switching to the earlier tabs meanwhile.
        tab_widget->tabBar()->setEnabled(false);
        cancel_application_btn->setEnabled(true);
        application_progress->setFormat("Applying constraints...");
        worker->start();
        reveal.start(progress_delay_ms);
        loop.exec();
        // QThread emits finished shortly before the thread has really ended, and deleting a
        // QThread that is still running ends in a crash. Waiting first closes that gap.
        worker->wait();
        delete worker;
        application_progress->setVisible(false);
        cancel_application_btn->setVisible(false);
        apply_constraints_btn->setEnabled(true);
        validate_before_apply_btn->setEnabled(true);
        tab_widget->tabBar()->setEnabled(true);
    }
    active_run_ = nullptr;

    // Cancellation outranks the worker's result: a run that completed successfully after the
    // request is still recorded as unsuccessful, and its changes are undone below.
    record.cancelled = run.cancel_requested;
    record.success = run.success && !record.cancelled;
    record.constraint_level = run.constraint_level;
    // Only a successful answer carries a figure worth reporting. It is kept even if the run was
    // later judged failed, which is why the summary words it differently in that case.
    if (run.kernel_answer && run.kernel_answer->success) {
        record.satisfaction_percentage = run.kernel_answer->satisfaction_percentage;
    }
    if (record.success) {
        record.continuity_achieved = run.constraint_level;
        record.convergence_iterations = run.convergence_iterations;
        record.continuity = run.continuity;
        if (run.continuity) {
            // The residual in the record is the largest curvature difference along the shared
            // boundary, at G1 as well as at G2. It stays unset when no continuity was measured.
            record.residual_error = run.continuity->g2_max_curvature_error;
        }
    } else {
        record.continuity_achieved = record.cancelled ? "Cancelled" : "Failed";
        if (!record.cancelled) {
            record.failure_reason = run.failure.empty() ? "no step of the run said why" : run.failure;
        }
        log_result(record.cancelled ? "⚠️ Constraint application cancelled" : "❌ Constraint application failed");
    }
    // The model counts as changed only after a successful real run, and only then is the callback
    // told about the edit surface. A successful dry run takes the other branch, where the net is
    // put back.
    if (record.success && !record.dry_run) {
        log_result("✅ Constraints applied to Surface " + std::to_string(edit));
        if (constraint_applied_callback) {
            constraint_applied_callback(edit);
        }
    } else {
        // A failed or cancelled run, and a dry run whatever its outcome, leave the net as it was.
        const std::string failure = restore_net(*tolvane, *snapshot.surface);
        const std::string kept = record.dry_run ? "Dry run: edit surface " + std::to_string(edit) + " kept"
                                                : "Edit surface " + std::to_string(edit) + " restored:";
        // An empty text from restore_net means the net matches the snapshot. Otherwise the note
        // carries the failure, and as it goes into the record it reaches the summary as well as
        // the log.
        record.surface_note = failure.empty() ? kept + " every control point as before"
                                              : "Edit surface " + std::to_string(edit) +
                                                    " could NOT be restored: " + failure;
        log_result((failure.empty() ? "↩️ " : "❌ ") + record.surface_note);
        // The view shows the net as the kernel holds it; a run that put it back exactly left
        // nothing to redraw and nothing to mark as changed.
        if (constraint_applied_callback && !failure.empty()) {
            refresh_surface(edit, "constraint_reverted");
        }
    }
    record.processing_time = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    show_application_record(record);
}

// Judges the surface as it now stands in the kernel. The boundary matches are detected afresh,
// since the write may have moved the very boundary that was matched before, and the earlier side
// points show how far the edges moved. An exception during measuring counts as a failed join, so a
// result that cannot be checked is not accepted.
bool BoundaryVisualizationDialog::written_join_holds(int edit, const std::vector<int>& neighbors,
                                                     const std::string& level,
                                                     const std::vector<Eigen::Vector3d>& sides_before)
{
    constraint_system::SurfaceConstraintSystem system(tolvane);
    const ConstraintLevel level_value = level == "G2" ? ConstraintLevel::G2 : ConstraintLevel::G1;
    return guarded::run_guarded<bool>(
        [&] {
            const constraint_system::JoinJudgement judgement = constraint_system::judge_written_join(
                *tolvane, edit, system.detect_boundary_matches(edit, neighbors), level_value, sides_before);
            // An empty miss text is the pass signal; any other content is the reason, which
            // becomes the failure shown to the user.
            if (!judgement.miss.empty()) {
                note_run_failure(judgement.miss + " - judged failed");
                return false;
            }
            log_result("📏 Measured along the whole shared boundary: " + judgement.worst.to_text() +
                       "; the edges moved by " + format_real(judgement.edge_movement));
            return true;
        },
        [&](const std::string& error) { note_run_failure("The result could not be measured: " + error + " - judged failed"); },
        false);
}

// Logs the reason and keeps it for the record. A later reason replaces an earlier one, so the last
// failed step is the one reported. Text left over from a G2 attempt does no harm when the fallback
// succeeds, because the reason is read only for a failed run.
void BoundaryVisualizationDialog::note_run_failure(const std::string& reason)
{
    log_result("❌ " + reason);
    if (active_run_ != nullptr) {
        active_run_->failure = reason;
    }
}

// Cancelling only raises a flag: the worker is not interrupted, and a solving step already under
// way runs to its end. The worker looks at the flag between its steps, and apply_constraints puts
// the surface back once the worker is done. A request without a run, or a second one, is ignored.
void BoundaryVisualizationDialog::cancel_application()
{
    if (active_run_ == nullptr || active_run_->cancel_requested) {
        return;
    }
    active_run_->cancel_requested = true;
    application_progress->setVisible(true);
    application_progress->setFormat("Cancelling - the edit surface will be put back...");
    cancel_application_btn->setEnabled(false);
    log_result("⏹️ Cancelling the constraint application...");
}

void BoundaryVisualizationDialog::show_application_record(const ApplicationRecord& record)
{
    const std::string summary = application_summary(record);
    constraint_results_area->setPlainText(QString::fromStdString(summary));
    // The dry run comes before success and failure because it has its own wording for both
    // outcomes, each of which says that nothing changed.
    if (record.dry_run) {
        constraint_status_label->setText(record.success ? "Status: 🔍 Dry run - the constraints can be met; nothing changed"
                                                        : "Status: 🔍 Dry run - the constraints could not be met; "
                                                          "nothing changed");
        log_result("🔍 Dry run finished - the model is unchanged");
        success_indicator->setText(record.success ? "🔍 Dry run: would succeed" : "🔍 Dry run: would fail");
    } else if (record.success) {
        constraint_status_label->setText("Status: ✅ Constraints applied successfully");
        log_result("✅ G1/G2 constraints applied successfully!");
        success_indicator->setText("✅ Success");
    } else {
        constraint_status_label->setText(
            record.cancelled ? QString("Status: ⚠️ Constraint application cancelled")
                             : QString::fromStdString("Status: ❌ Constraint application failed: " + record.failure_reason));
        log_result(record.cancelled ? "⚠️ G1/G2 constraints not applied - cancelled"
                                    : "❌ G1/G2 constraints not applied");
        success_indicator->setText(record.cancelled ? "⚠️ Cancelled" : "❌ Failed");
    }
    processing_time_label->setText(
        QString::fromStdString("Processing Time: " + format_fixed(record.processing_time, 1) + " s"));
    log_result("📊 Continuity level: " + record.continuity_achieved);
    log_result("📊 Convergence: " + optional_text(record.convergence_iterations) + " iterations");
    log_result("📊 Residual error: " + (record.residual_error ? (std::isinf(*record.residual_error)
                                                                      ? std::string("inf")
                                                                      : format_fixed(*record.residual_error, 6))
                                                               : std::string("n/a")));
    // The three buttons are enabled whatever the outcome, so a failed or cancelled run can be
    // exported and looked into as well.
    for (QPushButton* button : {export_results_btn, visualize_results_btn, validate_continuity_btn}) {
        button->setEnabled(true);
    }
    // The results widget is optional. Without it the text area and the labels filled above carry
    // the outcome.
    if (results_widget != nullptr) {
        step_widgets::show_results(results_widget, record);
    }
}

// Checks that the surface can be addressed before the kernel is asked to change it. Only a missing
// binding or an exception gives no value; a surface the kernel has no information about is still
// accepted, described as "bspline", so the run goes on.
std::optional<Json> BoundaryVisualizationDialog::_load_real_surface(int surface_handle)
{
    if (tolvane == nullptr) {
        log_result("❌ No tolvane available for surface " + std::to_string(surface_handle));
        return std::nullopt;
    }
    try {
        if (const auto info = tolvane->get_surface_info(surface_handle)) {
            log_result("✅ Real surface " + std::to_string(surface_handle) + " loaded: " +
                       (info->type.empty() ? "unknown" : info->type));
            return Json{{"handle", surface_handle},
                        {"type", info->type.empty() ? "bspline" : info->type},
                        {"real_surface", true}};
        }
        log_result("⚠️ Could not get surface info for " + std::to_string(surface_handle) +
                   ", using basic real surface");
        return Json{{"handle", surface_handle}, {"type", "bspline"}, {"real_surface", true}};
    } catch (...) {
        log_result("❌ Error loading real surface " + std::to_string(surface_handle) + ": " +
                   guarded::current_exception_text());
        return std::nullopt;
    }
}

// Has the kernel apply its constraint workflow to the edit surface and accepts the result only if
// the call succeeded and enough of the constraints are met. Any exception is noted as the failure
// reason and answered with false, so the G2 to G1 fallback in apply_constraints is not triggered
// from here. By the time false is returned the surface may already have been modified; the caller
// puts it back.
bool BoundaryVisualizationDialog::_apply_real_constraints_via_tolvane(int edit_surface_handle,
                                                                      int constraint_surface_handle,
                                                                      std::size_t tab2_constraint_count,
                                                                      const std::string& constraint_level,
                                                                      const std::string& constraint_side, int samples)
{
    if (tolvane == nullptr) {
        log_result("⚠️ REAL CONSTRAINT SYSTEM: Not available in tolvane");
        return false;
    }
    return guarded::run_guarded<bool>(
        [&] {
            const auto info = tolvane->get_surface_info(edit_surface_handle);
            // Asked again because the workflow takes the kernel's own type name, not the enum that
            // apply_constraints derived from it. An empty or missing name becomes "bspline".
            const std::string surface_type = info && !info->type.empty() ? info->type : "bspline";
            log_result("🎯 REAL CONSTRAINT SYSTEM: Applying constraints via tolvane");
            log_result("   • Edit surface: " + std::to_string(edit_surface_handle) + " (will be modified)");
            log_result("   • Constraint surface: " + std::to_string(constraint_surface_handle) +
                       " (provides constraints)");
            log_result("   • Constraint level: " + constraint_level);
            log_result("   • Boundary of the constraint surface: " + constraint_side);
            log_result("   • Samples along it: " + std::to_string(samples));
            log_result("   • Surface type: " + surface_type);
            log_result("   • Tab 2 extracted " + std::to_string(tab2_constraint_count) +
                       " constraints for review; the kernel samples its own records on that boundary");
            const SurfaceConstraintApplication answer = tolvane->apply_surface_constraints_complete(
                edit_surface_handle, constraint_surface_handle, constraint_level, surface_type, constraint_side,
                samples);
            // Stored before the answer is checked, so a call that succeeded with, say, 65% still
            // leaves its figure for the summary although the run is failed below.
            if (active_run_ != nullptr) {
                active_run_->kernel_answer = answer;
            }
            if (!answer.success) {
                note_run_failure("REAL CONSTRAINT SYSTEM: Failed to apply constraints - " +
                                 (answer.error.empty() ? std::string("Unknown error") : answer.error));
                return false;
            }
            log_result("✅ REAL CONSTRAINT SYSTEM: Successfully applied " + constraint_level + " constraints");
            log_result("📊 Constraint satisfaction: " + format_fixed(answer.satisfaction_percentage, 1) + "%");
            // The listed errors are only logged. Whether the run passes here depends on the
            // satisfaction figure alone, so an answer with errors and 85% is still accepted at
            // this stage.
            if (answer.errors.empty()) {
                log_result("✅ No constraint errors - excellent continuity achieved");
            } else {
                log_result("⚠️ Constraint errors detected:");
                for (const auto& [name, value] : answer.errors.items()) {
                    log_result("   • " + name + ": " + text_format::format_value(value));
                }
            }
            if (answer.satisfaction_percentage < satisfaction_threshold) {
                note_run_failure("Only " + format_fixed(answer.satisfaction_percentage, 1) +
                                 "% of the constraints are met (at least 80.0% needed)");
                return false;
            }
            return true;
        },
        [&](const std::string& error) {
            note_run_failure("REAL CONSTRAINT SYSTEM: Exception applying constraints: " + error);
            guarded::write_stack_trace(error);
        },
        false);
}

// Marks the change as an applied constraint, in contrast to the "constraint_reverted" tag that
// apply_constraints uses when a restore did not succeed.
void BoundaryVisualizationDialog::_handle_constraint_applied(int new_surface_handle)
{
    refresh_surface(new_surface_handle, "constraint_applied");
}

// Tells the application's entity lifecycle manager that the surface has changed. A dialog without
// an application, a handle of zero or below, or a missing manager leads only to a log line, and
// exceptions are logged too, so a failed redraw does not alter the outcome of the run.
void BoundaryVisualizationDialog::refresh_surface(int handle, const std::string& modification_type)
{
    if (cad_app == nullptr || handle <= 0) {
        log_result("⚠️ No main app reference - cannot integrate with EntityLifecycleManager");
        return;
    }
    guarded::run_guarded_void(
        [&] {
            log_result("🔄 Refreshing modified surface " + std::to_string(handle) +
                       " with EntityLifecycleManager...");
            if (cad_app->entity_lifecycle_manager == nullptr) {
                log_result("❌ EntityLifecycleManager not found in main app");
                return;
            }
            log_result(cad_app->entity_lifecycle_manager->notify_entity_modified(handle, modification_type)
                           ? "✅ Modified surface " + std::to_string(handle) +
                                 " refreshed in viewport and model explorer"
                           : "⚠️ Failed to refresh surface " + std::to_string(handle) + " in viewport");
        },
        [&](const std::string& error) { log_result("❌ Failed to integrate new surface: " + error); });
}
