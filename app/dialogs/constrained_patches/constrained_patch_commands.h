#pragma once

class ActionDispatcher;
class VellaroApplication;

// The commands that open the patch dialogs whose boundaries meet their neighbours. Each dialog
// opens non-modal, so curves and surfaces can be picked in the view while it is open.
namespace constrained_patch_commands {

void register_constrained_patch_commands(ActionDispatcher& dispatcher, VellaroApplication& app);

} // namespace constrained_patch_commands
