/*
 * Turns the fitting mode number into a set of option values, and writes the figures of a finished
 * fit to standard output as one block of text.
 */
#include "fitting/surface_engine1_records.h"

#include "fitting/fitting_trace.h"

#include <iomanip>
#include <iostream>
#include <sstream>

namespace orn::geometry {

// Overwrites the fields a preset covers, so a caller's own choices for those must be made after
// this call; degrees, control point counts and tolerances stay untouched.
void SurfaceEngine1Options::apply_fitting_mode()
{
    if (fitting_mode == static_cast<int>(SurfaceFittingMode::FAST)) {
        parameterization_method = SurfaceParameterizationMethod::LEAST_SQUARES_PLANE;
        enable_condition_analysis = false;
        force_regularization = false;
        // intelligent_optimization is not set in this branch: a record switched from SMART to FAST
        // keeps it true.
        adaptive_parameterization = shape_analysis = boundary_analysis = false;
        trace("🚀 FAST Mode: Speed-optimized configuration applied");
    } else if (fitting_mode == static_cast<int>(SurfaceFittingMode::SMART)) {
        parameterization_method = SurfaceParameterizationMethod::UNIVERSAL;
        enable_condition_analysis = true;
        force_regularization = false;
        adaptive_parameterization = shape_analysis = boundary_analysis = true;
        intelligent_optimization = true;
        trace("🧠 SMART Mode: Intelligent optimization configuration applied");
    }
}

void SurfaceFittingResult::print_summary() const
{
    // A local stream keeps the fixed six-decimal format set below from sticking to std::cout.
    std::ostringstream out;
    out << "\n=== Surface Fitting Results ===\n";
    out << "Valid: " << (valid ? "Yes" : "No") << "\nMethod: " << method << "\nData points: " << data_points << '\n';
    out << "Degrees: [" << degrees[0] << ", " << degrees[1] << "]\nControl grid: " << control_grid[0] << " x "
        << control_grid[1] << "\nTotal control points: " << total_control_points << '\n';
    // With six fixed decimals a deviation of 0.0000004 shows as 0.000000, while a condition number
    // of 1e12 prints all its digits.
    out << std::fixed << std::setprecision(6) << "Max deviation: " << max_deviation << "\nRMS deviation: " << rms_deviation
        << "\nCondition number: " << condition_number << "\nTotal time: " << total_time_ms << " ms\n";
    out << "Mathematical tests: " << (mathematical_tests_passed ? "Pass" : "Fail") << '\n';
    if (!warnings.empty()) {
        out << "Warnings:\n";
        for (const auto& w : warnings) {
            out << "  - " << w << '\n';
        }
    }
    out << "============================\n";
    std::cout << out.str() << std::endl;
}

} // namespace orn::geometry
