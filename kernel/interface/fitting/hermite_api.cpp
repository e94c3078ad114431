// Hermite end conditions on a stored B-spline curve, giving a new curve handle.

#include "fitting/hermite_end_modification.h"
#include "interface/fitting/fitting_api_support.h"
#include "interface/tolvane.h"

#include <cmath>

using orn::foundation::Vector3D;
using orn_internal::fail;
using orn_internal::runGuarded;

namespace {

// Three doubles, or the zero vector for a null pointer.
Vector3D vectorOrZero(const double* values) { return values == nullptr ? Vector3D() : orn_internal::arrayToVector(values); }

// Null passes because vectorOrZero later turns it into the zero vector.
bool finiteOrNull(const double* values) { return values == nullptr || orn_internal::allFinite(values, 3); }

} // namespace

// Each kind of refusal has its own code. The source curve is only read; the result is stored as a
// further curve and its handle returned.
TOLVANE_API int modify_curve_with_hermite_constraints(int curve_handle, int which_end, int continuity,
                                                      const double* start_tangent, const double* start_curvature,
                                                      const double* end_tangent, const double* end_curvature,
                                                      double scale)
{
    return runGuarded("modify_curve_with_hermite_constraints", TOLVANE_ERROR_EXCEPTION, [&] {
        // Asked separately from the cast below, so that an unknown handle and a curve of another
        // kind give different codes.
        if (g_curves.count(curve_handle) == 0)
            return fail(TOLVANE_HERMITE_ENDS_UNKNOWN_CURVE, "Curve handle " + std::to_string(curve_handle) + " not found");
        const auto* curve = orn_internal::getCurveAs<orn::geometry::BSplineCurve>(curve_handle);
        if (curve == nullptr)
            return fail(TOLVANE_HERMITE_ENDS_NOT_BSPLINE, "Curve is not a B-spline curve");
        if (continuity != 1 && continuity != 2)
            return fail(TOLVANE_HERMITE_ENDS_BAD_CONTINUITY, "Invalid continuity level: " + std::to_string(continuity));
        if (which_end < 0 || which_end > 2)
            return fail(TOLVANE_HERMITE_ENDS_BAD_END, "Invalid end selection: must be 0 (start), 1 (end) or 2 (both)");
        // All four vectors are tested, even those of an end that was not selected or a curvature
        // given with continuity 1, so unused arguments must be finite or null too.
        if (!finiteOrNull(start_tangent) || !finiteOrNull(start_curvature) || !finiteOrNull(end_tangent) ||
            !finiteOrNull(end_curvature) || !std::isfinite(scale))
            return fail(TOLVANE_HERMITE_ENDS_NOT_FINITE, "Invalid Hermite data: vectors and scale must be finite");
        orn::geometry::HermiteEndConditions conditions;
        // The cast relies on the range check above, which admits only 0, 1 and 2.
        conditions.end = static_cast<orn::geometry::HermiteEnd>(which_end);
        conditions.continuity = continuity;
        conditions.start_tangent = vectorOrZero(start_tangent);
        conditions.start_curvature = vectorOrZero(start_curvature);
        conditions.end_tangent = vectorOrZero(end_tangent);
        conditions.end_curvature = vectorOrZero(end_curvature);
        conditions.scale = scale;
        // The options are complete and checked by now; the modified curve goes straight into
        // storage without a further test here.
        return orn_internal::storeCurve(orn::geometry::modifyCurveEnds(*curve, conditions));
    });
}
