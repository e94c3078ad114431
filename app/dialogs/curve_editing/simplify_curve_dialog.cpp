#include "dialogs/curve_editing/simplify_curve_dialog.h"

#include "binding/safe_tolvane.h"
#include "gui/whole_value_spin_box.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

SimplifyCurveDialog::SimplifyCurveDialog(VellaroApplication* app, const EntityTable* entities, const QString& title)
    : CurveEditDialog(title, app, entities)
{
    setMinimumSize(500, 650);
    add_heading(QStringLiteral("Simplify Curve"));
    curve_choice = add_curve_choice(QStringLiteral("Select Curve to Simplify"));
    auto* parameters = new QGroupBox(QStringLiteral("Simplification Parameters"));
    auto* grid = new QGridLayout(parameters);
    tolerance_spin = new WholeValueSpinBox;
    tolerance_spin->setDecimals(6);
    tolerance_spin->setRange(0.000001, 1.0);
    tolerance_spin->setSingleStep(0.001);
    tolerance_spin->setValue(0.001);
    grid->addWidget(new QLabel(QStringLiteral("Tolerance:")), 0, 0);
    grid->addWidget(tolerance_spin, 0, 1);
    preview_button = new QPushButton(QStringLiteral("Preview Simplification"));
    grid->addWidget(preview_button, 1, 0, 1, 2);
    form()->addWidget(parameters);
    auto* preview = new QGroupBox(QStringLiteral("Simplification Preview"));
    auto* preview_layout = new QVBoxLayout(preview);
    preview_text = new QTextEdit;
    preview_text->setReadOnly(true);
    preview_text->setMaximumHeight(120);
    preview_text->setPlaceholderText(QStringLiteral("Click 'Preview Simplification' to analyze curve..."));
    preview_layout->addWidget(preview_text);
    form()->addWidget(preview);
    add_hint(QStringLiteral("Select a curve and specify simplification parameters\n"
                            "Simplification reduces curve complexity while maintaining shape within tolerance"));
    simplify_button = add_buttons(QStringLiteral("Simplify Curve"));
    connect(preview_button, &QPushButton::clicked, this, &SimplifyCurveDialog::preview_simplification);
    connect(simplify_button, &QPushButton::clicked, this, &SimplifyCurveDialog::simplify_curve);
}

void SimplifyCurveDialog::preview_simplification()
{
    const auto curve = chosen_curve(curve_choice);
    if (!curve) {
        return;
    }
    if (!kernel_offers({"get_curve_simplification_info"})) {
        preview_text->setPlainText(QStringLiteral("n/a: the kernel offers no simplification estimate"));
        return;
    }
    const auto estimate = kernel->get_curve_simplification_info(*curve, tolerance_spin->value());
    if (!estimate) {
        preview_text->setPlainText(QStringLiteral("n/a: ") +
                                   QString::fromStdString(kernel_reason("the curve cannot be simplified")));
        return;
    }
    preview_text->setPlainText(QStringLiteral("Control points: %1 -> %2\nKnots: %3 -> %4\nReduction: %5 %")
                                   .arg(estimate->control_points)
                                   .arg(estimate->estimated_control_points)
                                   .arg(estimate->knots)
                                   .arg(estimate->estimated_knots)
                                   .arg(estimate->reduction_percent, 0, 'f', 1));
}

void SimplifyCurveDialog::simplify_curve()
{
    const auto curve = chosen_curve(curve_choice);
    if (!curve) {
        return;
    }
    if (!kernel_offers({"simplify_curve"})) {
        show_failure(QStringLiteral("The kernel offers no curve simplification"));
        return;
    }
    const int handle = *curve;
    const double tolerance = tolerance_spin->value();
    SafeTolvane* binding = kernel;
    // The method and end-point flags do not change the kernel's result; it always keeps the ends.
    const auto result = run_cancellable(QStringLiteral("Simplifying curve..."), [binding, handle, tolerance] {
        return binding->simplify_curve(handle, tolerance, 0, true);
    });
    if (!result) {
        return;
    }
    if (*result <= 0) {
        const std::string reason = *result == -3 ? "only B-spline and NURBS curves can be simplified"
                                                 : kernel_reason("kernel code " + std::to_string(*result));
        show_failure(QStringLiteral("Failed to simplify curve: ") + QString::fromStdString(reason));
        return;
    }
    if (!add_result(*result, QStringLiteral("simplified curve"))) {
        return;
    }
    accept();
}
