/*
 * Answers whether the constraint step widgets can be used, and creates the boundary dialog either
 * for the caller to show, filed with the application, or run modally and destroyed on return.
 */
#include "boundary_visualization_tool/boundary_visualization_tool.h"

#include "boundary_visualization_tool/boundary_visualization_dialog.h"
#include "boundary_visualization_tool/step_widgets.h"
#include "core/application.h"

#include <memory>

bool constraint_widgets_available()
{
    const step_widgets::Offer& offer = step_widgets::offered();
    const bool available = offer.configuration && offer.optimization && offer.results;
    // A function-local static is initialised once, so the outcome is logged on the first call
    // only, while the flag itself is worked out afresh each time.
    static const bool logged = [&] {
        if (available) {
            boundary_tool_log.info("✅ Advanced constraint widgets loaded successfully");
        } else {
            boundary_tool_log.warning("⚠️ Constraint widgets not available: switched off for this session");
            boundary_tool_log.info("Using fallback constraint UI implementations");
        }
        return true;
    }();
    (void)logged;
    return available;
}

QDialog* open_boundary_visualization_tool(VellaroApplication& application)
{
    auto* dialog = new BoundaryVisualizationDialog(application);
    application._active_dialogs.emplace_back(dialog);
    return dialog;
}

int show_boundary_visualization_dialog(VellaroApplication* cad_app)
{
    // The unique_ptr owns the dialog, so it is destroyed once exec has returned its code.
    const auto dialog = cad_app != nullptr ? std::make_unique<BoundaryVisualizationDialog>(*cad_app)
                                           : std::make_unique<BoundaryVisualizationDialog>();
    return dialog->exec();
}
