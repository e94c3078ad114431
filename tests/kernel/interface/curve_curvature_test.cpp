// Curvature of stored curves against closed forms: circles, parabolas, S-curves, lines, arcs on
// their own domains, and the sign convention of planar curves.
#include "registry_fixture.h"

#include <Eigen/Geometry>

#include <cmath>
#include <numbers>
#include <vector>

using tolvane_test::lastError;

namespace {

constexpr double kPi = std::numbers::pi;

// curvature carries a sign for planar curves: negative when the curve turns counter-clockwise
// about +z, positive when it turns clockwise. In these tests the normal of a bending curve points
// away from the centre of curvature.
struct CurvatureSample {
    Eigen::Vector3d position;
    Eigen::Vector3d tangent;
    Eigen::Vector3d normal;
    double curvature = 0.0;
};

// The check is an EXPECT because ASSERT can't be used in a function that returns a value. A failed
// call is reported with its parameter and the last error, and the test carries on with the sample
// it got.
CurvatureSample sampleAt(int handle, double t)
{
    CurvatureSample s;
    EXPECT_EQ(evaluate_curve_curvature(handle, t, s.position.data(), s.tangent.data(), s.normal.data(), &s.curvature),
              1)
        << "t=" << t << ": " << lastError();
    return s;
}

std::pair<double, double> rangeOf(int handle)
{
    double start = 0.0;
    double end = 0.0;
    EXPECT_EQ(get_curve_parameter_range(handle, &start, &end), 1);
    return {start, end};
}

// A full circle of radius r about the origin in the xy-plane as an exact rational quadratic,
// counter-clockwise about +z.
int rationalCircle(double r)
{
    // sqrt(0.5) is the cosine of 45 degrees, the middle weight that makes a rational quadratic
    // trace an exact quarter circle. Halfway through the first quarter, x = (r + 2wr) / (2 + 2w) =
    // 0.7071 r, and y is the same.
    const double w = std::sqrt(0.5);
    // Points alternate between the circle and the corners of its bounding square. The last repeats
    // the first, which closes the curve.
    const double points[] = {r, 0, 0, r, r, 0, 0, r, 0, -r, r, 0, -r, 0, 0, -r, -r, 0, 0, -r, 0, r, -r, 0, r, 0, 0};
    const double weights[] = {1, w, 1, w, 1, w, 1, w, 1};
    // Nine points of degree 2 need 9 + 2 + 1 = 12 knots. Each doubled interior knot ends one
    // quarter and starts the next, so every quarter is a Bezier arc of its own.
    const double knots[] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    return create_curve_nurbs(points, 9, weights, knots, 12, 2);
}

class CurveCurvature : public tolvane_test::RegistryTest {};

} // namespace

TEST_F(CurveCurvature, RationalCircleHasConstantCurvatureWithOutwardNormal)
{
    for (const double r : {0.5, 2.0, 40.0}) {
        SCOPED_TRACE(r);
        const int circle = rationalCircle(r);
        ASSERT_GT(circle, 0);
        const auto [start, end] = rangeOf(circle);
        // Steps of 1/40 also land on the joints at 0.25, 0.5 and 0.75, where two quarters meet and
        // the curvature must not jump.
        for (int i = 0; i <= 40; ++i) {
            const auto s = sampleAt(circle, start + (end - start) * i / 40.0);
            // Counter-clockwise about +z: negative.
            EXPECT_NEAR(s.curvature, -1.0 / r, 1e-9);
            // The tolerance grows with the radius because the rounding of the coordinates does:
            // 4e-8 at r = 40.
            EXPECT_NEAR(s.position.norm(), r, 1e-9 * r);
            // The circle is centred on the origin, so position / r is the outward unit normal.
            EXPECT_NEAR((s.normal - s.position / r).norm(), 0.0, 1e-9);
            EXPECT_NEAR(s.tangent.norm(), 1.0, 1e-12);
            EXPECT_NEAR(s.tangent.dot(s.normal), 0.0, 1e-12);
        }
    }
}

TEST_F(CurveCurvature, ClockwiseTurnIsPositiveAndAnalyticCircleAgrees)
{
    // The analytic circle about -z runs clockwise seen from +z.
    const int clockwise = create_curve_circle(1, 2, 0, 3, 0, 0, -1);
    // Same centre and radius with the axis flipped, so only the direction of travel can account
    // for the change of sign.
    const int counter = create_curve_circle(1, 2, 0, 3, 0, 0, 1);
    ASSERT_GT(clockwise, 0);
    ASSERT_GT(counter, 0);
    for (const double t : {0.0, 0.3, 1.0}) {
        EXPECT_NEAR(sampleAt(clockwise, t).curvature, 1.0 / 3.0, 1e-9);
        EXPECT_NEAR(sampleAt(counter, t).curvature, -1.0 / 3.0, 1e-9);
        // The normal still points outward on the clockwise circle, so the turn shows in the sign
        // of the curvature and not in a flipped normal.
        const auto s = sampleAt(clockwise, t);
        EXPECT_NEAR((s.normal - (s.position - Eigen::Vector3d(1, 2, 0)) / 3.0).norm(), 0.0, 1e-9);
    }
}

TEST_F(CurveCurvature, BezierParabolaMatchesClosedForm)
{
    // B(t) = (2t, 2t^2 - 2t ... ) from control points (0,0), (1,-1), (2,0): x = 2t, y = 2t^2 - 2t.
    const double points[] = {0, 0, 0, 1, -1, 0, 2, 0, 0};
    const int parabola = create_curve_bezier(points, 3);
    ASSERT_GT(parabola, 0);
    double best = 0.0;
    double bestAt = -1.0;
    // 51 samples include t = 25/50, the vertex, exactly.
    for (int i = 0; i <= 50; ++i) {
        const double t = i / 50.0;
        // x' = 2, y' = 4t - 2, x'' = 0, y'' = 4: kappa = 8 / (4 + (4t - 2)^2)^1.5, turning left.
        const double slope = 4.0 * t - 2.0;
        // At t = 0 the slope is -2, giving 8 / 8^1.5 = 0.354; at t = 0.5 it is 0, giving 8 / 4^1.5
        // = 1, the largest value.
        const double expected = 8.0 / std::pow(4.0 + slope * slope, 1.5);
        const auto s = sampleAt(parabola, t);
        EXPECT_NEAR(s.curvature, -expected, 1e-12) << t;
        // The parabola opens upward: the normal points down, away from the centre.
        EXPECT_LT(s.normal.y(), 0.0);
        // The neighbours of the vertex, at t = 0.48 and 0.52, reach only about 0.998, so rounding
        // can't move the maximum to another sample.
        if (std::abs(s.curvature) > best) {
            best = std::abs(s.curvature);
            bestAt = t;
        }
    }
    EXPECT_DOUBLE_EQ(bestAt, 0.5);
    EXPECT_NEAR(best, 1.0, 1e-12);
}

TEST_F(CurveCurvature, CubicSCurveChangesSignOnceAtClosedFormParameter)
{
    // x = 3t, y = 3 * (t - 2t^2 + 4/3 t^3) ... from control points (0,0), (1,1), (2,-1), (3,0):
    // y''(t) = 6 * ((1 - t) * (P2 - 2P1 + P0) + t * (P3 - 2P2 + P1)) vanishes at t = 0.5, x'' = 0.
    const double points[] = {0, 0, 0, 1, 1, 0, 2, -1, 0, 3, 0, 0};
    // With these points y'' = 36t - 18: the curve first turns clockwise, with positive curvature,
    // and then counter-clockwise.
    const int curve = create_curve_bezier(points, 4);
    ASSERT_GT(curve, 0);
    int changes = 0;
    double previous = sampleAt(curve, 0.0).curvature;
    double changeAt = -1.0;
    constexpr int kSamples = 101;
    for (int i = 1; i < kSamples; ++i) {
        const double t = double(i) / (kSamples - 1);
        const double current = sampleAt(curve, t).curvature;
        // A sample of exactly zero has no sign and is passed over. The sample at t = 0.5 is such a
        // zero, so the change is counted at the next one, t = 0.51.
        if (previous != 0.0 && current != 0.0 && (previous > 0.0) != (current > 0.0)) {
            ++changes;
            changeAt = t;
        }
        // previous keeps the last non-zero value. Storing the zero would hide the change, since
        // neither of the pairs around it would then count.
        if (current != 0.0)
            previous = current;
    }
    EXPECT_EQ(changes, 1);
    // One sample step is allowed because the change is noticed only at the first sample past the
    // zero.
    EXPECT_NEAR(changeAt, 0.5, 1.0 / (kSamples - 1) + 1e-12);
    EXPECT_EQ(sampleAt(curve, 0.5).curvature, 0.0);
}

TEST_F(CurveCurvature, StraightCurvesHaveZeroCurvatureAndAUnitNormal)
{
    // The points lie on x = y = z at uneven gaps, so the speed varies and the second derivative is
    // not zero, merely parallel to the tangent. The curvature must still be exactly zero.
    const double collinear[] = {0, 0, 0, 1, 1, 1, 3, 3, 3, 4, 4, 4, 7, 7, 7};
    const int cases[] = {create_curve_bspline_clamped(collinear, 5, 3), create_curve_line(1, 0, 0, 4, 2, -1)};
    for (const int handle : cases) {
        ASSERT_GT(handle, 0);
        const auto [start, end] = rangeOf(handle);
        for (int i = 0; i <= 10; ++i) {
            const auto s = sampleAt(handle, start + (end - start) * i / 10.0);
            EXPECT_EQ(s.curvature, 0.0);
            // A straight curve doesn't single out a normal, so the test asks just for a unit
            // vector perpendicular to the tangent.
            EXPECT_NEAR(s.normal.norm(), 1.0, 1e-12);
            EXPECT_NEAR(s.normal.dot(s.tangent), 0.0, 1e-12);
        }
    }
}

TEST_F(CurveCurvature, ArcOnItsOwnAngleDomain)
{
    // A circular arc from 30 to 120 degrees, parameterised by its angle.
    const int arc = create_curve_ellipse(0, 0, 0, 2, 2, 1, 0, 0, kPi / 6, 2 * kPi / 3);
    ASSERT_GT(arc, 0);
    const auto [start, end] = rangeOf(arc);
    EXPECT_NEAR(start, kPi / 6, 1e-15);
    EXPECT_NEAR(end, 2 * kPi / 3, 1e-15);
    // The parameter is the angle itself, not a fraction of the arc: at start, 30 degrees, the
    // point is (1.732, 1, 0).
    for (const double t : {start, (start + end) / 2, end}) {
        const auto s = sampleAt(arc, t);
        EXPECT_NEAR(s.curvature, -0.5, 1e-9);
        EXPECT_NEAR((s.position - 2.0 * Eigen::Vector3d(std::cos(t), std::sin(t), 0)).norm(), 0.0, 1e-9);
    }
}

TEST_F(CurveCurvature, PlanarCurveInAVerticalPlaneIsSignedAndSpaceCurveIsNot)
{
    // Circle about +y in the xz-plane: signed, with one sign along the whole curve.
    const int vertical = create_curve_circle(0, 0, 0, 2, 0, 1, 0);
    // A helix-like cubic leaves every plane: unsigned.
    const double twisted[] = {0, 0, 0, 1, 0, 1, 1, 1, 0, 0, 1, 1};
    // The three control points after the origin have determinant 2 as vectors, so no plane holds
    // all four.
    const int space = create_curve_bezier(twisted, 4);
    ASSERT_GT(vertical, 0);
    ASSERT_GT(space, 0);
    // Which sign a vertical plane gets is left open. The first sample sets it, and the others must
    // agree with it.
    const double sign = std::copysign(1.0, sampleAt(vertical, 0.0).curvature);
    for (int i = 0; i <= 10; ++i) {
        EXPECT_NEAR(sampleAt(vertical, i / 10.0).curvature, sign * 0.5, 1e-9);
        // Without a common plane there is no side to turn to, so the value is a plain magnitude
        // and must stay above zero.
        EXPECT_GT(sampleAt(space, i / 10.0).curvature, 0.0);
    }
}

TEST_F(CurveCurvature, CurvatureMatchesFiniteDifferenceOfTheTangentTurn)
{
    const double points[] = {0, 0, 0, 1, 2, 0, 2, -1, 1, 3, 1, 0, 4, 0, 2, 5, 1, 1};
    const double knots[] = {0, 0, 0, 0, 0.5, 1.5, 2, 2, 2, 2};
    const int curve = create_curve_bspline(points, 6, knots, 10, 3);
    ASSERT_GT(curve, 0);
    // The parameters keep clear of the interior knots 0.5 and 1.5, so both t - h and t + h fall in
    // the same polynomial span.
    for (const double t : {0.2, 0.7, 1.1, 1.8}) {
        // |dT/ds| from central differences of the unit tangent and of the position.
        constexpr double h = 1e-5;
        const auto before = sampleAt(curve, t - h);
        const auto after = sampleAt(curve, t + h);
        // The chord stands in for the arc length, which it matches closely over so short a step. A
        // ratio of norms has no sign, hence the absolute value in the comparison.
        const double turn = (after.tangent - before.tangent).norm() / (after.position - before.position).norm();
        EXPECT_NEAR(std::abs(sampleAt(curve, t).curvature), turn, 1e-5) << t;
    }
}

TEST_F(CurveCurvature, BadInputReturnsZeroWithTheLastError)
{
    // The first two control points coincide, so the first derivative at t = 0, three times their
    // difference, vanishes and there is no tangent to measure against.
    const double doubled[] = {0, 0, 0, 0, 0, 0, 1, 1, 0, 2, 0, 0};
    const int cusp = create_curve_bezier(doubled, 4);
    const int line = create_curve_line(0, 0, 0, 1, 0, 0);
    const int point = create_point(1, 2, 3);
    const int surface = create_surface_sphere(0, 0, 0, 1);
    ASSERT_GT(cusp, 0);
    // The outputs start at 7, a value none of these calls should write, so a failing call that
    // touches them shows up.
    double p[3] = {7, 7, 7};
    double t[3] = {7, 7, 7};
    double n[3] = {7, 7, 7};
    double k = 7;
    // Each row pairs one bad input with a fragment of the message it must leave. NaN has its own
    // row because it compares false with both ends of a range, so a plain test for being below or
    // above would not catch it.
    const struct {
        const char* name;
        int handle;
        double parameter;
        const char* error;
    } cases[] = {
        {"vanishing first derivative", cusp, 0.0, "Degenerate curve point"},
        {"point handle", point, 0.0, "not found"},
        {"surface handle", surface, 0.0, "not found"},
        {"unknown handle", 29999, 0.0, "not found"},
        {"parameter outside", line, 1.5, "outside"},
        {"parameter not a number", line, std::nan(""), "outside"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set_last_error_message("");
        EXPECT_EQ(evaluate_curve_curvature(c.handle, c.parameter, p, t, n, &k), 0);
        EXPECT_NE(lastError().find(c.error), std::string::npos) << lastError();
        EXPECT_EQ(k, 7.0);
        EXPECT_EQ(p[0], 7.0);
    }
    EXPECT_EQ(evaluate_curve_curvature(line, 0.5, nullptr, t, n, &k), 0);
    // 3 and 4 differ from any value a failed call might plausibly leave, such as zero, so the two
    // checks at the end show that neither refused call wrote its output.
    double start = 3;
    double end = 4;
    EXPECT_EQ(get_curve_parameter_range(point, &start, &end), 0);
    EXPECT_EQ(get_curve_parameter_range(line, nullptr, &end), 0);
    EXPECT_EQ(start, 3.0);
    EXPECT_EQ(end, 4.0);
}
