// Curve refit: knot placement by the Part's rules, fits that meet their tolerance measured on the
// source, and the rebuild functions of the flat interface with their records and bad input.

#include "curves/bspline_curve.h"
#include "curves/line_curve.h"
#include "curves/nurbs_curve.h"
#include "fitting/curve_evaluators.h"
#include "interface/registry_fixture.h"
#include "reconstruction/curve_refit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

using orn::foundation::Point3D;
using namespace orn::geometry;

// The direction (1, 2, 3) makes the segment about 3.74 long; what is unit is its parameter range,
// and the expected 0 and 1 end knots below rest on that.
std::shared_ptr<const Curve> unitSegment() { return std::make_shared<LineCurve>(Point3D(0, 0, 0), Point3D(1, 2, 3)); }

// A full NURBS circle of radius 2 (rational: no cubic reproduces it exactly).
std::shared_ptr<const Curve> circle()
{
    // The corner points of the square carry the weight cos 45° = 0.7071, which turns each
    // quadratic span into an exact quarter arc; with another weight the curve would bulge or
    // flatten between the four points it touches.
    const double w = std::sqrt(0.5);
    std::vector<Point3D> points{{2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {-2, 2, 0}, {-2, 0, 0},
                                {-2, -2, 0}, {0, -2, 0}, {2, -2, 0}, {2, 0, 0}};
    std::vector<double> weights{1, w, 1, w, 1, w, 1, w, 1};
    // Nine points of degree 2 need 9 + 2 + 1 = 12 knots. Each quarter takes a parameter length of
    // 0.25, so 0.25 lands on (0, 2, 0) and 0.5 on (-2, 0, 0).
    std::vector<double> knots{0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    return std::make_shared<NurbsCurve>(points, weights, knots, 2);
}

// Largest distance between the fitted B-spline and the source over dense samples.
double measuredDeviation(const CurveRefit& refit, const Curve& source, double start, double end)
{
    // The fit is rebuilt from the refit's net and knots, so the check does not lean on the
    // deviation the refit reports. Both curves are evaluated at the same t, which can give more
    // than the distance to the nearest point of the source but not less.
    const BSplineCurve fit(refit.getControlPoints(), refit.getKnotVector(), refit.getDegree());
    double worst = 0.0;
    for (int i = 0; i <= 2000; ++i) {
        const double t = start + (end - start) * i / 2000.0;
        worst = std::max(worst, fit.evaluate(t).distanceTo(source.evaluate(t)));
    }
    return worst;
}

TEST(CurveRefitTest, StraightSegmentConvergesOnTheFirstPassWithBezierKnots)
{
    ExistingCurveEvaluator evaluator(unitSegment());
    CurveRefit refit(3, {1e-9, 1e-6}, std::make_shared<ConcreteFitCurve>(evaluator), evaluator.getParameterRange(),
                     nullptr);
    // Before the first pass the deviation reads 0, so the figure says nothing about the fit until
    // iterate has run.
    EXPECT_EQ(refit.getMaxDeviation(), 0.0);
    refit.initialize();
    ASSERT_TRUE(refit.iterate(1));
    // Eight knots are 4 control points + degree 3 + 1, the least a clamped cubic can have. A cubic
    // reproduces a line, so no interior knot is needed.
    EXPECT_EQ(refit.getKnotVector(), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(refit.getControlPoints().size(), 4u);
    EXPECT_LT(refit.getMaxDeviation(), 1e-12);
}

TEST(CurveRefitTest, ControlPointModeSpreadsTheKnotsEvenly)
{
    ExistingCurveEvaluator evaluator(unitSegment());
    // Here the second argument is the wanted number of control points, and the tolerances move to
    // the end, where they decide what iterate returns and not how large the net becomes.
    CurveRefit refit(3, 10, std::make_shared<ConcreteFitCurve>(evaluator), evaluator.getParameterRange(), {1e-6, 1e-4});
    refit.initialize();
    EXPECT_TRUE(refit.iterate(1)); // a line is reproduced whatever the knots
    const auto knots = refit.getKnotVector();
    ASSERT_EQ(knots.size(), 14u);
    // Of the 10 + 3 + 1 = 14 knots, four are clamped at each end and six lie inside, cutting the
    // range into seven equal spans: knots[4] is 1/7 and knots[9] is 6/7.
    for (int i = 1; i <= 6; ++i)
        EXPECT_NEAR(knots[static_cast<std::size_t>(3 + i)], i / 7.0, 1e-15);
    EXPECT_EQ(refit.getControlPoints().size(), 10u);
}

TEST(CurveRefitTest, ControlPointModeReportsAMissedToleranceButKeepsTheFit)
{
    ExistingCurveEvaluator evaluator(circle());
    // Five control points leave a cubic a single interior knot, far too few to follow a whole
    // circle to 1e-9, so the miss is certain.
    CurveRefit refit(3, 5, std::make_shared<ConcreteFitCurve>(evaluator), evaluator.getParameterRange(), {1e-9, 1e-4});
    refit.initialize();
    EXPECT_FALSE(refit.iterate(1));
    // The circle's double knots only parameterise a smooth shape: the asked count is kept.
    EXPECT_EQ(refit.getControlPoints().size(), 5u);
    // The refit's own figure comes from its own samples, so it is compared with the dense
    // measurement loosely, to 0.05 on a circle of radius 2.
    EXPECT_NEAR(refit.getMaxDeviation(), measuredDeviation(refit, *circle(), 0, 1), 0.05);
}

// Interior knots of a cubic source of multiplicity 3 and 2 break its tangent and its curvature
// and stay, with their multiplicity; a simple knot does not break the shape.
TEST(CurveRefitTest, BreaksOfTheSourceKeepTheirMultiplicity)
{
    std::vector<Point3D> points;
    for (int i = 0; i < 10; ++i)
        points.emplace_back(i, std::sin(i), 0.1 * i * i);
    // A cubic keeps 3 minus the multiplicity in continuous derivatives: none at 0.2, so the
    // tangent may jump, one at 0.5, so the curvature may jump, and two at 0.8. The count fits too:
    // 10 points + 3 + 1 = 14 knots.
    const std::vector<double> knots{0, 0, 0, 0, 0.2, 0.2, 0.2, 0.5, 0.5, 0.8, 1, 1, 1, 1};
    const auto source = std::make_shared<BSplineCurve>(points, knots, 3);
    ExistingCurveEvaluator evaluator(source);
    CurveRefit refit(3, {1e-6, 1e-3}, std::make_shared<ConcreteFitCurve>(evaluator), {0.0, 1.0}, nullptr);
    refit.initialize();
    ASSERT_TRUE(refit.iterate(200));
    const auto rebuilt = refit.getKnotVector();
    // std::count compares doubles exactly, so a break must come through with the very value of the
    // source's knot; one recomputed with a rounding error would count as missing.
    EXPECT_EQ(std::count(rebuilt.begin(), rebuilt.end(), 0.2), 3);
    EXPECT_EQ(std::count(rebuilt.begin(), rebuilt.end(), 0.5), 2);
    EXPECT_LT(measuredDeviation(refit, *source, 0, 1), 1e-6);
}

// One row of the tolerance test. The tolerance is a distance in model units; the angular tolerance
// is the same 1e-3 for each row and is set in the test body.
struct ToleranceCase {
    int degree;
    double tolerance;
};

class CurveRefitToleranceTest : public ::testing::TestWithParam<ToleranceCase> {};

TEST_P(CurveRefitToleranceTest, MeetsTheToleranceOnDenseSamplesOfTheSource)
{
    const auto [degree, tolerance] = GetParam();
    ExistingCurveEvaluator evaluator(circle());
    CurveRefit refit(degree, {tolerance, 1e-3}, std::make_shared<ConcreteFitCurve>(evaluator), {0.0, 1.0}, nullptr);
    refit.initialize();
    ASSERT_TRUE(refit.iterate(200));
    EXPECT_LE(refit.getMaxDeviation(), tolerance);
    // Between the samples the fit may stray a little further; it stays of the same order.
    EXPECT_LT(measuredDeviation(refit, *circle(), 0, 1), 3 * tolerance);
}

// The tolerances tighten with the degree because the error of a spline fit shrinks about as the
// span length to the power degree + 1. Leaving constants aside, 1e-6 asks for spans near 0.01 from
// a quadratic but near 0.1 from a quintic.
INSTANTIATE_TEST_SUITE_P(Degrees, CurveRefitToleranceTest,
                         ::testing::Values(ToleranceCase{3, 1e-4}, ToleranceCase{5, 1e-6}, ToleranceCase{2, 1e-3}));

TEST(CurveRefitTest, RunsOutOfPassesAndSaysSo)
{
    ExistingCurveEvaluator evaluator(circle());
    // The last argument is the degree, not a number of passes. A chord over an angle a of this
    // circle sags about 2a²/8, so 1e-14 needs a near 2e-7, some 31 million chords, and the call
    // gives up with -2.
    EXPECT_EQ(rebuildCurve(evaluator, {0.0, 1.0}, {1e-14, 1e-4}, 1), -2);
    CurveRefit refit(3, {1e-9, 1e-4}, std::make_shared<ConcreteFitCurve>(evaluator), {0.0, 1.0}, nullptr);
    refit.initialize();
    EXPECT_FALSE(refit.iterate(1));
    // The circle has no breaks: one Bézier span, and the last permitted pass adds no knot.
    EXPECT_EQ(refit.getKnotVector().size(), 8u);
    EXPECT_GT(refit.getMaxDeviation(), 1e-9);
}

TEST(CurveRefitTest, RebuildCurveCountsTheControlPoints)
{
    ExistingCurveEvaluator evaluator(unitSegment());
    // Success is returned as 1000 plus the number of control points, here 1000 + 4 for one cubic
    // span, which keeps it apart from the negative error codes.
    EXPECT_EQ(rebuildCurve(evaluator, {0.0, 1.0}, {1e-9, 1e-6}, 3), 1004);
    EXPECT_EQ(rebuildExistingCurve(nullptr, {1e-6, 1e-4}, 3), -1);
}

// Returns -1 when the call fails, a value no expected count can equal, so a failed read shows up
// as a mismatch. The buffer holds 1000 points of three coordinates, matching the capacity passed
// in.
int controlCount(int handle)
{
    std::vector<double> buffer(3 * 1000);
    int count = 0;
    return get_curve_control_points_ex(handle, buffer.data(), &count, 1000) == 0 ? count : -1;
}

class CurveRebuildApiTest : public tolvane_test::RegistryTest {
protected:
    // circle() hands out a pointer to const while the registry takes a mutable curve, hence the
    // cast. Each call builds a new circle, so stored curves do not share an object.
    int storeCircle() { return orn_internal::storeCurve(std::const_pointer_cast<Curve>(circle())); }
};

TEST_F(CurveRebuildApiTest, RebuildsToTheAskedCountAndKeepsTheMeasuredDeviation)
{
    const int source = storeCircle();
    const int rebuilt = rebuild_curve(source, 3, 24);
    ASSERT_GT(rebuilt, 0) << tolvane_test::lastError();
    EXPECT_EQ(controlCount(rebuilt), 24);
    double deviation = -1;
    int controls = 0;
    int knots = 0;
    ASSERT_EQ(get_curve_rebuild_info(rebuilt, &deviation, &controls, &knots), 0);
    EXPECT_EQ(controls, 24);
    // 24 control points + degree 3 + 1 = 28 knots.
    EXPECT_EQ(knots, 28);
    // A polynomial cubic cannot trace a circle exactly, so a deviation of 0 would mean that
    // nothing had been measured.
    EXPECT_GT(deviation, 0.0);
    EXPECT_LT(deviation, 1e-2);
    // The source was stored directly and not rebuilt, so it has no record and the query fails even
    // with no outputs asked for.
    EXPECT_EQ(get_curve_rebuild_info(source, nullptr, nullptr, nullptr), -1);
}

TEST_F(CurveRebuildApiTest, ToleranceModeMeetsTheToleranceOrStoresNothing)
{
    const int source = storeCircle();
    const int rebuilt = rebuild_existing_curve(source, 1e-5, 1e-3, 3, 1);
    ASSERT_GT(rebuilt, 0) << tolvane_test::lastError();
    double deviation = 1;
    ASSERT_EQ(get_curve_rebuild_info(rebuilt, &deviation, nullptr, nullptr), 0);
    EXPECT_LE(deviation, 1e-5);

    const int before = get_curve_count();
    // Near 2 neighbouring doubles lie 4.4e-16 apart, so 1e-15 is hardly more than two steps of
    // rounding and no polyline of practical size reaches it. The refusal must leave the curve
    // count as it was.
    EXPECT_EQ(rebuild_existing_curve(source, 1e-15, 1e-3, 1, 0), -2);
    EXPECT_NE(tolvane_test::lastError().find("largest deviation"), std::string::npos);
    EXPECT_EQ(get_curve_count(), before);
}

// A single cubic written with 200 control points by knot insertion: the rebuild to a tolerance
// finds the one span again, and to an asked count it gives that count at any degree, its knots
// simple (no breaks where the source had none).
TEST_F(CurveRebuildApiTest, ASmoothCurveIsReduced)
{
    namespace spline = orn::foundation::spline;
    const BSplineCurve bezier({{0, 0, 0}, {1, 2, 0}, {2, -1, 1}, {3, 1, 0}}, {0, 0, 0, 0, 1, 1, 1, 1}, 3);
    std::vector<double> inserted;
    // Each inserted knot adds one control point and leaves the shape alone: 4 + 196 = 200 points,
    // with 8 + 196 = 204 knots.
    for (int i = 1; i < 197; ++i)
        inserted.push_back(i / 197.0);
    const spline::HCurve refined = spline::refineKnots(bezier.toHomogeneous(), inserted);
    std::vector<Point3D> points;
    std::vector<double> weights;
    // The Bézier curve is not rational, so its weights are 1 and stay 1 under insertion; they can
    // be dropped when the B-spline is built from the points.
    spline::fromHomogeneous(refined.points, points, weights);
    ASSERT_EQ(points.size(), 200u);
    const int handle = orn_internal::storeCurve(std::make_shared<BSplineCurve>(points, refined.knots, 3));

    for (const double tolerance : {1e-2, 1e-6, 1e-10}) {
        const int toTolerance = rebuild_existing_curve(handle, tolerance, 1e-3, 3, 0);
        ASSERT_GT(toTolerance, 0) << tolvane_test::lastError();
        EXPECT_EQ(controlCount(toTolerance), 4) << "tolerance " << tolerance;
        double recorded = 1.0;
        ASSERT_EQ(get_curve_rebuild_info(toTolerance, &recorded, nullptr, nullptr), 0);
        // The bound stays at rounding level even for the tolerance 1e-2, because the least cubic
        // net already reproduces the source.
        EXPECT_LT(recorded, 1e-12);
    }

    for (const int degree : {2, 3, 5}) {
        const int rebuilt = rebuild_curve(handle, degree, 10);
        ASSERT_GT(rebuilt, 0) << tolvane_test::lastError();
        EXPECT_EQ(controlCount(rebuilt), 10) << "degree " << degree;
        const auto knots = orn_internal::getCurveAs<BSplineCurve>(rebuilt)->getKnotVector();
        // The loop begins at the first interior knot and ends by comparing the last one with the
        // clamped end. For degree 3 there are 14 knots, so k runs from 4 to 9 and the last
        // comparison is knots[9] < knots[10].
        for (std::size_t k = static_cast<std::size_t>(degree) + 1; k + 1 < knots.size() - degree; ++k)
            EXPECT_LT(knots[k], knots[k + 1]) << "degree " << degree << ": an interior knot repeats";
    }
}

// A polyline rebuild of a circle: the recorded deviation is the one measured densely, and the G1
// tolerance bounds the turn at every vertex (each side within the tolerance of the tangent).
TEST_F(CurveRebuildApiTest, DegreeOneRebuildHonoursBothTolerances)
{
    const int source = storeCircle();
    // The angle is the stricter limit here. A chord over an angle a sags about 2a²/8, so 0.01
    // would allow a = 0.2, but it leans a/2 from the tangent at its ends, so 0.05 allows only a =
    // 0.1.
    const double g1 = 0.05;
    const int rebuilt = rebuild_existing_curve(source, 0.01, g1, 1, 0);
    ASSERT_GT(rebuilt, 0) << tolvane_test::lastError();
    double recorded = 0.0;
    ASSERT_EQ(get_curve_rebuild_info(rebuilt, &recorded, nullptr, nullptr), 0);
    const auto* polyline = orn_internal::getCurveAs<BSplineCurve>(rebuilt);
    const auto rebuiltCircle = circle();
    double measured = 0.0;
    for (int i = 0; i <= 20000; ++i) {
        const double t = i / 20000.0;
        measured = std::max(measured, polyline->evaluate(t).distanceTo(rebuiltCircle->evaluate(t)));
    }
    EXPECT_LE(measured, 0.01 * 1.05);
    // The recorded figure may fall a little short of the dense one, but not by more than a tenth,
    // or callers would be told of a better fit than they have.
    EXPECT_GE(recorded, 0.9 * measured);
    const auto vertices = polyline->getControlPoints();
    for (std::size_t i = 1; i + 1 < vertices.size(); ++i) {
        const Eigen::Vector3d in = vertices[i].asVector() - vertices[i - 1].asVector();
        const Eigen::Vector3d out = vertices[i + 1].asVector() - vertices[i].asVector();
        // atan2 of the cross and dot products stays accurate for the tiny turns expected here,
        // where an arc cosine would lose digits.
        EXPECT_LE(std::atan2(in.cross(out).norm(), in.dot(out)), 2 * g1 * 1.05) << "vertex " << i;
    }
}

TEST_F(CurveRebuildApiTest, MakeBCurveRebuildsOnlyTheAskedPiece)
{
    const int source = storeCircle();
    const int piece = api_make_bcurve(source, 0.0, 0.25, 1e-6, 1e-4, 3);
    ASSERT_GT(piece, 0) << tolvane_test::lastError();
    // The outputs start away from the expected (0, 2), so a call that reports success without
    // writing them fails the checks.
    double x = 1;
    double y = 0;
    double z = 0;
    // The piece keeps the source's parameter and is not stretched to 0..1: its end is still at
    // 0.25, the quarter point (0, 2) of the circle.
    ASSERT_EQ(evaluate_curve_position(piece, 0.25, &x, &y, &z), 0);
    EXPECT_NEAR(x, 0.0, 1e-6);
    EXPECT_NEAR(y, 2.0, 1e-6);
    EXPECT_EQ(rebuild_curve_with_domain(source, 0.0, 1.0, 1e-14, 1e-4, 1, 0), -2);
    // This call returns 1000 plus the control point count, not a handle, which is why repeating it
    // below can give the same number.
    const int trial = rebuild_curve_with_domain(source, 0.0, 0.5, 1e-4, 1e-4, 3, 0);
    EXPECT_GT(trial, 1000);
    // The flag is carried only.
    for (const int flag : {1, -7})
        EXPECT_EQ(rebuild_curve_with_domain(source, 0.0, 0.5, 1e-4, 1e-4, 3, flag), trial) << flag;
}

TEST_F(CurveRebuildApiTest, ARecordGoesWithItsCurve)
{
    const int rebuilt = rebuild_curve(storeCircle(), 3, 12);
    ASSERT_GT(rebuilt, 0);
    ASSERT_EQ(delete_curve(rebuilt), 0);
    EXPECT_EQ(get_curve_rebuild_info(rebuilt, nullptr, nullptr, nullptr), -1);
    clear_all_curves();
    // The rebuilt curve was the second one stored, so two circles are stored again to let the
    // second land on the same number if numbering restarts. An old record must not show through on
    // it.
    storeCircle();
    const int reused = storeCircle();
    EXPECT_EQ(get_curve_rebuild_info(reused, nullptr, nullptr, nullptr), -1);
}

TEST_F(CurveRebuildApiTest, DiscontinuitiesAreKeptOncePerValueAndKind)
{
    const int source = storeCircle();
    EXPECT_EQ(add_curve_discontinuity(source, 0.5, 1), 0);
    EXPECT_EQ(add_curve_discontinuity(source, 0.5, 1), 0);
    EXPECT_EQ(add_curve_discontinuity(source, 0.5, 5), 0);
    int controls = -1;
    // A noted discontinuity is enough to give the source a record, so the query now succeeds where
    // it fails for an untouched curve; with no rebuild behind it the control count is 0.
    ASSERT_EQ(get_curve_rebuild_info(source, nullptr, &controls, nullptr), 0);
    EXPECT_EQ(controls, 0);
    EXPECT_EQ(clear_curve_discontinuities(source), 0);
    EXPECT_EQ(add_curve_discontinuity(4242, 0.5, 1), -1);
    EXPECT_EQ(clear_curve_discontinuities(4242), -1);
}

TEST_F(CurveRebuildApiTest, TestCurvesByShape)
{
    for (int shape = 0; shape < 3; ++shape) {
        const int handle = test_curve_rebuild(shape, 0.01);
        ASSERT_GT(handle, 0);
        EXPECT_EQ(controlCount(handle), 8);
    }
    EXPECT_EQ(test_curve_rebuild(3, 0.01), -1);
}

TEST_F(CurveRebuildApiTest, BadInputIsRefusedAndStoresNothing)
{
    const int source = storeCircle();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Taken after the source is stored and before the table is built, since the calls under test
    // run while the table's entries are initialised.
    const int before = get_curve_count();
    struct Case {
        const char* name;
        int code;
        int result;
    };
    const Case cases[] = {
        {"unknown handle", -1, rebuild_curve(999, 3, 10)},
        {"degree 0", -1, rebuild_curve(source, 0, 10)},
        {"degree 32", -1, rebuild_existing_curve(source, 1e-4, 1e-4, 32, 0)},
        {"too few control points", -1, rebuild_curve(source, 3, 3)},
        {"zero tolerance", -1, rebuild_existing_curve(source, 0.0, 1e-4, 3, 0)},
        {"NaN tolerance", -1, rebuild_existing_curve_with_control_points(source, 10, nan, 1e-4, 3)},
        {"reversed domain", -1, api_make_bcurve(source, 0.5, 0.25, 1e-4, 1e-4, 3)},
        {"domain outside", -1, rebuild_curve_with_domain(source, -1.0, 0.5, 1e-4, 1e-4, 3, 0)},
        {"bad shape tolerance", -1, test_curve_rebuild(0, nan)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, c.code) << c.name;
    }
    // This sees just the message left after the last calls; the loop above checks the codes case
    // by case.
    EXPECT_FALSE(tolvane_test::lastError().empty());
    EXPECT_EQ(get_curve_count(), before);
}

} // namespace
