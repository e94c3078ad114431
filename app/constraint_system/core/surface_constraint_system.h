#pragma once

#include "constraint_system/core/boundary_detector.h"
#include "constraint_system/core/constraint_extractor.h"
#include "constraint_system/core/constraint_mask_generator.h"
#include "constraint_system/core/constraint_solver.h"
#include "constraint_system/core/join_measurement.h"
#include "constraint_system/core/loaded_surface.h"
#include "constraint_system/core/optimization_engine.h"
#include "support/constraint_types.h"
#include "support/json.h"

#include <optional>
#include <string>
#include <vector>

class SafeTolvane;

// The constraint system's entry: applies G1 or G2 continuity to a surface from its neighbours by
// handle. It loads the surfaces through the binding, finds the boundaries the target shares with
// its neighbours, derives the targets along them, chooses the movable control points by the kind
// of surface and has the solver meet the targets; when the direct solve fails it tries three other
// methods and finally the targets at half weight (a relaxed result, reported as such). The surface
// changes in the kernel only when the net read back meets the constraints and the surface as
// written meets its neighbours at the level asked for along every matched side, densely, with no
// side of it moved; otherwise the old net is put back and the run fails with the measured figures.
// It also measures the
// continuity between surfaces on the surfaces themselves. Runs on the caller's thread; never throws.
namespace constraint_system {

// How the last application ended.
struct ApplicationResult {
    bool applied = false;
    // Met only with the targets at half weight and the looser tolerance.
    bool relaxed = false;
    // The method that succeeded, or empty.
    std::string method;
    SolveOutcome outcome;
    // The worst join of the written surface along its matched sides and the farthest any point of
    // its sides moved; measured only when the solver met its constraints.
    std::optional<JoinMeasure> measured_join;
    double edge_movement = 0.0;

    // "applied", "applied (relaxed)", "partial (3/5 constraints satisfied)" or "not applied".
    std::string status_text() const;
};

class SurfaceConstraintSystem {
public:
    explicit SurfaceConstraintSystem(SafeTolvane* tolvane = nullptr);

    SafeTolvane* tolvane = nullptr;
    BoundaryDetector boundary_detector;
    ConstraintExtractor constraint_extractor;
    ConstraintSolver constraint_solver;
    ConstraintMaskGenerator mask_generator;
    OptimizationEngine optimization_engine;
    DetectionParameters detection_params;
    ExtractionParameters extraction_params;
    SolverParameters solver_params;
    std::vector<BoundaryMatch> last_boundary_matches;
    std::vector<G1G2Constraint> last_constraints;
    std::optional<ContinuityReport> last_continuity_report;
    ApplicationResult last_application;

    bool apply_constraints(int surface_handle, SurfaceType surface_type, const std::vector<int>& neighbor_handles,
                           ConstraintLevel target_continuity, bool auto_detect = true);

    // The high-confidence matches between the target and the neighbours.
    std::vector<BoundaryMatch> detect_boundary_matches(int target_handle, const std::vector<int>& neighbor_handles);
    // The valid constraints of the matches.
    std::vector<G1G2Constraint> extract_g1g2_constraints(const std::vector<BoundaryMatch>& boundary_matches,
                                                         ConstraintLevel target_level);
    ConstraintMask generate_constraint_mask(SurfaceType surface_type, const LoadedSurface& surface);
    SolveOutcome apply_direct_constraints(LoadedSurface& surface, const std::vector<G1G2Constraint>& constraints,
                                          const ConstraintMask& mask);
    // Differential evolution, conjugate gradient and Levenberg-Marquardt in turn (half the
    // iterations, ten times the tolerance), then the relaxed attempt.
    SolveOutcome _try_alternative_optimization(LoadedSurface& surface, const std::vector<G1G2Constraint>& constraints,
                                               const ConstraintMask& mask);
    SolveOutcome _try_relaxed_constraints(LoadedSurface& surface, const std::vector<G1G2Constraint>& constraints,
                                          const ConstraintMask& mask);
    // No surface (logged) when the handle is no editable surface of the kernel.
    std::optional<LoadedSurface> _load_surface(int surface_handle);

    // Continuity measured on the surfaces at every sample of every shared boundary: position gap,
    // angle between the normals (degrees) and difference of the normal curvatures across the
    // boundary, against 0.001, 1.0 degree and 0.01. With no shared boundary nothing passes.
    ContinuityReport validate_continuity(int surface_handle, const std::vector<int>& neighbor_handles,
                                         ConstraintLevel required_level);
    ContinuityReport _analyze_continuity(const std::vector<BoundaryMatch>& boundary_matches,
                                         ConstraintLevel required_level) const;

    // Every match the detector finds (no confidence filter) as a map per match.
    std::vector<Json> debug_boundary_detection(int surface_handle, const std::vector<int>& neighbor_handles);
    Json get_optimization_statistics() const;
    void enable_debug_mode(bool debug = true);
    void set_detection_parameters(const DetectionParameters& params);
    void set_extraction_parameters(const ExtractionParameters& params);
    void set_solver_parameters(const SolverParameters& params);

private:
    // Whether every handle is a surface the kernel can evaluate.
    bool surfaces_available(int surface_handle, const std::vector<int>& neighbor_handles);
};

} // namespace constraint_system
