/*
 * Builds each kind of curve through the interface and checks it by evaluating points and reading
 * its stored properties back. Expected shapes come from geometry worked out by hand, such as
 * distance from a centre or the ellipse equation. Refusals are checked by code and, in most cases,
 * by message, which has to be read straight after the failing call because it belongs to the
 * latest error. Ellipses are evaluated by angle, whereas circles and arcs run from 0 to 1.
 */
#include "curve_test_support.h"
#include "registry_fixture.h"

#include <cmath>
#include <numbers>

using tolvane_test::curvePoint;
using tolvane_test::lastError;

namespace {

class CurveCreation : public tolvane_test::RegistryTest {};

constexpr double kPi = std::numbers::pi;

// Reads three consecutive doubles, so the argument must point to at least that many.
Eigen::Vector3d vec(const double* v) { return Eigen::Vector3d(v[0], v[1], v[2]); }

} // namespace

TEST_F(CurveCreation, LineRunsBetweenItsPointsAndZeroLengthIsInvalid)
{
    const int line = create_curve_line(1, 2, 3, 4, 6, 3);
    // The exact number holds only if this is the first curve registered since the counter started.
    ASSERT_EQ(line, 20000);
    EXPECT_LT((curvePoint(line, 0.5) - Eigen::Vector3d(2.5, 4, 3)).norm(), 1e-15);
    double length = 0;
    EXPECT_EQ(get_total_length(line, &length), 0);
    EXPECT_NEAR(length, 5.0, 1e-12);
    // A zero-length line still gets a handle and is merely reported as invalid, unlike a circle of
    // radius zero, which is refused outright.
    const int degenerate = create_curve_line(1, 1, 1, 1, 1, 1);
    EXPECT_GT(degenerate, 0);
    EXPECT_EQ(is_curve_valid(degenerate), 0);
}

TEST_F(CurveCreation, CircleLiesOnItsSphereInItsPlane)
{
    struct Case {
        double nx, ny, nz;
        // Expected unit normal, and the direction from the centre to the point at parameter 0.
        Eigen::Vector3d normal, referenceAxis;
    };
    const Case cases[] = {
        {0, 0, 0, {0, 0, 1}, {0, 1, 0}},  // no normal: XY plane, axis n x X
        {2, 0, 0, {1, 0, 0}, {0, 0, 1}},  // normal along X: axis n x Y
        {0, 0, 5, {0, 0, 1}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        const int circle = create_curve_circle(1, 2, 3, 2.5, c.nx, c.ny, c.nz);
        ASSERT_GT(circle, 0);
        double centre[3], radius = 0, normal[3], axis[3], start = 0, end = 0;
        ASSERT_EQ(get_arc_properties(circle, centre, &radius, normal, axis, &start, &end), 0);
        EXPECT_LT((vec(normal) - c.normal).norm(), 1e-12);
        EXPECT_LT((vec(axis) - c.referenceAxis).norm(), 1e-12);
        EXPECT_NEAR(end - start, 2 * kPi, 1e-12);
        // For the first case this is (1,2,3) + 2.5 * (0,1,0) = (1, 4.5, 3).
        EXPECT_LT((curvePoint(circle, 0.0) - (Eigen::Vector3d(1, 2, 3) + 2.5 * c.referenceAxis)).norm(), 1e-12);
        for (double t : {0.1, 0.37, 0.8}) {
            // A constant distance puts the point on the sphere and a zero dot product puts it in
            // the plane; together they prove the circle.
            const Eigen::Vector3d offset = curvePoint(circle, t) - Eigen::Vector3d(1, 2, 3);
            EXPECT_NEAR(offset.norm(), 2.5, 1e-12);
            EXPECT_NEAR(offset.dot(c.normal), 0.0, 1e-12);
        }
    }
    EXPECT_EQ(create_curve_circle(0, 0, 0, 0, 0, 0, 1), -1);
    EXPECT_EQ(lastError(), "Radius must be positive");
}

TEST_F(CurveCreation, ArcFromPointsTakesTheShortWayAndAveragesTheRadius)
{
    // The end points lie 1 and 1.04 from the centre, and the arc takes the mean, 1.02. A
    // difference of 0.04 is tolerated, while 0.06 below is refused.
    const int arc = create_curve_arc_from_points(0, 0, 0, 1, 0, 0, 0, 1.04, 0, 0, 0, -1);
    ASSERT_GT(arc, 0);
    double radius = 0;
    double centre[3];
    ASSERT_EQ(get_circle_parameters(arc, centre, &radius), 0);
    EXPECT_NEAR(radius, 1.02, 1e-12);
    // Counter-clockwise about A x B = +z from (1, 0, 0) to (0, 1, 0), whatever normal was given.
    EXPECT_LT((curvePoint(arc, 0.5) - 1.02 * Eigen::Vector3d(std::sqrt(0.5), std::sqrt(0.5), 0)).norm(), 1e-12);

    // Swapping the points swaps the ends, even though the normal passed stays +z.
    const int reversed = create_curve_arc_from_points(0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1);
    EXPECT_LT((curvePoint(reversed, 0.0) - Eigen::Vector3d(0, 1, 0)).norm(), 1e-12);
    EXPECT_LT((curvePoint(reversed, 1.0) - Eigen::Vector3d(1, 0, 0)).norm(), 1e-12);

    EXPECT_EQ(create_curve_arc_from_points(0, 0, 0, 1, 0, 0, 0, 1.06, 0, 0, 0, 1), -1);
    EXPECT_EQ(lastError(), "Start and end points not equidistant from center");
    // Opposite points give a zero cross product, so they fix no plane and no shorter way round.
    EXPECT_EQ(create_curve_arc_from_points(0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 1), -1);
    EXPECT_EQ(lastError(), "Contact points are collinear with center");
}

TEST_F(CurveCreation, EllipseSwapsAxesAndRecognisesFullTurns)
{
    // Passes the axes in the wrong order, a zero direction and a sweep 5e-5 short of a full turn.
    // It must match b, which spells out axes 2 and 1, direction X and the whole turn.
    const int a = create_curve_ellipse(0, 0, 0, 1, 2, 0, 0, 0, 0, 2 * kPi - 5e-5);
    const int b = create_curve_ellipse(0, 0, 0, 2, 1, 1, 0, 0, 0, 2 * kPi);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    tolvane_test::expectSameShape(a, b);
    // Starting at -1 makes an output that was never written show up, since 0 is a valid start
    // angle.
    double semiMajor = 0, start = -1, end = -1;
    // Outputs the caller does not want may be null.
    ASSERT_EQ(get_ellipse_properties(a, nullptr, &semiMajor, nullptr, nullptr, nullptr, nullptr, &start, &end), 0);
    EXPECT_EQ(semiMajor, 2.0);
    EXPECT_EQ(start, 0.0);
    EXPECT_NEAR(end, 2 * kPi, 1e-15);
    EXPECT_EQ(create_curve_ellipse(0, 0, 0, 2, 1, 1, 0, 0, 1, 1), -1);
    EXPECT_EQ(lastError(), "Start angle must be less than end angle");
}

TEST_F(CurveCreation, EnhancedEllipseUsesItsNormalAndStartAxis)
{
    // Plane x = 0 (normal +x), major axis along y, start axis along z: angle 0 is the minor vertex.
    const double a = 3, b = 1;
    const int ellipse = create_ellipse_enhanced(1, 0, 0, a, b, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, kPi / 2);
    ASSERT_GT(ellipse, 0);
    double normal[3], major[3], start = 0, end = 0;
    ASSERT_EQ(get_ellipse_properties(ellipse, nullptr, nullptr, nullptr, major, nullptr, normal, &start, &end), 0);
    EXPECT_LT((vec(normal) - Eigen::Vector3d(1, 0, 0)).norm(), 1e-12);
    const Eigen::Vector3d first = curvePoint(ellipse, start) - Eigen::Vector3d(1, 0, 0);
    EXPECT_NEAR(first.normalized().dot(Eigen::Vector3d(0, 0, 1)), 1.0, 1e-12) << "angle 0 along the start axis";
    // Samples use the stored angles, because the stored start need not be 0; further down only the
    // sweep of a quarter turn is checked.
    for (double t : {start, 0.5 * (start + end), end}) {
        const Eigen::Vector3d p = curvePoint(ellipse, t) - Eigen::Vector3d(1, 0, 0);
        EXPECT_NEAR(p.x(), 0.0, 1e-12) << "in the plane of the normal";
        // The ellipse equation in its own axes. At the start p is (0,0,1), giving 0 + 1 = 1.
        EXPECT_NEAR(std::pow(p.dot(vec(major)) / a, 2) + std::pow(p.z() / b, 2), 1.0, 1e-12);
    }
    EXPECT_NEAR(end - start, kPi / 2, 1e-12);

    // This function refuses a minor axis longer than the major one, where create_curve_ellipse
    // swaps them.
    EXPECT_EQ(create_ellipse_enhanced(0, 0, 0, 1, 2, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1), -1);
    EXPECT_EQ(lastError(), "Semi-minor axis must be <= semi-major axis");
    EXPECT_EQ(create_ellipse_enhanced(0, 0, 0, 2, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), -1);
    EXPECT_EQ(lastError(), "Start axis must be non-zero");
}

TEST_F(CurveCreation, FreeFormCurvesGetTheirKnotVectors)
{
    const double points[] = {0, 0, 0, 1, 2, 0, 2, 2, 0, 3, 0, 0, 4, 1, 0, 5, 0, 0};
    struct Case {
        int count, degree;
        std::vector<double> knots;
    };
    // The length is count + degree + 1. Six points of degree 3 need ten knots: four at each end
    // and two evenly spaced between, 1/3 and 2/3.
    const Case cases[] = {
        {4, 3, {0, 0, 0, 0, 1, 1, 1, 1}},
        {6, 3, {0, 0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        // Both creators share a signature and must give the same knots for these inputs.
        for (auto* create : {create_curve_bspline_clamped, create_curve_bspline_uniform}) {
            const int handle = create(points, c.count, c.degree);
            ASSERT_GT(handle, 0);
            double knots[16];
            int count = 0;
            ASSERT_EQ(get_bspline_knot_vector_with_count(handle, knots, 16, &count), 0);
            ASSERT_EQ(count, int(c.knots.size()));
            for (int i = 0; i < count; ++i)
                EXPECT_NEAR(knots[i], c.knots[i], 1e-15);
        }
    }
    // Degree 3 needs at least four points. A degree of 0 has its own code, -4.
    EXPECT_EQ(create_curve_bspline_clamped(points, 3, 3), -2);
    EXPECT_EQ(lastError(), "Insufficient control points for B-spline degree");
    EXPECT_EQ(create_curve_bspline_clamped(points, 3, 0), -4);

    const double bad[] = {0, 0, 0, 0, 1, 0.5, 1, 1};
    EXPECT_EQ(create_curve_bspline(points, 4, bad, 8, 3), -1);
    EXPECT_EQ(lastError(), "Knot vector must be non-decreasing");
    // These knots still decrease, yet the size is what gets reported, so the count is checked
    // before the order.
    EXPECT_EQ(create_curve_bspline(points, 4, bad, 7, 3), -1);
    EXPECT_EQ(lastError(), "Invalid knot vector size for B-spline curve");
    // The count is right, 4 + 1 + 1 = 6, and the order is fine, but degree 1 allows a knot at most
    // twice and 0 appears three times.
    const double tooManyRepeats[] = {0, 0, 0, 0.5, 1, 1};
    EXPECT_EQ(create_curve_bspline(points, 4, tooManyRepeats, 6, 1), -4);

    const int simple = create_curve_bspline_simple();
    EXPECT_EQ(get_curve_type(simple), 4);
    const int bezier = create_curve_bezier_simple();
    EXPECT_EQ(get_curve_degree(bezier), 3);
}

TEST_F(CurveCreation, RationalQuarterCircleIsExact)
{
    const double points[] = {1, 0, 0, 1, 1, 0, 0, 1, 0};
    // The middle weight is the cosine of half the arc's angle, 45 degrees. With equal weights the
    // midpoint would be (0.75, 0.75), about 1.06 from the centre.
    const double weights[] = {1, std::sqrt(0.5), 1};
    const double knots[] = {0, 0, 0, 1, 1, 1};
    const int arc = create_curve_nurbs(points, 3, weights, knots, 6, 2);
    ASSERT_GT(arc, 0);
    EXPECT_EQ(get_curve_type(arc), 5);
    for (double t : {0.0, 0.2, 0.5, 0.9})
        EXPECT_NEAR(curvePoint(arc, t).norm(), 1.0, 1e-14);
    const double zeroWeight[] = {1, 0, 1};
    EXPECT_EQ(create_curve_nurbs(points, 3, zeroWeight, knots, 6, 2), -1);
    EXPECT_EQ(lastError(), "NURBS weights must be positive");
}

TEST_F(CurveCreation, OffsetOfACircleIsConcentric)
{
    const int circle = create_curve_circle(0, 0, 0, 2, 0, 0, 1);
    // A positive distance enlarges this circle to 2.5, whereas the counter-clockwise rational
    // circle below shrinks, to 2 - 5e-5.
    const int offset = create_offset_curve(circle, 0.5, 0);
    ASSERT_GT(offset, 0);
    for (double t : {0.0, 0.3, 0.7})
        EXPECT_NEAR(curvePoint(offset, t).norm(), 2.5, 1e-9);
    EXPECT_EQ(create_offset_curve(29999, 0.5, 0), -3);

    // An exact rational circle offset by far less than its size, yet more than the tolerance.
    const double w = std::sqrt(0.5);
    // Four quarter arcs of radius 2, with the corners of the surrounding square as middle points;
    // the doubled knots mark the joins.
    const double points[] = {2, 0, 0, 2, 2, 0, 0, 2, 0, -2, 2, 0, -2, 0, 0, -2, -2, 0, 0, -2, 0, 2, -2, 0, 2, 0, 0};
    const double weights[] = {1, w, 1, w, 1, w, 1, w, 1};
    const double knots[] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    const int rational = create_curve_nurbs(points, 9, weights, knots, 12, 2);
    ASSERT_GT(rational, 0);
    // The distance is fifty times the tolerance, so handing back the original curve would fail the
    // check.
    const int tiny = create_offset_curve(rational, 5e-5, 1e-6);
    ASSERT_GT(tiny, 0);
    // Steps of 0.01 include both ends and the joins at 0.25, 0.5 and 0.75.
    for (int k = 0; k <= 100; ++k)
        EXPECT_NEAR(curvePoint(tiny, k / 100.0).norm(), 2.0 - 5e-5, 1e-6);
}
