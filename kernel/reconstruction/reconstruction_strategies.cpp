// The reconstructor's strategies (each one or more plain reconstructions under a temporarily
// changed configuration) and the planning functions that advise a caller before a run.

#include "reconstruction/surface_reconstructor.h"

#include "foundation/debug_output.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

namespace orn::geometry::zevovid_ozidur4 {

namespace {

// Puts the reconstructor's configuration back when a strategy returns, however it returns.
class ConfigurationRestorer {
public:
    explicit ConfigurationRestorer(SurfaceReconstructor& owner)
        : owner(owner), saved(owner.get_configuration())
    {
    }
    ~ConfigurationRestorer() { owner.set_configuration(saved); }
    ConfigurationRestorer(const ConfigurationRestorer&) = delete;
    ConfigurationRestorer& operator=(const ConfigurationRestorer&) = delete;

private:
    SurfaceReconstructor& owner;
    ReconstructionConfig saved;
};

// count x 2^times, held below a million (the points and the solver keep real grids far smaller).
int doubled(int count, int times)
{
    constexpr long long kCeiling = 1 << 20;
    return static_cast<int>(std::min(static_cast<long long>(count) << std::min(times, 30), kCeiling));
}

// The trimmed fit of the robust strategy: at most this many rounds, each leaving out the points
// beyond kOutlierDeviations robust deviations; normal noise of deviation s has a median distance
// of s / kMedianToDeviation.
constexpr int kRobustRounds = 10;
constexpr double kOutlierDeviations = 3.5;
constexpr double kMedianToDeviation = 1.4826;
constexpr std::size_t kMinimumRobustPoints = 9;
// Beyond this many deviations of the cloud's own spread (its Mahalanobis distance) a point lies so
// far from the rest that it would tilt the plane the cloud is parameterised on.
constexpr double kCloudDeviations = 5.0;

// The points far from the cloud, by the spread of the others: the mean and covariance of the
// points not yet flagged, again until the flags stop changing.
std::vector<bool> farFromTheCloud(const std::vector<foundation::Point3D>& points)
{
    std::vector<bool> far(points.size(), false);
    for (int round = 0; round < kRobustRounds; ++round) {
        Eigen::Vector3d mean = Eigen::Vector3d::Zero();
        Eigen::Matrix3d covariance = Eigen::Matrix3d::Zero();
        double count = 0.0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (!far[i]) {
                mean += points[i].asVector();
                count += 1.0;
            }
        }
        mean /= count;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (!far[i])
                covariance += (points[i].asVector() - mean) * (points[i].asVector() - mean).transpose() / count;
        }
        // A flat cloud has no spread across its plane: a share of the largest keeps the inverse.
        const Eigen::Matrix3d inverse =
            (covariance + 1e-12 * std::max(covariance.trace(), 1e-300) * Eigen::Matrix3d::Identity()).inverse();
        std::vector<bool> next(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Eigen::Vector3d d = points[i].asVector() - mean;
            next[i] = d.dot(inverse * d) > kCloudDeviations * kCloudDeviations;
        }
        if (static_cast<std::size_t>(std::count(next.begin(), next.end(), false)) < kMinimumRobustPoints || next == far)
            break;
        far = std::move(next);
    }
    return far;
}

// The net's own error at a point, for telling outliers: the median error of the points in the
// point's cell of a cells_u x cells_v division of the parameter square. A tenth of the points lying
// far off leaves the median with the others, and the net's error, unlike an outlier's, is shared by
// a cell's points; it varies across a cell, so a point is judged against a few times it.
constexpr double kModelErrorMargin = 3.0;
std::vector<double> localMedians(const std::vector<double>& errors,
                                 const std::vector<std::pair<double, double>>& parameters,
                                 const std::vector<bool>& left_out, int cells_u, int cells_v)
{
    const auto cellOf = [&](const std::pair<double, double>& uv) {
        const int i = std::clamp(static_cast<int>(uv.first * cells_u), 0, cells_u - 1);
        const int j = std::clamp(static_cast<int>(uv.second * cells_v), 0, cells_v - 1);
        return static_cast<std::size_t>(i) * static_cast<std::size_t>(cells_v) + static_cast<std::size_t>(j);
    };
    std::vector<std::vector<double>> cells(static_cast<std::size_t>(cells_u) * static_cast<std::size_t>(cells_v));
    for (std::size_t k = 0; k < errors.size(); ++k) {
        if (!left_out[k])
            cells[cellOf(parameters[k])].push_back(errors[k]);
    }
    std::vector<double> median(cells.size(), 0.0);
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (cells[c].empty())
            continue;
        std::nth_element(cells[c].begin(), cells[c].begin() + static_cast<long>(cells[c].size() / 2), cells[c].end());
        median[c] = cells[c][cells[c].size() / 2];
    }
    std::vector<double> local(errors.size());
    for (std::size_t k = 0; k < errors.size(); ++k)
        local[k] = median[cellOf(parameters[k])];
    return local;
}

} // namespace

std::unique_ptr<ReconstructedSurface>
SurfaceReconstructor::reconstruct_with(const ReconstructionConfig& changed, const std::vector<foundation::Point3D>& points,
                                       const ConstraintSet& constraints, ReconstructionMetrics& metrics)
{
    const ConfigurationRestorer restorer(*this);
    set_configuration(changed);
    return reconstruct_surface(points, constraints, metrics);
}

std::unique_ptr<ReconstructedSurface> SurfaceReconstructor::fit_with(
    const ReconstructionConfig& changed, const std::vector<foundation::Point3D>& points,
    const std::vector<std::pair<double, double>>& parameters, const ConstraintSet& constraints,
    ReconstructionMetrics& metrics)
{
    const ConfigurationRestorer restorer(*this);
    set_configuration(changed);
    return reconstruct_surface_with_parameters(points, parameters, constraints, metrics);
}

std::unique_ptr<ReconstructedSurface> SurfaceReconstructor::reconstruct_fast(
    const std::vector<foundation::Point3D>& points, const ConstraintSet& constraints, ReconstructionMetrics& metrics)
{
    ReconstructionConfig fast = config;
    fast.quality_level = ReconstructionQuality::FAST;
    fast.strategy = ReconstructionStrategy::GLOBAL_APPROXIMATION;
    fast.enable_adaptive_refinement = false;
    fast.enable_outlier_detection = false;
    fast.initial_grid_u = std::min(fast.initial_grid_u, 4);
    fast.initial_grid_v = std::min(fast.initial_grid_v, 4);
    return reconstruct_with(fast, points, constraints, metrics);
}

std::unique_ptr<ReconstructedSurface> SurfaceReconstructor::reconstruct_high_quality(
    const std::vector<foundation::Point3D>& points, const ConstraintSet& constraints, ReconstructionMetrics& metrics)
{
    ReconstructionConfig fine = config;
    fine.quality_level = ReconstructionQuality::HIGH_QUALITY;
    fine.strategy = ReconstructionStrategy::ADAPTIVE_REFINEMENT;
    fine.initial_grid_u = std::max(fine.initial_grid_u, 6);
    fine.initial_grid_v = std::max(fine.initial_grid_v, 6);
    return reconstruct_with(fine, points, constraints, metrics);
}

std::unique_ptr<ReconstructedSurface> SurfaceReconstructor::reconstruct_robust(
    const std::vector<foundation::Point3D>& points, const ConstraintSet& constraints, ReconstructionMetrics& metrics)
{
    ReconstructionConfig robust = config;
    robust.strategy = ReconstructionStrategy::ROBUST_ESTIMATION;
    robust.enable_outlier_detection = false; // the rounds below tell the outliers
    // Outliers are told by their residuals at the plane parameters: foot-point correction would let
    // the surface reach out to them and hide them.
    ReconstructionConfig detection = robust;
    detection.correct_parameters = false;
    // Each round fits the points kept so far and judges every point afresh against that fit, so a
    // good point flagged while remaining outliers still pulled the surface comes back once they go.
    // The points keep the parameters of one projection throughout, so that all rounds judge them
    // alike.
    const std::vector<bool> far = farFromTheCloud(points);
    std::vector<foundation::Point3D> near;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!far[i])
            near.push_back(points[i]);
    }
    std::vector<std::pair<double, double>> parameters;
    try {
        parameters = parameterize(near, config.parameterization);
    } catch (const std::exception& error) {
        metrics = ReconstructionMetrics();
        metrics.error_message = std::string("Parameterization failed: ") + error.what();
        return nullptr;
    }
    // The rounds first judge every point by one limit until the flags settle; the fit then follows
    // the clean majority, and its error shared by each cell's kept points is allowed for too, so
    // that no good point is left out where the net itself cannot follow the field.
    std::vector<bool> flagged(near.size(), false);
    bool allowingModelError = false;
    for (int round = 0; round < 2 * kRobustRounds; ++round) {
        std::vector<foundation::Point3D> kept;
        std::vector<std::pair<double, double>> keptParameters;
        for (std::size_t i = 0; i < near.size(); ++i) {
            if (!flagged[i]) {
                kept.push_back(near[i]);
                keptParameters.push_back(parameters[i]);
            }
        }
        ReconstructionMetrics roundMetrics;
        const auto fit = fit_with(detection, kept, keptParameters, constraints, roundMetrics);
        if (!fit) {
            metrics = roundMetrics;
            return nullptr;
        }
        std::vector<double> ordered = fit->fitting_errors;
        std::nth_element(ordered.begin(), ordered.begin() + static_cast<long>(ordered.size() / 2), ordered.end());
        const double limit =
            std::max(kOutlierDeviations * kMedianToDeviation * ordered[ordered.size() / 2], config.fitting_tolerance);
        const std::vector<double> errors = compute_point_fitting_errors(*fit, near, parameters);
        std::vector<double> allowance(near.size(), limit);
        if (allowingModelError) {
            const std::vector<double> modelErrors =
                localMedians(errors, parameters, flagged, detection.initial_grid_u, detection.initial_grid_v);
            for (std::size_t i = 0; i < near.size(); ++i)
                allowance[i] += kModelErrorMargin * modelErrors[i];
        }
        std::vector<bool> next(near.size());
        for (std::size_t i = 0; i < near.size(); ++i)
            next[i] = errors[i] > allowance[i];
        const auto beyond = static_cast<std::size_t>(std::count(next.begin(), next.end(), true));
        if (near.size() - beyond < kMinimumRobustPoints)
            break;
        if (next == flagged || round + 1 == kRobustRounds) {
            if (allowingModelError)
                break;
            allowingModelError = true;
            continue;
        }
        flagged = std::move(next);
        foundation::debugLog() << "Robust round " << round + 1 << ": " << beyond << " points beyond " << limit << "\n";
    }
    std::vector<bool> outlier = far;
    std::vector<foundation::Point3D> kept;
    for (std::size_t i = 0, k = 0; i < points.size(); ++i) {
        if (!far[i])
            outlier[i] = flagged[k++];
        if (!outlier[i])
            kept.push_back(points[i]);
    }
    auto result = reconstruct_with(robust, kept, constraints, metrics);
    if (result) {
        metrics.outlier_count = static_cast<std::uint64_t>(std::count(outlier.begin(), outlier.end(), true));
        result->metrics.outlier_count = metrics.outlier_count;
        result->outlier_flags = outlier;
    }
    return result;
}

std::unique_ptr<ReconstructedSurface> SurfaceReconstructor::refine_until(
    const std::vector<foundation::Point3D>& points, const ConstraintSet& constraints, ReconstructionMetrics& metrics,
    int base_u, int base_v, int levels, double target)
{
    std::unique_ptr<ReconstructedSurface> best;
    ReconstructionMetrics bestMetrics;
    for (int level = 0; level < levels; ++level) {
        ReconstructionConfig step = config;
        step.initial_grid_u = doubled(base_u, level);
        step.initial_grid_v = doubled(base_v, level);
        foundation::debugLog() << "Reconstruction level " << level + 1 << "/" << levels << ": " << step.initial_grid_u
                               << "x" << step.initial_grid_v << "\n";
        ReconstructionMetrics levelMetrics;
        auto surface = reconstruct_with(step, points, constraints, levelMetrics);
        if (!surface || !levelMetrics.success) {
            if (!best)
                bestMetrics = levelMetrics; // the first level's failure says why nothing came out
            break;
        }
        const bool grew = !best || levelMetrics.grid_size_u != bestMetrics.grid_size_u ||
                          levelMetrics.grid_size_v != bestMetrics.grid_size_v;
        if (!grew)
            break; // the points support no finer grid
        best = std::move(surface);
        bestMetrics = levelMetrics;
        if (bestMetrics.rms_error < target) {
            foundation::debugLog() << "Target accuracy achieved at level " << level + 1 << "\n";
            break;
        }
    }
    metrics = bestMetrics;
    return best;
}

std::unique_ptr<ReconstructedSurface> SurfaceReconstructor::reconstruct_hierarchical(
    const std::vector<foundation::Point3D>& points, int levels, const ConstraintSet& constraints,
    ReconstructionMetrics& metrics)
{
    std::unique_ptr<ReconstructedSurface> result;
    if (levels < 1) {
        metrics = ReconstructionMetrics();
        metrics.error_message = "Hierarchical fitting needs at least one level";
    } else {
        const int shift = std::min(levels - 1, 30);
        result = refine_until(points, constraints, metrics, std::max(config.initial_grid_u >> shift, 3),
                              std::max(config.initial_grid_v >> shift, 3), levels, config.fitting_tolerance);
    }
    metrics.refinement_levels = levels;
    return result;
}

std::unique_ptr<ReconstructedSurface> SurfaceReconstructor::reconstruct_adaptive_quality(
    const std::vector<foundation::Point3D>& points, double target_accuracy, int levels,
    const ConstraintSet& constraints, ReconstructionMetrics& metrics)
{
    if (levels < 1 || !(target_accuracy > 0.0)) {
        metrics = ReconstructionMetrics();
        metrics.error_message = "Adaptive reconstruction needs a positive target and at least one level";
        return nullptr;
    }
    return refine_until(points, constraints, metrics, config.initial_grid_u, config.initial_grid_v, levels,
                        target_accuracy);
}

std::pair<int, int> SurfaceReconstructor::estimate_optimal_grid_size(std::uint64_t point_count,
                                                                     ReconstructionQuality quality)
{
    const int base = static_cast<int>(std::sqrt(0.3 * static_cast<double>(point_count)));
    int count = base;
    switch (quality) {
    case ReconstructionQuality::FAST:
        count = std::max(base / 2, 3);
        break;
    case ReconstructionQuality::BALANCED:
        count = std::max(static_cast<int>(0.8 * base), 3);
        break;
    case ReconstructionQuality::HIGH_QUALITY:
        count = std::max(base, 4);
        break;
    case ReconstructionQuality::RESEARCH:
        count = std::max(static_cast<int>(1.2 * base), 5);
        break;
    }
    count = std::min(count, 20);
    return {count, count};
}

namespace reconstruction_utils {

ReconstructionStrategy recommend_strategy(const DataStatistics& statistics)
{
    if (statistics.point_count < 50)
        return ReconstructionStrategy::GLOBAL_APPROXIMATION;
    if (statistics.aspect_ratio > 10.0)
        return ReconstructionStrategy::ADAPTIVE_REFINEMENT;
    return statistics.point_count <= 500 ? ReconstructionStrategy::GLOBAL_APPROXIMATION
                                         : ReconstructionStrategy::HIERARCHICAL_FITTING;
}

ComplexityEstimate estimate_reconstruction_complexity(std::uint64_t point_count, std::pair<int, int> grid,
                                                      ReconstructionStrategy strategy)
{
    const double n = static_cast<double>(point_count);
    const double c = static_cast<double>(grid.first) * static_cast<double>(grid.second);
    static constexpr double factors[] = {1.0, 3.0, 2.5, 1.5, 4.0};
    const int index = static_cast<int>(strategy);
    ComplexityEstimate estimate;
    estimate.estimated_time = (0.001 * n + 0.01 * c) * (index >= 0 && index < 5 ? factors[index] : 1.0);
    // Per point a bicubic row of 16 values and four right-hand-side entries; per control point
    // pair the normal matrix and its factor.
    const double bytes = (20.0 * n + 2.0 * c * c) * sizeof(double);
    estimate.memory_mb = static_cast<std::uint64_t>(bytes / 1048576.0);
    estimate.complexity_level = 0.1 * n > c ? 0 : 0.3 * n > c ? 1 : 2;
    return estimate;
}

} // namespace reconstruction_utils

} // namespace orn::geometry::zevovid_ozidur4
