// Identities every curve kind must satisfy: exact derivatives, and shape-preserving structural
// operations (split, trim, reversal, knot insertion, degree elevation).

#include "curve_test_cases.h"

#include <gtest/gtest.h>

namespace curve_tests {
namespace {

using orn::geometry::AnalyticCurve;
using orn::geometry::BezierCurve;
using orn::geometry::CurveEvaluation;
using orn::geometry::SplineCurve;

// An absolute distance, not scaled by curve size. It suits the curves of the table, which measure
// a few units; a much larger case would need a looser bound because rounding grows with the
// coordinates.
constexpr double kShapeTolerance = 1e-12;

// Runs each test once per entry of curveCases(). SetUp builds a new curve every time, so no test
// sees changes made by another.
class CurveIdentityTest : public testing::TestWithParam<CurveCase> {
protected:
    void SetUp() override { curve = GetParam().make(); }
    std::unique_ptr<Curve> curve;
};

// Each derivative against the central difference of the one below it.
TEST_P(CurveIdentityTest, DerivativesMatchCentralDifferences)
{
    // The step scales with the interval, so it is equally fine on every curve. The five samples
    // lie at 1/6 to 5/6 of the interval, which keeps t - h and t + h inside it. For the table's
    // splines they also miss the interior knots, where a higher derivative may jump and a central
    // difference would average both sides.
    const double h = 1e-5 * curve->getParameterInterval().length();
    for (double t : interiorParameters(*curve, 5)) {
        const CurveEvaluation e = curve->evaluateDerivatives(t, 3);
        const CurveEvaluation before = curve->evaluateDerivatives(t - h, 3);
        const CurveEvaluation after = curve->evaluateDerivatives(t + h, 3);
        ASSERT_TRUE(e.valid && before.valid && after.valid);
        EXPECT_LT(distance(e.point, curve->evaluate(t)), 1e-14 * (1.0 + e.point.asVector().norm()));

        // The vector runs from the earlier point to the later one; swapping the two would flip the
        // sign of the estimate.
        const Vector3D firstByDifference = Vector3D(before.point, after.point) / (2 * h);
        // The added 1 keeps the bound usable where the derivative is near zero, as for the higher
        // derivatives of a line, and lets it grow with the derivative elsewhere.
        EXPECT_LT((firstByDifference - e.derivatives[0]).magnitude(), 1e-6 * (1.0 + e.derivatives[0].magnitude()))
            << "first derivative at " << t;
        // derivatives[k] holds derivative k + 1, so k = 1 checks the second against differences of
        // the first, and k = 2 the third against differences of the second.
        for (int k = 1; k < 3; ++k) {
            const Vector3D byDifference = (after.derivatives[k - 1] - before.derivatives[k - 1]) / (2 * h);
            EXPECT_LT((byDifference - e.derivatives[k]).magnitude(), 1e-5 * (1.0 + e.derivatives[k].magnitude()))
                << "derivative " << k + 1 << " at " << t;
        }
    }
}

TEST_P(CurveIdentityTest, SplitKeepsEveryPoint)
{
    for (double t : interiorParameters(*curve, 3)) {
        auto [first, second] = curve->split(t);
        ASSERT_TRUE(first && second) << "split at " << t;
        const Point3D at = curve->evaluate(t);
        const auto interval = curve->getParameterInterval();
        // The first piece must end exactly where the second begins, which is why both calls use
        // the same point.
        expectPieceOfCurve(*curve, *first, curve->evaluate(interval.start), at, kShapeTolerance);
        expectPieceOfCurve(*curve, *second, at, curve->evaluate(interval.end), kShapeTolerance);
    }
}

TEST_P(CurveIdentityTest, TrimKeepsEveryPoint)
{
    const auto interval = curve->getParameterInterval();
    const double t0 = interval.start + 0.2 * interval.length();
    const double t1 = interval.start + 0.75 * interval.length();
    // The bounds are passed in descending order on purpose. The piece must still run from t0 to
    // t1, so trim has to sort its arguments and must not reverse the curve.
    auto piece = curve->trim(t1, t0);
    ASSERT_TRUE(piece);
    expectPieceOfCurve(*curve, *piece, curve->evaluate(t0), curve->evaluate(t1), kShapeTolerance);
}

TEST_P(CurveIdentityTest, ReversalKeepsEveryPoint)
{
    auto reversed = curve->reverse();
    ASSERT_TRUE(reversed);
    const auto interval = curve->getParameterInterval();
    expectPieceOfCurve(*curve, *reversed, curve->evaluate(interval.end), curve->evaluate(interval.start),
                       kShapeTolerance);
    // Tangents turn round.
    const auto reversedInterval = reversed->getParameterInterval();
    // Opposite tangents of equal length add up to zero. The start of the reversed curve is matched
    // with the end of the original.
    EXPECT_LT((reversed->getTangent(reversedInterval.start) + curve->getTangent(interval.end)).magnitude(), 1e-9);
}

// Spline forms keep their parameterisation under every structural operation.
void expectSameParameterisation(const SplineCurve& original, const Curve& changed)
{
    for (double t : interiorParameters(original, 17)) {
        EXPECT_LT(distance(original.evaluate(t), changed.evaluate(t)), kShapeTolerance) << "at " << t;
    }
}

// Gives the caller its own spline for any curve of the table. A spline is cloned, and ownership
// moves through release() into the narrower pointer; the static_cast relies on clone() keeping the
// kind. Analytic curves go through toNurbs(). Whatever is left must be a Bezier curve, since the
// reference cast throws std::bad_cast for other kinds.
std::unique_ptr<SplineCurve> splineFormOf(const Curve& curve)
{
    if (auto* spline = dynamic_cast<const SplineCurve*>(&curve)) {
        return std::unique_ptr<SplineCurve>(static_cast<SplineCurve*>(spline->clone().release()));
    }
    if (auto* analytic = dynamic_cast<const AnalyticCurve*>(&curve)) {
        return analytic->toNurbs();
    }
    return std::make_unique<orn::geometry::BSplineCurve>(dynamic_cast<const BezierCurve&>(curve).toBSpline());
}

TEST_P(CurveIdentityTest, SplineFormFollowsTheCurve)
{
    const auto spline = splineFormOf(*curve);
    // The points are matched by nearest distance instead of by parameter, so the spline form may
    // run at a different speed from the curve. The end checks below make sure that it covers the
    // whole curve in the same direction.
    for (const Point3D& p : spline->tessellateUniform(41)) {
        EXPECT_LT(gapToCurve(*curve, p), kShapeTolerance);
    }
    const auto a = spline->getParameterInterval();
    const auto b = curve->getParameterInterval();
    EXPECT_LT(distance(spline->evaluate(a.start), curve->evaluate(b.start)), kShapeTolerance);
    EXPECT_LT(distance(spline->evaluate(a.end), curve->evaluate(b.end)), kShapeTolerance);
}

TEST_P(CurveIdentityTest, KnotInsertionAndDegreeElevationKeepTheSplineForm)
{
    const auto spline = splineFormOf(*curve);
    const auto interval = spline->getParameterInterval();
    const double t = interval.start + 0.37 * interval.length();

    // A new knot can take at most the degree's multiplicity.
    const int times = std::min(2, spline->getDegree());
    // Asks for two insertions whatever the degree, so insertKnot itself has to stop at the limit.
    // Each knot that goes in adds one control point: the cubic with 7 points must come back with
    // 9.
    const auto inserted = spline->insertKnot(t, 2);
    ASSERT_TRUE(inserted);
    EXPECT_EQ(inserted->getControlPointCount(), spline->getControlPointCount() + times);
    expectSameParameterisation(*spline, *inserted);

    const auto elevated = spline->elevateDegree(2);
    ASSERT_TRUE(elevated);
    EXPECT_EQ(elevated->getDegree(), spline->getDegree() + 2);
    expectSameParameterisation(*spline, *elevated);

    auto [first, second] = spline->split(t);
    ASSERT_TRUE(first && second);
    // The pieces keep the parameter range of the original, [start, t] and [t, end], so the same s
    // is valid on both sides of each comparison.
    for (double s : {interval.start, 0.5 * (interval.start + t), t}) {
        EXPECT_LT(distance(first->evaluate(s), spline->evaluate(s)), kShapeTolerance);
    }
    for (double s : {t, 0.5 * (t + interval.end), interval.end}) {
        EXPECT_LT(distance(second->evaluate(s), spline->evaluate(s)), kShapeTolerance);
    }

    const auto reversed = spline->reverse();
    for (double s : interiorParameters(*spline, 9)) {
        // Reversal mirrors the parameter within the unchanged interval: on [0, 1], s = 0.3 is
        // found at 0.7.
        EXPECT_LT(distance(reversed->evaluate(interval.start + interval.end - s), spline->evaluate(s)), kShapeTolerance);
    }
}

INSTANTIATE_TEST_SUITE_P(Curves, CurveIdentityTest, testing::ValuesIn(curveCases()), caseName);

} // namespace
} // namespace curve_tests
