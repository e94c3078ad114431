#pragma once

// Grades a reconstructed surface in six metrics, each measured on the surface itself: accuracy
// (distances of the points to the surface at their parameters), smoothness and fairness (principal
// curvatures from the surface's fundamental forms), constraint satisfaction (each constraint's
// residual on the surface), numerical stability and computational efficiency (the run's metrics).

#include "reconstruction/reconstruction_constraints.h"
#include "reconstruction/reconstruction_records.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace orn::geometry::zevovid_ozidur4 {

enum class QualityMetric : int {
    GEOMETRIC_ACCURACY = 0,
    SURFACE_SMOOTHNESS = 1,
    CONSTRAINT_SATISFACTION = 2,
    NUMERICAL_STABILITY = 3,
    FAIRNESS_MEASURE = 4,
    COMPUTATIONAL_EFFICIENCY = 5,
};

enum class AssessmentSeverity : int { EXCELLENT = 0, GOOD = 1, ACCEPTABLE = 2, POOR = 3, CRITICAL = 4 };

struct AssessmentConfig {
    double accuracy_threshold = 1e-3;
    double smoothness_threshold = 0.7;
    double constraint_threshold = 0.9;
    double stability_threshold = 0.7;
    double accuracy_weight = 0.3;
    double smoothness_weight = 0.2;
    double constraint_weight = 0.2;
    double stability_weight = 0.1;
    double fairness_weight = 0.1;
    double efficiency_weight = 0.1;
    // Add the curvature, area and deviation figures of perform_geometric_analysis, and the residual
    // statistics of perform_statistical_validation, to a full report's detailed metrics.
    bool enable_geometric_analysis = true;
    bool enable_statistical_validation = true;
};

struct QualityAssessment {
    QualityMetric metric = QualityMetric::GEOMETRIC_ACCURACY;
    AssessmentSeverity severity = AssessmentSeverity::ACCEPTABLE;
    double score = 0.5;
    double threshold = 0.7;
    std::string description;
    std::vector<std::string> issues;
    std::vector<std::string> recommendations;
};

struct QualityReport {
    std::vector<QualityAssessment> assessments;
    double overall_score = 0.0;
    AssessmentSeverity overall_severity = AssessmentSeverity::ACCEPTABLE;
    bool passes_quality_gates = false;
    std::array<std::size_t, 5> severity_counts{}; // by AssessmentSeverity
    std::string executive_summary;
    std::vector<std::string> key_issues;      // "<metric> is <severity> (score: s)" for poor and critical
    std::vector<std::string> recommendations; // of the critical metrics, sorted, each once
    std::map<std::string, double> detailed_metrics;
};

// Shape figures of a reconstructed surface: mean (H) and Gaussian (K) curvature over a 21 x 21
// sample of its domain, from its fundamental forms, and the points' residuals against it.
struct GeometricAnalysis {
    double mean_curvature_average = 0.0;
    double mean_curvature_deviation = 0.0;
    double gaussian_curvature_average = 0.0;
    double gaussian_curvature_deviation = 0.0;
    double surface_area = 0.0;
    foundation::Point3D centroid;
    std::vector<double> residuals;
    double max_deviation = 0.0;
    double mean_deviation = 0.0;
    // Points whose residual exceeds twice the mean residual.
    std::vector<foundation::Point3D> high_deviation_points;
};

// The distribution of the residuals, and how much of the points' spread the surface explains.
struct StatisticalValidation {
    double residual_mean = 0.0;
    double residual_deviation = 0.0; // population deviation
    double skewness = 0.0;           // 0 when every residual is equal
    double excess_kurtosis = 0.0;    // 0 when every residual is equal
    bool residuals_normal = false;
    std::vector<std::uint64_t> outlier_indices;
    double outlier_percentage = 0.0;
    double outlier_threshold = 0.0;
    // Coefficient of determination of the points against the surface at their parameters.
    double r_squared = 0.0;
    double mean_absolute_residual = 0.0;
};

class QualityAssessor {
public:
    struct ImprovementRecommendations {
        std::vector<std::string> critical;        // of critical metrics, sorted, each once
        std::vector<std::string> high_priority;   // of poor metrics
        std::vector<std::string> medium_priority; // of acceptable metrics
        std::map<std::string, double> expected_improvements;
        std::vector<std::string> alternative_approaches;
    };

    explicit QualityAssessor(const AssessmentConfig& config) : config(config) {}

    QualityAssessment assess_geometric_accuracy(const ReconstructedSurface& surface,
                                                const std::vector<foundation::Point3D>& points,
                                                const std::vector<std::pair<double, double>>& parameters) const;
    QualityAssessment assess_surface_smoothness(const ReconstructedSurface& surface) const;
    QualityAssessment assess_constraint_satisfaction(const ReconstructedSurface& surface,
                                                     const ConstraintSet& constraints) const;
    QualityAssessment assess_numerical_stability(const ReconstructionMetrics& metrics) const;
    QualityAssessment assess_surface_fairness(const ReconstructedSurface& surface) const;
    QualityAssessment assess_computational_efficiency(const ReconstructionMetrics& metrics,
                                                      const ReconstructedSurface& surface) const;
    // All six, their weighted score and its severity, the severity counts, key issues, priority
    // recommendations and the summary. Passes with no critical and at most one poor metric.
    QualityReport assess(const ReconstructedSurface& surface, const std::vector<foundation::Point3D>& points,
                         const std::vector<std::pair<double, double>>& parameters,
                         const ConstraintSet& constraints) const;

    // Accuracy and smoothness only, their plain mean, passing at 0.6.
    QualityReport assess_surface_quality_fast(const ReconstructedSurface& surface,
                                              const std::vector<foundation::Point3D>& points,
                                              const std::vector<std::pair<double, double>>& parameters) const;
    // Never throw: a failure leaves the figures filled so far (curvatures 0 for the analysis).
    GeometricAnalysis perform_geometric_analysis(const ReconstructedSurface& surface,
                                                 const std::vector<foundation::Point3D>& points,
                                                 const std::vector<std::pair<double, double>>& parameters) const;
    StatisticalValidation perform_statistical_validation(const ReconstructedSurface& surface,
                                                         const std::vector<foundation::Point3D>& points,
                                                         const std::vector<std::pair<double, double>>& parameters) const;
    ImprovementRecommendations generate_improvement_recommendations(const QualityReport& report) const;
    // Normal when |skewness| < 2 and |excess kurtosis| < 7; fewer than 8 residuals, or residuals
    // that do not vary, count as normal.
    static bool test_residual_normality(const std::vector<double>& residuals);
    // Indices whose modified z-score 0.6745 (r - median) / MAD exceeds the threshold; none for
    // fewer than 3 residuals.
    static std::vector<std::uint64_t> detect_statistical_outliers(const std::vector<double>& residuals,
                                                                  double threshold);
    // 1 - SS_res / SS_tot clamped to [0, 1]; 1 when the actual points do not spread, 0 when the
    // lists differ in size or are empty.
    static double compute_r_squared(const std::vector<foundation::Point3D>& actual,
                                    const std::vector<foundation::Point3D>& fitted);

    static AssessmentSeverity score_to_severity(double score, double threshold);
    static std::string generate_executive_summary(const QualityReport& report);
    double compute_weighted_score(const std::vector<QualityAssessment>& assessments) const;
    // Principal curvatures (k1 >= k2) from the first and second fundamental forms; (0, 0) where
    // the surface is degenerate (no normal).
    static std::pair<double, double> principal_curvatures(const ReconstructedSurface& surface, double u, double v);
    // Standard deviation of the mean curvature over a 15 x 15 grid.
    static double curvature_variation(const ReconstructedSurface& surface);
    // Mean of exp(-sqrt(k1² + k2²)) over an 11 x 11 grid: 1 for a flat surface.
    static double fairness_measure(const ReconstructedSurface& surface);
    // The residual of one constraint on the surface: value (point or derivative) minus target.
    static double constraint_violation(const ReconstructedSurface& surface, const Constraint& constraint);

private:
    AssessmentConfig config;
};

namespace quality_utils {

std::string metric_to_string(QualityMetric metric);
std::string severity_to_string(AssessmentSeverity severity);
// "#00FF00" excellent, "#80FF80" good, "#FFFF00" acceptable, "#FF8000" poor, "#FF0000" critical,
// "#808080" for any other value.
std::string severity_to_color(AssessmentSeverity severity);

struct QualityStatistics {
    double mean = 0.0;
    double median = 0.0; // the upper middle score for an even count
    double deviation = 0.0;
    double minimum = 0.0;
    double maximum = 0.0;
};

// Statistics of the assessments' scores; all 0 for no assessments.
QualityStatistics compute_quality_statistics(const std::vector<QualityAssessment>& assessments);

} // namespace quality_utils

} // namespace orn::geometry::zevovid_ozidur4
