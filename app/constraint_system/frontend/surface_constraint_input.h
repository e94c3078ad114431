#pragma once

#include "constraint_system/core/surface_constraint_system.h"
#include "support/constraint_types.h"
#include "support/json.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

class SafeTolvane;

// Gathers G1/G2 constraints for one target surface from the surfaces around it, in stages the
// caller drives: detect the boundaries the target shares with its neighbours, extract and validate
// constraints along them, print a summary of the matches and export the constraints as JSON.
// Surfaces are read through the constraint system's loader. Runs on the caller's thread; never
// throws except from the constructor.
namespace constraint_system::frontend {

class SurfaceConstraintInput {
public:
    SurfaceConstraintInput(int target_surface_handle, std::vector<int> neighbor_surface_handles,
                           SafeTolvane* tolvane = nullptr);

    int target_handle = 0;
    std::vector<int> neighbor_handles;
    SafeTolvane* tolvane = nullptr;
    SurfaceConstraintSystem constraint_system;
    std::vector<BoundaryMatch> boundary_matches;
    std::vector<G1G2Constraint> constraints;
    DetectionParameters detection_params;
    ExtractionParameters extraction_params;
    Json detection_stats = Json::object();
    Json extraction_stats = Json::object();

    // One record per accepted match (score at least min_match_score), best first.
    std::vector<Json> auto_detect_boundaries(double distance_threshold = 0.01, double normal_threshold = 0.9,
                                             double min_match_score = 0.3);
    // One description per constraint of the matches.
    std::vector<Json> extract_constraints(std::string_view constraint_level = "G2", int samples_per_boundary = 20,
                                          bool include_twist = true);
    // The validation report, or {"error": text}.
    Json validate_constraints(double tolerance = 0.001);
    // The match report, written to `out`.
    void visualize_boundary_matches(bool detailed = false, std::ostream* out = nullptr) const;
    // Writes the constraint file whole or not at all; false (logged) when nothing was written.
    bool export_constraints(const std::filesystem::path& file_path, std::string_view format = "json") const;
    // The export document: non-finite values become null and are named in the log.
    Json constraints_document() const;

    Json get_detection_statistics() const { return detection_stats; }
    Json get_extraction_statistics() const { return extraction_stats; }

    // {"handle": h, "type": "bspline_surface"} for a surface the loader can read; none otherwise.
    std::optional<Json> _load_surface(int surface_handle);
    static std::string _rate_match_quality(double score);
    static std::vector<std::string> _generate_boundary_recommendations(const BoundaryMatch& match);
    static double _compute_constraint_distance(const G1G2Constraint& constraint1, const G1G2Constraint& constraint2);
    double _compute_average_constraint_spacing() const;
};

} // namespace constraint_system::frontend
