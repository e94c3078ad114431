#pragma once

// Records of surface engine 1 (scattered points fitted through a planar projection): its options
// with the fitting-mode presets, a projection's result and a fit's result.

#include "foundation/point.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace orn::geometry {

enum class SurfaceParameterizationMethod : int {
    UNIFORM = 0,
    LEAST_SQUARES_PLANE = 2,
    CONVEX_HULL_PROJECTION = 3,
    PCA_PROJECTION = 4,
    UNIVERSAL = 5,
};

enum class SurfaceFittingMode : int { FAST = 0, SMART = 1, EXPERT = 2 };

struct SurfaceEngine1Options {
    int fitting_mode = static_cast<int>(SurfaceFittingMode::SMART);
    int degree_u = 3;
    int degree_v = 3;
    int control_points_u = 0; // 0: estimated
    int control_points_v = 0;
    double fitting_tolerance = 1e-6;
    double condition_threshold = 1e12;
    SurfaceParameterizationMethod parameterization_method = SurfaceParameterizationMethod::UNIVERSAL;
    bool enable_condition_analysis = false;
    bool force_regularization = false;
    double regularization_lambda = 1e-6; // relative to the largest eigenvalue of the normal matrix
    bool adaptive_parameterization = false;
    bool shape_analysis = false;
    bool boundary_analysis = false;
    bool intelligent_optimization = true;
    // Above 0: the fit chooses its own counts and knots until every point lies within this distance
    // (the counts above only size the set-up), or fails saying how close it came.
    double target_deviation = 0.0;

    // The preset of fitting_mode: FAST and SMART set their fields, EXPERT (and any other value)
    // leaves the record as it is.
    void apply_fitting_mode();
};

struct ParameterizationResult {
    std::vector<std::pair<double, double>> parameters;
    foundation::Point3D origin;
    foundation::Point3D normal;
    std::array<foundation::Point3D, 2> axes;
    double quality = 0.0;
    std::string method_name;
    std::vector<std::string> warnings;

    bool is_valid() const { return !parameters.empty() && quality > 0.1; }
};

struct SurfaceFittingResult {
    double max_deviation = 0.0;
    double rms_deviation = 0.0;
    double condition_number = 0.0; // 0 when the solve did not measure it
    double parameterization_time_ms = 0.0;
    double solve_time_ms = 0.0;
    double total_time_ms = 0.0;
    std::array<int, 2> degrees{0, 0};
    std::array<int, 2> control_grid{0, 0};
    int total_control_points = 0;
    int data_points = 0;
    bool valid = false;
    std::vector<std::string> warnings;
    std::string method;
    bool mathematical_tests_passed = false;

    void print_summary() const;
};

} // namespace orn::geometry
