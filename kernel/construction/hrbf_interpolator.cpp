/*
 * Fits and evaluates an implicit function as a sum of cubic kernels and their gradients, one pair
 * of coefficients per constraint point. Fitting moves the points into a centred, scaled frame,
 * solves one dense system for the coefficients and keeps the frame with them. Evaluation maps its
 * argument through that same frame, so the frame, centres and coefficients belong together and
 * change only in a fit. Until a fit succeeds, evaluation returns its defaults.
 */
#include "construction/hrbf_interpolator.h"

#include "foundation/debug_output.h"

#include <Eigen/Dense>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace orn::geometry {

namespace {

// ∇φ(d) = 3 r d and H(d) = 3 (r I + d dᵀ / r) of φ(r) = r³; both vanish at d = 0.
Eigen::Vector3d kernelGradient(const Eigen::Vector3d& d, double r) { return r < 1e-15 ? Eigen::Vector3d::Zero() : Eigen::Vector3d(3.0 * r * d); }

Eigen::Matrix3d kernelHessian(const Eigen::Vector3d& d, double r)
{
    // The guard keeps d dᵀ / r from dividing by zero, as happens for each point paired with
    // itself.
    if (r < 1e-15) {
        return Eigen::Matrix3d::Zero();
    }
    return 3.0 * (r * Eigen::Matrix3d::Identity() + d * d.transpose() / r);
}

} // namespace

HRBFInterpolator::HRBFInterpolator(const foundation::ToleranceContext& tolerances_) : tolerances(tolerances_) {}

void HRBFInterpolator::Clear()
{
    alpha.clear();
    beta.clear();
    centers.clear();
    valid = false;
}

bool HRBFInterpolator::FitToConstraints(const std::vector<ConstraintPoint>& constraints, double regularization)
{
    if (constraints.empty()) {
        return false;
    }
    Clear();
    try {
        const int n = static_cast<int>(constraints.size());
        origin = Eigen::Vector3d::Zero();
        for (const ConstraintPoint& c : constraints)
            origin += c.position.asVector() / n;
        unit = 0.0;
        for (const ConstraintPoint& c : constraints)
            unit = std::max(unit, (c.position.asVector() - origin).norm());
        if (!(unit > 0.0))
            unit = 1.0;
        for (const ConstraintPoint& c : constraints)
            centers.push_back(framed(c.position));
        // Unknowns are the n alphas, then three beta components per point; rows follow the same
        // order, values before gradients. For n = 2 the matrix is 8 × 8 and point 1's gradient
        // rows are 5 to 7. The first n entries of b stay zero, which asks for f = 0 at the points.
        Eigen::MatrixXd a = Eigen::MatrixXd::Zero(4 * n, 4 * n);
        Eigen::VectorXd b = Eigen::VectorXd::Zero(4 * n);
        const double lambda = regularization * (1.0 + 0.01 * n);
        for (int i = 0; i < n; ++i) {
            const Eigen::Vector3d& pi = centers[i];
            // The model gradient w n is the frame's gradient over the unit.
            b.segment<3>(n + 3 * i) = unit * constraints[i].weight * constraints[i].normal.asVector();
            for (int j = 0; j < n; ++j) {
                const Eigen::Vector3d d = pi - centers[j];
                const double r = d.norm();
                const Eigen::Vector3d g = kernelGradient(d, r);
                a(i, j) = r * r * r;
                a.block<1, 3>(i, n + 3 * j) = -g.transpose();
                a.block<3, 1>(n + 3 * i, j) = g;
                a.block<3, 3>(n + 3 * i, n + 3 * j) = -kernelHessian(d, r);
            }
            // The kernel terms vanish on the diagonal, so lambda is all that stands there. It also
            // loosens the fit: the value at point i becomes −lambda · alpha[i] instead of exactly
            // zero.
            a(i, i) += lambda;
            a.block<3, 3>(n + 3 * i, n + 3 * i) += lambda * Eigen::Matrix3d::Identity();
        }
        const double bNorm = b.norm();
        const auto residual = [&](const Eigen::VectorXd& x) { return bNorm > 0.0 ? (a * x - b).norm() / bNorm : 0.0; };
        Eigen::VectorXd x = a.partialPivLu().solve(b);
        lastResidual = x.allFinite() ? residual(x) : std::numeric_limits<double>::infinity();
        // Written as a negation so that a NaN residual also goes to the least-squares solve, as
        // does the infinity set for a non-finite LU result.
        if (!(lastResidual <= 1e-3)) {
            foundation::debugLog() << "HRBF: LU residual " << lastResidual << ", solving by least squares\n";
            x = a.completeOrthogonalDecomposition().solve(b);
            lastResidual = residual(x);
        }
        // After the second solve only finiteness decides acceptance; the residual is kept for the
        // caller to judge.
        if (!x.allFinite()) {
            Clear();
            return false;
        }
        for (int i = 0; i < n; ++i) {
            alpha.push_back(x[i]);
            beta.emplace_back(x.segment<3>(n + 3 * i));
        }
        valid = true;
        return true;
    } catch (const std::exception& e) {
        foundation::debugLog() << "HRBF: fit failed: " << e.what() << "\n";
        Clear();
        return false;
    }
}

Eigen::Vector3d HRBFInterpolator::framed(const Point3D& x) const { return (x.asVector() - origin) / unit; }

HRBFInterpolator::EvaluationResult HRBFInterpolator::Evaluate(const Point3D& x) const
{
    if (!valid) {
        return {};
    }
    const Eigen::Vector3d y = framed(x);
    double value = 0.0;
    Eigen::Vector3d gradient = Eigen::Vector3d::Zero();
    for (std::size_t i = 0; i < centers.size(); ++i) {
        const Eigen::Vector3d d = y - centers[i];
        const double r = d.norm();
        const Eigen::Vector3d g = kernelGradient(d, r);
        const Eigen::Vector3d& bi = beta[i];
        value += alpha[i] * r * r * r - bi.dot(g);
        if (r >= 1e-15) {
            // H(d) β without forming H.
            gradient += alpha[i] * g - 3.0 * (r * bi + d * (d.dot(bi) / r));
        }
    }
    // The chain rule through the frame divides the gradient by unit, undoing the factor put into
    // b: with unit 10 and weight 1, the fit aims at length 10 in the frame and 1 here. The value
    // is not rescaled.
    return {value, Vector3D(gradient / unit)};
}

// Sums the same value terms as Evaluate but skips the gradient work; a change to the kernel must
// reach both loops.
double HRBFInterpolator::EvaluateValue(const Point3D& x) const
{
    if (!valid) {
        return 0.0;
    }
    const Eigen::Vector3d y = framed(x);
    double value = 0.0;
    for (std::size_t i = 0; i < centers.size(); ++i) {
        const Eigen::Vector3d d = y - centers[i];
        const double r = d.norm();
        value += alpha[i] * r * r * r - beta[i].dot(kernelGradient(d, r));
    }
    return value;
}

Vector3D HRBFInterpolator::EvaluateGradient(const Point3D& x) const { return Evaluate(x).gradient; }

} // namespace orn::geometry
