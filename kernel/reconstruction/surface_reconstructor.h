#pragma once

// Reconstruction of a point cloud as a B-spline surface (of the degrees asked, or bicubic where the
// grid allows): the points are parameterised on their least-squares plane (in the axes of their
// smallest box there, spaced as asked), the least-squares system with the active
// constraints is solved on the control grid the caller asked for (smaller only where the points
// cannot determine it), the parameters are corrected to the points' foot points on the fit and
// the net refitted while that brings the surface closer, and the result is measured as the
// distances of the points to it.

#include "reconstruction/matrix_solver.h"
#include "reconstruction/reconstruction_constraints.h"
#include "reconstruction/reconstruction_records.h"
#include "reconstruction/progress_gate.h"
#include "reconstruction/system_builder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orn::geometry::zevovid_ozidur4 {

class SurfaceReconstructor {
public:
    struct ValidationResult {
        bool is_valid = true;
        std::vector<std::string> issues;
        std::vector<std::string> suggestions;
        ReconstructionConfig suggested_config;
    };

    // What the reconstructor has done since it was made: every run of reconstruct_surface (and of
    // the strategies, which run it) that reached the fit, by strategy in order of first use, and
    // how often a run found its control grid already built.
    struct PerformanceStatistics {
        std::uint64_t total_reconstructions = 0;
        double average_time = 0.0;
        double total_time = 0.0;
        std::vector<std::pair<ReconstructionStrategy, std::uint64_t>> strategy_usage;
        std::uint64_t grid_cache_hits = 0;
        std::uint64_t grids_created = 0;
    };
    using LogCallback = std::function<void(const std::string&)>;

    explicit SurfaceReconstructor(const ReconstructionConfig& config);

    // Also forgets the cached control grid.
    void set_configuration(const ReconstructionConfig& config);
    const PerformanceStatistics& get_performance_statistics() const { return statistics; }
    // Receives "[SurfaceReconstructor] " and the reason of each refused run; none by default.
    void set_log_callback(LogCallback callback) { log_callback = std::move(callback); }
    const ReconstructionConfig& get_configuration() const { return config; }
    // The gate hears how far a run has come and may stop it: the run then throws
    // OperationCancelled, whatever strategy drives it.
    void set_progress_gate(ProgressGate gate) { progress = std::move(gate); }

    // Null on failure, with metrics.success false and metrics.error_message saying why.
    std::unique_ptr<ReconstructedSurface> reconstruct_surface(const std::vector<foundation::Point3D>& points,
                                                              const ConstraintSet& constraints,
                                                              ReconstructionMetrics& metrics);
    std::unique_ptr<ReconstructedSurface>
    reconstruct_surface_with_parameters(const std::vector<foundation::Point3D>& points,
                                        const std::vector<std::pair<double, double>>& parameters,
                                        const ConstraintSet& constraints, ReconstructionMetrics& metrics);

    // Strategies: each runs reconstruct_surface under a changed configuration and puts the
    // configuration back before it returns, whatever the outcome.
    // At most 4 x 4 control points, no outlier detection.
    std::unique_ptr<ReconstructedSurface> reconstruct_fast(const std::vector<foundation::Point3D>& points,
                                                           const ConstraintSet& constraints,
                                                           ReconstructionMetrics& metrics);
    // At least 6 x 6 control points (as far as the points support them).
    std::unique_ptr<ReconstructedSurface> reconstruct_high_quality(const std::vector<foundation::Point3D>& points,
                                                                   const ConstraintSet& constraints,
                                                                   ReconstructionMetrics& metrics);
    // A trimmed fit. Points farther from the cloud than 5 deviations of its own spread (the
    // Mahalanobis distance, by the spread of the others) are left out first: a few lifted far off
    // would otherwise tilt the plane the cloud is parameterised on. Then the net is fitted to the
    // points kept (without parameter correction, which would let the surface reach out to
    // outliers), and the points whose residual lies beyond 3.5 robust deviations (the median
    // residual scaled to a normal deviation, at least the fitting tolerance) are left out of the
    // next fit, until a fit leaves none beyond; the surface is then fitted to the rest as
    // reconstruct_surface does. outlier_count is the number of points left out, outlier_flags
    // marks them among the points given.
    std::unique_ptr<ReconstructedSurface> reconstruct_robust(const std::vector<foundation::Point3D>& points,
                                                             const ConstraintSet& constraints,
                                                             ReconstructionMetrics& metrics);
    // Levels of max(initial / 2^(levels - 1), 3) x 2^k control points per direction, stopping at
    // the first whose RMS error is below fitting_tolerance; the last successful level is returned
    // and metrics.refinement_levels is `levels`. Null for levels < 1 or a failed first level.
    std::unique_ptr<ReconstructedSurface> reconstruct_hierarchical(const std::vector<foundation::Point3D>& points,
                                                                   int levels, const ConstraintSet& constraints,
                                                                   ReconstructionMetrics& metrics);
    // From the configured grid, doubling the control points per direction up to `levels` - 1 times
    // until the RMS error is below `target_accuracy` (or the points support no finer grid).
    std::unique_ptr<ReconstructedSurface>
    reconstruct_adaptive_quality(const std::vector<foundation::Point3D>& points, double target_accuracy, int levels,
                                 const ConstraintSet& constraints, ReconstructionMetrics& metrics);
    // A copy of the surface measured afresh against the points: the net, knots, degrees, area and
    // centroid are the surface's own and the box is recomputed from the net; each point's
    // parameters become its foot point on the surface, searched from the parameters given, so the
    // fitting errors, the RMS and the largest error are the points' distances to the surface; the
    // constraint violation is that of the surface at the active constraints, and the outliers are
    // told as the configuration asks; the metrics say success. The figures of the run that made
    // the surface (timings, condition, grid counts) are kept. Throws std::invalid_argument when the surface has no net
    // or the points and parameters differ in count.
    std::unique_ptr<ReconstructedSurface> post_process_surface(const ReconstructedSurface& surface,
                                                               const std::vector<foundation::Point3D>& points,
                                                               const std::vector<std::pair<double, double>>& parameters,
                                                               const ConstraintSet& constraints) const;
    // Control points per direction for a quality level: from trunc(sqrt(0.3 N)), at most 20.
    static std::pair<int, int> estimate_optimal_grid_size(std::uint64_t point_count, ReconstructionQuality quality);

    ValidationResult validate_reconstruction_parameters(const std::vector<foundation::Point3D>& points,
                                                        const ConstraintSet& constraints) const;
    // Distance of each point to the surface at its own parameters (after a reconstruction, the
    // parameters of its foot points, so these are its distances to the surface).
    std::vector<double> compute_point_fitting_errors(const ReconstructedSurface& surface,
                                                     const std::vector<foundation::Point3D>& points,
                                                     const std::vector<std::pair<double, double>>& parameters) const;
    // Points whose residual lies more than `threshold` standard deviations from the mean.
    std::vector<bool> detect_outliers(const std::vector<foundation::Point3D>& points,
                                      const ReconstructedSurface& surface,
                                      const std::vector<std::pair<double, double>>& parameters,
                                      double threshold) const;
    // Flags of the residuals lying more than `threshold` population deviations from their mean;
    // none for equal residuals.
    static std::vector<bool> apply_statistical_outlier_test(const std::vector<double>& residuals, double threshold);
    double compute_surface_energy(const ReconstructedSurface& surface) const;
    // The surface point and its first derivatives at (u, v) of the unit square. Throw
    // std::invalid_argument for a surface without a net.
    foundation::Point3D evaluate_surface(const ReconstructedSurface& surface, double u, double v) const;
    void evaluate_surface_derivatives(const ReconstructedSurface& surface, double u, double v,
                                      foundation::Vector3D& du, foundation::Vector3D& dv) const;
    // The figures of a result against points at the given parameters: RMS and largest distance of
    // each point to the surface point at its parameters, and the surface energy. Not successful,
    // with the reason, when the surface has no net or the counts of points and parameters differ.
    ReconstructionMetrics analyze_reconstruction_quality(const ReconstructedSurface& surface,
                                                         const std::vector<foundation::Point3D>& points,
                                                         const std::vector<std::pair<double, double>>& parameters) const;
    // count_u x count_v surface points, u outer, at u = i / (count_u - 1), v = j / (count_v - 1).
    // Throws std::invalid_argument for a count below 2, more than 10^7 points or a surface without
    // a net.
    std::vector<foundation::Point3D> sample_surface_uniform(const ReconstructedSurface& surface, int count_u,
                                                            int count_v) const;

    // The points' coordinates on their least-squares plane, in the axes of their smallest bounding
    // box there, scaled to the unit square and spaced along each axis by `method`. The plane's
    // normal faces the positive side of the world axis it is nearest, u follows the box axis
    // nearest the next world axis in cyclic order and v completes the right-handed frame, so that
    // points over the xy plane have u along +x and v along +y; throws
    // std::runtime_error "Degenerate point distribution" when they span no plane.
    static std::vector<std::pair<double, double>>
    parameterize(const std::vector<foundation::Point3D>& points,
                 PointParameterization method = PointParameterization::CHORD_LENGTH);
    // The control counts used for an asked grid (each at least 2): as asked, unless the grid
    // holds more control points than the points determine (one per 4 points, at least 16) or the
    // dense solver holds (2,500); then the larger count is lowered one by one until it fits. A
    // constrained fit keeps the asked grid up to the solver's limit: its constraints fix poles
    // the points leave open, and the solver bends the rest into the points' reach.
    static std::pair<int, int> supported_grid(std::size_t point_count, int asked_u, int asked_v,
                                              bool constrained = false);

private:
    // reconstruct_surface under `changed`, with the configuration in force put back afterwards.
    std::unique_ptr<ReconstructedSurface> reconstruct_with(const ReconstructionConfig& changed,
                                                           const std::vector<foundation::Point3D>& points,
                                                           const ConstraintSet& constraints,
                                                           ReconstructionMetrics& metrics);
    // The same with the points' parameters given.
    std::unique_ptr<ReconstructedSurface> fit_with(const ReconstructionConfig& changed,
                                                   const std::vector<foundation::Point3D>& points,
                                                   const std::vector<std::pair<double, double>>& parameters,
                                                   const ConstraintSet& constraints, ReconstructionMetrics& metrics);
    // Runs of base_u x base_v, then doubled counts, up to `levels` runs, until the RMS error is
    // below `target`; a run whose grid the points kept as before ends the growth.
    std::unique_ptr<ReconstructedSurface> refine_until(const std::vector<foundation::Point3D>& points,
                                                       const ConstraintSet& constraints, ReconstructionMetrics& metrics,
                                                       int base_u, int base_v, int levels, double target);
    // One fit of the net at the given parameters, measured at them.
    std::unique_ptr<ReconstructedSurface>
    execute_reconstruction_pipeline(const std::vector<foundation::Point3D>& points,
                                    const std::vector<std::pair<double, double>>& parameters,
                                    const ConstraintSet& constraints, ReconstructionMetrics& metrics);
    // Rounds of parameter correction on a first fit: every point takes the parameters of its foot
    // point on the last fit and the net is fitted again, until the RMS error meets the fitting
    // tolerance or a round lowers it by less than a thousandth (at most 6 rounds); the result's
    // parameters end as the foot points on the surface returned.
    void correct_parameters(const std::vector<foundation::Point3D>& points, const ConstraintSet& constraints,
                            std::unique_ptr<ReconstructedSurface>& result, ReconstructionMetrics& metrics);
    // Fitting errors, RMS and largest error and (when enabled) outliers of the result at its own
    // parameters, written into `metrics` and the result.
    void measure_fit(ReconstructedSurface& result, const std::vector<foundation::Point3D>& points,
                     ReconstructionMetrics& metrics) const;

    // The control grid of these degrees and counts: a copy of the one the last run built when it
    // is the same, else a new one, kept for the next run.
    std::unique_ptr<ParametricGrid> grid_for(int degree_u, int degree_v, int count_u, int count_v);
    void update_performance_statistics(ReconstructionStrategy strategy, double seconds);
    void log_message(const std::string& message) const;

    ReconstructionConfig config;
    SystemBuilder builder;
    MatrixSolver solver;
    ProgressGate progress;
    std::optional<ParametricGrid> cached_grid;
    PerformanceStatistics statistics;
    LogCallback log_callback;
};

} // namespace orn::geometry::zevovid_ozidur4
