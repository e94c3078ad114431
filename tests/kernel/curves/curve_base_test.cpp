// Defaults of the curve base classes: arc length, tessellation, continuity tests and the
// pending-transform protocol.

#include "curve_test_cases.h"

#include "foundation/transform3d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace curve_tests {
namespace {

using orn::foundation::ToleranceContext;
using orn::foundation::Transform3D;
using orn::geometry::BSplineCurve;
using orn::geometry::CircleCurve;
using orn::geometry::LineCurve;

constexpr double pi = std::numbers::pi;

TEST(CurveBaseTest, ArcLength)
{
    const LineCurve line(Point3D(0, 0, 0), Point3D(3, 4, 0));
    EXPECT_NEAR(line.getTotalLength(), 5.0, 1e-12);
    // Length has no sign: swapping the limits gives the same positive value.
    EXPECT_DOUBLE_EQ(line.getArcLength(1, 0), line.getArcLength(0, 1));

    const CircleCurve circle(Point3D(), 1.5, Vector3D::unitZ(), 0.0, 2 * pi);
    EXPECT_NEAR(circle.getTotalLength(), 3 * pi, 1e-8);

    // A curve with a kink: integration must not stop at the first coarse estimate.
    const auto kinked = curveCases()[5].make();
    // The reference is a sum of 200000 short chords, independent of the integration being tested.
    // It depends on the kinked curve staying at index 5 of curveCases().
    double polyline = 0.0;
    const auto points = kinked->tessellateUniform(200001);
    for (std::size_t i = 1; i < points.size(); ++i) {
        polyline += points[i].distanceTo(points[i - 1]);
    }
    EXPECT_NEAR(kinked->getTotalLength(), polyline, 1e-7);
}

TEST(CurveBaseTest, AdaptiveTessellationFollowsTheTolerance)
{
    const LineCurve line(Point3D(0, 0, 0), Point3D(2, 0, 0));
    // A straight line needs no inner points whatever the tolerance, so just the two ends come
    // back.
    EXPECT_EQ(line.tessellate(0.01).size(), 2U);

    const CircleCurve quarter(Point3D(), 1.0, Vector3D::unitZ(), Vector3D::unitX(), 0.0, pi / 2);
    const auto points = quarter.tessellate(0.01);
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Point3D middle = points[i].midpoint(points[i - 1]);
        // The midpoint of a chord is where it strays furthest from the arc. On a unit circle the
        // gap is 1 - cos(a / 2) for a step of a, so 0.01 allows steps of about 0.283 rad, at least
        // six for the quarter.
        EXPECT_LE(1.0 - middle.distanceTo(Point3D()), 0.01);
    }

    // A closed curve in one span is still subdivided.
    const CircleCurve full(Point3D(), 1.0, Vector3D::unitZ(), 0.0, 2 * pi);
    // Start and end coincide, so the chord between them has no length and says nothing about
    // flatness. Staying within 0.01 takes at least 23 steps, well above this loose bound.
    EXPECT_GT(full.tessellate(0.01).size(), 10U);

    EXPECT_EQ(quarter.adaptiveTessellate(1.0).size(), 50U);
    EXPECT_EQ(quarter.adaptiveTessellate(100.0).size(), 10U);
    // A zero argument gives the same 10 points as a very coarse one.
    EXPECT_EQ(quarter.adaptiveTessellate(0.0).size(), 10U);
    // Small counts are valid input: 0 gives no points, 1 gives a single point, and 2 gives exactly
    // both ends of the curve.
    EXPECT_TRUE(quarter.tessellateUniform(0).empty());
    EXPECT_EQ(quarter.tessellateUniform(1).size(), 1U);
    const auto ends = quarter.tessellateUniform(2);
    EXPECT_LT(distance(ends[0], Point3D(1, 0, 0)), 1e-15);
    EXPECT_LT(distance(ends[1], Point3D(0, 1, 0)), 1e-15);

    const BSplineCurve spline = BSplineCurve::createClamped({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}}, 3);
    EXPECT_EQ(spline.adaptiveTessellate(0.5).size(), 200U);
    EXPECT_EQ(spline.adaptiveTessellate(20).size(), 10U);
}

TEST(CurveBaseTest, ContinuityTests)
{
    const ToleranceContext tol;
    const LineCurve a(Point3D(0, 0, 0), Point3D(1, 0, 0));
    const LineCurve forward(Point3D(1, 0, 0), Point3D(2, 0, 0));
    const LineCurve backward(Point3D(1, 0, 0), Point3D(0.5, 0, 0));
    const LineCurve bent(Point3D(1, 0, 0), Point3D(1, 1, 0));
    EXPECT_TRUE(a.isG1ContinuousWith(forward, tol));
    // Tangents may point in opposite directions: backward leaves (1, 0, 0) towards -x and still
    // counts as G1, because only the line of the tangent matters.
    EXPECT_TRUE(a.isG1ContinuousWith(backward, tol));
    EXPECT_FALSE(a.isG1ContinuousWith(bent, tol));
    EXPECT_TRUE(a.isG0ContinuousWith(bent, tol));
    // The end of the receiver is compared with the start of the argument. These two share their
    // start (1, 0, 0), but bent ends at (1, 1, 0), so they don't join.
    EXPECT_FALSE(bent.isG0ContinuousWith(forward, tol));

    // A line meeting an arc tangentially is G1, but the curvature jumps from 0 to 1.
    const CircleCurve arc(Point3D(1, 1, 0), 1.0, Vector3D::unitZ(), Vector3D(0, -1, 0), 0.0, pi / 2);
    // The arc starts at (1, 0, 0), one radius below its centre, and heads towards +x like the
    // line.
    EXPECT_TRUE(a.isG1ContinuousWith(arc, tol));
    EXPECT_FALSE(a.isG2ContinuousWith(arc, tol));
}

TEST(CurveBaseTest, PendingTransformProtocol)
{
    LineCurve line(Point3D(0, 0, 0), Point3D(1, 0, 0));
    // Only stores the transform; evaluate keeps giving the old points until applyMatrix moves the
    // geometry and clears the pending state.
    line.setMatrix(Transform3D::translation(Vector3D(1, 0, 0)));
    EXPECT_TRUE(line.hasPendingTransform());
    EXPECT_LT(distance(line.evaluate(0), Point3D(0, 0, 0)), 1e-15);
    line.applyMatrix();
    EXPECT_FALSE(line.hasPendingTransform());
    EXPECT_LT(distance(line.evaluate(0), Point3D(1, 0, 0)), 1e-15);

    line.setMatrix(Transform3D::translation(Vector3D(5, 0, 0)));
    // Drops the stored transform, so the applyMatrix that follows has nothing to do and the
    // earlier shift to (1, 0, 0) remains.
    line.resetMatrix();
    line.applyMatrix();
    EXPECT_LT(distance(line.evaluate(0), Point3D(1, 0, 0)), 1e-15);

    // A shift this small counts as the identity: it's never pending, and applying it moves
    // nothing, not even by 5e-5.
    line.setMatrix(Transform3D::translation(Vector3D(5e-5, 0, 0)));
    EXPECT_FALSE(line.hasPendingTransform());
    line.applyMatrix();
    EXPECT_LT(distance(line.evaluate(0), Point3D(1, 0, 0)), 1e-15);

    // transform leaves the receiver alone.
    const auto moved = line.transform(Transform3D::translation(Vector3D(0, 2, 0)));
    EXPECT_LT(distance(moved->evaluate(0), Point3D(1, 2, 0)), 1e-15);
    EXPECT_LT(distance(line.evaluate(0), Point3D(1, 0, 0)), 1e-15);
}

TEST(CurveBaseTest, SplineParameterInterval)
{
    // Four points of degree 2 need seven knots; the one at 0.5 makes two spans, [0, 0.5] at index
    // 2 and [0.5, 1] at index 3.
    const BSplineCurve curve({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}, {0, 0, 0, 0.5, 1, 1, 1}, 2);
    EXPECT_EQ(curve.getParameterInterval().start, 0.0);
    EXPECT_EQ(curve.getParameterInterval().end, 1.0);
    // A default-constructed curve still reports an interval ending at 1.
    EXPECT_EQ(BSplineCurve().getParameterInterval().end, 1.0);
    // The end parameter belongs to the last span that has length, not to the empty ones between
    // the repeated knots at 1.
    EXPECT_EQ(curve.findKnotSpan(1.0), 3);
    EXPECT_EQ(curve.findKnotSpan(0.0), 2);
    const auto N = curve.evaluateBasisFunctions(0.25);
    // The three functions that are nonzero on the span sum to one: at 0.25 they are 0.25, 0.625
    // and 0.125.
    EXPECT_NEAR(N[0] + N[1] + N[2], 1.0, 1e-15);
    const auto D = curve.evaluateBasisDerivatives(0.25, 4);
    // Row k holds the derivatives of order k, so order 4 gives five rows, the first being the
    // plain values.
    ASSERT_EQ(D.size(), 5U);
    // The values sum to one at every parameter, so their derivatives must cancel.
    EXPECT_NEAR(D[1][0] + D[1][1] + D[1][2], 0.0, 1e-14);
    // Orders above the degree 2 are filled with zeros, not left out.
    EXPECT_EQ(D[3][0], 0.0);
}

} // namespace
} // namespace curve_tests
