#pragma once

#include "core/json.h"

#include <Eigen/Core>

#include <QObject>

class EnhancedVTKWidget;
class EntityLifecycleManager;
class SafeTolvane;

// Picking and dragging of control points in the viewport. This build has no control-point
// display yet, so nothing can be picked and no signal fires.
class ControlPointInteractionManager : public QObject {
    Q_OBJECT

public:
    ControlPointInteractionManager(EnhancedVTKWidget* vtk_widget, SafeTolvane* kernel,
                                   EntityLifecycleManager* entity_manager);

    EnhancedVTKWidget* vtk_widget;
    SafeTolvane* kernel;
    EntityLifecycleManager* entity_manager;

signals:
    void control_points_selected(const Json& selection);
    void control_point_moved(int entity_handle, int control_point_index, const Eigen::Vector3d& position);
    void control_points_batch_moved(const Json& moves);
};
