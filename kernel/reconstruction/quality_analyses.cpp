// The quality assessor's deeper analyses: the surface's curvature figures, the statistics of the
// residuals, and the recommendations ranked by the severity of the metrics that gave them.

#include "reconstruction/quality_assessor.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace orn::geometry::zevovid_ozidur4 {

// Samples the curvatures first, then copies the stored area and centroid, then derives the
// deviation figures from the residuals. The order matters when something throws, because the
// handler returns the partly filled result instead of passing the exception on.
GeometricAnalysis QualityAssessor::perform_geometric_analysis(
    const ReconstructedSurface& surface, const std::vector<foundation::Point3D>& points,
    const std::vector<std::pair<double, double>>& parameters) const
{
    GeometricAnalysis analysis;
    try {
        std::vector<double> mean;
        std::vector<double> gauss;
        // The samples form a 21 x 21 lattice over the unit square, edges included, so each average
        // is taken over 441 values with equal weight, whatever area each sample represents.
        for (int i = 0; i <= 20; ++i) {
            for (int j = 0; j <= 20; ++j) {
                const auto [k1, k2] = principal_curvatures(surface, i / 20.0, j / 20.0);
                // Both figures come from the same pair of principal curvatures: k1 = 2 and k2 =
                // 0.5 give a mean curvature of 1.25 and a Gaussian curvature of 1.
                mean.push_back(0.5 * (k1 + k2));
                gauss.push_back(k1 * k2);
            }
        }
        std::tie(analysis.mean_curvature_average, analysis.mean_curvature_deviation) =
            reconstruction_utils::mean_and_deviation(mean);
        std::tie(analysis.gaussian_curvature_average, analysis.gaussian_curvature_deviation) =
            reconstruction_utils::mean_and_deviation(gauss);
        analysis.surface_area = surface.surface_area;
        analysis.centroid = surface.centroid;
        analysis.residuals = compute_fitting_residuals(surface, points, parameters);
        // The maximum is read through an iterator, which must not be dereferenced for an empty
        // list.
        if (!analysis.residuals.empty()) {
            analysis.max_deviation = *std::max_element(analysis.residuals.begin(), analysis.residuals.end());
            analysis.mean_deviation = reconstruction_utils::mean_and_deviation(analysis.residuals).first;
        }
        for (std::size_t i = 0; i < analysis.residuals.size(); ++i) {
            // The limit is relative to this fit: residuals 1, 1, 1 and 5 have mean 2, so only the
            // point with residual 5 exceeds 4. Equal residuals flag nothing. Residual i is taken
            // to belong to points[i], so the residual order must follow the point order.
            if (analysis.residuals[i] > 2.0 * analysis.mean_deviation)
                analysis.high_deviation_points.push_back(points[i]);
        }
    } catch (const std::exception&) {
        // Only the mean-curvature pair is reset here; other members keep what they had received
        // before the exception.
        analysis.mean_curvature_average = 0.0;
        analysis.mean_curvature_deviation = 0.0;
    }
    return analysis;
}

// Computes the residuals once and feeds the same list to the moments, the normality test and the
// outlier search, then evaluates the surface again for the coefficient of determination. An empty
// residual list returns the untouched default result, which also keeps n above zero for the
// divisions below.
StatisticalValidation QualityAssessor::perform_statistical_validation(
    const ReconstructedSurface& surface, const std::vector<foundation::Point3D>& points,
    const std::vector<std::pair<double, double>>& parameters) const
{
    StatisticalValidation validation;
    try {
        const std::vector<double> residuals = compute_fitting_residuals(surface, points, parameters);
        if (residuals.empty())
            return validation;
        const double n = static_cast<double>(residuals.size());
        std::tie(validation.residual_mean, validation.residual_deviation) =
            reconstruction_utils::mean_and_deviation(residuals);
        // Standardising divides by the deviation, so for identical residuals skewness and kurtosis
        // keep their defaults.
        if (validation.residual_deviation > 0.0) {
            double cubes = 0.0;
            double fourths = 0.0;
            for (const double r : residuals) {
                const double z = (r - validation.residual_mean) / validation.residual_deviation;
                cubes += z * z * z;
                fourths += z * z * z * z;
            }
            validation.skewness = cubes / n;
            // A normal distribution has a fourth standardised moment of 3, so subtracting 3 puts
            // it at zero; a moment of 5 is reported as 2.
            validation.excess_kurtosis = fourths / n - 3.0;
        }
        validation.residuals_normal = test_residual_normality(residuals);
        validation.outlier_threshold = 2.5;
        validation.outlier_indices = detect_statistical_outliers(residuals, validation.outlier_threshold);
        validation.outlier_percentage = 100.0 * static_cast<double>(validation.outlier_indices.size()) / n;
        double absolute = 0.0;
        for (const double r : residuals)
            absolute += std::abs(r);
        validation.mean_absolute_residual = absolute / n;
        // The points are cut to the number of residuals, so that actual and fitted have equal
        // length and entry i of both belongs to parameters[i].
        std::vector<foundation::Point3D> actual(points.begin(), points.begin() + static_cast<long>(residuals.size()));
        std::vector<foundation::Point3D> fitted;
        fitted.reserve(actual.size());
        for (std::size_t i = 0; i < actual.size(); ++i)
            fitted.push_back(
                surface.grid->evaluate_surface(surface.control_points, parameters[i].first, parameters[i].second));
        validation.r_squared = compute_r_squared(actual, fitted);
    } catch (const std::exception&) {
        validation.residual_mean = 0.0;
        validation.residual_deviation = 0.0;
    }
    return validation;
}

QualityAssessor::ImprovementRecommendations
QualityAssessor::generate_improvement_recommendations(const QualityReport& report) const
{
    ImprovementRecommendations result;
    for (const auto& a : report.assessments) {
        // Severities other than these three map to a null target, and their recommendations are
        // left out of the result.
        std::vector<std::string>* target = a.severity == AssessmentSeverity::CRITICAL ? &result.critical
                                           : a.severity == AssessmentSeverity::POOR   ? &result.high_priority
                                           : a.severity == AssessmentSeverity::ACCEPTABLE ? &result.medium_priority
                                                                                          : nullptr;
        if (target)
            target->insert(target->end(), a.recommendations.begin(), a.recommendations.end());
    }
    // Sorting comes first because unique removes only adjacent duplicates. The other two lists
    // keep the order of the assessments and any repeated texts.
    std::sort(result.critical.begin(), result.critical.end());
    result.critical.erase(std::unique(result.critical.begin(), result.critical.end()), result.critical.end());
    if (report.overall_score < 0.5) {
        // This is inserted after the sort so that it stays at the head of the list. A score of
        // exactly 0.5 takes the next branch, and one of 0.7 or more adds nothing.
        result.critical.insert(result.critical.begin(), "Consider completely different reconstruction approach");
        result.alternative_approaches = {"Hierarchical surface fitting", "Robust estimation with outlier removal"};
    } else if (report.overall_score < 0.7) {
        result.high_priority.emplace_back("Apply post-processing smoothing");
        result.high_priority.emplace_back("Increase grid resolution");
    }
    // These figures are constants and do not depend on the report.
    result.expected_improvements = {
        {"Grid resolution increase", 0.1}, {"Better parameterization", 0.15}, {"Post-processing", 0.05}};
    return result;
}

// Judges normality by the size of skewness and excess kurtosis, so true means no strong departure
// was found, not that the data is proven normal. Fewer than 8 residuals, or practically equal
// ones, also count as normal.
bool QualityAssessor::test_residual_normality(const std::vector<double>& residuals)
{
    if (residuals.size() < 8)
        return true;
    const auto [mean, deviation] = reconstruction_utils::mean_and_deviation(residuals);
    if (deviation < 1e-12)
        return true;
    const double n = static_cast<double>(residuals.size());
    const double m2 = deviation * deviation;
    double cubes = 0.0;
    double fourths = 0.0;
    for (const double r : residuals) {
        const double d = r - mean;
        cubes += d * d * d;
        fourths += d * d * d * d;
    }
    // The divisor is n times the cubed deviation, formed as deviation times its square; the
    // kurtosis below uses the fourth power in the same way.
    const double skewness = cubes / (n * deviation * m2);
    const double kurtosis = fourths / (n * m2 * m2) - 3.0;
    return std::abs(skewness) < 2.0 && std::abs(kurtosis) < 7.0;
}

// Scores each residual by its distance from the median, relative to the median of those distances,
// so a few extreme values barely shift the scale. For 1, 2, 3, 4, 20 the median is 3 and the
// spread 1; the last scores about 11.5 and is reported as index 4 at a threshold of 2.5, while the
// first scores about 1.35. Fewer than 3 residuals report none.
std::vector<std::uint64_t> QualityAssessor::detect_statistical_outliers(const std::vector<double>& residuals,
                                                                        double threshold)
{
    std::vector<std::uint64_t> outliers;
    if (residuals.size() < 3)
        return outliers;
    // The list is taken by value because nth_element reorders it, and the caller still needs the
    // residuals in place for their indices. An even count gives the upper of the two middle
    // values: 3 for 1, 2, 3, 4.
    const auto upperMiddle = [](std::vector<double> values) {
        const auto middle = values.begin() + static_cast<long>(values.size() / 2);
        std::nth_element(values.begin(), middle, values.end());
        return *middle;
    };
    const double median = upperMiddle(residuals);
    std::vector<double> spread;
    spread.reserve(residuals.size());
    for (const double r : residuals)
        spread.push_back(std::abs(r - median));
    // When more than half of the residuals are equal the spread is zero, and the floor prevents a
    // division by zero. Even tiny departures from the median then score very high.
    const double mad = std::max(upperMiddle(std::move(spread)), 1e-12);
    for (std::size_t i = 0; i < residuals.size(); ++i) {
        if (std::abs(0.6745 * (residuals[i] - median) / mad) > threshold)
            outliers.push_back(i);
    }
    return outliers;
}

// Compares the squared distances between actual and fitted points with the scatter of the actual
// points about their centroid. With a scatter of 10, an error of 0.5 gives 0.95, and an error of
// 12 would give -0.2 and is clamped to 0. Empty or unequal lists give 0.
double QualityAssessor::compute_r_squared(const std::vector<foundation::Point3D>& actual,
                                          const std::vector<foundation::Point3D>& fitted)
{
    if (actual.empty() || actual.size() != fitted.size())
        return 0.0;
    Eigen::Vector3d mean = Eigen::Vector3d::Zero();
    for (const auto& p : actual)
        mean += p.asVector();
    mean /= static_cast<double>(actual.size());
    double total = 0.0;
    double residual = 0.0;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        total += (actual[i].asVector() - mean).squaredNorm();
        residual += (actual[i].asVector() - fitted[i].asVector()).squaredNorm();
    }
    // Points that practically coincide leave no scatter to divide by, so the result is 1 whatever
    // the fitted points are.
    if (total < 1e-12)
        return 1.0;
    return std::clamp(1.0 - residual / total, 0.0, 1.0);
}

namespace quality_utils {

QualityStatistics compute_quality_statistics(const std::vector<QualityAssessment>& assessments)
{
    QualityStatistics statistics;
    if (assessments.empty())
        return statistics;
    std::vector<double> scores;
    scores.reserve(assessments.size());
    for (const auto& a : assessments)
        scores.push_back(a.score);
    // The median, minimum and maximum are read by position and depend on this sort. For an even
    // count the median is the upper middle score: 0.6 for 0.2, 0.4, 0.6, 0.8.
    std::sort(scores.begin(), scores.end());
    std::tie(statistics.mean, statistics.deviation) = reconstruction_utils::mean_and_deviation(scores);
    statistics.median = scores[scores.size() / 2];
    statistics.minimum = scores.front();
    statistics.maximum = scores.back();
    return statistics;
}

} // namespace quality_utils

} // namespace orn::geometry::zevovid_ozidur4
