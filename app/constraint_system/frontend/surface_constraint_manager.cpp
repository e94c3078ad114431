/*
 * Wraps the constraint system in calls that take texts, handles and JSON and answer with a bool, a
 * JSON object or a list of records. Applying runs in a fixed order: the texts are parsed, the
 * handles are looked up through the binding, the solver runs, and its last_* records are copied
 * into last_operation_results. Validation and boundary debugging look up just the target before
 * they delegate. The configure methods install parameter records in the same constraint system, so
 * their effect lasts into later calls. Exceptions raised in these operations end in the log and
 * become false, an error object or an empty list.
 */
#include "constraint_system/frontend/surface_constraint_manager.h"

#include "binding/safe_tolvane.h"
#include "constraint_system/frontend/frontend_log.h"
#include "support/guarded.h"
#include "support/text_format.h"
#include "entities/entity_lifecycle_manager.h"

#include <cmath>
#include <stdexcept>

namespace constraint_system::frontend {

// Defined outside the unnamed namespace, so it has external linkage, unlike the converters below.
std::string handle_list_text(const std::vector<int>& handles)
{
    return text_format::format_value(Json(handles));
}

namespace {

// A number, or a text that reads wholly as one.
double as_real(const Json& value)
{
    // A boolean is not a number to the JSON library, so true falls through to the final throw
    // instead of becoming 1.0.
    if (value.is_number()) {
        return value.get<double>();
    }
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        std::size_t used = 0;
        // std::stod stops at the first character it cannot use and reports how far it got. For
        // "0.5mm" it reads 0.5 and sets used to 3; the text has 5 characters, so the value is
        // refused. A text with no leading number makes std::stod throw by itself.
        const double real = std::stod(text, &used);
        if (used != text.size()) {
            throw std::invalid_argument("could not convert string to float: '" + text + "'");
        }
        return real;
    }
    throw std::invalid_argument("not a number: " + value.dump());
}

// Reals are truncated toward zero; a text must read wholly as an integer.
int as_integer(const Json& value)
{
    // Must come before the is_number test, which also accepts integers and would send them through
    // a double.
    if (value.is_number_integer()) {
        return value.get<int>();
    }
    if (value.is_number()) {
        // 2.9 becomes 2 and -2.9 becomes -2.
        return static_cast<int>(std::trunc(value.get<double>()));
    }
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        std::size_t used = 0;
        // Stricter than the branch for reals: "2.9" is read as 2 with used at 1 of 3 characters,
        // so it throws, while the number 2.9 is accepted and truncated.
        const int integer = std::stoi(text, &used);
        if (used != text.size()) {
            throw std::invalid_argument("invalid literal for int(): '" + text + "'");
        }
        return integer;
    }
    throw std::invalid_argument("not an integer: " + value.dump());
}

// False for false, zero, null and an empty text, list or object.
bool as_truth(const Json& value)
{
    if (value.is_boolean()) {
        return value.get<bool>();
    }
    if (value.is_number()) {
        return value.get<double>() != 0.0;
    }
    if (value.is_null()) {
        return false;
    }
    // Only the length of a text counts, not its meaning: "0" is true here, whereas the number 0 is
    // false.
    if (value.is_string()) {
        return !value.get<std::string>().empty();
    }
    // Just lists and objects are expected to get this far; they are true when they hold at least
    // one element.
    return !value.empty();
}

// Leaves the field alone when the name is absent or when values is not an object. A name that is
// present with null is still converted: as_truth turns it into false, while as_real and as_integer
// throw and so abandon the whole update.
template <typename Field, typename Convert>
void take(const Json& values, const char* name, Field& field, Convert convert)
{
    if (values.is_object() && values.contains(name)) {
        field = convert(values.at(name));
    }
}

} // namespace

// Both pointers may be null and neither is deleted by this class, so the caller keeps the objects
// alive as long as the manager uses them. Without a binding each existence check fails; without a
// registry the notice after a successful apply is skipped.
SurfaceConstraintManager::SurfaceConstraintManager(SafeTolvane* tolvane, EntityLifecycleManager* registry)
    : tolvane(tolvane), entity_lifecycle_manager(registry), constraint_system(tolvane)
{
    manager_log.info("SurfaceConstraintManager initialized");
}

// The checks run from cheap to costly and each one returns early. Such an early return leaves
// last_operation_results as the previous call wrote it, so the record describes the last run that
// reached the solver, not necessarily the last call.
bool SurfaceConstraintManager::apply_g1g2_constraints(int surface_handle, std::string_view surface_type,
                                                      const std::vector<int>& neighbor_handles,
                                                      std::string_view continuity_level, bool auto_detect)
{
    try {
        manager_log.info("Applying " + std::string(continuity_level) + " constraints to surface " +
                         std::to_string(surface_handle));
        manager_log.info("Surface type: " + std::string(surface_type) + ", Neighbors: " +
                         handle_list_text(neighbor_handles));
        const SurfaceType type = validate_surface_type(surface_type);
        const ConstraintLevel level = validate_constraint_level(continuity_level);
        if (type == SurfaceType::UNKNOWN) {
            manager_log.error("Unknown surface type: " + std::string(surface_type));
            return false;
        }
        // Tested before any handle is looked up, so an empty list answers true even for an unknown
        // surface or with no kernel loaded. The surface type has already been checked by then, so
        // an unknown type still answers false.
        if (neighbor_handles.empty()) {
            manager_log.warning("No neighbor surfaces provided");
            return true;
        }
        if (!_surface_exists(surface_handle)) {
            manager_log.error("Surface " + std::to_string(surface_handle) + " does not exist");
            return false;
        }
        // The whole list is checked before the solver starts, so one unknown neighbour refuses the
        // call before any surface is handed over for change.
        for (const int neighbor : neighbor_handles) {
            if (!_surface_exists(neighbor)) {
                manager_log.error("Neighbor surface " + std::to_string(neighbor) + " does not exist");
                return false;
            }
        }
        const bool success =
            constraint_system.apply_constraints(surface_handle, type, neighbor_handles, level, auto_detect);
        // The solver's bool says whether it succeeded; the details are read back from the
        // constraint system's last_* members, which therefore have to be read before another
        // operation runs on it.
        const ApplicationResult& result = constraint_system.last_application;
        last_operation_results = Json{{"operation", "apply_constraints"},
                                      {"surface_handle", surface_handle},
                                      {"surface_type", std::string(surface_type)},
                                      {"neighbor_handles", neighbor_handles},
                                      {"continuity_level", std::string(continuity_level)},
                                      {"success", success},
                                      {"status", result.status_text()},
                                      {"boundary_matches", constraint_system.last_boundary_matches.size()},
                                      {"constraints_applied", constraint_system.last_constraints.size()},
                                      {"message", result.outcome.message}};
        // The key "measured_join" exists only when the solver measured the join, so readers have
        // to test for it instead of expecting zeros.
        if (result.measured_join) {
            const JoinMeasure& join = *result.measured_join;
            last_operation_results["measured_join"] = Json{{"max_position_gap", join.gap},
                                                           {"max_normal_angle_degrees", join.angle_degrees},
                                                           {"max_curvature_difference", join.curvature_difference},
                                                           {"edge_movement", result.edge_movement}};
        }
        if (!success) {
            manager_log.error("❌ Failed to apply G1/G2 constraints: " + result.status_text() +
                              (result.outcome.message.empty() ? std::string() : " - " + result.outcome.message));
            return false;
        }
        manager_log.info(result.relaxed ? "⚠️ G1/G2 constraints applied only with relaxed weights"
                                        : "✅ G1/G2 constraints applied successfully");
        // Reached on success alone, after the result has been recorded. A relaxed result counts as
        // success here, so it notifies the registry too.
        if (entity_lifecycle_manager != nullptr) {
            entity_lifecycle_manager->on_entity_modified(surface_handle);
        }
        return true;
    } catch (...) {
        manager_log.error("Error applying G1/G2 constraints: " + guarded::current_exception_text());
        return false;
    }
}

// Reports figures without changing a surface handle or last_operation_results. Only the target is
// looked up here; the neighbour handles go to the constraint system as given. A failed continuity
// test is a normal result with its passes_* flags false, while an "error" key means that no
// measurement was obtained.
Json SurfaceConstraintManager::validate_continuity(int surface_handle, const std::vector<int>& neighbor_handles,
                                                   std::string_view required_level)
{
    try {
        manager_log.info("Validating " + std::string(required_level) + " continuity for surface " +
                         std::to_string(surface_handle));
        const ConstraintLevel level = validate_constraint_level(required_level);
        if (!_surface_exists(surface_handle)) {
            manager_log.error("Surface " + std::to_string(surface_handle) + " does not exist");
            return Json{{"error", "Surface does not exist"}};
        }
        const ContinuityReport report = constraint_system.validate_continuity(surface_handle, neighbor_handles, level);
        Json result{{"surface_handle", surface_handle},
                    {"neighbor_handles", neighbor_handles},
                    {"required_level", std::string(required_level)},
                    {"g0_max_deviation", report.g0_max_deviation},
                    {"g1_max_angle_error", report.g1_max_angle_error},
                    {"g2_max_curvature_error", report.g2_max_curvature_error},
                    {"passes_g0", report.passes_g0},
                    {"passes_g1", report.passes_g1},
                    {"passes_g2", report.passes_g2},
                    {"overall_quality_score", report.overall_quality_score},
                    {"analysis_points_count", report.analysis_points.size()},
                    {"detailed_errors", report.detailed_errors}};
        // Chooses which flag decides the logged verdict. The exact text "G2" is judged by
        // passes_g2; other text that got through the level parser is judged by passes_g1. The
        // returned object holds the three flags either way, so this choice affects the log and not
        // the answer.
        const bool strict_g2 = required_level == "G2";
        if (result.at(strict_g2 ? "passes_g2" : "passes_g1").get<bool>()) {
            manager_log.info("✅ Surface passes " + std::string(required_level) + " continuity validation");
        } else {
            manager_log.warning("⚠️ Surface fails " + std::string(required_level) + " continuity validation");
            manager_log.info("   Max angle error: " + text_format::format_fixed(report.g1_max_angle_error, 3) + "°");
            if (strict_g2) {
                manager_log.info("   Max curvature error: " +
                                 text_format::format_fixed(report.g2_max_curvature_error, 3));
            }
        }
        return result;
    } catch (...) {
        const std::string message = guarded::current_exception_text();
        manager_log.error("Error validating continuity: " + message);
        return Json{{"error", message}};
    }
}

// An empty list has three possible causes: no candidates, an unknown target or an exception. The
// log is what tells them apart.
std::vector<Json> SurfaceConstraintManager::debug_boundary_detection(int surface_handle,
                                                                     const std::vector<int>& neighbor_handles)
{
    try {
        manager_log.info("Debugging boundary detection for surface " + std::to_string(surface_handle));
        if (!_surface_exists(surface_handle)) {
            manager_log.error("Surface " + std::to_string(surface_handle) + " does not exist");
            return {};
        }
        std::vector<Json> records = constraint_system.debug_boundary_detection(surface_handle, neighbor_handles);
        int high_quality = 0;
        for (Json& record : records) {
            // Extends each detector record in place. The reads use at(), so a record without a
            // rated key throws, and the catch below then drops the entire list instead of
            // returning it half annotated.
            record["surface_handle"] = surface_handle;
            record["match_quality"] = _classify_match_quality(record.at("match_score").get<double>());
            record["recommendations"] = _generate_match_recommendations(record);
            // Counts the detector's own is_high_confidence flag, not the quality word set above,
            // so the logged total need not equal the number of "Excellent" or "Good" records.
            high_quality += record.at("is_high_confidence").get<bool>() ? 1 : 0;
        }
        manager_log.info("Found " + std::to_string(records.size()) + " potential matches, " +
                         std::to_string(high_quality) + " high-quality matches");
        return records;
    } catch (...) {
        manager_log.error("Error debugging boundary detection: " + guarded::current_exception_text());
        return {};
    }
}

namespace {

// Starts from the defaults, lets `fill` write the named values, then installs the record in the
// constraint system and keeps it in `kept`; a value that cannot be converted changes neither.
template <typename Params, typename Fill, typename Install>
void configure(Fill fill, Install install, Params& kept, const char* confirmation, const char* failure_prefix)
{
    try {
        // Starting from a fresh record means that calls do not add up: setting sampling_density in
        // one call and distance_threshold in the next puts sampling_density back to its default.
        Params params;
        fill(params);
        // Installed before it is kept, so an exception from the install step leaves the kept
        // record unchanged as well.
        install(params);
        kept = params;
        manager_log.info(confirmation);
    } catch (...) {
        manager_log.error(failure_prefix + guarded::current_exception_text());
    }
}

} // namespace

// The lambdas capture values by reference, which is sound because configure runs them before it
// returns. An object naming none of these fields restores the default detection settings.
void SurfaceConstraintManager::configure_detection_parameters(const Json& values)
{
    configure(
        [&](DetectionParameters& params) {
            take(values, "distance_threshold", params.distance_threshold, as_real);
            take(values, "normal_alignment_threshold", params.normal_alignment_threshold, as_real);
            take(values, "curvature_similarity_threshold", params.curvature_similarity_threshold, as_real);
            take(values, "sampling_density", params.sampling_density, as_integer);
            take(values, "use_adaptive_sampling", params.use_adaptive_sampling, as_truth);
        },
        [this](const DetectionParameters& params) { constraint_system.set_detection_parameters(params); },
        default_detection_params, "Updated boundary detection parameters", "Error configuring detection parameters: ");
}

// Follows the same path as the detection parameters, with the two switches read by as_truth, so
// they accept numbers and texts as well as booleans.
void SurfaceConstraintManager::configure_extraction_parameters(const Json& values)
{
    configure(
        [&](ExtractionParameters& params) {
            take(values, "samples_per_boundary", params.samples_per_boundary, as_integer);
            take(values, "extract_twist_constraints", params.extract_twist_constraints, as_truth);
            take(values, "constraint_smoothing_factor", params.constraint_smoothing_factor, as_real);
            take(values, "use_curvature_adaptive_sampling", params.use_curvature_adaptive_sampling, as_truth);
        },
        [this](const ExtractionParameters& params) { constraint_system.set_extraction_parameters(params); },
        default_extraction_params, "Updated constraint extraction parameters",
        "Error configuring extraction parameters: ");
}

// The iteration limit goes through as_integer, so 50.7 is stored as 50. No range is checked here
// for any of the four values.
void SurfaceConstraintManager::configure_solver_parameters(const Json& values)
{
    configure(
        [&](SolverParameters& params) {
            take(values, "max_iterations", params.max_iterations, as_integer);
            take(values, "convergence_tolerance", params.convergence_tolerance, as_real);
            take(values, "smoothness_weight", params.smoothness_weight, as_real);
            take(values, "constraint_weight", params.constraint_weight, as_real);
        },
        [this](const SolverParameters& params) { constraint_system.set_solver_parameters(params); },
        default_solver_params, "Updated constraint solver parameters", "Error configuring solver parameters: ");
}

bool SurfaceConstraintManager::_surface_exists(int surface_handle)
{
    // The null test has to come first, since is_loaded is called through the pointer.
    if (tolvane == nullptr || !tolvane->is_loaded()) {
        manager_log.error("Cannot verify existence of surface " + std::to_string(surface_handle) +
                          ": no kernel is loaded");
        return false;
    }
    return tolvane->get_surface_info(surface_handle).has_value();
}

// The bands are tested from the top, so each lower bound belongs to its own band: 0.8 is
// "Excellent", 0.79 is "Good" and 0.2 is "Poor". A NaN score fails each comparison and ends as
// "Very Poor".
std::string SurfaceConstraintManager::_classify_match_quality(double match_score)
{
    if (match_score >= 0.8) {
        return "Excellent";
    }
    if (match_score >= 0.6) {
        return "Good";
    }
    if (match_score >= 0.4) {
        return "Fair";
    }
    if (match_score >= 0.2) {
        return "Poor";
    }
    return "Very Poor";
}

// The four tests are independent, so advice can accumulate. An average distance of 0.02, alignment
// 0.9, curvature similarity 0.4 and score 0.5 give the gap advice and the curvature advice. The
// limits are fixed here and do not follow the configured detection thresholds.
std::vector<std::string> SurfaceConstraintManager::_generate_match_recommendations(const Json& match_info)
{
    std::vector<std::string> advice;
    if (match_info.at("average_distance").get<double>() > 0.01) {
        advice.emplace_back("Consider repositioning surfaces to reduce gap");
    }
    if (match_info.at("normal_alignment").get<double>() < 0.5) {
        advice.emplace_back("Check surface orientations - normals may be misaligned");
    }
    if (match_info.at("curvature_similarity").get<double>() < 0.5) {
        advice.emplace_back("Large curvature difference - may need surface modification");
    }
    if (match_info.at("match_score").get<double>() < 0.3) {
        advice.emplace_back("Very low match score - verify surfaces should be connected");
    }
    // Guarantees at least one entry, so a caller can show the list without handling an empty one.
    if (advice.empty()) {
        advice.emplace_back("Match quality is acceptable");
    }
    return advice;
}

} // namespace constraint_system::frontend
