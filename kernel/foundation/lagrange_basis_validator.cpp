/*
 * Measures how well Lagrange basis evaluation keeps its mathematical properties on a given node
 * set, and how long it takes directly and through a sampled table. The error tests return the
 * largest deviation they find; runCompleteValidation calls them in turn, compares the results with
 * limits and collects the failure texts. No state is shared between calls: a method that needs
 * random numbers seeds its own generator with the same constant, so equal arguments give equal
 * samples.
 */
#include "foundation/lagrange_basis_validator.h"

#include "foundation/lagrange_basis.h"
#include "foundation/lagrange_basis_cache.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <stdexcept>

namespace orn::geometry {

namespace {

constexpr double kMinimumNodeSpacing = 1e-10;
constexpr unsigned kSamplingSeed = 20240611u;

// The basis functions of one node set sum to 1 at any t, inside or outside the nodes' range, so
// the distance from 1 is pure evaluation error.
double partitionError(double t, const std::vector<double>& nodes)
{
    double sum = 0.0;
    for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
        sum += LagrangeBasisFunction::evaluate(i, t, nodes);
    }
    return std::abs(sum - 1.0);
}

// Takes the generator by reference so that successive draws continue one sequence; a negative
// count gives an empty list.
std::vector<double> randomParameters(int count, double a, double b, std::mt19937& generator)
{
    std::uniform_real_distribution<double> distribution(a, b);
    std::vector<double> values(static_cast<std::size_t>(std::max(count, 0)));
    for (double& value : values) {
        value = distribution(generator);
    }
    return values;
}

double elapsedMicroseconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

double LagrangeBasisValidator::testPartitionOfUnityExtensive(const std::vector<double>& nodes, int numSamples,
                                                             double tolerance)
{
    std::mt19937 generator(kSamplingSeed);
    double largest = 0.0;
    // The nodes are tried besides the random points because there all terms but one should vanish.
    for (double x : nodes) {
        largest = std::max(largest, partitionError(x, nodes));
    }
    for (double t : randomParameters(numSamples, 0.0, 1.0, generator)) {
        largest = std::max(largest, partitionError(t, nodes));
    }
    return largest;
}

// Evaluates every basis function at every node, where the result should be 1 for its own node and
// 0 for the others; n nodes take n * n evaluations.
double LagrangeBasisValidator::testInterpolationPropertyExtensive(const std::vector<double>& nodes, double tolerance)
{
    double largest = 0.0;
    const int n = static_cast<int>(nodes.size());
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double expected = i == j ? 1.0 : 0.0;
            const double value = LagrangeBasisFunction::evaluate(i, nodes[static_cast<std::size_t>(j)], nodes);
            largest = std::max(largest, std::abs(value - expected));
        }
    }
    return largest;
}

// Central difference, which needs a nonzero h. For nodes {0, 1, 2}, i = 0, t = 0.5 and h = 0.1 it
// gives (0.28 - 0.48) / 0.2 = -1, equal to the exact derivative; for a polynomial of degree two or
// less only rounding separates them.
double LagrangeBasisValidator::computeFiniteDifferenceDerivative(int i, double t, const std::vector<double>& nodes,
                                                                 double h)
{
    return (LagrangeBasisFunction::evaluate(i, t + h, nodes) - LagrangeBasisFunction::evaluate(i, t - h, nodes)) /
           (2.0 * h);
}

double LagrangeBasisValidator::testDerivativeAccuracy(const std::vector<double>& nodes, int numSamples, double h,
                                                      double tolerance)
{
    std::mt19937 generator(kSamplingSeed);
    double largest = 0.0;
    // Staying between 0.1 and 0.9 keeps t - h and t + h inside [0, 1] for any h up to 0.1.
    for (double t : randomParameters(numSamples, 0.1, 0.9, generator)) {
        for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
            const double exact = LagrangeBasisFunction::evaluateDerivative(i, t, nodes);
            largest = std::max(largest, std::abs(exact - computeFiniteDifferenceDerivative(i, t, nodes, h)));
        }
    }
    return largest;
}

// Passes when the original and the shifted nodes both give finite values at 100 random parameters;
// the criterion is finiteness, not the distance between the two results.
bool LagrangeBasisValidator::testNumericalStability(const std::vector<double>& nodes, double perturbation,
                                                    double tolerance)
{
    std::mt19937 generator(kSamplingSeed);
    std::uniform_real_distribution<double> offset(-perturbation, perturbation);
    std::vector<double> perturbed = nodes;
    for (double& x : perturbed) {
        x += offset(generator);
    }
    // Two nodes can move towards each other by up to twice the perturbation. Checking first turns
    // a collapsed spacing into false, where the evaluator would throw.
    if (!LagrangeBasisFunction::validateParameters(perturbed, kMinimumNodeSpacing)) {
        return false;
    }
    for (double t : randomParameters(100, 0.0, 1.0, generator)) {
        for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
            if (!std::isfinite(LagrangeBasisFunction::evaluate(i, t, nodes)) ||
                !std::isfinite(LagrangeBasisFunction::evaluate(i, t, perturbed))) {
                return false;
            }
        }
    }
    return true;
}

double LagrangeBasisValidator::benchmarkPerformance(const std::vector<double>& nodes, int iterations)
{
    // Also protects the division by iterations in the return below.
    if (iterations <= 0) {
        return 0.0;
    }
    std::mt19937 generator(kSamplingSeed);
    const std::vector<double> ts = randomParameters(iterations, 0.0, 1.0, generator);
    const int n = static_cast<int>(nodes.size());
    volatile double sink = 0.0;
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < iterations; ++k) {
        sink = sink + LagrangeBasisFunction::evaluate(k % n, ts[static_cast<std::size_t>(k)], nodes);
    }
    // Microseconds per call, including the node validation that each evaluation performs.
    return elapsedMicroseconds(start) / iterations;
}

double LagrangeBasisValidator::benchmarkCachePerformance(const std::vector<double>& nodes, int cacheResolution,
                                                         int iterations)
{
    LagrangeBasisCache cache;
    // The same nodes fill both directions, though only U is read below. Filling happens before the
    // clock starts, so the speed-up leaves out the cost of building the tables; a resolution below
    // 10 throws here.
    cache.initialize(nodes, nodes, cacheResolution);
    std::mt19937 generator(kSamplingSeed);
    const std::vector<double> ts = randomParameters(iterations, 0.0, 1.0, generator);
    const int n = static_cast<int>(nodes.size());
    volatile double sink = 0.0;

    auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < iterations; ++k) {
        sink = sink + LagrangeBasisFunction::evaluate(k % n, ts[static_cast<std::size_t>(k)], nodes);
    }
    const double directTime = elapsedMicroseconds(start);

    start = std::chrono::steady_clock::now();
    for (int k = 0; k < iterations; ++k) {
        sink = sink + cache.getUBasis(k % n, ts[static_cast<std::size_t>(k)]);
    }
    const double cachedTime = elapsedMicroseconds(start);
    return cachedTime > 0.0 ? directTime / cachedTime : std::numeric_limits<double>::quiet_NaN();
}

// Runs the checks in a fixed order and stores each result as it arrives, so an exception keeps the
// figures gathered so far. The message then holds only the exception text, replacing any failures
// collected before it.
LagrangeBasisValidator::ValidationResults LagrangeBasisValidator::runCompleteValidation(
    const std::vector<double>& nodes, double tolerance)
{
    ValidationResults results;
    std::ostringstream failures;
    try {
        results.maxPartitionError = testPartitionOfUnityExtensive(nodes, 1000, tolerance);
        // The comparison is strict: an error equal to the tolerance counts as a failure.
        results.partitionOfUnityPassed = results.maxPartitionError < tolerance;
        if (!results.partitionOfUnityPassed) {
            failures << "Partition of unity failed. Max error: " << results.maxPartitionError << ". ";
        }

        results.maxInterpolationError = testInterpolationPropertyExtensive(nodes, tolerance);
        results.interpolationPropertyPassed = results.maxInterpolationError < tolerance;
        if (!results.interpolationPropertyPassed) {
            failures << "Interpolation property failed. Max error: " << results.maxInterpolationError << ". ";
        }

        // Uses its own step and limit, not the caller's tolerance. For basis values near 1,
        // rounding of about 1e-16 divided by a step of 1e-8 leaves noise near 1e-8, below the 1e-6
        // limit; larger basis values raise it.
        results.maxDerivativeError = testDerivativeAccuracy(nodes, 100, 1e-8, 1e-6);
        results.derivativeAccuracyPassed = results.maxDerivativeError < 1e-6;
        if (!results.derivativeAccuracyPassed) {
            failures << "Derivative accuracy failed. Max error: " << results.maxDerivativeError << ". ";
        }

        results.numericalStabilityPassed = testNumericalStability(nodes, 1e-6, 1e-8);
        if (!results.numericalStabilityPassed) {
            failures << "Numerical stability test failed. ";
        }

        results.averageEvaluationTime = benchmarkPerformance(nodes, 10000);
        // A wall-clock limit of 10 microseconds per evaluation, so this verdict depends on the
        // machine and its load as well as on the nodes.
        results.performancePassed = results.averageEvaluationTime < 10.0;
        if (!results.performancePassed) {
            failures << "Performance benchmark failed. Time: " << results.averageEvaluationTime << " μs. ";
        }

        // Recorded for information: no pass flag or failure text depends on the speed-up.
        results.cacheSpeedup = benchmarkCachePerformance(nodes, 200, 10000);
        // Stays empty when every check has passed.
        results.errorMessage = failures.str();
    } catch (const std::exception& error) {
        results.errorMessage = std::string("Exception during validation: ") + error.what();
    }
    return results;
}

} // namespace orn::geometry
