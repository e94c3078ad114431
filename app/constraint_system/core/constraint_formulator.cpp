/*
 * Packs a constraint model into the callables and vectors an optimiser needs. The objective,
 * gradient and residual functions all read the same model and weights at call time, so they
 * describe one weighted sum of constraint error and smoothness. Bounds come from the mask and the
 * surface's scale, and the start is a zero vector with one entry per model parameter.
 */
#include "constraint_system/core/constraint_formulator.h"

#include "constraint_system/core/constraint_model.h"
#include "constraint_system/core/optimization_engine.h"

#include <cmath>

namespace constraint_system {

OptimizationProblem ConstraintFormulator::formulate_constraint_problem(const ConstraintModel& model,
                                                                       const LoadedSurface& surface,
                                                                       const ConstraintMask& mask,
                                                                       const SolverParameters& params) const
{
    OptimizationProblem problem;
    problem.objective_func = [&model, &params](const ParameterVector& x) {
        return params.constraint_weight * model.residuals(x).squaredNorm() +
               params.smoothness_weight * model.smoothness(x);
    };
    problem.gradient_func = [&model, &params](const ParameterVector& x) -> ParameterVector {
        const ParameterVector residuals = model.residuals(x);
        ParameterVector gradient = params.smoothness_weight * model.smoothness_gradient(x);
        // A model without residuals skips the Jacobian and leaves the smoothness term alone.
        // Otherwise the term is the derivative of w * r.r, which is 2 * w * J^T * r.
        if (residuals.size() > 0) {
            gradient += 2.0 * params.constraint_weight * (model.residual_jacobian(x).transpose() * residuals);
        }
        return gradient;
    };
    problem.residual_func = [&model, &params](const ParameterVector& x) -> ParameterVector {
        // Squaring restores the weight, hence the root: weight 4 and residual 3 give (2 * 3)^2 =
        // 36, equal to 4 * 9 in the objective.
        const ParameterVector constraint_part = std::sqrt(params.constraint_weight) * model.residuals(x);
        const ParameterVector smooth_part = std::sqrt(params.smoothness_weight) * model.smoothness_residuals(x);
        ParameterVector stacked(constraint_part.size() + smooth_part.size());
        stacked << constraint_part, smooth_part;
        return stacked;
    };
    problem.bounds = OptimizationEngine().create_constraint_bounds(mask, surface.scale());
    problem.initial_params = ParameterVector::Zero(model.parameter_count());
    return problem;
}

} // namespace constraint_system
