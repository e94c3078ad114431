#pragma once

#include "gui/viewport_control_point_drag.h"

class EntityLifecycleManager;
class SafeTolvane;

// Writes control points dragged in the view to the kernel (a surface's point k of the record is
// grid point (k div v_count, k mod v_count)), then has the registry redraw each entity from the
// kernel, so that the display ends up showing the model whether or not the kernel took every point.
// False when any point could not be written.
bool commit_control_point_moves(SafeTolvane& kernel, EntityLifecycleManager& registry,
                                const ViewportControlPointDrag::Moves& moves);
