#include "gui/right_panel_integration.h"

RightPanelIntegration::RightPanelIntegration(QObject* parent)
    : QObject(parent)
{
}

void RightPanelIntegration::connect_selection_system(SelectionCallback callback)
{
    selection_callback = std::move(callback);
}

void RightPanelIntegration::connect_entity_manager(EntityLifecycleManager* manager)
{
    entity_manager = manager;
}

void RightPanelIntegration::connect_safe_kernel(SafeTolvane* kernel)
{
    safe_kernel = kernel;
}
