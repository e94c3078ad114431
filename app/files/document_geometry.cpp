/*
 * Builds the drawable geometry section of a document entry and supplies a parser filter that can
 * drop the bulky part of it on reading. entity_geometry picks a builder by entity type; the
 * builder asks the kernel for display points, wraps them with a type id in section(), and adds
 * defining values taken from the property block. Two tables translate between type names and the
 * integer ids in the document. The filter relies on the layout section() produces, so the key
 * names and their order must change in both places together.
 */
#include "files/document_geometry.h"

#include "binding/safe_tolvane.h"
#include "support/cad_entities.h"
#include "support/entity_types.h"

#include <array>
#include <memory>
#include <utility>

namespace document_geometry {
namespace {

namespace types = entity_types;

// Points along a curve and vertex rows of a surface asked of the kernel; a surface's B-spline
// family gets the finer grid its free-form shape needs.
constexpr int curve_points = 100;
constexpr int free_form_surface_resolution = 50;
constexpr int surface_resolution = 20;

// These ids are stored in documents, so an existing number must keep its meaning. The first row
// doubles as the answer for unknown types and ids, so line must stay first.
constexpr std::array<std::pair<std::string_view, int>, 6> curve_ids{{
    {types::line, 1},
    {types::circle, 2},
    {types::arc, 3},
    {types::bezier_curve, 4},
    {types::bspline_curve, 5},
    {types::nurbs_curve, 6},
}};

// As with the curves, the first row is the fallback: plane must stay at the front.
constexpr std::array<std::pair<std::string_view, int>, 14> surface_ids{{
    {types::plane, 1},
    {types::sphere, 2},
    {types::cylinder, 3},
    {types::torus, 4},
    {types::cone, 5},
    {types::bezier_surface, 11},
    {types::bspline_surface, 12},
    {types::nurbs_surface, 13},
    {types::extrude_surface, 21},
    {types::revolve_surface, 22},
    {types::loft_surface, 23},
    {types::coons_patch, 24},
    {types::sweep_surface, 25},
    {types::ruled_surface, 26},
}};

template <typename Table>
int id_of(const Table& table, std::string_view type)
{
    // A plain scan is enough for tables this small. A type without a row gets the first row's id,
    // so "ellipse" looked up among the curves gives 1, the id of a line.
    for (const auto& [name, id] : table) {
        if (name == type) {
            return id;
        }
    }
    return table.front().second;
}

template <typename Table>
std::string type_of(const Table& table, int id)
{
    // The reverse lookup needs each id to be unique in its table; with a duplicate, the earlier
    // row would win.
    for (const auto& [name, known] : table) {
        if (known == id) {
            return std::string(name);
        }
    }
    return std::string(table.front().first);
}

// Turns a matrix with one point per row into nested arrays, [[x, y, z], ...]; a matrix without
// rows gives an empty array, not null.
Json point_list(const PointRows& rows)
{
    Json points = Json::array();
    for (Eigen::Index i = 0; i < rows.rows(); ++i) {
        points.push_back(Json::array({rows(i, 0), rows(i, 1), rows(i, 2)}));
    }
    return points;
}

Json curve_polyline(SafeTolvane* kernel, int handle)
{
    // A missing kernel, an unloaded library and a failed tessellation all give the same empty
    // array, so the section can still be written with its defining data.
    if (kernel == nullptr || !kernel->is_loaded()) {
        return Json::array();
    }
    const auto points = kernel->get_curve_tessellation(handle, curve_points);
    return points ? point_list(*points) : Json::array();
}

Json surface_vertices(SafeTolvane* kernel, int handle, int resolution)
{
    if (kernel == nullptr || !kernel->is_loaded()) {
        return Json::array();
    }
    const auto mesh = kernel->get_surface_tessellation(handle, resolution);
    return mesh ? point_list(mesh->vertices) : Json::array();
}

// The section's head: the type id and the polyline or vertices with their count.
Json section(std::string_view id_key, int id, Json points)
{
    // The id key goes in before the points because without_surface_display_vertices recognizes a
    // surface section by having met "surface_type" first.
    Json geometry = Json::object();
    geometry[std::string(id_key)] = id;
    // The count is taken before the move, which leaves points without its contents. It is 0 when
    // there was no tessellation.
    const std::size_t count = points.size();
    geometry["tessellation_points"] = std::move(points);
    geometry["num_points"] = count;
    return geometry;
}

void copy_present(Json& to, const Json& from, std::string_view key, std::string_view as)
{
    // An absent value and a null one are treated alike: the key is not written at all.
    if (const auto found = from.find(key); found != from.end() && !found->is_null()) {
        to[std::string(as)] = *found;
    }
}

Json free_form_curve(SafeTolvane* kernel, const VellaroSafeEntity& entity, const Json& values)
{
    Json geometry = section("curve_type", curve_type_id(entity.type), curve_polyline(kernel, entity.handle));
    const Json control = json_get(values, "control_points");
    // Without control points the section stops at the polyline, so no degree or knots appear
    // without the points they belong to.
    if (!control.is_array() || control.empty()) {
        return geometry;
    }
    geometry["control_points"] = control;
    geometry["degree"] = json_get(values, "degree");
    geometry["total_control_points"] = control.size();
    // A Bézier curve has no knot vector to save, as its degree and points define it. For the
    // others, the property key "knots" is written here as "knot_vector".
    if (entity.type != types::bezier_curve) {
        geometry["knot_vector"] = json_get(values, "knots");
    }
    return geometry;
}

Json primitive_curve(SafeTolvane* kernel, const VellaroSafeEntity& entity, const Json& values)
{
    Json polyline = curve_polyline(kernel, entity.handle);
    // The ends are copied out before the polyline is moved into the section. They stay null when
    // it is empty, and then neither end is written.
    Json ends = polyline.empty() ? Json() : Json::array({polyline.front(), polyline.back()});
    Json geometry = section("curve_type", curve_type_id(entity.type), std::move(polyline));
    if (!ends.is_null()) {
        geometry["start_point"] = ends[0];
        geometry["end_point"] = ends[1];
    }
    // Centre and radius are written together or not at all. The check also guards the lookups
    // below, since operator[] on a const object requires the key to exist.
    if (entity.type == types::line || !values.contains("center") || !values.contains("radius")) {
        return geometry;
    }
    geometry["center"] = values["center"];
    geometry["radius"] = values["radius"];
    if (entity.type == types::arc) {
        copy_present(geometry, values, "start_angle", "start_angle");
        copy_present(geometry, values, "end_angle", "end_angle");
    }
    return geometry;
}

Json free_form_surface(SafeTolvane* kernel, const VellaroSafeEntity& entity, const Json& values)
{
    Json geometry = section("surface_type", surface_type_id(entity.type),
                            surface_vertices(kernel, entity.handle, free_form_surface_resolution));
    const Json control = json_get(values, "control_points");
    if (!control.is_array() || control.empty()) {
        return geometry;
    }
    geometry["control_points"] = control;
    geometry["u_count"] = json_get(values, "u_count", 0);
    geometry["v_count"] = json_get(values, "v_count", 0);
    geometry["total_control_points"] = control.size();
    return geometry;
}

Json defined_surface(SafeTolvane* kernel, const VellaroSafeEntity& entity, const Json& values)
{
    Json geometry = section("surface_type", surface_type_id(entity.type),
                            surface_vertices(kernel, entity.handle, surface_resolution));
    // All properties are copied under their own names after the head has been written, so a
    // property sharing a name with a head member would replace it.
    if (values.is_object()) {
        for (const auto& [key, value] : values.items()) {
            geometry[key] = value;
        }
    }
    return geometry;
}

// A surface type that is neither listed here nor parametric gets a null section from
// entity_geometry, even if surface_ids has an id for it.
bool has_defined_surface_section(std::string_view type)
{
    return type == types::plane || type == types::sphere || type == types::cylinder ||
           type == types::extrude_surface || type == types::revolve_surface || type == types::loft_surface ||
           type == types::coons_patch;
}

} // namespace

int curve_type_id(std::string_view type) { return id_of(curve_ids, type); }
std::string curve_type_from_id(int id) { return type_of(curve_ids, id); }
int surface_type_id(std::string_view type) { return id_of(surface_ids, type); }
std::string surface_type_from_id(int id) { return type_of(surface_ids, id); }

Json entity_geometry(SafeTolvane* kernel, const VellaroSafeEntity& entity, const Json& property_block)
{
    const Json values = json_get(property_block, "properties", Json::object());
    const std::string& type = entity.type;
    if (type == types::point) {
        const Json coordinates = json_get(values, "coordinates");
        // A point is described by its coordinates alone and needs no kernel; without them there is
        // no section.
        return coordinates.is_null() ? Json() : Json{{"point_type", 1}, {"coordinates", coordinates}};
    }
    if (types::is_parametric_curve(type)) {
        return free_form_curve(kernel, entity, values);
    }
    if (type == types::line || type == types::circle || type == types::arc) {
        return primitive_curve(kernel, entity, values);
    }
    if (types::is_parametric_surface(type)) {
        return free_form_surface(kernel, entity, values);
    }
    if (has_defined_surface_section(type)) {
        return defined_surface(kernel, entity, values);
    }
    return nullptr;
}

Json::parser_callback_t without_surface_display_vertices()
{
    // A surface section opens with its "surface_type", before its vertices; the depth of its
    // members marks the section until it closes.
    auto surface_depth = std::make_shared<int>(-1);
    // The depth is held through a shared pointer because the parser takes the callback as a
    // copyable function object: all copies must see the same state from one event to the next.
    return [surface_depth](int depth, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::key) {
            // Keys are reported one level deeper than the start and end of their object. For a
            // section that opens at depth 3, its keys come at 4, so the mark becomes 4; nested
            // objects end at 4 or deeper and leave it set, while the section's own end at 3 clears
            // it.
            if (parsed == "surface_type") {
                *surface_depth = depth;
            } else if (parsed == "tessellation_points" && depth == *surface_depth) {
                // Refusing the key discards its whole value. The depth must match exactly, so a
                // key of this name at another level, or in a curve section, is kept.
                return false;
            }
        } else if (event == Json::parse_event_t::object_end && depth < *surface_depth) {
            *surface_depth = -1;
        }
        return true;
    };
}

} // namespace document_geometry
