#pragma once

#include "constraint_system/core/constraint_formulator.h"
#include "constraint_system/core/loaded_surface.h"
#include "constraint_system/core/optimization_engine.h"
#include "support/constraint_types.h"
#include "support/json.h"

#include <optional>
#include <string>
#include <vector>

class SafeTolvane;

// Moves the adjustable control points of a surface until it meets its G1/G2 constraints. Without
// G2 constraints and with enough adjustable points the tangent conditions are solved as linear
// least-squares systems (Gauss-Newton steps of minimum norm); otherwise the optimisation engine
// minimises the weighted constraint residuals and bending energy, and minimum-norm Gauss-Newton
// steps then take the result onto the constraints. The kernel's surface changes only when the
// solution meets every constraint within the tolerance: the whole net is written, read back and
// judged by the kernel's own derivatives; on any refusal or miss the old net is restored.
namespace constraint_system {

class ConstraintModel;

// The minimum-norm least-squares solution of A x = b by SVD, with the residual ||A x - b|| and
// the effective rank.
struct LeastSquaresSolution {
    Eigen::VectorXd x;
    double residual = 0.0;
    int rank = 0;
};
LeastSquaresSolution solve_least_squares(const Eigen::MatrixXd& a, const Eigen::VectorXd& b);

// What a solve achieved. `applied` only when the surface read back from the kernel meets every
// constraint; a partial result (some but not all met) leaves the kernel's surface as it was.
struct SolveOutcome {
    bool applied = false;
    int satisfied_count = 0;
    int total_constraints = 0;
    double average_error = 0.0;
    double max_error = 0.0;
    std::string message;

    double satisfaction_ratio() const
    {
        return total_constraints > 0 ? static_cast<double>(satisfied_count) / total_constraints : 1.0;
    }
    bool partial() const { return !applied && satisfied_count > 0 && satisfied_count < total_constraints; }
    explicit operator bool() const { return applied; }
    // "satisfied_count", "total_constraints", "average_error", "max_error", "satisfaction_ratio".
    Json satisfaction_report() const;
};

class ConstraintSolver {
public:
    explicit ConstraintSolver(SafeTolvane* tolvane = nullptr) : tolvane(tolvane) {}

    // Not owned; the surface is evaluated and written through it.
    SafeTolvane* tolvane = nullptr;
    bool debug_mode = false;
    // The record of the last solve that changed a surface: "method", "iterations", "residual",
    // "rank" (linear) or the engine's result without "x" (nonlinear), with its objective evaluations.
    Json last_optimization_info = Json::object();
    OptimizationEngine optimization_engine;
    ConstraintFormulator constraint_formulator;
    // The sides of the surface the constraints lie on (0 u minimum, 1 u maximum, 2 v minimum,
    // 3 v maximum); empty: every side.
    std::vector<int> matched_sides;

    // On success the surface's net is the one now in the kernel.
    SolveOutcome solve_constraints(LoadedSurface& surface, const std::vector<G1G2Constraint>& constraints,
                                   const ConstraintMask& mask, const SolverParameters& params);

    // No G2 constraint and at least three adjustable points per constraint.
    bool _can_use_linear_solver(const std::vector<G1G2Constraint>& constraints, const ConstraintMask& mask) const;
    std::optional<ParameterVector> _solve_linear_constraints(const ConstraintModel& model);
    std::optional<ParameterVector> _solve_nonlinear_constraints(const ConstraintModel& model,
                                                                const LoadedSurface& surface,
                                                                const ConstraintMask& mask,
                                                                const SolverParameters& params);
    // The constraints judged on the surface as the kernel now holds it.
    SolveOutcome _validate_constraint_satisfaction(const LoadedSurface& surface, const ConstraintModel& model,
                                                   double tolerance) const;

    void set_debug_mode(bool debug)
    {
        debug_mode = debug;
        optimization_engine.set_debug_mode(debug);
    }

private:
    // The record of the solve under way; it becomes last_optimization_info when the surface changes.
    Json pending_info_ = Json::object();
};

} // namespace constraint_system
