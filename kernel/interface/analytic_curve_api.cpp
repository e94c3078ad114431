// Lines, circles, circular arcs and ellipses made from plain numbers.

#include "curves/analytic_curve_rules.h"
#include "curves/circle_curve.h"
#include "curves/ellipse_curve.h"
#include "curves/line_curve.h"
#include "foundation/debug_output.h"
#include "interface/registry.h"
#include "interface/tolvane.h"

#include <cmath>
#include <initializer_list>
#include <iostream>
#include <numbers>
#include <optional>

using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using orn_internal::fail;
using orn_internal::runGuarded;
namespace geometry = orn::geometry;

namespace {

using orn::geometry::kFullTurnTolerance;

// Compared with the raw length of a caller's vector, before any normalising, so it is an absolute
// limit: (0, 0, -0.00005) counts as not given even though its direction is clear.
// create_ellipse_enhanced also applies it to what is left of a unit vector after projection, where
// it limits the sine of the angle to the normal.
constexpr double kZeroDirection = 1e-4;
// Largest accepted gap between the two radii of an arc given by points, as an absolute length
// whatever the size of the arc.
constexpr double kArcRadiusTolerance = 0.05;
// Gaps above this and up to kArcRadiusTolerance are only logged; the arc is still made.
constexpr double kArcRadiusWarning = 1e-6;
constexpr double kCollinearSine = 1e-9;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// True when no value is NaN or infinite. The entry points call it before anything else because NaN
// makes comparisons false: a test such as a <= 0 would let NaN through.
bool finite(std::initializer_list<double> values)
{
    for (double value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

int rejectNonFinite() { return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Arguments must be finite numbers"); }

// A normal shorter than the threshold means "none given": the XY plane's.
Vector3D normalRule(double x, double y, double z)
{
    const Vector3D n(x, y, z);
    // The fallback loses the sign of a very short vector: (0, 0, -2) gives (0, 0, -1), but (0, 0,
    // -0.00005) gives +Z.
    return n.magnitude() < kZeroDirection ? Vector3D::unitZ() : n.normalized();
}

// Falls back to +X without looking at the normal. In create_ellipse_enhanced a normal along X with
// no major axis given therefore leaves nothing after projection, and the call is refused.
Vector3D majorAxisRule(double x, double y, double z)
{
    const Vector3D m(x, y, z);
    return m.magnitude() < kZeroDirection ? Vector3D::unitX() : m.normalized();
}

// The direction of angle 0 when the caller gives none.
Vector3D referenceAxisRule(const Vector3D& normal)
{
    // Needs a unit normal, since the dot product is read as a cosine. X serves as helper until it
    // comes too near the normal, which would shrink the cross product towards zero; below 0.9 its
    // length stays above about 0.43. For the normal +Z the result is Z x X = +Y, so angle 0 points
    // along +Y, not +X; for the normal +X the helper is Y and the result +Z.
    const Vector3D helper = std::abs(normal.dot(Vector3D::unitX())) < 0.9 ? Vector3D::unitX() : Vector3D::unitY();
    return normal.cross(helper).normalized();
}

// Unlike the normal and major axis rules this one has no default: a vector shorter than
// kZeroDirection gives an empty optional, and the caller must have ruled that out or test for it.
std::optional<Vector3D> startAxisOrNothing(double x, double y, double z)
{
    const Vector3D s(x, y, z);
    if (s.magnitude() < kZeroDirection)
        return std::nullopt;
    return s.normalized();
}

// Takes ownership of the curve and passes it on to storeCurve, whose result becomes the entry
// point's return value. An empty pointer is turned into an error code with the given message
// instead.
int storeOrFail(std::unique_ptr<geometry::Curve> curve, const char* emptyMessage)
{
    if (!curve)
        return fail(TOLVANE_ERROR_OPERATION_FAILED, emptyMessage);
    return orn_internal::storeCurve(std::move(curve));
}

// Performs no checks of its own, so callers run their refusals first. Angles are radians, measured
// from the axis passed here.
int makeCircle(const Point3D& centre, double radius, const Vector3D& normal, const Vector3D& axis, double start,
               double end, const char* emptyMessage)
{
    return storeOrFail(std::make_unique<geometry::CircleCurve>(centre, radius, normal, axis, start, end),
                       emptyMessage);
}

// The difference is signed, so only a sweep that runs upwards by about 2π counts: π/2 to 5π/2 is a
// full turn, while 2π to 0 is not.
bool isFullTurn(double start, double end) { return std::abs(end - start - kTwoPi) < kFullTurnTolerance; }

} // namespace

TOLVANE_API int create_curve_line(double x1, double y1, double z1, double x2, double y2, double z2)
{
    return runGuarded("Error creating line", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (!finite({x1, y1, z1, x2, y2, z2}))
            return rejectNonFinite();
        return orn_internal::storeCurve(
            std::make_shared<geometry::LineCurve>(Point3D(x1, y1, z1), Point3D(x2, y2, z2)));
    });
}

// A full circle from 0 to 2π whose start direction comes from referenceAxisRule. With no normal
// given it lies in the XY plane and begins on the +Y side of the centre.
TOLVANE_API int create_curve_circle(double cx, double cy, double cz, double radius, double nx, double ny, double nz)
{
    return runGuarded("Error creating circle", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (!finite({cx, cy, cz, radius, nx, ny, nz}))
            return rejectNonFinite();
        const Vector3D normal = normalRule(nx, ny, nz);
        // circleRefusal yields a message when the values are unacceptable and nothing otherwise.
        // It must see the same normal, axis and angles that makeCircle gets below, or the check
        // would cover a different circle from the one built.
        if (const auto refusal = geometry::circleRefusal(radius, normal, referenceAxisRule(normal), 0.0, kTwoPi))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, *refusal);
        return makeCircle(Point3D(cx, cy, cz), radius, normal, referenceAxisRule(normal), 0.0, kTwoPi,
                          "Circle creation failed in CurveFactory");
    });
}

// As create_curve_circle, but the caller chooses where angle 0 lies. The start axis is normalised
// here and not projected into the circle's plane, unlike in create_ellipse_enhanced.
TOLVANE_API int create_curve_circle_enhanced(double cx, double cy, double cz, double radius, double nx, double ny,
                                             double nz, double sx, double sy, double sz)
{
    return runGuarded("Error creating enhanced circle", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (!finite({cx, cy, cz, radius, nx, ny, nz, sx, sy, sz}))
            return rejectNonFinite();
        const Vector3D normal = normalRule(nx, ny, nz);
        // The start vector goes in as the caller gave it, so the rule judges its real length. The
        // optional is dereferenced only after this has passed, and that needs a length of at least
        // kZeroDirection.
        if (const auto refusal = geometry::circleRefusal(radius, normal, Vector3D(sx, sy, sz), 0.0, kTwoPi))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, *refusal);
        return makeCircle(Point3D(cx, cy, cz), radius, normal, *startAxisOrNothing(sx, sy, sz), 0.0, kTwoPi,
                          "Circle creation failed in CurveFactory");
    });
}

// Both angles are handed on exactly as given, without sorting, wrapping or rounding to a full
// turn; circleRefusal decides which pairs are allowed.
TOLVANE_API int create_arc(double cx, double cy, double cz, double radius, double nx, double ny, double nz,
                           double start_angle, double end_angle)
{
    return runGuarded("Error creating arc", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (!finite({cx, cy, cz, radius, nx, ny, nz, start_angle, end_angle}))
            return rejectNonFinite();
        const Vector3D normal = normalRule(nx, ny, nz);
        if (const auto refusal =
                geometry::circleRefusal(radius, normal, referenceAxisRule(normal), start_angle, end_angle))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, *refusal);
        return makeCircle(Point3D(cx, cy, cz), radius, normal, referenceAxisRule(normal), start_angle, end_angle,
                          "Arc creation failed in CurveFactory");
    });
}

// Combines the caller's start axis with the caller's angles, so start_angle is counted from that
// axis rather than from the one referenceAxisRule would pick.
TOLVANE_API int create_arc_enhanced(double cx, double cy, double cz, double radius, double nx, double ny, double nz,
                                    double sx, double sy, double sz, double start_angle, double end_angle)
{
    return runGuarded("Error creating enhanced arc", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (!finite({cx, cy, cz, radius, nx, ny, nz, sx, sy, sz, start_angle, end_angle}))
            return rejectNonFinite();
        const Vector3D normal = normalRule(nx, ny, nz);
        if (const auto refusal = geometry::circleRefusal(radius, normal, Vector3D(sx, sy, sz), start_angle, end_angle))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, *refusal);
        return makeCircle(Point3D(cx, cy, cz), radius, normal, *startAxisOrNothing(sx, sy, sz), start_angle, end_angle,
                          "Arc creation failed in CurveFactory");
    });
}

// Builds the shorter arc from the first point to the second about the centre. The normal argument
// has no effect on the shape, yet a NaN or infinite component in it still refuses the call.
TOLVANE_API int create_curve_arc_from_points(double cx, double cy, double cz, double x1, double y1, double z1,
                                             double x2, double y2, double z2, double nx, double ny, double nz)
{
    return runGuarded("Error creating arc", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (!finite({cx, cy, cz, x1, y1, z1, x2, y2, z2, nx, ny, nz}))
            return rejectNonFinite();
        const Point3D centre(cx, cy, cz);
        const Vector3D a(centre, Point3D(x1, y1, z1));
        const Vector3D b(centre, Point3D(x2, y2, z2));
        const double r1 = a.magnitude();
        const double r2 = b.magnitude();
        const double difference = std::abs(r1 - r2);
        if (difference > kArcRadiusTolerance) {
            // The two measured radii go to the error stream only; the stored last error is the
            // fixed text without them.
            std::cerr << "❌ ARC: Start and end points not equidistant from center: " << r1 << " vs " << r2
                      << " (tolerance: " << kArcRadiusTolerance << ")" << std::endl;
            orn_internal::setLastError("Start and end points not equidistant from center");
            return TOLVANE_ERROR_INVALID_ARGUMENT;
        }
        if (difference > kArcRadiusWarning)
            orn::foundation::debugLog() << "⚠️ ARC: Contact point distance difference: " << r1 << " vs " << r2
                                        << " (within tolerance)" << std::endl;
        // The mean radius shares the gap between both ends. With distances 10 and 10.04 the radius
        // is 10.02, so each end of the arc misses its point by 0.02.
        const double radius = 0.5 * (r1 + r2);
        // Lengths are never negative, so this catches the case where both points lie on the
        // centre.
        if (radius <= 0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid radius for arc");
        // The length of this vector is r1 * r2 times the sine of the angle between the points. It
        // vanishes when they lie in the same or in opposite directions, where no single plane is
        // fixed. If just one point sits on the centre, the test below becomes 0 > 0, which is
        // false, so that is refused too.
        const Vector3D w = a.cross(b);
        // The sine of the angle the points span at the centre: relative, so that an arc of any
        // radius is judged alike.
        if (!(w.magnitude() > kCollinearSine * r1 * r2))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Contact points are collinear with center");
        // The plane and sense come from the two points; the normal argument cannot change them.
        const Vector3D normal = w / w.magnitude();
        // The two angles below are measured in this frame, so the same xAxis has to go to
        // makeCircle; another axis would rotate the arc away from its points.
        const Vector3D xAxis = referenceAxisRule(normal);
        const Vector3D yAxis = normal.cross(xAxis);
        const double a1 = std::atan2(a.dot(yAxis), a.dot(xAxis));
        double a2 = std::atan2(b.dot(yAxis), b.dot(xAxis));
        // atan2 jumps by a full turn at ±π, which could send the arc the long way round. With a1
        // at 170° and a2 at -170° the difference is -340°, so a2 becomes 190° and the sweep 20°.
        if (a2 - a1 > std::numbers::pi)
            a2 -= kTwoPi;
        else if (a2 - a1 < -std::numbers::pi)
            a2 += kTwoPi;
        return makeCircle(centre, radius, normal, xAxis, a1, a2, "Arc creation failed in CurveFactory");
    });
}

TOLVANE_API int create_curve_ellipse(double cx, double cy, double cz, double a, double b, double mx, double my,
                                     double mz, double start_angle, double end_angle)
{
    return runGuarded("Error creating ellipse", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (!finite({cx, cy, cz, a, b, mx, my, mz, start_angle, end_angle}))
            return rejectNonFinite();
        if (a <= 0 || b <= 0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Ellipse semi-major and semi-minor axes must be positive");
        // Only the lengths change places, not the direction: a = 2, b = 5 becomes a = 5, b = 2,
        // and the major axis argument then directs the length 5. create_ellipse_enhanced refuses
        // such input instead.
        if (b > a)
            std::swap(a, b);
        const Vector3D major = majorAxisRule(mx, my, mz);
        if (start_angle >= end_angle)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Start angle must be less than end angle");
        if (const auto refusal = geometry::angleRangeRefusal(start_angle, end_angle))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, *refusal);
        // A full turn is stored as exactly 0 to 2π, which removes any deviation within the
        // tolerance and also drops the caller's start: π/2 to 5π/2 begins at angle 0.
        const bool full = isFullTurn(start_angle, end_angle);
        return storeOrFail(std::make_unique<geometry::EllipseCurve>(Point3D(cx, cy, cz), a, b, major,
                                                                    full ? 0.0 : start_angle,
                                                                    full ? kTwoPi : end_angle),
                           "Ellipse creation failed in CurveFactory");
    });
}

// Works in an explicit plane and counts angles from a start axis of the caller's choice. The major
// axis is projected into the plane first, because the minor axis, the start angle offset and the
// final check are all built on it.
TOLVANE_API int create_ellipse_enhanced(double cx, double cy, double cz, double a, double b, double mx, double my,
                                        double mz, double nx, double ny, double nz, double sx, double sy, double sz,
                                        double start_angle, double end_angle)
{
    return runGuarded("Error creating enhanced ellipse", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (!finite({cx, cy, cz, a, b, mx, my, mz, nx, ny, nz, sx, sy, sz, start_angle, end_angle}))
            return rejectNonFinite();
        if (a <= 0 || b <= 0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Semi-major and semi-minor axes must be positive");
        if (b > a)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Semi-minor axis must be <= semi-major axis");
        if (const auto refusal = geometry::angleRangeRefusal(start_angle, end_angle))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, *refusal);
        const Vector3D normal = normalRule(nx, ny, nz);
        Vector3D major = majorAxisRule(mx, my, mz);
        const auto start = startAxisOrNothing(sx, sy, sz);
        if (!start)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Start axis must be non-zero");

        // The ellipse lies in the plane of the normal; both axes are taken within that plane.
        major = major - normal * major.dot(normal);
        if (major.magnitude() < kZeroDirection)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Major axis must not be parallel to the normal");
        major = major.normalized();
        // Already of unit length, since normal and major are perpendicular unit vectors at this
        // point.
        const Vector3D minor = normal.cross(major);
        // Not normalised, because atan2 below depends only on the ratio of its arguments and a
        // common factor cancels out.
        const Vector3D inPlaneStart = *start - normal * start->dot(normal);
        if (inPlaneStart.magnitude() < kZeroDirection)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Start axis must not be parallel to the normal");

        // Angles count from the start axis: angle 0 is the ellipse point in its direction.
        const double offset = std::atan2(a * inPlaneStart.dot(minor), b * inPlaneStart.dot(major));
        const bool full = isFullTurn(start_angle, end_angle);
        // For a full turn the caller's start angle is dropped and the curve begins at the start
        // axis. Otherwise the offset is added to both angles, which keeps the sweep unchanged.
        const double first = full ? offset : start_angle + offset;
        const double last = full ? offset + kTwoPi : end_angle + offset;
        // The angles turned to the start axis are what the ellipse holds, so they meet the rules too.
        if (const auto refusal =
                geometry::ellipseRefusal(a, b, major, normal, std::min(first, last), std::max(first, last)))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, *refusal);
        return storeOrFail(std::make_unique<geometry::EllipseCurve>(Point3D(cx, cy, cz), a, b, major,
                                                                    std::min(first, last), std::max(first, last),
                                                                    normal),
                           "Enhanced ellipse creation failed in CurveFactory");
    });
}
