/*
 * Inserts knots into one direction of a stored B-spline surface and stores the result under a new
 * handle. Arguments, handle and surface type are checked before the knot values, and the first
 * failed check ends the call with its own code through fail. The source surface is only read, and
 * storeSurface has the last word on whether the result is admitted.
 */
#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "interface/tolvane.h"
#include "surfaces/bspline_surface.h"

#include <algorithm>
#include <cmath>
#include <vector>

using orn::geometry::BSplineSurface;
using orn_internal::fail;
using orn_internal::findSurface;
using orn_internal::runGuarded;

TOLVANE_API int refine_surface_knots(int handle, int direction, const double* knots, int count)
{
    return runGuarded("refine_surface_knots", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        if (knots == nullptr || count < 1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Knot refinement needs at least one knot value");
        if (direction != 0 && direction != 1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Knot refinement direction must be 0 (U) or 1 (V)");
        const auto* surface = findSurface(handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid surface handle");
        const auto* bspline = dynamic_cast<const BSplineSurface*>(surface);
        if (bspline == nullptr)
            return fail(TOLVANE_ERROR_NOT_SUPPORTED, "Only B-spline surfaces can be refined");
        const std::vector<double> values(knots, knots + count);
        const auto domain = bspline->getParameterDomain();
        const double low = direction == 0 ? domain.uMin : domain.vMin;
        const double high = direction == 0 ? domain.uMax : domain.vMax;
        // Both bounds are exclusive: with a domain of 0 to 1, the value 0.5 passes but 0 and 1 are
        // refused.
        const bool inside = std::all_of(values.begin(), values.end(),
                                        [&](double k) { return std::isfinite(k) && k > low && k < high; });
        if (!inside)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Knot values must lie strictly inside the parameter domain");
        // Equal neighbours pass, so 0.3, 0.3, 0.7 is accepted. NaN was refused above; it would
        // make this ordering test meaningless.
        if (!std::is_sorted(values.begin(), values.end()))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Knot values must not decrease");
        auto refined = direction == 0 ? bspline->refineUKnots(values) : bspline->refineVKnots(values);
        if (!refined)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Knot refinement failed");
        return orn_internal::storeSurface(std::move(refined));
    });
}
