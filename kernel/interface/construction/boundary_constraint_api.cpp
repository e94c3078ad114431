// Boundary-constraint records sampled from a registered surface.

#include "construction/boundary_constraints.h"
#include "interface/registry.h"
#include "interface/tolvane.h"

using orn::geometry::Surface;
using orn_internal::fail;

// Returns the number of records written, or an error code when an argument is refused. All the
// checks come before the first write, so a refused call leaves the caller's array as it was.
TOLVANE_API int extract_surface_boundary_constraints(int surface_handle, int boundary, int num_samples,
                                                     torvex::BoundaryConstraint* constraints, int capacity,
                                                     int continuity_level)
{
    return orn_internal::runGuarded("Boundary constraint extraction error", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const auto found = g_surfaces.find(surface_handle);
        if (found == g_surfaces.end())
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid surface handle for constraint extraction");
        if (num_samples < 2)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Minimum 2 samples required for boundary constraint extraction");
        if (num_samples > orn::geometry::kMostBoundarySamples)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "At most 1000000 samples are taken along a boundary");
        if (constraints == nullptr || capacity <= 0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid output array for boundary constraints");
        if (continuity_level < 0 || continuity_level > 2)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Continuity level must be 0 (G0), 1 (G1), or 2 (G2)");
        const Surface* surface = found->second.get();
        // A handle can be present in the registry and still hold a null pointer, so finding the
        // entry is not enough to dereference it.
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Surface not found in registry");
        if (boundary < 0 || boundary > 4)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid boundary type. Use 0=U-min, 1=U-max, 2=V-min, 3=V-max, 4=All");
        const auto samples =
            orn::geometry::boundarySampleParameters(surface->getParameterDomain(), boundary, num_samples);
        // Samples past the capacity are dropped without an error: 10 samples with room for 6 write
        // and return 6. The capacity was checked to be positive above.
        const int count = std::min(static_cast<int>(samples.size()), capacity);
        for (int i = 0; i < count; ++i) {
            torvex::BoundaryConstraint& record = constraints[i];
            record.adjacent_surface_handle = surface_handle;
            // Spread evenly by record index: five records get 0, 0.25, 0.5, 0.75 and 1. A lone
            // record, as with a capacity of 1, takes 0, since the division would be 0 by 0.
            record.curve_parameter = count == 1 ? 0.0 : static_cast<double>(i) / (count - 1);
            // The record is filled in place in the caller's array, at the sample's pair of surface
            // parameters.
            orn::geometry::sampleBoundaryConstraint(*surface, samples[i].first, samples[i].second, continuity_level,
                                                    record);
        }
        return count;
    });
}
