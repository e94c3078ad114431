#include "dialogs/surface_edits/surface_edit_commands.h"

#include "core/action_dispatcher.h"
#include "core/application.h"
#include "dialogs/surface_edits/snip_surface_dialog.h"
#include "dialogs/surface_edits/split_surface_dialog.h"
#include "dialogs/surface_edits/trim_surface_dialog.h"

#include <memory>

namespace surface_edit_commands {

namespace {

template <typename Dialog>
void register_dialog(ActionDispatcher& dispatcher, VellaroApplication& app, const char* handler,
                     const char* success, const char* failure_prefix)
{
    dispatcher.register_handler(handler, [&app, success, failure_prefix](const Json&) {
        return app.open_non_modal_dialog([&app] { return std::make_unique<Dialog>(&app); },
                                         {success, failure_prefix});
    });
}

} // namespace

void register_surface_edit_commands(ActionDispatcher& dispatcher, VellaroApplication& app)
{
    register_dialog<SplitSurfaceDialog>(dispatcher, app, "split_surface",
                                        "✅ Opened Split Surface dialog (non-modal for viewport picking)",
                                        "❌ Split surface dialog error: ");
    register_dialog<TrimSurfaceDialog>(dispatcher, app, "trim_surface",
                                       "✅ Opened Trim Surface dialog (non-modal for viewport picking)",
                                       "❌ Trim surface dialog error: ");
    register_dialog<SnipSurfaceDialog>(dispatcher, app, "snip_surface",
                                       "✅ Opened Snip Surface dialog (non-modal for viewport picking)",
                                       "❌ Snip surface dialog error: ");
}

} // namespace surface_edit_commands
