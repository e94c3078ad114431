/*
 * Exercises the free functions of CurveUtils on curves whose answers are known in advance:
 * circles, straight lines, a cubic with one self-crossing and a small wavy spline. Search
 * functions are checked for the number of results as well as their accuracy, since a duplicate or
 * a missed hit is as wrong as an inexact one. Fitting and simplification are judged by the
 * distance between the resulting curve and its source. Several cases also fix what happens at the
 * limits, such as zero tolerance, too few points or an unknown continuity type.
 */
#include "curves/bezier_curve.h"
#include "curves/bspline_curve.h"
#include "curves/circle_curve.h"
#include "curves/curve_utilities.h"
#include "curves/line_curve.h"
#include "curves/nurbs_curve.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

using namespace orn::geometry;
using namespace orn::geometry::CurveUtils;
using orn::foundation::Point3D;
using orn::foundation::ToleranceContext;
using orn::foundation::Vector3D;

namespace {

constexpr double kPi = std::numbers::pi;

// The angles run from 0 to 2 pi, but the curve's parameter runs from 0 to 1, so a quarter turn is
// 0.25.
CircleCurve unitCircle() { return CircleCurve(Point3D(0, 0, 0), 1.0, Vector3D(0, 0, 1), Vector3D(1, 0, 0), 0, 2 * kPi); }

// x = t² - 1, y = t³ - t for t = 4s - 2: a loop that crosses itself at the origin at s = 1/4 and 3/4.
BezierCurve loop()
{
    return BezierCurve({{3, -6, 0}, {-7.0 / 3, 26.0 / 3, 0}, {-7.0 / 3, -26.0 / 3, 0}, {3, 6, 0}});
}

BSplineCurve wavyCubic()
{
    return BSplineCurve({{0, 0, 0}, {1, 2, 0.5}, {2.5, 1, 0}, {3, -1, 1}, {4.5, 0.5, 0}, {6, 0, 0.5}},
                        {0, 0, 0, 0, 0.3, 0.6, 1, 1, 1, 1}, 3);
}

// Largest distance between the curves at equal parameters, taken over 501 samples including both
// ends. Only the interval of a is used, so b has to share it. Two curves of the same shape but
// different speed show a gap.
double parametricGap(const Curve& a, const Curve& b)
{
    double largest = 0.0;
    for (int i = 0; i <= 500; ++i) {
        const double t = a.getParameterInterval().start + a.getParameterInterval().length() * i / 500.0;
        largest = std::max(largest, a.evaluate(t).distanceTo(b.evaluate(t)));
    }
    return largest;
}

} // namespace

TEST(CurveUtilitiesTest, CurvatureCombAndFairness)
{
    const CircleCurve circle(Point3D(1, 1, 0), 2.0, Vector3D(0, 0, 1), Vector3D(1, 0, 0), 0, 2 * kPi);
    const auto comb = computeCurvatureComb(circle, 5, 1.0);
    ASSERT_EQ(comb.size(), 5u);
    for (const auto& [point, tooth] : comb) {
        EXPECT_NEAR(point.distanceTo(Point3D(1, 1, 0)), 2.0, 1e-12);
        // Curvature 1 / 2 times scale 1 gives teeth of length 0.5. Four of them make up the radius
        // of 2, so the next check proves that they point at the centre.
        EXPECT_NEAR(tooth.magnitude(), 0.5, 1e-12);
        EXPECT_LT((point + tooth * 4.0).distanceTo(Point3D(1, 1, 0)), 1e-9);
    }
    EXPECT_TRUE(analyzeFairness(circle, 20).isFair);
    const auto straight = analyzeFairness(LineCurve(Point3D(0, 0, 0), Point3D(1, 1, 1)), 20);
    // A straight line is reported as not fair although its curvature variation is zero, so the
    // flag cannot be derived from the variation alone.
    EXPECT_FALSE(straight.isFair);
    EXPECT_EQ(straight.curvatures.size(), 20u);
    EXPECT_DOUBLE_EQ(straight.curvatureVariation, 0.0);
}

TEST(CurveUtilitiesTest, ExtremaAreRefinedToStationaryPoints)
{
    const auto extrema = findExtrema(unitCircle());
    ASSERT_EQ(extrema.xMinParams.size(), 1u);
    EXPECT_NEAR(extrema.xMinParams[0], 0.5, 1e-10);
    // The largest x of the circle is at its seam, parameter 0 or 1. Ends of the interval are not
    // listed, only stationary points inside it.
    EXPECT_TRUE(extrema.xMaxParams.empty());
    ASSERT_EQ(extrema.yMaxParams.size(), 1u);
    EXPECT_NEAR(extrema.yMaxParams[0], 0.25, 1e-10);
    ASSERT_EQ(extrema.yMinParams.size(), 1u);
    EXPECT_NEAR(extrema.yMinParams[0], 0.75, 1e-10);
    // z is constant along the circle, so its derivative vanishes everywhere; that must not be
    // reported as extrema.
    EXPECT_TRUE(extrema.zMinParams.empty() && extrema.zMaxParams.empty());

    const BSplineCurve wave = wavyCubic();
    for (double t : findExtrema(wave).yMaxParams) {
        EXPECT_NEAR(wave.evaluateDerivatives(t, 1).derivatives[0].y(), 0.0, 1e-9);
    }
}

TEST(CurveUtilitiesTest, IntersectionsAreRefinedAndMerged)
{
    const LineCurve a(Point3D(0, 0, 0), Point3D(2, 2, 0));
    const LineCurve b(Point3D(0, 2, 0), Point3D(2, 0, 0));
    const auto crossing = findIntersections(a, b, 0.02);
    // Neighbouring samples near the crossing may all come within 0.02, and they must merge into a
    // single result.
    ASSERT_EQ(crossing.size(), 1u);
    EXPECT_NEAR(crossing[0].parameter1, 0.5, 1e-12);
    EXPECT_NEAR(crossing[0].parameter2, 0.5, 1e-12);
    EXPECT_LT(crossing[0].point.distanceTo(Point3D(1, 1, 0)), 1e-12);
    EXPECT_LT(crossing[0].distance, 1e-12);
    // A tolerance of zero yields no result, even for lines that truly cross.
    EXPECT_TRUE(findIntersections(a, b, 0.0).empty());
    // A tolerance far below the sample spacing still finds the crossing.
    EXPECT_EQ(findIntersections(a, b, 1e-9).size(), 1u);

    // The circle x² + y² = 1 meets the line y = 0.5 at x = ±√3/2.
    const LineCurve chord(Point3D(-2, 0.5, 0), Point3D(2, 0.5, 0));
    const auto meetings = findIntersections(unitCircle(), chord, 1e-8);
    ASSERT_EQ(meetings.size(), 2u);
    // Results follow the parameter of the first curve: the point at 30 degrees has parameter 1/12
    // and comes before the one at 150 degrees with 5/12. Along the chord the order would be the
    // opposite.
    EXPECT_LT(meetings[0].point.distanceTo(Point3D(std::sqrt(3.0) / 2, 0.5, 0)), 1e-9);
    EXPECT_LT(meetings[1].point.distanceTo(Point3D(-std::sqrt(3.0) / 2, 0.5, 0)), 1e-9);

    // Passes over line a at a height of 0.1, so the smallest distance is 0.1: too far for a
    // tolerance of 0.05, close enough for 0.2.
    const LineCurve skew(Point3D(0, 2, 0.1), Point3D(2, 0, 0.1));
    EXPECT_TRUE(findIntersections(a, skew, 0.05).empty());
    EXPECT_EQ(findIntersections(a, skew, 0.2).size(), 1u);
}

TEST(CurveUtilitiesTest, SelfIntersections)
{
    const auto crossing = findSelfIntersections(loop(), 1e-6);
    // The crossing is reported once, with the smaller parameter first, and not again as the
    // mirrored pair (0.75, 0.25).
    ASSERT_EQ(crossing.size(), 1u);
    EXPECT_NEAR(crossing[0].first, 0.25, 1e-9);
    EXPECT_NEAR(crossing[0].second, 0.75, 1e-9);
    EXPECT_TRUE(findSelfIntersections(LineCurve(Point3D(0, 0, 0), Point3D(1, 0, 0)), 1e-3).empty());
    // The start and end of a closed curve coincide, but that seam does not count as a
    // self-intersection.
    EXPECT_TRUE(findSelfIntersections(unitCircle(), 1e-3).empty());
}

TEST(CurveUtilitiesTest, IdentityAndArcLength)
{
    const BSplineCurve wave = wavyCubic();
    EXPECT_TRUE(areGeometricallyIdentical(wave, *wave.clone(), 0.0));
    // The reversed curve covers the same points, so the comparison must depend on direction and
    // not only on shape.
    EXPECT_FALSE(areGeometricallyIdentical(wave, *wave.reverse(), 1e-3));

    const LineCurve line(Point3D(0, 0, 0), Point3D(10, 0, 0));
    EXPECT_NEAR(parameterByArcLength(line, 2.5, 1e-9), 0.25, 1e-9);
    EXPECT_NEAR(computeArcLength(line, 0.0, 1.0, 1e-9), 10.0, 1e-9);

    const auto unitSpeed = reparameterizeByArcLength(wave);
    ASSERT_TRUE(unitSpeed);
    const double length = wave.getTotalLength();
    // The new parameter is the arc length itself, so the interval ends at the total length instead
    // of at 1.
    EXPECT_NEAR(unitSpeed->getParameterInterval().end, length, 1e-6);
    for (double s : {0.0, 0.2 * length, 0.55 * length, length}) {
        EXPECT_LT(unitSpeed->evaluate(s).distanceTo(wave.evaluate(parameterByArcLength(wave, s, 1e-12))), 1e-5);
    }
    for (double s : {0.1 * length, 0.7 * length}) {
        // A speed of 1 everywhere is what defines this parameterisation. The looser bound leaves
        // room for a spline that only approximates it.
        EXPECT_NEAR(unitSpeed->evaluateDerivatives(s, 1).derivatives[0].magnitude(), 1.0, 1e-3);
    }
}

TEST(CurveUtilitiesTest, FittingHonoursTheTolerance)
{
    std::vector<Point3D> samples;
    for (int i = 0; i < 500; ++i) {
        const double a = 1.5 * kPi * i / 499;
        samples.emplace_back(2 * std::cos(a), 2 * std::sin(a), 0.3 * a);
    }
    const auto fitted = fitBSplineToPoints(samples, 3, 1e-4, 0);
    ASSERT_TRUE(fitted);
    // Far fewer control points than the 500 samples shows that the fit condenses the data instead
    // of interpolating it.
    EXPECT_LT(fitted->getControlPointCount(), 100);
    for (const Point3D& p : samples) {
        EXPECT_LT(fitted->evaluate(fitted->getClosestParameter(p)).distanceTo(p), 1e-4);
    }
    EXPECT_LT(fitted->evaluate(0).distanceTo(samples.front()), 1e-12);
    EXPECT_LT(fitted->evaluate(1).distanceTo(samples.back()), 1e-12);

    const std::vector<Point3D> few(samples.begin(), samples.begin() + 12);
    // With zero tolerance, the curve has to pass through all the samples.
    const auto through = fitBSplineToPoints(few, 3, 0.0, 0);
    for (const Point3D& p : few) {
        EXPECT_LT(through->evaluate(through->getClosestParameter(p)).distanceTo(p), 1e-10);
    }
    // A tolerance that cannot be met under the given limit returns null, whereas input that cannot
    // define a cubic at all, such as two points, throws. Callers have to handle both.
    EXPECT_FALSE(fitBSplineToPoints(samples, 3, 1e-9, 8));
    EXPECT_THROW(fitBSplineToPoints({Point3D(), Point3D(1, 0, 0)}, 3, 1e-3, 0), std::invalid_argument);
}

// Arcs and whole circles (their last point on their first, as a loop of solved ball centres is
// closed) sampled evenly, 10 to 300 points, fitted to 1e-9 .. 1e-3 of their radius, some 1e4 from
// the origin. A least-squares fit with nearly as many control points as points passed through
// every sample and swung out between them, by up to 1e5 times their spacing: the fit is judged
// against the circle all along, not only at the samples.
TEST(CurveUtilitiesTest, FittingKeepsToTheSamplesBetweenThem)
{
    tolvane::test_support::HardInputRandom random(10781);
    for (int trial = 0; trial < 120; ++trial) {
        const int count = random.integer(10, 300);
        const double radius = random.logUniform(1e-2, 1e2);
        const double tolerance = radius * random.logUniform(1e-9, 1e-3);
        // Half of the trials use exactly 2 pi. The equality test further down is reliable only
        // because it repeats this same expression.
        const double turn = random.chance(0.5) ? 2.0 * kPi : random.uniform(0.5, 2.0 * kPi);
        const double start = random.uniform(0.0, 2.0 * kPi);
        const Point3D centre(random.chance(0.3) ? 1e4 : 0.0, 0.0, 0.0);
        std::vector<Point3D> samples;
        for (int i = 0; i < count; ++i) {
            const double a = start + turn * i / (count - 1);
            samples.push_back(
                centre + Vector3D(radius * std::cos(a), radius * std::sin(a), 0.1 * radius * std::sin(3 * a)));
        }
        if (turn == 2.0 * kPi)
            samples.back() = samples.front();
        SCOPED_TRACE(testing::Message() << count << " points over " << turn << " rad of radius " << radius
                                        << ", tolerance " << tolerance);
        const auto fitted = fitBSplineToPoints(samples, 3, tolerance, 0);
        ASSERT_TRUE(fitted);
        // Chord between neighbouring samples, ignoring the height. For radius 1 and 11 points over
        // a full turn the step is 36 degrees, giving 2 sin(18°) = 0.618.
        const double spacing = 2.0 * radius * std::sin(0.5 * turn / (count - 1));
        double largest = 0.0;
        // Twenty steps per sample reach well into the gaps between samples, where a fit can swing
        // out unnoticed.
        for (int k = 0; k <= 20 * count; ++k) {
            const Point3D p = fitted->evaluate(static_cast<double>(k) / (20 * count));
            largest = std::max(largest, std::abs(std::hypot(p.x() - centre.x(), p.y()) - radius));
        }
        // Besides the tolerance, 5 percent of the spacing is allowed, about 0.031 for a spacing of
        // 0.618. Only the distance from the axis is judged; the height z does not enter.
        EXPECT_LE(largest, tolerance + 0.05 * spacing);
    }
}

TEST(CurveUtilitiesTest, SimplificationRemovesOnlyWhatTheToleranceAllows)
{
    const BSplineCurve wave = wavyCubic();
    // Knots inserted into a curve come out again.
    const auto refined = wave.insertKnot(0.15, 1)->insertKnot(0.45, 2)->insertKnot(0.8, 1);
    const auto simpler = simplifySplineCurve(*refined, 1e-9);
    EXPECT_EQ(simpler->getControlPointCount(), wave.getControlPointCount());
    EXPECT_LT(parametricGap(*refined, *simpler), 1e-9);

    // Weights survive knot removal.
    const NurbsCurve rational(wave.getControlPoints(), {1, 0.6, 1.8, 0.9, 1.2, 1}, wave.getKnotVector(), 3);
    const auto rationalRefined = rational.insertKnot(0.45, 2);
    const auto rationalSimpler = simplifySplineCurve(*rationalRefined, 1e-9);
    EXPECT_EQ(rationalSimpler->getControlPointCount(), rational.getControlPointCount());
    // The weights are uneven, so dropping them would change the shape; the result must stay
    // rational.
    EXPECT_TRUE(dynamic_cast<const NurbsCurve&>(*rationalSimpler).isRational());
    EXPECT_LT(parametricGap(rational, *rationalSimpler), 1e-9);

    // A quadratic raised to degree three comes back down.
    const BSplineCurve quadratic({{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}, {5, 1, 1}}, {0, 0, 0, 0.3, 0.6, 1, 1, 1},
                                 2);
    // Raising the degree keeps the smoothness at the interior knots by doubling them: 4 + 2 + 2 +
    // 4 = 12 knots, hence 12 - 3 - 1 = 8 control points in place of 5.
    const auto raised = quadratic.elevateDegree(1);
    const auto lowered = simplifySplineCurve(*raised, 1e-8);
    EXPECT_EQ(lowered->getDegree(), 2);
    EXPECT_LT(parametricGap(quadratic, *lowered), 1e-8);

    // Equal weights are no weights.
    const NurbsCurve heavy(wave.getControlPoints(), std::vector<double>(6, 2.0), wave.getKnotVector(), 3);
    const auto light = simplifySplineCurve(heavy, 1e-9);
    EXPECT_FALSE(dynamic_cast<const NurbsCurve&>(*light).isRational());

    // A coarse tolerance is still measured.
    const auto coarse = simplifySplineCurve(*refined, 0.5);
    // Measured against the curve that was passed in, so the errors of successive removals may not
    // add up beyond the tolerance.
    EXPECT_LT(parametricGap(*refined, *coarse), 0.5);

    // A single cubic span has no interior knot to remove, and the result must keep the type of the
    // input.
    const BSplineCurve single({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}, {0, 0, 0, 0, 1, 1, 1, 1}, 3);
    const auto copy = simplifySplineCurve(single, 1e-6);
    EXPECT_EQ(copy->getTypeIdentifier(), single.getTypeIdentifier());
}

TEST(CurveUtilitiesTest, Continuity)
{
    const LineCurve first(Point3D(0, 0, 0), Point3D(1, 0, 0));
    const LineCurve straightOn(Point3D(1, 0, 0), Point3D(2, 0, 0));
    const LineCurve turning(Point3D(1, 0, 0), Point3D(1, 1, 0));
    const ToleranceContext tol;
    // The two segments lie on one line with equal direction and zero curvature, so they join with
    // G2.
    EXPECT_TRUE(checkContinuity(first, straightOn, ContinuityType::G2, tol));
    // At a right-angled corner, C1 and G1 must give the same verdict.
    EXPECT_EQ(checkContinuity(first, turning, ContinuityType::C1, tol),
              checkContinuity(first, turning, ContinuityType::G1, tol));
    // A value outside the enumeration is answered with false instead of an exception.
    EXPECT_FALSE(checkContinuity(first, straightOn, static_cast<ContinuityType>(7), tol));
    const auto analysis = analyzeContinuity(first, turning, tol);
    // The segments share the point (1, 0, 0), so position is continuous, while the tangents along
    // x and y differ by 90 degrees.
    EXPECT_TRUE(analysis.isG0 && analysis.isC0);
    EXPECT_FALSE(analysis.isG1);
    EXPECT_NEAR(analysis.tangentAngle, kPi / 2, 1e-12);
    EXPECT_NEAR(analysis.positionGap, 0.0, 1e-15);
}
