/*
 * Builds a form for fairing a surface, shows a fairness estimate for the chosen one and has the
 * kernel make a new, faired surface from it. Choosing a surface refreshes the estimate, while
 * changing the algorithm only swaps its description. On apply, the surface is first made present
 * in the kernel, the form is copied into plain values, the kernel runs with progress, and the
 * result is registered before the application is told of it. Only a registered result accepts the
 * dialog; every other outcome returns earlier.
 */
#include "dialogs/surface_edit/fair_surface_dialog.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"
#include "support/debug_config.h"
#include "dialogs/surface_edit/surface_choice.h"
#include "dialogs/surface_edit/surface_reload.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/text_tones.h"
#include "gui/whole_value_spin_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>

#include <array>

namespace {

// One row of the algorithm combo: its label and the text shown below it. The rows are added in
// table order and apply passes the row index to the kernel, so a new entry must stand at the
// position of its kernel code.
struct Algorithm {
    const char* name;
    const char* description;
};

// The index is the kernel's algorithm code.
constexpr std::array<Algorithm, 4> algorithms = {{
    {"Energy Minimization", "Minimizes thin-plate spline energy for optimal smoothness. Best for general fairness "
                            "improvement."},
    {"Curvature Variation", "Reduces curvature variation across the surface. Good for eliminating bumps and "
                            "irregularities."},
    {"Laplacian Smoothing", "Discrete smoothing using Laplacian operator. Fast but less precise than energy methods."},
    {"Hybrid Approach", "Combines energy minimization with constraint handling; keeps the boundary tangents."},
}};

QDoubleSpinBox* make_double_spin(QWidget* parent, double minimum, double maximum, double step, double value,
                                 int decimals)
{
    auto* spin = new WholeValueSpinBox(parent);
    // Decimals come first because QDoubleSpinBox rounds its limits and value to the decimals in
    // force. With the default of two, a minimum of 1e-8 and a value of 1e-6 would both become 0.
    // The range precedes the value because setValue clamps to it.
    spin->setDecimals(decimals);
    spin->setRange(minimum, maximum);
    spin->setSingleStep(step);
    spin->setValue(value);
    return spin;
}

} // namespace

FairSurfaceDialog::FairSurfaceDialog(VellaroApplication* application)
    : SurfaceEditDialog("Fair Surface", "Select Surface to Fair", application)
{
    setMinimumSize(500, 700);
    // Each build call appends its group to the controls layout, so the order of these calls is the
    // order on screen.
    build_algorithm_group();
    build_parameter_group();
    build_analysis_group();
    finish_layout({"The faired surface is added as a new surface; the original stays as it is",
                   "No control point moves further than the position tolerance"},
                  "Fair Surface");
    // Connected after build_analysis_group has made the three labels that the preview writes to.
    connect(surface_choice, &SurfaceChoice::surface_chosen, this, [this] { preview_fairness(); });
}

void FairSurfaceDialog::build_algorithm_group()
{
    auto* group = new QGroupBox("Fairing Algorithm", this);
    auto* form = new QFormLayout(group);
    algorithm_combo = new QComboBox(group);
    for (const Algorithm& algorithm : algorithms) {
        algorithm_combo->addItem(algorithm.name);
    }
    algorithm_description = new QLabel(group);
    algorithm_description->setWordWrap(true);
    algorithm_description->setStyleSheet("font-style: italic; color: palette(window-text);");
    form->addRow("Algorithm:", algorithm_combo);
    form->addRow(algorithm_description);
    controls_layout()->addWidget(group);
    // The first item added became current before the connection below exists, so the description
    // needs this one direct call; otherwise it would stay blank until the user changed the
    // algorithm.
    update_algorithm_description();
    connect(algorithm_combo, &QComboBox::currentIndexChanged, this, [this] { update_algorithm_description(); });
}

void FairSurfaceDialog::build_parameter_group()
{
    auto* group = new QGroupBox("Fairing Parameters", this);
    auto* form = new QFormLayout(group);
    smoothness_u_spin = make_double_spin(group, 0.1, 10.0, 0.1, 1.0, 1);
    smoothness_v_spin = make_double_spin(group, 0.1, 10.0, 0.1, 1.0, 1);
    fairness_weight_spin = make_double_spin(group, 0.1, 5.0, 0.1, 1.0, 1);
    iterations_spin = new QSpinBox(group);
    iterations_spin->setRange(1, 1000);
    iterations_spin->setValue(100);
    // Eight decimals are what the lower limit of 1e-8 needs; with fewer it would round to 0.
    tolerance_spin = make_double_spin(group, 1e-8, 1e-2, 1e-6, 1e-6, 8);
    boundary_combo = new QComboBox(group);
    // The row index goes to the kernel as the boundary condition, 0 to 2 in this order. The
    // tooltip set further down addresses row 2, Constrained, by number and has to follow any
    // reordering.
    boundary_combo->addItems({"Fixed Boundaries", "Natural Boundaries", "Constrained"});
    position_tolerance_spin = make_double_spin(group, 0.001, 10.0, 0.01, 0.1, 3);
    preserve_boundaries_check = new QCheckBox("Preserve boundaries", group);
    preserve_boundaries_check->setChecked(true);
    // What the kernel's fairing does whatever these say: the controls stay, shown as such.
    fairness_weight_spin->setEnabled(false);
    // A disabled control still feeds get_parameters and apply: the weight goes in as its initial
    // 1.0 and the preserve flag as true.
    fairness_weight_spin->setToolTip("No effect: the fairing weighs its energy against nothing else, so a weight "
                                     "scales it without changing the result");
    preserve_boundaries_check->setEnabled(false);
    preserve_boundaries_check->setToolTip("Always on: the fairing never moves the surface's boundary");
    boundary_combo->setItemData(2, "Fairs as Natural Boundaries: both keep the tangents across the boundary",
                                Qt::ToolTipRole);
    boundary_combo->setToolTip("Fixed keeps the boundary; Natural and Constrained also keep the tangents across it "
                               "and give the same result");
    // Starts unchecked, so tangency is passed as false unless the user asks for it.
    maintain_tangency_check = new QCheckBox("Maintain boundary tangency", group);
    form->addRow("Smoothness U:", smoothness_u_spin);
    form->addRow("Smoothness V:", smoothness_v_spin);
    form->addRow("Fairness Weight:", fairness_weight_spin);
    form->addRow("Max Iterations:", iterations_spin);
    form->addRow("Convergence Tolerance:", tolerance_spin);
    form->addRow("Boundary Condition:", boundary_combo);
    form->addRow("Position Tolerance:", position_tolerance_spin);
    form->addRow(preserve_boundaries_check);
    form->addRow(maintain_tangency_check);
    auto* note = new QLabel("Fairness Weight and Preserve boundaries have no effect (the boundary is always kept); "
                            "Natural and Constrained boundaries fair alike.",
                            group);
    note->setWordWrap(true);
    note->setStyleSheet(text_tones::style(TextTone::hint));
    form->addRow(note);
    controls_layout()->addWidget(group);
}

void FairSurfaceDialog::build_analysis_group()
{
    auto* group = new QGroupBox("Fairness Analysis", this);
    auto* form = new QFormLayout(group);
    current_fairness_label = new QLabel(group);
    estimated_improvement_label = new QLabel(group);
    recommended_iterations_label = new QLabel(group);
    form->addRow("Current Fairness:", current_fairness_label);
    form->addRow("Estimated Improvement:", estimated_improvement_label);
    form->addRow("Recommended Iterations:", recommended_iterations_label);
    controls_layout()->addWidget(group);
    // Gives the labels their first text, so it has to follow their creation.
    clear_analysis("Not analyzed");
}

void FairSurfaceDialog::update_algorithm_description()
{
    // Needs a filled combo: an empty one reports index -1, which the cast would turn into a huge
    // array index. build_algorithm_group therefore adds the items before the first call.
    algorithm_description->setText(algorithms[static_cast<std::size_t>(algorithm_combo->currentIndex())].description);
}

// The reason takes the place of the energy value and the other two labels become dashes, so no
// figures of a previously chosen surface remain beside it.
void FairSurfaceDialog::clear_analysis(const QString& reason)
{
    current_fairness_label->setText(reason);
    estimated_improvement_label->setText("-");
    recommended_iterations_label->setText("-");
}

// Writes all three labels on every path, either with the analysis or through clear_analysis. A
// failure here shows no error message, since it concerns the estimate only.
void FairSurfaceDialog::preview_fairness()
{
    const auto surface = chosen_surface();
    if (!surface) {
        clear_analysis("Not analyzed");
        return;
    }
    // Only the estimate depends on this function. apply tests for a different one, so fairing may
    // be possible even when the preview is not.
    if (!kernel_offers("analyze_surface_fairness")) {
        clear_analysis("Preview not available: the kernel offers no fairness analysis");
        return;
    }
    const auto analysis = binding()->analyze_surface_fairness(*surface);
    if (!analysis) {
        clear_analysis("Not analyzable: " + QString::fromStdString(kernel_error()));
        return;
    }
    // Six significant digits in the shorter of plain or exponent form: 0.00123456789 reads "Energy
    // 0.00123457".
    current_fairness_label->setText(QString("Energy %1").arg(analysis->current_fairness, 0, 'g', 6));
    // The potential is a fraction, so 0.256 is shown as "25.6%". The percent sign after the place
    // marker is followed by no digit, so arg leaves it in the text.
    estimated_improvement_label->setText(QString("%1%").arg(analysis->improvement_potential * 100.0, 0, 'f', 1));
    recommended_iterations_label->setText(QString::number(analysis->recommended_iterations));
}

Json FairSurfaceDialog::get_parameters() const
{
    const auto surface = chosen_surface();
    // Without a chosen surface the handle is a JSON null, not a number. Both branches are wrapped
    // in Json because the conditional operator needs a common type.
    return Json{{"surface_handle", surface ? Json(*surface) : Json(nullptr)},
                {"algorithm_type", algorithm_combo->currentIndex()},
                {"smoothness_u", smoothness_u_spin->value()},
                {"smoothness_v", smoothness_v_spin->value()},
                {"fairness_weight", fairness_weight_spin->value()},
                {"max_iterations", iterations_spin->value()},
                {"boundary_condition_type", boundary_combo->currentIndex()},
                {"convergence_tolerance", tolerance_spin->value()},
                {"position_tolerance", position_tolerance_spin->value()},
                {"preserve_boundaries", preserve_boundaries_check->isChecked()},
                {"maintain_tangency", maintain_tangency_check->isChecked()}};
}

void FairSurfaceDialog::apply()
{
    const auto surface = chosen_surface();
    if (!surface) {
        show_error("Invalid input: No surface selected");
        return;
    }
    if (!kernel_offers("fair_surface_advanced_with_progress")) {
        show_error("Fairing failed: the kernel offers no surface fairing; nothing was changed");
        return;
    }
    SafeTolvane* kernel = binding();
    // A surface the model shows but the kernel no longer holds is loaded back from the model's
    // exact record first; without one it cannot be faired.
    const VellaroSafeEntity* entity = application_->entity_lifecycle_manager->get_entity(*surface);
    // The returned text is the reason for a failure, and an empty one means the kernel holds the
    // surface. An entity the manager does not find is passed on with empty properties, leaving no
    // record to load from.
    const std::string missing =
        surface_reload::ensure_in_kernel(*kernel, *surface, entity ? entity->properties : Json());
    if (!missing.empty()) {
        show_error("Fairing failed: " + QString::fromStdString(missing));
        return;
    }
    // Taken before the run, together with the locals below, so the parameters kept with the new
    // surface are the ones the kernel was given.
    const Json parameters = get_parameters();
    const int handle = *surface;
    const int algorithm = algorithm_combo->currentIndex();
    const double smoothness_u = smoothness_u_spin->value();
    const double smoothness_v = smoothness_v_spin->value();
    const double fairness = fairness_weight_spin->value();
    const int iterations = iterations_spin->value();
    const int boundary = boundary_combo->currentIndex();
    const double convergence = tolerance_spin->value();
    const double position = position_tolerance_spin->value();
    const bool preserve = preserve_boundaries_check->isChecked();
    const bool tangency = maintain_tangency_check->isChecked();
    // The lambda copies the plain values and the kernel pointer, so it reads no widget while it
    // runs. The progress callback and its user pointer come from run_with_progress and are handed
    // through unchanged.
    const std::optional<int> made = run_with_progress("Fairing surface...", [=](auto progress, void* user) {
        // The arguments are matched by position, and int, double and bool convert into one another
        // silently. A swapped pair, such as iterations and boundary, would still compile, so keep
        // this order in step with the kernel's signature.
        return kernel->fair_surface_advanced_with_progress(handle, algorithm, smoothness_u, smoothness_v, fairness,
                                                           iterations, boundary, convergence, position, preserve,
                                                           tangency, progress, user);
    });
    // No value means the run gave no handle at all, and the method ends without a message of its
    // own. That differs from a handle of 0 or below, which is the kernel's report of failure and
    // is shown with its error text.
    if (!made) {
        return;
    }
    const int faired = *made;
    if (faired <= 0) {
        show_error("Fairing failed: " + QString::fromStdString(kernel_error()));
        return;
    }
    // Has to come before on_fair_surface_completed, which works on the entity made here. One
    // handle goes in, so an empty list back means that one was refused.
    if (register_results({faired}, "bspline_surface").empty()) {
        show_error("Fairing failed: the model refused the faired surface");
        return;
    }
    // Names the new entity after the algorithm the kernel ran and keeps the parameters with it.
    application_->on_fair_surface_completed(faired, parameters);
    debug_config::debug_success("kernel", "Faired surface " + std::to_string(*surface) + " into " + std::to_string(faired));
    accept();
}
