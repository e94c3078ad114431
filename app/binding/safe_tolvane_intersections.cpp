// Cutting and meeting surfaces through the kernel: snipping by a plane, surface-surface
// intersection curves, plane sections and constant-radius blends. Each answers the kernel's own
// objects, or fails with the kernel's text; nothing is built in their place.
#include "binding/binding_support.h"
#include "binding/safe_tolvane.h"

#include <regex>

using namespace debug_config;
using binding_support::handle_text;
using binding_support::joined;
using binding_support::kernel_reason;
using binding_support::query;

namespace {

// The room the kernel says an intersection needs ("Room for N curves needed"), or 0.
int intersection_room_needed(const std::string& reason)
{
    // Static, so the pattern is compiled on the first call and reused afterwards. The wording has
    // to match the kernel's message exactly, because the number is available only through that
    // text.
    static const std::regex room(R"(Room for (\d+) curves needed)");
    std::smatch match;
    if (!std::regex_search(reason, match, room)) {
        return 0;
    }
    // The group matched at least one digit, so there is always a number to convert; one too large
    // for a long makes std::stol throw.
    const long needed = std::stol(match[1].str());
    // Text asking for 340 curves gives 340, while 0 or 1000000 gives 0, which the caller takes as
    // a plain failure. The upper limit also keeps the cast to int in range and bounds the buffer
    // allocated from the answer.
    return needed > 0 && needed < 1'000'000 ? static_cast<int>(needed) : 0;
}

} // namespace

// Cuts one surface into two new ones and answers both handles together, or nothing. The origin and
// normal are passed on as given, without normalising the normal here.
std::optional<SurfaceHandlePair> SafeTolvane::snip_surface_with_plane(int surface_handle,
                                                                      const Eigen::Vector3d& plane_origin,
                                                                      const Eigen::Vector3d& plane_normal, int method,
                                                                      int iso_density)
{
    const KernelApi* api = api_with({"snip_surface_with_plane"});
    if (api == nullptr) {
        debug_error("surface", "snip_surface_with_plane not available in Native kernel");
        return std::nullopt;
    }
    return query<std::optional<SurfaceHandlePair>>(
        "surface", "Error snipping surface " + handle_text(surface_handle) + ": ",
        [&]() -> std::optional<SurfaceHandlePair> {
            // Both handles start at -1, so one the kernel leaves unwritten fails the positive test
            // below instead of passing for a surface.
            SurfaceHandlePair halves{-1, -1};
            const int result = api->snip_surface_with_plane(
                surface_handle, plane_origin.x(), plane_origin.y(), plane_origin.z(), plane_normal.x(),
                plane_normal.y(), plane_normal.z(), method, iso_density, &halves.first, &halves.second);
            // Success needs the answer 1 and two positive handles. A cut that yields just one half
            // counts as failed, so a caller that gets a pair can use both members.
            if (result != 1 || halves.first <= 0 || halves.second <= 0) {
                debug_error("surface", joined("Snipping surface ", surface_handle, " with a plane failed",
                                              kernel_reason(*api)));
                return std::nullopt;
            }
            debug_success("surface", joined("Snipped surface ", surface_handle, " into ", halves.first, " and ",
                                            halves.second));
            return halves;
        });
}

// The counterpart of the plane cut for a curve that is projected onto the surface. It keeps the
// same rule for success, but reports failures only and logs nothing when the cut succeeds.
std::optional<SurfaceHandlePair> SafeTolvane::snip_surface_with_wire(int surface_handle, int wire_curve_handle,
                                                                     int projection_method,
                                                                     const Eigen::Vector3d& projection_dir,
                                                                     int iso_density)
{
    const KernelApi* api = api_with({"snip_surface_with_wire_3d"});
    if (api == nullptr) {
        debug_error("surface", "Snipping with a wire is not available: the kernel does not offer snip_surface_with_wire_3d");
        return std::nullopt;
    }
    return query<std::optional<SurfaceHandlePair>>(
        "surface", "Error snipping surface " + handle_text(surface_handle) + " with a wire: ",
        [&]() -> std::optional<SurfaceHandlePair> {
            SurfaceHandlePair halves{-1, -1};
            const int result = api->snip_surface_with_wire_3d(surface_handle, wire_curve_handle, projection_method,
                                                              projection_dir.x(), projection_dir.y(),
                                                              projection_dir.z(), iso_density, &halves.first,
                                                              &halves.second);
            // As with the plane cut, the answer 1 is not enough by itself: both halves must have
            // positive handles.
            if (result != 1 || halves.first <= 0 || halves.second <= 0) {
                debug_error("surface", joined("Snipping surface ", surface_handle, " with wire ", wire_curve_handle,
                                              " failed", kernel_reason(*api)));
                return std::nullopt;
            }
            return halves;
        });
}

// Answers the handles of the intersection curves. An empty list means the kernel found none, while
// nullopt means the call failed, so callers must keep the two apart.
std::optional<std::vector<int>> SafeTolvane::compute_surface_intersection_curves(int surface1_handle,
                                                                                 int surface2_handle,
                                                                                 double tolerance, int quality_level,
                                                                                 int max_curves)
{
    const KernelApi* api = api_with({"compute_surface_intersection_curves"});
    if (api == nullptr) {
        debug_error("surface", "compute_surface_intersection_curves not available in Native kernel");
        return std::nullopt;
    }
    return query<std::optional<std::vector<int>>>(
        "surface", joined("Error intersecting surfaces ", surface1_handle, " and ", surface2_handle, ": "),
        [&]() -> std::optional<std::vector<int>> {
            // A max_curves of zero or below is raised to 1, so the buffer is never empty. The
            // value is a first guess at the room and not a limit on the result, since a retry may
            // return more curves.
            int capacity = std::max(max_curves, 1);
            // A full capacity is refused with the room needed (nothing stored); the second call has it.
            for (int attempt = 0; attempt < 2; ++attempt) {
                // The buffer is made anew on each attempt, because its size follows the capacity,
                // which may have grown since the first call.
                std::vector<int> handles(static_cast<std::size_t>(capacity), 0);
                const int count = api->compute_surface_intersection_curves(surface1_handle, surface2_handle, tolerance,
                                                                           quality_level, handles.data(), capacity);
                // Any count from zero up is a success; negative values are codes, whose reason is
                // read from the kernel's last error below.
                if (count >= 0) {
                    // A count above the room cannot be believed. Checked before the resize, which
                    // would otherwise pad the list with zeros that look like handles.
                    if (count > capacity) {
                        throw std::out_of_range(joined("the kernel reported ", count, " curves for room for ",
                                                       capacity));
                    }
                    // Cuts off the unused tail: 3 curves in a buffer of 8 leave a list of 3.
                    handles.resize(static_cast<std::size_t>(count));
                    debug_success("surface", joined("Surface intersection: ", count, " curves ",
                                                    binding_support::list_text(handles)));
                    return handles;
                }
                // The text is fetched right after the failed call, before the next attempt can
                // replace it, and serves both the retry and the error message.
                const std::string reason = binding_support::last_error(*api);
                const int needed = intersection_room_needed(reason);
                // Any failure other than a lack of room gives 0 here, and capacity is at least 1,
                // so it ends at once. A request for no more than was already offered ends here
                // too, since repeating the same call would gain nothing.
                if (needed <= capacity) {
                    debug_error("surface", joined("Surface intersection failed with code ", count,
                                                  reason.empty() ? std::string() : ": " + reason));
                    return std::nullopt;
                }
                // With max_curves 8 and a request for 20, the second attempt runs with room for
                // 20.
                capacity = needed;
            }
            // Reached only when the second call again asks for more than it was given; the two
            // attempts keep the loop finite.
            debug_error("surface", "Surface intersection kept needing more room");
            return std::nullopt;
        });
}

// Cuts the surface with planes that share one normal, one for each offset, and gathers the curves
// in a single list. That list does not tell which offset a curve came from.
SectionCurvesResult SafeTolvane::create_section_curves_multiple(int surface_handle, const Eigen::Vector3d& origin,
                                                                const Eigen::Vector3d& normal, double tolerance,
                                                                const std::vector<double>& offsets)
{
    // The inputs are recorded before anything can fail, so a refused result still shows which
    // surface, plane and offsets it was for.
    SectionCurvesResult result;
    result.surface_handle = surface_handle;
    result.type = "section_curves";
    result.plane_origin = origin;
    result.plane_normal = normal;
    result.tolerance = tolerance;
    result.offsets = offsets;
    const KernelApi* api = api_with({"create_section_curves_multiple"});
    if (api == nullptr) {
        result.error = "create_section_curves_multiple not available in Native kernel";
        debug_error("surface", result.error);
        return result;
    }
    return query<SectionCurvesResult>(
        "surface", "Error creating section curves: ",
        [&] {
            // Without offsets there is nothing to cut and the buffer below would have no room, so
            // the request is refused before the kernel is called.
            if (offsets.empty()) {
                result.error = "no section offsets given";
                return result;
            }
            // A plane meets a surface in several branches: room for a generous number per offset.
            const int capacity = static_cast<int>(offsets.size()) * 16;
            // Three offsets give room for 48 handles. The room is shared, so one plane may use
            // more than 16 as long as the total fits.
            std::vector<int> handles(static_cast<std::size_t>(capacity), 0);
            const int made = api->create_section_curves_multiple(surface_handle, origin.data(), normal.data(),
                                                                 tolerance, offsets.data(),
                                                                 static_cast<int>(offsets.size()), handles.data(),
                                                                 capacity);
            // Zero curves is a valid answer, for planes that miss the surface. A count above the
            // room is treated as a failure, as it could not describe the buffer.
            if (made < 0 || made > capacity) {
                result.error = joined("create_section_curves_multiple failed with code ", made, kernel_reason(*api));
                debug_error("surface", result.error);
                return result;
            }
            // Drops the unfilled zeros, so the length of the list equals curves_created.
            handles.resize(static_cast<std::size_t>(made));
            result.curve_handles = std::move(handles);
            result.curves_created = made;
            // Set last, after the handles are in place; every earlier return leaves it untouched.
            result.success = true;
            return result;
        },
        result);
}

std::optional<int> SafeTolvane::create_constant_radius_blend_surface(int surface1_handle, int surface2_handle,
                                                                     double radius, int continuity,
                                                                     bool trim_surfaces, bool merge_result)
{
    // A constant-radius blend is the rolling ball's canal surface, tangent to both surfaces; the
    // kernel offers no curvature-continuous one.
    if (continuity > 1) {
        // Values of 0 and 1 go on to the same blend; 2 and above stop here rather than receive a
        // surface of lower continuity than was asked for.
        debug_error("surface", "constant-radius blend not available with G2 continuity");
        return std::nullopt;
    }
    // These flags change nothing in the result. The caller gets the blend alone and still has both
    // original surfaces to deal with.
    if (trim_surfaces || merge_result) {
        debug_info("surface", "The blend is made on its own: the kernel neither trims the surfaces nor merges them");
    }
    // The work is done by create_rolling_ball_blend with fixed resolutions; this method only
    // narrows its result to a handle or nullopt.
    const BlendCreation blend = create_rolling_ball_blend(surface1_handle, surface2_handle, radius,
                                                          BlendResolutions{10, 20, 20, 12});
    if (!blend.success) {
        debug_error("surface", "constant-radius blend not available");
        return std::nullopt;
    }
    return blend.handle;
}
