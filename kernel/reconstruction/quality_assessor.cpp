/*
 * Scores a reconstructed surface between 0 and 1 on several metrics and gathers the results into
 * one report with severities, issues and advice. A metric method opens a record with started,
 * measures, then sets score and severity, or returns failed when it cannot measure. The curvature
 * and constraint metrics reach the surface through gridOf and catch its exception themselves, so
 * one of them failing does not stop the rest. The full assessment weighs the six scores, then
 * derives counts, gates, recommendations and detailed figures, and writes the summary last because
 * that text reads the finished report. The assessor holds only its configuration, so no call
 * depends on an earlier one.
 */
#include "reconstruction/quality_assessor.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <stdexcept>

namespace orn::geometry::zevovid_ozidur4 {

namespace {

// Single gate to the grid for the code here that evaluates derivatives. It throws rather than
// returning a null, so a caller needs either a try block or a caller that has one. The reference
// points into the surface's own grid and must not outlive it.
const ParametricGrid& gridOf(const ReconstructedSurface& surface)
{
    if (!surface.grid || surface.control_points.empty())
        throw std::invalid_argument("Surface has no control net");
    return *surface.grid;
}

// Opens a record with metric and threshold only. Score and severity keep their struct defaults
// (0.5, ACCEPTABLE) until the caller sets them, so a method that returned early without finish
// would look like a mediocre result.
QualityAssessment started(QualityMetric metric, double threshold)
{
    QualityAssessment assessment;
    assessment.metric = metric;
    assessment.threshold = threshold;
    return assessment;
}

// Relies on the threshold that started stored, so it fits metrics whose threshold is itself a
// score. Geometric accuracy sets its two fields by hand because its threshold is a distance.
void finish(QualityAssessment& assessment, double score)
{
    assessment.score = score;
    assessment.severity = QualityAssessor::score_to_severity(score, assessment.threshold);
}

// Sets CRITICAL directly instead of grading the score, so the outcome does not depend on the
// threshold. The record still enters the weighted mean with score 0 and full weight, which pulls
// the overall score down.
QualityAssessment failed(QualityMetric metric, double threshold, const std::string& text)
{
    QualityAssessment assessment = started(metric, threshold);
    assessment.score = 0.0;
    assessment.severity = AssessmentSeverity::CRITICAL;
    assessment.description = text;
    return assessment;
}

} // namespace

// The tests run from best to worst and the first match wins, so the caller's threshold only moves
// the lower edge of GOOD. With threshold 0.7, a score of 0.75 is GOOD and 0.65 is ACCEPTABLE. With
// a threshold of 0.9 or more GOOD cannot occur, and with 0.5 or less ACCEPTABLE cannot. A NaN
// score fails every comparison and ends as CRITICAL.
AssessmentSeverity QualityAssessor::score_to_severity(double score, double threshold)
{
    if (score >= 0.9)
        return AssessmentSeverity::EXCELLENT;
    if (score >= threshold)
        return AssessmentSeverity::GOOD;
    if (score >= 0.5)
        return AssessmentSeverity::ACCEPTABLE;
    if (score >= 0.2)
        return AssessmentSeverity::POOR;
    return AssessmentSeverity::CRITICAL;
}

// Divides by the sum of the weights actually used, so the weights need not add up to 1 and a
// partial list of assessments still gives a true mean. With the default weights, an accuracy of
// 0.5 and 1.0 everywhere else gives 0.3 * 0.5 + 0.7 = 0.85.
double QualityAssessor::compute_weighted_score(const std::vector<QualityAssessment>& assessments) const
{
    // Indexed by the integer value of QualityMetric, so the order here must follow the enum. A new
    // metric needs an entry here and a higher bound in the range check below.
    const double weights[] = {config.accuracy_weight,  config.smoothness_weight, config.constraint_weight,
                              config.stability_weight, config.fairness_weight,   config.efficiency_weight};
    double sum = 0.0;
    double total = 0.0;
    for (const auto& assessment : assessments) {
        const int index = static_cast<int>(assessment.metric);
        // A metric value outside the table gets weight 1.0, which is more than any of the default
        // weights.
        const double weight = index >= 0 && index < 6 ? weights[index] : 1.0;
        sum += weight * assessment.score;
        total += weight;
    }
    // An empty list, or weights that are all zero, gives 0 instead of a division by zero.
    return total > 0.0 ? sum / total : 0.0;
}

// Takes the normal from the cross product of the first derivatives, builds both fundamental forms,
// and solves for the two curvatures from their mean and product. On a patch with e = g = 1, f = 0,
// l = nn = 0.5 and m = 0, the product is 0.25, the mean 0.5 and the root 0, so both curvatures are
// 0.5, as on a sphere of radius 2. Swapping u and v flips the normal and with it both signs.
std::pair<double, double> QualityAssessor::principal_curvatures(const ReconstructedSurface& surface, double u,
                                                                double v)
{
    // The first index is the derivative order in u and the second the order in v, so d[1][1] is
    // the mixed derivative and d[0][0] the point itself.
    foundation::Vector3D d[3][3];
    gridOf(surface).evaluate_derivatives(surface.control_points, u, v, d);
    const Eigen::Vector3d su = d[1][0].asVector();
    const Eigen::Vector3d sv = d[0][1].asVector();
    const Eigen::Vector3d normal = su.cross(sv);
    const double area = normal.norm();
    // Parallel or vanishing tangents leave no normal to divide by. Such a point then counts as
    // flat in the callers' samples instead of spreading NaN through their sums.
    if (area < 1e-14)
        return {0.0, 0.0};
    const Eigen::Vector3d n = normal / area;
    const double e = su.dot(su), f = su.dot(sv), g = sv.dot(sv);
    const double l = d[2][0].asVector().dot(n), m = d[1][1].asVector().dot(n), nn = d[0][2].asVector().dot(n);
    // Equals the squared length of the cross product, so the check on area above also keeps the
    // two divisions below away from zero.
    const double det = e * g - f * f;
    const double gauss = (l * nn - m * m) / det;
    const double mean = (e * nn - 2 * f * m + g * l) / (2 * det);
    // In exact arithmetic the difference is not negative. Where the two curvatures are equal,
    // rounding can push it just below zero, and the clamp keeps the square root from returning
    // NaN.
    const double root = std::sqrt(std::max(0.0, mean * mean - gauss));
    return {mean + root, mean - root};
}

// Collects the absolute mean curvature at 225 points and returns the spread, not the size: a
// sphere, bent equally everywhere, gives about 0 just as a plane does. Taking the absolute value
// removes the dependence on which way the normal points.
double QualityAssessor::curvature_variation(const ReconstructedSurface& surface)
{
    std::vector<double> values;
    for (int i = 0; i < 15; ++i) {
        for (int j = 0; j < 15; ++j) {
            // Dividing by 14.0 with 15 steps lands the first and last samples exactly on 0 and 1,
            // so the borders are included. If the step count changes, the divisor must change with
            // it.
            const auto [k1, k2] = principal_curvatures(surface, i / 14.0, j / 14.0);
            values.push_back(std::abs(0.5 * (k1 + k2)));
        }
    }
    return reconstruction_utils::mean_and_deviation(values).second;
}

// Unlike curvature_variation this penalises curvature itself, even when it is uniform. A sphere of
// radius 2 has k1 = k2 = 0.5, so each sample is exp(-0.707), about 0.49. Curvature is one over
// length, so the same shape at ten times the size scores about 0.93.
double QualityAssessor::fairness_measure(const ReconstructedSurface& surface)
{
    double sum = 0.0;
    for (int i = 0; i <= 10; ++i) {
        for (int j = 0; j <= 10; ++j) {
            const auto [k1, k2] = principal_curvatures(surface, i / 10.0, j / 10.0);
            sum += std::exp(-std::sqrt(k1 * k1 + k2 * k2));
        }
    }
    // 121 is the 11 x 11 sample count of the inclusive loops above and has to change together with
    // them.
    return sum / 121.0;
}

// Evaluates the surface at the constraint's own parameters, picks the derivative its type speaks
// of, and returns the distance to the target. Weight and active flag play no part here; the caller
// filters inactive constraints beforehand.
double QualityAssessor::constraint_violation(const ReconstructedSurface& surface, const Constraint& constraint)
{
    foundation::Vector3D d[3][3];
    gridOf(surface).evaluate_derivatives(surface.control_points, constraint.u, constraint.v, d);
    // The explicit return type turns each branch into a plain vector, so nothing refers to a
    // temporary after the return.
    const auto valueOf = [&]() -> Eigen::Vector3d {
        switch (constraint.type) {
        case ConstraintType::G1_TANGENT_U:
            return d[1][0].asVector();
        case ConstraintType::G1_TANGENT_V:
            return d[0][1].asVector();
        case ConstraintType::G2_CURVATURE_UU:
            return d[2][0].asVector();
        case ConstraintType::G2_CURVATURE_UV:
            return d[1][1].asVector();
        case ConstraintType::G2_CURVATURE_VV:
            return d[0][2].asVector();
        // Handles position constraints, and also any type value without a case of its own, by
        // comparing the surface point with the target.
        default:
            return d[0][0].asVector();
        }
    };
    return (valueOf() - constraint.target.asVector()).norm();
}

// Turns the RMS residual into a score that falls linearly from 1 at zero error to 0 at the
// accuracy threshold. With the default 0.001, an RMS of 0.0004 gives ratio 0.4 and score 0.6,
// which is ACCEPTABLE; an RMS of 0.0025 gives score 0 and CRITICAL. There is no try block, so an
// exception from the residual computation reaches the caller.
QualityAssessment QualityAssessor::assess_geometric_accuracy(const ReconstructedSurface& surface,
                                                             const std::vector<foundation::Point3D>& points,
                                                             const std::vector<std::pair<double, double>>& parameters) const
{
    QualityAssessment a = started(QualityMetric::GEOMETRIC_ACCURACY, config.accuracy_threshold);
    // Residuals pair points with parameters by index, so the lists must have equal length. The
    // empty case has to stop here too, since the mean and RMS below divide by the point count.
    if (points.size() != parameters.size() || points.empty())
        return failed(a.metric, a.threshold, points.empty() ? "No points to measure" : "Parameter count mismatch");
    const std::vector<double> residuals = compute_fitting_residuals(surface, points, parameters);
    if (residuals.empty())
        return failed(a.metric, a.threshold, "Failed to compute residuals");
    double squares = 0.0;
    double largest = 0.0;
    double sum = 0.0;
    for (const double r : residuals) {
        squares += r * r;
        sum += r;
        largest = std::max(largest, r);
    }
    const double n = static_cast<double>(points.size());
    const double rms = std::sqrt(squares / n);
    // Error in units of the allowed error, so the configured threshold must be positive. Above 1
    // the score is already 0, and the ratio then serves only to decide on the stronger advice
    // below.
    const double ratio = rms / config.accuracy_threshold;
    // The threshold here is an error bound, not a score: the severity takes the usual 0.7.
    a.score = std::max(0.0, 1.0 - ratio);
    a.severity = score_to_severity(a.score, 0.7);
    std::ostringstream text;
    text << "RMS fitting error: " << rms << ", Max error: " << largest << ", Mean error: " << sum / n;
    a.description = text.str();
    if (rms > config.accuracy_threshold)
        a.issues.emplace_back("RMS error exceeds threshold");
    // The RMS can stay small while one point is far off: a residual of 0.01 among 1000 otherwise
    // exact points gives an RMS of about 0.0003. This separate test catches it.
    if (largest > 5 * config.accuracy_threshold) {
        a.issues.emplace_back("Large maximum errors detected");
        a.recommendations.emplace_back("Check for outliers in data");
    }
    if (ratio > 2.0) {
        a.recommendations.emplace_back("Increase grid resolution");
        a.recommendations.emplace_back("Use higher-quality parameterization");
    }
    return a;
}

QualityAssessment QualityAssessor::assess_surface_smoothness(const ReconstructedSurface& surface) const
{
    try {
        QualityAssessment a = started(QualityMetric::SURFACE_SMOOTHNESS, config.smoothness_threshold);
        const double cv = curvature_variation(surface);
        const double fm = fairness_measure(surface);
        const double combined = 0.6 * std::exp(-cv) + 0.4 * fm;
        // The cap holds the score at 1 if rounding lifts the sum slightly above it. The
        // description prints the uncapped value.
        finish(a, std::min(combined, 1.0));
        std::ostringstream text;
        text << "Curvature variation: " << cv << ", Fairness measure: " << fm << ", Combined smoothness: " << combined;
        a.description = text.str();
        if (cv > 1.0) {
            a.issues.emplace_back("High curvature variation detected");
            a.recommendations.emplace_back("Apply smoothing post-processing");
            a.recommendations.emplace_back("Increase smoothness weight in reconstruction");
        }
        if (fm < 0.5) {
            a.issues.emplace_back("Poor surface fairness");
            a.recommendations.emplace_back("Use constrained smoothing reconstruction");
        }
        return a;
    } catch (const std::exception& error) {
        return failed(QualityMetric::SURFACE_SMOOTHNESS, config.smoothness_threshold,
                      std::string("Smoothness assessment failed: ") + error.what());
    }
}

QualityAssessment QualityAssessor::assess_constraint_satisfaction(const ReconstructedSurface& surface,
                                                                  const ConstraintSet& constraints) const
{
    try {
        QualityAssessment a = started(QualityMetric::CONSTRAINT_SATISFACTION, config.constraint_threshold);
        const auto active = constraints.get_active_constraints();
        // Nothing to violate counts as a perfect score. Returning here also keeps n from being
        // zero in the divisions below, and the surface itself is not looked at in this case.
        if (active.empty()) {
            finish(a, 1.0);
            a.description = "No constraints specified";
            return a;
        }
        double sum = 0.0;
        double largest = 0.0;
        int satisfied = 0;
        for (const Constraint& constraint : active) {
            const double violation = constraint_violation(surface, constraint);
            sum += violation;
            largest = std::max(largest, violation);
            // The tolerance grows with the target's length, because rounding error does too. A
            // target of length 9 allows 1e-5, a zero target 1e-6.
            if (violation <= 1e-6 * (1.0 + constraint.target.magnitude()))
                ++satisfied;
        }
        const double n = static_cast<double>(active.size());
        const double rate = satisfied / n;
        finish(a, rate * (1.0 - std::min(1.0, sum / (0.001 * n))));
        std::ostringstream text;
        text << "Constraints satisfied: " << satisfied << "/" << active.size() << ", Average violation: " << sum / n
             << ", Max violation: " << largest;
        a.description = text.str();
        if (rate < 0.9) {
            a.issues.emplace_back("Some constraints not satisfied");
            a.recommendations.emplace_back("Increase constraint weight");
            a.recommendations.emplace_back("Use Lagrange multiplier method");
        }
        // Independent of the rate: with many constraints, a single large miss barely moves the
        // rate but is still reported here.
        if (largest > 0.001) {
            a.issues.emplace_back("Large constraint violations detected");
            a.recommendations.emplace_back("Refine grid near constraint regions");
        }
        return a;
    } catch (const std::exception& error) {
        return failed(QualityMetric::CONSTRAINT_SATISFACTION, config.constraint_threshold,
                      std::string("Constraint assessment failed: ") + error.what());
    }
}

// Grades the solver run from its recorded metrics without touching the surface. The condition
// number only appears in the text and does not affect the score.
QualityAssessment QualityAssessor::assess_numerical_stability(const ReconstructionMetrics& metrics) const
{
    QualityAssessment a = started(QualityMetric::NUMERICAL_STABILITY, config.stability_threshold);
    // A failed run gets 0.2 whatever the stability flag says. That is just enough for POOR, so the
    // penalty for slow solving below takes it to 0.16 and CRITICAL. A converged but unstable run
    // goes from 0.7 to 0.56 in the same way.
    double score = metrics.success ? (metrics.numerically_stable ? 1.0 : 0.7) : 0.2;
    if (metrics.solve_time > 10.0) {
        score *= 0.8;
        a.issues.emplace_back("Excessive computation time");
    }
    finish(a, score);
    std::ostringstream text;
    text << "Converged: " << (metrics.success ? "Yes" : "No") << ", Stable: "
         << (metrics.numerically_stable ? "Yes" : "No") << ", Condition estimate: " << metrics.condition_number
         << ", Solve time: " << metrics.solve_time << "s";
    a.description = text.str();
    if (!metrics.success) {
        a.issues.emplace_back("Solver failed to converge");
        a.recommendations.emplace_back("Try different solver method");
        a.recommendations.emplace_back("Check data quality and conditioning");
    }
    if (!metrics.numerically_stable) {
        a.issues.emplace_back("Numerical instability detected");
        a.recommendations.emplace_back("Add regularization");
        a.recommendations.emplace_back("Use SVD-based solver");
    }
    return a;
}

// Uses the raw fairness measure as the score. The same measure also makes up 40 % of smoothness,
// so a strongly curved surface loses on both metrics. The threshold of 0.7 is fixed here and in
// the failure path; the two must stay equal.
QualityAssessment QualityAssessor::assess_surface_fairness(const ReconstructedSurface& surface) const
{
    try {
        QualityAssessment a = started(QualityMetric::FAIRNESS_MEASURE, 0.7);
        const double fm = fairness_measure(surface);
        finish(a, fm);
        a.description = "Surface fairness measure: " + std::to_string(fm);
        if (fm < 0.5) {
            a.issues.emplace_back("Poor surface fairness");
            a.recommendations.emplace_back("Apply fairness-based post-processing");
            a.recommendations.emplace_back("Use energy minimization methods");
        }
        return a;
    } catch (const std::exception& error) {
        return failed(QualityMetric::FAIRNESS_MEASURE, 0.7, std::string("Fairness assessment failed: ") + error.what());
    }
}

// Starts at 1 and multiplies in a penalty for each limit passed. A run of 70 s over 100 points
// takes 0.7 s per point and passes all three, giving 0.8 * 0.6 * 0.5 = 0.24. That is the lowest
// possible score, so this metric can be POOR but not CRITICAL.
QualityAssessment QualityAssessor::assess_computational_efficiency(const ReconstructionMetrics& metrics,
                                                                   const ReconstructedSurface& surface) const
{
    QualityAssessment a = started(QualityMetric::COMPUTATIONAL_EFFICIENCY, 0.7);
    const double total = metrics.total_time;
    // The number of stored fitting errors stands for the number of points. With none stored, the
    // whole time counts as that of a single point.
    const double perPoint =
        surface.fitting_errors.empty() ? total : total / static_cast<double>(surface.fitting_errors.size());
    double score = 1.0;
    if (perPoint > 0.01)
        score *= 0.8;
    if (perPoint > 0.1)
        score *= 0.6;
    if (total > 60.0)
        score *= 0.5;
    finish(a, score);
    std::ostringstream text;
    text << "Total time: " << total << "s, Time per point: " << perPoint * 1000 << "ms, Control points: "
         << surface.control_points.size();
    a.description = text.str();
    if (total > 30.0) {
        a.issues.emplace_back("Long reconstruction time");
        a.recommendations.emplace_back("Use faster solver method");
        a.recommendations.emplace_back("Reduce grid resolution");
    }
    // The first test prevents a division by zero for a run whose total time was not recorded.
    if (total > 0.0 && metrics.solve_time / total > 0.8) {
        a.issues.emplace_back("Solver dominates computation time");
        a.recommendations.emplace_back("Use iterative solver for large systems");
    }
    return a;
}

// Fills the report in stages where each one reads what the earlier ones stored: assessments,
// weighted score, counts and issues, gates, recommendations, then the optional figures. An
// exception in any stage turns the report into a failed one but leaves what was already stored in
// place.
QualityReport QualityAssessor::assess(const ReconstructedSurface& surface, const std::vector<foundation::Point3D>& points,
                                      const std::vector<std::pair<double, double>>& parameters,
                                      const ConstraintSet& constraints) const
{
    QualityReport report;
    try {
        // A braced list evaluates its elements from left to right. If one throws, the assignment
        // does not take place and the list of assessments stays empty for the catch block.
        report.assessments = {assess_geometric_accuracy(surface, points, parameters),
                              assess_surface_smoothness(surface),
                              assess_constraint_satisfaction(surface, constraints),
                              assess_numerical_stability(surface.metrics),
                              assess_surface_fairness(surface),
                              assess_computational_efficiency(surface.metrics, surface)};
        report.overall_score = compute_weighted_score(report.assessments);
        report.overall_severity = score_to_severity(report.overall_score, 0.7);
        for (const auto& a : report.assessments) {
            // The severity value is used directly as an index, so the array needs one slot for
            // each AssessmentSeverity value.
            ++report.severity_counts[static_cast<std::size_t>(a.severity)];
            const std::string name = quality_utils::metric_to_string(a.metric);
            // The display text of the metric forms the key, as in "Geometric Accuracy_score", so
            // rewording that text changes the keys. The threshold stored for accuracy is an error
            // bound, not a score.
            report.detailed_metrics[name + "_score"] = a.score;
            report.detailed_metrics[name + "_threshold"] = a.threshold;
            if (a.severity == AssessmentSeverity::POOR || a.severity == AssessmentSeverity::CRITICAL) {
                std::ostringstream issue;
                issue << name << " is " << quality_utils::severity_to_string(a.severity) << " (score: "
                      << std::fixed << std::setprecision(6) << a.score << ")";
                report.key_issues.push_back(issue.str());
            }
        }
        // Depends on the counts, not on the overall score. One CRITICAL metric fails the gates
        // even when the weighted mean is high, and two POOR ones do as well.
        report.passes_quality_gates =
            report.severity_counts[static_cast<std::size_t>(AssessmentSeverity::CRITICAL)] == 0 &&
            report.severity_counts[static_cast<std::size_t>(AssessmentSeverity::POOR)] <= 1;
        // Needs the assessments in place already. Only the critical group is kept, so a report
        // whose worst metric is POOR lists no recommendations here, although the assessment itself
        // still carries its own.
        report.recommendations = generate_improvement_recommendations(report).critical;
        if (config.enable_geometric_analysis) {
            const GeometricAnalysis shape = perform_geometric_analysis(surface, points, parameters);
            report.detailed_metrics["mean_curvature_variation"] = shape.mean_curvature_deviation;
            report.detailed_metrics["surface_area"] = shape.surface_area;
            report.detailed_metrics["max_local_deviation"] = shape.max_deviation;
        }
        if (config.enable_statistical_validation) {
            const StatisticalValidation statistics = perform_statistical_validation(surface, points, parameters);
            report.detailed_metrics["residual_normality"] = statistics.residuals_normal ? 1.0 : 0.0;
            report.detailed_metrics["r_squared"] = statistics.r_squared;
            report.detailed_metrics["outlier_percentage"] = statistics.outlier_percentage;
        }
    } catch (const std::exception& error) {
        // The failure is filed under NUMERICAL_STABILITY, so a report may hold two entries for
        // that metric if the exception came after the six were stored. The threshold is the
        // struct's default.
        QualityAssessment failure = failed(QualityMetric::NUMERICAL_STABILITY, QualityAssessment().threshold,
                                           std::string("Assessment failed: ") + error.what());
        ++report.severity_counts[static_cast<std::size_t>(AssessmentSeverity::CRITICAL)];
        report.assessments.push_back(std::move(failure));
        // Score, severity and gates are overwritten because the try block may already have set
        // them to passing values before the exception.
        report.overall_score = 0.0;
        report.overall_severity = AssessmentSeverity::CRITICAL;
        report.passes_quality_gates = false;
    }
    // Outside the try block, so that a failed report gets a summary as well, and after every field
    // the summary prints.
    report.executive_summary = generate_executive_summary(report);
    return report;
}

// Shortcut that ignores the configured weights. Severity counts, key issues, recommendations and
// summary keep their defaults, so zeros in the counts do not mean that no metric was poor. A score
// of 0.65 passes here although it is only ACCEPTABLE.
QualityReport QualityAssessor::assess_surface_quality_fast(const ReconstructedSurface& surface,
                                                           const std::vector<foundation::Point3D>& points,
                                                           const std::vector<std::pair<double, double>>& parameters) const
{
    QualityReport report;
    report.assessments = {assess_geometric_accuracy(surface, points, parameters), assess_surface_smoothness(surface)};
    report.overall_score = 0.5 * (report.assessments[0].score + report.assessments[1].score);
    report.overall_severity = score_to_severity(report.overall_score, 0.7);
    report.passes_quality_gates = report.overall_score >= 0.6;
    return report;
}

// Formats what the report already holds and computes nothing, so it has to be called after the
// score, gates, counts and lists are set. Sections without entries are left out.
std::string QualityAssessor::generate_executive_summary(const QualityReport& report)
{
    std::ostringstream out;
    out << "Surface Quality Assessment Summary:\n\nOverall Score: " << std::fixed << std::setprecision(2)
        << report.overall_score << " (" << quality_utils::severity_to_string(report.overall_severity) << ")\n"
        << "Quality Gates: " << (report.passes_quality_gates ? "PASS" : "FAIL") << "\n\nMetric Breakdown:\n";
    // Must keep the order of AssessmentSeverity, because label k is printed beside
    // severity_counts[k].
    static constexpr const char* labels[] = {"Excellent", "Good", "Acceptable", "Poor", "Critical"};
    for (std::size_t k = 0; k < 5; ++k)
        out << "- " << labels[k] << ": " << report.severity_counts[k] << "\n";
    out << "\n";
    if (!report.key_issues.empty()) {
        out << "Key Issues:\n";
        for (const auto& issue : report.key_issues)
            out << "- " << issue << "\n";
        out << "\n";
    }
    if (!report.recommendations.empty()) {
        out << "Priority Recommendations:\n";
        for (const auto& recommendation : report.recommendations)
            out << "- " << recommendation << "\n";
    }
    return out.str();
}

namespace quality_utils {

// The range check covers values cast from integers outside the enum. The table has to keep the
// enum's order, and the texts also serve as key prefixes in the report's detailed metrics.
std::string metric_to_string(QualityMetric metric)
{
    static constexpr const char* texts[] = {"Geometric Accuracy", "Surface Smoothness", "Constraint Satisfaction",
                                            "Numerical Stability", "Fairness Measure", "Computational Efficiency"};
    const int value = static_cast<int>(metric);
    return value >= 0 && value < 6 ? texts[value] : "Unknown Metric";
}

// Looks the text up by enum value, so a new severity needs an entry here and a higher bound in the
// check. Other values yield "Unknown" instead of reading past the table.
std::string severity_to_string(AssessmentSeverity severity)
{
    static constexpr const char* texts[] = {"Excellent", "Good", "Acceptable", "Poor", "Critical"};
    const int value = static_cast<int>(severity);
    return value >= 0 && value < 5 ? texts[value] : "Unknown";
}

// Same indexing as severity_to_string, so both tables must grow together.
std::string severity_to_color(AssessmentSeverity severity)
{
    static constexpr const char* colors[] = {"#00FF00", "#80FF80", "#FFFF00", "#FF8000", "#FF0000"};
    const int value = static_cast<int>(severity);
    return value >= 0 && value < 5 ? colors[value] : "#808080";
}

} // namespace quality_utils

} // namespace orn::geometry::zevovid_ozidur4
