/*
 * Measures how far a surface's curvature along one boundary lies from a target mean and Gaussian
 * curvature, and runs a self-test that combines this measure with trial runs of a constraint
 * solver. Derivatives, exact or differenced, go through one shared formula, and the weighted
 * misses are reduced to the largest along a boundary, then the largest over four boundaries. The
 * solver checks work on copies of the surface and solver, so one check does not feed the next. The
 * complete run turns the figures into verdicts, and the summary prints them or the text of a
 * caught exception.
 */
#include "construction/g2_curvature_constraint.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace orn::geometry {

namespace {

G2CurvatureConstraint::CurvatureInfo curvatureFrom(const Vector3D& su, const Vector3D& sv, const Vector3D& suu,
                                                   const Vector3D& suv, const Vector3D& svv)
{
    G2CurvatureConstraint::CurvatureInfo info;
    info.normal = unitNormal(su, sv);
    // Must come before the divisions by det below. The early return also leaves both directions at
    // their default value.
    if (info.normal.magnitude() == 0.0) {
        info.normal = Vector3D(0, 0, 1);
        return info;
    }
    const double e = su.dot(su), f = su.dot(sv), g = sv.dot(sv);
    const double l = suu.dot(info.normal), m = suv.dot(info.normal), nn = svv.dot(info.normal);
    // E·G − F² is |Su × Sv|², which the regular normal keeps clear of zero; taken from the cross
    // product it escapes the cancellation of the difference.
    const double det = su.cross(sv).squaredMagnitude();
    info.gaussian_curvature = (l * nn - m * m) / det;
    info.mean_curvature = (e * nn - 2 * f * m + g * l) / (2 * det);
    const double d = info.mean_curvature * info.mean_curvature - info.gaussian_curvature;
    // H² − K is a quarter of the squared gap between the principal curvatures, so it cannot be
    // negative in exact arithmetic. Where the two are equal, rounding can push it just below zero,
    // and the square root would then give NaN.
    const double root = d >= 0.0 ? std::sqrt(d) : 0.0;
    info.max_principal_curvature = info.mean_curvature + root;
    info.min_principal_curvature = info.mean_curvature - root;
    // These are the unit tangents of the parameter lines, not the principal directions that belong
    // to the two curvatures above.
    info.direction_u = su.normalized();
    info.direction_v = sv.normalized();
    return info;
}

} // namespace

G2CurvatureConstraint::G2CurvatureConstraint(BoundaryType boundary_, double targetMean, double targetGaussian,
                                             double weight_, double tolerance_)
    : boundary(boundary_), target_mean_curvature(targetMean), target_gaussian_curvature(targetGaussian),
      weight(weight_), tolerance(tolerance_)
{
}

G2CurvatureConstraint::CurvatureInfo G2CurvatureConstraint::computeCurvatureInfo(const AdvancedGordonSurface& surface,
                                                                                 double u, double v) const
{
    if (use_exact_curvature) {
        const SurfaceEvaluation e = surface.evaluateDerivatives(u, v, 2);
        return curvatureFrom(e.du, e.dv, e.duu, e.duv, e.dvv);
    }
    // Central differences on a 3 × 3 grid of points, the grid kept inside the square.
    const double h = finite_difference_step;
    // At an edge the centre moves one step inwards: with h = 1e-4, u = 0 samples 0, 1e-4 and 2e-4,
    // so the curvature is that at 1e-4. The step must be above zero, as it divides below, and at
    // most 0.5, as std::clamp needs ordered bounds.
    const double uc = std::clamp(u, h, 1.0 - h), vc = std::clamp(v, h, 1.0 - h);
    Eigen::Vector3d p[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            p[i][j] = surface.evaluate(uc + (i - 1) * h, vc + (j - 1) * h).asVector();
    }
    // The first index steps in u and the second in v, with p[1][1] the centre. The order of
    // arguments is Su, Sv, Suu, Suv, Svv.
    return curvatureFrom(Vector3D((p[2][1] - p[0][1]) / (2 * h)), Vector3D((p[1][2] - p[1][0]) / (2 * h)),
                         Vector3D((p[2][1] - 2 * p[1][1] + p[0][1]) / (h * h)),
                         Vector3D((p[2][2] - p[2][0] - p[0][2] + p[0][0]) / (4 * h * h)),
                         Vector3D((p[1][2] - 2 * p[1][1] + p[1][0]) / (h * h)));
}

double G2CurvatureConstraint::evaluateConstraintViolation(const AdvancedGordonSurface& surface, double t) const
{
    const auto [u, v] = boundaryPoint(boundary, t);
    const CurvatureInfo info = computeCurvatureInfo(surface, u, v);
    // With H = 0.3 against 0.1, K = 0.04 against 0 and weight 1, this gives 0.1 + 0.02 = 0.12. H
    // changes sign with the surface normal while K does not, so the mean target depends on the
    // surface's orientation.
    return (0.5 * std::abs(info.mean_curvature - target_mean_curvature) +
            0.5 * std::abs(info.gaussian_curvature - target_gaussian_curvature)) *
           weight;
}

double G2CurvatureConstraint::testBoundaryContinuity(const AdvancedGordonSurface& surface, int samples) const
{
    double worst = 0.0;
    // Both ends of the boundary are included. With samples = 0 the loop still runs once, at t = 0,
    // and the conditional avoids 0 / 0.
    for (int i = 0; i <= samples; ++i)
        worst = std::max(worst, evaluateConstraintViolation(surface, samples > 0 ? static_cast<double>(i) / samples : 0.0));
    return worst;
}

std::vector<G2CurvatureConstraint> Step5ConstraintValidator::generateG2TestConstraints()
{
    // The targets differ between boundaries, so a flat surface does not score zero: UMax and VMax
    // each contribute 0.5 × 0.1 = 0.05.
    return {G2CurvatureConstraint(BoundaryType::UMin, 0.0, 0.0), G2CurvatureConstraint(BoundaryType::UMax, 0.1, 0.0),
            G2CurvatureConstraint(BoundaryType::VMin, 0.0, 0.0), G2CurvatureConstraint(BoundaryType::VMax, 0.0, 0.1)};
}

double Step5ConstraintValidator::testG2ConstraintAccuracy(const AdvancedGordonSurface& surface, int samples)
{
    double worst = 0.0;
    for (const G2CurvatureConstraint& c : generateG2TestConstraints())
        worst = std::max(worst, c.testBoundaryContinuity(surface, samples));
    return worst;
}

namespace {

// The solver's result on `copy` (a copy of the surface under test) carrying only `requests`.
ConstraintOptimizationSolver::OptimizationResult optimiseCopy(AdvancedGordonSurface& copy,
                                                              const ConstraintOptimizationSolver& solver,
                                                              const std::vector<BoundaryContinuityConstraint>& requests)
{
    // Requests already on the surface would otherwise be solved along with the given ones. The
    // surface is modified in place, so callers pass a copy and can measure it afterwards.
    copy.clearAllConstraints();
    ConstraintOptimizationSolver runner = solver;
    // Factors kept from an earlier run belong to other requests.
    runner.parameters.clear();
    return runner.optimizeConstraints(copy, requests);
}

std::string line(const char* name, bool passed, const char* figure, double value)
{
    // Longer text is cut to 127 characters. The figure keeps three significant digits, so 1234.5
    // prints as 1.23e+03.
    char text[128];
    std::snprintf(text, sizeof text, "%s: %s (%s %.3g)\n", name, passed ? "passed" : "FAILED", figure, value);
    return text;
}

} // namespace

std::vector<BoundaryContinuityConstraint> Step5ConstraintValidator::generateTestConstraints()
{
    return {BoundaryContinuityConstraint(BoundaryType::UMin, Vector3D(1, 0, 0), 1.0),
            BoundaryContinuityConstraint(BoundaryType::UMax, Vector3D(1, 0, 0), 1.0),
            BoundaryContinuityConstraint(BoundaryType::VMin, 0.1, 1.0)};
}

double Step5ConstraintValidator::testOptimizationConvergence(const AdvancedGordonSurface& surface,
                                                             const ConstraintOptimizationSolver& solver,
                                                             double& satisfaction)
{
    const auto requests = generateTestConstraints();
    AdvancedGordonSurface optimised = surface;
    const auto result = optimiseCopy(optimised, solver, requests);
    // Measured on the optimised surface whether or not the solver reported convergence, so
    // `satisfaction` is set even when -1 is returned. Taking the maximum below needs at least one
    // violation.
    const auto violations = solver.evaluateConstraintViolations(optimised, requests);
    satisfaction = *std::max_element(violations.begin(), violations.end());
    return result.converged ? static_cast<double>(result.iterations) : -1.0;
}

double Step5ConstraintValidator::testOptimizationPerformance(const AdvancedGordonSurface& surface,
                                                             const ConstraintOptimizationSolver& solver, int runs)
{
    const auto requests = generateTestConstraints();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) {
        // A fresh copy per run keeps later runs from starting on an already optimised surface. The
        // copying is inside the timed span and counts towards the mean.
        AdvancedGordonSurface copy = surface;
        optimiseCopy(copy, solver, requests);
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // The total is cut to whole microseconds before dividing, so 400 µs over 5 runs gives 80.
    // `runs` must be above zero.
    return static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count()) / runs;
}

int Step5ConstraintValidator::testRobustness(const AdvancedGordonSurface& surface,
                                              const ConstraintOptimizationSolver& solver)
{
    using C = BoundaryContinuityConstraint;
    const std::vector<std::vector<C>> sets = {
        {C(BoundaryType::UMin, Vector3D(1, 0, 0), 1.0)},
        {C(BoundaryType::UMin, Vector3D(1, 0, 0), 1.0), C(BoundaryType::UMax, Vector3D(1, 0, 0), 1.0)},
        {C(BoundaryType::UMin, Vector3D(1, 0, 0), 1.0), C(BoundaryType::VMin, 0.1, 0.5)}};
    // Counts the solver's own convergence flag; the remaining violations are not measured here.
    return static_cast<int>(std::count_if(sets.begin(), sets.end(), [&](const std::vector<C>& set) {
        AdvancedGordonSurface copy = surface;
        return optimiseCopy(copy, solver, set).converged;
    }));
}

Step5ConstraintValidator::Step5ValidationResults
Step5ConstraintValidator::runCompleteValidation(const AdvancedGordonSurface& surface,
                                                const ConstraintOptimizationSolver& solver, double tolerance)
{
    Step5ValidationResults r;
    // A standard exception ends the sequence: checks already done keep their figures, later ones
    // keep their failing defaults. Robustness is judged last, so allTestsPassed() is false after
    // any such exception.
    try {
        r.g2_accuracy_error = testG2ConstraintAccuracy(surface, 100);
        r.g2_accuracy_passed = tolerance * 10.0 > r.g2_accuracy_error;
        // Also fills satisfaction_error, so it must run before the satisfaction verdict below.
        r.convergence_iterations = testOptimizationConvergence(surface, solver, r.satisfaction_error);
        // The lower bound rejects the -1 of a failed run, and also a run that converged in 0
        // iterations.
        r.convergence_passed = r.convergence_iterations > 0.0 && r.convergence_iterations < 100.0;
        r.satisfaction_passed = tolerance * 5.0 > r.satisfaction_error;
        r.performance_time = testOptimizationPerformance(surface, solver, 5);
        r.performance_passed = r.performance_time < 100.0;
        r.robustness_sets_converged = testRobustness(surface, solver);
        // The 3 is the number of request sets in testRobustness and also appears in the summary
        // text; the three places must change together.
        r.robustness_passed = r.robustness_sets_converged == 3;
    } catch (const std::exception& error) {
        r.error_message = std::string("Validation exception: ") + error.what();
    }
    return r;
}

std::string Step5ConstraintValidator::Step5ValidationResults::summary() const
{
    // A recorded exception replaces the whole report, including lines for checks that had
    // finished.
    if (!error_message.empty())
        return error_message;
    return line("G2 accuracy", g2_accuracy_passed, "error", g2_accuracy_error) +
           line("Convergence", convergence_passed, "iterations, -1 not converged", convergence_iterations) +
           line("Satisfaction", satisfaction_passed, "largest violation", satisfaction_error) +
           line("Performance", performance_passed, "microseconds per run", performance_time) +
           line("Robustness", robustness_passed, "sets of 3 converged", robustness_sets_converged);
}

} // namespace orn::geometry
