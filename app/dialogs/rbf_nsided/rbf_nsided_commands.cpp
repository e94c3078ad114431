/*
 * Binds the command create_rbf_nsided_patch to a handler that gives the application a factory for
 * the dialog and runs it modally; app is captured by reference and must outlive the registered
 * handler.
 */
#include "dialogs/rbf_nsided/rbf_nsided_commands.h"

#include "core/action_dispatcher.h"
#include "core/application.h"
#include "dialogs/rbf_nsided/rbf_nsided_patch_dialog.h"

#include <memory>

namespace rbf_nsided_commands {

void register_rbf_nsided_commands(ActionDispatcher& dispatcher, VellaroApplication& app)
{
    dispatcher.register_handler("create_rbf_nsided_patch", [&app](const Json&) {
        return app.run_modal_dialog([&app] { return std::make_unique<RBFNSidedPatchDialog>(&app); },
                                    {"✅ RBF N-sided patch created", "❌ RBF N-sided patch dialog error: "});
    });
}

} // namespace rbf_nsided_commands
