#pragma once

#include "constraint_system/core/surface_constraint_system.h"
#include "support/constraint_types.h"
#include "support/json.h"

#include <string>
#include <string_view>
#include <vector>

class EntityLifecycleManager;
class SafeTolvane;

// The high-level interface of the G1/G2 machinery: applies, validates and explains constraints on
// one surface against its neighbours. The surfaces are checked through the binding's surface query
// (an unknown handle, or no binding to ask, is a refusal, never an assumed pass). After a surface
// changes, the entity registry, when one is given, re-reads and redraws it. Runs on the caller's
// thread; never throws except from the constructor.
namespace constraint_system::frontend {

class SurfaceConstraintManager {
public:
    explicit SurfaceConstraintManager(SafeTolvane* tolvane = nullptr, EntityLifecycleManager* registry = nullptr);

    SafeTolvane* tolvane = nullptr;
    EntityLifecycleManager* entity_lifecycle_manager = nullptr;
    SurfaceConstraintSystem constraint_system;
    DetectionParameters default_detection_params;
    ExtractionParameters default_extraction_params;
    SolverParameters default_solver_params;
    // "operation", "surface_handle", "surface_type", "neighbor_handles", "continuity_level",
    // "success", "status" (what the solver measured: "applied", "applied (relaxed)",
    // "partial (3/5 constraints satisfied)", "not applied"), "boundary_matches", "constraints_applied".
    Json last_operation_results = Json::object();

    // True only when the solver met the constraints; an empty neighbour list changes nothing and
    // answers true.
    bool apply_g1g2_constraints(int surface_handle, std::string_view surface_type,
                                const std::vector<int>& neighbor_handles, std::string_view continuity_level = "G2",
                                bool auto_detect = true);
    // The continuity measured on the surfaces, or {"error": text}.
    Json validate_continuity(int surface_handle, const std::vector<int>& neighbor_handles,
                             std::string_view required_level = "G2");
    // The detector's candidate matches, each with "surface_handle", "match_quality" and "recommendations".
    std::vector<Json> debug_boundary_detection(int surface_handle, const std::vector<int>& neighbor_handles);

    // Named values (a JSON object); a field not named takes its default again, unknown names are ignored.
    void configure_detection_parameters(const Json& values);
    void configure_extraction_parameters(const Json& values);
    void configure_solver_parameters(const Json& values);

    Json get_last_operation_results() const { return last_operation_results; }
    const Json& get_optimization_info() const { return constraint_system.constraint_solver.last_optimization_info; }

    // Whether the kernel knows the handle as a surface; false (logged) when it cannot tell.
    bool _surface_exists(int surface_handle);
    static std::string _classify_match_quality(double match_score);
    // Throws std::out_of_range when a rated key is missing.
    static std::vector<std::string> _generate_match_recommendations(const Json& match_info);
};

} // namespace constraint_system::frontend
