#pragma once

#include "gui/viewport_control_point_drag.h"

class EntityLifecycleManager;
class SafeTolvane;

// What became of a drag's moves: the ones the kernel took and the ones it refused (or that named
// an entity the registry no longer holds).
struct ControlPointCommit {
    ViewportControlPointDrag::Moves accepted;
    ViewportControlPointDrag::Moves refused;
};

// Writes control points dragged in the view to the kernel (a surface's point k of the record is
// grid point (k div v_count, k mod v_count)). An entity of which the kernel took a point is re-read
// and redrawn from the kernel; one of which it took none is only redrawn from its unchanged record,
// so the display shows the model either way and only real changes are announced.
ControlPointCommit commit_control_point_moves(SafeTolvane& kernel, EntityLifecycleManager& registry,
                                              const ViewportControlPointDrag::Moves& moves);
