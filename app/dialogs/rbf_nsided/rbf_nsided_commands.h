#pragma once

class ActionDispatcher;
class VellaroApplication;

namespace rbf_nsided_commands {

// Connects the RBF N-sided patch command to its dialog.
void register_rbf_nsided_commands(ActionDispatcher& dispatcher, VellaroApplication& app);

} // namespace rbf_nsided_commands
