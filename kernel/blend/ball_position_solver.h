#pragma once

// The numerical core of the rolling ball: a ball of radius r touching two surfaces has its centre
// M at distance r from each along that surface's unit normal (on the side where the ball is):
//     M − S1(u1, v1) − σ1·r·N1(u1, v1) = 0,   M − S2(u2, v2) − σ2·r·N2(u2, v2) = 0,
// six equations in the seven unknowns (u1, v1, u2, v2, M); with the centre held in a plane (the
// section plane of a spine position) the system is square. Solved by Gauss–Newton with a Jacobian
// of one-sided differences at the parameter bounds and central ones inside, through a rank-checked
// solve: a singular system ends the solve as not converged.

#include "surfaces/surface.h"

#include <Eigen/Core>

#include <array>
#include <optional>

namespace orn::geometry::blend::detail {

using BallUnknowns = Eigen::Matrix<double, 7, 1>; // u1, v1, u2, v2, Mx, My, Mz

struct BallSolveSettings {
    double residualTolerance = 1e-9;
    int maxIterations = 50;
    double stepFactor = 1.0;
    double damping = 0.0;
    // When set, the centre stays in the plane through planePoint normal to planeNormal.
    std::optional<Eigen::Vector3d> planePoint;
    Eigen::Vector3d planeNormal = Eigen::Vector3d::Zero();
};

struct BallSolveOutcome {
    BallUnknowns x = BallUnknowns::Zero();
    Eigen::Matrix<double, 6, 1> residual = Eigen::Matrix<double, 6, 1>::Zero();
    double residualNorm = 0.0;
    bool converged = false;
    int iterations = 0;
};

class BallPositionSolver {
public:
    BallPositionSolver(const Surface& surface1, const Surface& surface2, double radius);

    // Start values near a centre: each surface's closest point to it, the sides taken from where
    // the centre lies.
    BallUnknowns startNear(const foundation::Point3D& center);
    // The same with the sides given: +1 where the normal points, −1 against it.
    BallUnknowns startNear(const foundation::Point3D& center, double side1, double side2);
    BallSolveOutcome solve(BallUnknowns x, const BallSolveSettings& settings) const;
    // The six residuals at x (with the sides chosen by startNear).
    Eigen::Matrix<double, 6, 1> residual(const BallUnknowns& x) const;
    // Unit normal (du × dv) of surface 1 or 2 at its parameters in x; zero where it is degenerate.
    Eigen::Vector3d normal(int surface, const BallUnknowns& x) const;

private:
    void confine(BallUnknowns& x) const;

    const Surface& surface1;
    const Surface& surface2;
    double radius;
    double side1 = 1.0;
    double side2 = 1.0;
    // Per parameter (u1, v1, u2, v2): whether its surface closes on itself along it, so that the
    // parameter wraps across the seam instead of stopping at the bound.
    std::array<bool, 4> closes;
};

} // namespace orn::geometry::blend::detail
