#pragma once

class ActionDispatcher;
class VellaroApplication;

// The commands that open the dialogs cutting surfaces (split, snip and trim) and rounding the edge
// between two (rolling-ball blend, constant-radius fillet). Each dialog opens non-modal, so the
// user can pick in the view while it is open.
namespace surface_edit_commands {

void register_surface_edit_commands(ActionDispatcher& dispatcher, VellaroApplication& app);

} // namespace surface_edit_commands
