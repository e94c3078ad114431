/*
 * Checks the Lagrange basis functions against hand-worked values, algebraic identities and finite
 * differences, then uses them as the reference for two lookup tables and a validator. The identity
 * and derivative tests share a few node sets and one range of parameters, so that a rule is tried
 * on several spacings. The cache tests pick resolutions with round sample steps, which lets a read
 * be compared with a direct evaluation at the sample it must come from. No cache object is shared
 * between tests, but within a test the order of initialize, reads and clear matters.
 */
#include "foundation/lagrange_basis.h"
#include "foundation/lagrange_basis_cache.h"
#include "foundation/lagrange_basis_validator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

using orn::geometry::LagrangeBasisCache;
using orn::geometry::LagrangeBasisFunction;
using orn::geometry::LagrangeBasisValidator;
using orn::geometry::OptimizedLagrangeBasisCache;

namespace {

// The sets grow from two to six nodes and go from even to uneven spacing; the last one also starts
// below 0 and ends above 1. Being a function-local static, the table is built on the first call
// and handed out by reference.
const std::vector<std::vector<double>>& nodeSets()
{
    static const std::vector<std::vector<double>> sets{
        {0.0, 1.0},
        {0.0, 0.5, 1.0},
        {0.0, 0.2, 0.45, 0.8, 1.0},
        {-0.3, 0.1, 0.35, 0.6, 0.9, 1.4},
    };
    return sets;
}

// Gives 21 values from -0.1 to 1.1 in steps of 0.06. For the node sets that span 0 to 1 the first
// and last values lie outside the nodes, so extrapolation is tested too.
std::vector<double> parameters()
{
    std::vector<double> ts;
    for (int k = 0; k <= 20; ++k) {
        ts.push_back(-0.1 + 1.2 * k / 20.0);
    }
    return ts;
}

} // namespace

TEST(LagrangeBasisTest, KnownValuesOnThreeNodes)
{
    const std::vector<double> nodes{0.0, 0.5, 1.0};
    // By hand at t = 0.25: L_0 = (-0.25)(-0.75) / 0.5 = 0.375, L_1 = 4 * 0.25 * 0.75 = 0.75 and
    // L_2 = (0.25)(-0.25) / 0.5 = -0.125. A negative value is normal here, and the three add up to
    // 1.
    EXPECT_NEAR(LagrangeBasisFunction::evaluate(0, 0.25, nodes), 0.375, 1e-15);
    EXPECT_NEAR(LagrangeBasisFunction::evaluate(1, 0.25, nodes), 0.75, 1e-15);
    EXPECT_NEAR(LagrangeBasisFunction::evaluate(2, 0.25, nodes), -0.125, 1e-15);
    EXPECT_NEAR(LagrangeBasisFunction::evaluateDerivative(1, 0.25, nodes), 2.0, 1e-14);
    // L_1 = -4 t (t - 1): second derivative -8 everywhere.
    EXPECT_NEAR(LagrangeBasisFunction::evaluateSecondDerivative(1, 0.9, nodes), -8.0, 1e-12);
}

TEST(LagrangeBasisTest, PartitionOfUnityAndKroneckerProperty)
{
    for (const auto& nodes : nodeSets()) {
        for (double t : parameters()) {
            // The functions sum to the constant 1 at any t, so their first and second derivatives
            // must each sum to 0. The tolerances widen with the order, because the derivative
            // terms that cancel are larger.
            double sum = 0.0;
            double derivativeSum = 0.0;
            double secondSum = 0.0;
            for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
                sum += LagrangeBasisFunction::evaluate(i, t, nodes);
                derivativeSum += LagrangeBasisFunction::evaluateDerivative(i, t, nodes);
                secondSum += LagrangeBasisFunction::evaluateSecondDerivative(i, t, nodes);
            }
            EXPECT_NEAR(sum, 1.0, 1e-12);
            EXPECT_NEAR(derivativeSum, 0.0, 1e-10);
            EXPECT_NEAR(secondSum, 0.0, 1e-8);
            EXPECT_TRUE(LagrangeBasisFunction::testPartitionOfUnity(t, nodes, 1e-12));
        }
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            for (std::size_t j = 0; j < nodes.size(); ++j) {
                // At a node the function of that node is 1 and the others are 0, which is what
                // makes the interpolant pass through its data.
                EXPECT_NEAR(LagrangeBasisFunction::evaluate(static_cast<int>(i), nodes[j], nodes), i == j ? 1.0 : 0.0,
                            1e-13);
            }
        }
        EXPECT_TRUE(LagrangeBasisFunction::testInterpolationProperty(nodes, 1e-12));
    }
}

TEST(LagrangeBasisTest, DerivativesMatchCentralDifferences)
{
    // The step is a compromise. The second difference divides by h * h = 1e-10, which turns a
    // rounding error of 1e-16 into about 1e-6, so its tolerance is far looser than that of the
    // first difference.
    const double h = 1e-5;
    for (const auto& nodes : nodeSets()) {
        for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
            for (double t : parameters()) {
                const double ahead = LagrangeBasisFunction::evaluate(i, t + h, nodes);
                const double behind = LagrangeBasisFunction::evaluate(i, t - h, nodes);
                const double here = LagrangeBasisFunction::evaluate(i, t, nodes);
                EXPECT_NEAR(LagrangeBasisFunction::evaluateDerivative(i, t, nodes), (ahead - behind) / (2 * h), 1e-7);
                EXPECT_NEAR(LagrangeBasisFunction::evaluateSecondDerivative(i, t, nodes),
                            (ahead - 2 * here + behind) / (h * h), 2e-3);
            }
        }
    }
}

TEST(LagrangeBasisTest, RejectsBadNodesAndIndices)
{
    // Three separate reasons for refusal: two nodes only 1e-11 apart, which is under the 1e-10
    // tolerance passed below; a single node; and a node that is not a number.
    const std::vector<std::vector<double>> bad{{0.0, 0.5, 0.5 + 1e-11}, {0.3}, {0.0, NAN}};
    for (const auto& nodes : bad) {
        EXPECT_FALSE(LagrangeBasisFunction::validateParameters(nodes, 1e-10));
        // The try block is used where the message text matters, since EXPECT_THROW compares the
        // type alone. ADD_FAILURE records the case in which nothing was thrown.
        try {
            LagrangeBasisFunction::evaluate(0, 0.2, nodes);
            ADD_FAILURE() << "bad nodes accepted";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "Invalid parameter array for Lagrange interpolation");
        }
        EXPECT_THROW(LagrangeBasisFunction::evaluateDerivative(0, 0.2, nodes), std::invalid_argument);
    }
    try {
        // Three nodes have the indices 0 to 2, so 3 is the first one past the end. The nodes are
        // valid, which leaves the index as the sole cause.
        LagrangeBasisFunction::evaluate(3, 0.2, {0.0, 0.5, 1.0});
        ADD_FAILURE() << "index accepted";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Lagrange basis function index out of range");
    }
}

TEST(LagrangeBasisCacheTest, BasicCacheReadsTheSampleAtOrBelow)
{
    const std::vector<double> u{0.0, 0.5, 1.0};
    const std::vector<double> v{0.0, 0.3, 0.6, 1.0};
    LagrangeBasisCache cache;
    // Reading before initialize is an error of state and gives runtime_error, while bad arguments
    // give invalid_argument.
    EXPECT_THROW(cache.getUBasis(0, 0.5), std::runtime_error);
    try {
        cache.initialize(u, v, 9);
        ADD_FAILURE() << "resolution 9 accepted";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Cache resolution must be at least 10");
    }
    // A refused initialize must leave the cache uninitialized, so both failing calls come before
    // the good one.
    EXPECT_THROW(cache.initialize({0.0, 0.0}, v, 20), std::invalid_argument);
    EXPECT_FALSE(cache.isInitialized());

    // Eleven samples over 0 to 1 give a step of 0.1, so the expected sample can be read off the
    // parameter.
    cache.initialize(u, v, 11);
    ASSERT_TRUE(cache.isInitialized());
    for (int i = 0; i < 3; ++i) {
        // The read rounds down: 0.199 falls back to the sample at 0.1, while 0.2 reaches its own.
        // A parameter past the end, such as 1.7, is held at the last sample.
        EXPECT_DOUBLE_EQ(cache.getUBasis(i, 0.199), LagrangeBasisFunction::evaluate(i, 0.1, u));
        EXPECT_DOUBLE_EQ(cache.getUBasis(i, 0.2), LagrangeBasisFunction::evaluate(i, 0.2, u));
        EXPECT_DOUBLE_EQ(cache.getUBasis(i, 1.7), LagrangeBasisFunction::evaluate(i, 1.0, u));
        EXPECT_DOUBLE_EQ(cache.getUBasisDerivative(i, 0.55), LagrangeBasisFunction::evaluateDerivative(i, 0.5, u));
    }
    EXPECT_DOUBLE_EQ(cache.getVBasisDerivative(3, 0.35), LagrangeBasisFunction::evaluateDerivative(3, 0.3, v));
    EXPECT_THROW(cache.getUBasis(3, 0.5), std::invalid_argument);
    EXPECT_THROW(cache.getVBasisDerivative(-1, 0.5), std::invalid_argument);

    // A table read is off by at most one step (0.1) times the largest slope (below 9.6 here).
    EXPECT_TRUE(cache.validateCacheAccuracy(50, 0.96));
    // The same table must fail a tolerance far below its sampling error, which shows that the
    // check really measures something.
    EXPECT_FALSE(cache.validateCacheAccuracy(50, 1e-6));
    cache.clear();
    EXPECT_FALSE(cache.isInitialized());
    EXPECT_FALSE(cache.validateCacheAccuracy(10, 1.0));
}

TEST(LagrangeBasisCacheTest, OptimizedCacheReadsTheNearestSampleWithExactDerivatives)
{
    const std::vector<double> u{0.0, 0.2, 0.45, 0.8, 1.0};
    const std::vector<double> v{0.0, 0.5, 1.0};
    OptimizedLagrangeBasisCache cache;
    // This cache demands a finer table than the basic one: 49 samples are refused here, and 50 are
    // accepted further down.
    EXPECT_THROW(cache.initialize(u, v, 49, true, true), std::invalid_argument);
    cache.initialize(u, v, 101, true, true);

    // Both caches get the same step of 0.01, so reads at 0.009 show the difference: the nearest
    // sample is 0.01, the one at or below is 0.0.
    LagrangeBasisCache basic;
    basic.initialize(u, v, 101);
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(cache.getUBasis(i, 0.009), LagrangeBasisFunction::evaluate(i, 0.01, u));
        EXPECT_DOUBLE_EQ(basic.getUBasis(i, 0.009), LagrangeBasisFunction::evaluate(i, 0.0, u));
        // The parameter 0.37 is itself a sample, so the stored second derivative can be held to a
        // tight tolerance without any lookup error.
        EXPECT_NEAR(cache.getUBasisSecondDerivative(i, 0.37),
                    LagrangeBasisFunction::evaluateSecondDerivative(i, 0.37, u), 1e-9);
    }
    EXPECT_NEAR(cache.getVBasisSecondDerivative(1, 0.6), -8.0, 1e-9);
    // Nearest-sample reads are off by at most half a step times the slope: ten times the
    // resolution, a tenth of the error.
    const double coarseError = cache.validateAccuracy(200, 0.0);
    OptimizedLagrangeBasisCache fine;
    fine.initialize(u, v, 1001, true, false);
    // The expected ratio is about 0.1; the limit of 0.15 leaves room because the checked
    // parameters need not hit the worst spot of either table.
    EXPECT_LT(fine.validateAccuracy(200, 0.0), 0.15 * coarseError);

    const auto metrics = cache.getPerformanceMetrics();
    // Counted in doubles of 8 bytes: 101 samples of three tables (values, first and second
    // derivatives) for 5 + 3 functions, plus the 8 nodes, which makes 8 * (2424 + 8) = 19456.
    EXPECT_EQ(metrics.memoryUsageBytes, 8u * (101u * (3 * (5 + 3)) + 5 + 3));
    EXPECT_TRUE(metrics.derivativesCached);
    EXPECT_FALSE(metrics.speedupEstimate.has_value());

    OptimizedLagrangeBasisCache valuesOnly;
    valuesOnly.initialize(u, v, 50, false, false);
    try {
        valuesOnly.getUBasisDerivative(0, 0.5);
        ADD_FAILURE() << "derivative served without a table";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Derivatives not cached - reinitialize with cache_derivatives=true");
    }
    EXPECT_THROW(valuesOnly.getVBasisSecondDerivative(0, 0.5), std::runtime_error);
    // Without derivatives one table remains: 8 * (50 * 8 + 8) = 3264 bytes.
    EXPECT_EQ(valuesOnly.getPerformanceMetrics().memoryUsageBytes, 8u * (50u * 8 + 8));

    // A request for 0 threads must still end in a usable count of at least one.
    valuesOnly.configureParallelComputation(true, 0);
    EXPECT_GE(valuesOnly.getThreadCount(), 1);
    valuesOnly.configureParallelComputation(false, 3);
    // Clearing drops the tables but keeps the threading settings, so the count of 3 is still there
    // afterwards.
    valuesOnly.clear();
    EXPECT_FALSE(valuesOnly.isInitialized());
    EXPECT_FALSE(valuesOnly.isParallelEnabled());
    EXPECT_EQ(valuesOnly.getThreadCount(), 3);
    EXPECT_THROW(valuesOnly.validateAccuracy(10, 0.1), std::runtime_error);
    EXPECT_THROW(valuesOnly.benchmarkPerformance(10), std::runtime_error);
}

TEST(LagrangeBasisValidatorTest, ReportsPassesAndExceptions)
{
    const auto good = LagrangeBasisValidator::runCompleteValidation({0.0, 1.0}, 1e-9);
    EXPECT_TRUE(good.partitionOfUnityPassed);
    EXPECT_TRUE(good.interpolationPropertyPassed);
    EXPECT_TRUE(good.derivativeAccuracyPassed);
    EXPECT_TRUE(good.numericalStabilityPassed);

    // Coincident nodes make the evaluation throw. The validator turns that into a message with a
    // prefix and leaves the flags false, so callers get a report and not an exception.
    const auto bad = LagrangeBasisValidator::runCompleteValidation({0.0, 0.0}, 1e-9);
    EXPECT_EQ(bad.errorMessage, "Exception during validation: Invalid parameter array for Lagrange interpolation");
    EXPECT_FALSE(bad.partitionOfUnityPassed);
    EXPECT_FALSE(bad.interpolationPropertyPassed);
    EXPECT_FALSE(bad.derivativeAccuracyPassed);
    EXPECT_FALSE(bad.numericalStabilityPassed);
    EXPECT_FALSE(bad.performancePassed);
}
