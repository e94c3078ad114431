// Joining two stored curves into one B-spline curve: the first curve, then (across a gap wider
// than the tolerance) a connector, then the second curve. The pieces are raised to one degree,
// shifted to follow each other in parameter and their knot vectors laid end to end with
// multiplicity = degree at each junction, so every piece keeps its shape exactly. The input
// curves are never changed.

#include "curves/line_curve.h"
#include "curves/nurbs_curve.h"
#include "curves/spline_curve_form.h"
#include "foundation/debug_output.h"
#include "foundation/spline_core.h"
#include "interface/curve_ends.h"
#include "interface/registry.h"
#include "interface/tolvane.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using orn_internal::fail;
using orn_internal::runGuarded;
namespace geometry = orn::geometry;
namespace spline = orn::foundation::spline;
using orn::foundation::Point3D;
using orn::foundation::Vector3D;

namespace {

// Junction knots are removed only where the shape stays this close to the unreduced curve.
constexpr double kKnotRemovalTolerance = 1e-10;
// Angle between end tangents (radians) accepted as tangent-continuous when none is given.
constexpr double kDefaultAngularTolerance = 1e-3;

bool bothStored(int first, int second)
{
    return orn_internal::isValidCurveId(first) && orn_internal::isValidCurveId(second);
}

orn_internal::CurveEnds positionEnds(int first, int second)
{
    return *orn_internal::curveEnds(first, second, 0);
}

int storeConnectorLine(const orn_internal::CurveEnds& ends)
{
    const int handle = orn_internal::storeCurve(std::make_shared<geometry::LineCurve>(ends.p0, ends.p1));
    orn::foundation::debugLog() << "✅ Simple connector line created with handle: " << handle << std::endl;
    return handle;
}

// The exact spline form of a curve (its own for a spline curve, the exact rational form of an
// analytic one), clamped at both ends (the form the junctions need).
spline::HCurve clampedSplineOf(const geometry::Curve& curve)
{
    spline::HCurve h;
    if (const auto* splineCurve = dynamic_cast<const geometry::SplineCurve*>(&curve))
        h = splineCurve->toHomogeneous();
    else if (const auto* analytic = dynamic_cast<const geometry::AnalyticCurve*>(&curve))
        h = analytic->toNurbs()->toHomogeneous();
    else
        throw std::runtime_error("A curve without an exact B-spline form cannot be joined");
    const int p = h.degree;
    const std::size_t n = h.points.size();
    const auto& U = h.knots;
    if (U[0] != U[p] || U[n] != U[n + p])
        throw std::runtime_error("A curve with unclamped ends cannot be joined");
    return h;
}

// The pieces as one curve: each raised to the highest degree, shifted to start where the one
// before ends, its weights scaled to agree at the shared end (which leaves a rational piece's
// shape as it is). Where two pieces do not quite meet, the shared control point is their midpoint.
// junctions receives the parameters where the pieces meet.
spline::HCurve mergePieces(std::vector<spline::HCurve> pieces, std::vector<double>& junctions)
{
    int degree = 0;
    for (const auto& piece : pieces)
        degree = std::max(degree, piece.degree);
    for (auto& piece : pieces)
        if (piece.degree < degree)
            piece = spline::elevateDegree(piece, degree - piece.degree);
    spline::HCurve merged = pieces.front();
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        spline::HCurve& piece = pieces[i];
        const double scale = merged.points.back().w() / piece.points.front().w();
        for (auto& point : piece.points)
            point *= scale;
        merged.points.back() = 0.5 * (merged.points.back() + piece.points.front());
        merged.points.insert(merged.points.end(), piece.points.begin() + 1, piece.points.end());
        // The last knot of the merged curve goes, the first degree + 1 of the piece too: the
        // junction keeps multiplicity = degree.
        const double junction = merged.knots.back();
        const double shift = junction - piece.knots.front();
        merged.knots.pop_back();
        for (std::size_t k = static_cast<std::size_t>(degree) + 1; k < piece.knots.size(); ++k)
            merged.knots.push_back(piece.knots[k] + shift);
        junctions.push_back(junction);
    }
    return merged;
}

double angleBetween(const Vector3D& a, const Vector3D& b)
{
    return std::atan2(a.cross(b).magnitude(), a.dot(b));
}

// Curvature vector (t × c) × t / |t|^4 from first and second derivatives.
Vector3D curvatureVector(const Vector3D& t, const Vector3D& c)
{
    const double speed = t.magnitude();
    return t.cross(c).cross(t) / (speed * speed * speed * speed);
}

// Empty when the ends of the two curves already meet with the continuity asked; else why not.
std::string mismatchAtJunction(int first, int second, int continuity, double angularTolerance)
{
    if (continuity == 0)
        return {};
    const auto ends = orn_internal::curveEnds(first, second, continuity);
    if (!ends || ends->t0.magnitude() < 1e-12 || ends->t1.magnitude() < 1e-12)
        return "The end tangents of the curves cannot be measured";
    const double angle = angleBetween(ends->t0, ends->t1);
    if (angle > angularTolerance)
        return "The curves meet at an angle of " + std::to_string(angle * 180.0 / std::numbers::pi) +
               " degrees; a tangent-continuous join needs them to agree";
    if (continuity == 2) {
        const Vector3D k0 = curvatureVector(ends->t0, ends->c0);
        const Vector3D k1 = curvatureVector(ends->t1, ends->c1);
        if ((k0 - k1).magnitude() > angularTolerance * std::max(1.0, std::max(k0.magnitude(), k1.magnitude())))
            return "The curvatures of the curves differ where they meet; a curvature-continuous join needs them to "
                   "agree";
    }
    return {};
}

// The connector across a gap as a spline: a straight line for G0, else the blend of that
// continuity, built under a handle of its own that is released at once.
spline::HCurve connectorSpline(int first, int second, int continuity, double tension)
{
    if (continuity == 0) {
        const auto ends = positionEnds(first, second);
        return clampedSplineOf(geometry::LineCurve(ends.p0, ends.p1));
    }
    const int handle = continuity == 1 ? create_g1_blend_curve(first, second, tension, 0.5, 1)
                                       : create_g2_blend_curve(first, second, tension, 0.5, 1);
    if (handle <= 0)
        throw std::runtime_error("The connecting blend could not be built");
    const auto blend = orn_internal::getCurveShared<geometry::Curve>(handle);
    orn_internal::eraseCurve(handle);
    return clampedSplineOf(*blend);
}

int joinIntoOne(int first, int second, int continuity, double tolerance, double angularTolerance, bool bridge)
{
    const auto firstCurve = orn_internal::getCurveShared<geometry::Curve>(first);
    const auto secondCurve = orn_internal::getCurveShared<geometry::Curve>(second);
    const double gap = positionEnds(first, second).gap();
    orn::foundation::debugLog() << "🔧 Gap distance: " << gap << ", tolerance: " << tolerance << std::endl;
    std::vector<spline::HCurve> pieces{clampedSplineOf(*firstCurve)};
    if (gap > tolerance) {
        if (!bridge)
            return fail(TOLVANE_ERROR_FUNCTION_SPECIFIC, "The gap of " + std::to_string(gap) +
                                " between the curves is wider than the tolerance and bridging is off");
        const double tension = continuity == 0 ? 1.0 : std::max(1.5 * gap, 0.1);
        pieces.push_back(connectorSpline(first, second, continuity, tension));
    } else if (const std::string why = mismatchAtJunction(first, second, continuity, angularTolerance);
               !why.empty()) {
        return fail(TOLVANE_ERROR_FUNCTION_SPECIFIC, why);
    }
    pieces.push_back(clampedSplineOf(*secondCurve));
    std::vector<double> junctions;
    spline::HCurve joined = mergePieces(std::move(pieces), junctions);
    // Where the pieces already meet smoothly the junction knots can go without changing the shape.
    for (const double junction : junctions) {
        spline::HCurve reduced;
        if (continuity > 0 && spline::removeKnot(joined, junction, continuity, kKnotRemovalTolerance, reduced) > 0)
            joined = std::move(reduced);
    }
    const int handle = orn_internal::storeCurve(orn::geometry::curveFromSpline(joined));
    orn::foundation::debugLog() << "✅ Joined curve created with handle: " << handle << std::endl;
    return handle;
}

} // namespace

TOLVANE_API int join_curves_c0(int first_curve, int second_curve, double tolerance)
{
    return runGuarded("Error joining curves C0", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        orn::foundation::debugLog() << "🔗 Joining curves C0: " << first_curve << " + " << second_curve << std::endl;
        if (!bothStored(first_curve, second_curve))
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid curve handle(s) for joining");
        if (!(tolerance > 0) || !std::isfinite(tolerance))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Tolerance must be positive");
        if (first_curve == second_curve)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "A curve cannot be joined to itself");
        return joinIntoOne(first_curve, second_curve, 0, tolerance, kDefaultAngularTolerance, true);
    });
}

TOLVANE_API int connect_curves_simple(int first_curve, int second_curve)
{
    return runGuarded("Error creating simple connector", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        orn::foundation::debugLog() << "🔗 Simple curve connector: " << first_curve << " -> " << second_curve
                                    << std::endl;
        if (!bothStored(first_curve, second_curve))
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid curve handle(s) for connecting");
        const auto ends = positionEnds(first_curve, second_curve);
        orn::foundation::debugLog() << "🔧 Creating connecting line, gap distance: " << ends.gap() << std::endl;
        const int handle = storeConnectorLine(ends);
        orn::foundation::debugLog() << "   Connecting point 1: (" << ends.p0.x() << ", " << ends.p0.y() << ", "
                                    << ends.p0.z() << ")\n"
                                    << "   Connecting point 2: (" << ends.p1.x() << ", " << ends.p1.y() << ", "
                                    << ends.p1.z() << ")" << std::endl;
        return handle;
    });
}

TOLVANE_API int join_curves_advanced(int first_curve, int second_curve, int continuity, double tolerance,
                                     double angular_tolerance, bool auto_extend)
{
    return runGuarded("Error in advanced curve join", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        orn::foundation::debugLog() << "🔗 Advanced curve join: handles " << first_curve << " -> " << second_curve
                                    << ", continuity=" << continuity << ", auto_extend=" << (auto_extend ? 1 : 0)
                                    << std::endl;
        if (!bothStored(first_curve, second_curve))
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid curve handle(s) for joining");
        if (continuity < 0 || continuity > 2)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Continuity type must be 0 (C0), 1 (C1/G1), or 2 (C2/G2)");
        if (std::isnan(tolerance))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Tolerance must be a number");
        if (!(tolerance > 0) || !std::isfinite(tolerance))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Tolerance must be positive");
        if (!(angular_tolerance >= 0) || !std::isfinite(angular_tolerance))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Angular tolerance must be zero (the default) or positive");
        if (first_curve == second_curve)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "A curve cannot be joined to itself");
        const double angle = angular_tolerance > 0 ? angular_tolerance : kDefaultAngularTolerance;
        return joinIntoOne(first_curve, second_curve, continuity, tolerance, angle, auto_extend);
    });
}
