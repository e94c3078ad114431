// What the surface-cutting dialogs ask of the kernel beyond its snip and trim calls: splitting a
// surface along an iso line (the pieces judged by the kernel's answer alone), the kernel's reason
// for a failed cut, and how far a point lies from a surface, to measure an approximate cut.
#include "binding/binding_support.h"
#include "binding/safe_tolvane.h"

#include <cmath>

using binding_support::joined;
using binding_support::last_error;

SurfaceSplitResult SafeTolvane::split_surface_at(int surface_handle, bool along_u, double parameter)
{
    SurfaceSplitResult result;
    const char* function = along_u ? "split_surface_at_u" : "split_surface_at_v";
    // The ends of the range would leave an empty piece; the kernel refuses them as well.
    if (!std::isfinite(parameter) || parameter <= 0.0 || parameter >= 1.0) {
        result.error = "the split parameter must lie strictly between 0 and 1";
        return result;
    }
    const KernelApi* api = api_with({function});
    if (api == nullptr) {
        result.error = joined(function, " is not available in this kernel");
        return result;
    }
    return binding_support::query<SurfaceSplitResult>(
        "surface", joined("Error splitting surface ", surface_handle, ": "),
        [&] {
            int first = 0;
            int second = 0;
            const int code = along_u ? api->split_surface_at_u(surface_handle, parameter, &first, &second)
                                     : api->split_surface_at_v(surface_handle, parameter, &first, &second);
            if (code != 2 || first <= 0 || second <= 0) {
                const std::string reason = last_error(*api);
                result.error = joined(function, " failed with code ", code, reason.empty() ? "" : ": ", reason);
                debug_config::debug_error("surface", result.error);
                return result;
            }
            result.pieces = {first, second};
            result.success = true;
            return result;
        },
        binding_support::failure_of<SurfaceSplitResult>("the kernel failed while splitting the surface"));
}

std::string SafeTolvane::last_kernel_error() const
{
    const KernelApi* api = api_with({"get_last_error"});
    return api == nullptr ? std::string() : last_error(*api);
}

std::optional<double> SafeTolvane::distance_to_surface(int surface_handle, const Eigen::Vector3d& point) const
{
    const auto foot = nearest_surface_point(surface_handle, point);
    return foot ? std::optional<double>(foot->distance) : std::nullopt;
}
