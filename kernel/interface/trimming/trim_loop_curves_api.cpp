// The curves of a trim loop in their own forms: each domain curve as a B-spline of the parameter
// plane, and its image on the base surface fitted as a cubic B-spline in space.

#include "curves/analytic_curves_2d.h"
#include "curves/bspline_curve_2d.h"
#include "surfaces/curve_on_surface.h"
#include "interface/registry.h"
#include "interface/tolvane.h"
#include "interface/trimming/trimmed_surface_display.h"
#include "trimming/trimmed_surface/trimmed_surface.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

using orn::foundation::Point2D;
using orn_internal::fail;
using orn_internal::runGuarded;
namespace trimmed = orn::geometry::trimmed_surface;

namespace {

// Fits of a trim curve's image, each to a quarter of the last one's tolerance, before it is refused.
constexpr int kFitAttempts = 3;

// Plain B-spline data in the parameter plane, the one shape that splineForm turns each supported
// domain curve into, so the exporting function copies a single layout whatever the source. The
// fields are filled in declaration order by the brace initialisers below, so reordering them would
// break segment, arc and splineForm.
struct PlaneSpline {
    int degree = 1;
    // Full knot vector with the repeated end knots written out; segment and arc both produce
    // points + degree + 1 entries.
    std::vector<double> knots;
    std::vector<Point2D> points;
    // One weight per point, never left empty by splineForm, since the export loop reads weights[k]
    // for each point index.
    std::vector<double> weights;
};

// Degree one with two points needs 2 + 1 + 1 = 4 knots. Parameter t gives a + t(b - a), so the
// segment is run at an even pace.
PlaneSpline segment(const Point2D& a, const Point2D& b) { return {1, {0.0, 0.0, 1.0, 1.0}, {a, b}, {1.0, 1.0}}; }

// The arc as a rational quadratic of at most a quarter turn a span: exact, its parameter running
// over [0, 1] though not at the arc's even pace.
PlaneSpline arc(const CircularCurve2D& circle)
{
    // Signed: a negative sweep makes step negative too, and the points then run clockwise. The
    // cosine below is even, so the weights come out the same either way.
    const double sweep = circle.getEndAngle() - circle.getStartAngle();
    // Taking off 1e-12 before rounding up keeps an exact quarter turn, whose ratio may come out a
    // hair above 1, from being cut into two spans. A zero sweep would round to 0 spans, and the
    // floor of 1 prevents the division by zero in step.
    const int spans = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (0.5 * std::numbers::pi) - 1e-12)));
    const double step = sweep / spans;
    // Half a step is at most about 45 degrees, so this weight stays near 0.707 or above and the
    // division by it further down is well behaved.
    const double middle_weight = std::cos(0.5 * step);
    const Point2D& c = circle.getCenter();
    const double r = circle.getRadius();
    const auto at = [&](double angle, double reach) {
        return Point2D(c.x() + reach * std::cos(angle), c.y() + reach * std::sin(angle));
    };
    // Three zeros clamp the start of a quadratic. A 270 degree arc, for example, gets 3 spans, 7
    // points and 10 knots: 0, 0, 0, 1/3, 1/3, 2/3, 2/3, 1, 1, 1.
    PlaneSpline form{2, {0.0, 0.0, 0.0}, {}, {}};
    for (int k = 0; k < spans; ++k) {
        const double a0 = circle.getStartAngle() + k * step;
        form.points.push_back(at(a0, r));
        form.weights.push_back(1.0);
        // The middle control point is where the tangents at the two span ends meet, which lies at
        // r / cos(half step) from the centre. With the cosine as its weight the span follows the
        // circle exactly; any other pairing gives a different conic or a wrong radius.
        form.points.push_back(at(a0 + 0.5 * step, r / middle_weight));
        form.weights.push_back(middle_weight);
        const double knot = static_cast<double>(k + 1) / spans;
        // Inner knots are doubled so that neighbouring spans share only the point on the circle
        // between them; the last knot is tripled to clamp the end.
        form.knots.insert(form.knots.end(), k + 1 < spans ? 2 : 3, knot);
    }
    // Each span adds its start and middle point only, so the end is added once here. It is
    // computed from the end angle itself, not from accumulated steps, which avoids rounding drift
    // at the joint with the next curve.
    form.points.push_back(at(circle.getEndAngle(), r));
    form.weights.push_back(1.0);
    return form;
}

// The domain curve's exact B-spline form, or nothing for a kind that has none.
std::optional<PlaneSpline> splineForm(const orn::geometry::ParametricCurve2D& curve)
{
    if (const auto* spline = dynamic_cast<const orn::geometry::BSplineCurve2D*>(&curve)) {
        // The spline's own knots are kept, so the parameter range is whatever they span and need
        // not be [0, 1] as in the other forms.
        PlaneSpline form{spline->getDegree(), spline->getKnotVector(), spline->getControlPoints(),
                         spline->getWeights()};
        // No weights means a non-rational spline, for which unit weights describe the same curve.
        if (form.weights.empty())
            form.weights.assign(form.points.size(), 1.0);
        return form;
    }
    if (const auto* line = dynamic_cast<const orn::geometry::LinearCurve2D*>(&curve))
        return segment(line->getStartPoint(), line->getEndPoint());
    // A curve of constant u or v is straight in the parameter plane, so its values at 0 and 1
    // determine it.
    if (dynamic_cast<const orn::geometry::IsoCurve2D*>(&curve) != nullptr)
        return segment(curve.evaluate(0.0), curve.evaluate(1.0));
    if (const auto* circle = dynamic_cast<const CircularCurve2D*>(&curve))
        return arc(*circle);
    return std::nullopt;
}

// The curves of loop `loop_index` as the loop chains them, or a failure code.
int chainedCurves(int handle, int loop_index, std::vector<trimmed::ChainedCurve>& chain)
{
    const trimmed::TrimmedSurface* surface = orn_internal::findTrimmedSurface(handle);
    if (surface == nullptr)
        return fail(TOLVANE_TRIM_NOT_TRIMMED, "Invalid trimmed surface handle");
    const auto& loops = surface->getTrimLoops();
    // The negative test must come before the cast, which would turn -1 into a huge unsigned value.
    // With 2 loops, indices 0 and 1 pass.
    if (loop_index < 0 || static_cast<std::size_t>(loop_index) >= loops.size())
        return fail(TOLVANE_TRIM_NO_SUCH_LOOP, "The surface has no trim loop " + std::to_string(loop_index) + " (it has " +
                            std::to_string(loops.size()) + ")");
    // Assigned only once both checks have passed; on failure the caller's chain is untouched.
    chain = loops[static_cast<std::size_t>(loop_index)].chainedCurves();
    return 0;
}

// Curve `curve_index` of the loop, or a failure code.
int loopCurve(int handle, int loop_index, int curve_index, trimmed::ChainedCurve& found)
{
    std::vector<trimmed::ChainedCurve> chain;
    if (const int code = chainedCurves(handle, loop_index, chain); code != 0)
        return code;
    if (curve_index < 0 || static_cast<std::size_t>(curve_index) >= chain.size())
        return fail(TOLVANE_TRIM_NO_SUCH_CURVE, "The trim loop has no curve " + std::to_string(curve_index) + " (it has " +
                            std::to_string(chain.size()) + ")");
    found = chain[static_cast<std::size_t>(curve_index)];
    return 0;
}

} // namespace

// The count comes from the same chain that loopCurve indexes, so valid curve indices for the two
// functions below run from 0 to count - 1.
TOLVANE_API int get_trimmed_surface_loop_curve_count(int trimmed_surface_handle, int loop_index, int* curve_count)
{
    return runGuarded("Exception in get_trimmed_surface_loop_curve_count", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (curve_count == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "curve_count cannot be NULL");
        std::vector<trimmed::ChainedCurve> chain;
        if (const int code = chainedCurves(trimmed_surface_handle, loop_index, chain); code != 0)
            return code;
        *curve_count = static_cast<int>(chain.size());
        return 0;
    });
}

// Room needed: max_knots doubles in knots, max_points in weights and twice max_points in
// uv_points, which holds u, v pairs. A quarter arc takes 3 points and 6 knots, hence 6 doubles of
// uv. The spline is given in the curve's own direction; backwards only reports that the loop runs
// it the other way, and the points are not reversed.
TOLVANE_API int get_trimmed_surface_loop_curve(int trimmed_surface_handle, int loop_index, int curve_index,
                                               int max_points, int max_knots, int* degree, double* knots,
                                               double* uv_points, double* weights, int* point_count,
                                               int* knot_count, int* backwards)
{
    return runGuarded("Exception in get_trimmed_surface_loop_curve", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (degree == nullptr || knots == nullptr || uv_points == nullptr || weights == nullptr ||
            point_count == nullptr || knot_count == nullptr || backwards == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "No output of get_trimmed_surface_loop_curve can be NULL");
        trimmed::ChainedCurve piece{};
        if (const int code = loopCurve(trimmed_surface_handle, loop_index, curve_index, piece); code != 0)
            return code;
        const auto domain = piece.curve->getDomainCurve();
        const std::optional<PlaneSpline> form = splineForm(*domain);
        if (!form)
            return fail(TOLVANE_TRIM_NO_SPLINE_FORM, "The trim curve's domain curve (" + domain->getTypeIdentifier() +
                                ") has no B-spline form");
        *point_count = static_cast<int>(form->points.size());
        *knot_count = static_cast<int>(form->knots.size());
        // Both counts are already written at this point, so a caller can pass zero room, read the
        // sizes from the refusal and call again. The arrays, degree and backwards are still
        // untouched then.
        if (*point_count > max_points || *knot_count > max_knots)
            return fail(TOLVANE_TRIM_BUFFERS_TOO_SMALL, "The trim curve has " + std::to_string(*point_count) + " control points and " +
                                std::to_string(*knot_count) + " knots, room for " + std::to_string(max_points) +
                                " and " + std::to_string(max_knots));
        *degree = form->degree;
        *backwards = piece.backwards ? 1 : 0;
        for (std::size_t k = 0; k < form->points.size(); ++k) {
            uv_points[2 * k] = form->points[k].x();
            uv_points[2 * k + 1] = form->points[k].y();
            weights[k] = form->weights[k];
        }
        std::copy(form->knots.begin(), form->knots.end(), knots);
        return 0;
    });
}

TOLVANE_API int fit_trimmed_surface_loop_curve_in_space(int trimmed_surface_handle, int loop_index, int curve_index,
                                                        double tolerance, double* deviation)
{
    return runGuarded("Exception in fit_trimmed_surface_loop_curve_in_space", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // Writing the test as a negated comparison also rejects NaN, which a plain tolerance <=
        // 0.0 would let through.
        if (deviation == nullptr || !(tolerance > 0.0) || !std::isfinite(tolerance))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "The tolerance must be a positive number and the deviation needs somewhere to go");
        trimmed::ChainedCurve piece{};
        if (const int code = loopCurve(trimmed_surface_handle, loop_index, curve_index, piece); code != 0)
            return code;
        // The fitting function takes a curve handle, so a clone of the image is registered for the
        // length of this call and removed after the last attempt.
        const int image = orn_internal::storeCurve(piece.curve->clone());
        if (image <= 0)
            return fail(TOLVANE_ERROR_OPERATION_FAILED, "The trim curve's image could not be held");
        // The fit is measured at 1025 matching parameters; where it misses the tolerance, a fit to
        // a tighter one is tried, so that what is returned holds the tolerance asked for.
        int form = TOLVANE_CONVERSION_NO_FORM;
        // Only "no form" leads to another attempt; a fitted curve or any other code ends the loop
        // at once. A tolerance of 0.001 is tried as 0.001, 0.00025 and 0.0000625, and if all three
        // miss, the "no form" code is what the caller gets.
        for (int attempt = 0; attempt < kFitAttempts && form == TOLVANE_CONVERSION_NO_FORM; ++attempt)
            form = approximate_curve_as_bspline(image, tolerance * std::pow(0.25, attempt), deviation);
        delete_curve(image);
        return form;
    });
}
