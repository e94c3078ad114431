#include "reconstruction/surface_reconstructor.h"

#include "fitting/surface_engine1.h"
#include "foundation/debug_output.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace orn::geometry::zevovid_ozidur4 {

namespace {

constexpr std::size_t kMinimumPoints = 9;

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

SurfaceReconstructor::SurfaceReconstructor(const ReconstructionConfig& config)
    : config(config), builder(SystemBuilderOptions(), 1e-12), solver(SolverConfiguration())
{
}

void SurfaceReconstructor::set_configuration(const ReconstructionConfig& value) { config = value; }

int SurfaceReconstructor::freedom_limit(std::size_t point_count)
{
    return std::max(4, static_cast<int>(std::sqrt(static_cast<double>(point_count)) / 4.0));
}

SurfaceReconstructor::ValidationResult
SurfaceReconstructor::validate_reconstruction_parameters(const std::vector<foundation::Point3D>& points,
                                                         const ConstraintSet& constraints) const
{
    ValidationResult result;
    result.suggested_config = config;
    if (points.size() < kMinimumPoints) {
        result.is_valid = false;
        result.issues.emplace_back("Insufficient data points (minimum 9 required)");
        return result;
    }
    if (!std::all_of(points.begin(), points.end(), [](const foundation::Point3D& p) { return p.asVector().allFinite(); })) {
        result.is_valid = false;
        result.issues.emplace_back("Data points must be finite");
        return result;
    }
    if (reconstruction_utils::compute_data_statistics(points).aspect_ratio > 100.0) {
        result.issues.emplace_back("Highly anisotropic data distribution detected");
        result.suggestions.emplace_back("Consider preprocessing to balance aspect ratio");
    }
    if (static_cast<std::size_t>(config.initial_grid_u) * static_cast<std::size_t>(config.initial_grid_v) >
        points.size()) {
        result.issues.emplace_back("More control points than data points");
        result.suggestions.emplace_back("Reduce grid resolution or increase data density");
        const int suggested = std::max(3, static_cast<int>(std::sqrt(0.8 * static_cast<double>(points.size()))));
        result.suggested_config.initial_grid_u = suggested;
        result.suggested_config.initial_grid_v = suggested;
    }
    if (!constraints.empty()) {
        result.suggestions.emplace_back("Constraints detected - consider using CONSTRAINED_SMOOTHING strategy");
        result.suggested_config.strategy = ReconstructionStrategy::CONSTRAINED_SMOOTHING;
    }
    return result;
}

std::vector<std::pair<double, double>> SurfaceReconstructor::parameterize(const std::vector<foundation::Point3D>& points)
{
    const ParameterizationResult projection = project_onto_least_squares_plane(points);
    if (projection.parameters.size() != points.size())
        throw std::runtime_error("Degenerate point distribution");
    foundation::debugLog() << "SE4: least-squares plane projection quality = " << projection.quality << "\n";
    return projection.parameters;
}

std::unique_ptr<ReconstructedSurface>
SurfaceReconstructor::reconstruct_surface(const std::vector<foundation::Point3D>& points,
                                          const ConstraintSet& constraints, ReconstructionMetrics& metrics)
{
    const auto start = std::chrono::steady_clock::now();
    const ValidationResult check = validate_reconstruction_parameters(points, constraints);
    if (!check.is_valid) {
        metrics.success = false;
        metrics.error_message = "Input validation failed: " + check.issues.front();
        return nullptr;
    }
    std::vector<std::pair<double, double>> parameters;
    try {
        parameters = parameterize(points);
    } catch (const std::exception& error) {
        metrics.success = false;
        metrics.error_message = std::string("Parameterization failed: ") + error.what();
        return nullptr;
    }
    auto result = execute_reconstruction_pipeline(points, parameters, constraints, metrics);
    metrics.total_time = secondsSince(start);
    if (result)
        result->metrics.total_time = metrics.total_time;
    return result;
}

std::unique_ptr<ReconstructedSurface>
SurfaceReconstructor::reconstruct_surface_with_parameters(const std::vector<foundation::Point3D>& points,
                                                          const std::vector<std::pair<double, double>>& parameters,
                                                          const ConstraintSet& constraints,
                                                          ReconstructionMetrics& metrics)
{
    if (points.size() != parameters.size()) {
        metrics.success = false;
        metrics.error_message = "Data points and parameters size mismatch";
        return nullptr;
    }
    return execute_reconstruction_pipeline(points, parameters, constraints, metrics);
}

std::unique_ptr<ReconstructedSurface>
SurfaceReconstructor::execute_reconstruction_pipeline(const std::vector<foundation::Point3D>& points,
                                                      const std::vector<std::pair<double, double>>& parameters,
                                                      const ConstraintSet& constraints, ReconstructionMetrics& metrics)
{
    try {
        const int freedom = freedom_limit(points.size());
        const int grid_u = std::max(2, std::min(config.initial_grid_u, freedom));
        const int grid_v = std::max(2, std::min(config.initial_grid_v, freedom));
        if (grid_u != config.initial_grid_u || grid_v != config.initial_grid_v)
            foundation::debugLog() << "SE4 freedom constraint: grid " << config.initial_grid_u << "x"
                                   << config.initial_grid_v << " reduced to " << grid_u << "x" << grid_v
                                   << " (freedom " << freedom << " for " << points.size() << " points)\n";
        // Bicubic where the grid has the room, lower degree on a coarser one.
        auto grid = std::make_unique<ParametricGrid>(std::min(3, grid_u - 1), std::min(3, grid_v - 1), grid_u, grid_v);

        auto phase = std::chrono::steady_clock::now();
        SystemMatrix system = builder.build_system(points, parameters, constraints, *grid);
        metrics.system_build_time = secondsSince(phase);

        phase = std::chrono::steady_clock::now();
        SolutionMetrics solution;
        std::vector<foundation::Point3D> net = solver.solve_surface_system(system, solution);
        metrics.solve_time = secondsSince(phase);
        if (!solution.success) {
            metrics.success = false;
            metrics.numerically_stable = false;
            metrics.error_message = "Matrix solver failed: " + solution.message;
            return nullptr;
        }

        auto result = std::make_unique<ReconstructedSurface>();
        result->control_points = std::move(net);
        result->u_knots = grid->getUKnots();
        result->v_knots = grid->getVKnots();
        result->degree_u = grid->getUDegree();
        result->degree_v = grid->getVDegree();
        result->grid = std::move(grid);
        result->surface_area = result->grid->compute_surface_area(result->control_points);
        result->centroid = compute_surface_centroid(*result);
        result->bounding_box = compute_surface_bounding_box(*result);
        result->parameters = parameters;
        result->fitting_errors = compute_point_fitting_errors(*result, points, parameters);

        double squares = 0.0;
        metrics.max_error = 0.0;
        for (const double error : result->fitting_errors) {
            squares += error * error;
            metrics.max_error = std::max(metrics.max_error, error);
        }
        metrics.rms_error = std::sqrt(squares / static_cast<double>(result->fitting_errors.size()));
        metrics.surface_energy = compute_surface_energy(*result);
        metrics.constraint_violation = solution.constraint_violation;
        metrics.constraint_satisfaction =
            system.num_constraints == 0
                ? 1.0
                : 1.0 / (1.0 + solution.constraint_violation / std::max(config.fitting_tolerance, 1e-12));
        metrics.condition_number = solution.condition_number;
        metrics.grid_size_u = grid_u;
        metrics.grid_size_v = grid_v;
        metrics.working_memory =
            static_cast<double>(system.row_values.size() + 4 * system.rhs_x.size()) * sizeof(double) +
            static_cast<double>(system.num_control_points + system.num_constraints) *
                (system.num_control_points + system.num_constraints) * sizeof(double) * 2.0;
        metrics.success = true;
        metrics.numerically_stable = solution.quality_ok;
        metrics.outlier_count = 0;
        if (config.enable_outlier_detection) {
            result->outlier_flags = detect_outliers(points, *result, parameters, config.outlier_threshold);
            metrics.outlier_count = static_cast<std::uint64_t>(
                std::count(result->outlier_flags.begin(), result->outlier_flags.end(), true));
        }
        result->metrics = metrics;
        foundation::debugLog() << "Reconstruction completed: RMS " << metrics.rms_error << ", grid " << grid_u << "x"
                               << grid_v << "\n";
        return result;
    } catch (const std::exception& error) {
        metrics.success = false;
        metrics.numerically_stable = false;
        metrics.error_message = std::string("Pipeline error: ") + error.what();
        return nullptr;
    }
}

std::vector<double>
SurfaceReconstructor::compute_point_fitting_errors(const ReconstructedSurface& surface,
                                                   const std::vector<foundation::Point3D>& points,
                                                   const std::vector<std::pair<double, double>>& parameters) const
{
    return compute_fitting_residuals(surface, points, parameters);
}

std::vector<bool> SurfaceReconstructor::detect_outliers(const std::vector<foundation::Point3D>& points,
                                                        const ReconstructedSurface& surface,
                                                        const std::vector<std::pair<double, double>>& parameters,
                                                        double threshold) const
{
    const auto residuals = compute_point_fitting_errors(surface, points, parameters);
    std::vector<bool> flags(residuals.size(), false);
    const auto [mean, deviation] = reconstruction_utils::mean_and_deviation(residuals);
    for (std::size_t i = 0; i < residuals.size(); ++i)
        flags[i] = std::abs(residuals[i] - mean) > threshold * deviation;
    return flags;
}

double SurfaceReconstructor::compute_surface_energy(const ReconstructedSurface& surface) const
{
    if (!surface.grid || surface.control_points.empty())
        return 0.0;
    double sum = 0.0;
    foundation::Vector3D d[3][3];
    for (int i = 0; i < 20; ++i) {
        for (int j = 0; j < 20; ++j) {
            surface.grid->evaluate_derivatives(surface.control_points, i / 19.0, j / 19.0, d);
            sum += d[1][0].asVector().squaredNorm() + d[0][1].asVector().squaredNorm();
        }
    }
    return sum / 400.0;
}

} // namespace orn::geometry::zevovid_ozidur4
