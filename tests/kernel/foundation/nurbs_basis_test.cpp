/*
 * Tests B-spline basis evaluation, knot vector helpers, Bernstein polynomials and the basis cache.
 * The bulk routines take a span from findKnotSpan and are compared with the one-function routines,
 * which take a global index instead. Other tests pin down the ends of the domain, degenerate knots
 * and out-of-range input.
 */
#include "foundation/nurbs_basis.h"

#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>

using namespace orn::foundation::nurbs;

TEST(NurbsBasisTest, SingleFunctionHonoursDomainEnds)
{
    const std::vector<double> U{0, 0, 0, 1, 1, 1};
    // With half-open spans t = 1 would belong to none, so the last function has to be given the
    // value 1 there explicitly.
    EXPECT_EQ(evaluateBasisFunction(2, 2, 1.0, U), 1.0);
    EXPECT_EQ(evaluateBasisFunction(0, 2, 1.0, U), 0.0);
    EXPECT_EQ(evaluateBasisFunction(0, 2, 0.0, U), 1.0);
    EXPECT_DOUBLE_EQ(evaluateBasisFunction(0, 2, 0.5, U), 0.25);
    EXPECT_DOUBLE_EQ(evaluateBasisFunction(1, 2, 0.5, U), 0.5);
    // Six knots and degree 2 leave 6 - 2 - 1 = 3 functions, so index 3 names none and yields 0.
    EXPECT_EQ(evaluateBasisFunction(3, 2, 0.5, U), 0.0);
}

TEST(NurbsBasisTest, SpanSearchClampsToEndSpans)
{
    const std::vector<double> U{0, 0, 0, 0.5, 1, 1, 1};
    // The non-empty spans are 2 and 3. An interior knot such as 0.5 belongs to the span on its
    // right, and values outside the domain go to the nearer end span.
    const std::pair<double, int> cases[] = {{1.0, 3}, {0.0, 2}, {0.5, 3}, {-1.0, 2}, {2.0, 3}, {0.25, 2}};
    for (const auto& [t, span] : cases) {
        EXPECT_EQ(findKnotSpan(2, t, U), span) << "t = " << t;
    }
}

TEST(NurbsBasisTest, BulkValuesAgreeWithSingleFunctionsAndDerivatives)
{
    const std::vector<double> U{0, 0, 0, 0, 0.2, 0.5, 0.5, 0.8, 1, 1, 1, 1};
    const int p = 3;
    for (double t : {0.0, 0.1, 0.2, 0.35, 0.5, 0.65, 0.99, 1.0}) {
        const int span = findKnotSpan(p, t, U);
        std::vector<double> values;
        evaluateAllBasisFunctions(p, t, U, span, values);
        EXPECT_NEAR(std::accumulate(values.begin(), values.end(), 0.0), 1.0, 1e-14);
        std::vector<std::vector<double>> ders;
        // Order 4 exceeds the degree 3, so the request gives five rows and the last must be zero.
        evaluateAllBasisDerivatives(p, t, U, span, 4, ders);
        ASSERT_EQ(ders.size(), 5u);
        for (int j = 0; j <= p; ++j) {
            // Entry j of the bulk result belongs to the global function span - p + j.
            EXPECT_NEAR(values[j], evaluateBasisFunction(span - p + j, p, t, U), 1e-14) << t;
            if (t > 0.0 && t < 1.0) {
                EXPECT_NEAR(ders[1][j], evaluateBasisDerivative(span - p + j, p, t, U, 1), 1e-10) << t;
                EXPECT_NEAR(ders[2][j], evaluateBasisDerivative(span - p + j, p, t, U, 2), 1e-9) << t;
            }
            EXPECT_EQ(ders[4][j], 0.0);
        }
    }
    EXPECT_EQ(evaluateBasisDerivative(0, 2, 0.3, U, 3), 0.0);
}

TEST(NurbsBasisTest, KnotVectorHelpers)
{
    EXPECT_EQ(generateUniformKnotVector(3, 6), (std::vector<double>{0, 0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1, 1}));
    EXPECT_THROW(generateUniformKnotVector(3, 3), std::invalid_argument);
    EXPECT_THROW(generateUniformKnotVector(-1, 5), std::invalid_argument);
    // The count is right, 5 + 2 + 1 = 8, so the refusal comes from end knots repeated four times
    // where degree 2 allows three.
    EXPECT_FALSE(validateKnotVector({0, 0, 0, 0, 1, 1, 1, 1}, 2, 5));
    EXPECT_TRUE(validateKnotVector({0, 0, 0, 0.5, 1, 1, 1}, 2, 4));
    std::vector<double> U{2, 2, 3, 4, 4};
    normalizeKnotVector(U);
    EXPECT_EQ(U, (std::vector<double>{0, 0, 0.5, 1, 1}));
    // A knot vector of zero length has no range to divide by, and becomes zeros.
    std::vector<double> flat{5, 5, 5};
    normalizeKnotVector(flat);
    EXPECT_EQ(flat, (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(getDomainFromKnotVector({}), (std::pair<double, double>{0, 1}));
}

TEST(NurbsBasisTest, BernsteinAndDeCasteljau)
{
    EXPECT_EQ(evaluateBernsteinBasis(0, 3, 0), 1.0);
    EXPECT_EQ(evaluateBernsteinBasis(3, 3, 1), 1.0);
    EXPECT_DOUBLE_EQ(evaluateBernsteinBasis(1, 3, 0.5), 0.375);
    EXPECT_EQ(evaluateBernsteinBasis(4, 3, 0.5), 0.0);
    std::vector<double> all;
    evaluateAllBernsteinBasis(3, 0.3, all);
    for (int i = 0; i <= 3; ++i) {
        EXPECT_NEAR(all[i], evaluateBernsteinBasis(i, 3, 0.3), 1e-15);
    }
    using orn::foundation::Point3D;
    const std::vector<Point3D> quad{Point3D(0, 0, 0), Point3D(1, 2, 0), Point3D(2, 0, 0)};
    const Point3D mid = deCasteljauEvaluation(quad, 0.5);
    EXPECT_DOUBLE_EQ(mid.x(), 1.0);
    EXPECT_DOUBLE_EQ(mid.y(), 1.0);
}

TEST(NurbsBasisTest, CacheReturnsStoredEntryWithinKnotTolerance)
{
    BasisFunctionCache cache(2, {0, 0, 0, 0.5, 1, 1, 1});
    // Taken by value, so that it outlives clearCache. Exact equality shows that the stored entry
    // was returned, as values recomputed 1e-13 further on would differ in their last digits.
    const std::vector<double> first = cache.getBasisValues(0.3);
    const std::vector<double>& again = cache.getBasisValues(0.3 + 1e-13);
    EXPECT_EQ(first, again);
    cache.clearCache();
    EXPECT_EQ(cache.getBasisValues(0.3), first);
}

TEST(NurbsBasisTest, BadSpansReadNothingOutside)
{
    const std::vector<double> U{0, 0, 1, 1};
    std::vector<double> out;
    // Span 7 lies beyond the four knots; the output still gets its p + 1 = 2 entries, as zeros.
    evaluateAllBasisFunctions(1, 0.5, U, 7, out);
    EXPECT_EQ(out, (std::vector<double>{0, 0}));
    EXPECT_EQ(findKnotSpan(3, 0.5, {}), 3);
}
