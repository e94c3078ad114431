#pragma once

#include "constraint_system/core/optimization_types.h"

#include <cstdint>

// The minimisers the engine runs besides those of NLopt and Eigen: nonlinear conjugate gradient
// and seeded differential evolution. Both report in an OptimizationResult without `method`; the
// engine names the run.
namespace constraint_system {

struct ConjugateGradientSettings {
    int max_iterations = 100;
    // Converged when the largest gradient component falls below it.
    double gradient_tolerance = 1e-6;
};

// Polak-Ribiere (restarted when it stops descending) with a backtracking Armijo line search.
OptimizationResult minimize_conjugate_gradient(const ObjectiveFunction& objective, const VectorFunction& gradient,
                                               const ParameterVector& start, const ConjugateGradientSettings& settings);

struct DifferentialEvolutionSettings {
    int generations = 10;
    // Converged when the spread of the population's objective values is at most
    // absolute_tolerance + relative_tolerance * |mean|.
    double absolute_tolerance = 1e-6;
    double relative_tolerance = 0.01;
    std::uint32_t seed = 42;
    double mutation = 0.7;
    double crossover = 0.9;
};

// DE/rand/1/bin over the box. The population (ten members per parameter, 20 to 60 members) is drawn
// from the seeded generator, with `start` (clipped to the box) as its first member, so equal inputs
// give equal results. "iterations" counts generations.
OptimizationResult minimize_differential_evolution(const ObjectiveFunction& objective, const ParameterBounds& bounds,
                                                   const ParameterVector& start,
                                                   const DifferentialEvolutionSettings& settings);

} // namespace constraint_system
