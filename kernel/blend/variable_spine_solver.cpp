/*
 * Finds where a ball of fixed radius rests against two surfaces, and steps that solution along to
 * give a row of ball positions. A single solve checks its inputs, picks a starting centre, passes
 * the settings to the ball position solver and unpacks the seven solved unknowns into a result.
 * The marching routine repeats this solve, and only the centre and a direction of travel carry
 * over between steps. Failures are reported in the result's status and converged flag.
 */
#include "blend/variable_spine_solver.h"

#include "blend/ball_position_solver.h"

#include <algorithm>
#include <cmath>

namespace orn::geometry::blend {

using foundation::Point3D;

namespace {

// The middle of the parameter ranges, which need not be the middle of the surface in space: for u
// in 0 to 4 the point is taken at u = 2.
foundation::Point3D domainCentre(const Surface& surface)
{
    const ParameterDomain d = surface.getParameterDomain();
    return surface.evaluate(0.5 * (d.uMin + d.uMax), 0.5 * (d.vMin + d.vMax));
}

// Contacts and normals are evaluated at the last iterate even when the solve failed, so callers
// must check converged before using them.
VariableSpineResult resultFrom(const detail::BallPositionSolver& solver, const detail::BallSolveOutcome& outcome,
                               const Surface& surface1, const Surface& surface2, const VariableSpineConfig& config)
{
    const detail::BallUnknowns& x = outcome.x;
    VariableSpineResult result;
    result.u1 = x[0];
    result.v1 = x[1];
    result.u2 = x[2];
    result.v2 = x[3];
    result.center = Point3D(x.tail<3>());
    result.contact_point1 = surface1.evaluate(x[0], x[1]);
    result.contact_point2 = surface2.evaluate(x[2], x[3]);
    result.normal1 = solver.normal(1, x);
    result.normal2 = solver.normal(2, x);
    for (int k = 0; k < 6; ++k)
        result.residuals[k] = outcome.residual[k];
    result.max_residual = outcome.residual.cwiseAbs().maxCoeff();
    result.residual_norm = outcome.residualNorm;
    result.final_residual = outcome.residualNorm;
    result.converged = outcome.converged;
    result.iterations = outcome.converged ? outcome.iterations : config.max_iterations;
    // Judged by the solver's own count, because result.iterations holds the full budget after any
    // failure, including an early stop.
    result.status = outcome.converged                               ? "Converged successfully"
                    : outcome.iterations >= config.max_iterations ? "Max iterations reached"
                                                                    : "Convergence failed";
    return result;
}

} // namespace

bool VariableSpineContactSolver::validateInputs(const Surface& surface1, const Surface& surface2, double radius)
{
    // The lower bound also turns away NaN, which fails every comparison; infinity passes it and
    // needs the finite check.
    return surface1.isValid() && surface2.isValid() && radius > 1e-10 && std::isfinite(radius);
}

VariableSpineResult VariableSpineContactSolver::solveVariableSpineContact(const Surface& surface1,
                                                                          const Surface& surface2, double radius,
                                                                          const Point3D* centerHint,
                                                                          const VariableSpineConfig& config)
{
    if (!validateInputs(surface1, surface2, radius) || (centerHint && !centerHint->asVector().allFinite())) {
        VariableSpineResult invalid;
        invalid.status = "Invalid inputs";
        return invalid;
    }
    const Point3D start = centerHint ? *centerHint : domainCentre(surface1).midpoint(domainCentre(surface2));
    detail::BallPositionSolver solver(surface1, surface2, radius);
    detail::BallSolveSettings settings;
    settings.residualTolerance = config.residual_tolerance;
    settings.maxIterations = config.max_iterations;
    settings.stepFactor = config.step_factor;
    settings.damping = config.damping;
    const detail::BallSolveOutcome outcome = solver.solve(solver.startNear(start), settings);
    return resultFrom(solver, outcome, surface1, surface2, config);
}

std::vector<VariableSpineResult> VariableSpineContactSolver::generateConstraintBasedSpine(
    const Surface& surface1, const Surface& surface2, double radius, const Point3D& startCenter, int count,
    const VariableSpineConfig& config)
{
    std::vector<VariableSpineResult> results;
    if (!validateInputs(surface1, surface2, radius) || count < 1)
        return results;
    Point3D center = startCenter;
    Eigen::Vector3d direction = Eigen::Vector3d::UnitX();
    bool oriented = false;
    for (int i = 0; i < count; ++i) {
        VariableSpineResult result = solveVariableSpineContact(surface1, surface2, radius, &center, config);
        if (result.converged) {
            center = result.center;
            const Eigen::Vector3d along = result.normal1.asVector().cross(result.normal2.asVector());
            // Nearly parallel normals leave no usable cross product, so the previous direction is
            // kept.
            if (along.norm() > 1e-12) {
                const Eigen::Vector3d unit = along.normalized();
                // The first usable direction keeps its own sign. Later ones are flipped when they
                // point backwards: after (1, 0, 0), a unit of (-0.8, 0.6, 0) has dot product -0.8
                // and becomes (0.8, -0.6, 0).
                direction = (!oriented || unit.dot(direction) >= 0.0) ? unit : Eigen::Vector3d(-unit);
                oriented = true;
            }
            if (i + 1 < count)
                center = center + Eigen::Vector3d(0.1 * radius * direction);
        } else {
            // The failed solve's centre is not taken over. Until a direction has been found, this
            // moves along +X.
            center = center + Eigen::Vector3d(0.05 * radius * direction);
        }
        results.push_back(std::move(result));
    }
    return results;
}

} // namespace orn::geometry::blend
