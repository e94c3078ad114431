// Exact refinements of a B-spline surface, each a new surface of the same shape (the kernel's
// degree elevation and knot insertion), and the description of one boundary that the continuity
// dialogs compare before and after them.
#include "binding/binding_support.h"
#include "binding/safe_tolvane.h"

using binding_support::joined;
using binding_support::kernel_reason;
using binding_support::query;

// Direction 0 elevates along u and any other value along v. The result is the handle of the new
// surface, or nothing when the function is missing, the kernel refuses or an error is raised.
std::optional<int> SafeTolvane::elevate_surface_degree(int surface_handle, int direction, int times)
{
    // The same test on direction is repeated at the call below. Both must change together, or the
    // function checked for would no longer be the one called.
    const char* function = direction == 0 ? "elevate_surface_u_degree" : "elevate_surface_v_degree";
    const KernelApi* api = api_with({function});
    if (api == nullptr) {
        debug_config::debug_error("surface", joined(function, " not available in Native kernel"));
        return std::nullopt;
    }
    return query<std::optional<int>>("surface", joined("Error elevating surface ", surface_handle, ": "),
                                     [&]() -> std::optional<int> {
                                         // Starting from 0 lets the handle test below catch a
                                         // kernel that reports success without writing a handle.
                                         int elevated = 0;
                                         const int code =
                                             direction == 0
                                                 ? api->elevate_surface_u_degree(surface_handle, times, &elevated)
                                                 : api->elevate_surface_v_degree(surface_handle, times, &elevated);
                                         // Both conditions are needed, because the code and the
                                         // handle arrive separately: code 0 with handle 0 is a
                                         // failure just as a nonzero code is.
                                         if (code != 0 || elevated <= 0) {
                                             debug_config::debug_error("surface", joined(function, " failed with code ",
                                                                                         code, kernel_reason(*api)));
                                             return std::nullopt;
                                         }
                                         return elevated;
                                     });
}

// Inserts the given knots in one direction and returns the new surface's handle. The direction
// goes to the kernel as it is, while elevate_surface_degree interprets it itself to pick a
// function.
std::optional<int> SafeTolvane::refine_surface_knots(int surface_handle, int direction,
                                                     const std::vector<double>& knots)
{
    const KernelApi* api = api_with({"refine_surface_knots"});
    if (api == nullptr) {
        debug_config::debug_error("surface", "refine_surface_knots not available in Native kernel");
        return std::nullopt;
    }
    return query<std::optional<int>>("surface", joined("Error refining surface ", surface_handle, ": "),
                                     [&]() -> std::optional<int> {
                                         // An empty list is not filtered out: the kernel is called
                                         // with a count of 0 and its answer decides.
                                         const int refined = api->refine_surface_knots(
                                             surface_handle, direction, knots.data(), static_cast<int>(knots.size()));
                                         // One number serves as both handle and error code. An
                                         // answer of 17 is the new surface, whereas 0 or -2 is a
                                         // failure and is logged as the code.
                                         if (refined <= 0) {
                                             debug_config::debug_error("surface",
                                                                       joined("refine_surface_knots failed with code ",
                                                                              refined, kernel_reason(*api)));
                                             return std::nullopt;
                                         }
                                         return refined;
                                     });
}

// The boundary number is passed on unchecked, so the kernel decides which values exist. Neither a
// missing function nor a refusal writes a message of its own here, unlike in the two refinements
// above, so the caller has to handle the empty answer.
std::optional<SurfaceBoundaryDescription> SafeTolvane::analyze_surface_boundary(int surface_handle, int boundary)
{
    const KernelApi* api = api_with({"analyze_surface_boundary_c"});
    if (api == nullptr) {
        return std::nullopt;
    }
    return query<std::optional<SurfaceBoundaryDescription>>(
        "surface", joined("Error analysing a boundary of surface ", surface_handle, ": "),
        [&]() -> std::optional<SurfaceBoundaryDescription> {
            // The kernel fills the four fields through their addresses. The description is
            // returned only on code 0, so one that was partly written before a refusal is dropped.
            SurfaceBoundaryDescription description;
            if (api->analyze_surface_boundary_c(surface_handle, boundary, &description.degree,
                                                &description.control_point_count, &description.parameter_start,
                                                &description.parameter_end) != 0) {
                return std::nullopt;
            }
            return description;
        });
}
