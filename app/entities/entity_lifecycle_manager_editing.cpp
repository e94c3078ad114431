/*
 * Reads, moves and shows the control points of entities. A move goes to the kernel first and then
 * through notify_entity_modified, which reads the entity again, so the record and the drawing take
 * their shape from the kernel and not from the requested position. When that step fails, the old
 * position is written back to the kernel. Visibility involves no kernel edit: it sets the flags in
 * the record and rebuilds the actors.
 */
#include "entities/entity_lifecycle_manager.h"

#include "binding/safe_tolvane.h"
#include "support/debug_config.h"
#include "support/entity_types.h"
#include "support/guarded.h"
#include "support/text_format.h"

using debug_config::debug_error;
using debug_config::debug_print;

namespace {

Eigen::Vector3d as_point(const Json& xyz)
{
    // at() and get() throw on a short array or a value that is not a number, so a malformed point
    // never becomes a position with made-up coordinates.
    return {xyz.at(0).get<double>(), xyz.at(1).get<double>(), xyz.at(2).get<double>()};
}

} // namespace

Json EntityLifecycleManager::get_control_points(int handle) const
{
    const VellaroSafeEntity* entity = get_entity(handle);
    const Json points = entity != nullptr ? json_get(entity->geometry_data, "control_points") : Json();
    // An unknown handle, a missing key and a value that is not an array all give an empty array,
    // so callers can take the size without further checks. The result is a copy.
    return points.is_array() ? points : Json::array();
}

bool EntityLifecycleManager::write_control_point(int handle, const VellaroSafeEntity& entity, int cp_index,
                                                 const Eigen::Vector3d& position)
{
    if (entity_types::is_parametric_curve(entity.type)) {
        return kernel_interface->modify_curve_control_point(handle, cp_index, position.x(), position.y(), position.z());
    }
    // Nets are kept with the U index outer: entry i * v_count + j is point (i, j).
    const int v_count = json_get(entity.geometry_data, "v_count", 0).get<int>();
    // A missing count reads as 0 and is refused here, before it becomes a divisor. With v_count 4,
    // index 6 becomes point (1, 2).
    if (v_count <= 0) {
        return false;
    }
    return kernel_interface->modify_surface_control_point(handle, cp_index / v_count, cp_index % v_count, position.x(),
                                                          position.y(), position.z());
}

bool EntityLifecycleManager::update_control_point(int handle, int cp_index, const Eigen::Vector3d& new_position)
{
    const auto found = entities.find(handle);
    if (found == entities.end()) {
        return false;
    }
    return guarded::run_guarded(
        [&] {
            const VellaroSafeEntity& entity = found->second;
            // This copy is taken before the kernel is touched, and it must stay so: it supplies
            // the old position if the edit has to be undone.
            const Json points = get_control_points(handle);
            if (!entity.has_control_points() || cp_index < 0 || cp_index >= static_cast<int>(points.size())) {
                debug_error("geometry", "Entity " + std::to_string(handle) + " has no control point " +
                                            std::to_string(cp_index));
                return false;
            }
            if (kernel_interface == nullptr || !write_control_point(handle, entity, cp_index, new_position)) {
                report_failure("Control point " + std::to_string(cp_index) + " of entity " + std::to_string(handle) +
                               " could not be moved in the kernel");
                return false;
            }
            if (!notify_entity_modified(handle, "control_point")) {
                // The kernel took the edit but the entity could not follow: undo it there too.
                write_control_point(handle, entity, cp_index, as_point(points[static_cast<std::size_t>(cp_index)]));
                return false;
            }
            debug_print("kernel", "🔄 Control point " + std::to_string(cp_index) + " updated for entity " +
                                      std::to_string(handle));
            return true;
        },
        [](const std::string& error) { debug_error("geometry", "Error updating control point: " + error); }, false);
}

void EntityLifecycleManager::set_control_points_visibility(int handle, bool visible)
{
    const auto found = entities.find(handle);
    if (found == entities.end()) {
        return;
    }
    // The entity's flag is what documents save and the panels read: it moves with the drawing, so
    // that what is shown is what reopens.
    found->second.show_control_points = visible;
    // _create_vtk_actor draws control points only when this flag and the property below are both
    // true, so the two have to change together and before the actors are rebuilt.
    found->second.render_properties.show_control_points = visible;
    found->second.properties["control_points_visible"] = visible;
    update_vtk_actor(handle);
    debug_print("kernel", "🔄 Control points visibility set to " + text_format::format_bool(visible) + " for entity " +
                              std::to_string(handle));
}
