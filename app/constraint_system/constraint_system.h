#pragma once

// The G1/G2 surface constraint system: detects which boundaries of neighbouring surfaces meet a
// target surface's boundaries, extracts tangent and curvature targets along them, and applies them
// to Coons, Gordon, N-sided and B-spline surfaces (SurfaceConstraintSystem) by moving control points. Every name lives in namespace constraint_system; the data types come from
// support/constraint_types.h.
#include "constraint_system/core/core.h"
#include "support/constraint_types.h"
#include "constraint_system/frontend/frontend.h"

namespace constraint_system {

inline constexpr const char* version = "1.0.0";

} // namespace constraint_system
