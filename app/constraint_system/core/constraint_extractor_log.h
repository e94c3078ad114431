#pragma once

#include "support/named_logger.h"

namespace constraint_system {

// The extractor module's logger, shared by the files of the extractor.
inline const NamedLogger extractor_log("constraint_system.core.constraint_extractor");

} // namespace constraint_system
