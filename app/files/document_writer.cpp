#include "files/document_writer.h"

#include "binding/kernel_library.h"
#include "core/entity_types.h"
#include "entities/entity_kernel_reader.h"
#include "entities/entity_lifecycle_manager.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace {

namespace types = entity_types;

// Why one entity cannot be written whole.
class ExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

const KernelApi& need_kernel(const KernelApi* api)
{
    if (api == nullptr) {
        throw ExportError("no kernel library is loaded to read its geometry from");
    }
    return *api;
}

Json json_list(const std::vector<double>& values) { return Json(values); }

bool describes_object(const Json& value)
{
    return !value.is_null() && !(value.is_string() && value.get_ref<const std::string&>().starts_with("N/A"));
}

// The record's own values without the empty ones and the display texts ("N/A (Circular)"): only
// values that describe the object are written. The values the registry read from the kernel,
// which it keeps in a map of their own, are written beside them, where re-creation reads them.
Json recorded_values(const VellaroSafeEntity& entity)
{
    Json values = Json::object();
    if (!entity.properties.is_object()) {
        return values;
    }
    for (const auto& [key, value] : entity.properties.items()) {
        if (key != "properties" && describes_object(value)) {
            values[key] = value;
        }
    }
    const Json read = json_get(entity.properties, "properties");
    if (read.is_object()) {
        for (const auto& [key, value] : read.items()) {
            if (describes_object(value)) {
                values[key] = value;
            }
        }
    }
    return values;
}

std::string curve_label(std::string_view type)
{
    if (type == types::bezier_curve) {
        return "Bezier";
    }
    if (type == types::bspline_curve) {
        return "BSpline";
    }
    return "NURBS";
}

Json free_form_curve_block(const KernelApi& api, const VellaroSafeEntity& entity)
{
    const auto control = entity_kernel::curve_control(api, entity.handle);
    if (!control) {
        throw ExportError("the kernel holds no control polygon under its handle");
    }
    const int point_count = static_cast<int>(control->control_points.size());
    Json block = Json::object();
    block["control_points"] = control->control_points;
    block["degree"] = control->degree;
    if (entity.type != types::bezier_curve) {
        const auto knots = entity_kernel::curve_knots(api, entity.handle, point_count + control->degree + 1);
        if (!knots) {
            throw ExportError("the kernel gave no knot vector for it");
        }
        block["knots"] = json_list(*knots);
    }
    const bool rational = entity.type == types::nurbs_curve;
    if (rational) {
        const auto weights = entity_kernel::curve_weights(api, entity.handle, point_count);
        if (!weights || static_cast<int>(weights->size()) != point_count) {
            throw ExportError("the kernel gave no weights for it");
        }
        block["weights"] = json_list(*weights);
    }
    block["is_rational"] = rational;
    block["is_closed"] = json_get(entity.properties, "is_closed", false);
    return Json{{"curve_type", curve_label(entity.type)}, {"properties", block}};
}

Json free_form_surface_block(const KernelApi& api, const VellaroSafeEntity& entity)
{
    const auto net = entity_kernel::surface_control(api, entity.handle);
    if (!net) {
        throw ExportError("the kernel holds no control net under its handle");
    }
    Json block = Json::object();
    block["control_points"] = net->control_points;
    block["u_count"] = net->u_count;
    block["v_count"] = net->v_count;
    block["u_degree"] = net->u_degree;
    block["v_degree"] = net->v_degree;
    // A Bezier patch has no knot vector of its own: its re-creation needs none.
    block["u_knots"] = net->u_knots.empty() ? Json(nullptr) : json_list(net->u_knots);
    block["v_knots"] = net->v_knots.empty() ? Json(nullptr) : json_list(net->v_knots);
    block["is_rational"] = net->rational;
    if (net->rational || entity.type == types::nurbs_surface) {
        const int point_count = net->u_count * net->v_count;
        const auto weights = entity_kernel::surface_weights(api, entity.handle, point_count);
        if (!weights || static_cast<int>(weights->size()) != point_count) {
            throw ExportError("the kernel gave no weights for it");
        }
        block["weights"] = json_list(*weights);
    }
    return Json{{"properties", block}};
}

Json point_block(const KernelApi& api, const VellaroSafeEntity& entity)
{
    double xyz[3] = {0.0, 0.0, 0.0};
    if (api.get_point_coordinates == nullptr ||
        api.get_point_coordinates(entity.handle, &xyz[0], &xyz[1], &xyz[2]) != 0) {
        throw ExportError("the kernel holds no point under its handle");
    }
    Json values = recorded_values(entity);
    values["coordinates"] = entity_kernel::point_json(xyz);
    return Json{{"properties", values}};
}

// A plane's corner and edges as the kernel holds them: its extent is part of the object.
Json plane_block(const KernelApi& api, const VellaroSafeEntity& entity)
{
    std::array<double, 3> origin{}, normal{}, u_vector{}, v_vector{};
    if (api.get_plane_surface_parameters == nullptr ||
        api.get_plane_surface_parameters(entity.handle, origin.data(), normal.data(), u_vector.data(),
                                         v_vector.data()) != 0) {
        throw ExportError("the kernel holds no plane under its handle");
    }
    Json values = recorded_values(entity);
    values["origin"] = entity_kernel::point_json(origin.data());
    values["normal"] = entity_kernel::point_json(normal.data());
    values["u_vector"] = entity_kernel::point_json(u_vector.data());
    values["v_vector"] = entity_kernel::point_json(v_vector.data());
    return Json{{"surface_type", document_type_label(entity.type)}, {"properties", values}};
}

Json property_block(const KernelApi* api, const VellaroSafeEntity& entity)
{
    const std::string& type = entity.type;
    if (types::is_parametric_curve(type)) {
        return free_form_curve_block(need_kernel(api), entity);
    }
    if (types::is_parametric_surface(type)) {
        return free_form_surface_block(need_kernel(api), entity);
    }
    if (type == types::point) {
        return point_block(need_kernel(api), entity);
    }
    if (type == types::plane) {
        return plane_block(need_kernel(api), entity);
    }
    Json block = Json::object();
    if (type == types::line || type == types::circle || type == types::arc) {
        block["curve_type"] = document_type_label(type);
    } else if (EntityLifecycleManager::_is_surface_entity(type)) {
        block["surface_type"] = document_type_label(type);
    }
    block["properties"] = recorded_values(entity);
    return block;
}

Json entity_entry(const KernelApi* api, const VellaroSafeEntity& entity)
{
    Json entry = Json::object();
    entry["type"] = entity.type.empty() ? std::string("unknown") : entity.type;
    entry["handle"] = entity.handle;
    entry["name"] = entity.name;
    entry["visible"] = entity.visible;
    entry["selected"] = entity.selected;
    entry["creation_time"] = document_timestamp();
    entry["properties"] = property_block(api, entity);
    return entry;
}

} // namespace

std::string document_timestamp()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() % 1'000'000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[48];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    std::string stamp = text;
    if (micros != 0) {
        std::snprintf(text, sizeof text, ".%06lld", static_cast<long long>(micros));
        stamp += text;
    }
    return stamp;
}

std::string document_type_label(const std::string& type)
{
    std::string label = type;
    bool word_start = true;
    for (char& c : label) {
        if (word_start && c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        word_start = c == '_';
    }
    return label;
}

DocumentExport export_model_document(const EntityLifecycleManager& registry, const KernelApi* api,
                                     const std::string& version)
{
    DocumentExport result;
    Json entities = Json::object();
    for (const auto& [handle, entity] : registry.entities) {
        try {
            entities[std::to_string(handle)] = entity_entry(api, entity);
        } catch (const std::exception& error) {
            result.failures.push_back(entity.type + " " + std::to_string(handle) + ": " + error.what());
        }
    }
    Json& document = result.document;
    document["file_format"] = "Torvex_Professional";
    document["version"] = version;
    document["created"] = document_timestamp();
    document["entities"] = std::move(entities);
    document["view_settings"] = Json{{"camera_position", {0, 0, 10}}, {"camera_target", {0, 0, 0}}, {"zoom_level", 1.0}};
    document["metadata"] = Json{{"entity_count", document["entities"].size()}, {"application", "Qt+VTK CAD"}};
    return result;
}
