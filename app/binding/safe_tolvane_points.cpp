// Reading and deleting points.
#include "binding/binding_support.h"
#include "binding/safe_tolvane.h"

using namespace debug_config;
using binding_support::handle_text;
using binding_support::point_text;
using binding_support::query;

namespace {

// A stored point record's coordinate; a record without it is an error, not a zero.
double stored_coordinate(const Json& record, std::string_view key)
{
    // The type check comes before the conversion: an integer 3 is a number and returns 3.0, while
    // null or the text "3" throws with the key in the message.
    const Json value = json_get(record, key);
    if (!value.is_number()) {
        throw std::runtime_error("stored point has no number under '" + std::string(key) + "'");
    }
    return value.get<double>();
}

} // namespace

// Two sources are tried in a fixed order. The kernel goes first, and `point_storage` is searched
// only when the kernel function is unavailable or its attempt yields no value. No value comes back
// when neither source knows the handle.
std::optional<Eigen::Vector3d> SafeTolvane::get_point_coordinates(int handle)
{
    return query<std::optional<Eigen::Vector3d>>(
        "kernel", "Error getting point coordinates for handle " + handle_text(handle) + ": ",
        [&]() -> std::optional<Eigen::Vector3d> {
            if (const KernelApi* api = api_with({"get_point_coordinates"})) {
                // The kernel attempt has a guard of its own inside `query`, with an empty optional
                // as its fallback, so that a failing kernel call can still lead to the storage
                // lookup below instead of ending the whole request.
                const auto from_kernel = guarded::run_guarded<std::optional<Eigen::Vector3d>>(
                    [&]() -> std::optional<Eigen::Vector3d> {
                        // The kernel writes straight into the three components. On a nonzero code
                        // the vector is dropped, so coordinates from a half-finished call never
                        // reach the caller.
                        Eigen::Vector3d point = Eigen::Vector3d::Zero();
                        const int result = api->get_point_coordinates(handle, &point.x(), &point.y(), &point.z());
                        if (result != 0) {
                            debug_error("kernel", "⚠️ Native backend get_point_coordinates failed for handle " +
                                                      handle_text(handle) + ", error code: " + std::to_string(result) +
                                                      ", trying Host fallback");
                            return std::nullopt;
                        }
                        debug_success("kernel", "Retrieved point " + handle_text(handle) +
                                                    " coordinates from Native backend: " + point_text(point));
                        return point;
                    },
                    [&](const std::string& error) {
                        debug_warn("kernel", "Native backend get_point_coordinates exception for handle " +
                                                 handle_text(handle) + ": " + error + ", trying Host fallback");
                    },
                    std::nullopt);
                if (from_kernel) {
                    return from_kernel;
                }
            }
            const auto stored = point_storage.find(handle);
            if (stored == point_storage.end()) {
                debug_error("kernel", "Point " + handle_text(handle) + " not found in Native backend or Host storage");
                return std::nullopt;
            }
            // All three coordinates are required: a record holding only x and y throws here rather
            // than giving a point with an invented z.
            const Eigen::Vector3d point(stored_coordinate(stored->second, "x"), stored_coordinate(stored->second, "y"),
                                        stored_coordinate(stored->second, "z"));
            debug_success("kernel", "Retrieved point " + handle_text(handle) + " coordinates from Host storage: " +
                                        point_text(point));
            return point;
        });
}

// Storage is tried first, and a hit there ends the call with true. The kernel is asked only about
// handles that `point_storage` does not hold, and its code 0 means deleted.
bool SafeTolvane::delete_point(int handle)
{
    if (point_storage.erase(handle) > 0) {
        return true;
    }
    // Testing the library first keeps the warning below for a loaded library that lacks the
    // function; with no library at all the answer is a quiet false.
    if (!lib) {
        return false;
    }
    const KernelApi* api = api_with({"delete_point"});
    if (api == nullptr) {
        debug_warn("kernel", "delete_point function not available for handle " + handle_text(handle));
        return false;
    }
    return query<bool>("kernel", "Error deleting point " + handle_text(handle) + ": ", [&] {
        const int result = api->delete_point(handle);
        if (result != 0) {
            debug_warn("kernel", "Native delete_point failed for handle " + handle_text(handle) +
                                     ", error code: " + std::to_string(result));
            return false;
        }
        return true;
    });
}
