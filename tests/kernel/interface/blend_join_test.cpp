/*
 * Checks the curves that bridge a gap, from the end of a first curve to the start of a second,
 * along with the plain connector and the point registry. Simple inputs have their control points
 * compared with values worked out by hand. The curvature test instead derives tangent and
 * curvature from the blend's control points and compares them with the arcs' own geometry. Handles
 * are positive and refusals negative, and the reason for a refusal is read through lastError.
 */
#include "curve_test_support.h"
#include "registry_fixture.h"

using tolvane_test::controlPoints;
using tolvane_test::curvePoint;
using tolvane_test::lastError;

namespace {

class BlendAndJoin : public tolvane_test::RegistryTest {};

// The size is asserted before the loop because a blend of another degree would otherwise be
// indexed past its end. ASSERT leaves this helper but not the calling test, which goes on to its
// next check.
void expectControlPoints(int handle, const std::vector<Eigen::Vector3d>& expected)
{
    const auto actual = controlPoints(handle);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_LT((actual[i] - expected[i]).norm(), 1e-12) << "control point " << i;
}

} // namespace

TEST_F(BlendAndJoin, G0BlendPutsItsMiddlePointOnTheChord)
{
    const int a = create_curve_line(-1, 0, 0, 0, 0, 0);
    const int b = create_curve_line(2, 2, 0, 3, 2, 0);
    // The chord runs from (0,0,0) to (2,2,0). A third argument of 1 puts the middle point halfway,
    // and 0 collapses it onto the start.
    expectControlPoints(create_g0_blend_curve(a, b, 1.0, 0.5), {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}});
    expectControlPoints(create_g0_blend_curve(a, b, 0.0, 0.5), {{0, 0, 0}, {0, 0, 0}, {2, 2, 0}});
}

TEST_F(BlendAndJoin, G1BlendFollowsTheEndTangents)
{
    const int a = create_curve_line(0, -1, 0, 0, 0, 0);
    const int b = create_curve_line(3, 0, 0, 3, 1, 0);
    // Both lines run along +y, so the inner points lie a third of a unit after the start and
    // before the end: (0,1/3,0) and (3,-1/3,0). They stay a third long even though 7.0 is passed.
    const int blend = create_g1_blend_curve(a, b, 7.0, 0.9, 1);
    expectControlPoints(blend, {{0, 0, 0}, {0, 1.0 / 3, 0}, {3, -1.0 / 3, 0}, {3, 0, 0}});
    Eigen::Vector3d t0, t1;
    get_curve_tangent(blend, 0.0, &t0.x(), &t0.y(), &t0.z());
    get_curve_tangent(blend, 1.0, &t1.x(), &t1.y(), &t1.z());
    EXPECT_LT((t0 - Eigen::Vector3d(0, 1, 0)).norm(), 1e-12);
    EXPECT_LT((t1 - Eigen::Vector3d(0, 1, 0)).norm(), 1e-12);
}

TEST_F(BlendAndJoin, G2BlendMatchesScaledDerivatives)
{
    const int a = create_curve_line(-1, 0, 0, 0, 0, 0);
    const int b = create_curve_line(1, 0, 0, 2, 0, 0);
    // Straight inputs have no curvature, so the first three points must be evenly spaced: 20 *
    // (0.08 - 2 * 0.04 + 0) = 0. The last three mirror them.
    expectControlPoints(create_g2_blend_curve(a, b, 1.0, 0.5, 1),
                        {{0, 0, 0}, {0.04, 0, 0}, {0.08, 0, 0}, {0.92, 0, 0}, {0.96, 0, 0}, {1, 0, 0}});
}

TEST_F(BlendAndJoin, BlendsUseTheTrueEndsOfEachCurve)
{
    // A spline on [0, 2] ends at parameter 2, not 1; an ellipse arc starts at its start angle.
    const double points[] = {0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 0};
    const double knots[] = {0, 0, 0, 0, 2, 2, 2, 2};
    const int spline = create_curve_bspline(points, 4, knots, 8, 3);
    const int arc = create_curve_ellipse(10, 0, 0, 2, 1, 1, 0, 0, 0.5, 2.0);
    const int blend = create_g2_blend_curve(spline, arc, 1.0, 0.5, 1);
    ASSERT_GT(blend, 0);
    // The clamped spline ends at its last control point, (3,1,0). Taking parameter 1 as the end
    // would start the blend halfway along the spline.
    EXPECT_LT((curvePoint(blend, 0.0) - Eigen::Vector3d(3, 1, 0)).norm(), 1e-12);
    EXPECT_LT((curvePoint(blend, 1.0) - curvePoint(arc, 0.5)).norm(), 1e-12);
}

TEST_F(BlendAndJoin, ChoosersValidateBeforeBuilding)
{
    const int a = create_curve_line(0, 0, 0, 1, 0, 0);
    const int b = create_curve_line(2, 0, 0, 3, 0, 0);
    const int count = get_curve_count();
    // The continuity name is case-sensitive: "g1" is refused while "G2" below is accepted.
    EXPECT_EQ(blend_curves(a, b, "g1", 1, 0.5, 1), -1);
    EXPECT_EQ(blend_curves(a, b, nullptr, 1, 0.5, 1), -1);
    EXPECT_EQ(create_blend_curve(a, 29999, 1.0, 1), -3);
    EXPECT_EQ(create_blend_curve(a, b, 0.0, 1), -1);
    EXPECT_EQ(lastError(), "Blend length must be positive");
    EXPECT_EQ(create_blend_curve(a, b, 1.0, 3), -1);
    // The refused calls above must not have left a curve in the registry.
    EXPECT_EQ(get_curve_count(), count);
    EXPECT_GT(blend_curves(a, b, "G2", 1, 0.5, 1), 0);
    EXPECT_GT(create_blend_curve(a, b, 5.0, 0), 0);
}

TEST_F(BlendAndJoin, TheSimpleConnectorIsAStraightLine)
{
    // A zero-length line joined to itself still yields a handle, so coinciding ends are no error
    // for this connector.
    const int same = create_curve_line(2, 0, 0, 2, 0, 0);
    EXPECT_GT(connect_curves_simple(same, same), 0);
    const int a = create_curve_line(0, 0, 0, 1, 0, 0);
    const int b = create_curve_line(5, 0, 0, 6, 0, 0);
    const int line = connect_curves_simple(a, b);
    EXPECT_EQ(get_curve_type(line), 1);
    EXPECT_LT((curvePoint(line, 1.0) - Eigen::Vector3d(5, 0, 0)).norm(), 1e-15);
}

TEST_F(BlendAndJoin, PointsLiveUnderTheirOwnCounter)
{
    EXPECT_EQ(create_point(1, 2, 3), 2000);
    EXPECT_EQ(delete_point(2000), 0);
    const int point = create_point(4, 5, 6);
    // A deleted handle is not reused, so a stale 2000 cannot come to mean the new point. Clearing
    // all points does restart the numbering, as the last check shows.
    EXPECT_EQ(point, 2001);
    double x = 0, y = 0, z = 0;
    EXPECT_EQ(get_point_coordinates(point, &x, &y, &z), 0);
    EXPECT_EQ(z, 6.0);
    double out[3];
    // Success has no single code here: this call and clear_all_points return 1, while
    // get_point_coordinates returns 0.
    EXPECT_EQ(get_point_visualization_data(point, out), 1);
    EXPECT_EQ(out[1], 5.0);
    EXPECT_EQ(get_point_coordinates(20000, &x, &y, &z), -3);
    EXPECT_EQ(clear_all_points(), 1);
    EXPECT_EQ(create_point(0, 0, 0), 2000);
}

namespace {

// Unit tangent and curvature vector at one end of a quintic Bézier segment, from its control
// points: B'(0) = 5(P1 − P0), B''(0) = 20(P2 − 2P1 + P0), and mirrored at t = 1.
struct EndGeometry {
    Eigen::Vector3d tangent;
    Eigen::Vector3d curvature;
};

// Needs exactly the six control points of a quintic, since it reads index 5; the caller asserts
// the count first.
EndGeometry quinticEnd(const std::vector<Eigen::Vector3d>& p, bool atStart)
{
    const Eigen::Vector3d d1 = atStart ? 5.0 * (p[1] - p[0]) : 5.0 * (p[5] - p[4]);
    const Eigen::Vector3d d2 = atStart ? 20.0 * (p[2] - 2.0 * p[1] + p[0]) : 20.0 * (p[5] - 2.0 * p[4] + p[3]);
    const double speed2 = d1.squaredNorm();
    // The part of d2 along d1 only changes the speed, so it is removed; dividing the rest by the
    // squared speed gives a curvature that does not depend on the parametrisation. With zero speed
    // the result is NaN, which fails the EXPECT_LT checks.
    return {d1.normalized(), (d2 - d1 * (d1.dot(d2) / speed2)) / speed2};
}

// Unit tangent and curvature vector of a circle arc at a point: towards the centre, 1/r long.
EndGeometry arcEnd(int arc, double t, const Eigen::Vector3d& centre)
{
    Eigen::Vector3d tangent;
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning void.
    EXPECT_EQ(get_curve_tangent(arc, t, &tangent.x(), &tangent.y(), &tangent.z()), 0);
    const Eigen::Vector3d inward = centre - curvePoint(arc, t);
    // Dividing by the squared length turns a vector of length r into one of length 1/r: for radius
    // 2, 2 / 4 = 0.5.
    return {tangent.normalized(), inward / inward.squaredNorm()};
}

} // namespace

TEST_F(BlendAndJoin, G2BlendsMatchTheCurvatureOfBothArcsForEveryTension)
{
    // An arc of radius 2 in the XY plane ends where the blend starts; the blend ends at the start
    // of a tilted arc of radius 3. Position, unit tangent and curvature vector must match at both
    // joins whatever the tension and the weights of the ends.
    const Eigen::Vector3d c1(0, 0, 0), c2(-6, 5, 1);
    const int first = create_arc(c1.x(), c1.y(), c1.z(), 2.0, 0, 0, 1, 0.0, 1.2);
    const int second = create_arc(c2.x(), c2.y(), c2.z(), 3.0, 0.3, -0.2, 1.0, 0.4, 2.0);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    // Arcs made by create_arc are evaluated over 0 to 1, so 1.0 is the end of the first and 0.0
    // the start of the second.
    const EndGeometry expectedStart = arcEnd(first, 1.0, c1);
    const EndGeometry expectedEnd = arcEnd(second, 0.0, c2);
    // Guards the reference values themselves, 1/2 and 1/3, before any blend is judged against
    // them.
    ASSERT_NEAR(expectedStart.curvature.norm(), 0.5, 1e-12);
    ASSERT_NEAR(expectedEnd.curvature.norm(), 1.0 / 3.0, 1e-12);

    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        int (*make)(int, int);
    };
    // With a last argument of 0, the value before it splits the tension into weights 1 + x and 1 -
    // x, as the labels show: 0.2 gives 1.2 / 0.8 and -0.4 gives 0.6 / 1.4.
    const Case cases[] = {
        {"create_blend_curve", [](int a, int b) { return create_blend_curve(a, b, 1.0, 2); }},
        {"blend_curves G2", [](int a, int b) { return blend_curves(a, b, "G2", 1.0, 0.5, 1); }},
        {"tension 0.3 symmetric", [](int a, int b) { return create_g2_blend_curve(a, b, 0.3, 0.5, 1); }},
        {"tension 2.5 symmetric", [](int a, int b) { return create_g2_blend_curve(a, b, 2.5, 0.0, 1); }},
        {"tension 1 weights 1.2 / 0.8", [](int a, int b) { return create_g2_blend_curve(a, b, 1.0, 0.2, 0); }},
        {"tension 1.7 weights 0.6 / 1.4", [](int a, int b) { return create_g2_blend_curve(a, b, 1.7, -0.4, 0); }},
        {"tension 4 weights 1.9 / 0.1", [](int a, int b) { return create_g2_blend_curve(a, b, 4.0, 0.9, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int blend = c.make(first, second);
        ASSERT_GT(blend, 0) << lastError();
        const auto points = controlPoints(blend);
        ASSERT_EQ(points.size(), 6u);
        EXPECT_LT((points.front() - curvePoint(first, 1.0)).norm(), 1e-12);
        EXPECT_LT((points.back() - curvePoint(second, 0.0)).norm(), 1e-12);
        const EndGeometry start = quinticEnd(points, true);
        const EndGeometry end = quinticEnd(points, false);
        EXPECT_LT((start.tangent - expectedStart.tangent).norm(), 1e-9);
        EXPECT_LT((end.tangent - expectedEnd.tangent).norm(), 1e-9);
        EXPECT_LT((start.curvature - expectedStart.curvature).norm(), 1e-9) << start.curvature.norm();
        EXPECT_LT((end.curvature - expectedEnd.curvature).norm(), 1e-9) << end.curvature.norm();
    }
}

TEST_F(BlendAndJoin, G2BlendWithoutAnEndTangentIsRefused)
{
    const int first = create_arc(0, 0, 0, 2.0, 0, 0, 1, 0.0, 1.2);
    const int second = create_arc(-6, 5, 0, 3.0, 0, 0, 1, 0.4, 2.0);
    EXPECT_EQ(create_g2_blend_curve(first, second, 0.0, 0.5, 1), -1);
    // Here the weights become 2 and 0, so the second end loses its tangent although the tension
    // itself is not zero.
    EXPECT_EQ(create_g2_blend_curve(first, second, 1.0, 1.0, 0), -1);
    EXPECT_NE(lastError().find("no tangent"), std::string::npos) << lastError();
}
