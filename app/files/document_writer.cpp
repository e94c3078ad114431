#include "files/document_writer.h"

#include "binding/safe_tolvane.h"
#include "support/entity_types.h"
#include "entities/entity_lifecycle_manager.h"
#include "support/debug_config.h"
#include "files/document_geometry.h"
#include "files/document_parameters.h"
#include "files/object_records.h"
#include "files/saved_display.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <stdexcept>

namespace {

using debug_config::debug_error;
namespace types = entity_types;

// Why one entity cannot be written whole.
class ExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

SafeTolvane& need_kernel(SafeTolvane* kernel)
{
    if (kernel == nullptr || !kernel->is_loaded()) {
        throw ExportError("no kernel library is loaded to read its geometry from");
    }
    return *kernel;
}

Json json_list(const std::vector<double>& values) { return Json(values); }

// The record's own values without the empty ones and the display texts ("N/A (Circular)"): only
// values that describe the object are written.
Json recorded_values(const VellaroSafeEntity& entity)
{
    Json values = Json::object();
    if (!entity.properties.is_object()) {
        return values;
    }
    for (const auto& [key, value] : entity.properties.items()) {
        if (value.is_null() || (value.is_string() && value.get_ref<const std::string&>().starts_with("N/A"))) {
            continue;
        }
        values[key] = value;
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

Json free_form_curve_block(const SafeTolvane& kernel, const VellaroSafeEntity& entity)
{
    const auto control = kernel.curve_control(entity.handle);
    if (!control) {
        throw ExportError("the kernel holds no control polygon under its handle");
    }
    const int point_count = static_cast<int>(control->control_points.size());
    Json block = Json::object();
    block["control_points"] = control->control_points;
    block["degree"] = control->degree;
    if (entity.type != types::bezier_curve) {
        const auto knots = kernel.curve_knots(entity.handle, point_count + control->degree + 1);
        if (!knots) {
            throw ExportError("the kernel gave no knot vector for it");
        }
        block["knots"] = json_list(*knots);
    }
    const bool rational = entity.type == types::nurbs_curve;
    if (rational) {
        const auto weights = kernel.curve_weights(entity.handle, point_count);
        if (!weights || static_cast<int>(weights->size()) != point_count) {
            throw ExportError("the kernel gave no weights for it");
        }
        block["weights"] = json_list(*weights);
    }
    block["is_rational"] = rational;
    block["is_closed"] = json_get(entity.properties, "is_closed", false);
    return Json{{"curve_type", curve_label(entity.type)}, {"properties", block}};
}

Json free_form_surface_block(const SafeTolvane& kernel, const VellaroSafeEntity& entity)
{
    const auto net = kernel.surface_control(entity.handle);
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
        const auto weights = kernel.surface_weights(entity.handle, point_count);
        if (!weights || static_cast<int>(weights->size()) != point_count) {
            throw ExportError("the kernel gave no weights for it");
        }
        block["weights"] = json_list(*weights);
    }
    return Json{{"properties", block}};
}

Json point_block(const SafeTolvane& kernel, const VellaroSafeEntity& entity)
{
    const auto point = kernel.point_coordinates(entity.handle);
    if (!point) {
        throw ExportError("the kernel holds no point under its handle");
    }
    Json values = recorded_values(entity);
    values["coordinates"] = Json::array({point->x(), point->y(), point->z()});
    return Json{{"properties", values}};
}

// The values the record keeps of how the object was made: its own properties and the map nested
// under "properties", without empty and display-only values.
Json creation_values(const VellaroSafeEntity& entity)
{
    Json values = recorded_values(entity);
    const Json nested = json_get(values, "properties");
    if (nested.is_object()) {
        for (const auto& [key, value] : nested.items()) {
            if (!value.is_null()) {
                values[key] = value;
            }
        }
    }
    // Extrusions made by older dialogs keep their direction as a vector under another name.
    if (values.contains("direction_vector")) {
        values["direction"] = values["direction_vector"];
    }
    return values;
}

// The defining values of a line, circle, arc, ellipse or analytic or constructed surface: what
// the kernel holds now, else the record's creation values. Without a kernel record to rebuild it,
// an entity missing a value its re-creation needs, or built on a curve the document does not hold,
// cannot be written. With one, the block keeps what can still be had: a link to a curve the model
// no longer holds names nothing the document could give back, so it is left out.
Json defining_block(SafeTolvane* kernel, const EntityLifecycleManager& registry, const VellaroSafeEntity& entity,
                    bool has_record)
{
    Json known = creation_values(entity);
    try {
        known.update(document_parameters::kernel_values(need_kernel(kernel), entity.type, entity.handle));
    } catch (const std::exception&) {
        // An object the kernel rebuilt from its record may keep no settings to describe (a
        // sweep's): the values its entry was opened with stand.
        if (!has_record) {
            throw;
        }
    }
    Json block = Json::object();
    for (const std::string& key : document_parameters::keys_of(entity.type)) {
        if (const auto found = known.find(key); found != known.end() && !found->is_null()) {
            block[key] = *found;
        }
    }
    for (const std::string& key : document_parameters::curve_handle_keys()) {
        if (!block.contains(key)) {
            continue;
        }
        const Json curves = block[key].is_array() ? block[key] : Json::array({block[key]});
        for (const Json& curve : curves) {
            if (curve.is_number_integer() && registry.entities.contains(curve.get<int>())) {
                continue;
            }
            if (!has_record) {
                throw ExportError("it is built on curve " + curve.dump() + ", which the model does not hold");
            }
            block.erase(key);
            break;
        }
    }
    if (has_record) {
        return block;
    }
    std::string missing;
    for (const std::string& key : document_parameters::required_keys(entity.type)) {
        if (!block.contains(key)) {
            missing += (missing.empty() ? "" : ", ") + key;
        }
    }
    if (!missing.empty()) {
        throw ExportError("neither the kernel nor its record holds its " + missing);
    }
    return block;
}

Json property_block(SafeTolvane* kernel, const EntityLifecycleManager& registry, const VellaroSafeEntity& entity,
                    bool has_record)
{
    const std::string& type = entity.type;
    if (types::is_parametric_curve(type)) {
        return free_form_curve_block(need_kernel(kernel), entity);
    }
    if (types::is_parametric_surface(type)) {
        return free_form_surface_block(need_kernel(kernel), entity);
    }
    if (type == types::point) {
        return point_block(need_kernel(kernel), entity);
    }
    if (document_parameters::keys_of(type).empty()) {
        return Json{{"properties", recorded_values(entity)}};
    }
    Json block = defining_block(kernel, registry, entity, has_record);
    if (type == types::line || type == types::circle || type == types::arc) {
        return Json{{"curve_type", document_type_label(type)}, {"properties", std::move(block)}};
    }
    if (EntityLifecycleManager::_is_surface_entity(type)) {
        return Json{{"surface_type", document_type_label(type)}, {"properties", std::move(block)}};
    }
    return block;
}

// The kernel's record of the entity's curve or surface, or why there is none.
ObjectRecord kernel_record(SafeTolvane* kernel, const VellaroSafeEntity& entity)
{
    if (entity.type == types::point) {
        return {};
    }
    try {
        return need_kernel(kernel).object_record(entity.handle);
    } catch (const std::exception& error) {
        return {std::nullopt, error.what()};
    }
}

// Whether the entry's property block holds the entity's geometry: a type the application knows
// the recipe of. Other types keep only their record values there, which cannot rebuild them.
bool block_holds_geometry(const std::string& type)
{
    return types::is_parametric_curve(type) || types::is_parametric_surface(type) || type == types::point ||
           !document_parameters::keys_of(type).empty();
}

// The drawable form beside the property block; an entry without it is still whole, so a section
// that cannot be built is only logged.
void add_geometry(Json& entry, SafeTolvane* kernel, const VellaroSafeEntity& entity)
{
    try {
        Json geometry = document_geometry::entity_geometry(kernel, entity, entry["properties"]);
        if (!geometry.is_null() && !geometry.empty()) {
            entry["geometry"] = std::move(geometry);
        }
    } catch (const std::exception& error) {
        debug_error("kernel", "⚠️ Error exporting geometry for entity " + std::to_string(entity.handle) + ": " +
                                  error.what());
    }
}

Json entity_entry(SafeTolvane* kernel, const EntityLifecycleManager& registry, const VellaroSafeEntity& entity)
{
    Json entry = Json::object();
    entry["type"] = entity.type.empty() ? std::string("unknown") : entity.type;
    entry["handle"] = entity.handle;
    entry["name"] = entity.name;
    entry["visible"] = entity.visible;
    entry["selected"] = entity.selected;
    entry["creation_time"] = document_timestamp();
    entry["display"] = saved_display::display_of(entity);
    ObjectRecord record = kernel_record(kernel, entity);
    if (!record.text && !block_holds_geometry(entity.type)) {
        throw ExportError("the kernel cannot write its geometry: " + record.refusal);
    }
    // Beside a record that rebuilds the entity, the block keeps the values older readers and the
    // exchange formats read, and the links to the curves it was made from: a block that cannot be
    // written fails the entity rather than leaving a file that has lost them.
    entry["properties"] = property_block(kernel, registry, entity, record.text.has_value());
    add_geometry(entry, kernel, entity);
    if (!record.text) {
        return entry;
    }
    // A polynomial spline's control-point block is already whole and exact: a record would only
    // double the largest entries of a document.
    if ((types::is_parametric_curve(entity.type) || types::is_parametric_surface(entity.type)) &&
        object_records::holds_polynomial_spline(*record.text)) {
        return entry;
    }
    entry["kernel_record"] = std::move(*record.text);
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

DocumentExport export_model_document(const EntityLifecycleManager& registry, SafeTolvane* kernel,
                                     const std::string& version, const DocumentProgress& progress)
{
    DocumentExport result;
    Json entities = Json::object();
    std::size_t done = 0;
    for (const auto& [handle, entity] : registry.entities) {
        try {
            entities[std::to_string(handle)] = entity_entry(kernel, registry, entity);
        } catch (const std::exception& error) {
            result.failures.push_back(entity.type + " " + std::to_string(handle) + ": " + error.what());
        }
        if (progress && !progress(++done, registry.entities.size())) {
            result.cancelled = true;
            return result;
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
