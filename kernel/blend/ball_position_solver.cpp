/*
 * Finds where a ball of given radius rests against two surfaces by refining a guessed centre and
 * its two contact parameters together. The constructor probes once which parameters wrap.
 * startNear then builds the seven starting values and stores on which side of each surface the
 * ball lies, and residual reads those stored sides, so startNear has to run before solve unless
 * both sides are +1. Each pass of solve measures the residual, differentiates it numerically,
 * takes a step and brings the parameters back into their domains. Failure is reported through the
 * outcome's converged flag, along with the last point measured.
 */
#include "blend/ball_position_solver.h"

#include "blend/intersection_solver.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orn::geometry::blend::detail {

namespace {

struct Bounds {
    double low;
    double high;
};

Bounds parameterBounds(const Surface& surface, int direction)
{
    const ParameterDomain d = surface.getParameterDomain();
    return direction == 0 ? Bounds{d.uMin, d.uMax} : Bounds{d.vMin, d.vMax};
}

// Whether the surface closes on itself along a direction: periodic there, or its two edges across
// that direction one curve (the seam of a full revolution or of a closed net such as the rational
// sphere's), probed at a few points within a billionth of its size and the rounding of its
// coordinates.
bool closesAlong(const Surface& surface, int direction)
{
    if (direction == 0 ? surface.isPeriodicU() : surface.isPeriodicV())
        return true;
    // Seven probes, at sixths of the other parameter's range; a single mismatch is enough to call
    // the direction open.
    constexpr int kSeamProbes = 6;
    const ParameterDomain d = surface.getParameterDomain();
    const double size = surface.getBoundingBox().diagonal().magnitude();
    for (int k = 0; k <= kSeamProbes; ++k) {
        const double t = direction == 0 ? d.vMin + d.vLength() * k / kSeamProbes : d.uMin + d.uLength() * k / kSeamProbes;
        const foundation::Point3D low = direction == 0 ? surface.evaluate(d.uMin, t) : surface.evaluate(t, d.vMin);
        const foundation::Point3D high = direction == 0 ? surface.evaluate(d.uMax, t) : surface.evaluate(t, d.vMax);
        // Far from the origin, rounding outweighs the size term: a surface of size 1 near
        // coordinate 1e6 gets about 1.4e-8 here against 1e-9 from its size. The negated comparison
        // below also makes a NaN distance count as open.
        const double rounding = 64.0 * std::numeric_limits<double>::epsilon() * low.asVector().cwiseAbs().maxCoeff();
        if (!(low.distanceTo(high) <= 1e-9 * size + rounding))
            return false;
    }
    return true;
}

} // namespace

// The surfaces are held by reference, so they must outlive the solver.
BallPositionSolver::BallPositionSolver(const Surface& surface1_, const Surface& surface2_, double radius_)
    : surface1(surface1_), surface2(surface2_), radius(radius_),
      closes{closesAlong(surface1_, 0), closesAlong(surface1_, 1), closesAlong(surface2_, 0), closesAlong(surface2_, 1)}
{
}

BallUnknowns BallPositionSolver::startNear(const foundation::Point3D& center)
{
    const auto [u1, v1] = surface1.getClosestParameter(center);
    const auto [u2, v2] = surface2.getClosestParameter(center);
    BallUnknowns x;
    x << u1, v1, u2, v2, center.x(), center.y(), center.z();
    const Eigen::Vector3d m = center.asVector();
    // A centre exactly on the surface, or a zero normal, gives a dot product of 0 and therefore
    // side +1.
    side1 = normal(1, x).dot(m - surface1.evaluate(u1, v1).asVector()) >= 0.0 ? 1.0 : -1.0;
    side2 = normal(2, x).dot(m - surface2.evaluate(u2, v2).asVector()) >= 0.0 ? 1.0 : -1.0;
    return x;
}

BallUnknowns BallPositionSolver::startNear(const foundation::Point3D& center, double side1_, double side2_)
{
    const BallUnknowns x = startNear(center);
    // Assigned after the call above, which overwrites both sides with its own choice.
    side1 = side1_;
    side2 = side2_;
    return x;
}

Eigen::Vector3d BallPositionSolver::normal(int surface, const BallUnknowns& x) const
{
    const Surface& s = surface == 1 ? surface1 : surface2;
    const int k = surface == 1 ? 0 : 2;
    return s.getNormal(x[k], x[k + 1]).asVector();
}

Eigen::Matrix<double, 6, 1> BallPositionSolver::residual(const BallUnknowns& x) const
{
    const Eigen::Vector3d m = x.tail<3>();
    Eigen::Matrix<double, 6, 1> r;
    // For the plane z = 0 with normal +z, radius 2 and side +1, a centre 3 above its contact
    // leaves a residual of (0, 0, 1); at height 2 it vanishes.
    r.head<3>() = m - surface1.evaluate(x[0], x[1]).asVector() - side1 * radius * normal(1, x);
    r.tail<3>() = m - surface2.evaluate(x[2], x[3]).asVector() - side2 * radius * normal(2, x);
    return r;
}

void BallPositionSolver::confine(BallUnknowns& x) const
{
    // Across a seam the parameter comes back in at the other end: clamped there, a contact just
    // beyond the seam would stay out of reach.
    for (int k = 0; k < 4; ++k) {
        // Index k = 3, for example, picks surface 2 and direction 1, its v range.
        const Bounds b = parameterBounds(k < 2 ? surface1 : surface2, k % 2);
        confineOne(x[k], b.low, b.high, closes[static_cast<std::size_t>(k)]);
    }
}

BallSolveOutcome BallPositionSolver::solve(BallUnknowns x, const BallSolveSettings& settings) const
{
    BallSolveOutcome outcome;
    confine(x);
    const int rows = settings.planePoint ? 7 : 6;
    // The bound is inclusive so that the result of the last step is still measured: a limit of 50
    // allows 50 steps and 51 measurements, and a limit of 0 only tests the start.
    for (int iteration = 0; iteration <= settings.maxIterations; ++iteration) {
        const Eigen::Matrix<double, 6, 1> r6 = residual(x);
        Eigen::VectorXd r(rows);
        r.head<6>() = r6;
        if (settings.planePoint)
            r[6] = settings.planeNormal.dot(x.tail<3>() - *settings.planePoint);
        // Recorded before any exit, so every return below carries the point just measured. The
        // norm includes the plane row when there is one, while the stored residual holds only the
        // six contact rows.
        outcome = {x, r6, r.norm(), false, iteration};
        if (!r.allFinite())
            return outcome;
        if (outcome.residualNorm < settings.residualTolerance) {
            outcome.converged = true;
            return outcome;
        }
        if (iteration == settings.maxIterations)
            break;

        Eigen::MatrixXd jacobian = Eigen::MatrixXd::Zero(rows, 7);
        for (int k = 0; k < 4; ++k) {
            const Bounds b = parameterBounds(k < 2 ? surface1 : surface2, k % 2);
            // A range of 4 gives a step of 4e-7, and ranges below 1 keep 1e-7. Dividing by the
            // distance actually left after clamping keeps the slope right at a bound, where one
            // side has no room.
            const double h = 1e-7 * std::max(1.0, b.high - b.low);
            BallUnknowns plus = x;
            BallUnknowns minus = x;
            plus[k] = std::min(b.high, x[k] + h);
            minus[k] = std::max(b.low, x[k] - h);
            jacobian.block(0, k, 6, 1) = (residual(plus) - residual(minus)) / (plus[k] - minus[k]);
        }
        // The centre enters both contact equations with coefficient one, so its columns are exact
        // and need no differences.
        jacobian.block(0, 4, 3, 3).setIdentity();
        jacobian.block(3, 4, 3, 3).setIdentity();
        if (settings.planePoint)
            jacobian.block(6, 4, 1, 3) = settings.planeNormal.transpose();

        Eigen::MatrixXd normalMatrix = jacobian.transpose() * jacobian;
        normalMatrix.diagonal().array() += settings.damping;
        const Eigen::VectorXd gradient = jacobian.transpose() * r;
        Eigen::VectorXd step;
        // Damping keeps the step bounded where the equations barely determine it. Without damping
        // the Jacobian is factored directly, since forming its normal matrix would square the
        // condition number.
        if (settings.damping > 0.0) {
            const Eigen::LDLT<Eigen::MatrixXd> ldlt(normalMatrix);
            if (ldlt.info() != Eigen::Success || !ldlt.isPositive())
                return outcome;
            step = ldlt.solve(-gradient);
        } else {
            const Eigen::CompleteOrthogonalDecomposition<Eigen::MatrixXd> decomposition(jacobian);
            // Full rank means 6 without the plane and 7 with it. In the six-row case one freedom
            // remains, and the decomposition returns the shortest step.
            if (decomposition.rank() < std::min(rows, 7))
                return outcome;
            step = decomposition.solve(-r);
        }
        if (!step.allFinite())
            return outcome;
        x += settings.stepFactor * step;
        // The next residual and its differences evaluate the surfaces at these parameters, so they
        // must be back in the domain first.
        confine(x);
    }
    return outcome;
}

} // namespace orn::geometry::blend::detail
