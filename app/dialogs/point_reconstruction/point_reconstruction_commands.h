#pragma once

class VellaroApplication;

// The commands that open the point-fitting dialog and the point-cloud reconstruction dialog, both
// modal.
namespace point_reconstruction_commands {

void register_point_reconstruction_commands(VellaroApplication& app);

} // namespace point_reconstruction_commands
