/*
 * Binds four command names to handlers that each open one dialog through open_non_modal_dialog,
 * passing a factory and a pair of messages. Registration itself builds no dialog, and the handlers
 * ignore the command's Json argument. They hold the application by reference, so it must outlive
 * them.
 */
#include "dialogs/continuity/continuity_commands.h"

#include "core/action_dispatcher.h"
#include "core/application.h"
#include "dialogs/continuity/apply_constraints_dialog.h"
#include "dialogs/continuity/g2_blend_dialog.h"
#include "dialogs/continuity/stitching_dialog.h"
#include "dialogs/continuity/swap_uv_dialog.h"

#include <memory>

namespace continuity_commands {

void register_continuity_commands(ActionDispatcher& dispatcher, VellaroApplication& app)
{
    // The names differ here: "join_surfaces" opens the dialog titled "G2 Blend Surface", whose
    // class is JoinSurfacesDialog.
    dispatcher.register_handler("join_surfaces", [&app](const Json&) {
        return app.open_non_modal_dialog([&app] { return std::make_unique<JoinSurfacesDialog>(&app); },
                                         {"✅ Opened G2 Blend Surface dialog (non-modal for viewport picking)",
                                          "❌ G2 blend dialog error: "});
    });
    dispatcher.register_handler("surface_stitching", [&app](const Json&) {
        return app.open_non_modal_dialog([&app] { return std::make_unique<SurfaceStitchingDialog>(&app); },
                                         {"✅ Opened Surface Stitching dialog", "❌ Surface stitching dialog error: "});
    });
    dispatcher.register_handler("swap_uv", [&app](const Json&) {
        // Unlike the other three, this dialog is given a title and a callback, which passes its
        // result to the application.
        return app.open_non_modal_dialog(
            [&app] {
                return std::make_unique<SwapUVDialog>(
                    &app, "Swap UV", [&app](const Json& result) { return app._handle_swap_uv_callback(result); });
            },
            {"✅ Opened Swap UV dialog (non-modal for viewport picking)", "❌ Swap UV dialog error: "});
    });
    dispatcher.register_handler("apply_g1g2_constraints", [&app](const Json&) {
        // This line is logged before the dialog is built, so it appears even when opening fails.
        app.log_message("🚀 Opening Apply Constraints dialog...");
        return app.open_non_modal_dialog([&app] { return std::make_unique<ApplyConstraintsDialog>(&app); },
                                         {"✅ Apply Constraints dialog opened (non-modal for viewport picking)",
                                          "❌ Apply Constraints dialog error: "});
    });
}

} // namespace continuity_commands
