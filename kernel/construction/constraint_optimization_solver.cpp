/*
 * Tunes the factors that scale a surface's boundary corrections, re-measuring the surface after
 * each change. A run installs the factors, measures the unscaled-weight violations to decide on
 * convergence, then builds a Jacobian of the smooth residuals and lets the chosen method move the
 * factors. Changing `parameters` alone leaves the surface as it was: `installParameters` has to
 * run before a measurement means anything, and the trial evaluations put both back when they are
 * done. `constraints` and `parameters` are matched by index throughout, so their lengths must
 * agree.
 */
#include "construction/constraint_optimization_solver.h"

#include <Eigen/Dense>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace orn::geometry {

namespace {

// The lower bound is above zero, so a request of positive weight keeps some correction on the
// surface however far a step tries to shrink it.
constexpr double kLowest = 0.01;
constexpr double kHighest = 10.0;
// G1 requests are measured at this one parameter, unlike G2 requests, which are sampled along the
// side.
constexpr double kMiddle = 0.5;

Point3D boundaryPoint(const Surface& surface, BoundaryType boundary, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    switch (boundary) {
    case BoundaryType::UMin:
        return surface.evaluate(0.0, t);
    case BoundaryType::UMax:
        return surface.evaluate(1.0, t);
    case BoundaryType::VMin:
        return surface.evaluate(t, 0.0);
    default:
        return surface.evaluate(t, 1.0);
    }
}

// The map only views the caller's storage, but returning by value copies it, so a temporary vector
// may be passed in.
Eigen::VectorXd asVector(const std::vector<double>& values)
{
    return Eigen::Map<const Eigen::VectorXd>(values.data(), static_cast<Eigen::Index>(values.size()));
}

Eigen::Vector3d at(const Surface& surface, BoundaryType boundary, double t)
{
    return boundaryPoint(surface, boundary, t).asVector();
}

// The normal curvature across a G2 request's boundary less its target, at stations along the
// whole boundary: a request is met along it, not at one point.
std::vector<double> curvatureGaps(const Surface& surface, const BoundaryContinuityConstraint& c)
{
    // Counts intervals, not stations: the loop includes both ends, t = 0, 0.05, ..., 1. Being
    // fixed, it gives a G2 request the same number of residual rows in every evaluation, which the
    // Jacobian's subtraction relies on.
    constexpr int kStations = 20;
    std::vector<double> gaps;
    for (int k = 0; k <= kStations; ++k) {
        const double t = static_cast<double>(k) / kStations;
        gaps.push_back(normalCurvatureAcross(surface, c.boundary, t) - c.targetCurvatureAt(t));
    }
    return gaps;
}

} // namespace

Vector3D ConstraintOptimizationSolver::computeBoundaryTangent(const Surface& surface, BoundaryType boundary, double t)
{
    constexpr double h = 1e-6;
    t = std::clamp(t, 0.0, 1.0);
    // At t = 0 this gives low = 0 and high = 1e-6, a step of 1e-6; at t = 0.5 the step is 2e-6.
    const double low = std::max(t - h, 0.0);
    const double high = std::min(t + h, 1.0);
    // One-sided at the ends: the divisor is the step actually taken.
    return Vector3D((at(surface, boundary, high) - at(surface, boundary, low)) / (high - low));
}

double ConstraintOptimizationSolver::computeBoundaryCurvature(const Surface& surface, BoundaryType boundary, double t)
{
    return normalCurvatureAcross(surface, boundary, std::clamp(t, 0.0, 1.0));
}

std::vector<double>
ConstraintOptimizationSolver::evaluateConstraintViolations(const AdvancedGordonSurface& surface,
                                                           const std::vector<BoundaryContinuityConstraint>& list) const
{
    std::vector<double> violations;
    violations.reserve(list.size());
    for (const auto& c : list) {
        double violation = 0.0;
        if (c.level == ContinuityLevel::G1) {
            const Eigen::Vector3d tangent = computeBoundaryTangent(surface, c.boundary, kMiddle).asVector();
            // Neither vector needs normalising, since both arguments scale alike: tangent (1, 1,
            // 0) against target (2, 0, 0) gives atan2(2, 2) = π/4. Opposed directions give π, so
            // orientation counts. A vanishing tangent or target has no angle and counts as 1.
            const Eigen::Vector3d target = c.target_tangent.asVector();
            // atan2 keeps small angles exact, where acos of a cosine near 1 loses half the digits.
            violation = tangent.norm() > 1e-12 && target.norm() > 1e-12
                            ? std::atan2(tangent.cross(target).norm(), tangent.dot(target))
                            : 1.0;
        } else if (c.level == ContinuityLevel::G2) {
            for (const double gap : curvatureGaps(surface, c))
                violation = std::max(violation, std::abs(gap));
        }
        // Uses the request's own weight, without its factor; otherwise lowering the factor would
        // shrink the measured violation without the surface coming any closer. Levels other than
        // G1 and G2 contribute 0 here.
        violations.push_back(c.weight * violation);
    }
    return violations;
}

void ConstraintOptimizationSolver::installParameters(AdvancedGordonSurface& surface) const
{
    for (std::size_t i = 0; i < constraints.size(); ++i) {
        // Scales a copy, so repeated installation starts from the original weight and factors do
        // not compound: weight 2 at factor 3 is installed as 6 however often this runs.
        BoundaryContinuityConstraint scaled = constraints[i];
        scaled.weight *= parameters[i];
        surface.addBoundaryConstraint(scaled);
    }
}

Eigen::VectorXd ConstraintOptimizationSolver::residualsWithParameters(AdvancedGordonSurface& surface) const
{
    installParameters(surface);
    // Smooth in the parameters, zero exactly where the violations are: the difference of the unit
    // tangents (G1, whose length is 2 sin(angle / 2)) and the signed curvature gap (G2). The
    // angle itself has a kink at zero that a difference quotient straddles.
    std::vector<double> r;
    for (const auto& c : constraints) {
        if (c.level == ContinuityLevel::G1) {
            const Eigen::Vector3d tangent = computeBoundaryTangent(surface, c.boundary, kMiddle).asVector();
            const Eigen::Vector3d target = c.target_tangent.asVector();
            // The fallback still fills three rows and has length 1, as the violation does.
            // Dropping the rows instead would change the vector's size between evaluations and
            // break the differences taken in the Jacobian.
            const Eigen::Vector3d gap = tangent.norm() > 1e-12 && target.norm() > 1e-12
                                            ? Eigen::Vector3d(tangent.normalized() - target.normalized())
                                            : Eigen::Vector3d(1.0, 0.0, 0.0);
            r.insert(r.end(), {c.weight * gap.x(), c.weight * gap.y(), c.weight * gap.z()});
        } else if (c.level == ContinuityLevel::G2) {
            for (const double gap : curvatureGaps(surface, c))
                r.push_back(c.weight * gap);
        }
    }
    return Eigen::Map<const Eigen::VectorXd>(r.data(), static_cast<Eigen::Index>(r.size()));
}

Eigen::VectorXd ConstraintOptimizationSolver::parameterVector() const
{
    return Eigen::Map<const Eigen::VectorXd>(parameters.data(), static_cast<Eigen::Index>(parameters.size()));
}

void ConstraintOptimizationSolver::setParameters(const Eigen::VectorXd& values)
{
    // Clamping here bounds the line search's trials and the final step alike, so the length
    // accepted is the one that was measured: a requested 12 is tried, and later applied, as 10.
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        parameters[i] = std::clamp(values(static_cast<Eigen::Index>(i)), kLowest, kHighest);
    }
}

Eigen::MatrixXd ConstraintOptimizationSolver::computeConstraintJacobian(AdvancedGordonSurface& surface)
{
    const Eigen::VectorXd r0 = residualsWithParameters(surface);
    const auto n = static_cast<Eigen::Index>(parameters.size());
    Eigen::MatrixXd J(r0.size(), n);
    for (Eigen::Index j = 0; j < n; ++j) {
        // Bounds are kept by choosing the sign of h: at 10 the trial is 9.99999, and dividing by
        // the negative h still yields the derivative with its right sign.
        const double saved = parameters[static_cast<std::size_t>(j)];
        // Forward differences, backward at the upper bound, so the parameter stays in range.
        const double h = saved + 1e-5 <= kHighest ? 1e-5 : -1e-5;
        parameters[static_cast<std::size_t>(j)] = saved + h;
        J.col(j) = (residualsWithParameters(surface) - r0) / h;
        parameters[static_cast<std::size_t>(j)] = saved;
    }
    // The last trial left a shifted factor on the surface; restoring `parameters` alone would not
    // remove it.
    installParameters(surface);
    return J;
}

Eigen::VectorXd ConstraintOptimizationSolver::solveNewtonSystem(const Eigen::MatrixXd& J, const Eigen::VectorXd& r)
{
    // Without rows or columns there is nothing to fit, and a zero step of matching length keeps
    // the caller's arithmetic valid.
    if (J.size() == 0) {
        return Eigen::VectorXd::Zero(J.cols());
    }
    return J.completeOrthogonalDecomposition().solve(-r);
}

double ConstraintOptimizationSolver::performLineSearch(AdvancedGordonSurface& surface, const Eigen::VectorXd& direction,
                                                       double currentNorm)
{
    const Eigen::VectorXd start = parameterVector();
    double alpha = initial_step;
    for (int k = 0; k < 20; ++k) {
        setParameters(start + alpha * direction);
        const double trial = residualsWithParameters(surface).norm();
        // Asks for a slight relative decrease: with currentNorm 2, α = 0.5 and the default 1e-4,
        // the trial must fall below 1.9999.
        if (trial < (1.0 - sufficient_decrease * alpha) * currentNorm) {
            break;
        }
        // With the default settings the halving ends at 2^-19, about 1.9e-6, because the next half
        // would be below 1e-6.
        if (alpha / 2.0 < min_step) {
            break;
        }
        alpha /= 2.0;
    }
    // Only the length is returned; the caller applies the step itself from the starting factors,
    // so both they and the surface are put back.
    setParameters(start);
    installParameters(surface);
    return alpha;
}

ConstraintOptimizationSolver::OptimizationResult
ConstraintOptimizationSolver::optimizeConstraints(AdvancedGordonSurface& surface,
                                                  const std::vector<BoundaryContinuityConstraint>& list)
{
    const auto start = std::chrono::steady_clock::now();
    constraints = list;
    // Factors kept from an earlier run go by position: {2, 3} followed by three requests starts at
    // {2, 3, 1}.
    parameters.resize(constraints.size(), 1.0);
    OptimizationResult result;
    result.final_residual = std::numeric_limits<double>::max();
    result.final_step_norm = std::numeric_limits<double>::max();
    // Checked before anything is installed, so a refused list leaves the surface untouched and the
    // residual at its huge placeholder.
    for (std::size_t i = 0; i < constraints.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (constraints[i].boundary == constraints[j].boundary && constraints[i].level == constraints[j].level) {
                result.message = "Constraints " + std::to_string(j) + " and " + std::to_string(i) +
                                 " share a boundary and a level: the surface holds only one of them";
                return result;
            }
        }
    }
    if (constraints.empty()) {
        result.converged = true;
        result.final_residual = 0.0;
        result.message = "No constraints to optimize";
        return result;
    }
    result = method == GRADIENT_DESCENT ? solveGradientDescent(surface) : solveGaussNewton(surface);
    // A method may return just after moving the factors, so the surface is brought up to date
    // before the reported violations are measured.
    installParameters(surface);
    result.final_violations = evaluateConstraintViolations(surface, constraints);
    result.final_residual = asVector(result.final_violations).norm();
    result.optimization_time_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    return result;
}

bool ConstraintOptimizationSolver::finishedAt(double residual, OptimizationResult& result) const
{
    result.final_residual = residual;
    // A NaN residual fails this comparison and so never counts as converged.
    if (residual < tolerance) {
        result.converged = true;
        result.message = "Function tolerance achieved";
        return true;
    }
    return false;
}

ConstraintOptimizationSolver::OptimizationResult
ConstraintOptimizationSolver::iterate(AdvancedGordonSurface& surface, const Step& step)
{
    OptimizationResult result;
    result.message = "Maximum iterations reached";
    for (int k = 0; k < max_iterations; ++k) {
        result.iterations = k + 1;
        // Must precede the violation check: this call installs the current factors, and the
        // violations are read from the surface as it stands.
        const Eigen::VectorXd r = residualsWithParameters(surface);
        if (finishedAt(asVector(evaluateConstraintViolations(surface, constraints)).norm(), result)) {
            return result;
        }
        const std::string stalled = step(r, computeConstraintJacobian(surface), result.final_step_norm);
        if (!stalled.empty()) {
            result.message = stalled;
            return result;
        }
    }
    // The last step changed the factors after the loop's last measurement, so one more is taken;
    // it can still turn the run into a converged one.
    installParameters(surface);
    finishedAt(asVector(evaluateConstraintViolations(surface, constraints)).norm(), result);
    return result;
}

ConstraintOptimizationSolver::OptimizationResult
ConstraintOptimizationSolver::solveGaussNewton(AdvancedGordonSurface& surface)
{
    return iterate(surface, [&](const Eigen::VectorXd& r, const Eigen::MatrixXd& J, double& stepNorm) -> std::string {
        const Eigen::VectorXd delta = solveNewtonSystem(J, r);
        const double alpha = use_line_search ? performLineSearch(surface, delta, r.norm()) : 1.0;
        const Eigen::VectorXd before = parameterVector();
        setParameters(before + alpha * delta);
        // Measured after clamping: a factor at 10 pushed by +3 has not moved, and if no other
        // factor moves either, the run stalls.
        stepNorm = (parameterVector() - before).norm();
        if (stepNorm < parameter_tolerance || (J.transpose() * r).norm() < gradient_tolerance) {
            return "Stalled: the parameters no longer move and the residual stays above the tolerance";
        }
        return {};
    });
}

ConstraintOptimizationSolver::OptimizationResult
ConstraintOptimizationSolver::solveGradientDescent(AdvancedGordonSurface& surface)
{
    return iterate(surface, [&](const Eigen::VectorXd& r, const Eigen::MatrixXd& J, double& stepNorm) -> std::string {
        // The gradient of ½|r|².
        const Eigen::VectorXd gradient = J.transpose() * r;
        stepNorm = gradient.norm();
        // Tested before the move, so a stall here leaves the factors as they were measured.
        if (stepNorm < gradient_tolerance) {
            return "Stalled: the gradient vanishes and the residual stays above the tolerance";
        }
        setParameters(parameterVector() - learning_rate * gradient);
        return {};
    });
}

} // namespace orn::geometry
