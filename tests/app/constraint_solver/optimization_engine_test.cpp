/*
 * Runs the optimiser on small problems whose minima are known by hand and compares point, method
 * name and success flag. rosenbrock supplies an objective, gradient and residuals that describe
 * one function, and settings supplies the method and a tight tolerance. solve_constraint_problem
 * chooses what to run, so an L-BFGS request with a constraint function ends in SLSQP; tests that
 * call a _run_ method directly bypass that choice. Each engine keeps its own optimization_history,
 * from which the statistics are computed.
 */
#include "constraint_system/core/optimization_engine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace constraint_system;

// Rosenbrock's valley: minimum 0 at (1, 1), start (-1.2, 1).
OptimizationProblem rosenbrock()
{
    OptimizationProblem problem;
    problem.objective_func = [](const ParameterVector& x) {
        return (1.0 - x[0]) * (1.0 - x[0]) + 100.0 * (x[1] - x[0] * x[0]) * (x[1] - x[0] * x[0]);
    };
    problem.gradient_func = [](const ParameterVector& x) {
        ParameterVector g(2);
        g[0] = -2.0 * (1.0 - x[0]) - 400.0 * x[0] * (x[1] - x[0] * x[0]);
        g[1] = 200.0 * (x[1] - x[0] * x[0]);
        return g;
    };
    // The squares of the two residuals add up to the objective: at the start they are 2.2 and
    // -4.4, giving 4.84 + 19.36 = 24.2. The three functions have to change together, or the
    // methods would minimise different problems.
    problem.residual_func = [](const ParameterVector& x) {
        ParameterVector r(2);
        r << 1.0 - x[0], 10.0 * (x[1] - x[0] * x[0]);
        return r;
    };
    problem.initial_params = ParameterVector(2);
    problem.initial_params << -1.2, 1.0;
    return problem;
}

SolverParameters settings(SolverMethod method, int max_iterations)
{
    SolverParameters params;
    params.method = method;
    params.max_iterations = max_iterations;
    params.convergence_tolerance = 1e-10;
    return params;
}

struct MethodCase {
    SolverMethod method;
    const char* expected_method;
};

class RosenbrockByMethod : public ::testing::TestWithParam<MethodCase> {};

TEST_P(RosenbrockByMethod, ReachesTheMinimum)
{
    OptimizationEngine engine;
    const OptimizationResult result = engine.solve_constraint_problem(rosenbrock(), settings(GetParam().method, 5000));
    ASSERT_TRUE(result.success) << result.message;
    ASSERT_TRUE(result.x);
    EXPECT_EQ(result.method, GetParam().expected_method);
    EXPECT_NEAR((*result.x)[0], 1.0, 1e-4);
    EXPECT_NEAR((*result.x)[1], 1.0, 1e-4);
    // One call leaves one history entry, whichever method ran.
    EXPECT_EQ(engine.optimization_history.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Methods, RosenbrockByMethod,
                         ::testing::Values(MethodCase{SolverMethod::LBFGS, "L-BFGS-B"},
                                           MethodCase{SolverMethod::CONJUGATE_GRADIENT, "CG"},
                                           MethodCase{SolverMethod::LEVENBERG_MARQUARDT, "LM"},
                                           MethodCase{SolverMethod::DIFFERENTIAL_EVOLUTION, "DE"}));

TEST(OptimizationEngine, LevenbergMarquardtWithoutResidualsUsesTheObjectivesRoot)
{
    OptimizationProblem problem = rosenbrock();
    problem.residual_func = nullptr;
    problem.objective_func = [](const ParameterVector& x) { return (x - ParameterVector::Constant(3, 2.0)).squaredNorm(); };
    problem.initial_params = ParameterVector::Zero(3);
    OptimizationEngine engine;
    const OptimizationResult result = engine._run_levenberg_marquardt(problem, settings(SolverMethod::LEVENBERG_MARQUARDT, 2000));
    ASSERT_TRUE(result.x);
    // The root of this objective is the distance to (2, 2, 2), which has a kink at the minimum, so
    // convergence is less sharp than with smooth residuals and the tolerance is 1e-3.
    EXPECT_NEAR(((*result.x) - ParameterVector::Constant(3, 2.0)).norm(), 0.0, 1e-3);
    // Ten residuals, each the root of the objective: the cost is five times the objective.
    EXPECT_NEAR(result.final_objective, 5.0 * problem.objective_func(*result.x), 1e-12);
}

TEST(OptimizationEngine, SlsqpMeetsAnEqualityConstraint)
{
    // Nearest point to (2, 0) on the line x + y = 1: (1.5, -0.5).
    OptimizationProblem problem;
    problem.objective_func = [](const ParameterVector& x) { return (x[0] - 2.0) * (x[0] - 2.0) + x[1] * x[1]; };
    problem.constraint_func = [](const ParameterVector& x) { return ParameterVector::Constant(1, x[0] + x[1] - 1.0); };
    problem.initial_params = ParameterVector::Zero(2);
    OptimizationEngine engine;
    const OptimizationResult result = engine.solve_constraint_problem(problem, settings(SolverMethod::LBFGS, 200));
    ASSERT_TRUE(result.success) << result.message;
    // L-BFGS was requested, but the constraint function takes precedence. The sum at (2, 0)
    // exceeds the line's by 1; taking half of that off each coordinate gives (1.5, -0.5).
    EXPECT_EQ(result.method, "SLSQP");
    EXPECT_NEAR((*result.x)[0], 1.5, 1e-6);
    EXPECT_NEAR((*result.x)[1], -0.5, 1e-6);
}

// Two separate engines are compared with exact equality, so the random sequence must start the
// same in each and not depend on the clock.
TEST(OptimizationEngine, DifferentialEvolutionIsRepeatable)
{
    OptimizationProblem problem = rosenbrock();
    OptimizationEngine first;
    OptimizationEngine second;
    const SolverParameters params = settings(SolverMethod::DIFFERENTIAL_EVOLUTION, 300);
    const OptimizationResult a = first._run_differential_evolution(problem, params);
    const OptimizationResult b = second._run_differential_evolution(problem, params);
    ASSERT_TRUE(a.x && b.x);
    EXPECT_EQ(*a.x, *b.x);
    EXPECT_EQ(a.iterations, b.iterations);
    EXPECT_EQ(a.final_objective, b.final_objective);
}

TEST(OptimizationEngine, BoundedRunsEndInsideTheirBounds)
{
    // The free minimum (1, 1) lies outside the box; the bounded one is on its edge x = 0.5.
    OptimizationProblem problem = rosenbrock();
    // One (lower, upper) pair per variable. With x held at 0.5 the valley floor is at y = x * x =
    // 0.25, which the last check expects.
    problem.bounds = ParameterBounds{{-2.0, 0.5}, {-2.0, 2.0}};
    for (const SolverMethod method : {SolverMethod::LBFGS, SolverMethod::DIFFERENTIAL_EVOLUTION}) {
        OptimizationEngine engine;
        const OptimizationResult result = engine.solve_constraint_problem(problem, settings(method, 2000));
        ASSERT_TRUE(result.x) << result.message;
        // No tolerance is allowed here: a point even slightly outside the box fails.
        EXPECT_LE((*result.x)[0], 0.5);
        EXPECT_GE((*result.x)[0], -2.0);
        EXPECT_NEAR((*result.x)[0], 0.5, 1e-4);
        EXPECT_NEAR((*result.x)[1], 0.25, 1e-3);
    }
}

TEST(OptimizationEngine, FallbackResultThatBreaksTheConstraintIsNoSuccess)
{
    // The constraint x = 5 lies outside the box: no stage can meet it.
    OptimizationProblem problem;
    problem.objective_func = [](const ParameterVector& x) { return x.squaredNorm(); };
    problem.constraint_func = [](const ParameterVector& x) { return ParameterVector::Constant(1, x[0] - 5.0); };
    problem.initial_params = ParameterVector::Zero(2);
    // The nearest the box comes is x = 1, which still misses the constraint by 4. The result may
    // carry a point but must not be marked a success.
    problem.bounds = ParameterBounds{{-1.0, 1.0}, {-1.0, 1.0}};
    OptimizationEngine engine;
    const OptimizationResult result = engine.solve_constraint_problem(problem, settings(SolverMethod::LBFGS, 100));
    EXPECT_FALSE(result.success);
}

TEST(OptimizationEngine, AnErrorInTheObjectiveIsAShortFailure)
{
    OptimizationProblem problem = rosenbrock();
    // The exception must not escape the run: it becomes a result with no point, success false and
    // the exception's text as message.
    problem.objective_func = [](const ParameterVector&) -> double { throw std::runtime_error("broken objective"); };
    problem.gradient_func = nullptr;
    OptimizationEngine engine;
    const OptimizationResult result = engine._run_lbfgs_constrained(problem, settings(SolverMethod::LBFGS, 10));
    EXPECT_FALSE(result.success);
    EXPECT_FALSE(result.x);
    EXPECT_EQ(result.message, "broken objective");
}

TEST(OptimizationEngine, StatisticsCoverTheLastTenRuns)
{
    OptimizationEngine engine;
    // With no runs there is nothing to average, so a message stands in for the figures.
    EXPECT_EQ(engine.get_optimization_statistics(), Json({{"message", "No optimization history available"}}));
    for (int i = 0; i < 12; ++i) {
        OptimizationResult entry;
        entry.success = i % 4 != 0;
        entry.x = ParameterVector::Zero(1);
        entry.iterations = 10 * i;
        entry.final_objective = i;
        entry.method = i % 2 == 0 ? "L-BFGS-B" : "DE";
        engine.optimization_history.push_back(entry);
    }
    const Json statistics = engine.get_optimization_statistics();
    EXPECT_EQ(statistics["total_optimizations"], 12);
    // Entries 2 to 11: 4 and 8 failed.
    EXPECT_DOUBLE_EQ(statistics["recent_success_rate"].get<double>(), 0.8);
    // Iterations are averaged over the ten recent runs, failures included: 10 * 65 / 10 = 65. The
    // final objective below is averaged over the eight successes, 53 / 8 = 6.625.
    EXPECT_DOUBLE_EQ(statistics["average_iterations"].get<double>(), 65.0);
    EXPECT_DOUBLE_EQ(statistics["average_final_objective"].get<double>(), (2 + 3 + 5 + 6 + 7 + 9 + 10 + 11) / 8.0);
    // Runs 3, 5, 7, 9 and 11. Run 1 also used DE but is older than the last ten, whereas
    // total_optimizations counts the whole history.
    EXPECT_EQ(statistics["method_usage"]["DE"], 5);
    engine.clear_history();
    EXPECT_TRUE(engine.optimization_history.empty());
}

TEST(OptimizationEngine, ForwardDifferencesLeaveTheVectorAlone)
{
    const ParameterVector x = ParameterVector::LinSpaced(4, 0.0, 3.0);
    const ParameterVector copy = x;
    // The derivative of a sum is 1 in each coordinate. The exact comparison that follows shows
    // that no difference step is left behind in the caller's vector.
    const ParameterVector g = forward_difference_gradient([](const ParameterVector& y) { return y.sum(); }, x);
    EXPECT_EQ(x, copy);
    EXPECT_TRUE(g.isApprox(ParameterVector::Ones(4), 1e-6));
}

} // namespace
