#pragma once

class VellaroApplication;

// The Tools commands of the diagnostics: the two kernel reports, the kernel test suite, the
// constraint test dialog, Preferences and Customize Interface; and the forms that the Measure
// commands and the Performance Monitor open.
namespace diagnostics {

void register_diagnostics_commands(VellaroApplication& app);

// Tools > Test Native Kernel Connection and Tools > Test Control Points.
bool test_kernel_connection(VellaroApplication& app);
bool test_control_points(VellaroApplication& app);

} // namespace diagnostics
