#pragma once

#include "support/json.h"
#include "support/named_logger.h"

#include <string>
#include <vector>

// The loggers of the front-end modules and the notation their lines share.
namespace constraint_system::frontend {

inline const NamedLogger manager_log("constraint_system.frontend.surface_constraint_manager");
inline const NamedLogger input_log("constraint_system.frontend.surface_constraint_input");
inline const NamedLogger creator_log("constraint_system.frontend.enhanced_surface_creator");

// "[40001, 40002]".
std::string handle_list_text(const std::vector<int>& handles);

} // namespace constraint_system::frontend
