/*
 * Binds command names to the dialogs that split, trim, snip and blend surfaces. Each registration
 * goes through the register_dialog template shared with the surface-curve commands, which receives
 * the dialog type, the command name, the text for a successful opening and the prefix for an
 * error. The dispatcher and the application are passed through to it.
 */
#include "dialogs/surface_edits/surface_edit_commands.h"

#include "dialogs/surface_curves/surface_curve_commands.h"
#include "dialogs/surface_edits/rolling_ball_blend_dialog.h"
#include "dialogs/surface_edits/snip_surface_dialog.h"
#include "dialogs/surface_edits/split_surface_dialog.h"
#include "dialogs/surface_edits/trim_surface_dialog.h"

namespace surface_edit_commands {

using surface_curve_commands::register_dialog;

void register_surface_edit_commands(ActionDispatcher& dispatcher, VellaroApplication& app)
{
    // The template argument alone decides which dialog a name opens, so the name and both messages
    // have to be kept in step with it by hand.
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
    // rolling ball; the variable radius is not offered yet.
    for (const char* handler : {"create_rolling_ball_blend", "create_blend_surfaces", "create_variable_radius_fillet"}) {
        register_dialog<RollingBallBlendDialog>(dispatcher, app, handler, "✅ Opened Rolling Ball Blend dialog",
                                                "❌ Rolling ball blend dialog error: ");
    }
    register_dialog<ConstantRadiusFilletDialog>(dispatcher, app, "create_constant_radius_fillet",
                                                "✅ Opened Constant Radius Fillet dialog",
                                                "❌ Constant radius fillet dialog error: ");
}

} // namespace surface_edit_commands
