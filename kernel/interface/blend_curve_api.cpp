// G0, G1 and G2 blend curves from the end of one stored curve to the start of another: single
// Bezier segments in clamped B-spline form on [0, 1].

#include "curves/bspline_curve.h"
#include "foundation/debug_output.h"
#include "interface/curve_ends.h"
#include "interface/registry.h"
#include "interface/tolvane.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <sstream>

using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using orn_internal::CurveEnds;
using orn_internal::fail;
using orn_internal::runGuarded;
namespace geometry = orn::geometry;

namespace {

// Ends closer than this fraction of the larger curve's box (or than rounding at their coordinates)
// count as meeting.
constexpr double kMeetingFraction = 1e-9;
// Scales with the largest end coordinate, while kMeetingFraction scales with curve size, and the
// larger limit decides. Boxes 10 across give 1e-8, but ends near coordinate 1e6 give 1e-7, so far
// from the origin this term takes over.
constexpr double kCoordinateEpsilon = 1e-13;

// Puts a vector on one log line. As a plain function it is preferred over Eigen's own stream
// template, which would spread a column vector over three lines.
std::ostream& operator<<(std::ostream& out, const Eigen::Vector3d& v)
{
    return out << "(" << v.x() << "," << v.y() << "," << v.z() << ")";
}

// One Bezier segment of degree = points - 1 as a clamped B-spline on [0, 1].
int storeBezierSegment(const std::vector<Point3D>& points)
{
    // The point count sets the degree, so callers choose it by the list they pass: three points
    // give a quadratic, four a cubic, six a quintic.
    const std::size_t order = points.size();
    // A clamped knot vector holds points + degree + 1 values, here twice the order. Four points
    // give 0,0,0,0,1,1,1,1: with no interior knot the basis is the Bernstein basis, so the points
    // act as Bezier control points and the curve starts and ends exactly on the first and last.
    std::vector<double> knots(order, 0.0);
    // resize fills just the added second half with ones and leaves the leading zeros as they are.
    knots.resize(2 * order, 1.0);
    return orn_internal::storeCurve(
        std::make_shared<geometry::BSplineCurve>(points, knots, static_cast<int>(order) - 1));
}

// A NaN or infinite tension would otherwise spread into the inner control points, so the three
// blend builders test this before they look at the curves.
bool finiteTensions(double tension1, double tension2) { return std::isfinite(tension1) && std::isfinite(tension2); }

// The ends of both curves, or the failure already reported.
std::optional<CurveEnds> endsOrReport(const char* label, int first, int second, int order)
{
    // Both handles must pass before the curve pointers further down are dereferenced.
    if (!orn_internal::isValidCurveId(first) || !orn_internal::isValidCurveId(second)) {
        fail(TOLVANE_ERROR_INVALID_ARGUMENT, std::string(label) + " BLEND: One or both curves not found in registry");
        return std::nullopt;
    }
    // The order is the highest derivative the caller goes on to use: 0 for G0, which needs
    // positions alone, 1 for G1, which adds the tangents t0 and t1, and 2 for G2, which adds the
    // second derivatives c0 and c1.
    auto ends = orn_internal::curveEnds(first, second, order);
    if (!ends) {
        fail(TOLVANE_ERROR_INVALID_ARGUMENT, std::string(label) + " BLEND: Failed to evaluate curve derivatives");
        return std::nullopt;
    }
    // Curves that already meet leave no span to fill: a blend would be a point or a loop.
    const auto* a = orn_internal::getCurveAs<geometry::Curve>(first);
    const auto* b = orn_internal::getCurveAs<geometry::Curve>(second);
    const double size = std::max(a->getBoundingBox().diagonal().magnitude(), b->getBoundingBox().diagonal().magnitude());
    // Largest absolute coordinate of the two joining ends, the magnitude at which their difference
    // gets rounded.
    const double reach = std::max(ends->p0.asVector().cwiseAbs().maxCoeff(), ends->p1.asVector().cwiseAbs().maxCoeff());
    // Written as a negated "greater than" so that a NaN gap is rejected too, as is a gap of
    // exactly zero when both limits are zero.
    if (!(ends->gap() > std::max(kMeetingFraction * size, kCoordinateEpsilon * reach))) {
        std::ostringstream text;
        text << label << " BLEND: The curves already meet (gap " << ends->gap()
             << "): there is no span to fill";
        fail(TOLVANE_ERROR_INVALID_ARGUMENT, text.str());
        return std::nullopt;
    }
    return ends;
}

// The unit direction of an end tangent; empty when it vanishes against the gap it must bridge.
std::optional<Vector3D> endDirection(const Vector3D& tangent)
{
    // Returns nothing for a zero, infinite or NaN length. A positive finite length passes however
    // small it is, since dividing by it removes the magnitude.
    const double length = tangent.magnitude();
    if (!(length > 0.0) || !std::isfinite(length))
        return std::nullopt;
    return tangent / length;
}

// Weights of the two ends: (1 + tension2, 1 - tension2) when not symmetric, else (1, 1).
std::pair<double, double> endWeights(double tension2, int symmetric)
{
    // The weights add up to 2, so strengthening one end weakens the other: tension2 = 0.5 gives
    // 1.5 and 0.5. A nonzero symmetric ignores tension2. Signs are not checked here; the G1 and G2
    // builders reject weights that are zero or negative.
    return symmetric == 0 ? std::pair{1.0 + tension2, 1.0 - tension2} : std::pair{1.0, 1.0};
}

} // namespace

// Builds a quadratic whose middle control point lies on the chord between the ends, so the result
// is a straight run and the tensions change just the speed along it. Their product is the fraction
// of the chord: 1.0 and 0.5 put the point halfway. A product below 0 or above 1 puts it beyond an
// end, and the curve overshoots that end and doubles back.
TOLVANE_API int create_g0_blend_curve(int first_curve, int second_curve, double tension1, double tension2)
{
    return runGuarded("create_g0_blend_curve", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        orn::foundation::debugLog() << "🔧 PHASE 1: Creating G0 blend curve (handles: " << first_curve << ", "
                                    << second_curve << ")" << std::endl;
        if (!finiteTensions(tension1, tension2))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "G0 BLEND: Tensions must be finite");
        const auto ends = endsOrReport("G0", first_curve, second_curve, 0);
        // endsOrReport has already reported the reason, so the bare code is enough here.
        if (!ends)
            return TOLVANE_ERROR_INVALID_ARGUMENT;
        orn::foundation::debugLog() << "🔧 G0 BLEND: First curve end: " << ends->p0.asVector() << "\n"
                                    << "🔧 G0 BLEND: Second curve start: " << ends->p1.asVector() << std::endl;
        const Point3D middle = ends->p0 + (ends->p1 - ends->p0) * (tension1 * tension2);
        const int handle = storeBezierSegment({ends->p0, middle, ends->p1});
        orn::foundation::debugLog() << "✅ G0 BLEND: Created blend curve with handle " << handle << std::endl;
        return handle;
    });
}

// Builds a cubic that leaves the first curve along its end tangent and arrives along the start
// tangent of the second. Tangent lengths are discarded and replaced by a share of the gap, so the
// shape does not depend on how fast either curve is parameterised.
TOLVANE_API int create_g1_blend_curve(int first_curve, int second_curve, double tension1, double tension2,
                                      int symmetric)
{
    return runGuarded("create_g1_blend_curve", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        orn::foundation::debugLog() << "🔧 PHASE 1: Creating G1 blend curve (handles: " << first_curve << ", "
                                    << second_curve << ")" << std::endl;
        if (!finiteTensions(tension1, tension2))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "G1 BLEND: Tensions must be finite");
        const auto ends = endsOrReport("G1", first_curve, second_curve, 1);
        if (!ends)
            return TOLVANE_ERROR_INVALID_ARGUMENT;
        orn::foundation::debugLog() << "🔧 G1 BLEND: P0=" << ends->p0.asVector()
                                    << "\n🔧 G1 BLEND: P1=" << ends->p1.asVector()
                                    << "\n🔧 G1 BLEND: T0=" << ends->t0.asVector()
                                    << "\n🔧 G1 BLEND: T1=" << ends->t1.asVector() << std::endl;
        const double gap = ends->gap();
        // This is the length of the blend's end derivative before weighting, not the spacing of
        // the control points, which is a third of it. With a gap of 9 and weights of 1, d is 3 and
        // each inner control point sits 1 away from its end.
        const double d = gap / 3.0;
        orn::foundation::debugLog() << "🔧 G1 GEOMETRIC RULE: gap=" << gap << ", control_point_distance=" << d
                                    << " (1/3 of gap)" << std::endl;
        // Only the directions of the end tangents count: an end without one has no G1 to keep.
        const auto u0 = endDirection(ends->t0);
        const auto u1 = endDirection(ends->t1);
        if (!u0 || !u1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, std::string("G1 BLEND: The ") + (u0 ? "second curve's start" : "first curve's end") +
                                " has no tangent direction");
        const auto [w0, w1] = endWeights(tension2, symmetric);
        // A weight of zero puts an inner control point on its end, a negative one behind it: the
        // blend would leave that end along no tangent or the reversed one.
        if (!(w0 > 0.0) || !(w1 > 0.0))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "G1 BLEND: tension2 must lie strictly between -1 and 1 when the blend is not "
                            "symmetric (1 + tension2 and 1 - tension2 scale the end tangents)");
        const Vector3D start = *u0 * (d * w0);
        const Vector3D end = *u1 * (d * w1);
        orn::foundation::debugLog() << "🔧 G1 ADJUSTED TANGENTS: T0_mag=" << start.magnitude()
                                    << ", T1_mag=" << end.magnitude() << std::endl;
        // A cubic Bezier has end derivatives 3(CP1 - CP0) and 3(CP3 - CP2), hence the division by
        // 3. The second tangent is subtracted because it points onward into the second curve, so
        // the last inner point must lie behind that curve's start.
        const std::vector<Point3D> points = {ends->p0, ends->p0 + start / 3.0, ends->p1 - end / 3.0, ends->p1};
        orn::foundation::debugLog() << "🔧 G1 CONTROL POINTS:" << std::endl;
        for (std::size_t i = 0; i < points.size(); ++i)
            orn::foundation::debugLog() << "   CP" << i << ": (" << points[i].x() << ", " << points[i].y() << ", "
                                        << points[i].z() << ")" << std::endl;
        const int handle = storeBezierSegment(points);
        orn::foundation::debugLog() << "✅ G1 BLEND: Created G1 blend curve with handle " << handle << std::endl;
        return handle;
    });
}

// Builds a quintic, whose three control points at each end fix position, first and second
// derivative there without disturbing the other end. From B'(0) = 5(P1 - P0) and B''(0) = 20(P2 -
// 2 P1 + P0) follow P1 = P0 + t0/5 and P2 = P0 + 0.4 t0 + c0/20. Unlike G1, it keeps the lengths
// of the curves' own derivatives, so their parameterisation affects the shape.
TOLVANE_API int create_g2_blend_curve(int first_curve, int second_curve, double tension1, double tension2,
                                      int symmetric)
{
    return runGuarded("create_g2_blend_curve", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        orn::foundation::debugLog() << "🔧 PHASE 2: Creating G2 blend curve (handles: " << first_curve << ", "
                                    << second_curve << ")" << std::endl;
        if (!finiteTensions(tension1, tension2))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "G2 BLEND: Tensions must be finite");
        const auto ends = endsOrReport("G2", first_curve, second_curve, 2);
        if (!ends)
            return TOLVANE_ERROR_INVALID_ARGUMENT;
        orn::foundation::debugLog() << "🔧 G2 BLEND: P0=" << ends->p0.asVector()
                                    << "\n🔧 G2 BLEND: P1=" << ends->p1.asVector()
                                    << "\n🔧 G2 BLEND: T0=" << ends->t0.asVector()
                                    << "\n🔧 G2 BLEND: T1=" << ends->t1.asVector()
                                    << "\n🔧 G2 BLEND: C0=" << ends->c0.asVector()
                                    << "\n🔧 G2 BLEND: C1=" << ends->c1.asVector() << std::endl;
        const auto [w0, w1] = endWeights(tension2, symmetric);
        // Speed of the blend relative to the curve at each end. With tension1 = 1, a symmetric
        // blend gets 0.2 at both ends, while tension2 = 0.5 without symmetry gets 0.3 and 0.1.
        // Because the weights sum to 2 they cannot both be negative, so a negative tension1 cannot
        // be cancelled out and fails the sign test below.
        const double a0 = tension1 * 0.2 * w0;
        const double a1 = tension1 * 0.2 * w1;
        if (a0 == 0.0 || a1 == 0.0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "G2 BLEND: Tensions leave no tangent at an end");
        // A negative scale runs the blend backwards out of an end: a cusp, not G2.
        if (!(a0 > 0.0) || !(a1 > 0.0))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "G2 BLEND: Tensions reverse the tangent at an end (tension1 must be positive and, "
                            "when not symmetric, tension2 strictly between -1 and 1)");
        // Just the existence of a direction is tested; the unit vectors are dropped. Without a
        // tangent, curvature at the end is undefined and there is nothing to match.
        if (!endDirection(ends->t0) || !endDirection(ends->t1))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "G2 BLEND: An end has no tangent direction");
        // The blend runs through each end as the curve there does at a speed scaled by a: then
        // B' = a·C' and B'' = a²·C'' give the same tangent and the same curvature.
        const Vector3D t0 = ends->t0 * a0;
        const Vector3D t1 = ends->t1 * a1;
        // The square is what preserves curvature, |C' x C''| / |C'|^3: numerator and denominator
        // both grow by a cubed. A scale of 0.2 therefore takes 0.04 of the second derivative.
        const Vector3D c0 = ends->c0 * (a0 * a0);
        // In the control points below, c1 is added just like c0 although t1 is subtracted, because
        // a second derivative keeps its sign when a curve is traversed backwards.
        const Vector3D c1 = ends->c1 * (a1 * a1);
        // Quintic Bezier end conditions: B'(0) = t0, B''(0) = c0, B'(1) = t1, B''(1) = c1.
        const int handle = storeBezierSegment({ends->p0, ends->p0 + t0 / 5.0, ends->p0 + t0 * 0.4 + c0 / 20.0,
                                               ends->p1 - t1 * 0.4 + c1 / 20.0, ends->p1 - t1 / 5.0, ends->p1});
        orn::foundation::debugLog() << "✅ G2 BLEND: Created G2 blend curve with handle " << handle << std::endl;
        return handle;
    });
}

TOLVANE_API int blend_curves(int first_curve, int second_curve, const char* continuity, double tension1,
                             double tension2, int symmetric)
{
    return runGuarded("blend_curves", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        // Has to come before the log line and the strcmp calls, which both read the string.
        if (continuity == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "BLEND: Continuity type cannot be null");
        orn::foundation::debugLog() << "🔧 PHASE 1: Blending curves with continuity: " << continuity << std::endl;
        // Matching is exact and case-sensitive, so "g1" ends in the unknown-type failure. The
        // chosen builder's handle or error code is passed back unchanged.
        if (std::strcmp(continuity, "G0") == 0)
            return create_g0_blend_curve(first_curve, second_curve, tension1, tension2);
        if (std::strcmp(continuity, "G1") == 0)
            return create_g1_blend_curve(first_curve, second_curve, tension1, tension2, symmetric);
        if (std::strcmp(continuity, "G2") == 0)
            return create_g2_blend_curve(first_curve, second_curve, tension1, tension2, symmetric);
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, std::string("BLEND: Unknown continuity type: ") + continuity);
    });
}

// Front end with a numeric continuity and fixed tensions; the builders called here repeat their
// own checks on the curve ends, so curves that already meet still fail with their code.
TOLVANE_API int create_blend_curve(int first_curve, int second_curve, double blend_length, int continuity)
{
    return runGuarded("Error creating blend curve", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        orn::foundation::debugLog() << "🔗 Creating blend curve: handles " << first_curve << " -> " << second_curve
                                    << ", continuity=" << continuity << std::endl;
        // Tested here as well as in endsOrReport so that a bad handle yields the unknown-handle
        // code instead of the invalid-argument code the builders return.
        if (!orn_internal::isValidCurveId(first_curve) || !orn_internal::isValidCurveId(second_curve))
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid curve handle(s) for blending");
        if (!(blend_length > 0) || !std::isfinite(blend_length))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Blend length must be positive");
        // Must precede the selection below, whose last branch would take any value other than 0 or
        // 1 as G2.
        if (continuity < 0 || continuity > 2)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Continuity type must be 0 (G0), 1 (G1), or 2 (G2)");
        // The values 1.0 and 0.5 put the G0 middle point halfway along the chord. G1 and G2 are
        // called as symmetric, so there 0.5 has no effect and both ends weigh 1.
        const int result = continuity == 0   ? create_g0_blend_curve(first_curve, second_curve, 1.0, 0.5)
                           : continuity == 1 ? create_g1_blend_curve(first_curve, second_curve, 1.0, 0.5, 1)
                                             : create_g2_blend_curve(first_curve, second_curve, 1.0, 0.5, 1);
        // A positive result is taken as a handle; anything else is returned to the caller as it
        // came, after a note on the error stream.
        if (result > 0)
            orn::foundation::debugLog() << "✅ Blend curve created with handle: " << result << std::endl;
        else
            std::cerr << "❌ Blend curve creation failed" << std::endl;
        return result;
    });
}
