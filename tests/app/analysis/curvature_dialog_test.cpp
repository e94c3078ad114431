// The curvature comb dialog and the Analyze commands in the real window, against the real kernel.
#include "viewport/viewport_test_support.h"

#include "core/analysis_commands.h"
#include "core/analysis_tools.h"
#include "analysis/curvature_comb_dialog.h"
#include "core/action_table.h"
#include "core/application.h"
#include "support/settings_manager.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/enhanced_vtk_widget.h"
#include "gui/status_system.h"

#include <vtkActor.h>
#include <vtkActorCollection.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QFile>
#include <QRegularExpression>
#include <QDoubleSpinBox>

#include <memory>
#include <string>
#include <vector>

namespace {

// Gives each test its own settings, application window and access to the real kernel. Tests act as
// a user would, through actions and mouse clicks, and then read the dialog's widgets and the drawn
// actors.
class CurvatureDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // gtest still runs TearDown after a skip in SetUp, which is why TearDown checks that the
        // window exists.
        if (QGuiApplication::platformName() == "offscreen") {
            GTEST_SKIP() << "the 3-D view needs a real X server";
        }
        REQUIRE_KERNEL();
        settings_ = std::make_unique<SettingsManager>();
        window_ = std::make_unique<VellaroApplication>(settings_.get());
        window_->show();
        // Rendering and mouse clicks need a window that is really on screen, so the test waits for
        // it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    void TearDown() override
    {
        if (window_) {
            // The dialogs go first, while the window and the renderer holding their actors still
            // exist.
            for (const auto& dialog : window_->_curvature_dialogs) {
                delete dialog.data();
            }
            // Closing may ask about unsaved changes. The answer is given in advance, as nobody is
            // there to press a button.
            window_->unsaved_changes_prompt = [] { return UnsavedChangesChoice::discard; };
            window_->close();
        }
    }

    std::string status_text() const { return window_->status_system->current_message().toStdString(); }

    // Registers a kernel object with the application's registry under the given type.
    int add_entity(int handle, const std::string& type)
    {
        // An EXPECT and not an ASSERT, because ASSERT returns without a value and cannot be used
        // in a function that returns one. The handle is passed back so that creating and
        // registering fit in one expression.
        EXPECT_TRUE(window_->entity_lifecycle_manager->on_entity_created(handle, type));
        return handle;
    }

    CurvatureCombDialog* open_dialog()
    {
        // Goes through the action id, so the routing is exercised along with the dialog.
        window_->handle_action("analyze.curvature_analysis.Curvature Comb");
        EXPECT_EQ(status_text(), "analyze.curvature_analysis.Curvature Comb completed");
        EXPECT_FALSE(window_->_curvature_dialogs.empty());
        // The cast gives null when the newest window is of another class; callers assert on the
        // pointer before they use it.
        return qobject_cast<CurvatureCombDialog*>(window_->_curvature_dialogs.back().data());
    }

    // Finds the row by the handle stored in its user data, not by its text. It clears no earlier
    // selection, so several calls build up a multiple selection; a handle not in the list selects
    // nothing.
    static void select(QListWidget* list, int handle)
    {
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->data(Qt::UserRole).toInt() == handle) {
                list->item(i)->setSelected(true);
            }
        }
    }

    // Asks the renderer itself and not the visualizer's records, so an actor forgotten in the
    // scene is noticed. IsItemPresent returns 0 for an absent item.
    bool shown(vtkActor* actor) const { return window_->vtk_widget->renderer()->GetActors()->IsItemPresent(actor) != 0; }

    // Declared before the window, which holds a raw pointer to the settings: members are destroyed
    // in reverse order, so the window goes first.
    std::unique_ptr<SettingsManager> settings_;
    std::unique_ptr<VellaroApplication> window_;
};

TEST_F(CurvatureDialogTest, AnalysesRescalesLiveRemovesAndClears)
{
    // This cubic has its single inflection at t = 0.5, the source of the one marker and of the
    // inflection count in the statistics below.
    const double s_curve[] = {0, 0, 0, 1, 1, 0, 2, -1, 0, 3, 0, 0};
    const int curve = add_entity(kernel_api().create_curve_bezier(s_curve, 4), "bezier_curve");
    const double saddle[] = {-1, -1, 1, -1, 1, -1, 1, -1, -1, 1, 1, 1};
    const int surface = add_entity(kernel_api().create_surface_bspline_clamped(saddle, 2, 2, 1, 1), "bspline_surface");
    // Opened only after both entities are registered, since the next check expects to find them
    // listed.
    CurvatureCombDialog* dialog = open_dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->entity_list->count(), 2);
    EXPECT_TRUE(dialog->isVisible());

    select(dialog->entity_list, curve);
    select(dialog->entity_list, surface);
    dialog->display_mode->setCurrentText("Combined");
    dialog->color_scheme->setCurrentText("Rainbow");
    QTest::mouseClick(dialog->analyze_button, Qt::LeftButton);

    ASSERT_EQ(dialog->active_analyses.size(), 2U);
    EXPECT_EQ(dialog->analyses_list->count(), 2);
    // The row states the sample count too, so this also fixes the dialog's default of 100 samples
    // for a curve.
    EXPECT_EQ(dialog->analyses_list->item(0)->text().toStdString(),
              "Entity " + std::to_string(curve) + " (curve) - curve_curvature (100 samples)");
    // The statistics show the analysis made last, the surface's, until another row is chosen.
    EXPECT_NE(dialog->statistics_display->toPlainText().toStdString().find("Curvature Type: surface_mean"),
              std::string::npos);
    // Row 0 is the curve's analysis, as the row text checked above shows. Choosing it must replace
    // the surface's statistics.
    dialog->analyses_list->setCurrentRow(0);
    const std::string statistics = dialog->statistics_display->toPlainText().toStdString();
    EXPECT_NE(statistics.find("Entity Type: Curve\nCurvature Type: curve_curvature\nSample Count: 100\n"
                              "Scale Factor: 1.000"),
              std::string::npos)
        << statistics;
    EXPECT_NE(statistics.find("Inflection Points: 1"), std::string::npos) << statistics;
    dialog->analyses_list->setCurrentRow(1);
    EXPECT_NE(dialog->statistics_display->toPlainText().toStdString().find("Curvature Type: surface_mean"),
              std::string::npos);

    // The visualizer belongs to the dialog's manager, so this reference must not be used once the
    // close button is pressed at the end.
    auto& visualizer = *dialog->analysis_manager->visualizer;
    // Combined: needles, the coloured curve and the one inflection marker.
    ASSERT_EQ(visualizer.comb_actors.at(curve).size(), 3U);
    for (const auto& actor : visualizer.comb_actors.at(curve)) {
        EXPECT_TRUE(shown(actor));
    }

    QSignalSpy rescaled(dialog, &CurvatureCombDialog::scale_changed);
    QSignalSpy redrawn(dialog, &CurvatureCombDialog::visualization_updated);
    // Five moves in a row without returning to the event loop, as when the slider is dragged.
    for (const int position : {110, 120, 130, 140, 150}) {
        dialog->scale_slider->setValue(position);
    }
    // Nothing may be redrawn yet: the dialog waits for the slider to come to rest, so that a drag
    // does not rebuild the comb at each position.
    EXPECT_EQ(rescaled.count(), 0);
    // Waiting runs the event loop, which lets the delayed update fire. It has to come within these
    // 300 ms.
    QTest::qWait(300);
    EXPECT_EQ(rescaled.count(), 2); // one rescale of each of the two analyses
    // One redraw for the whole burst; reacting to each move would give five.
    EXPECT_EQ(redrawn.count(), 1);
    // The slider counts hundredths: position 150 is a factor of 1.5.
    EXPECT_DOUBLE_EQ(dialog->scale_factor->value(), 1.5);
    const auto curve_result = dialog->active_analyses.front().second;
    EXPECT_DOUBLE_EQ(curve_result->scale_factor, 1.5);
    // Rescaling must replace the old actors and not add to them, so the count stays at three.
    EXPECT_EQ(visualizer.comb_actors.at(curve).size(), 3U);
    // The chosen mode and colours must survive the rescale, which redraws from the stored style.
    EXPECT_EQ(visualizer.draw_styles.at(curve).display_mode, CombDisplayMode::COMBINED);
    EXPECT_EQ(visualizer.draw_styles.at(curve).color_scheme, CombColorScheme::RAINBOW);
    EXPECT_EQ(visualizer.draw_styles.at(surface).display_mode, CombDisplayMode::COMBINED);

    // The smart pointers keep the actors alive after the visualizer lets go of them, so the last
    // check compares real objects and not freed addresses.
    std::vector<vtkSmartPointer<vtkActor>> drawn;
    for (const auto& [handle, actors] : visualizer.comb_actors) {
        drawn.insert(drawn.end(), actors.begin(), actors.end());
    }
    // Only the curve's row is selected, so the removal must leave the surface's analysis in place.
    dialog->analyses_list->item(0)->setSelected(true);
    QTest::mouseClick(dialog->remove_analysis_button, Qt::LeftButton);
    EXPECT_EQ(dialog->active_analyses.size(), 1U);
    EXPECT_FALSE(visualizer.comb_actors.contains(curve));
    QTest::mouseClick(dialog->clear_button, Qt::LeftButton);
    EXPECT_TRUE(dialog->active_analyses.empty());
    EXPECT_EQ(dialog->analyses_list->count(), 0);
    EXPECT_TRUE(dialog->statistics_display->toPlainText().isEmpty());
    // Covers both ways out: the curve's actors left with the remove button, the surface's with the
    // clear button.
    for (const auto& actor : drawn) {
        EXPECT_FALSE(shown(actor));
    }

    QTest::mouseClick(dialog->close_button, Qt::LeftButton);
    // Closing must also take the dialog out of the window's list.
    EXPECT_TRUE(window_->_curvature_dialogs.empty());
}

TEST_F(CurvatureDialogTest, TheCombIsSeenInTheView)
{
    // A model of ordinary size: teeth of |curvature| = 0.01 model units would be lost in it.
    const int circle = add_entity(kernel_api().create_curve_circle(0, 0, 0, 100, 0, 0, 1), "circle");
    // Brings the whole circle into view; a comb off screen would change no pixels.
    window_->handle_action("fit_all");
    CurvatureCombDialog* dialog = open_dialog();
    ASSERT_NE(dialog, nullptr);
    select(dialog->entity_list, circle);
    // Needles alone leave no coloured curve among the actors, so the first actor's bounds are
    // those of the teeth.
    dialog->display_mode->setCurrentText("Needles Only");
    QTest::mouseClick(dialog->analyze_button, Qt::LeftButton);
    const auto& actors = dialog->analysis_manager->visualizer->comb_actors.at(circle);
    ASSERT_FALSE(actors.empty());

    // The teeth stand out from the circle by a visible part of its size, and they are drawn.
    double bounds[6];
    actors.front()->GetBounds(bounds);
    // bounds[1] is the largest x, and the circle itself reaches 100. A gain of half the squared
    // radius, 5000, makes teeth of 0.01 * 5000 = 50 at scale 1, far above the 10 asked for.
    EXPECT_GT(bounds[1] - 100.0, 10.0);
    // Draws the same view with the comb shown or hidden, so whatever differs between the two
    // images comes from the comb.
    const auto frame = [&](bool comb) {
        for (const auto& actor : actors)
            actor->SetVisibility(comb);
        window_->vtk_widget->render();
        return window_->vtk_widget->grabFramebuffer();
    };
    const QImage without = frame(false);
    const QImage with = frame(true);
    int changed = 0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            changed += with.pixel(x, y) != without.pixel(x, y) ? 1 : 0;
    // The limit asks for a clearly visible comb and not a few stray pixels.
    EXPECT_GT(changed, 1000);
}

TEST_F(CurvatureDialogTest, AnEntityWithoutCurvatureIsReportedAndNotDrawn)
{
    const int gone = add_entity(kernel_api().create_curve_line(0, 0, 0, 1, 0, 0), "line");
    const int line = add_entity(kernel_api().create_curve_line(0, 1, 0, 1, 1, 0), "line");
    // Deleted in the kernel behind the application's back: the registry still lists the entity, so
    // it can be selected, but its analysis must fail.
    kernel_api().delete_curve(gone);
    CurvatureCombDialog* dialog = open_dialog();
    ASSERT_NE(dialog, nullptr);
    select(dialog->entity_list, gone);
    select(dialog->entity_list, line);
    QTest::mouseClick(dialog->analyze_button, Qt::LeftButton);

    const std::string status = dialog->analysis_status->text().toStdString();
    // The status has to name the entity that failed; the reason after the colon is left open.
    EXPECT_NE(status.find("Entity " + std::to_string(gone) + ": no curvature data: "), std::string::npos) << status;
    // One failure must not stop the rest. A straight line has zero curvature but still counts as a
    // successful analysis.
    ASSERT_EQ(dialog->active_analyses.size(), 1U);
    EXPECT_EQ(dialog->active_analyses.front().first, line);
    EXPECT_FALSE(dialog->analysis_manager->visualizer->comb_actors.contains(gone));
}

TEST_F(CurvatureDialogTest, InflectionMarkersAndLineWidthFollowTheirControls)
{
    const double s_curve[] = {0, 0, 0, 1, 1, 0, 2, -1, 0, 3, 0, 0};
    const int curve = add_entity(kernel_api().create_curve_bezier(s_curve, 4), "bezier_curve");
    CurvatureCombDialog* dialog = open_dialog();
    ASSERT_NE(dialog, nullptr);
    select(dialog->entity_list, curve);
    // Both controls are set before the analysis, which reads them when it draws.
    dialog->show_inflections->setChecked(false);
    dialog->line_width->setValue(3.5);
    QTest::mouseClick(dialog->analyze_button, Qt::LeftButton);

    const auto& actors = dialog->analysis_manager->visualizer->comb_actors.at(curve);
    ASSERT_EQ(actors.size(), 1U); // the needles alone, no inflection marker
    // 3.5 has an exact float value, so comparing without a tolerance is sound.
    EXPECT_EQ(actors[0]->GetProperty()->GetLineWidth(), 3.5f);
    // The check box affects only the drawing; the inflection is still found and kept in the
    // result.
    EXPECT_EQ(dialog->active_analyses.front().second->inflection_points.size(), 1U);
}

TEST_F(CurvatureDialogTest, ExportWritesTheSelectedAnalysisOrNothing)
{
    const double s_curve[] = {0, 0, 0, 1, 1, 0, 2, -1, 0, 3, 0, 0};
    const int curve = add_entity(kernel_api().create_curve_bezier(s_curve, 4), "bezier_curve");
    CurvatureCombDialog* dialog = open_dialog();
    ASSERT_NE(dialog, nullptr);
    QTemporaryDir folder;
    const QString target = folder.filePath("comb.csv");
    // Stands in for the file chooser, which would wait for a user.
    dialog->choose_export_path = [&](const QString&) { return target; };
    // Pressed before any analysis exists, the button must report that and not write a file.
    QTest::mouseClick(dialog->export_data_button, Qt::LeftButton);
    EXPECT_EQ(dialog->analysis_status->text(), "No analysis to export");

    select(dialog->entity_list, curve);
    QTest::mouseClick(dialog->analyze_button, Qt::LeftButton);
    QTest::mouseClick(dialog->export_data_button, Qt::LeftButton);
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Skipping empty parts drops the piece after a final line break, which would otherwise count
    // as a line.
    const QStringList lines = QString(written.readAll()).split('\n', Qt::SkipEmptyParts);
    // One header line and 100 samples.
    ASSERT_EQ(lines.size(), 101);
    EXPECT_EQ(lines[0], "index,u,v,x,y,z,curvature,radius,normal_x,normal_y,normal_z,inflection");
    // The third field, v, is empty because a curve has only one parameter. The first sample is at
    // u = 0 and at the curve's start point, the origin.
    EXPECT_TRUE(lines[1].startsWith("0,0.0,,0.0,0.0,0.0,")) << lines[1].toStdString();
    // The inflection flag is the last column, so the pattern is tied to the end of the line; a 1
    // in another column does not count.
    EXPECT_EQ(lines.filter(QRegularExpression(",1$")).size(), 1); // the one inflection

    // The folder in this path does not exist, so the file cannot be opened for writing.
    dialog->choose_export_path = [&](const QString&) { return folder.filePath("missing/comb.csv"); };
    QTest::mouseClick(dialog->export_data_button, Qt::LeftButton);
    EXPECT_TRUE(dialog->analysis_status->text().startsWith("Export failed: "));
    EXPECT_FALSE(QFile::exists(folder.filePath("missing/comb.csv")));
}

TEST_F(CurvatureDialogTest, EveryAnalysisActionReachesItsHandler)
{
    // Pairs each action id with the name of its handler. Several ids may lead to one handler, as
    // both distance entries do.
    const struct {
        const char* id;
        const char* handler;
    } actions[] = {
        {"analysis.measure_distance", "measure_distance"},
        {"analysis.measure_angle", "measure_angle"},
        {"analysis.measure_area", "measure_area"},
        {"analysis.curvature", "analyze_curvature"},
        {"analysis.zebra_stripes", "analyze_zebra_stripes"},
        {"analysis.draft_angle", "analyze_draft_angle"},
        {"analysis.mass_properties", "analyze_mass_properties"},
        {"analyze.geometric_analysis.Measure Distance", "measure_distance"},
        {"analyze.geometric_analysis.Measure Angle", "measure_angle"},
        {"analyze.geometric_analysis.Measure Area", "measure_area"},
        {"analyze.geometric_analysis.Measure Volume", "measure_volume"},
        {"analyze.geometric_analysis.Curve Information", "show_curve_information"},
        {"analyze.geometric_analysis.Surface Information", "show_surface_information"},
        {"analyze.geometric_analysis.Mass Properties", "analyze_mass_properties"},
        {"analyze.continuity_analysis.G0 Gap Analysis", "analyze_g0_gaps"},
        {"analyze.continuity_analysis.G1 Tangent Analysis", "analyze_g1_tangent"},
        {"analyze.continuity_analysis.G2 Curvature Analysis", "analyze_g2_curvature"},
        {"analyze.continuity_analysis.G3 Torsion Analysis", "analyze_g3_torsion"},
        {"analyze.curvature_analysis.Gaussian Curvature", "analyze_gaussian_curvature"},
        {"analyze.curvature_analysis.Mean Curvature", "analyze_mean_curvature"},
        {"analyze.curvature_analysis.Principal Curvatures", "analyze_principal_curvatures"},
        {"analyze.curvature_analysis.Curvature Comb", "analyze_curvature_comb"},
        {"analyze.surface_quality.Zebra Stripe Analysis", "analyze_zebra_stripes"},
        {"analyze.surface_quality.Environment Reflection", "analyze_environment_reflection"},
        {"analyze.surface_quality.Draft Angle Analysis", "analyze_draft_angle"},
        {"analyze.surface_quality.Fairness Analysis", "analyze_fairness"},
        {"tools.Boundary Visualization Tool...", "show_boundary_visualization"},
        {"tools.Performance Monitor", "show_performance_monitor"},
        {"tools.Memory Usage", "show_memory_usage"},
        {"tools.Kernel Statistics", "show_kernel_statistics"},
        {"edit.surface_operations.Apply G1/G2 Constraints...", "apply_g1g2_constraints"},
    };
    // With an empty model the boundary tool asks, in a modal box, how to make surfaces; only the
    // routing is checked here, so a plain window stands in for it.
    analysis_tools::register_tool("BoundaryVisualizationDialog",
                                  [this](VellaroApplication&) { return new QDialog(window_.get()); });
    // The measurement forms and the performance monitor run modally: stand-ins close themselves.
    for (const char* form : {"DistanceMeasureDialog", "AngleMeasureDialog", "AreaMeasureDialog",
                             "PerformanceMonitorDialog"}) {
        // The zero timer fires as soon as the form's own event loop runs and closes it. Without it
        // the modal form would block the test for good.
        analysis_tools::register_tool(form, [](VellaroApplication&) {
            auto* dialog = new QDialog;
            QTimer::singleShot(0, dialog, &QDialog::reject);
            return dialog;
        });
    }
    for (const auto& action : actions) {
        SCOPED_TRACE(action.id);
        const ActionEntry* entry = find_action(action.id);
        // An ASSERT, because the entry is used on the next line; a missing id ends the test.
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->handler, action.handler);
        // The constraint dialog belongs to the constraint component, which registers it.
        if (entry->handler == "apply_g1g2_constraints") {
            // Only the table entry is checked for this action; the command itself is not run.
            continue;
        }
        window_->handle_action(action.id);
        const std::string status = status_text();
        // A report's figure stays on the status bar after its command completes.
        if (entry->handler == "show_memory_usage" || entry->handler == "show_kernel_statistics") {
            EXPECT_TRUE(status.starts_with(entry->handler == "show_memory_usage" ? "📊 Memory Usage: "
                                                                                 : "🔢 Kernel Statistics:"))
                << status;
            continue;
        }
        // Either outcome proves that the action reached a handler and was reported under its own
        // id. Whether the command can succeed in an empty model is not the point here.
        EXPECT_TRUE(status == std::string(action.id) + " completed" ||
                    status.starts_with(std::string(action.id) + " failed"))
            << status;
        // A command that is not built yet says so on screen.
        if (status.starts_with(std::string(action.id) + " failed") && entry->handler.starts_with("analyze_g")) {
            // The prefix takes in the four continuity commands, analyze_g0_gaps to
            // analyze_g3_torsion, and analyze_gaussian_curvature as well.
            EXPECT_NE(status.find("not yet implemented"), std::string::npos) << status;
        }
    }
}

TEST_F(CurvatureDialogTest, ToolsOfOtherComponentsOpenOnceRegisteredAndSayNotAvailableBefore)
{
    // Withdrawn, the monitor's command says it is not available.
    analysis_tools::register_tool("PerformanceMonitorDialog", {});
    // An empty factory counts as no tool at all, so the command has to fail instead of calling it.
    window_->handle_action("tools.Performance Monitor");
    EXPECT_EQ(status_text(), "tools.Performance Monitor failed");
    // The zebra-stripe analysis registers itself with the application.
    window_->handle_action("analyze.surface_quality.Zebra Stripe Analysis");
    EXPECT_EQ(status_text(), "analyze.surface_quality.Zebra Stripe Analysis completed");

    // A QPointer turns null when its dialog is destroyed, so the check below also shows that the
    // command kept the dialog alive.
    QPointer<QDialog> opened;
    analysis_tools::register_tool("BoundaryVisualizationDialog", [&](VellaroApplication&) {
        opened = new QDialog;
        return opened.data();
    });
    window_->handle_action("tools.Boundary Visualization Tool...");
    EXPECT_EQ(status_text(), "tools.Boundary Visualization Tool... completed");
    ASSERT_FALSE(opened.isNull());
    // Still visible after handle_action has returned: this tool is opened without blocking, unlike
    // the measurement forms.
    EXPECT_TRUE(opened->isVisible());
    opened->close();
    // The factory holds a reference to the local variable opened, so it must be withdrawn before
    // the test ends; a later call would write to a dead variable.
    analysis_tools::register_tool("BoundaryVisualizationDialog", {});
}

TEST_F(CurvatureDialogTest, MeasurementFormsRunModallyOnceRegistered)
{
    // Tools are registered by name outside the window, so the test first clears whatever may be
    // there under this name.
    analysis_tools::register_tool("DistanceMeasureDialog", {});
    window_->handle_action("analyze.geometric_analysis.Measure Distance");
    EXPECT_EQ(status_text(), "analyze.geometric_analysis.Measure Distance failed");

    int runs = 0;
    analysis_tools::register_tool("DistanceMeasureDialog", [&](VellaroApplication&) {
        ++runs;
        auto* form = new QDialog;
        // Accepts the form once its event loop runs, playing a user who presses OK.
        QTimer::singleShot(0, form, &QDialog::accept);
        return form;
    });
    window_->handle_action("analyze.geometric_analysis.Measure Distance");
    // Shows that the command built the form exactly once, and not at all in the first,
    // unregistered attempt.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(status_text(), "analyze.geometric_analysis.Measure Distance completed");
    // Withdrawn because the factory refers to the local counter runs.
    analysis_tools::register_tool("DistanceMeasureDialog", {});
}

TEST_F(CurvatureDialogTest, ConstraintResultsAreReported)
{
    // Ordered from no result to a full one. A null value and an empty object both count as no
    // result, a failure without text gets a general message, and a success without constraint
    // details reports 0 matches.
    const struct {
        Json result;
        // A report of several lines leaves only its last one on the status bar, so that is the one
        // compared.
        const char* last_line;
    } cases[] = {
        {nullptr, "G1/G2 constraint application failed: No result returned"},
        {Json::object(), "G1/G2 constraint application failed: No result returned"},
        {{{"success", false}}, "G1/G2 constraint application failed: Unknown error"},
        {{{"success", false}, {"error", "no shared boundary"}}, "G1/G2 constraint application failed: no shared boundary"},
        {{{"success", true}, {"surface_handle", 40001}}, "Boundary matches: 0"},
        {{{"success", true}, {"surface_handle", 40001}, {"constraint_info", {{"level", "G2"}, {"boundary_matches", 3}}}},
         "Boundary matches: 3"},
    };
    for (const auto& c : cases) {
        // Called directly with made-up results, so neither the constraint dialog nor a real
        // surface is needed.
        analysis_commands::handle_constraint_application(*window_, c.result);
        EXPECT_EQ(status_text(), c.last_line) << c.result.dump();
    }
}

TEST_F(CurvatureDialogTest, KernelStatisticsCountEntitiesAndRegistryActors)
{
    // The one entity in a new window, hence the count of 1 in the report.
    add_entity(kernel_api().create_curve_line(0, 0, 0, 1, 0, 0), "line");
    ASSERT_TRUE(window_->show_kernel_statistics());
    // The status bar holds the report on one line.
    const std::string expected = "🔢 Kernel Statistics: • Entities: 1 • VTK Actors: " +
                                 std::to_string(window_->entity_lifecycle_manager->vtk_actors.size()) +
                                 " • Kernel Available: True";
    // The actor count in the expected text is read from the manager and not written as a number,
    // so the test does not depend on how many actors a line gets.
    EXPECT_EQ(status_text(), expected);
}

} // namespace
