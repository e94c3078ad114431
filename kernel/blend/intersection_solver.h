#pragma once

// The numerical core shared by the intersection stages: points on two surfaces at once, found by
// a minimum-norm Newton iteration in the four parameters (u1, v1, u2, v2), with optional side
// conditions (a plane the point must lie in, one parameter held at its value).

#include "surfaces/surface.h"

#include <Eigen/Core>

#include <vector>

namespace orn::geometry::blend::detail {

using Parameters = Eigen::Vector4d;

// The least gap two points of the surfaces can be brought to where they lie: a few units in the
// last place of their coordinates, however fine the tolerance asked for. Far from the origin the
// tolerance alone would keep an iteration from ever settling.
double roundingAt(const foundation::Point3D& p1, const foundation::Point3D& p2);

// Wraps (periodic) or clamps one parameter into [low, high]; true when it was clamped from outside.
bool confineOne(double& value, double low, double high, bool periodic);

// Puts the parameters into their surfaces' domains: periodic directions wrapped, the others
// clamped. Returns the index of the first clamped component that lay outside, or -1.
int confineParameters(const Surface& surface1, const Surface& surface2, Parameters& x);

struct Constraint {
    // Held at its current value (0..3), or -1.
    int fixedIndex = -1;
    // When set, the point must also lie in the plane through planePoint normal to planeNormal.
    bool usePlane = false;
    Eigen::Vector3d planePoint = Eigen::Vector3d::Zero();
    Eigen::Vector3d planeNormal = Eigen::Vector3d::Zero();
};

// Moves x until S1(u1, v1) and S2(u2, v2) coincide within `tolerance` (and the side conditions
// hold), or within a few units in the last place of their coordinates where that is coarser.
// Parameters on a bound of their domains are held there while the step presses beyond it.
// Writes the final gap; false when it did not converge inside the domains.
bool solveOnBothSurfaces(const Surface& surface1, const Surface& surface2, Parameters& x,
                         const Constraint& constraint, double tolerance, double& gap);

// b − a, taking the short way round periodic directions (b may have been wrapped across the seam).
Parameters parameterDifference(const Surface& surface1, const Surface& surface2, const Parameters& a,
                               const Parameters& b);

// The parameters a fraction of the way from a to b, taking the short way round periodic
// directions (b may have been wrapped across the seam).
Parameters parametersBetween(const Surface& surface1, const Surface& surface2, const Parameters& a,
                             const Parameters& b, double fraction);

// Where to look for the branch a fraction of the way along the chord from the point at a
// (pointA) to the point at b (pointB): parametersBetween, unless that lies farther from the
// chord's point than the chord is long on either surface. It does across the seam of a surface
// that closes on itself without being periodic (a rational sphere's), where a loop's closing
// interval runs from one end of the domain to the other; the branch there lies beside one of the
// ends' own parameters, on its side of the seam: both are given, the nearer end first.
std::vector<Parameters> guessesNearChord(const Surface& surface1, const Surface& surface2, const Parameters& a,
                                         const Eigen::Vector3d& pointA, const Parameters& b,
                                         const Eigen::Vector3d& pointB, double fraction);

// The point of both surfaces in the plane through planePoint normal to planeNormal, pulled there
// from guess; false when the iteration does not converge.
bool solveInPlane(const Surface& surface1, const Surface& surface2, Parameters& guess,
                  const Eigen::Vector3d& planePoint, const Eigen::Vector3d& planeNormal, double tolerance);

// Unit direction of the intersection at x (N1 × N2); zero where the surfaces touch tangentially,
// a normal is degenerate or an evaluation fails.
Eigen::Vector3d intersectionTangent(const Surface& surface1, const Surface& surface2, const Parameters& x);
// The same from evaluations of both surfaces at their points.
Eigen::Vector3d intersectionTangent(const SurfaceEvaluation& e1, const SurfaceEvaluation& e2);

// Parameter change on one surface that moves its point by `step` (least squares in the tangent
// plane); zero where the tangent plane is degenerate.
Eigen::Vector2d parameterStep(const SurfaceEvaluation& evaluation, const Eigen::Vector3d& step);

} // namespace orn::geometry::blend::detail
