#pragma once

class ActionDispatcher;
class VellaroApplication;

// The commands that open the dialogs cutting surfaces (split, snip and trim) and rounding the edge
// between two (rolling-ball blend, constant-radius fillet). Each dialog opens non-modal, so the
// user can pick in the view while it is open.
namespace cut_and_blend_commands {

void register_cut_and_blend_commands(ActionDispatcher& dispatcher, VellaroApplication& app);

} // namespace cut_and_blend_commands
