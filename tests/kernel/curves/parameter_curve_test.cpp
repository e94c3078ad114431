/*
 * Checks the 2D parameter-space curves (iso lines, segments, arcs and B-splines) against
 * closed-form values and against one another. Identities that every kind must satisfy run over one
 * shared table of curves, built anew for each test, while narrower tests pin down B-spline data,
 * periodicity, interpolation, lengths and closed loops. Two scales of parameter run through it:
 * evaluate and its derivatives take the curve's own parameter, whereas trim, split and
 * getClosestParameter work in shares from 0 to 1. A table curve on the domain 2 to 4 makes any
 * mix-up of the two show.
 */
#include "curves/analytic_curves_2d.h"
#include "curves/bspline_curve_2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

using namespace orn::geometry;
using orn::foundation::Point2D;
using orn::foundation::ToleranceContext;

namespace {

constexpr double kPi = std::numbers::pi;

// Six control points of degree 3 need 6 + 3 + 1 = 10 knots. The fourfold end knots pin the curve
// to its first and last points, and the double inner knot leaves only the first derivative
// continuous there. Weights, when given, must number six, one per point.
std::unique_ptr<BSplineCurve2D> cubicOn(double a, double b, std::vector<double> weights = {})
{
    // The inner knot scales with the domain, so the shape is the same on each: it falls at 0.3 on
    // 0 to 1 and at 2.6 on 2 to 4.
    const double l = b - a;
    return std::make_unique<BSplineCurve2D>(
        std::vector<Point2D>{{0, 0}, {0.2, 0.6}, {0.5, 0.7}, {0.8, 0.1}, {1.0, 0.5}, {1.3, 0.9}},
        std::vector<double>{a, a, a, a, a + 0.3 * l, a + 0.3 * l, b, b, b, b}, 3, std::move(weights));
}

// Every kind of uv curve, for the identities all of them must satisfy.
std::vector<std::unique_ptr<ParametricCurve2D>> curveTable()
{
    std::vector<std::unique_ptr<ParametricCurve2D>> curves;
    curves.push_back(std::make_unique<IsoCurve2D>('u', 0.25, 0.1, 0.9));
    // The iso constructor sorts its range, so a table entry that runs downwards has to come from
    // reverse().
    curves.push_back(std::make_unique<IsoCurve2D>('v', 0.6, 0.0, 1.0)->reverse());
    curves.push_back(std::make_unique<LinearCurve2D>(Point2D(0.1, 0.2), Point2D(0.7, 0.9)));
    curves.push_back(std::make_unique<CircularCurve2D>(Point2D(0.5, 0.5), 0.3, 0.2, 2.5));
    curves.push_back(std::make_unique<CircularCurve2D>(Point2D(0.5, 0.5), 0.3, 2.5, -1.0));
    curves.push_back(cubicOn(0.0, 1.0));
    // The one entry that is both rational and off the unit domain; code that takes a share for the
    // curve's own parameter fails here.
    curves.push_back(cubicOn(2.0, 4.0, {1.0, 0.7, 1.6, 0.9, 1.2, 1.0}));
    return curves;
}

// Turns a share of the domain into the curve's own parameter: 0.25 on the domain 2 to 4 gives 2.5.
double parameterAt(const ParametricCurve2D& c, double s)
{
    const auto interval = c.getParameterInterval();
    return interval.start + s * interval.length();
}

} // namespace

TEST(ParameterCurveTest, DerivativesMatchCentralDifferences)
{
    for (const auto& curve : curveTable()) {
        // The step follows the domain's length, 2e-6 on 2 to 4, so it is the same share of each
        // curve.
        const double h = 1e-6 * curve->getParameterInterval().length();
        // These shares keep clear of 0.3, where the cubics' double knot lets the second derivative
        // jump and a difference taken across it would match neither side.
        for (double s : {0.1, 0.37, 0.5, 0.82}) {
            const double t = parameterAt(*curve, s);
            const UVVector first = (curve->evaluate(t + h) - curve->evaluate(t - h)) / (2 * h);
            // Differencing the first derivative divides rounding by about h. A second difference
            // of points would divide it by h², and 1e-16 / 1e-12 is already as large as the 1e-4
            // allowed below.
            const UVVector second = (curve->evaluateDerivative(t + h) - curve->evaluateDerivative(t - h)) / (2 * h);
            EXPECT_LT((curve->evaluateDerivative(t) - first).norm(), 1e-6) << curve->getTypeIdentifier() << " s=" << s;
            EXPECT_LT((curve->evaluateSecondDerivative(t) - second).norm(), 1e-4) << curve->getTypeIdentifier();
            const auto all = curve->evaluateAll(t, 5);
            // Even with 5 as the argument the result stops at the point and two derivatives. The
            // assertion ends the test before the indexing below could run past the end.
            ASSERT_EQ(all.size(), 3u);
            EXPECT_LT((all[0] - curve->evaluate(t).asVector()).norm(), 1e-15);
            EXPECT_LT((all[1] - curve->evaluateDerivative(t)).norm(), 1e-12);
        }
    }
}

TEST(ParameterCurveTest, TrimSplitAndReverseKeepTheShape)
{
    for (const auto& curve : curveTable()) {
        const std::string name = curve->getTypeIdentifier();
        // Both trim and split take shares, so the same numbers serve the curve on 2 to 4 as well.
        const auto piece = curve->trim(0.2, 0.7);
        const auto [first, second] = curve->split(0.4);
        const auto reversed = curve->reverse();
        ASSERT_TRUE(piece && first && second && reversed) << name;
        for (int i = 0; i <= 10; ++i) {
            const double s = i / 10.0;
            const auto at = [&](double fraction) { return curve->evaluate(parameterAt(*curve, fraction)); };
            // Equal shares must give equal points, so the parametrisation has to survive and not
            // just the outline: s = 0.5 on the piece is 0.2 + 0.25 = 0.45 on the whole.
            EXPECT_LT(piece->evaluate(parameterAt(*piece, s)).distanceTo(at(0.2 + 0.5 * s)), 1e-12) << name;
            EXPECT_LT(first->evaluate(parameterAt(*first, s)).distanceTo(at(0.4 * s)), 1e-12) << name;
            EXPECT_LT(second->evaluate(parameterAt(*second, s)).distanceTo(at(0.4 + 0.6 * s)), 1e-12) << name;
            EXPECT_LT(reversed->evaluate(parameterAt(*reversed, s)).distanceTo(at(1.0 - s)), 1e-12) << name;
        }
    }
}

TEST(ParameterCurveTest, ClosestParameterFindsTheNearestPoint)
{
    for (const auto& curve : curveTable()) {
        for (double s : {0.0, 0.15, 0.5, 0.93, 1.0}) {
            const Point2D onCurve = curve->evaluate(parameterAt(*curve, s));
            // Move off the curve along its normal, a little, so the foot point stays s.
            const UVVector tangent = curve->getUnitTangent(parameterAt(*curve, s));
            // The tangent turned a quarter left, at unit length, puts the query 0.01 away. That is
            // far less than the arcs' radius of 0.3, so the foot does not jump to another part of
            // the curve.
            const Point2D query = onCurve + 0.01 * UVVector(-tangent.y(), tangent.x());
            const double found = curve->getClosestParameter(query);
            // The result is compared with s itself, not with parameterAt, because the closest
            // parameter comes back as a share.
            EXPECT_NEAR(found, s, 1e-7) << curve->getTypeIdentifier();
        }
    }
}

TEST(ParameterCurveTest, IsoCurveOrdersItsRangeAndReversesHonestly)
{
    // A direction other than 'u' or 'v' is treated as 'u', and the range 0.8 to 0.2 is put in
    // rising order, so the curve starts at v = 0.2.
    const IsoCurve2D iso('w', 0.5, 0.8, 0.2);
    EXPECT_EQ(iso.getTypeIdentifier(), "IsoCurve2D_u");
    EXPECT_TRUE(iso.isValid());
    EXPECT_LT(iso.evaluate(0).distanceTo(Point2D(0.5, 0.2)), 1e-15);
    EXPECT_LT(iso.evaluate(1).distanceTo(Point2D(0.5, 0.8)), 1e-15);
    // Only v counts along this line: (0.5 - 0.2) / 0.6 = 0.5. In the next check v = 2 lies past
    // the end and is held at 1.
    EXPECT_DOUBLE_EQ(iso.getClosestParameter(Point2D(0.9, 0.5)), 0.5);
    EXPECT_DOUBLE_EQ(iso.getClosestParameter(Point2D(0, 2)), 1.0);

    const auto reversed = iso.reverse();
    EXPECT_LT(reversed->evaluate(0).distanceTo(Point2D(0.5, 0.8)), 1e-15);
    // The range is 0.6 long and now runs downwards, hence the negative derivative.
    EXPECT_NEAR(reversed->evaluateDerivative(0.3).y(), -0.6, 1e-15);
    const auto again = reversed->reverse();
    EXPECT_LT(again->evaluate(0).distanceTo(Point2D(0.5, 0.2)), 1e-15);

    const auto forward = iso.trim(0.4, 0.6);
    const auto backward = iso.trim(0.6, 0.4);
    // An iso line accepts its trim bounds in either order, and with tolerance 0 the two pieces
    // must agree exactly. A B-spline throws on swapped bounds instead.
    EXPECT_TRUE(ParametricCurve2DUtils::areGeometricallyEquivalent(*forward, *backward, 0.0));
}

TEST(ParameterCurveTest, BSplineDataChecks)
{
    const std::vector<Point2D> points{{0, 0}, {1, 0}, {1, 1}};
    const BSplineCurve2D polyline(points, {0, 0, 0.5, 1, 1}, 1);
    EXPECT_TRUE(polyline.isValid());
    // 0.25 is halfway through the first knot span, 0 to 0.5, so the point is the middle of the
    // first side. Parameters outside the domain, as in the next two checks, are held at its ends.
    EXPECT_LT(polyline.evaluate(0.25).distanceTo(Point2D(0.5, 0)), 1e-15);
    EXPECT_LT(polyline.evaluate(-3).distanceTo(points[0]), 1e-15);
    EXPECT_LT(polyline.evaluate(7).distanceTo(points[2]), 1e-15);
    EXPECT_EQ(polyline.getTypeIdentifier(), "BSplineCurve2D");

    struct BadCase {
        std::vector<double> knots;
        int degree;
        std::vector<double> weights;
    };
    // In order: four knots where three points of degree 1 need five, a falling knot, degree 0, a
    // zero weight, and two weights for three points.
    const std::vector<BadCase> bad{
        {{0, 0, 0.5, 1}, 1, {}},
        {{0, 0, 0.6, 0.5, 1}, 1, {}},
        {{0, 0.5, 1}, 0, {}},
        {{0, 0, 0.5, 1, 1}, 1, {1, 0, 1}},
        {{0, 0, 0.5, 1, 1}, 1, {1, 1}},
    };
    for (const BadCase& c : bad) {
        // Caught by hand rather than with EXPECT_THROW because the message is checked too.
        try {
            BSplineCurve2D curve(points, c.knots, c.degree, c.weights);
            ADD_FAILURE() << "accepted bad data";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "Invalid B-spline data");
        }
    }
    EXPECT_THROW(ParametricCurve2DFactory::createBSplineCurve({}, {}, 1, {}), std::invalid_argument);

    // Equal weights cancel in the quotient, so the points match the plain polyline, yet the type
    // still reports as rational.
    const BSplineCurve2D equalWeights(points, {0, 0, 0.5, 1, 1}, 1, {2, 2, 2});
    EXPECT_EQ(equalWeights.getTypeIdentifier(), "RationalBSplineCurve2D");
    EXPECT_LT(equalWeights.evaluate(0.7).distanceTo(polyline.evaluate(0.7)), 1e-15);

    EXPECT_THROW(polyline.trim(0.6, 0.4), std::invalid_argument);
    EXPECT_THROW(polyline.split(1.5), std::invalid_argument);
}

TEST(ParameterCurveTest, BSplineOnAShiftedDomain)
{
    const auto curve = cubicOn(2.0, 4.0);
    EXPECT_DOUBLE_EQ(curve->getParameterInterval().start, 2.0);
    // The point at 3.1 comes back as the share (3.1 - 2) / 2 = 0.55.
    const double s = curve->getClosestParameter(curve->evaluate(3.1));
    EXPECT_NEAR(s, 0.55, 1e-9);
    const auto half = curve->trim(0.0, 0.5);
    EXPECT_DOUBLE_EQ(half->getParameterInterval().start, 2.0);
    // A trimmed B-spline keeps its parent's parameter values, so 3.0 names the same point on both.
    EXPECT_DOUBLE_EQ(half->getParameterInterval().end, 3.0);
    EXPECT_LT(half->evaluate(3.0).distanceTo(curve->evaluate(3.0)), 1e-12);
}

TEST(ParameterCurveTest, PeriodicKnotsAndWrappedPoints)
{
    // Uniform knots with the first three points repeated at the end: a closed periodic cubic.
    const std::vector<Point2D> wrapped{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}};
    const std::vector<double> uniform{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Seven points and eleven knots of degree 3 give the domain 3 to 7. At each end the same three
    // points are blended by 1/6, 4/6 and 1/6, so both ends lie at (5/6, 1/6).
    const BSplineCurve2D periodic(wrapped, uniform, 3);
    EXPECT_TRUE(periodic.isPeriodic());
    EXPECT_LT(periodic.evaluate(3).distanceTo(periodic.evaluate(7)), 1e-14);

    std::vector<Point2D> open = wrapped;
    // Moving the last point shifts the end at 7 to (1, 1/3), away from the start, although the
    // knots are still uniform.
    open.back() = Point2D(2, 2);
    EXPECT_FALSE(BSplineCurve2D(open, uniform, 3).isPeriodic());
    EXPECT_FALSE(cubicOn(0, 1)->isPeriodic());
}

TEST(ParameterCurveTest, InterpolationPassesThroughEveryPoint)
{
    const std::vector<Point2D> points{{0, 0}, {0.3, 0.4}, {0.5, 0.45}, {0.9, 0.1}, {1.2, 0.6}, {1.5, 0.5}};
    for (int degree : {1, 2, 3, 5, 9}) {
        for (const char* parameterisation : {"uniform", "centripetal", "chord_length"}) {
            const auto curve = BSplineCurve2D::createInterpolating(points, degree, parameterisation);
            // Six points carry at most degree 5, so a request for 9 is lowered to 5.
            EXPECT_EQ(curve->getDegree(), std::min(degree, 5));
            for (const Point2D& p : points) {
                // The parametrisation decides where each point is met, so it is searched for.
                // Passing the share straight to evaluate relies on the interpolant's domain being
                // 0 to 1.
                const double s = curve->getClosestParameter(p);
                EXPECT_LT(curve->evaluate(s).distanceTo(p), 1e-10) << degree << " " << parameterisation;
            }
        }
    }
    const auto polyline = BSplineCurve2D::createInterpolating({{0, 0}, {1, 0}, {1, 1}}, 1, "uniform");
    EXPECT_EQ(polyline->getKnotVector(), (std::vector<double>{0, 0, 0.5, 1, 1}));
    EXPECT_LT(polyline->evaluate(0.5).distanceTo(Point2D(1, 0)), 1e-15);
    EXPECT_THROW(BSplineCurve2D::createInterpolating({}, 3, "uniform"), std::invalid_argument);
    EXPECT_THROW(BSplineCurve2D::createInterpolating({{1, 1}}, 3, "uniform"), std::invalid_argument);
}

TEST(ParameterCurveTest, LengthsClosureAndBounds)
{
    const LinearCurve2D segment(Point2D(0, 0), Point2D(3, 4));
    EXPECT_NEAR(segment.getArcLength(0, 1), 5.0, 1e-12);
    // Length is signed by the order of the bounds.
    EXPECT_NEAR(segment.getArcLength(1, 0), -5.0, 1e-12);
    const CircularCurve2D quarter(Point2D(0, 0), 2.0, 0.0, kPi / 2);
    EXPECT_NEAR(quarter.getTotalLength(), kPi, 1e-8);
    EXPECT_NEAR(quarter.getCurvature(0.3), 0.5, 1e-12);

    const ToleranceContext tol;
    EXPECT_TRUE(CircularCurve2D(Point2D(0, 0), 1, 0, 2 * kPi).isClosed(tol));
    EXPECT_TRUE(CircularCurve2D(Point2D(0, 0), 1, 0, 2 * kPi).isPeriodic());
    EXPECT_FALSE(CircularCurve2D(Point2D(0, 0), 1, 0, kPi).isClosed(tol));

    const LinearCurve2D diagonal(Point2D(0, 0), Point2D(1, 1));
    EXPECT_TRUE(diagonal.isWithinUVBounds(0, 1, 0, 1));
    EXPECT_FALSE(diagonal.isWithinUVBounds(0, 0.999, 0, 1));
    // The argument counts points, not segments, so 0 gives none and 1 gives a single point.
    EXPECT_EQ(diagonal.tessellate(0).size(), 0u);
    EXPECT_EQ(diagonal.tessellate(1).size(), 1u);
}

TEST(ParameterCurveTest, AdaptiveTessellationStaysWithinTolerance)
{
    const double tolerance = 1e-3;
    for (const auto& curve : curveTable()) {
        const auto points = curve->adaptiveTessellate(tolerance);
        ASSERT_GE(points.size(), 2u);
        EXPECT_LT(points.front().distanceTo(curve->evaluate(parameterAt(*curve, 0))), 1e-14);
        EXPECT_LT(points.back().distanceTo(curve->evaluate(parameterAt(*curve, 1))), 1e-14);
        // Each curve sample lies within tolerance of the polyline.
        for (int i = 0; i <= 400; ++i) {
            const Point2D p = curve->evaluate(parameterAt(*curve, i / 400.0));
            double nearest = 1e300;
            for (std::size_t k = 1; k < points.size(); ++k) {
                const LinearCurve2D chord(points[k - 1], points[k]);
                // The distance is taken to the nearest of all chords, since the adaptive points
                // need not be evenly spaced in the parameter.
                nearest = std::min(nearest, chord.evaluate(chord.getClosestParameter(p)).distanceTo(p));
            }
            EXPECT_LT(nearest, 1.2 * tolerance) << curve->getTypeIdentifier();
        }
    }
}

TEST(ParameterCurveTest, LoopChecksOnKnownLoops)
{
    using ParametricCurve2DUtils::CurveList;
    CurveList triangle;
    triangle.push_back(std::make_unique<LinearCurve2D>(Point2D(0, 0), Point2D(1, 0)));
    triangle.push_back(std::make_unique<LinearCurve2D>(Point2D(1, 0), Point2D(0, 1)));
    triangle.push_back(std::make_unique<LinearCurve2D>(Point2D(0, 1), Point2D(0, 0)));
    EXPECT_TRUE(ParametricCurve2DUtils::validateClosedLoop(triangle, 1e-9));
    // One gap per curve, the last being from the end of the final curve back to the start of the
    // first.
    EXPECT_EQ(ParametricCurve2DUtils::findBoundaryGaps(triangle), (std::vector<double>{0, 0, 0}));

    // The unit square, two of its sides reversed iso lines.
    CurveList square;
    square.push_back(std::make_unique<IsoCurve2D>('v', 0.0, 0.0, 1.0));
    square.push_back(std::make_unique<IsoCurve2D>('u', 1.0, 0.0, 1.0));
    square.push_back(IsoCurve2D('v', 1.0, 0.0, 1.0).reverse());
    square.push_back(IsoCurve2D('u', 0.0, 0.0, 1.0).reverse());
    EXPECT_TRUE(ParametricCurve2DUtils::validateClosedLoop(square, 1e-12));

    // A half disc: diameter then arc back.
    CurveList halfDisc;
    halfDisc.push_back(std::make_unique<LinearCurve2D>(Point2D(-1, 0), Point2D(1, 0)));
    halfDisc.push_back(std::make_unique<CircularCurve2D>(Point2D(0, 0), 1.0, 0.0, kPi / 2));
    halfDisc.push_back(std::make_unique<CircularCurve2D>(Point2D(0, 0), 1.0, kPi / 2, kPi));
    EXPECT_TRUE(ParametricCurve2DUtils::validateClosedLoop(halfDisc, 1e-12));

    square[2].reset();
    EXPECT_FALSE(ParametricCurve2DUtils::validateClosedLoop(square, 1e-12));
    const auto gaps = ParametricCurve2DUtils::findBoundaryGaps(square);
    // Gap i lies between curve i and the next, so the empty slot 2 spoils gaps 1 and 2, marked -1,
    // while 0 and 3 are still measured.
    EXPECT_EQ(gaps, (std::vector<double>{0, -1, -1, 0}));

    CurveList open;
    open.push_back(std::make_unique<LinearCurve2D>(Point2D(0, 0), Point2D(1, 0)));
    open.push_back(std::make_unique<LinearCurve2D>(Point2D(1, 0), Point2D(0, 0)));
    // Two segments out and back meet at both ends, yet that is not accepted as a loop.
    EXPECT_FALSE(ParametricCurve2DUtils::validateClosedLoop(open, 1e-9));
    open.pop_back();
    // A single curve has no neighbour to measure against, so the list is empty.
    EXPECT_TRUE(ParametricCurve2DUtils::findBoundaryGaps(open).empty());
}
