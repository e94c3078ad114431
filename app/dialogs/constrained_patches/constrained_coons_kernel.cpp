/*
 * Packs the boundaries' requests into flat arrays, passes them with the four curves to the kernel
 * to build a patch, and samples a stored patch along one edge to see how far it is from a request.
 * The steps are separate calls that keep nothing between them; what ties them together is the
 * boundary number, which fixes both the place in the arrays and the edge that is sampled. Failures
 * come back as values: an outcome with a handle of 0 or less and a text, or an empty measurement.
 */
#include "dialogs/constrained_patches/constrained_coons_kernel.h"

#include "binding/safe_tolvane.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace constrained_coons {

CoonsBoundaryConstraints collect_constraint_parameters(const std::vector<BoundaryConstraint>& constraints)
{
    CoonsBoundaryConstraints set;
    for (const BoundaryConstraint& constraint : constraints) {
        const int i = constraint.boundary_index;
        if (i < 0 || i >= boundary_count) {
            continue;
        }
        const int auto_extract = constraint.auto_extract ? 1 : 0;
        // A G2 request fills this part and the curvature part below, while G0 writes nothing at
        // all. When two constraints name the same boundary, the later one overwrites what it
        // fills.
        if (constraint.continuity >= 1 && constraint.g1_tangent) {
            set.has_g1 = true;
            // Three numbers per boundary: the tangent of boundary 2 goes to places 6 to 8.
            std::copy_n(constraint.g1_tangent->data(), 3, set.g1_tangent_vectors.begin() + 3 * i);
            set.g1_constraint_weights[i] = constraint.strength;
            set.g1_auto_extract[i] = auto_extract;
            set.g1_neighbor_handles[i] = constraint.neighbor_handle;
        }
        if (constraint.continuity == 2 && constraint.g2_curvature) {
            const CurvatureData& curvature = *constraint.g2_curvature;
            set.has_g2 = true;
            set.g2_curvature_values[2 * i] = curvature.k1;
            set.g2_curvature_values[2 * i + 1] = curvature.k2;
            // Six numbers per boundary, the two directions one after the other: for boundary 2 the
            // first takes places 12 to 14 and the second 15 to 17, while its curvatures sit at 4
            // and 5.
            std::copy_n(curvature.direction1.data(), 3, set.g2_curvature_directions.begin() + 6 * i);
            std::copy_n(curvature.direction2.data(), 3, set.g2_curvature_directions.begin() + 6 * i + 3);
            set.g2_constraint_weights[i] = constraint.strength;
            set.g2_auto_extract[i] = auto_extract;
            set.g2_neighbor_handles[i] = constraint.neighbor_handle;
        }
    }
    return set;
}

CoonsOutcome create_constrained_coons_patch(SafeTolvane& kernel, const CoonsRequest& request)
{
    if (!kernel.library() || !kernel.library()->has("create_coons_patch_surface_with_constraints")) {
        return {0, "the geometry kernel offers no constrained Coons patch"};
    }
    const int handle = kernel.create_coons_patch_surface_with_constraints(
        request.boundary_curves, request.tolerance, request.continuity, request.subdivision_level,
        request.constraints);
    // Zero counts as a failure like the negative codes. The code stays in the outcome, and an
    // empty kernel text is replaced, so a failed outcome comes with words to show.
    if (handle <= 0) {
        const std::string text = kernel.last_kernel_error();
        return {handle, text.empty() ? "the kernel gave no reason (code " + std::to_string(handle) + ")" : text};
    }
    // The stored patch itself meets the boundary requests (the kernel blends the requested
    // cross-boundary derivatives into it), so it is the surface the user asked for.
    return {handle, {}};
}

namespace {

// Treats the vectors as lines without a sense: the absolute value makes (1, 0, 0) and (-1, 0, 0)
// agree at 0 degrees, and the result lies between 0 and 90. The clamp is needed because rounding
// can push the cosine just above 1, where acos gives NaN.
double angle_between_lines(const Eigen::Vector3d& a, const Eigen::Vector3d& b)
{
    const double cosine = std::clamp(std::abs(a.normalized().dot(b.normalized())), 0.0, 1.0);
    return std::acos(cosine) * 180.0 / std::numbers::pi;
}

} // namespace

std::optional<BoundaryMeasurement> measure_boundary(SafeTolvane& kernel, int patch_handle,
                                                    const BoundaryConstraint& constraint, int samples)
{
    const auto domain = kernel.get_surface_parameter_domain(patch_handle);
    // Two samples are the least that work, since the step below divides by `samples - 1`.
    if (!domain || samples < 2) {
        return std::nullopt;
    }
    const int boundary = constraint.boundary_index;
    // Bottom and top run along u at a fixed v, left and right along v at a fixed u.
    const bool along_u = boundary <= 1;
    const double fixed = boundary == 0   ? domain->v_min
                         : boundary == 1 ? domain->v_max
                         : boundary == 2 ? domain->u_min
                                         : domain->u_max;
    // At most one of the two comparisons applies, as they need opposite values of auto_extract. A
    // tangent of almost no length has no direction to compare with and is left out.
    const bool with_neighbour = constraint.auto_extract && constraint.neighbor_handle >= 0;
    const bool with_tangent = !constraint.auto_extract && constraint.continuity >= 1 && constraint.g1_tangent &&
                              constraint.g1_tangent->norm() > 1e-12;

    BoundaryMeasurement measurement;
    measurement.boundary_index = boundary;
    measurement.samples = samples;
    for (int k = 0; k < samples; ++k) {
        // Runs from 0 to 1 with both corners included: 5 samples lie at 0, 0.25, 0.5, 0.75 and 1.
        const double s = double(k) / (samples - 1);
        const double u = along_u ? domain->u_min + s * (domain->u_max - domain->u_min) : fixed;
        const double v = along_u ? fixed : domain->v_min + s * (domain->v_max - domain->v_min);
        const auto point = kernel.evaluate_surface_at_parameter(patch_handle, u, v);
        const auto derivatives = kernel.get_surface_first_derivatives(patch_handle, u, v);
        // One sample that does not evaluate voids the whole measurement, because a maximum over
        // the remaining points could look better than the patch is.
        if (!point || !derivatives) {
            return std::nullopt;
        }
        if (with_neighbour) {
            const auto foot = kernel.nearest_surface_point(constraint.neighbor_handle, *point);
            if (!foot) {
                return std::nullopt;
            }
            const double angle = angle_between_lines(derivatives->su.cross(derivatives->sv), foot->normal);
            // The first sample gives the optional its value, so a result of 0 means measured and
            // in agreement, while no value means not compared.
            measurement.max_normal_angle = std::max(measurement.max_normal_angle.value_or(0.0), angle);
            measurement.max_gap = std::max(measurement.max_gap.value_or(0.0), foot->distance);
        }
        if (with_tangent) {
            // The derivative that leaves the edge: by v on the bottom and top, by u on the left
            // and right.
            const Eigen::Vector3d& across = along_u ? derivatives->sv : derivatives->su;
            const double angle = angle_between_lines(across, *constraint.g1_tangent);
            measurement.max_tangent_angle = std::max(measurement.max_tangent_angle.value_or(0.0), angle);
        }
    }
    return measurement;
}

} // namespace constrained_coons
