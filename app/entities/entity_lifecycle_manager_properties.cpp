#include "entities/entity_lifecycle_manager.h"

#include "binding/safe_tolvane.h"
#include "core/debug_config.h"
#include "core/entity_types.h"
#include "core/guarded.h"
#include "entities/entity_kernel_reader.h"

#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>

using debug_config::debug_error;
using debug_config::debug_success;

namespace {

using entity_kernel::point_json;

std::optional<Json> circle_data(const KernelApi& api, int handle)
{
    if (api.get_arc_properties == nullptr) {
        return std::nullopt;
    }
    std::array<double, 3> center{};
    std::array<double, 3> normal{};
    std::array<double, 3> start_axis{};
    double radius = 0.0;
    double start_angle = 0.0;
    double end_angle = 0.0;
    if (api.get_arc_properties(handle, center.data(), &radius, normal.data(), start_axis.data(), &start_angle,
                               &end_angle) != 0) {
        return std::nullopt;
    }
    return Json{{"center", point_json(center.data())}, {"radius", radius},
                {"normal", point_json(normal.data())}, {"start_axis", point_json(start_axis.data())},
                {"start_angle", start_angle},          {"end_angle", end_angle}};
}

std::optional<Json> ellipse_data(const KernelApi& api, int handle)
{
    if (api.get_ellipse_properties == nullptr) {
        return std::nullopt;
    }
    std::array<double, 3> center{};
    std::array<double, 3> major{};
    std::array<double, 3> minor{};
    std::array<double, 3> normal{};
    double semi_major = 0.0;
    double semi_minor = 0.0;
    double start_angle = 0.0;
    double end_angle = 0.0;
    if (api.get_ellipse_properties(handle, center.data(), &semi_major, &semi_minor, major.data(), minor.data(),
                                   normal.data(), &start_angle, &end_angle) != 0) {
        return std::nullopt;
    }
    return Json{{"center", point_json(center.data())},
                {"semi_major_axis", semi_major},
                {"semi_minor_axis", semi_minor},
                {"major_axis_direction", point_json(major.data())},
                {"minor_axis_direction", point_json(minor.data())},
                {"normal", point_json(normal.data())},
                {"start_angle", start_angle},
                {"end_angle", end_angle}};
}

std::optional<Json> line_data(const KernelApi& api, int handle)
{
    const auto ends = entity_kernel::curve_polyline(api, handle, 2);
    if (!ends) {
        return std::nullopt;
    }
    return Json{{"start", ends->front()}, {"end", ends->back()}};
}

std::optional<Json> point_data(const KernelApi& api, int handle)
{
    std::array<double, 3> xyz{};
    if (api.get_point_coordinates == nullptr || api.get_point_coordinates(handle, &xyz[0], &xyz[1], &xyz[2]) != 0) {
        return std::nullopt;
    }
    return Json{{"coordinates", point_json(xyz.data())}};
}

// Degree, control points and knots of a free-form curve at the top level of `properties`.
bool read_free_form_curve(const KernelApi& api, int handle, const std::string& type, Json& properties)
{
    const auto control = entity_kernel::curve_control(api, handle);
    if (!control) {
        return false;
    }
    properties["degree"] = control->degree;
    properties["control_points"] = control->control_points;
    properties["control_point_count"] = control->control_points.size();
    if (type != entity_types::bezier_curve) {
        const int expected = static_cast<int>(control->control_points.size()) + control->degree + 1;
        const auto knots = entity_kernel::curve_knots(api, handle, expected);
        if (!knots) {
            return false;
        }
        properties["knot_vector"] = *knots;
    }
    properties["is_closed"] = control->control_points.front() == control->control_points.back();
    properties["is_rational"] = type == entity_types::nurbs_curve;
    return true;
}

bool read_free_form_surface(const KernelApi& api, int handle, const std::string& type, Json& properties)
{
    const auto surface = entity_kernel::surface_control(api, handle);
    if (!surface || (type != entity_types::bezier_surface && surface->u_knots.empty())) {
        return false;
    }
    properties["control_points"] = surface->control_points;
    properties["u_count"] = surface->u_count;
    properties["v_count"] = surface->v_count;
    properties["total_points"] = surface->u_count * surface->v_count;
    properties["u_degree"] = surface->u_degree;
    properties["v_degree"] = surface->v_degree;
    properties["u_knot_vector"] = surface->u_knots;
    properties["v_knot_vector"] = surface->v_knots;
    properties["is_rational"] = surface->rational;
    properties["is_u_closed"] = false;
    properties["is_v_closed"] = false;
    return true;
}

Color color_by_name(const std::string& name)
{
    static const std::map<std::string, Color, std::less<>> colors{
        {"red", {1.0, 0.0, 0.0}},    {"green", {0.0, 1.0, 0.0}},  {"blue", {0.0, 0.0, 1.0}},
        {"yellow", {1.0, 1.0, 0.0}}, {"magenta", {1.0, 0.0, 1.0}}, {"cyan", {0.0, 1.0, 1.0}},
        {"orange", {1.0, 0.65, 0.0}}, {"purple", {0.5, 0.0, 0.5}}, {"white", {1.0, 1.0, 1.0}},
        {"black", {0.0, 0.0, 0.0}}};
    const auto found = colors.find(name);
    return found == colors.end() ? Color{0.0, 0.0, 1.0} : found->second;
}

void mark_primitive_surface(Json& properties)
{
    for (const char* key : {"degrees", "knot_vectors", "control_points"}) {
        properties[key] = "N/A (Primitive Surface)";
    }
    properties["geometric_parameters"] = nullptr;
}

} // namespace

bool EntityLifecycleManager::_extract_and_populate_properties(int handle, VellaroSafeEntity& entity)
{
    const KernelLibrary* library = kernel_interface != nullptr ? kernel_interface->library().get() : nullptr;
    if (library == nullptr) {
        debug_error("kernel", "No kernel library: properties of " + std::to_string(handle) + " cannot be read");
        return false;
    }
    const KernelApi& api = library->api();
    const std::string& type = entity.type;
    std::optional<Json> nested;
    bool read = true;
    if (entity_types::is_parametric_curve(type)) {
        read = read_free_form_curve(api, handle, type, entity.properties);
    } else if (entity_types::is_parametric_surface(type)) {
        read = read_free_form_surface(api, handle, type, entity.properties);
    } else if (entity_types::is_primitive_surface(type)) {
        mark_primitive_surface(entity.properties);
    } else if (type == entity_types::circle || type == entity_types::arc) {
        nested = circle_data(api, handle);
        read = nested.has_value();
    } else if (type == entity_types::ellipse) {
        nested = ellipse_data(api, handle);
        read = nested.has_value();
    } else if (type == entity_types::line) {
        nested = line_data(api, handle);
        read = nested.has_value();
    } else if (type == entity_types::point) {
        nested = point_data(api, handle);
        read = nested.has_value();
    }
    if (!read) {
        debug_error("kernel", "❌ Could not read kernel properties of " + type + " " + std::to_string(handle) + ": " +
                                  entity_kernel::last_error(api));
        return false;
    }
    if (nested) {
        Json& stored = entity.properties["properties"];
        if (!stored.is_object()) {
            stored = Json::object();
        }
        stored.update(*nested);
        if (type == entity_types::point) {
            const Json& xyz = (*nested)["coordinates"];
            entity.coordinates = Eigen::Vector3d(xyz[0].get<double>(), xyz[1].get<double>(), xyz[2].get<double>());
        }
    }
    debug_success("kernel", "Properties of " + type + " " + std::to_string(handle) + " read from the kernel");
    return true;
}

bool EntityLifecycleManager::refresh_entity_properties(int handle)
{
    const auto found = entities.find(handle);
    if (found == entities.end() || !_extract_and_populate_properties(handle, found->second)) {
        return false;
    }
    emit properties_updated(handle, found->second.properties);
    return true;
}

void EntityLifecycleManager::update_entity_properties(int handle, const Json& properties)
{
    const auto found = entities.find(handle);
    if (found == entities.end() || !properties.is_object()) {
        return;
    }
    found->second.properties.update(properties);
    emit properties_updated(handle, found->second.properties);
}

Json EntityLifecycleManager::get_entity_info(int handle) const
{
    const VellaroSafeEntity* entity = get_entity(handle);
    return entity != nullptr ? entity->get_summary_info() : Json::object();
}

Json EntityLifecycleManager::get_entity_control_points(int handle) const
{
    const VellaroSafeEntity* entity = get_entity(handle);
    const Json points = entity != nullptr ? json_get(entity->geometry_data, "control_points") : Json();
    return points.is_array() ? points : Json::array();
}

void EntityLifecycleManager::_apply_dialog_properties(VellaroSafeEntity& entity, const Json& dialog_properties) const
{
    if (!dialog_properties.is_object() || dialog_properties.empty()) {
        return;
    }
    guarded::run_guarded_void(
        [&] {
            if (dialog_properties.contains("color")) {
                const Json& name = dialog_properties["color"];
                if (name.is_structured()) {
                    throw std::invalid_argument("colour " + name.dump() + " is not a colour name");
                }
                entity.color = color_by_name(name.is_string() ? name.get<std::string>() : std::string());
                entity.render_properties.color = entity.color;
            }
            if (!entity_types::is_parametric_curve(entity.type)) {
                return;
            }
            Json& properties = entity.properties;
            for (const auto& [from, to] : {std::pair{"closed", "is_closed"}, std::pair{"degree", "degree"}}) {
                if (dialog_properties.contains(from)) {
                    properties[to] = dialog_properties[from];
                }
            }
            if (dialog_properties.contains("control_points")) {
                properties["control_points"] = dialog_properties["control_points"];
                properties["control_point_count"] = dialog_properties["control_points"].size();
            }
            if (entity.type != entity_types::nurbs_curve) {
                return;
            }
            for (const auto& [from, to] : {std::pair{"weights", "weights"}, std::pair{"knots", "knot_vector"},
                                           std::pair{"rational", "is_rational"}}) {
                if (dialog_properties.contains(from)) {
                    properties[to] = dialog_properties[from];
                }
            }
        },
        [](const std::string& error) { debug_error("ui", "⚠️ Error applying dialog properties: " + error); });
}
