// Points and curves of a reopened document.

#include "files/entity_recreators.h"

#include "binding/safe_tolvane.h"
#include "support/knot_vector_utils.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <numbers>

namespace recreators {
namespace {

// Names the entry by its type and the handle it was saved under, such as "circle 12", so a warning
// leads back to the document and not to the handle the kernel gives the new object.
std::string entity_name(const SavedEntry& entry)
{
    return entry.type() + " " + std::to_string(entry.saved_handle());
}

// Every recreator below except point ends here, once context.created has taken the kernel's answer
// along with the name of the operation.
RecreatedObject curve(int handle) { return {handle, KernelKind::curve}; }

// The saved degree, or (older files) degree 3 lowered to fit the points, with a warning.
int saved_degree(const SavedEntry& entry, RecreationContext& context, std::size_t point_count)
{
    // A saved degree is returned as it stands, without a test against the point count.
    if (const Json* degree = entry.find("degree")) {
        return SavedEntry::integer(degree, "degree");
    }
    // The subtraction is unsigned, so a count of 0 would wrap round and give 3; control_points has
    // already refused fewer than 2 points. With 3 points the result is min(3, 2) = 2, with 10
    // points it is 3.
    const int generated = static_cast<int>(std::min<std::size_t>(3, point_count - 1));
    context.warn(entity_name(entry) + ": no degree saved, degree " + std::to_string(generated) + " assumed");
    return generated;
}

// Saved knots are taken from "knots" first, then from "knot_vector", the key under which the
// geometry section writes them. Knots are generated, with a warning, only when neither is there.
std::vector<double> saved_knots(const SavedEntry& entry, RecreationContext& context, std::size_t point_count,
                                int degree)
{
    if (const Json* knots = entry.find("knots")) {
        return SavedEntry::numbers(knots, "knots");
    }
    if (const Json* knots = entry.find("knot_vector")) {
        return SavedEntry::numbers(knots, "knot_vector");
    }
    // Clamped knots can be generated only for 1 <= degree < point_count: degree 3 is refused over
    // 3 points and accepted over 4. Saved knots return earlier and do not pass this test.
    if (degree < 1 || static_cast<std::size_t>(degree) >= point_count) {
        throw EntryError("degree " + std::to_string(degree) + " does not fit " + std::to_string(point_count) +
                         " control points");
    }
    context.warn(entity_name(entry) + ": no knots saved, clamped uniform knots generated");
    return knot_vector_utils::calculate_clamped_knot_vector(static_cast<int>(point_count), degree);
}

std::vector<SavedPoint> control_points(const SavedEntry& entry)
{
    auto points = SavedEntry::points(entry.find("control_points"), "control_points");
    // Two points are the least any curve here is built from, and saved_degree relies on this bound
    // when it subtracts 1 from the count.
    if (points.size() < 2) {
        throw EntryError("fewer than 2 control points");
    }
    return points;
}

// The order of the steps matters: the points give the count that the assumed degree and the
// weights depend on, and the degree must be settled before any knots are generated.
RecreatedObject spline_curve(const SavedEntry& entry, RecreationContext& context, bool rational)
{
    const auto points = control_points(entry);
    const int degree = saved_degree(entry, context, points.size());
    const auto knots = saved_knots(entry, context, points.size(), degree);
    const auto weights = entry.weights(points.size(), rational);
    PointList places;
    std::transform(points.begin(), points.end(), std::back_inserter(places), vector_of);
    // The presence of weights, not the rational flag itself, picks the kernel call, so an entry
    // for which weights() returns nothing is built as a plain B-spline.
    if (weights) {
        return curve(context.created(context.kernel.create_curve_nurbs(places, *weights, knots, degree),
                                     "create_curve_nurbs"));
    }
    return curve(context.created(context.kernel.create_curve_bspline(places, knots, degree), "create_curve_bspline"));
}

// The saved display polyline of the curve, in curve order; empty when none was saved.
std::vector<SavedPoint> saved_polyline(const SavedEntry& entry)
{
    // Only the geometry section is searched, since the display polyline is written there and not
    // among the defining values.
    const Json* points = SavedEntry::find({&entry.geometry()}, "tessellation_points");
    return points == nullptr ? std::vector<SavedPoint>{} : SavedEntry::points(points, "tessellation_points");
}

// The result of circle_of_polyline. The normal has unit length, and the three sampled points run
// counter-clockwise about it, so it keeps the direction in which the polyline was traversed.
struct CircleThroughPoints {
    Eigen::Vector3d center;
    double radius;
    Eigen::Vector3d normal;
};

// The circle through three points of a saved polyline spread over its length: exact for any
// sampling of a circle, closed or not, where a mean of the points is not.
CircleThroughPoints circle_of_polyline(const std::vector<SavedPoint>& polyline)
{
    if (polyline.size() < 3) {
        throw EntryError("no \"center\" is saved, nor a polyline of 3 points or more to find it from");
    }
    const std::size_t n = polyline.size();
    // The samples stand at the start, a third and two thirds of the list: 0, 33 and 66 of 100
    // points. The last point is left out because a closed polyline may repeat its first one there,
    // which would leave only two distinct points. From 3 points up the three indices always
    // differ.
    const Eigen::Vector3d a = vector_of(polyline[0]);
    const Eigen::Vector3d b = vector_of(polyline[n / 3]);
    const Eigen::Vector3d c = vector_of(polyline[(2 * n) / 3]);
    const Eigen::Vector3d ab = b - a;
    const Eigen::Vector3d ac = c - a;
    const Eigen::Vector3d axis = ab.cross(ac);
    const double scale = std::max(ab.squaredNorm(), ac.squaredNorm());
    // The squared cross product grows with the fourth power of the size, so it is compared with
    // scale squared, and the test does not depend on the units of the model. For two chords of
    // equal length it refuses a sine of the angle between them up to 1e-9. Written as a negated
    // "greater than", it also refuses coincident points (0 > 0 is false) and NaN coordinates.
    if (!(axis.squaredNorm() > 1e-18 * scale * scale)) {
        throw EntryError("the saved polyline is straight: no circle passes through it");
    }
    // The vector from a to the circumcentre of the triangle a, b, c. For ab = (2,0,0) and ac =
    // (0,2,0) the axis is (0,0,4), the sum is (32,32,0), the divisor is 32 and the offset is
    // (1,1,0). The division is sound only because the straight case was refused above.
    const Eigen::Vector3d offset =
        (ac.squaredNorm() * axis.cross(ab) + ab.squaredNorm() * ac.cross(axis)) / (2.0 * axis.squaredNorm());
    // Point a lies on the circle, so the length of the offset is the radius.
    return {a + offset, offset.norm(), axis.normalized()};
}

} // namespace

RecreatedObject point(const SavedEntry& entry, RecreationContext& context)
{
    const Json* coordinates =
        SavedEntry::find({&entry.geometry(), &entry.parameters(), &entry.properties()}, "coordinates");
    const SavedPoint p = SavedEntry::point(coordinates, "coordinates");
    const int handle = context.created(context.kernel.recreate_point(vector_of(p)), "create_point");
    return {handle, KernelKind::point};
}

RecreatedObject line(const SavedEntry& entry, RecreationContext& context)
{
    const Json* start = SavedEntry::find({&entry.geometry()}, "start");
    const Json* end = SavedEntry::find({&entry.geometry()}, "end");
    // The two ends are replaced as a pair, so a start from one place is never joined to an end
    // from another.
    if (start == nullptr || end == nullptr) {
        start = entry.find("start_point");
        end = entry.find("end_point");
    }
    if (start == nullptr || end == nullptr) {
        const auto polyline = saved_polyline(entry);
        // Last resort for an entry without named ends: a straight line is fully given by the first
        // and last points of its polyline, whatever lies between them.
        if (polyline.size() >= 2) {
            return curve(context.created(
                context.kernel.recreate_curve_line(vector_of(polyline.front()), vector_of(polyline.back())),
                "create_curve_line"));
        }
    }
    const SavedPoint a = SavedEntry::point(start, "start_point");
    const SavedPoint b = SavedEntry::point(end, "end_point");
    return curve(context.created(context.kernel.recreate_curve_line(vector_of(a), vector_of(b)), "create_curve_line"));
}

RecreatedObject circle(const SavedEntry& entry, RecreationContext& context)
{
    // Without a centre, the radius and normal also come from the polyline, even if the entry holds
    // its own, so that all three values describe the same circle.
    if (entry.find("center") == nullptr) {
        const auto through = circle_of_polyline(saved_polyline(entry));
        return curve(context.created(context.kernel.recreate_curve_circle(through.center, through.radius, through.normal),
                                     "create_curve_circle"));
    }
    const Eigen::Vector3d c = vector_of(entry.point("center"));
    const double r = entry.number("radius");
    const Eigen::Vector3d n = vector_of(SavedEntry::direction(entry.find("normal"), "normal"));
    // The start axis fixes where on the circle its parameter begins. It is optional, and without
    // it the plain call receives only centre, radius and normal.
    if (const Json* axis = entry.find("start_axis")) {
        const Eigen::Vector3d s = vector_of(SavedEntry::direction(axis, "start_axis"));
        return curve(context.created(context.kernel.recreate_curve_circle_enhanced(c, r, n, s),
                                     "create_curve_circle_enhanced"));
    }
    return curve(context.created(context.kernel.recreate_curve_circle(c, r, n), "create_curve_circle"));
}

RecreatedObject arc(const SavedEntry& entry, RecreationContext& context)
{
    const Eigen::Vector3d c = vector_of(entry.point("center"));
    const double r = entry.number("radius");
    const Eigen::Vector3d n = vector_of(SavedEntry::direction(entry.find("normal"), "normal"));
    const double start = entry.number("start_angle");
    const double end = entry.number("end_angle");
    // The angles need a direction to be measured from: a saved start axis is passed on with them,
    // otherwise the kernel is given only the normal.
    if (const Json* axis = entry.find("start_axis")) {
        const Eigen::Vector3d s = vector_of(SavedEntry::direction(axis, "start_axis"));
        return curve(
            context.created(context.kernel.recreate_arc_enhanced(c, r, n, s, start, end), "create_arc_enhanced"));
    }
    return curve(context.created(context.kernel.recreate_arc(c, r, n, start, end), "create_arc"));
}

RecreatedObject ellipse(const SavedEntry& entry, RecreationContext& context)
{
    const SavedPoint c = entry.point("center");
    const double a = entry.number("semi_major_axis");
    const double b = entry.number("semi_minor_axis");
    const SavedPoint major = SavedEntry::direction(entry.find("major_axis_direction"), "major_axis_direction");
    const SavedPoint n = SavedEntry::direction(entry.find("normal"), "normal");
    const Json* axis = entry.find("start_axis");
    // Without a start axis of its own, the ellipse uses its major axis direction in that place.
    const SavedPoint s = axis != nullptr ? SavedEntry::direction(axis, "start_axis") : major;
    const Json* start_angle = entry.find("start_angle");
    const Json* end_angle = entry.find("end_angle");
    const double start = start_angle != nullptr ? SavedEntry::number(start_angle, "start_angle") : 0.0;
    // Each missing angle has its own default, 0 and 2π in radians, so an entry with neither opens
    // as the full ellipse.
    const double end = end_angle != nullptr ? SavedEntry::number(end_angle, "end_angle") : 2.0 * std::numbers::pi;
    return curve(context.created(context.kernel.recreate_ellipse_enhanced(vector_of(c), a, b, vector_of(major),
                                                                          vector_of(n), vector_of(s), start, end),
                                 "create_ellipse_enhanced"));
}

RecreatedObject bezier_curve(const SavedEntry& entry, RecreationContext& context)
{
    const auto points = control_points(entry);
    // A Bézier curve's degree is its point count less one: an entry saying otherwise has lost or
    // gained points, and building from the points alone would open another curve.
    if (const Json* degree = entry.find("degree")) {
        const int saved = SavedEntry::integer(degree, "degree");
        // The sum is made in long long because a saved degree equal to the largest int would
        // overflow when 1 is added. For example, degree 3 passes with 4 points, while 5 points are
        // refused.
        if (static_cast<long long>(saved) + 1 != static_cast<long long>(points.size())) {
            throw EntryError("degree " + std::to_string(saved) + " contradicts its " + std::to_string(points.size()) +
                             " control points (a Bézier curve of degree " + std::to_string(saved) + " has " +
                             std::to_string(static_cast<long long>(saved) + 1) + ")");
        }
    }
    const auto flat = flatten(points);
    return curve(context.created(context.kernel.recreate_curve_bezier(flat), "create_curve_bezier"));
}

RecreatedObject bspline_curve(const SavedEntry& entry, RecreationContext& context)
{
    return spline_curve(entry, context, false);
}

RecreatedObject nurbs_curve(const SavedEntry& entry, RecreationContext& context)
{
    return spline_curve(entry, context, true);
}

RecreatedObject whole_curve_form(const SavedEntry& entry, RecreationContext& context)
{
    // Accepts a type without a recreator of its own only if both degree and knots are saved, so
    // that the fallbacks of saved_degree and saved_knots cannot invent a shape for it. Missing
    // control points are refused later, in spline_curve.
    if (entry.find("degree") == nullptr || (entry.find("knots") == nullptr && entry.find("knot_vector") == nullptr)) {
        throw EntryError("type \"" + entry.type() + "\" is not rebuilt: its entry holds no whole spline form");
    }
    return spline_curve(entry, context, false);
}

} // namespace recreators
