/*
 * Turns detected boundary matches into G1 or G2 constraints by sampling the neighbour surface
 * along each matched side through the kernel, and previews them in a table. Matches come in
 * through set_boundary_matches(); extract_constraints() then walks every match and sample and
 * stores the results in extracted_constraints, which the preview, counts and summary read.
 * Changing the level or an extraction parameter discards those constraints, while moving the
 * global weight slider only reweights them. Handlers that change settings end by rebuilding
 * current_config and emitting it.
 */
#include "constraint_system/frontend/ui_components/constraint_configuration_widget.h"
#include "gui/no_effect.h"

#include "binding/safe_tolvane.h"
#include "constraint_system/core/detected_boundary_match.h"
#include "analysis/surface_differential.h"
#include "support/guarded.h"
#include "support/named_logger.h"
#include "support/text_format.h"
#include "gui/whole_value_spin_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

using constraint_system::ConstraintLevel;
using constraint_system::G1G2Constraint;
using text_format::format_fixed;

namespace {

const NamedLogger log_("constraint_system.frontend.ui_components.constraint_configuration_widget");

// Shared by the button's creation and by the success and failure paths, which put it back after
// the "Extracting" text.
const char* const extract_text = "📐 Extract Constraints";

// A target that was not set shows as "--", which keeps it apart from a real zero vector.
QString vector_text(const std::optional<constraint_system::Vector3D>& vector)
{
    return vector ? ui_components::triple_text(vector->x, vector->y, vector->z, 2) : QString("--");
}

std::string point_text(double x, double y, double z, int decimals)
{
    return ui_components::triple_text(x, y, z, decimals).toStdString();
}

QTableWidgetItem* centred_item(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

// Why the kernel could not answer for the surface, with its own text when it gave one.
std::string kernel_failure(SafeTolvane& kernel, const std::string& what)
{
    const std::string reason = kernel.last_kernel_error();
    return reason.empty() ? what : what + ": " + reason;
}

} // namespace

// A null kernel pointer is accepted: the widget is still built, but show_ready_status() then
// disables extraction and says why.
ConstraintConfigurationWidget::ConstraintConfigurationWidget(QWidget* parent, SafeTolvane* tolvane)
    : QWidget(parent), show_message(ui_components::message_boxes_for(this)), tolvane(tolvane)
{
    setup_ui();
    // Stays disabled until set_boundary_matches() is called, even if that call brings an empty
    // list.
    setEnabled(false);
    log_.info("ConstraintConfigurationWidget initialized");
}

ConstraintConfigurationWidget::~ConstraintConfigurationWidget() = default;

// --- Layout --------------------------------------------------------------------------------------

void ConstraintConfigurationWidget::setup_ui()
{
    // The order of these calls is the order of the sections from top to bottom. Handlers connected
    // in one section use controls made in a later one, so no connected control may change its
    // value until all sections exist.
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(15);
    create_instructions_section(layout);
    create_continuity_selection_section(layout);
    create_extraction_parameters_section(layout);
    create_constraint_preview_section(layout);
    create_advanced_options_section(layout);
}

void ConstraintConfigurationWidget::set_heading(const QString& heading)
{
    // The title is found by its object name; if no child label carries that name, the call does
    // nothing.
    if (auto* title = findChild<QLabel*>("instructions_title")) {
        title->setText(heading);
    }
}

void ConstraintConfigurationWidget::create_instructions_section(QVBoxLayout* layout)
{
    ui_components::add_instructions_frame(layout, "Step 3: Configure Constraints",
                                          {"Choose G1 (tangent) or G2 (curvature) continuity level",
                                           "Configure constraint extraction parameters",
                                           "Preview constraints before optimization"});
}

void ConstraintConfigurationWidget::create_continuity_selection_section(QVBoxLayout* layout)
{
    auto* group = new QGroupBox("Continuity Level");
    auto* group_layout = new QVBoxLayout(group);
    auto* selection_layout = new QHBoxLayout;
    selection_layout->addWidget(new QLabel("Target Continuity:"));

    continuity_combo = new QComboBox;
    // The level travels as item data, and current_level() reads that data, so the visible text can
    // be reworded or the items reordered without changing the level chosen.
    continuity_combo->addItem("G1 - Tangent Continuity", static_cast<int>(ConstraintLevel::G1));
    continuity_combo->addItem("G2 - Curvature Continuity", static_cast<int>(ConstraintLevel::G2));
    // Index 1 is G2, which must agree with the G2 text given to continuity_description below,
    // because no handler is connected yet to bring the two in line.
    continuity_combo->setCurrentIndex(1);
    selection_layout->addWidget(continuity_combo);

    extract_constraints_btn = new QPushButton(extract_text);
    extract_constraints_btn->setMinimumHeight(35);
    extract_constraints_btn->setStyleSheet(
        "QPushButton { background-color: #4CAF50; color: white; font-weight: bold; border-radius: 4px; "
        "padding: 6px 12px; } QPushButton:hover { background-color: #45a049; } "
        "QPushButton:disabled { background-color: #cccccc; }");
    selection_layout->addWidget(extract_constraints_btn);
    group_layout->addLayout(selection_layout);

    continuity_description = new QLabel(get_continuity_description(ConstraintLevel::G2));
    continuity_description->setStyleSheet("color: palette(window-text); font-style: italic;");
    continuity_description->setWordWrap(true);
    group_layout->addWidget(continuity_description);
    layout->addWidget(group);

    // Connected only after the initial index is set: on_continuity_changed() uses
    // extract_twist_check, which the next section creates.
    connect(continuity_combo, &QComboBox::currentTextChanged, this, [this] { on_continuity_changed(); });
    connect(extract_constraints_btn, &QPushButton::clicked, this, [this] { extract_constraints(); });
}

void ConstraintConfigurationWidget::create_extraction_parameters_section(QVBoxLayout* layout)
{
    auto* group = new QGroupBox("Extraction Parameters");
    auto* grid = new QGridLayout(group);

    samples_per_boundary_spin = new QSpinBox;
    // The minimum of 4 also protects the sampling loop, which divides by the sample count minus
    // one. The range is set before the value because a spin box clamps to the range it has at that
    // moment.
    samples_per_boundary_spin->setRange(4, 100);
    samples_per_boundary_spin->setValue(extraction_params.samples_per_boundary);
    samples_per_boundary_spin->setSuffix(" points");
    grid->addWidget(new QLabel("Samples per Boundary:"), 0, 0);
    grid->addWidget(samples_per_boundary_spin, 0, 1);

    smoothing_factor_spin = new WholeValueSpinBox;
    smoothing_factor_spin->setRange(0.0, 1.0);
    smoothing_factor_spin->setDecimals(2);
    smoothing_factor_spin->setSingleStep(0.1);
    // The value is still stored in extraction_params and published with the configuration,
    // although create_constraint() does not read it.
    smoothing_factor_spin->setValue(extraction_params.constraint_smoothing_factor);
    grid->addWidget(new QLabel("Constraint Smoothing:"), 1, 0);
    grid->addWidget(smoothing_factor_spin, 1, 1);
    show_without_effect(smoothing_factor_spin, "the constraints keep the targets measured on the neighbour");

    extract_twist_check = new QCheckBox("Extract Twist Constraints");
    extract_twist_check->setChecked(extraction_params.extract_twist_constraints);
    grid->addWidget(extract_twist_check, 2, 0, 1, 2);

    adaptive_sampling_check = new QCheckBox("Use Curvature-Adaptive Sampling");
    adaptive_sampling_check->setChecked(extraction_params.use_curvature_adaptive_sampling);
    grid->addWidget(adaptive_sampling_check, 3, 0, 1, 2);
    show_without_effect(adaptive_sampling_check, "the constraints are sampled evenly along the boundary");
    auto* note = new QLabel("The constraint smoothing and the curvature-adaptive sampling have no effect: the "
                            "constraints are sampled evenly and keep the targets measured on the neighbour. The "
                            "weights shape the constraints of the constraint system's own pipeline; the kernel's "
                            "workflow, which Apply runs when constraints were extracted, samples its own and takes "
                            "none of them.");
    note->setWordWrap(true);
    grid->addWidget(note, 4, 0, 1, 2);
    layout->addWidget(group);

    // One handler serves all four controls and rereads every one of them. It also reads
    // weight_falloff_spin, which is created later, so the connections come after the initial
    // values are set and nothing fires early.
    const auto changed = [this] { on_extraction_params_changed(); };
    connect(samples_per_boundary_spin, &QSpinBox::valueChanged, this, changed);
    connect(smoothing_factor_spin, &QDoubleSpinBox::valueChanged, this, changed);
    connect(extract_twist_check, &QCheckBox::toggled, this, changed);
    connect(adaptive_sampling_check, &QCheckBox::toggled, this, changed);
}

void ConstraintConfigurationWidget::create_constraint_preview_section(QVBoxLayout* layout)
{
    auto* group = new QGroupBox("Constraint Preview");
    auto* group_layout = new QVBoxLayout(group);

    auto* summary_layout = new QHBoxLayout;
    constraint_count_label = new QLabel("Constraints: 0 G1, 0 G2");
    constraint_count_label->setStyleSheet("font-weight: bold; font-size: 14px;");
    summary_layout->addWidget(constraint_count_label);
    summary_layout->addStretch();
    constraint_status_label = new QLabel;
    ui_components::set_status(constraint_status_label, "⚠️ Extract constraints to preview",
                              ui_components::pending_colour);
    summary_layout->addWidget(constraint_status_label);
    group_layout->addLayout(summary_layout);

    extraction_progress = new QProgressBar;
    extraction_progress->setVisible(false);
    group_layout->addWidget(extraction_progress);

    // The five columns here must match the column numbers that update_constraint_preview() fills.
    constraint_preview_table = new QTableWidget(0, 5);
    constraint_preview_table->setHorizontalHeaderLabels({"Type", "Position", "Tangent U", "Tangent V", "Weight"});
    QHeaderView* header = constraint_preview_table->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    for (int column = 1; column <= 3; ++column) {
        header->setSectionResizeMode(column, QHeaderView::Stretch);
    }
    header->setSectionResizeMode(4, QHeaderView::ResizeToContents);
    constraint_preview_table->setAlternatingRowColors(true);
    constraint_preview_table->setMaximumHeight(200);
    group_layout->addWidget(constraint_preview_table);
    layout->addWidget(group);
}

void ConstraintConfigurationWidget::create_advanced_options_section(QVBoxLayout* layout)
{
    advanced_group = new QGroupBox("Advanced Options");
    auto* group_layout = new QVBoxLayout(advanced_group);
    auto* weight_layout = new QGridLayout;

    global_weight_slider = new QSlider(Qt::Horizontal);
    // The slider holds whole hundredths: 1 to 100 stand for global weights of 0.01 to 1.00, and
    // each reader divides by 100.0. Starting at 1 keeps the global weight above zero.
    global_weight_slider->setRange(1, 100);
    global_weight_slider->setValue(100);
    global_weight_label = new QLabel("1.0");
    weight_layout->addWidget(new QLabel("Global Weight:"), 0, 0);
    weight_layout->addWidget(global_weight_slider, 0, 1);
    weight_layout->addWidget(global_weight_label, 0, 2);

    weight_falloff_spin = new WholeValueSpinBox;
    // The falloff is how much weight is lost per unit of distance from the nearer end of the
    // boundary; get_constraint_weight() applies it.
    weight_falloff_spin->setRange(0.1, 2.0);
    weight_falloff_spin->setDecimals(1);
    weight_falloff_spin->setSingleStep(0.1);
    weight_falloff_spin->setValue(extraction_params.constraint_weight_falloff);
    weight_layout->addWidget(new QLabel("Weight Falloff:"), 1, 0);
    weight_layout->addWidget(weight_falloff_spin, 1, 1, 1, 2);
    group_layout->addLayout(weight_layout);

    // Unticked, the group keeps the weights at their defaults and its controls disabled.
    advanced_group->setCheckable(true);
    // Qt ticks a group box when it is made checkable, so it has to be unticked explicitly for its
    // child controls to start disabled.
    advanced_group->setChecked(false);
    layout->addWidget(advanced_group);

    connect(global_weight_slider, &QSlider::valueChanged, this, [this] { on_weight_changed(); });
    // The falloff goes through the extraction parameter handler, so changing it discards extracted
    // constraints, unlike the slider above, which keeps them.
    connect(weight_falloff_spin, &QDoubleSpinBox::valueChanged, this, [this] { on_extraction_params_changed(); });
}

// --- Reading -------------------------------------------------------------------------------------

const std::vector<DetectedBoundaryMatch>& ConstraintConfigurationWidget::get_boundary_matches() const
{
    // The reference follows the member, so its contents change with the next
    // set_boundary_matches(); a caller that needs the old list must copy it.
    return boundary_matches;
}

// One constraint is enough, so an extraction in which some samples failed still counts as valid.
bool ConstraintConfigurationWidget::is_valid() const { return !extracted_constraints.empty(); }

ConstraintConfigurationSummary ConstraintConfigurationWidget::get_configuration_summary() const
{
    ConstraintConfigurationSummary summary;
    // There is no configuration until a control changes or an extraction succeeds; until then the
    // summary keeps its own defaults for these three fields.
    if (current_config) {
        summary.continuity_level = current_config->continuity_level;
        summary.samples_per_boundary = current_config->samples_per_boundary;
        summary.extract_twist = current_config->extract_twist;
    }
    // Counted from the list itself rather than taken from current_config, because
    // set_boundary_matches() empties the list without rebuilding the configuration.
    summary.constraint_count = static_cast<int>(extracted_constraints.size());
    summary.is_valid = is_valid();
    return summary;
}

QString ConstraintConfigurationWidget::get_continuity_description(ConstraintLevel level)
{
    switch (level) {
    case ConstraintLevel::G1:
        return "G1 continuity ensures tangent vector alignment between surfaces. This provides smooth visual "
               "transitions but allows curvature discontinuities.";
    case ConstraintLevel::G2:
        return "G2 continuity ensures both tangent and curvature alignment between surfaces. This provides the "
               "highest quality smooth transitions with no visible discontinuities.";
    // Reached only by a level other than G1 and G2, which the combo box does not offer.
    default:
        return "Select a continuity level for more information.";
    }
}

ConstraintLevel ConstraintConfigurationWidget::current_level() const
{
    // Relies on each combo item carrying its enum value as data; an item added without data would
    // read as 0.
    return static_cast<ConstraintLevel>(continuity_combo->currentData().toInt());
}

// --- Matches and clearing ------------------------------------------------------------------------

void ConstraintConfigurationWidget::set_boundary_matches(std::vector<DetectedBoundaryMatch> matches)
{
    // New matches make the earlier constraints meaningless, so they are cleared.
    // show_ready_status() must follow clear_constraints(), which writes its own "Extract
    // constraints" status that would otherwise hide the number of matches. No
    // configuration_changed is emitted here.
    boundary_matches = std::move(matches);
    setEnabled(true);
    clear_constraints();
    show_ready_status();
    log_.info("Boundary matches set: " + std::to_string(boundary_matches.size()) + " matches");
}

void ConstraintConfigurationWidget::show_ready_status()
{
    // The button is disabled as well as the status changed, so the reason stays readable in both
    // the tooltip and the label.
    if (tolvane == nullptr) {
        // Constraints come only from the kernel's evaluation of the surfaces.
        extract_constraints_btn->setEnabled(false);
        extract_constraints_btn->setToolTip("No kernel binding: the surfaces cannot be evaluated");
        ui_components::set_status(constraint_status_label,
                                  "❌ No kernel binding: constraints cannot be extracted",
                                  ui_components::failure_colour);
        return;
    }
    ui_components::set_status(constraint_status_label,
                              "📍 " + QString::number(boundary_matches.size()) + " boundary matches available",
                              ui_components::info_colour);
}

// Empties the list and everything that displays it, but leaves current_config alone; the control
// handlers call update_current_config() afterwards so that the published count drops to zero.
void ConstraintConfigurationWidget::clear_constraints()
{
    extracted_constraints = {};
    constraint_preview_table->setRowCount(0);
    update_constraint_count_display();
    // Without a kernel the status has to keep saying so, since an invitation to extract could not
    // be followed.
    if (tolvane == nullptr) {
        show_ready_status();
        return;
    }
    ui_components::set_status(constraint_status_label, "⚠️ Extract constraints to preview",
                              ui_components::pending_colour);
}

// --- Extraction ----------------------------------------------------------------------------------

void ConstraintConfigurationWidget::extract_constraints()
{
    // Checked before the kernel, so a call without matches raises the message box whether or not a
    // kernel exists.
    if (boundary_matches.empty()) {
        show_message(QMessageBox::Warning, "No Boundary Matches", "Please detect boundary matches first.");
        return;
    }
    if (tolvane == nullptr) {
        show_ready_status();
        return;
    }
    // Everything that throws inside the first lambda, including the deliberate throw for an empty
    // run, arrives at the second one, which restores the button and tells the user.
    guarded::run_guarded_void(
        [&] {
            // The extraction runs synchronously within this call, with the button disabled
            // meanwhile. The progress values 0, 30, 70 and 100 mark stages and do not measure the
            // samples done.
            extract_constraints_btn->setEnabled(false);
            extract_constraints_btn->setText("🔄 Extracting...");
            extraction_progress->setVisible(true);
            extraction_progress->setValue(0);
            const ConstraintLevel level = current_level();
            emit extraction_started();
            extraction_progress->setValue(30);

            // Results are collected in a separate record, so the previous constraints stay
            // untouched until the whole run has returned.
            ConstraintExtractionRun run = perform_constraint_extraction(level);
            // Matches exist at this point and each yields several samples, so an empty result
            // means that every sample failed and first_error holds the reason of the first.
            if (run.constraints.empty()) {
                // Stale records must not outlive a run that could evaluate nothing.
                extracted_constraints = {};
                update_constraint_preview();
                update_constraint_count_display();
                throw std::runtime_error("no sample of the boundary could be evaluated: " + run.first_error);
            }
            extracted_constraints = std::move(run.constraints);
            extraction_progress->setValue(70);
            update_constraint_preview();
            update_constraint_count_display();
            extraction_progress->setValue(100);
            extract_constraints_btn->setEnabled(true);
            extract_constraints_btn->setText(extract_text);
            // Leaves the full bar visible for one second. The bar is both the timer's context and
            // a guarded pointer, so nothing is touched if the widget is destroyed in the meantime.
            QTimer::singleShot(1000, extraction_progress, [bar = QPointer(extraction_progress)] {
                if (bar) {
                    bar->setVisible(false);
                }
            });

            const QString count = QString::number(extracted_constraints.size());
            // Partial failure still completes the extraction. With 2 matches of 10 samples and 3
            // failures, the status reports 17 constraints extracted and 3 samples that could not
            // be evaluated, along with the first error.
            if (run.failed_samples == 0) {
                ui_components::set_status(constraint_status_label, "✅ " + count + " constraints extracted",
                                          ui_components::success_colour);
            } else {
                const std::string failed = std::to_string(run.failed_samples) +
                                           (run.failed_samples == 1 ? " sample" : " samples") +
                                           " could not be evaluated: " + run.first_error;
                ui_components::set_status(constraint_status_label,
                                          "⚠️ " + count + " constraints extracted, " + QString::fromStdString(failed),
                                          ui_components::pending_colour);
                log_.warning(failed);
            }
            // Rebuilt before extraction_complete goes out, so that a listener reacting to the
            // signal has already received the configuration with the new constraint count.
            update_current_config();
            emit extraction_complete(extracted_constraints);
            log_.info("Constraint extraction completed: " + std::to_string(extracted_constraints.size()) +
                      " constraints");
        },
        [this](const std::string& error) {
            log_.error("Constraint extraction failed: " + error);
            on_extraction_failed(QString::fromStdString(error));
        });
}

// Tries every sample of every match and never stops at a failure; constraints come out grouped by
// match, in order of increasing t.
ConstraintExtractionRun ConstraintConfigurationWidget::perform_constraint_extraction(ConstraintLevel level)
{
    ConstraintExtractionRun run;
    for (const DetectedBoundaryMatch& match : boundary_matches) {
        const int n = extraction_params.samples_per_boundary;
        for (int i = 0; i < n; ++i) {
            // Both ends of the side are included: with n = 5, t takes 0, 0.25, 0.5, 0.75 and 1. At
            // least two samples are needed, as n = 1 would divide zero by zero.
            const double t = static_cast<double>(i) / static_cast<double>(n - 1);
            ConstraintAtSample made = create_constraint(match, t, level);
            if (made.constraint) {
                run.constraints.push_back(std::move(*made.constraint));
            } else {
                // Only the first reason is kept for the user, while create_constraint() logs each
                // one.
                if (run.failed_samples == 0) {
                    run.first_error = made.error;
                }
                ++run.failed_samples;
            }
        }
    }
    return run;
}

// Builds one constraint at fraction t of the match's side. The position and all targets come from
// the neighbour, since that is the surface the target has to meet. A sample that cannot be
// evaluated is returned as an error text rather than thrown, so the caller can go on with the
// next.
ConstraintConfigurationWidget::ConstraintAtSample
ConstraintConfigurationWidget::create_constraint(const DetectedBoundaryMatch& match, double t, ConstraintLevel level)
{
    log_.info("🔍 Creating constraint: Surface " + std::to_string(match.neighbor_surface) + ", Boundary " +
              std::to_string(match.neighbor_boundary_id) + ", Parameter " + format_fixed(t, 3));
    BoundarySampleResult evaluated = evaluate_boundary_sample(match, t);
    if (!evaluated.sample) {
        log_.error("Error creating constraint: " + evaluated.error);
        return {std::nullopt, evaluated.error};
    }
    const BoundarySample& sample = *evaluated.sample;
    const constraint_system::NeighborFrame& frame = sample.frame;
    G1G2Constraint constraint(sample.position);
    constraint.target_tangent_u = frame.tangent_u;
    constraint.target_tangent_v = frame.tangent_v;
    constraint.level = level;
    constraint.weight = get_constraint_weight(t);
    // Kept with the constraint so that update_constraint_weights() can recompute the weight later
    // without going back to the kernel.
    constraint.boundary_parameter = t;
    // At G1 the curvature and twist targets stay as the constructor left them. Twist needs both G2
    // and its checkbox.
    if (level == ConstraintLevel::G2) {
        constraint.target_curvature_u = frame.curvature_u;
        constraint.target_curvature_v = frame.curvature_v;
        if (extraction_params.extract_twist_constraints) {
            constraint.target_twist = frame.twist;
        }
        log_.info("✅ G2 curvatures: κ₁=" + format_fixed(frame.curvature_u, 6) +
                  ", κ₂=" + format_fixed(frame.curvature_v, 6));
    }
    return {std::move(constraint), {}};
}

// Evaluates the neighbour at fraction t, finds the corresponding point on the target's side and
// has the constraint extractor compute the neighbour's frame for that pair. Expected failures
// return their own text, with the kernel's reason added where there is one.
BoundarySampleResult ConstraintConfigurationWidget::evaluate_boundary_sample(const DetectedBoundaryMatch& match,
                                                                             double t)
{
    using namespace constraint_system;
    // An exception yields the general fallback text below, so the caller sees an ordinary failed
    // sample; the exception's own message goes only to the log.
    return guarded::run_guarded<BoundarySampleResult>(
        [&]() -> BoundarySampleResult {
            if (tolvane == nullptr) {
                return {std::nullopt, "no kernel binding"};
            }
            SafeTolvane& kernel = *tolvane;
            const int neighbor = match.neighbor_surface;
            const int neighbor_side = match.neighbor_boundary_id;
            const int target = match.target_surface;
            const int target_side = match.target_boundary_id;
            // Sides are numbered 0 to 3. Both are checked before the kernel is asked anything, so
            // side_parameter() below is not called with another number; side 4, for example, fails
            // here.
            for (const int side : {neighbor_side, target_side}) {
                if (side < 0 || side > 3) {
                    return {std::nullopt, "boundary " + std::to_string(side) + " is no side of a surface"};
                }
            }
            // The domain is needed to turn a fraction of a side into surface parameters, and its
            // absence is reported as the surface not being in the kernel.
            const auto neighbor_domain = surface_domain(kernel, neighbor);
            if (!neighbor_domain) {
                return {std::nullopt, kernel_failure(kernel, "surface " + std::to_string(neighbor) +
                                                                 " is not in the kernel")};
            }
            const auto target_domain = surface_domain(kernel, target);
            if (!target_domain) {
                return {std::nullopt, kernel_failure(kernel, "surface " + std::to_string(target) +
                                                                 " is not in the kernel")};
            }
            // This point on the neighbour is the sample itself: it becomes the constraint's
            // position, and the target is searched for the place closest to it.
            const SurfaceUv neighbor_uv = side_parameter(*neighbor_domain, neighbor_side, t);
            const auto point = kernel.evaluate_surface_at_parameter(neighbor, neighbor_uv.u, neighbor_uv.v);
            if (!point) {
                return {std::nullopt, kernel_failure(kernel, "the kernel cannot evaluate surface " +
                                                                 std::to_string(neighbor))};
            }
            // The target's boundary point nearest to the sample, searched from the same fraction
            // along its side, or from the other end when the two sides run opposite ways.
            SurfaceUv start = side_parameter(*target_domain, target_side, t);
            const SurfaceUv reversed = side_parameter(*target_domain, target_side, 1.0 - t);
            const auto at_start = kernel.evaluate_surface_at_parameter(target, start.u, start.v);
            const auto at_reversed = kernel.evaluate_surface_at_parameter(target, reversed.u, reversed.v);
            // If the sides run opposite ways, at t = 0.25 the matching target point lies near
            // 0.75, so that end is the closer start. The swap needs both evaluations to succeed;
            // at t = 0.5 the two coincide and the start stays as it is.
            if (at_start && at_reversed && (*at_reversed - *point).norm() < (*at_start - *point).norm()) {
                start = reversed;
            }
            const auto target_uv = nearest_on_side(kernel, target, *target_domain, target_side, start, *point);
            if (!target_uv) {
                return {std::nullopt, kernel_failure(kernel, "the kernel cannot evaluate surface " +
                                                                 std::to_string(target))};
            }
            // A match holding a single sample, made so that the extractor's own frame computation
            // can be used. The point and the two parameter lists are parallel, and the index 0
            // passed below selects the same sample in all three.
            BoundaryMatch pair;
            pair.target_boundary_id = target_side;
            pair.neighbor_surface_handle = neighbor;
            pair.neighbor_boundary_id = neighbor_side;
            pair.target_surface_handle = target;
            pair.sample_points = {Point3D::from_vector(*point)};
            // The target's parameters come from the nearest-point search, not from t, because
            // equal fractions of the two sides need not be the same place in space.
            pair.sample_parameters = {*target_uv};
            pair.neighbor_sample_parameters = {neighbor_uv};
            const auto frame = ConstraintExtractor(tolvane)._compute_neighbor_frame(pair, 0);
            // The point itself could be evaluated by now, so this failure concerns the tangent
            // plane; the parameters in the text tell where on the neighbour it occurred.
            if (!frame) {
                return {std::nullopt, "the tangent plane of surface " + std::to_string(neighbor) +
                                          " cannot be evaluated at (" + format_fixed(neighbor_uv.u, 6) + ", " +
                                          format_fixed(neighbor_uv.v, 6) + ")"};
            }
            log_.info("🔍 Real position: " + point_text(point->x(), point->y(), point->z(), 3));
            log_.info("🔍 Real tangent U: " +
                      point_text(frame->tangent_u.x, frame->tangent_u.y, frame->tangent_u.z, 3));
            log_.info("🔍 Real tangent V: " +
                      point_text(frame->tangent_v.x, frame->tangent_v.y, frame->tangent_v.z, 3));
            return {BoundarySample{Point3D::from_vector(*point), *frame}, {}};
        },
        [](const std::string& error) { log_.error("❌ Error evaluating the boundary: " + error); },
        BoundarySampleResult{std::nullopt, "error evaluating the boundary"});
}

// The weight is highest at the ends of a boundary and lowest in the middle. With global weight 1
// and falloff 1, t = 0 gives 1.0, t = 0.25 gives 0.75 and t = 0.5 gives 0.5.
double ConstraintConfigurationWidget::get_constraint_weight(double t) const
{
    const double global_weight = global_weight_slider->value() / 100.0;
    const double falloff = extraction_params.constraint_weight_falloff;
    const double distance_to_end = std::min(t, 1.0 - t);
    // The floor of 0.1 applies before the global weight: falloff 2 at t = 0.5 would reach 0 and is
    // held at 0.1, which a global weight of 0.5 then turns into 0.05.
    return global_weight * std::max(0.1, 1.0 - distance_to_end * falloff);
}

void ConstraintConfigurationWidget::update_constraint_weights()
{
    for (G1G2Constraint& constraint : extracted_constraints) {
        // Changes only the weight and leaves positions and targets as they were evaluated. A
        // constraint without a stored parameter is weighted as if it lay in the middle.
        constraint.weight = get_constraint_weight(constraint.boundary_parameter.value_or(0.5));
    }
}

// Brings the controls back to a state from which extraction can be tried again. The message comes
// last, so the button, bar and status are already right while the box is open.
void ConstraintConfigurationWidget::on_extraction_failed(const QString& error)
{
    extract_constraints_btn->setEnabled(true);
    extract_constraints_btn->setText(extract_text);
    extraction_progress->setVisible(false);
    ui_components::set_status(constraint_status_label, "❌ Extraction failed", ui_components::failure_colour);
    show_message(QMessageBox::Critical, "Extraction Failed", "Constraint extraction failed:\n\n" + error);
}

// --- Preview -------------------------------------------------------------------------------------

void ConstraintConfigurationWidget::update_constraint_preview()
{
    // Resizing first drops surplus rows from a longer earlier list and makes room for the new
    // ones. The table owns the items set below and deletes those they replace.
    constraint_preview_table->setRowCount(static_cast<int>(extracted_constraints.size()));
    int row = 0;
    for (const G1G2Constraint& constraint : extracted_constraints) {
        // The digit is the enum's numeric value, so the text depends on how ConstraintLevel is
        // numbered. "+Twist" appears only when a twist target was really set, not merely when the
        // checkbox is ticked.
        QString type = "G" + QString::number(static_cast<int>(constraint.level));
        if (constraint.level == ConstraintLevel::G2 && constraint.target_twist) {
            type += "+Twist";
        }
        const constraint_system::Point3D& p = constraint.position;
        constraint_preview_table->setItem(row, 0, centred_item(type));
        constraint_preview_table->setItem(row, 1,
                                          new QTableWidgetItem(ui_components::triple_text(p.x, p.y, p.z, 2)));
        constraint_preview_table->setItem(row, 2, new QTableWidgetItem(vector_text(constraint.target_tangent_u)));
        constraint_preview_table->setItem(row, 3, new QTableWidgetItem(vector_text(constraint.target_tangent_v)));
        constraint_preview_table->setItem(row, 4,
                                          centred_item(QString::fromStdString(format_fixed(constraint.weight, 2))));
        ++row;
    }
}

void ConstraintConfigurationWidget::update_constraint_count_display()
{
    // Counts by each constraint's own level rather than the combo box, so the label describes what
    // was extracted.
    const auto count = [this](ConstraintLevel level) {
        return std::count_if(extracted_constraints.begin(), extracted_constraints.end(),
                             [level](const G1G2Constraint& constraint) { return constraint.level == level; });
    };
    constraint_count_label->setText("Constraints: " + QString::number(count(ConstraintLevel::G1)) + " G1, " +
                                    QString::number(count(ConstraintLevel::G2)) + " G2");
}

// --- Control handlers ----------------------------------------------------------------------------

void ConstraintConfigurationWidget::update_current_config()
{
    // Takes a fresh snapshot of all settings on each call instead of patching the old one. The
    // count comes from extracted_constraints, so callers must finish changing that list first.
    ConstraintConfiguration config;
    config.continuity_level = current_level();
    config.samples_per_boundary = extraction_params.samples_per_boundary;
    config.extract_twist = extraction_params.extract_twist_constraints;
    config.adaptive_sampling = extraction_params.use_curvature_adaptive_sampling;
    config.smoothing_factor = extraction_params.constraint_smoothing_factor;
    config.global_weight = global_weight_slider->value() / 100.0;
    config.weight_falloff = extraction_params.constraint_weight_falloff;
    config.constraint_count = static_cast<int>(extracted_constraints.size());
    current_config = config;
    emit configuration_changed(*current_config);
}

void ConstraintConfigurationWidget::on_continuity_changed()
{
    const ConstraintLevel level = current_level();
    continuity_description->setText(get_continuity_description(level));
    // Twist is used only for G2, so the checkbox is disabled at G1; its tick is kept and counts
    // again when G2 is chosen.
    extract_twist_check->setEnabled(level == ConstraintLevel::G2);
    // Extracted constraints carry the level they were made with and cannot be converted. When
    // there are none, the clearing is skipped and the status, such as the number of matches, stays
    // in view.
    if (!extracted_constraints.empty()) {
        clear_constraints();
    }
    update_current_config();
    log_.info("Continuity level changed to " + std::string(constraint_system::member_name(level)));
}

void ConstraintConfigurationWidget::on_extraction_params_changed()
{
    // Every parameter is read again whichever control changed, so extraction_params always mirrors
    // the controls as a whole after this handler.
    extraction_params.samples_per_boundary = samples_per_boundary_spin->value();
    extraction_params.constraint_smoothing_factor = smoothing_factor_spin->value();
    extraction_params.extract_twist_constraints = extract_twist_check->isChecked();
    extraction_params.use_curvature_adaptive_sampling = adaptive_sampling_check->isChecked();
    extraction_params.constraint_weight_falloff = weight_falloff_spin->value();
    // The stored constraints no longer fit the parameters, so they are dropped and the user has to
    // extract again. This comes before update_current_config(), so the published count is already
    // zero.
    if (!extracted_constraints.empty()) {
        clear_constraints();
    }
    update_current_config();
    log_.info("Extraction parameters updated");
}

void ConstraintConfigurationWidget::on_weight_changed()
{
    // A slider value of 75 shows as "0.75", the same number that get_constraint_weight()
    // multiplies by.
    global_weight_label->setText(QString::fromStdString(format_fixed(global_weight_slider->value() / 100.0, 2)));
    // The global weight does not affect what the kernel evaluated, so the constraints survive and
    // only their weights and the table are refreshed. The weights must be updated first, as the
    // preview prints them. extraction_complete is not emitted again; listeners learn of the change
    // through configuration_changed.
    if (!extracted_constraints.empty()) {
        update_constraint_weights();
        update_constraint_preview();
    }
    update_current_config();
}
