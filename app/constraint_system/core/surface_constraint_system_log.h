#pragma once

#include "support/named_logger.h"

namespace constraint_system {

// The constraint system's logger, shared by the files of SurfaceConstraintSystem.
inline const NamedLogger system_log("constraint_system.core.surface_constraint_system");

} // namespace constraint_system
