#pragma once

#include "binding/surface_construction_results.h"
#include "dialogs/constrained_patches/boundary_constraint_widgets.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

class SafeTolvane;

// The kernel side of the constrained Coons patch: the four boundary constraints in the kernel's
// array layout, the one call that builds the patch, and the measurement of how well the patch
// meets what its boundaries asked for.
namespace constrained_coons {

// Boundary order everywhere: 0 bottom (v = 0), 1 top (v = 1), 2 left (u = 0), 3 right (u = 1).
constexpr int boundary_count = 4;

// The boundaries' requests in the kernel's array layout; a boundary index outside 0 to 3 is left out.
CoonsBoundaryConstraints collect_constraint_parameters(const std::vector<BoundaryConstraint>& constraints);

struct CoonsRequest {
    std::array<int, boundary_count> boundary_curves{};
    double tolerance = 1e-6;
    int continuity = 1;
    int subdivision_level = 4;
    CoonsBoundaryConstraints constraints;
};

// The new surface's handle, or the kernel's reason.
struct CoonsOutcome {
    int handle = 0;
    std::string error;
};

// Builds the patch, which meets its boundary requests itself. Never throws.
CoonsOutcome create_constrained_coons_patch(SafeTolvane& kernel, const CoonsRequest& request);

// How far the patch is from what one boundary asked for, from `samples` points along it: the
// largest angle between the patch's normal and the neighbour's at the nearest point of the
// neighbour (auto extraction), or between the cross-boundary derivative and the manual tangent
// (G1 and G2 without a neighbour). Angles in degrees; no value where nothing applies.
struct BoundaryMeasurement {
    int boundary_index = 0;
    int samples = 0;
    std::optional<double> max_normal_angle;
    std::optional<double> max_tangent_angle;
    // Largest distance from a boundary sample to the neighbour (auto extraction only).
    std::optional<double> max_gap;
};

// No value when the patch (or the neighbour) does not evaluate.
std::optional<BoundaryMeasurement> measure_boundary(SafeTolvane& kernel, int patch_handle,
                                                    const BoundaryConstraint& constraint, int samples = 20);

} // namespace constrained_coons
