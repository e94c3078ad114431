// Free-form surfaces from caller control grids: B-spline surfaces on caller or clamped knots and
// Bézier patches.

#include "foundation/control_polygon_tools.h"
#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "interface/tolvane.h"
#include "surfaces/bezier_surface.h"
#include "surfaces/bspline_surface.h"

#include <ctime>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using orn::geometry::BezierSurface;
using orn::geometry::BSplineSurface;
using orn_internal::fail;
using orn_internal::GridLayout;
using orn_internal::runGuarded;

namespace {

// Copies the caller's knots so that the surface does not depend on that array after the call. The
// pointer must be non-null and the count not negative.
std::vector<double> copyKnots(const double* knots, int count) { return std::vector<double>(knots, knots + count); }

// Gives the local time as six digits, for instance 140509 at 14:05:09. localtime_r fills the
// caller's struct instead of a shared static buffer, and 16 characters leave ample room for the
// digits and terminator.
std::string timeOfDay()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H%M%S", &local);
    return text;
}

// Fetches the surface again through its handle because the caller has already moved its pointer
// into the registry. If the lookup finds no B-spline surface it returns quietly, so the caller's
// result is unaffected.
void dumpCreatedSurface(int handle, int nu, int nv, int uDegree, int vDegree, int uKnotCount, int vKnotCount)
{
    const auto* surface = orn_internal::getSurfaceAs<BSplineSurface>(handle);
    if (surface == nullptr)
        return;
    // The path is relative to the working directory. Handle 7 at 14:05:09 gives
    // bspline_surface_7_140509.torvex, so the handle keeps surfaces created in the same second
    // apart.
    const std::string path = "part/debug/bspline_surface_" + std::to_string(handle) + "_" + timeOfDay() + ".torvex";
    std::ostringstream context;
    context << "CREATE_SURFACE_BSPLINE_CLAMPED Debug Save\nHandle: " << handle << "\nGrid: " << nu << "x" << nv
            << "\nDegrees: U=" << uDegree << ", V=" << vDegree << "\nKnots: U=" << uKnotCount << ", V=" << vKnotCount;
    orn_internal::dumpSurfaceForDebugging(*surface, path, "B-spline_Surface_" + std::to_string(handle), context.str());
}

// Stores the surface when it passes its own validity test.
int storeIfValid(std::unique_ptr<BSplineSurface> surface, const char* invalidMessage)
{
    // The null test must come before isValid. On failure the unique_ptr destroys the surface on
    // return, so a rejected one never takes up a handle.
    if (!surface || !surface->isValid())
        return fail(TOLVANE_ERROR_OPERATION_FAILED, invalidMessage);
    return orn_internal::storeSurface(std::move(surface));
}

} // namespace

TOLVANE_API int create_surface_bspline(const double* control_points, int nu, int nv, const double* u_knots,
                                       int u_knot_count, const double* v_knots, int v_knot_count, int u_degree,
                                       int v_degree)
{
    return runGuarded("create_surface_bspline", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (control_points == nullptr || u_knots == nullptr || v_knots == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid input arrays");
        // These tests precede any array access, because the counts decide how many values are read
        // next.
        if (nu < 2 || nv < 2 || u_degree < 1 || v_degree < 1 || u_knot_count < 1 || v_knot_count < 1 ||
            !orn_internal::gridFitsInterface(nu, nv))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid surface parameters");
        // Starting the product with 3LL keeps it in 64 bits: a 30000 x 30000 grid has
        // 2,700,000,000 coordinates, more than a 32-bit int can hold.
        if (!orn_internal::finiteValues(control_points, 3LL * nu * nv) ||
            !orn_internal::finiteValues(u_knots, u_knot_count) || !orn_internal::finiteValues(v_knots, v_knot_count))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Control points and knots must be finite numbers");
        // This function reads the grid as UIndexFastest, while create_bspline_surface uses
        // VIndexFastest. The same flat array passed to both is therefore interpreted under
        // different layouts.
        auto surface = std::make_shared<BSplineSurface>(
            orn_internal::readControlGrid(control_points, nu, nv, GridLayout::UIndexFastest),
            copyKnots(u_knots, u_knot_count), copyKnots(v_knots, v_knot_count), u_degree, v_degree);
        // Storing has to come before the debug dump, since the handle is both the dump's lookup
        // key and part of its file name.
        const int handle = orn_internal::storeSurface(std::move(surface));
        dumpCreatedSurface(handle, nu, nv, u_degree, v_degree, u_knot_count, v_knot_count);
        return handle;
    });
}

// Takes the same data as create_surface_bspline, but with the degrees before the knots. It also
// demands exact knot counts and stores the surface only after isValid accepts it.
TOLVANE_API int create_bspline_surface(const double* control_points, int nu, int nv, int u_degree, int v_degree,
                                       const double* u_knots, int u_knot_count, const double* v_knots,
                                       int v_knot_count)
{
    return runGuarded("create_bspline_surface", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (control_points == nullptr || u_knots == nullptr || v_knots == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "create_bspline_surface: Null pointer inputs");
        if (nu < 2 || nv < 2 || u_degree < 1 || v_degree < 1 || !orn_internal::gridFitsInterface(nu, nv))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "create_bspline_surface: Invalid control points or degrees");
        // Each direction needs points + degree + 1 knots, so 4 points of degree 3 need 8. The sums
        // are 64-bit to avoid int overflow. With at least 2 points and degree 1 the required count
        // is at least 4, so no separate test for an empty knot array is needed.
        if (std::int64_t(u_knot_count) != std::int64_t(nu) + u_degree + 1 ||
            std::int64_t(v_knot_count) != std::int64_t(nv) + v_degree + 1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "create_bspline_surface: Invalid knot vector sizes");
        if (!orn_internal::finiteValues(control_points, 3LL * nu * nv) ||
            !orn_internal::finiteValues(u_knots, u_knot_count) || !orn_internal::finiteValues(v_knots, v_knot_count))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "create_bspline_surface: Control points and knots must be finite numbers");
        auto surface = std::make_unique<BSplineSurface>(
            orn_internal::readControlGrid(control_points, nu, nv, GridLayout::VIndexFastest),
            copyKnots(u_knots, u_knot_count), copyKnots(v_knots, v_knot_count), u_degree, v_degree);
        return storeIfValid(std::move(surface), "create_bspline_surface: Created surface validation failed");
    });
}

TOLVANE_API int create_surface_bspline_clamped(const double* control_points, int nu, int nv, int u_degree,
                                               int v_degree)
{
    return runGuarded("create_surface_bspline_clamped", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (control_points == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Null control points array");
        if (nu < 2 || nv < 2 || u_degree < 1 || v_degree < 1 || !orn_internal::gridFitsInterface(nu, nv))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid control points count or degrees");
        // Each direction needs more points than its degree: 4 points allow at most degree 3.
        // Checking here gives a precise message before any knots are generated from these numbers.
        if (u_degree >= nu || v_degree >= nv)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Degree must be less than control point count");
        if (!orn_internal::finiteValues(control_points, 3LL * nu * nv))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Control points must be finite numbers");
        // generateClampedKnotVector takes the point count first and the degree second. Both are
        // ints, so swapped arguments would compile without complaint.
        auto surface = std::make_unique<BSplineSurface>(
            orn_internal::readControlGrid(control_points, nu, nv, GridLayout::VIndexFastest),
            orn_internal::generateClampedKnotVector(nu, u_degree), orn_internal::generateClampedKnotVector(nv, v_degree),
            u_degree, v_degree);
        return storeIfValid(std::move(surface), "Created surface validation failed");
    });
}

// Needs neither degrees nor knots, because a Bezier patch takes its degrees from the grid: 4 x 3
// points give degree 3 in u and 2 in v. The patch goes straight to storeSurface without the
// isValid step that storeIfValid applies.
TOLVANE_API int create_surface_bezier(const double* control_points, int nu, int nv)
{
    return runGuarded("create_surface_bezier", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (control_points == nullptr || nu < 2 || nv < 2 || !orn_internal::gridFitsInterface(nu, nv))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid Bezier surface parameters");
        if (!orn_internal::finiteValues(control_points, 3LL * nu * nv))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Bezier control points must be finite numbers");
        return orn_internal::storeSurface(std::make_shared<BezierSurface>(
            orn_internal::readControlGrid(control_points, nu, nv, GridLayout::UIndexFastest)));
    });
}
