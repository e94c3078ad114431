/*
 * Builds the dialog's three step widgets, wires their signals to the dialog, and passes data in
 * and out of them afterwards. The makers consult the shared switches in `offered()` first and hand
 * back null for a step that is switched off. Signals carrying configuration or settings structs
 * are turned into Json before they reach the dialog, which therefore sees named fields rather than
 * the widgets' own types. The remaining functions take a plain `QWidget*` and recover the concrete
 * type through `as`, so each must be given the widget its matching maker returned.
 */
#include "boundary_visualization_tool/step_widgets.h"

#include "boundary_visualization_tool/boundary_visualization_dialog.h"
#include "boundary_visualization_tool/constraint_application.h"
#include "constraint_system/frontend/ui_components/ui_components.h"

#include <QComboBox>

namespace step_widgets {

namespace {

using constraint_system::ConstraintLevel;
using constraint_system::member_value;

// Recovers the concrete step widget behind a plain `QWidget*`. `qobject_cast` yields null both for
// a null pointer and for a widget of another class, so either one ends in `std::invalid_argument`
// and callers can use the reference without a check of their own.
template <typename Widget>
Widget& as(QWidget* widget)
{
    auto* typed = qobject_cast<Widget*>(widget);
    if (typed == nullptr) {
        throw std::invalid_argument("not the expected step widget");
    }
    return *typed;
}

// Used both for the change signal and for `configuration_of`, so a pushed and a queried
// configuration have the same keys. The level goes in as its number, not its name.
Json configuration_json(const ConstraintConfiguration& c)
{
    return Json{{"continuity_level", member_value(c.continuity_level)},
                {"samples_per_boundary", c.samples_per_boundary},
                {"extract_twist", c.extract_twist},
                {"adaptive_sampling", c.adaptive_sampling},
                {"smoothing_factor", c.smoothing_factor},
                {"global_weight", c.global_weight},
                {"weight_falloff", c.weight_falloff},
                {"constraint_count", c.constraint_count}};
}

// Flattens the nested `solver` fields and the two outer estimates into one object. Unlike the
// continuity level above, the solver method goes in as its name.
Json settings_json(const OptimizationSettings& s)
{
    return Json{{"solver_method", std::string(constraint_system::member_name(s.solver.solver_method))},
                {"max_iterations", s.solver.max_iterations},
                {"convergence_tolerance", s.solver.convergence_tolerance},
                {"gradient_tolerance", s.solver.gradient_tolerance},
                {"use_early_stopping", s.solver.use_early_stopping},
                {"use_parallel_processing", s.solver.use_parallel_processing},
                {"thread_count", s.solver.thread_count},
                {"quality_level", s.quality_level},
                {"estimated_complexity", s.estimated_complexity}};
}

} // namespace

Offer& offered()
{
    // One instance serves the whole process and is handed out by mutable reference. A switch
    // changed here stays changed until it is set back, and affects only makers called later, not
    // widgets that already exist.
    static Offer offer;
    return offer;
}

QWidget* make_configuration_widget(BoundaryVisualizationDialog& dialog)
{
    if (!offered().configuration) {
        return nullptr;
    }
    // The dialog is the Qt parent and so deletes the widget; callers must not delete it separately
    // while the dialog still owns it.
    auto* widget = new ConstraintConfigurationWidget(&dialog, dialog.tolvane);
    // It sits on the tool's second tab, "2. Configure".
    widget->set_heading("Step 2: Configure Constraints");
    // Passing the dialog as context object ends the connection when the dialog is destroyed, so
    // the lambda's captured reference is not used after that.
    QObject::connect(widget, &ConstraintConfigurationWidget::configuration_changed, &dialog,
                     [&dialog](const ConstraintConfiguration& c) { dialog.on_constraint_config_changed(configuration_json(c)); });
    QObject::connect(widget, &ConstraintConfigurationWidget::extraction_complete, &dialog,
                     &BoundaryVisualizationDialog::on_constraints_extracted);
    return widget;
}

void set_boundary_matches(QWidget* configuration_widget, const std::vector<DetectedBoundaryMatch>& matches)
{
    as<ConstraintConfigurationWidget>(configuration_widget).set_boundary_matches(matches);
}

Json configuration_of(QWidget* configuration_widget)
{
    auto& widget = as<ConstraintConfigurationWidget>(configuration_widget);
    // An empty result means no configuration has been stored yet, which leads to the fallback
    // below.
    if (const auto& configuration = widget.get_configuration()) {
        return configuration_json(*configuration);
    }
    // Before the first change the widget holds its controls' starting values.
    ConstraintConfiguration initial;
    // Only the continuity level is read from the controls; the other fields keep the defaults of
    // `ConstraintConfiguration`. The combo box must carry the level's number as item data, since
    // the displayed text is not parsed.
    initial.continuity_level = static_cast<ConstraintLevel>(widget.continuity_combo->currentData().toInt());
    return configuration_json(initial);
}

std::vector<constraint_system::G1G2Constraint> extracted_constraints_of(QWidget* configuration_widget)
{
    return as<ConstraintConfigurationWidget>(configuration_widget).get_extracted_constraints();
}

QWidget* make_optimization_widget(BoundaryVisualizationDialog& dialog)
{
    if (!offered().optimization) {
        return nullptr;
    }
    auto* widget = new OptimizationSettingsWidget(&dialog);
    QObject::connect(widget, &OptimizationSettingsWidget::settings_changed, &dialog,
                     [&dialog](const OptimizationSettings& s) { dialog.on_optimization_settings_changed(settings_json(s)); });
    QObject::connect(widget, &OptimizationSettingsWidget::solver_method_changed, &dialog,
                     &BoundaryVisualizationDialog::on_solver_method_changed);
    return widget;
}

void set_constraints(QWidget* optimization_widget, const std::vector<constraint_system::G1G2Constraint>& constraints)
{
    as<OptimizationSettingsWidget>(optimization_widget).set_constraints(constraints);
}

constraint_system::SolverParameters solver_parameters_of(QWidget* optimization_widget)
{
    // The widget keeps its choice in `solver_method`; the constraint system solves by `method`.
    constraint_system::SolverParameters params =
        as<OptimizationSettingsWidget>(optimization_widget).get_optimization_parameters();
    // The change is made on a local copy, so the widget's own parameters stay as they were.
    // Callers that solve should take their parameters from here, or `method` may not match the
    // user's choice.
    params.method = params.solver_method;
    return params;
}

QWidget* make_results_widget(BoundaryVisualizationDialog& dialog)
{
    if (!offered().results) {
        return nullptr;
    }
    auto* widget = new ResultsDisplayWidget(&dialog);
    QObject::connect(widget, &ResultsDisplayWidget::results_analyzed, &dialog,
                     &BoundaryVisualizationDialog::on_results_analyzed);
    QObject::connect(widget, &ResultsDisplayWidget::recovery_requested, &dialog,
                     [&dialog](const QString& method) { dialog.on_recovery_requested(method.toStdString()); });
    QObject::connect(widget, &ResultsDisplayWidget::export_requested, &dialog, [&dialog](const QString& format) {
        // The requested format appears only in this log line; the export call takes no format and
        // is the same for every request.
        dialog.log_result("📄 Export asked for (" + format.toStdString() +
                          "): the tool exports its results as UTF-8 text");
        dialog.export_constraint_results();
    });
    return widget;
}

// Shows the run's outcome first, then adds the continuity figures if the record has them. The two
// are independent: a failed run with a continuity report still shows that report.
void show_results(QWidget* results_widget, const ApplicationRecord& record)
{
    auto& widget = as<ResultsDisplayWidget>(results_widget);
    // Only what the run measured: figures it does not have stay out of the record.
    Json stats{{"total_optimization_time", record.processing_time},
               {"constraint_solver_info", Json{{"method", record.solver_method}}}};
    // Testing the optional rather than its value keeps a measured zero: 0 iterations is written as
    // 0, while an absent count leaves the key out.
    if (record.convergence_iterations) {
        stats["iterations_used"] = *record.convergence_iterations;
    }
    if (record.satisfaction_percentage) {
        // The record holds a percentage and the widget is given a fraction, so 85 becomes 0.85.
        stats["recent_success_rate"] = *record.satisfaction_percentage / 100.0;
    }
    if (record.success) {
        widget.show_success_results(stats);
    } else {
        widget.show_failure_results(stats);
    }
    if (record.continuity) {
        const constraint_system::ContinuityReport& report = *record.continuity;
        // The verdict follows the level the run achieved. "G2" is judged by the G2 check and any
        // other text by the G1 check, so a "G1" run with a large curvature difference can still
        // read "Pass".
        const bool passes = record.continuity_achieved == "G2" ? report.passes_g2 : report.passes_g1;
        widget.show_continuity_report(
            Json{{"boundary_validations", Json::array({Json{{"boundary_id", "shared boundary"},
                                                            {"g0_error", report.g0_max_deviation},
                                                            {"g1_error", report.g1_max_angle_error},
                                                            {"g2_error", report.g2_max_curvature_error},
                                                            {"status", passes ? "Pass" : "Fail"}}})},
                 {"error_summary", "Largest position gap, normal angle (degrees) and curvature difference "
                                   "along the shared boundary."}});
    }
}

} // namespace step_widgets
