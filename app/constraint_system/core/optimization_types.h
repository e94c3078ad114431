#pragma once

#include "support/json.h"

#include <Eigen/Core>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the optimisation engine is given and what it answers. A problem is a scalar objective over a
// dense parameter vector, optionally with its gradient, an equality constraint (a vector function
// that is zero where the constraint holds), the residuals whose squares the objective sums (the
// Levenberg-Marquardt strategy prefers them to the square root of the objective), and box bounds.
namespace constraint_system {

using ParameterVector = Eigen::VectorXd;
using ObjectiveFunction = std::function<double(const ParameterVector&)>;
using VectorFunction = std::function<ParameterVector(const ParameterVector&)>;
// One (lower, upper) pair per parameter.
using ParameterBounds = std::vector<std::pair<double, double>>;

struct OptimizationProblem {
    ObjectiveFunction objective_func;
    // Empty: the engine takes forward differences of the objective.
    VectorFunction gradient_func;
    // Empty: no constraint.
    VectorFunction constraint_func;
    // Empty: Levenberg-Marquardt works on the square root of the objective.
    VectorFunction residual_func;
    ParameterVector initial_params;
    std::optional<ParameterBounds> bounds;
};

// The answer of a strategy. A run that failed with an error has no `x` and no `method` (the
// "short failure"); `message` then holds the error's text.
struct OptimizationResult {
    bool success = false;
    std::optional<ParameterVector> x;
    int iterations = 0;
    double final_objective = std::numeric_limits<double>::infinity();
    std::string message;
    // "L-BFGS-B", "SLSQP", "CG", "LM", "DE" or "Hybrid"; empty for a failure without a run.
    std::string method;
    // Objective evaluations the run cost (gradients by differences included).
    int objective_evaluations = 0;

    static OptimizationResult short_failure(std::string message);
    // The keys "success", "x", "iterations", "final_objective", "message", "method" that are set.
    Json to_json() const;
};

// Forward differences of `func` at `x` with the fixed step `epsilon`: func is called n + 1 times
// and `x` is left as it was.
ParameterVector forward_difference_gradient(const ObjectiveFunction& func, const ParameterVector& x,
                                            double epsilon = 1e-6);

} // namespace constraint_system
