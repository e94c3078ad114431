// B-spline and NURBS curves: interpolation, knot removal, the documented examples and the
// refusals.

#include "curve_test_cases.h"

#include "curves/spline_interpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace curve_tests {
namespace {

using orn::geometry::BSplineCurve;
using orn::geometry::CircleCurve;
using orn::geometry::NurbsCurve;
using orn::geometry::SplineCurve;
namespace spline = orn::foundation::spline;

// The turning angle per step grows from 0.75 rad by 0.1 rad each time while z climbs steadily by
// 0.3, so neighbouring chords differ in length. That unevenness makes chord-length and centripetal
// parameters differ, and the rising z keeps any two points from coinciding.
std::vector<Point3D> helixPoints(int count)
{
    std::vector<Point3D> points;
    for (int i = 0; i < count; ++i) {
        const double a = 0.7 * i + 0.05 * i * i;
        points.emplace_back(2 * std::cos(a), 2 * std::sin(a), 0.3 * i);
    }
    return points;
}

// Four points at degree 3 leave no interior knot, so this is a single Bézier segment and the
// expected values in the tests can be worked out by hand.
BSplineCurve documentedCubic()
{
    return BSplineCurve::createClamped({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}}, 3);
}

// Compares the whole message, where a plain EXPECT_THROW checks just the type. An exception of
// another type is not caught here and reaches the test framework as a failure of the calling test.
template <typename F>
void expectInvalidArgument(F&& f, const std::string& message)
{
    try {
        f();
        ADD_FAILURE() << "expected std::invalid_argument \"" << message << "\"";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
}

TEST(BSplineInterpolationTest, PassesThroughEveryPoint)
{
    const std::vector<Point3D> points = helixPoints(9);
    for (auto parameterization : {spline::Parameterization::ChordLength, spline::Parameterization::Centripetal}) {
        // The parameters are computed separately here, so the test holds only while
        // interpolatePoints assigns point k the same u[k] for the chosen parameterization.
        const std::vector<double> u = spline::interpolationParameters(points, parameterization);
        for (int degree : {1, 2, 3, 5}) {
            const BSplineCurve curve = BSplineCurve::interpolatePoints(points, degree, parameterization);
            EXPECT_EQ(curve.getDegree(), degree);
            for (std::size_t k = 0; k < points.size(); ++k) {
                EXPECT_LT(distance(curve.evaluate(u[k]), points[k]), 1e-12) << "degree " << degree << " point " << k;
            }
        }
    }
}

TEST(BSplineInterpolationTest, RefusesWhatCannotBeInterpolated)
{
    const std::vector<Point3D> three{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
    // Degree 3 needs at least four points; three are refused rather than fitted with a lower
    // degree.
    expectInvalidArgument([&] { BSplineCurve::interpolatePoints(three, 3); }, "Insufficient points for interpolation");
    // The second and third points coincide, so the chord between them is zero and both would fall
    // on the same parameter.
    EXPECT_THROW(BSplineCurve::interpolatePoints({{0, 0, 0}, {1, 1, 0}, {1, 1, 0}, {2, 0, 0}}, 2), std::invalid_argument);
}

TEST(BSplineCurveTest, DocumentedCubic)
{
    const BSplineCurve curve = documentedCubic();
    EXPECT_EQ(curve.getKnotVector(), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
    // With Bernstein weights 1, 3, 3, 1 over 8 at t = 0.5: x = (0 + 3 + 6 + 3) / 8 = 1.5 and y =
    // (3 + 3) / 8 = 0.75.
    EXPECT_LT(distance(curve.evaluate(0.5), Point3D(1.5, 0.75, 0)), 1e-15);
    // A parameter before the domain is clamped to its start, neither extrapolated nor refused.
    EXPECT_LT(distance(curve.evaluate(-1), curve.evaluate(0)), 1e-15);

    const auto inserted = curve.insertKnot(0.5, 1);
    EXPECT_EQ(inserted->getKnotVector(), (std::vector<double>{0, 0, 0, 0, 0.5, 1, 1, 1, 1}));
    // Inserting at the middle of the only span replaces the two inner points by the midpoints of
    // the three polygon legs: (0.5, 0.5), (1.5, 1) and (2.5, 0.5).
    const std::vector<Point3D> expected{{0, 0, 0}, {0.5, 0.5, 0}, {1.5, 1, 0}, {2.5, 0.5, 0}, {3, 0, 0}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_LT(distance(inserted->getControlPoint(i), expected[i]), 1e-15);
    }

    auto [first, second] = curve.split(0.5);
    const auto& left = dynamic_cast<BSplineCurve&>(*first);
    const auto& right = dynamic_cast<BSplineCurve&>(*second);
    // These come from repeated halving: the midpoint of (0.5, 0.5) and (1.5, 1) is (1, 0.75), its
    // mirror is (2, 0.75), and halfway between them lies the shared point (1.5, 0.75), which ends
    // one half and starts the other.
    const std::vector<Point3D> leftPoints{{0, 0, 0}, {0.5, 0.5, 0}, {1, 0.75, 0}, {1.5, 0.75, 0}};
    const std::vector<Point3D> rightPoints{{1.5, 0.75, 0}, {2, 0.75, 0}, {2.5, 0.5, 0}, {3, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_LT(distance(left.getControlPoint(i), leftPoints[i]), 1e-15);
        EXPECT_LT(distance(right.getControlPoint(i), rightPoints[i]), 1e-15);
    }
    // The left half keeps its own stretch of the old parameter range, 0 to 0.5, and is not
    // rescaled to 0 to 1.
    EXPECT_EQ(left.getKnotVector(), (std::vector<double>{0, 0, 0, 0, 0.5, 0.5, 0.5, 0.5}));
}

TEST(BSplineCurveTest, KnotRemovalRemovesOrSaysItCannot)
{
    const BSplineCurve curve = documentedCubic();
    const auto inserted = curve.insertKnot(0.3, 2);
    // Each call takes out one occurrence of the knot, so a knot inserted twice needs two removals
    // before the original vector returns.
    const auto once = inserted->removeKnot(0.3, 1e-9);
    ASSERT_TRUE(once);
    EXPECT_EQ(once->getKnotCount(), inserted->getKnotCount() - 1);
    const auto twice = once->removeKnot(0.3, 1e-9);
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->getKnotVector(), curve.getKnotVector());
    for (double t : {0.1, 0.3, 0.55, 0.9}) {
        EXPECT_LT(distance(twice->evaluate(t), curve.evaluate(t)), 1e-12);
    }

    // The double knot of this curve carries a real corner of its tangent.
    const auto kinked = curveCases()[5].make();
    // The case is picked by position, so reordering curveCases() changes what is tested here; if
    // the new entry is no SplineCurve, this reference cast throws std::bad_cast.
    const auto& spline = dynamic_cast<SplineCurve&>(*kinked);
    EXPECT_FALSE(spline.removeKnot(0.4, 1e-6));
    EXPECT_FALSE(spline.removeKnot(0.55, 1e-6)); // not a knot
    EXPECT_FALSE(spline.removeKnot(0.0, 1e-6));  // an end knot
    EXPECT_TRUE(spline.removeKnot(0.4, 10.0));   // a coarse tolerance allows it
}

TEST(BSplineCurveTest, DegreeElevationErrors)
{
    const BSplineCurve line({{0, 0, 0}, {2, 0, 0}}, {0, 0, 1, 1}, 1);
    const auto raised = line.elevateDegree(1);
    ASSERT_TRUE(raised);
    // Raising the degree by one adds one repetition to each end knot, and the new middle point of
    // the line from x = 0 to x = 2 lands at x = 1.
    EXPECT_EQ(raised->getKnotVector(), (std::vector<double>{0, 0, 0, 1, 1, 1}));
    EXPECT_LT(distance(raised->getControlPoint(1), Point3D(1, 0, 0)), 1e-15);
    EXPECT_EQ(line.elevateDegree(0)->getDegree(), 1);
    expectInvalidArgument([&] { line.elevateDegree(-1); }, "Degree elevation times must be non-negative");
    // An empty curve is reported as std::runtime_error, unlike the bad argument above, which is
    // std::invalid_argument.
    EXPECT_THROW(BSplineCurve().elevateDegree(1), std::runtime_error);
}

TEST(BSplineCurveTest, ConstructionAndParameterErrors)
{
    expectInvalidArgument([] { BSplineCurve::createClamped({{0, 0, 0}, {1, 0, 0}}, 3); },
                          "Invalid B-spline curve parameters");
    // Six knots are the right count for three points at degree 2 (3 + 2 + 1), so the refusal is
    // for the step down from 1 to 0.5.
    expectInvalidArgument([] { BSplineCurve({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 0, 1, 0.5, 1, 1}, 2); },
                          "Invalid B-spline curve parameters");
    const BSplineCurve curve = documentedCubic();
    EXPECT_THROW(curve.insertKnot(1.5, 1), std::invalid_argument);
    EXPECT_EQ(curve.insertKnot(0.5, 0)->getKnotVector(), curve.getKnotVector());
    // From here on, requests without a usable result are answered by a null curve, an invalid flag
    // or a zero point instead of an exception. Splitting at an end leaves the half without length
    // null.
    EXPECT_FALSE(curve.trim(0.4, 0.4));
    EXPECT_FALSE(curve.split(0.0).first);
    EXPECT_FALSE(curve.split(1.0).second);
    EXPECT_FALSE(curve.evaluateDerivatives(0.5, -1).valid);
    EXPECT_EQ(curve.getControlPoint(-1).asVector(), Eigen::Vector3d::Zero());
}

TEST(BSplineCurveTest, ClosestParameterIsGlobal)
{
    // An S-shaped curve: Newton from the middle alone would settle on the wrong lobe.
    const BSplineCurve curve = BSplineCurve::interpolatePoints({{0, 0, 0}, {1, 2, 0}, {2, 0, 0}, {3, -2, 0}, {4, 0, 0}}, 3);
    for (const Point3D& q : {Point3D(1, 2.5, 0), Point3D(3.2, -2.4, 0), Point3D(-1, 0, 0)}) {
        const double t = curve.getClosestParameter(q);
        double best = 1e300;
        // The dense sampling is an independent yardstick. The check is one-sided because the true
        // minimum may lie between two samples and so be closer than the best of them.
        for (const Point3D& p : curve.tessellateUniform(20001)) {
            best = std::min(best, p.distanceTo(q));
        }
        EXPECT_LE(curve.evaluate(t).distanceTo(q), best + 1e-9);
    }
}

TEST(NurbsCurveTest, DocumentedExamples)
{
    const NurbsCurve quarter({{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {1, std::sqrt(0.5), 1}, {0, 0, 0, 1, 1, 1}, 2);
    // The weighted sum is 0.25 + 0.5 · 0.7071 = 0.6036 in both x and y, over a total weight of
    // 0.8536, which gives 0.7071 and puts the point on the unit circle.
    EXPECT_LT(distance(quarter.evaluate(0.5), Point3D(std::sqrt(0.5), std::sqrt(0.5), 0)), 1e-15);
    EXPECT_TRUE(quarter.isRational());

    const NurbsCurve conic = NurbsCurve::createConicArc({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0);
    // The third argument becomes the middle control point and the last one its weight; with weight
    // 1 all weights are equal and the arc is an ordinary parabola.
    EXPECT_LT(distance(conic.getControlPoint(1), Point3D(0, 1, 0)), 1e-15);
    EXPECT_FALSE(conic.isRational());
    EXPECT_TRUE(NurbsCurve::createConicArc({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0.7071).isRational());
    // Weights count as equal up to a small tolerance: a difference of 1e-11 is ignored, while 1e-9
    // already makes the curve rational.
    EXPECT_FALSE(NurbsCurve({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {1, 1 + 1e-11, 1}, {0, 0, 0, 1, 1, 1}, 2).isRational());
    EXPECT_TRUE(NurbsCurve({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {1, 1 + 1e-9, 1}, {0, 0, 0, 1, 1, 1}, 2).isRational());

    const BSplineCurve bspline = documentedCubic();
    const NurbsCurve promoted = NurbsCurve::fromBSpline(bspline);
    for (double t : {0.0, 0.3, 0.77, 1.0}) {
        EXPECT_LT(distance(promoted.evaluate(t), bspline.evaluate(t)), 1e-15);
    }

    const NurbsCurve curve({{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}}, {1, 2, 0.5, 1}, {0, 0, 0, 0.3, 1, 1, 1}, 2);
    const auto reversed = curve.reverse();
    // Reversal mirrors the knots within the same domain, so 0.3 becomes 1 - 0.3 = 0.7.
    EXPECT_EQ(dynamic_cast<NurbsCurve&>(*reversed).getKnotVector(), (std::vector<double>{0, 0, 0, 0.7, 1, 1, 1}));
}

TEST(NurbsCurveTest, ConstructionErrors)
{
    expectInvalidArgument([] { NurbsCurve({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {1, 0, 1}, {0, 0, 0, 1, 1, 1}, 2); },
                          "Invalid NURBS curve parameters");
    // Three points at degree 2 need six knots and five are given; the case before it fails on the
    // zero weight instead.
    expectInvalidArgument([] { NurbsCurve({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {1, 1, 1}, {0, 0, 0, 1, 1}, 2); },
                          "Invalid NURBS curve parameters");
    const NurbsCurve curve({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, {1, 2, 1}, {0, 0, 0, 1, 1, 1}, 2);
    EXPECT_THROW(curve.elevateDegree(-1), std::invalid_argument);
    EXPECT_FALSE(curve.extend(0, true, 0));
    EXPECT_FALSE(curve.extend(-1, false, 1));
    EXPECT_TRUE(dynamic_cast<NurbsCurve*>(curve.offset(5e-5, 1e-6).get()));
}

TEST(NurbsCurveTest, ExtensionJoinsTheCurveAtItsEnd)
{
    const auto arc = CircleCurve(Point3D(0, 0, 0), 2.0, Vector3D::unitZ(), Vector3D::unitX(), 0.0, 2.0).toNurbs();
    const auto interval = arc->getParameterInterval();
    for (bool atStart : {false, true}) {
        for (int continuity : {0, 1}) {
            const auto longer = arc->extend(1.0, atStart, continuity);
            ASSERT_TRUE(longer);
            const auto grown = longer->getParameterInterval();
            // The old curve is untouched over its own domain.
            for (double t : interiorParameters(*arc, 7)) {
                EXPECT_LT(distance(longer->evaluate(t), arc->evaluate(t)), 1e-12);
            }
            // Extension widens the domain beyond the old end and leaves the old parameters valid,
            // so oldEnd is the joint on both curves.
            const double newEnd = atStart ? grown.start : grown.end;
            const double oldEnd = atStart ? interval.start : interval.end;
            EXPECT_TRUE(atStart ? grown.start < interval.start : grown.end > interval.end);
            // The segment leaves tangentially and has the requested length.
            EXPECT_LT((longer->getTangent(oldEnd) - arc->getTangent(oldEnd)).magnitude(), 1e-9);
            // At the start the new end lies below the old one, hence the ordering of the limits.
            EXPECT_NEAR(longer->getArcLength(std::min(oldEnd, newEnd), std::max(oldEnd, newEnd)), 1.0,
                        continuity == 0 ? 1e-9 : 1e-3);
            // A straight tangent segment of length 1 would end at √(4 + 1) ≈ 2.236 from the
            // centre, far outside the 1e-3 allowed here.
            if (continuity != 0) {
                // Following the curvature, the natural segment stays close to the circle.
                EXPECT_NEAR(longer->evaluate(newEnd).distanceTo(Point3D(0, 0, 0)), 2.0, 1e-3);
            }
        }
    }
}

TEST(NurbsCurveTest, UnclampedCurveKeepsItsShapeWhenExtendedOrReduced)
{
    // Uniform unclamped knots: the end control points are not the end points.
    const NurbsCurve curve({{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 1, 0}, {4, 0, 2}, {5, 1, 1}},
                           {1.0, 0.6, 1.5, 0.9, 1.2, 1.0}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 2);
    const auto interval = curve.getParameterInterval();
    // The domain runs from knot[degree] to knot[point count], here knot[2] = 2 to knot[6] = 6, not
    // over the full knot range 0 to 8.
    EXPECT_EQ(interval.start, 2.0);
    EXPECT_EQ(interval.end, 6.0);
    for (bool atStart : {true, false}) {
        const auto longer = curve.extend(0.5, atStart, 0);
        ASSERT_TRUE(longer);
        for (double t : interiorParameters(curve, 9)) {
            EXPECT_LT(distance(longer->evaluate(t), curve.evaluate(t)), 1e-12);
        }
        const double end = atStart ? interval.start : interval.end;
        EXPECT_LT(distance(longer->evaluate(end), curve.evaluate(end)), 1e-12);
    }

    const auto inserted = curve.insertKnot(3.5, 1);
    const auto removed = inserted->removeKnot(3.5, 1e-9);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->getKnotVector(), curve.getKnotVector());
    // Positions alone would not show a common scaling of the weights, so the weights are compared
    // with the originals too.
    const auto weights = dynamic_cast<NurbsCurve&>(*removed).getWeights();
    for (std::size_t i = 0; i < weights.size(); ++i) {
        EXPECT_NEAR(weights[i], curve.getWeights()[i], 1e-12);
    }
    // 4.0 is one of the curve's own knots, not an inserted one, and removing it would change the
    // shape by more than the tolerance.
    EXPECT_FALSE(curve.removeKnot(4.0, 1e-9));
}

TEST(NurbsCurveTest, OffsetOfAPlanarArc)
{
    const auto arc = CircleCurve(Point3D(0, 0, 0), 2.0, Vector3D::unitZ(), Vector3D::unitX(), 0.0, 2.0).toNurbs();
    const auto offset = arc->offset(-0.5, 1e-6); // the sampled direction points to the left of travel
    ASSERT_TRUE(offset);
    // The arc runs anticlockwise about +Z, so left is inwards and -0.5 moves outwards: 2.0 + 0.5 =
    // 2.5.
    for (const Point3D& p : offset->tessellateUniform(101)) {
        EXPECT_NEAR(p.distanceTo(Point3D(0, 0, 0)), 2.5, 1e-5);
    }
}

} // namespace
} // namespace curve_tests
