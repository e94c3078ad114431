/*
 * Registers two commands that each open a dialog through run_modal_dialog. A command hands over a
 * factory, so its dialog is built when the command runs and not at registration, together with the
 * success text and the error prefix. The reconstruction dialog is also wired to the application
 * log before it is handed over.
 */
#include "dialogs/point_reconstruction/point_reconstruction_commands.h"

#include "core/application.h"
#include "dialogs/point_reconstruction/surface_engine1_dialog.h"
#include "dialogs/point_reconstruction/zevovid_ozidur4_dialog.h"

#include <memory>

namespace point_reconstruction_commands {

void register_point_reconstruction_commands(VellaroApplication& app)
{
    // The handlers hold the application by reference, so it must outlive its registered commands.
    app.register_command("create_surface_engine1", [&app](const Json&) {
        return app.run_modal_dialog([&app] { return std::make_unique<SurfaceEngine1Dialog>(&app); },
                                    {"✅ Surface Engine1 surface created", "❌ Surface Engine1 dialog error: "});
    });
    app.register_command("create_zevovid_ozidur4_dialog", [&app](const Json&) {
        return app.run_modal_dialog(
            [&app] {
                auto dialog = std::make_unique<ZevovidOzidur4Dialog>(&app);
                // Connected before the dialog is returned, so no status sent after construction
                // misses the log. The application is the context object, so Qt drops the
                // connection when either side is destroyed.
                QObject::connect(dialog.get(), &ZevovidOzidur4Dialog::status_update, &app,
                                 [&app](const QString& status) { app.log_message(status.toStdString()); });
                QObject::connect(dialog.get(), &ZevovidOzidur4Dialog::operation_completed, &app,
                                 [&app](bool success, const QString& operation, const Json& record) {
                                     // The error entry is looked up only on failure; a success
                                     // record need not hold one.
                                     app.log_message(success ? "✅ " + operation.toStdString() + " completed"
                                                             : "❌ " + operation.toStdString() + " failed: " +
                                                                   json_get(record, "error", "").get<std::string>());
                                 });
                return dialog;
            },
            {"✅ ZevovidOzidur4 dialog closed", "❌ ZevovidOzidur4 dialog error: "});
    });
}

} // namespace point_reconstruction_commands
