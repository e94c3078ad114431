// The intersection of two registered surfaces, each branch stored as a curve.

#include "blend/intersection_tolerance.h"
#include "blend/surface_intersection.h"
#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "interface/tolvane.h"

using orn::geometry::Surface;
using orn::geometry::blend::SurfaceIntersectionConfig;
using orn::geometry::blend::SurfaceIntersectionGenerator;
using orn_internal::fail;
using orn_internal::runGuarded;

// Checks the tolerance and both handles, traces the curves where the surfaces meet, stores every
// one and returns the handle of the first. The tolerance is tested twice, first against a fixed
// range and then against the two surfaces, so the second test has to wait for the lookups. Finding
// no curve is reported as an error of its own.
TOLVANE_API int compute_surface_intersection(int surface_handle_1, int surface_handle_2, double tolerance)
{
    const std::string function = "compute_surface_intersection";
    return runGuarded(function.c_str(), TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (!(tolerance > 0.0 && tolerance <= 1.0))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, function + ": Invalid tolerance");
        const Surface* surface1 = orn_internal::findSurface(surface_handle_1);
        if (surface1 == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, function + ": Surface 1 not found");
        const Surface* surface2 = orn_internal::findSurface(surface_handle_2);
        if (surface2 == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, function + ": Surface 2 not found");
        if (const auto refusal = orn::geometry::blend::intersectionToleranceRefusal(tolerance, *surface1, *surface2))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, function + ": " + *refusal);
        SurfaceIntersectionConfig config;
        config.tolerance = tolerance;
        // The grid and step limits are fixed here; callers control only the tolerance.
        config.grid_resolution = 20;
        config.max_grid_resolution = 50;
        config.max_steps = 500;
        auto curves = SurfaceIntersectionGenerator::computeIntersectionCurves(*surface1, *surface2, config);
        if (curves.empty())
            return fail(TOLVANE_ERROR_FUNCTION_SPECIFIC, function + ": The surfaces do not intersect");
        int first = -1;
        // Each curve is moved into the registry, so the list is spent afterwards. The negative
        // start value marks that no handle has been kept yet, and later handles do not replace the
        // first.
        for (auto& curve : curves) {
            const int handle = orn_internal::storeCurve(std::move(curve.curve));
            if (first < 0)
                first = handle;
        }
        return first;
    });
}
