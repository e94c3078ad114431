#pragma once

#include "constraint_system/core/optimization_types.h"
#include "support/constraint_types.h"
#include "support/json.h"

#include <vector>

// The numerical back end of the constraint solver: minimises an objective by the chosen strategy
// and, while a stage does not report success, by differential evolution and then by a hybrid of
// differential evolution and bounded L-BFGS. Strategies: NLopt's L-BFGS (SLSQP when the problem
// carries a constraint), our own conjugate gradient, Eigen's Levenberg-Marquardt and our own
// seeded differential evolution. A result of the differential-evolution stages is accepted only
// when it meets the problem's constraint. Every finished run is kept in the history. Runs on the
// caller's thread; no error leaves the class.
namespace constraint_system {

// Settings of a fallback or retry stage: default settings with this method, iteration limit and
// tolerance (the weights stay at their defaults).
SolverParameters derived_parameters(SolverMethod method, int max_iterations, double tolerance);

class OptimizationEngine {
public:
    std::vector<OptimizationResult> optimization_history;
    Json convergence_data = Json::object();
    bool debug_mode = false;

    OptimizationResult solve_constraint_problem(const OptimizationProblem& problem, const SolverParameters& params);

    OptimizationResult _run_primary_optimization(const OptimizationProblem& problem, const SolverParameters& params);
    // "iterations" counts gradient evaluations: NLopt reports no iteration count of its own.
    OptimizationResult _run_lbfgs_constrained(const OptimizationProblem& problem, const SolverParameters& params);
    OptimizationResult _run_conjugate_gradient(const OptimizationProblem& problem, const SolverParameters& params);
    OptimizationResult _run_levenberg_marquardt(const OptimizationProblem& problem, const SolverParameters& params);
    // Without bounds every parameter ranges over +-(largest start magnitude + 1). The best member is
    // polished by bounded L-BFGS.
    OptimizationResult _run_differential_evolution(const OptimizationProblem& problem, const SolverParameters& params);
    OptimizationResult _run_hybrid_optimization(const OptimizationProblem& problem, const SolverParameters& params);

    // 3 pairs (-r, r) per adjustable control point, r = surface_scale * bound_factor.
    ParameterBounds create_constraint_bounds(const ConstraintMask& mask, double surface_scale,
                                             double bound_factor = 0.1) const;

    // "total_optimizations", "recent_success_rate", "average_iterations" (over the entries of the
    // last ten that ran), "average_final_objective" (of their successes; NaN without any),
    // "method_usage"; {"message": ...} for an empty history.
    Json get_optimization_statistics() const;
    void set_debug_mode(bool debug) { debug_mode = debug; }
    void clear_history();
};

} // namespace constraint_system
