// Continuity measured between surfaces, diagnostics, statistics and settings of the constraint system.
#include "constraint_system/core/surface_constraint_system.h"

#include "binding/safe_tolvane.h"
#include "constraint_system/core/join_measurement.h"
#include "constraint_system/core/surface_constraint_system_log.h"
#include "analysis/surface_differential.h"
#include "support/guarded.h"
#include "support/text_format.h"

#include <algorithm>

namespace constraint_system {

// Works in three steps: check that the kernel knows the surfaces, detect the shared boundaries,
// measure them. A failure in the check or the measuring yields a default report; finding no
// boundary yields a report that says so. Detection goes through detect_boundary_matches, so a
// successful call also replaces last_boundary_matches.
ContinuityReport SurfaceConstraintSystem::validate_continuity(int surface_handle,
                                                              const std::vector<int>& neighbor_handles,
                                                              ConstraintLevel required_level)
{
    try {
        if (!surfaces_available(surface_handle, neighbor_handles)) {
            system_log.error("Failed to load surfaces for continuity validation");
            return {};
        }
        const std::vector<BoundaryMatch> matches = detect_boundary_matches(surface_handle, neighbor_handles);
        ContinuityReport report = _analyze_continuity(matches, required_level);
        // Stored only once the analysis has returned: after an error the report of an earlier call
        // stays in place, and get_optimization_statistics goes on showing that one.
        last_continuity_report = report;
        system_log.info("Continuity validation completed: G1=" + text_format::format_bool(report.passes_g1) +
                        ", G2=" + text_format::format_bool(report.passes_g2));
        return report;
    } catch (...) {
        system_log.error("Error validating continuity: " + guarded::current_exception_text());
        return {};
    }
}

// Reduces the joins to worst cases in two stages: over the sample pairs of one match, then over
// the matches. Flags and score are computed from those maxima, so one bad spot on one neighbour
// decides the result. It throws when there is nothing to measure with, and validate_continuity
// turns that into a log line and a default report.
ContinuityReport SurfaceConstraintSystem::_analyze_continuity(const std::vector<BoundaryMatch>& boundary_matches,
                                                              ConstraintLevel /*required_level*/) const
{
    ContinuityReport report;
    // No match is an answer and not an error: the report keeps its default figures and carries the
    // reason in detailed_errors. This test comes first, so an empty list needs no kernel binding.
    if (boundary_matches.empty()) {
        report.detailed_errors = Json{{"message", "no shared boundary"}};
        return report;
    }
    if (tolvane == nullptr) {
        throw std::runtime_error("no kernel binding to evaluate the surfaces");
    }
    Json per_match = Json::array();
    for (const BoundaryMatch& match : boundary_matches) {
        // Parameters are paired by index, and the surplus of the longer list is ignored: 12
        // samples against 10 give 10 pairs.
        const std::size_t samples = std::min(match.sample_parameters.size(), match.neighbor_sample_parameters.size());
        // Without a pair nothing would be measured for this match. Throwing gives up the whole
        // report, including matches already measured, instead of grading an unmeasured join.
        if (samples == 0) {
            throw std::runtime_error("a boundary match holds no surface parameters");
        }
        JoinMeasure worst;
        for (std::size_t k = 0; k < samples; ++k) {
            worst.take_worst(
                measure_join(*tolvane, match, match.sample_parameters[k], match.neighbor_sample_parameters[k]));
        }
        report.g0_max_deviation = std::max(report.g0_max_deviation, worst.gap);
        report.g1_max_angle_error = std::max(report.g1_max_angle_error, worst.angle_degrees);
        report.g2_max_curvature_error = std::max(report.g2_max_curvature_error, worst.curvature_difference);
        // One point is added per match, with the origin standing in when the match has no sample
        // points. Skipping it would break the correspondence by index with the entries under
        // "matches".
        report.analysis_points.push_back(match.sample_points.empty() ? Point3D::from_vector(Eigen::Vector3d::Zero())
                                                                     : match.sample_points.front());
        per_match.push_back(Json{{"neighbor_surface_handle", match.neighbor_surface_handle},
                                 {"target_boundary_id", match.target_boundary_id},
                                 {"neighbor_boundary_id", match.neighbor_boundary_id},
                                 {"samples", samples},
                                 {"max_position_gap", worst.gap},
                                 {"max_normal_angle_degrees", worst.angle_degrees},
                                 {"max_curvature_difference", worst.curvature_difference}});
    }
    // The levels build on each other: a join that fails G0 also fails G1 and G2, however well its
    // normals and curvatures agree. The comparisons are strict, so a deviation equal to its
    // tolerance does not pass.
    report.passes_g0 = report.g0_max_deviation < join_gap_tolerance;
    report.passes_g1 = report.passes_g0 && report.g1_max_angle_error < join_angle_tolerance_degrees;
    report.passes_g2 = report.passes_g1 && report.g2_max_curvature_error < join_curvature_tolerance;
    // Each score falls linearly from 1 at no deviation to 0 at the tolerance and is cut off there.
    // Half the gap tolerance, a perfect angle and twice the curvature tolerance give (0.5 + 1 + 0)
    // / 3 = 0.5. The scores ignore the dependence between levels: a gap beyond tolerance with
    // perfect angle and curvature still scores about 0.67 while the three flags are false.
    const double g0_score = std::max(0.0, 1.0 - report.g0_max_deviation / join_gap_tolerance);
    const double g1_score = std::max(0.0, 1.0 - report.g1_max_angle_error / join_angle_tolerance_degrees);
    const double g2_score = std::max(0.0, 1.0 - report.g2_max_curvature_error / join_curvature_tolerance);
    report.overall_quality_score = (g0_score + g1_score + g2_score) / 3.0;
    report.detailed_errors = Json{{"matches", per_match}};
    return report;
}

// Asks the detector directly instead of going through detect_boundary_matches: matches below high
// confidence are listed too, with the figures they were rated by, and last_boundary_matches is
// left alone. An error gives an empty list, which only the log tells apart from no match.
std::vector<Json> SurfaceConstraintSystem::debug_boundary_detection(int surface_handle,
                                                                    const std::vector<int>& neighbor_handles)
{
    return guarded::run_guarded<std::vector<Json>>(
        [&] {
            std::vector<Json> debug_info;
            for (const BoundaryMatch& match :
                 boundary_detector.detect_matches_by_handles(surface_handle, neighbor_handles, detection_params)) {
                debug_info.push_back(Json{{"target_boundary_id", match.target_boundary_id},
                                          {"neighbor_surface_handle", match.neighbor_surface_handle},
                                          {"neighbor_boundary_id", match.neighbor_boundary_id},
                                          {"match_score", match.match_score},
                                          {"average_distance", match.average_distance},
                                          {"normal_alignment", match.normal_alignment},
                                          {"curvature_similarity", match.curvature_similarity},
                                          {"is_high_confidence", match.is_high_confidence()},
                                          {"num_sample_points", match.sample_points.size()}});
            }
            system_log.info("Generated debug info for " + std::to_string(debug_info.size()) + " boundary matches");
            return debug_info;
        },
        [](const std::string& error) { system_log.error("Error generating debug info: " + error); },
        std::vector<Json>{});
}

// A snapshot of what earlier calls left behind; nothing is recomputed. The two counts are taken
// after filtering, so they cover high-confidence matches and validated constraints only. They can
// stem from different calls, because a detection or extraction that fails keeps the former list.
Json SurfaceConstraintSystem::get_optimization_statistics() const
{
    Json statistics = Json::object();
    statistics["constraint_solver_info"] = constraint_solver.last_optimization_info;
    statistics["optimization_engine_stats"] = constraint_solver.optimization_engine.get_optimization_statistics();
    statistics["last_boundary_matches_count"] = last_boundary_matches.size();
    statistics["last_constraints_count"] = last_constraints.size();
    statistics["last_application"] = last_application.status_text();
    // The key is missing while no report is held, so readers have to test for it.
    if (last_continuity_report) {
        const ContinuityReport& report = *last_continuity_report;
        statistics["last_continuity_report"] = Json{{"g0_max_deviation", report.g0_max_deviation},
                                                    {"g1_max_angle_error", report.g1_max_angle_error},
                                                    {"g2_max_curvature_error", report.g2_max_curvature_error},
                                                    {"passes_g1", report.passes_g1},
                                                    {"passes_g2", report.passes_g2},
                                                    {"overall_quality_score", report.overall_quality_score}};
    }
    return statistics;
}

void SurfaceConstraintSystem::enable_debug_mode(bool debug)
{
    constraint_solver.set_debug_mode(debug);
    optimization_engine.set_debug_mode(debug);
    system_log.info(debug ? "Debug mode enabled for constraint system" : "Debug mode disabled for constraint system");
}

// Takes effect with the next detection, for debug_boundary_detection as well; matches already held
// are not detected again.
void SurfaceConstraintSystem::set_detection_parameters(const DetectionParameters& params)
{
    detection_params = params;
    system_log.info("Updated boundary detection parameters");
}

void SurfaceConstraintSystem::set_extraction_parameters(const ExtractionParameters& params)
{
    extraction_params = params;
    system_log.info("Updated constraint extraction parameters");
}

// The direct attempt uses these settings as they are. The fallback methods take over only the
// iteration limit, halved, and the tolerance, times ten; the relaxed attempt uses none of them.
void SurfaceConstraintSystem::set_solver_parameters(const SolverParameters& params)
{
    solver_params = params;
    system_log.info("Updated constraint solver parameters");
}

} // namespace constraint_system
