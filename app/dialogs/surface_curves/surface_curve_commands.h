#pragma once

class ActionDispatcher;
class VellaroApplication;

// The commands that open the dialogs making curves from surfaces: iso-curves, section curves,
// intersection curves and projected curves. Each dialog opens non-modal, so the user can pick in
// the view while it is open.
namespace surface_curve_commands {

void register_surface_curve_commands(ActionDispatcher& dispatcher, VellaroApplication& app);

} // namespace surface_curve_commands
