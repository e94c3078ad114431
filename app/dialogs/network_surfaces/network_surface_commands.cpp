#include "dialogs/network_surfaces/network_surface_commands.h"

#include "core/action_dispatcher.h"
#include "core/application.h"
#include "dialogs/network_surfaces/coons_patch_dialog.h"
#include "dialogs/network_surfaces/nsided_patch_dialog.h"

#include <memory>

namespace network_surface_commands {

void register_network_surface_commands(ActionDispatcher& dispatcher, VellaroApplication& app)
{
    dispatcher.register_handler("create_coons_patch", [&app](const Json&) {
        return app.open_non_modal_dialog([&app] { return std::make_unique<CoonsPatchDialog>(&app); },
                                         {"✅ Opened Coons patch dialog (non-modal for viewport picking)",
                                          "❌ Coons patch dialog error: "});
    });
    for (const char* handler : {"create_nsided_patch", "create_advanced_nsided_patch"}) {
        dispatcher.register_handler(handler, [&app](const Json&) {
            return app.open_non_modal_dialog([&app] { return std::make_unique<NSidedPatchDialog>(&app); },
                                             {"✅ Opened N-sided patch dialog (non-modal for viewport picking)",
                                              "❌ N-sided patch dialog error: "});
        });
    }
}

} // namespace network_surface_commands
