// The boundary tool with the constraint system's step widgets as its "2. Configure" and
// "3. Optimize" tabs and its results view.
#include "boundary_constraint_tool_support.h"

#include "constraint_system/frontend/ui_components/ui_components.h"

#include <QComboBox>
#include <QTabWidget>

namespace {

using namespace boundary_tool_test;

TEST_F(StepWidgetWorkflow, StepWidgetsAreTheTabs)
{
    registered(make_patch(flat_point), "bspline_surface");
    open_tool();
    ASSERT_NE(dialog->constraint_config_widget, nullptr);
    EXPECT_EQ(dialog->tab_widget->widget(1), dialog->constraint_config_widget);
    // With the step widgets in place the built-in controls are null, here and for the two checks
    // below. Code shared by both forms of the dialog has to test these pointers before using them.
    EXPECT_EQ(dialog->g1_radio, nullptr);
    EXPECT_EQ(dialog->boundary_matches_label, nullptr);
    // qobject_cast gives null for a null pointer and for a widget of another class, so one check
    // covers both.
    EXPECT_NE(qobject_cast<OptimizationSettingsWidget*>(dialog->optimization_widget), nullptr);
    EXPECT_EQ(dialog->tolerance_spinbox, nullptr);
    EXPECT_NE(qobject_cast<ResultsDisplayWidget*>(dialog->results_widget), nullptr);
    EXPECT_TRUE(logged("✅ Advanced constraint configuration widget loaded with Native API integration"));
    // The configuration widget is loaded from the start, but its tab stays closed until surfaces
    // have been analysed.
    EXPECT_FALSE(dialog->tab_widget->isTabEnabled(1));
    EXPECT_EQ(dialog->phase2_indicator->text(), "✅ Phase 2: Settings configured");
}

TEST_F(StepWidgetWorkflow, G1ChosenInTheConfigurationWidgetIsApplied)
{
    const int constraint = registered(make_patch(flat_point), "bspline_surface");
    const int edit = registered(make_patch(inner_crease_point), "bspline_surface");
    open_tool();
    // The analysis has to come first: it passes the best boundary match to the configuration
    // widget, which the test then needs enabled.
    analyse(edit, constraint);
    EXPECT_TRUE(logged("✅ Best boundary match passed to constraint widget:"));
    EXPECT_TRUE(logged("   • U_MIN ↔ U_MAX"));
    auto* configuration = qobject_cast<ConstraintConfigurationWidget*>(dialog->constraint_config_widget);
    ASSERT_NE(configuration, nullptr);
    ASSERT_TRUE(configuration->isEnabled());
    // Index 0 is the G1 entry, as the level logged after the application confirms.
    configuration->continuity_combo->setCurrentIndex(0);
    EXPECT_TRUE(logged("⚙️ Constraint configuration changed"));
    configuration->extract_constraints_btn->click();
    // Checked with ASSERT because the next line dereferences it.
    ASSERT_TRUE(dialog->extracted_constraints);
    // The dialog holds as many records as the widget reports, so none is lost or added on the way
    // from the widget to the dialog.
    EXPECT_EQ(dialog->extracted_constraints->size(), configuration->get_extracted_constraints().size());
    EXPECT_TRUE(dialog->tab_widget->isTabEnabled(2));
    EXPECT_TRUE(dialog->tab_widget->isTabEnabled(3));
    EXPECT_TRUE(dialog->optimization_widget->isEnabled()) << "the settings step has the constraints";

    dialog->apply_constraints_btn->click();
    EXPECT_TRUE(logged("   • Constraint level: G1")) << "the widget's continuity level is followed";
    EXPECT_EQ(dialog->constraint_status_label->text(), "Status: ✅ Constraints applied successfully") << log_text();
    // Measured on the surfaces themselves, so the success status above is not taken on its word.
    EXPECT_LT(max_normal_angle(edit, constraint), 1.0);
    auto* results = qobject_cast<ResultsDisplayWidget*>(dialog->results_widget);
    const Json shown = results->get_results();
    // A missing "success" entry reads as false and fails the check like a reported failure.
    EXPECT_EQ(shown.value("success", false), true);
    // The success page gives the figures the run measured, not "n/a".
    EXPECT_TRUE(results->success_rate_label->text().endsWith("%")) << results->success_rate_label->text().toStdString();
}

TEST_F(StepWidgetWorkflow, SolverOfTheSettingsWidgetDrivesTheConstraintSystemsPipeline)
{
    registered(make_patch(flat_point), "bspline_surface");
    open_tool();
    auto* settings = qobject_cast<OptimizationSettingsWidget*>(dialog->optimization_widget);
    ASSERT_NE(settings, nullptr);
    // A single G1 record at the origin is handed straight to the widget, so this test needs
    // neither a second surface nor an extraction.
    settings->set_constraints({constraint_system::create_g1_constraint({0.0, 0.0, 0.0})});
    // The entry is looked up by its enum value, so the order of the combo's entries does not
    // matter. findData gives -1 if there is none, which the next check catches before the index is
    // used.
    const int levenberg = settings->solver_method_combo->findData(
        static_cast<int>(constraint_system::SolverMethod::LEVENBERG_MARQUARDT));
    ASSERT_GE(levenberg, 0);
    settings->solver_method_combo->setCurrentIndex(levenberg);
    EXPECT_TRUE(logged("🔧 Solver method changed to: SolverMethod.LEVENBERG_MARQUARDT"));
    const auto [title, text] = answering_box([this] { dialog->preview_optimization(); });
    // The log names the enum value and the preview the readable name; both must follow the combo
    // for the choice to have reached the preview.
    EXPECT_TRUE(text.contains("🎯 Primary Solver: Levenberg-Marquardt")) << text.toStdString();
}

} // namespace
