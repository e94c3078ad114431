/*
 * Reads curves and surfaces out of the kernel by handle and gives them as JSON point lists and
 * plain vectors. Each read first checks that the kernel functions it depends on exist, then sizes
 * a buffer, calls the kernel and compares the reported count with the buffer before using the
 * data. Knots and weights share one two-step reader, while control points of curves go through the
 * doubling read in binding_support. Nothing is kept between calls, so the reads can be made in any
 * order.
 */
#include "binding/entity_kernel_reader.h"

#include "binding/binding_support.h"
#include "binding/kernel_library.h"

#include <algorithm>
#include <iterator>

namespace entity_kernel {

namespace {

// Room for the first read when no better count is known; too small a value costs another kernel
// call, not data.
constexpr int first_guess = 64;

// Needs at least 3 * count values in `flat`; callers check the kernel's count against the buffer
// first.
Json point_list(const std::vector<double>& flat, int count)
{
    Json points = Json::array();
    for (int i = 0; i < count; ++i) {
        points.push_back(point_json(flat.data() + 3 * static_cast<std::size_t>(i)));
    }
    return points;
}

// A knot query that reports the count it needs (-2 when the buffer is too small): reads with a
// buffer of the expected count, and once more with the count the kernel asked for.
template <typename Query>
std::optional<std::vector<double>> knots_by_count(int expected_count, Query&& query)
{
    std::vector<double> knots(static_cast<std::size_t>(expected_count > 0 ? expected_count : first_guess), 0.0);
    int count = 0;
    int result = query(knots.data(), static_cast<int>(knots.size()), &count);
    // The retry needs a count larger than the buffer, since otherwise a second call would have no
    // more room than the first. There is just one retry; a second -2 ends as no value.
    if (result == -2 && count > static_cast<int>(knots.size())) {
        knots.assign(static_cast<std::size_t>(count), 0.0);
        result = query(knots.data(), count, &count);
    }
    // The count is checked even on success, because resizing to a larger one would pad the list
    // with zeros that look like real knots.
    if (result != 0 || count <= 0 || count > static_cast<int>(knots.size())) {
        return std::nullopt;
    }
    knots.resize(static_cast<std::size_t>(count));
    return knots;
}

} // namespace

Json point_json(const double* xyz)
{
    return Json::array({xyz[0], xyz[1], xyz[2]});
}

std::optional<int> curve_kind(const KernelApi& api, int handle)
{
    if (api.get_curve_type == nullptr) {
        return std::nullopt;
    }
    const int kind = api.get_curve_type(handle);
    // Negative codes mean failure here; 0 is passed on as a kind.
    return kind < 0 ? std::nullopt : std::optional<int>(kind);
}

std::optional<Json> curve_polyline(const KernelApi& api, int handle, int point_count)
{
    // A polyline needs two points, so a smaller request is turned down before the kernel is asked.
    if (api.get_curve_points == nullptr || point_count < 2) {
        return std::nullopt;
    }
    std::vector<double> buffer(static_cast<std::size_t>(point_count) * 3, 0.0);
    const int count = api.get_curve_points(handle, buffer.data(), point_count);
    // A full buffer is accepted here, unlike in the control point read: the caller chose the
    // number of points, so reaching it does not mean that some were cut off.
    if (count < 2 || count > point_count) {
        return std::nullopt;
    }
    return point_list(buffer, count);
}

std::optional<CurveControl> curve_control(const KernelApi& api, int handle)
{
    const auto read = binding_support::read_curve_control_points(api, handle, first_guess);
    if (!read) {
        return std::nullopt;
    }
    return CurveControl{point_list(read->xyz, read->count), read->degree};
}

std::optional<std::vector<double>> curve_knots(const KernelApi& api, int handle, int expected_count)
{
    // Lines, circles, arcs, ellipses and offset curves (get_curve_type 1, 2, 6 and 8) have no knot
    // vector: they are not asked, which the kernel would only answer with an error.
    static constexpr int without_knots[] = {1, 2, 6, 8};
    const auto kind = curve_kind(api, handle);
    // A curve whose kind is unknown is still asked for its knots; only a kind known to be in the
    // list is skipped.
    if (api.get_bspline_knot_vector_with_count == nullptr ||
        (kind && std::find(std::begin(without_knots), std::end(without_knots), *kind) != std::end(without_knots))) {
        return std::nullopt;
    }
    return knots_by_count(expected_count, [&](double* out, int capacity, int* count) {
        return api.get_bspline_knot_vector_with_count(handle, out, capacity, count);
    });
}

std::optional<std::vector<double>> surface_knots(const KernelApi& api, int handle, bool u_direction)
{
    // Both pointers are picked by the same flag, so the count always belongs to the direction that
    // is read.
    const auto read = u_direction ? api.get_surface_u_knot_vector : api.get_surface_v_knot_vector;
    const auto count_of = u_direction ? api.get_surface_u_knots_count : api.get_surface_v_knots_count;
    if (read == nullptr) {
        return std::nullopt;
    }
    // The count function is optional. Without it, or when it gives 0 or less, the reader starts
    // from first_guess and relies on the retry for longer vectors.
    return knots_by_count(count_of != nullptr ? count_of(handle) : 0,
                          [&](double* out, int size, int* knot_count) { return read(handle, out, size, knot_count); });
}

std::optional<SurfaceControl> surface_control(const KernelApi& api, int handle)
{
    if (api.get_surface_u_control_points_count == nullptr || api.get_surface_v_control_points_count == nullptr ||
        api.get_surface_control_points == nullptr || api.get_surface_u_degree == nullptr ||
        api.get_surface_v_degree == nullptr) {
        return std::nullopt;
    }
    SurfaceControl surface;
    // The counts are asked first because the buffer must hold the whole net: 4 by 5 control points
    // need 20 points, or 60 doubles.
    const int u_count = api.get_surface_u_control_points_count(handle);
    const int v_count = api.get_surface_v_control_points_count(handle);
    surface.u_degree = api.get_surface_u_degree(handle);
    surface.v_degree = api.get_surface_v_degree(handle);
    if (u_count <= 0 || v_count <= 0 || surface.u_degree <= 0 || surface.v_degree <= 0) {
        return std::nullopt;
    }
    const int capacity = u_count * v_count;
    std::vector<double> buffer(static_cast<std::size_t>(capacity) * 3, 0.0);
    const int count = api.get_surface_control_points(handle, buffer.data(), capacity, &surface.u_count, &surface.v_count);
    // The net read must agree with the counts asked before. Points are addressed as i * v_count +
    // j, so a 5 by 4 answer to a 4 by 5 request would have the right total but the wrong layout.
    if (count != capacity || surface.u_count != u_count || surface.v_count != v_count) {
        return std::nullopt;
    }
    surface.control_points = point_list(buffer, count);
    // Bezier surfaces have no knot vectors of their own; B-spline and NURBS surfaces must give both.
    if (api.get_surface_u_knot_vector != nullptr && api.get_surface_v_knot_vector != nullptr) {
        auto u_knots = surface_knots(api, handle, true);
        auto v_knots = surface_knots(api, handle, false);
        // Knots are stored for both directions or for neither, so a caller never sees a vector for
        // U alone. The surface is returned in either case, with both vectors empty when one read
        // failed.
        if (u_knots && v_knots) {
            surface.u_knots = std::move(*u_knots);
            surface.v_knots = std::move(*v_knots);
        }
    }
    // Only an answer of exactly 1 counts as rational; a missing function or an error code gives
    // false.
    surface.rational = api.is_surface_rational != nullptr && api.is_surface_rational(handle) == 1;
    return surface;
}

std::optional<std::vector<double>> curve_weights(const KernelApi& api, int handle, int expected_count)
{
    if (api.get_curve_weights == nullptr) {
        return std::nullopt;
    }
    return knots_by_count(expected_count, [&](double* out, int capacity, int* count) {
        return api.get_curve_weights(handle, out, capacity, count);
    });
}

std::optional<std::vector<double>> surface_weights(const KernelApi& api, int handle, int expected_count)
{
    if (api.get_surface_weights == nullptr) {
        return std::nullopt;
    }
    return knots_by_count(expected_count, [&](double* out, int capacity, int* count) {
        return api.get_surface_weights(handle, out, capacity, count);
    });
}

} // namespace entity_kernel
