// Registry entries as a whole: delete, clear, count, list, reserve, replace, views and copies.

#include "curves/curve.h"
#include "surfaces/curve_on_surface.h"
#include "curves/nurbs_curve.h"
#include "foundation/debug_output.h"
#include "foundation/spline_core.h"
#include "interface/multipatch/multipatch_registry.h"
#include "interface/registry.h"
#include "interface/registry_views.h"
#include "interface/surface_parameter_records.h"
#include "interface/tolvane.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/parametric_surface.h"

#include <iostream>
#include <sstream>

using orn::foundation::Point3D;
using orn_internal::fail;
using orn_internal::runGuarded;
using orn_internal::runGuardedVoid;
namespace geometry = orn::geometry;
namespace spline = orn::foundation::spline;

namespace {

// The registry is an unordered map, so handles come out in no particular order, and that order may
// change after an insertion. Filling stops at the capacity without an error: with 5 entries and
// room for 3, three arbitrary handles are written and 3 is returned. The result is therefore the
// number written, not the number stored; a caller who needs them all sizes the array from the
// matching count function.
template <typename Registry>
int listHandles(const Registry& registry, int* handles, int capacity)
{
    if (handles == nullptr || capacity <= 0)
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Handle array is null or its capacity is not positive");
    int written = 0;
    for (const auto& entry : registry) {
        if (written == capacity)
            break;
        handles[written++] = entry.first;
    }
    return written;
}

// Moves the surface counter on without storing anything, so the number is known before its surface
// exists. Until placeSurface fills it, lookups treat the handle as unknown and it does not appear
// in counts or lists. Later stores start past it because the counter has already moved, but
// clearing the surfaces restarts the counter and ends the reservation.
int reserveSurfaceHandle()
{
    return runGuarded("Failed to reserve a surface handle", TOLVANE_ERROR_OPERATION_FAILED,
                      [] { return orn_internal::takeHandle(g_next_surface_id, g_surfaces); });
}

// What was kept for the replaced object is released; what was kept for the moved one is released
// too, except what `moveKept` carries over to its new handle.
template <typename Registry>
bool replaceHandle(Registry& registry, orn_internal::HandleKind kind, const char* label, int oldHandle, int newHandle,
                   void (*moveKept)(int from, int to) = nullptr)
{
    orn::foundation::debugLog() << "🔄 " << label << ": Replacing " << oldHandle << " with " << newHandle << std::endl;
    // Both handles are checked before the map is indexed, because operator[] would insert an empty
    // entry for a missing key. A failed call thus leaves the registry as it was.
    if (registry.count(newHandle) == 0) {
        orn_internal::reportFailure(std::string(label) + ": new_handle " + std::to_string(newHandle) + " not found");
        return false;
    }
    if (registry.count(oldHandle) == 0) {
        orn_internal::reportFailure(std::string(label) + ": old_handle " + std::to_string(oldHandle) + " not found");
        return false;
    }
    // Replacing a handle with itself counts as success and must skip this block: the erase below
    // would otherwise remove the very object that is to be kept.
    if (oldHandle != newHandle) {
        // The order matters. The old object's records go first, so that those carried over by
        // moveKept are not released with them; whatever moveKept leaves under newHandle goes last.
        // For old 40001 and new 40005, 40001 ends up naming the object and the carried records of
        // 40005, and 40005 becomes unknown.
        orn_internal::releaseKept(kind, oldHandle);
        registry[oldHandle] = std::move(registry[newHandle]);
        // Erased directly rather than through eraseSurface or eraseCurve, which would also release
        // the records of newHandle before moveKept could carry them over.
        registry.erase(newHandle);
        if (moveKept != nullptr)
            moveKept(newHandle, oldHandle);
        orn_internal::releaseKept(kind, newHandle);
    }
    orn::foundation::debugLog() << "✅ " << label << ": Successfully replaced handle " << oldHandle
                                << " with geometry from " << newHandle << std::endl;
    return true;
}

// Each handle is followed by a space, in map order, as in "40001 40000 "; an empty registry gives
// an empty text. It reads g_surfaces without locking, so it has to be called from inside a guarded
// body.
std::string storedSurfaceHandles()
{
    std::ostringstream text;
    for (const auto& entry : g_surfaces)
        text << entry.first << ' ';
    return text.str();
}

// The caller's knots when given, clamped uniform ones otherwise; throws when they do not fit.
std::vector<double> knotsOrUniform(const double* knots, int knotCount, int degree, int count, const char* direction)
{
    // A null pointer or a count below 1 both mean that no knots were given. A vector that was
    // given but does not fit is never replaced by a uniform one; it throws.
    if (knots == nullptr || knotCount < 1)
        return spline::clampedUniformKnots(degree, count);
    std::vector<double> values(knots, knots + knotCount);
    // A B-spline with 5 control points of degree 3 takes 5 + 3 + 1 = 9 knots. The exception is
    // left to the guard of the exported caller, which reports this text behind its own prefix and
    // returns its failure code.
    if (!orn_internal::allFinite(values.data(), values.size()) || !spline::isValidKnotVector(degree, count, values))
        throw std::invalid_argument(std::string(direction) + " knot vector does not fit degree " +
                                    std::to_string(degree) + " and " + std::to_string(count) + " control points");
    return values;
}

} // namespace

// Only the registry's share of the curve is dropped, so an object that holds the curve by shared
// pointer goes on working. An unknown handle sets the last error without printing it, unlike the
// failures that go through fail.
TOLVANE_API int delete_curve(int curve_handle)
{
    return runGuarded("delete_curve", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (!orn_internal::eraseCurve(curve_handle)) {
            orn_internal::setLastError("Invalid curve handle: " + std::to_string(curve_handle));
            return TOLVANE_ERROR_UNKNOWN_HANDLE;
        }
        return 0;
    });
}

// There is no result, so a handle found in neither registry is ignored without a message. The
// multi-patch registry is tried only when no ordinary surface had the number.
TOLVANE_API void delete_surface(int surface_handle)
{
    runGuardedVoid("delete_surface", [&] {
        // A G2 multi-patch surface has a number of the surface counter too, and goes the same way.
        if (!orn_internal::eraseSurface(surface_handle))
            orn_internal::multiPatchSurfaces().erase(surface_handle);
    });
}

// Clearing restarts the curve counter, so a handle number kept from before may later name a
// different curve. A result of 0 is also what an exception gives.
TOLVANE_API int clear_all_curves(void)
{
    return runGuarded("clear_all_curves", 0, [] { return orn_internal::clearCurves(); });
}

TOLVANE_API int cleanup_all_curves(void) { return clear_all_curves(); }

TOLVANE_API int cleanup_all_surfaces(void)
{
    return runGuarded("cleanup_all_surfaces", 0, [] { return orn_internal::clearSurfaces(); });
}

// Counts the entries of g_curves alone. A curve on a surface is included when it was stored
// through create_cos_handle, and left out when it lives in g_curve_on_surfaces.
TOLVANE_API int get_curve_count(void)
{
    return runGuarded("get_curve_count", 0, [] { return static_cast<int>(g_curves.size()); });
}

TOLVANE_API int get_curves_count(void) { return get_curve_count(); }

TOLVANE_API int get_surfaces_count(void)
{
    return runGuarded("get_surfaces_count", 0, [] { return static_cast<int>(g_surfaces.size()); });
}

TOLVANE_API int get_all_curves(int* handles, int capacity)
{
    return runGuarded("get_all_curves", TOLVANE_ERROR_OPERATION_FAILED, [&] { return listHandles(g_curves, handles, capacity); });
}

// The lock is held for this call only. Another thread may add or delete surfaces between
// get_surfaces_count and this call, so the returned count decides how much of the array is filled.
TOLVANE_API int get_all_surfaces(int* handles, int capacity)
{
    return runGuarded("get_all_surfaces", TOLVANE_ERROR_OPERATION_FAILED, [&] { return listHandles(g_surfaces, handles, capacity); });
}

TOLVANE_API int get_available_surfaces(int* handles, int capacity)
{
    return runGuarded("get_available_surfaces", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // The one difference from get_all_surfaces: a real array with no room is answered with 0
        // instead of an error. A null array still fails in listHandles.
        if (handles != nullptr && capacity <= 0)
            return 0;
        return listHandles(g_surfaces, handles, capacity);
    });
}

// The three names are interchangeable and draw on the same counter, so each call uses up a number
// even if no surface is ever placed under it.
TOLVANE_API int get_next_surface_handle(void) { return reserveSurfaceHandle(); }
TOLVANE_API int storeSurface_get_next_handle(void) { return reserveSurfaceHandle(); }
TOLVANE_API int get_unified_surface_handle(void) { return reserveSurfaceHandle(); }

// Gives the counter's present value, not the first handle of the range, and does not advance it.
// The next stored surface can receive a higher number, since takeHandle skips numbers that are in
// use.
TOLVANE_API int debug_get_surface_start_id(void)
{
    return runGuarded("debug_get_surface_start_id", 0, [] { return g_next_surface_id; });
}

TOLVANE_API int debug_get_macro_value(void) { return orn_internal::kFirstSurfaceHandle; }

TOLVANE_API bool replace_surface_handle(int old_handle, int new_handle)
{
    return runGuarded("REPLACE_SURFACE_HANDLE", false, [&] {
        // Passing moveSurfaceRecords keeps the creation records with the surface as it changes its
        // number.
        return replaceHandle(g_surfaces, orn_internal::HandleKind::Surface, "REPLACE_SURFACE_HANDLE", old_handle,
                             new_handle, orn_internal::moveSurfaceRecords);
    });
}

TOLVANE_API bool replace_curve_handle(int old_handle, int new_handle)
{
    return runGuarded("REPLACE_CURVE_HANDLE", false,
                      [&] {
        // No move function is passed for curves, so what was kept under new_handle is released
        // rather than carried over to old_handle.
        return replaceHandle(g_curves, orn_internal::HandleKind::Curve, "REPLACE_CURVE_HANDLE", old_handle, new_handle);
    });
}

TOLVANE_API int load_surface_from_control_points(int handle, const double* control_points, int u_count, int v_count,
                                                 int u_degree, int v_degree, const double* u_knots,
                                                 int u_knot_count, const double* v_knots, int v_knot_count)
{
    return runGuarded("Exception loading surface", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        orn::foundation::debugLog() << "🔄 REGISTRY LOADER: Loading surface " << handle << " into Native registry\n"
                                    << "   Parameters: " << u_count << "×" << v_count << " control points, degree ("
                                    << u_degree << "," << v_degree << ")" << std::endl;
        if (control_points == nullptr || u_count < 1 || v_count < 1 || handle <= 0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid input parameters");
        // A degree needs at least one more control point than its value: degree 3 is accepted with
        // 4 points in that direction and refused with 3. This runs before any knots are built, so
        // the knot helpers only see degrees that suit the counts.
        if (u_degree < 1 || v_degree < 1 || u_degree >= u_count || v_degree >= v_count ||
            u_degree > spline::kMaxDegree || v_degree > spline::kMaxDegree)
            return fail(TOLVANE_ERROR_FUNCTION_SPECIFIC, "Invalid degrees: u_degree=" + std::to_string(u_degree) +
                                ", v_degree=" + std::to_string(v_degree));
        // The counts are widened before they are multiplied. A grid of 50000 by 50000 needs
        // 7,500,000,000 doubles, which does not fit in an int.
        const std::size_t total = 3 * static_cast<std::size_t>(u_count) * static_cast<std::size_t>(v_count);
        if (!orn_internal::allFinite(control_points, total))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid input parameters: control points must be finite");
        if (g_surfaces.count(handle) != 0)
            orn::foundation::debugLog() << "✅ Surface " << handle << " already exists in registry, replacing"
                                        << std::endl;

        // The input is laid out with v running fastest: point (i, j) starts at double 3 * (i *
        // v_count + j). With v_count 4, point (2, 1) occupies doubles 27 to 29. The outer vector
        // of the grid runs over u.
        std::vector<std::vector<Point3D>> grid(static_cast<std::size_t>(u_count));
        for (int i = 0; i < u_count; ++i)
            for (int j = 0; j < v_count; ++j)
                grid[i].push_back(orn_internal::arrayToPoint(control_points + 3 * (std::size_t(i) * v_count + j)));
        auto surface = std::make_shared<geometry::BSplineSurface>(
            grid, knotsOrUniform(u_knots, u_knot_count, u_degree, u_count, "U"),
            knotsOrUniform(v_knots, v_knot_count, v_degree, v_count, "V"), u_degree, v_degree);

        const int counterBefore = g_next_surface_id;
        // When the model refuses the surface, the code of admitGeometry is passed on and a surface
        // already under the handle stays in place.
        if (const int placed = orn_internal::placeSurface(handle, std::move(surface)); placed != handle)
            return placed;
        if (g_next_surface_id != counterBefore)
            orn::foundation::debugLog() << "🔄 Updated g_next_surface_id to " << g_next_surface_id
                                        << " to prevent handle conflicts" << std::endl;
        orn::foundation::debugLog() << "✅ Successfully loaded surface " << handle << " into Native registry\n"
                                    << "   Registry now contains " << g_surfaces.size() << " surfaces" << std::endl;
        return handle;
    });
}

// Only looks the handle up; nothing is loaded or created. The answer is 1 or 0, and 0 also stands
// for an exception.
TOLVANE_API int ensure_surface_in_registry(int surface_handle)
{
    return runGuarded("ensure_surface_in_registry", 0, [&] {
        orn::foundation::debugLog() << "🔍 REGISTRY CHECK: Looking for surface handle " << surface_handle << std::endl;
        if (orn_internal::isValidSurfaceId(surface_handle)) {
            orn::foundation::debugLog() << "✅ Surface " << surface_handle << " found in registry" << std::endl;
            return 1;
        }
        orn::foundation::debugLog() << "❌ Surface " << surface_handle << " NOT found in registry\n"
                                    << "   Registry contains " << g_surfaces.size()
                                    << " surfaces: " << storedSurfaceHandles() << std::endl;
        return 0;
    });
}

TOLVANE_API void debug_print_registry_status(void)
{
    runGuardedVoid("debug_print_registry_status", [] {
        orn::foundation::debugLog() << "📊 REGISTRY STATUS:\n   Total surfaces: " << g_surfaces.size()
                                    << "\n   Handles: " << storedSurfaceHandles() << std::endl;
    });
}

// ---- C++ views for kernel code ----------------------------------------------------------------

void registerSurface(int handle, const std::shared_ptr<geometry::Surface>& surface)
{
    runGuardedVoid("registerSurface", [&] {
        // An empty pointer is ignored without a message. The registry receives a clone, so later
        // changes to the caller's surface do not reach it. The result of placeSurface is dropped,
        // which leaves the last error as the only sign of a refusal.
        if (surface)
            orn_internal::placeSurface(handle, std::shared_ptr<geometry::Surface>(surface->clone()));
    });
}

geometry::Curve* get_curve_pointer_from_handle(int handle)
{
    // The cast gives runGuarded its result type; a bare nullptr would deduce std::nullptr_t, to
    // which the body's pointer cannot convert. The lock ends with the lookup, so it does not
    // protect later use of the pointer.
    return runGuarded("get_curve_pointer_from_handle", static_cast<geometry::Curve*>(nullptr),
                      [&] { return orn_internal::getCurveAs<geometry::Curve>(handle); });
}

geometry::Surface* get_surface_from_registry(int handle)
{
    return runGuarded("get_surface_from_registry", static_cast<geometry::Surface*>(nullptr),
                      [&] { return orn_internal::getSurfaceAs<geometry::Surface>(handle); });
}

std::shared_ptr<geometry::Surface> getSurfaceFromHandle(int handle)
{
    return runGuarded("getSurfaceFromHandle", std::shared_ptr<geometry::Surface>(),
                      [&] { return orn_internal::getSurfaceShared<geometry::Surface>(handle); });
}

// Empty both for an unknown handle and for a stored surface that is not a ParametricSurface.
// Neither case sets the last error.
std::shared_ptr<geometry::ParametricSurface> get_surface_from_handle(int handle)
{
    return runGuarded("get_surface_from_handle", std::shared_ptr<geometry::ParametricSurface>(),
                      [&] { return orn_internal::getSurfaceShared<geometry::ParametricSurface>(handle); });
}

std::shared_ptr<geometry::ParametricCurve> get_curve_from_handle(int handle)
{
    return runGuarded("get_curve_from_handle", std::shared_ptr<geometry::ParametricCurve>(),
                      [&]() -> std::shared_ptr<geometry::ParametricCurve> {
                          if (auto parametric = orn_internal::getCurveShared<geometry::ParametricCurve>(handle))
                              return parametric;
                          // Each call converts an analytic curve afresh, so two calls give two
                          // separate objects and editing one does not change the stored circle or
                          // line. A parametric curve, by contrast, is shared with the registry,
                          // and edits to it are seen there.
                          if (const auto* analytic = orn_internal::getCurveAs<geometry::AnalyticCurve>(handle))
                              return std::shared_ptr<geometry::ParametricCurve>(analytic->toNurbs());
                          return nullptr;
                      });
}

int create_curve_handle(const std::shared_ptr<geometry::ParametricCurve>& curve)
{
    return runGuarded("create_curve_handle", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        // An empty source or an empty clone is caught here, so storeCurve never sees a null object
        // and no handle is used up.
        std::shared_ptr<geometry::Curve> copy = curve ? curve->clone() : nullptr;
        return copy ? orn_internal::storeCurve(std::move(copy)) : TOLVANE_ERROR_INVALID_ARGUMENT;
    });
}

int create_surface_handle(const std::shared_ptr<geometry::ParametricSurface>& surface)
{
    return runGuarded("create_surface_handle", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        // The copy still has to pass admitGeometry inside storeSurface, so a surface without area
        // gets an error code instead of a handle.
        std::shared_ptr<geometry::Surface> copy = surface ? surface->clone() : nullptr;
        return copy ? orn_internal::storeSurface(std::move(copy)) : TOLVANE_ERROR_INVALID_ARGUMENT;
    });
}

// The handle comes from the curve counter and works with the curve functions; getCurveOnSurfaceAs
// searches the other registry.
int create_cos_handle(const std::shared_ptr<geometry::CurveOnSurface>& curve)
{
    return runGuarded("create_cos_handle", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        return curve ? orn_internal::storeCurve(std::make_shared<geometry::CurveOnSurface>(*curve)) : TOLVANE_ERROR_INVALID_ARGUMENT;
    });
}
