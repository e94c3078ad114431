#pragma once

// Self-checks of Gordon surfaces, measured against independent truth: the network's own curves,
// the bilinearly blended Coons patch of a 2 × 2 network (written out here, not through the
// surface's blending functions), the through-curve-network surface of the same curves, the
// crossing points, and central differences of the surface's own points for its derivatives.
// Every check evaluates through the surface's virtual evaluation, so a derived surface is tested
// with what it adds. The grid path (per-line caches combined by matrix products) is compared with
// point-by-point evaluation, for its points and for its speed.

#include "construction/gordon_surface.h"

#include <string>

namespace orn::geometry {

class BasicGordonSurfaceValidator {
public:
    struct Step2ValidationResults {
        bool curve_passage_passed = false;
        bool analytical_comparison_passed = false;
        bool tcn_comparison_passed = false;
        bool boundary_conditions_passed = false;
        bool mathematical_consistency_passed = false;
        double max_curve_passage_error = 0.0;
        double max_analytical_error = 0.0;
        double max_tcn_difference = 0.0;
        double average_evaluation_time = 0.0; // microseconds per evaluation
        std::string error_message;            // empty when every check passed
    };

    // Passage, analytical comparison and grid within tolerance (strictly), the through-curve-
    // network surface within 1e-6, finite boundary points, and a timing of 10000 evaluations.
    static Step2ValidationResults runCompleteValidation(const BasicGordonSurface& surface, double tolerance);

    // Largest distance between the surface and each curve of both families at 51 samples.
    static double testCurvePassageExtensive(const BasicGordonSurface& surface);
    // For a 2 × 2 network, the largest distance from the bilinearly blended Coons patch of the four
    // curves (corners at the crossing points) over an 11 × 11 grid; 0 for other networks.
    static double testAnalyticalComparison(const BasicGordonSurface& surface);
    // Largest distance from the through-curve-network surface at samples × samples grid points; 0
    // without one.
    static double validateAgainstTCN(const BasicGordonSurface& surface, int samples);
    // Finite points at the corners and edge midpoints; false when one is not or evaluation throws.
    static bool testBoundaryConditions(const BasicGordonSurface& surface);
    // Every crossing point reproduced within tolerance.
    static bool testMathematicalConsistency(const BasicGordonSurface& surface, double tolerance);
    // Microseconds per evaluation over an evenly spread set of parameters.
    static double benchmarkPerformance(const BasicGordonSurface& surface, int evaluations);
};

class Step4GordonValidator {
public:
    struct Step4ValidationResults {
        bool curve_passage_passed = false;
        bool derivative_accuracy_passed = false;
        bool intersection_grid_passed = false;
        bool complex_networks_passed = false;
        bool grid_evaluation_passed = false;
        double curve_passage_error = 0.0;
        double derivative_accuracy_error = 0.0;
        double grid_evaluation_error = 0.0;
        std::string error_message;

        bool allTestsPassed() const
        {
            return curve_passage_passed && derivative_accuracy_passed && intersection_grid_passed &&
                   complex_networks_passed && grid_evaluation_passed;
        }
    };

    // The checks a Gordon surface must pass: curves reproduced and crossings reproduced within
    // tolerance, first derivatives agreeing with central differences within kDerivativeTolerance
    // (relative to the surface's size), and finite points and valid derivatives at six points.
    static Step4ValidationResults runCompleteValidation(const BasicGordonSurface& surface, double tolerance);
    // Largest difference, relative to the size of the surface's box, between the exact first
    // derivatives and central differences (step 1e-5) at samples points spread over the inside.
    static double testEnhancedDerivativeAccuracy(const BasicGordonSurface& surface, int samples);
    static bool testComplexNetworks(const BasicGordonSurface& surface);
    // Largest distance between the grid path's points and unit normals and those of evaluate and
    // getNormal over a samples × samples grid including the boundary.
    static double testGridEvaluationAccuracy(const BasicGordonSurface& surface, int samples);
    // The time of `evaluations` point-by-point evaluations over the time of the same count of
    // points through the grid path (a k × k grid, k² ≥ evaluations): above 1 when the grid path
    // pays. 0 for fewer than one evaluation.
    static double testPerformanceImprovement(const BasicGordonSurface& surface, int evaluations);

    static constexpr double kDerivativeTolerance = 1e-6;
};

} // namespace orn::geometry
