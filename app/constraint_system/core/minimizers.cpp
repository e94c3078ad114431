/*
 * Two minimisers that share a counting wrapper around the objective and report through the same
 * result type. Conjugate gradient walks downhill from one start, with each accepted step shaping
 * the next direction and the next trial length. Differential evolution keeps a population inside a
 * box and replaces a member only by a trial that is no worse, so its best value does not rise.
 * Either one can end without success and still return the point it reached.
 */
#include "constraint_system/core/minimizers.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

namespace constraint_system {

namespace {

// A counted objective: the minimisers report what a run cost.
struct Counted {
    // Held by reference: the objective must outlive the run, and the count belongs to this one
    // wrapper, so callers pass it on by reference as well.
    const ObjectiveFunction& objective;
    int evaluations = 0;
    double operator()(const ParameterVector& x)
    {
        ++evaluations;
        return objective(x);
    }
};

} // namespace

OptimizationResult minimize_conjugate_gradient(const ObjectiveFunction& objective, const VectorFunction& gradient,
                                               const ParameterVector& start, const ConjugateGradientSettings& settings)
{
    Counted f{objective};
    const auto grad = [&](const ParameterVector& x) {
        // Without a gradient function the differences go through f, so their objective calls are
        // counted too; calls of a supplied gradient are not.
        return gradient ? gradient(x) : forward_difference_gradient([&](const ParameterVector& y) { return f(y); }, x);
    };
    OptimizationResult result;
    ParameterVector x = start;
    double value = f(x);
    ParameterVector g = grad(x);
    ParameterVector direction = -g;
    double step = 1.0;
    int iteration = 0;
    result.message = "Maximum number of iterations has been exceeded.";
    for (; iteration < settings.max_iterations; ++iteration) {
        // The empty case comes first: it has no largest component and nothing to minimise, so it
        // ends at once as a success.
        if (g.size() == 0 || g.lpNorm<Eigen::Infinity>() < settings.gradient_tolerance) {
            result.success = true;
            result.message = "Optimization terminated successfully.";
            break;
        }
        double slope = g.dot(direction);
        // Written as a negated comparison so that a NaN slope also falls back to steepest descent,
        // whose slope is minus the squared gradient norm. The Armijo test below needs a negative
        // slope to demand a decrease.
        if (!(slope < 0.0)) {
            direction = -g;
            slope = -g.squaredNorm();
        }
        // Backtracking from twice the last accepted step.
        step = std::min(1.0, 2.0 * step);
        // There is no earlier step to build on, so the first move is limited to length 1: a
        // gradient of norm 50 starts with step 0.02, one of norm 0.5 with step 1. Later an
        // accepted 0.125 leads to a first try of 0.25.
        if (iteration == 0) {
            step = 1.0 / std::max(1.0, g.norm());
        }
        double next_value = f(x + step * direction);
        int halvings = 0;
        // A trial must gain at least 1e-4 of what the slope predicts. The negation makes a NaN
        // value fail too, so the step is halved away from a region where the objective is
        // undefined. Sixty halvings shrink it by about 1e18.
        while (!(next_value <= value + 1e-4 * step * slope) && halvings < 60) {
            step *= 0.5;
            next_value = f(x + step * direction);
            ++halvings;
        }
        // Tested again because the loop also ends when the halvings run out. The break comes
        // before x is moved, so x and value still belong to the last accepted point.
        if (!(next_value <= value + 1e-4 * step * slope)) {
            result.message = "Desired error not necessarily achieved due to precision loss.";
            break;
        }
        x += step * direction;
        value = next_value;
        const ParameterVector next_g = grad(x);
        // A negative beta becomes 0, which makes the next direction plain steepest descent. The
        // floor of 1e-300 prevents a division by zero when the squared norm underflows.
        const double beta = std::max(0.0, next_g.dot(next_g - g) / std::max(g.squaredNorm(), 1e-300));
        direction = -next_g + beta * direction;
        g = next_g;
    }
    result.x = x;
    result.iterations = iteration;
    result.final_objective = value;
    result.objective_evaluations = f.evaluations;
    return result;
}

OptimizationResult minimize_differential_evolution(const ObjectiveFunction& objective, const ParameterBounds& bounds,
                                                   const ParameterVector& start,
                                                   const DifferentialEvolutionSettings& settings)
{
    const auto n = static_cast<Eigen::Index>(bounds.size());
    if (start.size() != n) {
        throw std::invalid_argument("differential evolution needs one bound pair per parameter");
    }
    Counted f{objective};
    std::mt19937 random(settings.seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // One parameter still gets 20 members, 4 get 40, and 6 or more get 60. The lower limit also
    // ensures that three partners different from the member itself can be found.
    const int members = std::clamp(10 * static_cast<int>(n), 20, 60);
    std::vector<ParameterVector> population(static_cast<std::size_t>(members), ParameterVector(n));
    for (int m = 0; m < members; ++m) {
        for (Eigen::Index i = 0; i < n; ++i) {
            const auto [low, high] = bounds[static_cast<std::size_t>(i)];
            // The order of the random draws is part of the result: member 0 draws nothing, the
            // others draw once per parameter. Reordering these loops changes what a given seed
            // produces.
            population[static_cast<std::size_t>(m)][i] =
                m == 0 ? std::clamp(start[i], low, high) : low + unit(random) * (high - low);
        }
    }
    std::vector<double> values(population.size());
    std::transform(population.begin(), population.end(), values.begin(), [&](const auto& x) { return f(x); });

    const auto converged = [&] {
        const double mean = std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
        double spread = 0.0;
        for (const double value : values) {
            spread += (value - mean) * (value - mean);
        }
        spread = std::sqrt(spread / static_cast<double>(values.size()));
        // Infinite or NaN objective values make the spread non-finite, and such a population is
        // not taken as converged. With the default tolerances and a mean of 2, a spread up to
        // 0.020001 is enough.
        return std::isfinite(spread) &&
               spread <= settings.absolute_tolerance + settings.relative_tolerance * std::abs(mean);
    };
    std::uniform_int_distribution<int> pick(0, members - 1);
    // With no parameters the upper end would be -1, an invalid range; it is raised to 0 and the
    // draw goes unused because the loop over parameters is empty.
    std::uniform_int_distribution<Eigen::Index> pick_parameter(0, std::max<Eigen::Index>(0, n - 1));
    OptimizationResult result;
    result.message = "Maximum number of iterations has been exceeded.";
    int generation = 0;
    for (; generation < settings.generations; ++generation) {
        if (converged()) {
            result.success = true;
            result.message = "Optimization terminated successfully.";
            break;
        }
        for (int m = 0; m < members; ++m) {
            // The redraws keep a, b and c different from m and from each other; were b equal to c,
            // the difference would vanish and the mutant would be a plain copy of a.
            int a = pick(random);
            int b = pick(random);
            int c = pick(random);
            while (a == m) a = pick(random);
            while (b == m || b == a) b = pick(random);
            while (c == m || c == a || c == b) c = pick(random);
            ParameterVector trial = population[static_cast<std::size_t>(m)];
            const Eigen::Index forced = pick_parameter(random);
            for (Eigen::Index i = 0; i < n; ++i) {
                // The forced parameter takes the mutant's value whatever the crossover draw says,
                // so a trial is not merely its parent copied.
                if (i == forced || unit(random) < settings.crossover) {
                    const auto [low, high] = bounds[static_cast<std::size_t>(i)];
                    const double value = population[static_cast<std::size_t>(a)][i] +
                                         settings.mutation * (population[static_cast<std::size_t>(b)][i] -
                                                              population[static_cast<std::size_t>(c)][i]);
                    // A mutant can leave the box: with low 0, high 10, a at 9 and a difference of
                    // 5, mutation 0.7 gives 12.5, which is pulled back to 10.
                    trial[i] = std::clamp(value, low, high);
                }
            }
            const double trial_value = f(trial);
            // Ties go to the trial, which lets the population drift across a plateau. The
            // replacement is immediate, so later members of this generation can already draw on
            // it.
            if (trial_value <= values[static_cast<std::size_t>(m)]) {
                population[static_cast<std::size_t>(m)] = std::move(trial);
                values[static_cast<std::size_t>(m)] = trial_value;
            }
        }
    }
    // The loop tests before each generation, so the population left by the last one has not been
    // judged yet.
    if (!result.success && converged()) {
        result.success = true;
        result.message = "Optimization terminated successfully.";
    }
    const auto best = static_cast<std::size_t>(std::min_element(values.begin(), values.end()) - values.begin());
    result.x = population[best];
    result.final_objective = values[best];
    result.iterations = generation;
    result.objective_evaluations = f.evaluations;
    return result;
}

} // namespace constraint_system
