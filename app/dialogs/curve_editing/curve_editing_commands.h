#pragma once

class VellaroApplication;

// The commands that open the curve editing dialogs (offset, extend, rebuild, simplify, reverse,
// fair, blend, join, split, trim and the curve information), each non-modal so that curves can
// be picked in the view while it is open.
namespace curve_editing_commands {

void register_curve_editing_commands(VellaroApplication& app);

} // namespace curve_editing_commands
