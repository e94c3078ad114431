/*
 * Gathers the fairing settings for one curve, previews what fairing could gain and runs the
 * fairing in the kernel. Choosing a curve refreshes the preview, and changing the algorithm
 * refreshes its description and the enabled weights. The button starts fair_curve, which copies
 * the widget values, makes the kernel call through run_with_progress, registers the new curve with
 * add_result and then reports the kernel's figures. The order of the entries in the algorithm and
 * boundary boxes matters, because their indexes go to the kernel as codes.
 */
#include "dialogs/curve_editing/fair_curve_dialog.h"

#include "binding/safe_tolvane.h"
#include "gui/whole_value_spin_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Decimals must be set before the range and the value, because QDoubleSpinBox rounds both to the
// decimals in force, 2 by default. With the range first, the lower bound 1e-08 of the convergence
// tolerance would be rounded to 0. The box is returned without a parent; the form layout it is
// added to gives it one.
QDoubleSpinBox* decimal_box(int decimals, double low, double high, double value)
{
    auto* box = new WholeValueSpinBox;
    box->setDecimals(decimals);
    box->setRange(low, high);
    box->setValue(value);
    return box;
}

// In the order of the kernel's algorithm codes.
const std::pair<QString, QString> algorithm_descriptions[] = {
    {"Energy Minimization", "Minimizes bending energy for optimal smoothness. Best for general fairness improvement."},
    {"Curvature Variation",
     "Reduces curvature variation across the curve. Good for eliminating bumps and irregularities."},
    {"Laplacian Smoothing", "Discrete smoothing using Laplacian operator. Fast but less precise than energy methods."},
    {"Hybrid Approach",
     "Combines energy minimization with curvature control. Most robust for complex curves."},
};

} // namespace

FairCurveDialog::FairCurveDialog(VellaroApplication* app, const EntityTable* entities, const QString& title)
    : CurveEditDialog(title, app, entities)
{
    setMinimumSize(550, 830);
    add_heading(QStringLiteral("Fair Curve"));
    curve_choice = add_curve_choice(QStringLiteral("Select Curve to Fair"));

    auto* algorithm_group = new QGroupBox(QStringLiteral("Fairing Algorithm"));
    auto* algorithm_rows = new QFormLayout(algorithm_group);
    algorithm_combo = new QComboBox;
    // The entries follow the table's order, so index 0 is "Energy Minimization" and index 3
    // "Hybrid Approach". fair_curve passes that index on, so sorting or inserting entries would
    // change which algorithm runs.
    for (const auto& [name, description] : algorithm_descriptions) {
        algorithm_combo->addItem(name);
    }
    algorithm_description = new QLabel;
    algorithm_description->setWordWrap(true);
    algorithm_description->setStyleSheet(QStringLiteral("font-style: italic; color: #666;"));
    algorithm_rows->addRow(QStringLiteral("Algorithm:"), algorithm_combo);
    algorithm_rows->addRow(algorithm_description);
    form()->addWidget(algorithm_group);

    auto* parameters = new QGroupBox(QStringLiteral("Fairing Parameters"));
    auto* rows = new QFormLayout(parameters);
    smoothness_spin = decimal_box(3, 0.001, 100.0, 1.0);
    fairness_weight_spin = decimal_box(3, 0.001, 100.0, 1.0);
    length_preservation_spin = decimal_box(1, 0.0, 1.0, 0.8);
    length_preservation_spin->setSingleStep(0.1);
    iterations_spin = new QSpinBox;
    iterations_spin->setRange(1, 10000);
    iterations_spin->setValue(100);
    tolerance_spin = decimal_box(8, 1e-08, 0.001, 1e-06);
    // Qt's default step of 1.0 is a thousand times this box's maximum, so a single click would
    // jump straight to a bound.
    tolerance_spin->setSingleStep(1e-06);
    rows->addRow(QStringLiteral("Smoothness Weight:"), smoothness_spin);
    rows->addRow(QStringLiteral("Fairness Weight:"), fairness_weight_spin);
    rows->addRow(QStringLiteral("Length Preservation:"), length_preservation_spin);
    rows->addRow(QStringLiteral("Max Iterations:"), iterations_spin);
    rows->addRow(QStringLiteral("Tolerance:"), tolerance_spin);
    form()->addWidget(parameters);

    auto* advanced = new QGroupBox(QStringLiteral("Advanced Options"));
    auto* advanced_rows = new QFormLayout(advanced);
    boundary_combo = new QComboBox;
    boundary_combo->addItems({"Fixed Endpoints", "Natural Boundaries", "Constrained"});
    position_tolerance_spin = decimal_box(6, 0.000001, 10.0, 0.001);
    laplacian_weight_spin = decimal_box(2, 0.1, 0.5, 0.3);
    laplacian_weight_spin->setSingleStep(0.05);
    preserve_endpoints_check = new QCheckBox(QStringLiteral("Preserve Endpoints"));
    preserve_endpoints_check->setChecked(true);
    maintain_tangency_check = new QCheckBox(QStringLiteral("Maintain G1 Continuity"));
    remove_inflections_check = new QCheckBox(QStringLiteral("Remove Inflections"));
    remove_inflections_check->setChecked(true);
    advanced_rows->addRow(QStringLiteral("Boundary Condition:"), boundary_combo);
    advanced_rows->addRow(QStringLiteral("Position Tolerance:"), position_tolerance_spin);
    advanced_rows->addRow(QStringLiteral("Laplacian Weight:"), laplacian_weight_spin);
    advanced_rows->addRow(preserve_endpoints_check);
    advanced_rows->addRow(maintain_tangency_check);
    advanced_rows->addRow(remove_inflections_check);
    form()->addWidget(advanced);

    auto* preview = new QGroupBox(QStringLiteral("Fairness Preview"));
    auto* preview_rows = new QFormLayout(preview);
    current_fairness_label = new QLabel(QStringLiteral("-"));
    improvement_label = new QLabel(QStringLiteral("-"));
    recommended_iterations_label = new QLabel(QStringLiteral("-"));
    preview_rows->addRow(QStringLiteral("Current Fairness:"), current_fairness_label);
    preview_rows->addRow(QStringLiteral("Improvement Potential:"), improvement_label);
    preview_rows->addRow(QStringLiteral("Recommended Iterations:"), recommended_iterations_label);
    form()->addWidget(preview);
    add_hint(QStringLiteral("Every control point stays within the position tolerance, so the faired curve lies "
                            "within it of the original. The ends stay put unless the boundaries are natural and "
                            "Preserve Endpoints is off."));
    fair_button = add_buttons(QStringLiteral("Fair Curve"));
    // The combo box was filled before its signal is connected below, so the description of the
    // first entry has to be set by a direct call.
    update_algorithm_description();
    connect(algorithm_combo, &QComboBox::currentTextChanged, this, &FairCurveDialog::on_algorithm_changed);
    connect(fair_button, &QPushButton::clicked, this, &FairCurveDialog::fair_curve);
    connect(curve_choice, &CurveChoice::selection_changed, this, &FairCurveDialog::update_fairness_preview);
}

// "Laplacian Smoothing" switches the fairness weight off, "Energy Minimization" the Laplacian
// weight; the other two algorithms leave both on. The names must match the table's text exactly.
// Disabling a box only blocks editing: its value is kept, and fair_curve still passes it to the
// kernel.
void FairCurveDialog::on_algorithm_changed()
{
    update_algorithm_description();
    const QString algorithm = algorithm_combo->currentText();
    fairness_weight_spin->setEnabled(algorithm != QStringLiteral("Laplacian Smoothing"));
    laplacian_weight_spin->setEnabled(algorithm != QStringLiteral("Energy Minimization"));
}

void FairCurveDialog::update_algorithm_description()
{
    const QString algorithm = algorithm_combo->currentText();
    // Clearing first means that a name without a table entry leaves the label empty instead of
    // showing the previous algorithm's text.
    algorithm_description->clear();
    for (const auto& [name, description] : algorithm_descriptions) {
        if (algorithm == name) {
            algorithm_description->setText(description);
        }
    }
}

void FairCurveDialog::update_fairness_preview()
{
    const auto curve = curve_choice->selected_curve();
    // The kernel is asked only when a curve is selected. An empty analysis therefore has two
    // causes, no selection or no figures for this curve, and the text below tells them apart by
    // looking at the selection again.
    const auto analysis = curve ? kernel->analyze_curve_fairness(*curve) : std::nullopt;
    if (!analysis) {
        // Nothing measured: say so rather than show figures.
        const QString none = curve ? QStringLiteral("n/a (B-spline curves only)") : QStringLiteral("-");
        for (QLabel* label : {current_fairness_label, improvement_label, recommended_iterations_label}) {
            label->setText(none);
        }
        return;
    }
    current_fairness_label->setText(QString::number(analysis->current_fairness, 'g', 6));
    // The kernel gives a fraction and the label shows a percentage: 0.256 becomes "25.6 %".
    improvement_label->setText(QString::number(analysis->improvement_potential * 100.0, 'f', 1) + " %");
    recommended_iterations_label->setText(QString::number(analysis->recommended_iterations));
}

void FairCurveDialog::fair_curve()
{
    const auto curve = chosen_curve(curve_choice);
    if (!curve) {
        return;
    }
    if (!kernel_offers({"fair_curve_advanced_with_progress"})) {
        show_failure(QStringLiteral("The kernel offers no curve fairing"));
        return;
    }
    // Every setting is read into a local before the run starts, so the lambda works on copies
    // taken at the click and touches no widget while the kernel is busy.
    const int handle = *curve;
    // The position in the list is the kernel's code, for example 2 for "Laplacian Smoothing". The
    // boundary condition below is passed in the same way.
    const int algorithm = algorithm_combo->currentIndex();
    const double smoothness = smoothness_spin->value();
    const double fairness = fairness_weight_spin->value();
    const int iterations = iterations_spin->value();
    const double length_preservation = length_preservation_spin->value();
    const double convergence = tolerance_spin->value();
    const int boundary = boundary_combo->currentIndex();
    const double tolerance = position_tolerance_spin->value();
    const double laplacian = laplacian_weight_spin->value();
    const bool endpoints = preserve_endpoints_check->isChecked();
    const bool tangency = maintain_tangency_check->isChecked();
    const bool inflections = remove_inflections_check->isChecked();
    // A member used inside a [=] lambda is reached through the dialog's this pointer. The local
    // copy of the pointer lets the lambda capture the binding alone; it takes no ownership.
    SafeTolvane* binding = kernel;
    const auto result = run_with_progress(QStringLiteral("Fairing curve..."), [=](auto progress, void* user) {
        // The argument order needs care, since neighbouring doubles can be swapped without a
        // compile error. Here convergence is the value that ends the iteration and tolerance the
        // distance control points may move. The 0.5 is fixed and has no widget in the form.
        return binding->fair_curve_advanced_with_progress(handle, algorithm, smoothness, fairness,
                                                          length_preservation, iterations, boundary, convergence,
                                                          tolerance, endpoints, tangency, laplacian, 0.5,
                                                          inflections, progress, user);
    });
    // An empty result means that the run delivered no kernel code at all, which differs from a
    // code of 0 or less. The method ends without a message of its own and the dialog stays open
    // with its settings.
    if (!result) {
        return;
    }
    if (*result <= 0) {
        // Code -2 gets its own sentence because the user can act on it by choosing another curve.
        // Any other failing code goes to kernel_reason as text, such as "kernel code -5".
        const std::string reason = *result == -2 ? "only B-spline curves can be faired"
                                                 : kernel_reason("kernel code " + std::to_string(*result));
        show_failure(QStringLiteral("Curve fairing failed:\n") + QString::fromStdString(reason),
                     QStringLiteral("Fairing Failed"));
        return;
    }
    if (!add_result(*result, QStringLiteral("faired curve"))) {
        return;
    }
    // The figures are looked up by the new curve's handle. By now the curve has been added, so
    // missing or unsuccessful figures only skip the message and the dialog still closes. An
    // improvement_ratio of 0.123 is shown as 12.3%.
    if (const auto outcome = kernel->get_curve_fairing_result_info(*result); outcome && outcome->result_success) {
        show_information(QStringLiteral("Fairing Complete"),
                         QStringLiteral("Curve fairing completed successfully!\n\nImprovement: %1%\nIterations: %2\n"
                                        "Converged: %3")
                             .arg(outcome->improvement_ratio * 100.0, 0, 'f', 1)
                             .arg(outcome->iterations_performed)
                             .arg(outcome->converged ? QStringLiteral("Yes") : QStringLiteral("No")));
    }
    accept();
}
