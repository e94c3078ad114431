/*
 * Creates a reversed copy of the chosen curve and, on request, removes the original. reverse_curve
 * passes through the kernel call, the entry of the copy into the model and the optional deletion
 * in that order, and stops at the first step that fails. The dialog is accepted only when the
 * model ends up as the check box asked; if the original could not be removed, both curves remain
 * and the dialog stays open.
 */
#include "dialogs/curve_editing/reverse_curve_dialog.h"

#include "binding/safe_tolvane.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

ReverseCurveDialog::ReverseCurveDialog(VellaroApplication* app, const EntityTable* entities, const QString& title)
    : CurveEditDialog(title, app, entities)
{
    setMinimumSize(500, 550);
    add_heading(QStringLiteral("Reverse Curve Direction"));
    curve_choice = add_curve_choice(QStringLiteral("Select Curve to Reverse"));
    keep_original_checkbox = new QCheckBox(QStringLiteral("Keep original curve"));
    // Keeping the original is the default, so a replacement has to be chosen by clearing the box.
    keep_original_checkbox->setChecked(true);
    form()->addWidget(keep_original_checkbox);
    add_hint(QStringLiteral("The reversed curve has the same shape and runs from the original's end to its start."));
    reverse_button = add_buttons(QStringLiteral("Reverse Curve"));
    connect(reverse_button, &QPushButton::clicked, this, &ReverseCurveDialog::reverse_curve);
}

void ReverseCurveDialog::reverse_curve()
{
    const auto curve = chosen_curve(curve_choice);
    if (!curve) {
        return;
    }
    if (!kernel_offers({"reverse_curve"})) {
        show_failure(QStringLiteral("The kernel offers no curve reversal"));
        return;
    }
    const int reversed = kernel->reverse_curve(*curve);
    // Only a positive value is a handle. Nothing has been changed in the model at this point, so
    // it is enough to report and return.
    if (reversed <= 0) {
        show_failure(QStringLiteral("Failed to reverse curve: ") + QString::fromStdString(kernel_reason("kernel refused")));
        return;
    }
    // Registered first: a copy the registry refuses never costs the original.
    if (!add_result(reversed, QStringLiteral("reversed curve"))) {
        return;
    }
    const bool replace = !keep_original_checkbox->isChecked();
    // The && keeps delete_model_curve from being called at all when the original is to stay.
    // replaced is therefore true only if a deletion was both asked for and done, which is what the
    // message below relies on.
    const bool replaced = replace && delete_model_curve(*curve);
    if (replace && !replaced) {
        // Both curves are in the model: say so rather than claim a replacement.
        show_warning(QStringLiteral("Curve reversed, but the original curve %1 could not be removed; the reversed "
                                    "curve is %2").arg(*curve).arg(reversed));
        return;
    }
    const QString done = QStringLiteral("Curve reversed successfully!\n");
    show_information(QStringLiteral("Success"),
                     replaced ? done + QStringLiteral("Original curve replaced with: %1").arg(reversed)
                              : done + QStringLiteral("Original curve: %1\nNew reversed curve: %2").arg(*curve).arg(reversed));
    accept();
}
