/*
 * Builds the Step 4 form and keeps one solver record in line with its controls. The handlers
 * connected to the controls copy the whole form into that record and emit the resulting settings.
 * The performance/quality slider works one level higher: it writes a preset into the iteration and
 * tolerance boxes, whose own change signals then take the same path. Two constant tables, one of
 * solver methods and one of quality presets, feed the combo box, the descriptions and the time
 * estimate. The form stays disabled until set_constraints supplies the problem that the preview
 * and is_valid depend on.
 */
#include "constraint_system/frontend/ui_components/optimization_settings_widget.h"

#include "constraint_system/frontend/ui_components/step_widget_support.h"
#include "support/named_logger.h"
#include "support/text_format.h"
#include "gui/no_effect.h"
#include "gui/whole_value_spin_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSlider>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstdio>

using constraint_system::ConstraintLevel;
using constraint_system::SolverMethod;
using text_format::format_fixed;

namespace {

const NamedLogger log_("constraint_system.frontend.ui_components.optimization_settings_widget");

// For the settings the form keeps but the constraint solver never reads.
const char* const not_read_reason = "the constraint solver does not read this setting";

struct MethodTraits {
    SolverMethod method;
    const char* label;
    double time_factor;
    int speed;
    int accuracy;
    int memory;
    const char* description;
};

// Row order is the order of the combo box, and the first row also seeds the description and the
// bars. Keep one row per method, since traits_of stops at the first match, and keep the array size
// equal to the number of rows: a larger size would add zero-filled rows whose label is null.
const std::array<MethodTraits, 5> methods{{
    {SolverMethod::LBFGS, "L-BFGS (Recommended)", 1.0, 90, 95, 60,
     "Limited-memory BFGS: Fast quasi-Newton method with low memory usage. Best for most constraint problems."},
    {SolverMethod::CONJUGATE_GRADIENT, "Conjugate Gradient", 2.0, 75, 85, 40,
     "Conjugate Gradient: Good for large problems with sparse structure. Moderate speed and memory."},
    {SolverMethod::LEVENBERG_MARQUARDT, "Levenberg-Marquardt", 0.8, 80, 90, 70,
     "Levenberg-Marquardt: Hybrid method combining gradient descent and Gauss-Newton. Robust for non-linear "
     "problems."},
    {SolverMethod::DIFFERENTIAL_EVOLUTION, "Differential Evolution", 3.0, 40, 95, 80,
     "Differential Evolution: Global optimization method. Slower but finds global optima."},
    {SolverMethod::HYBRID, "Hybrid Method", 1.5, 85, 90, 65,
     "Hybrid Method: Combines multiple approaches for optimal performance across different problem types."},
}};

// Returns a pointer into the constant table, or null for an empty optional or a method without a
// row, so callers need a fallback. An empty optional compares unequal to each method and needs no
// test of its own.
const MethodTraits* traits_of(std::optional<SolverMethod> method)
{
    const auto found = std::find_if(methods.begin(), methods.end(),
                                    [&](const MethodTraits& traits) { return method == traits.method; });
    return found == methods.end() ? nullptr : &*found;
}

struct QualityPreset {
    const char* description;
    int max_iterations;
    double tolerance;
};

// From one level to the next the iteration limit grows and the tolerance shrinks by a factor of
// ten. The last tolerance, 1e-8, is the smallest step that the eight decimals of tolerance_box can
// hold.
const std::array<QualityPreset, 5> presets{{
    {"Fastest: Quick results with basic accuracy", 100, 1e-4},
    {"Fast: Good balance favoring speed", 300, 1e-5},
    {"Balanced: Good compromise between speed and accuracy", 500, 1e-6},
    {"Quality: Higher accuracy with longer computation", 1000, 1e-7},
    {"Best: Maximum accuracy regardless of time", 2000, 1e-8},
}};

// Maps the slider's level, which counts from 1, to the table, which counts from 0: level 1 gives
// presets[0], level 5 gives presets[4], and 0 or 6 gives null.
const QualityPreset* preset_of(int level)
{
    return level >= 1 && level <= 5 ? &presets[static_cast<std::size_t>(level - 1)] : nullptr;
}

// Builds a slim read-out bar without a parent. The layout it is added to passes it on to the group
// box, which then owns and deletes it.
QProgressBar* indicator(int value)
{
    auto* bar = new QProgressBar;
    bar->setRange(0, 100);
    bar->setMaximumHeight(15);
    bar->setValue(value);
    return bar;
}

QDoubleSpinBox* tolerance_box(double value)
{
    auto* box = new WholeValueSpinBox;
    // The decimals come before the value because a QDoubleSpinBox rounds what it is given to its
    // decimals, two by default, and 1e-6 would turn into 0. With eight it is kept as 0.00000100.
    box->setDecimals(8);
    box->setRange(1e-10, 0.01);
    box->setSingleStep(1e-06);
    box->setValue(value);
    return box;
}

QString exponent_text(double value)
{
    // The longest result, such as -1.00e-308, has ten characters, so the buffer is ample. The text
    // is copied into the returned QString before the buffer goes out of scope; 1e-6 becomes
    // "1.00e-06".
    char text[32];
    std::snprintf(text, sizeof text, "%.2e", value);
    return text;
}

} // namespace

OptimizationSettingsWidget::OptimizationSettingsWidget(QWidget* parent) : QWidget(parent)
{
    setup_ui();
    setEnabled(false);
    log_.info("OptimizationSettingsWidget initialized");
}

// --- Layout --------------------------------------------------------------------------------------

void OptimizationSettingsWidget::setup_ui()
{
    // Each section sets the starting values of its controls before connecting their signals, so
    // building the form runs no handler. Keep that order: an early change signal would reach
    // update_optimization_parameters while controls of later sections are still null.
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(15);
    create_instructions_section(layout);
    create_solver_method_section(layout);
    create_convergence_settings_section(layout);
    create_performance_settings_section(layout);
    create_advanced_settings_section(layout);
    create_optimization_preview_section(layout);
}

void OptimizationSettingsWidget::create_instructions_section(QVBoxLayout* layout)
{
    ui_components::add_instructions_frame(layout, "Step 4: Optimization Settings",
                                          {"Choose optimization method for constraint solving",
                                           "Configure convergence criteria and performance settings",
                                           "Balance between solution quality and computation time"});
}

void OptimizationSettingsWidget::create_solver_method_section(QVBoxLayout* layout)
{
    auto* group = new QGroupBox("Solver Method");
    auto* group_layout = new QVBoxLayout(group);
    auto* row = new QHBoxLayout;
    solver_method_combo = new QComboBox;
    for (const MethodTraits& traits : methods) {
        // The enum value travels with the item as an int, which current_method casts back, so a
        // label can be reworded without touching the lookup.
        solver_method_combo->addItem(traits.label, static_cast<int>(traits.method));
    }
    row->addWidget(new QLabel("Optimization Method:"));
    row->addWidget(solver_method_combo);
    group_layout->addLayout(row);

    // An empty combo box selects the first item it is given, so the first table row matches what
    // it shows when the form opens.
    const MethodTraits& first = methods.front();
    method_description = new QLabel(first.description);
    method_description->setStyleSheet("color: palette(window-text); font-style: italic;");
    method_description->setWordWrap(true);
    group_layout->addWidget(method_description);

    auto* grid = new QGridLayout;
    speed_indicator = indicator(first.speed);
    accuracy_indicator = indicator(first.accuracy);
    memory_indicator = indicator(first.memory);
    grid->addWidget(new QLabel("Speed:"), 0, 0);
    grid->addWidget(speed_indicator, 0, 1);
    grid->addWidget(new QLabel("Accuracy:"), 1, 0);
    grid->addWidget(accuracy_indicator, 1, 1);
    grid->addWidget(new QLabel("Memory Usage:"), 2, 0);
    grid->addWidget(memory_indicator, 2, 1);
    group_layout->addLayout(grid);
    layout->addWidget(group);

    connect(solver_method_combo, &QComboBox::currentTextChanged, this, [this] { on_solver_method_changed(); });
}

void OptimizationSettingsWidget::create_convergence_settings_section(QVBoxLayout* layout)
{
    auto* group = new QGroupBox("Convergence Criteria");
    auto* grid = new QGridLayout(group);
    max_iterations_spin = new QSpinBox;
    max_iterations_spin->setRange(10, 10000);
    max_iterations_spin->setSuffix(" iterations");
    max_iterations_spin->setValue(optimization_params.max_iterations);
    tolerance_spin = tolerance_box(optimization_params.convergence_tolerance);
    gradient_tolerance_spin = tolerance_box(optimization_params.gradient_tolerance);
    early_stopping_check = new QCheckBox("Enable Early Stopping");
    early_stopping_check->setChecked(optimization_params.use_early_stopping);
    grid->addWidget(new QLabel("Max Iterations:"), 0, 0);
    grid->addWidget(max_iterations_spin, 0, 1);
    grid->addWidget(new QLabel("Convergence Tolerance:"), 1, 0);
    grid->addWidget(tolerance_spin, 1, 1);
    grid->addWidget(new QLabel("Gradient Tolerance:"), 2, 0);
    grid->addWidget(gradient_tolerance_spin, 2, 1);
    grid->addWidget(early_stopping_check, 3, 0, 1, 2);
    grid->addWidget(without_effect_note({early_stopping_check}, not_read_reason), 4, 0, 1, 2);
    layout->addWidget(group);

    // One handler serves all four controls because it rereads the whole form and needs neither the
    // sender nor the new value.
    const auto changed = [this] { on_parameters_changed(); };
    connect(max_iterations_spin, &QSpinBox::valueChanged, this, changed);
    connect(tolerance_spin, &QDoubleSpinBox::valueChanged, this, changed);
    connect(gradient_tolerance_spin, &QDoubleSpinBox::valueChanged, this, changed);
    connect(early_stopping_check, &QCheckBox::toggled, this, changed);
}

void OptimizationSettingsWidget::create_performance_settings_section(QVBoxLayout* layout)
{
    auto* group = new QGroupBox("Performance Settings");
    auto* group_layout = new QVBoxLayout(group);
    auto* quality_row = new QHBoxLayout;
    performance_quality_slider = new QSlider(Qt::Horizontal);
    performance_quality_slider->setRange(1, 5);
    performance_quality_slider->setTickPosition(QSlider::TicksBelow);
    performance_quality_slider->setTickInterval(1);
    // This sets the starting position without applying the preset, because the signal is connected
    // further down. The iteration and tolerance boxes therefore open with the record's values. The
    // description below looks up the same level, so change both together.
    performance_quality_slider->setValue(3);
    quality_row->addWidget(new QLabel("Performance vs Quality:"));
    quality_row->addWidget(new QLabel("Fast"));
    quality_row->addWidget(performance_quality_slider);
    quality_row->addWidget(new QLabel("Quality"));
    group_layout->addLayout(quality_row);

    quality_description = new QLabel(preset_of(3)->description);
    quality_description->setStyleSheet("color: palette(window-text); font-style: italic;");
    quality_description->setAlignment(Qt::AlignCenter);
    group_layout->addWidget(quality_description);

    auto* parallel_row = new QHBoxLayout;
    parallel_processing_check = new QCheckBox("Enable Parallel Processing");
    parallel_processing_check->setChecked(optimization_params.use_parallel_processing);
    thread_count_spin = new QSpinBox;
    thread_count_spin->setRange(1, 16);
    thread_count_spin->setValue(optimization_params.thread_count);
    parallel_row->addWidget(parallel_processing_check);
    parallel_row->addWidget(new QLabel("Threads:"));
    parallel_row->addWidget(thread_count_spin);
    group_layout->addLayout(parallel_row);
    group_layout->addWidget(without_effect_note({parallel_processing_check, thread_count_spin}, not_read_reason));
    layout->addWidget(group);

    connect(performance_quality_slider, &QSlider::valueChanged, this, [this] { on_quality_setting_changed(); });
    connect(parallel_processing_check, &QCheckBox::toggled, this, [this] { on_parameters_changed(); });
    connect(thread_count_spin, &QSpinBox::valueChanged, this, [this] { on_parameters_changed(); });
}

void OptimizationSettingsWidget::create_advanced_settings_section(QVBoxLayout* layout)
{
    advanced_group = new QGroupBox("Advanced Settings");
    auto* grid = new QGridLayout(advanced_group);
    line_search_steps_spin = new QSpinBox;
    line_search_steps_spin->setRange(5, 50);
    line_search_steps_spin->setValue(optimization_params.line_search_max_steps);
    lbfgs_memory_spin = new QSpinBox;
    lbfgs_memory_spin->setRange(3, 20);
    lbfgs_memory_spin->setSuffix(" vectors");
    lbfgs_memory_spin->setValue(optimization_params.lbfgs_memory_size);
    constraint_scaling_check = new QCheckBox("Auto-scale constraints");
    constraint_scaling_check->setChecked(optimization_params.auto_scale_constraints);
    debug_output_check = new QCheckBox("Enable Debug Output");
    debug_output_check->setChecked(optimization_params.enable_debug_output);
    grid->addWidget(new QLabel("Line Search Steps:"), 0, 0);
    grid->addWidget(line_search_steps_spin, 0, 1);
    grid->addWidget(new QLabel("L-BFGS Memory:"), 1, 0);
    grid->addWidget(lbfgs_memory_spin, 1, 1);
    grid->addWidget(new QLabel("Constraint Scaling:"), 2, 0);
    grid->addWidget(constraint_scaling_check, 2, 1);
    grid->addWidget(debug_output_check, 3, 0, 1, 2);
    grid->addWidget(without_effect_note({line_search_steps_spin, lbfgs_memory_spin, constraint_scaling_check,
                                         debug_output_check},
                                        not_read_reason),
                    4, 0, 1, 2);
    // A checkable group box disables its contents while unchecked, so the advanced controls start
    // out locked. Their values are copied into the record whether the group is checked or not.
    advanced_group->setCheckable(true);
    advanced_group->setChecked(false);
    layout->addWidget(advanced_group);

    const auto changed = [this] { on_parameters_changed(); };
    connect(line_search_steps_spin, &QSpinBox::valueChanged, this, changed);
    connect(lbfgs_memory_spin, &QSpinBox::valueChanged, this, changed);
    connect(constraint_scaling_check, &QCheckBox::toggled, this, changed);
    connect(debug_output_check, &QCheckBox::toggled, this, changed);
}

void OptimizationSettingsWidget::create_optimization_preview_section(QVBoxLayout* layout)
{
    auto* group = new QGroupBox("Optimization Preview");
    auto* group_layout = new QVBoxLayout(group);
    auto* complexity_row = new QHBoxLayout;
    complexity_progress = new QProgressBar;
    complexity_progress->setRange(0, 100);
    complexity_progress->setValue(0);
    complexity_label = new QLabel("--");
    complexity_label->setStyleSheet("font-weight: bold;");
    complexity_row->addWidget(new QLabel("Problem Complexity:"));
    complexity_row->addWidget(complexity_progress);
    complexity_row->addWidget(complexity_label);
    group_layout->addLayout(complexity_row);

    auto* time_row = new QHBoxLayout;
    estimated_time_label = new QLabel("-- seconds");
    estimated_time_label->setStyleSheet("font-weight: bold;");
    time_row->addWidget(new QLabel("Estimated Time:"));
    time_row->addWidget(estimated_time_label);
    time_row->addStretch();
    group_layout->addLayout(time_row);

    settings_summary = new QTextEdit;
    settings_summary->setReadOnly(true);
    settings_summary->setMaximumHeight(80);
    settings_summary->setStyleSheet("background-color: palette(alternate-base);");
    group_layout->addWidget(settings_summary);
    layout->addWidget(group);
}

// --- Behaviour -----------------------------------------------------------------------------------

SolverMethod OptimizationSettingsWidget::current_method() const
{
    return static_cast<SolverMethod>(solver_method_combo->currentData().toInt());
}

// Takes the vector by value and moves it into the member, so a temporary costs no copy. An empty
// vector is accepted: the widget is enabled, the preview reads "No constraints" and is_valid
// returns false.
void OptimizationSettingsWidget::set_constraints(std::vector<constraint_system::G1G2Constraint> new_constraints)
{
    constraints = std::move(new_constraints);
    setEnabled(true);
    update_complexity_estimation();
    update_settings_summary();
    log_.info("Constraints set for optimization: " + std::to_string(constraints.size()) + " constraints");
}

void OptimizationSettingsWidget::update_for_constraints(const std::optional<ConstraintConfiguration>& config)
{
    if (!config) {
        return;
    }
    // The count is tested first, so 150 constraints at G2 take the speed branch. Exactly 100 does
    // not count as large.
    if (config->constraint_count > 100) {
        // The slider goes first because its handler loads the preset: moving to level 2 writes 300
        // iterations and a tolerance of 1e-5, and the next line then raises the limit to 500. In
        // the other order the 300 would remain. A slider already at 2 emits nothing and leaves the
        // tolerance alone.
        performance_quality_slider->setValue(2);
        max_iterations_spin->setValue(500);
    } else if (config->continuity_level == ConstraintLevel::G2) {
        performance_quality_slider->setValue(4);
        max_iterations_spin->setValue(1000);
    }
    // The handlers refresh these as well, but they do not run when no control changed its value.
    update_complexity_estimation();
    update_settings_summary();
}

void OptimizationSettingsWidget::update_complexity_estimation()
{
    // Leaving here also keeps the G2 share below from dividing by zero.
    if (constraints.empty()) {
        complexity_progress->setValue(0);
        complexity_label->setText("No constraints");
        estimated_time_label->setText("-- seconds");
        return;
    }
    const double n = static_cast<double>(constraints.size());
    const double g2 = static_cast<double>(
        std::count_if(constraints.begin(), constraints.end(), [](const constraint_system::G1G2Constraint& c) {
            return c.level == ConstraintLevel::G2;
        }));
    // Size alone fills the scale at 200 constraints; the share of G2 then adds up to 20, capped at
    // 100 again. With 100 constraints, 50 of them G2, this gives 50 + 10 = 60, which is Medium.
    double score = std::min(100.0, n / 200.0 * 100.0);
    score = std::min(100.0, score + g2 / n * 20.0);
    estimated_complexity = score;
    complexity_progress->setValue(static_cast<int>(score));
    // A limit belongs to the higher band: 30.0 is Medium and 70.0 is High. std::pair turns the
    // literals into const char*, which gives the three branches one type.
    const auto [band, colour] = score < 30.0   ? std::pair("Low", ui_components::success_colour)
                                : score < 70.0 ? std::pair("Medium", ui_components::pending_colour)
                                               : std::pair("High", ui_components::failure_colour);
    ui_components::set_status(complexity_label, band, colour, true);

    // Ten milliseconds per constraint at level 3, scaled by level and method. 100 constraints at
    // level 2 with a factor of 3.0 give 1.0 * 2/3 * 3.0 = 2.0 seconds; 60 at level 3 with a factor
    // of 1.0 give 0.6, shown as 600 ms.
    const double seconds = (n * 0.01) * (performance_quality_slider->value() / 3.0) * get_solver_time_multiplier();
    estimated_time_label->setText(seconds < 1.0    ? QString::fromStdString(format_fixed(seconds * 1000.0, 0)) + " ms"
                                  : seconds < 60.0 ? QString::fromStdString(format_fixed(seconds, 1)) + " seconds"
                                                   : QString::fromStdString(format_fixed(seconds / 60.0, 1)) + " minutes");
}

double OptimizationSettingsWidget::get_solver_time_multiplier() const
{
    const MethodTraits* traits = traits_of(current_method());
    return traits ? traits->time_factor : 1.0;
}

QString OptimizationSettingsWidget::get_method_description(std::optional<SolverMethod> solver_method)
{
    const MethodTraits* traits = traits_of(solver_method);
    return traits ? traits->description : "No description available.";
}

std::tuple<int, int, int> OptimizationSettingsWidget::get_method_characteristics(
    std::optional<SolverMethod> solver_method)
{
    const MethodTraits* traits = traits_of(solver_method);
    // A method without a row gets middling figures, so the caller has values within the range of
    // the bars in either case.
    return traits ? std::tuple(traits->speed, traits->accuracy, traits->memory) : std::tuple(70, 80, 50);
}

void OptimizationSettingsWidget::on_solver_method_changed()
{
    const SolverMethod method = current_method();
    method_description->setText(get_method_description(method));
    const auto [speed, accuracy, memory] = get_method_characteristics(method);
    speed_indicator->setValue(speed);
    accuracy_indicator->setValue(accuracy);
    memory_indicator->setValue(memory);
    // The record is written before solver_method_changed goes out, so a receiver that calls
    // get_optimization_parameters finds the new method there. This call emits settings_changed
    // first.
    update_optimization_parameters();
    emit solver_method_changed(method);
    log_.info("Solver method changed to " + std::string(constraint_system::member_name(method)));
}

// The record is written first because parameters_updated carries it. settings_changed has gone out
// by then, so a listener on both signals hears of one change twice.
void OptimizationSettingsWidget::on_parameters_changed()
{
    update_optimization_parameters();
    update_complexity_estimation();
    update_settings_summary();
    emit parameters_updated(get_parameter_dict());
}

void OptimizationSettingsWidget::on_quality_setting_changed()
{
    const int level = performance_quality_slider->value();
    const QualityPreset* preset = preset_of(level);
    quality_description->setText(preset ? preset->description : "Balanced");
    // Moving to level 5 sets 2000 iterations and 1e-8, and each box that changes runs
    // on_parameters_changed by itself. In between, listeners can receive the new limit with the
    // old tolerance; the last emission holds both.
    auto_adjust_for_quality(level);
    // Still needed after the boxes: if they already hold the preset's values they emit nothing,
    // and the new quality level would go unpublished.
    on_parameters_changed();
}

void OptimizationSettingsWidget::auto_adjust_for_quality(int quality_level)
{
    if (const QualityPreset* preset = preset_of(quality_level)) {
        max_iterations_spin->setValue(preset->max_iterations);
        tolerance_spin->setValue(preset->tolerance);
    }
}

// Copies all the controls instead of the one that changed, so the record is complete whatever
// triggered the call.
void OptimizationSettingsWidget::update_optimization_parameters()
{
    optimization_params.solver_method = current_method();
    optimization_params.max_iterations = max_iterations_spin->value();
    optimization_params.convergence_tolerance = tolerance_spin->value();
    optimization_params.gradient_tolerance = gradient_tolerance_spin->value();
    optimization_params.use_early_stopping = early_stopping_check->isChecked();
    optimization_params.use_parallel_processing = parallel_processing_check->isChecked();
    optimization_params.thread_count = thread_count_spin->value();
    optimization_params.line_search_max_steps = line_search_steps_spin->value();
    optimization_params.lbfgs_memory_size = lbfgs_memory_spin->value();
    optimization_params.auto_scale_constraints = constraint_scaling_check->isChecked();
    optimization_params.enable_debug_output = debug_output_check->isChecked();
    // The snapshot follows the copy because get_parameter_dict reads the record and not the boxes.
    // From here on get_settings has a value.
    current_settings = get_parameter_dict();
    emit settings_changed(*current_settings);
}

void OptimizationSettingsWidget::update_settings_summary()
{
    if (constraints.empty()) {
        settings_summary->setPlainText("No constraints available for optimization.");
        return;
    }
    const QStringList lines{
        "Optimization Configuration:",
        "• Method: " + solver_method_combo->currentText(),
        "• Quality Level: " + QString::number(performance_quality_slider->value()) + "/5",
        "• Constraints: " + QString::number(constraints.size()),
        "• Max Iterations: " + QString::number(max_iterations_spin->value()),
        "• Tolerance: " + exponent_text(tolerance_spin->value()),
        QString("• Parallel: ") + (parallel_processing_check->isChecked() ? "Yes" : "No")};
    settings_summary->setPlainText(lines.join('\n'));
}

// Combines the stored record, the slider's live position and the last estimate. The values are
// matched to the members of OptimizationSettings by position, so the order here must follow the
// struct.
OptimizationSettings OptimizationSettingsWidget::get_parameter_dict() const
{
    return {optimization_params, performance_quality_slider->value(), estimated_complexity};
}

bool OptimizationSettingsWidget::is_valid() const
{
    // The iteration box starts at 10, so once the controls have been copied into the record it is
    // the constraints that decide.
    return !constraints.empty() && optimization_params.max_iterations > 0;
}

OptimizationSettingsSummary OptimizationSettingsWidget::get_settings_summary() const
{
    // Filled by position too. The count is cast because brace initialisation refuses the narrowing
    // from size_t to int.
    return {optimization_params.solver_method,
            optimization_params.max_iterations,
            optimization_params.convergence_tolerance,
            performance_quality_slider->value(),
            static_cast<int>(constraints.size()),
            estimated_complexity,
            is_valid()};
}
