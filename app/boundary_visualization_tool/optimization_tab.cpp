// Tab 3, "3. Optimize": the solver settings of the constraint system's pipeline, the best match
// it will work on, and the checks before the application.
#include "boundary_visualization_tool/boundary_visualization_dialog.h"
#include "boundary_visualization_tool/tool_widgets.h"

#include "boundary_visualization_tool/step_widgets.h"
#include "support/guarded.h"
#include "support/text_format.h"
#include "gui/no_effect.h"
#include "gui/whole_value_spin_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdio>

namespace {

using tool_widgets::styled_button;

using constraint_system::SolverMethod;
using text_format::format_fixed;

// The box is made without a parent; the layout it is added to hands it to the group box, which
// then owns it.
QCheckBox* ticked_box(const QString& text, const QString& tip)
{
    auto* box = new QCheckBox(text);
    box->setChecked(true);
    box->setToolTip(tip);
    return box;
}

// "1.0e-06": one decimal, a signed exponent of at least two digits.
std::string exponent_text(double value)
{
    // Ample for this format: even the longest finite double, such as -1.8e+308, takes 8 characters
    // and the terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%.1e", value);
    return text;
}

// The names are more than display text: chosen_solver_parameters compares them to get from the
// chosen radio button back to the enumerator. Two methods must therefore not share a name.
std::string solver_name(SolverMethod method)
{
    switch (method) {
    case SolverMethod::CONJUGATE_GRADIENT:
        return "Conjugate Gradient";
    case SolverMethod::DIFFERENTIAL_EVOLUTION:
        return "Differential Evolution";
    case SolverMethod::LEVENBERG_MARQUARDT:
        return "Levenberg-Marquardt";
    case SolverMethod::HYBRID:
        return "Hybrid";
    // Leaves the switch for the common return below, so a value outside the listed enumerators is
    // also called L-BFGS. Without a default label, a compiler can warn when a new enumerator is
    // not handled here.
    case SolverMethod::LBFGS:
        break;
    }
    return "L-BFGS";
}

// Shown on both forms of the tab, under the step widget and among the performance settings of the
// dialog's own form, so the wording has to fit either.
const char* const kernel_route_note =
    "These settings steer the constraint system's own solver, which runs when Tab 2 extracted no "
    "constraints. The kernel's constraint workflow, used when Tab 2 did, takes only the continuity "
    "level, the matched side and the sample count; it does not take the solver, tolerance, "
    "iterations, weights or strategy chosen here.";

} // namespace

// Builds Tab 3 in one of two forms and leaves it locked. Afterwards a non-null optimization_widget
// means that the step widget holds the settings; a null one means that the dialog's own spin boxes
// and radio buttons do. The methods that read the settings choose their source by that test, so
// exactly one form may be built. The two earlier tabs have to be in place first, because the page
// is addressed by index 2.
void BoundaryVisualizationDialog::create_optimization_tab()
{
    // The settings step widget when it can be made, else the dialog's own form.
    const bool made = guarded::run_guarded_void(
        [&] { optimization_widget = step_widgets::make_optimization_widget(*this); },
        [&](const std::string& error) { log_result("⚠️ Error creating optimization settings widget: " + error); });
    // Both tests are needed: the call may have thrown, or may have returned without a widget.
    if (made && optimization_widget != nullptr) {
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        // The stretch factor gives the spare height to the settings widget rather than to the
        // note, the best match or the button row.
        layout->addWidget(optimization_widget, 1);
        auto* note = new QLabel(kernel_route_note);
        note->setWordWrap(true);
        layout->addWidget(note);
        // Both forms include this group, since refresh_best_match_status writes to its label
        // whichever form is in use.
        layout->addWidget(make_best_match_group());
        auto* nav_layout = new QHBoxLayout;
        nav_layout->addStretch();
        proceed_to_application_btn = new QPushButton("Proceed to Application (Tab 4) →");
        nav_layout->addWidget(proceed_to_application_btn);
        layout->addLayout(nav_layout);
        // Index 3 is Tab 4. That tab is added later, which does no harm because the index is only
        // used when the button is clicked.
        connect(proceed_to_application_btn, &QPushButton::clicked, this, [this] { tab_widget->setCurrentIndex(3); });
        tab_widget->addTab(tool_widgets::scrolling_page(page), "3. Optimize");
        log_result("✅ Optimization settings widget loaded");
    } else {
        // Deleting a null pointer does nothing, so this covers both ways of failing. The pointer
        // is then cleared so that the readers of the settings turn to the dialog's own controls
        // and do not touch a deleted widget.
        delete optimization_widget;
        optimization_widget = nullptr;
        _create_fallback_optimization_ui();
    }
    // Stays locked until a handler unlocks it, for instance on a valid constraint configuration or
    // on extracted constraints. It comes after both branches because a page must be in the tab
    // widget before it can be disabled.
    tab_widget->setTabEnabled(2, false);
}

// Builds the dialog's own settings form and stores its controls in members.
// chosen_solver_parameters reads the spin boxes, chosen_solver_text the radio buttons and
// preview_optimization the three strategy boxes. A control that is renamed or removed here needs a
// matching change in those methods.
void BoundaryVisualizationDialog::_create_fallback_optimization_ui()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(tool_widgets::instruction_label(
        "Step 3: Configure Phase 2 optimization parameters for G1/G2 constraint solving.\n"
        "These settings control the multi-algorithm optimization strategy with automatic "
        "fallbacks.\n"
        "Based on proven L-BFGS → Differential Evolution → Hybrid → Relaxed constraint "
        "pipeline."));

    auto* strategy_group = new QGroupBox("Phase 2: Multi-Algorithm Optimization Strategy");
    auto* strategy_layout = new QVBoxLayout(strategy_group);
    auto* solver_group = new QGroupBox("Primary Solver Method");
    auto* solver_layout = new QVBoxLayout(solver_group);
    lbfgs_radio = new QRadioButton("L-BFGS (Recommended - 85% success rate)");
    cg_radio = new QRadioButton("Conjugate Gradient (Memory efficient)");
    de_radio = new QRadioButton("Differential Evolution (Global search - 95% success)");
    lm_radio = new QRadioButton("Levenberg-Marquardt (Non-linear constraints)");
    // One button is checked from the start, so there is a choice to read even if the user touches
    // nothing.
    lbfgs_radio->setChecked(true);
    // Adding the buttons to the same layout gives them the same parent, and radio buttons with one
    // parent exclude each other. Split over two group boxes, two of them could be checked at once.
    for (QRadioButton* radio : {lbfgs_radio, cg_radio, de_radio, lm_radio}) {
        solver_layout->addWidget(radio);
    }
    strategy_layout->addWidget(solver_group);
    auto* fallback_group = new QGroupBox("Automatic Fallback Strategy");
    auto* fallback_layout = new QVBoxLayout(fallback_group);
    // These three boxes start ticked and are read by preview_optimization to word its text.
    // chosen_solver_parameters takes its values from the spin boxes and the solver choice alone.
    enable_fallback = ticked_box("Enable automatic fallback optimization (Recommended)",
                                 "If primary solver fails, automatically try alternative methods");
    use_hybrid_optimization =
        ticked_box("Use hybrid global+local optimization", "Combine DE global search with L-BFGS local refinement");
    enable_relaxed_constraints = ticked_box("Allow relaxed constraints as final fallback",
                                            "Reduce constraint weights if exact satisfaction fails");
    for (QCheckBox* box : {enable_fallback, use_hybrid_optimization, enable_relaxed_constraints}) {
        fallback_layout->addWidget(box);
    }
    strategy_layout->addWidget(fallback_group);
    layout->addWidget(strategy_group);

    // The doubled ampersand shows as a single one; alone it would mark a shortcut key.
    auto* perf_group = new QGroupBox("Performance && Convergence Settings");
    auto* perf_layout = new QFormLayout(perf_group);
    tolerance_spinbox = new WholeValueSpinBox;
    // Must come before the range and the value. A double spin box rounds both to its decimals, two
    // by default, so 1e-8 and 1e-6 would otherwise become 0.
    tolerance_spinbox->setDecimals(8);
    tolerance_spinbox->setRange(1e-8, 0.01);
    tolerance_spinbox->setValue(1e-6);
    // A step up from the default 1e-6 gives 2e-6. A step down would give 0, which is below the
    // range, so the box stops at 1e-8.
    tolerance_spinbox->setSingleStep(1e-6);
    tolerance_spinbox->setToolTip("Convergence tolerance for optimization");
    max_iterations_spinbox = new QSpinBox;
    // The lower bound keeps a zero or negative count from reaching the solver parameters.
    max_iterations_spinbox->setRange(10, 1000);
    max_iterations_spinbox->setValue(100);
    max_iterations_spinbox->setToolTip("Maximum optimization iterations per method");
    constraint_weight_spinbox = new WholeValueSpinBox;
    // The two weights are set independently. Their defaults, 0.8 and 0.2, add up to 1, but nothing
    // here keeps that sum when one of them is changed.
    constraint_weight_spinbox->setRange(0.1, 1.0);
    constraint_weight_spinbox->setValue(0.8);
    constraint_weight_spinbox->setSingleStep(0.1);
    constraint_weight_spinbox->setToolTip("Weight for constraint satisfaction vs surface smoothness");
    smoothness_weight_spinbox = new WholeValueSpinBox;
    // Unlike the constraint weight, this one may be 0, which leaves smoothness out; the constraint
    // weight cannot go below 0.1.
    smoothness_weight_spinbox->setRange(0.0, 0.5);
    smoothness_weight_spinbox->setValue(0.2);
    smoothness_weight_spinbox->setSingleStep(0.1);
    smoothness_weight_spinbox->setToolTip("Weight for surface smoothness (thin plate energy)");
    perf_layout->addRow("Convergence Tolerance:", tolerance_spinbox);
    perf_layout->addRow("Max Iterations:", max_iterations_spinbox);
    perf_layout->addRow("Constraint Weight:", constraint_weight_spinbox);
    perf_layout->addRow("Smoothness Weight:", smoothness_weight_spinbox);
    auto* note = new QLabel(kernel_route_note);
    note->setWordWrap(true);
    note->setStyleSheet("QLabel { color: palette(window-text); font-style: italic; }");
    perf_layout->addRow(note);
    layout->addWidget(perf_group);

    auto* surface_group = new QGroupBox("Surface-Type Specific Settings");
    auto* surface_layout = new QVBoxLayout(surface_group);
    auto_detect_surface_type = new QCheckBox("Auto-detect surface type and apply appropriate constraint mask");
    auto_detect_surface_type->setChecked(true);
    surface_layout->addWidget(auto_detect_surface_type);
    auto* surface_type_layout = new QHBoxLayout;
    surface_type_layout->addWidget(new QLabel("Manual Override:"));
    surface_type_combo = new QComboBox;
    surface_type_combo->addItems({"Auto-detect", "Coons Patch (Full interior flexibility)",
                                  "Gordon Surface (2nd/3rd rows only)",
                                  "N-sided Patch (Interior with boundary preservation)", "B-spline Surface (General)"});
    surface_type_layout->addWidget(surface_type_combo);
    surface_layout->addLayout(surface_type_layout);
    // Tells the user why neither control changes the outcome: the type comes from the kernel's
    // record of the surface. The choice is accordingly not read when the solver parameters are put
    // together.
    surface_layout->addWidget(without_effect_note({auto_detect_surface_type, surface_type_combo},
                                                  "the edit surface's type is always detected from the kernel's "
                                                  "record of it"));
    layout->addWidget(surface_group);

    layout->addWidget(make_best_match_group());

    auto* validation_group = new QGroupBox("Pre-flight Validation");
    auto* validation_layout = new QHBoxLayout(validation_group);
    // Both checks only inform: one lists the state of the setup and the other describes the
    // strategy, and neither starts a solver.
    validate_setup_btn = styled_button("Validate Constraint Setup",
                                       "QPushButton { background-color: #4CAF50; color: white; padding: 8px; }");
    preview_optimization_btn = styled_button("Preview Optimization Strategy",
                                             "QPushButton { background-color: #2196F3; color: white; padding: 8px; }");
    validation_layout->addWidget(validate_setup_btn);
    validation_layout->addWidget(preview_optimization_btn);
    layout->addWidget(validation_group);

    auto* nav_layout = new QHBoxLayout;
    nav_layout->addStretch();
    proceed_to_application_btn =
        styled_button("Proceed to Application (Tab 4) →",
                      "QPushButton { background-color: #FF9800; color: white; font-weight: bold; padding: 10px; }");
    nav_layout->addWidget(proceed_to_application_btn);
    layout->addLayout(nav_layout);
    // Takes up the spare height at the bottom, so the groups keep their natural size on a tall
    // window.
    layout->addStretch();

    connect(validate_setup_btn, &QPushButton::clicked, this, &BoundaryVisualizationDialog::validate_constraint_setup);
    connect(preview_optimization_btn, &QPushButton::clicked, this, &BoundaryVisualizationDialog::preview_optimization);
    connect(proceed_to_application_btn, &QPushButton::clicked, this, [this] { tab_widget->setCurrentIndex(3); });
    // Has to end up as the third tab, as the step widget's page does, because the handlers unlock
    // it by index.
    tab_widget->addTab(tool_widgets::scrolling_page(page), "3. Optimize");
    log_result("✅ Phase 2 fallback optimization UI created");
}

// Makes the group with the label and the refresh button and returns it without a parent; the
// layout of the calling form takes ownership. The label and the button are kept in members, so the
// group is meant to be made once: after a second call, refreshes would reach only the newer label.
QWidget* BoundaryVisualizationDialog::make_best_match_group()
{
    auto* group = new QGroupBox("🎯 Selected Best Match for Optimization");
    auto* layout = new QVBoxLayout(group);
    best_match_status_label = new QLabel("No boundary analysis completed yet. Complete Tab 1 first.");
    best_match_status_label->setWordWrap(true);
    best_match_status_label->setStyleSheet(
        "QLabel { background-color: palette(alternate-base); padding: 10px; border: 1px solid palette(light); }");
    layout->addWidget(best_match_status_label);
    auto* refresh_match_layout = new QHBoxLayout;
    refresh_best_match_btn = new QPushButton("🔄 Refresh Best Match from Tab 1");
    refresh_match_layout->addWidget(refresh_best_match_btn);
    refresh_match_layout->addStretch();
    layout->addLayout(refresh_match_layout);
    connect(refresh_best_match_btn, &QPushButton::clicked, this, &BoundaryVisualizationDialog::refresh_best_match_status);
    return group;
}

// Gives the display name of the solver in use, from the step widget if there is one and otherwise
// from the checked radio button.
std::string BoundaryVisualizationDialog::chosen_solver_text() const
{
    if (optimization_widget != nullptr) {
        return solver_name(step_widgets::solver_parameters_of(optimization_widget).method);
    }
    const std::pair<QRadioButton*, SolverMethod> choices[] = {{lbfgs_radio, SolverMethod::LBFGS},
                                                               {cg_radio, SolverMethod::CONJUGATE_GRADIENT},
                                                               {de_radio, SolverMethod::DIFFERENTIAL_EVOLUTION},
                                                               {lm_radio, SolverMethod::LEVENBERG_MARQUARDT}};
    // The null test lets the method be called when the radio buttons were not created; the search
    // then falls through to the default.
    for (const auto& [radio, method] : choices) {
        if (radio != nullptr && radio->isChecked()) {
            return solver_name(method);
        }
    }
    // Reached when no button is found checked. L-BFGS is also the button that the form checks at
    // the start.
    return solver_name(SolverMethod::LBFGS);
}

// Collects the settings from whichever form is in use. The dialog's own spin boxes are read
// without a null test, so create_optimization_tab must have run first: it leaves either the step
// widget or a complete form behind.
constraint_system::SolverParameters BoundaryVisualizationDialog::chosen_solver_parameters() const
{
    if (optimization_widget != nullptr) {
        return step_widgets::solver_parameters_of(optimization_widget);
    }
    constraint_system::SolverParameters params;
    params.max_iterations = max_iterations_spinbox->value();
    params.convergence_tolerance = tolerance_spinbox->value();
    params.constraint_weight = constraint_weight_spinbox->value();
    params.smoothness_weight = smoothness_weight_spinbox->value();
    // The way from the radio button to the enumerator goes through the name. With the second
    // button checked the text is "Conjugate Gradient"; the loop compares it with the name of each
    // member and stores CONJUGATE_GRADIENT when they agree. If no member agreed, the method would
    // keep its initial value.
    const std::string solver = chosen_solver_text();
    for (const SolverMethod method : constraint_system::solver_method_members()) {
        if (solver_name(method) == solver) {
            params.method = method;
        }
    }
    // The structure carries the method in two fields, so both are set and a reader of either sees
    // the same choice. This has to follow the loop, which may still change the first one.
    params.solver_method = params.method;
    return params;
}

// Redraws the best match label from best_boundary_match. It does not search for a match itself, so
// the text reflects the last result that the dialog has stored.
void BoundaryVisualizationDialog::refresh_best_match_status()
{
    log_result("🔄 Refreshing best match status for optimization...");
    // Returning here is what allows the optional to be dereferenced below.
    if (!best_boundary_match) {
        best_match_status_label->setText("❌ No best match available. Complete boundary analysis in Tab 1 first.");
        best_match_status_label->setStyleSheet(
            "QLabel { background-color: #ffebee; padding: 10px; border: 1px solid #F44336; color: #C62828; }");
        log_result("⚠️ No best match available for optimization");
        return;
    }
    const DetectedBoundaryMatch& best = *best_boundary_match;
    const double d = best.average_distance;
    // The lowest rating is the starting point and the tests below improve on it. A distance that
    // is not a number fails both comparisons and so stays at FAIR.
    std::string mark = " (FAIR ⚠️)";
    QString style = "QLabel { background-color: #fff3e0; padding: 10px; border: 1px solid #FF9800; color: #E65100; }";
    // Both limits are inclusive and tested from the strictest on: 0.01 is EXCELLENT, 0.03 and 0.05
    // are VERY GOOD, and 0.06 keeps FAIR. With the tests swapped, 0.01 would already be caught by
    // the wider limit.
    if (d <= 0.01) {
        mark = " (EXCELLENT ✅)";
        style = "QLabel { background-color: #e8f5e8; padding: 10px; border: 1px solid #4CAF50; color: #2E7D32; }";
    } else if (d <= 0.05) {
        mark = " (VERY GOOD ✅)";
        style = "QLabel { background-color: #e3f2fd; padding: 10px; border: 1px solid #2196F3; color: #1565C0; }";
    }
    best_match_status_label->setStyleSheet(style);
    best_match_status_label->setText(QString::fromStdString(
        "🎯 READY FOR OPTIMIZATION\n\nTarget Surface: " + std::to_string(best.target_surface) +
        "\nNeighbor Surface: " + std::to_string(best.neighbor_surface) + "\nBoundary Pair: " + best.target_type +
        " ↔ " + best.neighbor_type + "\nQuality: Distance = " + format_fixed(d, 6) + mark));
    log_result("✅ Best match status updated for optimization");
}

// Gathers one line per check and shows them in a single box. The outcome is not returned or
// stored, so a failed check does not lock anything; it only tells the user.
void BoundaryVisualizationDialog::validate_constraint_setup()
{
    log_result("🔍 Validating Phase 1+2 constraint setup...");
    std::vector<std::string> lines;
    // Both sides are needed: a target alone or neighbours alone count as a missing selection.
    if (get_selected_target_surface() && !get_selected_neighbor_surfaces().empty()) {
        lines.push_back("✅ Phase 1: Surface selection complete");
        if (best_boundary_match) {
            lines.push_back("✅ Phase 1: BEST boundary match selected (distance: " +
                            format_fixed(best_boundary_match->average_distance, 6) + ")");
            lines.push_back("✅ Phase 1: Using " + best_boundary_match->target_type + " ↔ " +
                            best_boundary_match->neighbor_type + " pair");
        } else {
            // Only a warning, unlike a missing selection, since the application can look for the
            // pair by itself.
            lines.push_back("⚠️ Phase 1: No best boundary match selected - will auto-detect during application");
        }
    } else {
        lines.push_back("❌ Phase 1: Missing surface selection");
    }
    const constraint_system::SolverParameters params = chosen_solver_parameters();
    // True when either form of the tab supplied the settings, so the lines below report values the
    // user can see and change.
    if (tolerance_spinbox != nullptr || optimization_widget != nullptr) {
        lines.push_back("✅ Phase 2: Convergence tolerance set to " + exponent_text(params.convergence_tolerance));
        lines.push_back("✅ Phase 2: Constraint/smoothness weights: " + format_fixed(params.constraint_weight, 1) +
                        "/" + format_fixed(params.smoothness_weight, 1));
    }
    // Added whatever the earlier checks gave, so the user sees in one pass everything that stands
    // in the way.
    lines.push_back(constraint_system_available()
                        ? "✅ Real constraint system available"
                        : "❌ Constraint system not available: the kernel library offers no constraint workflow");
    std::string text = "Phase 1+2 Constraint Setup Validation:\n";
    for (const std::string& line : lines) {
        text += "\n" + line;
    }
    QMessageBox::information(this, "Validation Results", QString::fromStdString(text));
    log_result("🔍 Setup validation complete");
}

// Puts the chosen settings into words. Nothing is solved and nothing is measured: the success
// rates are fixed texts picked by the ticked boxes.
void BoundaryVisualizationDialog::preview_optimization()
{
    log_result("📊 Previewing Phase 2 optimization strategy...");
    // A null box counts as not ticked, because these boxes belong to the dialog's own form and not
    // to the step widget.
    const auto ticked = [](const QCheckBox* box) { return box != nullptr && box->isChecked(); };
    const bool fallback = ticked(enable_fallback);
    const bool hybrid = ticked(use_hybrid_optimization);
    const bool relaxed = ticked(enable_relaxed_constraints);
    const auto state = [](bool on) { return std::string(on ? "Enabled" : "Disabled"); };
    // Hybrid only matters together with fallback: both give ~98%, fallback alone ~95%, and without
    // fallback the text is ~85% whether hybrid is ticked or not. The relaxed option does not
    // change the figure.
    const std::string rate = fallback ? (hybrid ? "~98%" : "~95%") : "~85%";
    const std::string text =
        "Phase 2 Optimization Strategy Preview:\n\n🎯 Primary Solver: " + chosen_solver_text() +
        "\n   • Fast convergence for well-conditioned problems\n   • Expected success rate: ~85% for L-BFGS\n\n"
        "🔄 Fallback Strategy: " + state(fallback) + "\n   " +
        (fallback ? "• Automatic fallback to alternative solvers if primary fails" : "• Will stop if primary solver fails") +
        "\n\n🌐 Hybrid Optimization: " + state(hybrid) + "\n   " +
        (hybrid ? "• Global search + local refinement for difficult cases" : "• Local optimization only") +
        "\n\n⚖️ Relaxed Constraints: " + state(relaxed) + "\n   " +
        (relaxed ? "• Final fallback with reduced constraint weights" : "• No constraint relaxation") +
        "\n\nExpected Success Rate: " + rate;
    QMessageBox::information(this, "Optimization Preview", QString::fromStdString(text));
    log_result("📊 Optimization preview complete");
}
