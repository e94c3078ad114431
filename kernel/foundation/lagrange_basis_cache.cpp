/*
 * Trades memory for speed: the basis functions are evaluated once at evenly spaced parameters on
 * [0, 1], and later queries read a single stored sample. Both caches validate their nodes and fill
 * their tables through the same sampling helper, separately for the U and V directions, so
 * initialize has to run before any look-up is useful. They differ in the look-up: the first checks
 * its state and index and rounds down, while the second rounds to the nearest sample and leaves
 * the node index to the caller. The accuracy and benchmark methods compare the tables with direct
 * evaluation over a repeatable random sequence.
 */
#include "foundation/lagrange_basis_cache.h"

#include "foundation/lagrange_basis.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <thread>

namespace orn::geometry {

namespace {

// Equal to the limit the evaluator itself applies, so nodes accepted here do not make it throw
// while a table is being filled.
constexpr double kMinimumNodeSpacing = 1e-10;
// Fixed so that accuracy checks and benchmarks are reproducible from run to run.
constexpr unsigned kSamplingSeed = 20240611u;

using BasisFunction = double (*)(int, double, const std::vector<double>&);

// Calls f once per node and sample, and f validates the whole node list each time, so filling
// costs far more than reading. With resolution 11 and step 0.1, column 3 of each row holds the
// value at t = 0.3.
LagrangeTable sampleTable(const std::vector<double>& nodes, int resolution, double step, BasisFunction f)
{
    LagrangeTable table(nodes.size(), std::vector<double>(static_cast<std::size_t>(resolution)));
    for (int k = 0; k < resolution; ++k) {
        const double t = k * step;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            table[i][static_cast<std::size_t>(k)] = f(static_cast<int>(i), t, nodes);
        }
    }
    return table;
}

bool validNodes(const std::vector<double>& uNodes, const std::vector<double>& vNodes)
{
    return LagrangeBasisFunction::validateParameters(uNodes, kMinimumNodeSpacing) &&
           LagrangeBasisFunction::validateParameters(vNodes, kMinimumNodeSpacing);
}

// The steady clock never runs backwards, so a measured interval cannot be negative.
double elapsedMicroseconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// ---- LagrangeBasisCache ----------------------------------------------------------------------

void LagrangeBasisCache::initialize(const std::vector<double>& uNodes, const std::vector<double>& vNodes,
                                    int sampleCount)
{
    // Both argument checks come before any member is written, so a rejected call leaves an
    // earlier, usable cache as it was.
    if (!validNodes(uNodes, vNodes)) {
        throw std::invalid_argument("Invalid parameters for basis cache initialization");
    }
    if (sampleCount < 10) {
        throw std::invalid_argument("Cache resolution must be at least 10");
    }
    uParameters = uNodes;
    vParameters = vNodes;
    resolution = sampleCount;
    // The first sample lies at 0 and the last at 1, hence one interval fewer than samples: 11
    // samples give a step of 0.1. The minimum of 10 checked above also keeps this divisor away
    // from zero.
    uStep = 1.0 / (resolution - 1);
    vStep = uStep;
    uBasisValues = sampleTable(uParameters, resolution, uStep, &LagrangeBasisFunction::evaluate);
    vBasisValues = sampleTable(vParameters, resolution, vStep, &LagrangeBasisFunction::evaluate);
    uBasisDerivatives = sampleTable(uParameters, resolution, uStep, &LagrangeBasisFunction::evaluateDerivative);
    vBasisDerivatives = sampleTable(vParameters, resolution, vStep, &LagrangeBasisFunction::evaluateDerivative);
    // Set last, so that if sampling throws during a first initialisation the look-ups keep
    // refusing to answer.
    initialized = true;
}

// Shared by the four getters, which differ only in table, step and error text. The state is tested
// before the index because an empty table would otherwise report every index as out of range.
double LagrangeBasisCache::lookUp(const LagrangeTable& table, int i, double t, double step,
                                  const char* rangeMessage) const
{
    if (!initialized) {
        throw std::runtime_error("Basis cache not initialized");
    }
    if (i < 0 || i >= static_cast<int>(table.size())) {
        throw std::invalid_argument(rangeMessage);
    }
    const double clamped = std::clamp(t, 0.0, 1.0);
    // With 11 samples, t = 0.37 gives floor(3.7) = 3, the sample at 0.3, and t = 1 gives 10, the
    // last one. The min keeps the index inside the row whatever the division rounds to.
    const int k = std::min(static_cast<int>(std::floor(clamped / step)), resolution - 1);
    return table[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)];
}

double LagrangeBasisCache::getUBasis(int i, double t) const
{
    return lookUp(uBasisValues, i, t, uStep, "U basis index out of range");
}

double LagrangeBasisCache::getVBasis(int i, double t) const
{
    return lookUp(vBasisValues, i, t, vStep, "V basis index out of range");
}

double LagrangeBasisCache::getUBasisDerivative(int i, double t) const
{
    return lookUp(uBasisDerivatives, i, t, uStep, "U basis derivative index out of range");
}

double LagrangeBasisCache::getVBasisDerivative(int i, double t) const
{
    return lookUp(vBasisDerivatives, i, t, vStep, "V basis derivative index out of range");
}

// Checks the basis values only, not the derivatives. An uninitialised cache yields false instead
// of an exception, and V is not sampled once U has failed.
bool LagrangeBasisCache::validateCacheAccuracy(int numSamples, double tolerance) const
{
    if (!initialized) {
        return false;
    }
    // One generator serves both directions, so the V parameters continue the sequence after those
    // drawn for U.
    std::mt19937 generator(kSamplingSeed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const auto directionMatches = [&](const std::vector<double>& nodes, auto cached) {
        for (int s = 0; s < numSamples; ++s) {
            const double t = unit(generator);
            for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
                // The tolerance has to allow for rounding down by up to a step: with nodes {0, 1}
                // and 11 samples, basis function 1 equals t, so t = 0.37 reads 0.3 and is off by
                // 0.07.
                if (std::abs(cached(i, t) - LagrangeBasisFunction::evaluate(i, t, nodes)) > tolerance) {
                    return false;
                }
            }
        }
        return true;
    };
    return directionMatches(uParameters, [this](int i, double t) { return getUBasis(i, t); }) &&
           directionMatches(vParameters, [this](int i, double t) { return getVBasis(i, t); });
}

// Assigning a fresh object resets the flag together with the tables, so look-ups throw again until
// the next initialize.
void LagrangeBasisCache::clear() { *this = LagrangeBasisCache(); }

// ---- OptimizedLagrangeBasisCache -------------------------------------------------------------

void OptimizedLagrangeBasisCache::configureParallelComputation(bool enable, int threads)
{
    parallelEnabled = enable;
    // hardware_concurrency may return 0 when the count is unknown; the max turns that into one
    // thread.
    threadCount = threads > 0 ? threads : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

void OptimizedLagrangeBasisCache::initialize(const std::vector<double>& uNodes, const std::vector<double>& vNodes,
                                             int sampleCount, bool cache_derivatives, bool cache_second_derivatives)
{
    if (!validNodes(uNodes, vNodes)) {
        throw std::invalid_argument("Invalid parameters for optimized cache initialization");
    }
    if (sampleCount < 50) {
        throw std::invalid_argument("Optimized cache resolution must be at least 50 for accuracy");
    }
    uParameters = uNodes;
    vParameters = vNodes;
    resolution = sampleCount;
    // These flags decide below which tables are filled, and later which getters throw, so they
    // must always describe the current tables.
    cacheDerivatives = cache_derivatives;
    cacheSecondDerivatives = cache_second_derivatives;
    uStep = 1.0 / (resolution - 1);
    vStep = uStep;

    uBasisValues = sampleTable(uParameters, resolution, uStep, &LagrangeBasisFunction::evaluate);
    vBasisValues = sampleTable(vParameters, resolution, vStep, &LagrangeBasisFunction::evaluate);
    // Emptied even when they are not refilled; otherwise a second call with a flag off would keep
    // tables sampled from the previous nodes, and the memory figure would still count them.
    uBasisDerivatives.clear();
    vBasisDerivatives.clear();
    uSecondDerivatives.clear();
    vSecondDerivatives.clear();
    if (cacheDerivatives) {
        uBasisDerivatives = sampleTable(uParameters, resolution, uStep, &LagrangeBasisFunction::evaluateDerivative);
        vBasisDerivatives = sampleTable(vParameters, resolution, vStep, &LagrangeBasisFunction::evaluateDerivative);
    }
    if (cacheSecondDerivatives) {
        uSecondDerivatives =
            sampleTable(uParameters, resolution, uStep, &LagrangeBasisFunction::evaluateSecondDerivative);
        vSecondDerivatives =
            sampleTable(vParameters, resolution, vStep, &LagrangeBasisFunction::evaluateSecondDerivative);
    }
    optimizeMemoryLayout();
    // Must precede the consistency check, which returns at once while this flag is false.
    initialized = true;
    validateCacheConsistency();
}

// Asks the vectors to give back spare capacity; the request is non-binding and changes no stored
// value. The loop goes over pointers so that it works on the members themselves and not on copies.
void OptimizedLagrangeBasisCache::optimizeMemoryLayout()
{
    for (LagrangeTable* table : {&uBasisValues, &vBasisValues, &uBasisDerivatives, &vBasisDerivatives,
                                 &uSecondDerivatives, &vSecondDerivatives}) {
        for (auto& row : *table) {
            row.shrink_to_fit();
        }
        table->shrink_to_fit();
    }
}

// Verifies the shape of the tables before reading from them: one row per node and, for the value
// tables, one column per sample. The finite-value scan at the end relies on those checks for its
// indexing.
void OptimizedLagrangeBasisCache::validateCacheConsistency() const
{
    if (!initialized) {
        return;
    }
    if (uBasisValues.size() != uParameters.size() || vBasisValues.size() != vParameters.size()) {
        throw std::runtime_error("Cache matrix dimensions inconsistent with parameter arrays");
    }
    const auto rowsHaveResolution = [this](const LagrangeTable& table) {
        return std::all_of(table.begin(), table.end(),
                           [this](const auto& row) { return static_cast<int>(row.size()) == resolution; });
    };
    if (!rowsHaveResolution(uBasisValues)) {
        throw std::runtime_error("U basis matrix row size inconsistent with resolution");
    }
    if (!rowsHaveResolution(vBasisValues)) {
        throw std::runtime_error("V basis matrix row size inconsistent with resolution");
    }
    // Tested only when requested, because without the flag these tables are empty and their size
    // would never match the node count.
    if (cacheDerivatives &&
        (uBasisDerivatives.size() != uParameters.size() || vBasisDerivatives.size() != vParameters.size())) {
        throw std::runtime_error("Derivative matrix dimensions inconsistent");
    }
    // A spot check of at most 5 * 10 = 50 values from the U table, so its cost does not grow with
    // the resolution.
    const std::size_t rows = std::min<std::size_t>(5, uBasisValues.size());
    const std::size_t columns = std::min<std::size_t>(10, static_cast<std::size_t>(resolution));
    for (std::size_t i = 0; i < rows; ++i) {
        for (std::size_t k = 0; k < columns; ++k) {
            if (!std::isfinite(uBasisValues[i][k])) {
                throw std::runtime_error("Non-finite value detected in U basis cache");
            }
        }
    }
}

// Adding 0.5 before the floor picks the nearest sample, at most about half a step away. With 51
// samples the step is 0.02, so t = 0.375 gives floor(18.75 + 0.5) = 19, the sample at 0.38; t = 1
// gives floor(50.5) = 50, the last one.
int OptimizedLagrangeBasisCache::sampleIndex(double t, double step) const
{
    const double clamped = std::clamp(t, 0.0, 1.0);
    return std::min(static_cast<int>(std::floor(clamped / step + 0.5)), resolution - 1);
}

double OptimizedLagrangeBasisCache::getUBasis(int i, double t) const
{
    return uBasisValues[static_cast<std::size_t>(i)][static_cast<std::size_t>(sampleIndex(t, uStep))];
}

double OptimizedLagrangeBasisCache::getVBasis(int i, double t) const
{
    return vBasisValues[static_cast<std::size_t>(i)][static_cast<std::size_t>(sampleIndex(t, vStep))];
}

double OptimizedLagrangeBasisCache::getUBasisDerivative(int i, double t) const
{
    // Without the flag the derivative tables have no rows to index, so this throws first. That
    // also covers a cache that was never initialised, since the flag starts out false.
    if (!cacheDerivatives) {
        throw std::runtime_error("Derivatives not cached - reinitialize with cache_derivatives=true");
    }
    return uBasisDerivatives[static_cast<std::size_t>(i)][static_cast<std::size_t>(sampleIndex(t, uStep))];
}

double OptimizedLagrangeBasisCache::getVBasisDerivative(int i, double t) const
{
    if (!cacheDerivatives) {
        throw std::runtime_error("Derivatives not cached - reinitialize with cache_derivatives=true");
    }
    return vBasisDerivatives[static_cast<std::size_t>(i)][static_cast<std::size_t>(sampleIndex(t, vStep))];
}

double OptimizedLagrangeBasisCache::getUBasisSecondDerivative(int i, double t) const
{
    // Independent of the first-derivative flag: second derivatives can be cached while first ones
    // are not.
    if (!cacheSecondDerivatives) {
        throw std::runtime_error("Second derivatives not cached - reinitialize with cache_second_derivatives=true");
    }
    return uSecondDerivatives[static_cast<std::size_t>(i)][static_cast<std::size_t>(sampleIndex(t, uStep))];
}

double OptimizedLagrangeBasisCache::getVBasisSecondDerivative(int i, double t) const
{
    if (!cacheSecondDerivatives) {
        throw std::runtime_error("Second derivatives not cached - reinitialize with cache_second_derivatives=true");
    }
    return vSecondDerivatives[static_cast<std::size_t>(i)][static_cast<std::size_t>(sampleIndex(t, vStep))];
}

// Folds value errors in both directions and, if cached, the U first-derivative errors into a
// single maximum. V derivatives and second derivatives do not enter it.
double OptimizedLagrangeBasisCache::validateAccuracy(int numSamples, double tolerance) const
{
    // Needed because the value getters used below index the tables without testing the state.
    if (!initialized) {
        throw std::runtime_error("Cache not initialized for validation");
    }
    std::mt19937 generator(kSamplingSeed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double largest = 0.0;
    for (int s = 0; s < numSamples; ++s) {
        const double u = unit(generator);
        const double v = unit(generator);
        for (int i = 0; i < static_cast<int>(uParameters.size()); ++i) {
            largest = std::max(largest, std::abs(getUBasis(i, u) - LagrangeBasisFunction::evaluate(i, u, uParameters)));
            if (cacheDerivatives) {
                largest = std::max(largest, std::abs(getUBasisDerivative(i, u) -
                                                     LagrangeBasisFunction::evaluateDerivative(i, u, uParameters)));
            }
        }
        for (int i = 0; i < static_cast<int>(vParameters.size()); ++i) {
            largest = std::max(largest, std::abs(getVBasis(i, v) - LagrangeBasisFunction::evaluate(i, v, vParameters)));
        }
    }
    return largest;
}

double OptimizedLagrangeBasisCache::benchmarkPerformance(int iterations) const
{
    if (!initialized) {
        throw std::runtime_error("Cache not initialized for benchmarking");
    }
    std::mt19937 generator(kSamplingSeed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // A negative count becomes an empty vector here instead of wrapping to a huge unsigned size.
    std::vector<double> us(static_cast<std::size_t>(std::max(iterations, 0)));
    std::vector<double> vs(us.size());
    // Parameters are drawn before the clock starts, so the generator's cost stays out of both
    // timings and both loops see identical input.
    for (std::size_t k = 0; k < us.size(); ++k) {
        us[k] = unit(generator);
        vs[k] = unit(generator);
    }
    const int nu = static_cast<int>(uParameters.size());
    const int nv = static_cast<int>(vParameters.size());
    // The sums keep the optimiser from dropping the loops.
    volatile double sink = 0.0;

    auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < iterations; ++k) {
        // The modulus cycles through the nodes: with four of them, k = 0 to 5 reads rows 0, 1, 2,
        // 3, 0, 1. Initialisation demands at least two nodes, so it never divides by zero.
        sink = sink + getUBasis(k % nu, us[static_cast<std::size_t>(k)]) + getVBasis(k % nv, vs[static_cast<std::size_t>(k)]);
    }
    const double cachedTime = elapsedMicroseconds(start);

    start = std::chrono::steady_clock::now();
    for (int k = 0; k < iterations; ++k) {
        sink = sink + LagrangeBasisFunction::evaluate(k % nu, us[static_cast<std::size_t>(k)], uParameters) +
               LagrangeBasisFunction::evaluate(k % nv, vs[static_cast<std::size_t>(k)], vParameters);
    }
    const double directTime = elapsedMicroseconds(start);
    // A result above 1 means the cache was faster. NaN marks a run too short for the clock to
    // register.
    return cachedTime > 0.0 ? directTime / cachedTime : std::numeric_limits<double>::quiet_NaN();
}

OptimizedLagrangeBasisCache::CachePerformanceMetrics OptimizedLagrangeBasisCache::getPerformanceMetrics() const
{
    CachePerformanceMetrics metrics;
    const std::size_t rows = uBasisValues.size() + vBasisValues.size() + uBasisDerivatives.size() +
                             vBasisDerivatives.size() + uSecondDerivatives.size() + vSecondDerivatives.size();
    // Counts the stored doubles only, not the vectors' own bookkeeping. Four nodes per direction,
    // resolution 100 and values alone make 8 rows, hence 8 * (100 * 8 + 4 + 4) = 6464 bytes with
    // 8-byte doubles.
    metrics.memoryUsageBytes = sizeof(double) * (static_cast<std::size_t>(resolution) * rows + uParameters.size() +
                                                 vParameters.size());
    metrics.resolution = resolution;
    metrics.derivativesCached = cacheDerivatives;
    metrics.secondDerivativesCached = cacheSecondDerivatives;
    return metrics;
}

void OptimizedLagrangeBasisCache::clear()
{
    // Saved and restored around the reset, because a default object would bring back its own
    // thread settings; the configuration thus survives a clear.
    const bool parallel = parallelEnabled;
    const int threads = threadCount;
    *this = OptimizedLagrangeBasisCache();
    parallelEnabled = parallel;
    threadCount = threads;
}

} // namespace orn::geometry
