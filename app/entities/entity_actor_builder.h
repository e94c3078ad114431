#pragma once

#include "core/json.h"

#include <vtkSmartPointer.h>

#include <vector>

class vtkActor;

// Control structures drawn from an entity record's control points (never from placeholders: a
// list that is not a list of points gives no actor).
namespace entity_actors {

using ActorList = std::vector<vtkSmartPointer<vtkActor>>;

// One sphere per control point, in the record's order.
ActorList control_point_spheres(const Json& control_points, double radius);

// Polyline through the points (a curve's control polygon).
vtkSmartPointer<vtkActor> polyline_actor(const Json& points);

// Lines of a control net stored U index outer (point (i, j) at i * v_count + j).
vtkSmartPointer<vtkActor> net_actor(const Json& control_points, int u_count, int v_count);

} // namespace entity_actors
