#pragma once

// Drives the boundary continuity requests of an advanced Gordon surface towards being met. Each
// request gets one parameter, the factor (kept in [0.01, 10]) by which its correction of the
// surface is scaled: the request is installed on the surface with weight × factor. The residual
// is measured on the corrected surface itself: per request, weight × the angle (radians) between
// the boundary's tangent at its middle and the target direction (G1), or weight × the largest
// difference between the normal curvature across the boundary and the target, at 21 stations
// along it (G2); the methods work on a smooth form of the same gaps. Tangents come from differences of surface points, one-sided
// where the step would leave the boundary, curvatures from the surface's own derivatives.
//
// Methods: Gauss-Newton on a forward-difference Jacobian (BFGS, Levenberg-Marquardt and unknown
// values run it too), optionally with a backtracking line search, or gradient descent. A run is
// converged only when the measured residual norm falls below `tolerance`; a run that stops
// moving before that reports that it stalled, with the residual it reached.

#include "construction/advanced_gordon_surface.h"

#include <Eigen/Core>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orn::geometry {

class ConstraintOptimizationSolver {
public:
    struct OptimizationResult {
        bool converged = false;
        int iterations = 0;
        double final_residual = 0.0;
        double final_step_norm = 0.0;
        std::string message;
        std::vector<double> final_violations;
        std::int64_t optimization_time_ms = 0;
    };

    enum Method { NEWTON_RAPHSON = 0, BFGS = 1, GRADIENT_DESCENT = 2, LEVENBERG_MARQUARDT = 3 };

    int method = NEWTON_RAPHSON;
    double tolerance = 1e-8;
    int max_iterations = 50;
    double learning_rate = 0.1;
    bool use_line_search = true;
    double gradient_tolerance = 1e-12;
    double parameter_tolerance = 1e-12;
    std::vector<BoundaryContinuityConstraint> constraints;
    std::vector<double> parameters;
    double initial_step = 1.0;
    double min_step = 1e-6;
    double sufficient_decrease = 1e-4;

    // Copies the requests, starts every new parameter at 1 (kept ones stay) and runs the method.
    // The surface is left with the requests installed at the final factors. Requests that share a
    // boundary and a level are refused (the surface holds one of each).
    OptimizationResult optimizeConstraints(AdvancedGordonSurface& surface,
                                           const std::vector<BoundaryContinuityConstraint>& constraints);

    // The weighted residual of each request on the surface as it stands.
    std::vector<double> evaluateConstraintViolations(const AdvancedGordonSurface& surface,
                                                     const std::vector<BoundaryContinuityConstraint>& constraints) const;
    // The smooth residual vector the methods work on, with the current parameters installed on the
    // surface: per G1 request weight × (unit tangent − unit target), per G2 request weight × the
    // signed curvature gap at each station.
    Eigen::VectorXd residualsWithParameters(AdvancedGordonSurface& surface) const;
    // d residual_i / d parameter_j by forward differences (the parameters are restored).
    Eigen::MatrixXd computeConstraintJacobian(AdvancedGordonSurface& surface);
    // The least-squares step J Δ ≈ −r, of least norm when J is rank deficient.
    static Eigen::VectorXd solveNewtonSystem(const Eigen::MatrixXd& J, const Eigen::VectorXd& r);
    // A step length that lowers the residual norm below (1 − sufficient_decrease · α) × currentNorm,
    // halved from initial_step down to min_step; the last length tried when none does.
    double performLineSearch(AdvancedGordonSurface& surface, const Eigen::VectorXd& direction, double currentNorm);

    // The derivative along the boundary (0 u = 0, 1 u = 1, 2 v = 0, 3 v = 1) at t in [0, 1].
    static Vector3D computeBoundaryTangent(const Surface& surface, BoundaryType boundary, double t);
    // The normal curvature across the boundary at t, signed, as a G2 request names it.
    static double computeBoundaryCurvature(const Surface& surface, BoundaryType boundary, double t);

private:
    // One step of a method from the residuals and their Jacobian: sets the step's norm and returns
    // why the run stalled, or nothing to go on.
    using Step = std::function<std::string(const Eigen::VectorXd&, const Eigen::MatrixXd&, double&)>;
    // The loop of both methods: measure, stop once the violations meet the tolerance, else step.
    OptimizationResult iterate(AdvancedGordonSurface& surface, const Step& step);
    OptimizationResult solveGaussNewton(AdvancedGordonSurface& surface);
    OptimizationResult solveGradientDescent(AdvancedGordonSurface& surface);
    void installParameters(AdvancedGordonSurface& surface) const;
    void setParameters(const Eigen::VectorXd& values);
    Eigen::VectorXd parameterVector() const;
    // Converged when the residual meets the tolerance; otherwise the stall message when stuck.
    bool finishedAt(double residual, OptimizationResult& result) const;
};

} // namespace orn::geometry
