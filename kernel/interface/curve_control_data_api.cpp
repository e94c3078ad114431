// Control points, knot vectors and degrees of free-form curves copied into caller arrays.

#include "curves/bspline_curve.h"
#include "curves/bspline_curve_2d.h"
#include "surfaces/curve_on_surface.h"
#include "curves/nurbs_curve.h"
#include "foundation/debug_output.h"
#include "interface/curve_kind.h"
#include "interface/registry.h"
#include "interface/tolvane.h"

#include <algorithm>
#include <iostream>

using orn::foundation::Point3D;
using orn_internal::fail;
using orn_internal::runGuarded;
namespace geometry = orn::geometry;

namespace {

// The first min(count, capacity) points; returns how many were written.
int copyPointsTruncated(const std::vector<Point3D>& points, double* out, int capacity)
{
    // The outer max turns a negative capacity into zero, so the loop and the return value never
    // see a negative count. With 10 points, capacity 4 gives 4 and capacity -2 gives 0.
    const int n = std::max(0, std::min(static_cast<int>(points.size()), capacity));
    // Consecutive points start three doubles apart, so capacity counts points, not doubles: the
    // caller's array needs room for 3 * capacity values. Point 2 starts at out[6].
    for (int i = 0; i < n; ++i)
        orn_internal::pointToArray(points[static_cast<std::size_t>(i)], out + 3 * static_cast<std::size_t>(i));
    return n;
}

// Same contract as the point version, except that capacity here counts single doubles. A result
// equal to capacity may mean either an exact fit or a cut-off list; the return value does not tell
// them apart.
int copyValuesTruncated(const std::vector<double>& values, double* out, int capacity)
{
    const int n = std::max(0, std::min(static_cast<int>(values.size()), capacity));
    std::copy_n(values.begin(), n, out);
    return n;
}

// The free-form curve under a handle (Bezier, B-spline or NURBS), or null.
const geometry::ParametricCurve* freeFormCurve(const geometry::Curve& curve)
{
    // The kind test comes first, so a curve of another kind yields null even if it derives from
    // ParametricCurve. Callers must still handle null from the cast itself.
    return orn_internal::isFreeFormKind(orn_internal::curveKind(curve))
               ? dynamic_cast<const geometry::ParametricCurve*>(&curve)
               : nullptr;
}

// A non-rational B-spline only: the strict family's curves.
const geometry::BSplineCurve* strictBSpline(int handle) { return orn_internal::getCurveAs<geometry::BSplineCurve>(handle); }

// All-or-nothing copy of the strict family: -1 null outputs, -2 unknown handle, -3 not a
// B-spline, -4 too small a capacity (nothing written).
template <typename Items, typename Write>
int copyStrict(int handle, const void* out, int* count, int capacity, Items&& items, Write&& write)
{
    // The order of the checks decides which code is returned when several things are wrong: a null
    // output wins over a bad handle, and a bad handle over a wrong curve type.
    if (out == nullptr || count == nullptr)
        return fail(TOLVANE_EX_NULL_OUTPUT, "Output buffers cannot be null");
    // Checked separately because a null from strictBSpline alone would not tell an unknown handle
    // from a curve of another type.
    if (!orn_internal::isValidCurveId(handle))
        return fail(TOLVANE_EX_UNKNOWN_HANDLE, "Invalid curve handle");
    const auto* curve = strictBSpline(handle);
    if (curve == nullptr)
        return fail(TOLVANE_EX_NOT_BSPLINE, "Curve is not a B-spline");
    // The items are held in one local copy, so the size that is checked, the count that is
    // reported and the data that is written all come from the same list.
    const auto values = items(*curve);
    // The size is widened to a signed type because comparing it directly with an int would turn a
    // negative capacity into a huge unsigned one. As written, 4 items against capacity -1 fail. On
    // this path count stays untouched and the needed size appears only in the message.
    if (static_cast<long long>(values.size()) > capacity)
        return fail(TOLVANE_EX_CAPACITY_TOO_SMALL, "Buffer too small: " + std::to_string(values.size()) + " items needed");
    *count = static_cast<int>(values.size());
    write(values);
    return 0;
}

} // namespace

// Returns the number of points written, not a status of zero. A curve with 4 points and capacity 2
// fills six doubles and returns 2, with no error for the missing points.
TOLVANE_API int get_control_points(int curve_handle, double* out, int capacity)
{
    return runGuarded("get_control_points", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (out == nullptr || capacity < 1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Output array is null or its capacity is not positive");
        const auto* curve = orn_internal::getCurveAs<geometry::Curve>(curve_handle);
        if (curve == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid curve handle");
        const auto* parametric = freeFormCurve(*curve);
        if (parametric == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Curve is not parametric");
        return copyPointsTruncated(parametric->getControlPoints(), out, capacity);
    });
}

// A plain alias: truncation, checks and error codes are those of get_control_points, and the guard
// runs under that name too.
TOLVANE_API int get_curve_control_points(int curve_handle, double* out, int capacity)
{
    return get_control_points(curve_handle, out, capacity);
}

TOLVANE_API int get_curve_control_points_with_degree(int curve_handle, double* out, int capacity, int* degree)
{
    // Unlike get_control_points, this looks up the handle before testing the outputs and does not
    // reject a capacity below 1. With capacity 0 and a non-null out, it stores the degree and
    // returns 0 points.
    return runGuarded("get_curve_control_points_with_degree", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const auto* curve = orn_internal::getCurveAs<geometry::Curve>(curve_handle);
        if (curve == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid curve handle");
        if (out == nullptr || degree == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Output buffers cannot be null");
        const auto* parametric = freeFormCurve(*curve);
        // The degree is cleared here so that the caller does not read a leftover value for a curve
        // without control points. The earlier failures leave it as it was.
        if (parametric == nullptr) {
            *degree = 0;
            return fail(TOLVANE_ERROR_WRONG_KIND, "Curve type does not have control points");
        }
        *degree = parametric->getDegree();
        return copyPointsTruncated(parametric->getControlPoints(), out, capacity);
    });
}

// Truncating read that returns the number of knots written. It accepts only what strictBSpline
// resolves, whereas get_bspline_knot_vector_with_count also takes other spline curves and curves
// on surfaces.
TOLVANE_API int get_bspline_knot_vector(int curve_handle, double* out, int capacity)
{
    return runGuarded("get_bspline_knot_vector", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (out == nullptr || capacity < 1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Output array is null or its capacity is not positive");
        if (!orn_internal::isValidCurveId(curve_handle))
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid curve handle");
        const auto* curve = strictBSpline(curve_handle);
        if (curve == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Curve is not a B-spline");
        return copyValuesTruncated(curve->getKnotVector(), out, capacity);
    });
}

// Returns 0 on success and passes the number of knots through count, so the return value must not
// be read as a length.
TOLVANE_API int get_bspline_knot_vector_with_count(int curve_handle, double* out, int capacity, int* count)
{
    return runGuarded("get_bspline_knot_vector_with_count", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const auto* curve = orn_internal::getCurveAs<geometry::Curve>(curve_handle);
        if (curve == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid curve handle");
        if (out == nullptr || count == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Output buffers cannot be null");
        // Both branches below only fill this vector, which lets them share the count, capacity and
        // copy steps at the end.
        std::vector<double> knots;
        if (const auto* onSurface = dynamic_cast<const geometry::CurveOnSurface*>(curve)) {
            // This local stays in scope while the raw pointer taken from it is in use. The knots
            // belong to the curve in the surface's 2D parameter space, not to a 3D spline.
            const auto domain = onSurface->getDomainCurve();
            if (domain == nullptr)
                return fail(TOLVANE_ERROR_OPERATION_FAILED, "COS curve has invalid domain curve");
            const auto* domainSpline = dynamic_cast<const geometry::BSplineCurve2D*>(domain.get());
            if (domainSpline == nullptr)
                return fail(TOLVANE_ERROR_WRONG_KIND, "COS domain curve is not a B-spline (no knot vector)");
            knots = domainSpline->getKnotVector();
            orn::foundation::debugLog() << "✅ COS CURVE KNOT VECTOR: Extracted " << knots.size()
                                        << " knots from 2D parameter space curve" << std::endl;
        } else if (const auto* spline = dynamic_cast<const geometry::SplineCurve*>(curve)) {
            knots = spline->getKnotVector();
        } else {
            return fail(TOLVANE_ERROR_WRONG_KIND, "Curve type does not have a knot vector");
        }
        *count = static_cast<int>(knots.size());
        // An empty knot vector counts as success with count 0, whatever the capacity, so this test
        // must come before the size check.
        if (knots.empty())
            return 0;
        // The count is already stored at this point, so a caller can allocate and call again: 12
        // knots with capacity 8 fail with count 12 and nothing written to out.
        if (*count > capacity)
            return fail(TOLVANE_ERROR_FUNCTION_SPECIFIC, "Buffer too small for knot vector");
        std::copy(knots.begin(), knots.end(), out);
        orn::foundation::debugLog() << "✅ Retrieved " << knots.size() << " knots for curve " << curve_handle
                                    << std::endl;
        return 0;
    });
}

// Here count comes before capacity in the parameter list, the reverse of
// get_bspline_knot_vector_with_count. Both are in points, so out needs three doubles for each.
TOLVANE_API int get_curve_control_points_ex(int curve_handle, double* out, int* count, int capacity)
{
    return runGuarded("get_curve_control_points_ex", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // The truncating helper cannot shorten the list here, because copyStrict calls it only
        // after the size has passed the capacity check.
        return copyStrict(
            curve_handle, out, count, capacity, [](const geometry::BSplineCurve& c) { return c.getControlPoints(); },
            [&](const std::vector<Point3D>& points) { copyPointsTruncated(points, out, capacity); });
    });
}

// Shares the checks and codes of get_curve_control_points_ex, but count and capacity are in
// doubles.
TOLVANE_API int get_curve_knot_vector_ex(int curve_handle, double* out, int* count, int capacity)
{
    return runGuarded("get_curve_knot_vector_ex", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        return copyStrict(
            curve_handle, out, count, capacity, [](const geometry::BSplineCurve& c) { return c.getKnotVector(); },
            [&](const std::vector<double>& knots) { std::copy(knots.begin(), knots.end(), out); });
    });
}

TOLVANE_API int get_curve_degree_ex(int curve_handle, int* degree)
{
    return runGuarded("get_curve_degree_ex", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (degree == nullptr)
            return fail(TOLVANE_EX_NULL_OUTPUT, "Output pointer cannot be null");
        // Repeats the check order of copyStrict, which does not fit a single number with no
        // buffer. The degree is written only on success.
        if (!orn_internal::isValidCurveId(curve_handle))
            return fail(TOLVANE_EX_UNKNOWN_HANDLE, "Invalid curve handle");
        const auto* curve = strictBSpline(curve_handle);
        if (curve == nullptr)
            return fail(TOLVANE_EX_NOT_BSPLINE, "Curve is not a B-spline");
        *degree = curve->getDegree();
        return 0;
    });
}

// Although it resembles the strict calls, it reports the general error codes and places capacity
// before count.
TOLVANE_API int get_curve_weights(int curve_handle, double* weights, int capacity, int* count)
{
    return runGuarded("get_curve_weights", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (weights == nullptr || count == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Output buffers cannot be null");
        if (!orn_internal::isValidCurveId(curve_handle))
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid curve handle");
        const auto* nurbs = orn_internal::getCurveAs<geometry::NurbsCurve>(curve_handle);
        if (nurbs == nullptr)
            return fail(TOLVANE_ERROR_WRONG_KIND, "Curve has no weights of its own");
        const std::vector<double> values = nurbs->getWeights();
        *count = static_cast<int>(values.size());
        // Clamping before the cast matters: -1 converted directly would become the largest size
        // and let any list through. With the clamp, 5 weights against -1 compare as 5 > 0 and
        // fail, while count already holds the 5 needed for another call.
        if (values.size() > static_cast<std::size_t>(std::max(capacity, 0)))
            return fail(TOLVANE_ERROR_FUNCTION_SPECIFIC, "Buffer too small for curve weights");
        std::copy(values.begin(), values.end(), weights);
        return 0;
    });
}
