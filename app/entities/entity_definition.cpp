/*
 * Describes a curve or surface in one line of text, built from values read from the kernel at each
 * call, with nothing kept between calls. For curves, the kind the kernel reports picks a writer,
 * and a writer that returns no text hands over to the description by control points. Surfaces are
 * not asked for a kind: the sphere, cylinder and control net readings are tried in turn and the
 * first to answer is used. When no reading succeeds the result is an empty string.
 */
#include "entities/entity_definition.h"

#include "binding/safe_tolvane.h"
#include "support/text_format.h"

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
    // Reading the digits back gives format_real the rounded value: 12.3456789 becomes "12.3457",
    // then 12.3457.
    const double rounded = std::strtod(digits, nullptr);
    // Negative zero compares equal to 0.0, so it is replaced by plain zero and shows no minus
    // sign.
    return text_format::format_real(rounded == 0.0 ? 0.0 : rounded);
}

std::string point(const Eigen::Vector3d& p) { return "(" + number(p[0]) + ", " + number(p[1]) + ", " + number(p[2]) + ")"; }

double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

std::string line_definition(const SafeTolvane& kernel, int handle)
{
    const auto range = kernel.curve_parameter_range(handle);
    const auto a = range ? kernel.curve_position(handle, range->first) : std::nullopt;
    // Each read runs only if the one before it succeeded, so testing `b` alone also proves that
    // `a` holds a point.
    const auto b = a ? kernel.curve_position(handle, range->second) : std::nullopt;
    if (!b)
        return {};
    return "From " + point(*a) + " to " + point(*b);
}

std::string circular_definition(const SafeTolvane& kernel, int handle)
{
    if (const auto arc = kernel.arc_properties(handle)) {
        const double sweep = std::abs(arc->end_angle - arc->start_angle);
        const std::string text = "Centre " + point(arc->center) + ", radius " + number(arc->radius);
        // A sweep within 1e-9 of a full turn is described as a plain circle; angles 0 and pi/2
        // give "sweep 90°".
        return sweep >= 2.0 * std::numbers::pi - 1e-9 ? text : text + ", sweep " + number(degrees(sweep)) + "°";
    }
    // Reached only when the kernel gives no arc properties for the handle.
    if (const auto circle = kernel.circle_parameters(handle))
        return "Centre " + point(circle->center) + ", radius " + number(circle->radius);
    return {};
}

std::string ellipse_definition(const SafeTolvane& kernel, int handle)
{
    const auto ellipse = kernel.ellipse_properties(handle);
    if (!ellipse)
        return {};
    return "Centre " + point(ellipse->center) + ", semi-axes " + number(ellipse->semi_major_axis) + " and " +
           number(ellipse->semi_minor_axis);
}

} // namespace

std::string curve_definition(const SafeTolvane& kernel, int handle)
{
    // An unknown kind is an empty optional, which equals none of the constants, so it goes
    // straight to the control points.
    const std::optional<int> kind = kernel.curve_kind(handle);
    std::string text;
    if (kind == kLineKind)
        text = line_definition(kernel, handle);
    else if (kind == kCircleOrArcKind)
        text = circular_definition(kernel, handle);
    else if (kind == kEllipseKind)
        text = ellipse_definition(kernel, handle);
    // A recognised kind whose values could not be read also leaves the text empty and falls
    // through.
    if (!text.empty())
        return text;
    if (const auto control = kernel.curve_control(handle))
        return "Degree " + std::to_string(control->degree) + ", " + std::to_string(control->control_points.size()) +
               " control points";
    return {};
}

std::string surface_definition(const SafeTolvane& kernel, int handle)
{
    // Shape comes before control net, so a surface that answers to both is described by its shape.
    if (const auto sphere = kernel.sphere_surface_parameters(handle))
        return "Centre " + point(sphere->center) + ", radius " + number(sphere->radius);
    if (const auto cylinder = kernel.cylinder_surface_parameters(handle))
        return "Base " + point(cylinder->center) + ", axis " + point(cylinder->axis) + ", radius " +
               number(cylinder->radius) + ", height " + number(cylinder->height);
    if (const auto control = kernel.surface_control(handle))
        return "Degrees " + std::to_string(control->u_degree) + " × " + std::to_string(control->v_degree) + ", " +
               std::to_string(control->u_count) + " × " + std::to_string(control->v_count) + " control points";
    return {};
}

} // namespace entity_kernel
