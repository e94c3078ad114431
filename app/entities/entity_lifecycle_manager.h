#pragma once

#include "core/cad_entities.h"
#include "core/json.h"

#include <QObject>

#include <map>
#include <memory>
#include <string>

class ControlPointInteractionManager;
class EnhancedVTKWidget;
class SafeTolvane;
class VellaroApplication;
class VTKGeometryFactory;
class vtkRenderer;

// The central registry of entities keyed by kernel handle, and the signals that keep the view
// and the panels in step with it.
class EntityLifecycleManager : public QObject {
    Q_OBJECT

public:
    explicit EntityLifecycleManager(SafeTolvane* safe_kernel);
    ~EntityLifecycleManager() override;

    void set_main_app(VellaroApplication* application);
    void setup_vtk_integration(vtkRenderer* renderer, EnhancedVTKWidget* widget);
    // Forgets every entity and announces `entities_cleared`; returns how many there were.
    std::size_t clear_all_entities();

    SafeTolvane* kernel_interface;
    SafeTolvane* safe_kernel;
    std::map<int, VellaroSafeEntity> entities;
    vtkRenderer* vtk_renderer = nullptr;
    EnhancedVTKWidget* vtk_widget = nullptr;
    std::unique_ptr<VTKGeometryFactory> vtk_geometry_factory;
    VellaroApplication* main_app = nullptr;
    ControlPointInteractionManager* control_point_interaction = nullptr;

signals:
    void entity_registered(int handle, const std::string& entity_type);
    void entity_deleted(int handle);
    void entities_cleared();
    void properties_updated(int handle, const Json& properties);
    void viewport_refresh_required();
    void entity_browser_update_required();
    void control_points_updated(int handle, bool visible);
};
