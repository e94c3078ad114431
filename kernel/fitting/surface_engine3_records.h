#pragma once

// Options and result of the constrained surface fitting engine.

#include <array>
#include <string>
#include <vector>

namespace orn::geometry {

// Point parameterisation codes of the engine.
namespace SurfaceEngine3Method {
inline constexpr int UNIFORM = 0;
inline constexpr int CHORD_LENGTH = 1;
inline constexpr int CENTRIPETAL = 2;
inline constexpr int UNIVERSAL = 3;
inline constexpr int PCA_PROJECTION = 4;
inline constexpr int LEAST_SQUARES_PLANE = 5;
inline constexpr int CONVEX_HULL_PROJECTION = 6;
} // namespace SurfaceEngine3Method

struct SurfaceEngine3Options {
    int u_degree = 3;
    int v_degree = 3;
    int control_points_u = 0; // 0: chosen by the engine
    int control_points_v = 0;
    std::vector<double> u_knots; // empty: clamped knots are generated
    std::vector<double> v_knots;
    int parameterization_method = SurfaceEngine3Method::LEAST_SQUARES_PLANE;
    double regularization_lambda = 1e-6; // relative to the largest eigenvalue of the normal matrix
    bool enable_condition_analysis = true;
    double condition_threshold = 1e12;
    double constraint_tolerance = 1e-8;

    // Degrees 1 .. 10, counts >= 0, lambda >= 0, threshold and tolerance > 0 (NaN fails).
    bool validate() const;
    std::string get_validation_message() const;
};

struct SurfaceEngine3Result {
    bool success = false;
    std::string error_message;
    std::vector<std::string> warnings;
    std::array<int, 2> degrees{3, 3};
    std::array<int, 2> control_grid{0, 0};
    int total_control_points = 0;
    std::vector<double> u_knots;
    std::vector<double> v_knots;
    double max_deviation = 0.0;
    double rms_deviation = 0.0;
    double condition_number = 0.0;
    double constraint_satisfaction = 0.0;
    double parameterization_time_ms = 0.0;
    double constraint_building_time_ms = 0.0;
    double solve_time_ms = 0.0;
    double total_time_ms = 0.0;
    int constraints_satisfied = 0;
    int constraints_violated = 0;
    std::vector<double> constraint_violations;
    // Interpolation points, approximation points, derivative constraints, boundary conditions.
    std::array<int, 4> constraint_counts{0, 0, 0, 0};

    void print_summary() const;
    std::string get_detailed_report() const;
};

} // namespace orn::geometry
