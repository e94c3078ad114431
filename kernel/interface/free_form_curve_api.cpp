// Bezier, B-spline and NURBS curves from flat arrays, and offsets of stored curves.

#include "curves/bezier_curve.h"
#include "curves/bspline_curve.h"
#include "curves/curve_factory.h"
#include "curves/normal_offset.h"
#include "curves/nurbs_curve.h"
#include "curves/offset_direction.h"
#include "foundation/debug_output.h"
#include "foundation/rational_weights.h"
#include "foundation/spline_core.h"
#include "interface/registry.h"
#include "interface/tolvane.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <optional>
#include <stdexcept>

using orn::foundation::Point3D;
using orn_internal::fail;
using orn_internal::runGuarded;
namespace geometry = orn::geometry;
namespace spline = orn::foundation::spline;

namespace {

// Unpacks xyz triples into points: point i starts at offset 3 * i, so point 2 covers values 6 to
// 8. The product is taken in std::size_t, because 3 * i could overflow an int for large counts.
// Callers must have ruled out a null array and a negative count, which the cast in reserve would
// turn into a huge size.
std::vector<Point3D> readPoints(const double* values, int count)
{
    std::vector<Point3D> points;
    points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        points.push_back(orn_internal::arrayToPoint(values + 3 * static_cast<std::size_t>(i)));
    return points;
}

// Tests all 3 * count coordinates, so 4 points mean 12 doubles. Callers run it after the null and
// count checks, because it reads the whole array.
bool finitePoints(const double* values, int count)
{
    return orn_internal::allFinite(values, 3 * static_cast<std::size_t>(count));
}

// Uniform and clamped creation give the same clamped uniform knot vector.
int createGeneratedBSpline(const double* points, int count, int degree)
{
    // A curve of degree p needs at least p + 1 control points, so degree 3 is refused with 3
    // points and accepted with 4. The null test also protects the finiteness scan that follows.
    if (points == nullptr || count <= degree || count < 1)
        return fail(TOLVANE_ERROR_FUNCTION_SPECIFIC, "Insufficient control points for B-spline degree");
    if (!finitePoints(points, count))
        return fail(TOLVANE_ERROR_FUNCTION_SPECIFIC, "Control points must be finite");
    // The count test alone lets a degree of 0 or less through: 1 point with degree 0 passes it and
    // stops here. This case leaves as an exception through the caller's runGuarded instead of as a
    // code from fail, so the function must not be called outside such a guard.
    if (degree < 1 || degree > spline::kMaxDegree)
        throw std::invalid_argument("Invalid B-spline curve parameters");
    return orn_internal::storeCurve(
        std::make_shared<geometry::BSplineCurve>(readPoints(points, count), spline::clampedUniformKnots(degree, count),
                                                 degree));
}

// The knots as given, or the failure code with its message set.
std::optional<std::vector<double>> readNonDecreasingKnots(const double* knots, int knotCount)
{
    // Copying the caller's array first lets the checks and the returned result work on the same
    // values. The pointer must be non-null and knotCount must match the array, which callers
    // settle beforehand.
    std::vector<double> values(knots, knots + knotCount);
    // Finiteness has to be tested before order: comparisons with NaN are false, so a NaN knot
    // would slip through the search for a descending pair.
    if (!orn_internal::allFinite(values.data(), values.size())) {
        fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Knot values must be finite");
        return std::nullopt;
    }
    // Looks for the first neighbours where the left value is greater than the right. Equal
    // neighbours are allowed, since repeated knots are how a B-spline is clamped: 0, 0, 0, 1, 1, 1
    // passes, while 0, 0, 2, 1 fails at the pair 2, 1.
    if (std::adjacent_find(values.begin(), values.end(), std::greater<>()) != values.end()) {
        fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Knot vector must be non-decreasing");
        return std::nullopt;
    }
    return values;
}

} // namespace

TOLVANE_API int create_curve_bezier(const double* points, int count)
{
    return runGuarded("Error creating Bezier", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // No degree is passed because a Bezier curve's degree follows from its point count: 2
        // points give a line and 4 give a cubic.
        if (points == nullptr || count < 2)
            return fail(TOLVANE_ERROR_FUNCTION_SPECIFIC, "Need at least 2 control points for Bezier curve");
        if (!finitePoints(points, count))
            return fail(TOLVANE_ERROR_FUNCTION_SPECIFIC, "Control points must be finite");
        return orn_internal::storeCurve(std::make_shared<geometry::BezierCurve>(readPoints(points, count)));
    });
}

TOLVANE_API int create_curve_bspline_uniform(const double* points, int count, int degree)
{
    return runGuarded("Error creating uniform B-spline", TOLVANE_ERROR_OPERATION_FAILED,
                      [&] { return createGeneratedBSpline(points, count, degree); });
}

TOLVANE_API int create_curve_bspline_clamped(const double* points, int count, int degree)
{
    return runGuarded("Error creating clamped B-spline", TOLVANE_ERROR_OPERATION_FAILED,
                      [&] { return createGeneratedBSpline(points, count, degree); });
}

TOLVANE_API int create_curve_bspline(const double* points, int count, const double* knots, int knot_count, int degree)
{
    return runGuarded("B-spline creation failed", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (points == nullptr || count < 2 || knots == nullptr || knot_count < 1 || degree < 1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid input parameters for B-spline curve");
        // The knot count must equal points + degree + 1, so 5 points of degree 2 need 8 knots. The
        // sum is formed in long long because count + degree + 1 could overflow an int.
        if (static_cast<long long>(knot_count) != static_cast<long long>(count) + degree + 1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid knot vector size for B-spline curve");
        if (!finitePoints(points, count))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Control points must be finite");
        auto knotValues = readNonDecreasingKnots(knots, knot_count);
        // readNonDecreasingKnots has already set the message through fail, so only the matching
        // code is returned here. It has to stay the same code that the helper reports.
        if (!knotValues)
            return TOLVANE_ERROR_INVALID_ARGUMENT;
        return orn_internal::storeCurve(
            std::make_shared<geometry::BSplineCurve>(readPoints(points, count), *knotValues, degree));
    });
}

TOLVANE_API int create_curve_nurbs(const double* points, int count, const double* weights, const double* knots,
                                   int knot_count, int degree)
{
    return runGuarded("NURBS curve creation failed", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (points == nullptr || count < 2 || weights == nullptr || knots == nullptr || knot_count < 1 || degree < 1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid input parameters for NURBS curve");
        // Besides enforcing points + degree + 1 knots, this equality shows that degree + 1 fits in
        // an int, which the later comparison with count relies on.
        if (static_cast<long long>(knot_count) != static_cast<long long>(count) + degree + 1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid knot vector size for NURBS curve");
        if (!finitePoints(points, count))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Control points must be finite");
        std::vector<double> weightValues(weights, weights + count);
        // Written as !(w > 0) so that NaN is refused together with zero and negative weights.
        // Infinity passes that half and is caught by isfinite.
        if (std::any_of(weightValues.begin(), weightValues.end(), [](double w) { return !(w > 0) || !std::isfinite(w); }))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "NURBS weights must be positive");
        // Runs second so that a positive, finite weight outside the supported range gets the range
        // message rather than the one about sign.
        if (!std::all_of(weightValues.begin(), weightValues.end(), orn::foundation::usableWeight))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, orn::foundation::kWeightRangeText);
        auto knotValues = readNonDecreasingKnots(knots, knot_count);
        if (!knotValues)
            return TOLVANE_ERROR_INVALID_ARGUMENT;
        // Matching knot and point counts do not imply enough points: 3 points of degree 3 with 7
        // knots satisfy 3 + 3 + 1 = 7 and are refused only here.
        if (count < degree + 1)
            throw std::invalid_argument("Invalid NURBS parameters");
        return orn_internal::storeCurve(
            std::make_shared<geometry::NurbsCurve>(readPoints(points, count), weightValues, *knotValues, degree));
    });
}

TOLVANE_API int create_curve_bezier_simple(void)
{
    // Four points make a symmetric cubic arch in the z = 0 plane from (0, 0, 0) to (4, 0, 0). Its
    // midpoint is (2, 1.5, 0), since x = (0 + 3 + 9 + 4) / 8 and y = (0 + 6 + 6 + 0) / 8.
    static const double points[] = {0, 0, 0, 1, 2, 0, 3, 2, 0, 4, 0, 0};
    return create_curve_bezier(points, 4);
}

TOLVANE_API int create_curve_bspline_simple(void)
{
    // Five zigzag points at degree 2 call for 5 + 2 + 1 = 8 knots, which createGeneratedBSpline
    // produces itself.
    static const double points[] = {0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 0, 4, 0, 0};
    return create_curve_bspline_clamped(points, 5, 2);
}

namespace {

// An offset of an independent copy of the base curve: later edits or deletion of the base handle
// leave the offset as it was made.
template <typename MakeOffset>
int storeOffsetOfCopy(int baseHandle, double distance, const char* emptyMessage, MakeOffset&& makeOffset)
{
    // The explicit finite test is needed because neither NaN nor infinity compares below 1e-4. The
    // magnitude is compared, so a negative distance such as -0.5 is accepted as an offset to the
    // other side.
    if (!std::isfinite(distance) || std::abs(distance) < 1e-4)
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Offset distance too small");
    const auto* base = orn_internal::getCurveAs<geometry::Curve>(baseHandle);
    if (base == nullptr)
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid base curve handle");
    // makeOffset runs in place, so whatever it throws reaches the runGuarded of the calling API
    // function. It receives the only owner of the clone and may move it into the offset curve.
    std::shared_ptr<geometry::Curve> offset = makeOffset(std::shared_ptr<geometry::Curve>(base->clone()));
    if (!offset)
        return fail(TOLVANE_ERROR_OPERATION_FAILED, emptyMessage);
    const int handle = orn_internal::storeCurve(std::move(offset));
    // Only a positive handle counts as stored; zero or a negative value is replaced by a separate
    // code, so callers can tell a storage failure from a geometric one.
    return handle > 0 ? handle : fail(TOLVANE_OFFSET_NOT_STORED, "Failed to store offset curve");
}

} // namespace

TOLVANE_API int create_curve_normal_offset(int base_curve, double distance)
{
    return runGuarded("Error creating normal offset curve", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // The callback must return a curve, not a code, so it reports refusals by throwing. Both
        // checks read the copy and therefore have to come before it is moved into the factory.
        return storeOffsetOfCopy(base_curve, distance, "Normal offset curve creation failed", [&](auto copy) {
            // A point of the base with no offset direction would stay where it is: no offset there.
            const auto rule = geometry::OffsetDirectionRule::forCurve(*copy);
            if (!rule.definedAlong(*copy))
                throw std::invalid_argument("the base curve stops, so the offset has no direction there");
            if (const auto fold = geometry::findOffsetFold(*copy, rule, distance))
                throw std::invalid_argument(geometry::describeOffsetFold(*fold, distance));
            return geometry::CurveFactory::createNormalOffsetCurve(std::move(copy), distance);
        });
    });
}

TOLVANE_API int create_curve_directional_offset(int base_curve, double distance, double dx, double dy, double dz)
{
    return runGuarded("Error creating directional offset curve", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const orn::foundation::Vector3D direction(dx, dy, dz);
        // Finite components first: a length that overflows still names a direction.
        if (!direction.asVector().allFinite())
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid direction vector (not finite)");
        // The direction is judged before the helper looks at the distance or the handle, so a call
        // with several bad arguments reports the direction first.
        if (direction.magnitude() < 1e-4)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid direction vector (zero magnitude)");
        return storeOffsetOfCopy(base_curve, distance, "Directional offset curve creation failed", [&](auto copy) {
            return geometry::CurveFactory::createDirectionalOffsetCurve(std::move(copy), distance, direction);
        });
    });
}

// Unlike the two functions above, this one asks the stored curve itself for its offset without
// cloning it here, and it sets no minimum distance. The handle is checked first and has its own
// error code.
TOLVANE_API int create_offset_curve(int curve_handle, double distance, double tolerance)
{
    return runGuarded("Error offsetting curve", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const auto* curve = orn_internal::getCurveAs<geometry::Curve>(curve_handle);
        if (curve == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid curve ID");
        // A NaN tolerance must be stopped here: !(tolerance > 0) is true for NaN, so the next step
        // would silently replace it with the default.
        if (!std::isfinite(distance) || std::isnan(tolerance))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Offset distance and tolerance must be finite");
        // Zero or a negative tolerance selects 1e-6. The parameter is a local copy, so the
        // caller's value is untouched, and the log line below shows the tolerance really used.
        if (!(tolerance > 0))
            tolerance = 1e-6;
        if (const auto fold = geometry::offsetFoldOf(*curve, distance))
            return fail(TOLVANE_ERROR_OPERATION_FAILED, "Curve offset refused: " + geometry::describeOffsetFold(*fold, distance));
        std::shared_ptr<geometry::Curve> offset = curve->offset(distance, tolerance);
        if (!offset)
            return fail(TOLVANE_ERROR_OPERATION_FAILED, "Curve offset failed - invalid offset distance or degenerate curve");
        const int handle = orn_internal::storeCurve(std::move(offset));
        orn::foundation::debugLog() << "✅ Created offset curve " << curve_handle << " -> " << handle
                                    << " (distance=" << distance << ", tolerance=" << tolerance << ")" << std::endl;
        return handle;
    });
}
