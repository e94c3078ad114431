/*
 * Shows what the kernel knows about one chosen curve, asking again whenever the selection changes.
 * The row names are the keys that tie the parts together: the constructor makes a label for each,
 * update_information() fills them and value_of() reads them back. A row shows "-" while no curve
 * is chosen and "n/a" when the kernel gives no value for the chosen one.
 */
#include "dialogs/curve_editing/curve_info_dialog.h"

#include "dialogs/parameter_record.h"
#include "binding/safe_tolvane.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// update_information() repeats these names as literals, and the spelling must match: a key missing
// from values_ would yield a null label there.
const char* const row_names[] = {"Type",   "Degree",      "Control Points", "Knots", "Parameter Range",
                                 "Length", "Start Point", "End Point"};

// Four fixed decimals: (1, 2.5, 0) becomes "(1.0000, 2.5000, 0.0000)".
QString point_text(const Eigen::Vector3d& p)
{
    return QStringLiteral("(%1, %2, %3)").arg(p.x(), 0, 'f', 4).arg(p.y(), 0, 'f', 4).arg(p.z(), 0, 'f', 4);
}

} // namespace

CurveInfoDialog::CurveInfoDialog(VellaroApplication* app, const EntityTable* entities, const QString& title)
    : CurveEditDialog(title, app, entities)
{
    setMinimumSize(500, 600);
    add_heading(QStringLiteral("Curve Information"));
    curve_choice = add_curve_choice(QStringLiteral("Select Curve"));
    auto* box = new QGroupBox(QStringLiteral("Properties"));
    auto* rows = new QFormLayout(box);
    for (const char* name : row_names) {
        auto* value = new QLabel(QStringLiteral("-"));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        rows->addRow(QString::fromUtf8(name) + ":", value);
        values_[QString::fromUtf8(name)] = value;
    }
    form()->addWidget(box);
    auto* close = add_buttons(QStringLiteral("Close"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(curve_choice, &CurveChoice::selection_changed, this, &CurveInfoDialog::update_information);
}

// An unknown row name gives an empty string, which differs from the "-" of a row without a value.
QString CurveInfoDialog::value_of(const QString& row) const
{
    const auto found = values_.find(row);
    return found == values_.end() ? QString() : found->second->text();
}

Json CurveInfoDialog::get_parameters() const
{
    return {{"curve_handle", parameter_record::value_or_null(curve_choice->selected_curve())}};
}

// Resets all rows first, so that a query without an answer leaves "n/a" and not the previous
// curve's value. The queries are independent: one that fails does not keep the others from filling
// their rows.
void CurveInfoDialog::update_information()
{
    const auto curve = curve_choice->selected_curve();
    const QString none = curve ? QStringLiteral("n/a") : QStringLiteral("-");
    for (const auto& [name, label] : values_) {
        label->setText(none);
    }
    if (!curve) {
        return;
    }
    if (const auto info = kernel->get_curve_info(*curve)) {
        values_["Type"]->setText(QString::fromStdString(info->type));
    }
    // A degree of zero or less counts as no answer and leaves "n/a".
    if (const auto degree = kernel->get_curve_degree(*curve); degree && *degree > 0) {
        values_["Degree"]->setText(QString::number(*degree));
    }
    if (const auto points = kernel->get_curve_control_points(*curve)) {
        // Each row of the matrix is one control point.
        values_["Control Points"]->setText(QString::number(points->control_points.rows()));
    }
    if (const auto knots = kernel->get_curve_knot_vector(*curve)) {
        values_["Knots"]->setText(QString::number(knots->knots.size()));
    }
    if (const auto range = kernel->curve_parameter_range(*curve)) {
        values_["Parameter Range"]->setText(
            QStringLiteral("[%1, %2]").arg(range->first, 0, 'g', 8).arg(range->second, 0, 'g', 8));
    }
    // One query feeds three rows, so length and both end points appear together or not at all.
    if (const auto ends = kernel->get_curve_trim_info(*curve)) {
        values_["Length"]->setText(QString::number(ends->length, 'f', 6));
        values_["Start Point"]->setText(point_text(ends->start_point));
        values_["End Point"]->setText(point_text(ends->end_point));
    }
}
