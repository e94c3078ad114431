// Surfaces of a reopened document: free-form nets, analytic primitives and surfaces built on
// curves rebuilt earlier in the same import.

#include "files/entity_recreators.h"

#include "binding/safe_tolvane.h"
#include "support/knot_vector_utils.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>

namespace recreators {
namespace {

RecreatedObject surface(int handle) { return {handle, KernelKind::surface}; }

// Saved angles are in degrees, while the kernel's revolve call gets radians: 90 becomes about
// 1.5708.
double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// A control net as saved: U index outer, with its counts.
struct SavedNet {
    // Point (i, j) lies at i * v_count + j: in a net of 2 × 3, point (1, 0) is entry 3.
    std::vector<SavedPoint> points;
    int u_count = 0;
    int v_count = 0;

    // The same points with the U index fastest, as create_surface_bspline and
    // create_surface_bezier read them.
    std::vector<double> u_fastest() const
    {
        std::vector<double> values;
        values.reserve(3 * points.size());
        // V is the outer loop here, which reorders the stored net: a net of 2 × 3 with entries 0
        // to 5 comes out as 0, 3, 1, 4, 2, 5, with three doubles for each point.
        for (int j = 0; j < v_count; ++j) {
            for (int i = 0; i < u_count; ++i) {
                // The index stays in bounds only because saved_net has matched the number of
                // points to the two counts. A net filled in any other way must keep that match.
                const SavedPoint& p = points[static_cast<std::size_t>(i) * v_count + j];
                values.insert(values.end(), p.begin(), p.end());
            }
        }
        return values;
    }
};

// Reads and checks the counts before the points, so that later code can index the net without
// checks of its own. Any mismatch throws EntryError, and no partial net is returned.
SavedNet saved_net(const SavedEntry& entry)
{
    SavedNet net;
    net.u_count = SavedEntry::integer(entry.find("u_count"), "u_count");
    net.v_count = SavedEntry::integer(entry.find("v_count"), "v_count");
    // This also turns away zero and negative counts, so the product below is positive.
    if (net.u_count < 2 || net.v_count < 2) {
        throw EntryError("a net of " + std::to_string(net.u_count) + " × " + std::to_string(net.v_count) +
                         " points is too small");
    }
    // The product is taken in 64 bits because two valid ints can overflow 32: 50000 × 50000 is
    // 2,500,000,000. It is held against the limit before the points are read.
    const std::int64_t expected = std::int64_t(net.u_count) * net.v_count;
    if (expected > std::int64_t(max_saved_values)) {
        throw EntryError("a net of " + std::to_string(expected) + " points is too large");
    }
    net.points = SavedEntry::points(entry.find("control_points"), "control_points");
    // Too few points would make u_fastest read past the end, and a wrong total would shift points
    // into other rows, so the match must be exact.
    if (std::int64_t(net.points.size()) != expected) {
        throw EntryError(std::to_string(net.points.size()) + " control points for a net of " +
                         std::to_string(net.u_count) + " × " + std::to_string(net.v_count));
    }
    return net;
}

// Degree and knots of one direction; nullopt knots when none were saved.
struct Direction {
    int degree = 0;
    std::optional<std::vector<double>> knots;
};

// The letter builds the keys: 'u' looks for "u_degree", then "u_knots" or "u_knot_vector". With
// `complete_form` a missing degree or missing knots throw; without it the degree is assumed with a
// warning, and the knots are left empty for spline_surface to settle.
Direction saved_direction(const SavedEntry& entry, RecreationContext& context, char letter, int count,
                          bool complete_form)
{
    const std::string prefix(1, letter);
    Direction direction;
    if (const Json* degree = entry.find(prefix + "_degree")) {
        direction.degree = SavedEntry::integer(degree, prefix + "_degree");
    } else if (complete_form) {
        throw EntryError("\"" + prefix + "_degree\" is missing");
    } else {
        // Cubic where the points allow it: 2 points give degree 1, 3 give degree 2, 4 or more give
        // degree 3. As saved_net guarantees a count of at least 2, the assumed degree is never
        // below 1 and always less than the count, as knots_or_clamped demands.
        direction.degree = std::min(3, count - 1);
        context.warn(entry.type() + " " + std::to_string(entry.saved_handle()) + ": no " + prefix +
                     " degree saved, degree " + std::to_string(direction.degree) + " assumed");
    }
    // The first key found wins, so "u_knot_vector" is read only when "u_knots" is absent.
    for (const std::string& key : {prefix + "_knots", prefix + "_knot_vector"}) {
        if (const Json* knots = entry.find(key)) {
            direction.knots = SavedEntry::numbers(knots, key);
            return direction;
        }
    }
    if (complete_form) {
        throw EntryError("\"" + prefix + "_knots\" is missing");
    }
    return direction;
}

std::vector<double> knots_or_clamped(const SavedEntry& entry, RecreationContext& context, const Direction& direction,
                                     int count, char letter)
{
    // Saved knots pass through unchanged. The degree check and the warning below concern generated
    // knots.
    if (direction.knots) {
        return *direction.knots;
    }
    // A degree needs at least one more control point than its own value: with 4 points, degrees 1
    // to 3 pass and 4 throws.
    if (direction.degree < 1 || direction.degree >= count) {
        throw EntryError(std::string(1, letter) + " degree " + std::to_string(direction.degree) + " does not fit " +
                         std::to_string(count) + " control points");
    }
    context.warn(entry.type() + " " + std::to_string(entry.saved_handle()) + ": no " + std::string(1, letter) +
                 " knots saved, clamped uniform knots generated");
    return knot_vector_utils::calculate_clamped_knot_vector(count, direction.degree);
}

// A B-spline or NURBS surface from its saved net: `rational` requires weights (or an entry that
// says it is not rational); `complete_form` requires degrees and knots (no generation).
RecreatedObject spline_surface(const SavedEntry& entry, RecreationContext& context, bool rational, bool complete_form)
{
    // The net comes first because its counts feed the assumed degrees, and its size is the number
    // of weights asked for.
    const SavedNet net = saved_net(entry);
    const Direction u = saved_direction(entry, context, 'u', net.u_count, complete_form);
    const Direction v = saved_direction(entry, context, 'v', net.v_count, complete_form);
    // What comes back here picks the kernel call: weights lead to the NURBS call, no weights to
    // one of the two B-spline calls below.
    const auto weights = entry.weights(net.points.size(), rational);
    SafeTolvane& kernel = context.kernel;
    if (weights) {
        const auto uk = knots_or_clamped(entry, context, u, net.u_count, 'u');
        const auto vk = knots_or_clamped(entry, context, v, net.v_count, 'v');
        // The NURBS and clamped calls take the net from flatten, whereas create_surface_bspline
        // takes it from u_fastest. The two are not interchangeable: the wrong order would scramble
        // every net but the simplest.
        const auto flat = flatten(net.points);
        return surface(context.created(
            kernel.recreate_surface_nurbs(flat, net.u_count, net.v_count, *weights, uk, vk, u.degree, v.degree),
            "create_surface_nurbs"));
    }
    // With no knots in either direction the kernel generates both sets itself, and one warning
    // covers them. An entry read with `complete_form` never gets here without weights, since
    // saved_direction has already thrown for its missing knots.
    if (!u.knots && !v.knots) {
        context.warn(entry.type() + " " + std::to_string(entry.saved_handle()) +
                     ": no knots saved, clamped uniform knots generated");
        const auto flat = flatten(net.points);
        return surface(context.created(
            kernel.recreate_surface_bspline_clamped(flat, net.u_count, net.v_count, u.degree, v.degree),
            "create_surface_bspline_clamped"));
    }
    // At least one direction has saved knots at this point. They are kept, and only the other
    // direction, if it has none, gets generated knots and its own warning.
    const auto uk = knots_or_clamped(entry, context, u, net.u_count, 'u');
    const auto vk = knots_or_clamped(entry, context, v, net.v_count, 'v');
    const auto grid = net.u_fastest();
    return surface(
        context.created(kernel.recreate_surface_bspline(grid, net.u_count, net.v_count, uk, vk, u.degree, v.degree),
                        "create_surface_bspline"));
}

int profile(const SavedEntry& entry, RecreationContext& context, std::string_view key)
{
    // The entry names the curve by its handle in the saved document. mapped_curve turns that into
    // the handle of the rebuilt curve, which is why curves have to be rebuilt before the surfaces
    // that use them.
    return context.mapped_curve(SavedEntry::integer(entry.find(key), key), key);
}

double number_or(const SavedEntry& entry, std::string_view key, double fallback)
{
    const Json* value = entry.find(key);
    // The fallback stands in for a missing key only; a value that is present is always the one
    // read.
    return value != nullptr ? SavedEntry::number(value, key) : fallback;
}

// A loft setting saved as its code or as its name in `names` (index = code).
int loft_code(const SavedEntry& entry, std::string_view key, std::initializer_list<std::string_view> names,
              int fallback)
{
    const Json* value = entry.find(key);
    if (value == nullptr) {
        return fallback;
    }
    if (value->is_string()) {
        // The position in `names` is the code, so the order of the lists passed in must not
        // change. The comparison is exact, including case. For the continuity list, "C1" gives 4,
        // which loft_surface folds back to 1 with % 3.
        int code = 0;
        for (std::string_view name : names) {
            if (value->get_ref<const std::string&>() == name) {
                return code;
            }
            ++code;
        }
        throw EntryError("\"" + std::string(key) + "\" value " + value->dump() + " is unknown");
    }
    // A numeric code is checked here and returned as saved, so the caller's % 3 leaves it
    // unchanged.
    const int code = SavedEntry::integer(value, key);
    if (code < 0 || code > 2) {
        throw EntryError("\"" + std::string(key) + "\" " + std::to_string(code) + " is out of range");
    }
    return code;
}

} // namespace

RecreatedObject bezier_surface(const SavedEntry& entry, RecreationContext& context)
{
    const SavedNet net = saved_net(entry);
    // No degrees or knots are read, because a Bézier net fixes them by its size: 4 × 3 points mean
    // degree 3 in U and 2 in V.
    const auto grid = net.u_fastest();
    return surface(context.created(context.kernel.recreate_surface_bezier(grid, net.u_count, net.v_count),
                                   "create_surface_bezier"));
}

RecreatedObject bspline_surface(const SavedEntry& entry, RecreationContext& context)
{
    // The lenient form: weights are not required, and missing degrees or knots are filled in with
    // warnings.
    return spline_surface(entry, context, false, false);
}

RecreatedObject nurbs_surface(const SavedEntry& entry, RecreationContext& context)
{
    return spline_surface(entry, context, true, false);
}

RecreatedObject whole_surface_form(const SavedEntry& entry, RecreationContext& context)
{
    // The strict form: a missing degree or missing knots fail the entry, so the surface is not
    // rebuilt from guessed values. Weights stay optional.
    return spline_surface(entry, context, false, true);
}

RecreatedObject plane(const SavedEntry& entry, RecreationContext& context)
{
    const SavedPoint o = entry.point("origin");
    const SavedPoint u = SavedEntry::direction(entry.find("u_vector"), "u_vector");
    const SavedPoint v = SavedEntry::direction(entry.find("v_vector"), "v_vector");
    return surface(context.created(context.kernel.recreate_surface_plane(vector_of(o), vector_of(u), vector_of(v)),
                                   "create_surface_plane"));
}

RecreatedObject sphere(const SavedEntry& entry, RecreationContext& context)
{
    const SavedPoint c = entry.point("center");
    return surface(context.created(context.kernel.recreate_surface_sphere(vector_of(c), entry.number("radius")),
                                   "create_surface_sphere"));
}

RecreatedObject cylinder(const SavedEntry& entry, RecreationContext& context)
{
    const SavedPoint c = entry.point("center");
    const SavedPoint a = SavedEntry::direction(entry.find("axis"), "axis");
    return surface(context.created(context.kernel.recreate_surface_cylinder(vector_of(c), entry.number("radius"),
                                                                            vector_of(a), entry.number("height")),
                                   "create_surface_cylinder"));
}

RecreatedObject cone(const SavedEntry& entry, RecreationContext& context)
{
    const SavedPoint base = entry.point("center");
    const SavedPoint a = SavedEntry::direction(entry.find("axis"), "axis");
    const double base_radius = entry.number("base_radius");
    const double height = entry.number("height");
    // A missing top radius counts as 0, a whole cone. Any other value throws, so that a truncated
    // cone does not come back silently as a pointed one.
    if (number_or(entry, "top_radius", 0.0) != 0.0) {
        throw EntryError("a cone cut below its tip is not rebuilt: the kernel makes whole cones only");
    }
    // The kernel's cone runs from its tip along its axis to the base circle.
    const double length = std::hypot(a[0], a[1], a[2]);
    const Eigen::Vector3d axis = vector_of(a);
    // Dividing by the length makes the height alone set the distance: with center (0, 0, 0), axis
    // (0, 0, 2) and height 5 the tip is at (0, 0, 5), not (0, 0, 10).
    const Eigen::Vector3d tip = vector_of(base) + axis / length * height;
    // The saved axis points from base to tip and the kernel's from tip to base, hence the minus
    // sign. Without it the cone would open away from its saved base.
    return surface(context.created(context.kernel.recreate_surface_cone(tip, -axis, base_radius, height),
                                   "create_surface_cone"));
}

RecreatedObject torus(const SavedEntry& entry, RecreationContext& context)
{
    const SavedPoint c = entry.point("center");
    const SavedPoint a = SavedEntry::direction(entry.find("axis"), "axis");
    return surface(context.created(context.kernel.recreate_surface_torus(vector_of(c), vector_of(a),
                                                                         entry.number("major_radius"),
                                                                         entry.number("minor_radius")),
                                   "create_surface_torus"));
}

RecreatedObject extrude_surface(const SavedEntry& entry, RecreationContext& context)
{
    const int curve = profile(entry, context, "profile_curve_handle");
    // The direction may be saved under either of two keys; "direction" wins when both are there.
    // Errors name "direction" in both cases.
    const Json* direction = entry.find("direction");
    const SavedPoint d = SavedEntry::direction(direction != nullptr ? direction : entry.find("direction_vector"),
                                               "direction");
    return surface(context.created(
        context.kernel.recreate_surface_extrude(curve, vector_of(d), entry.number("distance")),
        "create_surface_extrude"));
}

RecreatedObject revolve_surface(const SavedEntry& entry, RecreationContext& context)
{
    const int curve = profile(entry, context, "profile_curve_handle");
    const SavedPoint o = entry.point("axis_origin");
    const SavedPoint d = SavedEntry::direction(entry.find("axis_direction"), "axis_direction");
    const double start = number_or(entry, "start_angle_degrees", 0.0);
    // The entry saves a sweep, but the kernel call gets a start and an end angle: start 30 and
    // sweep 90 become 30° and 120°, about 0.524 and 2.094 radians.
    const double sweep = entry.number("angle_degrees");
    return surface(context.created(context.kernel.create_surface_revolve(curve, vector_of(o), vector_of(d),
                                                                         radians(start), radians(start + sweep)),
                                   "create_surface_revolve"));
}

RecreatedObject loft_surface(const SavedEntry& entry, RecreationContext& context)
{
    const Json* listed = entry.find({&entry.parameters(), &entry.properties()}, "profile_curve_handles");
    // An empty list counts as missing, so that a list kept in the geometry block is still found.
    if (listed == nullptr || (listed->is_array() && listed->empty())) {
        listed = SavedEntry::find({&entry.geometry()}, "profile_curve_handles");
    }
    std::vector<int> sections;
    for (int saved : SavedEntry::handles(listed, "profile_curve_handles")) {
        // The sections keep their saved order, which is the order the loft runs through them.
        sections.push_back(context.mapped_curve(saved, "profile_curve_handles"));
    }
    if (sections.size() < 2) {
        throw EntryError("a loft needs at least 2 section curves");
    }
    // Older documents wrote the geometric continuity as C0 to C2.
    const int continuity = loft_code(entry, "continuity_type", {"G0", "G1", "G2", "C0", "C1", "C2"}, 1) % 3;
    const int method = loft_code(entry, "method_type", {"linear", "smooth"}, 0);
    const Json* closed = entry.find("is_closed");
    // An entry that says nothing about closing gives an open loft.
    const bool is_closed = closed != nullptr && SavedEntry::flag(closed, "is_closed");
    return surface(context.created(
        context.kernel.create_loft(sections, LoftOptions{continuity, method, is_closed,
                                                         number_or(entry, "twist_angle", 0.0),
                                                         number_or(entry, "scale_factor", 1.0)}),
        "create_loft_surface"));
}

RecreatedObject sweep_surface(const SavedEntry& entry, RecreationContext& context)
{
    const int profile_curve = profile(entry, context, "profile_curve_handle");
    const int path_curve = profile(entry, context, "path_curve_handle");
    return surface(context.created(
        // Unbanked and aligned to the path, the profile not held to its first orientation.
        context.kernel.create_sweep_surface(profile_curve, path_curve,
                                            SweepSettings{number_or(entry, "twist_angle", 0.0),
                                                          number_or(entry, "scale_factor", 1.0), 0.0, false, true}),
        "create_sweep_surface"));
}

RecreatedObject coons_patch(const SavedEntry& entry, RecreationContext& context)
{
    const auto saved = SavedEntry::handles(entry.find("boundary_curve_handles"), "boundary_curve_handles");
    if (saved.size() != 4) {
        throw EntryError("a Coons patch needs 4 boundary curves, the entry names " + std::to_string(saved.size()));
    }
    std::array<int, 4> boundary{};
    for (std::size_t k = 0; k < 4; ++k) {
        // Each curve keeps its saved position, so the kernel gets the four sides in the order the
        // entry lists them.
        boundary[k] = context.mapped_curve(saved[k], "boundary_curve_handles");
    }
    // Both settings are optional: without them the patch gets continuity 0 and subdivision level
    // 1.
    const Json* continuity = entry.find("continuity_type");
    const Json* level = entry.find("subdivision_level");
    return surface(context.created(
        context.kernel.create_coons_patch_surface(
            boundary, number_or(entry, "tolerance", 1e-3),
            continuity != nullptr ? SavedEntry::integer(continuity, "continuity_type") : 0,
            level != nullptr ? SavedEntry::integer(level, "subdivision_level") : 1),
        "create_coons_patch_surface"));
}

} // namespace recreators
