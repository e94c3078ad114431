#pragma once

#include <string>
#include <vector>

namespace orn::geometry {

// A battery of checks on a node set: partition of unity, interpolation, derivative accuracy,
// stability under perturbation and evaluation speed. Random samples come from a fixed seed.
class LagrangeBasisValidator {
public:
    struct ValidationResults {
        bool partitionOfUnityPassed = false;
        bool interpolationPropertyPassed = false;
        bool derivativeAccuracyPassed = false;
        bool numericalStabilityPassed = false;
        bool performancePassed = false;
        double maxPartitionError = 0.0;
        double maxInterpolationError = 0.0;
        double maxDerivativeError = 0.0;
        double averageEvaluationTime = 0.0; // microseconds
        double cacheSpeedup = 0.0;
        std::string errorMessage;
    };

    static ValidationResults runCompleteValidation(const std::vector<double>& nodes, double tolerance);
    static double testPartitionOfUnityExtensive(const std::vector<double>& nodes, int numSamples, double tolerance);
    static double testInterpolationPropertyExtensive(const std::vector<double>& nodes, double tolerance);
    static double testDerivativeAccuracy(const std::vector<double>& nodes, int numSamples, double h, double tolerance);
    static bool testNumericalStability(const std::vector<double>& nodes, double perturbation, double tolerance);
    // Average microseconds per evaluation.
    static double benchmarkPerformance(const std::vector<double>& nodes, int iterations);
    // Direct evaluation time divided by basic-cache look-up time.
    static double benchmarkCachePerformance(const std::vector<double>& nodes, int cacheResolution, int iterations);

private:
    static double computeFiniteDifferenceDerivative(int i, double t, const std::vector<double>& nodes, double h);
};

} // namespace orn::geometry
