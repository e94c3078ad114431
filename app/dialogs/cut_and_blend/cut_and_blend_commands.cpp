/*
 * Binds command names to the dialogs that cut and blend surfaces. Each registration hands
 * register_dialog a dialog type, a command name, the message for a successful opening and the
 * prefix for an error, so this code builds no dialog itself. Seven names lead to five dialog
 * types, because three blending names share one.
 */
#include "dialogs/cut_and_blend/cut_and_blend_commands.h"

#include "dialogs/surface_curves/surface_curve_commands.h"
#include "dialogs/cut_and_blend/rolling_ball_blend_dialog.h"
#include "dialogs/cut_and_blend/snip_surface_dialog.h"
#include "dialogs/cut_and_blend/split_surface_dialog.h"
#include "dialogs/cut_and_blend/trim_surface_dialog.h"

namespace cut_and_blend_commands {

using surface_curve_commands::register_dialog;

void register_cut_and_blend_commands(ActionDispatcher& dispatcher, VellaroApplication& app)
{
    register_dialog<SplitSurfaceDialog>(dispatcher, app, "split_surface",
                                        "✅ Opened Split Surface dialog (non-modal for viewport picking)",
                                        "❌ Split surface dialog error: ");
    register_dialog<TrimSurfaceDialog>(dispatcher, app, "trim_surface",
                                       "✅ Opened Trim Surface dialog (non-modal for viewport picking)",
                                       "❌ Trim surface dialog error: ");
    register_dialog<SnipSurfaceDialog>(dispatcher, app, "snip_surface",
                                       "✅ Opened Snip Surface dialog (non-modal for viewport picking)",
                                       "❌ Snip surface dialog error: ");
    // Blending two surfaces, a rolling-ball blend and a variable-radius fillet all start from the
    // rolling ball, whose dialog holds the variable radius too.
    for (const char* handler : {"create_rolling_ball_blend", "create_blend_surfaces", "create_variable_radius_fillet"}) {
        // Each pass registers a separate command, so the three names stay individually callable
        // while opening the same dialog type with the same messages.
        register_dialog<RollingBallBlendDialog>(dispatcher, app, handler, "✅ Opened Rolling Ball Blend dialog",
                                                "❌ Rolling ball blend dialog error: ");
    }
    // No header named after this dialog is included here; its declaration arrives through one of
    // the headers above, so an include that looks unrelated may be needed for this call.
    register_dialog<ConstantRadiusFilletDialog>(dispatcher, app, "create_constant_radius_fillet",
                                                "✅ Opened Constant Radius Fillet dialog",
                                                "❌ Constant radius fillet dialog error: ");
}

} // namespace cut_and_blend_commands
