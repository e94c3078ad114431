#include "entities/entity_definition.h"

#include "binding/kernel_library.h"
#include "support/text_format.h"
#include "binding/entity_kernel_reader.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace entity_kernel {

namespace {

constexpr int kLineKind = 1;
constexpr int kCircleOrArcKind = 2;
constexpr int kEllipseKind = 6;

// Six significant figures: enough to tell values apart, short enough for the panel.
std::string number(double value)
{
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.6g", value);
    const double rounded = std::strtod(digits, nullptr);
    return text_format::format_real(rounded == 0.0 ? 0.0 : rounded);
}

std::string point(const double* p) { return "(" + number(p[0]) + ", " + number(p[1]) + ", " + number(p[2]) + ")"; }

double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

std::string line_definition(const KernelApi& api, int handle)
{
    // get_curve_parameter_range answers 1 on success.
    double start = 0.0;
    double end = 0.0;
    double a[3] = {};
    double b[3] = {};
    if (api.get_curve_parameter_range == nullptr || api.evaluate_curve_position == nullptr ||
        api.get_curve_parameter_range(handle, &start, &end) != 1 ||
        api.evaluate_curve_position(handle, start, &a[0], &a[1], &a[2]) != 0 ||
        api.evaluate_curve_position(handle, end, &b[0], &b[1], &b[2]) != 0)
        return {};
    return "From " + point(a) + " to " + point(b);
}

std::string circular_definition(const KernelApi& api, int handle)
{
    double centre[3] = {};
    double radius = 0.0;
    double normal[3] = {};
    double start_axis[3] = {};
    double start_angle = 0.0;
    double end_angle = 0.0;
    if (api.get_arc_properties != nullptr &&
        api.get_arc_properties(handle, centre, &radius, normal, start_axis, &start_angle, &end_angle) == 0) {
        const double sweep = std::abs(end_angle - start_angle);
        const std::string text = "Centre " + point(centre) + ", radius " + number(radius);
        return sweep >= 2.0 * std::numbers::pi - 1e-9 ? text : text + ", sweep " + number(degrees(sweep)) + "°";
    }
    if (api.get_circle_parameters != nullptr && api.get_circle_parameters(handle, centre, &radius) == 0)
        return "Centre " + point(centre) + ", radius " + number(radius);
    return {};
}

std::string ellipse_definition(const KernelApi& api, int handle)
{
    double centre[3] = {};
    double major = 0.0;
    double minor = 0.0;
    if (api.get_ellipse_properties == nullptr ||
        api.get_ellipse_properties(handle, centre, &major, &minor, nullptr, nullptr, nullptr, nullptr, nullptr) != 0)
        return {};
    return "Centre " + point(centre) + ", semi-axes " + number(major) + " and " + number(minor);
}

} // namespace

std::string curve_definition(const KernelApi& api, int handle)
{
    const std::optional<int> kind = curve_kind(api, handle);
    std::string text;
    if (kind == kLineKind)
        text = line_definition(api, handle);
    else if (kind == kCircleOrArcKind)
        text = circular_definition(api, handle);
    else if (kind == kEllipseKind)
        text = ellipse_definition(api, handle);
    if (!text.empty())
        return text;
    if (const auto control = curve_control(api, handle))
        return "Degree " + std::to_string(control->degree) + ", " + std::to_string(control->control_points.size()) +
               " control points";
    return {};
}

std::string surface_definition(const KernelApi& api, int handle)
{
    double centre[3] = {};
    double radius = 0.0;
    if (api.get_sphere_surface_parameters != nullptr &&
        api.get_sphere_surface_parameters(handle, centre, &radius) == 0)
        return "Centre " + point(centre) + ", radius " + number(radius);
    double axis[3] = {};
    double height = 0.0;
    if (api.get_cylinder_surface_parameters != nullptr &&
        api.get_cylinder_surface_parameters(handle, centre, axis, &radius, &height) == 0)
        return "Base " + point(centre) + ", axis " + point(axis) + ", radius " + number(radius) + ", height " +
               number(height);
    if (const auto control = surface_control(api, handle))
        return "Degrees " + std::to_string(control->u_degree) + " × " + std::to_string(control->v_degree) + ", " +
               std::to_string(control->u_count) + " × " + std::to_string(control->v_count) + " control points";
    return {};
}

} // namespace entity_kernel
