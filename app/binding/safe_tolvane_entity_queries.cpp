// Quiet reads of single kernel objects, for callers that ask about every object in turn.
#include "binding/safe_tolvane.h"

// Reads through entity_kernel check each function themselves; only the library is needed here.
std::optional<int> SafeTolvane::curve_kind(int handle) const
{
    // The library may be absent, and api() is reached only once lib has been tested. The other
    // reads through entity_kernel follow the same form.
    return lib ? entity_kernel::curve_kind(lib->api(), handle) : std::nullopt;
}

std::optional<Json> SafeTolvane::curve_polyline(int handle, int point_count) const
{
    return lib ? entity_kernel::curve_polyline(lib->api(), handle, point_count) : std::nullopt;
}

std::optional<entity_kernel::CurveControl> SafeTolvane::curve_control(int handle) const
{
    return lib ? entity_kernel::curve_control(lib->api(), handle) : std::nullopt;
}

// The expected count is the caller's, so it has to be known before the knots are read.
// curve_weights and surface_weights ask for it in the same way.
std::optional<std::vector<double>> SafeTolvane::curve_knots(int handle, int expected_count) const
{
    return lib ? entity_kernel::curve_knots(lib->api(), handle, expected_count) : std::nullopt;
}

std::optional<std::vector<double>> SafeTolvane::curve_weights(int handle, int expected_count) const
{
    return lib ? entity_kernel::curve_weights(lib->api(), handle, expected_count) : std::nullopt;
}

std::optional<entity_kernel::SurfaceControl> SafeTolvane::surface_control(int handle) const
{
    return lib ? entity_kernel::surface_control(lib->api(), handle) : std::nullopt;
}

// Reads one direction per call, u for true and v for false, so a full surface takes two calls.
std::optional<std::vector<double>> SafeTolvane::surface_knots(int handle, bool u_direction) const
{
    return lib ? entity_kernel::surface_knots(lib->api(), handle, u_direction) : std::nullopt;
}

std::optional<std::vector<double>> SafeTolvane::surface_weights(int handle, int expected_count) const
{
    return lib ? entity_kernel::surface_weights(lib->api(), handle, expected_count) : std::nullopt;
}

// Returns the two ends in the order the kernel wrote them. They are neither sorted nor tested for
// being finite.
std::optional<std::pair<double, double>> SafeTolvane::curve_parameter_range(int handle) const
{
    const KernelApi* api = api_with({"get_curve_parameter_range"});
    std::pair<double, double> range{0.0, 0.0};
    // This read answers 1 on success and 0 on failure.
    if (api == nullptr || api->get_curve_parameter_range(handle, &range.first, &range.second) != 1)
        return std::nullopt;
    return range;
}

// The quiet counterpart of the point evaluation in sample_curve_points: code 0 is success and
// nothing is logged here. The coordinates are not tested for being finite, so a caller that needs
// this must test them.
std::optional<Eigen::Vector3d> SafeTolvane::curve_position(int handle, double parameter) const
{
    const KernelApi* api = api_with({"evaluate_curve_position"});
    Eigen::Vector3d point = Eigen::Vector3d::Zero();
    if (api == nullptr || api->evaluate_curve_position(handle, parameter, &point.x(), &point.y(), &point.z()) != 0)
        return std::nullopt;
    return point;
}

std::optional<CurveCurvature> SafeTolvane::curve_curvature(int handle, double parameter) const
{
    const KernelApi* api = api_with({"evaluate_curve_curvature"});
    // Eigen leaves a plain Vector3d uninitialised, so every output starts at zero. The kernel then
    // writes three doubles through each data() pointer.
    CurveCurvature at{Eigen::Vector3d::Zero(), Eigen::Vector3d::Zero(), Eigen::Vector3d::Zero(), 0.0};
    // This evaluation answers a positive code on success.
    if (api == nullptr || api->evaluate_curve_curvature(handle, parameter, at.position.data(), at.tangent.data(),
                                                        at.normal.data(), &at.curvature) <= 0)
        return std::nullopt;
    return at;
}

// Capacity and the kernel's answer count points, while the vector holds doubles, three to a point.
// With a capacity of 100 the buffer has 300 doubles; if 40 points are written, 120 remain.
std::optional<std::vector<double>> SafeTolvane::curve_points(int handle, int capacity) const
{
    const KernelApi* api = api_with({"get_curve_points"});
    // Besides refusing an empty request, this keeps a negative capacity from becoming an enormous
    // unsigned size in the allocation below.
    if (api == nullptr || capacity < 1)
        return std::nullopt;
    std::vector<double> xyz(static_cast<std::size_t>(capacity) * 3);
    const int written = api->get_curve_points(handle, xyz.data(), capacity);
    // A count above the capacity cannot describe this buffer, and resizing to it would add zeros
    // that look like points. A count of 0 is accepted and gives an empty list, which differs from
    // no value.
    if (written < 0 || written > capacity)
        return std::nullopt;
    xyz.resize(static_cast<std::size_t>(written) * 3);
    return xyz;
}

// A length of 0.0 with a value present is a measured result; a failed read has no value.
std::optional<double> SafeTolvane::total_length(int handle) const
{
    const KernelApi* api = api_with({"get_total_length"});
    double length = 0.0;
    if (api == nullptr || api->get_total_length(handle, &length) != 0)
        return std::nullopt;
    return length;
}

std::optional<ArcProperties> SafeTolvane::arc_properties(int handle) const
{
    const KernelApi* api = api_with({"get_arc_properties"});
    // The order of the initialisers is centre, radius, normal, start axis, start angle, end angle.
    // These are also the arguments that recreate_arc_enhanced needs.
    ArcProperties arc{Eigen::Vector3d::Zero(), 0.0, Eigen::Vector3d::Zero(), Eigen::Vector3d::Zero(), 0.0, 0.0};
    if (api == nullptr || api->get_arc_properties(handle, arc.center.data(), &arc.radius, arc.normal.data(),
                                                  arc.start_axis.data(), &arc.start_angle, &arc.end_angle) != 0)
        return std::nullopt;
    return arc;
}

// Yields centre and radius without a normal, so this read alone is not enough for
// recreate_curve_circle.
std::optional<CircleParameters> SafeTolvane::circle_parameters(int handle) const
{
    const KernelApi* api = api_with({"get_circle_parameters"});
    CircleParameters circle{Eigen::Vector3d::Zero(), 0.0};
    if (api == nullptr || api->get_circle_parameters(handle, circle.center.data(), &circle.radius) != 0)
        return std::nullopt;
    return circle;
}

std::optional<EllipseProperties> SafeTolvane::ellipse_properties(int handle) const
{
    const KernelApi* api = api_with({"get_ellipse_properties"});
    const Eigen::Vector3d zero = Eigen::Vector3d::Zero();
    EllipseProperties ellipse{zero, 0.0, 0.0, zero, zero, zero, zero, 0.0, 0.0};
    if (api == nullptr ||
        api->get_ellipse_properties(handle, ellipse.center.data(), &ellipse.semi_major_axis, &ellipse.semi_minor_axis,
                                    ellipse.major_axis_direction.data(), ellipse.minor_axis_direction.data(),
                                    ellipse.normal.data(), &ellipse.start_angle, &ellipse.end_angle) != 0)
        return std::nullopt;
    // The kernel's call has no output for a start axis, so the major axis direction is used.
    // Without this line the start axis would remain the zero vector set above.
    ellipse.start_axis = ellipse.major_axis_direction;
    return ellipse;
}

std::optional<Eigen::Vector3d> SafeTolvane::point_coordinates(int handle) const
{
    const KernelApi* api = api_with({"get_point_coordinates"});
    Eigen::Vector3d point = Eigen::Vector3d::Zero();
    if (api == nullptr || api->get_point_coordinates(handle, &point.x(), &point.y(), &point.z()) != 0)
        return std::nullopt;
    return point;
}

std::optional<SphereSurfaceParameters> SafeTolvane::sphere_surface_parameters(int handle) const
{
    const KernelApi* api = api_with({"get_sphere_surface_parameters"});
    SphereSurfaceParameters sphere{Eigen::Vector3d::Zero(), 0.0};
    if (api == nullptr || api->get_sphere_surface_parameters(handle, sphere.center.data(), &sphere.radius) != 0)
        return std::nullopt;
    return sphere;
}

std::optional<CylinderSurfaceParameters> SafeTolvane::cylinder_surface_parameters(int handle) const
{
    const KernelApi* api = api_with({"get_cylinder_surface_parameters"});
    CylinderSurfaceParameters cylinder{Eigen::Vector3d::Zero(), Eigen::Vector3d::Zero(), 0.0, 0.0};
    if (api == nullptr || api->get_cylinder_surface_parameters(handle, cylinder.center.data(), cylinder.axis.data(),
                                                               &cylinder.radius, &cylinder.height) != 0)
        return std::nullopt;
    return cylinder;
}

// The normal is read along with the origin and both vectors, although recreate_surface_plane takes
// only the latter three.
std::optional<PlaneSurfaceParameters> SafeTolvane::plane_surface_parameters(int handle) const
{
    const KernelApi* api = api_with({"get_plane_surface_parameters"});
    const Eigen::Vector3d zero = Eigen::Vector3d::Zero();
    PlaneSurfaceParameters plane{zero, zero, zero, zero};
    if (api == nullptr || api->get_plane_surface_parameters(handle, plane.origin.data(), plane.normal.data(),
                                                            plane.u_vector.data(), plane.v_vector.data()) != 0)
        return std::nullopt;
    return plane;
}

std::optional<int> SafeTolvane::trimmed_surface_base_surface(int handle) const
{
    const KernelApi* api = api_with({"get_trimmed_surface_base_surface"});
    // Starting at 0 matters: if the call reports success without writing a handle, the test for
    // base <= 0 still turns the result into no value.
    int base = 0;
    if (api == nullptr || api->get_trimmed_surface_base_surface(handle, &base) != 0 || base <= 0)
        return std::nullopt;
    return base;
}

int SafeTolvane::surface_control_points_count(int handle, bool u_direction) const
{
    // Just the function for the wanted direction is required, so a library that lacks the other
    // one still answers.
    const KernelApi* api = api_with({u_direction ? "get_surface_u_control_points_count" : "get_surface_v_control_points_count"});
    if (api == nullptr)
        return 0;
    // The kernel's answer is returned unfiltered, and 0 stands for a missing function. Callers
    // should treat only a positive number as a usable count.
    return u_direction ? api->get_surface_u_control_points_count(handle) : api->get_surface_v_control_points_count(handle);
}
