/*
 * Carries an entity's look between its registry record and the "display" map of a saved entry. A
 * table of paired readers and writers serves both directions, so the saved and restored keys of
 * the render settings cannot drift apart. The visual aids stay outside the table, because
 * switching them goes through the registry instead of a plain assignment. Restoring writes the
 * record first, then updates the actor, the aids and last the visibility.
 */
#include "files/saved_display.h"

#include "entities/entity_lifecycle_manager.h"
#include "entities/vtk_geometry_factory.h"

#include <vtkActor.h>

#include <functional>
#include <map>

namespace saved_display {
namespace {

// One saved value of the display map: how it is read from the record and put back on it.
struct Setting {
    // The pair must agree on the JSON form: write has to accept what read produced, and to throw a
    // Json::exception for other forms before it changes the entity.
    std::function<Json(const VellaroSafeEntity&)> read;
    std::function<void(VellaroSafeEntity&, const Json&)> write;
};

// Value is deduced from the member, so get<Value>() demands the member's own type. This fits
// settings kept in render_properties alone.
template <typename Value>
Setting render_setting(Value EntityRenderProperties::*member)
{
    return {[member](const VellaroSafeEntity& e) { return Json(e.render_properties.*member); },
            [member](VellaroSafeEntity& e, const Json& v) { e.render_properties.*member = v.get<Value>(); }};
}

const std::map<std::string, Setting, std::less<>>& settings()
{
    // Built once at the first call and kept until the program ends, so the returned reference
    // stays valid.
    static const std::map<std::string, Setting, std::less<>> table{
        {"color",
         {[](const VellaroSafeEntity& e) { return Json(e.render_properties.color); },
          [](VellaroSafeEntity& e, const Json& v) {
              // The colour is held twice, in render_properties and on the entity itself. Both are
              // set together, or the two copies would disagree.
              e.render_properties.color = v.get<Color>();
              e.color = e.render_properties.color;
          }}},
        {"opacity", render_setting(&EntityRenderProperties::opacity)},
        {"line_width",
         {[](const VellaroSafeEntity& e) { return Json(e.render_properties.line_width); },
          [](VellaroSafeEntity& e, const Json& v) {
              // The line width has a second copy on the entity as well, kept in step in the same
              // way.
              e.render_properties.line_width = v.get<double>();
              e.line_width = e.render_properties.line_width;
          }}},
        {"show_edges", render_setting(&EntityRenderProperties::show_edges)},
        {"show_wireframe", render_setting(&EntityRenderProperties::show_wireframe)},
    };
    return table;
}

bool saved_flag(const Json& display, const char* key, bool current)
{
    // A value that is absent or not a boolean yields the caller's fallback.
    const Json value = json_get(display, key);
    return value.is_boolean() ? value.get<bool>() : current;
}

} // namespace

Json display_of(const VellaroSafeEntity& entity)
{
    Json display = Json::object();
    for (const auto& [key, setting] : settings()) {
        display[key] = setting.read(entity);
    }
    display["show_control_points"] = entity.show_control_points;
    display["show_normal"] = entity.show_normal;
    display["show_direction"] = entity.show_direction;
    display["show_uv_directions"] = entity.show_uv_directions;
    return display;
}

std::vector<std::string> restore(EntityLifecycleManager& registry, int handle, const Json& entry)
{
    std::vector<std::string> skipped;
    const auto found = registry.entities.find(handle);
    // Without a record under this handle nothing is restored and nothing is reported as skipped.
    if (found == registry.entities.end()) {
        return skipped;
    }
    VellaroSafeEntity& entity = found->second;
    // An empty or non-text name keeps the one the registry gave.
    if (const Json name = json_get(entry, "name"); name.is_string() && !name.get_ref<const std::string&>().empty()) {
        entity.name = name.get<std::string>();
    }
    const Json display = json_get(entry, "display");
    if (display.is_object()) {
        for (const auto& [key, setting] : settings()) {
            const Json value = json_get(display, key);
            if (value.is_null()) {
                continue;
            }
            // Each writer converts the value before it assigns anything, so a value of the wrong form
            // leaves the record's own.
            try {
                setting.write(entity, value);
            } catch (const Json::exception&) {
                // A line_width saved as the text "thick" gives: display value "line_width" "thick"
                // is not of its form. The loop then goes on with the next setting.
                skipped.push_back("display value \"" + key + "\" " + value.dump() + " is not of its form");
            }
        }
        // Applied once, after all settings are on the record. An entity without an actor keeps
        // them on its record alone.
        if (entity.vtk_actor != nullptr) {
            VTKGeometryFactory::apply_material_properties(entity.vtk_actor, entity.render_properties);
        }
        // Control points can be switched either way, and the registry is called only when the
        // saved state differs from the current one.
        const bool points = saved_flag(display, "show_control_points", entity.show_control_points);
        if (points != entity.show_control_points) {
            registry.update_control_points_visibility(handle, points);
        }
        // The normal, direction and U/V aids are only ever switched on here: a saved false leaves
        // the entity as it is.
        if (saved_flag(display, "show_normal", false) && !entity.show_normal) {
            registry.update_surface_normal_visibility(handle, true);
        }
        if (saved_flag(display, "show_direction", false) && !entity.show_direction) {
            registry.update_curve_direction_visibility(handle, true);
        }
        if (saved_flag(display, "show_uv_directions", false) && !entity.show_uv_directions) {
            registry.update_surface_uv_directions_visibility(handle, true);
        }
    }
    // Stands outside the display block, so an entry without a display map can still be hidden.
    // Only a stored false acts.
    if (const Json visible = json_get(entry, "visible"); visible.is_boolean() && !visible.get<bool>()) {
        registry.update_entity_visibility(handle, false);
    }
    return skipped;
}

} // namespace saved_display
