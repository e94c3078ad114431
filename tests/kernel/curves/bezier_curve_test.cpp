// Bézier curves: the documented examples, subdivision and trimming as real sub-curves.

#include "curve_test_cases.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace curve_tests {
namespace {

using orn::geometry::BezierCurve;
using orn::geometry::BSplineCurve;

// Works out to x = 2t, y = 4t(1 - t), a parabola whose top is (1, 1, 0) at t = 0.5; the expected
// values in the tests below follow from this form.
const BezierCurve kQuadratic = BezierCurve::createQuadratic({0, 0, 0}, {1, 2, 0}, {2, 0, 0});

TEST(BezierCurveTest, DocumentedExamples)
{
    const BezierCurve line = BezierCurve::createLinear({0, 0, 0}, {2, 0, 0});
    EXPECT_LT(distance(line.evaluate(0.5), Point3D(1, 0, 0)), 1e-15);
    const auto e = line.evaluateDerivatives(0.3, 2);
    EXPECT_TRUE(e.valid);
    // derivatives[0] holds the first derivative, not the point, so asking for order 2 on a line
    // gives its constant velocity here and zero in derivatives[1].
    EXPECT_LT((e.derivatives[0] - Vector3D(2, 0, 0)).magnitude(), 1e-15);
    EXPECT_EQ(e.derivatives[1].magnitude(), 0.0);
    // Parameters outside [0, 1] are clamped to the nearer end, not extrapolated: -0.5 gives the
    // start point and 2 gives the end point.
    EXPECT_LT(distance(line.evaluate(-0.5), line.evaluate(0)), 1e-15);
    EXPECT_LT(distance(line.evaluate(2), Point3D(2, 0, 0)), 1e-15);

    const auto q = kQuadratic.evaluateDerivatives(0.5, 2);
    EXPECT_LT((q.derivatives[0] - Vector3D(2, 0, 0)).magnitude(), 1e-14);
    EXPECT_LT((q.derivatives[1] - Vector3D(0, -8, 0)).magnitude(), 1e-14);
    // With first derivative (2, 0, 0) and second (0, -8, 0), the curvature is |2 · -8| / 2³ = 2.
    EXPECT_NEAR(kQuadratic.getCurvature(0.5), 2.0, 1e-14);

    EXPECT_EQ(kQuadratic.toBSpline().getKnotVector(), (std::vector<double>{0, 0, 0, 1, 1, 1}));
}

TEST(BezierCurveTest, DegreeElevationKeepsTheCurve)
{
    const BezierCurve raised = kQuadratic.elevateDegree(1);
    // Each inner point blends two neighbours of the quadratic: (P0 + 2 P1) / 3 = (2/3, 4/3, 0) and
    // (2 P1 + P2) / 3 = (4/3, 4/3, 0). The end points stay.
    const std::vector<Point3D> expected{{0, 0, 0}, {2.0 / 3, 4.0 / 3, 0}, {4.0 / 3, 4.0 / 3, 0}, {2, 0, 0}};
    ASSERT_EQ(raised.getControlPointCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_LT(distance(raised.getControlPoint(i), expected[i]), 1e-15);
    }
    for (double t : {0.0, 0.2, 0.5, 0.9, 1.0}) {
        EXPECT_LT(distance(raised.evaluate(t), kQuadratic.evaluate(t)), 1e-15);
    }
    EXPECT_EQ(kQuadratic.elevateDegree(0).getControlPoints().size(), 3U);
}

TEST(BezierCurveTest, SubdivisionAndTrimAreSubCurves)
{
    const BezierCurve cubic = BezierCurve::createCubic({0, 0, 0}, {1, 3, 1}, {3, -1, 2}, {4, 1, 0});
    const auto [first, second] = cubic.subdivide(0.3);
    for (double s : {0.0, 0.25, 0.6, 1.0}) {
        // Both halves run over their own [0, 1], so s maps back to 0.3 s on the first and 0.3 +
        // 0.7 s on the second.
        EXPECT_LT(distance(first.evaluate(s), cubic.evaluate(0.3 * s)), 1e-15);
        EXPECT_LT(distance(second.evaluate(s), cubic.evaluate(0.3 + 0.7 * s)), 1e-15);
    }
    // Reversed limits are put in order and the piece keeps the direction of the curve: s = 0 is
    // cubic at 0.2 and s = 1 is cubic at 0.8.
    const auto piece = cubic.trim(0.8, 0.2);
    ASSERT_TRUE(piece);
    for (double s : {0.0, 0.4, 1.0}) {
        EXPECT_LT(distance(piece->evaluate(s), cubic.evaluate(0.2 + 0.6 * s)), 1e-14);
    }
    // An empty range yields null from trim and a split at an end yields a null first half, whereas
    // subdivide throws for the same kind of input.
    EXPECT_FALSE(cubic.trim(0.5, 0.5));
    EXPECT_FALSE(cubic.split(1.0).first);
    EXPECT_THROW(cubic.subdivide(0.0), std::invalid_argument);
}

TEST(BezierCurveTest, ClosestParameterIsRefined)
{
    const BezierCurve line = BezierCurve::createLinear({0, 0, 0}, {1, 0, 0});
    // Neither parameter is a multiple of 0.01, so the 1e-12 bound can't be met by picking the best
    // of a hundred even samples.
    EXPECT_NEAR(line.getClosestParameter(Point3D(0.333, 1, 0)), 0.333, 1e-12);
    EXPECT_NEAR(line.getClosestParameter(Point3D(0.338, 1, 0)), 0.338, 1e-12);
}

TEST(BezierCurveTest, RefusalsAndConversions)
{
    EXPECT_THROW(BezierCurve({{1, 1, 1}}), std::invalid_argument);
    EXPECT_THROW(BezierCurve(std::vector<Point3D>{}), std::invalid_argument);
    EXPECT_FALSE(kQuadratic.extend(0, true, 0));
    EXPECT_TRUE(dynamic_cast<BSplineCurve*>(kQuadratic.extend(1.0, false, 0).get()));
    EXPECT_TRUE(dynamic_cast<BSplineCurve*>(kQuadratic.offset(0.5, 1e-6).get()));
    // A small distance must still move the curve; only an offset of zero gives back a plain Bézier
    // curve, as checked below.
    const auto tiny = kQuadratic.offset(5e-5, 1e-6);
    ASSERT_TRUE(tiny);
    for (double t : {0.0, 0.3, 0.5, 0.8, 1.0}) {
        const Point3D p = tiny->evaluate(t);
        // The offset need not share parameters with the base, so each of its points is projected
        // onto the base before the distance is measured.
        EXPECT_NEAR(p.distanceTo(kQuadratic.evaluate(kQuadratic.getClosestParameter(p))), 5e-5, 1e-6);
    }
    EXPECT_TRUE(dynamic_cast<BezierCurve*>(kQuadratic.offset(0.0, 1e-6).get()));
    // The offset direction does not depend on the curve's size; a curve that never moves has none.
    EXPECT_TRUE(BezierCurve::createLinear({0, 0, 0}, {5e-5, 0, 0}).offset(1.0, 1.0));
    // Three coincident points make a valid curve, yet it has no tangent to offset from, so the
    // result is null.
    EXPECT_FALSE(BezierCurve({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}).offset(1.0, 1.0));
    EXPECT_EQ(kQuadratic.adaptiveTessellate(1.0).size(), 50U);
    EXPECT_EQ(kQuadratic.adaptiveTessellate(100.0).size(), 3U);
}

} // namespace
} // namespace curve_tests
