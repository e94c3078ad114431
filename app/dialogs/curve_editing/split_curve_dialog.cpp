/*
 * Cuts a curve into two new curves and puts either both or neither into the model. split_curve
 * validates the fraction, lets the kernel make the pieces, registers them one after the other and
 * undoes the first if the second is refused. The original is deleted last, and only if the user
 * cleared the check box, so a failed split does not cost it.
 */
#include "dialogs/curve_editing/split_curve_dialog.h"

#include "dialogs/parameter_record.h"
#include "binding/safe_tolvane.h"
#include "gui/whole_value_spin_box.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>

SplitCurveDialog::SplitCurveDialog(VellaroApplication* app, const EntityTable* entities, const QString& title)
    : CurveEditDialog(title, app, entities)
{
    setMinimumSize(450, 500);
    add_heading(QStringLiteral("Split Curve"));
    curve_choice = add_curve_choice(QStringLiteral("Select Curve to Split"));
    auto* parameters = new QGroupBox(QStringLiteral("Split Parameters"));
    auto* rows = new QFormLayout(parameters);
    parameter_spin = new WholeValueSpinBox;
    parameter_spin->setDecimals(4);
    // The box accepts 0 and 1 although neither is a usable cut. With four decimals the usable
    // values run from 0.0001 to 0.9999, and split_curve turns the two ends away.
    parameter_spin->setRange(0.0, 1.0);
    parameter_spin->setSingleStep(0.05);
    parameter_spin->setValue(0.5);
    rows->addRow(QStringLiteral("Split Parameter (0-1):"), parameter_spin);
    keep_original_checkbox = new QCheckBox(QStringLiteral("Keep original curve"));
    keep_original_checkbox->setChecked(true);
    rows->addRow(keep_original_checkbox);
    form()->addWidget(parameters);
    add_hint(QStringLiteral("The parameter is the fraction of the curve's parameter interval at which it is cut; "
                            "it must lie strictly between 0 and 1."));
    split_button = add_buttons(QStringLiteral("Split Curve"));
    connect(split_button, &QPushButton::clicked, this, &SplitCurveDialog::split_curve);
}

Json SplitCurveDialog::get_parameters() const
{
    return {{"curve_handle", parameter_record::value_or_null(curve_choice->selected_curve())},
            {"parameter", parameter_spin->value()},
            {"method", "V2_direct_native_interface"}};
}

void SplitCurveDialog::split_curve()
{
    const auto curve = chosen_curve(curve_choice);
    if (!curve) {
        return;
    }
    const double parameter = parameter_spin->value();
    // At 0 or 1 one piece would have no length. The condition is written as a negation so that a
    // value that is not a number fails it as well.
    if (!(parameter > 0.0 && parameter < 1.0)) {
        show_failure(QStringLiteral("Invalid input: the split parameter must lie strictly between 0 and 1"));
        return;
    }
    if (!kernel_offers({"split_curve_by_sampling"})) {
        show_failure(QStringLiteral("The kernel offers no curve split"));
        return;
    }
    const auto [count, pieces] = kernel->split_curve_by_sampling(*curve, parameter);
    // The count and both handles must be good. On failure each returned handle is passed on for
    // disposal, so that a single half that was made does not stay behind in the kernel.
    if (count != 2 || pieces[0] <= 0 || pieces[1] <= 0) {
        for (const int piece : pieces) {
            discard_kernel_curve(piece);
        }
        show_failure(QStringLiteral("Failed to split curve: ") +
                     QString::fromStdString(kernel_reason("kernel code " + std::to_string(count))));
        return;
    }
    const bool first = register_new_curve(pieces[0]);
    // The || skips the second registration when the first was refused. So if first is true, piece
    // 0 is in the model and has to leave through it, while if first is false, piece 1 is still a
    // bare kernel curve. The cast to void gives both arms of the conditional the same type.
    if (!first || !register_new_curve(pieces[1])) {
        // Both pieces or neither: a lone half in the model would look like a finished split.
        first ? static_cast<void>(delete_model_curve(pieces[0])) : discard_kernel_curve(pieces[1]);
        show_failure(QStringLiteral("The pieces could not be added to the model"));
        return;
    }
    if (!keep_original_checkbox->isChecked()) {
        delete_model_curve(*curve);
    }
    accept();
}
