#pragma once

#include "core/json.h"

#include <vtkSmartPointer.h>

class vtkActor;

// Control structures for callers that hold a record's point list rather than the record: a thin
// layer over the display factory's control-point overlays. A list that is not a list of points
// gives no actor.
namespace entity_actors {

// The control polygon through the points.
vtkSmartPointer<vtkActor> polyline_actor(const Json& points);

// Lines of a control net stored U index outer (point (i, j) at i * v_count + j).
vtkSmartPointer<vtkActor> net_actor(const Json& control_points, int u_count, int v_count);

} // namespace entity_actors
