#pragma once

#include "support/constraint_types.h"

#include <optional>
#include <string>
#include <vector>

class SafeTolvane;

// Turns boundary matches into the G1 (tangent) and G2 (curvature) targets the solver enforces on
// the target surface. At each chosen sample of a match the neighbour surface is evaluated, through
// the binding, at the point of its boundary nearest to the sample: its tangents along and across
// the boundary, its normal, its normal curvatures along and across the boundary and its twist come
// from its true first and second derivatives. Targets are expressed in the target surface's own
// parameter directions (for a side with v fixed, u runs along the boundary and v across it) and
// oriented like the target's own derivatives and normal. The joined list is post-processed once.
// Runs on the caller's thread and never throws.
namespace constraint_system {

// The neighbour's geometry at one boundary point, in the target's directions.
struct NeighborFrame {
    Vector3D tangent_u{0.0, 0.0, 0.0};
    Vector3D tangent_v{0.0, 0.0, 0.0};
    Vector3D normal{0.0, 0.0, 0.0};
    double curvature_u = 0.0;
    double curvature_v = 0.0;
    double twist = 0.0;
};

class ConstraintExtractor {
public:
    explicit ConstraintExtractor(SafeTolvane* tolvane = nullptr) : tolvane(tolvane) {}

    // Not owned; the surfaces of the matches are evaluated through it.
    SafeTolvane* tolvane = nullptr;
    bool debug_mode = false;

    std::vector<G1G2Constraint> extract_constraints(const std::vector<BoundaryMatch>& boundary_matches,
                                                    ConstraintLevel target_level,
                                                    const ExtractionParameters& params) const;
    std::vector<G1G2Constraint> _extract_constraints_for_match(const BoundaryMatch& boundary_match,
                                                               ConstraintLevel target_level,
                                                               const ExtractionParameters& params) const;
    // The smaller of the match's sample count and num_samples, spread evenly over its samples.
    std::vector<Point3D> _generate_constraint_sample_points(const BoundaryMatch& boundary_match, int num_samples,
                                                            bool adaptive_sampling) const;
    // The places among the match's samples that the choice above takes; empty (logged) on failure.
    std::vector<std::size_t> _constraint_sample_indices(const BoundaryMatch& boundary_match, int num_samples) const;

    // The neighbour's frame at the match's sample `sample_index`; no value (logged) when the
    // kernel cannot evaluate either surface there.
    std::optional<NeighborFrame> _compute_neighbor_frame(const BoundaryMatch& boundary_match,
                                                         std::size_t sample_index) const;
    std::optional<G1G2Constraint> _extract_g1_constraint_at_point(const Point3D& sample_point,
                                                                  double boundary_parameter,
                                                                  const ExtractionParameters& params,
                                                                  const NeighborFrame& frame) const;
    std::optional<G1G2Constraint> _extract_g2_constraint_at_point(const Point3D& sample_point,
                                                                  double boundary_parameter,
                                                                  const ExtractionParameters& params,
                                                                  const NeighborFrame& frame) const;
    // The falloff limited to 0.1 to 1.0, whatever the parameter.
    double _compute_constraint_weight(double boundary_parameter, double weight_falloff) const;

    // Valid constraints, smoothed, without near-coincident constraints of the same level.
    std::vector<G1G2Constraint> _post_process_constraints(const std::vector<G1G2Constraint>& constraints,
                                                          const ExtractionParameters& params) const;
    std::vector<G1G2Constraint> _smooth_constraints(const std::vector<G1G2Constraint>& constraints,
                                                    double smoothing_factor) const;
    std::vector<G1G2Constraint> _remove_duplicate_constraints(const std::vector<G1G2Constraint>& constraints) const;

    void set_debug_mode(bool debug) { debug_mode = debug; }

private:
    // The two builders above: the point's targets at the given level.
    std::optional<G1G2Constraint> constraint_at_point(ConstraintLevel level, const Point3D& sample_point,
                                                      double boundary_parameter, const ExtractionParameters& params,
                                                      const NeighborFrame& frame) const;
};

} // namespace constraint_system
