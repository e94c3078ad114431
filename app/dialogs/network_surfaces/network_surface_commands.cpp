/*
 * Registers one handler per command name with the dispatcher, each opening a dialog of a fixed
 * type. The work is done by one template, so a further command needs just its dialog type, its
 * name and its two texts. No dialog is built at registration: the handler passes a factory to the
 * application, which can then construct a new dialog for the command.
 */
#include "dialogs/network_surfaces/network_surface_commands.h"

#include "core/action_dispatcher.h"
#include "core/application.h"
#include "dialogs/network_surfaces/coons_patch_dialog.h"
#include "dialogs/network_surfaces/g2_multi_patch_dialog.h"
#include "dialogs/network_surfaces/network_surface_dialogs.h"
#include "dialogs/network_surfaces/nsided_patch_dialog.h"

#include <memory>

namespace network_surface_commands {

namespace {

// `Dialog` must be constructible from the application pointer alone, so its title has to have a
// default. The handler keeps `app` by reference and both texts as bare pointers; they must outlive
// the handler, which string literals do.
template <typename Dialog>
void register_dialog(ActionDispatcher& dispatcher, VellaroApplication& app, const char* handler, const char* success,
                     const char* failure_prefix)
{
    dispatcher.register_handler(handler, [&app, success, failure_prefix](const Json&) {
        return app.open_non_modal_dialog([&app] { return std::make_unique<Dialog>(&app); }, {success, failure_prefix});
    });
}

} // namespace

void register_network_surface_commands(ActionDispatcher& dispatcher, VellaroApplication& app)
{
    register_dialog<CoonsPatchDialog>(dispatcher, app, "create_coons_patch",
                                      "✅ Opened Coons patch dialog (non-modal for viewport picking)",
                                      "❌ Coons patch dialog error: ");
    // Two command names lead to the same dialog, so each gets its own registration with identical
    // texts.
    for (const char* handler : {"create_nsided_patch", "create_advanced_nsided_patch"}) {
        register_dialog<NSidedPatchDialog>(dispatcher, app, handler,
                                           "✅ Opened N-sided patch dialog (non-modal for viewport picking)",
                                           "❌ N-sided patch dialog error: ");
    }
    register_dialog<ThroughCurveNetworkDialog>(dispatcher, app, "create_through_curve_network",
                                               "✅ Opened Through Curve Network dialog",
                                               "❌ Through curve network dialog error: ");
    register_dialog<GordonSurfaceDialog>(dispatcher, app, "create_gordon_surface",
                                         "✅ Opened Gordon surface dialog (non-modal for viewport picking)",
                                         "❌ Gordon surface dialog error: ");
    register_dialog<G2MultiPatchDialog>(dispatcher, app, "create_g2_multi_patch_surface",
                                        "✅ Opened G² Multi-Patch dialog", "❌ G² Multi-Patch dialog error: ");
}

} // namespace network_surface_commands
