/*
 * Checks the fitting options and turns a fitting result into readable text. Each type builds one
 * method on the other: get_validation_message() runs validate() anew, and print_summary() wraps
 * get_detailed_report() for standard output.
 */
#include "fitting/surface_engine3_records.h"

#include <iomanip>
#include <iostream>
#include <sstream>

namespace orn::geometry {

bool SurfaceEngine3Options::validate() const
{
    // Each term states the condition that must hold, so a NaN compares false and fails. Knot
    // vectors and the parameterization code are not looked at, so a wrong value there passes.
    return u_degree >= 1 && u_degree <= 10 && v_degree >= 1 && v_degree <= 10 && control_points_u >= 0 &&
           control_points_v >= 0 && regularization_lambda >= 0.0 && condition_threshold > 0.0 &&
           constraint_tolerance > 0.0;
}

std::string SurfaceEngine3Options::get_validation_message() const
{
    return validate() ? "Options validated successfully"
                      : "Invalid options: Check degrees, control points, and tolerance values";
}

std::string SurfaceEngine3Result::get_detailed_report() const
{
    std::ostringstream out;
    out << "Surface Engine3 Detailed Report\n===============================\n";
    out << "Success: " << (success ? "Yes" : "No") << '\n';
    // A failed result ends the report after the error text, so its warnings are not printed
    // either.
    if (!success) {
        out << "Error: " << error_message << '\n';
        return out.str();
    }
    out << "Surface Properties:\n";
    out << "  Degrees: [" << degrees[0] << ", " << degrees[1] << "]\n";
    out << "  Control grid: " << control_grid[0] << " x " << control_grid[1] << '\n';
    out << "  Total control points: " << total_control_points << '\n';
    out << "  U knots: " << u_knots.size() << "\n  V knots: " << v_knots.size() << "\n\n";
    // Both settings stay in force for the doubles that follow: 2.5e-8 prints as 0.000000 and 1e12
    // as 1000000000000.000000. Integers are unaffected.
    out << std::fixed << std::setprecision(6);
    out << "Quality Metrics:\n";
    out << "  Max deviation: " << max_deviation << "\n  RMS deviation: " << rms_deviation << '\n';
    out << "  Condition number: " << condition_number << "\n  Constraint satisfaction: " << constraint_satisfaction
        << "\n\n";
    out << "Constraint Analysis:\n";
    out << "  Interpolation points: " << constraint_counts[0] << "\n  Approximation points: " << constraint_counts[1]
        << "\n  Derivative constraints: " << constraint_counts[2] << "\n  Boundary constraints: "
        << constraint_counts[3] << '\n';
    out << "  Constraints satisfied: " << constraints_satisfied << "\n  Constraints violated: " << constraints_violated
        << "\n\n";
    out << "Performance:\n";
    out << "  Parameterization: " << parameterization_time_ms << " ms\n  Constraint building: "
        << constraint_building_time_ms << " ms\n  Solving: " << solve_time_ms << " ms\n  Total: " << total_time_ms
        << " ms\n";
    if (!warnings.empty()) {
        out << "\nWarnings:\n";
        for (const auto& w : warnings) {
            out << "  - " << w << '\n';
        }
    }
    return out.str();
}

void SurfaceEngine3Result::print_summary() const
{
    std::cout << "\n=== Surface Engine3 Results ===\n" << get_detailed_report() << "============================\n"
              << std::endl;
}

} // namespace orn::geometry
