// Surface engine 1: sizing rules, projections and the least-squares fit of scattered points.

#include "fitting/surface_engine1.h"
#include "interface/bad_input_support.h"
#include "interface/fitting/surface_engine1_access.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <algorithm>
#include <random>

namespace {

using orn::foundation::Point3D;
using orn::geometry::SurfaceEngine1;
using orn::geometry::SurfaceEngine1Options;
using orn::geometry::SurfaceParameterizationMethod;
using tolvane_test::BadInputCase;

// Samples of the saddle z = x² - y² over [-1, 1] × [-0.7, 0.7]: a symmetric grid in shuffled
// order (so the best-fit plane is the xy plane and (u, v) is affine in (x, y)), then random
// interior points when more are asked for.
std::vector<Point3D> saddle(int count, unsigned seed = 3)
{
    // Returns exactly `count` points. For 400 the grid is 20 × 20 and no random point is drawn, so
    // the seed changes only the order; for 250 it is 15 × 15 = 225 and 25 random points follow, so
    // the seed changes the points as well.
    std::vector<Point3D> points;
    // At least 2 per side, because the grid steps divide by side - 1. A count below 4 still gets a
    // side of 2, and the loop conditions then stop the grid at `count` points.
    const int side = std::max(2, static_cast<int>(std::sqrt(static_cast<double>(count))));
    for (int i = 0; i < side && static_cast<int>(points.size()) < count; ++i) {
        for (int j = 0; j < side && static_cast<int>(points.size()) < count; ++j) {
            const double a = -1.0 + 2.0 * i / (side - 1);
            const double b = -0.7 + 1.4 * j / (side - 1);
            points.emplace_back(a, b, a * a - b * b);
        }
    }
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> x(-1.0, 1.0);
    std::uniform_real_distribution<double> y(-0.7, 0.7);
    while (static_cast<int>(points.size()) < count) {
        const double a = x(random);
        const double b = y(random);
        points.emplace_back(a, b, a * a - b * b);
    }
    // The shuffle takes the generator on from the state the draws left it in, so one seed fixes
    // both the random points and their order, and a failing run can be repeated.
    std::shuffle(points.begin(), points.end(), random);
    return points;
}

TEST(SurfaceEngine1Test, RecoversASaddleHeightField)
{
    // The height is quadratic in x and in y, and (u, v) is affine in (x, y), so a surface of
    // degree 3 by 3 can hold the saddle exactly. That is why the bounds here are at rounding level
    // rather than at the size of an approximation error.
    SurfaceEngine1 engine(saddle(400), 3, 3);
    ASSERT_TRUE(engine.is_valid()) << engine.get_validation_message();
    const auto result = engine.fit_bspline_surface(SurfaceParameterizationMethod::LEAST_SQUARES_PLANE);
    ASSERT_TRUE(result.valid);
    EXPECT_EQ(result.method, "Least Squares Plane Projection");
    EXPECT_LT(result.max_deviation, 1e-9);
    // Anywhere inside, the surface is on the saddle.
    for (const double u : {0.13, 0.5, 0.91}) {
        for (const double v : {0.2, 0.77}) {
            // The point's height is compared with the saddle at the point's own x and y. The check
            // therefore holds whichever way the projection has turned or flipped u and v.
            const Point3D p = engine.evaluate_surface(u, v);
            EXPECT_NEAR(p.z(), p.x() * p.x() - p.y() * p.y(), 1e-9);
        }
    }
    // The surface handed out has to be the one the engine evaluates itself, so the two are
    // compared at the same parameters, almost to the last bit.
    const auto surface = engine.getBsplineSurface();
    ASSERT_NE(surface, nullptr);
    EXPECT_LT(surface->evaluate(0.3, 0.6).distanceTo(engine.evaluate_surface(0.3, 0.6)), 1e-14);
}

TEST(SurfaceEngine1Test, SizingFollowsThePointCount)
{
    // With neither degrees nor counts given, 100 points lead to degree 3 and 4 control points
    // along u, which is degree + 1 and so a single cubic patch.
    SurfaceEngine1 hundred(saddle(100));
    EXPECT_EQ(hundred.get_control_point_count_u(), 4);
    EXPECT_EQ(hundred.get_degree_u(), 3);
    SurfaceEngine1 fourHundred(saddle(400), 3, 3);
    EXPECT_EQ(fourHundred.get_control_point_count_u(), 6);
    // Too few points for the asked degrees do not make the engine invalid. It drops to degree 1
    // with 2 control points along u, and the validation message is where a caller learns of the
    // change.
    SurfaceEngine1 sixteen(saddle(16), 3, 3);
    EXPECT_TRUE(sixteen.is_valid());
    EXPECT_EQ(sixteen.get_degree_u(), 1);
    EXPECT_EQ(sixteen.get_control_point_count_u(), 2);
    EXPECT_NE(sixteen.get_validation_message().find("degrees lowered from 3, 3 to 1, 1"), std::string::npos);
    // Asked counts and degrees stay while the points determine them, and what gives is said.
    SurfaceEngine1Options asked;
    // 12 × 15 = 180 control points are fewer than the 400 samples, so the asked counts and degree
    // stay and the message is the plain success text.
    asked.degree_u = asked.degree_v = 5;
    asked.control_points_u = 12;
    asked.control_points_v = 15;
    SurfaceEngine1 kept(saddle(400), asked);
    EXPECT_EQ(kept.get_control_point_count_u(), 12);
    EXPECT_EQ(kept.get_control_point_count_v(), 15);
    EXPECT_EQ(kept.get_degree_u(), 5);
    EXPECT_EQ(kept.get_validation_message(), "Initialization completed successfully");
    // 40 × 40 = 1600 control points cannot be determined by 400 points. They are lowered to 20 ×
    // 20 = 400, one for each point, and the message names both sizes. The degree 5 set above still
    // applies.
    asked.control_points_u = asked.control_points_v = 40;
    SurfaceEngine1 lowered(saddle(400), asked);
    EXPECT_EQ(lowered.get_control_point_count_u() * lowered.get_control_point_count_v(), 400);
    EXPECT_NE(lowered.get_validation_message().find("control points lowered from 40 x 40 to 20 x 20"), std::string::npos);
    // The two messages tell the stages apart: four points get past the point check and fail on the
    // degrees, while three already fail the point check.
    SurfaceEngine1 four(saddle(4), 3, 3);
    EXPECT_EQ(four.get_validation_message(), "Degree validation failed");
    SurfaceEngine1 three(std::vector<Point3D>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    EXPECT_EQ(three.get_validation_message(), "Point validation failed");

    SurfaceEngine1Options fast;
    // Mode 0 overrides the flag set on the next line. The engine keeps its own adjusted options,
    // so the effect is read back through get_options() and not from `fast`.
    fast.fitting_mode = 0;
    fast.enable_condition_analysis = true;
    SurfaceEngine1 fastEngine(saddle(100), fast);
    EXPECT_FALSE(fastEngine.get_options().enable_condition_analysis);
    // Default options switch the condition analysis on, which is what makes the condition number
    // below a figure worth testing.
    SurfaceEngine1 smart(saddle(100), SurfaceEngine1Options());
    EXPECT_TRUE(smart.get_options().enable_condition_analysis);
    const auto result = smart.fit_bspline_surface(SurfaceParameterizationMethod::LEAST_SQUARES_PLANE);
    ASSERT_TRUE(result.valid);
    EXPECT_GT(result.condition_number, 1.0); // measured, not a constant
}

TEST(SurfaceEngine1Test, ProjectionsAndDegenerateInput)
{
    // The corners of a unit square project onto the ends of the parameter range, so each u and v
    // must be exactly 0 or 1. Which corner lands where is left open, as the directions of the
    // in-plane axes are not part of the contract tested here.
    std::vector<Point3D> square{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    SurfaceEngine1 engine(square);
    const auto plane = engine.compute_least_squares_plane_projection();
    EXPECT_DOUBLE_EQ(plane.quality, 1.0);
    EXPECT_TRUE(plane.warnings.empty());
    for (const auto& [u, v] : plane.parameters) {
        EXPECT_TRUE(u == 0.0 || u == 1.0);
        EXPECT_TRUE(v == 0.0 || v == 1.0);
    }
    std::vector<Point3D> grid;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            grid.emplace_back(i, j, 0.0);
        }
    }
    SurfaceEngine1 gridEngine(grid);
    std::vector<SurfaceEngine1::Point2> flat;
    for (const auto& p : grid) {
        flat.emplace_back(p.x(), p.y());
    }
    // Of the 25 grid points 16 lie on the outline, yet only the 4 corners may come back: points in
    // the middle of a straight edge are not hull vertices.
    EXPECT_EQ(gridEngine.compute_2d_convex_hull(flat).size(), 4u);
    const auto hull = gridEngine.compute_convex_hull_projection();
    EXPECT_DOUBLE_EQ(hull.quality, 1.0);
    // With 4 hull vertices among 25 points the low ratio is reported as a warning, while the
    // quality stays at 1. Only the last warning is checked, so others may come before it.
    EXPECT_EQ(hull.warnings.back(), "Low hull ratio - most points are interior");
    const auto pca = gridEngine.compute_pca_based_projection();
    // The expected value is that of a range widened by 1% at both ends: the length grows from 1 to
    // 1.02 and the lowest point sits 0.01 inside, at 0.01 / 1.02 ≈ 0.0098. Front and back are the
    // opposite corners (0, 0) and (4, 4); taking the smaller of the two allows for an axis
    // pointing either way.
    EXPECT_NEAR(std::min(pca.parameters.front().first, pca.parameters.back().first), 0.01 / 1.02, 1e-12);

    // Ten distinct points on the line y = 2x span no plane, so there is enough data but no
    // parameterization. The constructor records the failure in the message and a later fit returns
    // an invalid result.
    std::vector<Point3D> line;
    for (int i = 0; i < 10; ++i) {
        line.emplace_back(i, 2.0 * i, 0.0);
    }
    SurfaceEngine1 collinear(line);
    EXPECT_EQ(collinear.get_validation_message(), "Failed to compute surface parameterization");
    EXPECT_FALSE(collinear.fit_bspline_surface(SurfaceParameterizationMethod::LEAST_SQUARES_PLANE).valid);
    // The method is chosen from the points passed in, here the first eight and not the engine's
    // ten. Collinear points still get an answer, the least-squares plane.
    EXPECT_EQ(collinear.select_optimal_method(std::vector<Point3D>(line.begin(), line.begin() + 8)),
              SurfaceParameterizationMethod::LEAST_SQUARES_PLANE);
}

class SurfaceEngine1ApiTest : public tolvane_test::RegistryTest {
protected:
    void TearDown() override
    {
        // The engines go before the base class tears down its registry. A test may have cleaned up
        // an id already; the second call then returns 0, which is ignored here.
        for (const int id : ids) {
            cleanup_surface_engine1(id);
        }
        RegistryTest::TearDown();
    }
    std::vector<int> ids;
};

// Packs the points as x, y, z triples, the layout the flat interface reads. The counts passed
// along with the array are numbers of points, so 300 points mean 900 doubles.
std::vector<double> flatten(const std::vector<Point3D>& points)
{
    std::vector<double> xyz;
    for (const auto& p : points) {
        xyz.insert(xyz.end(), {p.x(), p.y(), p.z()});
    }
    return xyz;
}

TEST_F(SurfaceEngine1ApiTest, FitStoresTheEnginesSurface)
{
    const auto xyz = flatten(saddle(300));
    const int id = create_surface_engine1_with_degrees(xyz.data(), 300, 3, 3);
    ids.push_back(id);
    ASSERT_GE(id, 40000);
    EXPECT_EQ(is_surface_engine1_valid(id), 1);
    // Creating the engine only prepares it. The surface exists after the fitting call below, which
    // also stores it and returns its handle, so the evaluation has to come after that call.
    EXPECT_EQ(surface_engine1_has_surface(id), 0);
    const int handle = test_surface_engine1_fitting(id);
    // The handle must be greater than the engine's id, so the engine and the stored surface can
    // never be mistaken for each other by number.
    ASSERT_GT(handle, id) << tolvane_test::lastError();
    double out[3];
    ASSERT_EQ(evaluate_surface_engine1(id, 0.4, 0.6, out), 1);
    const auto* surface = orn_internal::getSurfaceAs<orn::geometry::BSplineSurface>(handle);
    ASSERT_NE(surface, nullptr);
    EXPECT_LT(surface->evaluate(0.4, 0.6).distanceTo({out[0], out[1], out[2]}), 1e-14);
    double u[10];
    // The return value is the number of parameters written. With 300 points and room for 10 it is
    // 10, so a short buffer is filled rather than refused.
    EXPECT_EQ(get_surface_engine1_u_parameters(id, u, 10), 10);
    // Eight bytes hold seven characters and the terminator, so "Initialization completed
    // successfully" is cut to "Initial" and still counts as a success.
    char message[8];
    EXPECT_EQ(get_surface_engine1_validation_message(id, message, 8), 1);
    EXPECT_STREQ(message, "Initial");
    EXPECT_GT(test_surface_engine1_parameterization(id), 0.8);
    EXPECT_EQ(cleanup_surface_engine1(id), 1);
    // A second cleanup of the same id reports 0, so releasing twice is harmless and can be told
    // from the first release.
    EXPECT_EQ(cleanup_surface_engine1(id), 0);
}

// Registering keeps the engine's fitted net as it stands: the stored surface is the engine's own
// fit, point for point, under a handle of its own; an engine not yet fitted has nothing to store.
TEST_F(SurfaceEngine1ApiTest, RegisteringStoresTheFittedSurfaceAsItStands)
{
    // 250 is not a square number, so each seed brings 25 random points of its own and therefore a
    // different net to compare.
    for (const unsigned seed : {3U, 11U, 29U}) {
        const auto xyz = flatten(saddle(250, seed));
        const int id = create_surface_engine1_with_degrees(xyz.data(), 250, 3, 3);
        ids.push_back(id);
        ASSERT_GT(id, 0);
        // Registering does not fit by itself: an engine without a surface gets an error code of
        // its own, distinct from the one for an unknown id at the end of this test.
        EXPECT_EQ(register_surface_engine1_in_main_system(id), TOLVANE_ENGINE1_NOT_FITTED);
        const int surfaces_before = get_surfaces_count();

        // This call does the fitting, which is why registering succeeds after it. The caller owns
        // the returned copy, and the stored surface count must not move.
        const std::unique_ptr<orn::geometry::BSplineSurface> fitted = orn_internal::api_create_bspline_surface_from_engine(id);
        ASSERT_NE(fitted, nullptr) << tolvane_test::lastError();
        EXPECT_EQ(get_surfaces_count(), surfaces_before) << "the fitted copy is registered nowhere";
        // Each registration stores another surface under a new, higher handle. Both must hold the
        // same net, which the loop below checks one after the other.
        const int first = register_surface_engine1_in_main_system(id);
        const int second = register_surface_engine1_in_main_system(id);
        ASSERT_GT(first, 0) << tolvane_test::lastError();
        ASSERT_GT(second, first);
        for (const int handle : {first, second}) {
            const auto* stored = orn_internal::getSurfaceAs<orn::geometry::BSplineSurface>(handle);
            ASSERT_NE(stored, nullptr);
            const auto net = stored->getControlPoints();
            const auto expected = fitted->getControlPoints();
            ASSERT_EQ(net.size(), expected.size());
            for (std::size_t i = 0; i < net.size(); ++i) {
                ASSERT_EQ(net[i].size(), expected[i].size());
                for (std::size_t j = 0; j < net[i].size(); ++j) {
                    // The distance must be exactly 0 and not merely small: the net is carried over
                    // unchanged, and a second fit or a conversion on the way could alter the last
                    // bits.
                    EXPECT_EQ(net[i][j].distanceTo(expected[i][j]), 0.0);
                }
            }
            double out[3];
            ASSERT_EQ(evaluate_surface_engine1(id, 0.3, 0.7, out), 1);
            EXPECT_LT(stored->evaluate(0.3, 0.7).distanceTo({out[0], out[1], out[2]}), 1e-14);
        }
    }
    // No engine has the id 77. The function returning a handle answers with an error code, the one
    // returning a pointer with null.
    EXPECT_EQ(register_surface_engine1_in_main_system(77), TOLVANE_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(orn_internal::api_create_bspline_surface_from_engine(77), nullptr);
}

// A grid over [0, 2] x [0, 1] of a height with detail along x only (y² is a cubic's own), plus
// `noise` alternating between neighbours.
std::vector<double> waveAlongX(double noise)
{
    // 81 × 41 = 3321 points with y running fastest, so point (i, j) has index 41 * i + j and its
    // diagonal neighbour (i + 1, j + 1) lies 42 further on. The tolerance test relies on that
    // step.
    std::vector<double> xyz;
    for (int i = 0; i < 81; ++i) {
        for (int j = 0; j < 41; ++j) {
            const double x = 2.0 * i / 80.0;
            const double y = j / 40.0;
            // Where i + j is odd the noise is added, where it is even it is subtracted, so direct
            // neighbours are 2 * noise apart on top of the wave. No smooth surface can follow
            // that; a noise of 0 leaves the clean height.
            xyz.insert(xyz.end(), {x, y, 0.05 * std::sin(6.0 * x) + 0.1 * y * y + ((i + j) % 2 ? noise : -noise)});
        }
    }
    return xyz;
}

TEST_F(SurfaceEngine1ApiTest, ToleranceChoosesTheCountsWhereTheErrorIs)
{
    const auto xyz = waveAlongX(0.0);
    const int count = static_cast<int>(xyz.size() / 3);
    const int id = create_surface_engine1_to_tolerance(xyz.data(), count, 3, 3, 1e-5);
    ids.push_back(id);
    ASSERT_GE(id, 0) << tolvane_test::lastError();
    const int handle = test_surface_engine1_fitting(id);
    ASSERT_GT(handle, 0) << tolvane_test::lastError();
    int cu = 0;
    int cv = 0;
    ASSERT_EQ(get_surface_engine1_control_point_counts(id, &cu, &cv), 1);
    // The wave needs knots along x; across it the fit stays near one patch.
    EXPECT_GT(cu, 6);
    EXPECT_LT(cv, cu);
    EXPECT_LE(cv, 6) << cu << " x " << cv;
    std::vector<double> us(static_cast<std::size_t>(count));
    std::vector<double> vs(static_cast<std::size_t>(count));
    ASSERT_EQ(get_surface_engine1_u_parameters(id, us.data(), count), count);
    ASSERT_EQ(get_surface_engine1_v_parameters(id, vs.data(), count), count);
    double largest = 0.0;
    double between = 0.0;
    // The bound keeps k + 42 inside the arrays. For k = 0 the partner is point (1, 1). At the end
    // of a row (j = 40) the partner is the start of the row after next, so the midpoint is still
    // inside the parameter range.
    for (int k = 0; k + 42 < count; ++k) {
        double out[3];
        ASSERT_EQ(evaluate_surface_engine1(id, us[k], vs[k], out), 1);
        // Measured in full 3D at the point's own parameters, since a fit may also miss along x and
        // y.
        largest = std::max(largest, std::hypot(out[0] - xyz[3 * k], out[1] - xyz[3 * k + 1], out[2] - xyz[3 * k + 2]));
        // Midway between a point and its diagonal neighbour the surface lies on the height too.
        ASSERT_EQ(evaluate_surface_engine1(id, 0.5 * (us[k] + us[k + 42]), 0.5 * (vs[k] + vs[k + 42]), out), 1);
        // The height is taken at the x and y the surface returned, so the check does not depend on
        // where the midpoint in (u, v) falls in the plane. It would show a surface that swings
        // between the points it was fitted to.
        between = std::max(between, std::abs(out[2] - 0.05 * std::sin(6.0 * out[0]) - 0.1 * out[1] * out[1]));
    }
    EXPECT_LE(largest, 1e-5);
    EXPECT_LT(between, 3e-5);
}

TEST_F(SurfaceEngine1ApiTest, ToleranceChoosesTheSameNetFarFromTheOrigin)
{
    // One pair of counts per shift: `shift > 0` is 0 for the data at the origin and 1 for the
    // moved data.
    std::array<int, 2> counts[2];
    for (const double shift : {0.0, 1e4}) {
        auto xyz = waveAlongX(0.0);
        // All three coordinates move together, so the shape stays the same. Near 1e4 neighbouring
        // doubles are about 2e-12 apart, far below the tolerance of 1e-5, so rounding gives no
        // reason for another net.
        for (double& coordinate : xyz)
            coordinate += shift;
        const int id = create_surface_engine1_to_tolerance(xyz.data(), static_cast<int>(xyz.size() / 3), 3, 3, 1e-5);
        ids.push_back(id);
        ASSERT_GT(test_surface_engine1_fitting(id), 0) << shift << ": " << tolvane_test::lastError();
        ASSERT_EQ(get_surface_engine1_control_point_counts(id, &counts[shift > 0][0], &counts[shift > 0][1]), 1);
    }
    EXPECT_EQ(counts[0], counts[1]);
}

TEST_F(SurfaceEngine1ApiTest, ToleranceBelowTheNoiseIsRefusedWithTheFigure)
{
    // The noise is a hundred times the tolerance. Creation succeeds all the same, because whether
    // the tolerance can be reached is known only once the fit has been tried.
    const auto xyz = waveAlongX(1e-3);
    const int id = create_surface_engine1_to_tolerance(xyz.data(), static_cast<int>(xyz.size() / 3), 3, 3, 1e-5);
    ids.push_back(id);
    ASSERT_GE(id, 0);
    const int surfaces = get_surfaces_count();
    EXPECT_EQ(test_surface_engine1_fitting(id), -1);
    // A refused fit must leave nothing behind: the number of stored surfaces is the same as before
    // the call.
    EXPECT_EQ(get_surfaces_count(), surfaces);
    EXPECT_NE(tolvane_test::lastError().find("Deviation 1e-05 not reached"), std::string::npos)
        << tolvane_test::lastError();
}

TEST_F(SurfaceEngine1ApiTest, BadInputIsRefused)
{
    const auto xyz = flatten(saddle(20));
    auto nan = xyz;
    // Index 10 is the y of the fourth point (3 * 3 + 1), so the check has to look at every
    // coordinate and not just at the first point.
    nan[10] = std::numeric_limits<double>::quiet_NaN();
    int a = 0;
    int b = 0;
    double out[3];
    // Each row holds a label, a call and the value it must return. Calls that return an id, a
    // handle or a degree refuse with -1, those that answer yes or no with 0. The calls capture by
    // reference, so the arrays and outputs above must outlive the table.
    const std::vector<BadInputCase> table{
        {"null", [&] { return create_surface_engine1(nullptr, 20); }, -1},
        {"three points", [&] { return create_surface_engine1(xyz.data(), 3); }, -1},
        {"NaN", [&] { return create_surface_engine1(nan.data(), 20); }, -1},
        {"degree 0", [&] { return create_surface_engine1_with_degrees(xyz.data(), 20, 0, 3); }, -1},
        {"infinite lambda", [&] { return create_surface_engine1_with_expert_options(xyz.data(), 20, 3, 3, 4, 4, 0, 1, 0, std::numeric_limits<double>::infinity(), 0, 0, 0, 1e-6, 1e12); }, -1},
        {"zero tolerance", [&] { return create_surface_engine1_to_tolerance(xyz.data(), 20, 3, 3, 0.0); }, -1},
        {"NaN tolerance", [&] { return create_surface_engine1_to_tolerance(xyz.data(), 20, 3, 3, std::nan("")); }, -1},
        {"unknown id", [&] { return get_surface_engine1_degree_u(77); }, -1},
        {"unknown id pair", [&] { return get_surface_engine1_degrees(77, &a, &b); }, 0},
        {"unknown id fit", [&] { return test_surface_engine1_fitting(77); }, -1},
        {"unknown id evaluate", [&] { return evaluate_surface_engine1(77, 0.5, 0.5, out); }, 0},
    };
    tolvane_test::expectAllRejected(table);
    EXPECT_DOUBLE_EQ(test_surface_engine1_parameterization(77), -1.0);
}

} // namespace
