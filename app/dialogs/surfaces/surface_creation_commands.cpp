#include "dialogs/surfaces/surface_creation_commands.h"

#include "core/application.h"
#include "dialogs/surfaces/control_net_dialogs.h"
#include "dialogs/surfaces/curve_dialogs.h"
#include "dialogs/surfaces/loft_ruled_dialogs.h"
#include "dialogs/surfaces/primitive_surface_dialogs.h"
#include "dialogs/surfaces/swept_surface_dialogs.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

namespace surface_dialogs {

namespace {

// A command that opens its dialog: modal, or non-modal so that curves can be picked in the view
// meanwhile.
template <typename Dialog>
void add_dialog_command(VellaroApplication& app, const std::string& handler, bool modal, const std::string& success,
                        const std::string& failure_prefix)
{
    app.register_command(handler, [&app, modal, success, failure_prefix](const Json&) {
        const auto make = [&app]() -> std::unique_ptr<QDialog> { return std::make_unique<Dialog>(&app); };
        const VellaroApplication::DialogTexts texts{success, failure_prefix};
        return modal ? app.run_modal_dialog(make, texts) : app.open_non_modal_dialog(make, texts);
    });
}

template <typename Dialog>
void add_modal(VellaroApplication& app, const std::string& handler, const std::string& success,
               const std::string& failure_prefix)
{
    add_dialog_command<Dialog>(app, handler, true, success, failure_prefix);
}

template <typename Dialog>
void add_non_modal(VellaroApplication& app, const std::string& handler, const std::string& opened,
                   const std::string& failure_prefix)
{
    add_dialog_command<Dialog>(app, handler, false, opened, failure_prefix);
}

} // namespace

void register_surface_creation_commands(VellaroApplication& app)
{
    add_modal<CreatePlaneDialog>(app, "create_plane", "✅ Created plane via dialog", "❌ Plane dialog error: ");
    add_modal<CreateSphereDialog>(app, "create_sphere", "✅ Created sphere via dialog", "❌ Sphere dialog error: ");
    add_modal<CreateCylinderDialog>(app, "create_cylinder", "✅ Created cylinder via dialog",
                                    "❌ Cylinder dialog error: ");
    add_modal<CreateTorusDialog>(app, "create_torus", "✅ Created torus via dialog", "❌ Torus dialog error: ");
    add_modal<CreateBezierDialog>(app, "create_bezier_surface", "✅ Created Bezier surface via dialog",
                                  "❌ Bezier surface dialog error: ");
    add_modal<CreateBSplineDialog>(app, "create_bspline_surface", "✅ Created B-spline surface via dialog",
                                   "❌ B-spline surface dialog error: ");
    add_modal<CreateBSplineDialog>(app, "create_nurbs_surface", "✅ Created NURBS surface via dialog",
                                   "❌ NURBS surface dialog error: ");
    const auto add_points_command = [&app](const std::string& handler, CurveThroughPointsDialog::Mode mode,
                                           const std::string& success, const std::string& failure_prefix) {
        app.register_command(handler, [&app, mode, success, failure_prefix](const Json&) {
            return app.run_modal_dialog([&app, mode] { return std::make_unique<CurveThroughPointsDialog>(mode, &app); },
                                        {success, failure_prefix});
        });
    };
    add_points_command("create_fit_points", CurveThroughPointsDialog::Mode::fit,
                       "✅ Fitted curve to points via approximation dialog", "❌ Fit points dialog error: ");
    add_points_command("create_through_points", CurveThroughPointsDialog::Mode::interpolate,
                       "✅ Created curve through points via interpolation dialog",
                       "❌ Interpolate points dialog error: ");
    add_non_modal<LoftSurfaceDialog>(app, "create_loft_surface", "✅ Loft surface dialog opened",
                                     "❌ Loft surface dialog error: ");
    add_non_modal<RuledSurfaceDialog>(app, "create_ruled_surface", "✅ Ruled surface dialog opened",
                                      "❌ Ruled surface dialog error: ");
    add_non_modal<SweepSurfaceDialog>(app, "sweep_surface", "✅ Sweep surface dialog opened",
                                      "❌ Sweep surface dialog error: ");
    add_non_modal<ExtrudeSurfaceDialog>(app, "create_extrude_surface", "✅ Extrude surface dialog opened",
                                        "❌ Extrude surface dialog error: ");
    add_non_modal<RevolveSurfaceDialog>(app, "create_revolve_surface", "✅ Revolve surface dialog opened",
                                        "❌ Revolve surface dialog error: ");
    add_non_modal<PipeSurfaceDialog>(app, "create_pipe_surface", "✅ Pipe surface dialog opened",
                                     "❌ Pipe surface dialog error: ");
}

} // namespace surface_dialogs
