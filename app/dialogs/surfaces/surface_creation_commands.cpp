/*
 * Binds surface creation command names to the dialogs that carry them out. A constant table pairs
 * a handler name with a dialog maker, a modal flag and two texts, and
 * register_surface_creation_commands walks it once, registering one handler per row. A handler
 * does not build its dialog itself: it hands a maker and the texts to the application, through the
 * modal or the non-modal entry point. A new command of either kind therefore needs only a new row.
 */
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

using DialogMaker = std::unique_ptr<QDialog> (*)(VellaroApplication& app);

template <typename Dialog>
std::unique_ptr<QDialog> make(VellaroApplication& app)
{
    return std::make_unique<Dialog>(&app);
}

// The mode is a template argument because DialogMaker is a plain function pointer and cannot carry
// captured state; each mode gives a separate function whose address fits in the table.
template <CurveThroughPointsDialog::Mode mode>
std::unique_ptr<QDialog> make_points_dialog(VellaroApplication& app)
{
    return std::make_unique<CurveThroughPointsDialog>(mode, &app);
}

// A command and its dialog. Modal dialogs run to their end; the others stay open beside the view,
// so that curves can be picked in it meanwhile.
struct DialogCommand {
    const char* handler;
    bool modal;
    DialogMaker make_dialog;
    // For a modal row the text speaks of a finished creation; for a non-modal row it can only say
    // that the dialog opened, since the surface is made later, from inside the dialog.
    const char* success;
    const char* failure_prefix;
};

// Rows may share a dialog: create_bspline_surface and create_nurbs_surface both open
// CreateBSplineDialog and differ only in their texts.
constexpr DialogCommand dialog_commands[] = {
    {"create_plane", true, &make<CreatePlaneDialog>, "✅ Created plane via dialog", "❌ Plane dialog error: "},
    {"create_sphere", true, &make<CreateSphereDialog>, "✅ Created sphere via dialog", "❌ Sphere dialog error: "},
    {"create_cylinder", true, &make<CreateCylinderDialog>, "✅ Created cylinder via dialog",
     "❌ Cylinder dialog error: "},
    {"create_torus", true, &make<CreateTorusDialog>, "✅ Created torus via dialog", "❌ Torus dialog error: "},
    {"create_bezier_surface", true, &make<CreateBezierDialog>, "✅ Created Bezier surface via dialog",
     "❌ Bezier surface dialog error: "},
    {"create_bspline_surface", true, &make<CreateBSplineDialog>, "✅ Created B-spline surface via dialog",
     "❌ B-spline surface dialog error: "},
    {"create_nurbs_surface", true, &make<CreateBSplineDialog>, "✅ Created NURBS surface via dialog",
     "❌ NURBS surface dialog error: "},
    {"create_fit_points", true, &make_points_dialog<CurveThroughPointsDialog::Mode::fit>,
     "✅ Fitted curve to points via approximation dialog", "❌ Fit points dialog error: "},
    {"create_through_points", true, &make_points_dialog<CurveThroughPointsDialog::Mode::interpolate>,
     "✅ Created curve through points via interpolation dialog", "❌ Interpolate points dialog error: "},
    {"create_loft_surface", false, &make<LoftSurfaceDialog>, "✅ Loft surface dialog opened",
     "❌ Loft surface dialog error: "},
    {"create_ruled_surface", false, &make<RuledSurfaceDialog>, "✅ Ruled surface dialog opened",
     "❌ Ruled surface dialog error: "},
    {"sweep_surface", false, &make<SweepSurfaceDialog>, "✅ Sweep surface dialog opened",
     "❌ Sweep surface dialog error: "},
    {"create_extrude_surface", false, &make<ExtrudeSurfaceDialog>, "✅ Extrude surface dialog opened",
     "❌ Extrude surface dialog error: "},
    {"create_revolve_surface", false, &make<RevolveSurfaceDialog>, "✅ Revolve surface dialog opened",
     "❌ Revolve surface dialog error: "},
    {"create_pipe_surface", false, &make<PipeSurfaceDialog>, "✅ Pipe surface dialog opened",
     "❌ Pipe surface dialog error: "},
};

} // namespace

void register_surface_creation_commands(VellaroApplication& app)
{
    for (const DialogCommand& command : dialog_commands) {
        // The row is captured by value and its texts are string literals, so the stored handler
        // does not depend on the loop variable. The application is captured by reference and must
        // outlive the handler. The command's Json argument is ignored, because the input comes
        // from the dialog.
        app.register_command(command.handler, [&app, command](const Json&) {
            const auto make_dialog = [&app, command] { return command.make_dialog(app); };
            const VellaroApplication::DialogTexts texts{command.success, command.failure_prefix};
            return command.modal ? app.run_modal_dialog(make_dialog, texts)
                                 : app.open_non_modal_dialog(make_dialog, texts);
        });
    }
}

} // namespace surface_dialogs
