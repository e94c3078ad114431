// Strategies of the reconstructor run real reconstructions under changed settings and put the
// settings back; the planning functions follow their rules on known inputs.

#include "reconstruction_clouds.h"

#include <gtest/gtest.h>

namespace {

using namespace reconstruction_clouds;

// Only the grid and the tolerance are set here, so every other setting keeps its default. Each
// call returns a separate reconstructor, and a run in one test cannot change the settings another
// starts from.
SurfaceReconstructor reconstructorWithGrid(int grid, double tolerance = 1e-6)
{
    ReconstructionConfig config;
    config.initial_grid_u = grid;
    config.initial_grid_v = grid;
    config.fitting_tolerance = tolerance;
    return SurfaceReconstructor(config);
}

TEST(ReconstructionStrategiesTest, FastAndHighQualityChangeTheGridOnlyForTheirRun)
{
    // 40 x 40 = 1600 exact points, enough that none of the grids used here, 8 x 8 at the largest,
    // is cut down for want of data.
    const auto points = cloud(quarterCylinder, 40, 0.0);
    const ConstraintSet none(1e-10);
    SurfaceReconstructor reconstructor = reconstructorWithGrid(8);
    ReconstructionMetrics fast;
    ASSERT_TRUE(reconstructor.reconstruct_fast(points, none, fast)) << fast.error_message;
    // The fast run halves the asked grid, 8 to 4, and the high-quality run below makes 4 into 6.
    // The configuration read afterwards must still show the asked numbers, or the next run on the
    // same object would start from a changed grid.
    EXPECT_EQ(fast.grid_size_u, 4);
    EXPECT_EQ(reconstructor.get_configuration().initial_grid_u, 8);
    EXPECT_EQ(reconstructor.get_configuration().quality_level, ReconstructionQuality::BALANCED);

    SurfaceReconstructor coarse = reconstructorWithGrid(4);
    ReconstructionMetrics fine;
    ASSERT_TRUE(coarse.reconstruct_high_quality(points, none, fine));
    EXPECT_EQ(fine.grid_size_u, 6);
    // Both fits see the same noise-free points, so what error remains comes from the fit itself,
    // and 6 x 6 has to leave less of it than 4 x 4.
    EXPECT_LT(fine.rms_error, fast.rms_error);
    EXPECT_EQ(coarse.get_configuration().initial_grid_u, 4);
}

TEST(ReconstructionStrategiesTest, HierarchicalFittingDoublesTheGridUntilTheToleranceOrWhatThePointsSupport)
{
    const auto points = cloud(quarterCylinder, 40, 0.0); // 1600 points: at most 400 control points
    const ConstraintSet none(1e-10);
    struct Case {
        int initial;
        int levels;
        double tolerance;
        int final_grid;
    };
    // The start is the asked grid halved once for each level after the first, but not below 3: 16
    // with 3 levels starts at 16 / 4 = 4. For 6 the quotient is under 3, so the run starts at 3
    // and its two doublings end at 12, above the grid asked for.
    const Case cases[] = {
        {16, 3, 1e-12, 16}, // 4, 8, then 16
        {6, 3, 1e-12, 12},  // 3, 6, 12
        {16, 3, 1.0, 4},    // the first level meets the tolerance
        {16, 1, 1e-12, 16}, // one level at the full grid
    };
    for (const Case& c : cases) {
        SurfaceReconstructor reconstructor = reconstructorWithGrid(c.initial, c.tolerance);
        // The levels are the subject here; parameter correction would only repeat each fit.
        ReconstructionConfig config = reconstructor.get_configuration();
        config.correct_parameters = false;
        reconstructor.set_configuration(config);
        ReconstructionMetrics metrics;
        const auto surface = reconstructor.reconstruct_hierarchical(points, c.levels, none, metrics);
        ASSERT_TRUE(surface) << c.initial << " " << metrics.error_message;
        EXPECT_EQ(metrics.grid_size_u, c.final_grid) << c.initial << " / " << c.levels;
        // This holds for the third row too, where the fit stops at the first level: the metric
        // reports the levels asked for, not the levels run.
        EXPECT_EQ(metrics.refinement_levels, c.levels);
        EXPECT_EQ(reconstructor.get_configuration().initial_grid_u, c.initial);
    }
    SurfaceReconstructor reconstructor = reconstructorWithGrid(16);
    ReconstructionMetrics metrics;
    // Zero levels is refused with a null surface, and so are the five points below, whose message
    // comes from the input check and not from a fit.
    EXPECT_FALSE(reconstructor.reconstruct_hierarchical(points, 0, none, metrics));
    EXPECT_EQ(metrics.refinement_levels, 0);
    EXPECT_FALSE(reconstructor.reconstruct_hierarchical({points.begin(), points.begin() + 5}, 2, none, metrics));
    EXPECT_EQ(metrics.error_message, "Input validation failed: Insufficient data points (minimum 9 required)");
}

TEST(ReconstructionStrategiesTest, AdaptiveQualityRefinesUntilTheMeasuredErrorMeetsTheTarget)
{
    const auto points = cloud(quarterCylinder, 40, 0.0);
    const ConstraintSet none(1e-10);
    ReconstructionMetrics four;
    ReconstructionMetrics eight;
    ASSERT_TRUE(reconstructorWithGrid(4).reconstruct_surface(points, none, four));
    ASSERT_TRUE(reconstructorWithGrid(8).reconstruct_surface(points, none, eight));
    ASSERT_LT(eight.rms_error, four.rms_error);
    // The geometric mean of two different positive errors lies strictly between them, so grid 4
    // must miss the target and grid 8 must meet it, whatever the actual errors are. The strict
    // check above is what guarantees the gap.
    const double target = std::sqrt(four.rms_error * eight.rms_error);

    SurfaceReconstructor reconstructor = reconstructorWithGrid(4);
    ReconstructionMetrics metrics;
    ASSERT_TRUE(reconstructor.reconstruct_adaptive_quality(points, target, 3, none, metrics));
    EXPECT_EQ(metrics.grid_size_u, 8);
    // Equality with the direct fit at 8 shows that the refined pass leaves nothing of the grid 4
    // pass in its result.
    EXPECT_DOUBLE_EQ(metrics.rms_error, eight.rms_error);
    EXPECT_LT(metrics.rms_error, target);
    EXPECT_FALSE(reconstructor.reconstruct_adaptive_quality(points, -1.0, 3, none, metrics));
}

TEST(ReconstructionStrategiesTest, RobustFitLeavesPlantedOutliersOut)
{
    auto points = cloud(bicubicPatch, 30, 0.002);
    // The cloud is stored row by row with 30 points a row, so index 40 is row 1, column 10. The
    // lift of 2.0 is a thousand times the noise of 0.002.
    for (std::size_t k : {40u, 300u, 555u, 777u, 860u})
        points[k] = Point3D(points[k].x(), points[k].y(), points[k].z() + 2.0);
    const ConstraintSet none(1e-10);
    ReconstructionMetrics plain;
    const auto spoiled = reconstructorWithGrid(7).reconstruct_surface(points, none, plain);
    ASSERT_TRUE(spoiled);
    SurfaceReconstructor reconstructor = reconstructorWithGrid(7);
    ReconstructionMetrics metrics;
    const auto robust = reconstructor.reconstruct_robust(points, none, metrics);
    ASSERT_TRUE(robust) << metrics.error_message;
    EXPECT_GE(metrics.outlier_count, 5u);
    // The five lifted points must go, and the upper bound leaves room for some ordinary points in
    // the tail of the noise, but for fewer than 30 of the 900.
    EXPECT_LT(metrics.outlier_count, 30u);
    // Five misses of 2 among 900 points give an RMS of about sqrt(20 / 900) = 0.15 by themselves,
    // so a ratio this small is reached only if the robust figure leaves them out.
    EXPECT_LT(metrics.rms_error, 0.2 * plain.rms_error);
    EXPECT_FALSE(reconstructor.get_configuration().enable_outlier_detection);
    // The refit follows the true shape where the spoiled fit was pulled towards the outliers.
    double worst = 0.0;
    // Comparing heights at equal (s, t) works because x = 4s and y = 3t are linear, so the fitted
    // parameters run close to the shape's own. The bound of 0.02 is ten times the noise.
    for (const auto& [s, t] : {std::pair{0.3, 0.4}, std::pair{0.6, 0.2}, std::pair{0.5, 0.9}}) {
        const Point3D truth = bicubicPatch(s, t);
        worst = std::max(worst, std::abs(robust->grid->evaluate_surface(robust->control_points, s, t).z() - truth.z()));
    }
    EXPECT_LT(worst, 0.02);
}

TEST(ReconstructionPlanningTest, GridSizeStrategyAndCostFollowTheirRules)
{
    const std::pair<ReconstructionQuality, int> sizes[] = {{ReconstructionQuality::FAST, 8},
                                                           {ReconstructionQuality::BALANCED, 13},
                                                           {ReconstructionQuality::HIGH_QUALITY, 17},
                                                           {ReconstructionQuality::RESEARCH, 20}};
    for (const auto& [quality, count] : sizes)
        EXPECT_EQ(SurfaceReconstructor::estimate_optimal_grid_size(1000, quality), std::make_pair(count, count));
    // The rule is bounded at both ends: a million points stop at 20 even for FAST, and ten points
    // still get 5 for RESEARCH.
    EXPECT_EQ(SurfaceReconstructor::estimate_optimal_grid_size(1000000, ReconstructionQuality::FAST).first, 20);
    EXPECT_EQ(SurfaceReconstructor::estimate_optimal_grid_size(10, ReconstructionQuality::RESEARCH).first, 5);

    reconstruction_utils::DataStatistics statistics;
    // The extreme aspect ratio stays while the count goes from 49 to 51: with few points the count
    // decides first, and only beyond that does the ratio lead to refinement. A count of exactly 50
    // is not pinned down here.
    statistics.aspect_ratio = 1000.0;
    statistics.point_count = 49;
    EXPECT_EQ(reconstruction_utils::recommend_strategy(statistics), ReconstructionStrategy::GLOBAL_APPROXIMATION);
    statistics.point_count = 51;
    EXPECT_EQ(reconstruction_utils::recommend_strategy(statistics), ReconstructionStrategy::ADAPTIVE_REFINEMENT);
    statistics.aspect_ratio = 2.0;
    statistics.point_count = 501;
    EXPECT_EQ(reconstruction_utils::recommend_strategy(statistics), ReconstructionStrategy::HIERARCHICAL_FITTING);

    const auto robust = reconstruction_utils::estimate_reconstruction_complexity(
        1000, {10, 10}, ReconstructionStrategy::ROBUST_ESTIMATION);
    EXPECT_DOUBLE_EQ(robust.estimated_time, 8.0);
    EXPECT_EQ(robust.complexity_level, 1);
    // By the formula below, 20 x 1000 + 2 x 100² = 40,000 doubles are 320,000 bytes, which is less
    // than one megabyte and is cut to 0.
    EXPECT_EQ(robust.memory_mb, 0u);
    const auto large = reconstruction_utils::estimate_reconstruction_complexity(
        1000000, {25, 25}, ReconstructionStrategy::GLOBAL_APPROXIMATION);
    EXPECT_EQ(large.complexity_level, 0);
    // That is 20,781,250 doubles or 166,250,000 bytes; divided by 1024² it gives 158.5, cut to
    // 158.
    EXPECT_EQ(large.memory_mb, 158u); // (20 x 10^6 + 2 x 625²) doubles
}

} // namespace
