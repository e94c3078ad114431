/*
 * Collects an end, a method and a length for one curve and turns them into one or two kernel
 * extension calls. The button starts extend_curve, which picks the ends to treat, while
 * extend_once reads the length and method from the widgets and makes the kernel call. A handle of
 * 0 or less means failure, and its reason travels back through a string reference. The dialog
 * closes only after add_result has accepted the final curve.
 */
#include "dialogs/curve_editing/extend_curve_dialog.h"

#include "dialogs/parameter_record.h"
#include "binding/safe_tolvane.h"
#include "gui/whole_value_spin_box.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

ExtendCurveDialog::ExtendCurveDialog(VellaroApplication* app, const EntityTable* entities, const QString& title)
    : CurveEditDialog(title, app, entities)
{
    setMinimumSize(500, 600);
    add_heading(QStringLiteral("Extend Curve"));
    curve_choice = add_curve_choice(QStringLiteral("Select Curve to Extend"));
    auto* parameters = new QGroupBox(QStringLiteral("Extension Parameters"));
    auto* grid = new QGridLayout(parameters);
    extension_method_combo = new QComboBox;
    extension_method_combo->addItems({"Linear Extension", "Natural Extension"});
    extension_type_combo = new QComboBox;
    extension_type_combo->addItems({"Start", "End", "Both"});
    length_spin = new WholeValueSpinBox;
    length_spin->setDecimals(3);
    // The positive lower bound keeps a zero or negative length from reaching the kernel through
    // this box.
    length_spin->setRange(0.001, 1.0e6);
    length_spin->setValue(1.0);
    grid->addWidget(new QLabel(QStringLiteral("Extension Method:")), 0, 0);
    grid->addWidget(extension_method_combo, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Extend at:")), 1, 0);
    grid->addWidget(extension_type_combo, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Extension Length:")), 2, 0);
    grid->addWidget(length_spin, 2, 1);
    form()->addWidget(parameters);
    add_hint(QStringLiteral("Linear extension continues along the end tangent; natural extension follows "
                            "the curve's own shape. A line is always lengthened along its direction."));
    extend_button = add_buttons(QStringLiteral("Extend Curve"));
    connect(extend_button, &QPushButton::clicked, this, &ExtendCurveDialog::extend_curve);
}

Json ExtendCurveDialog::get_parameters() const
{
    const bool linear = extension_method_combo->currentText() == "Linear Extension";
    return {{"curve_handle", parameter_record::value_or_null(curve_choice->selected_curve())},
            {"extension_type", extension_type_combo->currentText().toLower().toStdString()},
            {"extension_method", linear ? "linear" : "natural"},
            {"length", length_spin->value()}};
}

int ExtendCurveDialog::extend_once(int curve, bool at_start, std::string& reason)
{
    if (!kernel_offers({"extend_curve"})) {
        reason = "the kernel offers no curve extension";
        return -1;
    }
    // The kernel takes 0 for linear and 1 for natural. The test compares the item text set in the
    // constructor, so a renamed item would turn both choices into 1.
    const int method = extension_method_combo->currentText() == "Linear Extension" ? 0 : 1;
    const int result = kernel->extend_curve(curve, length_spin->value(), at_start, method);
    if (result <= 0) {
        reason = kernel_reason("kernel code " + std::to_string(result));
    }
    return result;
}

void ExtendCurveDialog::extend_curve()
{
    const auto curve = chosen_curve(curve_choice);
    if (!curve) {
        return;
    }
    const QString end = extension_type_combo->currentText();
    std::string reason;
    // "Start" and "Both" begin at the start, "End" at the end. With "Both" and a length of 2, each
    // of the two calls asks for the full 2, not for half of it.
    int result = extend_once(*curve, end != "End", reason);
    if (result > 0 && end == "Both") {
        // The start-extended copy is extended at its end; only that final curve is kept.
        const int start_extended = result;
        result = extend_once(start_extended, false, reason);
        // The intermediate curve is dropped whether or not the second extension worked; the
        // failure text is already held in reason by then.
        discard_kernel_curve(start_extended);
    }
    if (result <= 0) {
        show_failure(QStringLiteral("Failed to extend curve: ") + QString::fromStdString(reason));
        return;
    }
    if (!add_result(result, QStringLiteral("extended curve"))) {
        return;
    }
    accept();
}
