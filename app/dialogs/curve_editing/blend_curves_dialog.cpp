#include "dialogs/curve_editing/blend_curves_dialog.h"

#include "binding/safe_tolvane.h"
#include "gui/whole_value_spin_box.h"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

BlendCurvesDialog::BlendCurvesDialog(VellaroApplication* app, const EntityTable* entities, const QString& title)
    : CurveEditDialog(title, app, entities)
{
    setMinimumSize(550, 700);
    add_heading(QStringLiteral("Blend Curves"));
    first_curve_choice = add_curve_choice(QStringLiteral("First Curve (blend starts at its end)"));
    second_curve_choice = add_curve_choice(QStringLiteral("Second Curve (blend ends at its start)"));
    auto* settings = new QGroupBox(QStringLiteral("Blend Parameters"));
    auto* rows = new QFormLayout(settings);
    auto* continuity_row = new QHBoxLayout;
    continuity_group = new QButtonGroup(this);
    const char* levels[] = {"G0 (Position)", "G1 (Tangent)", "G2 (Curvature)"};
    for (int level = 0; level < 3; ++level) {
        auto* button = new QRadioButton(QString::fromUtf8(levels[level]));
        continuity_group->addButton(button, level);
        continuity_row->addWidget(button);
    }
    continuity_group->button(1)->setChecked(true);
    rows->addRow(QStringLiteral("Continuity:"), continuity_row);
    blend_length_spin = new WholeValueSpinBox;
    blend_length_spin->setDecimals(3);
    blend_length_spin->setRange(0.01, 1000.0);
    blend_length_spin->setValue(1.0);
    rows->addRow(QStringLiteral("Blend Length:"), blend_length_spin);
    form()->addWidget(settings);
    add_hint(QStringLiteral("The blend length sets how far the blend follows each curve's end tangent."));
    create_button = add_buttons(QStringLiteral("Create Blend"));
    connect(create_button, &QPushButton::clicked, this, &BlendCurvesDialog::create_blend);
}

void BlendCurvesDialog::create_blend()
{
    const auto pair = chosen_pair(first_curve_choice, second_curve_choice);
    if (!pair) {
        return;
    }
    if (!kernel_offers({"create_blend_curve"})) {
        show_failure(QStringLiteral("The kernel offers no blend curves"));
        return;
    }
    const int result = kernel->create_blend_curve(pair->first, pair->second, blend_length_spin->value(),
                                                  continuity_group->checkedId());
    if (result <= 0) {
        show_failure(QStringLiteral("Failed to create blend curve: ") +
                     QString::fromStdString(kernel_reason("kernel code " + std::to_string(result))));
        return;
    }
    if (!add_result(result, QStringLiteral("blend curve"))) {
        return;
    }
    accept();
}
