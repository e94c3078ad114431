/*
 * Lets the user choose two curves and a continuity level and has the kernel make the curve that
 * joins them. The base dialog supplies the curve choices, the button row, failure messages and the
 * step that takes in the result. Creation passes through a chain of checks, and the dialog is
 * accepted only when the last one succeeds. Help opens in a box of its own without blocking the
 * caller.
 */
#include "dialogs/curve_editing/blend_curves_dialog.h"

#include "binding/safe_tolvane.h"
#include "gui/whole_value_spin_box.h"
#include "dialogs/unavailable_control.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

BlendCurvesDialog::BlendCurvesDialog(VellaroApplication* app, const EntityTable* entities, const QString& title)
    : CurveEditDialog(title, app, entities)
{
    setMinimumSize(550, 700);
    add_heading(QStringLiteral("Blend Curves"));
    // The order of the two choices matters: the blend runs from the end of the first curve to the
    // start of the second, so exchanging them asks for a different blend.
    first_curve_choice = add_curve_choice(QStringLiteral("First Curve (blend starts at its end)"));
    second_curve_choice = add_curve_choice(QStringLiteral("Second Curve (blend ends at its start)"));
    auto* settings = new QGroupBox(QStringLiteral("Blend Parameters"));
    auto* rows = new QFormLayout(settings);
    auto* continuity_row = new QHBoxLayout;
    continuity_group = new QButtonGroup(this);
    const char* levels[] = {"G0 (Position)", "G1 (Tangent)", "G2 (Curvature)"};
    for (int level = 0; level < 3; ++level) {
        auto* button = new QRadioButton(QString::fromUtf8(levels[level]));
        // The button's id is the continuity level itself, 0 to 2, and create_blend passes it to
        // the kernel unchanged; the order of the texts must therefore stay G0, G1, G2.
        continuity_group->addButton(button, level);
        continuity_row->addWidget(button);
    }
    // With one button checked from the start in an exclusive group, checkedId never returns -1,
    // its value for no choice.
    continuity_group->button(1)->setChecked(true);
    rows->addRow(QStringLiteral("Continuity:"), continuity_row);
    blend_length_spin = new WholeValueSpinBox;
    blend_length_spin->setDecimals(3);
    blend_length_spin->setRange(0.01, 1000.0);
    blend_length_spin->setDecimals(2);
    blend_length_spin->setRange(0.1, 10.0);
    blend_length_spin->setSingleStep(0.1);
    blend_length_spin->setValue(1.0);
    tolerance_spin = new WholeValueSpinBox;
    // The decimals come before the range because a QDoubleSpinBox rounds its limits to them: at
    // its default of two, 0.001 would become 0.00.
    tolerance_spin->setDecimals(4);
    tolerance_spin->setRange(0.001, 1.0);
    tolerance_spin->setSingleStep(0.001);
    tolerance_spin->setValue(0.01);
    symmetric_check = new QCheckBox(QStringLiteral("Symmetric Blending"));
    symmetric_check->setChecked(true);
    auto_extend_check = new QCheckBox(QStringLiteral("Auto-extend Curves if Needed"));
    const QString unused = QStringLiteral("Not used: the kernel shapes the blend from the curves' ends alone");
    rows->addRow(QStringLiteral("Blend Length:"), unavailable_control::with_reason(blend_length_spin, unused));
    rows->addRow(QStringLiteral("Tolerance:"), unavailable_control::with_reason(tolerance_spin, unused));
    rows->addRow(unavailable_control::with_reason(symmetric_check, unused));
    rows->addRow(unavailable_control::with_reason(auto_extend_check, unused));
    form()->addWidget(settings);
    add_hint(QStringLiteral("The blend meets the first curve's end and the second curve's start with the chosen "
                            "continuity; the kernel sizes its end tangents itself."));
    // The button row must be the last item in the form until Help has been added, since the lookup
    // below takes the last item. Anything added in between would be found instead, and an item
    // that is no box layout would give a null pointer.
    create_button = add_buttons(QStringLiteral("Create Blend"));
    help_button = new QPushButton(QStringLiteral("Help"));
    // Beside Create and Cancel, in the row add_buttons made last.
    qobject_cast<QBoxLayout*>(form()->itemAt(form()->count() - 1)->layout())->addWidget(help_button);
    connect(create_button, &QPushButton::clicked, this, &BlendCurvesDialog::create_blend);
    connect(help_button, &QPushButton::clicked, this, &BlendCurvesDialog::show_help);
}

// The caller gets the box while it is still open. The pointer is good only until the box closes,
// because it then deletes itself.
QMessageBox* BlendCurvesDialog::show_help()
{
    const QStringList lines = {
        "<h3>Blend Curves Help</h3>",
        "<p><b>Purpose:</b> Create smooth transition curves between two existing curves.</p>",
        "",
        "<h4>Continuity Levels:</h4>",
        "<ul>",
        "<li><b>G0 - Position:</b> Simple connection at endpoints</li>",
        "<li><b>G1 - Tangent:</b> Smooth tangent transition (most common)</li>",
        "<li><b>G2 - Curvature:</b> Smooth curvature transition (highest quality)</li>",
        "</ul>",
        "",
        "<h4>Parameters and Options:</h4>",
        "<p>Blend Length, Tolerance, Symmetric Blending and Auto-extend are shown for reference: the kernel "
        "shapes the blend from the curves' ends alone and uses none of them.</p>",
        "",
        "<p><b>Usage:</b> Select two curves, choose continuity level, and click Create Blend. The blend starts at "
        "the first curve's end and ends at the second curve's start.</p>",
    };
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Blend Curves Help"), lines.join("\n"),
                                QMessageBox::Ok, this);
    box->setTextFormat(Qt::RichText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Returns at once, unlike exec, so the box has to live on the heap.
    box->open();
    return box;
}

// Each failed step returns before accept, so the dialog stays open with its choices intact.
void BlendCurvesDialog::create_blend()
{
    const auto pair = chosen_pair(first_curve_choice, second_curve_choice);
    if (!pair) {
        return;
    }
    // Asked before the call, so a kernel without this function gives a plain message instead of a
    // failed call.
    if (!kernel_offers({"create_blend_curve"})) {
        show_failure(QStringLiteral("The kernel offers no blend curves"));
        return;
    }
    // The length is still passed as an argument, while the tolerance and the two check boxes are
    // not read here at all.
    const int result = kernel->create_blend_curve(pair->first, pair->second, blend_length_spin->value(),
                                                  continuity_group->checkedId());
    // Only a positive result is a curve handle; zero and negative values are failure codes. A
    // result of -3 hands the text "kernel code -3" to kernel_reason.
    if (result <= 0) {
        show_failure(QStringLiteral("Failed to create blend curve: ") +
                     QString::fromStdString(kernel_reason("kernel code " + std::to_string(result))));
        return;
    }
    // The curve exists in the kernel by now, but the dialog closes only if add_result takes it.
    if (!add_result(result, QStringLiteral("blend curve"))) {
        return;
    }
    accept();
}
