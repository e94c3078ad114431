#include "boundary_visualization_tool/boundary_visualization_tool.h"

#include "boundary_visualization_tool/boundary_visualization_dialog.h"
#include "core/application.h"

bool show_boundary_visualization_tool(VellaroApplication& application)
{
    auto* dialog = new BoundaryVisualizationDialog(&application);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    application._active_dialogs.emplace_back(dialog);
    dialog->show();
    return true;
}
