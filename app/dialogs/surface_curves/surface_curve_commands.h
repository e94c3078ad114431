#pragma once

#include "core/action_dispatcher.h"
#include "core/application.h"

#include <memory>

// The commands that open the dialogs making curves from surfaces: iso-curves, section curves,
// intersection curves and projected curves. Each dialog opens non-modal, so the user can pick in
// the view while it is open.
namespace surface_curve_commands {

void register_surface_curve_commands(ActionDispatcher& dispatcher, VellaroApplication& app);

// Registers `handler` to open a new `Dialog` of the application non-modal, logging `success`, or
// `failure_prefix` with the error when the dialog cannot be made.
template <typename Dialog>
void register_dialog(ActionDispatcher& dispatcher, VellaroApplication& app, const char* handler,
                     const char* success, const char* failure_prefix)
{
    dispatcher.register_handler(handler, [&app, success, failure_prefix](const Json&) {
        return app.open_non_modal_dialog([&app] { return std::make_unique<Dialog>(&app); },
                                         {success, failure_prefix});
    });
}

} // namespace surface_curve_commands
