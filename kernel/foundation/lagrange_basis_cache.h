#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace orn::geometry {

// Sampled tables of the Lagrange basis over the unit square: sample k of `resolution` lies at
// t = k / (resolution - 1); look-ups clamp t to [0, 1] and read one sample, no interpolation.
// Tables are indexed [node][sample].
using LagrangeTable = std::vector<std::vector<double>>;

// Values and first derivatives; a look-up reads the sample at or below t.
class LagrangeBasisCache {
public:
    void initialize(const std::vector<double>& uNodes, const std::vector<double>& vNodes, int resolution);

    double getUBasis(int i, double t) const;
    double getVBasis(int i, double t) const;
    double getUBasisDerivative(int i, double t) const;
    double getVBasisDerivative(int i, double t) const;

    // Compares numSamples random parameters per direction against direct evaluation.
    bool validateCacheAccuracy(int numSamples, double tolerance) const;
    void clear();
    bool isInitialized() const { return initialized; }

private:
    double lookUp(const LagrangeTable& table, int i, double t, double step, const char* rangeMessage) const;

    std::vector<double> uParameters;
    std::vector<double> vParameters;
    LagrangeTable uBasisValues;
    LagrangeTable vBasisValues;
    LagrangeTable uBasisDerivatives;
    LagrangeTable vBasisDerivatives;
    int resolution = 0;
    double uStep = 0.0;
    double vStep = 0.0;
    bool initialized = false;
};

// Values and, on request, first and second derivatives (all exact); a look-up reads the nearest
// sample. The value getters check nothing: the caller initialises the cache and passes node
// indices in range.
class OptimizedLagrangeBasisCache {
public:
    struct CachePerformanceMetrics {
        std::size_t memoryUsageBytes = 0;
        int resolution = 0;
        bool derivativesCached = false;
        bool secondDerivativesCached = false;
        // Not measured by this query; benchmarkPerformance() measures the speed-up.
        std::optional<double> lookupTimeEstimate;
        std::optional<double> speedupEstimate;
    };

    void initialize(const std::vector<double>& uNodes, const std::vector<double>& vNodes, int resolution,
                    bool cache_derivatives, bool cache_second_derivatives);
    // Kept for callers that configure it; the fill is single-threaded whatever is set here.
    void configureParallelComputation(bool enable, int threads);

    double getUBasis(int i, double t) const;
    double getVBasis(int i, double t) const;
    double getUBasisDerivative(int i, double t) const;
    double getVBasisDerivative(int i, double t) const;
    double getUBasisSecondDerivative(int i, double t) const;
    double getVBasisSecondDerivative(int i, double t) const;

    // Largest |cached - exact| over numSamples random (u, v) pairs; tolerance is for the caller.
    double validateAccuracy(int numSamples, double tolerance) const;
    // Direct evaluation time divided by cached look-up time over `iterations` pairs.
    double benchmarkPerformance(int iterations) const;
    CachePerformanceMetrics getPerformanceMetrics() const;
    void clear();
    bool isInitialized() const { return initialized; }
    bool isParallelEnabled() const { return parallelEnabled; }
    int getThreadCount() const { return threadCount; }

private:
    int sampleIndex(double t, double step) const;
    void validateCacheConsistency() const;
    void optimizeMemoryLayout();

    LagrangeTable uBasisValues;
    LagrangeTable vBasisValues;
    LagrangeTable uBasisDerivatives;
    LagrangeTable vBasisDerivatives;
    LagrangeTable uSecondDerivatives;
    LagrangeTable vSecondDerivatives;
    std::vector<double> uParameters;
    std::vector<double> vParameters;
    int resolution = 0;
    double uStep = 0.0;
    double vStep = 0.0;
    bool initialized = false;
    bool cacheDerivatives = false;
    bool cacheSecondDerivatives = false;
    bool parallelEnabled = true;
    int threadCount = 4;
};

} // namespace orn::geometry
