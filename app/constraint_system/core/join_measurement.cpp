/*
 * Measures how well two surfaces join along a shared side, as gap, normal angle and curvature
 * jump, and judges a rewritten surface by it. A single measurement starts from a point on the
 * target and finds the nearest point on the neighbour's side. Sampling along the side folds such
 * measurements into their worst values. The final judgement adds how far the surface's own edges
 * moved, which needs side points taken before the change. Evaluation failures are thrown as
 * runtime_error, so callers must be ready to catch them.
 */
#include "constraint_system/core/join_measurement.h"

#include "binding/safe_tolvane.h"
#include "constraint_system/core/constraint_model.h"
#include "support/text_format.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace constraint_system {

namespace {

// The normal curvature across the side, measured with the given normal.
std::optional<double> across_curvature(const SurfaceDifferential& frame, int side, const Eigen::Vector3d& normal)
{
    // There is no value when the direction across the side cannot be determined; measure_join
    // turns that into an exception.
    const auto across = across_side_direction(frame, side);
    if (!across) {
        return std::nullopt;
    }
    return frame.second_form(*across, *across, normal);
}

ParameterDomain domain_or_throw(SafeTolvane& kernel, int surface_handle)
{
    const auto domain = surface_domain(kernel, surface_handle);
    if (!domain) {
        throw std::runtime_error("the kernel cannot evaluate surface " + std::to_string(surface_handle));
    }
    return *domain;
}

} // namespace

// Each maximum is taken on its own, so the result may combine the gap of one sample with the angle
// of another.
void JoinMeasure::take_worst(const JoinMeasure& other)
{
    gap = std::max(gap, other.gap);
    angle_degrees = std::max(angle_degrees, other.angle_degrees);
    curvature_difference = std::max(curvature_difference, other.curvature_difference);
}

// The levels build on each other: a join with a perfect angle still fails G1 when its gap is too
// wide. Limits are strict, so a value equal to its tolerance fails.
bool JoinMeasure::meets(ConstraintLevel level) const
{
    const bool g0 = gap < join_gap_tolerance;
    const bool g1 = g0 && angle_degrees < join_angle_tolerance_degrees;
    switch (level) {
    case ConstraintLevel::G0:
        return g0;
    case ConstraintLevel::G1:
        return g1;
    default:
        return g1 && curvature_difference < join_curvature_tolerance;
    }
}

std::string JoinMeasure::to_text() const
{
    return "gap " + text_format::format_real(gap) + ", normal angle " + text_format::format_real(angle_degrees) +
           "°, curvature jump " + text_format::format_real(curvature_difference);
}

JoinMeasure measure_join(SafeTolvane& kernel, const BoundaryMatch& match, const SurfaceUv& target_uv,
                         const SurfaceUv& neighbor_start)
{
    const DifferentialResult target = evaluate_differential(kernel, match.target_surface_handle, target_uv);
    if (!target.frame) {
        throw std::runtime_error("the kernel cannot evaluate the surfaces of the match");
    }
    const ParameterDomain domain = domain_or_throw(kernel, match.neighbor_surface_handle);
    // neighbor_start is where the search along the neighbour's side begins; the target point
    // itself stays fixed.
    const auto uv = nearest_on_side(kernel, match.neighbor_surface_handle, domain, match.neighbor_boundary_id,
                                    neighbor_start, target.frame->point);
    // When no nearest point is found, the empty result has no frame and therefore no normal, so
    // the check below throws before the frame is dereferenced.
    const DifferentialResult neighbor =
        uv ? evaluate_differential(kernel, match.neighbor_surface_handle, *uv) : DifferentialResult{};
    const auto target_normal = target.frame->normal();
    auto neighbor_normal = neighbor.frame ? neighbor.frame->normal() : std::nullopt;
    if (!target_normal || !neighbor_normal) {
        throw std::runtime_error("a tangent plane degenerates on the shared boundary");
    }
    // The two surfaces may be parametrised with opposite orientations, so the neighbour's normal
    // is turned to the target's side. Normals 170 degrees apart then measure as 10. This must
    // precede the curvature step, which measures against this normal.
    if (neighbor_normal->dot(*target_normal) < 0.0) {
        *neighbor_normal = -*neighbor_normal;
    }
    JoinMeasure measure;
    measure.gap = (target.frame->point - neighbor.frame->point).norm();
    // atan2 of sine and cosine stays accurate for nearly parallel normals, where acos of the dot
    // product loses digits. A cross product of length 0.01745 with a dot product of 0.99985 gives
    // about 1 degree.
    measure.angle_degrees = std::atan2(target_normal->cross(*neighbor_normal).norm(),
                                       target_normal->dot(*neighbor_normal)) * 180.0 / std::numbers::pi;
    const auto target_curvature = across_curvature(*target.frame, match.target_boundary_id, *target_normal);
    const auto neighbor_curvature = across_curvature(*neighbor.frame, match.neighbor_boundary_id, *neighbor_normal);
    if (!target_curvature || !neighbor_curvature) {
        throw std::runtime_error("a tangent plane degenerates on the shared boundary");
    }
    // The values are signed: 0.5 against -0.5 is a jump of 1, not 0.
    measure.curvature_difference = std::abs(*target_curvature - *neighbor_curvature);
    return measure;
}

JoinMeasure measure_join_along_side(SafeTolvane& kernel, const BoundaryMatch& match, int samples)
{
    const ParameterDomain target_domain = domain_or_throw(kernel, match.target_surface_handle);
    const ParameterDomain neighbor_domain = domain_or_throw(kernel, match.neighbor_surface_handle);
    JoinMeasure worst;
    for (int k = 0; k < samples; ++k) {
        // The samples include both ends of the side: five fall at 0, 0.25, 0.5, 0.75 and 1, while
        // a single one falls in the middle, which also avoids dividing by zero.
        const SurfaceUv uv = side_parameter(target_domain, match.target_boundary_id,
                                            samples > 1 ? k / static_cast<double>(samples - 1) : 0.5);
        const auto point = kernel.evaluate_surface_at_parameter(match.target_surface_handle, uv.u, uv.v);
        // Locates the target point on the one matched side, to give measure_join a starting
        // parameter near the answer.
        const auto start = point ? locate_on_sides(kernel, match.neighbor_surface_handle, neighbor_domain,
                                                   {match.neighbor_boundary_id}, *point)
                                 : std::nullopt;
        if (!start) {
            throw std::runtime_error("the kernel cannot evaluate the surfaces of the match");
        }
        worst.take_worst(measure_join(kernel, match, uv, start->first));
    }
    return worst;
}

// Points are ordered by side, then along it, so point k of a side has index side * samples + k.
// Two lists can be compared by index only if they were taken with the same sample count.
std::vector<Eigen::Vector3d> side_points(SafeTolvane& kernel, int surface_handle, int samples)
{
    const ParameterDomain domain = domain_or_throw(kernel, surface_handle);
    std::vector<Eigen::Vector3d> points;
    for (int side = 0; side < 4; ++side) {
        for (int k = 0; k < samples; ++k) {
            const SurfaceUv uv = side_parameter(domain, side, samples > 1 ? k / static_cast<double>(samples - 1) : 0.5);
            const auto point = kernel.evaluate_surface_at_parameter(surface_handle, uv.u, uv.v);
            if (!point) {
                throw std::runtime_error("the kernel cannot evaluate surface " + std::to_string(surface_handle));
            }
            points.push_back(*point);
        }
    }
    return points;
}

// sides_before has to come from side_points with judged_side_samples, taken before the net was
// written; otherwise the indices pair unrelated points.
JoinJudgement judge_written_join(SafeTolvane& kernel, int surface_handle, const std::vector<BoundaryMatch>& matches,
                                 ConstraintLevel level, const std::vector<Eigen::Vector3d>& sides_before)
{
    JoinJudgement judgement;
    const std::vector<Eigen::Vector3d> sides_after = side_points(kernel, surface_handle, judged_side_samples);
    for (std::size_t k = 0; k < sides_after.size() && k < sides_before.size(); ++k) {
        judgement.edge_movement = std::max(judgement.edge_movement, (sides_after[k] - sides_before[k]).norm());
    }
    for (const BoundaryMatch& match : matches) {
        judgement.worst.take_worst(measure_join_along_side(kernel, match, judged_side_samples));
    }
    // The order decides which miss is reported. An empty match list comes first because nothing
    // was measured, and edge movement comes before the level, with the join values added to its
    // message.
    if (matches.empty()) {
        judgement.miss = "The solved surface shares no boundary with its neighbours any more";
    } else if (!(judgement.edge_movement < join_gap_tolerance)) {
        judgement.miss = "The solved surface moved its edges by " + text_format::format_real(judgement.edge_movement) +
                         " (" + judgement.worst.to_text() + ")";
    } else if (!judgement.worst.meets(level)) {
        judgement.miss = "The solved surface does not meet " + std::string(member_name(level)) +
                         " along the shared boundary: " + judgement.worst.to_text();
    }
    return judgement;
}

} // namespace constraint_system
