// The assessor's analyses measured on reconstructed surfaces: curvature figures against the known
// shape, residual statistics against a known noise and a planted outlier, and the ranking of
// recommendations by severity.

#include "reconstruction/quality_assessor.h"
#include "reconstruction_clouds.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using namespace reconstruction_clouds;

TEST(QualityAnalysisTest, GeometricAnalysisMeasuresTheCurvatureOfTheReconstructedShape)
{
    const auto points = cloud(quarterCylinder, 30, 0.0);
    ReconstructionMetrics metrics;
    auto surface = reconstruct(points, 7, metrics);
    ASSERT_TRUE(surface) << metrics.error_message;
    const QualityAssessor assessor{AssessmentConfig()};
    // The sign of the mean curvature depends on which way the surface normal points, so its
    // magnitude is compared below.
    const GeometricAnalysis cylinder = assessor.perform_geometric_analysis(*surface, points, surface->parameters);
    // Radius 2: |H| = 1/4 everywhere, K = 0.
    EXPECT_NEAR(std::abs(cylinder.mean_curvature_average), 0.25, 0.01);
    EXPECT_LT(cylinder.mean_curvature_deviation, 0.03);
    EXPECT_NEAR(cylinder.gaussian_curvature_average, 0.0, 0.01);
    // The cloud stops short of the shape's edges by its jitter: a little less than a quarter of
    // 2 pi r times 3.
    EXPECT_DOUBLE_EQ(cylinder.surface_area, surface->surface_area);
    // A quarter turn at radius 2 is pi long, and times 3 gives about 9.425, so the area must fall
    // between about 8.954 and 9.425.
    EXPECT_LT(cylinder.surface_area, 3 * std::numbers::pi);
    EXPECT_GT(cylinder.surface_area, 0.95 * 3 * std::numbers::pi);
    ASSERT_EQ(cylinder.residuals.size(), points.size());
    // The metrics are read here, before the saddle's reconstruction reuses the same record and
    // replaces the cylinder's figures.
    EXPECT_DOUBLE_EQ(cylinder.max_deviation, metrics.max_error);

    // A saddle z = (x² - y²) / 2 has K = -1 / (1 + x² + y²)² < 0 everywhere.
    const auto saddlePoints = cloud(saddle, 30, 0.0);
    auto saddleSurface = reconstruct(saddlePoints, 7, metrics);
    ASSERT_TRUE(saddleSurface);
    const GeometricAnalysis hyperbolic =
        assessor.perform_geometric_analysis(*saddleSurface, saddlePoints, saddleSurface->parameters);
    // K is -1 at the origin and weakens outwards, for example to -1/9 at x = y = 1, so an average
    // over the patch stays above -1.
    EXPECT_LT(hyperbolic.gaussian_curvature_average, -0.2);
    EXPECT_GT(hyperbolic.gaussian_curvature_average, -1.0);
    // The saddle's mean curvature is zero where |x| = |y| and takes opposite signs on either side,
    // so unlike the cylinder's it has real spread.
    EXPECT_GT(hyperbolic.mean_curvature_deviation, 0.01);

    // A planted far point is the one high-deviation point.
    auto shifted = points;
    // Only the copy is changed and the surface is not fitted again. At its old parameters the
    // moved point is off by the whole 0.5, give or take its small original residual, which the
    // 0.01 band allows for.
    shifted[100] = Point3D(shifted[100].x(), shifted[100].y(), shifted[100].z() + 0.5);
    const GeometricAnalysis planted = assessor.perform_geometric_analysis(*surface, shifted, surface->parameters);
    EXPECT_NEAR(planted.max_deviation, 0.5, 0.01);
    ASSERT_EQ(planted.high_deviation_points.size(), 1u);
    EXPECT_EQ(planted.high_deviation_points[0].distanceTo(shifted[100]), 0.0);
}

TEST(QualityAnalysisTest, StatisticalValidationFollowsTheNoiseAndFindsAPlantedOutlier)
{
    auto points = cloud(bicubicPatch, 30, 0.01);
    ReconstructionMetrics metrics;
    const auto surface = reconstruct(points, 7, metrics);
    ASSERT_TRUE(surface);
    const QualityAssessor assessor{AssessmentConfig()};
    const StatisticalValidation clean = assessor.perform_statistical_validation(*surface, points, surface->parameters);
    EXPECT_GT(clean.r_squared, 0.999);
    EXPECT_LT(clean.r_squared, 1.0);
    // The residuals enter as magnitudes: signed ones would largely cancel and leave a mean near
    // zero, outside the band of 0.5 to 1.5 times the RMS.
    EXPECT_NEAR(clean.residual_mean, metrics.rms_error, 0.5 * metrics.rms_error);
    EXPECT_GT(clean.mean_absolute_residual, 0.0);
    EXPECT_LT(clean.outlier_percentage, 10.0);

    // The point moves after the fit, so the surface and its parameters still describe the original
    // cloud. The shift is a hundred times the 0.01 handed to cloud, which makes it stand out from
    // the noise.
    points[250] = Point3D(points[250].x(), points[250].y(), points[250].z() + 1.0);
    const StatisticalValidation planted =
        assessor.perform_statistical_validation(*surface, points, surface->parameters);
    // Membership is tested rather than the whole list, because ordinary noisy points may be
    // flagged too; the clean run tolerates just under 10 percent of them.
    EXPECT_NE(std::find(planted.outlier_indices.begin(), planted.outlier_indices.end(), 250u),
              planted.outlier_indices.end());
    EXPECT_DOUBLE_EQ(planted.outlier_percentage, 100.0 * planted.outlier_indices.size() / points.size());
    EXPECT_GT(planted.skewness, 5.0); // one residual far above the rest
    EXPECT_FALSE(planted.residuals_normal);
    EXPECT_LT(planted.r_squared, clean.r_squared);

    // A surface without a net measures nothing.
    const StatisticalValidation none =
        assessor.perform_statistical_validation(ReconstructedSurface(), points, surface->parameters);
    // With nothing measured the result is 0, which cannot be mistaken for the 1 of a perfect fit.
    EXPECT_EQ(none.r_squared, 0.0);
    EXPECT_TRUE(none.outlier_indices.empty());
}

TEST(QualityAnalysisTest, ResidualTestsOnKnownLists)
{
    // The mean is 2.125 and the population deviation about 2.976, so the 10 lies 2.65 deviations
    // out, just past the 2.5 limit. Dividing by n - 1 instead would put it at 2.47, under the
    // limit.
    const std::vector<double> spike{1, 1, 1, 1, 1, 1, 1, 10};
    EXPECT_EQ(QualityAssessor::detect_statistical_outliers(spike, 2.5), (std::vector<std::uint64_t>{7}));
    // Two values each lie exactly one population deviation from their mean, here 24.5 from 25.5,
    // so neither can reach 2.5.
    EXPECT_TRUE(QualityAssessor::detect_statistical_outliers({1.0, 50.0}, 2.5).empty());
    EXPECT_TRUE(QualityAssessor::test_residual_normality({1, 2, 3, 4, 5, 6, 100})); // too few to judge
    EXPECT_FALSE(QualityAssessor::test_residual_normality({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9}));
    // Ten evenly spaced values are symmetric, with zero skewness, and pass although their
    // distribution is flat rather than bell-shaped.
    EXPECT_TRUE(QualityAssessor::test_residual_normality({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    const std::vector<Point3D> same(4, Point3D(1, 2, 3));
    // Identical points have no spread, so SS_tot is 0 and the usual quotient is undefined. The
    // result is then 1, even though the fitted points lie sqrt(14) away.
    EXPECT_EQ(QualityAssessor::compute_r_squared(same, {Point3D(), Point3D(), Point3D(), Point3D()}), 1.0);
    // Lists of different length give 0, and this takes precedence over the zero-spread case, which
    // the same points would otherwise meet.
    EXPECT_EQ(QualityAssessor::compute_r_squared(same, {Point3D()}), 0.0);
    // The mean is (1, 0, 0), one unit from either point; the result is 1 - 0.25 / 2.
    const std::vector<Point3D> line{Point3D(0, 0, 0), Point3D(2, 0, 0)};
    // SS_tot = 2, SS_res = 0.25.
    EXPECT_DOUBLE_EQ(QualityAssessor::compute_r_squared(line, {Point3D(0.5, 0, 0), Point3D(2, 0, 0)}), 0.875);

    std::vector<QualityAssessment> assessments(4);
    const double scores[] = {0.9, 0.1, 0.5, 0.7};
    for (std::size_t i = 0; i < 4; ++i)
        assessments[i].score = scores[i];
    const auto statistics = quality_utils::compute_quality_statistics(assessments);
    EXPECT_DOUBLE_EQ(statistics.mean, 0.55);
    // For an even count the median is the upper of the two middle values: sorted as 0.1, 0.5, 0.7,
    // 0.9, the scores give 0.7, not the midpoint 0.6.
    EXPECT_DOUBLE_EQ(statistics.median, 0.7);
    EXPECT_DOUBLE_EQ(statistics.minimum, 0.1);
    EXPECT_DOUBLE_EQ(statistics.maximum, 0.9);
    // The squared deviations sum to 0.35 and are divided by the count of 4, not 3, giving about
    // 0.296.
    EXPECT_NEAR(statistics.deviation, std::sqrt((0.35 * 0.35 + 0.45 * 0.45 + 0.05 * 0.05 + 0.15 * 0.15) / 4), 1e-15);
}

TEST(QualityAnalysisTest, RecommendationsAreRankedBySeverityAndOverallScore)
{
    QualityReport report;
    QualityAssessment critical;
    critical.severity = AssessmentSeverity::CRITICAL;
    // Out of order and with a repeat, so the expected "a", "b" shows that the list comes back
    // sorted and without duplicates.
    critical.recommendations = {"b", "a", "b"};
    QualityAssessment poor;
    poor.severity = AssessmentSeverity::POOR;
    poor.recommendations = {"p"};
    // The severity keeps its default, which sends the recommendation to the medium list.
    QualityAssessment acceptable;
    acceptable.recommendations = {"m"};
    report.assessments = {critical, poor, acceptable};
    const QualityAssessor assessor{AssessmentConfig()};

    struct Case {
        double overall;
        std::vector<std::string> critical;
        std::vector<std::string> high;
        std::size_t alternatives;
    };
    // The score bands exclude one another: 0.45 adds a critical entry and two alternatives but not
    // the high-priority extras, 0.65 adds just those extras, after "p", and 0.75 adds nothing.
    const Case cases[] = {
        {0.45, {"Consider completely different reconstruction approach", "a", "b"}, {"p"}, 2},
        {0.65, {"a", "b"}, {"p", "Apply post-processing smoothing", "Increase grid resolution"}, 0},
        {0.75, {"a", "b"}, {"p"}, 0},
    };
    for (const Case& c : cases) {
        report.overall_score = c.overall;
        const auto result = assessor.generate_improvement_recommendations(report);
        EXPECT_EQ(result.critical, c.critical) << c.overall;
        EXPECT_EQ(result.high_priority, c.high) << c.overall;
        EXPECT_EQ(result.medium_priority, std::vector<std::string>{"m"});
        EXPECT_EQ(result.alternative_approaches.size(), c.alternatives);
        // This estimate is a fixed figure, the same for the three overall scores.
        EXPECT_EQ(result.expected_improvements.at("Better parameterization"), 0.15);
    }
}

TEST(QualityAnalysisTest, FullReportCarriesTheAnalysesWhenAskedAndSurvivesAMissingNet)
{
    const auto points = cloud(saddle, 30, 0.005);
    ReconstructionMetrics metrics;
    const auto surface = reconstruct(points, 7, metrics);
    ASSERT_TRUE(surface);
    const ConstraintSet none(1e-10);
    const QualityReport full = QualityAssessor{AssessmentConfig()}.assess(*surface, points, surface->parameters, none);
    EXPECT_DOUBLE_EQ(full.detailed_metrics.at("surface_area"), surface->surface_area);
    // The points and parameters are those of the fit, so the largest deviation must reproduce the
    // maximum error recorded there.
    EXPECT_DOUBLE_EQ(full.detailed_metrics.at("max_local_deviation"), metrics.max_error);
    EXPECT_GT(full.detailed_metrics.at("r_squared"), 0.99);
    EXPECT_GT(full.detailed_metrics.at("mean_curvature_variation"), 0.0);

    AssessmentConfig plain;
    plain.enable_geometric_analysis = false;
    plain.enable_statistical_validation = false;
    const QualityReport bare = QualityAssessor{plain}.assess(*surface, points, surface->parameters, none);
    // A disabled analysis leaves its keys out instead of storing zeros, so readers must check for
    // a key before using at(), which throws when it is absent.
    EXPECT_EQ(bare.detailed_metrics.count("r_squared"), 0u);
    EXPECT_EQ(bare.detailed_metrics.count("surface_area"), 0u);

    const QualityReport fast = QualityAssessor{plain}.assess_surface_quality_fast(*surface, points, surface->parameters);
    ASSERT_EQ(fast.assessments.size(), 2u);
    // The fast score is the plain mean of two checks, matched here to the first two assessments of
    // the full report, so this relies on their order. Scores of 0.9 and 0.7 would give 0.8.
    EXPECT_DOUBLE_EQ(fast.overall_score, 0.5 * (full.assessments[0].score + full.assessments[1].score));
    // The gate is inclusive: a score of exactly 0.6 passes.
    EXPECT_EQ(fast.passes_quality_gates, fast.overall_score >= 0.6);
    EXPECT_EQ(quality_utils::severity_to_color(AssessmentSeverity::POOR), "#FF8000");
    // A value outside the named severities falls back to grey.
    EXPECT_EQ(quality_utils::severity_to_color(static_cast<AssessmentSeverity>(7)), "#808080");

    // A surface without a net does not throw; the failure is reported in the first assessment and
    // the gate stays closed.
    const QualityReport empty = QualityAssessor{plain}.assess(ReconstructedSurface(), points, surface->parameters, none);
    EXPECT_FALSE(empty.passes_quality_gates);
    EXPECT_EQ(empty.assessments[0].description, "Failed to compute residuals");
}

} // namespace
