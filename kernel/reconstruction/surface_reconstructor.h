#pragma once

// Reconstruction of a point cloud as a B-spline surface (bicubic where the grid allows): the
// points are parameterised on their least-squares plane, the control grid is kept no finer than
// the data support (at most max(4, sqrt(N) / 4) per direction), the least-squares system with the
// active constraints is solved, and the result is measured against the points themselves.

#include "reconstruction/matrix_solver.h"
#include "reconstruction/reconstruction_constraints.h"
#include "reconstruction/reconstruction_records.h"
#include "reconstruction/system_builder.h"

#include <cstdint>
#include <memory>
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

    explicit SurfaceReconstructor(const ReconstructionConfig& config);

    void set_configuration(const ReconstructionConfig& config);
    const ReconstructionConfig& get_configuration() const { return config; }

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
    // At least 6 x 6 control points (within the freedom rule).
    std::unique_ptr<ReconstructedSurface> reconstruct_high_quality(const std::vector<foundation::Point3D>& points,
                                                                   const ConstraintSet& constraints,
                                                                   ReconstructionMetrics& metrics);
    // Flags points beyond 2.5 deviations of the residuals, refits without them and keeps the refit
    // when its RMS error is lower; outlier_count is then the number of points left out.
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
    // until the RMS error is below `target_accuracy` (or the freedom rule stops the growth).
    std::unique_ptr<ReconstructedSurface>
    reconstruct_adaptive_quality(const std::vector<foundation::Point3D>& points, double target_accuracy, int levels,
                                 const ConstraintSet& constraints, ReconstructionMetrics& metrics);
    // Control points per direction for a quality level: from trunc(sqrt(0.3 N)), at most 20.
    static std::pair<int, int> estimate_optimal_grid_size(std::uint64_t point_count, ReconstructionQuality quality);

    ValidationResult validate_reconstruction_parameters(const std::vector<foundation::Point3D>& points,
                                                        const ConstraintSet& constraints) const;
    // Distance of each point to the surface at its own parameters.
    std::vector<double> compute_point_fitting_errors(const ReconstructedSurface& surface,
                                                     const std::vector<foundation::Point3D>& points,
                                                     const std::vector<std::pair<double, double>>& parameters) const;
    // Points whose residual lies more than `threshold` standard deviations from the mean.
    std::vector<bool> detect_outliers(const std::vector<foundation::Point3D>& points,
                                      const ReconstructedSurface& surface,
                                      const std::vector<std::pair<double, double>>& parameters,
                                      double threshold) const;
    double compute_surface_energy(const ReconstructedSurface& surface) const;

    // The least-squares plane parameters of the points; throws std::runtime_error
    // "Degenerate point distribution" when they span no plane.
    static std::vector<std::pair<double, double>> parameterize(const std::vector<foundation::Point3D>& points);
    // Control points per direction the points can support: max(4, trunc(sqrt(N) / 4)).
    static int freedom_limit(std::size_t point_count);

private:
    // reconstruct_surface under `changed`, with the configuration in force put back afterwards.
    std::unique_ptr<ReconstructedSurface> reconstruct_with(const ReconstructionConfig& changed,
                                                           const std::vector<foundation::Point3D>& points,
                                                           const ConstraintSet& constraints,
                                                           ReconstructionMetrics& metrics);
    // Runs of base_u x base_v, then doubled counts, up to `levels` runs, until the RMS error is
    // below `target`; a run whose grid the freedom rule kept as before ends the growth.
    std::unique_ptr<ReconstructedSurface> refine_until(const std::vector<foundation::Point3D>& points,
                                                       const ConstraintSet& constraints, ReconstructionMetrics& metrics,
                                                       int base_u, int base_v, int levels, double target);
    std::unique_ptr<ReconstructedSurface>
    execute_reconstruction_pipeline(const std::vector<foundation::Point3D>& points,
                                    const std::vector<std::pair<double, double>>& parameters,
                                    const ConstraintSet& constraints, ReconstructionMetrics& metrics);

    ReconstructionConfig config;
    SystemBuilder builder;
    MatrixSolver solver;
};

} // namespace orn::geometry::zevovid_ozidur4
