// Coons and curve-network patches, curves projected onto surfaces, the intersection pair check
// and the measures of points against a stored surface.
#include "binding/binding_support.h"
#include "binding/safe_tolvane.h"

#include <algorithm>
#include <cmath>

using binding_support::handle_text;
using binding_support::joined;
using binding_support::query;

namespace {

// Points measured per kernel call; the caller's stop is asked between calls.
constexpr std::size_t points_per_call = 256;

// The kernel projects at most this many samples of each curve onto each surface.
constexpr int preview_samples_per_pair = 20;

} // namespace

// Gives the kernel's answer back unchanged as the new surface's handle. Without the kernel
// function the result is 0, the same value handed to query as its last argument, so callers have
// one value to test for failure.
int SafeTolvane::create_through_curve_network_surface(const std::vector<int>& u_curves,
                                                      const std::vector<int>& v_curves, double tolerance)
{
    const KernelApi* api = api_with({"create_through_curve_network_surface"});
    if (api == nullptr) {
        return 0;
    }
    return query<int>(
        "surface", "Error creating a surface through a curve network: ",
        [&] {
            // The call gets local copies, so whatever the kernel does with these arrays, the
            // caller's lists stay as they were.
            std::vector<int> u = u_curves;
            std::vector<int> v = v_curves;
            return api->create_through_curve_network_surface(u.data(), static_cast<int>(u.size()), v.data(),
                                                             static_cast<int>(v.size()), tolerance);
        },
        0);
}

// Projects one curve through a kernel call that takes arrays of curves, then gathers the two kinds
// of result into one list. A refusal by the kernel comes back as text in the error field, so
// callers must look at success before they use the curves.
CurveProjection SafeTolvane::project_curve_onto_surfaces(int curve, const std::vector<int>& surfaces,
                                                         const CurveProjectionSettings& settings)
{
    const KernelApi* api = api_with({"project_geometry_unified"});
    if (api == nullptr) {
        return {};
    }
    return query<CurveProjection>("curve", "Error projecting curve " + handle_text(curve) + ": ", [&] {
        // The kernel writes at most one curve per curve-surface pair into each array.
        const std::size_t room = surfaces.size();
        // A single curve goes in as an array of length one: the address of this local and a count
        // of 1.
        int source = curve;
        std::vector<int> targets = surfaces;
        std::vector<int> on_surface(room, 0);
        std::vector<int> spatial(room, 0);
        int on_surface_count = 0;
        int spatial_count = 0;
        std::array<char, 512> message{};
        const int made = api->project_geometry_unified(
            &source, 1, targets.data(), static_cast<int>(targets.size()), settings.projection_direction.c_str(),
            settings.custom_direction.x(), settings.custom_direction.y(), settings.custom_direction.z(),
            settings.result_type.c_str(), settings.fitting_method.c_str(), settings.tolerance,
            settings.tangent_continuity ? 1 : 0, 0, settings.multiple_hits_policy.c_str(), 0, on_surface.data(),
            &on_surface_count, spatial.data(), &spatial_count, message.data(), static_cast<int>(message.size()));
        CurveProjection projection;
        // Only 1 means success for this call. On anything else the counts and arrays are ignored
        // and the message buffer becomes the error.
        if (made != 1) {
            projection.error = message.data();
            return projection;
        }
        // Keeps a reported count inside the array before it is added to an iterator. With 3
        // surfaces a count of 5 becomes 3 and a count of -1 becomes 0, so the ranges below never
        // leave the vectors.
        const auto within = [room](int count) {
            return static_cast<std::ptrdiff_t>(std::clamp(count, 0, static_cast<int>(room)));
        };
        projection.success = true;
        // Curves on the surfaces come first and the spatial ones follow. The joined list keeps no
        // mark of where one kind ends and the other begins.
        projection.curves.assign(on_surface.begin(), on_surface.begin() + within(on_surface_count));
        projection.curves.insert(projection.curves.end(), spatial.begin(), spatial.begin() + within(spatial_count));
        return projection;
    });
}

// No value means the preview could not be made; a matrix with no rows means the kernel ran and
// projected nothing. Callers can tell the two apart.
std::optional<PointRows> SafeTolvane::projection_preview_points(const std::vector<int>& curves,
                                                                const std::vector<int>& surfaces,
                                                                const CurveProjectionSettings& settings) const
{
    const KernelApi* api = api_with({"generate_projection_preview"});
    if (api == nullptr) {
        return std::nullopt;
    }
    return query<std::optional<PointRows>>(
        "curve", "Error previewing the projection: ", [&]() -> std::optional<PointRows> {
            // The arrays hold every sample the kernel can project, so none is cut.
            const int room = preview_samples_per_pair * static_cast<int>(curves.size() * surfaces.size());
            // Copied for the same reason as in the network surface: the kernel call works on
            // arrays of its own.
            std::vector<int> sources = curves;
            std::vector<int> targets = surfaces;
            // For 2 curves and 3 surfaces the room is 20 * 6 = 120 samples. y and z take their
            // size from x, so x has to stay first in this declaration.
            std::vector<double> x(static_cast<std::size_t>(room)), y(x.size()), z(x.size());
            int count = 0;
            if (api->generate_projection_preview(sources.data(), static_cast<int>(sources.size()), targets.data(),
                                                 static_cast<int>(targets.size()),
                                                 settings.projection_direction.c_str(), settings.custom_direction.x(),
                                                 settings.custom_direction.y(), settings.custom_direction.z(),
                                                 preview_samples_per_pair, x.data(), y.data(), z.data(), &count,
                                                 room) != 1) {
                return std::nullopt;
            }
            // The count is held between 0 and the room, so the loop below reads only elements that
            // exist. The kernel answers in three separate arrays, and each sample becomes one row
            // of x, y, z.
            PointRows points(std::clamp(count, 0, room), 3);
            for (Eigen::Index k = 0; k < points.rows(); ++k) {
                const auto at = static_cast<std::size_t>(k);
                points.row(k) << x[at], y[at], z[at];
            }
            return points;
        });
}

// Hands on the kernel's code together with the value it wrote, without judging either. No code is
// treated as a failure here, so the caller has to interpret it.
KernelCodeMeasure SafeTolvane::validate_surface_intersection_pair(int surface1_handle, int surface2_handle) const
{
    const KernelApi* api = api_with({"validate_surface_intersection_pair"});
    if (api == nullptr) {
        return {};
    }
    return query<KernelCodeMeasure>(
        "surface", joined("Error checking surfaces ", surface1_handle, " and ", surface2_handle, " for intersection: "),
        [&] {
            KernelCodeMeasure answer;
            answer.code = api->validate_surface_intersection_pair(surface1_handle, surface2_handle, &answer.value);
            return answer;
        });
}

// The kernel call takes no surface handle: it only fills in four figures. Here 0 means success,
// unlike the projection calls above, which answer 1.
std::optional<IntersectionStats> SafeTolvane::intersection_computation_stats() const
{
    const KernelApi* api = api_with({"get_intersection_computation_stats"});
    if (api == nullptr) {
        return std::nullopt;
    }
    return query<std::optional<IntersectionStats>>(
        "surface", "Error reading the intersection statistics: ", [&]() -> std::optional<IntersectionStats> {
            IntersectionStats stats;
            if (api->get_intersection_computation_stats(&stats.total_points, &stats.computation_time_ms,
                                                        &stats.tolerance_achieved, &stats.fitting_error) != 0) {
                return std::nullopt;
            }
            return stats;
        });
}

// Brings its own ": " so that it can be appended straight to a message; with no kernel error the
// message simply ends where it did.
std::string SafeTolvane::last_kernel_reason() const
{
    const std::string reason = last_kernel_error();
    return reason.empty() ? std::string() : ": " + reason;
}

// Measures the points in batches and folds each batch into running totals, so memory for the flat
// arrays stays small and the caller can stop between kernel calls. A stop and a kernel failure
// both give no value, and the totals gathered so far are dropped. An empty list makes no kernel
// call and succeeds with an rms of 0.
std::optional<PointDistances> SafeTolvane::measure_point_distances(int surface_handle, const PointList& points,
                                                                   double within_distance,
                                                                   const std::function<bool()>& stop) const
{
    const KernelApi* api = api_with({"closest_points_on_surface"});
    if (api == nullptr) {
        return std::nullopt;
    }
    return query<std::optional<PointDistances>>(
        "surface", "Error measuring points against surface " + handle_text(surface_handle) + ": ",
        [&]() -> std::optional<PointDistances> {
            PointDistances result;
            double sum_of_squares = 0.0;
            std::vector<double> coordinates;
            std::vector<double> distances;
            for (std::size_t first = 0; first < points.size(); first += points_per_call) {
                // Asked before the first batch as well, so a stop that is already set costs no
                // kernel call. An empty function object is tested first, because calling one would
                // throw.
                if (stop && stop()) {
                    return std::nullopt;
                }
                // The last batch may be short: 600 points are measured as 256, 256 and 88.
                const std::size_t count = std::min(points_per_call, points.size() - first);
                coordinates.clear();
                for (std::size_t i = first; i < first + count; ++i) {
                    coordinates.insert(coordinates.end(), {points[i].x(), points[i].y(), points[i].z()});
                }
                // Resized for every batch, so after a short last batch the loop below does not
                // count leftover distances from the one before.
                distances.assign(count, 0.0);
                // Two outputs are passed as null because only the distances are used. One failed
                // batch ends the whole measure, since totals over part of the points would
                // mislead.
                if (api->closest_points_on_surface(surface_handle, coordinates.data(), static_cast<int>(count),
                                                   nullptr, nullptr, distances.data()) != 1) {
                    return std::nullopt;
                }
                for (const double distance : distances) {
                    result.max_distance = std::max(result.max_distance, distance);
                    sum_of_squares += distance * distance;
                    ++result.measured;
                    // A point exactly at the limit counts as within.
                    result.within += distance <= within_distance ? 1 : 0;
                }
            }
            // Distances 3 and 4 give sqrt((9 + 16) / 2), about 3.54. The test for an empty list
            // avoids 0 / 0, which would be NaN.
            result.rms_distance = points.empty() ? 0.0 : std::sqrt(sum_of_squares / double(points.size()));
            return result;
        });
}

// Takes u and v as fractions of the parameter domain, 0 at its start and 1 at its end, and gives
// the point and the derivatives with respect to those fractions. The fractions are not clamped
// here.
std::optional<SurfaceFractionFrame> SafeTolvane::surface_frame_at_fraction(int surface_handle, double u,
                                                                           double v) const
{
    const KernelApi* api =
        api_with({"get_surface_parameter_domain", "get_surface_first_derivatives", "evaluate_surface_at_parameter"});
    if (api == nullptr) {
        return std::nullopt;
    }
    return query<std::optional<SurfaceFractionFrame>>(
        "surface", "Error evaluating surface " + handle_text(surface_handle) + ": ",
        [&]() -> std::optional<SurfaceFractionFrame> {
            ParameterRanges domain;
            if (api->get_surface_parameter_domain(surface_handle, &domain.u_min, &domain.u_max, &domain.v_min,
                                                  &domain.v_max) != 0) {
                return std::nullopt;
            }
            const double u_span = domain.u_max - domain.u_min;
            const double v_span = domain.v_max - domain.v_min;
            // On a domain from 2 to 6, u = 0.25 lands at 2 + 0.25 * 4 = 3.
            const double pu = domain.u_min + u * u_span;
            const double pv = domain.v_min + v * v_span;
            SurfaceFractionFrame frame;
            if (api->get_surface_first_derivatives(surface_handle, pu, pv, &frame.du.x(), &frame.du.y(),
                                                   &frame.du.z(), &frame.dv.x(), &frame.dv.y(),
                                                   &frame.dv.z()) != 0) {
                return std::nullopt;
            }
            const HostPoint3D p = api->evaluate_surface_at_parameter(surface_handle, pu, pv);
            frame.point = {p.x, p.y, p.z};
            // The kernel differentiates by its own parameter, so the chain rule asks for a factor
            // of the span: on a domain 4 wide, du by fraction is four times the kernel's du. The
            // scaling must follow the derivative read that fills these vectors.
            frame.du *= u_span;
            frame.dv *= v_span;
            return frame;
        });
}
