/*
 * Binds seven command names to the dialogs they open. Each handler ignores its JSON argument and
 * hands the application a factory, so a dialog is built when the command runs and not at
 * registration. The reverse dialog alone takes an extra argument, a callback that enters its
 * result in the entity registry and logs it.
 */
#include "dialogs/surface_edit/surface_edit_commands.h"

#include "core/application.h"
#include "dialogs/surface_edit/boundary_curves_dialog.h"
#include "dialogs/surface_edit/fair_surface_dialog.h"
#include "dialogs/surface_edit/offset_surface_dialog.h"
#include "dialogs/surface_edit/rebuild_surface_dialog.h"
#include "dialogs/surface_edit/reverse_surface_dialog.h"
#include "dialogs/surface_edit/simplify_surface_dialog.h"
#include "dialogs/surface_edit/surface_extension_dialog.h"
#include "entities/entity_lifecycle_manager.h"

#include <memory>
#include <string>

namespace surface_edit_commands {

namespace {

// The extra arguments are taken by value and copied into both lambdas, because the handler runs
// long after this call has returned. The application is held by reference and must outlive the
// registered commands.
template <typename Dialog, typename... Arguments>
void register_dialog(VellaroApplication& application, const std::string& handler, const std::string& label,
                     Arguments... arguments)
{
    application.register_command(handler, [&application, label, arguments...](const Json&) {
        return application.open_non_modal_dialog(
            [&application, arguments...] { return std::make_unique<Dialog>(&application, arguments...); },
            {"📋 " + label + " dialog opened", "❌ " + label + " dialog error: "});
    });
}

// Adds a reversed surface to the model under the name the dialog gives it.
bool register_reversed_surface(VellaroApplication& application, const Json& record)
{
    // The record must hold "handle" and "original_handle" as integers and "direction" as a string,
    // since at() throws on a missing key. The result is false when there is no registry or it
    // refuses the handle, and the success line is logged only after the surface has been taken.
    EntityLifecycleManager* registry = application.entity_lifecycle_manager.get();
    const int handle = record.at("handle").get<int>();
    if (registry == nullptr || !registry->on_entity_created(handle)) {
        return false;
    }
    application.log_message("✅ Surface " + std::to_string(record.at("original_handle").get<int>()) + " reversed in " +
                            record.at("direction").get<std::string>() + " → new surface " + std::to_string(handle));
    return true;
}

} // namespace

void register_surface_edit_commands(VellaroApplication& application)
{
    register_dialog<OffsetSurfaceDialog>(application, "offset_surface", "Offset surface");
    register_dialog<SurfaceExtensionDialog>(application, "extend_surface", "Surface extension");
    register_dialog<BoundaryCurvesDialog>(application, "extract_boundary_curves", "Boundary curves");
    register_dialog<RebuildSurfaceDialog>(application, "rebuild_surface", "Rebuild surface");
    register_dialog<FairSurfaceDialog>(application, "fair_surface", "Fair surface");
    register_dialog<SimplifySurfaceDialog>(application, "simplify_surface", "Simplify surface");
    // Naming the callback type makes the template deduce ResultCallback rather than the lambda's
    // own type, so the stored copy is what the dialog's constructor expects.
    const ReverseSurfaceDialog::ResultCallback on_reversed = [&application](const Json& record) {
        return register_reversed_surface(application, record);
    };
    register_dialog<ReverseSurfaceDialog>(application, "reverse_surface", "Reverse surface", on_reversed);
}

} // namespace surface_edit_commands
