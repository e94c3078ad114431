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

QDoubleSpinBox* decimal_box(int decimals, double low, double high, double value)
{
    auto* box = new WholeValueSpinBox;
    box->setDecimals(decimals);
    box->setRange(low, high);
    box->setValue(value);
    return box;
}

} // namespace

FairCurveDialog::FairCurveDialog(VellaroApplication* app, const EntityTable* entities, const QString& title)
    : CurveEditDialog(title, app, entities)
{
    setMinimumSize(550, 750);
    add_heading(QStringLiteral("Fair Curve"));
    curve_choice = add_curve_choice(QStringLiteral("Select Curve to Fair"));
    auto* parameters = new QGroupBox(QStringLiteral("Fairing Parameters"));
    auto* rows = new QFormLayout(parameters);
    algorithm_combo = new QComboBox;
    algorithm_combo->addItems({"Energy Minimization", "Curvature Variation", "Laplacian Smoothing", "Hybrid Approach"});
    smoothness_spin = decimal_box(3, 0.001, 100.0, 1.0);
    fairness_weight_spin = decimal_box(3, 0.001, 100.0, 1.0);
    iterations_spin = new QSpinBox;
    iterations_spin->setRange(1, 10000);
    iterations_spin->setValue(100);
    position_tolerance_spin = decimal_box(6, 0.000001, 10.0, 0.001);
    maintain_tangency_check = new QCheckBox(QStringLiteral("Keep end tangents"));
    rows->addRow(QStringLiteral("Algorithm:"), algorithm_combo);
    rows->addRow(QStringLiteral("Smoothness Weight:"), smoothness_spin);
    rows->addRow(QStringLiteral("Fairness Weight:"), fairness_weight_spin);
    rows->addRow(QStringLiteral("Max Iterations:"), iterations_spin);
    rows->addRow(QStringLiteral("Position Tolerance:"), position_tolerance_spin);
    rows->addRow(maintain_tangency_check);
    form()->addWidget(parameters);
    auto* preview = new QGroupBox(QStringLiteral("Fairness Preview"));
    auto* preview_rows = new QFormLayout(preview);
    current_fairness_label = new QLabel(QStringLiteral("-"));
    improvement_label = new QLabel(QStringLiteral("-"));
    recommended_iterations_label = new QLabel(QStringLiteral("-"));
    preview_rows->addRow(QStringLiteral("Current Fairness:"), current_fairness_label);
    preview_rows->addRow(QStringLiteral("Improvement Potential:"), improvement_label);
    preview_rows->addRow(QStringLiteral("Recommended Iterations:"), recommended_iterations_label);
    form()->addWidget(preview);
    add_hint(QStringLiteral("The curve's ends never move; every control point stays within the position "
                            "tolerance, so the faired curve lies within it of the original."));
    fair_button = add_buttons(QStringLiteral("Fair Curve"));
    connect(fair_button, &QPushButton::clicked, this, &FairCurveDialog::fair_curve);
    connect(curve_choice, &CurveChoice::selection_changed, this, &FairCurveDialog::update_fairness_preview);
}

void FairCurveDialog::update_fairness_preview()
{
    const auto curve = curve_choice->selected_curve();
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
    const int handle = *curve;
    const int algorithm = algorithm_combo->currentIndex();
    const double smoothness = smoothness_spin->value();
    const double fairness = fairness_weight_spin->value();
    const int iterations = iterations_spin->value();
    const double tolerance = position_tolerance_spin->value();
    const bool tangency = maintain_tangency_check->isChecked();
    SafeTolvane* binding = kernel;
    const auto result = run_with_progress(QStringLiteral("Fairing curve..."), [=](auto progress, void* user) {
        return binding->fair_curve_advanced_with_progress(handle, algorithm, smoothness, fairness, 0.8, iterations,
                                                          tangency ? 2 : 0, 1e-06, tolerance, true, tangency, 0.3,
                                                          0.5, true, progress, user);
    });
    if (!result) {
        return;
    }
    if (*result <= 0) {
        const std::string reason = *result == -2 ? "only B-spline curves can be faired"
                                                 : kernel_reason("kernel code " + std::to_string(*result));
        show_failure(QStringLiteral("Failed to fair curve: ") + QString::fromStdString(reason));
        return;
    }
    if (!add_result(*result, QStringLiteral("faired curve"))) {
        return;
    }
    accept();
}
