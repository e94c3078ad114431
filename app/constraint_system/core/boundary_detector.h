#pragma once

#include "support/constraint_types.h"
#include "support/json.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

class SafeTolvane;

// Finds which boundaries of neighbouring surfaces meet the boundaries of a target surface. Each
// surface's four sides are sampled on the surface itself (its real parameter domain), so an
// analysis makes no kernel object; every target side is scored against every neighbour side by
// the mean distance between them, the agreement of the two surfaces' normals and cross-boundary
// curvatures at corresponding samples, and their length ratio; pairs scoring above 0.1 survive,
// ranked by distance and freed of overlaps. A surface that cannot be sampled takes no part, and
// the reason is logged. Runs on the caller's thread and never throws.
//
// A surface record is a map whose "handle" entry holds the surface handle (0 when missing); any
// other value is taken as the handle itself.
namespace constraint_system {

// Boundaries of one surface, or the reason there are none.
struct BoundaryAcquisition {
    std::vector<BoundaryRecord> boundaries;
    std::string error;
};

// The distance criterion of a pair: its score, the mean per-sample distance (both ways) and the
// symmetric Hausdorff distance.
struct DistanceScore {
    double score = 0.0;
    double average_distance = 0.0;
    double max_distance = 0.0;
};

class BoundaryDetector {
public:
    bool debug_mode = false;
    bool use_simple_matching = false;
    // Not owned; assigned by the detector's owner right after construction.
    SafeTolvane* tolvane = nullptr;

    std::vector<BoundaryMatch> detect_matches(const Json& target_surface, const std::vector<Json>& neighbor_surfaces,
                                              const DetectionParameters& params) const;
    std::vector<BoundaryMatch> detect_matches_by_handles(int target_surface_handle,
                                                         const std::vector<int>& neighbor_surface_handles,
                                                         const DetectionParameters& params) const;

    // "U_MIN", "U_MAX", "V_MIN", "V_MAX" for 0 to 3, otherwise "Boundary_" and the id.
    static std::string _get_boundary_type_name(int boundary_id);

    // --- Acquisition -----------------------------------------------------------------------------
    // A handle of 0 or less gives an empty list at once; otherwise the sampled sides.
    std::vector<BoundaryRecord> _extract_surface_boundaries_by_handle(int surface_handle, int num_samples = 20) const;
    std::vector<BoundaryRecord> _extract_surface_boundaries(const Json& surface, int num_samples = 20) const;
    // Samples the four sides on the surface: `num_samples` points each, evenly over the side's
    // parameter range, with normals and cross-boundary curvatures. A side the kernel cannot
    // evaluate, or one that collapses to a point, is left out.
    BoundaryAcquisition _extract_real_boundaries(int surface_handle, int num_samples = 20) const;

    // --- Scoring ---------------------------------------------------------------------------------
    std::optional<BoundaryMatch> _evaluate_boundary_pair(int target_boundary_id, const BoundaryRecord& target_boundary,
                                                         const Json& neighbor_surface, int neighbor_boundary_id,
                                                         const BoundaryRecord& neighbor_boundary,
                                                         const DetectionParameters& params) const;
    // Score 1 below a tenth of the threshold, 0 above three thresholds, linear in between.
    DistanceScore _compute_distance_score_with_distance(const std::vector<Point3D>& points1,
                                                        const std::vector<Point3D>& points2, double threshold) const;
    // The two criteria below compare the surfaces at corresponding samples: each target sample
    // and the nearest point of the neighbour's boundary, where the neighbour's normal and
    // curvature are interpolated between its samples. A target sample farther than three
    // distance thresholds from the neighbour has no corresponding point and counts as 0, so
    // boundaries that touch at one point only score low.
    //
    // Mean |n1 · n2| over the target samples; 0.0 on failure.
    double _compute_normal_alignment(const BoundaryRecord& target_boundary, const BoundaryRecord& neighbor_boundary,
                                     double distance_threshold) const;
    // Per sample: 1 when the cross-boundary normal curvatures (normals oriented alike) differ by
    // less than the curvature threshold, 0 beyond ten thresholds, linear in between; the mean
    // over the target samples, or 0.5 when it cannot be measured.
    double _compute_curvature_similarity(const BoundaryRecord& target_boundary,
                                         const BoundaryRecord& neighbor_boundary, double distance_threshold,
                                         double curvature_threshold) const;
    double _compute_length_ratio(const std::vector<Point3D>& points1, const std::vector<Point3D>& points2) const;
    static double _approximate_curve_length(const std::vector<Point3D>& points);
    double _compute_overall_match_score(double distance_score, double normal_alignment, double curvature_similarity,
                                        double length_ratio) const;
    // Compares the middle samples only.
    std::optional<BoundaryMatch> _evaluate_boundary_pair_simple(int target_boundary_id,
                                                                const BoundaryRecord& target_boundary,
                                                                const Json& neighbor_surface, int neighbor_boundary_id,
                                                                const BoundaryRecord& neighbor_boundary,
                                                                const DetectionParameters& params) const;
    // Greedy: each target boundary and each (neighbour, boundary) in at most one match.
    std::vector<BoundaryMatch> _filter_overlapping_matches(const std::vector<BoundaryMatch>& matches) const;

    void set_debug_mode(bool debug) { debug_mode = debug; }
    void set_simple_matching(bool simple);

    // A neighbour's handle with its acquired boundaries.
    using SurfaceBoundaries = std::pair<int, std::vector<BoundaryRecord>>;
    // Detection on boundaries already acquired: scores every pair, accepts scores above 0.1,
    // ranks, lists and filters. std::invalid_argument for thresholds that are not positive numbers.
    std::vector<BoundaryMatch> match_boundaries(const std::vector<BoundaryRecord>& target_boundaries,
                                                const std::vector<SurfaceBoundaries>& neighbors,
                                                const DetectionParameters& params) const;
};

// The handle of a surface record.
int surface_handle_of(const Json& surface);

} // namespace constraint_system
