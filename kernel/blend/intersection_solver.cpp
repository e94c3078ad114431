/*
 * Finds points common to two surfaces by Newton iteration on the four parameters (u1, v1, u2, v2),
 * with an optional plane or fixed parameter as a further condition. A caller usually takes a first
 * guess between two known points, hands it to the in-plane solve, and reads the solution back from
 * the same vector, which is changed in place even when the solve fails. Inside the solve a
 * least-norm step is computed, re-solved for parameters held at a bound, shortened, added and
 * brought back into the domains. No state is kept between calls.
 */
#include "blend/intersection_solver.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orn::geometry::blend::detail {

namespace {

// Counts steps; the loop evaluates once more after the last of them, so that its result is tested
// too.
constexpr int kMaxNewtonIterations = 40;

// Limits a Newton step to a quarter of each parameter range, so that a far first guess cannot
// throw the iteration out of the region it started in.
void limitStep(const Surface& surface1, const Surface& surface2, Eigen::Vector4d& step)
{
    const ParameterDomain d1 = surface1.getParameterDomain();
    const ParameterDomain d2 = surface2.getParameterDomain();
    const double ranges[4] = {d1.uLength(), d1.vLength(), d2.uLength(), d2.vLength()};
    // One common factor shortens all four parts, which keeps the direction of the step. With a
    // range of 2 the limit is 0.5, so a part of 1.0 halves the whole step. An empty range is
    // skipped, as its limit of zero would stop all movement.
    double scale = 1.0;
    for (int k = 0; k < 4; ++k) {
        const double limit = 0.25 * std::abs(ranges[k]);
        if (limit > 0.0 && std::abs(step[k]) > limit)
            scale = std::min(scale, limit / std::abs(step[k]));
    }
    step *= scale;
}

// The least-norm solution of J·step = −r over its first `rows` rows: through the normal equations
// of J·Jᵀ while they are well conditioned (the common case, and far cheaper), else by a complete
// orthogonal decomposition.
Eigen::Vector4d minimumNormStep(const Eigen::Matrix4d& jacobian, const Eigen::Vector4d& residual, int rows)
{
    const auto solveRows = [&](const auto& j, const auto& r) -> Eigen::Vector4d {
        const auto ldlt = (j * j.transpose()).eval().ldlt();
        // The pivot ratio serves as a cheap measure of conditioning. Where the surfaces touch with
        // a common tangent plane, J·Jᵀ loses rank, its smallest pivot drops towards zero, and the
        // decomposition takes over with a least-squares answer. The strict comparison also sends
        // an all-zero matrix there.
        const auto pivots = ldlt.vectorD().cwiseAbs();
        if (ldlt.info() == Eigen::Success && pivots.minCoeff() > 1e-6 * pivots.maxCoeff())
            return j.transpose() * ldlt.solve(-r);
        return j.completeOrthogonalDecomposition().solve(-r);
    };
    // The zero fourth row has to be cut off here: it would put a zero pivot into J·Jᵀ and force
    // the slower decomposition every time.
    if (rows == 3)
        return solveRows(jacobian.topRows<3>().eval(), residual.head<3>().eval());
    return solveRows(jacobian, residual);
}

// The parameters lying on a bound of a domain that is not periodic, where the step points out of
// the domain.
Eigen::Array<bool, 4, 1> pushedBeyondBounds(const Surface& surface1, const Surface& surface2,
                                            const Eigen::Vector4d& x, const Eigen::Vector4d& step)
{
    const ParameterDomain d1 = surface1.getParameterDomain();
    const ParameterDomain d2 = surface2.getParameterDomain();
    const double low[4] = {d1.uMin, d1.vMin, d2.uMin, d2.vMin};
    const double high[4] = {d1.uMax, d1.vMax, d2.uMax, d2.vMax};
    const bool periodic[4] = {surface1.isPeriodicU(), surface1.isPeriodicV(), surface2.isPeriodicU(),
                              surface2.isPeriodicV()};
    Eigen::Array<bool, 4, 1> outward;
    // Clamping sets a parameter exactly to its bound, so the comparisons with <= and >= catch it.
    // A step part of exactly zero does not count as outward, which lets a parameter already held
    // pass.
    for (int k = 0; k < 4; ++k)
        outward[k] = !periodic[k] && ((x[k] <= low[k] && step[k] < 0.0) || (x[k] >= high[k] && step[k] > 0.0));
    return outward;
}

} // namespace

// The distance below which two points at these coordinates can't be told apart reliably. It grows
// with the largest coordinate: at 1000 it is about 7.1e-12.
double roundingAt(const Point3D& p1, const Point3D& p2)
{
    const double coordinate = std::max(p1.asVector().cwiseAbs().maxCoeff(), p2.asVector().cwiseAbs().maxCoeff());
    return 32.0 * std::numeric_limits<double>::epsilon() * coordinate;
}

// Returns true only when the value was clamped; wrapping a periodic one returns false. A periodic
// range of zero length is clamped like any other.
bool confineOne(double& value, double low, double high, bool periodic)
{
    const double length = high - low;
    if (periodic && length > 0.0) {
        // The second fmod is for values below the range, where the first gives a negative
        // remainder: in 0 to 6, −1 becomes −1 + 6 = 5, and 13 becomes 1. A value equal to `high`
        // stays there and does not jump to `low`.
        if (value < low || value > high)
            value = low + std::fmod(std::fmod(value - low, length) + length, length);
        return false;
    }
    if (value < low) {
        value = low;
        return true;
    }
    if (value > high) {
        value = high;
        return true;
    }
    return false;
}

// Confines all four parameters first, then returns the index of the first one clamped, or −1 if
// none was. Further clamped parameters are not reported.
int confineParameters(const Surface& surface1, const Surface& surface2, Parameters& x)
{
    const ParameterDomain d1 = surface1.getParameterDomain();
    const ParameterDomain d2 = surface2.getParameterDomain();
    const bool clamped[4] = {confineOne(x[0], d1.uMin, d1.uMax, surface1.isPeriodicU()),
                             confineOne(x[1], d1.vMin, d1.vMax, surface1.isPeriodicV()),
                             confineOne(x[2], d2.uMin, d2.uMax, surface2.isPeriodicU()),
                             confineOne(x[3], d2.vMin, d2.vMax, surface2.isPeriodicV())};
    for (int k = 0; k < 4; ++k) {
        if (clamped[k])
            return k;
    }
    return -1;
}

// On entry `x` is the first guess, on return the last iterate, whether or not it solves the
// system. `gap` is the distance between the two surface points at the last evaluation, and stays
// infinite if the first evaluation already fails.
bool solveOnBothSurfaces(const Surface& surface1, const Surface& surface2, Parameters& x,
                         const Constraint& constraint, double tolerance, double& gap)
{
    gap = std::numeric_limits<double>::infinity();
    for (int iteration = 0; iteration <= kMaxNewtonIterations; ++iteration) {
        const SurfaceEvaluation e1 = surface1.evaluateDerivatives(x[0], x[1], 1);
        const SurfaceEvaluation e2 = surface2.evaluateDerivatives(x[2], x[3], 1);
        if (!e1.valid || !e2.valid)
            return false;
        const Eigen::Vector3d r = e1.point - e2.point;
        gap = r.norm();
        // Without a plane the fourth row stays zero, which leaves the minimum-norm step unchanged;
        // fixed sizes keep the many small solves free of allocation.
        Eigen::Vector4d residual = Eigen::Vector4d::Zero();
        residual.head<3>() = r;
        // Only the first surface's point is measured against the plane; the other follows as the
        // gap closes. The normal must have unit length for this entry to be a distance like the
        // other three.
        if (constraint.usePlane)
            residual[3] = constraint.planeNormal.dot(e1.point.asVector() - constraint.planePoint);
        if (!residual.allFinite())
            return false;
        // Aims at a hundredth of the tolerance, but not below what rounding allows. For a
        // tolerance of 1e-6 the target is 1e-8; with coordinates near 1e7 the rounding bound of
        // about 7.1e-8 takes its place.
        if (residual.norm() < std::max(0.01 * tolerance, roundingAt(e1.point, e2.point)))
            return true;
        if (iteration == kMaxNewtonIterations)
            break;

        // The residual is S1 − S2, hence the minus signs on the second surface's columns. The
        // plane row has entries for the first surface only, since its residual depends on that
        // point alone.
        Eigen::Matrix4d jacobian = Eigen::Matrix4d::Zero();
        jacobian.block<3, 1>(0, 0) = e1.du.asVector();
        jacobian.block<3, 1>(0, 1) = e1.dv.asVector();
        jacobian.block<3, 1>(0, 2) = -e2.du.asVector();
        jacobian.block<3, 1>(0, 3) = -e2.dv.asVector();
        if (constraint.usePlane) {
            jacobian(3, 0) = constraint.planeNormal.dot(e1.du.asVector());
            jacobian(3, 1) = constraint.planeNormal.dot(e1.dv.asVector());
        }
        // A zero column gives the parameter no share in a least-norm step, so it keeps its value.
        if (constraint.fixedIndex >= 0)
            jacobian.col(constraint.fixedIndex).setZero();
        const int rows = constraint.usePlane ? 4 : 3;
        Eigen::Vector4d step = minimumNormStep(jacobian, residual, rows);
        // A parameter on a bound of its domain that the step would push beyond it is held there,
        // and the step solved again with the others: clamping it back after the step instead
        // would undo the step's share that needed it, every iteration again, where the nearest
        // solution lies outside the domain (a short range crossed by a long branch).
        for (int held = 0; held < 4 && step.allFinite(); ++held) {
            const Eigen::Array<bool, 4, 1> outward = pushedBeyondBounds(surface1, surface2, x, step);
            if (!outward.any())
                break;
            // Columns zeroed in earlier rounds stay zero. Solving again may push another parameter
            // outwards, hence the repeated check; four rounds are enough to hold each parameter
            // once.
            for (int k = 0; k < 4; ++k) {
                if (outward[k])
                    jacobian.col(k).setZero();
            }
            step = minimumNormStep(jacobian, residual, rows);
        }
        if (!step.allFinite())
            return false;
        // Shortening comes after the holding, and as a common factor it leaves held parameters at
        // rest.
        limitStep(surface1, surface2, step);
        x += step;
        confineParameters(surface1, surface2, x);
    }
    // Out of iterations: accept only a gap (and plane distance) that already meets the tolerance.
    const SurfaceEvaluation e1 = surface1.evaluateDerivatives(x[0], x[1], 0);
    const Point3D p2 = surface2.evaluate(x[2], x[3]);
    gap = e1.point.distanceTo(p2);
    // The full tolerance counts here instead of the loop's hundredth: with 1e-6, a gap of 5e-7
    // failed the loop's test but is accepted now. Gap and plane distance are each compared on
    // their own.
    const double reachable = std::max(tolerance, roundingAt(e1.point, p2));
    const bool inPlane = !constraint.usePlane ||
                         std::abs(constraint.planeNormal.dot(e1.point.asVector() - constraint.planePoint)) < reachable;
    return gap < reachable && inPlane;
}

Parameters parameterDifference(const Surface& surface1, const Surface& surface2, const Parameters& a,
                               const Parameters& b)
{
    const ParameterDomain d1 = surface1.getParameterDomain();
    const ParameterDomain d2 = surface2.getParameterDomain();
    const double periods[4] = {
        surface1.isPeriodicU() ? d1.uLength() : 0.0, surface1.isPeriodicV() ? d1.vLength() : 0.0,
        surface2.isPeriodicU() ? d2.uLength() : 0.0, surface2.isPeriodicV() ? d2.vLength() : 0.0};
    Parameters difference = b - a;
    for (int k = 0; k < 4; ++k) {
        if (periods[k] > 0.0)
            difference[k] -= periods[k] * std::round(difference[k] / periods[k]);
    }
    return difference;
}

// Steps from `a` along the shorter way and wraps the result. For 5.5 and 0.5 with period 6, a
// fraction of 0.75 gives 6.25, wrapped to 0.25, where plain interpolation would land at 1.75 on
// the far side.
Parameters parametersBetween(const Surface& surface1, const Surface& surface2, const Parameters& a,
                             const Parameters& b, double fraction)
{
    Parameters between = a + fraction * parameterDifference(surface1, surface2, a, b);
    confineParameters(surface1, surface2, between);
    return between;
}

// Returns the interpolated parameters if both surfaces there lie within one chord length of the
// chord's point, else the two ends, nearer one first, for the caller to try in turn. The fallback
// serves places such as a pole, where close points can have far-apart parameters. Non-finite
// distances fail the comparison and lead to the ends as well.
std::vector<Parameters> guessesNearChord(const Surface& surface1, const Surface& surface2, const Parameters& a,
                                         const Eigen::Vector3d& pointA, const Parameters& b,
                                         const Eigen::Vector3d& pointB, double fraction)
{
    const Parameters between = parametersBetween(surface1, surface2, a, b, fraction);
    const Eigen::Vector3d onChord = pointA + fraction * (pointB - pointA);
    const double reach = (pointB - pointA).norm();
    const bool beside = (surface1.evaluate(between[0], between[1]).asVector() - onChord).norm() <= reach &&
                        (surface2.evaluate(between[2], between[3]).asVector() - onChord).norm() <= reach;
    if (beside)
        return {between};
    return fraction <= 0.5 ? std::vector<Parameters>{a, b} : std::vector<Parameters>{b, a};
}

bool solveInPlane(const Surface& surface1, const Surface& surface2, Parameters& guess,
                  const Eigen::Vector3d& planePoint, const Eigen::Vector3d& planeNormal, double tolerance)
{
    // A zero or NaN normal defines no plane and returns before `guess` is touched. Dividing by the
    // length makes the plane residual a true distance, comparable with the gap.
    const double length = planeNormal.norm();
    if (!(length > 0.0))
        return false;
    Constraint plane;
    plane.usePlane = true;
    plane.planePoint = planePoint;
    plane.planeNormal = planeNormal / length;
    double gap = 0.0;
    return solveOnBothSurfaces(surface1, surface2, guess, plane, tolerance, gap);
}

Eigen::Vector3d intersectionTangent(const Surface& surface1, const Surface& surface2, const Parameters& x)
{
    return intersectionTangent(surface1.evaluateDerivatives(x[0], x[1], 1),
                               surface2.evaluateDerivatives(x[2], x[3], 1));
}

// Unit direction of the intersection, or the zero vector where none is defined, so callers have to
// test for zero. Swapping the surfaces reverses the sign.
Eigen::Vector3d intersectionTangent(const SurfaceEvaluation& e1, const SurfaceEvaluation& e2)
{
    if (!e1.valid || !e2.valid)
        return Eigen::Vector3d::Zero();
    const Eigen::Vector3d n1 = e1.du.asVector().cross(e1.dv.asVector());
    const Eigen::Vector3d n2 = e2.du.asVector().cross(e2.dv.asVector());
    const Eigen::Vector3d t = n1.cross(n2);
    // Dividing by both lengths leaves the sine of the angle between the normals, so the test for
    // parallel normals does not depend on how fast either surface is parametrised.
    const double scale = n1.norm() * n2.norm();
    if (!(scale > 0.0) || t.norm() < 1e-9 * scale)
        return Eigen::Vector3d::Zero();
    return t.normalized();
}

// Least-squares parameters whose tangent combination comes closest to `step`; the part along the
// surface normal drops out. For du = (2, 0, 0), dv = (0, 1, 0) and a step of (1, 3, 5) the result
// is (0.5, 3).
Eigen::Vector2d parameterStep(const SurfaceEvaluation& evaluation, const Eigen::Vector3d& step)
{
    Eigen::Matrix<double, 3, 2> tangents;
    tangents.col(0) = evaluation.du.asVector();
    tangents.col(1) = evaluation.dv.asVector();
    const Eigen::Matrix2d normal = tangents.transpose() * tangents;
    // The determinant equals |du × dv|², which vanishes where the tangents are parallel or one is
    // zero, as at a pole. The zero returned then looks the same as the answer to a zero step.
    if (std::abs(normal.determinant()) < 1e-24 * std::max(1.0, normal.squaredNorm()))
        return Eigen::Vector2d::Zero();
    return normal.ldlt().solve(tangents.transpose() * step);
}

} // namespace orn::geometry::blend::detail
