#include "entities/entity_lifecycle_manager.h"

#include "core/debug_config.h"
#include "entities/vtk_geometry_factory.h"

using debug_config::debug_print;
using debug_config::debug_success;

EntityLifecycleManager::EntityLifecycleManager(SafeTolvane* kernel)
    : kernel_interface(kernel)
    , safe_kernel(kernel)
{
    debug_success("kernel", "EntityLifecycleManager initialized with SafeTolvane");
}

EntityLifecycleManager::~EntityLifecycleManager() = default;

void EntityLifecycleManager::set_main_app(VellaroApplication* application)
{
    main_app = application;
    debug_success("geometry", "EntityLifecycleManager linked to main app: VellaroApplication");
}

void EntityLifecycleManager::setup_vtk_integration(vtkRenderer* renderer, EnhancedVTKWidget* widget)
{
    debug_print("geometry", "🔧 Setting up VTK integration: renderer", renderer != nullptr, "widget",
                widget != nullptr);
    vtk_renderer = renderer;
    vtk_widget = widget;
    vtk_geometry_factory = std::make_unique<VTKGeometryFactory>(safe_kernel);
    debug_success("geometry", "VTK integration ready");
}

std::size_t EntityLifecycleManager::clear_all_entities()
{
    const std::size_t count = entities.size();
    entities.clear();
    emit entities_cleared();
    return count;
}
