// The boundary tool's later tabs before and around an application: their states, the built-in
// Configure form and its tables, the checks of Tab 3 and Tab 4, the continuity validation and the
// export of the results.
#include "boundary_constraint_tool_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

using namespace boundary_tool_test;

TEST_F(BoundaryConstraintWorkflow, LaterTabsOpenAfterTheMatchingAnalysis)
{
    const int constraint = registered(make_patch(flat_point), "bspline_surface");
    const int edit = registered(make_patch(crease_point), "bspline_surface");
    open_tool();
    QTabWidget* tabs = dialog->tab_widget;
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(1), "2. Configure");
    EXPECT_EQ(tabs->tabText(2), "3. Optimize");
    // Indices count from 0 and tab titles from 1: the loop covers tabs 2 to 4. Tab 1 is left out,
    // since the surfaces are chosen there.
    for (int index = 1; index < 4; ++index) {
        EXPECT_FALSE(tabs->isTabEnabled(index)) << index;
    }
    // Phase 2 is ready before anything is chosen, because the settings already hold usable values:
    // a tolerance of 1e-6 and 100 iterations, checked below.
    EXPECT_EQ(dialog->phase2_indicator->text(), "✅ Phase 2: Settings configured");
    EXPECT_EQ(dialog->surfaces_indicator->text(), "❌ Missing Surface Selection");
    EXPECT_FALSE(dialog->export_results_btn->isEnabled());
    EXPECT_DOUBLE_EQ(dialog->tolerance_spinbox->value(), 1e-6);
    EXPECT_EQ(dialog->max_iterations_spinbox->value(), 100);

    analyse(edit, constraint);
    for (int index = 1; index < 4; ++index) {
        EXPECT_TRUE(tabs->isTabEnabled(index)) << index;
    }
    EXPECT_TRUE(logged("📊 Tab States: Tab 1: ✅ | Tab 2: ✅ | Tab 3: ✅ | Tab 4: ✅"));
    // The edit surface's side is named first and the neighbour's second, in the order the two are
    // passed to analyse: U_MIN of the edit surface meets U_MAX of the flat one.
    EXPECT_TRUE(dialog->boundary_matches_label->text().contains("Selected Boundary Pair: U_MIN ↔ U_MAX"));
    EXPECT_TRUE(dialog->best_match_status_label->text().contains("(EXCELLENT ✅)"));
    // Index 3 is logged as Tab 4, since the log counts from 1.
    tabs->setCurrentIndex(3);
    EXPECT_TRUE(logged("📑 Switched to Tab 4: Apply & Results"));
    EXPECT_TRUE(logged("💡 Tab 4: Apply constraints using Phase 1+2 integration and review results."));
    EXPECT_EQ(dialog->surfaces_indicator->text(), "✅ Surface Selection Complete");
    EXPECT_EQ(dialog->phase1_indicator->text(), "✅ Phase 1: Best match (U_MIN ↔ U_MAX)");
}

TEST_F(BoundaryConstraintWorkflow, TablesHoldOnlyRecordsExtractedFromTheSurfaces)
{
    const int constraint = registered(make_patch(flat_point), "bspline_surface");
    const int edit = registered(make_patch(bowl_point), "bspline_surface");
    open_tool();
    analyse(edit, constraint);
    // The analysis alone must leave the tables empty; rows may come only from the extraction
    // below.
    EXPECT_EQ(dialog->g1_tangents_table->rowCount(), 0);
    EXPECT_TRUE(dialog->constraint_summary_area->toPlainText().contains("No constraints extracted yet"));

    dialog->extract_constraints_btn->click();
    const int g1_rows = dialog->g1_tangents_table->rowCount();
    const int g2_rows = dialog->g2_curvatures_table->rowCount();
    // Without rows the loops below would check nothing and still pass, so both counts must be
    // above zero first.
    ASSERT_GT(g1_rows, 0);
    ASSERT_GT(g2_rows, 0);
    // Every position lies on the shared edge x = 1; the flat neighbour's normal is (0, 0, +-1) and
    // its curvatures are 0.
    for (int row = 0; row < g1_rows; ++row) {
        EXPECT_TRUE(dialog->g1_tangents_table->item(row, 2)->text().startsWith("(1.000, ")) << row;
        // The cell holds text such as "(0, 0, -1)": mid(1) drops the opening bracket, chopped(1)
        // the closing one, and the split leaves three numbers.
        const QStringList normal = dialog->g1_tangents_table->item(row, 5)->text().mid(1).chopped(1).split(", ");
        ASSERT_EQ(normal.size(), 3);
        // Exact comparison works here because the values are read back from the displayed text,
        // not taken from the raw computation.
        EXPECT_EQ(std::abs(normal[0].toDouble()) + std::abs(normal[1].toDouble()), 0.0) << row;
        // The absolute value accepts either direction of the normal.
        EXPECT_EQ(std::abs(normal[2].toDouble()), 1.0) << row;
    }
    for (int row = 0; row < g2_rows; ++row) {
        EXPECT_EQ(std::abs(dialog->g2_curvatures_table->item(row, 3)->text().toDouble()), 0.0) << row;
    }
    // Refreshes keep what was extracted.
    dialog->refresh_constraints_btn->click();
    // Returning to the Configure tab is a second way to refresh, and it must not clear or double
    // the rows either.
    dialog->tab_widget->setCurrentIndex(1);
    EXPECT_EQ(dialog->g1_tangents_table->rowCount(), g1_rows);
    EXPECT_EQ(dialog->g2_curvatures_table->rowCount(), g2_rows);
    EXPECT_TRUE(dialog->constraint_summary_area->toPlainText().contains(
        QString("G2 Constraints: %1 curvature vectors extracted").arg(g2_rows)));
}

TEST_F(BoundaryConstraintWorkflow, ContinuityOfDisjointSurfacesSaysThereIsNoSharedBoundary)
{
    const int edit = registered(make_patch(crease_point), "bspline_surface");
    const int far_away = registered(make_patch(shifted_flat_point), "bspline_surface");
    open_tool();
    // Nothing is applied in this test: the validation is asked directly about the two surfaces as
    // they stand.
    choose(edit, far_away);
    const auto [title, text] = answering_box([this] { dialog->validate_final_continuity(); });
    EXPECT_EQ(title, "Continuity Validation");
    EXPECT_TRUE(text.contains("No shared boundary was found")) << text.toStdString();
    // No level may be reported as passed when there is no boundary to measure, so the word "True"
    // must not occur anywhere in the text.
    EXPECT_FALSE(text.contains("True"));
    EXPECT_TRUE(logged("⚠️ No shared boundary found"));
}

TEST_F(BoundaryConstraintWorkflow, ContinuityOfJoinedSurfacesIsMeasured)
{
    const int constraint = registered(make_patch(flat_point), "bspline_surface");
    const int edit = registered(make_patch(bowl_point), "bspline_surface");
    open_tool();
    choose(edit, constraint);
    // The chosen level does not limit the report: with G1 selected, G0, G1 and G2 are each given a
    // verdict.
    dialog->g1_radio->setChecked(true);
    const auto [title, text] = answering_box([this] { dialog->validate_final_continuity(); });
    EXPECT_EQ(title, "Continuity Validation");
    EXPECT_TRUE(text.contains("   • Passes G0: True")) << text.toStdString();
    EXPECT_TRUE(text.contains("   • Passes G1: True"));
    // The bowl meets the plane in position and tangent but not in curvature, so the three verdicts
    // differ and a report that gave one answer for all would fail.
    EXPECT_TRUE(text.contains("   • Passes G2: False")) << "the curvature jumps by 1 across the edge";
}

TEST_F(BoundaryConstraintWorkflow, ExportWritesTheResultsTextWholeOrNotAtAll)
{
    // A surface in the kernel, so that the tool opens on its lists rather than on its help box.
    registered(make_patch(flat_point), "bspline_surface");
    open_tool();
    // Line breaks, symbols and an umlaut show whether the text survives the way through the file's
    // encoding.
    dialog->constraint_results_area->setPlainText("✅ G1/G2 Constraint Application Results:\n\n📊 Results: ü");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString target = folder.filePath("constraint_results.txt");
    // This callback stands in for the file dialog: it receives the proposed name and returns the
    // path to write.
    dialog->save_path_prompt = [&](const QString& proposed) {
        EXPECT_EQ(proposed, "constraint_results.txt");
        return target;
    };
    const auto [title, text] = answering_box([this] { dialog->export_constraint_results(); });
    EXPECT_EQ(title, "Export Success");
    QFile written(target);
    // Opened without QIODevice::Text, so line ends are compared as written and not translated on
    // reading.
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), dialog->constraint_results_area->toPlainText());

    // A folder where the file should go: nothing is written, nothing half-written is left.
    const QString blocked = folder.filePath("blocked");
    // A path that is already a folder cannot be opened as a file, which forces a write error
    // without touching any permissions.
    ASSERT_TRUE(QDir(folder.path()).mkdir("blocked"));
    dialog->save_path_prompt = [&](const QString&) { return blocked; };
    // Taken after mkdir, so it holds the first export and the blocked folder; a temporary file
    // left behind by the failed export would be an extra entry.
    const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const auto [error_title, error_text] = answering_box([this] { dialog->export_constraint_results(); });
    EXPECT_EQ(error_title, "Export Error");
    EXPECT_TRUE(error_text.startsWith("Failed to export results: "));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);

    // Cancelled: no file, no box, no log line.
    dialog->save_path_prompt = [](const QString&) { return QString(); };
    // An empty path means the user cancelled. An empty title from the helper means that no box
    // appeared.
    const auto [none, nothing] = answering_box([this] { dialog->export_constraint_results(); });
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(BoundaryConstraintWorkflow, ApplyWithoutSurfacesAsksForThem)
{
    // A surface in the kernel, so that the tool opens on its lists rather than on its help box.
    registered(make_patch(flat_point), "bspline_surface");
    open_tool();
    // Called directly and not through the button, because the last tab is still closed when no
    // surfaces have been analysed.
    const auto [title, text] = answering_box([this] { dialog->apply_constraints(); });
    EXPECT_EQ(title, "Missing Data");
    EXPECT_EQ(dialog->constraint_status_label->text(), "Status: Error - Missing surface data");
    // The missing surfaces are noticed before a run begins, so the indicator stays at its initial
    // text and does not turn to failed.
    EXPECT_EQ(dialog->success_indicator->text(), "⏳ Not Started");
}

TEST_F(BoundaryConstraintWorkflow, ExtractedConstraintsFromTheWidgetOpenTabsThreeAndFour)
{
    // A surface in the kernel, so that the tool opens on its lists rather than on its help box.
    registered(make_patch(flat_point), "bspline_surface");
    open_tool();
    // An empty extraction counts as none: the optional stays unset and tab 3 stays closed.
    dialog->on_constraints_extracted({});
    EXPECT_FALSE(dialog->extracted_constraints);
    EXPECT_FALSE(dialog->tab_widget->isTabEnabled(2));
    // Three identical records, to show that they are counted as they come and duplicates are not
    // merged.
    const std::vector<constraint_system::G1G2Constraint> records(
        3, constraint_system::create_g1_constraint({0.0, 0.0, 0.0}));
    dialog->on_constraints_extracted(records);
    ASSERT_TRUE(dialog->extracted_constraints);
    EXPECT_EQ(dialog->extracted_constraints->size(), 3u);
    EXPECT_TRUE(logged("📊 Extracted 3 total constraints (list format)"));
    // No matching analysis was made here, so the constraints alone are enough to open tabs 3 and
    // 4.
    EXPECT_TRUE(dialog->tab_widget->isTabEnabled(2));
    EXPECT_TRUE(dialog->tab_widget->isTabEnabled(3));
    // The widget's configuration has no "valid" entry: no tab changes for it.
    dialog->on_optimization_settings_changed(Json{{"solver_method", "L-BFGS"}});
    EXPECT_TRUE(logged("⚙️ Optimization settings updated: "));
    // Recoveries lead to the tab where they are made.
    dialog->on_recovery_requested("modify_selection");
    EXPECT_EQ(dialog->tab_widget->currentIndex(), 0);
    // The retry buttons run nothing again: a box says so, not only the tab they lead to.
    for (const char* method : {"alternative_method", "retry_relaxed"}) {
        const auto [title, text] = answering_box([&] { dialog->on_recovery_requested(method); });
        EXPECT_EQ(dialog->tab_widget->currentIndex(), 2);
        EXPECT_EQ(title, "Recovery");
        EXPECT_TRUE(text.startsWith("Nothing was run again")) << text.toStdString();
    }
}

TEST_F(BoundaryConstraintWorkflow, SettingsNothingReadsAreShownDisabledWithTheReason)
{
    registered(make_patch(flat_point), "bspline_surface");
    registered(make_patch(crease_point), "bspline_surface");
    open_tool();
    // The element type is spelled out because the four pointers have different classes, from which
    // no common list type could be deduced.
    for (QWidget* inert : std::initializer_list<QWidget*>{dialog->position_tolerance_spinbox,
                                                          dialog->angle_tolerance_spinbox,
                                                          dialog->auto_detect_surface_type, dialog->surface_type_combo}) {
        EXPECT_FALSE(inert->isEnabled()) << inert->metaObject()->className();
        EXPECT_TRUE(inert->toolTip().startsWith("No effect: ")) << inert->toolTip().toStdString();
        // The reason must also stand in a label near the control, word for word as in the tooltip,
        // so that it can be read without hovering.
        bool told = false;
        for (const QLabel* label : inert->parentWidget()->findChildren<QLabel*>()) {
            told = told || label->text() == inert->toolTip();
        }
        EXPECT_TRUE(told) << inert->toolTip().toStdString();
    }
    // Disabled controls still show their values: 0.001 for the position tolerance and a ticked box
    // for the detection.
    EXPECT_DOUBLE_EQ(dialog->position_tolerance_spinbox->value(), 0.001);
    EXPECT_TRUE(dialog->auto_detect_surface_type->isChecked());
}

} // namespace
