/*
 * Checks the evaluator of tensor-product B-spline basis derivatives against values worked by hand,
 * against a recursion for single functions and against finite differences, and then checks its
 * cache. Results are flat vectors in which the v index runs fastest, so entry i * nv + j is the
 * product of u function i and v function j. The knot vectors defined first are shared by the
 * tests. The cache belongs to one evaluator and fills even through const calls, so the expected
 * counters hold only for the exact order of calls and have to be cleared or reset between steps.
 */
#include "foundation/basis_derivative_evaluator.h"
#include "foundation/nurbs_basis.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <vector>

using orn::geometry::BasisDerivativeEvaluator;
using orn::geometry::DerivativeDirection;
using orn::geometry::DerivativeOrder;
namespace utils = orn::geometry::basis_derivative_utils;
namespace nurbs = orn::foundation::nurbs;

namespace {

const std::vector<double> kLinear{0, 0, 1, 1};
// Eleven knots of degree 3 give 11 - 3 - 1 = 7 functions. The double knot at 0.3 lowers the
// smoothness there.
const std::vector<double> kCubicU{0, 0, 0, 0, 0.3, 0.3, 0.7, 1, 1, 1, 1};
// Eight knots of degree 2 give 8 - 2 - 1 = 5 functions.
const std::vector<double> kQuadraticV{0, 0, 0, 0.25, 0.6, 1, 1, 1};

using Statistics = std::pair<std::uint64_t, std::uint64_t>;

void expectVectorsNear(const std::vector<double>& a, const std::vector<double>& b, double tolerance)
{
    // The sizes are checked first because the loop indexes b by the length of a. A failure leaves
    // only this helper; the calling test goes on.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
        EXPECT_NEAR(a[k], b[k], tolerance) << "entry " << k;
    }
}

} // namespace

TEST(BasisDerivativeEvaluatorTest, BilinearValues)
{
    const BasisDerivativeEvaluator evaluator(kLinear, kLinear, 1, 1);
    EXPECT_EQ(evaluator.get_control_point_counts(), std::make_pair(2, 2));
    EXPECT_EQ(evaluator.get_basis_function_count(), 4u);
    // The u derivatives are -1 and 1 and the v values at 0.5 are both 0.5, which gives the four
    // products in v-fastest order.
    expectVectorsNear(evaluator.evaluate_basis_derivatives_u(0.25, 0.5), {-0.5, -0.5, 0.5, 0.5}, 1e-15);
    expectVectorsNear(evaluator.get_basis_values_cached(0.25, 0.5, DerivativeOrder::ZERO, DerivativeDirection::U_DIRECTION),
                      {0.375, 0.375, 0.125, 0.125}, 1e-15);
    // Both factors are constant slopes of -1 or 1, so the mixed derivative is the same at any
    // inner point.
    expectVectorsNear(evaluator.evaluate_basis_second_derivatives_uv(0.3, 0.8), {1, -1, -1, 1}, 1e-15);
}

TEST(BasisDerivativeEvaluatorTest, MatchesSingleFunctionRecursionAndDifferences)
{
    const BasisDerivativeEvaluator evaluator(kCubicU, kQuadraticV, 3, 2);
    const int nu = 7;
    const int nv = 5;
    // The pairs cover both corners of the domain, the double u knot at 0.3, the v knot at 0.25 and
    // a u just past the knot at 0.7.
    const double parameters[][2] = {{0.0, 0.0}, {0.15, 0.4}, {0.3, 0.25}, {0.55, 0.9}, {1.0, 1.0}, {0.71, 0.5}};
    for (const auto& [u, v] : parameters) {
        const auto du = evaluator.evaluate_basis_derivatives_u(u, v);
        const auto dv = evaluator.evaluate_basis_derivatives_v(u, v);
        const auto duu = evaluator.evaluate_basis_second_derivatives_uu(u, v);
        const auto dvv = evaluator.evaluate_basis_second_derivatives_vv(u, v);
        const auto duv = evaluator.evaluate_basis_second_derivatives_uv(u, v);
        for (int i = 0; i < nu; ++i) {
            for (int j = 0; j < nv; ++j) {
                const std::size_t k = static_cast<std::size_t>(i * nv + j);
                // u is captured by an initializer because C++17 does not let a lambda capture a
                // structured binding directly.
                const auto N = [&, u = u](int order) { return nurbs::evaluateBasisDerivative(i, 3, u, kCubicU, order); };
                const auto M = [&, v = v](int order) { return nurbs::evaluateBasisDerivative(j, 2, v, kQuadraticV, order); };
                // Derivatives jump across the double knot at 0.3, where each side is a valid answer.
                if (u != 0.3) {
                    EXPECT_NEAR(du[k], N(1) * M(0), 1e-11) << u << ", " << v;
                    EXPECT_NEAR(duu[k], N(2) * M(0), 1e-9) << u << ", " << v;
                    EXPECT_NEAR(duv[k], N(1) * M(1), 1e-10) << u << ", " << v;
                }
                // The v derivatives need no exception at u = 0.3, since they use only the u
                // values, which are continuous there.
                EXPECT_NEAR(dv[k], N(0) * M(1), 1e-11) << u << ", " << v;
                // The second derivative of a quadratic jumps at a simple knot, so at v = 0.25 both
                // calculations have to take the same side.
                EXPECT_NEAR(dvv[k], N(0) * M(2), 1e-9) << u << ", " << v;
            }
        }
    }
    EXPECT_TRUE(evaluator.validate_derivative_accuracy(0.5, 0.5, 1e-6));
}

TEST(BasisDerivativeEvaluatorTest, FiniteDifferenceCheckOnTheBezierPatch)
{
    const std::vector<double> bezier{0, 0, 0, 0, 1, 1, 1, 1};
    const BasisDerivativeEvaluator evaluator(bezier, bezier, 3, 3);
    EXPECT_TRUE(evaluator.validate_derivative_accuracy(0.5, 0.5, 1e-6));
    // The third argument is no allowance, since the larger value fails where 1e-6 passes. It acts
    // like a difference step, whose error grows as the step widens.
    EXPECT_FALSE(evaluator.validate_derivative_accuracy(0.5, 0.5, 0.1));
    EXPECT_DOUBLE_EQ(utils::compute_derivative_tolerance(0.5, 0.5, 1), 1e-9);
    // Close to the border, at 0.05, the tolerance is ten times wider than in the middle, and so it
    // is for second order in the next check.
    EXPECT_DOUBLE_EQ(utils::compute_derivative_tolerance(0.05, 0.5, 1), 1e-8);
    EXPECT_DOUBLE_EQ(utils::compute_derivative_tolerance(0.5, 0.5, 2), 1e-8);
}

TEST(BasisDerivativeEvaluatorTest, RejectsUnusableKnotVectors)
{
    // The v direction stays valid, so any message comes from the u knots. An empty string means
    // that the constructor accepted them.
    const auto message = [](const std::vector<double>& u, int p) {
        try {
            BasisDerivativeEvaluator evaluator(u, kLinear, p, 1);
        } catch (const std::invalid_argument& error) {
            return std::string(error.what());
        }
        return std::string();
    };
    // Two knots of degree 1 leave 2 - 1 - 1 = 0 control points.
    EXPECT_EQ(message({0, 1}, 1), "Invalid knot vector or degree: insufficient control points");
    // The length is sufficient here; the fault is the step down from 0.5 to 0.4.
    EXPECT_EQ(message({0, 0, 0.5, 0.4, 1, 1}, 1), "Invalid U direction knot vector");
    // These knots do not decrease and are numerous enough, but the ends repeat three and four
    // times where degree 1 takes two.
    EXPECT_THROW(BasisDerivativeEvaluator(kLinear, {0, 0, 0, 1, 1, 1, 1}, 1, 1), std::invalid_argument);
}

TEST(BasisDerivativeEvaluatorTest, CacheStatisticsCapacityAndCleanUp)
{
    const BasisDerivativeEvaluator evaluator(kCubicU, kQuadraticV, 3, 2);
    evaluator.evaluate_basis_derivatives_u(0.3, 0.7);
    evaluator.evaluate_basis_derivatives_u(0.3, 0.7);
    // The pair holds hits first, then misses: the first call misses and stores, the second one
    // hits.
    EXPECT_EQ(evaluator.get_cache_statistics(), Statistics(1, 1));

    evaluator.clear_cache();
    EXPECT_EQ(evaluator.get_cache_statistics(), Statistics(0, 0));
    evaluator.get_basis_values_cached(0.2, 0.2, DerivativeOrder::FIRST, DerivativeDirection::U_DIRECTION);
    // A cold request through this method counts two misses but stores a single entry.
    EXPECT_EQ(evaluator.get_cache_statistics(), Statistics(0, 2));
    EXPECT_EQ(evaluator.get_cache_size(), 1u);
    // The mixed derivative is computed without the cache here: neither the size nor the counters
    // move.
    evaluator.evaluate_basis_second_derivatives_uv(0.2, 0.2);
    EXPECT_EQ(evaluator.get_cache_size(), 1u);
    EXPECT_EQ(evaluator.get_cache_statistics(), Statistics(0, 2));

    evaluator.clear_cache();
    // The values from k = 0 to 9999 fill the cache to its limit of 10000, and the last five calls
    // add no entry.
    for (int k = 0; k < 10005; ++k) {
        evaluator.evaluate_basis_derivatives_v(k * 1e-4, 0.5);
    }
    EXPECT_EQ(evaluator.get_cache_size(), 10000u);
    // With the cache full the method still returns a reference to valid values. B-spline functions
    // sum to 1 at each point of the domain, which the loop uses to check them.
    const auto& overflow =
        evaluator.get_basis_values_cached(0.99999, 0.5, DerivativeOrder::ZERO, DerivativeDirection::V_DIRECTION);
    double sum = 0.0;
    for (double value : overflow) {
        sum += value;
    }
    EXPECT_NEAR(sum, 1.0, 1e-12);
    EXPECT_EQ(evaluator.get_cache_size(), 10000u);

    // At an age limit of zero each entry counts as expired.
    evaluator.cleanup_cache(std::chrono::minutes(0));
    EXPECT_EQ(evaluator.get_cache_size(), 0u);
}

TEST(BasisDerivativeEvaluatorTest, PrecomputeFillsFiveKindsPerPair)
{
    BasisDerivativeEvaluator evaluator(kCubicU, kQuadraticV, 3, 2);
    evaluator.precompute_common_evaluations({{0.1, 0.2}, {0.4, 0.6}});
    EXPECT_EQ(evaluator.get_cache_size(), 10u);
    // The reset clears the counters but keeps the entries, so the single hit that follows shows
    // that the vv values were among the five kinds stored.
    evaluator.reset_cache_statistics();
    evaluator.evaluate_basis_second_derivatives_vv(0.4, 0.6);
    EXPECT_EQ(evaluator.get_cache_statistics(), Statistics(1, 0));
}
