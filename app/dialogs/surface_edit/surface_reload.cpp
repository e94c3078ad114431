/*
 * Rebuilds a surface in the kernel from the model's JSON record when its handle is gone. The
 * helpers turn malformed values into an empty list or 0, and one completeness check then rejects
 * the record before the kernel is asked to load it.
 */
#include "dialogs/surface_edit/surface_reload.h"

#include "binding/safe_tolvane.h"

#include <vector>

namespace surface_reload {

namespace {

// One entry that is not a number empties the whole list, so a damaged array fails the size checks
// instead of passing with values shifted.
std::vector<double> numbers(const Json& values)
{
    std::vector<double> flat;
    if (values.is_array()) {
        for (const Json& value : values) {
            if (!value.is_number()) {
                return {};
            }
            flat.push_back(value.get<double>());
        }
    }
    return flat;
}

int integer(const Json& properties, const char* key)
{
    const Json value = json_get(properties, key);
    return value.is_number_integer() ? value.get<int>() : 0;
}

} // namespace

std::string ensure_in_kernel(SafeTolvane& kernel, int handle, const Json& properties)
{
    if (kernel.holds_surface(handle)) {
        return {};
    }
    const std::string lacks = "the kernel no longer holds surface " + std::to_string(handle);
    // Only an explicit false passes; a null flag is refused just like true.
    if (json_get(properties, "is_rational") != Json(false)) {
        return lacks + ", and its record is not that of a non-rational B-spline surface";
    }
    const int u_count = integer(properties, "u_count");
    const int v_count = integer(properties, "v_count");
    const int u_degree = integer(properties, "u_degree");
    const int v_degree = integer(properties, "v_degree");
    const std::vector<double> u_knots = numbers(json_get(properties, "u_knot_vector"));
    const std::vector<double> v_knots = numbers(json_get(properties, "v_knot_vector"));
    std::vector<double> net;
    const Json points = json_get(properties, "control_points");
    if (points.is_array()) {
        for (const Json& point : points) {
            const std::vector<double> xyz = numbers(point);
            if (xyz.size() != 3) {
                // An empty net can never match the required size, so one bad point rejects the
                // record.
                net.clear();
                break;
            }
            net.insert(net.end(), xyz.begin(), xyz.end());
        }
    }
    // The sign and count tests come first, so the casts see positive values only. A 4 × 4 net of
    // degree 3 needs 48 coordinates and 8 knots in each direction.
    const bool complete = u_count > u_degree && v_count > v_degree && u_degree > 0 && v_degree > 0 &&
                          net.size() == 3 * static_cast<std::size_t>(u_count) * v_count &&
                          u_knots.size() == static_cast<std::size_t>(u_count + u_degree + 1) &&
                          v_knots.size() == static_cast<std::size_t>(v_count + v_degree + 1);
    const bool loadable = kernel.is_loaded() && kernel.library()->has("load_surface_from_control_points");
    if (!complete || !loadable) {
        return lacks + ", and its record is incomplete";
    }
    const int loaded =
        kernel.load_surface_from_control_points(handle, net, u_count, v_count, u_degree, v_degree, u_knots, v_knots);
    // Any other handle counts as failure, because the model refers to the surface by the old one.
    return loaded == handle ? std::string() : lacks + ", and loading it back failed";
}

} // namespace surface_reload
