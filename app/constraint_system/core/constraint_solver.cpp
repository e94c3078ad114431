/*
 * Finds a change of the adjustable parameters that meets the constraints, and lets it reach the
 * kernel only after a series of checks. The input is checked first, then a ConstraintModel is
 * built, and the change comes from minimum-norm steps, the optimiser, or one after the other. That
 * change is judged on the model, for the constraints and for edge movement, before the net is
 * written and judged again through the kernel. The solve routines leave their record in
 * pending_info_, which is published only when the written net passes.
 */
#include "constraint_system/core/constraint_solver.h"

#include "binding/safe_tolvane.h"
#include "constraint_system/core/constraint_model.h"
#include "constraint_system/core/join_measurement.h"
#include "support/guarded.h"
#include "support/named_logger.h"
#include "support/text_format.h"

#include <Eigen/SVD>

#include <algorithm>
#include <cmath>

namespace constraint_system {

namespace {

const NamedLogger solver_log("constraint_system.core.constraint_solver");

// An upper limit only: the loop also ends once the residuals or the step become negligible.
constexpr int gauss_newton_steps = 12;
// Singular values below this fraction of the largest are cut off.
constexpr double differencing_noise = 1e-6;

// When the start already meets the residuals, no step is taken: iterations stays 0 and last_step
// keeps its defaults, with residual 0 and rank 0.
struct GaussNewtonResult {
    ParameterVector delta;
    LeastSquaresSolution last_step;
    int iterations = 0;
};

// Minimum-norm Gauss-Newton steps on the constraint residuals from `start`: each step is the least
// change of the parameters that zeroes the linearised residuals (or comes nearest to it).
GaussNewtonResult gauss_newton(const ConstraintModel& model, const ParameterVector& start)
{
    GaussNewtonResult result{start, {}, 0};
    // A break skips the increment, so a final step found negligible is added to delta but not
    // counted in iterations.
    for (; result.iterations < gauss_newton_steps; ++result.iterations) {
        const ParameterVector residuals = model.residuals(result.delta);
        // The size is tested first so that no norm is taken of an empty vector.
        if (residuals.size() == 0 || residuals.lpNorm<Eigen::Infinity>() < 1e-14) {
            break;
        }
        // The residuals after a step x are about r + J x, so J x = -r is solved. With r = 2 and J
        // = [1 1], the minimum-norm answer is x = (-1, -1), where (-2, 0) would also zero the
        // residual but move further. The Jacobian is rebuilt at the current delta on each pass,
        // because the residuals need not be linear.
        result.last_step = solve_least_squares(model.residual_jacobian(result.delta), -residuals);
        result.delta += result.last_step.x;
        if (result.last_step.x.lpNorm<Eigen::Infinity>() < 1e-15) {
            break;
        }
    }
    return result;
}

SolveOutcome judged(const std::vector<double>& errors, double tolerance)
{
    SolveOutcome outcome;
    outcome.total_constraints = static_cast<int>(errors.size());
    double total = 0.0;
    for (const double error : errors) {
        total += error;
        outcome.max_error = std::max(outcome.max_error, error);
        outcome.satisfied_count += error < tolerance ? 1 : 0;
    }
    outcome.average_error = errors.empty() ? 0.0 : total / static_cast<double>(errors.size());
    return outcome;
}

// A missing delta counts as not met, which sends a problem without a first attempt on to the
// optimiser.
bool meets_all(const ConstraintModel& model, const std::optional<ParameterVector>& delta,
               const SolverParameters& params)
{
    if (!delta) {
        return false;
    }
    const SolveOutcome outcome = judged(model.errors(*delta), params.convergence_tolerance);
    return outcome.satisfied_count == outcome.total_constraints;
}

std::string satisfied_text(const SolveOutcome& outcome)
{
    return std::to_string(outcome.satisfied_count) + "/" + std::to_string(outcome.total_constraints) +
           " constraints satisfied";
}

} // namespace

LeastSquaresSolution solve_least_squares(const Eigen::MatrixXd& a, const Eigen::VectorXd& b)
{
    if (a.size() == 0) {
        // No parameter to move (or no residual): the SVD of an empty matrix is not defined.
        return LeastSquaresSolution{Eigen::VectorXd::Zero(a.cols()), b.norm(), 0};
    }
    // Divide and conquer: the edge anchors of a large net make systems of hundreds of rows.
    Eigen::BDCSVD<Eigen::MatrixXd> svd(a, Eigen::ComputeThinU | Eigen::ComputeThinV);
    // Eigen sorts singular values in decreasing order, so the first is the largest.
    const double largest = svd.singularValues().size() > 0 ? svd.singularValues()[0] : 0.0;
    // The Jacobians are forward differences, good to about 1e-7 of their largest singular value:
    // directions weaker than the differencing noise are noise, and dividing by them would throw
    // the net far away for nothing.
    const double rounding = std::numeric_limits<double>::epsilon() * static_cast<double>(std::max(a.rows(), a.cols()));
    // Eigen takes the threshold relative to the largest singular value, and both solve() and
    // rank() use it, so it must be set before either. With a largest value of 50, directions below
    // 0.00005 are dropped. The rounding term stays far below 1e-6 for any matrix of practical
    // size.
    svd.setThreshold(std::max(differencing_noise, rounding));
    LeastSquaresSolution solution;
    // An all-zero matrix gives a zero step, on which the Gauss-Newton loop stops.
    solution.x = largest > 0.0 ? Eigen::VectorXd(svd.solve(b)) : Eigen::VectorXd::Zero(a.cols());
    solution.residual = (a * solution.x - b).norm();
    solution.rank = largest > 0.0 ? static_cast<int>(svd.rank()) : 0;
    return solution;
}

Json SolveOutcome::satisfaction_report() const
{
    return Json{{"satisfied_count", satisfied_count},
                {"total_constraints", total_constraints},
                {"average_error", average_error},
                {"max_error", max_error},
                {"satisfaction_ratio", satisfaction_ratio()}};
}

// Failures are reported in the returned outcome's message, and exceptions are caught and turned
// into one too. The caller's surface keeps its old net until the new one has been read back and
// accepted, because that old net is what a rejected write is undone with.
SolveOutcome ConstraintSolver::solve_constraints(LoadedSurface& surface, const std::vector<G1G2Constraint>& constraints,
                                                 const ConstraintMask& mask, const SolverParameters& params)
{
    // Shared by the refusals that have no judged errors: it reports 0 satisfied of the full count,
    // so partial() is false for it.
    SolveOutcome refused;
    refused.total_constraints = static_cast<int>(constraints.size());
    try {
        solver_log.info("Solving " + std::to_string(constraints.size()) + " constraints");
        solver_log.info("Adjustable rows: " + std::to_string(mask.adjustable_rows.size()) +
                        ", cols: " + std::to_string(mask.adjustable_cols.size()));
        if (constraints.empty()) {
            solver_log.warning("No constraints to solve");
            // A fresh outcome is used because its total is 0, which makes the satisfaction ratio
            // 1.0. It counts as applied although nothing is written, and last_optimization_info is
            // not touched.
            SolveOutcome nothing;
            nothing.applied = true;
            return nothing;
        }
        // Refuses only when both lists are empty. With just one of them filled the solve goes on,
        // but the product in _can_use_linear_solver is then 0, so the linear path is not chosen.
        if (mask.adjustable_rows.empty() && mask.adjustable_cols.empty()) {
            refused.message = "No adjustable parameters in constraint mask";
            solver_log.error(refused.message);
            return refused;
        }
        // Checked before the model is built, so that the message can name the position instead of
        // NaN spreading through the whole system.
        for (const G1G2Constraint& constraint : constraints) {
            if (!constraint_is_finite(constraint)) {
                refused.message = "The constraint at " + to_text(constraint.position) + " holds a value that is not a number";
                solver_log.error(refused.message);
                return refused;
            }
        }
        if (tolvane == nullptr) {
            refused.message = "No kernel binding to evaluate the surface";
            solver_log.error(refused.message);
            return refused;
        }
        const auto g1 = std::count_if(constraints.begin(), constraints.end(),
                                      [](const auto& c) { return c.level == ConstraintLevel::G1; });
        const auto g2 = std::count_if(constraints.begin(), constraints.end(),
                                      [](const auto& c) { return c.level == ConstraintLevel::G2; });
        solver_log.info("G1 constraints: " + std::to_string(g1) + ", G2 constraints: " + std::to_string(g2));

        std::string error;
        const auto model = ConstraintModel::build(*tolvane, surface, constraints, mask, matched_sides, error);
        if (!model) {
            refused.message = "Cannot set up the constraints: " + error;
            solver_log.error(refused.message);
            return refused;
        }
        std::optional<ParameterVector> delta;
        if (_can_use_linear_solver(constraints, mask)) {
            solver_log.info("Using linear constraint solver");
            delta = _solve_linear_constraints(*model);
        } else {
            // Curvature targets: minimum-norm steps from the net as it is move it no more than the
            // targets need, where the optimiser's bending energy pulls elsewhere; it runs only when
            // they miss.
            if (g2 > 0) {
                // Without G2 constraints delta stays empty here, so a G1 problem with too few
                // adjustable points goes straight to the optimiser.
                delta = _solve_linear_constraints(*model);
            }
            if (meets_all(*model, delta, params)) {
                solver_log.info("Minimum-norm steps met the curvature targets");
            } else {
                solver_log.info("Using nonlinear optimization solver");
                delta = _solve_nonlinear_constraints(*model, surface, mask, params);
            }
        }
        if (!delta) {
            refused.message = "The solver found no solution";
            return refused;
        }
        // Judge the solution on the exact model first: a miss leaves the kernel untouched.
        SolveOutcome predicted = judged(model->errors(*delta), params.convergence_tolerance);
        if (predicted.satisfied_count < predicted.total_constraints) {
            predicted.message = "Only " + satisfied_text(predicted) + ": the surface is left as it was";
            solver_log.warning(predicted.message);
            return predicted;
        }
        // The negated comparison also rejects a NaN movement, which a plain >= would let through.
        if (const double moved = model->largest_edge_move(*delta); !(moved < join_gap_tolerance)) {
            predicted.message = "The solution moves the surface's edges by " + text_format::format_real(moved) +
                                ": the surface is left as it was";
            solver_log.warning(predicted.message);
            return predicted;
        }
        const std::vector<Eigen::Vector3d> net = model->moved_net(*delta);
        if (const std::string refusal = write_control_net(*tolvane, surface, net); !refusal.empty()) {
            refused.message = "The surface was not changed: " + refusal;
            solver_log.error(refused.message);
            return refused;
        }
        // A copy carries the new net through the check while `surface` still holds the old one.
        LoadedSurface written = surface;
        written.control_points = net;
        SolveOutcome outcome = _validate_constraint_satisfaction(written, *model, params.convergence_tolerance);
        solver_log.info("Constraint satisfaction: " + satisfied_text(outcome));
        if (outcome.satisfied_count < outcome.total_constraints) {
            // `surface` has not been assigned yet, so its control points are still the net from
            // before the write.
            write_control_net(*tolvane, written, surface.control_points);
            outcome.message = "The surface read back meets only " + satisfied_text(outcome) + ": the old net is restored";
            solver_log.warning(outcome.message);
            return outcome;
        }
        surface.control_points = net;
        // Published only now, so a refused or undone solve leaves the record of the last
        // successful one in place. When both solve routines ran, the nonlinear one has already
        // replaced the linear record.
        last_optimization_info = pending_info_;
        // Done after acceptance, since a rejected net would be replaced again.
        tolvane->regenerate_surface_tessellation(surface.handle, 20, 20);
        outcome.applied = true;
        return outcome;
    } catch (...) {
        refused.message = "Error solving constraints: " + guarded::current_exception_text();
        solver_log.error(refused.message);
        return refused;
    }
}

// The product of adjustable rows and columns is the number of adjustable points. Two rows by six
// columns give 12, enough for 4 G1 constraints (3 * 4 = 12) but not for 5, which need 15.
bool ConstraintSolver::_can_use_linear_solver(const std::vector<G1G2Constraint>& constraints,
                                              const ConstraintMask& mask) const
{
    const bool has_g2 = std::any_of(constraints.begin(), constraints.end(),
                                    [](const auto& c) { return c.level == ConstraintLevel::G2; });
    return !has_g2 && mask.adjustable_rows.size() * mask.adjustable_cols.size() >= 3 * constraints.size();
}

// Starts from the unmoved net and always returns a value, even when the steps end short of the
// targets; the caller has to judge it.
std::optional<ParameterVector> ConstraintSolver::_solve_linear_constraints(const ConstraintModel& model)
{
    solver_log.info("Solving constraints using linear least squares");
    const GaussNewtonResult solved = gauss_newton(model, ParameterVector::Zero(model.parameter_count()));
    solver_log.info("Linear system size: " + std::to_string(model.residuals(solved.delta).size()) +
                    " constraints x " + std::to_string(model.parameter_count()) + " variables");
    // This is the residual of the last linearised system, not of the constraints themselves at the
    // final delta.
    solver_log.info("Linear solve residual: " + text_format::format_fixed(solved.last_step.residual, 6));
    pending_info_ = Json{{"method", "linear"},
                                  {"iterations", solved.iterations},
                                  {"residual", solved.last_step.residual},
                                  {"rank", solved.last_step.rank}};
    return solved.delta;
}

// Returns nothing when the engine reports failure or gives no x; solve_constraints then refuses
// before anything is written.
std::optional<ParameterVector> ConstraintSolver::_solve_nonlinear_constraints(const ConstraintModel& model,
                                                                              const LoadedSurface& surface,
                                                                              const ConstraintMask& mask,
                                                                              const SolverParameters& params)
{
    solver_log.info("Solving constraints using nonlinear optimization");
    solver_log.info("Optimizing " + std::to_string(model.parameter_count()) + " adjustable parameters");
    OptimizationProblem problem = constraint_formulator.formulate_constraint_problem(model, surface, mask, params);
    // The formulated problem may carry bounds, so they are removed before the engine sees it.
    if (!params.use_bounds) {
        problem.bounds.reset();
    }
    const OptimizationResult result = optimization_engine.solve_constraint_problem(problem, params);
    if (!result.success || !result.x) {
        solver_log.error("Nonlinear optimization failed: " + result.message);
        return std::nullopt;
    }
    solver_log.info("Nonlinear optimization converged in " + std::to_string(result.iterations) + " iterations");
    solver_log.info("Final objective value: " + text_format::format_fixed(result.final_objective, 6));
    // The penalty leaves the constraints slightly unmet; minimum-norm steps take the result onto them.
    const GaussNewtonResult finished = gauss_newton(model, *result.x);
    pending_info_ = result.to_json();
    // The engine's x is the point before the finishing steps, not the change that is returned.
    pending_info_.erase("x");
    pending_info_["objective_evaluations"] = result.objective_evaluations;
    pending_info_["projection_steps"] = finished.iterations;
    return finished.delta;
}

// Evaluates through the surface handle, so the net to be judged must already be in the kernel; the
// control points in `surface` are not read here.
SolveOutcome ConstraintSolver::_validate_constraint_satisfaction(const LoadedSurface& surface,
                                                                 const ConstraintModel& model, double tolerance) const
{
    std::vector<double> errors;
    for (const LocatedConstraint& located : model.located()) {
        const DifferentialResult frame = evaluate_differential(*tolvane, surface.handle, located.uv);
        // A point that cannot be evaluated counts as an infinite error. It can never be satisfied,
        // and it makes the average and maximum infinite as well.
        errors.push_back(frame.frame ? constraint_error(located.constraint, *frame.frame, located.side)
                                     : std::numeric_limits<double>::infinity());
    }
    return judged(errors, tolerance);
}

} // namespace constraint_system
