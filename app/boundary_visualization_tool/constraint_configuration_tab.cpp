// Tab 2, "2. Configure": the configuration step widget or the dialog's own form, the hand-over of
// Tab 1's matches, the best-match text of the form and the preview that moves on to Tab 3.
#include "boundary_visualization_tool/boundary_visualization_dialog.h"
#include "boundary_visualization_tool/tool_widgets.h"

#include "boundary_visualization_tool/boundary_visualization_tool.h"
#include "boundary_visualization_tool/step_widgets.h"
#include "support/guarded.h"
#include "support/text_format.h"
#include "gui/no_effect.h"
#include "gui/whole_value_spin_box.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

using tool_widgets::styled_button;

using tool_widgets::handle_list_text;

using text_format::format_fixed;

// The table starts with six columns and no rows, and both callers pass six headings. The rows that
// constraint_tables.cpp adds are filled by column number, so a change in the order of the headings
// must be matched in the cells given to add_row.
QTableWidget* constraint_table(const QStringList& headers)
{
    auto* table = new QTableWidget(0, 6);
    table->setHorizontalHeaderLabels(headers);
    table->setMaximumHeight(200);
    return table;
}

// The box has no parent yet; it gets one when a form layout takes it in. The step defaults to 1.0,
// so the weights, whose whole range is 0.1 to 2.0, pass their own step of 0.1.
QDoubleSpinBox* spin_box(double minimum, double maximum, double value, int decimals, double step = 1.0,
                         const QString& suffix = {})
{
    auto* box = new WholeValueSpinBox;
    // The decimals must come before the range and the value, because Qt rounds both to the
    // decimals in force, two by default. With the range set first, the position tolerance's
    // minimum of 0.000001 and its value of 0.001 would both become 0.
    box->setDecimals(decimals);
    box->setRange(minimum, maximum);
    // The value follows the range because a spin box clamps what it is given to the current
    // limits.
    box->setValue(value);
    box->setSingleStep(step);
    box->setSuffix(suffix);
    return box;
}

} // namespace

// Tries the configuration widget first and builds the dialog's own form when the widget is not
// available or any step of making it throws. Either way one page titled "2. Configure" is added.
// Which route won is remembered in constraint_config_widget: it points to the widget, or is null
// when the form is in use.
void BoundaryVisualizationDialog::create_constraint_config_tab()
{
    if (constraint_widgets_available()) {
        const bool made = guarded::run_guarded_void(
            [&] {
                QWidget* widget = step_widgets::make_configuration_widget(*this);
                // A null result is turned into an exception so that it takes the same way out as a
                // failing factory: the handler logs the reason and the form is built instead.
                if (widget == nullptr) {
                    throw std::runtime_error("the configuration widget could not be made");
                }
                // The member is set before the page is added, so that the cleanup after a failure
                // can reach the widget even when a later step throws.
                constraint_config_widget = widget;
                tab_widget->addTab(widget, "2. Configure");
                log_result("✅ Advanced constraint configuration widget loaded with Native API integration");
            },
            [&](const std::string& error) {
                log_result("⚠️ Error creating advanced constraint config widget: " + error);
                log_result("⚠️ Falling back to basic constraint configuration");
            });
        if (!made) {
            // Deleting the widget also takes its page out of the tab widget if it had been added,
            // so the form does not become a second "2. Configure" page. The pointer must then be
            // null, because chosen_constraint_level and chosen_sample_count use it to decide
            // whether to ask the widget or the form.
            delete constraint_config_widget;
            constraint_config_widget = nullptr;
            create_fallback_constraint_tab();
        }
    } else {
        log_result("⚠️ Advanced constraint widgets not available");
        create_fallback_constraint_tab();
    }
    // Index 1 is this page only if Tab 1 was added before it, so the tabs have to be created in
    // order. The page starts disabled on both routes.
    tab_widget->setTabEnabled(1, false);
}

// Creates the label, tables, summary area and weight boxes that refresh_constraint_info,
// populate_constraint_tables and validate_extracted_constraints use without testing for null.
// Those methods therefore need this form to have been built. Layouts and group boxes hand each
// control a Qt parent, which then owns it.
void BoundaryVisualizationDialog::create_fallback_constraint_tab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(tool_widgets::instruction_label(
        "Step 2: Configure G1/G2 constraints based on detected boundary matches.\n"
        "This tab displays extracted constraint information and allows fine-tuning of constraint "
        "parameters.\n"
        "Extracted tangents, normals, and curvatures are shown for validation before optimization."));

    auto* level_group = new QGroupBox("Constraint Level Selection");
    auto* level_layout = new QVBoxLayout(level_group);
    g1_radio = new QRadioButton("G1 - Tangent Continuity (Position + Tangent)");
    g2_radio = new QRadioButton("G2 - Curvature Continuity (Position + Tangent + Curvature)");
    // Radio buttons with the same parent exclude each other, so checking G2 is enough to settle
    // the pair. The choice agrees with chosen_constraint_level, which also answers G2 when nothing
    // says G1.
    g2_radio->setChecked(true);
    level_layout->addWidget(g1_radio);
    level_layout->addWidget(g2_radio);
    layout->addWidget(level_group);

    auto* information_group = new QGroupBox("Extracted Constraint Information");
    auto* information_layout = new QVBoxLayout(information_group);
    auto* matches_group = new QGroupBox("Detected Boundary Matches");
    auto* matches_layout = new QVBoxLayout(matches_group);
    boundary_matches_label = new QLabel("No boundary analysis performed yet. Run 'Analyze Matching' in Tab 1.");
    boundary_matches_label->setWordWrap(true);
    matches_layout->addWidget(boundary_matches_label);
    auto* refresh_row = new QHBoxLayout;
    refresh_constraints_btn = new QPushButton("🔄 Refresh from Tab 1");
    refresh_row->addWidget(refresh_constraints_btn);
    refresh_row->addStretch();
    matches_layout->addLayout(refresh_row);
    information_layout->addWidget(matches_group);

    constraint_details_tabs = new QTabWidget;
    // The first three headings are shared by both tables, because
    // populate_constraint_tables_with_real_data writes the same surface, side and position into
    // each and only the last three cells differ.
    g1_tangents_table = constraint_table({"Surface", "Boundary", "Position", "Tangent U", "Tangent V", "Normal"});
    g2_curvatures_table =
        constraint_table({"Surface", "Boundary", "Position", "Curvature U", "Curvature V", "Twist"});
    constraint_summary_area = new QTextEdit;
    constraint_summary_area->setMaximumHeight(180);
    constraint_summary_area->setPlainText(
        "No constraints extracted yet. Complete boundary analysis in Tab 1 first.");
    // Only the first pair is spelled out. It fixes the element type of the list, and the other two
    // convert to it, so the tables and the text area all arrive as QWidget pointers.
    for (const auto& [title, widget] : {std::pair<const char*, QWidget*>{"G1 Tangents", g1_tangents_table},
                                        {"G2 Curvatures", g2_curvatures_table},
                                        {"Summary", constraint_summary_area}}) {
        auto* tab = new QWidget;
        auto* tab_layout = new QVBoxLayout(tab);
        tab_layout->addWidget(widget);
        constraint_details_tabs->addTab(tab, title);
    }
    information_layout->addWidget(constraint_details_tabs);
    layout->addWidget(information_group);

    auto* parameters_group = new QGroupBox("Constraint Configuration Parameters");
    auto* parameters_layout = new QFormLayout(parameters_group);
    // The lower limit of 0.1 means that no weight can be set to zero, so none of the three terms
    // can be switched off from this form.
    position_weight_spinbox = spin_box(0.1, 2.0, 1.0, 2, 0.1);
    tangent_weight_spinbox = spin_box(0.1, 2.0, 1.0, 2, 0.1);
    curvature_weight_spinbox = spin_box(0.1, 2.0, 1.0, 2, 0.1);
    // Six decimals are needed for the smallest tolerance, 0.000001, to be shown and kept at all.
    position_tolerance_spinbox = spin_box(0.000001, 0.1, 0.001, 6, 1.0, " (position tolerance)");
    angle_tolerance_spinbox = spin_box(0.1, 10.0, 1.0, 2, 1.0, "° (angle tolerance)");
    parameters_layout->addRow("Position Weight (G0):", position_weight_spinbox);
    parameters_layout->addRow("Tangent Weight (G1):", tangent_weight_spinbox);
    parameters_layout->addRow("Curvature Weight (G2):", curvature_weight_spinbox);
    parameters_layout->addRow("Position Tolerance:", position_tolerance_spinbox);
    parameters_layout->addRow("Angle Tolerance:", angle_tolerance_spinbox);
    parameters_layout->addRow(without_effect_note({position_tolerance_spinbox, angle_tolerance_spinbox},
                                                  "the constraints are measured and shown as they are; no tolerance "
                                                  "judges them"));
    layout->addWidget(parameters_group);

    extract_constraints_btn = styled_button("Extract G1/G2 Constraints",
                                            "QPushButton { background-color: #4CAF50; color: white; padding: 10px; }");
    validate_constraints_btn = styled_button("Validate Constraints",
                                             "QPushButton { background-color: #FF9800; color: white; padding: 10px; }");
    // The doubled ampersand shows as a single one; Qt would take a lone ampersand as the mark of a
    // shortcut key and not draw it.
    preview_constraints_btn =
        styled_button("Preview Configuration && Continue →",
                      "QPushButton { background-color: #2196F3; color: white; font-weight: bold; padding: 10px; }");
    auto* button_row = new QHBoxLayout;
    button_row->addWidget(extract_constraints_btn);
    button_row->addWidget(validate_constraints_btn);
    button_row->addWidget(preview_constraints_btn);
    layout->addLayout(button_row);
    layout->addStretch();

    connect(refresh_constraints_btn, &QPushButton::clicked, this, &BoundaryVisualizationDialog::refresh_constraint_info);
    connect(extract_constraints_btn, &QPushButton::clicked, this,
            &BoundaryVisualizationDialog::extract_detailed_constraints);
    connect(validate_constraints_btn, &QPushButton::clicked, this,
            &BoundaryVisualizationDialog::validate_extracted_constraints);
    connect(preview_constraints_btn, &QPushButton::clicked, this,
            &BoundaryVisualizationDialog::preview_constraint_configuration);
    tab_widget->addTab(tool_widgets::scrolling_page(page), "2. Configure");
}

// Passes the whole list of matches to the configuration widget. The built-in form does not get its
// data this way: it reads the best match itself in refresh_constraint_info. With an absent or
// empty list nothing is handed over and the widget keeps what it had.
void BoundaryVisualizationDialog::feed_boundary_data_to_constraints()
{
    if (!detected_boundary_matches || detected_boundary_matches->empty()) {
        log_result("⚠️ No boundary matches available - please run 'Analyze Matching' first");
        return;
    }
    guarded::run_guarded_void(
        [&] {
            if (constraint_config_widget == nullptr) {
                // This is the case when the built-in form is in use. Throwing sends it to the same
                // handler as a failed hand-over, so it ends as a logged warning and not as an
                // exception in the caller.
                throw std::runtime_error("Tab 2 has no configuration widget to take the matches");
            }
            step_widgets::set_boundary_matches(constraint_config_widget, *detected_boundary_matches);
            log_result("✅ Fed " + std::to_string(detected_boundary_matches->size()) +
                       " boundary matches to constraint configuration");
            // The best match is only reported here; the widget has been given the full list,
            // without being told which entry was chosen.
            if (best_boundary_match) {
                const DetectedBoundaryMatch& best = *best_boundary_match;
                log_result("✅ Best match: Surface " + std::to_string(best.target_surface) + " (" + best.target_type +
                           ") ↔ Surface " + std::to_string(best.neighbor_surface) + " (" + best.neighbor_type + ")");
                log_result("✅ Boundary IDs: Target=" + std::to_string(best.target_boundary_id) +
                           ", Neighbor=" + std::to_string(best.neighbor_boundary_id));
            }
        },
        [&](const std::string& error) {
            log_result("⚠️ Error feeding boundary data: " + error);
            log_result("⚠️ Full error: " + error + "\n" + guarded::stack_trace_text());
        });
}

// Rewrites the form's match text from the best match alone and then the summary. It measures
// nothing on the surfaces; that is left to extract_detailed_constraints.
void BoundaryVisualizationDialog::refresh_constraint_info()
{
    log_result("🔄 Refreshing constraint information from boundary analysis (best match only)...");
    if (best_boundary_match) {
        const DetectedBoundaryMatch& best = *best_boundary_match;
        const double d = best.average_distance;
        const std::string distance = format_fixed(d, 6);
        std::string grade;
        // The limits are inclusive and tested from the tightest up, so the first that holds gives
        // the grade: 0.03 fails 0.01, passes 0.05 and is very good, while exactly 0.15 is still
        // fair. The unrounded distance is compared, so 0.0100000004 is printed as 0.010000 yet
        // graded very good.
        if (d <= 0.01) {
            grade = "✅ EXCELLENT QUALITY: Distance " + distance + " ≤ 0.01 → Ideal for G1/G2 constraints";
        } else if (d <= 0.05) {
            grade = "✅ VERY GOOD QUALITY: Distance " + distance + " ≤ 0.05 → Suitable for G1/G2 constraints";
        } else if (d <= 0.15) {
            grade = "⚠️ FAIR QUALITY: Distance " + distance + " ≤ 0.15 → May need tolerance adjustment";
        } else {
            grade = "❌ POOR QUALITY: Distance " + distance + " > 0.15 → Consider different boundaries";
        }
        // The conditional for the confidence needs its parentheses, since the plus signs would
        // otherwise bind first and become part of the condition.
        const std::string text =
            "🎯 AUTOMATICALLY SELECTED BEST BOUNDARY MATCH PAIR:\n" + std::string(60, '=') + "\n\n" +
            "📊 CONSTRAINT EXTRACTION INPUT:\n" + "  • Target Surface: " + std::to_string(best.target_surface) + "\n" +
            "  • Neighbor Surface: " + std::to_string(best.neighbor_surface) + "\n" +
            "  • Selected Boundary Pair: " + best.target_type + " ↔ " + best.neighbor_type + "\n\n" +
            "🔍 MATCH QUALITY ASSESSMENT:\n" + "  • Average Distance: " + distance + "\n" +
            "  • Match Score: " + format_fixed(best.match_score, 3) + " (0.0-1.0)\n" +
            "  • Confidence Level: " + (best.confidence.empty() ? "N/A" : best.confidence) + "\n\n" + grade +
            "\n\n" +
            "🎯 STATUS: This single boundary pair will be used for all G1/G2 constraint extraction and application.";
        boundary_matches_label->setText(QString::fromStdString(text));
        log_result("✅ Updated with BEST boundary match for constraint computation");
    } else {
        boundary_matches_label->setText("No boundary matches found. Run 'Analyze Matching' in Tab 1 first.");
        log_result("⚠️ No boundary matches available for constraint extraction");
    }
    // Runs with or without a best match. It renews only the summary text, so the table rows of the
    // last extraction stay and are counted again.
    populate_constraint_tables();
}

// Reports the current choices and moves on; it stores nothing. A missing target, neighbor or match
// is written to the log as such and does not stop the move to Tab 3.
void BoundaryVisualizationDialog::preview_constraint_configuration()
{
    log_result("\n🔧 Previewing Constraint Configuration...");
    const std::optional<int> target = get_selected_target_surface();
    const std::vector<int> neighbors = get_selected_neighbor_surfaces();
    log_result("📊 Configuration Summary:");
    log_result("   • Constraint Level: " + chosen_constraint_level());
    log_result("   • Target Surface: " + (target ? std::to_string(*target) : std::string("None selected")));
    log_result("   • Neighbor Surfaces: " + (neighbors.empty() ? std::string("None selected") : handle_list_text(neighbors)));
    // An analysis that ran and found nothing gives a list of size 0 and is logged as 0; the hint
    // to run the analysis appears only when there is no list at all.
    log_result(detected_boundary_matches
                   ? "   • Available Boundary Matches: " + std::to_string(detected_boundary_matches->size())
                   : std::string("   • Available Boundary Matches: Run 'Analyze Matching' in Tab 1"));
    log_result("✅ Configuration preview complete - proceed to Tab 3 for optimization settings");
    // Tab indices count from zero, so 2 is Tab 3.
    tab_widget->setCurrentIndex(2);
}
