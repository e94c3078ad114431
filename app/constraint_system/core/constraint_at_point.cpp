// The constraints at one boundary point, from the neighbour surface's true derivatives.
#include "constraint_system/core/constraint_extractor.h"

#include "binding/safe_tolvane.h"
#include "constraint_system/core/constraint_extractor_log.h"
#include "analysis/surface_differential.h"
#include "support/guarded.h"
#include "support/text_format.h"

#include <Eigen/Geometry>

#include <stdexcept>

namespace constraint_system {

namespace {

using text_format::format_fixed;

// Turns a missing frame into an exception carrying the kernel's error text, so the caller can use
// the result without testing it. It must run inside a guarded block, as it does in
// _compute_neighbor_frame, where the throw becomes a log entry and an empty result.
SurfaceDifferential evaluated_or_throw(SafeTolvane& kernel, int surface_handle, const SurfaceUv& uv)
{
    DifferentialResult evaluated = evaluate_differential(kernel, surface_handle, uv);
    if (!evaluated.frame) {
        throw std::runtime_error(evaluated.error);
    }
    return *evaluated.frame;
}

// Reverses the vector when it points against the reference, that is when their dot product is
// negative; its length and line stay the same. For example (0, 0, -2) against (0, 0, 1) gives -2
// and comes back as (0, 0, 2). A perpendicular pair gives 0 and leaves the vector as it was. The
// explicit Vector3d gives both branches of the conditional one type, since negation alone yields
// an Eigen expression.
Eigen::Vector3d oriented_like(const Eigen::Vector3d& vector, const Eigen::Vector3d& reference)
{
    return vector.dot(reference) < 0.0 ? Eigen::Vector3d(-vector) : vector;
}

} // namespace

// Works in four steps: find the point on the neighbour's side, evaluate the surface there, align
// signs with the target, then measure curvatures in the aligned directions. Each failed step
// throws inside the guard, so the caller sees one logged error and no value, and can skip just
// this sample.
std::optional<NeighborFrame> ConstraintExtractor::_compute_neighbor_frame(const BoundaryMatch& boundary_match,
                                                                          std::size_t sample_index) const
{
    return guarded::run_guarded<std::optional<NeighborFrame>>(
        [&]() -> std::optional<NeighborFrame> {
            if (tolvane == nullptr) {
                throw std::runtime_error("no kernel binding to evaluate the neighbor surface");
            }
            // One index addresses both lists, so both lengths are checked before either is read.
            // The target's own parameters are tested separately further down, because a match
            // without them can still produce a frame.
            if (sample_index >= boundary_match.neighbor_sample_parameters.size() ||
                sample_index >= boundary_match.sample_points.size()) {
                throw std::invalid_argument("the boundary match holds no surface parameters for sample " +
                                            std::to_string(sample_index));
            }
            const int neighbor = boundary_match.neighbor_surface_handle;
            const int neighbor_side = boundary_match.neighbor_boundary_id;
            const int target_side = boundary_match.target_boundary_id;
            const auto domain = surface_domain(*tolvane, neighbor);
            if (!domain) {
                throw std::runtime_error("surface " + std::to_string(neighbor) + " is not in the kernel");
            }
            // The stored neighbour parameters and the 3D sample point both go into the search, and
            // the frame is then evaluated at the parameters the search returns, not at the stored
            // ones.
            const Eigen::Vector3d point = boundary_match.sample_points[sample_index].to_array();
            const auto uv = nearest_on_side(*tolvane, neighbor, *domain, neighbor_side,
                                            boundary_match.neighbor_sample_parameters[sample_index], point);
            if (!uv) {
                throw std::runtime_error("the kernel cannot evaluate surface " + std::to_string(neighbor));
            }
            const SurfaceDifferential frame = evaluated_or_throw(*tolvane, neighbor, *uv);
            // Both values are optional and are dereferenced below, so this test has to come first.
            // Without a normal there is no curvature sign, and without an across direction there
            // is no second tangent.
            auto normal = frame.normal();
            auto across = across_side_direction(frame, neighbor_side);
            if (!normal || !across) {
                throw std::runtime_error("the tangent plane of surface " + std::to_string(neighbor) +
                                         " degenerates there");
            }
            // Unit length matters because the second form is quadratic in its direction: a tangent
            // twice as long would report four times the curvature.
            Eigen::Vector3d along = frame.along_side(neighbor_side).normalized();

            // Orient the neighbour's directions like the target's own derivatives and normal.
            const bool has_target = boundary_match.target_surface_handle > 0 &&
                                    sample_index < boundary_match.sample_parameters.size();
            // Without a positive target handle, or without target parameters for this sample, the
            // neighbour's own signs are kept. Once a target is present, a failure to evaluate it
            // throws and drops the whole frame; it does not fall back to the unaligned directions.
            if (has_target) {
                const SurfaceDifferential target = evaluated_or_throw(
                    *tolvane, boundary_match.target_surface_handle, boundary_match.sample_parameters[sample_index]);
                // Each surface is asked about its own side id, since the shared boundary can be a
                // different side on each of them. Only signs change here, so the tangent plane
                // remains the neighbour's.
                along = oriented_like(along, target.along_side(target_side));
                *across = oriented_like(*across, target.across_side(target_side));
                // A missing target normal is tolerated, unlike a missing neighbour normal: the
                // neighbour's normal then simply keeps its own sign.
                if (const auto target_normal = target.normal()) {
                    *normal = oriented_like(*normal, *target_normal);
                }
            }
            NeighborFrame result;
            // Has to follow the alignment. Reversing the normal negates a curvature, so 0.5 would
            // become -0.5, while reversing a tangent leaves its curvature alone but negates the
            // twist.
            const double along_curvature = frame.second_form(along, along, *normal);
            const double across_curvature = frame.second_form(*across, *across, *normal);
            // The target's side decides the naming, because the result is read in the target's
            // parameters. If u runs along that side, tangent_u and curvature_u take the along
            // values; otherwise they take the across values. Tangents and curvatures must be
            // swapped together, or a curvature would be paired with the wrong direction.
            const bool u_along = side_runs_along_u(target_side);
            result.tangent_u = Vector3D::from_vector(u_along ? along : *across);
            result.tangent_v = Vector3D::from_vector(u_along ? *across : along);
            result.normal = Vector3D::from_vector(*normal);
            result.curvature_u = u_along ? along_curvature : across_curvature;
            result.curvature_v = u_along ? across_curvature : along_curvature;
            // Needs no swap, since the second form is symmetric in its two directions.
            result.twist = frame.second_form(along, *across, *normal);
            return result;
        },
        [](const std::string& error) { extractor_log.error("Error computing neighbor tangents: " + error); },
        std::nullopt);
}

// This builder and the G2 one differ only in the level they pass on, so a change to shared
// behaviour belongs in constraint_at_point.
std::optional<G1G2Constraint> ConstraintExtractor::_extract_g1_constraint_at_point(const Point3D& sample_point,
                                                                                   double boundary_parameter,
                                                                                   const ExtractionParameters& params,
                                                                                   const NeighborFrame& frame) const
{
    return constraint_at_point(ConstraintLevel::G1, sample_point, boundary_parameter, params, frame);
}

std::optional<G1G2Constraint> ConstraintExtractor::_extract_g2_constraint_at_point(const Point3D& sample_point,
                                                                                   double boundary_parameter,
                                                                                   const ExtractionParameters& params,
                                                                                   const NeighborFrame& frame) const
{
    return constraint_at_point(ConstraintLevel::G2, sample_point, boundary_parameter, params, frame);
}

// Takes the position from the sample and the geometry from the frame. A failure in here is logged
// under the level's name and returns no value, which leaves the other level at the same sample
// unaffected.
std::optional<G1G2Constraint> ConstraintExtractor::constraint_at_point(ConstraintLevel level,
                                                                       const Point3D& sample_point,
                                                                       double boundary_parameter,
                                                                       const ExtractionParameters& params,
                                                                       const NeighborFrame& frame) const
{
    const bool g2 = level == ConstraintLevel::G2;
    return guarded::run_guarded<std::optional<G1G2Constraint>>(
        [&]() -> std::optional<G1G2Constraint> {
            const double weight = _compute_constraint_weight(boundary_parameter, params.constraint_weight_falloff);
            // G1 receives only the two tangents; G2 receives the same tangents plus both
            // curvatures and the twist.
            G1G2Constraint constraint =
                g2 ? create_g2_constraint(sample_point, frame.tangent_u, frame.tangent_v, frame.curvature_u,
                                          frame.curvature_v, frame.twist, weight)
                   : create_g1_constraint(sample_point, frame.tangent_u, frame.tangent_v, weight);
            // Neither creation call is given the normal or the boundary parameter, so both are
            // filled in afterwards, for either level.
            constraint.target_normal = frame.normal;
            constraint.boundary_parameter = boundary_parameter;
            // The test also spares the number formatting when debugging is off.
            if (debug_mode) {
                const std::string at = " constraint at parameter " + format_fixed(boundary_parameter, 3) + ": ";
                extractor_log.debug(g2 ? "G2" + at + "curvature_u=" + format_fixed(frame.curvature_u, 3) +
                                             ", curvature_v=" + format_fixed(frame.curvature_v, 3)
                                       : "G1" + at + "tangent_u=" + format_fixed(frame.tangent_u.x, 3) + "," +
                                             format_fixed(frame.tangent_u.y, 3) + "," +
                                             format_fixed(frame.tangent_u.z, 3));
            }
            return constraint;
        },
        [&](const std::string& error) {
            extractor_log.error(std::string(g2 ? "Error extracting G2 constraint: " : "Error extracting G1 constraint: ") +
                                error);
        },
        std::nullopt);
}

} // namespace constraint_system
