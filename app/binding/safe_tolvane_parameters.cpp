// Creation parameters read back from the kernel: analytic and swept surfaces, lofts, circles,
// a surface's centre normal and its knot vectors. A query answers what the kernel stores or no
// value after saying why; it never fills in a value the kernel did not give.
#include "binding/binding_support.h"
#include "binding/safe_tolvane.h"

#include "binding/entity_kernel_reader.h"

#include <array>

using namespace debug_config;
using binding_support::handle_text;
using binding_support::joined;
using binding_support::kernel_reason;
using binding_support::query;

namespace {

// Shorter than this a normal has no direction.
constexpr double shortest_normal = 1e-12;

// The kernel writes plain arrays of three doubles and the results hold Eigen vectors; the reads
// below convert through here.
Eigen::Vector3d vector_of(const std::array<double, 3>& xyz) { return {xyz[0], xyz[1], xyz[2]}; }

// Runs one parameter read: without the function it says so; a kernel code other than 0 is a
// failure with the kernel's text.
template <typename Value, typename Body>
std::optional<Value> parameter_read(const KernelApi* api, std::string_view function, int handle, Body&& body)
{
    // A null api is accepted on purpose, so each getter can pass the result of api_with straight
    // in and leave the report to this place.
    if (api == nullptr) {
        debug_error("surface", joined(function, " not available in Native kernel"));
        return std::nullopt;
    }
    return query<std::optional<Value>>(
        "surface", joined("Error in ", function, " for handle ", handle, ": "), [&]() -> std::optional<Value> {
            // The body fills this value and answers the kernel's code. It may fill it even when
            // the read failed, because a value with a nonzero code is dropped below and never
            // reaches the caller.
            Value value{};
            const int code = body(*api, value);
            if (code != 0) {
                debug_error("surface", joined(function, " failed for handle ", handle, " with code ", code,
                                              kernel_reason(*api)));
                return std::nullopt;
            }
            return value;
        });
}

// The loft joins its sections geometrically (G0, G1, G2): documents once called these C0 to C2.
std::string loft_continuity_name(int continuity) { return "G" + std::to_string(continuity); }

// The saved documents know the linear method and the smooth ones (1 and 2 both smooth across).
std::string loft_method_name(int method) { return method == 0 ? "linear" : "smooth"; }

// Serves both directions: the one flag picks the function name for the messages and the direction
// that is read. It does not go through parameter_read because the knot reader answers with an
// optional list instead of a kernel code.
std::optional<SurfaceKnotVector> surface_knot_vector(const KernelApi* api, int handle, bool u_direction)
{
    const std::string_view function = u_direction ? "get_surface_u_knot_vector" : "get_surface_v_knot_vector";
    if (api == nullptr) {
        debug_error("surface", joined(function, " not available in Native kernel"));
        return std::nullopt;
    }
    return query<std::optional<SurfaceKnotVector>>(
        "surface", joined("Error in ", function, " for handle ", handle, ": "),
        [&]() -> std::optional<SurfaceKnotVector> {
            // An empty list is treated like a failed read, so a caller that gets a value always
            // has at least one knot.
            auto knots = entity_kernel::surface_knots(*api, handle, u_direction);
            if (!knots || knots->empty()) {
                debug_error("surface", joined(function, " failed for handle ", handle, kernel_reason(*api)));
                return std::nullopt;
            }
            // Taken before the move in the next line. The braces are evaluated from left to right,
            // so a size read after the list had been moved into the result would no longer be
            // reliable.
            const int count = static_cast<int>(knots->size());
            return SurfaceKnotVector{std::move(*knots), count};
        });
}

} // namespace

std::optional<PlaneSurfaceParameters> SafeTolvane::get_plane_surface_parameters(int handle)
{
    return parameter_read<PlaneSurfaceParameters>(
        api_with({"get_plane_surface_parameters"}), "get_plane_surface_parameters", handle,
        [&](const KernelApi& api, PlaneSurfaceParameters& plane) {
            // Zeroed first, so the conversion below reads defined numbers even if the kernel fails
            // without writing any.
            std::array<double, 3> origin{}, normal{}, u{}, v{};
            const int code = api.get_plane_surface_parameters(handle, origin.data(), normal.data(), u.data(), v.data());
            // The braces fill the members by position, so this order has to match the order in
            // which PlaneSurfaceParameters declares them.
            plane = {vector_of(origin), vector_of(normal), vector_of(u), vector_of(v)};
            return code;
        });
}

std::optional<SphereSurfaceParameters> SafeTolvane::get_sphere_surface_parameters(int handle)
{
    return parameter_read<SphereSurfaceParameters>(
        api_with({"get_sphere_surface_parameters"}), "get_sphere_surface_parameters", handle,
        [&](const KernelApi& api, SphereSurfaceParameters& sphere) {
            std::array<double, 3> center{};
            // The radius is written directly into the result; only the centre needs an array in
            // between.
            const int code = api.get_sphere_surface_parameters(handle, center.data(), &sphere.radius);
            sphere.center = vector_of(center);
            return code;
        });
}

// Adds one check of its own to the kernel's: a read that succeeds but brings a normal too short to
// point anywhere is turned into a failure, so a caller can divide by the length of the normal it
// gets.
std::optional<SurfaceCenterNormal> SafeTolvane::get_surface_normal_at_center(int handle)
{
    return parameter_read<SurfaceCenterNormal>(
        api_with({"get_surface_normal_at_center"}), "get_surface_normal_at_center", handle,
        [&](const KernelApi& api, SurfaceCenterNormal& result) {
            std::array<double, 3> point{}, normal{};
            const int code = api.get_surface_normal_at_center(handle, point.data(), normal.data());
            result = {vector_of(point), vector_of(normal)};
            // A zero normal has no direction: the surface is degenerate at its centre.
            if (code == 0 && !(result.normal.norm() > shortest_normal)) {
                // The negated comparison also catches a normal with a NaN in it, since every
                // comparison with NaN is false. The check applies only when the kernel reported
                // success, so a kernel failure keeps its own code.
                debug_error("surface", "Surface " + handle_text(handle) + " has no normal at its centre");
                // Any nonzero code would do: it makes parameter_read log the failure and drop the
                // value.
                return -1;
            }
            return code;
        });
}

std::optional<CylinderSurfaceParameters> SafeTolvane::get_cylinder_surface_parameters(int handle)
{
    return parameter_read<CylinderSurfaceParameters>(
        api_with({"get_cylinder_surface_parameters"}), "get_cylinder_surface_parameters", handle,
        [&](const KernelApi& api, CylinderSurfaceParameters& cylinder) {
            std::array<double, 3> center{}, axis{};
            // Radius and height go straight into the result, while centre and axis pass through
            // arrays. The axis is kept as the kernel gives it, without being normalised here.
            const int code = api.get_cylinder_surface_parameters(handle, center.data(), axis.data(), &cylinder.radius,
                                                                 &cylinder.height);
            cylinder.center = vector_of(center);
            cylinder.axis = vector_of(axis);
            return code;
        });
}

std::optional<RevolveSurfaceParameters> SafeTolvane::get_revolve_surface_parameters(int handle)
{
    return parameter_read<RevolveSurfaceParameters>(
        api_with({"get_revolve_surface_parameters"}), "get_revolve_surface_parameters", handle,
        [&](const KernelApi& api, RevolveSurfaceParameters& revolve) {
            std::array<double, 3> origin{}, direction{};
            // The profile is given as a curve handle and the angle in degrees; neither is
            // converted or checked here.
            const int code = api.get_revolve_surface_parameters(handle, &revolve.profile_curve_handle, origin.data(),
                                                                direction.data(), &revolve.angle_degrees);
            revolve.axis_origin = vector_of(origin);
            revolve.axis_direction = vector_of(direction);
            return code;
        });
}

// Reads in two steps: the section count first, then the handles and settings into a list sized
// from that count. Both kernel functions are therefore required before anything is read.
std::optional<LoftSurfaceParameters> SafeTolvane::get_loft_surface_parameters(int handle)
{
    return parameter_read<LoftSurfaceParameters>(
        api_with({"get_loft_surface_parameters", "get_loft_curve_count"}), "get_loft_surface_parameters", handle,
        [&](const KernelApi& api, LoftSurfaceParameters& loft) {
            // The handle list is sized from the loft's own section count, so every section is read.
            const int sections = api.get_loft_curve_count(handle);
            // A negative count is the kernel's error code and is passed on as such. It must not
            // reach the size computation below.
            if (sections < 0) {
                return sections;
            }
            // One slot more than the sections, so 3 sections get room for 4. A loft that reports
            // none still has a real element behind data().
            std::vector<int> handles(static_cast<std::size_t>(sections) + 1, 0);
            // Goes in as the room in the list and is read back as the number of handles.
            int count = static_cast<int>(handles.size());
            int continuity = 0, method = 0, closed = 0;
            const int code = api.get_loft_surface_parameters(handle, handles.data(), &count, &continuity, &method,
                                                             &closed, &loft.twist_angle, &loft.scale_factor);
            if (code != 0) {
                return code;
            }
            // Guards the resize below: with room for 4, a count of 5 would add a handle of 0 that
            // the kernel never gave, and a negative count would turn into a huge size. It throws
            // because the kernel reported success and there is no code to pass on.
            if (count < 0 || count > static_cast<int>(handles.size())) {
                throw std::out_of_range(joined("the kernel reported ", count, " loft sections for room for ",
                                               handles.size()));
            }
            // Cuts off the spare slot, so the list holds as many handles as curve_count says.
            handles.resize(static_cast<std::size_t>(count));
            loft.profile_curve_handles = std::move(handles);
            loft.curve_count = count;
            // The kernel's numbers become the words used in the documents: continuity 2 is stored
            // as "G2", method 0 as "linear" and any other method as "smooth".
            loft.continuity_type = loft_continuity_name(continuity);
            loft.method_type = loft_method_name(method);
            loft.is_closed = closed != 0;
            return 0;
        });
}

std::optional<SweepSurfaceParameters> SafeTolvane::get_sweep_surface_parameters(int handle)
{
    // Both reads must succeed: a sweep's twist and scale are saved with it, so none is assumed.
    return parameter_read<SweepSurfaceParameters>(
        api_with({"get_sweep_curves", "get_sweep_parameters"}), "get_sweep_surface_parameters", handle,
        [&](const KernelApi& api, SweepSurfaceParameters& sweep) {
            // A failure here returns at once with the code of this call. The log then names
            // get_sweep_surface_parameters, which is this method and not one of the two kernel
            // functions behind it.
            const int curves = api.get_sweep_curves(handle, &sweep.profile_curve_handle, &sweep.path_curve_handle);
            if (curves != 0) {
                return curves;
            }
            // The last two outputs are null because the result takes only the twist and the scale.
            return api.get_sweep_parameters(handle, &sweep.twist_angle, &sweep.scale_factor, nullptr, nullptr);
        });
}

std::optional<CircleParameters> SafeTolvane::get_circle_parameters(int handle)
{
    return parameter_read<CircleParameters>(api_with({"get_circle_parameters"}), "get_circle_parameters", handle,
                                            [&](const KernelApi& api, CircleParameters& circle) {
                                                std::array<double, 3> center{};
                                                // The centre is copied whatever the code is;
                                                // parameter_read decides afterwards whether the
                                                // value counts.
                                                const int code =
                                                    api.get_circle_parameters(handle, center.data(), &circle.radius);
                                                circle.center = vector_of(center);
                                                return code;
                                            });
}

std::optional<Eigen::Vector3d> SafeTolvane::get_circle_normal(int handle)
{
    // An Eigen vector is the value type here, and the body overwrites all of it. The length is not
    // looked at, unlike for the normal at a surface's centre.
    return parameter_read<Eigen::Vector3d>(api_with({"get_circle_normal"}), "get_circle_normal", handle,
                                           [&](const KernelApi& api, Eigen::Vector3d& normal) {
                                               std::array<double, 3> xyz{};
                                               const int code = api.get_circle_normal(handle, xyz.data());
                                               normal = vector_of(xyz);
                                               return code;
                                           });
}

std::optional<SurfaceKnotVector> SafeTolvane::get_surface_u_knot_vector(int handle)
{
    // The name asked for and the flag belong together: true makes the shared reader take the U
    // knots, and its messages name the same function.
    return surface_knot_vector(api_with({"get_surface_u_knot_vector"}), handle, true);
}

std::optional<SurfaceKnotVector> SafeTolvane::get_surface_v_knot_vector(int handle)
{
    // The same read with false, for the V direction.
    return surface_knot_vector(api_with({"get_surface_v_knot_vector"}), handle, false);
}
