// Information, storage and structure queries of curves and surfaces.
#include "binding/binding_support.h"
#include "binding/entity_kernel_reader.h"
#include "binding/safe_tolvane.h"

#include "support/debug_config.h"

#include <stdexcept>

using namespace debug_config;
using binding_support::handle_text;
using binding_support::query;
using binding_support::text_of;

namespace {

// Text capacities are in characters. Each one sizes a buffer and is also passed to the kernel as
// its limit, so both uses must keep the same constant.
constexpr int type_name_capacity = 128;
// The two knot limits belong to two public readers. A curve with 120 knots exceeds the 50 of
// `get_curve_knot_vector` but fits the 200 of `get_bspline_knot_vector_with_count`.
constexpr int knot_vector_capacity = 50;
constexpr int long_knot_vector_capacity = 200;
constexpr int detailed_info_capacity = 2048;
constexpr int surface_type_capacity = 64;
constexpr int surface_info_capacity = 256;

} // namespace

// Success needs both a positive kernel result and a text that is not one of the two failure words,
// so the buffer is decoded before the result is judged.
std::optional<ObjectInfo> SafeTolvane::get_curve_info(int handle)
{
    const KernelApi* api = api_with({"get_curve_info"});
    if (api == nullptr) {
        debug_warn("kernel", "get_curve_info function not available in Native kernel");
        return std::nullopt;
    }
    return query<std::optional<ObjectInfo>>(
        "kernel", "Error getting curve info for handle " + handle_text(handle) + ": ",
        [&]() -> std::optional<ObjectInfo> {
            std::vector<char> buffer(type_name_capacity, '\0');
            const int result = api->get_curve_info(handle, buffer.data(), type_name_capacity);
            const std::string type = text_of(buffer);
            // The kernel names unknown curves and its own failures instead of returning a code.
            if (result <= 0 || type == "Not Found" || type == "Error") {
                debug_warn("kernel", "Curve " + handle_text(handle) + " not found in backend storage");
                return std::nullopt;
            }
            debug_success("kernel", "Curve " + handle_text(handle) + " type: " + type);
            return ObjectInfo{handle, type};
        });
}

// Here a positive result alone decides success, and the text is decoded only afterwards. Zero and
// negative results both count as not found.
std::optional<ObjectInfo> SafeTolvane::get_surface_info(int handle)
{
    const KernelApi* api = api_with({"get_surface_info"});
    if (api == nullptr) {
        debug_warn("kernel", "get_surface_info function not available in Native kernel");
        return std::nullopt;
    }
    return query<std::optional<ObjectInfo>>(
        "kernel", "Error getting surface info for handle " + handle_text(handle) + ": ",
        [&]() -> std::optional<ObjectInfo> {
            std::vector<char> buffer(type_name_capacity, '\0');
            if (api->get_surface_info(handle, buffer.data(), type_name_capacity) <= 0) {
                debug_warn("kernel", "Surface " + handle_text(handle) + " not found in backend storage");
                return std::nullopt;
            }
            const std::string type = text_of(buffer);
            debug_success("kernel", "Surface " + handle_text(handle) + " type: " + type);
            return ObjectInfo{handle, type};
        });
}

// Points, degree and count come from a single read, so the three values in the result describe the
// same state of the curve.
std::optional<CurveControlPoints> SafeTolvane::get_curve_control_points(int handle, int max_points)
{
    const KernelApi* api = api_with({"get_curve_control_points_with_degree"});
    if (api == nullptr) {
        debug_warn("curve", "get_curve_control_points_with_degree function not available");
        return std::nullopt;
    }
    return query<std::optional<CurveControlPoints>>(
        "kernel", "Error getting control points for curve " + handle_text(handle) + ": ",
        [&]() -> std::optional<CurveControlPoints> {
            // The check sits inside the `query` callable, so a bad argument is raised under the
            // same error prefix, naming the curve, as a failure of the read itself.
            if (max_points < 0) {
                throw std::invalid_argument("max_points must not be negative, got " + std::to_string(max_points));
            }
            // `max_points` only sizes the first read: a curve with more points is read whole.
            const auto read = binding_support::read_curve_control_points(*api, handle, max_points);
            if (!read) {
                debug_warn("kernel", "No control points found for curve " + handle_text(handle));
                return std::nullopt;
            }
            const int count = read->count;
            // `xyz` is a flat run of coordinates, and `point_rows` turns it into one row per
            // point. The degree is passed on exactly as read.
            CurveControlPoints result{binding_support::point_rows(read->xyz, count), read->degree, count};
            debug_success("kernel", "Retrieved " + std::to_string(count) + " control points for curve " +
                                        handle_text(handle));
            debug_print("geometry", "   Degree: " + std::to_string(read->degree));
            debug_print("geometry", "   First point: " + binding_support::point_text(result.control_points.row(0).transpose()));
            // Indexing row `count - 1` relies on a present read holding at least one point; an
            // empty curve has to arrive as no value and leave through the branch above.
            debug_print("geometry", "   Last point: " +
                                        binding_support::point_text(result.control_points.row(count - 1).transpose()));
            return result;
        });
}

// --- Storage counts and handle lists -----------------------------------------------------------

int SafeTolvane::get_curves_count()
{
    // An unavailable function gives 0, the same answer as an empty storage. A caller that must
    // tell the two apart needs another query, such as `get_available_surfaces` for surfaces.
    const KernelApi* api = api_with({"get_curves_count"});
    if (api == nullptr) {
        return 0;
    }
    return query<int>("curve", "Error getting curves count: ", [&] {
        const int count = api->get_curves_count();
        debug_print("curve", "📊 Total curves in storage: " + std::to_string(count));
        return count;
    });
}

// Works like the curve count: 0 stands for no surfaces as well as for a missing kernel function,
// and the kernel's number is returned unchanged.
int SafeTolvane::get_surfaces_count()
{
    const KernelApi* api = api_with({"get_surfaces_count"});
    if (api == nullptr) {
        return 0;
    }
    return query<int>("surface", "Error getting surfaces count: ", [&] {
        const int count = api->get_surfaces_count();
        debug_print("surface", "📊 Total surfaces in storage: " + std::to_string(count));
        return count;
    });
}

namespace {

// The handles a kernel list function writes into a buffer of `max_handles`.
template <typename ListFunction>
std::vector<int> handle_list(ListFunction list, int max_handles, const std::string& kind, const std::string& category)
{
    return query<std::vector<int>>("kernel", "Error getting " + kind + " handles: ", [&] {
        // A negative size must be stopped before the cast below, where -1 would become a huge
        // unsigned length.
        if (max_handles < 0) {
            throw std::invalid_argument("max_handles must not be negative, got " + std::to_string(max_handles));
        }
        std::vector<int> buffer(static_cast<std::size_t>(max_handles), 0);
        const int written = list(buffer.data(), max_handles);
        // Zero and negative results are treated alike: both give an empty list, and a negative
        // code is not passed on to the caller.
        if (written <= 0) {
            debug_print(category, "📊 No " + kind + "s found in storage");
            return std::vector<int>{};
        }
        // The kernel's number is capped by the buffer length. With room for 10, a result of 4
        // keeps 4 handles and a result of 12 keeps 10. Without the cap, resizing to 12 would
        // append two zeros that the kernel never wrote as handles.
        buffer.resize(static_cast<std::size_t>(std::min(written, max_handles)));
        debug_print("kernel", "📊 Retrieved " + std::to_string(buffer.size()) + " " + kind +
                                  " handles: " + binding_support::list_text(buffer));
        return buffer;
    });
}

} // namespace

// The kernel function pointer itself is handed to `handle_list`, which does the sizing, the call
// and the trimming. An unavailable function gives an empty list, just as an empty storage does.
std::vector<int> SafeTolvane::get_all_curves(int max_handles)
{
    const KernelApi* api = api_with({"get_all_curves"});
    if (api == nullptr) {
        return {};
    }
    return handle_list(api->get_all_curves, max_handles, "curve", "curve");
}

// At most `max_handles` surfaces are returned, with no sign that more exist.
// `get_available_surfaces` sizes its buffer from the kernel's count instead and reports a
// mismatch.
std::vector<int> SafeTolvane::get_all_surfaces(int max_handles)
{
    const KernelApi* api = api_with({"get_all_surfaces"});
    if (api == nullptr) {
        return {};
    }
    return handle_list(api->get_all_surfaces, max_handles, "surface", "surface");
}

// Unlike the plain handle lists, this one tells an empty storage from a failure: failures carry a
// text in `error`, and `success` is set only after the listing is complete.
AvailableSurfaces SafeTolvane::get_available_surfaces()
{
    AvailableSurfaces listing;
    const KernelApi* api = api_with({"get_all_surfaces"});
    if (api == nullptr) {
        listing.error = "get_all_surfaces function not available";
        return listing;
    }
    // Kept apart from `listing` so that an exception halfway through cannot mix its error text
    // with handles already stored there. Only the error handler writes to it.
    AvailableSurfaces failed;
    auto answered = guarded::run_guarded<AvailableSurfaces>(
        [&] {
            // `api_with` was asked about `get_all_surfaces` alone, so this second pointer needs
            // its own test before the call. The thrown text reaches the caller through
            // `failed.error`, behind the handler's prefix.
            if (api->get_surfaces_count == nullptr) {
                throw std::runtime_error("get_surfaces_count function not available");
            }
            const int count = api->get_surfaces_count();
            // With a count of 0 the list call is skipped and the listing still succeeds, with no
            // surfaces in it.
            if (count > 0) {
                std::vector<int> handles(static_cast<std::size_t>(count), 0);
                const int written = api->get_all_surfaces(handles.data(), count);
                // The two kernel calls must agree exactly. If 5 surfaces were counted and 4
                // handles written, the error reads "returned 4, expected 5" and none of the
                // handles are passed on, because the fifth entry would still be the initial 0.
                if (written != count) {
                    listing.error = "get_all_surfaces returned " + std::to_string(written) + ", expected " +
                                    std::to_string(count);
                    return listing;
                }
                // The log line that follows reads `listing.surfaces`, since `handles` has been
                // moved from and must not be used again.
                listing.surfaces = std::move(handles);
                debug_print("kernel", "📊 Retrieved " + std::to_string(count) + " surface handles: " +
                                          binding_support::list_text(listing.surfaces));
            }
            listing.success = true;
            return listing;
        },
        [&](const std::string& error) { failed.error = "Exception in get_available_surfaces: " + error; },
        AvailableSurfaces{});
    // The handler puts a fixed prefix before the error, so `failed.error` is non-empty whenever it
    // ran, even for an exception with an empty message. That makes emptiness a reliable test here.
    return failed.error.empty() ? answered : failed;
}

// --- Curve structure ---------------------------------------------------------------------------

std::optional<int> SafeTolvane::get_curve_degree(int handle)
{
    // The kernel returns degree and error code through one int: values from 0 up are degrees,
    // negative values are errors. The caller sees only the degree or no value, and the code goes
    // to the log.
    const KernelApi* api = api_with({"get_curve_degree"});
    if (api == nullptr) {
        return std::nullopt;
    }
    return query<std::optional<int>>(
        "kernel", "Error getting curve degree for " + handle_text(handle) + ": ", [&]() -> std::optional<int> {
            const int degree = api->get_curve_degree(handle);
            if (degree < 0) {
                debug_error("kernel", "⚠️ Could not get degree for curve " + handle_text(handle) + ": error code " +
                                          std::to_string(degree));
                return std::nullopt;
            }
            return degree;
        });
}

namespace {

// Carries the kernel's code together with the knots, so callers can log the failure themselves.
// `knots` is filled only when `result` is 0, which means an empty vector alone does not prove
// success.
struct KnotRead {
    int result = 0;
    std::vector<double> knots;
};

// All knots of a curve when they fit `capacity`; a count the kernel reports beyond the buffer is
// a failure, never read.
KnotRead read_knots(const KernelApi& api, int handle, int capacity)
{
    std::vector<double> buffer(static_cast<std::size_t>(capacity), 0.0);
    int count = 0;
    // The kernel fills `buffer` and `count` while the aggregate is being built, and `knots` starts
    // empty. `capacity` is passed along so the kernel knows the room it has.
    KnotRead read{api.get_bspline_knot_vector_with_count(handle, buffer.data(), capacity, &count), {}};
    if (read.result == 0) {
        // The count is checked only after code 0, because a failed call gives it no meaning.
        // Testing the range before the resize matters: a count of 60 against a capacity of 50
        // would otherwise add ten zeros that look like knots.
        if (count < 0 || count > capacity) {
            throw std::out_of_range("the kernel reported " + std::to_string(count) + " knots for a buffer of " +
                                    std::to_string(capacity));
        }
        // Cuts off the unused zero tail. A clamped cubic curve with 4 control points has 4 + 3 + 1
        // = 8 knots, so a buffer of 50 shrinks to 8.
        buffer.resize(static_cast<std::size_t>(count));
        read.knots = std::move(buffer);
    }
    return read;
}

} // namespace

// The short reader, limited to `knot_vector_capacity`. A nonzero kernel code gives no value,
// whereas a count that does not fit the buffer is thrown by `read_knots` and does not reach the
// result check below.
std::optional<CurveKnotVector> SafeTolvane::get_curve_knot_vector(int handle)
{
    const KernelApi* api = api_with({"get_bspline_knot_vector_with_count"});
    if (api == nullptr) {
        debug_warn("kernel", "get_bspline_knot_vector_with_count function not available for handle " +
                                 handle_text(handle));
        return std::nullopt;
    }
    return query<std::optional<CurveKnotVector>>(
        "kernel", "Error getting knot vector for curve " + handle_text(handle) + ": ",
        [&]() -> std::optional<CurveKnotVector> {
            debug_print("knot_vector",
                        "🔧 KNOT VECTOR DEBUG: Calling get_bspline_knot_vector_with_count for handle " +
                            handle_text(handle));
            KnotRead read = read_knots(*api, handle, knot_vector_capacity);
            debug_print("knot_vector", "🔧 KNOT VECTOR DEBUG: Result=" + std::to_string(read.result) +
                                           ", knot_count=" + std::to_string(read.knots.size()));
            if (read.result != 0) {
                debug_error("knot_vector",
                            "KNOT VECTOR DEBUG: get_bspline_knot_vector_with_count failed with result " +
                                std::to_string(read.result));
                return std::nullopt;
            }
            // The size has to be taken before the return statement moves the vector away; reading
            // it afterwards would no longer give the number of knots.
            const int count = static_cast<int>(read.knots.size());
            debug_success("knot_vector", "KNOT VECTOR DEBUG: Retrieved " + std::to_string(count) + " knots: " +
                                             binding_support::list_text(read.knots));
            return CurveKnotVector{std::move(read.knots), count};
        });
}

// Uses the same kernel call as `get_curve_knot_vector` but with the larger buffer, and its return
// type has no empty state. An unavailable function or a nonzero code therefore gives a
// value-initialized result, so callers must look at the contents to notice a failure.
KnotsWithCount SafeTolvane::get_bspline_knot_vector_with_count(int handle)
{
    const KernelApi* api = api_with({"get_bspline_knot_vector_with_count"});
    if (api == nullptr) {
        debug_warn("kernel", "get_bspline_knot_vector_with_count function not available for handle " +
                                 handle_text(handle));
        return {};
    }
    return query<KnotsWithCount>(
        "kernel", "Error getting knot vector for curve " + handle_text(handle) + ": ", [&]() -> KnotsWithCount {
            KnotRead read = read_knots(*api, handle, long_knot_vector_capacity);
            if (read.result != 0) {
                debug_error("kernel", "get_bspline_knot_vector_with_count failed for handle " + handle_text(handle) +
                                          " with result " + std::to_string(read.result));
                return {};
            }
            // As in the short reader, the count is fixed before the knots are moved into the
            // result.
            const int count = static_cast<int>(read.knots.size());
            return {std::move(read.knots), count};
        });
}

// The success convention differs from `get_curve_info`: here 0 means success and every other code
// is a failure, while there the result must be positive. The buffer is decoded only on success.
std::optional<std::string> SafeTolvane::get_curve_detailed_info(int handle)
{
    const KernelApi* api = api_with({"get_curve_detailed_info"});
    if (api == nullptr) {
        debug_warn("kernel", "get_curve_detailed_info function not available for handle " + handle_text(handle));
        return std::nullopt;
    }
    return query<std::optional<std::string>>(
        "kernel", "Error getting detailed info for curve " + handle_text(handle) + ": ",
        [&]() -> std::optional<std::string> {
            std::vector<char> buffer(detailed_info_capacity, '\0');
            const int result = api->get_curve_detailed_info(handle, buffer.data(), detailed_info_capacity);
            if (result != 0) {
                debug_error("kernel", "get_curve_detailed_info failed for handle " + handle_text(handle) +
                                          " with result " + std::to_string(result));
                return std::nullopt;
            }
            return text_of(buffer);
        });
}

// --- Surface structure -------------------------------------------------------------------------

std::optional<SurfaceControlNet> SafeTolvane::get_surface_control_points(int handle, int max_points)
{
    // Availability is checked before any buffer is allocated. The degrees are not part of this
    // read, so a caller that needs them must ask `get_surface_degrees`.
    const KernelApi* api = api_with({"get_surface_control_points"});
    if (api == nullptr) {
        debug_warn("surface", "get_surface_control_points function not available");
        return std::nullopt;
    }
    return query<std::optional<SurfaceControlNet>>(
        "kernel", "Error getting control points for surface " + handle_text(handle) + ": ",
        [&]() -> std::optional<SurfaceControlNet> {
            if (max_points < 0) {
                throw std::invalid_argument("max_points must not be negative, got " + std::to_string(max_points));
            }
            // Each point takes three doubles, so `max_points` of 100 allocates 300. The cast comes
            // before the multiplication so that the product is formed in `size_t` and not in int.
            // The kernel is given the limit in points, not in doubles.
            std::vector<double> buffer(static_cast<std::size_t>(max_points) * 3, 0.0);
            int u_count = 0;
            int v_count = 0;
            const int total = api->get_surface_control_points(handle, buffer.data(), max_points, &u_count, &v_count);
            // A total above `max_points` is refused because the buffer cannot hold that many
            // points, and building the rows would read past its end. There is no second, larger
            // read here, so a caller expecting a big net must pass a big enough limit.
            if (total <= 0 || total > max_points) {
                debug_warn("kernel", "No control points found for surface " + handle_text(handle));
                return std::nullopt;
            }
            // Widened before multiplying, so two large counts from the kernel cannot overflow int
            // and match the total by accident.
            const long long product = static_cast<long long>(u_count) * v_count;
            // A net is usable only as a full grid. For u = 4 and v = 5 the product is 20; a total
            // of 18 logs a difference of -2 and gives no value, since rows could not be mapped to
            // grid positions.
            if (total != product) {
                debug_error("kernel", "GRID MISMATCH DETECTED for surface " + handle_text(handle) + ":");
                debug_print("geometry", "   Expected: " + std::to_string(u_count) + "×" + std::to_string(v_count) +
                                            " = " + std::to_string(product) + " points");
                debug_print("geometry", "   Actual: " + std::to_string(total) + " points");
                debug_print("geometry", "   Difference: " + std::to_string(total - product) + " points");
                return std::nullopt;
            }
            SurfaceControlNet net{binding_support::point_rows(buffer, total), u_count, v_count, total};
            debug_success("kernel", "Retrieved " + std::to_string(total) + " control points for surface " +
                                        handle_text(handle));
            debug_print("geometry", "   Grid: " + std::to_string(u_count) + "×" + std::to_string(v_count));
            debug_print("geometry", "   First point: " + binding_support::point_text(net.control_points.row(0).transpose()));
            // Row `total - 1` exists because totals of 0 and below have already been turned away.
            debug_print("geometry", "   Last point: " + binding_support::point_text(net.control_points.row(total - 1).transpose()));
            return net;
        });
}

// Each single value counts 1 when present, and a control net counts 4, matching the four members
// it is built from: points, u count, v count and total. With everything read the sum is 5 + 4 = 9;
// with only the surface text and both degrees it is 3.
int BsplineSurfaceDetails::property_count() const
{
    return int(surface_info.has_value()) + int(degrees.u_degree.has_value()) + int(degrees.v_degree.has_value()) +
           int(u_control_count.has_value()) + int(v_control_count.has_value()) + (control_net ? 4 : 0);
}

namespace {

// Two ints written by one kernel call; no value unless it returns 0.
template <typename PairFunction>
std::optional<std::pair<int, int>> int_pair(PairFunction function, int handle, int& result)
{
    int first = 0;
    int second = 0;
    // The raw code goes out through `result` because the returned optional can only say that the
    // call failed. Callers use it for their error message.
    result = function(handle, &first, &second);
    return result == 0 ? std::optional(std::pair{first, second}) : std::nullopt;
}

} // namespace

// The parts are gathered independently: one that is unavailable or fails leaves its field empty
// and the next is still tried. The returned details may therefore be partly or wholly empty, so
// each field must be tested before use.
std::optional<BsplineSurfaceDetails> SafeTolvane::get_bspline_surface_details(int handle)
{
    if (!lib) {
        return std::nullopt;
    }
    return query<std::optional<BsplineSurfaceDetails>>(
        "surface", "Error getting B-spline surface details: ", [&]() -> std::optional<BsplineSurfaceDetails> {
            debug_print("kernel", "🔍 GETTING B-SPLINE DETAILS for handle " + handle_text(handle));
            BsplineSurfaceDetails details;
            if (const KernelApi* api = api_with({"get_surface_info"})) {
                std::vector<char> buffer(surface_info_capacity, '\0');
                if (api->get_surface_info(handle, buffer.data(), surface_info_capacity) > 0) {
                    details.surface_info = text_of(buffer);
                    debug_success("surface", "Surface info: " + *details.surface_info);
                }
            }
            // Shared by both `int_pair` calls below. Each one overwrites it, so it has to be
            // logged before the next call.
            int result = 0;
            // Both degrees come from one kernel call here and are set together or not at all.
            // `get_surface_degrees` asks for each direction separately and can deliver just one.
            if (const KernelApi* api = api_with({"get_surface_degrees"})) {
                if (const auto degrees = int_pair(api->get_surface_degrees, handle, result)) {
                    details.degrees = {degrees->first, degrees->second};
                    debug_success("geometry", "Degrees: U=" + std::to_string(degrees->first) +
                                                  ", V=" + std::to_string(degrees->second));
                } else {
                    debug_error("geometry", "Failed to get degrees: error " + std::to_string(result));
                }
            }
            if (const KernelApi* api = api_with({"get_surface_control_point_count"})) {
                // These counts come from their own kernel call and are not compared with the net's
                // `u_count` and `v_count`, so they can be present when the net is not.
                if (const auto counts = int_pair(api->get_surface_control_point_count, handle, result)) {
                    details.u_control_count = counts->first;
                    details.v_control_count = counts->second;
                    debug_success("geometry", "Control counts: U=" + std::to_string(counts->first) +
                                                  ", V=" + std::to_string(counts->second));
                } else {
                    debug_error("geometry", "Failed to get control counts: error " + std::to_string(result));
                }
            }
            // Reuses the public reader with its default point limit. A surface whose net exceeds
            // that limit leaves `control_net` empty while the counts above can still be set.
            details.control_net = get_surface_control_points(handle);
            debug_print("curve", "🎯 B-spline details summary: " + std::to_string(details.property_count()) +
                                     " properties retrieved");
            return details;
        });
}

// The directions are read by separate kernel functions, and one is enough for a result. With u = 3
// and v = -1 the caller gets a `u_degree` of 3 and an empty `v_degree`, so both fields need
// testing.
std::optional<SurfaceDegrees> SafeTolvane::get_surface_degrees(int handle)
{
    if (!lib) {
        return std::nullopt;
    }
    return query<std::optional<SurfaceDegrees>>(
        "kernel", "Error getting surface degrees for " + handle_text(handle) + ": ",
        [&]() -> std::optional<SurfaceDegrees> {
            SurfaceDegrees degrees;
            if (const KernelApi* api = api_with({"get_surface_u_degree"})) {
                // Zero is kept as a valid degree; only negative returns leave the field empty.
                if (const int degree = api->get_surface_u_degree(handle); degree >= 0) {
                    degrees.u_degree = degree;
                }
            }
            if (const KernelApi* api = api_with({"get_surface_v_degree"})) {
                if (const int degree = api->get_surface_v_degree(handle); degree >= 0) {
                    degrees.v_degree = degree;
                }
            }
            // Rules out a result with nothing in it: a returned value holds at least one degree.
            if (!degrees.u_degree && !degrees.v_degree) {
                return std::nullopt;
            }
            return degrees;
        });
}

// Returns the name callers should compare with, not always the kernel's own: five analytic kinds
// are shortened. Code 0 means the kernel identified the surface.
std::optional<std::string> SafeTolvane::get_surface_type_from_handle(int handle)
{
    const KernelApi* api = api_with({"get_surface_type_c"});
    if (api == nullptr) {
        debug_warn("kernel", "get_surface_type_c function not available in Native kernel");
        return std::nullopt;
    }
    return query<std::optional<std::string>>(
        "kernel", "Error getting surface type from Native backend: ", [&]() -> std::optional<std::string> {
            std::vector<char> buffer(surface_type_capacity, '\0');
            const int result = api->get_surface_type_c(handle, buffer.data(), surface_type_capacity);
            if (result != 0) {
                debug_warn("kernel", "Surface " + handle_text(handle) + " type not identified by backend (result: " +
                                         std::to_string(result) + ")");
                return std::nullopt;
            }
            const std::string kernel_name = text_of(buffer);
            // The analytic kinds go by their short names; every other kind keeps the kernel's name.
            static const std::map<std::string, std::string, std::less<>> short_names{
                {"sphere_surface", "sphere"}, {"cylinder_surface", "cylinder"}, {"cone_surface", "cone"},
                {"torus_surface", "torus"},   {"plane_surface", "plane"}};
            // Only an exact match is shortened: "torus_surface" becomes "torus", while a name
            // missing from the table passes through unchanged. Code that compares the returned
            // name must use the short form for these five kinds.
            const auto found = short_names.find(kernel_name);
            const std::string name = found != short_names.end() ? found->second : kernel_name;
            debug_success("kernel", "Surface " + handle_text(handle) + " type: " + kernel_name + " → " + name);
            return name;
        });
}

namespace {

template <typename RangeFunction>
std::optional<ParameterRanges> read_ranges(RangeFunction function, int handle, int success_code, int& result)
{
    // The kernel writes the four bounds in the order u min, u max, v min, v max. They are returned
    // only if the code equals `success_code`, which is a parameter because the two callers' kernel
    // functions signal success differently.
    ParameterRanges ranges;
    result = function(handle, &ranges.u_min, &ranges.u_max, &ranges.v_min, &ranges.v_max);
    return result == success_code ? std::optional(ranges) : std::nullopt;
}

} // namespace

// This kernel function reports success as 1. Passing 0 here, as the domain query does, would
// reject every good answer and accept failures coded 0.
std::optional<ParameterRanges> SafeTolvane::get_surface_parameter_ranges(int surface_handle)
{
    const KernelApi* api = api_with({"get_surface_parameter_ranges"});
    if (api == nullptr) {
        debug_warn("surface", "get_surface_parameter_ranges not available");
        return std::nullopt;
    }
    return query<std::optional<ParameterRanges>>(
        "surface", "Exception getting surface parameter ranges: ", [&] {
            int result = 0;
            // `result` is filled even when no ranges come back, which lets the message below show
            // the kernel's code.
            auto ranges = read_ranges(api->get_surface_parameter_ranges, surface_handle, 1, result);
            if (!ranges) {
                debug_error("surface", "⚠️ Failed to get surface parameter ranges, result: " + std::to_string(result));
            }
            return ranges;
        });
}

// Gives the same four bounds as `get_surface_parameter_ranges` but through another kernel
// function, whose success code is 0. The two calls to `read_ranges` must keep their own codes.
std::optional<ParameterRanges> SafeTolvane::get_surface_parameter_domain(int handle)
{
    const KernelApi* api = api_with({"get_surface_parameter_domain"});
    if (api == nullptr) {
        debug_warn("surface", "get_surface_parameter_domain function not available");
        return std::nullopt;
    }
    return query<std::optional<ParameterRanges>>("surface", "Error getting surface parameter domain: ", [&] {
        int result = 0;
        auto domain = read_ranges(api->get_surface_parameter_domain, handle, 0, result);
        if (!domain) {
            debug_error("kernel", "⚠️ Surface parameter domain query failed for handle " + handle_text(handle));
        }
        return domain;
    });
}

// Only the presence of the library is tested here. The reading itself is left to
// `entity_kernel::curve_weights`, which receives the kernel interface and `expected_count`
// unchanged, so rules about the count belong there.
std::optional<std::vector<double>> SafeTolvane::get_curve_weights(int handle, int expected_count) const
{
    if (!lib) {
        return std::nullopt;
    }
    return query<std::optional<std::vector<double>>>(
        "curve", "Error reading weights of curve " + handle_text(handle) + ": ",
        [&] { return entity_kernel::curve_weights(lib->api(), handle, expected_count); });
}
