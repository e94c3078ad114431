/*
 * Joins two stored curves into one through join_curves_c0 and join_curves_advanced, then samples
 * the result against its inputs. The samples rely on a parameter layout: the first piece takes the
 * start of the joined range at its own length, a connector follows if a gap was bridged, and the
 * second piece takes the end. Line pieces have a range of length 1, which is why junctions appear
 * as 1.0 and t1 - 1.0. Refusals are checked by return code together with an unchanged curve count.
 */
#include "curve_test_support.h"
#include "registry_fixture.h"

#include <cmath>
#include <limits>

using tolvane_test::controlPoints;
using tolvane_test::curvePoint;
using tolvane_test::lastError;

namespace {

class JoinIntoOne : public tolvane_test::RegistryTest {};

// This getter reports success as 1, while the tangent getter below reports it as 0. A failed call
// marks the test failed but does not stop it, so the zeros set here are returned unless the call
// wrote something else.
std::pair<double, double> rangeOf(int curve)
{
    double t0 = 0, t1 = 0;
    EXPECT_EQ(get_curve_parameter_range(curve, &t0, &t1), 1);
    return {t0, t1};
}

Eigen::Vector3d tangentAt(int curve, double t)
{
    Eigen::Vector3d v;
    EXPECT_EQ(get_curve_tangent(curve, t, &v.x(), &v.y(), &v.z()), 0);
    // Normalised so that the dot product of two results is the cosine of the angle between them.
    return v.normalized();
}

// Every sample of piece over its own range lies on the joined curve from parameter `from` on.
void expectPieceKept(int joined, int piece, double from)
{
    const auto [t0, t1] = rangeOf(piece);
    for (int i = 0; i <= 20; ++i) {
        // Equal parameter steps are compared, not just equal point sets: with a piece on [0, 1]
        // and from = 1, its point at t = 0.5 must sit at 1.5 on the joined curve. A piece that
        // kept its shape but changed its speed would fail.
        const double t = t0 + (t1 - t0) * i / 20.0;
        EXPECT_LT((curvePoint(joined, from + t - t0) - curvePoint(piece, t)).norm(), 1e-12) << "t=" << t;
    }
}

// The clamped ends put the start at the origin and the end at (x, 0, 0). With x = 4 the last leg
// runs from (3, 1, 0) to (4, 0, 0), so the curve arrives at 45 degrees to the x axis.
int cubicEndingAt(double x)
{
    const double points[] = {0, 0, 0, 1, 2, 0, 2, -1, 1, 3, 1, 0, x, 0, 0};
    return create_curve_bspline_clamped(points, 5, 3);
}

} // namespace

TEST_F(JoinIntoOne, LinesEndToEndBecomeOneCurveThroughBoth)
{
    const int a = create_curve_line(0, 0, 0, 2, 0, 0);
    const int b = create_curve_line(2, 0, 0, 5, 0, 0);
    const int count = get_curve_count();
    const int joined = join_curves_c0(a, b, 1e-6);
    ASSERT_GT(joined, 0) << lastError();
    // One more curve than before: both inputs stay stored, and no helper curve is left behind.
    EXPECT_EQ(get_curve_count(), count + 1);
    EXPECT_EQ(get_curve_degree(joined), 1);
    EXPECT_EQ(rangeOf(joined), std::make_pair(0.0, 2.0));
    expectPieceKept(joined, a, 0.0);
    expectPieceKept(joined, b, 1.0);
    // The lines cover lengths 2 and 3 over one parameter unit each, so the speed jumps at 1.0 and
    // the knot there cannot go: two end points plus the junction make three.
    EXPECT_EQ(controlPoints(joined).size(), 3U) << "the junction stays a knot of multiplicity = degree";
}

TEST_F(JoinIntoOne, AG1JoinDropsAJunctionKnotOnlyWhereTheShapeAllowsIt)
{
    const int a = create_curve_line(0, 0, 0, 2, 0, 0);
    const int sameSpeed = create_curve_line(2, 0, 0, 4, 0, 0);
    const int joined = join_curves_advanced(a, sameSpeed, 1, 1e-6, 0.0, false);
    ASSERT_GT(joined, 0) << lastError();
    // Both lines move at speed 2, so together they are a single straight segment and the junction
    // knot carries no shape. Two control points remain, and the samples below confirm that
    // dropping the knot moved nothing.
    EXPECT_EQ(controlPoints(joined).size(), 2U);
    expectPieceKept(joined, a, 0.0);
    expectPieceKept(joined, sameSpeed, 1.0);

    const int cubic = cubicEndingAt(4.0);
    const int line = create_curve_line(4, 0, 0, 5, 0, 0); // not tangent to the cubic's end
    const int count = get_curve_count();
    EXPECT_EQ(join_curves_advanced(cubic, line, 1, 1e-6, 0.0, false), -2);
    EXPECT_NE(lastError().find("angle"), std::string::npos) << lastError();
    EXPECT_EQ(get_curve_count(), count);
}

TEST_F(JoinIntoOne, ACubicAndAQuadraticKeepTheirShapesAtTheHigherDegree)
{
    const int cubic = cubicEndingAt(4.0);
    const double points[] = {4, 0, 0, 5, 1, 0, 6, -1, 2, 7, 0, 0};
    const int quadratic = create_curve_bspline_clamped(points, 4, 2);
    for (const bool cubicFirst : {true, false}) {
        SCOPED_TRACE(cubicFirst);
        const int first = cubicFirst ? cubic : quadratic;
        const int second = cubicFirst ? quadratic : cubic;
        // The quadratic ends at (7, 0, 0), the cubic starts at the origin: a gap only when the
        // quadratic comes first.
        const int joined = join_curves_c0(first, second, cubicFirst ? 1e-9 : 0.5);
        ASSERT_GT(joined, 0) << lastError();
        EXPECT_EQ(get_curve_degree(joined), 3);
        expectPieceKept(joined, first, rangeOf(joined).first);
        const double firstLength = rangeOf(first).second - rangeOf(first).first;
        // With the cubic first the ends meet at (4, 0, 0) and nothing lies between the pieces.
        // With the quadratic first the gap is 7 long, far over the tolerance of 0.5, and the join
        // bridges it with a connector one parameter unit long.
        const double connector = cubicFirst ? 0.0 : 1.0;
        expectPieceKept(joined, second, rangeOf(joined).first + firstLength + connector);
    }
}

TEST_F(JoinIntoOne, AnArcKeepsItsExactRationalFormInsideTheJoin)
{
    // A quarter of the unit circle, then a line on from its end: the weights of the pieces are
    // scaled to meet, which leaves the arc a true arc.
    const int arc = create_curve_arc_from_points(0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1);
    const int line = create_curve_line(0, 1, 0, -1, 1, 0);
    const int joined = join_curves_advanced(arc, line, 1, 1e-9, 0.0, false);
    ASSERT_GT(joined, 0) << lastError();
    const auto [t0, t1] = rangeOf(joined);
    // Multiplying all weights of a piece by one factor leaves its points where they were, so the
    // line still matches at equal parameters over the last unit.
    expectPieceKept(joined, line, t1 - 1.0);
    for (int i = 0; i <= 20; ++i) {
        const Eigen::Vector3d p = curvePoint(joined, t0 + (t1 - 1.0 - t0) * i / 20.0);
        EXPECT_NEAR(p.norm(), 1.0, 1e-12);
        EXPECT_GE(p.x(), -1e-12);
        EXPECT_GE(p.y(), -1e-12);
    }
    // The line leaves along -x, which is the arc's end direction. A cosine above 1 - 1e-6 allows
    // about 0.0014 radians, far more than the arc turns within 1e-7 of parameter.
    EXPECT_GT(tangentAt(joined, t1 - 1.0 - 1e-7).dot(tangentAt(joined, t1 - 1.0 + 1e-7)), 1.0 - 1e-6);
}

TEST_F(JoinIntoOne, AGapGetsAConnectorInsideTheOneCurve)
{
    const int a = create_curve_line(0, 0, 0, 1, 0, 0);
    // The gap from (1, 0, 0) to (3, 1, 0) is about 2.24 wide against a tolerance of 0.1, and the
    // direction turns from +x to +y across it, so a straight connector could not be tangent at
    // both ends.
    const int up = create_curve_line(3, 1, 0, 3, 4, 0);
    for (const int continuity : {0, 1, 2}) {
        SCOPED_TRACE(continuity);
        const int joined = join_curves_advanced(a, up, continuity, 0.1, 0.0, true);
        ASSERT_GT(joined, 0) << lastError();
        const auto [t0, t1] = rangeOf(joined);
        expectPieceKept(joined, a, t0);
        expectPieceKept(joined, up, t1 - 1.0);
        // The connector covers (1, t1 - 1) and ends on both curves.
        EXPECT_LT((curvePoint(joined, t1 - 1.0) - Eigen::Vector3d(3, 1, 0)).norm(), 1e-12);
        if (continuity >= 1) {
            for (const double junction : {1.0, t1 - 1.0})
                EXPECT_GT(tangentAt(joined, junction - 1e-7).dot(tangentAt(joined, junction + 1e-7)), 1.0 - 1e-6)
                    << "junction " << junction;
        }
    }
    // Without bridging a gap wider than the tolerance is refused.
    const int count = get_curve_count();
    EXPECT_EQ(join_curves_advanced(a, up, 1, 0.1, 0.0, false), -2);
    EXPECT_EQ(get_curve_count(), count);
}

TEST_F(JoinIntoOne, BadInputIsRefusedStoringNothing)
{
    const int a = create_curve_line(0, 0, 0, 1, 0, 0);
    const int b = create_curve_line(1, 0, 0, 2, 0, 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        int result;
        int expected;
    };
    // Taken before the table, because the joins run while the table is being initialised; the loop
    // below merely compares stored results. The two lines meet at (1, 0, 0), so a row fails for
    // its one bad argument and not for a gap.
    const int count = get_curve_count();
    const Case cases[] = {
        {"unknown first", join_curves_c0(29999, b, 0.1), -3},
        {"unknown second", join_curves_advanced(a, 29999, 0, 0.1, 0.0, true), -3},
        {"NaN tolerance", join_curves_c0(a, b, nan), -1},
        {"zero tolerance", join_curves_advanced(a, b, 0, 0.0, 0.0, true), -1},
        {"NaN angular tolerance", join_curves_advanced(a, b, 1, 0.1, nan, true), -1},
        {"negative angular tolerance", join_curves_advanced(a, b, 1, 0.1, -1.0, true), -1},
        {"continuity 3", join_curves_advanced(a, b, 3, 0.1, 0.0, true), -1},
        {"itself", join_curves_c0(a, a, 0.1), -1},
    };
    for (const Case& row : cases)
        EXPECT_EQ(row.result, row.expected) << row.what;
    EXPECT_EQ(get_curve_count(), count);
}
