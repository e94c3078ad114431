/*
 * Runs an optimization problem through a chain of strategies until one reports success. The
 * requested method goes first, then differential evolution with a local polish, then a hybrid of
 * global search and local refinement; each stage starts again from the problem's initial
 * parameters. Strategies turn their own errors into failed results, so an error in one stage leads
 * to the next instead of ending the chain. The result of the chain enters the history, from which
 * the statistics are computed.
 */
#include "constraint_system/core/optimization_engine.h"

#include "constraint_system/core/minimizers.h"
#include "support/guarded.h"
#include "support/named_logger.h"
#include "support/text_format.h"

#include <nlopt.hpp>
#include <unsupported/Eigen/NonLinearOptimization>
#include <unsupported/Eigen/NumericalDiff>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace constraint_system {

namespace {

// Shared by the helpers and the engine's methods, so stage errors and fallback decisions appear
// under one name.
const NamedLogger engine_log("constraint_system.core.optimization_engine");

// A result of a differential-evolution stage may ignore the problem's constraint: it counts only
// when the constraint holds to this tolerance.
constexpr double constraint_feasibility_tolerance = 1e-6;

// Runs a strategy; an error becomes a logged short failure carrying the error's text.
template <typename Run>
OptimizationResult guarded_run(const std::string& prefix, Run&& run)
{
    // Strategies call each other through this wrapper as well, so an inner error returns as a
    // result without success and the outer strategy can keep what it already has.
    try {
        return run();
    } catch (...) {
        const std::string error = guarded::current_exception_text();
        engine_log.error(prefix + error);
        return OptimizationResult::short_failure(error);
    }
}

VectorFunction gradient_of(const OptimizationProblem& problem)
{
    if (problem.gradient_func) {
        return problem.gradient_func;
    }
    // The objective is copied into the closure, so the returned function stays valid without the
    // problem. These difference calls go straight to the objective and do not pass through the
    // counter in NloptObjective.
    return [objective = problem.objective_func](const ParameterVector& x) {
        return forward_difference_gradient(objective, x);
    };
}

// The largest component of the gradient projected onto the box (components pushing out of an
// active bound do not count).
double projected_gradient_norm(const ParameterVector& x, const ParameterVector& g,
                               const std::optional<ParameterBounds>& bounds)
{
    double largest = 0.0;
    for (Eigen::Index i = 0; i < x.size(); ++i) {
        double component = g[i];
        if (bounds) {
            const auto [low, high] = (*bounds)[static_cast<std::size_t>(i)];
            // Descent moves against the gradient, so at the lower bound a positive component
            // points out of the box. At x = low, a component of 3 counts as 0, while -3 counts as
            // 3 because x can still rise.
            if ((x[i] <= low && component > 0.0) || (x[i] >= high && component < 0.0)) {
                component = 0.0;
            }
        }
        largest = std::max(largest, std::abs(component));
    }
    return largest;
}

// NLopt receives only a raw pointer to this, so it and the two functions it refers to must stay
// alive until optimize returns.
struct NloptObjective {
    const ObjectiveFunction& objective;
    const VectorFunction& gradient;
    int evaluations = 0;
    int gradient_evaluations = 0;
    // NLopt reports an error of a callback only as its own failure: the text is kept here.
    std::string error;
};

double nlopt_objective(unsigned n, const double* x, double* grad, void* data)
{
    auto& target = *static_cast<NloptObjective*>(data);
    const Eigen::Map<const ParameterVector> point(x, n);
    try {
        ++target.evaluations;
        // NLopt passes null when it wants the value alone; the gradient is then neither computed
        // nor counted.
        if (grad != nullptr) {
            ++target.gradient_evaluations;
            const ParameterVector g = target.gradient(point);
            std::copy(g.data(), g.data() + n, grad);
        }
        return target.objective(point);
    } catch (...) {
        // The text has to be stored before forced_stop is thrown, because that exception carries
        // none of it. _run_lbfgs_constrained reads it back when optimize rethrows the stop.
        target.error = guarded::current_exception_text();
        throw nlopt::forced_stop();
    }
}

void nlopt_constraint(unsigned m, double* result, unsigned n, const double* x, double* grad, void* data)
{
    const auto& constraint = *static_cast<const VectorFunction*>(data);
    const Eigen::Map<const ParameterVector> point(x, n);
    const ParameterVector value = constraint(point);
    // NLopt owns the buffer and sized it for m values, the length measured when the constraint was
    // registered, so the constraint must return that same length at each point.
    std::copy(value.data(), value.data() + m, result);
    if (grad != nullptr) {
        // Row-major m x n Jacobian by forward differences.
        ParameterVector shifted = point;
        for (unsigned j = 0; j < n; ++j) {
            // The step grows with the parameter so that it is not lost in rounding: 1e-7 for
            // values up to 1 in size, 2e-5 for a value of 200.
            const double step = 1e-7 * std::max(1.0, std::abs(x[j]));
            shifted[j] = x[j] + step;
            const ParameterVector moved = constraint(shifted);
            for (unsigned i = 0; i < m; ++i) {
                // Row i holds the derivatives of constraint i: with n = 3, constraint 1 by
                // parameter 2 goes to slot 5.
                grad[i * n + j] = (moved[i] - value[i]) / step;
            }
            // Set back from x rather than by subtracting the step, which could leave a rounding
            // error in the columns that follow.
            shifted[j] = x[j];
        }
    }
}

std::string nlopt_message(nlopt::result code)
{
    switch (code) {
    case nlopt::SUCCESS:
        return "Optimization terminated successfully.";
    case nlopt::STOPVAL_REACHED:
        return "Objective reached the stop value.";
    case nlopt::FTOL_REACHED:
        return "Relative reduction of the objective is below the tolerance.";
    case nlopt::XTOL_REACHED:
        return "Relative change of the parameters is below the tolerance.";
    case nlopt::MAXEVAL_REACHED:
        return "Maximum number of evaluations has been exceeded.";
    case nlopt::MAXTIME_REACHED:
        return "Maximum time has been exceeded.";
    // Takes the remaining codes, failures included; the caller words the roundoff case itself.
    default:
        return "Optimization stopped.";
    }
}

// The residuals Levenberg-Marquardt minimises, with a Jacobian by forward differences.
struct ResidualFunctor {
    using Scalar = double;
    using InputType = Eigen::VectorXd;
    using ValueType = Eigen::VectorXd;
    using JacobianType = Eigen::MatrixXd;
    // Eigen::NumericalDiff reads these names and the type aliases above from the functor, so they
    // must keep their spelling. Dynamic sizes let inputs() and values() decide the dimensions at
    // run time.
    enum { InputsAtCompileTime = Eigen::Dynamic, ValuesAtCompileTime = Eigen::Dynamic };

    // A reference that survives the copy NumericalDiff makes of the functor; the residual function
    // must therefore outlive the solver.
    const VectorFunction& residuals;
    int input_count;
    int value_count;

    int inputs() const { return input_count; }
    int values() const { return value_count; }
    int operator()(const InputType& x, ValueType& fvec) const
    {
        fvec = residuals(x);
        // Zero tells Eigen that the evaluation worked; a negative return would stop the solver as
        // a user request.
        return 0;
    }
};

// A result that breaks the problem's constraint is no success, whatever its stage reported.
void reject_if_infeasible(const OptimizationProblem& problem, OptimizationResult& result)
{
    // Only a successful result with a point is checked. An existing failure keeps its own message,
    // which says more about what went wrong.
    if (!problem.constraint_func || !result.success || !result.x) {
        return;
    }
    const ParameterVector value = problem.constraint_func(*result.x);
    // The constraint is an equality, so the largest absolute component counts: -2e-6 is rejected
    // just as 2e-6 is. The negated comparison also rejects NaN. The point stays in the result;
    // only the success flag and the message change.
    if (value.size() > 0 && !(value.lpNorm<Eigen::Infinity>() <= constraint_feasibility_tolerance)) {
        result.success = false;
        result.message = "The result breaks the problem's constraint";
    }
}

} // namespace

SolverParameters derived_parameters(SolverMethod method, int max_iterations, double tolerance)
{
    // Fields not set here keep their defaults, so other settings of the caller's parameters do not
    // carry over to a fallback stage.
    SolverParameters params;
    params.method = method;
    params.max_iterations = max_iterations;
    params.convergence_tolerance = tolerance;
    return params;
}

OptimizationResult OptimizationEngine::solve_constraint_problem(const OptimizationProblem& problem,
                                                                const SolverParameters& params)
{
    try {
        engine_log.info("Starting constraint optimization with " + std::string(member_name(params.method)));
        OptimizationResult result = _run_primary_optimization(problem, params);
        // A failed differential evolution is not repeated here and goes straight to the hybrid.
        // For the others the budget is halved and the tolerance loosened: 100 iterations at 1e-6
        // become 50 at 1e-5, which the strategy turns into 5 generations.
        if (!result.success && params.method != SolverMethod::DIFFERENTIAL_EVOLUTION) {
            engine_log.warning("Primary optimization failed, trying differential evolution fallback");
            result = _run_differential_evolution(
                problem, derived_parameters(SolverMethod::DIFFERENTIAL_EVOLUTION, params.max_iterations / 2,
                                            params.convergence_tolerance * 10));
        }
        // Tests whichever result is current, so it covers a failed fallback as well as a failed
        // primary run of differential evolution.
        if (!result.success) {
            engine_log.warning("Fallback optimization failed, trying hybrid approach");
            result = _run_hybrid_optimization(problem, params);
        }
        // One entry per call, for the stage that decided the outcome; the failed stages before it
        // are not recorded.
        optimization_history.push_back(result);
        return result;
    } catch (...) {
        // Strategy errors are already absorbed by guarded_run, so this handles what escapes around
        // them. The caller still gets a point, the unchanged start, and the history gains no
        // entry.
        const std::string error = guarded::current_exception_text();
        engine_log.error("Optimization engine error: " + error);
        OptimizationResult failure = OptimizationResult::short_failure("Optimization engine error: " + error);
        failure.x = problem.initial_params;
        return failure;
    }
}

OptimizationResult OptimizationEngine::_run_primary_optimization(const OptimizationProblem& problem,
                                                                 const SolverParameters& params)
{
    return guarded_run("Primary optimization failed: ", [&] {
        switch (params.method) {
        case SolverMethod::LBFGS:
            return _run_lbfgs_constrained(problem, params);
        case SolverMethod::CONJUGATE_GRADIENT:
            return _run_conjugate_gradient(problem, params);
        case SolverMethod::LEVENBERG_MARQUARDT:
            return _run_levenberg_marquardt(problem, params);
        case SolverMethod::DIFFERENTIAL_EVOLUTION:
            return _run_differential_evolution(problem, params);
        // An unlisted method is served by L-BFGS instead of being refused; the warning is the only
        // trace of the switch besides the method name in the result.
        default:
            engine_log.warning("Unknown method " + to_text(params.method) + ", using L-BFGS");
            return _run_lbfgs_constrained(problem, params);
        }
    });
}

OptimizationResult OptimizationEngine::_run_lbfgs_constrained(const OptimizationProblem& problem,
                                                              const SolverParameters& params)
{
    return guarded_run("L-BFGS constrained optimization failed: ", [&] {
        const bool constrained = static_cast<bool>(problem.constraint_func);
        const auto n = static_cast<unsigned>(problem.initial_params.size());
        const VectorFunction gradient = gradient_of(problem);
        OptimizationResult result;
        // The presence of a constraint alone selects the algorithm. Callers that want plain L-BFGS
        // clear the constraint first, as the polish and the hybrid refinement do.
        result.method = constrained ? "SLSQP" : "L-BFGS-B";
        std::vector<double> x(problem.initial_params.data(), problem.initial_params.data() + n);
        if (problem.bounds) {
            // Checked before the bounds are indexed by parameter below.
            if (problem.bounds->size() != n) {
                throw std::invalid_argument("the bounds do not match the parameter count");
            }
            for (unsigned i = 0; i < n; ++i) {
                // NLopt refuses a start outside the bounds, so the start is moved onto the box: 12
                // within 0 to 10 becomes 10.
                x[i] = std::clamp(x[i], (*problem.bounds)[i].first, (*problem.bounds)[i].second);
            }
        }
        // NLopt has nothing to work on without parameters, so the objective is evaluated once and
        // reported as the answer.
        if (n == 0) {
            result.success = true;
            result.x = problem.initial_params;
            result.final_objective = problem.objective_func(problem.initial_params);
            result.message = "No parameters to optimize.";
            return result;
        }
        nlopt::opt optimizer(constrained ? nlopt::LD_SLSQP : nlopt::LD_LBFGS, n);
        NloptObjective target{problem.objective_func, gradient, 0, 0, {}};
        optimizer.set_min_objective(nlopt_objective, &target);
        if (problem.bounds) {
            std::vector<double> lower(n);
            std::vector<double> upper(n);
            for (unsigned i = 0; i < n; ++i) {
                lower[i] = (*problem.bounds)[i].first;
                upper[i] = (*problem.bounds)[i].second;
            }
            optimizer.set_lower_bounds(lower);
            optimizer.set_upper_bounds(upper);
        }
        if (constrained) {
            // The constraint is evaluated once just to learn how many values it returns. Each gets
            // a tolerance of 1e-10, tighter than the 1e-6 that reject_if_infeasible accepts
            // afterwards, so ordinary solver slack does not cause a rejection.
            const auto m = static_cast<unsigned>(problem.constraint_func(problem.initial_params).size());
            optimizer.add_equality_mconstraint(nlopt_constraint, const_cast<VectorFunction*>(&problem.constraint_func),
                                               std::vector<double>(m, 1e-10));
        }
        optimizer.set_ftol_rel(params.convergence_tolerance);
        // The limit counts evaluations, not iterations, and a line search may need several per
        // iteration: 100 iterations allow 1000 evaluations. At least 10 are left when
        // max_iterations is 0, which NLopt would read as no limit.
        optimizer.set_maxeval(10 * std::max(1, params.max_iterations));
        double value = 0.0;
        nlopt::result code = nlopt::FAILURE;
        try {
            code = optimizer.optimize(x, value);
        } catch (const nlopt::forced_stop&) {
            // Replaces the bare stop by the text kept from the callback; guarded_run then logs it
            // and puts it in the failed result.
            throw std::runtime_error(target.error);
        } catch (const nlopt::roundoff_limited&) {
            // NLopt stops here when the line search can gain nothing more; the gradient decides.
            code = nlopt::ROUNDOFF_LIMITED;
            // The optimizer left through an exception, so the value is computed again to be sure
            // it belongs to the point now in x.
            value = problem.objective_func(Eigen::Map<const ParameterVector>(x.data(), n));
        }
        const ParameterVector solution = Eigen::Map<const ParameterVector>(x.data(), n);
        // The gradient is taken at the final point and projected onto the box, since a minimum
        // resting on a bound can have a large gradient pointing outwards. With a tolerance of 1e-6
        // the largest remaining component must be below 1e-5.
        const bool stationary =
            projected_gradient_norm(solution, gradient(solution), problem.bounds) < 10 * params.convergence_tolerance;
        // NLopt gives positive codes to the evaluation and time limits too, so these are taken out
        // by name. A stationary point counts as solved in any case, which rescues runs that hit a
        // limit or roundoff at the minimum.
        result.success = (code > 0 && code != nlopt::MAXEVAL_REACHED && code != nlopt::MAXTIME_REACHED) || stationary;
        result.x = solution;
        // Counts gradient requests, which stand in for iterations here.
        result.iterations = target.gradient_evaluations;
        result.final_objective = value;
        result.message = code == nlopt::ROUNDOFF_LIMITED ? "Roundoff limited the progress." : nlopt_message(code);
        result.objective_evaluations = target.evaluations;
        reject_if_infeasible(problem, result);
        return result;
    });
}

OptimizationResult OptimizationEngine::_run_conjugate_gradient(const OptimizationProblem& problem,
                                                               const SolverParameters& params)
{
    return guarded_run("Conjugate gradient optimization failed: ", [&] {
        // The gradient function is passed on even when it is empty; the minimiser then forms
        // differences through its own counter, so those calls appear in the evaluation count.
        OptimizationResult result = minimize_conjugate_gradient(
            problem.objective_func, problem.gradient_func, problem.initial_params,
            {params.max_iterations, params.convergence_tolerance});
        result.method = "CG";
        return result;
    });
}

OptimizationResult OptimizationEngine::_run_levenberg_marquardt(const OptimizationProblem& problem,
                                                                const SolverParameters& params)
{
    return guarded_run("Levenberg-Marquardt optimization failed: ", [&] {
        const auto n = problem.initial_params.size();
        int evaluations = 0;
        VectorFunction residuals = problem.residual_func;
        if (!residuals) {
            // Without residuals, the square root of the objective is repeated often enough to
            // satisfy the solver's need for as many residuals as parameters: 3 parameters give 10,
            // 12 give 12.
            const auto count = std::max<Eigen::Index>(n, 10);
            // The count is captured by value because it goes out of scope with this block, while
            // the closure is used until the end of the run.
            residuals = [&, count](const ParameterVector& x) {
                ++evaluations;
                return ParameterVector::Constant(count, std::sqrt(problem.objective_func(x)));
            };
        }
        const auto m = residuals(problem.initial_params).size();
        // Raised as an error so that guarded_run turns it into a failed result and the fallback
        // stages take over.
        if (m < n || n == 0) {
            throw std::invalid_argument("Levenberg-Marquardt needs at least as many residuals as parameters");
        }
        ResidualFunctor functor{residuals, static_cast<int>(n), static_cast<int>(m)};
        Eigen::NumericalDiff<ResidualFunctor> numerical(functor);
        Eigen::LevenbergMarquardt<Eigen::NumericalDiff<ResidualFunctor>> solver(numerical);
        // Eigen limits function evaluations, not steps, and the difference Jacobian draws on the
        // same budget, so many parameters leave fewer steps for the same max_iterations.
        solver.parameters.maxfev = std::max(1, params.max_iterations);
        solver.parameters.ftol = params.convergence_tolerance;
        solver.parameters.xtol = params.convergence_tolerance;
        ParameterVector x = problem.initial_params;
        const auto status = solver.minimize(x);
        using Status = Eigen::LevenbergMarquardtSpace::Status;
        OptimizationResult result;
        // Only the statuses that mean convergence count. Running out of evaluations is a failure,
        // which sends solve_constraint_problem on to differential evolution.
        result.success = status == Status::RelativeReductionTooSmall || status == Status::RelativeErrorTooSmall ||
                         status == Status::RelativeErrorAndReductionTooSmall || status == Status::CosinusTooSmall;
        const ParameterVector final_residuals = residuals(x);
        result.x = x;
        // nfev counts function evaluations, including those spent on the difference Jacobian, so
        // this number is larger than the number of steps taken.
        result.iterations = static_cast<int>(solver.nfev);
        result.final_objective = 0.5 * final_residuals.squaredNorm();
        result.message = "Levenberg-Marquardt completed";
        result.method = "LM";
        result.objective_evaluations = problem.residual_func ? 0 : evaluations;
        return result;
    });
}

OptimizationResult OptimizationEngine::_run_differential_evolution(const OptimizationProblem& problem,
                                                                   const SolverParameters& params)
{
    return guarded_run("Differential evolution optimization failed: ", [&] {
        ParameterBounds bounds;
        if (problem.bounds) {
            bounds = *problem.bounds;
        } else {
            // Without bounds a box around zero is built that holds the start: (2, -5) gives -6 to
            // 6 for each parameter. The added 1 keeps the box from collapsing when the start is
            // all zeros, and the size test avoids the norm of an empty vector.
            const double range =
                (problem.initial_params.size() > 0 ? problem.initial_params.lpNorm<Eigen::Infinity>() : 0.0) + 1.0;
            bounds.assign(static_cast<std::size_t>(problem.initial_params.size()), {-range, range});
        }
        DifferentialEvolutionSettings settings;
        // Ten iterations buy one generation, since each generation evaluates the whole population:
        // 100 iterations give 10 generations.
        settings.generations = params.max_iterations / 10;
        settings.absolute_tolerance = params.convergence_tolerance;
        OptimizationResult result =
            minimize_differential_evolution(problem.objective_func, bounds, problem.initial_params, settings);
        // Polish the best member inside the same box.
        OptimizationProblem polish = problem;
        // With the constraint removed the polish runs as L-BFGS and may leave the feasible set, so
        // feasibility is checked at the end on whichever point was kept.
        polish.constraint_func = nullptr;
        polish.initial_params = *result.x;
        polish.bounds = bounds;
        const OptimizationResult polished = _run_lbfgs_constrained(polish, params);
        // The polished point is taken only for a strictly lower value, so a failed polish cannot
        // worsen the result. The success flag still comes from the convergence of the population.
        if (polished.x && polished.final_objective < result.final_objective) {
            result.x = polished.x;
            result.final_objective = polished.final_objective;
        }
        // The polish is paid for whether or not its point is used.
        result.objective_evaluations += polished.objective_evaluations;
        result.method = "DE";
        reject_if_infeasible(problem, result);
        return result;
    });
}

OptimizationResult OptimizationEngine::_run_hybrid_optimization(const OptimizationProblem& problem,
                                                                const SolverParameters& params)
{
    return guarded_run("Hybrid optimization failed: ", [&] {
        engine_log.info("Running hybrid optimization (DE + L-BFGS)");
        // The global stage only has to find the right region, so it runs with a tolerance 100
        // times looser and at least 50 iterations: a budget of 100 gives 50, one of 400 gives 80.
        const OptimizationResult global = _run_differential_evolution(
            problem, derived_parameters(SolverMethod::DIFFERENTIAL_EVOLUTION, std::max(50, params.max_iterations / 5),
                                        params.convergence_tolerance * 100));
        // Without a converged global point there is nothing to refine, and the failed result goes
        // back with its own message.
        if (!global.success) {
            return global;
        }
        engine_log.info("Global search completed, starting local refinement");
        OptimizationProblem local_problem = problem;
        // The refinement ignores the constraint as the polish does; the final check below decides
        // whether the combined result stands.
        local_problem.constraint_func = nullptr;
        local_problem.initial_params = *global.x;
        // The refinement returns to the caller's full tolerance with half of the iterations. The
        // problem's own bounds apply, if there are any; the box made up for the global search does
        // not.
        const OptimizationResult local = _run_lbfgs_constrained(
            local_problem, derived_parameters(SolverMethod::LBFGS, params.max_iterations / 2, params.convergence_tolerance));
        OptimizationResult result = global;
        // When the refinement fails, the global result stays whole, including its method name and
        // message.
        if (local.success) {
            result.x = local.x;
            result.iterations = global.iterations + local.iterations;
            result.final_objective = local.final_objective;
            result.message = "Hybrid optimization: DE(" + std::to_string(global.iterations) + ") + LBFGS(" +
                             std::to_string(local.iterations) + ")";
            result.method = "Hybrid";
        }
        result.objective_evaluations = global.objective_evaluations + local.objective_evaluations;
        reject_if_infeasible(problem, result);
        return result;
    });
}

ParameterBounds OptimizationEngine::create_constraint_bounds(const ConstraintMask& mask, double surface_scale,
                                                             double bound_factor) const
{
    const double range = surface_scale * bound_factor;
    // Three coordinates for each combination of adjustable row and column: 2 rows and 4 columns
    // give 24 bound pairs. All share one range: a scale of 200 and a factor of 0.1 give -20 to 20.
    const std::size_t count = 3 * mask.adjustable_rows.size() * mask.adjustable_cols.size();
    engine_log.debug("Created " + std::to_string(count) + " parameter bounds with range \u00b1" +
                     text_format::format_fixed(range, 3));
    return ParameterBounds(count, {-range, range});
}

Json OptimizationEngine::get_optimization_statistics() const
{
    // Returning here also keeps the window below from being zero, which the success rate divides
    // by.
    if (optimization_history.empty()) {
        return Json{{"message", "No optimization history available"}};
    }
    // The averages cover the last 10 entries at most: with 25 entries they start at index 15. The
    // total further down still counts the whole history.
    const std::size_t first = optimization_history.size() > 10 ? optimization_history.size() - 10 : 0;
    int successes = 0;
    int runs = 0;
    double iterations = 0.0;
    double objective = 0.0;
    std::map<std::string, int> usage;
    for (std::size_t i = first; i < optimization_history.size(); ++i) {
        const OptimizationResult& entry = optimization_history[i];
        if (entry.success) {
            ++successes;
            // Failed runs are left out, as the value where they stopped would distort the average.
            objective += entry.final_objective;
        }
        // A run that failed with an error did no iterations worth averaging.
        if (entry.x) {
            ++runs;
            iterations += entry.iterations;
        }
        // Entries without a method name, such as a result no strategy has labelled, are gathered
        // under one key.
        ++usage[entry.method.empty() ? "unknown" : entry.method];
    }
    const double window = static_cast<double>(optimization_history.size() - first);
    Json statistics = Json::object();
    statistics["total_optimizations"] = optimization_history.size();
    statistics["recent_success_rate"] = successes / window;
    statistics["average_iterations"] = runs > 0 ? iterations / runs : 0.0;
    // With no success in the window there is no average; NaN keeps that apart from a true
    // objective of 0.
    statistics["average_final_objective"] =
        successes > 0 ? objective / successes : std::numeric_limits<double>::quiet_NaN();
    statistics["method_usage"] = usage;
    return statistics;
}

void OptimizationEngine::clear_history()
{
    optimization_history.clear();
    convergence_data = Json::object();
    engine_log.info("Optimization history cleared");
}

} // namespace constraint_system
