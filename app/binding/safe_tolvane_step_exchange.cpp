// The kernel's side of a STEP import or export: surface reads, closest points, trimmed surfaces
// made from a face's loops and read back loop by loop, and B-spline approximations.
#include "binding/binding_support.h"
#include "binding/safe_tolvane.h"

#include <algorithm>

using binding_support::handle_text;
using binding_support::query;

namespace {

// Turns the kernel's interleaved u, v numbers into pairs: {0.1, 0.2, 0.3, 0.4} with count 2 gives
// (0.1, 0.2) and (0.3, 0.4). uv may be longer than needed, since read buffers are oversized, but
// must hold at least 2 * count values, and count must not be negative.
std::vector<ParameterPoint> parameter_points(const std::vector<double>& uv, int count)
{
    std::vector<ParameterPoint> points;
    for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k) {
        points.push_back({uv[2 * k], uv[2 * k + 1]});
    }
    return points;
}

// The reverse of parameter_points. It adds to the end and never clears, so several loops or curves
// can be laid one after another in a single buffer; three points add six numbers.
void append(std::vector<double>& flat, const std::vector<ParameterPoint>& points)
{
    for (const ParameterPoint& p : points) {
        flat.insert(flat.end(), p.begin(), p.end());
    }
}

// Common path for the kernel calls that return a number and also report a deviation through a
// pointer. A missing function gives a default MeasuredForm without running make.
MeasuredForm measured(const KernelApi* api, const std::string& failure,
                      const std::function<int(const KernelApi&, double*)>& make)
{
    if (api == nullptr) {
        return {};
    }
    return query<MeasuredForm>("surface", failure, [&] {
        MeasuredForm form;
        // The returned number goes into result unjudged, so telling a handle from an error code is
        // left to the caller.
        form.result = make(*api, &form.deviation);
        return form;
    });
}

} // namespace

// Lets a caller find out before a longer job whether every function it needs is there, as api_with
// yields a table only when none of the names is missing.
bool SafeTolvane::exports_all(std::initializer_list<std::string_view> names) const
{
    return api_with(names) != nullptr;
}

std::optional<ParameterRanges> SafeTolvane::surface_domain(int handle) const
{
    const KernelApi* api = api_with({"get_surface_parameter_domain"});
    ParameterRanges domain;
    // The null test has to stand first, since the second half calls through the pointer. Any code
    // other than 0 returns nothing, so ranges that may be half written never leave this method.
    if (api == nullptr ||
        api->get_surface_parameter_domain(handle, &domain.u_min, &domain.u_max, &domain.v_min, &domain.v_max) != 0)
        return std::nullopt;
    return domain;
}

std::optional<Eigen::Vector3d> SafeTolvane::surface_point(int handle, double u, double v) const
{
    const KernelApi* api = api_with({"evaluate_surface_at_parameter"});
    if (api == nullptr)
        return std::nullopt;
    // The evaluation returns a bare point and no status, so an empty answer from this method means
    // only that the function is missing, not that the handle or the parameters were bad.
    const HostPoint3D p = api->evaluate_surface_at_parameter(handle, u, v);
    return Eigen::Vector3d(p.x, p.y, p.z);
}

// Places all points in one kernel call. The answer is all or nothing: either uv and distances each
// have one entry per input point, in input order, or the optional is empty.
std::optional<SurfacePlacement> SafeTolvane::nearest_surface_parameters(int surface_handle,
                                                                        const PointList& points) const
{
    const KernelApi* api = api_with({"closest_points_on_surface"});
    if (api == nullptr) {
        return std::nullopt;
    }
    return query<std::optional<SurfacePlacement>>(
        "surface", "Error placing points on surface " + handle_text(surface_handle) + ": ",
        [&]() -> std::optional<SurfacePlacement> {
            // The kernel reads coordinates as one flat run: points (1, 2, 3) and (4, 5, 6) become
            // six numbers, while count stays 2 because it counts points.
            std::vector<double> xyz;
            for (const Eigen::Vector3d& p : points) {
                xyz.insert(xyz.end(), {p.x(), p.y(), p.z()});
            }
            const auto count = static_cast<int>(points.size());
            // Both output buffers need their full size before the call, since the kernel writes
            // through data() and cannot grow them: two numbers per point for uv, one for the
            // distance.
            std::vector<double> uv(2 * points.size());
            SurfacePlacement placed;
            placed.distances.resize(points.size());
            // Success is 1 here, unlike the domain and loop reads in this file, where it is 0.
            if (api->closest_points_on_surface(surface_handle, xyz.data(), count, nullptr, uv.data(),
                                               placed.distances.data()) != 1) {
                return std::nullopt;
            }
            placed.uv = parameter_points(uv, count);
            return placed;
        });
}

// Unlike delete_surface, this gives no answer and does not check whether the surface existed; it
// suits callers that drop a surface and need no count.
void SafeTolvane::discard_surface(int handle)
{
    if (const KernelApi* api = api_with({"delete_surface"})) {
        api->delete_surface(handle);
    }
}

// Returns the kernel's answer as it stands, or -1 when the function is missing or the call is
// broken off by an error.
int SafeTolvane::create_polygon_trimmed_surface(int base_surface_handle,
                                                const std::vector<std::vector<ParameterPoint>>& loops)
{
    const KernelApi* api = api_with({"create_polygon_trimmed_surface"});
    if (api == nullptr) {
        return -1;
    }
    return query<int>(
        "surface", "Error trimming surface " + handle_text(base_surface_handle) + " by polygons: ",
        [&] {
            // The loops lose their borders when flattened, so sizes tells the kernel where each
            // one ends. A loop of 4 points followed by one of 3 gives sizes {4, 3} and 14 numbers
            // in uv.
            std::vector<int> sizes;
            std::vector<double> uv;
            for (const auto& loop : loops) {
                sizes.push_back(static_cast<int>(loop.size()));
                append(uv, loop);
            }
            return api->create_polygon_trimmed_surface(base_surface_handle, static_cast<int>(loops.size()),
                                                       sizes.data(), uv.data(), nullptr);
        },
        -1);
}

// Trims by spline curves, handing a nested list over as flat arrays. Curve counts are per loop;
// degrees, knot counts and point counts are per curve; knots, points and weights run on through
// all curves.
int SafeTolvane::create_spline_trimmed_surface(int base_surface_handle,
                                               const std::vector<std::vector<ParameterSpline>>& loops)
{
    const KernelApi* api = api_with({"create_spline_trimmed_surface"});
    if (api == nullptr) {
        return -1;
    }
    return query<int>(
        "surface", "Error trimming surface " + handle_text(base_surface_handle) + " by curves: ",
        [&] {
            // For one loop with a line (degree 1, 4 knots, 2 points) and a cubic (degree 3, 8
            // knots, 4 points) the arrays become curve_counts {2}, degrees {1, 3}, knot_counts {4,
            // 8}, point_counts {2, 4}, with 12 knots and 12 numbers in uv.
            std::vector<int> curve_counts;
            std::vector<int> degrees;
            std::vector<int> knot_counts;
            std::vector<int> point_counts;
            std::vector<double> knots;
            std::vector<double> uv;
            std::vector<double> weights;
            for (const auto& loop : loops) {
                curve_counts.push_back(static_cast<int>(loop.size()));
                for (const ParameterSpline& curve : loop) {
                    degrees.push_back(curve.degree);
                    knot_counts.push_back(static_cast<int>(curve.knots.size()));
                    point_counts.push_back(static_cast<int>(curve.points.size()));
                    knots.insert(knots.end(), curve.knots.begin(), curve.knots.end());
                    append(uv, curve.points);
                    // Weights have no count array of their own, so they can be matched to points
                    // by position only. The curves must therefore either all bring one weight per
                    // point or all bring none; a plain curve among rational ones needs weights of
                    // 1.
                    weights.insert(weights.end(), curve.weights.begin(), curve.weights.end());
                }
            }
            // No weights at all stand for polynomial curves throughout.
            return api->create_spline_trimmed_surface(base_surface_handle, static_cast<int>(loops.size()),
                                                      curve_counts.data(), degrees.data(), knot_counts.data(),
                                                      knots.data(), point_counts.data(), uv.data(),
                                                      weights.empty() ? nullptr : weights.data(), nullptr);
        },
        -1);
}

MeasuredForm SafeTolvane::approximate_surface_as_bspline(int handle, double tolerance)
{
    // The deviation pointer comes from measured and leads into the form that is returned, so the
    // lambda only has to pass it on.
    return measured(api_with({"approximate_surface_as_bspline"}),
                    "Error approximating surface " + handle_text(handle) + ": ",
                    [&](const KernelApi& api, double* deviation) {
                        return api.approximate_surface_as_bspline(handle, tolerance, deviation);
                    });
}

MeasuredForm SafeTolvane::approximate_curve_as_bspline(int handle, double tolerance)
{
    return measured(api_with({"approximate_curve_as_bspline"}), "Error approximating curve " + handle_text(handle) + ": ",
                    [&](const KernelApi& api, double* deviation) {
                        return api.approximate_curve_as_bspline(handle, tolerance, deviation);
                    });
}

// Code and value are kept apart so that the caller can tell why a lookup failed. The value has a
// meaning only after the code has been checked; without the kernel function the answer keeps its
// defaults.
KernelCodeValue SafeTolvane::trimmed_surface_base_lookup(int trimmed_surface_handle) const
{
    const KernelApi* api = api_with({"get_trimmed_surface_base_surface"});
    KernelCodeValue answer;
    if (api != nullptr) {
        answer.code = api->get_trimmed_surface_base_surface(trimmed_surface_handle, &answer.value);
    }
    return answer;
}

int SafeTolvane::hold_trimmed_surface_base(int trimmed_surface_handle)
{
    const KernelApi* api = api_with({"hold_trimmed_surface_base"});
    // A -1 from here can mean that the function is missing; any other number is the kernel's own
    // answer, passed on unchanged.
    return api == nullptr ? -1 : api->hold_trimmed_surface_base(trimmed_surface_handle);
}

std::optional<int> SafeTolvane::trimmed_surface_loop_count(int trimmed_surface_handle) const
{
    const KernelApi* api = api_with({"get_trimmed_surface_info"});
    int loops = 0;
    // Only the count is asked for: the kernel measures the area only when it is.
    if (api == nullptr ||
        api->get_trimmed_surface_info(trimmed_surface_handle, nullptr, &loops, nullptr, nullptr, nullptr) != 0)
        return std::nullopt;
    // A count of 0 is a real answer and differs from the empty optional, which says the surface
    // could not be read.
    return loops;
}

// Reads one loop as a polygon. The caller must check code first: uv and outer are filled only when
// it is 0, and a code still saying the buffers are too small means the second read did not fit
// either.
TrimLoopPolygon SafeTolvane::trimmed_surface_loop(int trimmed_surface_handle, int loop_index,
                                                  double chord_tolerance) const
{
    const KernelApi* api = api_with({"get_trimmed_surface_loop"});
    if (api == nullptr) {
        return {};
    }
    return query<TrimLoopPolygon>(
        "surface", "Error reading trim loop " + std::to_string(loop_index) + " of " + handle_text(trimmed_surface_handle) + ": ",
        [&] {
            // Room for 1024 points on the first try, which spares most short loops a second read.
            int count = 1024;
            int outer = 0;
            std::vector<double> uv;
            TrimLoopPolygon loop;
            // A buffer too small gets nothing but the count the loop needs: one more read holds it.
            loop.code = TOLVANE_TRIM_BUFFERS_TOO_SMALL;
            // The code is preset to "too small" so that the first pass is entered. For a loop of
            // 3000 points, pass one offers 1024 and gets 3000 back in count; pass two resizes uv
            // to 6000 numbers and reads it. Two passes at most keep a kernel that goes on refusing
            // from looping forever.
            for (int attempt = 0; attempt < 2 && loop.code == TOLVANE_TRIM_BUFFERS_TOO_SMALL; ++attempt) {
                // The resize may move the storage, so it has to come before uv.data() is taken for
                // the call.
                uv.resize(2 * static_cast<std::size_t>(count));
                // count plays two parts: its value is the room offered, and its address receives
                // the number of points the loop has.
                loop.code = api->get_trimmed_surface_loop(trimmed_surface_handle, loop_index, chord_tolerance,
                                                          uv.data(), count, &count, &outer);
            }
            // After a failure count may be a demand and not a number of points written, so uv is
            // converted only on code 0.
            if (loop.code == 0) {
                loop.uv = parameter_points(uv, count);
                loop.outer = outer != 0;
            }
            return loop;
        });
}

KernelCodeValue SafeTolvane::trimmed_surface_loop_curve_count(int trimmed_surface_handle, int loop_index) const
{
    const KernelApi* api = api_with({"get_trimmed_surface_loop_curve_count"});
    KernelCodeValue answer;
    if (api != nullptr) {
        answer.code = api->get_trimmed_surface_loop_curve_count(trimmed_surface_handle, loop_index, &answer.value);
    }
    return answer;
}

// Reads one trimming curve with the same two-pass scheme as trimmed_surface_loop, but with two
// limits, since points and knots can run out of room separately.
TrimLoopCurve SafeTolvane::trimmed_surface_loop_curve(int trimmed_surface_handle, int loop_index,
                                                      int curve_index) const
{
    const KernelApi* api = api_with({"get_trimmed_surface_loop_curve"});
    if (api == nullptr) {
        return {};
    }
    return query<TrimLoopCurve>(
        "surface", "Error reading curve " + std::to_string(curve_index) + " of trim loop " + std::to_string(loop_index) + ": ",
        [&] {
            // The first pass has room for 64 points and 96 knots. As a curve has points + degree +
            // 1 knots, 64 points fit up to degree 31.
            int max_points = 64;
            std::vector<double> knots;
            std::vector<double> uv;
            std::vector<double> weights;
            int degree = 0;
            int points = 0;
            int knot_count = 0;
            int backwards = 0;
            TrimLoopCurve read;
            read.code = TOLVANE_TRIM_BUFFERS_TOO_SMALL;
            // The kernel writes the counts it needs when the room is too small; a domain curve's
            // knots outnumber its points by its degree and one.
            for (int attempt = 0; attempt < 2 && read.code == TOLVANE_TRIM_BUFFERS_TOO_SMALL; ++attempt) {
                // A cubic of 200 points needs 204 knots: after the first pass the sizes become 232
                // knots, 400 uv numbers and 200 weights. The reported knot_count matters for high
                // degrees: 64 points of degree 63 need 128 knots, more than the 96 that max_points
                // + 32 gives.
                knots.resize(static_cast<std::size_t>(std::max(max_points + 32, knot_count)));
                uv.resize(2 * static_cast<std::size_t>(max_points));
                weights.resize(static_cast<std::size_t>(max_points));
                read.code = api->get_trimmed_surface_loop_curve(
                    trimmed_surface_handle, loop_index, curve_index, max_points, static_cast<int>(knots.size()),
                    &degree, knots.data(), uv.data(), weights.data(), &points, &knot_count, &backwards);
                // Taking the larger value keeps the room from shrinking when only the knots were
                // short; otherwise a curve with few points would get a smaller buffer on the
                // second pass.
                max_points = std::max(max_points, points);
            }
            if (read.code == 0) {
                read.curve.degree = degree;
                // The buffers are usually larger than the curve, so only the first knot_count
                // knots and the first points entries are copied; the rest is unused room that must
                // not reach the caller.
                read.curve.knots.assign(knots.begin(), knots.begin() + knot_count);
                read.curve.points = parameter_points(uv, points);
                read.curve.weights.assign(weights.begin(), weights.begin() + points);
                read.backwards = backwards != 0;
            }
            return read;
        });
}

MeasuredForm SafeTolvane::fit_trimmed_surface_loop_curve_in_space(int trimmed_surface_handle, int loop_index,
                                                                  int curve_index, double tolerance)
{
    // The fit works on the curve named by loop and curve index, so both indexes are repeated in
    // the failure text, while the number returned and the deviation travel through measured.
    return measured(api_with({"fit_trimmed_surface_loop_curve_in_space"}),
                    "Error fitting curve " + std::to_string(curve_index) + " of trim loop " + std::to_string(loop_index) +
                        " in space: ",
                    [&](const KernelApi& api, double* deviation) {
                        return api.fit_trimmed_surface_loop_curve_in_space(trimmed_surface_handle, loop_index,
                                                                          curve_index, tolerance, deviation);
                    });
}
