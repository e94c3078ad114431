// Start-up, shut-down, error texts, version, debug switch and the host surface kernel's exports.

#include "foundation/debug_output.h"
#include "interface/registry.h"
#include "interface/tolvane.h"
#include "surfaces/grid_surface_store.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using orn::geometry::GridSurface;
using orn::geometry::GridSurfaceStore;
using orn_internal::g_kernel;
using orn_internal::runGuarded;
using orn_internal::runGuardedVoid;

// Holds the one grid surface store behind the flat interface, together with the error, version and
// debug calls. A surface passes from the caller's arrays through readControlGrid into the store,
// and a mesh of it comes back through toHostRecord as a separate record. initialize_kernel must
// run before surfaces can be created or meshed; cleanup_kernel drops the store, but mesh records
// already handed out stay valid until free_surface_data.
std::unique_ptr<GridSurfaceStore> orn_internal::g_kernel;

namespace {

// The caller's control points, row by row; throws std::invalid_argument for null arrays, counts
// out of range or a point that is not finite.
std::vector<orn::foundation::Point3D> readControlGrid(const HostPoint3D* points, int uCount, int vCount,
                                                      const double* uKnots, int uKnotCount, const double* vKnots,
                                                      int vKnotCount)
{
    // A null knot array passes when its count is 0. Negative counts must stop here, because
    // create_nurbs_surface later forms pointer ranges from these counts.
    if (points == nullptr || uCount < 2 || vCount < 2 || uKnotCount < 0 || vKnotCount < 0 ||
        (uKnots == nullptr && uKnotCount > 0) || (vKnots == nullptr && vKnotCount > 0))
        throw std::invalid_argument("null arrays or counts out of range");
    // Widened before multiplying: 50000 x 50000 is 2.5e9, beyond a 32-bit int.
    const std::size_t total = static_cast<std::size_t>(uCount) * static_cast<std::size_t>(vCount);
    std::vector<orn::foundation::Point3D> grid;
    grid.reserve(total);
    for (std::size_t k = 0; k < total; ++k) {
        if (!std::isfinite(points[k].x) || !std::isfinite(points[k].y) || !std::isfinite(points[k].z))
            throw std::invalid_argument("control point " + std::to_string(k) + " is not finite");
        grid.emplace_back(points[k].x, points[k].y, points[k].z);
    }
    return grid;
}

// A record the caller owns until free_surface_data; its arrays are plain allocations.
HostSurfaceData* toHostRecord(int id, const orn::geometry::GridSurfaceMesh& mesh)
{
    // All three allocations are held by unique_ptr until the copies are done, so a failed
    // allocation frees the earlier ones. Ownership is released only at the end, where nothing can
    // throw any more.
    auto data = std::make_unique<HostSurfaceData>();
    auto vertexArray = std::make_unique<HostPoint3D[]>(mesh.vertices.size());
    auto indexArray = std::make_unique<int[]>(mesh.indices.size());
    std::transform(mesh.vertices.begin(), mesh.vertices.end(), vertexArray.get(),
                   [](const orn::foundation::Point3D& p) { return HostPoint3D{p.x(), p.y(), p.z()}; });
    std::copy(mesh.indices.begin(), mesh.indices.end(), indexArray.get());
    data->vertex_count = static_cast<int>(mesh.vertices.size());
    data->index_count = static_cast<int>(mesh.indices.size());
    data->surface_id = id;
    data->vertices = vertexArray.release();
    data->indices = indexArray.release();
    return data.release();
}

} // namespace

// Returns 1 on success and 0 on failure, unlike the calls that answer with error codes. Calling it
// again discards every surface of the previous store, so ids handed out before no longer name
// them.
TOLVANE_API int initialize_kernel(void)
{
    return runGuarded("Failed to initialize kernel", 0, [] {
        // The new kernel is made before the old one goes, so a failure keeps the old one.
        auto fresh = std::make_unique<GridSurfaceStore>();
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
    return runGuarded("get_last_error", TOLVANE_ERROR_INVALID_ARGUMENT,
                      [&] { return orn_internal::copyTextToBuffer(g_last_error, buffer, buffer_size); });
}

TOLVANE_API void set_last_error_message(const char* message)
{
    runGuardedVoid("set_last_error_message",
                   [&] { orn_internal::setLastErrorMessage(message != nullptr ? message : ""); });
}

// The pointer leads into g_last_error_message itself, not to a copy. A later change of that text
// can invalidate it, so a caller who needs the text longer must copy it at once; get_last_error
// fills the caller's buffer instead, from g_last_error.
TOLVANE_API const char* get_last_error_message(void)
{
    return runGuarded("get_last_error_message", "", [] { return g_last_error_message.c_str(); });
}

TOLVANE_API int get_version_info(char* buffer, int buffer_size)
{
    return runGuarded("get_version_info", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        return orn_internal::copyTextToBuffer("Tolvane geometry kernel v1.0", buffer, buffer_size);
    });
}

TOLVANE_API void set_kernel_debug_output(int enabled)
{
    // Any nonzero value switches the output on; the getter answers with exactly 1 or 0.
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
    return runGuarded("Error creating NURBS surface", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        if (!g_kernel)
            return orn_internal::fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Kernel not initialized");
        // Kept as a statement of its own, so the counts and null arrays are checked before the
        // knot vectors below are built from them. As an argument of the GridSurface constructor it
        // could run after them, since the order of argument evaluation is not fixed.
        std::vector<orn::foundation::Point3D> grid =
            readControlGrid(control_points, u_count, v_count, u_knots, u_knot_count, v_knots, v_knot_count);
        return g_kernel->add(GridSurface(std::move(grid), u_count, v_count,
                                         std::vector<double>(u_knots, u_knots + u_knot_count),
                                         std::vector<double>(v_knots, v_knots + v_knot_count), u_degree, v_degree));
    });
}

TOLVANE_API HostSurfaceData* get_surface_mesh(int surface_id, int resolution)
{
    // The cast gives the fallback the pointer type of the result, and the lambda names its return
    // type because its nullptr returns and its record return would not deduce to one type.
    return runGuarded("Error generating mesh", static_cast<HostSurfaceData*>(nullptr),
                      [&]() -> HostSurfaceData* {
                          if (!g_kernel) {
                              orn_internal::reportFailure("Kernel not initialized");
                              return nullptr;
                          }
                          // The pointer belongs to the store, so it is used only within this call;
                          // the caller gets copied mesh data and never a view of the surface.
                          const GridSurface* surface = g_kernel->find(surface_id);
                          if (surface == nullptr) {
                              orn_internal::reportFailure("Surface " + std::to_string(surface_id) + " not found");
                              return nullptr;
                          }
                          return toHostRecord(surface_id, surface->mesh(resolution));
                      });
}

TOLVANE_API void free_surface_data(HostSurfaceData* data)
{
    // Records are plain allocations owned by the caller until now: releasing one needs no kernel.
    runGuardedVoid("free_surface_data", [&] {
        if (data == nullptr)
            return;
        // The arrays go before the record that holds their addresses. The array and single forms
        // of delete match the way toHostRecord allocated each part.
        delete[] data->vertices;
        delete[] data->indices;
        delete data;
    });
}

TOLVANE_API int get_kernel_surface_count(void)
{
    // A kernel that is not initialized counts as 0 without setting an error, so the answer alone
    // does not tell it from an empty store.
    return runGuarded("get_kernel_surface_count", 0, [] { return g_kernel ? g_kernel->count() : 0; });
}
