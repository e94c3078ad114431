#pragma once

#include "analysis/surface_differential.h"
#include "support/constraint_types.h"

#include <Eigen/Core>

#include <string>
#include <vector>

class SafeTolvane;

// How two surfaces meet along a matched boundary, measured on the surfaces as the kernel holds
// them: the gap, the angle between the normals and the jump of the normal curvature across the
// boundary. Also the points along every side of a surface, to tell whether an edit moved an edge.
namespace constraint_system {

// The tolerances a join is judged by: position gap, normal angle in degrees, curvature jump.
constexpr double join_gap_tolerance = 0.001;
constexpr double join_angle_tolerance_degrees = 1.0;
constexpr double join_curvature_tolerance = 0.01;
// Samples along a side when a written result is judged.
constexpr int judged_side_samples = 121;

struct JoinMeasure {
    double gap = 0.0;
    double angle_degrees = 0.0;
    double curvature_difference = 0.0;

    void take_worst(const JoinMeasure& other);
    // Whether the join holds at the level, to the tolerances above.
    bool meets(ConstraintLevel level) const;
    std::string to_text() const;
};

// Both surfaces of a match at one (u, v) of the target: the neighbour at the point of its side
// nearest to the target's point, searched from `neighbor_start`. Throws when a surface cannot be
// evaluated or a tangent plane degenerates there.
JoinMeasure measure_join(SafeTolvane& kernel, const BoundaryMatch& match, const SurfaceUv& target_uv,
                         const SurfaceUv& neighbor_start);

// The worst of the join at `samples` evenly spaced points along the target's whole side, each
// neighbour point found afresh along the neighbour's side.
JoinMeasure measure_join_along_side(SafeTolvane& kernel, const BoundaryMatch& match, int samples);

// The points at `samples` evenly spaced parameters along each of the four sides, side after side.
// Throws when the kernel cannot evaluate the surface.
std::vector<Eigen::Vector3d> side_points(SafeTolvane& kernel, int surface_handle, int samples);

// A written surface judged against the points of its sides before the edit: the worst join along
// every matched side (judged_side_samples each), how far its sides moved, and, when the join does
// not hold at the level or a side moved by join_gap_tolerance or more, the measured figures.
struct JoinJudgement {
    JoinMeasure worst;
    double edge_movement = 0.0;
    std::string miss;
};
JoinJudgement judge_written_join(SafeTolvane& kernel, int surface_handle, const std::vector<BoundaryMatch>& matches,
                                 ConstraintLevel level, const std::vector<Eigen::Vector3d>& sides_before);

} // namespace constraint_system
