/*
 * Registers two commands that ignore their JSON argument and hand a dialog factory to the
 * application's modal runner, together with a success text and an error prefix. The dialog is
 * built by the factory, not at registration. The handlers capture the application by reference, so
 * they must not run after it is gone.
 */
#include "dialogs/point_interpolation/point_interpolation_commands.h"

#include "core/application.h"
#include "dialogs/point_interpolation/surface_constrained_dialog.h"
#include "dialogs/point_interpolation/surface_interpolate_dialog.h"

namespace point_interpolation {

void register_point_interpolation_commands(VellaroApplication& app)
{
    app.register_command("create_surface_interpolate_dialog", [&app](const Json&) {
        return app.run_modal_dialog([&app] { return create_surface_from_points_interpolate_dialog(&app); },
                                    {"✅ Created surface via interpolate dialog", "❌ Error opening interpolate dialog: "});
    });
    app.register_command("create_surface_constrained_dialog", [&app](const Json&) {
        return app.run_modal_dialog([&app] { return create_surface_from_points_constrained_dialog(&app); },
                                    {"✅ Created surface via constrained fit dialog",
                                     "❌ Error opening constrained fit dialog: "});
    });
}

} // namespace point_interpolation
