#pragma once

class ActionDispatcher;
class VellaroApplication;

// The commands that open the dialogs joining surfaces, exchanging their parameters and reshaping a
// surface towards its neighbours. Each dialog opens non-modal, so the user can pick in the view
// while it is open.
namespace continuity_commands {

void register_continuity_commands(ActionDispatcher& dispatcher, VellaroApplication& app);

} // namespace continuity_commands
