/*
 * Checks a surface that passes through two crossing families of curves, first through its class
 * and then through functions that take integer handles. The class tests build curves whose
 * meetings are known in closed form, so expected points, gaps and curve parameters are exact
 * numbers rather than stored results. In evaluate(u, v) the first argument moves across the u
 * curves and the second runs along them, so u curve i of n lies at u = i / (n - 1), and v curves
 * likewise at v = j / (m - 1). The handle tests create their curves in the registry first and pass
 * those handles on.
 */
#include "construction/through_curve_network_surface.h"
#include "curves/bspline_curve.h"
#include "curves/line_curve.h"
#include "interface/bad_input_support.h"

#include "surfaces/surface_difference_checks.h"

#include <gtest/gtest.h>

#include <limits>

namespace orn::geometry {
namespace {

using Family = std::vector<std::shared_ptr<Curve>>;

std::shared_ptr<Curve> line(const Point3D& a, const Point3D& b) { return std::make_shared<LineCurve>(a, b); }

std::shared_ptr<Curve> quadratic(const Point3D& a, const Point3D& b, const Point3D& c)
{
    // With no inner knots this is one Bézier piece: it starts at a and ends at c, while b only
    // sets the end tangents and is in general not on the curve.
    return std::make_shared<BSplineCurve>(std::vector<Point3D>{a, b, c}, std::vector<double>{0, 0, 0, 1, 1, 1}, 2);
}

// Curves on z = x² (1 + y²): u curves along x at y = y_i, v curves along y at x = x_j; they meet
// exactly, at curve parameters between any regular sampling (x and y run over [0, 1.3] and
// [0, 0.9] but the meetings lie at x_j and y_i).
struct CurvedNetwork {
    // The first and last values here and in xs equal the ends of the curves built below (0 and
    // 0.9, 0 and 1.3), so the outer curves meet at their ends and the inner ones at uneven
    // parameters, such as 0.41 / 1.3 ≈ 0.315.
    std::vector<double> ys = {0.0, 0.37, 0.9};
    std::vector<double> xs = {0.0, 0.41, 0.77, 1.3};
    Family u;
    Family v;
    CurvedNetwork()
    {
        const double length = 1.3;
        const double height = 0.9;
        for (const double y : ys) {
            const double g = 1.0 + y * y;
            // Evenly spaced x control values make x = 1.3 t, and z controls 0, 0, 1.69 g give z =
            // 1.69 g t² = g x². At t = 1/2 that is x = 0.65 and z = 0.4225 g, on the intended
            // surface.
            u.push_back(quadratic({0, y, 0}, {length / 2, y, 0}, {length, y, length * length * g}));
        }
        for (const double x : xs) {
            const double p = x * x;
            // Controls p, p, p (1 + 0.81) give z = p + 0.81 p t², which with y = 0.9 t is p (1 +
            // y²), so both families lie on one surface and meet without a gap.
            v.push_back(quadratic({x, 0, p}, {x, height / 2, p}, {x, height, p * (1 + height * height)}));
        }
    }
};

// Measures to the nearest point of the curve, because the surface's parameter along a curve need
// not be the curve's own. It is near zero anywhere on the curve, so it does not tell which point
// of the curve was reached.
double distanceToCurve(const Curve& c, const Point3D& p) { return c.evaluate(c.getClosestParameter(p)).distanceTo(p); }

TEST(ThroughCurveNetworkSurface, FourLinesGiveTheSquare)
{
    const Family u = {line({0, 0, 0}, {1, 0, 0}), line({0, 1, 0}, {1, 1, 0})};
    const Family v = {line({0, 0, 0}, {0, 1, 0}), line({1, 0, 0}, {1, 1, 0})};
    const ThroughCurveNetworkSurface s(u, v, 1e-6);
    ASSERT_TRUE(s.isValid());
    EXPECT_LT(s.evaluate(0.5, 0.5).distanceTo(Point3D(0.5, 0.5, 0)), 1e-15);
    // u = 1 is the last u curve (y = 1), v = 0 the first v curve (x = 0).
    EXPECT_LT(s.evaluate(1, 0).distanceTo(Point3D(0, 1, 0)), 1e-15);
    // Parameters outside [0, 1] are held to the nearest edge: (-1, 2) reads as (0, 1).
    EXPECT_LT(s.evaluate(-1, 2).distanceTo(s.evaluate(0, 1)), 1e-15);
    EXPECT_EQ(s.getMaxIntersectionError(), 0.0);
    EXPECT_TRUE(s.getValidationErrors().empty());
    EXPECT_NEAR(s.getSurfaceFairness(), 0.0, 1e-20);
    EXPECT_FALSE(s.trim(0, 0, 0.5, 0.5));
}

TEST(ThroughCurveNetworkSurface, LinesMeetingBetweenSamplesFormAValidNetwork)
{
    // Meetings at line parameters 0.313 and 0.737, between any 1/20 steps.
    const Family u = {line({-0.313, 0, 0}, {0.687, 0, 0}), line({-0.313, 0.2, 0}, {0.687, 0.2, 0})};
    const Family v = {line({0, -0.737, 0}, {0, 0.263, 0}), line({0.5, -0.737, 0}, {0.5, 0.263, 0})};
    const ThroughCurveNetworkSurface s(u, v, 1e-9);
    EXPECT_TRUE(s.isValid());
    EXPECT_LT(s.getMaxIntersectionError(), 1e-12);
    EXPECT_NEAR(s.getMeeting(0, 0).uCurveParameter, 0.313, 1e-12);
    EXPECT_NEAR(s.getMeeting(0, 0).vCurveParameter, 0.737, 1e-12);
    // Curves that miss each other by 0.01 still give a surface, which reports the gap.
    const Family lifted = {line({-0.313, 0, 0.01}, {0.687, 0, 0.01}), u[1]};
    const ThroughCurveNetworkSurface gap(lifted, v, 1e-3);
    EXPECT_FALSE(gap.isValid());
    // The error is the full distance between the two curves at a meeting, not the distance of
    // either from a point midway, which would be 0.005.
    EXPECT_NEAR(gap.getMaxIntersectionError(), 0.01, 1e-12);
    const auto errors = gap.getValidationErrors();
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0], "Curve intersections exceed tolerance: 0.010000");
    EXPECT_FALSE(gap.hasValidIntersectionGrid());
    ThroughCurveNetworkSurface widened = gap;
    // 0.02 exceeds the 0.01 gap, so the network that failed at 1e-3 is accepted. The call changes
    // the surface, hence the copy of the const one.
    EXPECT_TRUE(widened.refineNetworkIntersections(0.02));
}

TEST(ThroughCurveNetworkSurface, PassesThroughEveryCurveOfBothFamilies)
{
    const CurvedNetwork net;
    const ThroughCurveNetworkSurface s(net.u, net.v, 1e-9);
    ASSERT_TRUE(s.isValid());
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k <= 40; ++k) {
            const double t = k / 40.0;
            EXPECT_LT(distanceToCurve(*net.u[i], s.evaluate(i / 2.0, t)), 1e-9) << i << " " << t;
        }
    }
    for (int j = 0; j < 4; ++j) {
        for (int k = 0; k <= 40; ++k) {
            const double t = k / 40.0;
            EXPECT_LT(distanceToCurve(*net.v[j], s.evaluate(t, j / 3.0)), 1e-9) << j << " " << t;
        }
        // The distances above would accept a point that slid along its curve; this pins the place.
        // At u = 1/2 the middle u curve (y = 0.37) must cross v curve j at x = xs[j].
        const Point3D meeting = s.evaluate(0.5, j / 3.0);
        EXPECT_NEAR(meeting.x(), net.xs[j], 1e-12);
        EXPECT_NEAR(meeting.y(), net.ys[1], 1e-12);
    }
    surface_checks::expectDerivativesMatchDifferences(s, 1e-6, "network");
    // Curvature makes the fairness positive, where the flat square above gives zero.
    EXPECT_GT(s.getSurfaceFairness(), 0.0);

    // Reversed and swapped networks are the same surface read another way.
    EXPECT_LT(surface_checks::largestDeviation(s, *s.reverseU(),
                                               [](double u, double v) { return std::make_pair(1 - u, v); }),
              1e-12);
    const ThroughCurveNetworkSurface copy = s;
    EXPECT_LT(surface_checks::largestDeviation(s, copy), 1e-15);
}

TEST(ThroughCurveNetworkSurface, NetworksAreJudgedByWhereTheirCurvesMeet)
{
    // A trapezoid whose u curves lean inwards (x rising along one, falling along the other) and a
    // square whose second u curve runs backwards: both meet exactly, in order, and are followed.
    const Family trapezoidU = {line({0, 0, 0}, {0.3, 1, 0}), line({1, 0, 0}, {0.7, 1, 0})};
    const Family trapezoidV = {line({0, 0, 0}, {1, 0, 0}), line({0.3, 1, 0}, {0.7, 1, 0})};
    // The second u curve meets the v curves at its parameters 1 and then 0, the first at 0 and
    // then 1. Either direction is accepted as long as the parameters keep rising or keep falling
    // along the family.
    const Family squareU = {line({0, 0, 0}, {1, 0, 0}), line({1, 1, 0}, {0, 1, 0})};
    const Family squareV = {line({0, 0, 0}, {0, 1, 0}), line({1, 0, 0}, {1, 1, 0})};
    for (const auto& [u, v] : {std::pair{trapezoidU, trapezoidV}, std::pair{squareU, squareV}}) {
        const ThroughCurveNetworkSurface s(u, v, 1e-9);
        ASSERT_TRUE(s.isValid());
        for (int k = 0; k <= 20; ++k) {
            const double t = k / 20.0;
            for (int i = 0; i < 2; ++i) {
                EXPECT_LT(distanceToCurve(*u[i], s.evaluate(i, t)), 1e-12) << i << " " << t;
                EXPECT_LT(distanceToCurve(*v[i], s.evaluate(t, i)), 1e-12) << i << " " << t;
            }
        }
    }
    // V curves given out of order (x = 0, 1, 0.5): the u curves meet them back and forth.
    const Family u = {line({0, 0, 0}, {1, 0, 0}), line({0, 1, 0}, {1, 1, 0})};
    // Along each u curve the meetings come at parameters 0, 1, 0.5, which neither rise nor fall
    // throughout, so no single direction orders them and the constructor throws.
    const Family shuffled = {line({0, 0, 0}, {0, 1, 0}), line({1, 0, 0}, {1, 1, 0}), line({0.5, 0, 0}, {0.5, 1, 0})};
    try {
        ThroughCurveNetworkSurface(u, shuffled, 1e-6);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid curve network provided");
    }
    EXPECT_THROW(ThroughCurveNetworkSurface({u[0]}, shuffled, 1e-6), std::invalid_argument);
}

// ---- The interface ----------------------------------------------------------------------------

class NetworkApi : public tolvane_test::RegistryTest {
protected:
    std::vector<int> uHandles;
    std::vector<int> vHandles;

    // Lays unit-spaced lines in the plane z = 0: u curve i is y = i and v curve j is x = j, so
    // they meet at (j, i, 0). Both counts must be at least 2, or the lines of the other family
    // have no length. Handles are appended, so a second call in one test would add to the first
    // grid.
    void makeGrid(int nu, int nv)
    {
        for (int i = 0; i < nu; ++i)
            uHandles.push_back(create_curve_line(0, i, 0, nv - 1, i, 0));
        for (int j = 0; j < nv; ++j)
            vHandles.push_back(create_curve_line(j, 0, 0, j, nu - 1, 0));
    }
};

TEST_F(NetworkApi, CreatesAndAnswersForA3By4Network)
{
    makeGrid(3, 4);
    const int s = create_through_curve_network_surface(uHandles.data(), 3, vHandles.data(), 4, 1e-6);
    ASSERT_GT(s, 0) << tolvane_test::lastError();
    int nu = 0, nv = 0;
    // Starting at -1 shows that the zeros expected below were really written.
    double tolerance = 0, worst = -1, mean = -1;
    EXPECT_EQ(get_through_curve_network_properties(s, &nu, &nv, &tolerance, &worst, &mean), 0);
    EXPECT_EQ(nu, 3);
    EXPECT_EQ(nv, 4);
    EXPECT_EQ(tolerance, 1e-6);
    EXPECT_EQ(worst, 0.0);
    EXPECT_EQ(mean, 0.0);

    int u[5] = {7, 7, 7, 7, 7};
    int v[5] = {7, 7, 7, 7, 7};
    // The result is the full count, 3 + 4, whatever the capacities. Writing stops at the smaller
    // of capacity and count: one entry in u (capacity 1) and four in v (capacity 5). The 7s behind
    // them must survive, and the entries written read -1 rather than the handles passed in.
    EXPECT_EQ(get_through_curve_network_curves(s, u, v, 1, 5), 7);
    EXPECT_EQ(u[0], -1);
    EXPECT_EQ(u[1], 7);
    EXPECT_EQ(v[3], -1);
    EXPECT_EQ(v[4], 7);

    char text[64] = "unchanged";
    // A valid network overwrites the text with an empty string rather than leaving it alone.
    EXPECT_EQ(validate_through_curve_network(s, text, sizeof text), 0);
    EXPECT_STREQ(text, "");

    double points[18] = {};
    // Five points fill indices 0 to 14, so this marks the first value past the capacity.
    points[15] = 42.0;
    // Here the result is limited by the capacity, 5 of the 12 meetings, unlike the curve count
    // above. Points run along one u curve before the next, so meeting (i, j) starts at index 3 (4
    // i + j).
    EXPECT_EQ(get_through_curve_network_intersections(s, points, 5), 5);
    EXPECT_EQ(points[9], 3.0); // fourth point of the first row: x = 3, y = 0
    EXPECT_EQ(points[13], 1.0); // first point of the second row: y = 1
    EXPECT_EQ(points[15], 42.0);
    // Without a buffer the same count is still returned.
    EXPECT_EQ(get_through_curve_network_intersections(s, nullptr, 5), 5);
    EXPECT_EQ(update_through_curve_network_tolerance(s, 1e-3), 0);
    // Outputs given as null are skipped, so one property can be read alone.
    EXPECT_EQ(get_through_curve_network_properties(s, nullptr, nullptr, &tolerance, nullptr, nullptr), 0);
    EXPECT_EQ(tolerance, 1e-3);
}

TEST_F(NetworkApi, RejectsBadInputAndStoresNothing)
{
    makeGrid(2, 2);
    const int lifted = create_curve_line(0, 0, 0.5, 1, 0, 0.5);
    // Its first curve passes 0.5 above both v lines. The class builds such a surface and reports
    // the gap, while the creating function refuses it with its own code, -4.
    int gapU[] = {lifted, uHandles[1]};
    int unknown[] = {uHandles[0], 29999};
    const int plane = create_surface_plane(0, 0, 0, 1, 0, 0, 0, 1, 0);
    // NaN fails every ordered comparison, so a test for tolerance <= 0 alone would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    double points[3] = {};
    // Read after the plane is created, since the plane is itself stored as a surface; from here on
    // the counter must stand still through every rejected call.
    const int next = g_next_surface_id;
    tolvane_test::expectAllRejected({
        {"null u", [&] { return create_through_curve_network_surface(nullptr, 2, vHandles.data(), 2, 1e-6); }, -1},
        {"one v", [&] { return create_through_curve_network_surface(uHandles.data(), 2, vHandles.data(), 1, 1e-6); },
         -1},
        {"zero tolerance",
         [&] { return create_through_curve_network_surface(uHandles.data(), 2, vHandles.data(), 2, 0.0); }, -1},
        {"NaN tolerance",
         [&] { return create_through_curve_network_surface(uHandles.data(), 2, vHandles.data(), 2, nan); }, -1},
        {"unknown curve", [&] { return create_through_curve_network_surface(unknown, 2, vHandles.data(), 2, 1e-6); },
         -3},
        {"curves apart", [&] { return create_through_curve_network_surface(gapU, 2, vHandles.data(), 2, 1e-6); },
         -4},
        {"a plane", [&] { return get_through_curve_network_properties(plane, nullptr, nullptr, nullptr, nullptr, nullptr); },
         -1},
        {"a curve handle", [&] { return validate_through_curve_network(uHandles[0], nullptr, 0); }, -1},
        {"negative tolerance of nothing", [] { return update_through_curve_network_tolerance(12345, -1.0); }, -1},
        {"meetings of a plane", [&] { return get_through_curve_network_intersections(plane, points, 1); }, -1},
    });
    EXPECT_EQ(g_next_surface_id, next);
    const int s = create_through_curve_network_surface(uHandles.data(), 2, vHandles.data(), 2, 1e-6);
    ASSERT_GT(s, 0);
    // With a live network handle, these rejections can only come from the capacity or the
    // tolerance.
    tolvane_test::expectAllRejected({
        {"capacity 0", [&] { return get_through_curve_network_intersections(s, points, 0); }, -1},
        {"tolerance 0", [&] { return update_through_curve_network_tolerance(s, 0.0); }, -1},
    });
}

} // namespace
} // namespace orn::geometry
