/*
 * Registers two command names with the dispatcher, each with a handler that lets the application
 * open one patch dialog from a factory. The handlers ignore the command's Json argument and
 * capture the application by reference, so it has to live as long as they can be called.
 */
#include "dialogs/constrained_patches/constrained_patch_commands.h"

#include "core/action_dispatcher.h"
#include "core/application.h"
#include "dialogs/constrained_patches/enhanced_coons_dialog.h"
#include "dialogs/constrained_patches/plate_coons_patch_dialog.h"

#include <memory>

namespace constrained_patch_commands {

void register_constrained_patch_commands(ActionDispatcher& dispatcher, VellaroApplication& app)
{
    dispatcher.register_handler("create_enhanced_coons_patch", [&app](const Json&) {
        return app.open_non_modal_dialog([&app] { return std::make_unique<EnhancedCoonsPatchDialog>(&app); },
                                         {"✅ Opened Enhanced Coons patch dialog (non-modal for viewport picking)",
                                          "❌ Enhanced Coons patch dialog error: "});
    });
    dispatcher.register_handler("create_plate_enhanced_coons_patch", [&app](const Json&) {
        return app.open_non_modal_dialog(
            [&app] {
                auto dialog = std::make_unique<PlateCoonsPatchDialog>(&app);
                // Connected before the dialog is handed over, so a surface it reports reaches the
                // application from the start. The dialog is also the context object, which ends
                // the connection with it.
                QObject::connect(dialog.get(), &PlateCoonsPatchDialog::surface_created, dialog.get(),
                                 [&app](const Json& payload) { app.handle_plate_surface_creation(payload); });
                return dialog;
            },
            {"✅ Opened PLATE Enhanced Coons patch dialog", "❌ PLATE Enhanced Coons patch dialog error: "});
    });
}

} // namespace constrained_patch_commands
