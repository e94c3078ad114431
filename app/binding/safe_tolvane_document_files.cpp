// What native documents need of the kernel: its own records of objects, the settings that only
// it keeps of revolutions and Coons patches, and the creators that rebuild saved entities with
// the kernel's refusal kept whole, so that a document's report can name the code and the reason.
#include "binding/binding_support.h"
#include "binding/safe_tolvane.h"

#include <string_view>
#include <vector>

using binding_support::joined;
using binding_support::last_error;
using binding_support::query;

namespace {

// The creator's result, with the kernel's words when it refused.
template <typename Call>
KernelCreation creation(const KernelApi* api, std::string_view function, Call&& call)
{
    // The pointer comes from api_with in each recreate method, and null means that the named
    // function cannot be called. The name itself serves the messages here and does not select what
    // is called; the lambda does that.
    if (api == nullptr) {
        debug_config::debug_warn("kernel", joined(function, " not available in Native kernel"));
        return {};
    }
    return query<KernelCreation>(
        "kernel", joined("Error calling ", function, ": "),
        [&] {
            // A positive answer is the new handle and anything else is a refusal. An answer of 12
            // gives result 12 with an empty error; an answer of 0 keeps the 0 and adds the
            // kernel's text.
            KernelCreation made{true, call(*api), {}};
            if (made.result <= 0) {
                // The error is read straight after the failed call, before another kernel call can
                // replace it. On success it is not read at all, because an older failure's text
                // could still be there.
                made.error = last_error(*api);
            }
            return made;
        },
        KernelCreation{true, 0, {}});
}

// Gives a reason that is never empty, so a failed record read or write can always be reported with
// some words.
std::string reason_or_none(const KernelApi& api)
{
    const std::string reason = last_error(api);
    return reason.empty() ? std::string("the kernel gave no reason") : reason;
}

} // namespace

// Wraps an answer that the caller already has in the same form that creation() gives. It has to
// follow the kernel call at once, because a refusal is explained by whatever last error the kernel
// holds now.
KernelCreation SafeTolvane::creation_of(std::string_view function, int answer) const
{
    // The library pointer is tested first, since has() may not be called through a null one.
    // Without the library or the function the answer is ignored and a default result goes back.
    if (!lib || !lib->has(function)) {
        return {};
    }
    // An answer of 7 becomes {true, 7, empty text}; an answer of -2 becomes {true, -2, the last
    // error}. The code is kept as it came, so a report can name it.
    return {true, answer, answer > 0 ? std::string() : last_error(lib->api())};
}

// Reads the kernel's text for one object with at most two calls. The result holds either the text
// and an empty reason, or no text and the reason why.
ObjectRecord SafeTolvane::object_record(int handle) const
{
    const KernelApi* api = api_with({"write_object_record"});
    if (api == nullptr) {
        return {std::nullopt, "the kernel library writes no object records"};
    }
    return query<ObjectRecord>(
        "file_io", joined("Error writing the kernel record of ", handle, ": "),
        [&]() -> ObjectRecord {
            // Most records are short: a second call is needed only for a longer one.
            std::string text(4096, '\0');
            // The returned length is that of the whole record, even when the buffer was too small
            // for it. This is what lets the second call ask for the right size.
            const int length = api->write_object_record(handle, text.data(), static_cast<int>(text.size()));
            // One byte is reserved for the terminator, so a length equal to the buffer size counts
            // as too long. A length of 4095 is accepted at once; 4096 leads to a second read into
            // 4097 bytes.
            if (length >= static_cast<int>(text.size())) {
                text.assign(static_cast<std::size_t>(length) + 1, '\0');
                // The second read must report the same length as the first. Otherwise the buffer
                // was sized for another state of the object and the text could be cut short or
                // have a stale tail.
                if (api->write_object_record(handle, text.data(), static_cast<int>(text.size())) != length) {
                    return {std::nullopt, "the kernel's record changed while it was read"};
                }
            }
            // A negative length is the kernel's refusal. It cannot have entered the branch above,
            // because the buffer size is positive, so one test here serves both paths. It must
            // stay ahead of the resize, where a negative number would turn into a huge size.
            if (length < 0) {
                return {std::nullopt, reason_or_none(*api)};
            }
            // Cuts off the unused zero bytes: a record of 300 characters shrinks the text from
            // 4096 to 300. After a second read this removes the one extra byte.
            text.resize(static_cast<std::size_t>(length));
            return {std::move(text), {}};
        },
        ObjectRecord{std::nullopt, "the kernel's record could not be read"});
}

// The reverse of object_record: the kernel builds an object from the text and answers with its
// handle. On failure the handle is 0 and the reason is filled; on success the reason is empty.
ObjectFromRecord SafeTolvane::object_from_record(const std::string& record)
{
    const KernelApi* api = api_with({"read_object_record"});
    if (api == nullptr) {
        return {0, false, "the kernel library reads no object records"};
    }
    return query<ObjectFromRecord>(
        "file_io", "Error reading a kernel record: ",
        [&]() -> ObjectFromRecord {
            int is_surface = 0;
            // The record is passed as a C string without a length, so its text ends for the kernel
            // at the first zero byte.
            const int handle = api->read_object_record(record.c_str(), &is_surface);
            if (handle <= 0) {
                return {0, false, reason_or_none(*api)};
            }
            // The flag means something only beside a positive handle, which is why the refusal
            // above reports false whatever was written. Any non-zero value counts as a surface.
            return {handle, is_surface != 0, {}};
        },
        ObjectFromRecord{0, false, "the kernel could not read the record"});
}

// Gives no value both when the function is absent and when the kernel refuses the handle, and logs
// neither itself. A start angle of 0.0 is therefore a real answer and must not be taken for a
// failure.
std::optional<double> SafeTolvane::revolve_surface_start_angle(int handle) const
{
    const KernelApi* api = api_with({"get_revolve_surface_angles"});
    double start = 0.0;
    // The null test comes first, so the call is not made without an api. Only the start angle is
    // wanted, and null is passed in place of the other output.
    if (api == nullptr || api->get_revolve_surface_angles(handle, &start, nullptr) != 0) {
        return std::nullopt;
    }
    return start;
}

// Collects the tolerance, continuity type and subdivision level of one patch, or nothing when the
// kernel answers with a code other than 0. Partly written settings are never returned.
std::optional<CoonsPatchSettings> SafeTolvane::coons_patch_settings(int handle) const
{
    const KernelApi* api = api_with({"get_coons_patch_properties"});
    // The call also writes four integers that the settings do not carry. The array gives them a
    // place to go and is then dropped.
    std::array<int, 4> copies{};
    CoonsPatchSettings settings;
    if (api == nullptr ||
        api->get_coons_patch_properties(handle, copies.data(), &settings.tolerance, &settings.continuity_type,
                                        &settings.subdivision_level) != 0) {
        return std::nullopt;
    }
    return settings;
}

// The pattern of all the recreate methods: api_with checks the function, creation() runs the
// lambda and keeps the refusal. The name is written twice and the lambda calls the member, so all
// three must be changed together; a mismatch would check one function and call another.
KernelCreation SafeTolvane::recreate_point(const Eigen::Vector3d& point)
{
    return creation(api_with({"create_point"}), "create_point",
                    [&](const KernelApi& api) { return api.create_point(point.x(), point.y(), point.z()); });
}

// Six plain doubles go to the kernel, start before end. Swapping them would still compile and
// would reverse the line.
KernelCreation SafeTolvane::recreate_curve_line(const Eigen::Vector3d& start, const Eigen::Vector3d& end)
{
    return creation(api_with({"create_curve_line"}), "create_curve_line", [&](const KernelApi& api) {
        return api.create_curve_line(start.x(), start.y(), start.z(), end.x(), end.y(), end.z());
    });
}

// The normal is passed as given, with no scaling to unit length and no test for a zero vector
// here.
KernelCreation SafeTolvane::recreate_curve_circle(const Eigen::Vector3d& center, double radius,
                                                  const Eigen::Vector3d& normal)
{
    return creation(api_with({"create_curve_circle"}), "create_curve_circle", [&](const KernelApi& api) {
        return api.create_curve_circle(center.x(), center.y(), center.z(), radius, normal.x(), normal.y(), normal.z());
    });
}

// Takes a start axis besides the normal. The two follow each other as six doubles, normal first,
// so the compiler cannot notice an exchange.
KernelCreation SafeTolvane::recreate_curve_circle_enhanced(const Eigen::Vector3d& center, double radius,
                                                           const Eigen::Vector3d& normal,
                                                           const Eigen::Vector3d& start_axis)
{
    return creation(api_with({"create_curve_circle_enhanced"}), "create_curve_circle_enhanced",
                    [&](const KernelApi& api) {
                        return api.create_curve_circle_enhanced(center.x(), center.y(), center.z(), radius, normal.x(),
                                                                normal.y(), normal.z(), start_axis.x(), start_axis.y(),
                                                                start_axis.z());
                    });
}

// The angles are handed over as they are, without conversion, sorting or wrapping, so they must
// already be in the kernel's unit and order.
KernelCreation SafeTolvane::recreate_arc(const Eigen::Vector3d& center, double radius, const Eigen::Vector3d& normal,
                                         double start_angle, double end_angle)
{
    return creation(api_with({"create_arc"}), "create_arc", [&](const KernelApi& api) {
        return api.create_arc(center.x(), center.y(), center.z(), radius, normal.x(), normal.y(), normal.z(),
                              start_angle, end_angle);
    });
}

// The start axis stands between the normal and the angles. Its place differs from create_arc,
// which has no such argument.
KernelCreation SafeTolvane::recreate_arc_enhanced(const Eigen::Vector3d& center, double radius,
                                                  const Eigen::Vector3d& normal, const Eigen::Vector3d& start_axis,
                                                  double start_angle, double end_angle)
{
    return creation(api_with({"create_arc_enhanced"}), "create_arc_enhanced", [&](const KernelApi& api) {
        return api.create_arc_enhanced(center.x(), center.y(), center.z(), radius, normal.x(), normal.y(), normal.z(),
                                       start_axis.x(), start_axis.y(), start_axis.z(), start_angle, end_angle);
    });
}

// The major axis direction comes before the normal and the start axis after it. An ellipse read by
// ellipse_properties has the same vector as major axis direction and start axis, so both arguments
// are then equal.
KernelCreation SafeTolvane::recreate_ellipse_enhanced(const Eigen::Vector3d& center, double semi_major_axis,
                                                      double semi_minor_axis,
                                                      const Eigen::Vector3d& major_axis_direction,
                                                      const Eigen::Vector3d& normal, const Eigen::Vector3d& start_axis,
                                                      double start_angle, double end_angle)
{
    return creation(api_with({"create_ellipse_enhanced"}), "create_ellipse_enhanced", [&](const KernelApi& api) {
        return api.create_ellipse_enhanced(center.x(), center.y(), center.z(), semi_major_axis, semi_minor_axis,
                                           major_axis_direction.x(), major_axis_direction.y(),
                                           major_axis_direction.z(), normal.x(), normal.y(), normal.z(),
                                           start_axis.x(), start_axis.y(), start_axis.z(), start_angle, end_angle);
    });
}

KernelCreation SafeTolvane::recreate_curve_bezier(std::span<const double> control_points)
{
    return creation(api_with({"create_curve_bezier"}), "create_curve_bezier", [&](const KernelApi& api) {
        // The points lie flat as x, y, z, so the count is a third of the length: 12 numbers make 4
        // points. The division rounds down, so 13 numbers also make 4 and the last one is not
        // counted.
        return api.create_curve_bezier(control_points.data(), static_cast<int>(control_points.size() / 3));
    });
}

// The length of the span is not passed on. The caller must supply as many points as the u and v
// counts announce, because the kernel is told nothing else about the array.
KernelCreation SafeTolvane::recreate_surface_bezier(std::span<const double> control_points, int u_count, int v_count)
{
    return creation(api_with({"create_surface_bezier"}), "create_surface_bezier", [&](const KernelApi& api) {
        return api.create_surface_bezier(control_points.data(), u_count, v_count);
    });
}

// Knot counts are taken from the spans, while the control point counts and degrees come from the
// caller. Nothing here compares them, so they must agree before the call.
KernelCreation SafeTolvane::recreate_surface_bspline(std::span<const double> control_points, int u_count,
                                                     int v_count, std::span<const double> u_knots,
                                                     std::span<const double> v_knots, int u_degree, int v_degree)
{
    return creation(api_with({"create_surface_bspline"}), "create_surface_bspline", [&](const KernelApi& api) {
        return api.create_surface_bspline(control_points.data(), u_count, v_count, u_knots.data(),
                                          static_cast<int>(u_knots.size()), v_knots.data(),
                                          static_cast<int>(v_knots.size()), u_degree, v_degree);
    });
}

// For surfaces stored without knots: just the points, counts and degrees are passed, and no knot
// array is expected from the caller.
KernelCreation SafeTolvane::recreate_surface_bspline_clamped(std::span<const double> control_points, int u_count,
                                                             int v_count, int u_degree, int v_degree)
{
    return creation(api_with({"create_surface_bspline_clamped"}), "create_surface_bspline_clamped",
                    [&](const KernelApi& api) {
                        return api.create_surface_bspline_clamped(control_points.data(), u_count, v_count, u_degree,
                                                                  v_degree);
                    });
}

// The weights travel as a bare pointer without a count, unlike the knots. There must be one for
// each control point, so a net of 4 by 3 points needs 12 weights.
KernelCreation SafeTolvane::recreate_surface_nurbs(std::span<const double> control_points, int u_count, int v_count,
                                                   std::span<const double> weights, std::span<const double> u_knots,
                                                   std::span<const double> v_knots, int u_degree, int v_degree)
{
    return creation(api_with({"create_surface_nurbs"}), "create_surface_nurbs", [&](const KernelApi& api) {
        return api.create_surface_nurbs(control_points.data(), u_count, v_count, weights.data(), u_knots.data(),
                                        static_cast<int>(u_knots.size()), v_knots.data(),
                                        static_cast<int>(v_knots.size()), u_degree, v_degree);
    });
}

// The plane is given by its origin and two direction vectors. Their lengths are kept as they are,
// and no normal is passed.
KernelCreation SafeTolvane::recreate_surface_plane(const Eigen::Vector3d& origin, const Eigen::Vector3d& u_vector,
                                                   const Eigen::Vector3d& v_vector)
{
    return creation(api_with({"create_surface_plane"}), "create_surface_plane", [&](const KernelApi& api) {
        return api.create_surface_plane(origin.x(), origin.y(), origin.z(), u_vector.x(), u_vector.y(), u_vector.z(),
                                        v_vector.x(), v_vector.y(), v_vector.z());
    });
}

KernelCreation SafeTolvane::recreate_surface_sphere(const Eigen::Vector3d& center, double radius)
{
    return creation(api_with({"create_surface_sphere"}), "create_surface_sphere", [&](const KernelApi& api) {
        return api.create_surface_sphere(center.x(), center.y(), center.z(), radius);
    });
}

// The radius comes before the axis here, while the cone and the torus take the axis first. Since
// all are doubles, a call copied from one to the other would compile with mixed-up values.
KernelCreation SafeTolvane::recreate_surface_cylinder(const Eigen::Vector3d& base_center, double radius,
                                                      const Eigen::Vector3d& axis, double height)
{
    return creation(api_with({"create_surface_cylinder"}), "create_surface_cylinder", [&](const KernelApi& api) {
        return api.create_surface_cylinder(base_center.x(), base_center.y(), base_center.z(), radius, axis.x(),
                                           axis.y(), axis.z(), height);
    });
}

// The position is the tip of the cone, not the centre of its base, and the base radius comes
// before the height.
KernelCreation SafeTolvane::recreate_surface_cone(const Eigen::Vector3d& tip, const Eigen::Vector3d& axis,
                                                  double base_radius, double height)
{
    return creation(api_with({"create_surface_cone"}), "create_surface_cone", [&](const KernelApi& api) {
        return api.create_surface_cone(tip.x(), tip.y(), tip.z(), axis.x(), axis.y(), axis.z(), base_radius, height);
    });
}

// The two radii are neighbours of the same type: major first, minor second. Their relation is not
// checked here.
KernelCreation SafeTolvane::recreate_surface_torus(const Eigen::Vector3d& center, const Eigen::Vector3d& axis,
                                                   double major_radius, double minor_radius)
{
    return creation(api_with({"create_surface_torus"}), "create_surface_torus", [&](const KernelApi& api) {
        return api.create_surface_torus(center.x(), center.y(), center.z(), axis.x(), axis.y(), axis.z(),
                                        major_radius, minor_radius);
    });
}

// The profile is a kernel handle, not geometry. A saved profile curve must therefore be recreated
// first and its new handle passed here, since the surface cannot be built from the direction and
// distance alone.
KernelCreation SafeTolvane::recreate_surface_extrude(int profile_curve, const Eigen::Vector3d& direction,
                                                     double distance)
{
    return creation(api_with({"create_surface_extrude"}), "create_surface_extrude", [&](const KernelApi& api) {
        return api.create_surface_extrude(profile_curve, direction.x(), direction.y(), direction.z(), distance);
    });
}
