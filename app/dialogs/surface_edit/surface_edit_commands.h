#pragma once

class VellaroApplication;

namespace surface_edit_commands {

// Makes the offset, extension, boundary-curve, rebuild, fair, simplify and reverse commands open their dialogs.
void register_surface_edit_commands(VellaroApplication& application);

} // namespace surface_edit_commands
