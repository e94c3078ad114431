/*
 * Finds where a ball of given radius touches two surfaces, and the reverse: a ball centre from two
 * known contacts. The pair solve checks its input, hands a joint system to the ball position
 * solver and unpacks the solution vector into one contact per surface. The single-surface solve
 * instead keeps the centre fixed and runs its own Newton iteration for the foot of the
 * perpendicular. Both build their results through one helper, and on failure both return
 * default-constructed contacts, so callers must check the result before using it.
 */
#include "blend/contact_point_solver.h"

#include "blend/ball_position_solver.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

namespace orn::geometry::blend {

using foundation::Point3D;
using foundation::Vector3D;

namespace {

// Call this after a solve has succeeded, because it marks the contact converged without testing
// anything. The position and normal are evaluated afresh at (u, v), so they agree with the stored
// parameters.
ContactPoint contactFrom(const Surface& surface, double u, double v, const Point3D& center, double radius,
                         double residual, int iterations)
{
    ContactPoint contact;
    contact.position = surface.evaluate(u, v);
    contact.normal = surface.getNormal(u, v);
    contact.center = center;
    contact.u = u;
    contact.v = v;
    // Measured, not enforced: a centre 5 above a plane with radius 2 gives an error of 3 on a
    // contact still marked converged.
    contact.distance_error = std::abs(center.distanceTo(contact.position) - radius);
    contact.residual = residual;
    contact.converged = true;
    contact.iterations = iterations;
    return contact;
}

} // namespace

bool ContactPointSolver::validateConstraintSystem(const ContactConstraintSystem& c)
{
    // The lower bound on the tangent's length lets the pair solve normalise it later. A NaN radius
    // fails the first comparison; the finite test is there for infinity.
    return c.radius > 1e-10 && std::isfinite(c.radius) && c.spine_tangent.magnitude() > 1e-10 &&
           c.center.asVector().allFinite() && c.spine_tangent.asVector().allFinite();
}

bool ContactPointSolver::validateConfig(const ContactPointConfig& c)
{
    return c.position_tolerance > 0.0 && c.parameter_tolerance > 0.0 && c.residual_tolerance > 0.0 &&
           c.min_step_size > 0.0 && c.max_iterations >= 1 && c.step_factor > 0.0 && c.step_factor <= 1.0;
}

std::pair<ContactPoint, ContactPoint> ContactPointSolver::computeContactPoints(const Surface& surface1,
                                                                               const Surface& surface2,
                                                                               const ContactConstraintSystem& c,
                                                                               const ContactPointConfig& config)
{
    if (!validateConstraintSystem(c) || !validateConfig(config) || !surface1.isValid() || !surface2.isValid())
        return {};
    detail::BallPositionSolver solver(surface1, surface2, c.radius);
    detail::BallSolveSettings settings;
    settings.residualTolerance = config.residual_tolerance;
    settings.maxIterations = config.max_iterations;
    settings.stepFactor = config.step_factor;
    // Touching both surfaces still leaves the centre free to slide along a curve; the plane
    // through the given centre, normal to the spine, picks one position on it.
    settings.planePoint = c.center.asVector();
    settings.planeNormal = c.spine_tangent.asVector().normalized();
    const detail::BallSolveOutcome outcome = solver.solve(solver.startNear(c.center), settings);
    if (!outcome.converged)
        return {};
    // The solution holds u, v on the first surface, u, v on the second, then the three centre
    // coordinates. This solved centre, not the one passed in, goes into both contacts.
    const Point3D center(outcome.x.tail<3>());
    return {contactFrom(surface1, outcome.x[0], outcome.x[1], center, c.radius, outcome.residualNorm,
                        outcome.iterations),
            contactFrom(surface2, outcome.x[2], outcome.x[3], center, c.radius, outcome.residualNorm,
                        outcome.iterations)};
}

// Newton's method on the two conditions that the line from surface point to centre is
// perpendicular to both partial derivatives. These hold at any stationary point of the distance,
// so the start decides which foot is found. The radius affects just the reported distance error.
ContactPoint ContactPointSolver::solveSingleContactPoint(const Surface& surface, const Point3D& center, double radius,
                                                         const std::pair<double, double>& start,
                                                         const ContactPointConfig& config)
{
    if (!surface.isValid() || !validateConfig(config))
        return {};
    const ParameterDomain d = surface.getParameterDomain();
    double u = std::clamp(start.first, d.uMin, d.uMax);
    double v = std::clamp(start.second, d.vMin, d.vMax);
    // The bound is inclusive so that the last permitted step is still tested: a limit of 1 tests
    // the start, steps, and tests once more.
    for (int iteration = 0; iteration <= config.max_iterations; ++iteration) {
        const SurfaceEvaluation e = surface.evaluateDerivatives(u, v, 2);
        if (!e.valid)
            return {};
        const Eigen::Vector3d dm = center - e.point;
        const Eigen::Vector2d f(dm.dot(e.du.asVector()), dm.dot(e.dv.asVector()));
        if (f.norm() < config.residual_tolerance)
            return contactFrom(surface, u, v, center, radius, f.norm(), iteration);
        Eigen::Matrix2d jacobian;
        // Derivatives of f: the second-derivative term comes from the changing partials, and the
        // subtracted product from the surface point moving while the centre stays put.
        jacobian(0, 0) = dm.dot(e.duu.asVector()) - e.du.dot(e.du);
        jacobian(0, 1) = dm.dot(e.duv.asVector()) - e.du.dot(e.dv);
        jacobian(1, 0) = jacobian(0, 1);
        jacobian(1, 1) = dm.dot(e.dvv.asVector()) - e.dv.dot(e.dv);
        const Eigen::FullPivLU<Eigen::Matrix2d> lu(jacobian);
        if (!lu.isInvertible())
            return {};
        const Eigen::Vector2d step = lu.solve(-f);
        // Clamping keeps the next evaluation inside the domain; a foot lying beyond an edge leaves
        // the iterate at the border until the iterations run out.
        u = std::clamp(u + config.step_factor * step[0], d.uMin, d.uMax);
        v = std::clamp(v + config.step_factor * step[1], d.vMin, d.vMax);
    }
    return {};
}

Point3D ContactPointSolver::computeSphereCenterFromContacts(const ContactPoint& first, const ContactPoint& second,
                                                           double radius)
{
    const Eigen::Vector3d n1 = first.normal.asVector();
    const Eigen::Vector3d n2 = second.normal.asVector();
    // Without two usable normals there is no direction to offset along, so the midpoint stands in
    // and the radius is ignored.
    if (n1.norm() < 0.5 || n2.norm() < 0.5)
        return first.position.midpoint(second.position);
    // Each normal turned towards the other contact's side, so both point into the ball.
    const Eigen::Vector3d towards = second.position - first.position;
    const double s1 = n1.dot(towards) >= 0.0 ? 1.0 : -1.0;
    const double s2 = n2.dot(-towards) >= 0.0 ? 1.0 : -1.0;
    const Eigen::Vector3d c1 = first.position.asVector() + s1 * radius * n1;
    const Eigen::Vector3d c2 = second.position.asVector() + s2 * radius * n2;
    // Averages the two estimates, which coincide for exact contacts. With radius 1, contacts
    // (1,0,0) and (0,1,0) and normals (-1,0,0) and (0,1,0), the second normal is flipped and both
    // estimates are the origin.
    return Point3D(0.5 * (c1 + c2));
}

} // namespace orn::geometry::blend
