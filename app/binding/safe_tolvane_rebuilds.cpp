// The kernel's long rebuilds, each run under the caller's progress callback so that a dialog can
// show their progress and stop them.
#include "binding/binding_support.h"
#include "binding/safe_tolvane.h"

using binding_support::joined;
using binding_support::query;

int SafeTolvane::rebuild_surface_with_control_points_with_progress(int surface_handle, int u_count, int v_count,
                                                                   int u_degree, int v_degree,
                                                                   tolvane_progress_callback progress, void* user)
{
    const KernelApi* api = api_with({"rebuild_surface_with_control_points_with_progress"});
    if (api == nullptr) {
        return 0;
    }
    return query<int>("surface", joined("Error rebuilding surface ", surface_handle, ": "), [&] {
        return api->rebuild_surface_with_control_points_with_progress(surface_handle, u_count, v_count, u_degree,
                                                                      v_degree, progress, user);
    });
}

int SafeTolvane::rebuild_surface_from_handle_with_progress(int surface_handle, double position_tolerance,
                                                           double angle_tolerance, int u_degree, int v_degree,
                                                           tolvane_progress_callback progress, void* user)
{
    const KernelApi* api = api_with({"rebuild_surface_from_handle_with_progress"});
    if (api == nullptr) {
        return 0;
    }
    return query<int>("surface", joined("Error rebuilding surface ", surface_handle, " to tolerance: "), [&] {
        return api->rebuild_surface_from_handle_with_progress(surface_handle, position_tolerance, angle_tolerance,
                                                              u_degree, v_degree, progress, user);
    });
}
