// The kernel's answers as they are, codes included, for the property panels and the diagnostic
// reports that show them, and the creations the application's own commands ask for directly.
#include "binding/binding_support.h"
#include "binding/safe_tolvane.h"

#include <algorithm>

using binding_support::handle_text;
using binding_support::query;
using binding_support::text_of;

namespace {

// Passes read requests to the kernel and hands back its code together with whatever it wrote, so a
// panel can show a failure as well as a result. Text reads go through described, handle lists
// through listed, and the surface reads size and trim their own buffers in the same way. A missing
// kernel function ends a read early with a default-built result. The kernel call itself runs
// inside query, which is given the wording for an error message. The constant -1 is the answer
// used where no kernel code could be obtained.
constexpr int cannot_call = -1;

// Turns a signed capacity or count into a size. Negative values become 0, because a direct cast of
// -1 would give a huge size_t and the vector built from it would fail.
std::size_t room(int capacity) { return static_cast<std::size_t>(std::max(capacity, 0)); }

// A description the kernel writes into a zero-filled buffer of `capacity` characters.
template <typename Describe>
KernelCodeText described(bool available, int capacity, const std::string& what, Describe describe)
{
    // describe dereferences the caller's api pointer, so it must not run when the function is
    // missing.
    if (!available) {
        return {};
    }
    return query<KernelCodeText>("kernel", "Error reading the " + what + ": ", [&] {
        std::vector<char> buffer(room(capacity), '\0');
        const int code = describe(buffer.data(), capacity);
        // The text is kept whatever the code is, so anything the kernel wrote beside a failing
        // code still reaches the panel.
        return KernelCodeText{code, text_of(buffer)};
    });
}

template <typename List>
HandleListRead listed(bool available, int capacity, const std::string& what, List list)
{
    if (!available) {
        return {};
    }
    return query<HandleListRead>("kernel", "Error listing the " + what + ": ", [&] {
        HandleListRead read{cannot_call, std::vector<int>(room(capacity), 0)};
        read.code = list(read.handles.data(), capacity);
        // The code doubles as the number of handles, so the list is cut to it but never grown past
        // the buffer. With capacity 100, a code of 3 leaves 3 handles, 250 leaves 100 and -2
        // leaves none, while read.code keeps the kernel's value.
        read.handles.resize(std::min(room(read.code), read.handles.size()));
        return read;
    });
}

} // namespace

KernelCodeText SafeTolvane::curve_detailed_info_text(int handle) const
{
    // The name given to api_with is what vouches for the function pointer called in the lambda, so
    // the two must change together.
    const KernelApi* api = api_with({"get_curve_detailed_info"});
    return described(api != nullptr, 2048, "detailed info of curve " + handle_text(handle),
                     [&](char* text, int size) { return api->get_curve_detailed_info(handle, text, size); });
}

KernelCodeText SafeTolvane::curve_info_text(int handle) const
{
    const KernelApi* api = api_with({"get_curve_info"});
    return described(api != nullptr, 1024, "info of curve " + handle_text(handle),
                     [&](char* text, int size) { return api->get_curve_info(handle, text, size); });
}

KernelCodeText SafeTolvane::surface_info_text(int handle) const
{
    const KernelApi* api = api_with({"get_surface_info"});
    return described(api != nullptr, 4096, "info of surface " + handle_text(handle),
                     [&](char* text, int size) { return api->get_surface_info(handle, text, size); });
}

HandleListRead SafeTolvane::list_curves(int capacity) const
{
    const KernelApi* api = api_with({"get_all_curves"});
    return listed(api != nullptr, capacity, "stored curves",
                  [&](int* handles, int size) { return api->get_all_curves(handles, size); });
}

HandleListRead SafeTolvane::list_surfaces(int capacity) const
{
    const KernelApi* api = api_with({"get_all_surfaces"});
    return listed(api != nullptr, capacity, "stored surfaces",
                  [&](int* handles, int size) { return api->get_all_surfaces(handles, size); });
}

SurfaceStructureCodes SafeTolvane::surface_structure_codes(int handle) const
{
    if (!lib) {
        return {};
    }
    // Takes the whole function table instead of asking api_with for names, so that one missing
    // function does not block the other six answers.
    const KernelApi& api = lib->api();
    return query<SurfaceStructureCodes>(
        "surface", "Error reading the structure of surface " + handle_text(handle) + ": ", [&] {
            // Each pointer is tested on its own, and a missing one yields -1 for its field only.
            const auto answer = [&](int (*ask)(int)) { return ask != nullptr ? ask(handle) : cannot_call; };
            // The values fill the struct by position, so this order must match the order of its
            // fields.
            return SurfaceStructureCodes{answer(api.get_surface_u_degree),
                                         answer(api.get_surface_v_degree),
                                         answer(api.get_surface_u_control_points_count),
                                         answer(api.get_surface_v_control_points_count),
                                         answer(api.get_surface_u_knots_count),
                                         answer(api.get_surface_v_knots_count),
                                         answer(api.is_surface_rational)};
        });
}

SurfaceGridRead SafeTolvane::read_surface_control_grid(int handle, int capacity) const
{
    const KernelApi* api = api_with({"get_surface_control_points"});
    if (api == nullptr) {
        return {};
    }
    return query<SurfaceGridRead>(
        "surface", "Error reading the control points of surface " + handle_text(handle) + ": ", [&] {
            // Capacity counts points, not numbers: a capacity of 100 needs 300 doubles for x, y
            // and z.
            std::vector<double> buffer(3 * room(capacity), 0.0);
            SurfaceGridRead read;
            read.code = api->get_surface_control_points(handle, buffer.data(), capacity, &read.u_count, &read.v_count);
            // The code is used as the number of points read, limited to what the buffer holds. The
            // inner max keeps the upper bound from falling below 0, which std::clamp does not
            // allow.
            read.points = binding_support::point_rows(buffer, std::clamp(read.code, 0, std::max(capacity, 0)));
            return read;
        });
}

KnotVectorRead SafeTolvane::read_surface_knot_vector(int handle, bool u_direction, int capacity) const
{
    // Only the function for the requested direction has to exist.
    const KernelApi* api = api_with({u_direction ? "get_surface_u_knot_vector" : "get_surface_v_knot_vector"});
    if (api == nullptr) {
        return {};
    }
    return query<KnotVectorRead>(
        "surface", "Error reading a knot vector of surface " + handle_text(handle) + ": ", [&] {
            const auto read_knots = u_direction ? api->get_surface_u_knot_vector : api->get_surface_v_knot_vector;
            KnotVectorRead read{cannot_call, 0, std::vector<double>(room(capacity), 0.0)};
            read.code = read_knots(handle, read.knots.data(), capacity, &read.count);
            // Trimmed by the separate count, not by the code as in the lists. A count of 10 with
            // capacity 64 leaves 10 knots.
            read.knots.resize(std::min(room(read.count), read.knots.size()));
            return read;
        });
}

std::optional<Eigen::Vector3d> SafeTolvane::calculate_nsided_centroid(const std::vector<int>& boundary_curves) const
{
    const KernelApi* api = api_with({"calculate_nsided_centroid"});
    if (api == nullptr) {
        return std::nullopt;
    }
    return query<std::optional<Eigen::Vector3d>>(
        "geometry", "Error calculating the centroid of an N-sided hole: ", [&]() -> std::optional<Eigen::Vector3d> {
            // A copy, so the kernel is never handed a pointer into the caller's const list.
            std::vector<int> handles = boundary_curves;
            Eigen::Vector3d centroid = Eigen::Vector3d::Zero();
            // The kernel writes x, y and z straight into the vector's three adjacent doubles, and
            // they count only when it answers 0.
            if (api->calculate_nsided_centroid(handles.data(), static_cast<int>(handles.size()), centroid.data()) != 0) {
                return std::nullopt;
            }
            return centroid;
        });
}

int SafeTolvane::convert_surface_to_bspline(int surface_handle)
{
    const KernelApi* api = api_with({"convert_surface_to_bspline"});
    if (api == nullptr) {
        return cannot_call;
    }
    // The last argument makes a failed call answer -1, the same as a missing function.
    return query<int>(
        "surface", "Error converting surface " + handle_text(surface_handle) + " to B-spline form: ",
        [&] { return api->convert_surface_to_bspline(surface_handle); }, cannot_call);
}

