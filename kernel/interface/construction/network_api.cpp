// Surfaces through networks of registered curves: creation, their figures, checks and meeting points.

#include "construction/through_curve_network_surface.h"
#include "interface/construction/curve_family.h"
#include "curves/curve.h"
#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "interface/tolvane.h"

#include <cmath>
#include <memory>
#include <numeric>

using orn::geometry::Curve;
using orn::geometry::ThroughCurveNetworkSurface;
using orn_internal::fail;
using orn_internal::runGuarded;
using orn_internal::writeIfGiven;

namespace {

// Runs a body on the network surface under the handle, and reports any other handle as an invalid
// argument without calling the body. The body's return value becomes the result of the API call,
// so it must have the type that fail returns. Bodies that only read take the network as const; the
// tolerance update takes it as mutable.
template <typename Body>
int withNetwork(const char* operation, int handle, Body&& body)
{
    return runGuarded(operation, TOLVANE_ERROR_OPERATION_FAILED, [&] {
        auto* network = orn_internal::getSurfaceAs<ThroughCurveNetworkSurface>(handle);
        if (network == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Surface " + std::to_string(handle) + " is not a curve network surface");
        return body(*network);
    });
}

} // namespace

TOLVANE_API int create_through_curve_network_surface(int* u_curves, int u_count, int* v_curves, int v_count,
                                                     double tolerance)
{
    return runGuarded("create_through_curve_network_surface", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // At least two curves are needed each way. This also makes the empty tests below
        // unambiguous: a good copy of the curves is never empty.
        if (u_curves == nullptr || v_curves == nullptr || u_count < 2 || v_count < 2)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "A curve network needs arrays of at least 2 u and 2 v curve handles");
        // Written as !(tolerance > 0.0) so that NaN is refused too, as every comparison with NaN
        // is false. Infinity passes that half and is caught by isfinite.
        if (!(tolerance > 0.0) || !std::isfinite(tolerance))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Curve network tolerance must be a positive number");
        // The network is built from copies of the registered curves. An empty result stands for a
        // handle that could not be resolved, and the u curves are resolved first, so a bad u
        // handle ends the call before the v handles are read.
        auto u = orn_internal::copyRegisteredCurves(u_curves, u_count, "u curve");
        if (u.empty())
            return TOLVANE_ERROR_UNKNOWN_HANDLE;
        auto v = orn_internal::copyRegisteredCurves(v_curves, v_count, "v curve");
        if (v.empty())
            return TOLVANE_ERROR_UNKNOWN_HANDLE;
        auto network = std::make_shared<ThroughCurveNetworkSurface>(std::move(u), std::move(v), tolerance);
        // The surface is built first and judged afterwards, because the gap quoted in the message
        // is measured by the network itself. On failure the shared pointer frees it and nothing
        // has been stored.
        if (!network->isValid())
            return fail(TOLVANE_ERROR_OPERATION_FAILED, "The network's curves do not meet within the tolerance (largest gap " +
                                std::to_string(network->getMaxIntersectionError()) + ")");
        return orn_internal::storeSurface(std::move(network));
    });
}

TOLVANE_API int get_through_curve_network_properties(int surface_handle, int* u_count, int* v_count,
                                                     double* tolerance, double* max_error, double* average_error)
{
    return withNetwork("get_through_curve_network_properties", surface_handle,
                       [&](const ThroughCurveNetworkSurface& network) {
                           // Each output is optional. The tolerance is the network's present one,
                           // so it follows update_through_curve_network_tolerance, while the two
                           // errors are the largest and the average gap the network reports.
                           writeIfGiven(u_count, network.getUCurveCount());
                           writeIfGiven(v_count, network.getVCurveCount());
                           writeIfGiven(tolerance, network.getIntersectionTolerance());
                           writeIfGiven(max_error, network.getMaxIntersectionError());
                           writeIfGiven(average_error, network.getAverageIntersectionError());
                           return 0;
                       });
}

TOLVANE_API int get_through_curve_network_curves(int surface_handle, int* u_handles, int* v_handles, int u_capacity,
                                                 int v_capacity)
{
    return withNetwork("get_through_curve_network_curves", surface_handle,
                       [&](const ThroughCurveNetworkSurface& network) {
                           // Each slot receives -1 in place of a handle, up to the smaller of
                           // curve count and capacity. A null array or a capacity below 1 skips
                           // that direction.
                           if (u_handles != nullptr && u_capacity >= 1)
                               std::fill_n(u_handles, std::min(network.getUCurveCount(), u_capacity), -1);
                           if (v_handles != nullptr && v_capacity >= 1)
                               std::fill_n(v_handles, std::min(network.getVCurveCount(), v_capacity), -1);
                           // The total does not depend on the capacities: 3 u and 4 v curves
                           // return 7 even if only 2 slots of each array were filled. Calling with
                           // null arrays is thus a way to ask for the number.
                           return network.getUCurveCount() + network.getVCurveCount();
                       });
}

TOLVANE_API int validate_through_curve_network(int surface_handle, char* buffer, int buffer_size)
{
    return withNetwork("validate_through_curve_network", surface_handle,
                       [&](const ThroughCurveNetworkSurface& network) {
                           const std::vector<std::string> problems = network.getValidationErrors();
                           std::string text;
                           // The separator goes in front of each problem after the first, so the
                           // text neither starts nor ends with one.
                           for (const std::string& problem : problems)
                               text += (text.empty() ? "" : "; ") + problem;
                           if (buffer != nullptr && buffer_size >= 1)
                               orn_internal::copyTextToBuffer(text, buffer, buffer_size);
                           // The result is the number of problems, 0 for none, and is the same
                           // whether or not a buffer was given.
                           return static_cast<int>(problems.size());
                       });
}

TOLVANE_API int get_through_curve_network_intersections(int surface_handle, double* points, int capacity)
{
    return withNetwork("get_through_curve_network_intersections", surface_handle,
                       [&](const ThroughCurveNetworkSurface& network) {
                           // Capacity counts points, not doubles: the array needs 3 * capacity
                           // entries. It must be positive even when points is null, because it
                           // also limits the count.
                           if (capacity <= 0)
                               return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Meeting point capacity must be positive");
                           int count = 0;
                           for (const auto& row : network.getIntersectionPoints()) {
                               for (const auto& p : row) {
                                   // Stops before writing past the array. With 12 meeting points
                                   // and a capacity of 5, five points fill 15 doubles and 5 is
                                   // returned, so a result equal to the capacity may mean that
                                   // more points remain.
                                   if (count == capacity)
                                       return count;
                                   if (points != nullptr)
                                       orn_internal::pointToArray(p, points + 3 * count);
                                   ++count;
                               }
                           }
                           return count;
                       });
}

TOLVANE_API int update_through_curve_network_tolerance(int surface_handle, double tolerance)
{
    return runGuarded("update_through_curve_network_tolerance", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // Tested before the handle is looked up, so a bad tolerance is reported first even when
        // the handle is wrong as well.
        if (!(tolerance > 0.0) || !std::isfinite(tolerance))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Curve network tolerance must be a positive number");
        return withNetwork("update_through_curve_network_tolerance", surface_handle,
                           [&](ThroughCurveNetworkSurface& network) {
                               network.setIntersectionTolerance(tolerance);
                               return 0;
                           });
    });
}
