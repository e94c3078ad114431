// Rebuild of stored surfaces as B-spline surfaces, to tolerances or to control-point counts, with
// a record of the measured deviation kept with each rebuilt surface. Spheres become the exact
// rational sphere.

#include "fitting/surface_evaluators.h"
#include "foundation/debug_output.h"
#include "foundation/spline_core.h"
#include "interface/analytic_readback.h"
#include "interface/reconstruction/object_records.h"
#include "interface/reconstruction/progress_support.h"
#include "interface/tolvane.h"
#include "reconstruction/surface_rebuild.h"
#include "surfaces/sphere_surface.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

using orn::geometry::BSplineSurface;
using orn::geometry::ExistingSurfaceEvaluator;
using orn::geometry::ParameterBox;
using orn_internal::fail;
using orn_internal::runGuarded;

namespace {

// Figures copied from the fit's result when the surface is stored. Holding one of these is also
// the test the readers below use to accept a handle as a rebuilt surface.
struct RebuiltSurfaceRecord {
    double maxDeviation = 0.0;
    double meanDeviation = 0.0;
};

// Keyed by surface handle and filled only by storeRebuilt. An exact sphere is returned without
// passing through there, so the readers refuse its handle although the surface exists.
orn_internal::ObjectRecords<orn::geometry::Surface, RebuiltSurfaceRecord> g_rebuilt_surfaces;

// Limit per direction, not for the whole net: 500 x 500, or 250000 control points, still passes.
// The refusal text in rebuildToCounts spells the number out, so the two change together.
constexpr int kMaxRebuildControlPoints = 500;

// Returns the message instead of failing itself, so that both rebuild forms can share it under
// their own error code; an empty optional means the degrees are usable. The limits in the text are
// written by hand, apart from kMaxDegree.
std::optional<std::string> degreeError(int u_degree, int v_degree)
{
    const int most = orn::foundation::spline::kMaxDegree;
    if (u_degree < 1 || v_degree < 1 || u_degree > most || v_degree > most)
        return std::string("Degrees must be between 1 and 31");
    return std::nullopt;
}

// The exact rational sphere with the given counts when the handle is a sphere; 0 otherwise.
// The kind is asked of the stored object itself: asking through the read-back function would
// leave its refusal as the last error of every rebuild that is not of a sphere.
int sphereReplacement(int handle, int u_count, int v_count)
{
    const auto* sphere = orn_internal::getSurfaceAs<orn::geometry::SphereSurface>(handle);
    if (sphere == nullptr)
        return 0;
    const auto geometry = orn_internal::sphereGeometry(*sphere);
    const auto& centre = geometry.center;
    // The degree is 2 in both directions whatever degrees the caller asked for; those only
    // influence the counts passed in here.
    const int replaced =
        create_sphere_nurbs_surface(geometry.radius, centre.x(), centre.y(), centre.z(), u_count, v_count, 2, 2);
    if (replaced <= 0)
        orn::foundation::debugLog() << "Exact sphere failed (" << replaced << "), refitting\n";
    // A negative code must not leave here: the callers treat any non-zero value as the finished
    // result and would return it. Clamped to 0, a failed sphere, say -3, falls through to the
    // ordinary fit.
    return std::max(replaced, 0);
}

// The source's whole parameter range. The fits and the later deviation measurement both take it
// from here, so they cover the same region.
ParameterBox boxOf(const ExistingSurfaceEvaluator& evaluator) { return evaluator.getParameterRange(); }

// Stores the rebuilt surface with its record; the handle.
int storeRebuilt(const orn::geometry::SurfaceRebuildResult& result)
{
    // Storing comes first because the record is filed under the new handle. A result that is not
    // positive is a storing failure; it is passed on unchanged and gets no record.
    const int handle = orn_internal::storeSurface(result.surface);
    if (handle > 0)
        g_rebuilt_surfaces.put(handle, {result.maxDeviation, result.meanDeviation});
    return handle;
}

} // namespace

namespace {

// Arguments are checked before the sphere shortcut, so a sphere with a bad tolerance or degree is
// refused like any other surface. The shortcut itself does not consult the gate and cannot be
// cancelled. The result is a positive handle or a negative code.
int rebuildToTolerances(const char* operation, int handle, double g0_tolerance, double g1_tolerance, int u_degree,
                        int v_degree, const orn::geometry::ProgressGate& gate)
{
    return runGuarded(operation, TOLVANE_ERROR_UNKNOWN_HANDLE, [&] {
        if (g_surfaces.count(handle) == 0)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid surface handle");
        // Written as !(x > 0) because a NaN fails every comparison and would slip past x <= 0; the
        // isfinite tests then remove positive infinity.
        if (!(g0_tolerance > 0.0) || !(g1_tolerance > 0.0) || !std::isfinite(g0_tolerance) ||
            !std::isfinite(g1_tolerance))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Tolerances must be finite and positive");
        if (const auto error = degreeError(u_degree, v_degree))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, *error);
        // The requested degrees set the sphere's net size within limits: degrees 3 x 3 give 7 x 5
        // control points, degrees 12 x 12 give 15 x 9.
        if (const int sphere = sphereReplacement(handle, std::max(7, std::min(15, u_degree + 4)),
                                                 std::max(5, std::min(9, v_degree + 2))))
            return sphere;
        // The cancellation is caught inside the guarded body, so it gets its own code and does not
        // reach runGuarded as a general exception.
        return orn_internal::unlessCancelled("Surface rebuild", TOLVANE_SURFACE_REBUILD_CANCELLED, [&] {
            const ExistingSurfaceEvaluator evaluator(orn_internal::getSurfaceShared<orn::geometry::Surface>(handle));
            const auto result = orn::geometry::rebuildToTolerance(evaluator, boxOf(evaluator),
                                                                  {g0_tolerance, g1_tolerance}, {u_degree, v_degree}, gate);
            if (!result.surface)
                return fail(TOLVANE_SURFACE_REBUILD_NO_SURFACE, "Surface rebuild produced no surface");
            // The normal angle is compared again here, so a result flagged as within tolerance is
            // still refused when its normals stray: with g1_tolerance 0.01, an angle of 0.02
            // fails. The figures reached go into the message because no record is kept for a
            // refused result.
            if (!result.toleranceMet || result.maxNormalAngle > g1_tolerance) {
                std::ostringstream text;
                text << "Surface rebuild did not reach the tolerances " << g0_tolerance << " (position) and "
                     << g1_tolerance << " rad (normal): largest deviation " << result.maxDeviation
                     << ", largest normal angle " << result.maxNormalAngle << " rad";
                return fail(TOLVANE_SURFACE_REBUILD_TOLERANCE_MISSED, text.str());
            }
            // The last report comes before storing, so that a caller who stops the call even at
            // 1.0 is left with no new surface.
            gate.check(1.0);
            return storeRebuilt(result);
        });
    });
}

// There is no tolerance to miss in this form: whatever surface the fit yields is stored, and the
// caller judges it by the deviations in its record.
int rebuildToCounts(const char* operation, int handle, int u_count, int v_count, int u_degree, int v_degree,
                    const orn::geometry::ProgressGate& gate)
{
    return runGuarded(operation, TOLVANE_ERROR_UNKNOWN_HANDLE, [&] {
        if (g_surfaces.count(handle) == 0)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid surface handle");
        if (const auto error = degreeError(u_degree, v_degree))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, *error);
        // A B-spline of degree p needs at least p + 1 control points, so degree 3 accepts 4 and
        // refuses 3. The degrees are already known to be at least 1 here, which makes the smallest
        // accepted count 2.
        if (u_count <= u_degree || v_count <= v_degree || u_count > kMaxRebuildControlPoints ||
            v_count > kMaxRebuildControlPoints)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Control-point counts must exceed the degrees and be at most 500");
        // Small requests are raised and larger ones kept: 4 x 4 becomes 7 x 5, while 20 x 10
        // stays, without the 15 x 9 ceiling of the tolerance form.
        if (const int sphere = sphereReplacement(handle, std::max(7, u_count), std::max(5, v_count)))
            return sphere;
        return orn_internal::unlessCancelled("Surface rebuild", TOLVANE_SURFACE_REBUILD_CANCELLED, [&] {
            const ExistingSurfaceEvaluator evaluator(orn_internal::getSurfaceShared<orn::geometry::Surface>(handle));
            const auto result = orn::geometry::rebuildToControlPoints(evaluator, boxOf(evaluator), {u_count, v_count},
                                                                      {u_degree, v_degree}, gate);
            if (!result.surface)
                return fail(TOLVANE_SURFACE_REBUILD_NO_SURFACE, "Surface rebuild produced no surface");
            gate.check(1.0);
            return storeRebuilt(result);
        });
    });
}

} // namespace

TOLVANE_API int rebuild_surface_from_handle(int handle, double g0_tolerance, double g1_tolerance, int u_degree,
                                            int v_degree)
{
    // The empty braces make a gate without a callback, the same as gateOf gives for a null one.
    return rebuildToTolerances("rebuild_surface_from_handle", handle, g0_tolerance, g1_tolerance, u_degree, v_degree,
                               {});
}

TOLVANE_API int rebuild_surface_from_handle_with_progress(int handle, double g0_tolerance, double g1_tolerance,
                                                          int u_degree, int v_degree,
                                                          tolvane_progress_callback progress, void* user)
{
    return rebuildToTolerances("rebuild_surface_from_handle_with_progress", handle, g0_tolerance, g1_tolerance,
                               u_degree, v_degree, orn_internal::gateOf(progress, user));
}

TOLVANE_API int rebuild_surface_with_control_points(int handle, int u_count, int v_count, int u_degree, int v_degree)
{
    return rebuildToCounts("rebuild_surface_with_control_points", handle, u_count, v_count, u_degree, v_degree, {});
}

TOLVANE_API int rebuild_surface_with_control_points_with_progress(int handle, int u_count, int v_count, int u_degree,
                                                                  int v_degree, tolvane_progress_callback progress,
                                                                  void* user)
{
    return rebuildToCounts("rebuild_surface_with_control_points_with_progress", handle, u_count, v_count, u_degree,
                           v_degree, orn_internal::gateOf(progress, user));
}

// Meant for two calls: one with null points to learn the counts, then one with a buffer of the
// right size. The first returns 0 although it wrote the counts, so 0 alone does not mean that the
// handle has no record.
TOLVANE_API int get_rebuilt_surface_control_points(int handle, double* points, int capacity, int* u_count,
                                                   int* v_count)
{
    return runGuarded("get_rebuilt_surface_control_points", 0, [&] {
        // The record test comes before the surface is fetched, since the B-spline access below
        // relies on the handle naming a surface stored by a rebuild.
        if (g_rebuilt_surfaces.find(handle) == nullptr)
            return fail(0, "No rebuilt surface under handle " + std::to_string(handle));
        const auto net = orn_internal::getSurfaceAs<BSplineSurface>(handle)->getControlPoints();
        const int nu = static_cast<int>(net.size());
        const int nv = static_cast<int>(net.front().size());
        if (u_count != nullptr)
            *u_count = nu;
        if (v_count != nullptr)
            *v_count = nv;
        // Capacity counts doubles, not points: a 4 x 5 net needs 60 and the call then returns 20.
        // A short buffer is left untouched, never partly filled.
        if (points == nullptr || capacity < nu * nv * 3)
            return 0;
        for (const auto& row : net) {
            for (const auto& point : row) {
                orn_internal::pointToArray(point, points);
                points += 3;
            }
        }
        return nu * nv;
    });
}

// Unlike the control-point reader, this returns 1 even when a buffer was too short and nothing was
// copied, so the caller has to compare each count with its capacity.
TOLVANE_API int get_rebuilt_surface_knot_vectors(int handle, double* u_knots, int u_capacity, double* v_knots,
                                                 int v_capacity, int* u_knot_count, int* v_knot_count)
{
    return runGuarded("get_rebuilt_surface_knot_vectors", 0, [&] {
        if (g_rebuilt_surfaces.find(handle) == nullptr)
            return fail(0, "No rebuilt surface under handle " + std::to_string(handle));
        const auto* surface = orn_internal::getSurfaceAs<BSplineSurface>(handle);
        const auto u = surface->getUKnotVector();
        const auto v = surface->getVKnotVector();
        if (u_knot_count != nullptr)
            *u_knot_count = static_cast<int>(u.size());
        if (v_knot_count != nullptr)
            *v_knot_count = static_cast<int>(v.size());
        if (u_knots != nullptr && u_capacity >= static_cast<int>(u.size()))
            std::copy(u.begin(), u.end(), u_knots);
        if (v_knots != nullptr && v_capacity >= static_cast<int>(v.size()))
            std::copy(v.begin(), v.end(), v_knots);
        return 1;
    });
}

TOLVANE_API int evaluate_rebuilt_surface(int handle, double u, double v, double* point)
{
    return runGuarded("evaluate_rebuilt_surface", 0, [&] {
        if (g_rebuilt_surfaces.find(handle) == nullptr)
            return fail(0, "No rebuilt surface under handle " + std::to_string(handle));
        // Only finiteness is tested; a parameter outside the surface's range is passed on to
        // evaluate as it is.
        if (point == nullptr || !std::isfinite(u) || !std::isfinite(v))
            return fail(0, "Invalid evaluation arguments");
        orn_internal::pointToArray(orn_internal::getSurfaceAs<BSplineSurface>(handle)->evaluate(u, v), point);
        return 1;
    });
}

// Afterwards the readers refuse the handle, and a second call returns 0.
TOLVANE_API int cleanup_rebuilt_surface(int handle)
{
    return runGuarded("cleanup_rebuilt_surface", 0, [&] { return g_rebuilt_surfaces.erase(handle) ? 1 : 0; });
}

TOLVANE_API int get_surface_rebuild_quality(int rebuilt_handle, int source_handle, double* max_deviation,
                                            double* mean_deviation)
{
    return runGuarded("get_surface_rebuild_quality", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        const auto* record = g_rebuilt_surfaces.find(rebuilt_handle);
        if (record == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "No rebuilt surface under handle " + std::to_string(rebuilt_handle));
        double largest = record->maxDeviation;
        double mean = record->meanDeviation;
        // Zero or a negative source handle selects the stored figures. A positive one that names
        // no surface is an error and does not fall back to them.
        if (source_handle > 0) {
            if (g_surfaces.count(source_handle) == 0)
                return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid surface handle");
            const ExistingSurfaceEvaluator source(orn_internal::getSurfaceShared<orn::geometry::Surface>(source_handle));
            // Replaces both stored figures with ones sampled over the source's range, 41 x 41 =
            // 1681 points. Points are compared at equal parameters, so a source of the same shape
            // but different parameterization still shows a deviation.
            std::tie(largest, mean) = orn::geometry::measureSurfaceDeviation(
                source, *orn_internal::getSurfaceAs<BSplineSurface>(rebuilt_handle), boxOf(source), 41);
        }
        if (max_deviation != nullptr)
            *max_deviation = largest;
        if (mean_deviation != nullptr)
            *mean_deviation = mean;
        // Success is 0 here, whereas the other readers return 0 for failure.
        return 0;
    });
}
