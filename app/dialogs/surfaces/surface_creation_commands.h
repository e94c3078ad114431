#pragma once

class VellaroApplication;

namespace surface_dialogs {

// Connects the surface creation commands (planes to pipes, curves through points) to their dialogs.
void register_surface_creation_commands(VellaroApplication& app);

} // namespace surface_dialogs
