/*
 * Finds where a target surface meets its neighbours and turns those meetings into G1 and G2
 * constraints. The calls build on each other: auto_detect_boundaries() fills boundary_matches,
 * extract_constraints() reads them and fills constraints, and validate_constraints() judges the
 * latter. Detection and extraction themselves are done by the constraint_system member; the code
 * here sets its parameters, filters and stores the results, and returns JSON descriptions with
 * statistics kept alongside. The detection and extraction steps replace their stored results only
 * at the end, so a failed run leaves the earlier ones in place.
 */
#include "constraint_system/frontend/surface_constraint_input.h"

#include "binding/safe_tolvane.h"
#include "constraint_system/frontend/frontend_log.h"
#include "constraint_system/frontend/surface_constraint_manager.h"
#include "support/guarded.h"
#include "support/text_format.h"

#include <cmath>

namespace constraint_system::frontend {

namespace {

Json xyz(double x, double y, double z)
{
    return Json{{"x", x}, {"y", y}, {"z", z}};
}

// The description returned to the caller, not the export format: points are objects with x, y and
// z here, while the export file writes them as arrays.
Json describe(const G1G2Constraint& constraint, int index)
{
    // boundary_parameter is present in each description and null when unset; the targets below are
    // left out instead.
    Json info{{"constraint_id", index},
              {"position", xyz(constraint.position.x, constraint.position.y, constraint.position.z)},
              {"level", std::string(member_name(constraint.level))},
              {"weight", constraint.weight},
              {"boundary_parameter", constraint.boundary_parameter ? Json(*constraint.boundary_parameter) : Json()}};
    if (constraint.has_g1_constraints()) {
        Json g1 = Json::object();
        // Adds a key only for a vector that is set, so a reader must not expect both tangents and
        // the normal to be there.
        const auto add = [&g1](const char* key, const std::optional<Vector3D>& v) {
            if (v) {
                g1[key] = xyz(v->x, v->y, v->z);
            }
        };
        add("tangent_u", constraint.target_tangent_u);
        add("tangent_v", constraint.target_tangent_v);
        add("normal", constraint.target_normal);
        info["g1_constraints"] = g1;
    }
    if (constraint.has_g2_constraints()) {
        Json g2 = Json::object();
        const auto add = [&g2](const char* key, const std::optional<double>& value) {
            if (value) {
                g2[key] = *value;
            }
        };
        add("curvature_u", constraint.target_curvature_u);
        add("curvature_v", constraint.target_curvature_v);
        add("twist", constraint.target_twist);
        info["g2_constraints"] = g2;
    }
    return info;
}

} // namespace

// The handles are stored without being looked up; whether they can be loaded is found out in
// auto_detect_boundaries().
SurfaceConstraintInput::SurfaceConstraintInput(int target_surface_handle, std::vector<int> neighbor_surface_handles,
                                               SafeTolvane* tolvane)
    : target_handle(target_surface_handle), neighbor_handles(std::move(neighbor_surface_handles)), tolvane(tolvane),
      constraint_system(tolvane)
{
    input_log.info("SurfaceConstraintInput initialized for surface " + std::to_string(target_handle));
    // Reads the member because the parameter has been moved from by now.
    input_log.info("Neighbor surfaces: " + handle_list_text(neighbor_handles));
}

// Returns one record per accepted match, or an empty list when nothing was accepted or the run
// failed; the log distinguishes the two. The constraints of an earlier extraction remain until
// extract_constraints() is called again.
std::vector<Json> SurfaceConstraintInput::auto_detect_boundaries(double distance_threshold, double normal_threshold,
                                                                 double min_match_score)
{
    try {
        input_log.info("Auto-detecting boundary relationships");
        // Stored before the surfaces are loaded, so the new thresholds remain in effect even when
        // this run fails.
        detection_params.distance_threshold = distance_threshold;
        detection_params.normal_alignment_threshold = normal_threshold;
        const std::optional<Json> target = _load_surface(target_handle);
        if (!target) {
            input_log.error("Failed to load target surface " + std::to_string(target_handle));
            return {};
        }
        std::vector<Json> neighbors;
        // A neighbour that cannot be loaded is skipped with a warning, and detection goes on with
        // the rest. Only when none is left does the run stop, whereas the target is indispensable.
        for (const int handle : neighbor_handles) {
            if (std::optional<Json> neighbor = _load_surface(handle)) {
                neighbors.push_back(std::move(*neighbor));
            } else {
                input_log.warning("Failed to load neighbor surface " + std::to_string(handle));
            }
        }
        if (neighbors.empty()) {
            input_log.error("No neighbor surfaces could be loaded");
            return {};
        }
        const std::vector<BoundaryMatch> candidates =
            constraint_system.boundary_detector.detect_matches(*target, neighbors, detection_params);
        // Collected locally, so that an exception in the loop leaves boundary_matches and
        // detection_stats untouched.
        std::vector<BoundaryMatch> accepted;
        std::vector<Json> records;
        int high_confidence = 0;
        double score_sum = 0.0;
        for (const BoundaryMatch& match : candidates) {
            // Written as a negated comparison so that a NaN score is rejected too. A score equal
            // to the minimum is accepted.
            if (!(match.match_score >= min_match_score)) {
                continue;
            }
            accepted.push_back(match);
            high_confidence += match.is_high_confidence() ? 1 : 0;
            score_sum += match.match_score;
            records.push_back(Json{{"target_boundary_id", match.target_boundary_id},
                                   {"neighbor_surface_handle", match.neighbor_surface_handle},
                                   {"neighbor_boundary_id", match.neighbor_boundary_id},
                                   {"match_score", match.match_score},
                                   {"average_distance", match.average_distance},
                                   {"normal_alignment", match.normal_alignment},
                                   {"curvature_similarity", match.curvature_similarity},
                                   {"sample_points_count", match.sample_points.size()},
                                   {"is_high_confidence", match.is_high_confidence()},
                                   {"quality_rating", _rate_match_quality(match.match_score)},
                                   {"recommendations", _generate_boundary_recommendations(match)}});
        }
        // The records above were made from the same matches in the same order, so a record's
        // position is also its index in boundary_matches.
        boundary_matches = std::move(accepted);
        const auto count = static_cast<int>(boundary_matches.size());
        // Everything but the total refers to the accepted matches. Five candidates of which three
        // pass with 0.9, 0.8 and 0.7 give a total of 5, 3 filtered and an average of 0.8; with
        // none accepted the average is 0 rather than a division by zero.
        detection_stats = Json{{"total_potential_matches", candidates.size()},
                               {"filtered_matches", count},
                               {"high_confidence_matches", high_confidence},
                               {"average_match_score", count > 0 ? score_sum / count : 0.0},
                               {"distance_threshold_used", distance_threshold},
                               {"normal_threshold_used", normal_threshold}};
        input_log.info("Detected " + std::to_string(count) + " boundary matches (" + std::to_string(high_confidence) +
                       " high-confidence)");
        return records;
    } catch (...) {
        input_log.error("Error auto-detecting boundaries: " + guarded::current_exception_text());
        return {};
    }
}

// Returns one description per constraint, or an empty list on failure, in which case the
// constraints of the last successful run are kept.
std::vector<Json> SurfaceConstraintInput::extract_constraints(std::string_view constraint_level,
                                                              int samples_per_boundary, bool include_twist)
{
    try {
        input_log.info("Extracting " + std::string(constraint_level) + " constraints from boundary matches");
        if (boundary_matches.empty()) {
            input_log.error("No boundary matches available. Run auto_detect_boundaries() first.");
            return {};
        }
        // Parsed before the parameters are stored, so if this throws, extraction_params keeps its
        // earlier values.
        const ConstraintLevel level = validate_constraint_level(constraint_level);
        extraction_params.samples_per_boundary = samples_per_boundary;
        extraction_params.extract_twist_constraints = include_twist;
        std::vector<G1G2Constraint> raw =
            constraint_system.constraint_extractor.extract_constraints(boundary_matches, level, extraction_params);
        std::vector<Json> descriptions;
        int g1_count = 0;
        int g2_count = 0;
        double weight_sum = 0.0;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            // The id is the index in constraints, since the list is stored below in this same
            // order. The messages of validate_constraints() and the export warnings use the same
            // numbers.
            descriptions.push_back(describe(raw[i], static_cast<int>(i)));
            // Counted by exact level, so a G2 constraint does not add to the G1 count, and one of
            // neither level appears only in the total.
            g1_count += raw[i].level == ConstraintLevel::G1 ? 1 : 0;
            g2_count += raw[i].level == ConstraintLevel::G2 ? 1 : 0;
            weight_sum += raw[i].weight;
        }
        // Must be read before the move, which leaves raw without a dependable size.
        const std::size_t total = raw.size();
        constraints = std::move(raw);
        extraction_stats = Json{{"total_constraints", total},
                                {"g1_constraints", g1_count},
                                {"g2_constraints", g2_count},
                                {"samples_per_boundary", samples_per_boundary},
                                {"boundaries_processed", boundary_matches.size()},
                                {"average_constraint_weight", total > 0 ? weight_sum / static_cast<double>(total) : 0.0}};
        input_log.info("Extracted " + std::to_string(total) + " constraints (G1: " + std::to_string(g1_count) +
                       ", G2: " + std::to_string(g2_count) + ")");
        return descriptions;
    } catch (...) {
        input_log.error("Error extracting constraints: " + guarded::current_exception_text());
        return {};
    }
}

// Checks each constraint alone, then all pairs for duplicates. The pair loops grow with the square
// of the count: 1000 constraints mean 499,500 distances, computed once here and once more for the
// average spacing.
Json SurfaceConstraintInput::validate_constraints(double tolerance)
{
    // Returning here also protects the success rate below from a division by zero.
    if (constraints.empty()) {
        return Json{{"error", "No constraints to validate"}};
    }
    try {
        int valid = 0;
        int invalid = 0;
        std::vector<std::string> errors;
        for (std::size_t i = 0; i < constraints.size(); ++i) {
            const G1G2Constraint& constraint = constraints[i];
            const std::string prefix = "Constraint " + std::to_string(i) + ": ";
            // Only this test decides between valid and invalid; the range tests below add error
            // texts without changing either count. One constraint can therefore contribute up to
            // three errors.
            if (constraint.validate()) {
                ++valid;
            } else {
                ++invalid;
                errors.push_back(prefix + "Failed basic validation");
            }
            // Negated so that NaN fails as well; 0 and 1 themselves are allowed.
            if (!(constraint.weight >= 0.0 && constraint.weight <= 1.0)) {
                errors.push_back(prefix + "Invalid weight " + text_format::format_real(constraint.weight));
            }
            // An unset parameter is acceptable; a set one must lie between 0 and 1.
            if (constraint.boundary_parameter &&
                !(*constraint.boundary_parameter >= 0.0 && *constraint.boundary_parameter <= 1.0)) {
                errors.push_back(prefix + "Invalid boundary parameter " +
                                 text_format::format_real(*constraint.boundary_parameter));
            }
        }
        // Counts pairs, not constraints: three at the same point give 3. The comparison is strict,
        // so a tolerance of 0 finds none.
        int duplicates = 0;
        for (std::size_t i = 0; i < constraints.size(); ++i) {
            for (std::size_t j = i + 1; j < constraints.size(); ++j) {
                duplicates += _compute_constraint_distance(constraints[i], constraints[j]) < tolerance ? 1 : 0;
            }
        }
        const auto total = static_cast<int>(constraints.size());
        // Both parts are needed, because a constraint can pass validate() and still have added a
        // range error. Duplicates are reported but do not make the result invalid.
        const bool overall = invalid == 0 && errors.empty();
        Json report{{"total_constraints", total},
                    {"valid_constraints", valid},
                    {"invalid_constraints", invalid},
                    {"validation_errors", errors},
                    {"quality_metrics",
                     Json{{"duplicate_constraints", duplicates},
                          {"validation_success_rate", static_cast<double>(valid) / total},
                          {"average_constraint_spacing", _compute_average_constraint_spacing()}}},
                    {"overall_valid", overall}};
        input_log.info("Constraint validation: " + std::to_string(valid) + "/" + std::to_string(total) + " valid, " +
                       std::to_string(duplicates) + " duplicates");
        return report;
    } catch (...) {
        const std::string message = guarded::current_exception_text();
        input_log.error("Error validating constraints: " + message);
        return Json{{"error", message}};
    }
}

// The result is only a small descriptor for the detector, made of the handle and a fixed type
// label; the loading test is left to constraint_system. Without a binding it is not asked at all.
std::optional<Json> SurfaceConstraintInput::_load_surface(int surface_handle)
{
    if (tolvane == nullptr || !constraint_system._load_surface(surface_handle)) {
        return std::nullopt;
    }
    return Json{{"handle", surface_handle}, {"type", "bspline_surface"}};
}

// Shares the manager's classification, so a score gets the same rating wherever it is shown.
std::string SurfaceConstraintInput::_rate_match_quality(double score)
{
    return SurfaceConstraintManager::_classify_match_quality(score);
}

// The tests are independent and can add up: a distance of 0.02, alignment 0.9, curvature
// similarity 0.4 and score 0.6 give the gap and the curvature advice. Values exactly on a limit
// add nothing.
std::vector<std::string> SurfaceConstraintInput::_generate_boundary_recommendations(const BoundaryMatch& match)
{
    std::vector<std::string> advice;
    if (match.average_distance > 0.01) {
        advice.emplace_back("Large gap detected - consider moving surfaces closer");
    }
    if (match.normal_alignment < 0.7) {
        advice.emplace_back("Poor normal alignment - check surface orientations");
    }
    if (match.curvature_similarity < 0.5) {
        advice.emplace_back("Significant curvature mismatch - may affect G2 continuity");
    }
    if (match.match_score < 0.5) {
        advice.emplace_back("Low overall match - verify surfaces should connect");
    }
    // Keeps the list from being empty, so the report always has a line to print under its heading.
    if (advice.empty()) {
        advice.emplace_back("Match quality acceptable for constraint extraction");
    }
    return advice;
}

// The straight-line distance between the positions alone: (0, 0, 0) and (3, 4, 0) are 5 apart.
// Levels and targets are ignored, so a G1 and a G2 constraint at one point count as duplicates.
double SurfaceConstraintInput::_compute_constraint_distance(const G1G2Constraint& constraint1,
                                                            const G1G2Constraint& constraint2)
{
    return (constraint1.position.to_array() - constraint2.position.to_array()).norm();
}

// The mean over all pairs, not over nearest neighbours: points at 0, 1 and 3 on a line have
// distances 1, 3 and 2, so the result is 2.
double SurfaceConstraintInput::_compute_average_constraint_spacing() const
{
    // Fewer than two constraints form no pair, and the division at the end would have a count of
    // zero.
    if (constraints.size() < 2) {
        return 0.0;
    }
    double total_distance = 0.0;
    int count = 0;
    for (std::size_t i = 0; i < constraints.size(); ++i) {
        for (std::size_t j = i + 1; j < constraints.size(); ++j) {
            total_distance += _compute_constraint_distance(constraints[i], constraints[j]);
            ++count;
        }
    }
    return total_distance / count;
}

} // namespace constraint_system::frontend
