/*
 * Ties four command names to the dialogs that make curves from surfaces. Each registration goes
 * through the register_dialog template, whose handler builds a fresh dialog every time the command
 * runs and passes it to the application to open, together with its two log texts.
 */
#include "dialogs/surface_curves/surface_curve_commands.h"

#include "core/action_dispatcher.h"
#include "core/application.h"
#include "dialogs/surface_curves/intersection_curves_dialog.h"
#include "dialogs/surface_curves/iso_curves_dialog.h"
#include "dialogs/surface_curves/project_curve_dialog.h"
#include "dialogs/surface_curves/section_curves_dialog.h"

#include <memory>

namespace surface_curve_commands {

// The registered handlers capture the application by reference, so it must outlive them. The texts
// are captured as bare pointers, which holds because they are string literals.
void register_surface_curve_commands(ActionDispatcher& dispatcher, VellaroApplication& app)
{
    register_dialog<IsoCurvesDialog>(dispatcher, app, "create_iso_curves",
                                     "✅ Opened Iso-Curves dialog (non-modal for viewport picking)",
                                     "❌ Iso-curves dialog error: ");
    register_dialog<SectionCurvesDialog>(dispatcher, app, "create_section_curves",
                                         "✅ Opened Section Curves dialog (non-modal for viewport picking)",
                                         "❌ Section curves dialog error: ");
    register_dialog<IntersectionCurvesDialog>(dispatcher, app, "create_intersection_curves",
                                              "✅ Opened Intersection Curves dialog", "❌ Intersection curves dialog error: ");
    register_dialog<ProjectCurveDialog>(dispatcher, app, "project_curve", "✅ Project Curve dialog opened",
                                        "❌ Project curve dialog error: ");
}

} // namespace surface_curve_commands
