#pragma once

// A rolling-ball position with a free centre: the ball of radius r touching both surfaces nearest
// a centre hint, solved in the seven unknowns (u1, v1, u2, v2, M) against the six conditions that
// M lies at distance r from each surface along its normal (see ball_position_solver.h). The
// solutions form a one-parameter family, the spine; constraint-based spines march along it.

#include "surfaces/surface.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orn::geometry::blend {

struct VariableSpineConfig {
    // Converged below this norm of the six residuals.
    double residual_tolerance = 1e-8;
    // Added to the diagonal of the normal equations; 0 solves the minimum-norm step directly.
    double damping = 1e-6;
    std::int32_t max_iterations = 50;
    double step_factor = 0.8;
};

struct VariableSpineResult {
    double u1 = 0.0;
    double v1 = 0.0;
    double u2 = 0.0;
    double v2 = 0.0;
    foundation::Point3D center;
    foundation::Point3D contact_point1;
    foundation::Point3D contact_point2;
    foundation::Vector3D normal1;
    foundation::Vector3D normal2;
    // M − S1 − σ1·r·N1 (three components), then the same for surface 2.
    std::array<double, 6> residuals{};
    double residual_norm = 0.0;
    double max_residual = 0.0;
    bool converged = false;
    std::int32_t iterations = 0;
    double final_residual = 0.0;
    // "Converged successfully", "Max iterations reached", "Convergence failed" (the iteration met
    // a singular system or left the finite numbers), "Invalid inputs" or "Not solved".
    std::string status = "Not solved";
};

class VariableSpineContactSolver {
public:
    // No hint: the midpoint of the two surfaces' domain-centre points.
    static VariableSpineResult solveVariableSpineContact(const Surface& surface1, const Surface& surface2,
                                                         double radius, const foundation::Point3D* centerHint,
                                                         const VariableSpineConfig& config);
    // count solves, each from the last converged centre moved 0.1·r along the spine (N1 × N2, kept
    // pointing the same way); after a failed solve the next start moves 0.05·r along the last
    // direction. Always count results, or none for invalid input.
    static std::vector<VariableSpineResult> generateConstraintBasedSpine(const Surface& surface1,
                                                                         const Surface& surface2, double radius,
                                                                         const foundation::Point3D& startCenter,
                                                                         int count, const VariableSpineConfig& config);

    static bool validateInputs(const Surface& surface1, const Surface& surface2, double radius);
};

} // namespace orn::geometry::blend
