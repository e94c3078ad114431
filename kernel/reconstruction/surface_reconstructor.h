#pragma once

// Reconstruction of a point cloud as a B-spline surface (bicubic where the grid allows): the
// points are parameterised on their least-squares plane, the control grid is kept no finer than
// the data support (at most max(4, sqrt(N) / 4) per direction), the least-squares system with the
// active constraints is solved, and the result is measured against the points themselves.

#include "reconstruction/matrix_solver.h"
#include "reconstruction/reconstruction_constraints.h"
#include "reconstruction/reconstruction_records.h"
#include "reconstruction/system_builder.h"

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
    std::unique_ptr<ReconstructedSurface>
    execute_reconstruction_pipeline(const std::vector<foundation::Point3D>& points,
                                    const std::vector<std::pair<double, double>>& parameters,
                                    const ConstraintSet& constraints, ReconstructionMetrics& metrics);

    ReconstructionConfig config;
    SystemBuilder builder;
    MatrixSolver solver;
};

} // namespace orn::geometry::zevovid_ozidur4
