#include "interaction/entity_transformation_manager.h"

#include "core/debug_config.h"

EntityTransformationManager::EntityTransformationManager(EnhancedVTKWidget* widget, SafeTolvane* binding,
                                                         EntityLifecycleManager* registry)
    : vtk_widget(widget)
    , kernel(binding)
    , entity_manager(registry)
{
}

void EntityTransformationManager::set_transformation_mode(const std::optional<std::string>& mode)
{
    transformation_mode = mode;
    debug_config::debug_print("transformation", "🔧 Transformation mode:", mode.value_or("none"));
}

void EntityTransformationManager::clear_selection()
{
    selected_entities.clear();
    emit selection_changed(0);
}

void EntityTransformationManager::cancel_transformation()
{
    // Nothing moves before a drag begins, so there is nothing to restore.
    is_transforming = false;
}
