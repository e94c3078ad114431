// Curves derived from a stored curve (transformed, extended, reversed, split, degree-raised) and
// in-place control point edits.

#include "curves/bezier_curve.h"
#include "curves/bspline_curve.h"
#include "curves/nurbs_curve.h"
#include "foundation/debug_output.h"
#include "foundation/model_size.h"
#include "interface/registry.h"
#include "interface/tolvane.h"

#include <algorithm>
#include <cmath>
#include <iostream>

using orn::foundation::Point3D;
using orn_internal::fail;
using orn_internal::runGuarded;
namespace geometry = orn::geometry;

namespace {

// Sets one control point of a free-form curve; the out-of-range message names the class.
template <typename T>
int setControlPoint(T& curve, int index, const Point3D& point, const char* className)
{
    // Only the upper bound is tested here; modify_curve_control_point has already refused negative
    // indices. With 4 control points the valid indices are 0 to 3.
    if (index >= curve.getControlPointCount())
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, std::string("Control point index out of range for ") + className);
    curve.setControlPoint(index, point);
    return 0;
}

} // namespace

// Stores the transformed curve as a new one and returns its handle; the source is read through a
// const pointer and keeps its own. The matrix must point to 16 readable doubles.
TOLVANE_API int transform_curve(int curve_handle, const double* matrix)
{
    return runGuarded("transform_curve", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (matrix == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Matrix cannot be null");
        const auto* curve = orn_internal::getCurveAs<geometry::Curve>(curve_handle);
        if (curve == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid curve handle");
        if (!orn_internal::allFinite(matrix, 16))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Matrix entries must be finite");
        return orn_internal::storeCurve(curve->transform(orn_internal::arrayToTransform(matrix)));
    });
}

// The result is a new stored curve. The extension type is handed to the curve unchecked, so its
// meaning is up to the curve's own extend.
TOLVANE_API int extend_curve(int curve_handle, double length, bool at_start, int extension_type)
{
    return runGuarded("Error extending curve", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // Written as a negated comparison so that NaN, which compares false with everything, is
        // refused along with zero and negative lengths. Infinity passes that test and needs the
        // second one.
        if (!(length > 0) || !std::isfinite(length))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Extension length must be positive");
        const auto* curve = orn_internal::getCurveAs<geometry::Curve>(curve_handle);
        if (curve == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid curve ID");
        // A null result is how a curve type signals that it can't be extended, which is reported
        // as unsupported rather than as a failed operation.
        std::shared_ptr<geometry::Curve> extended = curve->extend(length, at_start, extension_type);
        if (!extended)
            return fail(TOLVANE_ERROR_NOT_SUPPORTED, "Curve extension not supported for this curve type");
        // The move gives up the local pointer, so the log line below works from the handle and the
        // arguments alone.
        const int handle = orn_internal::storeCurve(std::move(extended));
        orn::foundation::debugLog() << "✅ Extended curve " << curve_handle << " -> " << handle << " (length=" << length
                                    << ", start=" << (at_start ? 1 : 0) << ", type=" << extension_type << ")"
                                    << std::endl;
        return handle;
    });
}

// The source keeps its direction; the reversed curve is stored under a handle of its own.
TOLVANE_API int reverse_curve(int curve_handle)
{
    return runGuarded("reverse_curve", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const auto* curve = orn_internal::getCurveAs<geometry::Curve>(curve_handle);
        if (curve == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid curve handle");
        std::shared_ptr<geometry::Curve> reversed = curve->reverse();
        if (!reversed)
            return fail(TOLVANE_ERROR_OPERATION_FAILED, "Curve reversal failed");
        return orn_internal::storeCurve(std::move(reversed));
    });
}

// Takes exactly one fraction and writes two handles, so out_handles needs room for two. The guard
// is labelled split_curve, after the entry point that forwards here.
TOLVANE_API int split_curve_by_sampling(int curve_handle, const double* parameters, int parameter_count,
                                        int* out_handles)
{
    return runGuarded("split_curve", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        const auto* curve = orn_internal::getCurveAs<geometry::Curve>(curve_handle);
        if (curve == nullptr || parameters == nullptr || out_handles == nullptr || parameter_count != 1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Split needs a stored curve, one split fraction and an output array");
        const double fraction = parameters[0];
        // Both ends are excluded because a cut there would leave a piece of no length. The negated
        // form also turns away NaN.
        if (!(fraction > 0 && fraction < 1))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Split fraction must lie strictly between 0 and 1");
        // The fraction is taken along the curve's own parameter interval and the curve is cut
        // exactly there: both halves keep the source's shape.
        const auto interval = curve->getParameterInterval();
        // With a parameter interval from 2 to 6 and a fraction of 0.25 the cut falls at 2 + 0.25 *
        // 4 = 3.
        auto [first, second] = curve->split(interval.start + fraction * interval.length());
        // Both pieces are checked before either is stored, so an unsupported split leaves no
        // single half behind and out_handles untouched.
        if (!first || !second)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Split not supported for this curve type");
        out_handles[0] = orn_internal::storeCurve(std::move(first));
        out_handles[1] = orn_internal::storeCurve(std::move(second));
        return 2;
    });
}

// A plain forward: the checks, codes and output are those of split_curve_by_sampling, and a change
// there changes both entry points.
TOLVANE_API int split_curve(int curve_handle, const double* parameters, int parameter_count, int* out_handles)
{
    return split_curve_by_sampling(curve_handle, parameters, parameter_count, out_handles);
}

// Unlike the calls that derive a new curve, this one edits the stored curve itself, so its handle
// stays the same and whoever uses that handle sees the new shape. The checks come before the edit,
// so a refused call leaves the curve as it was.
TOLVANE_API int modify_curve_control_point(int curve_handle, int index, double x, double y, double z)
{
    return runGuarded("modify_curve_control_point", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        auto* curve = orn_internal::getCurveAs<geometry::Curve>(curve_handle);
        if (curve == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid curve handle");
        if (index < 0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Control point index must be non-negative");
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Control point coordinates must be finite");
        const Point3D point(x, y, z);
        // Finite coordinates may still lie beyond the size the kernel accepts for a model, so this
        // is a separate limit with its own message.
        if (!orn::foundation::withinModelSize(point))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, orn::foundation::beyondModelSizeText("The control point"));
        // The first cast that matches decides which setter runs and which class name an index
        // error shows. A curve that is none of the three falls through to the unsupported code.
        if (auto* nurbs = dynamic_cast<geometry::NurbsCurve*>(curve))
            return setControlPoint(*nurbs, index, point, "NURBS");
        if (auto* bspline = dynamic_cast<geometry::BSplineCurve*>(curve))
            return setControlPoint(*bspline, index, point, "B-spline");
        if (auto* bezier = dynamic_cast<geometry::BezierCurve*>(curve))
            return setControlPoint(*bezier, index, point, "Bezier");
        return fail(TOLVANE_ERROR_NOT_SUPPORTED, "Control point modification not supported for this curve type");
    });
}

// The new handle comes back through result_handle and the return value is 0 or a failure code,
// whereas the other deriving calls here return a handle directly or fill an array. Refusals have
// separate codes for a bad count, a curve of another kind and a failed elevation.
TOLVANE_API int elevate_curve_degree(int curve_handle, int times, int* result_handle)
{
    return runGuarded("elevate_curve_degree", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (result_handle == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "elevate_curve_degree: result_handle is null");
        if (times <= 0)
            return fail(TOLVANE_ELEVATION_BAD_TIMES, "elevate_curve_degree: times must be positive");
        if (!orn_internal::isValidCurveId(curve_handle))
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "elevate_curve_degree: curve " + std::to_string(curve_handle) + " not found");
        const auto* curve = orn_internal::getCurveAs<geometry::BSplineCurve>(curve_handle);
        if (curve == nullptr)
            return fail(TOLVANE_ELEVATION_NOT_BSPLINE, "elevate_curve_degree: curve " + std::to_string(curve_handle) + " is not a B-spline");
        // The sum is formed in long long, since a huge times value would overflow an int and could
        // slip under the limit. Raising degree 3 by 2 is tested as 5.
        if (curve->getDegree() + static_cast<long long>(times) > orn::foundation::spline::kMaxDegree)
            return fail(TOLVANE_ELEVATION_FAILED, "elevate_curve_degree: elevation failed (degree would exceed " +
                                std::to_string(orn::foundation::spline::kMaxDegree) + ")");
        orn::foundation::debugLog() << "🔧 Elevating curve " << curve_handle << " degree by " << times
                                    << "\n   Original: degree " << curve->getDegree() << ", "
                                    << curve->getControlPointCount() << " control points" << std::endl;
        std::shared_ptr<geometry::SplineCurve> elevated = curve->elevateDegree(times);
        if (!elevated)
            return fail(TOLVANE_ELEVATION_FAILED, "elevate_curve_degree: elevation failed");
        // elevateDegree returns the general spline type, so the kind is confirmed before storing.
        // A refusal here leaves *result_handle unwritten.
        if (dynamic_cast<const geometry::BSplineCurve*>(elevated.get()) == nullptr)
            return fail(TOLVANE_ELEVATION_RESULT_NOT_BSPLINE, "elevate_curve_degree: result is not a B-spline");
        // This has to be logged before the store below, which moves the pointer away.
        orn::foundation::debugLog() << "   Elevated: degree " << elevated->getDegree() << ", "
                                    << elevated->getControlPointCount() << " control points" << std::endl;
        *result_handle = orn_internal::storeCurve(std::move(elevated));
        orn::foundation::debugLog() << "   ✅ Elevated curve created: handle " << *result_handle << std::endl;
        return 0;
    });
}

// Returns the handle of a new curve. The requested count is an upper limit: positions whose knots
// are already at full multiplicity are left out, so fewer knots may be inserted.
TOLVANE_API int refine_curve_knots(int curve_handle, int knot_count)
{
    return runGuarded("refine_curve_knots", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (knot_count < 1 || knot_count > 1000)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "refine_curve_knots: knot count must lie between 1 and 1000");
        if (!orn_internal::isValidCurveId(curve_handle))
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "refine_curve_knots: curve " + std::to_string(curve_handle) + " not found");
        // Asks for the general spline type, so it isn't limited to B-splines as
        // elevate_curve_degree is.
        const auto* curve = orn_internal::getCurveAs<geometry::SplineCurve>(curve_handle);
        if (curve == nullptr)
            return fail(TOLVANE_ERROR_OPERATION_FAILED, "refine_curve_knots: curve " + std::to_string(curve_handle) + " is not a spline curve");
        const auto interval = curve->getParameterInterval();
        const std::vector<double> knots = curve->getKnotVector();
        const int degree = curve->getDegree();
        std::vector<double> values;
        for (int i = 1; i <= knot_count; ++i) {
            // Dividing by the count plus one spaces the positions evenly and keeps them off both
            // ends: three knots on the interval from 0 to 1 fall at 0.25, 0.5 and 0.75.
            const double t = interval.start + interval.length() * i / (knot_count + 1);
            // Counts existing knots at this position with a small absolute tolerance, because the
            // computed t may differ from a stored knot by rounding. In a cubic, a knot present
            // twice may gain a third copy, while one present three times is skipped.
            const auto repeats = std::count_if(knots.begin(), knots.end(),
                                               [t](double knot) { return std::abs(knot - t) <= 1e-12; });
            // One more copy would break the curve apart; the shape needs no such knot.
            if (repeats < degree)
                values.push_back(t);
        }
        // The values are in rising order, as the loop produced them, and the list is empty if
        // every position was skipped.
        std::unique_ptr<geometry::SplineCurve> refined = curve->refineKnots(values);
        if (!refined)
            return fail(TOLVANE_ERROR_OPERATION_FAILED, "refine_curve_knots: refinement failed");
        orn::foundation::debugLog() << "🔧 Refined curve " << curve_handle << " with " << values.size()
                                    << " new knots" << std::endl;
        return orn_internal::storeCurve(std::move(refined));
    });
}
