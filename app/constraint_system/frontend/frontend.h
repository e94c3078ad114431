#pragma once

// The constraint system's front end: the constraint manager, the surface-based constraint input
// and the constrained surface creator, offered again under the top namespace.
#include "constraint_system/frontend/enhanced_surface_creator.h"
#include "constraint_system/frontend/surface_constraint_input.h"
#include "constraint_system/frontend/surface_constraint_manager.h"

namespace constraint_system {

using frontend::EnhancedSurfaceCreator;
using frontend::SurfaceConstraintInput;
using frontend::SurfaceConstraintManager;

} // namespace constraint_system
