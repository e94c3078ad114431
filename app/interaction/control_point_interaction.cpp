#include "interaction/control_point_interaction.h"

#include "core/debug_config.h"

ControlPointInteractionManager::ControlPointInteractionManager(EnhancedVTKWidget* widget, SafeTolvane* binding,
                                                               EntityLifecycleManager* registry)
    : vtk_widget(widget)
    , kernel(binding)
    , entity_manager(registry)
{
    debug_config::debug_print("control_point", "🎯 ControlPointInteractionManager ready");
}
