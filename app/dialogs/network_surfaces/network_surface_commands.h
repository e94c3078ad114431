#pragma once

class ActionDispatcher;
class VellaroApplication;

// The commands that open the dialogs filling curve networks and boundary loops with surfaces.
// Each dialog opens non-modal, so the user can pick curves in the view while it is open.
namespace network_surface_commands {

void register_network_surface_commands(ActionDispatcher& dispatcher, VellaroApplication& app);

} // namespace network_surface_commands
