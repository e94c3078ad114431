// Installs the command families of every dialog and tool on the application.
#include "core/command_families.h"

#include "boundary_visualization_tool/boundary_visualization_tool.h"
#include "core/analysis_tools.h"
#include "core/application.h"
#include "diagnostics/diagnostics_commands.h"
#include "dialogs/constrained_patches/constrained_patch_commands.h"
#include "dialogs/continuity/continuity_commands.h"
#include "dialogs/curve_editing/curve_editing_commands.h"
#include "dialogs/curves/curve_dialog_commands.h"
#include "dialogs/cut_and_blend/cut_and_blend_commands.h"
#include "dialogs/network_surfaces/network_surface_commands.h"
#include "dialogs/point_interpolation/point_interpolation_commands.h"
#include "dialogs/point_reconstruction/point_reconstruction_commands.h"
#include "dialogs/rbf_nsided/rbf_nsided_commands.h"
#include "dialogs/surface_curves/surface_curve_commands.h"
#include "dialogs/surface_edit/surface_edit_commands.h"
#include "dialogs/surfaces/surface_creation_commands.h"

// Calls each family's own registration function once, in the order listed and without conditions.
// Nothing is caught here, so an exception from one family leaves those after it unregistered. A
// new family needs both its include above and a call here. Families that are given the dispatcher
// take it before the application; the others receive the application alone.
void install_command_families(VellaroApplication& app, ActionDispatcher& dispatcher)
{
    // The boundary tool is the exception in this list: it is registered by name with the analysis
    // tools. Only the address of its opening function is passed, so no dialog is created at this
    // point.
    analysis_tools::register_tool("BoundaryVisualizationDialog", &open_boundary_visualization_tool);
    surface_edit_commands::register_surface_edit_commands(app);
    curve_dialog_commands::register_curve_dialog_commands(app);
    surface_curve_commands::register_surface_curve_commands(dispatcher, app);
    surface_dialogs::register_surface_creation_commands(app);
    curve_editing_commands::register_curve_editing_commands(app);
    diagnostics::register_diagnostics_commands(app);
    network_surface_commands::register_network_surface_commands(dispatcher, app);
    continuity_commands::register_continuity_commands(dispatcher, app);
    cut_and_blend_commands::register_cut_and_blend_commands(dispatcher, app);
    point_reconstruction_commands::register_point_reconstruction_commands(app);
    point_interpolation::register_point_interpolation_commands(app);
    constrained_patch_commands::register_constrained_patch_commands(dispatcher, app);
    rbf_nsided_commands::register_rbf_nsided_commands(dispatcher, app);
}
