#include "entities/entity_lifecycle_manager.h"

#include "binding/safe_tolvane.h"
#include "support/debug_config.h"
#include "support/entity_types.h"
#include "support/guarded.h"
#include "support/text_format.h"
#include "binding/entity_kernel_reader.h"

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <stdexcept>

using debug_config::debug_error;
using debug_config::debug_info;
using debug_config::debug_print;
using debug_config::debug_success;
using debug_config::debug_warn;

namespace {

using entity_kernel::point_json;

std::optional<Json> circle_data(const SafeTolvane& kernel, int handle)
{
    const auto arc = kernel.arc_properties(handle);
    if (!arc) {
        return std::nullopt;
    }
    return Json{{"center", point_json(arc->center.data())}, {"radius", arc->radius},
                {"normal", point_json(arc->normal.data())}, {"start_axis", point_json(arc->start_axis.data())},
                {"start_angle", arc->start_angle},          {"end_angle", arc->end_angle}};
}

std::optional<Json> ellipse_data(const SafeTolvane& kernel, int handle)
{
    const auto ellipse = kernel.ellipse_properties(handle);
    if (!ellipse) {
        return std::nullopt;
    }
    return Json{{"center", point_json(ellipse->center.data())},
                {"semi_major_axis", ellipse->semi_major_axis},
                {"semi_minor_axis", ellipse->semi_minor_axis},
                {"major_axis_direction", point_json(ellipse->major_axis_direction.data())},
                {"minor_axis_direction", point_json(ellipse->minor_axis_direction.data())},
                {"normal", point_json(ellipse->normal.data())},
                {"start_angle", ellipse->start_angle},
                {"end_angle", ellipse->end_angle}};
}

std::optional<Json> line_data(const SafeTolvane& kernel, int handle)
{
    const auto ends = kernel.curve_polyline(handle, 2);
    if (!ends) {
        return std::nullopt;
    }
    const auto point = [](const Json& xyz) {
        return Eigen::Vector3d(xyz[0].get<double>(), xyz[1].get<double>(), xyz[2].get<double>());
    };
    const Eigen::Vector3d span = point(ends->back()) - point(ends->front());
    const double length = span.norm();
    const Eigen::Vector3d direction = span / length;
    return Json{{"start_point", ends->front()},
                {"end_point", ends->back()},
                {"length", length},
                {"direction", length > 0.0 ? point_json(direction.data()) : Json(nullptr)}};
}

std::optional<Json> point_data(const SafeTolvane& kernel, int handle)
{
    const auto xyz = kernel.point_coordinates(handle);
    if (!xyz) {
        return std::nullopt;
    }
    return Json{{"coordinates", point_json(xyz->data())}};
}

// Degree, control points and knots of a free-form curve at the top level of `properties`.
bool read_free_form_curve(const SafeTolvane& kernel, int handle, const std::string& type, Json& properties)
{
    const std::string h = std::to_string(handle);
    debug_print("kernel", "🔍 Extracting curve properties for " + type + " (Handle: " + h + ")");
    const auto control = kernel.curve_control(handle);
    if (!control) {
        debug_warn("kernel", "SafeTolvane could not get control points for curve " + h);
        return false;
    }
    properties["degree"] = control->degree;
    properties["control_points"] = control->control_points;
    properties["control_point_count"] = control->control_points.size();
    debug_success("kernel", "Got " + std::to_string(control->control_points.size()) +
                                " control points for curve using SafeTolvane wrapper");
    debug_success("curve", "Curve degree: " + std::to_string(control->degree));
    if (type != entity_types::bezier_curve) {
        const int expected = static_cast<int>(control->control_points.size()) + control->degree + 1;
        const auto knots = kernel.curve_knots(handle, expected);
        if (!knots) {
            debug_warn("kernel", "SafeTolvane could not get the knot vector of curve " + h);
            return false;
        }
        properties["knot_vector"] = *knots;
        debug_success("kernel", "Got knot vector with " + std::to_string(knots->size()) + " knots for curve " + h);
    }
    properties["is_closed"] = control->control_points.front() == control->control_points.back();
    properties["is_rational"] = type == entity_types::nurbs_curve;
    if (type == entity_types::nurbs_curve) {
        const auto weights =
            kernel.curve_weights(handle, static_cast<int>(control->control_points.size()));
        if (weights) {
            properties["weights"] = *weights;
        }
    }
    return true;
}

bool read_free_form_surface(const SafeTolvane& kernel, int handle, const std::string& type, Json& properties)
{
    const std::string h = std::to_string(handle);
    debug_print("kernel", "🔍 Extracting surface properties for " + type + " (Handle: " + h + ")");
    debug_print("kernel", "📊 Getting surface control points from SafeTolvane...");
    const auto surface = kernel.surface_control(handle);
    if (!surface) {
        debug_error("kernel",
                    "⚠️ Failed to get control points from SafeTolvane - this means u_count/v_count will be missing!");
        return false;
    }
    const Json& net = surface->control_points;
    const int nu = surface->u_count;
    const int nv = surface->v_count;
    if (type != entity_types::bezier_surface && surface->u_knots.empty()) {
        debug_error("kernel", "⚠️ Failed to get knot vectors of surface " + h + " from SafeTolvane");
        return false;
    }
    debug_success("geometry", "Updated entity properties with " + std::to_string(net.size()) + " control points (" +
                                  std::to_string(nu) + "×" + std::to_string(nv) + ")");
    debug_success("curve", "Got surface degrees: " + std::to_string(surface->u_degree) + "×" +
                               std::to_string(surface->v_degree));
    if (!surface->u_knots.empty()) {
        debug_success("geometry", "Got U knot vector with " + std::to_string(surface->u_knots.size()) + " knots");
        debug_success("geometry", "Got V knot vector with " + std::to_string(surface->v_knots.size()) + " knots");
    }
    properties["control_points"] = net;
    properties["u_count"] = nu;
    properties["v_count"] = nv;
    // The record counts its net by these two keys; they always agree with "u_count" and "v_count".
    properties["u_control_count"] = nu;
    properties["v_control_count"] = nv;
    properties["total_points"] = nu * nv;
    properties["u_degree"] = surface->u_degree;
    properties["v_degree"] = surface->v_degree;
    properties["u_knot_vector"] = surface->u_knots;
    properties["v_knot_vector"] = surface->v_knots;
    properties["is_rational"] = surface->rational;
    if (surface->rational) {
        if (const auto weights = kernel.surface_weights(handle, nu * nv)) {
            properties["weights"] = *weights;
        }
    }
    // Closed in U when the first and last rows of the net coincide (and likewise columns for V).
    const auto at = [&](int i, int j) -> const Json& { return net[static_cast<std::size_t>(i * nv + j)]; };
    bool u_closed = nu > 1;
    bool v_closed = nv > 1;
    for (int j = 0; j < nv && u_closed; ++j) {
        u_closed = at(0, j) == at(nu - 1, j);
    }
    for (int i = 0; i < nu && v_closed; ++i) {
        v_closed = at(i, 0) == at(i, nv - 1);
    }
    properties["is_u_closed"] = u_closed;
    properties["is_v_closed"] = v_closed;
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

// What was read of a circle, arc, ellipse, line or point, or that nothing was.
void log_nested_read(int handle, const std::string& type, const std::optional<Json>& values)
{
    using text_format::format_real;
    using text_format::format_value;
    if (!values) {
        if (type == entity_types::point) {
            debug_error("kernel", "Could not extract coordinates from backend for handle " + std::to_string(handle));
        } else if (type == entity_types::circle || type == entity_types::arc || type == entity_types::ellipse ||
                   type == entity_types::line) {
            debug_warn("kernel", "No " + type + " parameters returned from kernel");
        }
        return;
    }
    const Json& v = *values;
    if (type == entity_types::circle) {
        debug_success("curve", "Got circle parameters: center=" + format_value(v["center"]) +
                                   ", radius=" + format_real(v["radius"].get<double>()));
    } else if (type == entity_types::line) {
        debug_success("curve", "Got line parameters: start_point=" + format_value(v["start_point"]) +
                                   ", end_point=" + format_value(v["end_point"]) +
                                   ", length=" + format_real(v["length"].get<double>()));
    } else if (type == entity_types::point) {
        debug_success("kernel", "Got coordinates from direct Native call: " + format_value(v["coordinates"]));
        debug_success("geometry", "COORDINATES EXTRACTED FROM BACKEND: " + format_value(v["coordinates"]));
    }
}

// Arcs and ellipses announce their kernel values on the console whatever the debug switch says.
void print_kernel_curve_values(const std::string& type, const Json& values)
{
    using text_format::format_fixed;
    using text_format::format_value;
    const auto fixed = [&](const char* key) { return format_fixed(values.at(key).get<double>(), 3); };
    if (type == entity_types::arc) {
        std::cout << "🔍 Got REAL arc properties from backend: center=" << format_value(values.at("center"))
                  << ", radius=" << fixed("radius") << ", angles=" << fixed("start_angle") << "→"
                  << fixed("end_angle") << std::endl;
    } else if (type == entity_types::ellipse) {
        std::cout << "🔍 Got REAL ellipse properties from backend: center=" << format_value(values.at("center"))
                  << ", semi_major=" << fixed("semi_major_axis") << ", semi_minor=" << fixed("semi_minor_axis")
                  << ", major_axis=" << format_value(values.at("major_axis_direction"))
                  << ", normal=" << format_value(values.at("normal")) << std::endl;
    }
}

// A field of the record that a named value may set, by field name.
using FieldSetter = std::function<void(VellaroSafeEntity&, const Json&)>;

const std::map<std::string, FieldSetter, std::less<>>& record_fields()
{
    static const std::map<std::string, FieldSetter, std::less<>> fields{
        {"type", [](VellaroSafeEntity& e, const Json& v) { e.type = v.get<std::string>(); }},
        {"name", [](VellaroSafeEntity& e, const Json& v) { e.name = v.get<std::string>(); }},
        {"visible", [](VellaroSafeEntity& e, const Json& v) { e.visible = v.get<bool>(); }},
        {"selected", [](VellaroSafeEntity& e, const Json& v) { e.selected = v.get<bool>(); }},
        {"color",
         [](VellaroSafeEntity& e, const Json& v) {
             e.color = v.get<Color>();
             e.render_properties.color = e.color;
         }},
        {"line_width", [](VellaroSafeEntity& e, const Json& v) { e.line_width = v.get<double>(); }},
        {"show_control_points", [](VellaroSafeEntity& e, const Json& v) { e.show_control_points = v.get<bool>(); }},
        {"control_point_color", [](VellaroSafeEntity& e, const Json& v) { e.control_point_color = v.get<std::string>(); }},
        {"control_point_size", [](VellaroSafeEntity& e, const Json& v) { e.control_point_size = v.get<int>(); }},
        {"show_control_polygon", [](VellaroSafeEntity& e, const Json& v) { e.show_control_polygon = v.get<bool>(); }},
        {"control_polygon_color",
         [](VellaroSafeEntity& e, const Json& v) { e.control_polygon_color = v.get<std::string>(); }},
        {"control_polygon_style",
         [](VellaroSafeEntity& e, const Json& v) { e.control_polygon_style = v.get<std::string>(); }},
        {"control_polygon_alpha", [](VellaroSafeEntity& e, const Json& v) { e.control_polygon_alpha = v.get<double>(); }},
        {"show_direction", [](VellaroSafeEntity& e, const Json& v) { e.show_direction = v.get<bool>(); }},
        {"show_uv_directions", [](VellaroSafeEntity& e, const Json& v) { e.show_uv_directions = v.get<bool>(); }},
        {"show_normal", [](VellaroSafeEntity& e, const Json& v) { e.show_normal = v.get<bool>(); }},
    };
    return fields;
}

// Fields that tie the record to the kernel and the view: a named value cannot replace them.
bool is_registry_owned_field(std::string_view key)
{
    return key == "handle" || key == "properties" || key == "geometry_data" || key == "render_properties" ||
           key == "vtk_actor" || key == "creation_time" || key == "coordinates" || key == "point_size";
}

// A value of the wrong kind for its field throws, so that the caller reports it and stops.
void set_field_or_property(VellaroSafeEntity& entity, const std::string& key, const Json& value)
{
    if (is_registry_owned_field(key)) {
        throw std::invalid_argument("the field " + key + " is kept by the registry and cannot be set");
    }
    const auto& fields = record_fields();
    if (const auto field = fields.find(key); field != fields.end()) {
        field->second(entity, value);
        return;
    }
    if (!entity.properties.is_object()) {
        entity.properties = Json::object();
    }
    entity.properties[key] = value;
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
    if (kernel_interface == nullptr || !kernel_interface->library()) {
        debug_error("kernel", "No kernel library: properties of " + std::to_string(handle) + " cannot be read");
        return false;
    }
    const SafeTolvane& kernel = *kernel_interface;
    const std::string& type = entity.type;
    std::optional<Json> nested;
    bool read = true;
    if (entity_types::is_parametric_curve(type)) {
        read = read_free_form_curve(kernel, handle, type, entity.properties);
    } else if (entity_types::is_parametric_surface(type)) {
        read = read_free_form_surface(kernel, handle, type, entity.properties);
    } else if (entity_types::is_primitive_surface(type)) {
        mark_primitive_surface(entity.properties);
    } else if (type == entity_types::circle || type == entity_types::arc) {
        if (type == entity_types::circle) {
            debug_print("kernel", "🔍 Extracting circle properties for handle " + std::to_string(handle));
        }
        nested = circle_data(kernel, handle);
        read = nested.has_value();
    } else if (type == entity_types::ellipse) {
        nested = ellipse_data(kernel, handle);
        read = nested.has_value();
    } else if (type == entity_types::line) {
        debug_print("kernel", "🔍 Extracting line properties for handle " + std::to_string(handle));
        nested = line_data(kernel, handle);
        read = nested.has_value();
    } else if (type == entity_types::point) {
        debug_print("kernel", "🔍 Extracting point coordinates for handle " + std::to_string(handle));
        nested = point_data(kernel, handle);
        read = nested.has_value();
    }
    log_nested_read(handle, type, nested);
    if (!read) {
        debug_error("kernel", "❌ Could not read kernel properties of " + type + " " + std::to_string(handle) + ": " +
                                  kernel.last_kernel_error());
        return false;
    }
    if (nested) {
        print_kernel_curve_values(type, *nested);
        Json& stored = entity.properties["properties"];
        if (!stored.is_object()) {
            stored = Json::object();
        }
        stored.update(*nested);
        if (type == entity_types::point) {
            const Json& xyz = (*nested)["coordinates"];
            // The record's own coordinates start as the origin: they must say where the point is.
            entity.properties["coordinates"] = xyz;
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
    debug_print("kernel", "🔄 Properties refreshed for " + found->second.type + " (Handle: " + std::to_string(handle) +
                              ")");
    return true;
}

bool EntityLifecycleManager::update_entity_properties(int handle, const std::optional<std::string>& name,
                                                     const Json& named_values)
{
    const auto found = entities.find(handle);
    if (found == entities.end()) {
        debug_error("kernel", "Entity " + std::to_string(handle) + " not found for property update");
        return false;
    }
    const std::string h = std::to_string(handle);
    return guarded::run_guarded(
        [&] {
            if (!named_values.is_object()) {
                throw std::invalid_argument("named values must be a dictionary, not " + named_values.dump());
            }
            // Every value is tried on a copy first, so that one that does not fit changes nothing.
            VellaroSafeEntity updated = found->second;
            if (name && !name->empty()) {
                updated.name = *name;
            }
            for (const auto& [key, value] : named_values.items()) {
                set_field_or_property(updated, key, value);
            }
            if (!updated.properties.is_object()) {
                updated.properties = Json::object();
            }
            found->second = std::move(updated);
            emit properties_updated(handle, found->second.properties);
            debug_success("kernel", "Updated properties for entity " + h);
            return true;
        },
        [&](const std::string& error) {
            report_failure("Properties of entity " + h + " were not changed: " + error);
        },
        false);
}

Json EntityLifecycleManager::get_entity_info_dict(int handle) const
{
    const VellaroSafeEntity* entity = get_entity(handle);
    if (entity == nullptr) {
        return Json::object();
    }
    Json info{{"handle", handle},
              {"type", entity->type},
              {"name", entity->name},
              {"visible", entity->visible},
              {"show_control_points", entity->show_control_points},
              {"selected", entity->selected}};
    const Json& properties = entity->properties;
    const auto copy_or_na = [&](std::initializer_list<const char*> keys) {
        for (const char* key : keys) {
            info[key] = json_get(properties, key, "N/A");
        }
        if (const Json points = json_get(properties, "control_points"); points.is_array() && !points.empty()) {
            info["control_points"] = points;
        }
    };
    const std::string& type = entity->type;
    if (entity_types::is_parametric_curve(type)) {
        copy_or_na({"degree", "control_point_count", "knot_vector", "is_closed", "parameter_range"});
    } else if (entity_types::is_parametric_surface(type) || type == "net_surface") {
        copy_or_na({"u_degree", "v_degree", "u_control_count", "v_control_count", "u_knot_vector", "v_knot_vector",
                    "is_u_closed", "is_v_closed", "parameter_domain"});
    } else if (type == entity_types::plane || type == entity_types::sphere || type == entity_types::cylinder) {
        for (const char* key : {"degrees", "knot_vectors", "control_points"}) {
            info[key] = "N/A (Primitive Surface)";
        }
        info["geometric_parameters"] = json_get(properties, "geometric_parameters", "Available via Native backend");
    }
    return info;
}

void EntityLifecycleManager::_preserve_original_entity_data(int handle, const VellaroSafeEntity&) const
{
    debug_info("kernel", "No main app or original entity found for handle " + std::to_string(handle));
    debug_info("kernel", "No original entity data found for handle " + std::to_string(handle));
}

void EntityLifecycleManager::_apply_dialog_properties(VellaroSafeEntity& entity, const Json& dialog_properties) const
{
    if (!dialog_properties.is_object() || dialog_properties.empty()) {
        return;
    }
    using text_format::format_value;
    guarded::run_guarded_void(
        [&] {
            Json keys = Json::array();
            for (const auto& [key, value] : dialog_properties.items()) {
                keys.push_back(key);
            }
            debug_print("ui", "🎨 Applying dialog properties: " + format_value(keys));
            if (dialog_properties.contains("color")) {
                const Json& name = dialog_properties["color"];
                if (name.is_structured()) {
                    throw std::invalid_argument("colour " + name.dump() + " is not a colour name");
                }
                entity.color = color_by_name(name.is_string() ? name.get<std::string>() : std::string());
                entity.render_properties.color = entity.color;
                const Color& rgb = entity.color;
                debug_print("geometry", "🎨 Set entity color and render_properties to " + format_value(name) + ": (" +
                                            text_format::format_real(rgb[0]) + ", " + text_format::format_real(rgb[1]) +
                                            ", " + text_format::format_real(rgb[2]) + ")");
            }
            if (!entity_types::is_parametric_curve(entity.type)) {
                return;
            }
            Json& properties = entity.properties;
            // Each dialog key, the property it sets, and how its log line reports the value.
            struct Setting {
                const char* from;
                const char* to;
                const char* category;
                const char* line;
                bool counted;
                const char* suffix;
            };
            static const Setting curve_settings[] = {
                {"closed", "is_closed", "curve", "🔄 Set curve closed property to: ", false, ""},
                {"degree", "degree", "ui", "📐 Set curve degree to: ", false, ""},
                {"control_points", "control_points", "ui", "📍 Set control points count: ", true, ""}};
            static const Setting nurbs_settings[] = {
                {"weights", "weights", "ui", "⚖️ Set NURBS weights: ", true, " values"},
                {"knots", "knot_vector", "ui", "🔗 Set NURBS knots: ", true, " values"},
                {"rational", "is_rational", "ui", "📊 Set NURBS rational flag: ", false, ""}};
            const auto apply = [&](const Setting& setting) {
                if (!dialog_properties.contains(setting.from)) {
                    return;
                }
                const Json& value = dialog_properties[setting.from];
                properties[setting.to] = value;
                if (std::string_view(setting.from) == "control_points") {
                    properties["control_point_count"] = value.size();
                }
                const std::string shown = setting.counted ? std::to_string(value.size()) : format_value(value);
                debug_print(setting.category, setting.line + shown + setting.suffix);
            };
            std::for_each(std::begin(curve_settings), std::end(curve_settings), apply);
            if (entity.type == entity_types::nurbs_curve) {
                std::for_each(std::begin(nurbs_settings), std::end(nurbs_settings), apply);
            }
        },
        [](const std::string& error) { debug_error("ui", "⚠️ Error applying dialog properties: " + error); });
}
