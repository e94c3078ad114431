#pragma once

class VellaroApplication;

// The commands that open the interpolation and constrained-fit dialogs, each run modally.
namespace point_interpolation {

void register_point_interpolation_commands(VellaroApplication& app);

} // namespace point_interpolation
