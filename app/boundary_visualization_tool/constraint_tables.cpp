// The built-in Tab 2's constraint tables: extraction of the best match's G1/G2 targets from the
// surfaces themselves, the tables and summary that show them, and their validation. The tables
// hold only records the extractor made; nothing else writes rows.
#include "boundary_visualization_tool/boundary_visualization_dialog.h"

#include "boundary_visualization_tool/step_widgets.h"
#include "constraint_system/core/constraint_extractor.h"
#include "support/text_format.h"

#include <QDoubleSpinBox>
#include <QMessageBox>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextEdit>

#include <algorithm>

namespace {

using constraint_system::BoundaryMatch;
using constraint_system::BoundaryRecord;
using constraint_system::ConstraintLevel;
using constraint_system::G1G2Constraint;
using constraint_system::Vector3D;
using text_format::format_fixed;

// A template, so that any type with x, y and z members can be shown; (1, 0.5, 0) becomes "(1.000,
// 0.500, 0.000)".
template <typename Vector>
std::string vector_text(const Vector& v)
{
    return "(" + format_fixed(v.x, 3) + ", " + format_fixed(v.y, 3) + ", " + format_fixed(v.z, 3) + ")";
}

// A target that was not measured shows as "n/a", which keeps it apart from a measured zero vector.
std::string optional_vector_text(const std::optional<Vector3D>& v) { return v ? vector_text(*v) : "n/a"; }

// Six decimals, because curvatures can be small: a radius of 5000 gives 0.0002, which three
// decimals would show as 0.000.
std::string optional_scalar_text(const std::optional<double>& value)
{
    return value ? format_fixed(*value, 6) : "n/a";
}

// Appends below the last row, and the table takes ownership of the new items. Cells are placed by
// their position in the list, so they must come in the order of the table's headings.
void add_row(QTableWidget* table, const std::vector<std::string>& cells)
{
    const int row = table->rowCount();
    table->insertRow(row);
    for (std::size_t column = 0; column < cells.size(); ++column) {
        table->setItem(row, int(column), new QTableWidgetItem(QString::fromStdString(cells[column])));
    }
}

// Finds a side by its id and not by its place in the list. The result points into the entry's own
// vector, so it must not be kept across a change to the boundaries. Null means either that the
// surface has no entry or that no side has that id.
const BoundaryRecord* side_record(const SurfaceBoundaryEntry* entry, int boundary_id)
{
    if (entry == nullptr) {
        return nullptr;
    }
    const auto found = std::find_if(entry->boundaries.begin(), entry->boundaries.end(),
                                    [&](const BoundaryRecord& record) { return record.boundary_id == boundary_id; });
    return found != entry->boundaries.end() ? &*found : nullptr;
}

} // namespace

// Answers "G1" or "G2" and nothing else, asking the widget when there is one and the radio buttons
// otherwise. G1 has to be stated, by the integer 1 or by a text containing "G1"; a missing key,
// another type or another value all give G2.
std::string BoundaryVisualizationDialog::chosen_constraint_level() const
{
    if (constraint_config_widget != nullptr) {
        // The widget keeps the level under "continuity_level", as the level's value or name.
        const Json level = step_widgets::configuration_of(constraint_config_widget).value("continuity_level", Json());
        const bool g1 = (level.is_number_integer() && level.get<int>() == 1) ||
                        (level.is_string() && level.get<std::string>().find("G1") != std::string::npos);
        return g1 ? "G1" : "G2";
    }
    return g1_radio != nullptr && g1_radio->isChecked() ? "G1" : "G2";
}

// At least two samples are returned when the widget supplies an integer: 12 stays 12, while 1 or
// -5 becomes 2. A missing or non-integer value such as 7.5 gives the extractor's default, and so
// does the built-in form, which has no field for it.
int BoundaryVisualizationDialog::chosen_sample_count() const
{
    const constraint_system::ExtractionParameters defaults;
    if (constraint_config_widget != nullptr) {
        const Json samples =
            step_widgets::configuration_of(constraint_config_widget).value("samples_per_boundary", Json());
        return samples.is_number_integer() ? std::max(2, samples.get<int>()) : defaults.samples_per_boundary;
    }
    return defaults.samples_per_boundary;
}

// Counts the records that are not of level G2, so a list with 10 such records and 10 of level G2
// gives 10 and not 20. A single one is raised to 2. An empty list, or one of G2 records only,
// falls back to the configured count.
int BoundaryVisualizationDialog::kernel_sample_count(const std::vector<G1G2Constraint>& constraints) const
{
    const auto samples = std::count_if(constraints.begin(), constraints.end(),
                                       [](const G1G2Constraint& c) { return c.level != ConstraintLevel::G2; });
    return samples > 0 ? std::max(2, int(samples)) : chosen_sample_count();
}

// Looks up the best match's two sides again, builds the extractor's input from them, measures, and
// only then stores and shows the result. Every early return comes before the storing, so a failed
// attempt leaves the earlier constraints and table rows as they were.
void BoundaryVisualizationDialog::extract_detailed_constraints()
{
    log_result("🔍 Extracting detailed G1/G2 constraints...");
    if (!get_selected_target_surface() || get_selected_neighbor_surfaces().empty()) {
        QMessageBox::warning(this, "Missing Data", "Please select target and neighbor surfaces in Tab 1 first.");
        return;
    }
    // The best match is tested along with the list because it is a separate optional, which is
    // dereferenced further down.
    if (!detected_boundary_matches || detected_boundary_matches->empty() || !best_boundary_match) {
        QMessageBox::warning(this, "No Boundary Matches",
                             "No boundary matches found. Run boundary analysis in Tab 1 first.");
        return;
    }
    log_result("📍 Using " + std::to_string(detected_boundary_matches->size()) + " detected boundary matches");
    const std::string level = chosen_constraint_level();
    // Only the best pair joins the surfaces; the other pairs of the analysis are sides that do
    // not meet, whose "targets" would be no constraint at all.
    const DetectedBoundaryMatch& best = *best_boundary_match;
    // The match carries only surface handles and boundary ids, so the sides are fetched from the
    // current boundary data. Either may be null if that data has changed since the analysis.
    const BoundaryRecord* target_side = side_record(boundaries_of(best.target_surface), best.target_boundary_id);
    const BoundaryRecord* neighbor_side = side_record(boundaries_of(best.neighbor_surface), best.neighbor_boundary_id);
    std::optional<BoundaryMatch> match;
    if (target_side != nullptr && neighbor_side != nullptr) {
        // The extractor takes a BoundaryMatch, whereas the dialog keeps a DetectedBoundaryMatch,
        // so the pair is evaluated anew. The target side goes first and the neighbor second.
        match = boundary_detector._evaluate_boundary_pair(best.target_boundary_id, *target_side,
                                                          Json(best.neighbor_surface), best.neighbor_boundary_id,
                                                          *neighbor_side, {});
    }
    if (!match) {
        log_result("❌ The best match's boundaries are no longer available - extract boundaries in Tab 1 again");
        return;
    }
    constraint_system::ConstraintExtractor extractor(tolvane);
    constraint_system::ExtractionParameters params;
    params.samples_per_boundary = chosen_sample_count();
    // The list holds one match, so every constraint returned belongs to the best pair; this is why
    // the tables can label all rows with the same surface and side.
    const std::vector<G1G2Constraint> constraints = extractor.extract_constraints(
        {*match}, level == "G1" ? ConstraintLevel::G1 : ConstraintLevel::G2, params);
    if (constraints.empty()) {
        log_result("❌ No " + level + " constraints could be extracted: the kernel could not evaluate the surfaces "
                                      "along " + best.target_type + " ↔ " + best.neighbor_type);
        return;
    }
    log_result("✅ Extracted " + std::to_string(constraints.size()) + " " + level + " constraints from Surface " +
               std::to_string(best.neighbor_surface) + " along " + best.target_type + " ↔ " + best.neighbor_type);
    // The dialog keeps its own copy whether or not there is an optimization widget to receive the
    // constraints.
    extracted_constraints = constraints;
    if (optimization_widget != nullptr) {
        step_widgets::set_constraints(optimization_widget, constraints);
    }
    // The rows must be filled before the summary is written, because the summary takes its counts
    // from the tables. In the other order it would report the previous extraction.
    populate_constraint_tables_with_real_data(constraints);
    populate_constraint_tables();
}

// Despite its name it writes no rows: it composes the summary from the boundary data and from the
// number of rows already in the tables.
void BoundaryVisualizationDialog::populate_constraint_tables()
{
    if (surface_boundaries.empty()) {
        constraint_summary_area->setPlainText(
            "No surface boundary data available. Complete boundary extraction in Tab 1.");
        return;
    }
    std::string summary = "Constraint Extraction Summary:\n\n";
    for (const SurfaceBoundaryEntry& entry : surface_boundaries) {
        summary += surface_name(entry.handle) + ":\n";
        for (std::size_t i = 0; i < entry.boundaries.size(); ++i) {
            const BoundaryRecord& side = entry.boundaries[i];
            // A side without sample points is left out, but the index still advances. An unnamed
            // side is therefore numbered by its place in the full list, from zero: if the second
            // of three is empty, the third still reads "Boundary_2".
            if (side.sample_points.empty()) {
                continue;
            }
            summary += "  • " + (side.type.empty() ? "Boundary_" + std::to_string(i) : side.type) + ": " +
                       std::to_string(side.sample_points.size()) + " sample points\n";
        }
    }
    // Rows are counted, not single vectors: a G1 row with two tangents and a normal adds one to
    // the figure.
    const int g1 = g1_tangents_table->rowCount();
    const int g2 = g2_curvatures_table->rowCount();
    if (g1 + g2 == 0) {
        summary += "\nNo constraints extracted yet: press 'Extract G1/G2 Constraints' to measure the tangents, "
                   "normals and curvatures of the best match on the surfaces.";
    } else {
        summary += "\nG1 Constraints: " + std::to_string(g1) + " tangent vectors extracted\n" +
                   "G2 Constraints: " + std::to_string(g2) + " curvature vectors extracted\n\n" +
                   "Measured on the constrained surface along the best boundary match.";
    }
    constraint_summary_area->setPlainText(QString::fromStdString(summary));
    log_result("📊 Constraint summary updated: " + std::to_string(g1) + " G1, " + std::to_string(g2) +
               " G2 constraints extracted");
}

// Replaces the contents of both tables. The two tests below are independent: a record that is not
// of level G2 but carries a curvature gets a row in each table, and a G2 record without a U
// curvature gets none.
void BoundaryVisualizationDialog::populate_constraint_tables_with_real_data(const std::vector<G1G2Constraint>& constraints)
{
    // Setting the row count to zero removes the old items but keeps the headings. Without it, each
    // extraction would be added below the last.
    g1_tangents_table->setRowCount(0);
    g2_curvatures_table->setRowCount(0);
    const std::string surface = best_boundary_match ? std::to_string(best_boundary_match->target_surface) : "Target";
    const std::string side = best_boundary_match ? best_boundary_match->target_type : "Extracted";
    for (const G1G2Constraint& constraint : constraints) {
        const std::string position = vector_text(constraint.position);
        if (constraint.level != ConstraintLevel::G2) {
            add_row(g1_tangents_table, {surface, side, position, optional_vector_text(constraint.target_tangent_u),
                                        optional_vector_text(constraint.target_tangent_v),
                                        optional_vector_text(constraint.target_normal)});
        }
        // The U curvature alone decides whether there is a row; a missing V curvature or twist is
        // shown as "n/a" in its cell.
        if (constraint.target_curvature_u) {
            add_row(g2_curvatures_table, {surface, side, position, optional_scalar_text(constraint.target_curvature_u),
                                          optional_scalar_text(constraint.target_curvature_v),
                                          optional_scalar_text(constraint.target_twist)});
        }
    }
    // The widths are fitted after the last row is in, since they are computed from the cells
    // present at the time of the call.
    g1_tangents_table->resizeColumnsToContents();
    g2_curvatures_table->resizeColumnsToContents();
}

// Checks only whether the tables have rows and does not measure the constraints again. The result
// is a message box and a log line; nothing is stored or blocked.
void BoundaryVisualizationDialog::validate_extracted_constraints()
{
    log_result("🔍 Validating extracted constraints...");
    const int g1 = g1_tangents_table->rowCount();
    const int g2 = g2_curvatures_table->rowCount();
    const bool level_g2 = chosen_constraint_level() == "G2";
    std::string report = "Constraint Validation Results:\n\nG1 Tangent Constraints: " + std::to_string(g1) +
                         "\nG2 Curvature Constraints: " + std::to_string(g2) + "\n\n";
    report += g1 > 0 ? "✅ G1 constraints available for optimization\n"
                     : "❌ No G1 constraints - extract constraints first\n";
    // Missing curvatures matter only at level G2. With G1 chosen, 10 tangent rows and no curvature
    // rows, the report has the G1 tick and no line about G2.
    if (level_g2) {
        report += g2 > 0 ? "✅ G2 constraints available for optimization\n"
                         : "❌ G2 selected but no curvature constraints available\n";
    }
    report += "\nParameter Validation:\n";
    // The weights are ticked without a test because the spin boxes already hold them between 0.1
    // and 2.0.
    report += "Position Weight: " + format_fixed(position_weight_spinbox->value(), 2) + " ✅\n";
    report += "Tangent Weight: " + format_fixed(tangent_weight_spinbox->value(), 2) + " ✅\n";
    report += "Curvature Weight: " + format_fixed(curvature_weight_spinbox->value(), 2) + " ✅\n";
    QMessageBox::information(this, "Constraint Validation", QString::fromStdString(report));
    log_result("✅ Constraint validation complete");
}
