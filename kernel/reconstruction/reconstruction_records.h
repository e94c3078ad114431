#pragma once

// The value records of point-cloud reconstruction: its settings, the measures of a run, the
// reconstructed net, and the statistics of a point set.

#include "foundation/point.h"
#include "reconstruction/parametric_grid.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orn::geometry::zevovid_ozidur4 {

enum class ReconstructionQuality : int { FAST = 0, BALANCED = 1, HIGH_QUALITY = 2, RESEARCH = 3 };

enum class ReconstructionStrategy : int {
    GLOBAL_APPROXIMATION = 0,
    ADAPTIVE_REFINEMENT = 1,
    HIERARCHICAL_FITTING = 2,
    CONSTRAINED_SMOOTHING = 3,
    ROBUST_ESTIMATION = 4,
};

// How the points are spaced in (u, v), along each axis of their best plane: chord length takes
// the plane coordinates as they are, uniform gives each distinct coordinate an equal step,
// centripetal steps by the square root of the gap to the next; automatic takes uniform for a small
// set or a regular grid of coordinates (as many points as distinct u times distinct v), chord
// length otherwise.
enum class PointParameterization : int { UNIFORM = 0, CHORD_LENGTH = 1, CENTRIPETAL = 2, AUTOMATIC = 3 };

struct ReconstructionConfig {
    ReconstructionQuality quality_level = ReconstructionQuality::BALANCED;
    ReconstructionStrategy strategy = ReconstructionStrategy::GLOBAL_APPROXIMATION;
    int initial_grid_u = 4;
    int initial_grid_v = 4;
    int max_grid_u = 16;
    int max_grid_v = 16;
    double fitting_tolerance = 1e-6;
    double smoothness_weight = 0.1;
    bool enable_adaptive_refinement = true;
    double refinement_threshold = 1e-4;
    int max_refinement_levels = 3;
    bool enable_outlier_detection = false;
    double outlier_threshold = 3.0;
    // Rounds of foot-point parameter correction after the first fit.
    bool correct_parameters = true;
    // Degrees of the surface; 0 takes bicubic where the grid has room, lower on a coarser one. A
    // degree the grid cannot hold (degree + 1 control points) fails the run.
    int degree_u = 0;
    int degree_v = 0;
    PointParameterization parameterization = PointParameterization::CHORD_LENGTH;
};

struct ReconstructionMetrics {
    double rms_error = 0.0;
    double max_error = 0.0;
    // Mean of |S_u|² + |S_v|² over a 20 x 20 sample of the surface.
    double surface_energy = 0.0;
    // 1 when every active constraint is met to the solver's precision, falling towards 0 as the
    // largest violation grows against the fitting tolerance.
    double constraint_satisfaction = 1.0;
    double constraint_violation = 0.0;
    double condition_number = 1.0;
    // The control counts actually used (the asked ones, unless the points could not determine them).
    int grid_size_u = 0;
    int grid_size_v = 0;
    // The number of levels hierarchical fitting was asked for.
    int refinement_levels = 0;
    std::uint64_t outlier_count = 0;
    double total_time = 0.0;
    double system_build_time = 0.0;
    double solve_time = 0.0;
    // Bytes of the dense matrices and the data rows the run held.
    double working_memory = 0.0;
    bool success = false;
    bool numerically_stable = true;
    std::string error_message;
};

struct ReconstructedSurface {
    std::vector<foundation::Point3D> control_points;
    std::unique_ptr<ParametricGrid> grid;
    std::vector<double> u_knots;
    std::vector<double> v_knots;
    int degree_u = 3;
    int degree_v = 3;
    double surface_area = 0.0;
    foundation::Point3D centroid;
    std::pair<foundation::Point3D, foundation::Point3D> bounding_box;
    ReconstructionMetrics metrics;
    std::vector<std::pair<double, double>> parameters;
    std::vector<double> fitting_errors;
    std::vector<bool> outlier_flags;
};

namespace reconstruction_utils {

struct DataStatistics {
    foundation::Point3D centroid;
    double mean_distance = 0.0;
    double max_distance = 0.0;
    std::pair<foundation::Point3D, foundation::Point3D> bounding_box;
    // Largest over smallest box extent; 1000 when the smallest is below 1e-12 (planar data).
    double aspect_ratio = 0.0;
    std::uint64_t point_count = 0;
};

DataStatistics compute_data_statistics(const std::vector<foundation::Point3D>& points);

struct ComplexityEstimate {
    // Relative cost units (0.001 per point and 0.01 per control point, times the strategy's factor),
    // for comparing plans, not seconds.
    double estimated_time = 0.0;
    // Whole megabytes the reconstruction holds: the bicubic data rows and right-hand sides of the
    // points and the dense normal and factor matrices of the control points.
    std::uint64_t memory_mb = 0;
    int complexity_level = 0; // 0 low (C < 0.1 N), 1 medium (C < 0.3 N), 2 high
};

// Global approximation below 50 points; adaptive refinement for anisotropic data (aspect above
// 10); global approximation up to 500 points, hierarchical fitting above.
ReconstructionStrategy recommend_strategy(const DataStatistics& statistics);
ComplexityEstimate estimate_reconstruction_complexity(std::uint64_t point_count, std::pair<int, int> grid,
                                                      ReconstructionStrategy strategy);
std::string quality_to_string(ReconstructionQuality quality);
// Mean and population standard deviation; (0, 0) for no values.
std::pair<double, double> mean_and_deviation(const std::vector<double>& values);
std::string strategy_to_string(ReconstructionStrategy strategy);

} // namespace reconstruction_utils

// Mean and box of the control points (origins when there are none).
foundation::Point3D compute_surface_centroid(const ReconstructedSurface& surface);
std::pair<foundation::Point3D, foundation::Point3D> compute_surface_bounding_box(const ReconstructedSurface& surface);
// Distance of each point to the surface at its own parameter pair (as many as both lists hold);
// empty when the surface has no grid.
std::vector<double> compute_fitting_residuals(const ReconstructedSurface& surface,
                                              const std::vector<foundation::Point3D>& points,
                                              const std::vector<std::pair<double, double>>& parameters);

} // namespace orn::geometry::zevovid_ozidur4
