// The reconstructor's strategies (each one or more plain reconstructions under a temporarily
// changed configuration) and the planning functions that advise a caller before a run.

#include "reconstruction/surface_reconstructor.h"

#include "foundation/debug_output.h"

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

} // namespace

std::unique_ptr<ReconstructedSurface>
SurfaceReconstructor::reconstruct_with(const ReconstructionConfig& changed, const std::vector<foundation::Point3D>& points,
                                       const ConstraintSet& constraints, ReconstructionMetrics& metrics)
{
    const ConfigurationRestorer restorer(*this);
    set_configuration(changed);
    return reconstruct_surface(points, constraints, metrics);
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
    robust.enable_outlier_detection = true;
    robust.outlier_threshold = 2.5;
    // Outliers are told by their residuals at the plane parameters: foot-point correction would let
    // the surface reach out to them and hide them.
    ReconstructionConfig detection = robust;
    detection.correct_parameters = false;
    auto first = reconstruct_with(detection, points, constraints, metrics);
    if (!first || metrics.outlier_count == 0)
        return first;
    foundation::debugLog() << "Outliers detected, reconstructing with filtered data\n";
    std::vector<foundation::Point3D> kept;
    for (std::size_t i = 0; i < std::min(points.size(), first->outlier_flags.size()); ++i) {
        if (!first->outlier_flags[i])
            kept.push_back(points[i]);
    }
    ReconstructionMetrics filtered;
    auto second = reconstruct_with(robust, kept, constraints, filtered);
    if (!second || !(metrics.rms_error > filtered.rms_error))
        return first;
    foundation::debugLog() << "Filtered reconstruction improved quality\n";
    metrics = filtered;
    metrics.outlier_count = first->outlier_flags.size() - kept.size();
    second->metrics.outlier_count = metrics.outlier_count;
    return second;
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
