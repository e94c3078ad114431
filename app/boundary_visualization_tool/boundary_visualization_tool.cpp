#include "boundary_visualization_tool/boundary_visualization_tool.h"

#include "boundary_visualization_tool/boundary_visualization_dialog.h"
#include "core/application.h"

QDialog* open_boundary_visualization_tool(VellaroApplication& application)
{
    auto* dialog = new BoundaryVisualizationDialog(application);
    application._active_dialogs.emplace_back(dialog);
    return dialog;
}
