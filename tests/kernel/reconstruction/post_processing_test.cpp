// Post-processing a reconstruction over generated field clouds: the net is kept as it was, and the
// errors it carries afterwards are the points' distances to the surface, judged against a brute-
// force search of a dense sample of the surface, never residuals at parameters it was not fitted
// at nor figures carried over from the record handed in.

#include "reconstruction/surface_reconstructor.h"
#include "support/hard_fitting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

using orn::foundation::Point3D;
using namespace orn::geometry::zevovid_ozidur4;
using tolvane::test_support::FieldCloud;

std::vector<Point3D> pointsOf(const FieldCloud& cloud)
{
    std::vector<Point3D> points;
    for (std::size_t k = 0; k + 2 < cloud.points.size(); k += 3)
        points.emplace_back(cloud.points[k], cloud.points[k + 1], cloud.points[k + 2]);
    return points;
}

// Nearest distance of the point to a (samples + 1)² grid of surface points over the whole domain:
// no closer than the surface itself comes, so a foot point that misses its global foot lies beyond.
double sampledDistance(const orn::geometry::BSplineSurface& surface, const Point3D& point, int samples)
{
    double nearest = std::numeric_limits<double>::infinity();
    for (int i = 0; i <= samples; ++i) {
        for (int j = 0; j <= samples; ++j)
            nearest = std::min(nearest, point.distanceTo(surface.evaluate(double(i) / samples, double(j) / samples)));
    }
    return nearest;
}

// A 5 x 5 reconstructor for the clouds of the tests below.
SurfaceReconstructor fiveByFive()
{
    ReconstructionConfig config;
    config.initial_grid_u = 5;
    config.initial_grid_v = 5;
    return SurfaceReconstructor(config);
}

// Reconstructed at plane parameters without foot-point correction, the record's errors are
// residuals at those parameters; post-processed, they become distances to the unchanged net.
TEST(PostProcessSurfaceTest, ErrorsBecomeTheDistancesOfThePointsToTheUnchangedNet)
{
    for (const std::uint64_t seed : {11U, 29U}) {
        for (const FieldCloud& cloud : tolvane::test_support::fieldClouds(seed, 196, 0.01)) {
            SCOPED_TRACE(cloud.family + " seed " + std::to_string(seed) +
                         (cloud.layout == tolvane::test_support::CloudLayout::grid ? " grid" : " scattered"));
            const std::vector<Point3D> points = pointsOf(cloud);
            ReconstructionConfig config;
            config.initial_grid_u = 6;
            config.initial_grid_v = 6;
            config.correct_parameters = false;
            SurfaceReconstructor reconstructor(config);
            ReconstructionMetrics metrics;
            const auto fitted = reconstructor.reconstruct_surface(points, ConstraintSet(1e-10), metrics);
            ASSERT_NE(fitted, nullptr) << metrics.error_message;

            const auto processed =
                reconstructor.post_process_surface(*fitted, points, fitted->parameters, ConstraintSet(1e-10));
            ASSERT_NE(processed, nullptr);
            ASSERT_EQ(processed->control_points.size(), fitted->control_points.size());
            Point3D low = processed->control_points.front();
            Point3D high = low;
            for (std::size_t k = 0; k < fitted->control_points.size(); ++k) {
                EXPECT_EQ(processed->control_points[k].distanceTo(fitted->control_points[k]), 0.0);
                low = Point3D(processed->control_points[k].asVector().cwiseMin(low.asVector()));
                high = Point3D(processed->control_points[k].asVector().cwiseMax(high.asVector()));
            }
            EXPECT_EQ(processed->bounding_box.first.distanceTo(low), 0.0);
            EXPECT_EQ(processed->bounding_box.second.distanceTo(high), 0.0);
            EXPECT_EQ(processed->u_knots, fitted->u_knots);
            EXPECT_EQ(processed->v_knots, fitted->v_knots);

            const auto surface = processed->grid->surface_of(processed->control_points);
            const double allowance = 1e-9 * (cloud.size + cloud.shift);
            ASSERT_EQ(processed->fitting_errors.size(), points.size());
            ASSERT_EQ(processed->parameters.size(), points.size());
            double squares = 0.0;
            double largest = 0.0;
            double residualSquares = 0.0;
            for (std::size_t i = 0; i < points.size(); ++i) {
                const auto [u, v] = processed->parameters[i];
                const double error = processed->fitting_errors[i];
                EXPECT_NEAR(error, points[i].distanceTo(surface.evaluate(u, v)), allowance) << "point " << i;
                EXPECT_LE(error, sampledDistance(surface, points[i], 40) + allowance) << "point " << i;
                squares += error * error;
                largest = std::max(largest, error);
                residualSquares += fitted->fitting_errors[i] * fitted->fitting_errors[i];
            }
            const double count = static_cast<double>(points.size());
            EXPECT_NEAR(processed->metrics.rms_error, std::sqrt(squares / count), allowance);
            EXPECT_NEAR(processed->metrics.max_error, largest, allowance);
            // The distances are at most the residuals at the plane parameters the net was fitted at.
            EXPECT_LE(processed->metrics.rms_error, std::sqrt(residualSquares / count) + allowance);
            EXPECT_EQ(processed->metrics.surface_energy, reconstructor.compute_surface_energy(*processed));
            EXPECT_EQ(processed->metrics.solve_time, fitted->metrics.solve_time);
            EXPECT_EQ(processed->metrics.grid_size_u, fitted->metrics.grid_size_u);
        }
    }
}

// A record whose figures were lost (all defaults) gets them measured again, and a reconstruction
// that already ends on its foot points keeps the figures it was measured with.
TEST(PostProcessSurfaceTest, FiguresAreMeasuredNotCarriedOver)
{
    const FieldCloud cloud = tolvane::test_support::fieldClouds(5, 144, 0.02)[1];
    const std::vector<Point3D> points = pointsOf(cloud);
    SurfaceReconstructor reconstructor = fiveByFive();
    ReconstructionMetrics metrics;
    const auto fitted = reconstructor.reconstruct_surface(points, ConstraintSet(1e-10), metrics);
    ASSERT_NE(fitted, nullptr) << metrics.error_message;
    const double allowance = 1e-9 * (cloud.size + cloud.shift);

    const auto again = reconstructor.post_process_surface(*fitted, points, fitted->parameters, ConstraintSet(1e-10));
    EXPECT_NEAR(again->metrics.rms_error, fitted->metrics.rms_error, allowance);
    EXPECT_NEAR(again->metrics.max_error, fitted->metrics.max_error, allowance);

    ReconstructedSurface wiped;
    wiped.control_points = fitted->control_points;
    wiped.grid = std::make_unique<ParametricGrid>(*fitted->grid);
    wiped.u_knots = fitted->u_knots;
    wiped.v_knots = fitted->v_knots;
    const auto measured = reconstructor.post_process_surface(wiped, points, fitted->parameters, ConstraintSet(1e-10));
    EXPECT_TRUE(measured->metrics.success);
    EXPECT_GT(measured->metrics.rms_error, 0.0);
    EXPECT_NEAR(measured->metrics.rms_error, fitted->metrics.rms_error, allowance);
    EXPECT_EQ(measured->fitting_errors.size(), points.size());
}

// The constraint figures are those of the net at the constraints handed in: met where the fit
// held them, off by the known distance where a target lies elsewhere.
TEST(PostProcessSurfaceTest, ConstraintViolationIsMeasuredOnTheSurface)
{
    const FieldCloud cloud = tolvane::test_support::fieldClouds(7, 144, 0.0)[0];
    const std::vector<Point3D> points = pointsOf(cloud);
    SurfaceReconstructor reconstructor = fiveByFive();
    ConstraintSet held(1e-10);
    const Point3D target = points[70];
    ASSERT_TRUE(held.add_constraint(Constraint::position_constraint(target, 0.5, 0.5, 1.0)));
    ReconstructionMetrics metrics;
    const auto fitted = reconstructor.reconstruct_surface(points, held, metrics);
    ASSERT_NE(fitted, nullptr) << metrics.error_message;
    const double scale = cloud.size + cloud.shift;

    const auto kept = reconstructor.post_process_surface(*fitted, points, fitted->parameters, held);
    EXPECT_LT(kept->metrics.constraint_violation, 1e-9 * scale);
    EXPECT_GT(kept->metrics.constraint_satisfaction, 0.99);

    const Point3D onSurface = fitted->grid->evaluate_surface(fitted->control_points, 0.25, 0.75);
    const Point3D away(onSurface.x() + 0.3 * cloud.size, onSurface.y(), onSurface.z() - 0.4 * cloud.size);
    ConstraintSet missed(1e-10);
    ASSERT_TRUE(missed.add_constraint(Constraint::position_constraint(away, 0.25, 0.75, 1.0)));
    const auto off = reconstructor.post_process_surface(*fitted, points, fitted->parameters, missed);
    EXPECT_NEAR(off->metrics.constraint_violation, 0.5 * cloud.size, 1e-9 * scale);
    EXPECT_LT(off->metrics.constraint_satisfaction, 1e-3);
}

TEST(PostProcessSurfaceTest, RefusesANetlessSurfaceAndMismatchedParameters)
{
    const FieldCloud cloud = tolvane::test_support::fieldClouds(3, 100, 0.0)[0];
    const std::vector<Point3D> points = pointsOf(cloud);
    SurfaceReconstructor reconstructor{ReconstructionConfig{}};
    ReconstructionMetrics metrics;
    const auto fitted = reconstructor.reconstruct_surface(points, ConstraintSet(1e-10), metrics);
    ASSERT_NE(fitted, nullptr) << metrics.error_message;
    std::vector<std::pair<double, double>> fewer = fitted->parameters;
    fewer.pop_back();
    EXPECT_THROW(reconstructor.post_process_surface(*fitted, points, fewer, ConstraintSet(1e-10)),
                 std::invalid_argument);
    EXPECT_THROW(reconstructor.post_process_surface(ReconstructedSurface(), points, fitted->parameters,
                                                    ConstraintSet(1e-10)),
                 std::invalid_argument);
}

} // namespace
