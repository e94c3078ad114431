/*
 * Fills an entity's geometry data with what is needed to draw it and reports whether the read
 * succeeded. The kind of object the kernel holds selects the main branch, and the entity type then
 * selects which keys are required. Curves get a sampled polyline, surfaces a triangle mesh that is
 * handed back to the caller, and points just their coordinates. Many shape values are copied from
 * the entity's properties, so those must be populated before the geometry is read. A missing
 * required value makes the whole read fail.
 */
#include "entities/entity_lifecycle_manager.h"

#include "binding/kernel_handles.h"
#include "binding/safe_tolvane.h"
#include "support/debug_config.h"
#include "support/entity_types.h"
#include "support/text_format.h"
#include "binding/entity_kernel_reader.h"
#include "entities/display_resolution.h"
#include "entities/vtk_geometry_factory.h"

#include <algorithm>

using debug_config::debug_error;
using debug_config::debug_print;
using debug_config::debug_success;
using debug_config::debug_warn;
using text_format::format_value;

namespace {

// Passed to the kernel as the sampling count for every curve, whatever its type or length.
constexpr int curve_samples = 100;
constexpr int check_resolution = 20;

// Copies `from_key` of `from` to `to_key` of `to`; false when it holds no value.
bool copy_key(const Json& from, const char* from_key, Json& to, const char* to_key)
{
    const Json value = json_get(from, from_key);
    // A missing key and an explicit null are treated alike, and in both cases the target keeps
    // what it had under its key.
    if (value.is_null()) {
        return false;
    }
    to[to_key] = value;
    return true;
}

bool copy_keys(const Json& from, Json& to, std::initializer_list<const char*> keys)
{
    // all_of stops at the first missing key, so earlier keys stay copied and later ones are not
    // tried. The creating and re-reading callers work on a record they drop after a failed read,
    // so a half-filled one is not stored.
    return std::all_of(keys.begin(), keys.end(), [&](const char* key) { return copy_key(from, key, to, key); });
}

std::optional<Json> plane_frame(const SafeTolvane& kernel, int handle)
{
    const auto plane = kernel.plane_surface_parameters(handle);
    if (!plane) {
        return std::nullopt;
    }
    using entity_kernel::point_json;
    // Width and height are not separate kernel values but the lengths of the two edge vectors: a
    // u_vector of (3, 4, 0) gives a width of 5.
    return Json{{"origin", point_json(plane->origin.data())},   {"normal", point_json(plane->normal.data())},
                {"u_vector", point_json(plane->u_vector.data())}, {"v_vector", point_json(plane->v_vector.data())},
                {"width", plane->u_vector.norm()},                {"height", plane->v_vector.norm()}};
}

// Merges the plane's frame into `geometry` and logs it; false when the kernel could not give it.
bool read_plane_frame(const SafeTolvane& kernel, int handle, Json& geometry)
{
    const std::string h = std::to_string(handle);
    const auto frame = plane_frame(kernel, handle);
    if (!frame) {
        debug_warn("kernel", "PLANE_GEOM: Could not get plane parameters from Native backend for handle " + h);
        return false;
    }
    const Json& f = *frame;
    debug_print("kernel", "🔍 PLANE_GEOM: Extracted real parameters for plane " + h + ":");
    debug_print("geometry", "   Origin: " + format_value(f["origin"]));
    debug_print("geometry", "   Normal: " + format_value(f["normal"]));
    debug_print("geometry", "   U-vector: " + format_value(f["u_vector"]) +
                                " (width: " + text_format::format_fixed(f["width"].get<double>(), 2) + ")");
    debug_print("geometry", "   V-vector: " + format_value(f["v_vector"]) +
                                " (height: " + text_format::format_fixed(f["height"].get<double>(), 2) + ")");
    // update() overwrites keys of the same name and leaves the others in place, so a plane read
    // again gets its new frame without losing unrelated entries.
    geometry.update(f);
    return true;
}

} // namespace

// Reads display geometry into the entity, and for surfaces leaves the mesh in surface_mesh so that
// the view can be built without tessellating twice. The caller must have run
// _extract_and_populate_properties on the same entity first. On failure the entity may hold a
// partial result and should not be stored.
bool EntityLifecycleManager::_extract_geometry_data(int handle, VellaroSafeEntity& entity,
                                                    std::optional<SurfaceTessellation>& surface_mesh,
                                                    const Json& original_data)
{
    if (kernel_interface == nullptr || !kernel_interface->library()) {
        return false;
    }
    const SafeTolvane& kernel = *kernel_interface;
    const std::string& type = entity.type;
    Json& geometry = entity.geometry_data;
    if (!geometry.is_object()) {
        geometry = Json::object();
    }
    // The object's entries sit in one array whose growth copies them (their keys are const): room
    // for every key written below keeps a net of control points from being copied with each new key.
    geometry.get_ref<Json::object_t&>().reserve(geometry.size() + 16);
    // Simple shapes such as lines, circles and points are read from this inner "properties"
    // object, while control points and knots are read from the outer one.
    const Json nested = json_get(entity.properties, "properties", Json::object());
    const std::string h = std::to_string(handle);
    const bool free_form_curve = entity_types::is_parametric_curve(type);
    // What the kernel holds decides what is read; a handle it does not know has nothing to draw.
    const kernel_handles::HandleKind kind = kernel_interface->handle_kind(handle);
    bool read = false;
    if (kind == kernel_handles::HandleKind::curve) {
        if (free_form_curve) {
            debug_print("kernel", "🔍 Extracting curve geometry for " + type + " (Handle: " + h + ")");
        }
        const auto polyline = kernel.curve_polyline(handle, curve_samples);
        // The polyline is required for every curve. Since the steps below start with "read &&", a
        // curve without one copies no shape values either.
        read = polyline.has_value();
        if (read) {
            geometry["tessellation_points"] = *polyline;
            geometry["tessellation_count"] = polyline->size();
            if (free_form_curve) {
                debug_success("kernel", "Got tessellation with " + std::to_string(polyline->size()) +
                                            " points for curve " + h);
            }
        } else {
            debug_warn("kernel", "No tessellation points available for curve " + h);
        }
        if (type == entity_types::line) {
            // The two ends change names on the way: start_point becomes start and end_point
            // becomes end.
            read = read && copy_key(nested, "start_point", geometry, "start") &&
                   copy_key(nested, "end_point", geometry, "end");
            if (read) {
                debug_print("curve", "🔍 Line tessellation: " + format_value(geometry["start"]) + " → " +
                                         format_value(geometry["end"]));
            }
        } else if (type == entity_types::circle || type == entity_types::arc) {
            read = read && copy_keys(nested, geometry, {"center", "radius", "normal", "start_axis", "start_angle",
                                                        "end_angle"});
            if (read && type == entity_types::circle) {
                debug_print("curve", "🔍 Used loaded circle properties: center=" + format_value(geometry["center"]) +
                                         ", radius=" + format_value(geometry["radius"]));
            }
        } else if (type == entity_types::ellipse) {
            read = read && copy_keys(nested, geometry, {"center", "semi_major_axis", "semi_minor_axis",
                                                        "major_axis_direction", "minor_axis_direction", "normal",
                                                        "start_angle", "end_angle"});
        } else if (free_form_curve) {
            read = read && copy_keys(entity.properties, geometry, {"control_points", "control_point_count", "degree"});
            if (read) {
                debug_success("kernel", "Got " + std::to_string(geometry["control_points"].size()) +
                                            " control points from backend for curve " + h);
                debug_success("kernel", "Got degree " + format_value(geometry["degree"]) + " for curve " + h);
            }
            // The knot vector is optional: its absence leaves the read successful, unlike the
            // control points, their count and the degree.
            if (read && entity.properties.contains("knot_vector")) {
                geometry["knot_vector"] = entity.properties["knot_vector"];
                if (geometry["knot_vector"].is_array()) {
                    debug_success("kernel", "Got knot vector with " + std::to_string(geometry["knot_vector"].size()) +
                                                " knots for curve " + h);
                }
            }
            if (read) {
                debug_success("kernel", "Curve geometry extraction completed for " + type + " (Handle: " + h + ")");
            }
        }
    } else if (type == entity_types::point) {
        // A point needs no polyline or mesh; it reads successfully as soon as its coordinates are
        // present.
        read = copy_keys(nested, geometry, {"coordinates"});
    } else if (kind == kernel_handles::HandleKind::surface) {
        // The view's mesh, made once here: it shows that the kernel can draw the surface, and the
        // view is built from it. Without a view a coarse mesh shows as much.
        const int resolution = vtk_geometry_factory != nullptr
                                   ? display_resolution::for_surface(*kernel_interface, handle, type,
                                                                     vtk_geometry_factory->default_resolution)
                                   : check_resolution;
        surface_mesh = kernel_interface->get_surface_tessellation(handle, resolution);
        // A mesh without triangles counts as a failed read, just like no mesh at all, because it
        // would leave nothing to show.
        read = surface_mesh.has_value() && surface_mesh->triangles.rows() > 0;
        if (read && type == entity_types::plane) {
            // A plane must supply its frame as well as its mesh, so this result replaces the
            // earlier one.
            read = read_plane_frame(kernel, handle, geometry);
        } else if (read && entity_types::is_parametric_surface(type)) {
            // The net is of no use without its counts: write_control_point divides by v_count to
            // turn a flat index into a row and a column.
            read = copy_keys(entity.properties, geometry, {"control_points", "u_count", "v_count", "total_points"});
            if (read) {
                debug_print("kernel", "🔍 SURFACE_GEOM: Extracted " + std::to_string(geometry["control_points"].size()) +
                                          " control points (" + format_value(geometry["u_count"]) + "×" +
                                          format_value(geometry["v_count"]) + ") for surface " + h);
            } else {
                debug_warn("kernel", "SURFACE_GEOM: Could not extract control points for surface " + h);
            }
        }
    }
    if (const Json dialog_geometry = json_get(original_data, "geometry_data"); read && dialog_geometry.is_object()) {
        // Settings a dialog stored for other readers; kernel values win.
        for (const auto& [key, value] : dialog_geometry.items()) {
            // If a circle's radius was copied above as 7, a dialog's radius of 5 is ignored,
            // whereas a key the read did not fill is added.
            if (!geometry.contains(key)) {
                geometry[key] = value;
            }
        }
    }
    if (read) {
        debug_print("kernel", "🔍 Geometry data extracted for " + type + " (Handle: " + h + ")");
    } else {
        // Also reached when no branch matched, for example when the kernel does not know the
        // handle and the type is not a point.
        debug_error("kernel", "❌ Could not read display geometry of " + type + " " + std::to_string(handle) + ": " +
                                  kernel.last_kernel_error());
    }
    return read;
}
