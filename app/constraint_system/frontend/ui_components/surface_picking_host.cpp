/*
 * Forwards surface picking and surface lookups to the application, which it holds by reference and
 * does not own.
 */
#include "constraint_system/frontend/ui_components/surface_picking_host.h"

#include "binding/safe_tolvane.h"
#include "core/application.h"

bool ApplicationPickingHost::start_surface_picking_mode(QObject* owner, std::function<void(int handle)> callback)
{
    application_.start_surface_picking_mode(owner, std::move(callback));
    return true;
}

void ApplicationPickingHost::stop_surface_picking_mode() { application_.stop_surface_picking_mode(); }

std::optional<ObjectInfo> ApplicationPickingHost::surface_info(int handle)
{
    // A missing kernel gives the same empty result as a handle without a description, so callers
    // need one check.
    return application_.safe_kernel ? application_.safe_kernel->get_surface_info(handle) : std::nullopt;
}
