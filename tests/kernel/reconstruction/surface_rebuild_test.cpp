// Surface rebuild: tolerance rebuilds meet their tolerance measured on dense samples of the source,
// control-point rebuilds have exactly the asked counts, a sphere becomes the exact sphere, and the
// records follow their surface.

#include "fitting/surface_evaluators.h"
#include "interface/registry_fixture.h"
#include "reconstruction/surface_refit.h"
#include "surfaces/bspline_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace {

using orn::foundation::Point3D;

// The largest of `measure` at 3000 random parameters of the surface's domain.
double largestAtRandomParameters(int surface, unsigned seed, const std::function<double(double, double)>& measure)
{
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    EXPECT_EQ(get_surface_parameter_domain(surface, &u0, &u1, &v0, &v1), 0);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double largest = 0.0;
    for (int k = 0; k < 3000; ++k) {
        const double u = u0 + (u1 - u0) * unit(random);
        largest = std::max(largest, measure(u, v0 + (v1 - v0) * unit(random)));
    }
    return largest;
}

// Largest distance between two registered surfaces at equal parameters, on random samples.
double sampledDeviation(int source, int rebuilt)
{
    return largestAtRandomParameters(source, 3, [&](double u, double v) {
        const HostPoint3D a = evaluate_surface_at_parameter(source, u, v);
        const HostPoint3D b = evaluate_surface_at_parameter(rebuilt, u, v);
        return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
    });
}

class SurfaceRebuildTest : public tolvane_test::RegistryTest {
protected:
    int cylinder() { return create_surface_cylinder(0, 0, 0, 2.0, 0, 0, 1, 3.0); }
};

TEST_F(SurfaceRebuildTest, ToleranceRebuildMeetsItsToleranceOnTheSource)
{
    const int source = cylinder();
    ASSERT_GT(source, 0) << tolvane_test::lastError();
    for (const double tolerance : {1e-3, 1e-5}) {
        const int rebuilt = rebuild_surface_from_handle(source, tolerance, tolerance, 3, 3);
        ASSERT_GT(rebuilt, 0) << tolvane_test::lastError();
        EXPECT_LT(sampledDeviation(source, rebuilt), 1.5 * tolerance);
        double largest = -1;
        double mean = -1;
        ASSERT_EQ(get_surface_rebuild_quality(rebuilt, 0, &largest, &mean), 0);
        EXPECT_LE(largest, tolerance);
        EXPECT_LE(mean, largest);
        ASSERT_EQ(get_surface_rebuild_quality(rebuilt, source, &largest, &mean), 0);
        EXPECT_LE(largest, tolerance);
    }
}

TEST_F(SurfaceRebuildTest, ControlPointRebuildHasExactlyTheCounts)
{
    const int source = cylinder();
    const int rebuilt = rebuild_surface_with_control_points(source, 9, 6, 3, 2);
    ASSERT_GT(rebuilt, 0) << tolvane_test::lastError();
    int nu = 0;
    int nv = 0;
    EXPECT_EQ(get_rebuilt_surface_control_points(rebuilt, nullptr, 0, &nu, &nv), 0);
    EXPECT_EQ(nu, 9);
    EXPECT_EQ(nv, 6);
    std::vector<double> buffer(static_cast<std::size_t>(nu * nv * 3));
    EXPECT_EQ(get_rebuilt_surface_control_points(rebuilt, buffer.data(), nu * nv * 3 - 1, nullptr, nullptr), 0);
    EXPECT_EQ(get_rebuilt_surface_control_points(rebuilt, buffer.data(), nu * nv * 3, nullptr, nullptr), nu * nv);
    int uk = 0;
    int vk = 0;
    std::vector<double> v(20);
    EXPECT_EQ(get_rebuilt_surface_knot_vectors(rebuilt, nullptr, 0, v.data(), 20, &uk, &vk), 1);
    EXPECT_EQ(uk, 13);
    EXPECT_EQ(vk, 9);
    EXPECT_EQ(get_surface_u_degree(rebuilt), 3);
    EXPECT_EQ(get_surface_v_degree(rebuilt), 2);
    double largest = 0;
    ASSERT_EQ(get_surface_rebuild_quality(rebuilt, 0, &largest, nullptr), 0);
    EXPECT_NEAR(largest, sampledDeviation(source, rebuilt), 0.5 * largest + 1e-9);
}

// Every tolerance is met as measured on random samples of the source, or refused: a cylinder and a
// torus over a range of tolerances, the torus down to one it cannot reach.
TEST_F(SurfaceRebuildTest, EveryToleranceIsMetOrRefused)
{
    const int torus = create_surface_torus(0, 0, 0, 0, 0, 1, 3.0, 1.0);
    ASSERT_GT(torus, 0) << tolvane_test::lastError();
    struct Case {
        int source;
        double tolerance;
        bool mustSucceed;
    };
    const std::vector<Case> cases{{cylinder(), 1e-2, true}, {cylinder(), 3e-3, true}, {cylinder(), 1e-3, true},
                                  {cylinder(), 3e-4, true}, {cylinder(), 1e-5, true}, {torus, 1e-3, true},
                                  {torus, 1e-6, true},      {torus, 1e-13, false}};
    for (const Case& c : cases) {
        const int rebuilt = rebuild_surface_from_handle(c.source, c.tolerance, c.tolerance, 3, 3);
        if (!c.mustSucceed && rebuilt == -2)
            continue;
        ASSERT_GT(rebuilt, 0) << "tolerance " << c.tolerance << ": " << tolvane_test::lastError();
        EXPECT_LE(sampledDeviation(c.source, rebuilt), 1.05 * c.tolerance) << "tolerance " << c.tolerance;
        double recorded = -1;
        ASSERT_EQ(get_surface_rebuild_quality(rebuilt, 0, &recorded, nullptr), 0);
        EXPECT_LE(recorded, c.tolerance);
    }
}

// A smooth bicubic of 25 x 25 control points asked for 10 x 10: exactly that, at any degree, with
// simple interior knots (no breaks where the source has none), and a single bicubic patch written
// with more knots comes back exactly from a tolerance rebuild with its 4 x 4 points.
TEST_F(SurfaceRebuildTest, ASmoothSurfaceIsReduced)
{
    std::vector<double> net;
    for (int j = 0; j < 25; ++j) {
        for (int i = 0; i < 25; ++i)
            net.insert(net.end(), {i / 24.0, j / 24.0, 0.3 * std::sin(3.0 * i / 24) * std::cos(2.0 * j / 24)});
    }
    const int smooth = create_surface_bspline_clamped(net.data(), 25, 25, 3, 3);
    ASSERT_GT(smooth, 0) << tolvane_test::lastError();
    for (const int degree : {2, 3}) {
        const int rebuilt = rebuild_surface_with_control_points(smooth, 10, 10, degree, degree);
        ASSERT_GT(rebuilt, 0) << tolvane_test::lastError();
        int nu = 0;
        int nv = 0;
        EXPECT_EQ(get_rebuilt_surface_control_points(rebuilt, nullptr, 0, &nu, &nv), 0);
        EXPECT_EQ(nu, 10) << "degree " << degree;
        EXPECT_EQ(nv, 10) << "degree " << degree;
        std::vector<double> u(64);
        std::vector<double> v(64);
        int uk = 0;
        int vk = 0;
        ASSERT_EQ(get_rebuilt_surface_knot_vectors(rebuilt, u.data(), 64, v.data(), 64, &uk, &vk), 1);
        for (int k = degree + 1; k + 1 < uk - degree; ++k) {
            EXPECT_LT(u[static_cast<std::size_t>(k)], u[static_cast<std::size_t>(k) + 1]) << "degree " << degree;
            EXPECT_LT(v[static_cast<std::size_t>(k)], v[static_cast<std::size_t>(k) + 1]) << "degree " << degree;
        }
    }

    std::vector<double> patch;
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i)
            patch.insert(patch.end(), {double(i), double(j), 0.5 * std::sin(i + 2.0 * j)});
    }
    const int bezier = create_surface_bezier(patch.data(), 4, 4);
    ASSERT_GT(bezier, 0) << tolvane_test::lastError();
    const int refined = rebuild_surface_with_control_points(bezier, 12, 9, 3, 3);
    ASSERT_GT(refined, 0) << tolvane_test::lastError();
    const int back = rebuild_surface_from_handle(refined, 1e-8, 1e-8, 3, 3);
    ASSERT_GT(back, 0) << tolvane_test::lastError();
    int nu = 0;
    int nv = 0;
    EXPECT_EQ(get_rebuilt_surface_control_points(back, nullptr, 0, &nu, &nv), 0);
    EXPECT_EQ(nu, 4);
    EXPECT_EQ(nv, 4);
}

TEST_F(SurfaceRebuildTest, SphereBecomesTheExactSphere)
{
    const int sphere = create_surface_sphere(1, 2, 3, 2.5);
    ASSERT_GT(sphere, 0);
    const int rebuilt = rebuild_surface_from_handle(sphere, 1e-6, 1e-6, 3, 3);
    ASSERT_GT(rebuilt, 0) << tolvane_test::lastError();
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    ASSERT_EQ(get_surface_parameter_domain(rebuilt, &u0, &u1, &v0, &v1), 0);
    for (int i = 0; i <= 10; ++i) {
        for (int j = 0; j <= 10; ++j) {
            const HostPoint3D p = evaluate_surface_at_parameter(rebuilt, u0 + (u1 - u0) * i / 10, v0 + (v1 - v0) * j / 10);
            EXPECT_NEAR(std::hypot(p.x - 1, p.y - 2, p.z - 3), 2.5, 1e-12);
        }
    }
    EXPECT_EQ(get_rebuilt_surface_control_points(rebuilt, nullptr, 0, nullptr, nullptr), 0); // no record
}

// Only a sphere is replaced; finding that a surface is none must not leave a refusal behind.
TEST_F(SurfaceRebuildTest, ARebuildThatSucceedsLeavesNoErrorText)
{
    std::vector<double> net;
    for (int j = 0; j < 6; ++j) {
        for (int i = 0; i < 6; ++i)
            net.insert(net.end(), {i / 5.0, j / 5.0, 0.2 * std::sin(2.0 * i / 5) * std::cos(j / 5.0)});
    }
    const int source = create_surface_bspline_clamped(net.data(), 6, 6, 3, 3);
    ASSERT_GT(source, 0) << tolvane_test::lastError();
    g_last_error.clear();
    ASSERT_GT(rebuild_surface_from_handle(source, 1e-4, 1e-4, 3, 3), 0) << tolvane_test::lastError();
    EXPECT_EQ(tolvane_test::lastError(), "");
    ASSERT_GT(rebuild_surface_with_control_points(source, 8, 8, 3, 3), 0) << tolvane_test::lastError();
    EXPECT_EQ(tolvane_test::lastError(), "");
}

TEST_F(SurfaceRebuildTest, UnreachableToleranceStoresNothingAndSaysHowFar)
{
    const int source = cylinder();
    const int before = get_surfaces_count();
    EXPECT_EQ(rebuild_surface_from_handle(source, 1e-13, 1e-13, 1, 1), -2);
    EXPECT_NE(tolvane_test::lastError().find("largest deviation"), std::string::npos);
    EXPECT_EQ(get_surfaces_count(), before);
}

// Largest angle, on random samples, between a rebuilt cylinder's normal and the radial direction
// from the z axis (the cylinder's own normal at that point).
double largestNormalAngleOnCylinder(int rebuilt)
{
    return largestAtRandomParameters(rebuilt, 5, [&](double u, double v) {
        Eigen::Vector3d su, sv;
        EXPECT_EQ(get_surface_first_derivatives(rebuilt, u, v, &su.x(), &su.y(), &su.z(), &sv.x(), &sv.y(), &sv.z()), 0);
        const HostPoint3D p = evaluate_surface_at_parameter(rebuilt, u, v);
        const Eigen::Vector3d radial(p.x, p.y, 0.0);
        return std::asin(std::min(1.0, su.cross(sv).normalized().cross(radial.normalized()).norm()));
    });
}

TEST_F(SurfaceRebuildTest, TheNormalAngleToleranceIsHeldToo)
{
    const int source = cylinder();
    // A loose position tolerance: the angle tolerance alone asks for the finer net.
    const int loose = rebuild_surface_from_handle(source, 1e-2, 1.0, 3, 3);
    const int tight = rebuild_surface_from_handle(source, 1e-2, 1e-4, 3, 3);
    ASSERT_GT(loose, 0) << tolvane_test::lastError();
    ASSERT_GT(tight, 0) << tolvane_test::lastError();
    int looseU = 0, looseV = 0, tightU = 0, tightV = 0;
    get_rebuilt_surface_control_points(loose, nullptr, 0, &looseU, &looseV);
    get_rebuilt_surface_control_points(tight, nullptr, 0, &tightU, &tightV);
    EXPECT_GT(tightU * tightV, looseU * looseV);
    EXPECT_GT(largestNormalAngleOnCylinder(loose), 1e-4);
    EXPECT_LT(largestNormalAngleOnCylinder(tight), 1.5e-4);
}

// Largest angle between the normals of two registered surfaces at equal parameters, on random samples.
double largestNormalAngleBetween(int source, int rebuilt)
{
    const auto normal = [](int surface, double u, double v) {
        Eigen::Vector3d su, sv;
        EXPECT_EQ(get_surface_first_derivatives(surface, u, v, &su.x(), &su.y(), &su.z(), &sv.x(), &sv.y(), &sv.z()), 0);
        return Eigen::Vector3d(su.cross(sv));
    };
    return largestAtRandomParameters(source, 7, [&](double u, double v) {
        const Eigen::Vector3d a = normal(source, u, v);
        const Eigen::Vector3d b = normal(rebuilt, u, v);
        return std::atan2(a.cross(b).norm(), a.dot(b));
    });
}

// A bicubic of 20 x 20 control points over a 19 x 19 square, on uniform and on graded knots: its
// own knots fit it exactly, so a rebuild to a tight position and angle tolerance needs no more than
// twice its control points (knots elsewhere would need a fine net to follow its hidden joints), and
// a loose tolerance needs fewer than it has. With weights far from 1 it still holds both tolerances.
TEST_F(SurfaceRebuildTest, ASplineIsRebuiltOnItsOwnKnotsWithinTwiceItsControlPoints)
{
    constexpr int side = 20;
    std::vector<double> net;
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j)
            net.insert(net.end(), {double(i), double(j), 0.5 * std::sin(0.7 * i) * std::cos(0.5 * j)});
    }
    const int uniform = create_surface_bspline_clamped(net.data(), side, side, 3, 3);
    std::vector<double> graded{0, 0, 0, 0};
    for (int k = 1; k < side - 3; ++k)
        graded.push_back(std::pow(k / double(side - 3), 1.6));
    graded.insert(graded.end(), {1, 1, 1, 1});
    const std::vector<double> weights(side * side, 1.0);
    const int gradedSource = create_surface_nurbs(net.data(), side, side, weights.data(), graded.data(),
                                                  int(graded.size()), graded.data(), int(graded.size()), 3, 3);
    std::vector<double> varied;
    for (int k = 0; k < side * side; ++k)
        varied.push_back(1.0 + 0.5 * std::sin(0.9 * k));
    const int rational = create_surface_nurbs(net.data(), side, side, varied.data(), graded.data(), int(graded.size()),
                                              graded.data(), int(graded.size()), 3, 3);
    ASSERT_GT(uniform, 0) << tolvane_test::lastError();
    ASSERT_GT(gradedSource, 0) << tolvane_test::lastError();
    ASSERT_GT(rational, 0) << tolvane_test::lastError();
    struct Case {
        int source;
        double tolerance;
        double angle;
        int mostControlPoints;
    };
    const Case cases[] = {{uniform, 1e-4, 1e-4, 2 * side * side},
                          {gradedSource, 1e-4, 1e-4, 2 * side * side},
                          {uniform, 1e-2, 1e-1, side * side - 1},
                          // Rational pieces are no polynomials: their knots are only where to start.
                          {rational, 1e-4, 1e-4, std::numeric_limits<int>::max()}};
    for (const Case& c : cases) {
        const int rebuilt = rebuild_surface_from_handle(c.source, c.tolerance, c.angle, 3, 3);
        ASSERT_GT(rebuilt, 0) << "tolerance " << c.tolerance << ": " << tolvane_test::lastError();
        int nu = 0, nv = 0;
        EXPECT_EQ(get_rebuilt_surface_control_points(rebuilt, nullptr, 0, &nu, &nv), 0);
        EXPECT_LE(nu * nv, c.mostControlPoints) << "tolerance " << c.tolerance;
        EXPECT_LE(sampledDeviation(c.source, rebuilt), c.tolerance) << "tolerance " << c.tolerance;
        EXPECT_LE(largestNormalAngleBetween(c.source, rebuilt), c.angle) << "tolerance " << c.tolerance;
    }
}

TEST_F(SurfaceRebuildTest, AnUnreachableAngleIsRefusedWithTheFigure)
{
    // Bilinear pieces cannot turn their normal smoothly: a fine angle is out of reach.
    const int before = get_surfaces_count();
    EXPECT_EQ(rebuild_surface_from_handle(cylinder(), 1e-2, 1e-9, 1, 1), -2);
    EXPECT_NE(tolvane_test::lastError().find("largest normal angle"), std::string::npos) << tolvane_test::lastError();
    EXPECT_EQ(get_surfaces_count(), before + 1); // the cylinder alone
}

TEST_F(SurfaceRebuildTest, RecordsGoWithTheirSurfaceAndCleanupOnce)
{
    const int rebuilt = rebuild_surface_with_control_points(cylinder(), 6, 6, 3, 3);
    ASSERT_GT(rebuilt, 0);
    double point[3] = {};
    EXPECT_EQ(evaluate_rebuilt_surface(rebuilt, 0.5, 0.5, point), 1);
    EXPECT_EQ(cleanup_rebuilt_surface(rebuilt), 1);
    EXPECT_EQ(cleanup_rebuilt_surface(rebuilt), 0);
    EXPECT_GT(get_surface_u_degree(rebuilt), 0); // the surface stays

    const int again = rebuild_surface_with_control_points(cylinder(), 6, 6, 3, 3);
    delete_surface(again);
    EXPECT_EQ(evaluate_rebuilt_surface(again, 0.5, 0.5, point), 0);
}

TEST_F(SurfaceRebuildTest, BadInputIsRefused)
{
    const int source = cylinder();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const int before = get_surfaces_count();
    EXPECT_EQ(rebuild_surface_from_handle(999, 1e-3, 1e-3, 3, 3), -3);
    EXPECT_EQ(rebuild_surface_from_handle(source, 0.0, 1e-3, 3, 3), -1);
    EXPECT_EQ(rebuild_surface_from_handle(source, nan, 1e-3, 3, 3), -1);
    EXPECT_EQ(rebuild_surface_from_handle(source, 1e-3, 1e-3, 0, 3), -1);
    EXPECT_EQ(rebuild_surface_with_control_points(source, 3, 6, 3, 3), -1);
    EXPECT_EQ(rebuild_surface_with_control_points(source, 6, 6000, 3, 3), -1);
    EXPECT_EQ(rebuild_surface_with_control_points(999, 6, 6, 3, 3), -3);
    EXPECT_FALSE(tolvane_test::lastError().empty());
    EXPECT_EQ(get_surfaces_count(), before);
}

// The refit as the B-spline conversion drives it: breaks of the loft direction stay creases.
TEST(SurfaceRefitTest, KeepsACreaseOfTheLoftDirection)
{
    std::vector<std::vector<Point3D>> net;
    for (int i = 0; i < 4; ++i)
        net.push_back({Point3D(i, 0, 0), Point3D(i, 1, 1), Point3D(i, 2, 0)}); // a roof ridge in v
    const auto roof = std::make_shared<orn::geometry::BSplineSurface>(net, std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1},
                                                                       std::vector<double>{0, 0, 0.5, 1, 1}, 3, 1);
    const orn::geometry::BSplineSurfaceEvaluator evaluator(roof);
    orn::geometry::SurfaceRefit refit({3, 3}, &evaluator, orn::geometry::ParameterBox(0, 1, 0, 1), {1e-6, 1e-6});
    refit.initialize();
    ASSERT_TRUE(refit.approximate(50));
    const auto result = refit.getBSplineSurface();
    const auto v = result->getVKnotVector();
    EXPECT_EQ(std::count(v.begin(), v.end(), 0.5), 3);
    EXPECT_LT(result->evaluate(0.3, 0.5).distanceTo(roof->evaluate(0.3, 0.5)), 1e-9);
}

} // namespace

namespace {

// A loft across u (the iso curves run along v) gives the same surface orientation as the source.
TEST(SurfaceRefitTest, LoftAcrossUKeepsTheSourceOrientation)
{
    std::vector<std::vector<Point3D>> net;
    for (int i = 0; i < 5; ++i) {
        std::vector<Point3D> row;
        for (int j = 0; j < 4; ++j)
            row.emplace_back(i, 2.0 * j, 0.3 * std::sin(i + j));
        net.push_back(row);
    }
    const auto patch = std::make_shared<orn::geometry::BSplineSurface>(
        net, std::vector<double>{0, 0, 0, 0, 0.5, 1, 1, 1, 1}, std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}, 3, 3);
    const orn::geometry::BSplineSurfaceEvaluator evaluator(patch);
    auto options = orn::geometry::createDefaultApproxOptions({3, 3}, {1e-7, 1e-7}, orn::geometry::ParameterDirection::U);
    orn::geometry::SurfaceRefit refit(&evaluator, orn::geometry::ParameterBox(0, 1, 0, 1), options);
    refit.initialize();
    ASSERT_TRUE(refit.approximate(30)) << refit.getMaxDeviation();
    EXPECT_FALSE(refit.loftsAlongV());
    const auto result = refit.getBSplineSurface();
    for (const double u : {0.1, 0.45, 0.9}) {
        for (const double v : {0.2, 0.7})
            EXPECT_LT(result->evaluate(u, v).distanceTo(patch->evaluate(u, v)), 1e-7);
    }
}

} // namespace
