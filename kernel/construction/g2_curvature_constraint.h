#pragma once

// How far the curvature along one boundary of an advanced Gordon surface is from a target mean and
// Gaussian curvature, from the exact second derivatives or from second differences of points; and
// the step-5 self-test of the constrained Gordon construction: the curvature check and the checks
// that run a constraint optimisation solver, each reporting what it measured.

#include "construction/advanced_gordon_surface.h"
#include "construction/constraint_optimization_solver.h"

#include <limits>
#include <string>
#include <vector>

namespace orn::geometry {

class G2CurvatureConstraint {
public:
    struct CurvatureInfo {
        double max_principal_curvature = 0.0;
        double min_principal_curvature = 0.0;
        double mean_curvature = 0.0;
        double gaussian_curvature = 0.0;
        Vector3D direction_u;
        Vector3D direction_v;
        Vector3D normal;
    };

    G2CurvatureConstraint(BoundaryType boundary, double targetMean, double targetGaussian, double weight = 1.0,
                          double tolerance = 1e-6);

    // Exact or finite-difference curvature at (u, v) as use_exact_curvature says. Where the tangent
    // plane degenerates the normal is (0, 0, 1) and the curvatures are 0.
    CurvatureInfo computeCurvatureInfo(const AdvancedGordonSurface& surface, double u, double v) const;
    // (0.5 |H − target H| + 0.5 |K − target K|) × weight at boundary parameter t.
    double evaluateConstraintViolation(const AdvancedGordonSurface& surface, double t) const;
    // The largest violation over t = i / samples, i = 0 … samples.
    double testBoundaryContinuity(const AdvancedGordonSurface& surface, int samples) const;

    BoundaryType boundary;
    double target_mean_curvature;
    double target_gaussian_curvature;
    double weight;
    double tolerance;
    bool use_exact_curvature = true;
    // Second differences lose half the digits: ε^¼ keeps their error near 1e-8 of the curvature.
    double finite_difference_step = 1e-4;
};

class Step5ConstraintValidator {
public:
    struct Step5ValidationResults {
        bool g2_accuracy_passed = false;
        bool convergence_passed = false;
        bool satisfaction_passed = false;
        bool performance_passed = false;
        bool robustness_passed = false;
        double g2_accuracy_error = std::numeric_limits<double>::max();
        double convergence_iterations = 0.0;
        double satisfaction_error = std::numeric_limits<double>::max();
        double performance_time = std::numeric_limits<double>::max();
        int robustness_sets_converged = 0;
        std::string error_message;

        bool allTestsPassed() const
        {
            return g2_accuracy_passed && convergence_passed && satisfaction_passed && performance_passed &&
                   robustness_passed;
        }
        // One line per check with its measured figure and verdict.
        std::string summary() const;
    };

    // Every check runs on copies of the surface and the solver, so neither is changed. Passing:
    // curvature error below 10 × tolerance; convergence within 1 to 99 iterations; the largest
    // measured violation of the optimised test requests below 5 × tolerance; under 100 µs per
    // optimisation; every robustness set converged.
    static Step5ValidationResults runCompleteValidation(const AdvancedGordonSurface& surface,
                                                        const ConstraintOptimizationSolver& solver, double tolerance);
    // The iterations the solver took to meet the test requests on a copy, −1 when it did not.
    // `satisfaction` gets the largest violation of those requests measured on the optimised copy.
    static double testOptimizationConvergence(const AdvancedGordonSurface& surface,
                                              const ConstraintOptimizationSolver& solver, double& satisfaction);
    // Mean wall time in microseconds of `runs` optimisations of the test requests on fresh copies.
    static double testOptimizationPerformance(const AdvancedGordonSurface& surface,
                                              const ConstraintOptimizationSolver& solver, int runs);
    // How many of three request sets (one G1; two G1; G1 with G2) the solver meets on copies.
    static int testRobustness(const AdvancedGordonSurface& surface, const ConstraintOptimizationSolver& solver);
    // G1 (1, 0, 0) on boundaries 0 and 1, G2 curvature 0.1 on boundary 2, weight 1.
    static std::vector<BoundaryContinuityConstraint> generateTestConstraints();
    // The largest boundary violation of four G2 test constraints (boundary 0 targets (0, 0),
    // 1 (0.1, 0), 2 (0, 0), 3 (0, 0.1)) over samples + 1 points each.
    static double testG2ConstraintAccuracy(const AdvancedGordonSurface& surface, int samples);
    static std::vector<G2CurvatureConstraint> generateG2TestConstraints();
};

} // namespace orn::geometry
