// The curve fitting core and engines against closed forms: knots, parameters, least squares on
// samples of a known spline, interpolation and constrained fits.

#include "fitting/bspline_fitting_engine.h"
#include "fitting/bspline_interpolation_engine.h"
#include "fitting/constrained_bspline_engine.h"
#include "fitting/curve_interpolation.h"
#include "fitting/geometric_core.h"
#include "foundation/spline_core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using orn::foundation::Point3D;
using namespace orn::geometry;
namespace core = orn::geometry::GeometricCore;

// Both ends of the arc are included, so n points make n − 1 equal steps of sweep / (n − 1) and n
// must be at least 2. A negative sweep runs clockwise. A full circle has to stop one step short,
// otherwise the last point would repeat the first.
std::vector<Point3D> circlePoints(int n, double sweep)
{
    std::vector<Point3D> points;
    for (int i = 0; i < n; ++i) {
        const double a = sweep * i / (n - 1);
        points.emplace_back(std::cos(a), std::sin(a), 0.0);
    }
    return points;
}

// For n control points of degree p the vector has n + p + 1 knots: p + 1 zeros, p + 1 ones and n −
// p − 1 evenly spaced between. For n = 6, p = 2 that is 9 knots with three inside, at 1/4, 2/4 and
// 3/4. These are exact in binary, so the vectors can be compared with ==.
TEST(GeometricCoreTest, ClampedKnotsFollowTheCountAndDegree)
{
    struct Row {
        int n, p;
        std::vector<double> knots;
    };
    const std::vector<Row> rows{{4, 3, {0, 0, 0, 0, 1, 1, 1, 1}},
                                {5, 3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}},
                                {6, 2, {0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1}}};
    for (const auto& row : rows) {
        const auto info = core::create_clamped_knots(row.n, row.p);
        EXPECT_TRUE(info.is_valid && info.is_clamped);
        EXPECT_EQ(info.knots, row.knots);
    }
    // A clamped curve needs at least p + 1 control points, so 3 of them cannot carry degree 3.
    const auto tooFew = core::create_clamped_knots(3, 3);
    EXPECT_FALSE(tooFew.is_valid);
    EXPECT_EQ(tooFew.error_message, "Not enough control points for degree 3");
}

TEST(GeometricCoreTest, KnotValidationNamesTheFirstFault)
{
    // Five control points of degree 3 need 5 + 3 + 1 = 9 knots. The next vector has the right size
    // but falls from 0.6 to 0.5, and the index reported is that of the smaller, later knot.
    EXPECT_EQ(core::validate_knot_vector({0, 0, 0, 0, 0.5, 1, 1, 1}, 5, 3).error_message,
              "Knot vector size mismatch. Expected 9, got 8");
    EXPECT_EQ(core::validate_knot_vector({0, 0, 0, 0, 0.6, 0.5, 1, 1, 1}, 5, 3).error_message,
              "Knot vector not in non-decreasing order at index 5");
    EXPECT_TRUE(core::validate_knot_vector({0, 0, 0, 0, 0.5, 1, 1, 1, 1}, 5, 3).is_clamped);
    // This vector has the right size and order; it is unclamped because its end values are not
    // repeated degree + 1 times.
    EXPECT_FALSE(core::validate_knot_vector({0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8}, 5, 3).is_clamped);
}

TEST(GeometricCoreTest, BasisValuesFormAPartitionOfUnity)
{
    // Ten knots at degree 3 give 10 − 3 − 1 = 6 functions. The parameters include an interior
    // knot, 0.3, and the closed end 1.0, where half-open knot spans need special treatment:
    // without it every function would be zero there and the sum would be 0 instead of 1.
    const std::vector<double> knots{0, 0, 0, 0, 0.3, 0.7, 1, 1, 1, 1};
    for (const double t : {0.0, 0.1, 0.3, 0.55, 1.0}) {
        const auto values = core::basis_functions_all(3, t, knots);
        ASSERT_EQ(values.size(), 6u);
        double sum = 0.0;
        for (std::size_t i = 0; i < values.size(); ++i) {
            sum += values[i];
            EXPECT_DOUBLE_EQ(values[i], core::basis_function_cox_deboor(static_cast<int>(i), 3, t, knots));
        }
        EXPECT_NEAR(sum, 1.0, 1e-14);
    }
}

TEST(GeometricCoreTest, SingularSystemsAreReportedNotSolved)
{
    Eigen::MatrixXd singular(3, 3);
    // The second row is twice the first, so the rank is 2. The right side (1, 2, 3) agrees with
    // that dependency, so solutions do exist, but not a unique one, and the solver must still
    // refuse. The 7s in x show that a refusal leaves the caller's vector untouched.
    singular << 1, 2, 3, 2, 4, 6, 1, 0, 1;
    Eigen::VectorXd x = Eigen::VectorXd::Constant(3, 7.0);
    std::string why;
    EXPECT_FALSE(core::solve_linear_system(singular, Eigen::Vector3d(1, 2, 3), x, &why));
    EXPECT_NE(why.find("rank deficient (rank 2 of 3)"), std::string::npos);
    EXPECT_EQ(x, Eigen::VectorXd::Constant(3, 7.0));

    // A tall system of full column rank is solved by least squares. The third equation, x0 + x1 =
    // 3, agrees with x0 = 1 and x1 = 2, so the residual is zero and the answer is exact up to
    // rounding.
    Eigen::MatrixXd tall(3, 2);
    tall << 1, 0, 0, 1, 1, 1;
    ASSERT_TRUE(core::solve_linear_system(tall, Eigen::Vector3d(1, 2, 3), x));
    EXPECT_NEAR(x(0), 1.0, 1e-12);
    EXPECT_NEAR(x(1), 2.0, 1e-12);
}

TEST(GeometricCoreTest, RecommendedDegreesFollowTheTable)
{
    // The degree depends on both the point count and the hint. At 10 points, raising the hint from
    // 0.2 to 1.0 lifts the degree from 2 to 3, while a hint of 3.0 gives degree 1 for 4 points but
    // 5 for 30.
    EXPECT_EQ(core::recommend_degree(3, 5.0).degree, 2);
    EXPECT_EQ(core::recommend_degree(4, 3.0).degree, 1);
    EXPECT_EQ(core::recommend_degree(4, 3.0).reason, "High complexity hint, using degree 1");
    EXPECT_EQ(core::recommend_degree(30, 3.0).degree, 5);
    EXPECT_EQ(core::recommend_degree(10, 0.2).degree, 2);
    EXPECT_EQ(core::recommend_degree(10, 1.0).degree, 3);
}

TEST(ParameterizationTest, ChordAndFallbacks)
{
    const std::vector<Point3D> line{{0, 0, 0}, {1, 0, 0}, {3, 0, 0}};
    // The chords are 1 and 2, 3 in total, so the middle point gets 1/3.
    const auto chord = core::parameterize_points(line, CHORD_LENGTH);
    EXPECT_NEAR(chord[1], 1.0 / 3.0, 1e-15);
    // Coincident points have a total chord of zero, which cannot be divided by; the parameters
    // fall back to even spacing.
    const std::vector<Point3D> same(4, Point3D(1, 1, 1));
    EXPECT_EQ(core::parameterize_points(same, CHORD_LENGTH), (std::vector<double>{0, 1.0 / 3, 2.0 / 3, 1}));
    // A single point gives an empty result, whereas a method value outside the enumeration gives
    // one zero per point. Callers have to tell these two outcomes apart.
    EXPECT_TRUE(core::parameterize_points({Point3D()}, UNIFORM).empty());
    EXPECT_EQ(core::parameterize_points(line, static_cast<ParameterizationMethod>(7)), std::vector<double>(3, 0.0));

    // Chord length would crowd the first four points into [0, 0.003]. Square roots of the chords,
    // 1, 1, 1 and about 31.6, spread them to about 0.087, and the adaptive method has to choose
    // that centripetal result here.
    const std::vector<Point3D> uneven{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {1000, 0, 0}};
    EXPECT_EQ(core::parameterize_points(uneven, ADAPTIVE), core::parameterize_points(uneven, CENTRIPETAL));
}

TEST(ParameterizationTest, ProjectionsRunFromTheFirstPoint)
{
    // Listed against either orientation of the principal axis, the first point always gets 0.
    for (const double direction : {1.0, -1.0}) {
        // The small sine ripple keeps the points near a line without lying on it, so the
        // parameters come from a projection onto a fitted axis.
        std::vector<Point3D> points;
        for (int i = 0; i < 6; ++i) {
            points.emplace_back(direction * i, 0.1 * std::sin(i), 0.0);
        }
        const auto t = core::parameterize_points(points, LINE_PROJECTION);
        EXPECT_DOUBLE_EQ(t.front(), 0.0);
        EXPECT_DOUBLE_EQ(t.back(), 1.0);
    }
    // A full circle is recognised as circular; clockwise or not, the angle grows along the points.
    for (const double sweep : {2.0 * std::numbers::pi * 23 / 24, -2.0 * std::numbers::pi * 23 / 24}) {
        // The 24 points lie 2π / 24 apart, leaving 23 equal gaps and an open one between last and
        // first. Equal steps of 1/23 are only possible if the angle is followed without a jump
        // where it wraps round.
        const auto t = core::parameterize_points(circlePoints(24, sweep), ADAPTIVE_AUTO);
        EXPECT_DOUBLE_EQ(t.front(), 0.0);
        EXPECT_DOUBLE_EQ(t.back(), 1.0);
        for (std::size_t i = 1; i < t.size(); ++i) {
            EXPECT_NEAR(t[i] - t[i - 1], 1.0 / 23.0, 1e-9);
        }
    }
}

// Samples of a known cubic at uniform parameters; fitted on its own knots they give back its net.
TEST(BSplineFittingEngineTest, LeastSquaresRecoversAKnownSpline)
{
    // Seven control points of degree 3 need these 11 knots. The uneven interior knots would not
    // come out of a uniform default, so they are handed to the fit below.
    const std::vector<double> knots{0, 0, 0, 0, 0.2, 0.45, 0.7, 1, 1, 1, 1};
    const std::vector<Point3D> net{{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 3, 0}, {4, 0, 2}, {5, 1, 0}, {6, 0, 0}};
    const BSplineCurve truth(net, knots, 3);
    std::vector<Point3D> samples;
    for (int i = 0; i < 60; ++i) {
        // i / 59 is exactly what uniform parameterisation assigns to 60 points. With any other
        // assignment the samples would no longer belong to the true spline at their parameters,
        // and the net could not be recovered.
        samples.push_back(truth.evaluate(i / 59.0));
    }
    BSplineFittingEngine::FittingOptions options;
    options.degree = 3;
    options.parameterization = UNIFORM;
    options.control_point_count = 7;
    options.knot_vector = knots;
    const auto result = BSplineFittingEngine::fit_points_detailed(samples, options);
    ASSERT_TRUE(result.success) << result.error_message;
    const auto fitted = result.curve->getControlPoints();
    for (std::size_t i = 0; i < net.size(); ++i) {
        EXPECT_LT(fitted[i].distanceTo(net[i]), 1e-8);
    }
    EXPECT_LT(result.max_error, 1e-9);
}

TEST(BSplineFittingEngineTest, SizingAndRefusals)
{
    // The values agree with half the points plus the degree up to 100 points, and a quarter plus
    // the degree above, capped at 50, in whole-number division: 7 / 2 + 3 = 6, 96 / 2 + 3 = 51 is
    // cut to 50, and 101 / 4 + 3 = 28. The count therefore drops between 100 and 101 points.
    EXPECT_EQ(BSplineFittingEngine::control_point_count_for(2, 1), 2);
    EXPECT_EQ(BSplineFittingEngine::control_point_count_for(7, 3), 6);
    EXPECT_EQ(BSplineFittingEngine::control_point_count_for(96, 3), 50);
    EXPECT_EQ(BSplineFittingEngine::control_point_count_for(100, 3), 50);
    EXPECT_EQ(BSplineFittingEngine::control_point_count_for(101, 3), 28);
    EXPECT_EQ(BSplineFittingEngine::control_point_count_for(100000, 3), 50);

    const auto four = BSplineFittingEngine::fit_points_detailed({{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 2, 0}});
    ASSERT_TRUE(four.success);
    EXPECT_EQ(four.degree, 3);
    EXPECT_LT(four.max_error, 1e-10); // square system: the curve interpolates

    // The refusal comes back as a null curve, and the reason is read from the engine afterwards.
    // The indices in it count from zero.
    BSplineFittingEngine duplicate({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0, 0}, {3, 1, 0}});
    EXPECT_EQ(duplicate.create_geometry(), nullptr);
    EXPECT_EQ(duplicate.get_error_message(), "Duplicate consecutive points detected at indices 2 and 3");
}

TEST(BSplineFittingEngineTest, ConstrainedEndsPassThroughTheEndPoints)
{
    const auto points = circlePoints(30, 2.5);
    BSplineFittingEngine::FittingOptions options;
    options.degree = 3;
    // Six control points cannot in general pass through 30 points, so meeting the ends to 1e-12 is
    // the work of the endpoint constraint and not of the plain least-squares fit.
    options.control_point_count = 6;
    options.constrain_endpoints = true;
    const auto result = BSplineFittingEngine::fit_points_detailed(points, options);
    ASSERT_TRUE(result.success);
    EXPECT_LT(result.curve->evaluate(0.0).distanceTo(points.front()), 1e-12);
    EXPECT_LT(result.curve->evaluate(1.0).distanceTo(points.back()), 1e-12);
}

TEST(BSplineInterpolationEngineTest, PassesThroughEveryPoint)
{
    const auto points = circlePoints(25, 4.0);
    for (const auto method : {CHORD_LENGTH, CENTRIPETAL, UNIFORM}) {
        BSplineInterpolationEngine::InterpolationOptions options;
        options.parameterization = method;
        const auto result = BSplineInterpolationEngine::interpolate_points_detailed(points, options);
        ASSERT_TRUE(result.success) << result.error_message;
        for (std::size_t i = 0; i < points.size(); ++i) {
            // The curve must be evaluated at the parameters the engine returns, since they differ
            // from one method to the next.
            EXPECT_LT(result.curve->evaluate(result.parameters[i]).distanceTo(points[i]), 1e-9);
        }
    }
    // An engine built with its default options insists on degree 3 and refuses three points. The
    // static call with degree 0 chooses for itself and takes 2, the highest degree three points
    // allow.
    BSplineInterpolationEngine three({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}});
    EXPECT_EQ(three.create_geometry(), nullptr);
    EXPECT_EQ(three.get_error_message(), "Need at least 4 points for degree 3 interpolation");
    EXPECT_EQ(BSplineInterpolationEngine::interpolate_points({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, 0)->getDegree(), 2);
}

TEST(CurveInterpolationTest, AveragedKnotsAndBezierCase)
{
    // Each interior knot is the mean of three consecutive interior parameters. Here there is a
    // single one: (0.25 + 0.5 + 0.75) / 3 = 0.5.
    EXPECT_EQ(generateAverageKnotVector(3, {0, 0.25, 0.5, 0.75, 1}), (std::vector<double>{0, 0, 0, 0, 0.5, 1, 1, 1, 1}));
    EXPECT_EQ(globalInterpolation(3, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}, {}), nullptr);
    const std::vector<Point3D> four{{0, 0, 0}, {1, 1, 0}, {2, 1, 1}, {3, 0, 0}};
    // With no parameters passed, the function works out its own; the check below finds the points
    // at their chord-length parameters. Four points at degree 3 leave no room for interior knots,
    // so the curve is a single Bézier segment.
    const auto curve = globalInterpolation(3, four, {});
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->getKnotVector(), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
    const auto t = getChordParameterization(four);
    for (std::size_t i = 0; i < four.size(); ++i) {
        EXPECT_LT(curve->evaluate(t[i]).distanceTo(four[i]), 1e-12);
    }
    // The second argument is the number of degrees to add, not the degree to reach: 3 + 2 = 5.
    EXPECT_EQ(elevateCurveDegree(curve, 2)->getDegree(), 5);
}

TEST(ConstrainedBSplineEngineTest, MeetsInterpolationPointsAndApproximatesTheRest)
{
    std::vector<Point3D> through{{0, 0, 0}, {5, 1, 0}, {10, 0, 0}};
    std::vector<Point3D> near;
    for (int i = 1; i < 10; ++i) {
        // The point at x = 5 is already held, so it is left out here. The 3 held and 8
        // approximated points then fill x = 0 to 10 once each, which makes a constraint's index
        // equal to its x.
        if (i != 5) {
            near.emplace_back(i, std::sin(i * 0.3), 0.0);
        }
    }
    ConstrainedBSplineEngine::ConstrainedFittingOptions options;
    const auto result = ConstrainedBSplineEngine::fit_constrained_detailed(through, near, options);
    ASSERT_TRUE(result.success) << result.error_message;
    EXPECT_LT(result.max_interpolation_error, 1e-9);
    // The constraints run in the order along the data (x here): the held points are 0, 5 and 10.
    for (std::size_t i = 0; i < through.size(); ++i) {
        const std::size_t index = 5 * i;
        EXPECT_TRUE(result.constraints_satisfied[index]);
        EXPECT_LT(result.curve->evaluate(result.parameters[index]).distanceTo(through[i]), 1e-9);
    }
    // A positive error shows that the remaining points were approximated and not interpolated as
    // well.
    EXPECT_GT(result.max_approximation_error, 0.0);
}

// Points taken from a known cubic B-spline, at their own parameters, some held and some
// approximated, with a span that no approximation point reaches: the fit holds its points and gives
// the curve back, instead of pulling the free control points anywhere.
TEST(ConstrainedBSplineEngineTest, ReproducesTheCurveItsPointsComeFrom)
{
    const std::vector<double> knots{0, 0, 0, 0, 0.2, 0.4, 0.6, 0.8, 1, 1, 1, 1};
    const BSplineCurve truth({{0, 0, 0}, {1, 2, 0.5}, {2, -1, 1}, {3, 3, -1}, {4, 0, 2}, {5, 1, 0}, {6, -2, 1}, {7, 0, 0}},
                             knots, 3);
    std::vector<ConstrainedBSplineEngine::PointConstraint> constraints;
    for (int i = 0; i <= 40; ++i) {
        const double t = i / 40.0;
        // This drops i = 17 to 23, including i = 20, which would have been held; the held
        // parameters are therefore 0, 0.25, 0.75 and 1. Samples at the knots 0.4 and 0.6 remain.
        // Every basis function extends beyond the empty span, so the samples around it still
        // determine the whole net.
        if (t > 0.42 && t < 0.58) {
            continue; // the span [0.4, 0.6] holds no point inside it
        }
        const bool held = i % 10 == 0;
        constraints.emplace_back(truth.evaluate(t),
                                 held ? ConstrainedBSplineEngine::INTERPOLATION : ConstrainedBSplineEngine::APPROXIMATION,
                                 held ? 1e6 : 1.0);
        constraints.back().parameter = t;
    }
    // Count and knots are those of the true curve, and automatic parameters are off so that the
    // values stored in the constraints are used. All three are needed for the exact curve to be
    // attainable.
    ConstrainedBSplineEngine::ConstrainedFittingOptions options;
    options.control_point_count = 8;
    options.knot_vector = knots;
    options.auto_parameterize = false;
    ConstrainedBSplineEngine engine(constraints, options);
    const auto result = engine.fit_with_detailed_info();
    ASSERT_TRUE(result.success) << result.error_message;
    EXPECT_LT(result.max_interpolation_error, 1e-12);
    // These parameters also cover the span without samples, where a loosely determined control
    // point would show.
    for (int i = 0; i <= 100; ++i) {
        const double t = i / 100.0;
        EXPECT_LT(result.curve->evaluate(t).distanceTo(truth.evaluate(t)), 1e-9) << "t = " << t;
    }

    // With only the held points and more control points than they fix, the points still hold and
    // the rest of the net is the smoothest one: a straight line's points give the line.
    std::vector<Point3D> line;
    // Five held points against nine control points leave four degrees of freedom per coordinate,
    // which the points alone do not settle.
    for (int i = 0; i < 5; ++i) {
        line.emplace_back(i, 2.0 * i, -i);
    }
    ConstrainedBSplineEngine::ConstrainedFittingOptions wide;
    wide.control_point_count = 9;
    const auto straight = ConstrainedBSplineEngine::fit_constrained_detailed(line, {}, wide);
    ASSERT_TRUE(straight.success) << straight.error_message;
    EXPECT_LT(straight.max_interpolation_error, 1e-12);
    for (int i = 0; i <= 20; ++i) {
        const Point3D p = straight.curve->evaluate(i / 20.0);
        // The line is x · (1, 2, −1), so subtracting p.x() times that direction leaves only the
        // distance off it. How fast the curve moves along the line is not checked.
        EXPECT_LT((p.asVector() - p.x() * Eigen::Vector3d(1, 2, -1)).norm(), 1e-9);
    }
}

TEST(ConstrainedBSplineEngineTest, RefusesWhatItCannotFit)
{
    ConstrainedBSplineEngine twoForCubic(ConstrainedBSplineEngine::create_mixed_constraints({{0, 0, 0}, {1, 0, 0}}, {}));
    EXPECT_EQ(twoForCubic.create_geometry(), nullptr);
    EXPECT_EQ(twoForCubic.get_error_message(), "Degree 3 too high for 2 constraints");

    // The repeated point is the first held one and the only approximated one. They are reported as
    // neighbours, 0 and 1, because the constraints are ordered along the data.
    ConstrainedBSplineEngine repeated(
        ConstrainedBSplineEngine::create_mixed_constraints({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 0, 0}}),
        ConstrainedBSplineEngine::ConstrainedFittingOptions{.degree = 2});
    EXPECT_EQ(repeated.create_geometry(), nullptr);
    EXPECT_EQ(repeated.get_error_message(), "Duplicate constraint points detected at indices 0 and 1");

    ConstrainedBSplineEngine::ConstrainedFittingOptions manual;
    // With automatic parameters off, every constraint must bring its own. None is set for the
    // first engine; the second reuses these options with parameters filled in, so it gets past
    // this check and reaches the solver.
    manual.auto_parameterize = false;
    ConstrainedBSplineEngine unassigned(
        ConstrainedBSplineEngine::create_mixed_constraints({}, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 0, 0}}), manual);
    EXPECT_EQ(unassigned.create_geometry(), nullptr);
    EXPECT_EQ(unassigned.get_error_message(), "Parameter assignment required but constraint has invalid parameter");

    // Two interpolation constraints at one parameter make the saddle system singular.
    std::vector<ConstrainedBSplineEngine::PointConstraint> clash{
        {{0, 0, 0}, ConstrainedBSplineEngine::INTERPOLATION, 1.0},
        {{1, 0, 0}, ConstrainedBSplineEngine::INTERPOLATION, 1.0},
        {{2, 1, 0}, ConstrainedBSplineEngine::INTERPOLATION, 1.0},
        {{3, 0, 0}, ConstrainedBSplineEngine::INTERPOLATION, 1.0}};
    // The parameters become 0.5, 0.5, 2/3 and 1. The first two constraints then have identical
    // basis rows but different target points.
    for (std::size_t i = 0; i < clash.size(); ++i) {
        clash[i].parameter = i < 2 ? 0.5 : i / 3.0;
    }
    ConstrainedBSplineEngine singular(clash, manual);
    EXPECT_EQ(singular.create_geometry(), nullptr);
    EXPECT_NE(singular.get_error_message().find("rank deficient"), std::string::npos);
}

// A count below degree + 1 (a negative one among them) is refused with the count named, never
// read as "choose for me"; only 0 asks the engine to choose.
TEST(CurveEngineCountsTest, CountsBelowTheMinimumForTheDegreeAreRefused)
{
    // 400 points are ample for each degree tried, so a refusal can only come from the requested
    // count.
    const std::vector<Point3D> points = circlePoints(400, 2.0);
    for (const int degree : {1, 3, 5}) {
        // The least valid count is degree + 1, so the last entry misses it by exactly one.
        for (const int count : {-5, -1, 1, degree}) {
            ConstrainedBSplineEngine::ConstrainedFittingOptions constrained;
            constrained.degree = degree;
            constrained.control_point_count = count;
            ConstrainedBSplineEngine engine(
                ConstrainedBSplineEngine::create_mixed_constraints({}, points), constrained);
            const auto result = engine.fit_with_detailed_info();
            EXPECT_FALSE(result.success) << "constrained, degree " << degree << ", count " << count;
            EXPECT_EQ(result.curve, nullptr);
            EXPECT_NE(engine.get_error_message().find("Control point count " + std::to_string(count)),
                      std::string::npos)
                << engine.get_error_message();

            BSplineFittingEngine::FittingOptions fitting;
            fitting.degree = degree;
            fitting.control_point_count = count;
            const auto fitted = BSplineFittingEngine::fit_points_detailed(points, fitting);
            EXPECT_FALSE(fitted.success) << "least squares, degree " << degree << ", count " << count;
            EXPECT_NE(fitted.error_message.find("Control point count " + std::to_string(count)), std::string::npos)
                << fitted.error_message;
        }
        // The smallest valid count must be accepted and reported unchanged, which fixes the
        // boundary from the other side: for degree 3, a count of 3 is refused and 4 succeeds.
        ConstrainedBSplineEngine::ConstrainedFittingOptions smallest;
        smallest.degree = degree;
        smallest.control_point_count = degree + 1;
        const auto result = ConstrainedBSplineEngine::fit_constrained_detailed({}, points, smallest);
        ASSERT_TRUE(result.success) << result.error_message;
        EXPECT_EQ(result.control_point_count, degree + 1);
    }
}

TEST(ConstrainedBSplineEngineTest, SmartParametersFollowXForCurveLikeData)
{
    // x runs from 0 to 3, so each parameter is x / 3 whatever y does. The comparison is exact,
    // without a tolerance.
    const auto t = ConstrainedBSplineEngine::compute_smart_parameters({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}});
    EXPECT_EQ(t, (std::vector<double>{0, 1.0 / 3, 2.0 / 3, 1}));
}

} // namespace
