#include "dialogs/curve_editing/trim_curve_dialog.h"

#include "binding/kernel_library.h"
#include "binding/safe_tolvane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

QTableWidgetItem* number_cell(double value)
{
    auto* item = new QTableWidgetItem(QString::number(value, 'f', 6));
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

} // namespace

TrimCurveDialog::TrimCurveDialog(VellaroApplication* app, const EntityTable* entities, const QString& title)
    : CurveEditDialog(title, app, entities)
{
    setMinimumSize(600, 750);
    add_heading(QStringLiteral("Trim Curve"));
    curve_choice = add_curve_choice(QStringLiteral("Curve to Trim"));
    boundary_choice = add_curve_choice(QStringLiteral("Boundary Curves"), CurveChoice::Mode::multiple);
    auto* settings = new QGroupBox(QStringLiteral("Trim Settings"));
    auto* rows = new QFormLayout(settings);
    trim_mode_combo = new QComboBox;
    trim_mode_combo->addItem(QStringLiteral("Remove Outside"), QStringLiteral("remove_outside"));
    trim_mode_combo->addItem(QStringLiteral("Remove Inside"), QStringLiteral("remove_inside"));
    rows->addRow(QStringLiteral("Trim Mode:"), trim_mode_combo);
    tolerance_spin = new QDoubleSpinBox;
    tolerance_spin->setDecimals(8);
    tolerance_spin->setRange(1e-8, 1.0);
    tolerance_spin->setSingleStep(1e-6);
    tolerance_spin->setValue(1e-6);
    rows->addRow(QStringLiteral("Tolerance:"), tolerance_spin);
    auto_preview_check = new QCheckBox(QStringLiteral("Auto-update preview"));
    auto_preview_check->setChecked(true);
    rows->addRow(auto_preview_check);
    keep_original_checkbox = new QCheckBox(QStringLiteral("Keep original curve"));
    keep_original_checkbox->setChecked(true);
    rows->addRow(keep_original_checkbox);
    form()->addWidget(settings);

    auto* preview = new QGroupBox(QStringLiteral("Intersection Preview"));
    auto* preview_layout = new QVBoxLayout(preview);
    preview_label = new QLabel(QStringLiteral("Choose a curve and its boundaries"));
    preview_table = new QTableWidget(0, 5);
    preview_table->setHorizontalHeaderLabels({"Boundary", "X", "Y", "Z", "Parameter"});
    preview_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    preview_button = new QPushButton(QStringLiteral("Update Preview"));
    connect(preview_button, &QPushButton::clicked, this, [this] { update_preview(); });
    preview_layout->addWidget(preview_label);
    preview_layout->addWidget(preview_table);
    preview_layout->addWidget(preview_button);
    form()->addWidget(preview);
    trim_button = add_buttons(QStringLiteral("Trim Curve"));
    connect(trim_button, &QPushButton::clicked, this, &TrimCurveDialog::trim_curve);
    connect(curve_choice, &CurveChoice::selection_changed, this, &TrimCurveDialog::on_choice_changed);
    connect(boundary_choice, &CurveChoice::selection_changed, this, &TrimCurveDialog::on_choice_changed);
    connect(tolerance_spin, &QDoubleSpinBox::valueChanged, this, &TrimCurveDialog::on_choice_changed);
}

void TrimCurveDialog::on_choice_changed()
{
    if (auto_preview_check->isChecked()) {
        update_preview();
    }
}

QString TrimCurveDialog::refusal() const
{
    const auto curve = curve_choice->selected_curve();
    if (!curve) {
        return QStringLiteral("No curve selected");
    }
    const std::vector<int> boundaries = boundary_choice->selected_curves();
    if (boundaries.empty()) {
        return QStringLiteral("No boundary curves selected");
    }
    if (std::find(boundaries.begin(), boundaries.end(), *curve) != boundaries.end()) {
        return QStringLiteral("Cannot trim curve with itself");
    }
    return {};
}

TrimPreview TrimCurveDialog::update_preview()
{
    preview_table->setRowCount(0);
    TrimPreview preview;
    if (const QString reason = refusal(); !reason.isEmpty()) {
        preview.message = preview.error = reason.toStdString();
        preview_label->setText(reason);
        return preview;
    }
    const int curve = *curve_choice->selected_curve();
    const std::vector<int> boundaries = boundary_choice->selected_curves();
    // One boundary at a time, so that each crossing row names the boundary it lies on.
    for (const int boundary : boundaries) {
        const auto crossings = kernel->get_curve_intersections(curve, boundary, "real");
        if (!crossings) {
            preview.message = preview.error = "Could not intersect curve " + std::to_string(curve) +
                                              " with boundary " + std::to_string(boundary);
            preview_label->setText(QString::fromStdString(preview.message));
            preview_table->setRowCount(0);
            return preview;
        }
        for (const CurveIntersection& crossing : *crossings) {
            const int row = preview_table->rowCount();
            preview_table->insertRow(row);
            auto* name = new QTableWidgetItem(QString::number(boundary));
            name->setFlags(Qt::ItemIsEnabled);
            preview_table->setItem(row, 0, name);
            for (int axis = 0; axis < 3; ++axis) {
                preview_table->setItem(row, axis + 1, number_cell(crossing.point[axis]));
            }
            preview_table->setItem(row, 4, number_cell(crossing.parameter_curve1));
            preview.intersections.push_back(crossing);
        }
    }
    preview.success = true;
    preview.curve_handle = curve;
    preview.boundary_count = static_cast<int>(boundaries.size());
    preview.intersection_count = static_cast<int>(preview.intersections.size());
    preview.message = "Found " + std::to_string(preview.intersection_count) + " intersections with " +
                      std::to_string(preview.boundary_count) + " boundaries";
    preview_label->setText(QString::fromStdString(preview.message));
    return preview;
}

void TrimCurveDialog::trim_curve()
{
    if (const QString reason = refusal(); !reason.isEmpty()) {
        show_failure(QStringLiteral("Invalid input: ") + reason);
        return;
    }
    const int curve = *curve_choice->selected_curve();
    const std::vector<int> boundaries = boundary_choice->selected_curves();
    const TrimValidation validation = kernel->validate_trim_operation(curve, boundaries);
    if (!validation.valid) {
        show_failure(QStringLiteral("Invalid trim: ") + QString::fromStdString(validation.message));
        return;
    }
    const TrimPreview preview = update_preview();
    if (!preview.success) {
        show_failure(QString::fromStdString(preview.message));
        return;
    }
    if (preview.intersection_count == 0) {
        show_failure(QStringLiteral("The curve crosses none of the boundaries: nothing to trim"));
        return;
    }
    const std::string mode = trim_mode_combo->currentData().toString().toStdString();
    CurveTrimResult result = kernel->trim_curve_with_boundaries(curve, boundaries, mode, tolerance_spin->value());
    std::vector<int> kept;
    if (result.outcome == CurveTrimResult::Outcome::trimmed) {
        kept.push_back(result.curve_handle);
    } else if (result.outcome == CurveTrimResult::Outcome::failed && preview.intersection_count >= 2) {
        // The kept stretches are apart (the outer pieces of a crossing): each becomes a curve.
        if (const auto pieces = trim_piecewise(curve, boundaries, preview, mode)) {
            kept = *pieces;
            result.outcome = kept.empty() ? CurveTrimResult::Outcome::nothing_left : CurveTrimResult::Outcome::trimmed;
        }
    }
    switch (result.outcome) {
    case CurveTrimResult::Outcome::failed:
        show_failure(QStringLiteral("Failed to trim curve: ") + QString::fromStdString(result.error));
        return;
    case CurveTrimResult::Outcome::nothing_left:
        show_failure(QStringLiteral("This trim would remove the whole curve; nothing was changed"));
        return;
    case CurveTrimResult::Outcome::trimmed:
        break;
    }
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (!add_result(kept[i], QStringLiteral("trimmed curve"))) {
            // All pieces or none: take back those already in the model, drop the rest.
            for (std::size_t j = 0; j < i; ++j) {
                delete_model_curve(kept[j]);
            }
            for (std::size_t j = i + 1; j < kept.size(); ++j) {
                discard_kernel_curve(kept[j]);
            }
            return;
        }
    }
    if (!keep_original_checkbox->isChecked()) {
        delete_model_curve(curve);
    }
    accept();
}

std::optional<std::vector<int>> TrimCurveDialog::trim_piecewise(int curve, const std::vector<int>& boundaries,
                                                                 const TrimPreview& preview, const std::string& mode)
{
    const KernelApi* api = kernel_functions({"split_curve_by_sampling", "get_curve_parameter_range"});
    double start = 0.0, end = 0.0;
    if (api == nullptr || api->get_curve_parameter_range(curve, &start, &end) != 1 || !(end > start)) {
        return std::nullopt;
    }
    std::vector<double> cuts;
    for (const CurveIntersection& crossing : preview.intersections) {
        cuts.push_back(crossing.parameter_curve1);
    }
    std::sort(cuts.begin(), cuts.end());
    // The curve cut at every crossing, by its own exact split; the pieces are temporary.
    std::vector<int> pieces;
    int rest = curve;
    double rest_start = start;
    bool whole = true;
    for (const double cut : cuts) {
        const double fraction = (cut - rest_start) / (end - rest_start);
        if (!(fraction > 1e-9 && fraction < 1.0 - 1e-9)) {
            continue;
        }
        std::array<int, 2> halves{0, 0};
        const std::array<double, 1> at{fraction};
        if (api->split_curve_by_sampling(rest, at.data(), 1, halves.data()) != 2) {
            whole = false;
            break;
        }
        if (rest != curve) {
            discard_kernel_curve(rest);
        }
        pieces.push_back(halves[0]);
        rest = halves[1];
        rest_start = cut;
    }
    if (rest != curve) {
        pieces.push_back(rest);
    }
    // Each piece lies wholly on one side: the kernel keeps it whole or drops it.
    std::vector<int> kept;
    for (const int piece : pieces) {
        if (whole) {
            const CurveTrimResult part = kernel->trim_curve_with_boundaries(piece, boundaries, mode, tolerance_spin->value());
            whole = part.outcome != CurveTrimResult::Outcome::failed;
            if (part.outcome == CurveTrimResult::Outcome::trimmed) {
                kept.push_back(part.curve_handle);
            }
        }
        discard_kernel_curve(piece);
    }
    if (!whole) {
        for (const int piece : kept) {
            discard_kernel_curve(piece);
        }
        return std::nullopt;
    }
    return kept;
}
