/*
 * Binds command names to the diagnostic reports and dialogs, and tool names to factories that
 * create forms. register_diagnostics_commands stores callables holding a plain pointer to the
 * application, which therefore has to outlive them. A report command passes the kernel a log
 * callback and, for control points, a sink that feeds the marker layer. The dialog commands build
 * their window on the stack and run it modally inside run_guarded, with a handler that logs the
 * error.
 */
#include "diagnostics/diagnostics_commands.h"

#include "core/analysis_tools.h"
#include "binding/safe_tolvane.h"
#include "constraint_system/frontend/constraint_system_test_dialog.h"
#include "core/application.h"
#include "support/guarded.h"
#include "diagnostics/application_forms.h"
#include "diagnostics/control_point_markers.h"
#include "diagnostics/kernel_reports.h"
#include "diagnostics/kernel_test_dialog.h"
#include "diagnostics/measurement_forms.h"
#include "entities/entity_lifecycle_manager.h"
#include "gui/enhanced_vtk_widget.h"

#include <QMessageBox>

namespace diagnostics {

namespace {

LogLine user_log(VellaroApplication& app)
{
    // The callback refers to app, so it must not outlive it. Both uses here pass it straight to a
    // report that runs to its end before returning.
    return [&app](const std::string& line) { app.log_message(line); };
}

// The application's one marker layer, made with the first report that draws; clearing the model
// takes the markers away with everything else.
ControlPointMarkers* markers_of(VellaroApplication& app)
{
    // Without a view there is nothing to draw into; test_control_points then runs its report with
    // an empty sink.
    if (app.vtk_widget == nullptr) {
        return nullptr;
    }
    // No pointer is stored: a layer made by an earlier run is found among the application's child
    // objects. The connection below therefore belongs to the creation branch, or each run would
    // add another one.
    auto* markers = app.findChild<ControlPointMarkers*>();
    if (markers == nullptr) {
        markers = new ControlPointMarkers(app.vtk_widget->renderer(), &app);
        if (app.entity_lifecycle_manager != nullptr) {
            QObject::connect(app.entity_lifecycle_manager.get(), &EntityLifecycleManager::entities_cleared, markers,
                             &ControlPointMarkers::clear);
        }
    }
    return markers;
}

// Runs a settings form; it stores nothing, so nothing is logged as updated.
template <typename Form>
bool run_settings_form(VellaroApplication& app, const std::string& failure_prefix)
{
    return guarded::run_guarded<bool>(
        [&] {
            Form form(&app);
            form.exec();
            // The result of exec() is dropped, so cancelling the form counts as success too.
            return true;
        },
        [&](const std::string& error) { app.log_message(failure_prefix + error); }, false);
}

bool show_kernel_test_suite(VellaroApplication& app)
{
    return guarded::run_guarded<bool>(
        [&] {
            // The constructor already checks the kernel library in a child process, and may build
            // the library first, so some time can pass before exec() shows the window.
            KernelTestDialog dialog(&app);
            dialog.exec();
            return true;
        },
        [&](const std::string& error) {
            app.log_message("❌ Error opening Test Native Suite: " + error);
            QMessageBox::critical(&app, "Error", QString::fromStdString("Failed to open Test Native Suite:\n" + error));
        },
        false);
}

bool test_constraint_system(VellaroApplication& app)
{
    return guarded::run_guarded<bool>(
        [&] {
            app.log_message("🚀 Opening G1/G2 constraint system testing dialog...");
            show_constraint_test_dialog(&app, &app);
            app.log_message("✅ Constraint system testing dialog opened");
            return true;
        },
        [&](const std::string& error) {
            app.log_message("❌ Constraint system testing dialog error: " + error);
            guarded::write_stack_trace(error);
        },
        false);
}

} // namespace

bool test_kernel_connection(VellaroApplication& app)
{
    // safe_kernel is dereferenced without a test, here and in test_control_points, so it must be
    // set before either command runs.
    write_backend_report(*app.safe_kernel, user_log(app));
    return true;
}

bool test_control_points(VellaroApplication& app)
{
    ControlPointMarkers* markers = markers_of(app);
    if (markers != nullptr) {
        // Markers of the previous run go first, otherwise the new ones would be added on top of
        // them.
        markers->clear();
    }
    // Stays empty when there is no marker layer, which the report tests before it calls the sink.
    // The entity's handle is not passed on, so the layer cannot tell which entity a marker came
    // from.
    MarkerSink sink;
    if (markers != nullptr) {
        sink = [markers](int, const PointRows& points, const std::string& kind) { markers->add(points, kind); };
    }
    write_control_point_report(*app.safe_kernel, user_log(app), sink);
    // One redraw after the whole report serves all entities. It also happens when no points were
    // found, so that markers cleared above leave the screen.
    if (app.vtk_widget != nullptr) {
        app.vtk_widget->render();
    }
    return true;
}

void register_diagnostics_commands(VellaroApplication& app)
{
    VellaroApplication* application = &app;
    // Plain function pointers hold both the named functions and the lambdas, which works only as
    // long as the lambdas capture nothing.
    const std::pair<const char*, bool (*)(VellaroApplication&)> commands[] = {
        {"test_kernel_connection", &test_kernel_connection},
        {"test_control_points", &test_control_points},
        {"show_kernel_test_suite", &show_kernel_test_suite},
        {"test_constraint_system", &test_constraint_system},
        {"show_preferences",
         [](VellaroApplication& a) { return run_settings_form<PreferencesDialog>(a, "❌ Preferences dialog error: "); }},
        {"customize_interface",
         [](VellaroApplication& a) {
             return run_settings_form<InterfaceCustomizationDialog>(a, "❌ Interface customization error: ");
         }},
    };
    for (const auto& [name, command] : commands) {
        // The init-capture copies the pointer into the callable, which lives on after this local
        // array is gone. The command's Json argument is ignored.
        app.register_command(name, [application, command = command](const Json&) { return command(*application); });
    }
    // The measure forms have no parent widget that would delete them, so their lifetime rests with
    // the code that calls the factory.
    analysis_tools::register_tool("DistanceMeasureDialog",
                                  [](VellaroApplication& a) -> QDialog* { return new DistanceMeasureDialog(&a); });
    analysis_tools::register_tool("AngleMeasureDialog",
                                  [](VellaroApplication& a) -> QDialog* { return new AngleMeasureDialog(&a); });
    analysis_tools::register_tool("AreaMeasureDialog",
                                  [](VellaroApplication& a) -> QDialog* { return new AreaMeasureDialog(&a); });
    analysis_tools::register_tool("PerformanceMonitorDialog",
                                  [](VellaroApplication& a) -> QDialog* { return new PerformanceMonitorDialog(&a); });
}

} // namespace diagnostics
