/*
 * Cuts a curve at its crossings with boundary curves and keeps the stretches that the trim mode
 * asks for. update_preview finds the crossings, and trim_curve runs it again to get its cut
 * parameters, so the table and the cut come from the same search. The cuts divide the curve into
 * stretches with one keep flag each; kept_by_region sets the flags by trial, keep_stretches makes
 * the final pieces, and both cut through split_at. In real mode the kernel's own trim is tried
 * first, and its single curve is used if it succeeds. New curves all enter the model before the
 * original is deleted.
 */
#include "dialogs/curve_editing/trim_curve_dialog.h"

#include "dialogs/parameter_record.h"
#include "binding/safe_tolvane.h"
#include "gui/whole_value_spin_box.h"

#include <Eigen/Geometry>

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
#include <cmath>

namespace {

// A crossing is a touch where the curves' tangents lie within this angle (radians) of parallel:
// a touch found to the crossing tolerance of 1e-6 places its tangents some 1e-3 apart.
constexpr double tangent_contact_angle = 1e-2;

// Six fixed decimals, so a value of 0.0000004 shows as 0.000000; the exact number stays in the
// TrimPreview. With only ItemIsEnabled set, the cell can be neither selected nor edited.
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
    // The second argument is the key that the code and the kernel work with, and the first is just
    // the label. Labels can be reworded freely, but a changed key must also change where
    // trim_curve compares it.
    trim_mode_combo->addItem(QStringLiteral("Remove Outside"), QStringLiteral("remove_outside"));
    trim_mode_combo->addItem(QStringLiteral("Remove Inside"), QStringLiteral("remove_inside"));
    trim_mode_combo->addItem(QStringLiteral("Remove All"), QStringLiteral("remove_all"));
    trim_mode_combo->setItemData(2, QStringLiteral("Removes every stretch between two crossings, keeping the curve "
                                                   "from each end to its nearest crossing"),
                                 Qt::ToolTipRole);
    rows->addRow(QStringLiteral("Trim Mode:"), trim_mode_combo);
    intersection_mode_combo = new QComboBox;
    intersection_mode_combo->addItem(QStringLiteral("Real intersections only"), QStringLiteral("real"));
    intersection_mode_combo->addItem(QStringLiteral("Include extended intersections"), QStringLiteral("projected"));
    intersection_mode_combo->setItemData(1, QStringLiteral("A straight boundary also cuts where its infinite line "
                                                           "crosses the curve"),
                                         Qt::ToolTipRole);
    intersection_mode_combo->addItem(QStringLiteral("Tangent intersections"), QStringLiteral("tangent"));
    intersection_mode_combo->setItemData(2, QStringLiteral("Only where the curves touch, their tangents parallel"),
                                         Qt::ToolTipRole);
    rows->addRow(QStringLiteral("Intersection Mode:"), intersection_mode_combo);
    tolerance_spin = new WholeValueSpinBox;
    // The precision is raised before the range and the value are set, since the spin box rounds
    // them: with fewer decimals 1e-8 would become 0.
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
    // The button updates the table whether or not automatic preview is ticked. The lambda drops
    // the returned TrimPreview, which only trim_curve uses.
    connect(preview_button, &QPushButton::clicked, this, [this] { update_preview(); });
    preview_layout->addWidget(preview_label);
    preview_layout->addWidget(preview_table);
    preview_layout->addWidget(preview_button);
    form()->addWidget(preview);
    trim_button = add_buttons(QStringLiteral("Trim Curve"));
    connect(trim_button, &QPushButton::clicked, this, &TrimCurveDialog::trim_curve);
    // The trim mode is left unconnected because it decides which stretches stay, not where the
    // crossings lie, so the table does not depend on it.
    connect(curve_choice, &CurveChoice::selection_changed, this, &TrimCurveDialog::on_choice_changed);
    connect(boundary_choice, &CurveChoice::selection_changed, this, &TrimCurveDialog::on_choice_changed);
    connect(tolerance_spin, &QDoubleSpinBox::valueChanged, this, &TrimCurveDialog::on_choice_changed);
    connect(intersection_mode_combo, &QComboBox::currentIndexChanged, this, &TrimCurveDialog::on_choice_changed);
}

// Returns the stored key, "real", "projected" or "tangent", and not the label. update_preview and
// trim_curve branch on these exact strings.
std::string TrimCurveDialog::intersection_mode() const
{
    return intersection_mode_combo->currentData().toString().toStdString();
}

Json TrimCurveDialog::get_parameters() const
{
    const std::string mode = intersection_mode();
    // The record uses its own word for one mode: "projected" is written as "extended", while
    // "real" and "tangent" go in unchanged. Anything that reads the record back has to map it
    // again before calling the kernel.
    return {{"curve_to_trim", parameter_record::value_or_null(curve_choice->selected_curve())},
            {"boundary_curves", boundary_choice->selected_curves()},
            {"trim_mode", trim_mode_combo->currentData().toString().toStdString()},
            {"tolerance", tolerance_spin->value()},
            {"intersection_mode", mode == "projected" ? "extended" : mode},
            {"auto_preview", auto_preview_check->isChecked()}};
}

// Tells a touch from a true crossing by comparing the two tangents, each taken at the crossing's
// parameter on its own curve. If either tangent cannot be had the answer is no, so a doubtful
// crossing is left out of tangent mode.
bool TrimCurveDialog::touches(int curve, int boundary, const CurveIntersection& crossing) const
{
    const auto along_curve = kernel->curve_curvature(curve, crossing.parameter_curve1);
    const auto along_boundary =
        along_curve ? kernel->curve_curvature(boundary, crossing.parameter_curve2) : std::nullopt;
    if (!along_boundary) {
        return false;
    }
    // Unit tangents: the sine of the angle between them, whichever way each runs.
    return along_curve->tangent.cross(along_boundary->tangent).norm() <= std::sin(tangent_contact_angle);
}

// With automatic preview off, the table keeps showing the crossings of the earlier choice until
// the button or a trim refreshes it.
void TrimCurveDialog::on_choice_changed()
{
    if (auto_preview_check->isChecked()) {
        update_preview();
    }
}

// An empty string means the choice can be used. Callers rely on that: once it is empty,
// selected_curve() holds a value and there is at least one boundary, so they read both without
// further checks.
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

// Fills the table and returns the same crossings with unrounded parameters. success is set only
// after the last boundary has been handled, so a caller must test it before using the list, which
// may be partly filled after a failure.
TrimPreview TrimCurveDialog::update_preview()
{
    // Cleared before the choice is checked, so that a refused choice does not leave rows from the
    // one before.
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
        const bool tangent_only = intersection_mode() == "tangent";
        // The kernel is not asked for a "tangent" mode. Tangent mode requests the real crossings
        // and lets touches() drop those that merely cross.
        const auto crossings =
            kernel->get_curve_intersections(curve, boundary, tangent_only ? "real" : intersection_mode());
        // One boundary that fails ends the whole preview, and rows already entered are removed. A
        // partial list would make the trim cut at some crossings and silently miss others.
        if (!crossings) {
            preview.message = preview.error = "Could not intersect curve " + std::to_string(curve) +
                                              " with boundary " + std::to_string(boundary);
            preview_label->setText(QString::fromStdString(preview.message));
            preview_table->setRowCount(0);
            return preview;
        }
        for (const CurveIntersection& crossing : *crossings) {
            if (tangent_only && !touches(curve, boundary, crossing)) {
                continue;
            }
            const int row = preview_table->rowCount();
            preview_table->insertRow(row);
            auto* name = new QTableWidgetItem(QString::number(boundary));
            name->setFlags(Qt::ItemIsEnabled);
            preview_table->setItem(row, 0, name);
            for (int axis = 0; axis < 3; ++axis) {
                preview_table->setItem(row, axis + 1, number_cell(crossing.point[axis]));
            }
            // This is the parameter on the curve to trim, not on the boundary; the same value
            // later becomes a cut.
            preview_table->setItem(row, 4, number_cell(crossing.parameter_curve1));
            preview.intersections.push_back(crossing);
        }
    }
    preview.success = true;
    preview.curve_handle = curve;
    preview.boundary_count = static_cast<int>(boundaries.size());
    // Crossings are counted per boundary: two boundaries passing through one point of the curve
    // give 2 here, although trim_curve later merges them into a single cut.
    preview.intersection_count = static_cast<int>(preview.intersections.size());
    preview.message = "Found " + std::to_string(preview.intersection_count) + " intersections with " +
                      std::to_string(preview.boundary_count) + " boundaries";
    preview_label->setText(QString::fromStdString(preview.message));
    return preview;
}

// Every check, the user's confirmation and the choice of stretches come before the model is
// touched. The early returns leave the dialog open, and accept() is reached only after the new
// curves are in.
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
    // The preview is run afresh and not taken from the table, so the cuts match the current choice
    // even when automatic preview is off.
    const TrimPreview preview = update_preview();
    if (!preview.success) {
        show_failure(QString::fromStdString(preview.message));
        return;
    }
    if (preview.intersection_count == 0) {
        // Nothing to cut: the dialog stays for other boundaries.
        show_information(QStringLiteral("Trim Complete"),
                         QStringLiteral("No intersections found between curves.\nOriginal curve unchanged."));
        return;
    }
    // The trim makes new curves: the question says what becomes of the original.
    const bool keep_original = keep_original_checkbox->isChecked();
    if (!ask_question(QStringLiteral("Confirm Trim Operation"),
                      QStringLiteral("Execute trim operation on curve %1 with %2 boundary curves?\n\n%3")
                          .arg(curve)
                          .arg(boundaries.size())
                          .arg(keep_original ? QStringLiteral("The original curve is kept beside the trimmed curve.")
                                    : QStringLiteral("This will replace the original curve.")))) {
        return;
    }
    const std::string mode = trim_mode_combo->currentData().toString().toStdString();
    const auto range = kernel->curve_parameter_range(curve);
    // An empty or reversed range would make the division by (end - start) below meaningless. The
    // negated comparison also catches limits that are not numbers.
    if (!range || !(range->second > range->first)) {
        show_failure(QStringLiteral("The parameter range of curve %1 cannot be read").arg(curve));
        return;
    }
    const double start = range->first;
    const double end = range->second;
    // The crossings strictly inside the curve: one at an end cuts nothing off.
    std::vector<double> cuts;
    for (const CurveIntersection& crossing : preview.intersections) {
        // The fraction serves only for the test; the cut keeps the curve's own parameter. On a
        // range from 2 to 6 a crossing at 3 has fraction 0.25 and is stored as 3, while one at 6
        // has fraction 1 and is skipped.
        const double fraction = (crossing.parameter_curve1 - start) / (end - start);
        if (fraction > 1e-9 && fraction < 1.0 - 1e-9) {
            cuts.push_back(crossing.parameter_curve1);
        }
    }
    // Sorting comes first because unique compares only neighbours, and the difference b - a must
    // not be negative. On a range from 0 to 10 the limit is 1e-8, so 3 and 3.000000005 become one
    // cut. Without the merge, a point shared by two boundaries would leave a stretch of almost no
    // length.
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end(), [&](double a, double b) { return b - a <= 1e-9 * (end - start); }),
               cuts.end());
    std::vector<int> kept;
    // When set, it holds one flag for each stretch in curve order, so n cuts go with n + 1 flags.
    // While it stays empty, kept already holds the finished curve from the kernel's own trim.
    std::optional<std::vector<bool>> keep;
    if (mode == "remove_all") {
        const auto info = kernel->get_curve_trim_info(curve);
        // The ends are compared with the tolerance from the dialog. If the kernel gives no
        // information, the curve is treated as open.
        const bool closed = info && (info->start_point - info->end_point).norm() <= tolerance_spin->value();
        if (cuts.size() < 2 && !closed) {
            show_failure(QStringLiteral("No stretch of the curve lies between two crossings: nothing to remove"));
            return;
        }
        // A closed curve has no ends: every stretch lies between two crossings.
        keep = std::vector<bool>(cuts.size() + 1, false);
        // On an open curve with three cuts the flags are true, false, false, true: just the two
        // end stretches stay. With a single cut both stretches would be end stretches, which is
        // why fewer than two cuts were refused above. On a closed curve all flags are false, and
        // the check below then refuses the trim.
        keep->front() = keep->back() = !closed;
    } else if (intersection_mode() == "real") {
        const CurveTrimResult result = kernel->trim_curve_with_boundaries(curve, boundaries, mode, tolerance_spin->value());
        if (result.outcome == CurveTrimResult::Outcome::nothing_left) {
            show_failure(QStringLiteral("This trim would remove the whole curve; nothing was changed"));
            return;
        }
        if (result.outcome == CurveTrimResult::Outcome::trimmed) {
            kept.push_back(result.curve_handle);
        } else {
            // The kept stretches are apart (the outer pieces of a crossing): each becomes a curve.
            keep = cuts.size() >= 2 ? kept_by_region(curve, cuts, boundaries, mode) : std::nullopt;
            if (!keep) {
                show_failure(QStringLiteral("Failed to trim curve: ") + QString::fromStdString(result.error),
                             QStringLiteral("Trim Failed"));
                return;
            }
        }
    } else {
        // Extended crossings are the dialog's own cuts: each stretch between them is kept or
        // dropped by the side of the boundaries' region it lies on.
        keep = kept_by_region(curve, cuts, boundaries, mode);
        if (!keep) {
            show_failure(QStringLiteral("Failed to trim curve: the kernel could not cut or classify its stretches"),
                         QStringLiteral("Trim Failed"));
            return;
        }
    }
    // A useful trim needs at least one stretch to keep and one to drop. Both tests stand before
    // the cutting, so neither refusal leaves new curves behind, and keep_stretches can count on at
    // least one change of side.
    if (keep) {
        if (std::none_of(keep->begin(), keep->end(), [](bool k) { return k; })) {
            show_failure(QStringLiteral("This trim would remove the whole curve; nothing was changed"));
            return;
        }
        if (std::all_of(keep->begin(), keep->end(), [](bool k) { return k; })) {
            show_failure(QStringLiteral("This trim removes nothing: every stretch lies on the kept side"));
            return;
        }
        const auto pieces = keep_stretches(curve, cuts, *keep);
        if (!pieces) {
            show_failure(QStringLiteral("Failed to trim curve: the kernel could not cut it at the crossings"),
                         QStringLiteral("Trim Failed"));
            return;
        }
        kept = *pieces;
    }
    // Each piece becomes its own curve in the model. The index splits the list on failure: pieces
    // before i are already in the model and leave through delete_model_curve, while those after i
    // exist only in the kernel.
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
    // Reached only when all the pieces were added, so the original is never lost to a trim that
    // stopped halfway.
    if (!keep_original) {
        delete_model_curve(curve);
    }
    QStringList handles;
    for (const int piece : kept) {
        handles << QString::number(piece);
    }
    show_information(QStringLiteral("Trim Successful"),
                     QStringLiteral("Curve trimmed successfully!\n") +
                         (kept.size() == 1 ? QStringLiteral("New curve handle: ") : QStringLiteral("New curve handles: ")) +
                         handles.join(", "));
    accept();
}

// Cuts must be in ascending order and strictly inside the curve's range. The n + 1 pieces come
// back in curve order and belong to the caller, who must register or discard each one. The input
// curve is never discarded or handed back as a piece, so without cuts the list is empty.
std::optional<std::vector<int>> TrimCurveDialog::split_at(int curve, const std::vector<double>& cuts)
{
    const auto range = kernel_offers({"split_curve_by_sampling"}) ? kernel->curve_parameter_range(curve) : std::nullopt;
    if (!range || !(range->second > range->first)) {
        return std::nullopt;
    }
    const double start = range->first;
    const double end = range->second;
    // The curve cut at every parameter, by its own exact split; the rest carries the curve's own
    // parameters on from the cut.
    std::vector<int> pieces;
    int rest = curve;
    double rest_start = start;
    for (const double cut : cuts) {
        // The kernel takes a fraction of the curve it is given, so each cut is rescaled to what is
        // left. On a range from 0 to 10 with cuts at 4 and 7, the first fraction is 4 / 10 = 0.4.
        // The rest then runs from 4 to 10, and the second is (7 - 4) / (10 - 4) = 0.5.
        const auto [count, halves] = kernel->split_curve_by_sampling(rest, (cut - rest_start) / (end - rest_start));
        if (count != 2) {
            for (const int piece : pieces) {
                discard_kernel_curve(piece);
            }
            if (rest != curve) {
                discard_kernel_curve(rest);
            }
            return std::nullopt;
        }
        // The two halves replace the rest they were cut from, so that intermediate curve is
        // released. On the first pass rest is still the caller's curve and must survive.
        if (rest != curve) {
            discard_kernel_curve(rest);
        }
        pieces.push_back(halves[0]);
        rest = halves[1];
        rest_start = cut;
    }
    // What remains after the last cut is the final piece.
    if (rest != curve) {
        pieces.push_back(rest);
    }
    return pieces;
}

// Makes the kept curves and discards the dropped ones. With cuts at 2, 5 and 8 and the flags true,
// false, false, true, only 2 and 8 are changes of side. The curve is cut there into three pieces,
// the middle one is discarded and two handles are returned; no cut is made at 5.
std::optional<std::vector<int>> TrimCurveDialog::keep_stretches(int curve, const std::vector<double>& cuts,
                                                                const std::vector<bool>& keep)
{
    // Cut only where the kept side changes, so that neighbours kept alike stay one curve.
    std::vector<double> changes;
    // keep must hold one flag more than there are cuts: front() needs at least one entry, and the
    // loop reads keep[k + 1].
    std::vector<bool> run_kept{keep.front()};
    for (std::size_t k = 0; k < cuts.size(); ++k) {
        if (keep[k + 1] != keep[k]) {
            changes.push_back(cuts[k]);
            run_kept.push_back(keep[k + 1]);
        }
    }
    const auto pieces = split_at(curve, changes);
    if (!pieces) {
        return std::nullopt;
    }
    std::vector<int> kept;
    for (std::size_t k = 0; k < pieces->size(); ++k) {
        // run_kept gains an entry with each change, and split_at returns one piece more than it
        // has cuts, so both lists line up by index.
        if (run_kept[k]) {
            kept.push_back((*pieces)[k]);
        } else {
            discard_kernel_curve((*pieces)[k]);
        }
    }
    return kept;
}

// Finds the flags by trial: it cuts the curve at each crossing and has the kernel trim every piece
// against the boundaries. The pieces serve only this test and are all discarded; keep_stretches
// later cuts again, at fewer places.
std::optional<std::vector<bool>> TrimCurveDialog::kept_by_region(int curve, const std::vector<double>& cuts,
                                                                 const std::vector<int>& boundaries,
                                                                 const std::string& mode)
{
    const auto pieces = split_at(curve, cuts);
    if (!pieces) {
        return std::nullopt;
    }
    // Each stretch lies wholly on one side: the kernel keeps it whole or drops it.
    std::vector<bool> keep;
    // After a failed classification the loop goes on without asking the kernel again, because the
    // remaining pieces still have to be discarded.
    bool classified = true;
    for (const int piece : *pieces) {
        if (classified) {
            const CurveTrimResult part = kernel->trim_curve_with_boundaries(piece, boundaries, mode, tolerance_spin->value());
            classified = part.outcome != CurveTrimResult::Outcome::failed;
            // A piece that comes back trimmed lies on the kept side; a result with nothing left
            // marks it as dropped.
            keep.push_back(part.outcome == CurveTrimResult::Outcome::trimmed);
            if (part.outcome == CurveTrimResult::Outcome::trimmed) {
                // The trim returns a curve of its own besides the piece. Only the outcome matters
                // here, so that curve is released at once.
                discard_kernel_curve(part.curve_handle);
            }
        }
        discard_kernel_curve(piece);
    }
    // One piece that could not be classified voids the whole answer: keep would then be shorter
    // than the number of stretches and no longer match the cuts.
    return classified ? std::optional(keep) : std::nullopt;
}
