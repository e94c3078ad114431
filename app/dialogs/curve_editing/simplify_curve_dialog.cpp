/*
 * Estimates and carries out the simplification of a curve within a tolerance.
 * preview_simplification only asks the kernel for counts and writes them to the text box, while
 * simplify_curve makes a new curve and adds it to the model; neither needs the other to have run.
 * Both take the curve and the tolerance from the same widgets at the moment of the click, so a
 * preview goes stale when these change afterwards. The method and end-point controls feed the
 * texts on display and are not passed to the kernel.
 */
#include "dialogs/curve_editing/simplify_curve_dialog.h"

#include "binding/safe_tolvane.h"
#include "dialogs/unavailable_control.h"
#include "gui/text_tones.h"
#include "gui/whole_value_spin_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

// One entry of the method list. The name is both the text shown in the combo box and the key by
// which update_method_info finds the description, so names must be unique: the first match wins.
struct Method {
    const char* name;
    const char* description;
};

// The order here is the order in the combo box, and the first entry is the one selected at the
// start. Adding an entry needs no other change for it to be listed and described, but it does not
// alter what simplify_curve asks of the kernel.
const Method methods[] = {
    {"Automatic (All Methods)", "Tries all simplification methods: knot removal, degree reduction, and "
                                "rational-to-polynomial conversion for maximum simplification."},
    {"Knot Removal Only", "Removes unnecessary knots from the curve while preserving shape. Most effective for "
                          "over-parameterized curves."},
    {"Degree Reduction Only", "Reduces the polynomial degree of the curve when possible. Useful for curves with "
                              "higher degree than necessary."},
    {"Rational to Polynomial Only", "Converts rational NURBS curves to polynomial B-splines when weights are "
                                    "nearly uniform. Reduces computation complexity."},
};

} // namespace

SimplifyCurveDialog::SimplifyCurveDialog(VellaroApplication* app, const EntityTable* entities, const QString& title)
    : CurveEditDialog(title, app, entities)
{
    setMinimumSize(500, 650);
    add_heading(QStringLiteral("Simplify Curve"));
    curve_choice = add_curve_choice(QStringLiteral("Select Curve to Simplify"));
    auto* parameters = new QGroupBox(QStringLiteral("Simplification Parameters"));
    auto* grid = new QGridLayout(parameters);
    tolerance_spin = new WholeValueSpinBox;
    // Six decimals are needed before the range is set: the spin box rounds its limits to its
    // precision, and with fewer decimals the lower limit of 0.000001 would turn into 0.
    tolerance_spin->setDecimals(6);
    tolerance_spin->setRange(0.000001, 1.0);
    tolerance_spin->setSingleStep(0.001);
    tolerance_spin->setValue(0.001);
    grid->addWidget(new QLabel(QStringLiteral("Tolerance:")), 0, 0);
    grid->addWidget(tolerance_spin, 0, 1);
    method_combo = new QComboBox;
    // Filled from the table, so the text looked up later is the very text stored there.
    for (const Method& method : methods) {
        method_combo->addItem(QString::fromUtf8(method.name));
    }
    grid->addWidget(new QLabel(QStringLiteral("Method:")), 1, 0);
    grid->addWidget(unavailable_control::with_reason(
                        method_combo, QStringLiteral("Not used: the kernel removes knots, lowers the degree and drops "
                                                     "weights wherever the curve stays within the tolerance, whichever "
                                                     "method is named")),
                    1, 1);
    preserve_endpoints_check = new QCheckBox(QStringLiteral("Preserve Exact Endpoints"));
    preserve_endpoints_check->setChecked(true);
    grid->addWidget(unavailable_control::with_reason(
                        preserve_endpoints_check,
                        QStringLiteral("Not used: the simplified curve always keeps the original's end points")),
                    2, 0, 1, 2);
    preview_button = new QPushButton(QStringLiteral("Preview Simplification"));
    grid->addWidget(preview_button, 3, 0, 1, 2);
    form()->addWidget(parameters);
    auto* preview = new QGroupBox(QStringLiteral("Simplification Preview"));
    auto* preview_layout = new QVBoxLayout(preview);
    preview_text = new QTextEdit;
    preview_text->setReadOnly(true);
    // The height is capped, so the longer analysis text scrolls inside the box and does not
    // stretch the dialog.
    preview_text->setMaximumHeight(120);
    preview_text->setPlaceholderText(QStringLiteral("Click 'Preview Simplification' to analyze curve..."));
    preview_layout->addWidget(preview_text);
    form()->addWidget(preview);
    method_info = new QLabel;
    method_info->setWordWrap(true);
    method_info->setStyleSheet(text_tones::style(TextTone::hint) + " font-size: 9px;");
    form()->addWidget(method_info);
    add_hint(QStringLiteral("Select a curve and specify simplification parameters\n"
                            "Simplification reduces curve complexity while maintaining shape within tolerance"));
    simplify_button = add_buttons(QStringLiteral("Simplify Curve"));
    connect(preview_button, &QPushButton::clicked, this, &SimplifyCurveDialog::preview_simplification);
    connect(simplify_button, &QPushButton::clicked, this, &SimplifyCurveDialog::simplify_curve);
    connect(method_combo, &QComboBox::currentTextChanged, this, &SimplifyCurveDialog::update_method_info);
    // The combo box got its entries before the signal was connected, so the description of the
    // first method has to be filled in by hand once.
    update_method_info();
}

void SimplifyCurveDialog::update_method_info()
{
    const QString current = method_combo->currentText();
    // The search goes over a plain array, so the result is a pointer, and std::end(methods) stands
    // for "not found". That case must be tested before the pointer is read; it clears the label.
    const auto* method = std::find_if(std::begin(methods), std::end(methods),
                                      [&](const Method& m) { return current == QString::fromUtf8(m.name); });
    method_info->setText(method == std::end(methods) ? QString() : QString::fromUtf8(method->description));
}

// Leaves the model alone and writes its outcome, failures included, into the preview box; its own
// failure paths open no message window. Text from an earlier preview stays until one of these
// writes replaces it, so a click without a curve leaves it as it was.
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
    // An empty estimate means the kernel could give no figures for this curve. The fallback text
    // handed to kernel_reason names the case in words, as there is no result code to quote here.
    if (!estimate) {
        preview_text->setPlainText(QStringLiteral("n/a: ") +
                                   QString::fromStdString(kernel_reason("the curve cannot be simplified")));
        return;
    }
    const double tolerance = tolerance_spin->value();
    // Placeholders are filled from the lowest number up, so the order of the arg() calls must
    // follow %1 to %8. The percentage has one decimal, as in 37.5, and the sign after %5 is plain
    // text. The tolerance is written in exponent form: 0.001 appears as 1.00e-03.
    preview_text->setPlainText(
        QStringLiteral("Simplification Analysis:\n\nOriginal Curve:\n• Control Points: %1\n• Knots: %2\n\n"
                       "Estimated Simplified Curve:\n• Control Points: %3\n• Knots: %4\n\n"
                       "Complexity Reduction: %5%\n\nMethod: %6\nTolerance: %7\nPreserve Endpoints: %8")
            .arg(estimate->control_points)
            .arg(estimate->knots)
            .arg(estimate->estimated_control_points)
            .arg(estimate->estimated_knots)
            .arg(estimate->reduction_percent, 0, 'f', 1)
            .arg(method_combo->currentText(), QString::number(tolerance, 'e', 2),
                 preserve_endpoints_check->isChecked() ? QStringLiteral("Yes") : QStringLiteral("No")));
}

// The simplified curve is added beside the original, which this method does not delete. Running it
// again with another tolerance therefore starts from whichever curve is selected then.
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
    // The lambda works on copies of the handle, the tolerance and the kernel pointer. It reads no
    // widget and does not capture the dialog, so a change in the spin box during the run cannot
    // affect it.
    const int handle = *curve;
    const double tolerance = tolerance_spin->value();
    SafeTolvane* binding = kernel;
    // The method and end-point flags do not change the kernel's result; it always keeps the ends.
    const auto result = run_cancellable(QStringLiteral("Simplifying curve..."), [binding, handle, tolerance] {
        return binding->simplify_curve(handle, tolerance, 0, true);
    });
    // No value means the run ended without a result, which is not shown as a failure. The dialog
    // stays open, and nothing has been added.
    if (!result) {
        return;
    }
    if (*result <= 0) {
        // Code -3 gets its own sentence because the user can act on it by choosing another curve.
        // Other values of zero or below go through kernel_reason with the number, for example
        // "kernel code -1".
        const std::string reason = *result == -3 ? "only B-spline and NURBS curves can be simplified"
                                                 : kernel_reason("kernel code " + std::to_string(*result));
        show_failure(QStringLiteral("Failed to simplify curve: ") + QString::fromStdString(reason));
        return;
    }
    // If the curve cannot be added, the dialog stays open; accept() is reached only with the new
    // curve in the model.
    if (!add_result(*result, QStringLiteral("simplified curve"))) {
        return;
    }
    accept();
}
