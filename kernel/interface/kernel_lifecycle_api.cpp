// Start-up, shut-down, error texts, version, debug switch and the host surface kernel's exports.

#include "foundation/debug_output.h"
#include "interface/host_surface_kernel.h"
#include "interface/registry.h"
#include "interface/tolvane.h"

#include <iostream>

using orn_internal::g_kernel;
using orn_internal::runGuarded;
using orn_internal::runGuardedVoid;

TOLVANE_API int initialize_kernel(void)
{
    return runGuarded("Failed to initialize kernel", 0, [] {
        // The new kernel is made before the old one goes, so a failure keeps the old one.
        auto fresh = std::make_unique<orn_internal::HostSurfaceKernel>();
        g_kernel = std::move(fresh);
        return 1;
    });
}

TOLVANE_API void cleanup_kernel(void)
{
    runGuardedVoid("Failed to clean up kernel", [] { g_kernel.reset(); });
}

TOLVANE_API int get_last_error(char* buffer, int buffer_size)
{
    return runGuarded("get_last_error", -1,
                      [&] { return orn_internal::copyTextToBuffer(g_last_error, buffer, buffer_size); });
}

TOLVANE_API void set_last_error_message(const char* message)
{
    runGuardedVoid("set_last_error_message",
                   [&] { orn_internal::setLastErrorMessage(message != nullptr ? message : ""); });
}

TOLVANE_API const char* get_last_error_message(void)
{
    return runGuarded("get_last_error_message", "", [] { return g_last_error_message.c_str(); });
}

TOLVANE_API int get_version_info(char* buffer, int buffer_size)
{
    return runGuarded("get_version_info", -1, [&] {
        return orn_internal::copyTextToBuffer("Tolvane geometry kernel v1.0", buffer, buffer_size);
    });
}

TOLVANE_API void set_kernel_debug_output(int enabled)
{
    runGuardedVoid("set_kernel_debug_output", [&] { orn::foundation::setDebugOutputEnabled(enabled != 0); });
}

TOLVANE_API int get_kernel_debug_output(void)
{
    return runGuarded("get_kernel_debug_output", 0, [] { return orn::foundation::debugOutputEnabled() ? 1 : 0; });
}

TOLVANE_API int create_nurbs_surface(const HostPoint3D* control_points, int u_count, int v_count,
                                     const double* u_knots, int u_knot_count, const double* v_knots,
                                     int v_knot_count, int u_degree, int v_degree)
{
    return runGuarded("Error creating NURBS surface", -1, [&] {
        if (!g_kernel)
            return orn_internal::fail(-1, "Kernel not initialized");
        return g_kernel->createNURBSSurface(control_points, u_count, v_count, u_knots, u_knot_count, v_knots,
                                            v_knot_count, u_degree, v_degree);
    });
}

TOLVANE_API HostSurfaceData* get_surface_mesh(int surface_id, int resolution)
{
    return runGuarded("Error generating mesh", static_cast<HostSurfaceData*>(nullptr),
                      [&]() -> HostSurfaceData* {
                          if (!g_kernel) {
                              orn_internal::reportFailure("Kernel not initialized");
                              return nullptr;
                          }
                          return g_kernel->getSurfaceMesh(surface_id, resolution);
                      });
}

TOLVANE_API void free_surface_data(HostSurfaceData* data)
{
    // Records are plain allocations owned by the caller until now: releasing one needs no kernel.
    runGuardedVoid("free_surface_data", [&] { orn_internal::HostSurfaceKernel::freeSurfaceData(data); });
}

TOLVANE_API int get_kernel_surface_count(void)
{
    return runGuarded("get_kernel_surface_count", 0, [] { return g_kernel ? g_kernel->getSurfaceCount() : 0; });
}
