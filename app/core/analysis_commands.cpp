/*
 * Connects the analysis and measuring commands to their dialogs. register_analysis_commands puts
 * placeholders, measuring forms and dialog openers into the dispatcher; the bodies of the last two
 * go through run_command, which turns an exception into a log line and a false result. Dialogs
 * come by name from the analysis_tools registry, which must be filled before a command runs,
 * except for the curvature comb dialog, which is created directly. Modal forms are deleted by the
 * command that ran them, modeless ones mostly delete themselves on closing, and the zebra dialog
 * is reached through a manager that the application keeps.
 */
#include "core/analysis_commands.h"

#include "analysis/curvature_comb_dialog.h"
#include "analysis/zebra_stripe_analysis_manager.h"
#include "core/action_dispatcher.h"
#include "core/analysis_tools.h"
#include "core/application.h"
#include "support/debug_config.h"
#include "support/guarded.h"
#include "support/text_format.h"
#include "gui/dock_widget_manager.h"
#include "gui/enhanced_vtk_widget.h"
#include "gui/right_panel_integration.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace analysis_commands {

namespace {

struct Placeholder {
    const char* handler;
    const char* text;
};

// Each text starts with the warning sign and a blank because register_placeholder cuts off just
// that prefix; "measure_volume" then fails with the reason "Volume measurement not yet
// implemented".
constexpr Placeholder placeholders[] = {
    {"analyze_curvature", "⚠️ Curvature analysis dialog not yet implemented"},
    {"analyze_draft_angle", "⚠️ Draft angle analysis dialog not yet implemented"},
    {"analyze_mass_properties", "⚠️ Mass properties analysis dialog not yet implemented"},
    {"analyze_environment_reflection", "⚠️ Environment reflection analysis not yet implemented"},
    {"analyze_fairness", "⚠️ Fairness analysis not yet implemented"},
    {"measure_volume", "⚠️ Volume measurement not yet implemented"},
    {"show_surface_information", "⚠️ Surface information dialog not yet implemented"},
    {"analyze_g0_gaps", "⚠️ G0 gap analysis not yet implemented"},
    {"analyze_g1_tangent", "⚠️ G1 tangent analysis not yet implemented"},
    {"analyze_g2_curvature", "⚠️ G2 curvature analysis not yet implemented"},
    {"analyze_g3_torsion", "⚠️ G3 torsion analysis not yet implemented"},
    {"analyze_gaussian_curvature", "⚠️ Gaussian curvature analysis not yet implemented"},
    {"analyze_mean_curvature", "⚠️ Mean curvature analysis not yet implemented"},
    {"analyze_principal_curvatures", "⚠️ Principal curvatures analysis not yet implemented"},
};

// A modal form of the measurement component.
struct MeasureCommand {
    const char* handler;
    const char* form;
    const char* accepted_text;
    const char* error_prefix;
};

// Static storage matters: the registered handlers keep references to these elements.
constexpr MeasureCommand measure_commands[] = {
    {"measure_distance", "DistanceMeasureDialog", "✅ Distance measurement dialog (placeholder)",
     "❌ Distance measurement error: "},
    {"measure_angle", "AngleMeasureDialog", "✅ Angle measurement dialog (placeholder)",
     "❌ Angle measurement error: "},
    {"measure_area", "AreaMeasureDialog", "✅ Area measurement dialog (placeholder)", "❌ Area measurement error: "},
};

// Runs a command body; a failure is logged as `prefix` + its text and the command fails.
bool run_command(VellaroApplication& app, const std::string& prefix, const std::function<bool()>& body,
                 const std::function<void(const std::string&)>& also = {})
{
    // The body's own result passes through unchanged, and an exception gives the last argument,
    // false. Since the exception stops here, the dispatcher sees an ordinary failure and adds its
    // "failed" line after the one logged below.
    return guarded::run_guarded<bool>(
        body,
        [&](const std::string& error) {
            app.log_message(prefix + error);
            if (also) {
                also(error);
            }
        },
        false);
}

// The registered opener of a neighbouring component, or an error saying it is not available.
const analysis_tools::DialogOpener& tool(const std::string& name)
{
    // A missing tool ends in an exception, so this belongs inside a run_command body, where the
    // error becomes "<name> not available" after the prefix.
    const auto* opener = analysis_tools::find_tool(name);
    if (opener == nullptr) {
        throw std::runtime_error(name + " not available");
    }
    return *opener;
}

// Gives a dialog that is not null or throws, so callers use the result without a check.
QDialog* open_tool(VellaroApplication& app, const std::string& name)
{
    QDialog* dialog = tool(name)(app);
    if (dialog == nullptr) {
        throw std::runtime_error(name + " could not be created");
    }
    return dialog;
}

bool measure(VellaroApplication& app, const MeasureCommand& command)
{
    return run_command(app, command.error_prefix, [&] {
        QDialog* form = open_tool(app, command.form);
        // With the attribute set, Qt would delete the form when exec ends and the delete below
        // would free it a second time.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        const bool accepted = form->exec() == QDialog::Accepted;
        delete form;
        if (accepted) {
            app.log_message(command.accepted_text);
        }
        // Cancelling counts as success too; only an exception makes the command fail.
        return true;
    });
}

void write_trace(const std::string& error)
{
    guarded::write_stack_trace(error);
}

} // namespace

bool analyze_curvature_comb(VellaroApplication& app)
{
    return run_command(
        app, "❌ Curvature comb analysis error: ",
        [&] {
            CurvatureCombDialog* dialog = create_curvature_comb_dialog(
                app.safe_kernel.get(), app.entity_lifecycle_manager.get(), app.vtk_widget, nullptr);
            // No parent was given and nothing here deletes the dialog, so closing it has to free
            // it.
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            QObject::connect(dialog, &CurvatureCombDialog::closing, &app, [&app, dialog] {
                // Removes the closing dialog and also entries whose dialog is already gone, as a
                // QPointer turns null by itself when its object is destroyed.
                std::erase_if(app._curvature_dialogs,
                              [dialog](const QPointer<QDialog>& open) { return open.isNull() || open == dialog; });
            });
            dialog->show();
            dialog->raise();
            dialog->activateWindow();
            app._curvature_dialogs.emplace_back(dialog);
            app.log_message("✅ Curvature analysis dialog opened");
            return true;
        },
        [](const std::string& error) { debug_config::debug_error("geometry", "Full error: " + error); });
}

bool analyze_zebra_stripes(VellaroApplication& app)
{
    // Looked up here rather than through tool() so that a missing module gets its own message and
    // not the general error prefix.
    const auto* opener = analysis_tools::find_tool("ZebraStripeAnalysisManager");
    if (opener == nullptr) {
        app.log_message("❌ Zebra stripe analysis module not found: ZebraStripeAnalysisManager not available");
        return false;
    }
    return run_command(
        app, "❌ Zebra stripe analysis error: ",
        [&] {
            QDialog* dialog = (*opener)(app);
            if (dialog != nullptr) {
                dialog->show();
                dialog->raise();
                dialog->activateWindow();
            }
            app.log_message("✅ Zebra stripe analysis dialog opened");
            return true;
        },
        write_trace);
}

bool show_boundary_visualization(VellaroApplication& app)
{
    app.log_message("🎨 Opening boundary visualization tool...");
    return run_command(
        app, "❌ Boundary visualization tool error: ",
        [&] {
            QDialog* dialog = open_tool(app, "BoundaryVisualizationDialog");
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->show();
            app.log_message("✅ Boundary visualization tool opened");
            return true;
        },
        write_trace);
}

bool show_performance_monitor(VellaroApplication& app)
{
    return run_command(app, "❌ Performance monitor error: ", [&] {
        QDialog* form = open_tool(app, "PerformanceMonitorDialog");
        // exec blocks until the window is closed, so the "displayed" line appears afterwards. The
        // attribute is cleared because the form is deleted by hand.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->exec();
        delete form;
        app.log_message("✅ Performance monitor displayed");
        return true;
    });
}

void handle_constraint_application(VellaroApplication& app, const Json& constraint_result)
{
    run_command(
        app, "❌ Error handling constraint application result: ",
        [&] {
            // A null, a non-object and an empty object all count as no result: {} is logged as
            // "failed: No result returned". Testing this first means that json_get reads only an
            // object with members.
            const bool present = constraint_result.is_object() && !constraint_result.empty();
            if (!present || json_get(constraint_result, "success", false) != true) {
                const std::string error =
                    present ? text_format::format_value(json_get(constraint_result, "error", Json("Unknown error")))
                            : "No result returned";
                app.log_message("❌ G1/G2 constraint application failed: " + error);
                return false;
            }
            const Json info = json_get(constraint_result, "constraint_info", Json::object());
            app.log_message("✅ G1/G2 constraints applied to surface " +
                            text_format::format_value(json_get(constraint_result, "surface_handle", Json("unknown"))));
            const auto info_text = [&](const char* key, const Json& fallback) {
                return text_format::format_value(json_get(info, key, fallback));
            };
            app.log_message("   Constraint level: " + info_text("level", "unknown"));
            app.log_message("   Boundary matches: " + info_text("boundary_matches", 0));
            if (app.vtk_widget != nullptr) {
                app.vtk_widget->render();
            }
            return true;
        },
        write_trace);
}

void register_analysis_commands(ActionDispatcher& dispatcher, VellaroApplication& app)
{
    // Handlers capture this pointer by value, so the application must live as long as they can be
    // called.
    VellaroApplication* application = &app;
    for (const auto& placeholder : placeholders) {
        dispatcher.register_placeholder(placeholder.handler, placeholder.text);
    }
    for (const auto& command : measure_commands) {
        dispatcher.register_handler(command.handler,
                                    [application, &command](const Json&) { return measure(*application, command); });
    }
    // This array ends with the function, which is why the lambda below copies the function
    // pointer, whereas the measuring handlers can refer to their static elements.
    const std::pair<const char*, bool (*)(VellaroApplication&)> openers[] = {
        {"analyze_curvature_comb", &analyze_curvature_comb},
        {"analyze_zebra_stripes", &analyze_zebra_stripes},
        {"show_boundary_visualization", &show_boundary_visualization},
        {"show_performance_monitor", &show_performance_monitor},
    };
    for (const auto& [name, command] : openers) {
        dispatcher.register_handler(name,
                                    [application, command = command](const Json&) { return command(*application); });
    }
}

// The view and registry pointers are fixed when this is called, and the two callbacks keep a
// reference to the application, which must outlive whoever holds them.
ZebraStripeAnalysisManager::Parts zebra_analysis_parts(VellaroApplication& app)
{
    return {
        .view = app.vtk_widget,
        .registry = app.entity_lifecycle_manager.get(),
        .user_log = [&app](const std::string& message) { app.log_message(message); },
        .tree_selection = [&app]() -> std::vector<int> {
            // The panel is looked up at each call, so a dock manager or panel that is not there
            // means an empty selection and not an error.
            if (app.dock_manager == nullptr || app.dock_manager->right_panel_integration == nullptr) {
                return {};
            }
            return app.dock_manager->right_panel_integration->get_selected_entity_handles();
        },
    };
}

void register_zebra_stripe_analysis()
{
    // Has to run before analyze_zebra_stripes, which otherwise finds no opener and fails.
    analysis_tools::register_tool("ZebraStripeAnalysisManager", [](VellaroApplication& app) -> QDialog* {
        // The manager is made at the first opening and used again afterwards, with the parts it
        // got then.
        if (!app._zebra_analysis_manager) {
            app._zebra_analysis_manager = std::make_shared<ZebraStripeAnalysisManager>(zebra_analysis_parts(app));
        }
        app._zebra_analysis_manager->show_analysis_dialog();
        if (!app._zebra_analysis_manager->dialog) {
            throw std::runtime_error("VTK renderer not available for zebra stripe analysis.");
        }
        return app._zebra_analysis_manager->dialog.get();
    });
}

} // namespace analysis_commands
