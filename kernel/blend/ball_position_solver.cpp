#include "blend/ball_position_solver.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

namespace orn::geometry::blend::detail {

namespace {

struct Bounds {
    double low;
    double high;
    bool periodic;
    // A periodic parameter is taken round into its period (a ball whose foot point lies just
    // across the seam is reached by stepping over it); any other one is held at its bound.
    double confine(double value) const
    {
        const double period = high - low;
        if (periodic && period > 0.0 && std::isfinite(value))
            value -= period * std::floor((value - low) / period);
        return std::clamp(value, low, high);
    }
};

Bounds parameterBounds(const Surface& surface, int direction)
{
    const ParameterDomain d = surface.getParameterDomain();
    return direction == 0 ? Bounds{d.uMin, d.uMax, surface.isPeriodicU()}
                          : Bounds{d.vMin, d.vMax, surface.isPeriodicV()};
}

} // namespace

BallPositionSolver::BallPositionSolver(const Surface& surface1_, const Surface& surface2_, double radius_)
    : surface1(surface1_), surface2(surface2_), radius(radius_)
{
}

BallUnknowns BallPositionSolver::startNear(const foundation::Point3D& center)
{
    const auto [u1, v1] = surface1.getClosestParameter(center);
    const auto [u2, v2] = surface2.getClosestParameter(center);
    BallUnknowns x;
    x << u1, v1, u2, v2, center.x(), center.y(), center.z();
    const Eigen::Vector3d m = center.asVector();
    side1 = normal(1, x).dot(m - surface1.evaluate(u1, v1).asVector()) >= 0.0 ? 1.0 : -1.0;
    side2 = normal(2, x).dot(m - surface2.evaluate(u2, v2).asVector()) >= 0.0 ? 1.0 : -1.0;
    return x;
}

BallUnknowns BallPositionSolver::startNear(const foundation::Point3D& center, double side1_, double side2_)
{
    const BallUnknowns x = startNear(center);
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
    r.head<3>() = m - surface1.evaluate(x[0], x[1]).asVector() - side1 * radius * normal(1, x);
    r.tail<3>() = m - surface2.evaluate(x[2], x[3]).asVector() - side2 * radius * normal(2, x);
    return r;
}

void BallPositionSolver::confine(BallUnknowns& x) const
{
    for (int k = 0; k < 4; ++k) {
        x[k] = parameterBounds(k < 2 ? surface1 : surface2, k % 2).confine(x[k]);
    }
}

BallSolveOutcome BallPositionSolver::solve(BallUnknowns x, const BallSolveSettings& settings) const
{
    BallSolveOutcome outcome;
    confine(x);
    const int rows = settings.planePoint ? 7 : 6;
    for (int iteration = 0; iteration <= settings.maxIterations; ++iteration) {
        const Eigen::Matrix<double, 6, 1> r6 = residual(x);
        Eigen::VectorXd r(rows);
        r.head<6>() = r6;
        if (settings.planePoint)
            r[6] = settings.planeNormal.dot(x.tail<3>() - *settings.planePoint);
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
            const double h = 1e-7 * std::max(1.0, b.high - b.low);
            BallUnknowns plus = x;
            BallUnknowns minus = x;
            const double high = b.periodic ? x[k] + h : std::min(b.high, x[k] + h);
            const double low = b.periodic ? x[k] - h : std::max(b.low, x[k] - h);
            plus[k] = b.confine(high);
            minus[k] = b.confine(low);
            jacobian.block(0, k, 6, 1) = (residual(plus) - residual(minus)) / (high - low);
        }
        jacobian.block(0, 4, 3, 3).setIdentity();
        jacobian.block(3, 4, 3, 3).setIdentity();
        if (settings.planePoint)
            jacobian.block(6, 4, 1, 3) = settings.planeNormal.transpose();

        Eigen::MatrixXd normalMatrix = jacobian.transpose() * jacobian;
        normalMatrix.diagonal().array() += settings.damping;
        const Eigen::VectorXd gradient = jacobian.transpose() * r;
        Eigen::VectorXd step;
        if (settings.damping > 0.0) {
            const Eigen::LDLT<Eigen::MatrixXd> ldlt(normalMatrix);
            if (ldlt.info() != Eigen::Success || !ldlt.isPositive())
                return outcome;
            step = ldlt.solve(-gradient);
        } else {
            const Eigen::CompleteOrthogonalDecomposition<Eigen::MatrixXd> decomposition(jacobian);
            if (decomposition.rank() < std::min(rows, 7))
                return outcome;
            step = decomposition.solve(-r);
        }
        if (!step.allFinite())
            return outcome;
        x += settings.stepFactor * step;
        confine(x);
    }
    return outcome;
}

} // namespace orn::geometry::blend::detail
