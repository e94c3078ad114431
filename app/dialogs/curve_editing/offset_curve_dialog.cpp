/*
 * Turns one chosen curve into one or two offset curves, depending on the direction picked. The
 * button runs offset_curve, which lists the signed distances to make, asks _create_offset_curve
 * for a kernel curve at each and registers those that come back with a positive handle. A side
 * that fails adds a line to a list of failures and does not stop the other side. offset_curve
 * accepts the dialog only when every requested side was registered; otherwise it stays open and
 * shows the reasons. The original curve is not removed.
 */
#include "dialogs/curve_editing/offset_curve_dialog.h"

#include "dialogs/parameter_record.h"
#include "binding/safe_tolvane.h"
#include "gui/whole_value_spin_box.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <cmath>
#include <vector>

OffsetCurveDialog::OffsetCurveDialog(VellaroApplication* app, const EntityTable* entities, const QString& title)
    : CurveEditDialog(title, app, entities)
{
    setMinimumSize(500, 550);
    add_heading(QStringLiteral("Offset Curve"));
    curve_choice = add_curve_choice(QStringLiteral("Select Curve to Offset"));
    auto* parameters = new QGroupBox(QStringLiteral("Offset Parameters"));
    auto* grid = new QGridLayout(parameters);
    distance_spin = new WholeValueSpinBox;
    // The decimals come before the range because the spin box rounds its limits to the current
    // precision: at Qt's default of two decimals the minimum of 0.001 would become 0.
    distance_spin->setDecimals(3);
    distance_spin->setRange(0.001, 1.0e6);
    distance_spin->setValue(1.0);
    direction_combo = new QComboBox;
    direction_combo->addItems({"Positive", "Negative", "Both"});
    grid->addWidget(new QLabel(QStringLiteral("Offset Distance:")), 0, 0);
    grid->addWidget(distance_spin, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Direction:")), 1, 0);
    grid->addWidget(direction_combo, 1, 1);
    form()->addWidget(parameters);
    add_hint(QStringLiteral("Select a curve and specify offset distance\n"
                            "Positive/Negative direction depends on curve orientation\n"
                            "'Both' creates offsets on both sides"));
    offset_button = add_buttons(QStringLiteral("Offset Curve"));
    connect(offset_button, &QPushButton::clicked, this, &OffsetCurveDialog::offset_curve);
}

void OffsetCurveDialog::offset_curve()
{
    if (!chosen_curve(curve_choice)) {
        return;
    }
    const double distance = distance_spin->value();
    const QString direction = direction_combo->currentText();
    struct Side {
        const char* name;
        double signed_distance;
    };
    // Each test excludes the opposite direction, so "Both" passes the two of them. A distance of
    // 2.5 gives {+2.5} for "Positive", {-2.5} for "Negative" and {+2.5, -2.5} for "Both".
    std::vector<Side> sides;
    if (direction != "Negative") {
        sides.push_back({"positive", distance});
    }
    if (direction != "Positive") {
        sides.push_back({"negative", -distance});
    }
    std::vector<int> created;
    QStringList failures;
    for (const Side& side : sides) {
        std::string reason;
        const int handle = _create_offset_curve(side.signed_distance, reason);
        if (handle <= 0) {
            // The two-argument arg() fills both places in one pass, so a percent sequence inside
            // the kernel's reason is not taken for a placeholder.
            failures << QStringLiteral("%1 side: %2").arg(side.name, QString::fromStdString(reason));
        } else if (register_new_curve(handle, "offset_curve")) {
            created.push_back(handle);
        } else {
            failures << QStringLiteral("%1 side: the new curve could not be registered").arg(side.name);
        }
    }
    if (created.empty()) {
        show_failure(QStringLiteral("Failed to create any offset curves\n") + failures.join('\n'));
        return;
    }
    if (!failures.isEmpty()) {
        // The side that worked is in the model; the dialog stays to tell which side did not.
        show_warning(QStringLiteral("Only part of the offset was made\n") + failures.join('\n'));
        return;
    }
    accept();
}

Json OffsetCurveDialog::get_parameters() const
{
    return {{"curve_handle", parameter_record::value_or_null(curve_choice->selected_curve())},
            {"distance", distance_spin->value()},
            {"direction", direction_combo->currentText().toLower().toStdString()}};
}

int OffsetCurveDialog::_create_offset_curve(double signed_distance, std::string& reason)
{
    // The choice is read without a check, so a caller must first make sure that a curve is
    // selected, as offset_curve does through chosen_curve.
    const int curve = *curve_choice->selected_curve();
    int result = -1;
    // The signed function is preferred because it serves both sides. With only create_offset_curve
    // on offer, "Both" yields the positive curve and a failure line for the negative one.
    if (kernel_offers({"create_curve_normal_offset"})) {
        result = kernel->create_curve_normal_offset(curve, signed_distance);
    } else if (signed_distance < 0) {
        // The other offset function has no side: it cannot make a negative offset.
        reason = "the kernel offers no offset to the negative side";
        return -1;
    } else if (kernel_offers({"create_offset_curve"})) {
        result = kernel->create_offset_curve(curve, std::abs(signed_distance), 1e-06);
    } else {
        reason = "No offset curve functions available";
        return -1;
    }
    // Zero counts as a failure too: only positive values are handles. The caller repeats this
    // test, so reason must be filled whenever such a value is returned.
    if (result <= 0) {
        reason = kernel_reason("kernel code " + std::to_string(result));
    }
    return result;
}
