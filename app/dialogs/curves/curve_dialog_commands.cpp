/*
 * Binds command names to dialog types, so that running "create_line", for example, opens the line
 * dialog. register_curve_dialog_commands calls modal or non_modal once per dialog; each stores a
 * handler in the application that, when run, hands a dialog factory and two message texts to the
 * application's matching dialog runner. The handlers hold a reference to the application, which
 * must therefore outlive them.
 */
#include "dialogs/curves/curve_dialog_commands.h"

#include "core/application.h"
#include "dialogs/curves/cone_dialog.h"
#include "dialogs/curves/constrained_curve_fit_dialog.h"
#include "dialogs/curves/cube_dialog.h"
#include "dialogs/curves/curve_creation_dialogs.h"
#include "dialogs/curves/ellipse_dialog.h"
#include "dialogs/curves/free_form_curve_dialogs.h"

#include <memory>

namespace curve_dialog_commands {

namespace {

// No dialog is built here: each call of the returned function makes a new Dialog, so Dialog must
// derive from QDialog and be constructible from a VellaroApplication pointer.
template <typename Dialog>
VellaroApplication::DialogFactory factory(VellaroApplication& app)
{
    return [&app] { return std::unique_ptr<QDialog>(std::make_unique<Dialog>(&app)); };
}

template <typename Dialog>
void modal(VellaroApplication& app, const char* handler, const char* success, const char* failure_prefix)
{
    // The two texts are copied into std::string because the handler runs after this function has
    // returned. The command's Json argument is ignored.
    app.register_command(handler, [&app, success = std::string(success), failure = std::string(failure_prefix)](
                                      const Json&) {
        return app.run_modal_dialog(factory<Dialog>(app), {success, failure});
    });
}

template <typename Dialog>
void non_modal(VellaroApplication& app, const char* handler, const char* opened, const char* failure_prefix)
{
    app.register_command(handler, [&app, opened = std::string(opened), failure = std::string(failure_prefix)](
                                      const Json&) {
        return app.open_non_modal_dialog(factory<Dialog>(app), {opened, failure});
    });
}

} // namespace

void register_curve_dialog_commands(VellaroApplication& app)
{
    // Each failure text ends in a colon and a space because it is a prefix for the error detail.
    modal<CreateLineDialog>(app, "create_line", "✅ Created line via dialog", "❌ Line dialog error: ");
    modal<CreateCircleDialog>(app, "create_circle", "✅ Created circle via dialog", "❌ Circle dialog error: ");
    modal<CreateArcDialog>(app, "create_arc", "✅ Created arc via dialog (with arc detection fix)",
                           "❌ Arc dialog error: ");
    modal<EllipseDialog>(app, "create_ellipse", "✅ Created ellipse via dialog", "❌ Ellipse dialog error: ");
    modal<CreateConeDialog>(app, "create_cone", "✅ Created cone via dialog", "❌ Cone dialog error: ");
    modal<CreateCubeDialog>(app, "create_cube", "✅ Created cube via dialog", "❌ Cube dialog error: ");
    modal<CreateNURBSCurveDialog>(app, "create_nurbs", "✅ Created NURBS curve via dialog",
                                  "❌ NURBS dialog error: ");
    modal<CurveConstraintsFitDialog>(app, "create_constrained_curve", "✅ Created constrained curve via dialog",
                                     "❌ Constrained curve dialog error: ");
    non_modal<CreateBezierCurveDialog>(app, "create_bezier", "📐 Bezier curve dialog opened",
                                       "❌ Bezier dialog error: ");
    non_modal<CreateBSplineCurveDialog>(app, "create_bspline", "📐 B-spline curve dialog opened",
                                        "❌ B-spline dialog error: ");
}

} // namespace curve_dialog_commands
