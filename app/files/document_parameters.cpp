/*
 * Defines which values describe each kind of object in a document and reads their present state
 * from the kernel. keys_of and required_keys are fixed tables by type name, while kernel_values
 * dispatches on the type and returns a JSON object using the same key names. Values the kernel
 * cannot supply, such as the boundary curves of a Coons patch, are left out for the caller to take
 * from the entity's record. A failed reading throws instead of yielding a partial object. The
 * tables and the readers must therefore be changed together.
 */
#include "files/document_parameters.h"

#include "binding/safe_tolvane.h"
#include "support/entity_types.h"

#include <map>
#include <numbers>
#include <stdexcept>

namespace document_parameters {
namespace {

namespace types = entity_types;

using KeyTable = std::map<std::string, std::vector<std::string>, std::less<>>;

// The [x, y, z] form in which every point and direction is written here.
Json vector_json(const Eigen::Vector3d& v) { return Json::array({v.x(), v.y(), v.z()}); }

// Used for the start of a revolution, which the kernel gives in radians: π/2 becomes 90.
double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// The value, or an error naming what the kernel could not say.
template <typename Value>
Value read(std::optional<Value> value, std::string_view what)
{
    // Turns an empty answer into an exception, so the callers can use the result without testing
    // it.
    if (!value) {
        throw std::runtime_error("the kernel could not give its " + std::string(what));
    }
    return std::move(*value);
}

void require_library(const SafeTolvane& kernel)
{
    // Called ahead of the direct kernel queries so that an unloaded library is reported as such,
    // and not as an object the kernel could not describe.
    if (!kernel.is_loaded()) {
        throw std::runtime_error("no kernel library is loaded to read its geometry from");
    }
}

Json revolve_values(SafeTolvane& kernel, int handle)
{
    const auto revolve = read(kernel.get_revolve_surface_parameters(handle), "axis and angle");
    require_library(kernel);
    const auto start = kernel.revolve_surface_start_angle(handle);
    if (!start) {
        throw std::runtime_error("the kernel could not give where its revolution starts");
    }
    // The sweep angle already comes in degrees and only the start angle is converted, so both are
    // stored in the same unit.
    Json values{{"axis_origin", vector_json(revolve.axis_origin)},
                {"axis_direction", vector_json(revolve.axis_direction)},
                {"angle_degrees", revolve.angle_degrees},
                {"start_angle_degrees", degrees(*start)}};
    // The kernel names no profile for a surface it rebuilt from its record, nor for one whose
    // curve changed since: the entity's record is all that can name it then.
    if (revolve.profile_curve_handle != 0) {
        // Handle 0 means that no curve is named. The key is then left out, as a stored 0 would
        // look like a reference to a curve.
        values["profile_curve_handle"] = revolve.profile_curve_handle;
    }
    return values;
}

Json loft_values(SafeTolvane& kernel, int handle)
{
    const auto loft = read(kernel.get_loft_surface_parameters(handle), "loft settings");
    Json values{{"continuity_type", loft.continuity_type}, {"method_type", loft.method_type},
                {"is_closed", loft.is_closed},           {"twist_angle", loft.twist_angle},
                {"scale_factor", loft.scale_factor}};
    // A loft the kernel keeps no section list for names its sections through its record only.
    if (!loft.profile_curve_handles.empty()) {
        // An empty list is not written, so the absence of the key tells the caller to look in the
        // record.
        values["profile_curve_handles"] = loft.profile_curve_handles;
    }
    return values;
}

Json coons_values(SafeTolvane& kernel, int handle)
{
    require_library(kernel);
    const auto settings = kernel.coons_patch_settings(handle);
    if (!settings) {
        throw std::runtime_error("the kernel could not give its patch settings");
    }
    // The patch keeps copies of its boundary curves, not their handles: those come from the record.
    return Json{{"tolerance", settings->tolerance},
                {"continuity_type", settings->continuity_type},
                {"subdivision_level", settings->subdivision_level}};
}

Json line_values(SafeTolvane& kernel, int handle)
{
    require_library(kernel);
    const auto range = kernel.curve_parameter_range(handle);
    // Each query runs only if the one before it succeeded, so the single test of end covers all
    // three. A non-empty start also guarantees that range can be read for the second position.
    const auto start = range ? kernel.curve_position(handle, range->first) : std::nullopt;
    const auto end = start ? kernel.curve_position(handle, range->second) : std::nullopt;
    if (!end) {
        throw std::runtime_error("the kernel could not give its end points");
    }
    return Json{{"start_point", vector_json(*start)}, {"end_point", vector_json(*end)}};
}

} // namespace

// Returns a reference to a static table entry, or to a static empty list for an unknown type, so
// the result stays valid after the call. The table's std::less<> lets find take the string_view
// without building a string.
const std::vector<std::string>& keys_of(std::string_view type)
{
    static const KeyTable table{
        {"line", {"start_point", "end_point"}},
        {"circle", {"center", "radius", "normal", "start_axis"}},
        {"arc", {"center", "radius", "normal", "start_axis", "start_angle", "end_angle"}},
        {"ellipse",
         {"center", "semi_major_axis", "semi_minor_axis", "major_axis_direction", "minor_axis_direction", "normal",
          "start_angle", "end_angle"}},
        {"plane", {"origin", "normal", "u_vector", "v_vector"}},
        {"sphere", {"center", "radius"}},
        {"cylinder", {"center", "axis", "radius", "height"}},
        {"cone", {"center", "axis", "base_radius", "top_radius", "height"}},
        {"torus", {"center", "axis", "major_radius", "minor_radius"}},
        {"revolve_surface",
         {"profile_curve_handle", "axis_origin", "axis_direction", "angle_degrees", "start_angle_degrees"}},
        {"extrude_surface", {"profile_curve_handle", "direction", "distance"}},
        {"loft_surface",
         {"profile_curve_handles", "continuity_type", "method_type", "is_closed", "twist_angle", "scale_factor"}},
        {"sweep_surface", {"profile_curve_handle", "path_curve_handle", "twist_angle", "scale_factor"}},
        {"coons_patch", {"boundary_curve_handles", "tolerance", "continuity_type", "subdivision_level"}},
    };
    static const std::vector<std::string> none;
    const auto found = table.find(type);
    return found == table.end() ? none : found->second;
}

// The keys left out here are those an object can be rebuilt without. A circle may lack its start
// axis, for instance, and an ellipse its angles, for which the recreators have a fallback. A new
// entry must also appear in keys_of.
const std::vector<std::string>& required_keys(std::string_view type)
{
    static const KeyTable table{
        {"line", {"start_point", "end_point"}},
        {"circle", {"center", "radius", "normal"}},
        {"arc", {"center", "radius", "normal", "start_angle", "end_angle"}},
        {"ellipse", {"center", "semi_major_axis", "semi_minor_axis", "major_axis_direction", "normal"}},
        {"plane", {"origin", "u_vector", "v_vector"}},
        {"sphere", {"center", "radius"}},
        {"cylinder", {"center", "axis", "radius", "height"}},
        {"cone", {"center", "axis", "base_radius", "height"}},
        {"torus", {"center", "axis", "major_radius", "minor_radius"}},
        {"revolve_surface", {"profile_curve_handle", "axis_origin", "axis_direction", "angle_degrees"}},
        {"extrude_surface", {"profile_curve_handle", "direction", "distance"}},
        {"loft_surface", {"profile_curve_handles"}},
        {"sweep_surface", {"profile_curve_handle", "path_curve_handle"}},
        {"coons_patch", {"boundary_curve_handles"}},
    };
    static const std::vector<std::string> none;
    const auto found = table.find(type);
    return found == table.end() ? none : found->second;
}

const std::vector<std::string>& curve_handle_keys()
{
    // "profile_curve_handle" holds one handle and "profile_curve_handles" a list, so code that
    // walks these keys must accept both forms. A new key that refers to a curve belongs here as
    // well as in the tables above.
    static const std::vector<std::string> keys{"profile_curve_handle", "path_curve_handle", "profile_curve_handles",
                                               "boundary_curve_handles"};
    return keys;
}

Json kernel_values(SafeTolvane& kernel, std::string_view type, int handle)
{
    if (type == types::line) {
        return line_values(kernel, handle);
    }
    // One kernel query serves both types. A circle drops the two angles, as its keys have no place
    // for them.
    if (type == types::circle || type == types::arc) {
        const auto arc = read(kernel.get_arc_properties(handle), "centre, radius and plane");
        Json values{{"center", vector_json(arc.center)},
                    {"radius", arc.radius},
                    {"normal", vector_json(arc.normal)},
                    {"start_axis", vector_json(arc.start_axis)}};
        if (type == types::arc) {
            values["start_angle"] = arc.start_angle;
            values["end_angle"] = arc.end_angle;
        }
        return values;
    }
    if (type == types::ellipse) {
        const auto ellipse = read(kernel.get_ellipse_properties(handle), "centre, axes and plane");
        return Json{{"center", vector_json(ellipse.center)},
                    {"semi_major_axis", ellipse.semi_major_axis},
                    {"semi_minor_axis", ellipse.semi_minor_axis},
                    {"major_axis_direction", vector_json(ellipse.major_axis_direction)},
                    {"minor_axis_direction", vector_json(ellipse.minor_axis_direction)},
                    {"normal", vector_json(ellipse.normal)},
                    {"start_angle", ellipse.start_angle},
                    {"end_angle", ellipse.end_angle}};
    }
    if (type == types::plane) {
        const auto plane = read(kernel.get_plane_surface_parameters(handle), "corner and edges");
        // The normal is written along with the edges although required_keys does not ask for it.
        return Json{{"origin", vector_json(plane.origin)},
                    {"normal", vector_json(plane.normal)},
                    {"u_vector", vector_json(plane.u_vector)},
                    {"v_vector", vector_json(plane.v_vector)}};
    }
    if (type == types::sphere) {
        const auto sphere = read(kernel.get_sphere_surface_parameters(handle), "centre and radius");
        return Json{{"center", vector_json(sphere.center)}, {"radius", sphere.radius}};
    }
    if (type == types::cylinder) {
        const auto cylinder = read(kernel.get_cylinder_surface_parameters(handle), "base, axis and size");
        return Json{{"center", vector_json(cylinder.center)},
                    {"axis", vector_json(cylinder.axis)},
                    {"radius", cylinder.radius},
                    {"height", cylinder.height}};
    }
    if (type == types::revolve_surface) {
        return revolve_values(kernel, handle);
    }
    if (type == types::loft_surface) {
        return loft_values(kernel, handle);
    }
    if (type == types::sweep_surface) {
        const auto sweep = read(kernel.get_sweep_surface_parameters(handle), "curves and settings");
        return Json{{"profile_curve_handle", sweep.profile_curve_handle},
                    {"path_curve_handle", sweep.path_curve_handle},
                    {"twist_angle", sweep.twist_angle},
                    {"scale_factor", sweep.scale_factor}};
    }
    if (type == types::coons_patch) {
        // The result has no "boundary_curve_handles", a required key of this type, so it is not
        // enough on its own to rebuild the patch.
        return coons_values(kernel, handle);
    }
    // A type without a branch is not an error: the empty object says that the kernel adds nothing
    // to what the record holds.
    return Json::object();
}

} // namespace document_parameters
