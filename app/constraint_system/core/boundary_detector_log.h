#pragma once

#include "support/named_logger.h"

namespace constraint_system {

// The detector module's logger, shared by the files of the detector.
inline const NamedLogger detector_log("constraint_system.core.boundary_detector");

} // namespace constraint_system
