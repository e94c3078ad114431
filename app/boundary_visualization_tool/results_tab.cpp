// Tab 4, "4. Apply & Results": readiness of the earlier steps, the application's controls and
// progress, its results, and what can be done with them (export, view, continuity check).
#include "boundary_visualization_tool/boundary_visualization_dialog.h"
#include "boundary_visualization_tool/tool_widgets.h"

#include "boundary_visualization_tool/boundary_visualization_tool.h"
#include "boundary_visualization_tool/step_widgets.h"
#include "constraint_system/core/surface_constraint_system.h"
#include "support/guarded.h"
#include "support/text_format.h"
#include "gui/text_tones.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

using tool_widgets::styled_button;

using text_format::format_real;

// Ready is shown in the success tone everywhere; the caller picks the tone for the other case, so
// that a missing requirement can look more serious than a mere default.
void set_indicator(QLabel* label, bool ready, const QString& ready_text, const QString& other_text, TextTone other_tone)
{
    label->setText(ready ? ready_text : other_text);
    label->setStyleSheet("QLabel { " + text_tones::style(ready ? TextTone::success : other_tone) + " }");
}

// Short names for the calls below. They stand for the error and warning tones, and the actual
// style comes from text_tones.
constexpr TextTone red = TextTone::error;
constexpr TextTone orange = TextTone::warning;

} // namespace

// Builds the last page and locks it. The page must be added before it can be disabled, and the
// three earlier tabs must exist already, since index 3 is taken to be this one. The handlers for
// extracted constraints and for valid optimization settings unlock it.
void BoundaryVisualizationDialog::create_results_tab()
{
    _create_fallback_results_ui();
    tab_widget->setTabEnabled(3, false);
}

// Builds the whole of Tab 4: status, controls, results and the Close button. The order matters in
// two places. The indicators must exist before update_readiness_indicators fills them in, and the
// tab-change signal is connected at the very end. The optional results widget is the one part that
// may be missing without stopping the rest.
void BoundaryVisualizationDialog::_create_fallback_results_ui()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(tool_widgets::instruction_label(
        "Step 4: Apply Phase 1 (boundary detection) + Phase 2 (constraint solving) integration.\n"
        "This will use real boundary matches from Tab 1 and optimization settings from Tab 3\n"
        "to solve G1/G2 constraints and modify surface geometry for continuity."));

    auto* status_group = new QGroupBox("Pre-Application Status");
    auto* status_layout = new QVBoxLayout(status_group);
    constraint_status_label = new QLabel("Status: Ready to apply constraints");
    constraint_status_label->setWordWrap(true);
    constraint_status_label->setStyleSheet("QLabel { " + text_tones::style(TextTone::success) + " font-weight: bold; }");
    status_layout->addWidget(constraint_status_label);
    // The question marks are placeholders: update_readiness_indicators replaces all four texts
    // before this method ends.
    readiness_indicators = new QGridLayout;
    phase1_indicator = new QLabel("❓ Phase 1 (Boundary Detection)");
    phase2_indicator = new QLabel("❓ Phase 2 (Optimization Settings)");
    surfaces_indicator = new QLabel("❓ Surface Selection");
    constraints_indicator = new QLabel("❓ Constraint Configuration");
    readiness_indicators->addWidget(phase1_indicator, 0, 0);
    readiness_indicators->addWidget(phase2_indicator, 0, 1);
    readiness_indicators->addWidget(surfaces_indicator, 1, 0);
    readiness_indicators->addWidget(constraints_indicator, 1, 1);
    status_layout->addLayout(readiness_indicators);
    layout->addWidget(status_group);

    auto* apply_group = new QGroupBox("Phase 1+2 Integration: Apply G1/G2 Constraints");
    auto* apply_layout = new QVBoxLayout(apply_group);
    auto* strategy_layout = new QHBoxLayout;
    strategy_layout->addWidget(new QLabel("Application Strategy:"));
    application_strategy = new QComboBox;
    application_strategy->addItems({"Auto (Phase 1→2 Pipeline)", "Validate Setup First",
                                    "Conservative (Extra Checks)", "Aggressive (Skip Validation)"});
    // Every run checks its setup and measures its result alike, so no strategy would differ.
    application_strategy->setEnabled(false);
    // One text serves both the tooltip and the visible note, so the two cannot drift apart. The
    // note adds the full stop.
    const QString no_strategy =
        "No effect: every run checks its setup and measures its result along the shared boundary the same way";
    application_strategy->setToolTip(no_strategy);
    strategy_layout->addWidget(application_strategy);
    // The tooltip states the promise made to the user: the run is carried out and measured for
    // real, and the surface is restored afterwards. A change to the application step has to keep
    // to it.
    dry_run_checkbox = new QCheckBox("Dry Run (Preview Only)");
    dry_run_checkbox->setToolTip("Runs and measures the constraints, then puts the edit surface back as it was");
    strategy_layout->addWidget(dry_run_checkbox);
    strategy_layout->addStretch();
    apply_layout->addLayout(strategy_layout);
    auto* strategy_note = new QLabel(no_strategy + ".");
    strategy_note->setWordWrap(true);
    strategy_note->setStyleSheet(text_tones::style(TextTone::hint));
    apply_layout->addWidget(strategy_note);
    auto* button_layout = new QHBoxLayout;
    validate_before_apply_btn = styled_button(
        "🔍 Validate Setup", "QPushButton { background-color: #4CAF50; color: white; padding: 10px; }");
    apply_constraints_btn = styled_button("🚀 Apply G1/G2 Constraints",
                                          "QPushButton { background-color: #FF5722; color: white; font-weight: bold; "
                                          "padding: 12px; font-size: 14px; }");
    button_layout->addWidget(validate_before_apply_btn);
    button_layout->addWidget(apply_constraints_btn);
    apply_layout->addLayout(button_layout);

    auto* progress_layout = new QHBoxLayout;
    application_progress = new QProgressBar;
    // An equal minimum and maximum of 0 makes the bar a busy indicator that moves without showing
    // a percentage, which suits a run whose length is not known.
    application_progress->setRange(0, 0);
    application_progress->setFormat("Applying constraints...");
    // The bar and the Cancel button start hidden, because there is no run to follow or stop yet.
    application_progress->setVisible(false);
    cancel_application_btn = new QPushButton("Cancel");
    cancel_application_btn->setVisible(false);
    progress_layout->addWidget(application_progress, 1);
    progress_layout->addWidget(cancel_application_btn);
    apply_layout->addLayout(progress_layout);

    auto* results_group = new QGroupBox("Constraint Application Results");
    auto* results_layout = new QVBoxLayout(results_group);
    auto* summary_layout = new QHBoxLayout;
    success_indicator = new QLabel("⏳ Not Started");
    success_indicator->setStyleSheet("QLabel { font-weight: bold; }");
    processing_time_label = new QLabel("Processing Time: --");
    summary_layout->addWidget(success_indicator);
    summary_layout->addStretch();
    summary_layout->addWidget(processing_time_label);
    results_layout->addLayout(summary_layout);
    // Besides showing the summary, this area is the source of the export:
    // export_constraint_results writes its plain text, so whatever is put here ends up in the
    // file.
    constraint_results_area = new QTextEdit;
    // The summary is where a failed run says why: it keeps room for a dozen lines.
    constraint_results_area->setMinimumHeight(12 * constraint_results_area->fontMetrics().lineSpacing());
    constraint_results_area->setPlainText("Phase 1+2 Integration Results:\n"
                                          "• Phase 1 boundary detection results will appear here\n"
                                          "• Phase 2 constraint solving progress will be shown\n"
                                          "• Final G1/G2 continuity validation will be reported\n\n"
                                          "Click 'Apply G1/G2 Constraints' to begin...");
    results_layout->addWidget(constraint_results_area);
    // A failure here is logged and the page is built without the widget; the summary label and the
    // text area above do not depend on it.
    const bool made = guarded::run_guarded_void(
        [&] { results_widget = step_widgets::make_results_widget(*this); },
        [&](const std::string& error) { log_result("⚠️ Error creating results display widget: " + error); });
    if (made && results_widget != nullptr) {
        // Its tabs hold the detailed log: a strip a few pixels high would hide it.
        results_widget->setMinimumHeight(320);
        results_layout->addWidget(results_widget);
    }
    auto* analysis_layout = new QHBoxLayout;
    export_results_btn = new QPushButton("Export Results");
    visualize_results_btn = new QPushButton("Visualize Modified Surface");
    validate_continuity_btn = new QPushButton("Validate G1/G2 Continuity");
    // All three work on the outcome of a run, so they stay disabled until there is one.
    for (QPushButton* button : {export_results_btn, visualize_results_btn, validate_continuity_btn}) {
        button->setEnabled(false);
        analysis_layout->addWidget(button);
    }
    analysis_layout->addStretch();
    results_layout->addLayout(analysis_layout);
    apply_layout->addWidget(results_group);
    layout->addWidget(apply_group);

    // Called here so that the page opens with the real state. It has to come after the four labels
    // are created, since it writes to all of them once the first is found.
    update_readiness_indicators();
    layout->addStretch();
    auto* close_layout = new QHBoxLayout;
    close_layout->addStretch();
    close_button = new QPushButton("Close");
    close_layout->addWidget(close_button);
    layout->addLayout(close_layout);

    connect(validate_before_apply_btn, &QPushButton::clicked, this,
            &BoundaryVisualizationDialog::validate_before_application);
    connect(apply_constraints_btn, &QPushButton::clicked, this, &BoundaryVisualizationDialog::apply_constraints);
    connect(cancel_application_btn, &QPushButton::clicked, this, &BoundaryVisualizationDialog::cancel_application);
    connect(export_results_btn, &QPushButton::clicked, this, &BoundaryVisualizationDialog::export_constraint_results);
    connect(visualize_results_btn, &QPushButton::clicked, this,
            &BoundaryVisualizationDialog::visualize_constraint_results);
    connect(validate_continuity_btn, &QPushButton::clicked, this,
            &BoundaryVisualizationDialog::validate_final_continuity);
    // Close ends the dialog with the accepted result; it does not apply or undo anything by
    // itself.
    connect(close_button, &QPushButton::clicked, this, &QDialog::accept);
    // The page is taller than most screens: it scrolls rather than squeezing its results.
    auto* scroll = new QScrollArea;
    // Lets the page follow the width of the window and still scroll in height. Otherwise the page
    // would stay at its own size inside the scroll area.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(page);
    // The scroll area owns the page and the tab widget owns the scroll area. The doubled ampersand
    // in the label shows as one.
    tab_widget->addTab(scroll, "4. Apply && Results");
    log_result("✅ Phase 1+2 fallback results UI created");
    // Connected after the last tab was added, so building the tabs runs no tab-change handling.
    connect(tab_widget, &QTabWidget::currentChanged, this, &BoundaryVisualizationDialog::on_tab_changed);
}

// Recomputes the four indicators from the current selection, match and settings. Nothing is
// cached, so it can be called as often as the state changes.
void BoundaryVisualizationDialog::update_readiness_indicators()
{
    // Stands for the whole tab: the four labels are created together, so a null first one means
    // that the page has not been built and there is nothing to update.
    if (phase1_indicator == nullptr) {
        return;
    }
    // The only indicator with the error tone, because without a target and a neighbour there is
    // nothing to constrain; the other three have a default or a fallback.
    set_indicator(surfaces_indicator, get_selected_target_surface() && !get_selected_neighbor_surfaces().empty(),
                  "✅ Surface Selection Complete", "❌ Missing Surface Selection", red);
    // Both texts are worked out before the call, even the one that is not shown. The ready text
    // therefore needs its own test, or an empty optional would be dereferenced; the empty string
    // it yields is not displayed, because ready is false then.
    set_indicator(phase1_indicator, best_boundary_match.has_value(),
                  best_boundary_match ? QString::fromStdString("✅ Phase 1: Best match (" +
                                                               best_boundary_match->target_type + " ↔ " +
                                                               best_boundary_match->neighbor_type + ")")
                                      : QString(),
                  "⚠️ Phase 1: No best match selected", orange);
    // Asks only whether one of the two settings forms exists, not whether its values were changed.
    set_indicator(phase2_indicator, tolerance_spinbox != nullptr || optimization_widget != nullptr,
                  "✅ Phase 2: Settings configured", "❓ Phase 2: Using defaults", orange);
    // Readiness here means that the dialog has its own level buttons. Without them the text names
    // the level that chosen_constraint_level reports.
    set_indicator(constraints_indicator, g1_radio != nullptr && g2_radio != nullptr,
                  "✅ Constraint Configuration Ready", "❓ Using " + QString::fromStdString(chosen_constraint_level()) +
                                                           " from the configuration widget",
                  orange);
}

// Runs the same checks as the button on Tab 3. The message box blocks until it is closed, so the
// indicators are refreshed only afterwards.
void BoundaryVisualizationDialog::validate_before_application()
{
    log_result("🔍 Running comprehensive pre-application validation...");
    validate_constraint_setup();
    update_readiness_indicators();
}

// Saves the summary as the text area shows it, so the file holds what the user can read on the
// page and not the raw figures of the run.
void BoundaryVisualizationDialog::export_constraint_results()
{
    const QString text = constraint_results_area->toPlainText();
    const QString proposed = "constraint_results.txt";
    // When save_path_prompt is set it supplies the path and no file dialog opens, which lets a
    // caller run the export without user interaction. The proposed name goes to either one.
    const QString path = save_path_prompt ? save_path_prompt(proposed)
                                          : QFileDialog::getSaveFileName(this, "Export Constraint Results", proposed,
                                                                         "Text Files (*.txt);;All Files (*)");
    // An empty path means that the choice was cancelled; this is not an error, so there is no
    // message.
    if (path.isEmpty()) {
        return;
    }
    // Written beside the target and renamed over it: the file is either whole or untouched.
    QSaveFile file(path);
    // Converted once, so that the count compared below is in bytes. The summary can contain signs
    // such as ✅, which is one character but three bytes in UTF-8, so the length of the text would
    // not match what is written.
    const QByteArray bytes = text.toUtf8();
    // The tests run from left to right and stop at the first failure, so commit is reached only
    // after every byte was accepted. If it is not reached, QSaveFile drops the temporary file when
    // it is destroyed.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        QMessageBox::critical(this, "Export Error", "Failed to export results: " + file.errorString());
        return;
    }
    QMessageBox::information(this, "Export Success", "Results exported to " + path);
    log_result("✅ Results exported to " + path.toStdString());
}

// Only redraws; no geometry is changed or computed here.
void BoundaryVisualizationDialog::visualize_constraint_results()
{
    log_result("🎨 Visualizing constraint results...");
    // The target of the best match comes first, as the surface that the constraints work on; the
    // current selection is the fallback. Wrapping the number in an optional gives both arms the
    // same type.
    const std::optional<int> surface =
        best_boundary_match ? std::optional(best_boundary_match->target_surface) : get_selected_target_surface();
    // Two conditions end here with the same message: no surface is known, or no callback links
    // this dialog to a main window that could redraw it.
    if (!surface || !constraint_applied_callback) {
        QMessageBox::information(this, "Visualization",
                                 "The modified surface is shown in the main window's view; this tool was opened "
                                 "without one.");
        return;
    }
    // The second argument is the reason passed along with the refresh, here a redraw on request
    // and not a new application.
    refresh_surface(*surface, "constraint_visualized");
    QMessageBox::information(this, "Visualization",
                             QString("Surface %1 is redrawn in the main window's view and model tree as the kernel "
                                     "holds it now.")
                                 .arg(*surface));
}

// Measures the continuity between the target and its neighbours along the boundaries they share
// now. The matches are detected afresh from the kernel's geometry and not taken from Tab 1,
// because a run may have moved the edit surface since then.
constraint_system::ContinuityReport BoundaryVisualizationDialog::shared_boundary_continuity(
    int target, const std::vector<int>& neighbors, constraint_system::ConstraintLevel level) const
{
    // A constraint system of its own for this one measurement; it is gone when the method returns,
    // so nothing carries over between two calls.
    constraint_system::SurfaceConstraintSystem system(tolvane);
    std::vector<constraint_system::BoundaryMatch> shared =
        system.boundary_detector.detect_matches_by_handles(target, neighbors, system.detection_params);
    // Keeps only pairs that lie closer than the threshold, so that distant edges do not count as a
    // shared boundary. The limit itself is excluded: if it were 0.1, a pair at 0.1 would be
    // dropped and one at 0.099 kept.
    std::erase_if(shared, [&](const constraint_system::BoundaryMatch& match) {
        return match.average_distance >= system.detection_params.distance_threshold;
    });
    // If the analysis throws, the error goes to the tool's log and the caller gets an empty
    // report. validate_final_continuity recognises that by its missing analysis points, so a
    // failure is not presented as a measurement.
    return guarded::run_guarded<constraint_system::ContinuityReport>(
        [&] { return system._analyze_continuity(shared, level); },
        [&](const std::string& error) { boundary_tool_log.error("Continuity could not be measured: " + error); },
        {});
}

// Checks the selection, then the constraint system, then whether anything was measured, and only
// then shows figures. Each check has its own message and returns, so the later steps can rely on
// the earlier ones.
void BoundaryVisualizationDialog::validate_final_continuity()
{
    log_result("📏 Validating final G1/G2 continuity...");
    // Works on the surfaces that are selected now, which need not be those of the last run if the
    // selection was changed since.
    const std::optional<int> target = get_selected_target_surface();
    const std::vector<int> neighbors = get_selected_neighbor_surfaces();
    if (!target || neighbors.empty()) {
        QMessageBox::warning(this, "Missing Data", "Cannot validate without target and neighbor surfaces");
        return;
    }
    if (!constraint_system_available()) {
        QMessageBox::information(this, "Validation",
                                 "Real continuity validation requires the constraint system to be available.");
        log_result("⚠️ Continuity validation not available: the kernel library offers no constraint workflow");
        return;
    }
    // Any level text other than "G1" is measured as G2, the stricter of the two.
    const auto level = chosen_constraint_level() == "G1" ? constraint_system::ConstraintLevel::G1
                                                         : constraint_system::ConstraintLevel::G2;
    const constraint_system::ContinuityReport report = shared_boundary_continuity(*target, neighbors, level);
    // Must be tested before the report is shown: the figures of an empty report would be mere
    // initial values that look like a result. A failed analysis ends here as well.
    if (report.analysis_points.empty()) {
        // Nothing was measured: no level can be said to pass.
        QMessageBox::information(this, "Continuity Validation",
                                 QString("No shared boundary was found between Surface %1 and the constrained "
                                         "surfaces, so there is no continuity to measure. No level passes.")
                                     .arg(*target));
        log_result("⚠️ No shared boundary found between Surface " + std::to_string(*target) +
                   " and its neighbors - nothing measured, no level passes");
        return;
    }
    const auto flag = [](bool value) { return text_format::format_bool(value); };
    // Shows the report as it was returned. The three pass flags are printed whichever level was
    // chosen, and they come from the analysis; no limit is applied again here. The angle error is
    // labelled in degrees.
    const std::string text = "G1/G2 Continuity Validation Results:\n\n📊 Continuity Metrics:\n"
                             "   • G0 Max Deviation: " + format_real(report.g0_max_deviation) +
                             "\n   • G1 Max Angle Error: " + format_real(report.g1_max_angle_error) +
                             "°\n   • G2 Max Curvature Error: " + format_real(report.g2_max_curvature_error) +
                             "\n\n✅ Continuity Status:\n   • Passes G0: " + flag(report.passes_g0) +
                             "\n   • Passes G1: " + flag(report.passes_g1) + "\n   • Passes G2: " +
                             flag(report.passes_g2) + "\n\n🏆 Overall Quality Score: " +
                             format_real(report.overall_quality_score);
    QMessageBox::information(this, "Continuity Validation", QString::fromStdString(text));
    log_result("📏 Continuity validation complete");
}
