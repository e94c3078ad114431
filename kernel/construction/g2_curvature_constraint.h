#pragma once

// How far the curvature along one boundary of an advanced Gordon surface is from a target mean and
// Gaussian curvature, from the exact second derivatives or from second differences of points; and
// the step-5 curvature check of the constrained Gordon construction built on it. The checks of
// that step that run a constraint optimisation solver are not here: the kernel has no such solver.

#include "construction/advanced_gordon_surface.h"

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
    // The largest boundary violation of four G2 test constraints (boundary 0 targets (0, 0),
    // 1 (0.1, 0), 2 (0, 0), 3 (0, 0.1)) over samples + 1 points each.
    static double testG2ConstraintAccuracy(const AdvancedGordonSurface& surface, int samples);
    static std::vector<G2CurvatureConstraint> generateG2TestConstraints();
};

} // namespace orn::geometry
