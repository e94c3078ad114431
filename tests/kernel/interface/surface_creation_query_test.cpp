// Free-form surface creation, surface queries and evaluation through the flat interface, checked
// against the saddle S(u, v) = (u, v, u·v) and closed-form Bézier patches.

#include "surface_test_support.h"

#include <cmath>
#include <cstring>

namespace tolvane_test {
namespace {

class SurfaceInterface : public RegistryTest {};

double bernstein(int n, int i, double t)
{
    double binomial = 1.0;
    for (int k = 1; k <= i; ++k)
        binomial = binomial * (n - i + k) / k;
    return binomial * std::pow(t, i) * std::pow(1.0 - t, n - i);
}

TEST_F(SurfaceInterface, SaddleReproducedForSeveralDegreesAndKnots)
{
    struct Case {
        int nu, nv, p, q;
        std::vector<double> uInterior, vInterior;
    };
    const std::vector<Case> cases = {
        {4, 4, 3, 3, {}, {}}, {6, 5, 3, 2, {0.1, 0.5}, {0.3, 0.7}}, {7, 4, 2, 3, {0.2, 0.2, 0.6, 0.9}, {}},
        {3, 3, 1, 1, {}, {}}};
    for (const auto& c : cases) {
        const int handle = createSaddle(c.nu, c.nv, c.p, c.q, c.uInterior, c.vInterior);
        ASSERT_GE(handle, 40000) << lastErrorText();
        EXPECT_EQ(get_surface_u_degree(handle), c.p);
        EXPECT_EQ(get_surface_v_degree(handle), c.q);
        EXPECT_EQ(get_surface_u_control_points_count(handle), c.nu);
        EXPECT_EQ(get_surface_v_control_points_count(handle), c.nv);
        for (double u : {0.0, 0.13, 0.5, 0.77, 1.0})
            for (double v : {0.0, 0.31, 0.6, 1.0})
                expectNear3(pointAt(handle, u, v), saddle(u, v), 1e-12);
    }
}

TEST_F(SurfaceInterface, TheTwoGridLayoutsGiveTransposedNets)
{
    const double flat[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    const int bezier = create_surface_bezier(flat, 2, 2);
    const int clamped = create_surface_bspline_clamped(flat, 2, 2, 1, 1);
    ASSERT_GT(bezier, 0);
    ASSERT_GT(clamped, 0);
    double net[12];
    int nu = 0, nv = 0;
    ASSERT_EQ(get_surface_control_points(bezier, net, 4, &nu, &nv), 4);
    EXPECT_EQ(net[3], 0.0); // point (0, 1) of the U-fastest layout is the third input point
    EXPECT_EQ(net[4], 1.0);
    ASSERT_EQ(get_surface_control_points(clamped, net, 4, &nu, &nv), 4);
    EXPECT_EQ(net[3], 1.0); // point (0, 1) of the V-fastest layout is the second input point
    EXPECT_EQ(net[4], 0.0);
}

TEST_F(SurfaceInterface, BezierPatchMatchesBernsteinForm)
{
    std::vector<double> flat; // U index fastest
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 3; ++i)
            flat.insert(flat.end(), {double(i), double(j), std::sin(i + 2.0 * j)});
    const int handle = create_surface_bezier(flat.data(), 3, 4);
    ASSERT_GT(handle, 0);
    for (double u : {0.0, 0.25, 0.9})
        for (double v : {0.1, 0.5, 1.0}) {
            std::array<double, 3> expected{0, 0, 0};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 4; ++j)
                    for (int k = 0; k < 3; ++k)
                        expected[k] += bernstein(2, i, u) * bernstein(3, j, v) * flat[3 * (j * 3 + i) + k];
            expectNear3(pointAt(handle, u, v), expected, 1e-12);
        }
    EXPECT_EQ(get_surface_u_knots_count(handle), 0);
    double knots[8];
    int count = 0;
    EXPECT_EQ(get_surface_u_knot_vector(handle, knots, 8, &count), -7);
    EXPECT_EQ(is_surface_rational(handle), 0);
}

TEST_F(SurfaceInterface, KnotCountsAreCheckedByEachCreatorInItsOwnWay)
{
    const auto U = clampedKnots(4, 3);
    const auto grid = saddleGrid(U, 3, U, 3);
    // create_surface_bspline leaves the check to the surface class.
    EXPECT_EQ(create_surface_bspline(grid.data(), 4, 4, U.data(), 7, U.data(), 8, 3, 3), -4);
    EXPECT_NE(lastErrorText().find("Invalid B-spline surface parameters"), std::string::npos);
    EXPECT_EQ(create_bspline_surface(grid.data(), 4, 4, 3, 3, U.data(), 7, U.data(), 8), -1);
    EXPECT_EQ(lastErrorText(), "create_bspline_surface: Invalid knot vector sizes");
    EXPECT_EQ(create_surface_bspline_clamped(grid.data(), 4, 4, 4, 3), -1);
    EXPECT_EQ(lastErrorText(), "Degree must be less than control point count");
    EXPECT_EQ(get_surfaces_count(), 0);
}

TEST_F(SurfaceInterface, ClampedCreatorBuildsUniformKnots)
{
    std::vector<double> grid;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j)
            grid.insert(grid.end(), {double(i), double(j), 0.0});
    const int handle = create_surface_bspline_clamped(grid.data(), 5, 4, 3, 2);
    ASSERT_GT(handle, 0);
    double knots[16];
    int count = 0;
    ASSERT_EQ(get_surface_u_knot_vector(handle, knots, 16, &count), 0);
    EXPECT_EQ(std::vector<double>(knots, knots + count), (std::vector<double>{0, 0, 0, 0, 0.5, 1, 1, 1, 1}));
    // One short: the needed count is reported with -2.
    count = 0;
    EXPECT_EQ(get_surface_u_knot_vector(handle, knots, 8, &count), -2);
    EXPECT_EQ(count, 9);
    count = -1;
    EXPECT_EQ(get_surface_u_knot_vector_ex(handle, knots, &count, 8), -4);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(get_surface_v_knot_vector_ex(handle, knots, &count, 16), 0);
    EXPECT_EQ(count, 7);
}

TEST_F(SurfaceInterface, TypeNamesAndBufferLimits)
{
    const int handle = createSaddle(4, 4, 3, 3);
    char buffer[64];
    EXPECT_EQ(get_surface_type(handle, buffer, 16), 0);
    EXPECT_STREQ(buffer, "bspline_surface");
    std::strcpy(buffer, "untouched");
    EXPECT_EQ(get_surface_type(handle, buffer, 15), -2) << "15 characters need 16 bytes";
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_EQ(get_surface_info(handle, buffer, 64), 1);
    EXPECT_STREQ(buffer, "BSplineSurface");
    EXPECT_EQ(get_surface_info(handle, buffer, 14), -1);
}

TEST_F(SurfaceInterface, DomainAndNetReadBack)
{
    const int handle = createSaddle(5, 4, 2, 3);
    double u0, u1, v0, v1;
    ASSERT_EQ(get_surface_parameter_domain(handle, &u0, &u1, &v0, &v1), 0);
    EXPECT_EQ(std::vector<double>({u0, u1, v0, v1}), std::vector<double>({0, 1, 0, 1}));
    orn_internal::setLastError("before");
    EXPECT_EQ(get_surface_parameter_ranges(99999, &u0, &u1, &v0, &v1), 0);
    EXPECT_EQ(lastErrorText(), "before") << "the quiet probe sets no text";

    std::vector<double> net(60);
    int nu = 0, nv = 0;
    EXPECT_EQ(get_surface_control_points(handle, net.data(), 19, &nu, &nv), -5);
    ASSERT_EQ(get_surface_control_points(handle, net.data(), 20, &nu, &nv), 20);
    EXPECT_EQ(nu, 5);
    EXPECT_EQ(nv, 4);
    const auto expected = saddleGrid(clampedKnots(5, 2), 2, clampedKnots(4, 3), 3);
    EXPECT_EQ(net, expected);
    int p = 0, q = 0;
    EXPECT_EQ(get_surface_degrees_ex(handle, &p, &q), 0);
    EXPECT_EQ(p * 10 + q, 23);
}

// A loft's degrees and counts come from the B-spline form its control points are read from: the
// counts match the net it gives, the degree across the sections is theirs.
TEST_F(SurfaceInterface, ALoftsDegreesAndCountsAreThoseOfItsNet)
{
    for (const int sectionDegree : {2, 3}) {
        SCOPED_TRACE(sectionDegree);
        int sections[3];
        for (int k = 0; k < 3; ++k) {
            std::vector<double> points;
            for (int i = 0; i < 6; ++i)
                points.insert(points.end(), {0.5 * i, 2.0 * k, 0.3 * std::sin(0.8 * i + k)});
            sections[k] = create_curve_bspline_clamped(points.data(), 6, sectionDegree);
            ASSERT_GT(sections[k], 0) << lastErrorText();
        }
        const int loft = create_loft_surface(sections, 3, 1, 1, 0, 0.0, 1.0);
        ASSERT_GT(loft, 0) << lastErrorText();
        std::vector<double> net(3 * 400);
        int nu = 0, nv = 0;
        ASSERT_GT(get_surface_control_points(loft, net.data(), 400, &nu, &nv), 0) << lastErrorText();
        EXPECT_EQ(get_surface_u_control_points_count(loft), nu);
        EXPECT_EQ(get_surface_v_control_points_count(loft), nv);
        // Along the sections the form keeps their net and degree; across them a degree its
        // count of rows can carry.
        EXPECT_EQ(nu, 6);
        EXPECT_EQ(get_surface_u_degree(loft), sectionDegree);
        const int across = get_surface_v_degree(loft);
        EXPECT_GE(across, 1);
        EXPECT_LT(across, nv);
    }
}

TEST_F(SurfaceInterface, DerivativesAreExactEverywhere)
{
    const int handle = createSaddle(6, 6, 3, 3, {0.2, 0.4}, {0.5, 0.6});
    for (double u : {0.0, 0.3, 0.77})
        for (double v : {0.1, 0.55, 1.0}) {
            double d[6];
            ASSERT_EQ(get_surface_first_derivatives(handle, u, v, d, d + 1, d + 2, d + 3, d + 4, d + 5), 0);
            const double su[] = {1, 0, v}, sv[] = {0, 1, u};
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(d[k], su[k], 1e-12);
                EXPECT_NEAR(d[3 + k], sv[k], 1e-12);
            }
            double s[9];
            ASSERT_EQ(get_surface_second_derivatives(handle, u, v, s, s + 1, s + 2, s + 3, s + 4, s + 5, s + 6, s + 7,
                                                     s + 8),
                      0);
            const double expected[] = {0, 0, 0, 0, 0, 0, 0, 0, 1}; // Suu, Svv, Suv
            for (int k = 0; k < 9; ++k)
                EXPECT_NEAR(s[k], expected[k], 1e-10);
        }
    double n[3], p[3];
    ASSERT_EQ(get_surface_normal_at_center(handle, p, n), 0);
    expectNear3({p[0], p[1], p[2]}, saddle(0.5, 0.5), 1e-12);
    const double length = std::sqrt(0.25 + 0.25 + 1.0);
    expectNear3({n[0], n[1], n[2]}, {-0.5 / length, -0.5 / length, 1.0 / length}, 1e-12);
}

TEST_F(SurfaceInterface, BoundarySamplesAndCrossDerivatives)
{
    const int handle = createSaddle(4, 5, 3, 3);
    double points[9], parameters[3];
    ASSERT_EQ(sample_surface_boundary(handle, 3, 3, points, parameters), 0);
    EXPECT_EQ(std::vector<double>(parameters, parameters + 3), (std::vector<double>{0, 0.5, 1}));
    expectNear3({points[3], points[4], points[5]}, saddle(1.0, 0.5), 1e-12);
    double first[3], second[3];
    ASSERT_EQ(get_cross_boundary_derivatives(handle, 0, 0.25, first, second), 0);
    expectNear3({first[0], first[1], first[2]}, {0, 1, 0.25}, 1e-12);
    ASSERT_EQ(get_cross_boundary_derivatives(handle, 3, 0.25, first, second), 0);
    expectNear3({first[0], first[1], first[2]}, {1, 0, 0.25}, 1e-12);
    EXPECT_EQ(sample_surface_boundary(handle, 4, 3, points, parameters), -1);
    EXPECT_EQ(lastErrorText(), "Invalid boundary type");
}

} // namespace
} // namespace tolvane_test
